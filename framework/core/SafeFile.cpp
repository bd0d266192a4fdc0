#include "core/SafeFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/String.h"

namespace {

const char kTempSuffix[] = ".tmp";
const char kJournalSuffix[] = ".jnl";
const char kJournalMagic[8] = {'V', 'E', 'L', 'T', 'O', 'J', 'N', '2'};
const size_t kJournalHeader = 8 + 8 + 8;

std::function<int(size_t)>& FaultHook() {
    static std::function<int(size_t)> hook;
    return hook;
}

// A checksum of the journal's image against torn or partial writes (not against tampering):
// FNV-style mixing of 64-bit words in four lanes, fast enough to cost little beside the write.
uint64_t Checksum(const BYTE* p, size_t n) {
    const uint64_t prime = 0x100000001B3ull;
    uint64_t lane[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full};
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int k = 0; k < 4; ++k) {
            uint64_t w;
            std::memcpy(&w, p + i + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * prime;
        }
    }
    uint64_t h = lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3) ^ n;
    for (; i < n; ++i) h = (h ^ p[i]) * prime;
    return h ^ (h >> 29);
}

void PutLE(BYTE* p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = (BYTE)(v >> (8 * i));
}

uint64_t GetLE(const BYTE* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
const size_t kRandomChars = 6;

// Follows symbolic links in the last component, a dangling one included, so that the real file is
// replaced and the links keep pointing at it.
int ResolveLinks(const std::string& native, std::string& real) {
    real = native;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(real.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
        std::vector<char> buf(PATH_MAX + 1);
        ssize_t n = readlink(real.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) return errno;
        std::string target(buf.data(), (size_t)n);
        real = target[0] == '/' ? target : NativeDirOf(real) + "/" + target;
    }
    return ELOOP;
}

// Creates a new file named .<base>.XXXXXX.tmp beside target and holds it with a write lock for as
// long as it is open, so that a cleaner can tell a live writer's file from one left by a crash.
int CreateTemp(const std::string& target, int mode, std::string& name) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char rnd[kRandomChars];
        if (getrandom(rnd, sizeof rnd, 0) != (ssize_t)sizeof rnd) {
            for (size_t i = 0; i < sizeof rnd; ++i) rnd[i] = (unsigned char)(getpid() * 31 + attempt * 7 + i);
        }
        std::string suffix;
        for (unsigned char c : rnd) suffix += kChars[c % (sizeof kChars - 1)];
        name = NativeDirOf(target) + "/." + NativeBaseOf(target) + "." + suffix + kTempSuffix;
        int fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -errno;
        }
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fcntl(fd, F_OFD_SETLK, &fl);  // advisory only: a file system without locks still works
        return fd;
    }
    return -EEXIST;
}

// Gives the new file the target's owner where permitted and the wanted mode.
void TakeOwnerAndMode(int fd, const struct stat* target, int mode) {
    if (target) {
        if (fchown(fd, target->st_uid, target->st_gid) != 0) (void)fchown(fd, (uid_t)-1, target->st_gid);
    }
    if (mode >= 0) fchmod(fd, (mode_t)(mode & 07777));
}

// Rewrites a hard-linked target in place from the flushed temporary file: room is reserved first,
// so a full disk fails before a byte of the target changes.
int CopyInPlace(int tempFd, const std::string& target) {
    struct stat st;
    if (fstat(tempFd, &st) != 0) return errno;
    int out = open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (out < 0) return errno;
    int err = 0;
    if (st.st_size > 0) {
        int r = posix_fallocate(out, 0, st.st_size);
        if (r != 0 && r != EOPNOTSUPP && r != EINVAL) err = r;
    }
    std::vector<char> buf(1 << 16);
    off_t pos = 0;
    while (err == 0 && pos < st.st_size) {
        ssize_t n = pread(tempFd, buf.data(), buf.size(), pos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        size_t done = 0;
        while (err == 0 && done < (size_t)n) {
            ssize_t w = pwrite(out, buf.data() + done, (size_t)n - done, pos + (off_t)done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) err = w < 0 ? errno : ENOSPC;
            else done += (size_t)w;
        }
        pos += n;
    }
    if (err == 0 && ftruncate(out, st.st_size) != 0) err = errno;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (err == 0) futimens(out, times);
    if (err == 0 && fsync(out) != 0) err = errno;
    if (close(out) != 0 && err == 0 && errno != EINTR) err = errno;
    return err;
}

}  // namespace

std::string NativeDirOf(const std::string& native) {
    size_t slash = native.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : native.substr(0, slash);
}

std::string NativeBaseOf(const std::string& native) {
    size_t slash = native.rfind('/');
    return slash == std::string::npos ? native : native.substr(slash + 1);
}

