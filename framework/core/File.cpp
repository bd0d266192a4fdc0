#include "core/File.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Paths.h"
#include "core/ReadFaultForTest.h"
#include "core/SafeFile.h"

namespace {

// Sharing is recorded as open-file-description locks on four bytes far beyond any real file
// length, so they never touch data: each open holds shared locks on the bytes that describe it,
// and an opener looks for other holders on the bytes its request conflicts with.
const off_t kShareBase = (off_t)1 << 62;
enum ShareByte { kOpenForRead = 0, kOpenForWrite = 1, kDeniesRead = 2, kDeniesWrite = 3, kWriteInProgress = 4 };

struct ShareRequest {
    bool read = false;
    bool write = false;
    bool denyRead = false;
    bool denyWrite = false;
};

ShareRequest RequestOf(UINT flags) {
    ShareRequest r;
    UINT access = flags & 3;
    r.read = access != CFile::modeWrite;
    r.write = access != CFile::modeRead;
    switch (flags & 0x70) {
    case CFile::shareDenyNone: break;
    case CFile::shareDenyWrite: r.denyWrite = true; break;
    case CFile::shareDenyRead: r.denyRead = true; break;
    default:  // shareCompat and shareExclusive deny both, as on Windows
        r.denyRead = r.denyWrite = true;
        break;
    }
    return r;
}

struct flock ShareLock(short type, int byte) {
    struct flock fl;
    std::memset(&fl, 0, sizeof(fl));
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kShareBase + byte;
    fl.l_len = 1;
    return fl;
}

enum class ShareResult { ok, conflict, unsupported };

// Takes this open's own locks first and only then looks at the others, so of two openers racing
// for conflicting modes at least one sees the other's locks.
ShareResult TakeShare(int fd, const ShareRequest& r) {
    const bool mine[4] = {r.read, r.write, r.denyRead, r.denyWrite};
    for (int b = 0; b < 4; ++b) {
        if (!mine[b]) continue;
        struct flock fl = ShareLock(F_RDLCK, b);
        if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
            if (errno == EAGAIN || errno == EACCES) return ShareResult::conflict;
            return ShareResult::unsupported;  // file system without these locks, or a write-only descriptor
        }
    }
    // What conflicts with me: my access against their denials, my denials against their access.
    const bool probe[4] = {r.denyRead, r.denyWrite, r.read, r.write};
    for (int b = 0; b < 4; ++b) {
        if (!probe[b]) continue;
        struct flock fl = ShareLock(F_WRLCK, b);
        if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return ShareResult::unsupported;
        if (fl.l_type != F_UNLCK) return ShareResult::conflict;
    }
    return ShareResult::ok;
}

const int kShareRetries = 6;

unsigned RandomBelow(unsigned limit) {
    unsigned r = 0;
    if (getrandom(&r, sizeof r, 0) != (ssize_t)sizeof r) r = (unsigned)getpid() * 2654435761u;
    return limit ? r % limit : 0;
}

void FillException(CFileException* error, int cause, int osError, const CString& name) {
    if (!error) return;
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = name;
}

