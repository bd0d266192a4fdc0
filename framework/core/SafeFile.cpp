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
#include <memory>
#include <vector>

#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/String.h"

namespace {

const char kTempSuffix[] = ".tmp";
const char kJournalSuffix[] = ".jnl";
const char kJournalMagic[8] = {'V', 'E', 'L', 'T', 'O', 'J', 'N', '5'};
// Journals of the previous forms (block checksums only; old blocks of 512 or 4096 bytes) are still
// put back where the file is provably the one they were written over.
const char kJournalMagicSums[8] = {'V', 'E', 'L', 'T', 'O', 'J', 'N', '4'};
const char kJournalMagicPages[8] = {'V', 'E', 'L', 'T', 'O', 'J', 'N', '3'};
// magic, image length, image checksum, old length, tag, block count, tag of the old file, flags,
// length and checksum of the old bytes kept, checksum of the fields before it and of the block
// checksums; then the block checksums of the old file, the old bytes kept, then the image.
const size_t kJournalHeader = 11 * 8;
// The previous forms: magic, image length, image checksum, old length, tag, block count, checksum.
const size_t kJournalHeaderSums = 7 * 8;
// Flags: room for the image was reserved before the overwrite, so the file never had a length
// between the old one and the image's.
const uint64_t kJournalReserved = 1;
// Blocks of the old file a journal keeps checksums of. A kill or a crash leaves each sector of the
// file old or new; the overwrite runs from the start, so a write cut short inside a sector leaves
// at most one block holding new bytes up to the cut and old ones after it. The old bytes of every
// block the image changes are kept too, so that those after a cut are proven old, not guessed.
const size_t kJournalBlock = 512;
const size_t kJournalBlockPages = 4096;
// The bytes a file's identity takes a checksum of.
const size_t kIdentityHead = 4096;

std::function<int(size_t)>& FaultHook() {
    static std::function<int(size_t)> hook;
    return hook;
}

std::function<void(const std::string&)>& TempCreatedHook() {
    static std::function<void(const std::string&)> hook;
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
// Creation and lock count as one step: a name whose lock another process took first, or which a
// cleaner removed before the lock was had, is given up for another name.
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
        if (TempCreatedHook()) TempCreatedHook()(name);
        struct flock fl;
        std::memset(&fl, 0, sizeof fl);
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fcntl(fd, F_OFD_SETLK, &fl) != 0 && (errno == EAGAIN || errno == EACCES)) {
            close(fd);  // a cleaner holds it and removes it
            continue;
        }
        // A file system without locks still works; a name a cleaner removed before the lock is not ours.
        struct stat mine, named;
        if (fstat(fd, &mine) != 0 || lstat(name.c_str(), &named) != 0 || mine.st_dev != named.st_dev ||
            mine.st_ino != named.st_ino) {
            close(fd);
            continue;
        }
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

void SetTempCreatedHookForTest(std::function<void(const std::string& name)> hook) {
    TempCreatedHook() = std::move(hook);
}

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
    // Whatever way this ends (an error, a writer that throws), the temporary name is removed unless it
    // became the target, and the handle is closed after that: its lock marks a live writer until the
    // name is gone.
    struct TempHeld {
        int fd;
        const std::string& name;
        bool placed = false;
        ~TempHeld() {
            if (!placed) unlink(name.c_str());
            close(fd);
        }
    };
    int err = 0;
    {
        TempHeld held{fd, temp};
        err = fill(fd);
        if (err == 0) {
            TakeOwnerAndMode(fd, exists ? &st : nullptr, mode);
            if (fsync(fd) != 0) err = errno;
        }
        if (err == 0) {
            if (exists && st.st_nlink > 1) {
                err = CopyInPlace(fd, target);
            } else if (options.failIfExists) {
                err = RenameNoReplaceNative(temp, target);
                held.placed = err == 0;
            } else if (rename(temp.c_str(), target.c_str()) != 0) {
                err = errno;
            } else {
                held.placed = true;
            }
        }
    }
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
        // Taken only when the writer that held it is gone, and removed only while the name is still that file.
        struct stat named;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fcntl(fd, F_OFD_SETLK, &fl) == 0 &&
            lstat(path.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

namespace {

bool ReadAllAt(int fd, BYTE* p, size_t n, off_t off) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = pread(fd, p + got, n - got, off + (off_t)got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            if (r == 0) errno = EIO;
            return false;
        }
        got += (size_t)r;
    }
    return true;
}

// A descriptor that reads the open file fd (a writer's may be write-only); -1 on failure.
int ReadableDescriptor(int fd, bool& own) {
    own = false;
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0 && (fl & O_ACCMODE) != O_WRONLY) return fd;
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    int r = open(proc.c_str(), O_RDONLY | O_CLOEXEC);
    own = r >= 0;
    return r;
}