int RenameNoReplaceNative(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without the flag: a hard link fails on an existing target just the same.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

void SetFileFaultForTest(std::function<int(size_t bytes)> fault) { FaultHook() = std::move(fault); }

int FileFaultForTest(size_t bytes) {
    const auto& hook = FaultHook();
    return hook ? hook(bytes) : 0;
}

bool WriteAllBytes(int fd, const void* data, size_t size) {
    if (int fault = FileFaultForTest(size)) {
        errno = fault;
        return false;
    }
    const char* p = (const char*)data;
    while (size > 0) {
        ssize_t w = write(fd, p, size);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        size -= (size_t)w;
    }
    return true;
}

void FlushFolderOf(const std::string& native) {
    int dfd = open(NativeDirOf(native).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    fsync(dfd);
    close(dfd);
}

bool IsReplacementTempName(const std::string& name) {
    const size_t tail = sizeof kTempSuffix - 1;
    if (name.size() < 1 + 1 + 1 + kRandomChars + tail || name[0] != '.') return false;
    if (name.compare(name.size() - tail, tail, kTempSuffix) != 0) return false;
    return name[name.size() - tail - kRandomChars - 1] == '.';
}

int ReplaceNativeFile(const std::string& native, const std::function<int(int fd)>& fill,
                      const ReplaceOptions& options) {
    struct stat st;
    if (options.failIfExists && lstat(native.c_str(), &st) == 0) return EEXIST;
    std::string target;
    if (int err = ResolveLinks(native, target)) return err;
    bool exists = stat(target.c_str(), &st) == 0;
    if (exists && options.failIfExists) return EEXIST;
    if (exists && S_ISDIR(st.st_mode)) return EISDIR;
    if (exists && !S_ISREG(st.st_mode)) return EINVAL;
    int mode = options.forceMode >= 0 ? options.forceMode : exists ? (int)(st.st_mode & 07777) : -1;

    std::string temp;
    // Born private; the final mode is set once the content is in.
    int fd = CreateTemp(target, options.forceMode >= 0 || exists ? 0600 : options.newFileMode, temp);
    if (fd < 0) return -fd;
    int err = fill(fd);
    if (err == 0) {
        TakeOwnerAndMode(fd, exists ? &st : nullptr, mode);
        if (fsync(fd) != 0) err = errno;
    }
    if (err == 0) {
        if (exists && st.st_nlink > 1) {
            err = CopyInPlace(fd, target);
            unlink(temp.c_str());
        } else if (options.failIfExists) {
            err = RenameNoReplaceNative(temp, target);
        } else if (rename(temp.c_str(), target.c_str()) != 0) {
            err = errno;
        }
    }
    if (err != 0) unlink(temp.c_str());
    close(fd);  // after the rename: the lock marks a live writer until the name is gone
    if (err == 0) FlushFolderOf(target);
    return err;
}

void ReplaceFileContents(const char* path, const void* data, size_t size) {
    int err = ReplaceNativeFile(ToNativePath(path), [&](int fd) { return WriteAllBytes(fd, data, size) ? 0 : errno; });
    if (err != 0) {
        // The target need not exist: a missing name is a missing folder.
        int cause = err == ENOENT ? CFileException::badPath : CFileException::OsErrorToCause(err);
        CFileException e(cause, err, path);
        throw e;
    }
}

void RemoveStaleReplacementTemps(const std::string& native) {
    struct stat st;
    bool folder = stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    std::string dir = folder ? native : NativeDirOf(native);
    std::string prefix = folder ? std::string(".") : "." + NativeBaseOf(native) + ".";
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0 || !IsReplacementTempName(name)) continue;
        if (!folder && name.size() != prefix.size() + kRandomChars + sizeof kTempSuffix - 1) continue;
        std::string path = dir + "/" + name;
        int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // Taken only when the writer that held it is gone.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_OFD_SETLK, &fl) == 0) unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

std::string JournalPathOf(const std::string& native) {
    return NativeDirOf(native) + "/." + NativeBaseOf(native) + kJournalSuffix;
}

void RewriteInPlace(CFile& file, const void* data, size_t size) {
    const CString path = file.GetFilePath();
    const std::string native = ToNativePath(path);
    const std::string journal = JournalPathOf(native);
    // Readers wait for the whole rewrite; a file system without locks still gets the journal.
    bool marked = file.LockContent(true);
    try {
        file.Reserve(size);
        BYTE head[kJournalHeader];
        std::memcpy(head, kJournalMagic, 8);
        PutLE(head + 8, size, 8);
        PutLE(head + 16, Checksum((const BYTE*)data, size), 8);
        ReplaceOptions options;
        options.forceMode = 0600;
        int err = ReplaceNativeFile(
            journal,
            [&](int fd) {
                if (!WriteAllBytes(fd, head, sizeof head) || !WriteAllBytes(fd, data, size)) return errno;
                return 0;
            },
            options);
        if (err != 0) CFileException::ThrowOsError(err, path);
        file.SeekToBegin();
        const BYTE* p = (const BYTE*)data;
        for (size_t done = 0; done < size;) {
            UINT chunk = (UINT)std::min<size_t>(size - done, 1u << 30);
            file.Write(p + done, chunk);
            done += chunk;
        }
        file.SetLength(size);
        file.Flush();
        unlink(journal.c_str());
    } catch (...) {
        if (marked) file.UnlockContent();
        throw;
    }
    if (marked) file.UnlockContent();
}

JournalState ReadJournal(const std::string& native, std::vector<BYTE>& image) {
    image.clear();
    std::string journal = JournalPathOf(native);
    int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return JournalState::none;
    struct stat st;
    BYTE head[kJournalHeader];
    JournalState state = JournalState::incomplete;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pread(fd, head, sizeof head, 0) == (ssize_t)sizeof head &&
        std::memcmp(head, kJournalMagic, 8) == 0) {
        uint64_t length = GetLE(head + 8, 8);
        if ((uint64_t)st.st_size == kJournalHeader + length) {
            image.resize((size_t)length);
            size_t got = 0;
            while (got < image.size()) {
                ssize_t n = pread(fd, image.data() + got, image.size() - got, (off_t)(kJournalHeader + got));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                got += (size_t)n;
            }
            if (got == image.size() && Checksum(image.data(), image.size()) == GetLE(head + 16, 8)) {
                state = JournalState::complete;
            }
        }
    }
    close(fd);
    if (state != JournalState::complete) image.clear();
    return state;
}

void RemoveJournal(const std::string& native) {
    if (unlink(JournalPathOf(native).c_str()) == 0) FlushFolderOf(native);
}