void FillStatus(const struct statx& st, CFileStatus& status) {
    status.m_mtime = CTime((__time64_t)st.stx_mtime.tv_sec);
    status.m_atime = CTime((__time64_t)st.stx_atime.tv_sec);
    // Windows keeps the creation time here; the change time stands in where there is no birth time.
    status.m_ctime = CTime((__time64_t)((st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec));
    status.m_size = st.stx_size;
    status.m_attribute = 0;
    if (S_ISDIR(st.stx_mode)) status.m_attribute |= 0x10;
    if (!(st.stx_mode & S_IWUSR)) status.m_attribute |= 0x01;
}

CString FullName(const CString& path, const std::string& native) {
    char* resolved = realpath(native.c_str(), nullptr);
    if (!resolved) return path;
    CString full = FromNativePath(resolved);
    free(resolved);
    return full;
}

// Holds a file exclusively while it is deleted, renamed or replaced, so that nothing holding it
// open loses it (Windows refuses these on an open file). Returns false with errno EBUSY when
// another open holds it; a file that cannot be opened is left to the operation's own error.
bool GuardExclusive(const char* path, const std::string& native, CFile& guard) {
    struct stat st;
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    CFileException ex;
    if (guard.Open(path, CFile::modeRead | CFile::shareExclusive, &ex)) return true;
    if (ex.m_cause == CFileException::sharingViolation) {
        errno = EBUSY;
        return false;
    }
    return true;
}

// Copies the open source over dst through one safe replacement, with the source's mode and
// last-write time.
bool CopyInto(int srcFd, const struct stat& srcSt, const std::string& dst, bool failIfExists) {
    ReplaceOptions options;
    options.forceMode = (int)(srcSt.st_mode & 07777);
    options.failIfExists = failIfExists;
    int err = ReplaceNativeFile(
        dst,
        [&](int out) {
            std::vector<char> buf(65536);
            off_t pos = 0;
            for (;;) {
                ssize_t n = pread(srcFd, buf.data(), buf.size(), pos);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) return errno;
                if (n == 0) break;
                if (!WriteAllBytes(out, buf.data(), (size_t)n)) return errno;
                pos += n;
            }
            struct timespec times[2] = {srcSt.st_atim, srcSt.st_mtim};
            return futimens(out, times) == 0 ? 0 : errno;
        },
        options);
    errno = err;
    return err == 0;
}

}  // namespace

// ---- CFile ----

CFile::CFile() = default;

CFile::CFile(const char* fileName, UINT openFlags) {
    CFileException ex;
    if (!Open(fileName, openFlags, &ex)) throw ex;
}

CFile::~CFile() {
    if (m_fd >= 0) close(m_fd);
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    if (m_fd >= 0) Abort();
    m_path = fileName ? fileName : "";
    m_flags = openFlags;
    if (m_path.IsEmpty()) {
        FillException(error, CFileException::badPath, ENOENT, m_path);
        return FALSE;
    }
    ShareRequest req = RequestOf(openFlags);

    // A writer opens read-write underneath: shared locks need a readable descriptor.
    int oflags = O_CLOEXEC | O_NOCTTY | (req.write ? O_RDWR : O_RDONLY);
    if (openFlags & modeCreate) oflags |= O_CREAT;
    // Never wait on a pipe or a device: only regular files are opened. A file that exists as its
    // path is written opens without looking its names up first; only a creation must find a name
    // that differs in case before it makes a new file.
    std::string native = (openFlags & modeCreate) ? ToNativePath(m_path) : ToNativePathAsGiven(m_path);
    int fd = open(native.c_str(), oflags | O_NONBLOCK, 0666);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR) && !(openFlags & modeCreate)) {
        const int notThere = errno;
        std::string found = ToNativePath(m_path);
        if (found != native) {
            native = std::move(found);
            fd = open(native.c_str(), oflags | O_NONBLOCK, 0666);
        } else {
            errno = notThere;
        }
    }
    if (fd < 0 && errno == EACCES && req.write && !req.read) {
        fd = open(native.c_str(), (oflags & ~O_ACCMODE) | O_WRONLY | O_NONBLOCK, 0666);
    }
    if (fd < 0) {
        int e = errno;
        int cause = CFileException::OsErrorToCause(e);
        // As on Windows, a missing folder is a bad path and only a missing file is "not found".
        struct stat dirSt;
        if (e == ENOENT && !(stat(NativeDirOf(native).c_str(), &dirSt) == 0 && S_ISDIR(dirSt.st_mode))) {
            cause = CFileException::badPath;
        }
        FillException(error, cause, e, m_path);
        return FALSE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        FillException(error, CFileException::accessDenied, e, m_path);
        return FALSE;
    }
    // O_NONBLOCK is the only status flag the open set that F_SETFL changes: clearing them all
    // clears it without asking for them first.
    fcntl(fd, F_SETFL, 0);
    ShareResult share = TakeShare(fd, req);
    // Two openers racing for conflicting modes may each see the other and both back off: the
    // loser of a few tries with short random waits reports the conflict.
    for (int attempt = 0; share == ShareResult::conflict && attempt < kShareRetries; ++attempt) {
        close(fd);
        usleep((useconds_t)(1000 + RandomBelow(4000u << std::min(attempt, 3))));
        fd = open(native.c_str(), oflags | O_NONBLOCK, 0666);
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            int e = fd < 0 ? errno : EINVAL;
            if (fd >= 0) close(fd);
            FillException(error, CFileException::OsErrorToCause(e), e, m_path);
            return FALSE;
        }
        fcntl(fd, F_SETFL, 0);
        share = TakeShare(fd, req);
    }
    if (share == ShareResult::conflict) {
        close(fd);
        FillException(error, CFileException::sharingViolation, EBUSY, m_path);
        return FALSE;
    }
    if (share == ShareResult::unsupported) {
        // Sharing without protection would let two writers mix their saves.
        close(fd);
        FillException(error, CFileException::lockViolation, ENOLCK, m_path);
        return FALSE;
    }
    // Truncate only once the sharing check has passed, never under another open's feet.
    if ((openFlags & modeCreate) && !(openFlags & modeNoTruncate) && req.write && st.st_size > 0) {
        if (ftruncate(fd, 0) != 0) {
            int e = errno;
            close(fd);
            FillException(error, CFileException::OsErrorToCause(e), e, m_path);
            return FALSE;
        }
    }
    m_fd = fd;
    m_native = std::move(native);
    return TRUE;
}

