/*
 * Replaces a program file with a newly downloaded, signature-checked one and starts it. The owner
 * calls Step repeatedly: it waits until the running program gives up its mutex, lets a worker
 * thread fetch and check the files, keeps the old program under another name and renames the new
 * one into place. Step returns the milliseconds until the next call, or 0 at the end. A failure
 * removes the temporary files and starts whatever program is still there. System access that tests
 * may replace goes through CInstallerServices.
 */
#include "download/Installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/HttpGet.h"
#include "core/NamedMutex.h"
#include "core/Paths.h"
#include "core/Signature.h"

extern char** environ;

namespace {

// A new empty private file "<folder>/.<name>-XXXXXX"; empty on failure.
std::string MakeTemporary(const std::string& folder, const std::string& name) {
    std::string path = folder + "/." + name + "-XXXXXX";
    // mkostemp fills in the X characters and creates the file, so the name is reserved after the
    // descriptor is closed.
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0) return std::string();
    close(fd);
    return path;
}

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool CopyFile(const std::string& from, const std::string& to, mode_t mode) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // Created readable by the owner only; the final mode is set once the content is complete.
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        ssize_t n = read(in, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // write may take less than asked: of 65,536 bytes it may accept 40,000, and the next round
        // writes the other 25,536.
        for (ssize_t done = 0; ok && done < n;) {
            ssize_t w = write(out, buf + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w;
        }
    }
    if (out >= 0) {
        ok = ok && fchmod(out, mode) == 0 && fsync(out) == 0;
        // Closed even after an earlier error, and a failing close counts as a failed copy.
        ok = close(out) == 0 && ok;
    }
    close(in);
    return ok;
}

}  // namespace

CString DownloadingText(const CString& product) {
    CString text;
    text.Format("%sのプログラム本体をダウンロード中です。しばらくお待ちください", (LPCTSTR)product);
    return text;
}

CString WaitingText(const std::string& programPath) {
    CString text;
    text.Format("%sの終了を待っています・・・", (LPCTSTR)FromNativePath(programPath));
    return text;
}

bool CInstallerServices::IsMutexHeld(const char* name) { return CNamedMutex::IsHeld(name); }

bool CInstallerServices::Fetch(const std::string& url, const std::string& path, unsigned long long maxBytes,
                               const std::function<bool()>& keepGoing) {
    HttpGetRequest request;
    request.url = url;
    request.userAgent = "download";
    request.maxBytes = maxBytes;
    request.progress = [&](uint64_t, uint64_t) { return keepGoing(); };
    HttpGetResult result;
    return HttpGetToFile(request, path, result);
}

int CInstallerServices::Rename(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool CInstallerServices::Start(const std::string& program, const std::string& folder) {
    // Two forks, so that the program is nobody's child here; a pipe closed by exec tells success.
    int report[2];
    // Close-on-exec is what signals success: a successful execve closes the last write end, and
    // the reader sees end of file.
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // A session of its own detaches the program from the downloader's terminal.
        setsid();
        if (fork() != 0) _exit(0);
        int error = 0;
        if (chdir(folder.c_str()) == 0) {
            std::string arg0 = program;
            char* argv[] = {arg0.data(), nullptr};
            execve(program.c_str(), argv, environ);
        }
        error = errno;
        (void)!write(report[1], &error, sizeof(error));
        _exit(127);
    }
    // The parent must give up its write end, or the read below would never see end of file.
    close(report[1]);
    int status;
    // The first child exits at once, so this wait is short and leaves no zombie.
    waitpid(child, &status, 0);
    int error = 0;
    ssize_t n;
    do n = read(report[0], &error, sizeof(error));
    while (n < 0 && errno == EINTR);
    close(report[0]);
    // No bytes means that no error was reported; a failed chdir or execve sends its errno.
    return n == 0;
}

CDownloadInstaller::CDownloadInstaller(CInstallTarget target, CInstallerServices& services)
    : m_target(std::move(target)), m_services(services) {}

// The worker uses members of this object, so it is told to stop and joined before they go.
CDownloadInstaller::~CDownloadInstaller() {
    m_abort = true;
    if (m_worker.joinable()) m_worker.join();
    RemoveTemporaries();
}

void CDownloadInstaller::RemoveTemporaries() {
    for (std::string* p : {&m_newFile, &m_sigFile}) {
        if (!p->empty()) unlink(p->c_str());
        p->clear();
    }
}