// The whole content of an open file and its status; false with errno set on a read error.
bool ReadWhole(int fd, std::vector<BYTE>& out, struct stat& st) {
    bool own = false;
    int r = ReadableDescriptor(fd, own);
    if (r < 0) return false;
    bool ok = fstat(r, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        out.resize((size_t)st.st_size);
        ok = ReadAllAt(r, out.data(), out.size(), 0);
    }
    int err = errno;
    if (own) close(r);
    errno = err;
    return ok;
}

void IdentityFrom(const struct stat& st, const BYTE* head, size_t size, FileIdentity& id) {
    id.known = true;
    id.dev = (uint64_t)st.st_dev;
    id.ino = (uint64_t)st.st_ino;
    id.size = (int64_t)st.st_size;
    id.mtimeSec = (int64_t)st.st_mtim.tv_sec;
    id.mtimeNsec = (int64_t)st.st_mtim.tv_nsec;
    id.headSum = Checksum(head, std::min(size, kIdentityHead));
}

// An identity that no file has: the next write against it goes elsewhere.
void UnknownButChanged(FileIdentity& id) {
    id = FileIdentity{};
    id.known = true;
}

// True when the name now refers to the open file.
bool NameIsFile(const std::string& native, int fd) {
    struct stat named, open;
    return stat(native.c_str(), &named) == 0 && fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

// Holds the write-in-progress mark exclusively; false on a file system without locks. Throws a
// sharing violation when another process keeps it and the caller does not wait again.
bool TakeWriteMark(CFile& file, const std::function<bool()>& retryWhenBusy) {
    for (;;) {
        CFile::Mark m = file.LockContent(true);
        if (m == CFile::Mark::held) return true;
        if (m == CFile::Mark::unsupported) return false;
        if (!retryWhenBusy || !retryWhenBusy()) {
            CFileException::Throw(CFileException::sharingViolation, file.GetFilePath());
        }
    }
}

struct MarkHolder {
    CFile& file;
    bool held;
    ~MarkHolder() {
        if (held) file.UnlockContent();
    }
};

struct Journal {
    std::vector<BYTE> image;
    size_t block = kJournalBlock;
    uint64_t oldLength = 0;
    uint64_t tag = 0, oldTag = 0;
    // Known only to the current form: the previous ones may have run without reserved room.
    bool reserved = false;
    // The current form keeps the old bytes of every block the image changes.
    bool oldBytesKept = false;
    std::vector<uint64_t> oldBlocks;
    std::vector<BYTE> kept;
    std::vector<size_t> keptAt;  // where each old block's bytes start in kept; npos when not kept
};

// True when a journal keeps the old bytes of the old block [s, oe): a block the overwrite changes
// (a block the image leaves as it was needs none; one past the image's end is never overwritten).
bool KeepsOldBlock(size_t s, size_t oe, uint64_t oldSum, const BYTE* image, size_t imageSize) {
    return s < imageSize && !(oe <= imageSize && Checksum(image + s, oe - s) == oldSum);
}

JournalState LoadJournal(const std::string& native, Journal& j) {
    std::string journal = JournalPathOf(native);
    int fd = open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return JournalState::none;
    struct stat st;
    BYTE head[kJournalHeader];
    JournalState state = JournalState::incomplete;
    size_t block = 0, headSize = kJournalHeaderSums;
    bool current = false;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAllAt(fd, head, kJournalHeaderSums, 0)) {
        if (std::memcmp(head, kJournalMagic, 8) == 0) {
            current = true;
            headSize = kJournalHeader;
            if (ReadAllAt(fd, head, kJournalHeader, 0)) block = kJournalBlock;
        }
        if (std::memcmp(head, kJournalMagicSums, 8) == 0) block = kJournalBlock;
        if (std::memcmp(head, kJournalMagicPages, 8) == 0) block = kJournalBlockPages;
    }
    if (block && (uint64_t)st.st_size >= headSize) {
        const uint64_t length = GetLE(head + 8, 8);
        const uint64_t oldLength = GetLE(head + 24, 8);
        const uint64_t blocks = GetLE(head + 40, 8);
        const uint64_t keptLength = current ? GetLE(head + 64, 8) : 0;
        const uint64_t rest = (uint64_t)st.st_size - headSize;
        // Every count is checked against the journal's own size before anything is allocated.
        if (blocks == oldLength / block + (oldLength % block != 0) && blocks <= rest / 8 && keptLength <= rest - 8 * blocks &&
            length == rest - 8 * blocks - keptLength) {
            std::vector<BYTE> sums((size_t)(8 * blocks));
            j.kept.resize((size_t)keptLength);
            j.image.resize((size_t)length);
            const off_t keptAt = (off_t)(headSize + sums.size());
            if (ReadAllAt(fd, sums.data(), sums.size(), (off_t)headSize) &&
                ReadAllAt(fd, j.kept.data(), j.kept.size(), keptAt) &&
                ReadAllAt(fd, j.image.data(), j.image.size(), keptAt + (off_t)j.kept.size())) {
                std::vector<BYTE> meta(head + 8, head + headSize - 8);
                meta.insert(meta.end(), sums.begin(), sums.end());
                if (Checksum(meta.data(), meta.size()) == GetLE(head + headSize - 8, 8) &&
                    Checksum(j.image.data(), j.image.size()) == GetLE(head + 16, 8) &&
                    (!current || Checksum(j.kept.data(), j.kept.size()) == GetLE(head + 72, 8))) {
                    state = JournalState::complete;
                    j.block = block;
                    j.oldLength = oldLength;
                    j.tag = GetLE(head + 32, 8);
                    j.oldTag = current ? GetLE(head + 48, 8) : j.tag;
                    j.reserved = current && (GetLE(head + 56, 8) & kJournalReserved);
                    j.oldBytesKept = current;
                    j.oldBlocks.resize((size_t)blocks);
                    for (size_t b = 0; b < blocks; ++b) j.oldBlocks[b] = GetLE(sums.data() + 8 * b, 8);
                    if (current) {
                        // The kept bytes are those of the blocks the image changes, in order.
                        size_t at = 0;
                        j.keptAt.assign((size_t)blocks, std::string::npos);
                        for (size_t b = 0; b < blocks; ++b) {
                            const size_t s = b * block, oe = std::min<size_t>(s + block, (size_t)oldLength);
                            if (!KeepsOldBlock(s, oe, j.oldBlocks[b], j.image.data(), j.image.size())) continue;
                            j.keptAt[b] = at;
                            at += oe - s;
                        }
                        if (at != j.kept.size()) state = JournalState::incomplete;
                    }
                }
            }
        }
    }
    close(fd);
    if (state != JournalState::complete) j = Journal{};
    return state;
}

