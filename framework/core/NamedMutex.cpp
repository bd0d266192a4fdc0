#include "core/NamedMutex.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The user's private runtime folder (VELTO_RUNTIME_DIR first, so that tests never meet a running
// program), or a private folder under /tmp made and checked here.
std::string LockFolder() {
    const char* run = getenv("VELTO_RUNTIME_DIR");
    if (!run || !*run) run = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (run && run[0] == '/' && stat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) return run;
    std::string dir = "/tmp/velto-" + std::to_string(getuid());
    mkdir(dir.c_str(), 0700);
    // Refuse a folder someone else made in its place.
    if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && !(st.st_mode & 022)) return dir;
    return std::string();
}

struct flock WholeLock(short type) {
    struct flock fl;
    std::memset(&fl, 0, sizeof(fl));
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fl;
}

}  // namespace

std::string CNamedMutex::LockFilePath(const char* name) {
    std::string n = name ? name : "";
    // Readable part plus a hash of the whole name, so that two names never share a file.
    std::string safe;
    for (unsigned char c : n) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        safe += plain ? (char)c : '_';
        if (safe.size() >= 64) break;
    }
    uint64_t h = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : n) h = (h ^ c) * 1099511628211ULL;
    char hash[17];
    std::snprintf(hash, sizeof(hash), "%016llx", (unsigned long long)h);
    std::string folder = LockFolder();
    if (folder.empty()) return std::string();
    return folder + "/velto-mutex-" + safe + "-" + hash + ".lock";
}

bool CNamedMutex::Create(const char* name) {
    Release();
    std::string path = LockFilePath(name);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct flock fl = WholeLock(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void CNamedMutex::Release() {
    if (m_fd < 0) return;
    close(m_fd);  // the lock goes with the descriptor; the file stays for the next holder
    m_fd = -1;
}

bool CNamedMutex::IsHeld(const char* name) {
    std::string path = LockFilePath(name);
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock fl = WholeLock(F_WRLCK);
    bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    close(fd);
    return held;
}
