#include "core/PrivateFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>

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

// The run's folders by prefix; whatever ends the program normally takes them with it.
struct CRunFolders {
    std::map<std::string, std::string> byPrefix;
    ~CRunFolders() { RemoveAll(); }
    void RemoveAll() {
        std::error_code ec;
        for (const auto& [prefix, folder] : byPrefix) std::filesystem::remove_all(folder, ec);
        byPrefix.clear();
    }
};

CRunFolders& RunFolders() {
    static CRunFolders folders;
    return folders;
}

}  // namespace

CString WritePrivateTempFile(const char* prefix, const char* fileName, const std::string& bytes) {
    std::string& folder = RunFolders().byPrefix[prefix];
    // A folder a cleaner of the temporary folder took away is made again.
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        const CString made = MakePrivateFolder(prefix);
        if (made.IsEmpty()) {
            RunFolders().byPrefix.erase(prefix);
            return CString();
        }
        folder = made.GetString();
    }
    const std::string native = folder + "/" + ToNativePath(fileName);
    ReplaceOptions options;
    options.forceMode = 0600;
    const int error = ReplaceNativeFile(
        native, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno; }, options);
    if (error != 0) return CString();
    return FromNativePath(native);
}

void RemoveRunPrivateFolders() { RunFolders().RemoveAll(); }