namespace {
std::function<int(const CString&, unsigned long long)>& ReadFaultHook() {
    static std::function<int(const CString&, unsigned long long)> hook;
    return hook;
}
}  // namespace

void SetReadFaultForTest(std::function<int(const CString& path, unsigned long long offset)> fault) {
    ReadFaultHook() = std::move(fault);
}

namespace {
// A read failing where a test asks it to, as a dropped share or a bad sector would.
void TestReadFault(int fd, const CString& path) {
    if (const auto& fault = ReadFaultHook()) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (int e = fault(path, at < 0 ? 0ull : (unsigned long long)at)) CFileException::ThrowOsError(e, path);
    }
}
}  // namespace

UINT CFile::Read(void* buf, UINT count) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    if ((m_flags & 3) == modeWrite) CFileException::Throw(CFileException::accessDenied, m_path);
    TestReadFault(m_fd, m_path);
    size_t done = 0;
    while (done < count) {
        ssize_t n = read(m_fd, (char*)buf + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowOsError(errno, m_path);
        }
        if (n == 0) break;
        done += (size_t)n;
    }
    return (UINT)done;
}

UINT CFile::ReadSome(void* buf, UINT count) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    if ((m_flags & 3) == modeWrite) CFileException::Throw(CFileException::accessDenied, m_path);
    TestReadFault(m_fd, m_path);
    for (;;) {
        ssize_t n = read(m_fd, buf, count);
        if (n >= 0) return (UINT)n;
        if (errno != EINTR) CFileException::ThrowOsError(errno, m_path);
    }
}

void CFile::Write(const void* buf, UINT count) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    if ((m_flags & 3) == modeRead) CFileException::Throw(CFileException::accessDenied, m_path);
    if (!WriteAllBytes(m_fd, (const char*)buf, count)) CFileException::ThrowOsError(errno, m_path);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    off_t r = lseek(m_fd, (off_t)offset, whence);
    if (r < 0) {
        if (errno == EINVAL) CFileException::Throw(CFileException::badSeek, m_path);
        CFileException::ThrowOsError(errno, m_path);
    }
    return (ULONGLONG)r;
}

ULONGLONG CFile::GetPosition() const {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    off_t r = lseek(m_fd, 0, SEEK_CUR);
    if (r < 0) CFileException::ThrowOsError(errno, m_path);
    return (ULONGLONG)r;
}

ULONGLONG CFile::GetLength() const {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    struct stat st;
    if (fstat(m_fd, &st) != 0) CFileException::ThrowOsError(errno, m_path);
    return (ULONGLONG)st.st_size;
}

