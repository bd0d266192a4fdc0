#include "core/PrivateFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/SafeFile.h"

CString MakePrivateFolder(const char* prefix) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(prefix) + "-XXXXXX")).string();
    if (ec) pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp makes the folder with mode 0700.
    if (!mkdtemp(pattern.data())) return CString();
    return CString(pattern.c_str());
}

namespace {

std::string TempRoot() {
    std::error_code ec;
    std::string root = std::filesystem::temp_directory_path(ec).string();
    return ec ? std::string("/tmp") : root;
}

// A run holds a lock on each of its folders while it lasts; the system lets go of it when the run
// ends, however it ends. A folder whose lock can be taken belongs to no run still going.
struct CRunFolder {
    std::string path;
    int lock = -1;
};

// Opens the folder itself (never a link of its name) and takes its lock; -1 when either fails or the
// name no longer stands for the folder opened.
int LockFolder(const std::string& path, bool wait) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held, named;
    if (flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 ||
        lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        close(fd);
        return -1;
    }
    return fd;
}

// The run's folders by prefix; whatever ends the program normally takes them with it.
struct CRunFolders {
    std::map<std::string, CRunFolder> byPrefix;
    ~CRunFolders() { RemoveAll(); }
    void RemoveAll() {
        std::error_code ec;
        for (auto& [prefix, folder] : byPrefix) {
            std::filesystem::remove_all(folder.path, ec);
            if (folder.lock >= 0) close(folder.lock);
        }
        byPrefix.clear();
    }
};

CRunFolders& RunFolders() {
    static CRunFolders folders;
    return folders;
}

// A new folder of the prefix with the run's lock on it. Another start clearing what killed runs
// left may take a folder made a moment ago, before its lock: then another is made.
bool MakeRunFolder(const char* prefix, CRunFolder& folder) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const CString made = MakePrivateFolder(prefix);
        if (made.IsEmpty()) return false;
        const int lock = LockFolder(made.GetString(), true);
        if (lock >= 0) {
            folder.path = made.GetString();
            folder.lock = lock;
            return true;
        }
        std::error_code ec;
        std::filesystem::remove_all(made.GetString(), ec);
    }
    return false;
}

}  // namespace

CString WritePrivateTempFile(const char* prefix, const char* fileName, const std::string& bytes) {
    CRunFolder& folder = RunFolders().byPrefix[prefix];
    // A folder a cleaner of the temporary folder took away is made again.
    std::error_code ec;
    if (folder.path.empty() || !std::filesystem::is_directory(folder.path, ec)) {
        if (folder.lock >= 0) close(folder.lock);
        folder = CRunFolder();
        if (!MakeRunFolder(prefix, folder)) {
            RunFolders().byPrefix.erase(prefix);
            return CString();
        }
    }
    const std::string native = folder.path + "/" + ToNativePath(fileName);
    ReplaceOptions options;
    options.forceMode = 0600;
    const int error = ReplaceNativeFile(
        native, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno; }, options);
    if (error != 0) return CString();
    return FromNativePath(native);
}

void RemoveLeftPrivateFolders(const char* prefix) {
    const std::string root = TempRoot();
    const std::string start = std::string(prefix) + "-";
    DIR* d = opendir(root.c_str());
    if (!d) return;
    std::vector<std::string> left;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // Only names the folders of the prefix take: the prefix and six characters.
        if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
        left.push_back(root + "/" + name);
    }
    closedir(d);
    for (const std::string& path : left) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
        const int lock = LockFolder(path, false);
        if (lock < 0) continue;  // a run still going holds it (this one's own among them)
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        close(lock);
    }
}

void RemoveRunPrivateFolders() { RunFolders().RemoveAll(); }
