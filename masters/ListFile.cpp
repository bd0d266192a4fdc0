#include "masters/ListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/Paths.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"

namespace masters {

void ShowStatus(const char* text) { StatusText().SetStatusText(text); }

OpenResult OpenForRead(CFile& file, const char* path, UINT extraFlags) {
    CFileException e;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone | extraFlags, &e)) return OpenResult::ok;
    if (e.m_cause == CFileException::fileNotFound || e.m_cause == CFileException::badPath)
        return OpenResult::missing;
    AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
    return OpenResult::failed;
}

__time64_t FileTime(const char* path) {
    CFileStatus st;
    if (!CFile::GetStatus(path, st)) return 0;
    return st.m_mtime.GetTime();
}

CString JoinFolder(const CString& folder, const char* name) {
    CString s = folder;
    if (s.IsEmpty() || (s.Right(1) != "\\" && s.Right(1) != "/") || !s.IsCharBoundary(s.GetLength() - 1)) s += "\\";
    return s + name;
}

namespace {

// The file a link points to, so that replacing keeps the link.
std::string ResolveLinks(const std::string& native) {
    char buf[PATH_MAX];
    if (realpath(native.c_str(), buf)) return buf;
    return native;
}

bool WriteAll(int fd, const std::vector<BYTE>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

void ShowError(int err, const char* path) {
    CFileException e(CFileException::OsErrorToCause(err), err, path);
    AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
}

}  // namespace

SaveResult ReplaceFile(const char* path, const std::vector<BYTE>& bytes, int report) {
    return ReplaceFile(path, [&](std::vector<BYTE>& out) { out = bytes; return true; }, report);
}

SaveResult ReplaceFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce,
                       int report) {
    // Hold the existing file against other writers while the new one is put in place.
    CFile hold;
    CFileException e;
    if (!hold.Open(path, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate, &e)) {
        if (e.m_cause == CFileException::sharingViolation || e.m_cause == CFileException::lockViolation) {
            if (report & kReportBusy) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
            return SaveResult::busy;
        }
        if (e.m_cause != CFileException::fileNotFound) {
            if (report & kReportErrors) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
            return SaveResult::failed;
        }
    }
    std::vector<BYTE> bytes;
    if (!produce(bytes)) return SaveResult::failed;
    std::string target = ResolveLinks(ToNativePath(path));
    mode_t mode = 0644;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;

    static std::atomic<unsigned> counter{0};
    std::string tmp = target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (report & kReportErrors) ShowError(errno, path);
        return SaveResult::failed;
    }
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        if (report & kReportErrors) ShowError(err, path);
        return SaveResult::failed;
    }
    // The folder entry too, so the new name survives a crash.
    std::string folder = target.substr(0, target.find_last_of('/') == std::string::npos ? 0 : target.find_last_of('/'));
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return SaveResult::ok;
}

void ReportDamaged(const char* path, const CException& e) {
    CString text = e.GetErrorMessage();
    if (auto* ae = dynamic_cast<const CArchiveException*>(&e); ae && ae->m_strFileName.IsEmpty())
        text = CArchiveException(ae->m_cause, path).GetErrorMessage();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

}  // namespace masters