bool AllZero(const BYTE* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

uint64_t TagOf(const RewriteBinding& binding, const BYTE* p, size_t n) {
    return binding.tagOf ? binding.tagOf(p, n) : 0;
}

// True when the bytes [from, e) of the file's block starting at s are proven the old file's (past
// the old end: the reservation's zeros). Only the current form keeps old bytes to prove it with.
bool ProvenOld(const Journal& j, const std::vector<BYTE>& cur, size_t s, size_t from, size_t e) {
    const size_t O = (size_t)j.oldLength;
    if (s < O && std::min(s + j.block, O) > e) return false;  // the file ends inside the old block
    for (size_t i = from; i < e; ++i) {
        if (i >= O) {
            if (cur[i]) return false;
            continue;
        }
        if (!j.oldBytesKept) return false;
        const size_t at = j.keptAt[s / j.block];
        // A block not kept is one the image leaves as it was.
        if (cur[i] != (at == std::string::npos ? j.image[i] : j.kept[at + i - s])) return false;
    }
    return true;
}

// True when the file's bytes are those the journal was written over, its image, or what an
// overwrite cut short leaves between the two, and the file carries the tag of either. Between the
// two: the length of either or, when no room was reserved, a length the write grew the file to;
// each block old (past the old end: the reservation's zeros) or new; and, where the write stopped
// inside a block, that one block new up to the cut and proven old after it, every block before it
// new and every block after it old.
bool JournalFitsFile(const Journal& j, const std::vector<BYTE>& cur, const RewriteBinding& binding) {
    const size_t L = cur.size(), N = j.image.size(), O = (size_t)j.oldLength, B = j.block;
    const bool grownByTheWrite = !j.reserved && O < L && L < N;
    if (L != O && L != N && !grownByTheWrite) return false;
    const uint64_t tag = TagOf(binding, cur.data(), L);
    if (tag != j.tag && tag != j.oldTag) return false;
    bool allNew = true;  // every block so far is the image's
    bool cut = false;    // a block cut inside was passed: the rest must be old
    for (size_t s = 0; s < L; s += B) {
        const size_t e = std::min(s + B, L);
        // The tail of the image's last block may still hold old bytes: the put-back cuts it off.
        bool isNew = s < N && std::memcmp(cur.data() + s, j.image.data() + s, std::min(e, N) - s) == 0 &&
                     (e <= N || !j.oldBytesKept || ProvenOld(j, cur, s, N, e));
        bool isOld;
        if (s < O) {
            size_t oe = std::min(s + B, O);
            isOld = oe <= e && Checksum(cur.data() + s, oe - s) == j.oldBlocks[s / B] &&
                    AllZero(cur.data() + oe, e - oe);
        } else {
            isOld = AllZero(cur.data() + s, e - s);  // room reserved beyond the old end
        }
        if (cut) {
            if (!isOld) return false;
            continue;
        }
        if (isNew || isOld) {
            allNew = allNew && isNew;
            continue;
        }
        // The one block the write stopped in, after a run of new blocks: new bytes from its start
        // up to the cut, then the old file's, byte for byte.
        if (!allNew || s >= N) return false;
        size_t m = s;
        while (m < std::min(e, N) && cur[m] == j.image[m]) ++m;
        if (m == s || !ProvenOld(j, cur, s, m, e)) return false;
        cut = true;
    }
    return true;
}

// Writes the image over the file from offset 0, cuts it to length and flushes.
void OverwriteWhole(CFile& file, const BYTE* p, size_t size) {
    file.SeekToBegin();
    for (size_t done = 0; done < size;) {
        UINT chunk = (UINT)std::min<size_t>(size - done, 1u << 30);
        file.Write(p + done, chunk);
        done += chunk;
    }
    file.SetLength(size);
    file.Flush();
}

void IdentityAfterWrite(CFile& file, const BYTE* p, size_t size, FileIdentity* after) {
    if (!after) return;
    struct stat st;
    if (fstat(file.GetNativeHandle(), &st) == 0)
        IdentityFrom(st, p, size, *after);
    else
        UnknownButChanged(*after);
}

void IdentityAfterFailure(CFile& file, FileIdentity* after) {
    if (!after) return;
    if (!IdentityOfOpenFile(file.GetNativeHandle(), *after)) UnknownButChanged(*after);
}

}  // namespace

