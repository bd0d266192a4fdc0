// Whole-file replacement that never leaves a half-written file in place of a good one.
#pragma once

#include <functional>
#include <string>

#include "core/AfxTypes.h"

struct ReplaceOptions {
    // Mode of a file that does not exist yet (the umask applies).
    int newFileMode = 0666;
    // When >= 0, the mode the file gets whatever it had (private files, a copy's source mode).
    int forceMode = -1;
    // Fails with EEXIST when the target exists.
    bool failIfExists = false;
};

// Replaces the content of the file at a native path. A symbolic link is followed to the real target;
// the new content is written by fill (given a descriptor at offset 0; returns 0 or an errno value)
// into a unique temporary file beside that target, which takes the target's mode and, where
// permitted, its owner; file and folder are flushed, then the temporary file is renamed over the
// target. A target with other hard links is rewritten in place from the flushed temporary file, so
// that every name keeps seeing it. Returns 0 or an errno value; nothing is left behind on failure.
int ReplaceNativeFile(const std::string& native, const std::function<int(int fd)>& fill,
                      const ReplaceOptions& options = {});

// The same for a system path with data in memory. Throws CFileException naming the path.
void ReplaceFileContents(const char* path, const void* data, size_t size);

// Writes all bytes; false with errno set on failure (a write of nothing counts as a full disk).
bool WriteAllBytes(int fd, const void* data, size_t size);

// Renames without replacing an existing target; returns 0 or an errno value.
int RenameNoReplaceNative(const std::string& from, const std::string& to);

// The folder and the name of a native path.
std::string NativeDirOf(const std::string& native);
std::string NativeBaseOf(const std::string& native);

// Flushes a folder's entries (after a rename or an unlink in it).
void FlushFolderOf(const std::string& native);

// True when name is the name of a temporary file of a replacement.
bool IsReplacementTempName(const std::string& name);
