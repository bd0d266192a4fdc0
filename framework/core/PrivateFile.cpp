#include "core/PrivateFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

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

CString WritePrivateTempFile(const char* prefix, const char* fileName, const std::string& bytes) {
    const CString folder = MakePrivateFolder(prefix);
    if (folder.IsEmpty()) return CString();
    const std::string native = std::string(folder.GetString()) + "/" + ToNativePath(fileName);
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return CString();
    const bool ok = WriteAllBytes(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) return CString();
    return FromNativePath(native);
}