std::string JournalPathOf(const std::string& native) {
    return NativeDirOf(native) + "/." + NativeBaseOf(native) + kJournalSuffix;
}

bool HasJournal(const std::string& native) {
    struct stat st;
    return lstat(JournalPathOf(native).c_str(), &st) == 0;
}

bool IdentityOfOpenFile(int fd, FileIdentity& id) {
    bool own = false;
    int r = ReadableDescriptor(fd, own);
    if (r < 0) return false;
    struct stat st;
    BYTE head[kIdentityHead];
    bool ok = fstat(r, &st) == 0;
    size_t n = ok ? std::min((size_t)st.st_size, kIdentityHead) : 0;
    ok = ok && ReadAllAt(r, head, n, 0);
    if (own) close(r);
    if (ok) IdentityFrom(st, head, n, id);
    return ok;
}

bool RewriteInPlace(CFile& file, const void* data, size_t size, const RewriteBinding& binding) {
    const CString path = file.GetFilePath();
    const std::string native = ToNativePath(path);
    const std::string journal = JournalPathOf(native);
    const BYTE* image = (const BYTE*)data;
    // Readers wait for the whole rewrite; a file system without locks still gets the journal.
    MarkHolder mark{file, TakeWriteMark(file, binding.retryWhenBusy)};
    std::vector<BYTE> old;
    struct stat st;
    if (!ReadWhole(file.GetNativeHandle(), old, st)) CFileException::ThrowOsError(errno, path);
    if (binding.expected && binding.expected->known) {
        FileIdentity now;
        IdentityFrom(st, old.data(), old.size(), now);
        // Another PC wrote or replaced the file since this one last read or wrote it.
        if (!(now == *binding.expected) || !NameIsFile(native, file.GetNativeHandle())) return false;
    }
    try {
        const bool reserved = file.Reserve(size);
        const uint64_t blocks = (old.size() + kJournalBlock - 1) / kJournalBlock;
        std::vector<uint64_t> sums((size_t)blocks);
        std::vector<bool> keep((size_t)blocks);
        size_t keptSize = 0;
        for (size_t b = 0; b < sums.size(); ++b) {
            const size_t s = b * kJournalBlock, oe = std::min(s + kJournalBlock, old.size());
            sums[b] = Checksum(old.data() + s, oe - s);
            keep[b] = KeepsOldBlock(s, oe, sums[b], image, size);
            if (keep[b]) keptSize += oe - s;
        }
        // Filled once, straight from the old bytes: the save of a large case copies nothing twice.
        const size_t headSize = kJournalHeader + 8 * sums.size() + keptSize;
        std::unique_ptr<BYTE[]> head(new BYTE[headSize]);
        BYTE* const keptAt = head.get() + kJournalHeader + 8 * sums.size();
        for (size_t b = 0, at = 0; b < sums.size(); ++b) {
            PutLE(&head[kJournalHeader + 8 * b], sums[b], 8);
            if (!keep[b]) continue;
            const size_t s = b * kJournalBlock, n = std::min(s + kJournalBlock, old.size()) - s;
            std::memcpy(keptAt + at, old.data() + s, n);
            at += n;
        }
        std::memcpy(head.get(), kJournalMagic, 8);
        PutLE(&head[8], size, 8);
        PutLE(&head[16], Checksum(image, size), 8);
        PutLE(&head[24], old.size(), 8);
        PutLE(&head[32], TagOf(binding, image, size), 8);
        PutLE(&head[40], blocks, 8);
        PutLE(&head[48], TagOf(binding, old.data(), old.size()), 8);
        PutLE(&head[56], reserved ? kJournalReserved : 0, 8);
        PutLE(&head[64], keptSize, 8);
        PutLE(&head[72], Checksum(keptAt, keptSize), 8);
        std::vector<BYTE> meta(head.get() + 8, head.get() + kJournalHeader - 8);
        meta.insert(meta.end(), head.get() + kJournalHeader, keptAt);
        PutLE(&head[kJournalHeader - 8], Checksum(meta.data(), meta.size()), 8);
        ReplaceOptions options;
        options.forceMode = 0600;
        int err = ReplaceNativeFile(
            journal,
            [&](int fd) {
                if (!WriteAllBytes(fd, head.get(), headSize) || !WriteAllBytes(fd, image, size)) return errno;
                return 0;
            },
            options);
        if (err != 0) CFileException::ThrowOsError(err, path);
        OverwriteWhole(file, image, size);
        unlink(journal.c_str());
    } catch (...) {
        IdentityAfterFailure(file, binding.after);
        throw;
    }
    IdentityAfterWrite(file, image, size, binding.after);
    return true;
}

