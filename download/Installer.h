// The downloader's work without a window: wait until the program's lock is free, fetch the new
// program and its signature into temporary files beside it, verify, keep the current program as the
// "old" file and put the new one in place with one rename; on any failure the current program stays
// as it was and is started again. The window calls Step() from its timer, so it stays responsive.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/String.h"

// What the installer asks of the system; tests replace parts of it.
class CInstallerServices {
public:
    virtual ~CInstallerServices() = default;
    virtual bool IsMutexHeld(const char* name);
    // Fetches url into the file at path (at most maxBytes); runs on a worker thread and stops when
    // keepGoing returns false.
    virtual bool Fetch(const std::string& url, const std::string& path, unsigned long long maxBytes,
                       const std::function<bool()>& keepGoing);
    // rename(2): 0 or the error number.
    virtual int Rename(const std::string& from, const std::string& to);
    // Starts the program detached, with no arguments, in folder.
    virtual bool Start(const std::string& program, const std::string& folder);
    virtual void SetStatus(const CString&) {}
    // Tells the user that the download failed (a message box in the program).
    virtual void ReportFailure() {}
};

struct CInstallTarget {
    std::string folder;       // native path of the downloader's own folder
    std::string programFile;  // "velto"
    std::string oldFile;      // "velto_old"
    std::string mutexName;
    CString product;          // name in the status line
    std::string url;          // the program's URL; its signature is at url + ".sig"
    std::string signedName;   // the name the signature must be for ("velto4/velto.exe")
    long long minimumBuild = 0;  // the running program's build: an older one is refused
    std::vector<unsigned char> publicKey;
};

class CDownloadInstaller {
public:
    enum class State { waiting, downloading, installing, finished };
    static constexpr unsigned kWaitMs = 3000;
    static constexpr unsigned kPollMs = 100;
    static constexpr unsigned kRetryMs = 1000;
    static constexpr int kRenameTries = 60;
    static constexpr unsigned long long kMaxProgramBytes = 512ull * 1024 * 1024;

    CDownloadInstaller(CInstallTarget target, CInstallerServices& services);
    // "中止": stops a transfer and removes the temporary files; the program stays as it was unless
    // the final rename has happened.
    ~CDownloadInstaller();
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

    // Runs the next step; the milliseconds until the next call, 0 when all is done.
    unsigned Step();
    State GetState() const { return m_state; }
    bool Installed() const { return m_installed; }
    bool Failed() const { return m_failed; }
    std::string ProgramPath() const { return m_target.folder + "/" + m_target.programFile; }
    std::string OldPath() const { return m_target.folder + "/" + m_target.oldFile; }

private:
    bool BeginDownload();
    void Download();
    bool KeepOld();
    unsigned Fail();
    void RemoveTemporaries();

    CInstallTarget m_target;
    CInstallerServices& m_services;
    State m_state = State::waiting;
    std::string m_newFile, m_sigFile;
    std::thread m_worker;
    std::atomic<bool> m_abort{false}, m_done{false};
    bool m_fetchedAndVerified = false;
    int m_tries = 0;
    bool m_installed = false, m_failed = false;
};

// The status line texts.
CString DownloadingText(const CString& product);
CString WaitingText(const std::string& programPath);