void CFile::SetLength(ULONGLONG newLength) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    if ((m_flags & 3) == modeRead) CFileException::Throw(CFileException::accessDenied, m_path);
    if (newLength > (ULONGLONG)LLONG_MAX) CFileException::Throw(CFileException::badSeek, m_path);
    if (ftruncate(m_fd, (off_t)newLength) != 0) CFileException::ThrowOsError(errno, m_path);
}

void CFile::Flush() {
    if (m_fd < 0) return;
    if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) CFileException::ThrowOsError(errno, m_path);
}

bool CFile::Reserve(ULONGLONG newLength) {
    if (m_fd < 0) CFileException::Throw(CFileException::invalidFile, m_path);
    if (newLength == 0) return true;
    if (newLength > (ULONGLONG)LLONG_MAX) return false;
    int err = FileFaultForTest((size_t)newLength);
    if (err == 0) err = posix_fallocate(m_fd, 0, (off_t)newLength);
    // A file system that cannot reserve still gets the write; its errors are caught there.
    if (err != 0 && err != EOPNOTSUPP && err != EINVAL && err != ENOSYS) CFileException::ThrowOsError(err, m_path);
    return err == 0;
}

CFile::Mark CFile::LockContent(bool exclusive) {
    if (m_fd < 0) return Mark::unsupported;
    struct flock fl = ShareLock(exclusive ? F_WRLCK : F_RDLCK, kWriteInProgress);
    for (int waited = 0; waited < 5000; waited += 5) {
        if (fcntl(m_fd, F_OFD_SETLK, &fl) == 0) return Mark::held;
        if (errno != EAGAIN && errno != EACCES) return Mark::unsupported;
        usleep(5000);
    }
    return Mark::busy;
}

void CFile::UnlockContent() {
    if (m_fd < 0) return;
    struct flock fl = ShareLock(F_UNLCK, kWriteInProgress);
    fcntl(m_fd, F_OFD_SETLK, &fl);
}

void CFile::Close() {
    if (m_fd < 0) return;
    int fd = m_fd;
    m_fd = -1;
    m_native.clear();
    if (close(fd) != 0 && errno != EINTR) CFileException::ThrowOsError(errno, m_path);
}

void CFile::Abort() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
    m_native.clear();
}

