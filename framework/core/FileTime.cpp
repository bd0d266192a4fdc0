#include "core/FileTime.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "core/Paths.h"

bool SetFileModifiedTime(const char* path, __time64_t moment) {
    if (!path || !*path) return false;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)moment;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, ToNativePath(path).c_str(), times, 0) == 0;
}

bool GetFileModifiedTime(const char* path, __time64_t& moment) {
    if (!path || !*path) return false;
    struct stat st;
    // The path as written first: one call where its names need no looking up in other case.
    if (stat(ToNativePathAsGiven(path).c_str(), &st) != 0 && stat(ToNativePath(path).c_str(), &st) != 0) return false;
    moment = (__time64_t)st.st_mtime;
    return true;
}
