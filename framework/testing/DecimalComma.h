// Runs a test under a locale that writes and reads numbers with a decimal comma, as a desktop
// with a European language setting does. Uses one the machine has, else builds a small one with
// localedef in a temporary folder; Why() says what failed when neither works.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/TempFolder.h"

// Switches the whole process's locale in the constructor and puts it back in the destructor, so it
// must outlive the code under test and affects other threads too. Installed names are tried first;
// only if none passes the probe is a locale built and LOCPATH pointed at it. Check Active() first:
// when no locale works, the object still exists and the old locale stays in force.
class DecimalCommaLocale {
public:
    DecimalCommaLocale() {
        // Copied at once, because a later setlocale call may overwrite the string returned here.
        const char* saved = std::setlocale(LC_ALL, nullptr);
        m_saved = saved ? saved : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (Use(name)) return;
        }
        if (!Build()) return;
        const char* old = std::getenv("LOCPATH");
        m_hadLocPath = old != nullptr;
        if (old) m_oldLocPath = old;
        // setlocale searches the LOCPATH folder for a subfolder of the locale's name, so this must
        // precede Use("comma").
        setenv("LOCPATH", m_dir.Native().c_str(), 1);
        if (!Use("comma")) m_why = "a locale built with localedef could not be loaded";
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        // With an installed locale both flags are false and LOCPATH is left alone.
        if (m_hadLocPath) setenv("LOCPATH", m_oldLocPath.c_str(), 1);
        else if (m_built) unsetenv("LOCPATH");
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool Active() const { return m_active; }
    const std::string& Why() const { return m_why; }

private:
    bool Use(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        char probe[16];
        // A name that loads may still write a point, so 2.5 has to come out as "2,5".
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        if (std::string(probe) == "2,5") return m_active = true;
        std::setlocale(LC_ALL, m_saved.c_str());
        return false;
    }
    bool Build() {
        const std::string source = m_dir / "comma.src";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // localedef reads it.
        std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                 "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\ngrouping 3;3\n"
                                 "END LC_NUMERIC\n"
                                 "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\nLC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
                                 "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
                                 "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";
        const std::string out = m_dir / "comma";
        pid_t pid = fork();
        if (pid == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execlp("localedef", "localedef", "-c", "-i", source.c_str(), "-f", "ANSI_X3.4-1968", out.c_str(),
                   (char*)nullptr);
            // Reached only when exec fails; _exit skips the exit handlers and stdio buffers
            // inherited from the parent.
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) {
            m_why = "localedef could not be started";
            return false;
        }
        // localedef -c reports the categories left out with a warning status but writes the locale.
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 127 || access((out + "/LC_NUMERIC").c_str(), R_OK) != 0) {
            m_why = "no decimal-comma locale installed and localedef could not build one";
            return false;
        }
        m_built = true;
        return true;
    }

    // Outlives the destructor body, so the locale is switched back while the folder object still
    // exists.
    TempFolder m_dir;
    std::string m_saved;
    std::string m_why;
    std::string m_oldLocPath;
    bool m_hadLocPath = false;
    bool m_built = false;
    bool m_active = false;
};