CString CFile::GetFileName() const {
    return m_path.Mid(PathNameStart(m_path));
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    if (m_fd < 0) return FALSE;
    struct statx st;
    if (statx(m_fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        return FALSE;
    }
    FillStatus(st, status);
    status.m_szFullName = FullName(m_path, ToNativePath(m_path));
    return TRUE;
}

BOOL CFile::GetStatus(const char* fileName, CFileStatus& status) {
    if (!fileName || !*fileName) return FALSE;
    std::string native = ToNativePath(fileName);
    struct statx st;
    if (statx(AT_FDCWD, native.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        return FALSE;
    }
    FillStatus(st, status);
    status.m_szFullName = FullName(fileName, native);
    return TRUE;
}

void CFile::Rename(const char* oldName, const char* newName) {
    if (!MoveFile(oldName, newName)) CFileException::ThrowOsError(errno, oldName);
}

void CFile::Remove(const char* fileName) {
    if (!DeleteFile(fileName)) CFileException::ThrowOsError(errno, fileName);
}

// ---- CStdioFile ----

BOOL CStdioFile::Open(const char* fileName, UINT openFlags, CFileException* error) {
    ForgetReadAhead();
    return CFile::Open(fileName, openFlags, error);
}

bool CStdioFile::FillReadAhead() {
    if (m_bufPos < m_buf.size()) return true;
    if (m_textEnd) return false;
    m_buf.resize(4096);
    m_bufPos = 0;
    UINT n = CFile::Read(m_buf.data(), (UINT)m_buf.size());
    m_buf.resize(n);
    if (IsTextMode()) {
        void* eof = std::memchr(m_buf.data(), 0x1A, m_buf.size());
        if (eof) {
            m_buf.resize((size_t)((char*)eof - m_buf.data()));
            m_textEnd = true;
        }
    }
    return !m_buf.empty();
}

void CStdioFile::ForgetReadAhead() {
    m_buf.clear();
    m_bufPos = 0;
    m_textEnd = false;
}

void CStdioFile::DropReadAhead() {
    size_t left = m_buf.size() - m_bufPos;
    if (left > 0 && m_fd >= 0) lseek(m_fd, -(off_t)left, SEEK_CUR);
    ForgetReadAhead();
}

BOOL CStdioFile::ReadString(CString& line) {
    line.Empty();
    bool any = false;
    while (FillReadAhead()) {
        const char* start = m_buf.data() + m_bufPos;
        size_t avail = m_buf.size() - m_bufPos;
        const char* nl = (const char*)std::memchr(start, '\n', avail);
        any = true;
        if (nl) {
            line.Append(start, (int)(nl - start));
            m_bufPos += (size_t)(nl - start) + 1;
            if (!line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Delete(line.GetLength() - 1);
            return TRUE;
        }
        line.Append(start, (int)avail);
        m_bufPos = m_buf.size();
    }
    if (any && !line.IsEmpty() && line[line.GetLength() - 1] == '\r') line.Delete(line.GetLength() - 1);
    return any ? TRUE : FALSE;
}

char* CStdioFile::ReadString(char* buf, UINT maxLen) {
    if (!buf || maxLen == 0) return nullptr;
    UINT n = 0;
    bool any = false;
    while (n + 1 < maxLen && FillReadAhead()) {
        char c = m_buf[m_bufPos++];
        any = true;
        if (c == '\r' && IsTextMode() && FillReadAhead() && m_buf[m_bufPos] == '\n') {
            ++m_bufPos;
            c = '\n';
        }
        buf[n++] = c;
        if (c == '\n') break;
    }
    buf[n] = '\0';
    return any ? buf : nullptr;
}

void CStdioFile::WriteString(const char* text) {
    if (!text) return;
    if (!IsTextMode()) {
        Write(text, (UINT)std::strlen(text));
        return;
    }
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') out += '\r';
        out += *p;
    }
    Write(out.data(), (UINT)out.size());
}

UINT CStdioFile::Read(void* buf, UINT count) {
    UINT done = 0;
    size_t left = m_buf.size() - m_bufPos;
    if (left > 0) {
        size_t n = std::min((size_t)count, left);
        std::memcpy(buf, m_buf.data() + m_bufPos, n);
        m_bufPos += n;
        done = (UINT)n;
    }
    if (done < count && !m_textEnd) done += CFile::Read((char*)buf + done, count - done);
    return done;
}

void CStdioFile::Write(const void* buf, UINT count) {
    DropReadAhead();
    CFile::Write(buf, count);
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    DropReadAhead();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    return CFile::GetPosition() - (m_buf.size() - m_bufPos);
}

void CStdioFile::SetLength(ULONGLONG newLength) {
    DropReadAhead();
    CFile::SetLength(newLength);
}

void CStdioFile::Close() {
    ForgetReadAhead();
    CFile::Close();
}

void CStdioFile::Abort() {
    ForgetReadAhead();
    CFile::Abort();
}

// ---- CMemFile ----

UINT CMemFile::Read(void* buf, UINT count) {
    if (m_pos >= m_data.size()) return 0;
    size_t n = std::min((size_t)count, m_data.size() - m_pos);
    std::memcpy(buf, m_data.data() + m_pos, n);
    m_pos += n;
    return (UINT)n;
}

void CMemFile::Write(const void* buf, UINT count) {
    if (count == 0) return;
    if (m_data.size() < m_pos + count) m_data.resize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, buf, count);
    m_pos += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    LONGLONG base = from == begin ? 0 : from == current ? (LONGLONG)m_pos : (LONGLONG)m_data.size();
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > LLONG_MAX - offset)) {
        CFileException::Throw(CFileException::badSeek, m_path);
    }
    m_pos = (size_t)(base + offset);
    return m_pos;
}

// ---- File functions ----