JournalCheck CheckJournal(int fd, const std::string& native, const RewriteBinding& binding,
                          std::vector<BYTE>& image) {
    image.clear();
    Journal j;
    JournalState state = LoadJournal(native, j);
    if (state == JournalState::none) return JournalCheck::none;
    if (state == JournalState::incomplete) return JournalCheck::damaged;
    std::vector<BYTE> cur;
    struct stat st;
    if (!ReadWhole(fd, cur, st)) return JournalCheck::unreadable;
    if (!JournalFitsFile(j, cur, binding)) return JournalCheck::foreign;
    image = std::move(j.image);
    return JournalCheck::fits;
}

JournalCheck ReplayJournal(CFile& file, std::vector<BYTE>& image, const RewriteBinding& binding) {
    const CString path = file.GetFilePath();
    const std::string native = ToNativePath(path);
    MarkHolder mark{file, TakeWriteMark(file, binding.retryWhenBusy)};
    JournalCheck check = CheckJournal(file.GetNativeHandle(), native, binding, image);
    if (check != JournalCheck::fits) return check;
    try {
        file.Reserve(image.size());
        OverwriteWhole(file, image.data(), image.size());
    } catch (...) {
        IdentityAfterFailure(file, binding.after);
        throw;
    }
    RemoveJournal(native);
    IdentityAfterWrite(file, image.data(), image.size(), binding.after);
    return JournalCheck::fits;
}