unsigned CDownloadInstaller::Step() {
    switch (m_state) {
        case State::waiting:
            if (m_services.IsMutexHeld(m_target.mutexName.c_str())) return kWaitMs;
            if (!BeginDownload()) return Fail();
            return kPollMs;
        case State::downloading:
            // Polled rather than joined straight away, so that the window stays responsive during
            // the download.
            if (!m_done) return kPollMs;
            m_worker.join();
            // The old program is kept only after the new one has passed its check, so a failed
            // download leaves the old file alone.
            if (!m_fetchedAndVerified || !KeepOld()) return Fail();
            m_state = State::installing;
            [[fallthrough]];
        case State::installing: {
            // The state stays installing on failure, so a retry repeats only the rename and not
            // KeepOld. The failure numbered kRenameTries gives up.
            if (m_services.Rename(m_newFile, ProgramPath()) != 0) {
                if (++m_tries >= kRenameTries) return Fail();
                m_services.SetStatus(WaitingText(ProgramPath()));
                return kRetryMs;
            }
            // The new file now bears the program's name. Its temporary name is forgotten, and only
            // the signature file is left to remove.
            m_newFile.clear();
            RemoveTemporaries();
            m_installed = true;
            m_state = State::finished;
            m_services.Start(ProgramPath(), m_target.folder);
            return 0;
        }
        case State::finished:
            break;
    }
    return 0;
}

bool CDownloadInstaller::BeginDownload() {
    if (m_target.url.empty() || m_target.publicKey.size() != 32) return false;
    m_services.SetStatus(DownloadingText(m_target.product));
    // Temporary files lie in the target folder because rename works only within one file system.
    m_newFile = MakeTemporary(m_target.folder, m_target.programFile + ".new");
    m_sigFile = MakeTemporary(m_target.folder, m_target.programFile + ".sig");
    if (m_newFile.empty() || m_sigFile.empty()) return false;
    m_state = State::downloading;
    m_worker = std::thread([this] { Download(); });
    return true;
}

// On the worker thread: both files, the check, then the old program's mode, flushed.
void CDownloadInstaller::Download() {
    auto keepGoing = [this] { return !m_abort.load(); };
    std::string bytes, signature;
    CSignedFacts facts;
    // The order matters: each part runs only if those before it succeeded, so facts.build is read
    // only after the signature has been verified. A build equal to minimumBuild is accepted.
    bool ok = m_services.Fetch(m_target.url, m_newFile, kMaxProgramBytes, keepGoing) && !m_abort &&
              m_services.Fetch(m_target.url + ".sig", m_sigFile, 1024, keepGoing) && !m_abort &&
              ReadAll(m_newFile, bytes) && ReadAll(m_sigFile, signature) &&
              VerifySignedFile(m_target.publicKey, m_target.signedName, bytes, signature, &facts) &&
              facts.build >= m_target.minimumBuild;
    if (ok) {
        struct stat st;
        // The new file takes the permissions of the program it replaces, or 0755 if there is none.
        mode_t mode = stat(ProgramPath().c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
        int fd = open(m_newFile.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        ok = fd >= 0 && fchmod(fd, mode) == 0 && fsync(fd) == 0;
        if (fd >= 0) ok = close(fd) == 0 && ok;
    }
    // The result is stored before m_done, since Step reads it once it has seen m_done.
    m_fetchedAndVerified = ok;
    m_done = true;
}

// The current program as the old file (a hard link, else a copy), replacing an earlier one at once.
bool CDownloadInstaller::KeepOld() {
    struct stat st;
    // With no program yet there is nothing to keep, which is a success; any other error stops the
    // installation.
    if (stat(ProgramPath().c_str(), &st) != 0) return errno == ENOENT;
    std::string temp = MakeTemporary(m_target.folder, m_target.oldFile);
    if (temp.empty()) return false;
    // link needs a free name, so the reserved temporary file is removed first. The program keeps
    // its own name throughout, and the copy serves file systems without hard links.
    bool ok = (unlink(temp.c_str()) == 0 && link(ProgramPath().c_str(), temp.c_str()) == 0) ||
              CopyFile(ProgramPath(), temp, st.st_mode & 07777) ||
              (unlink(temp.c_str()), false);
    ok = ok && rename(temp.c_str(), OldPath().c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

// Also reached before a worker exists or after it was joined, hence the joinable check. The
// message is reported before the existing program, if any, is started again.
unsigned CDownloadInstaller::Fail() {
    m_abort = true;
    if (m_worker.joinable()) m_worker.join();
    RemoveTemporaries();
    m_failed = true;
    m_state = State::finished;
    m_services.ReportFailure();
    struct stat st;
    if (stat(ProgramPath().c_str(), &st) == 0) m_services.Start(ProgramPath(), m_target.folder);
    return 0;
}