BOOL CopyFile(const char* src, const char* dst, BOOL failIfExists) {
    if (!src || !dst) {
        errno = EINVAL;
        return FALSE;
    }
    // The source may be held by a writer (a locked debtor file is copied to its backup).
    CFile in;
    CFileException ex;
    if (!in.Open(src, CFile::modeRead | CFile::shareDenyNone, &ex)) {
        errno = ex.m_cause == CFileException::sharingViolation ? EBUSY : (int)ex.m_lOsError;
        return FALSE;
    }
    struct stat srcSt;
    if (fstat(in.GetNativeHandle(), &srcSt) != 0) return FALSE;
    std::string target = ToNativePath(dst);
    struct stat dstSt;
    if (stat(target.c_str(), &dstSt) == 0) {
        if (failIfExists) {
            errno = EEXIST;
            return FALSE;
        }
        if (S_ISDIR(dstSt.st_mode)) {
            errno = EISDIR;
            return FALSE;
        }
        if (dstSt.st_dev == srcSt.st_dev && dstSt.st_ino == srcSt.st_ino) {
            errno = EBUSY;
            return FALSE;
        }
        if (!(dstSt.st_mode & S_IWUSR)) {  // a read-only target stays, as on Windows
            errno = EACCES;
            return FALSE;
        }
    }
    // The target is held exclusively until the new content is in place.
    CFile guard;
    if (!GuardExclusive(dst, target, guard)) return FALSE;
    bool ok = CopyInto(in.GetNativeHandle(), srcSt, target, failIfExists);
    int err = errno;
    guard.Abort();
    in.Abort();
    errno = err;
    return ok ? TRUE : FALSE;
}

BOOL DeleteFile(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return FALSE;
    }
    std::string native = ToNativePath(path);
    struct stat st;
    if (lstat(native.c_str(), &st) != 0) return FALSE;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return FALSE;
    }
    CFile guard;
    if (S_ISREG(st.st_mode) && !GuardExclusive(path, native, guard)) return FALSE;
    int r = unlink(native.c_str());
    int err = errno;
    guard.Abort();
    errno = err;
    return r == 0 ? TRUE : FALSE;
}

BOOL MoveFile(const char* src, const char* dst) {
    if (!src || !dst || !*src || !*dst) {
        errno = ENOENT;
        return FALSE;
    }
    std::string from = ToNativePath(src);
    std::string to = ToNativePath(dst);
    struct stat st, dstSt;
    if (lstat(from.c_str(), &st) != 0) return FALSE;
    // Only the case of the name changes: the target found on disk is the source itself.
    if (lstat(to.c_str(), &dstSt) == 0 && dstSt.st_dev == st.st_dev && dstSt.st_ino == st.st_ino) {
        CString d = dst;
        to = NativeDirOf(to) + "/" + ToNativeName(d.Mid(PathNameStart(d)));
        if (to == from) return TRUE;
        if (rename(from.c_str(), to.c_str()) != 0) return FALSE;
        return TRUE;
    }
    CFile guard;
    if (S_ISREG(st.st_mode) && !GuardExclusive(src, from, guard)) return FALSE;
    int err = RenameNoReplaceNative(from, to);
    if (err == EXDEV && S_ISREG(st.st_mode)) {
        // Another file system: copy, then remove the source.
        int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            err = errno;
        } else {
            err = CopyInto(fd, st, to, true) ? 0 : errno;
            close(fd);
            if (err == 0 && unlink(from.c_str()) != 0) err = errno;
        }
    }
    guard.Abort();
    errno = err;
    return err == 0 ? TRUE : FALSE;
}

BOOL CreateDirectory(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return FALSE;
    }
    return mkdir(ToNativePath(path).c_str(), 0777) == 0 ? TRUE : FALSE;
}

bool PathExists(const char* path) {
    if (!path || !*path) return false;
    struct stat st;
    return stat(ToNativePath(path).c_str(), &st) == 0;
}

bool IsDirectory(const char* path) {
    if (!path || !*path) return false;
    struct stat st;
    return stat(ToNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