namespace {
// Renames from to "<native>.<yyyymmdd-hhmmss>[-n]<suffix>" beside native, never over a file.
std::string RenameAside(const std::string& from, const std::string& native, const char* suffix) {
    std::string stem = NativeDirOf(native) + "/" + NativeBaseOf(native) + "." +
                       std::string(CTime::GetCurrentTime().Format("%Y%m%d-%H%M%S").GetString());
    for (int n = 1; n < 1000; ++n) {
        std::string to = stem + (n == 1 ? std::string() : "-" + std::to_string(n)) + suffix;
        int err = RenameNoReplaceNative(from, to);
        if (err == 0) {
            FlushFolderOf(native);
            return to;
        }
        if (err != EEXIST) return std::string();
    }
    return std::string();
}
}  // namespace

std::string KeepJournalAside(const std::string& native) {
    return RenameAside(JournalPathOf(native), native, kJournalSuffix);
}

std::string KeepFileAside(const std::string& native, const char* suffix) { return RenameAside(native, native, suffix); }

JournalState ReadJournal(const std::string& native, std::vector<BYTE>& image) {
    Journal j;
    JournalState state = LoadJournal(native, j);
    image = std::move(j.image);
    return state;
}

void RemoveJournal(const std::string& native) {
    if (unlink(JournalPathOf(native).c_str()) == 0) FlushFolderOf(native);
}
