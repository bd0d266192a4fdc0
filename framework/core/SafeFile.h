// Whole-file replacement that never leaves a half-written file in place of a good one.
#pragma once

#include <functional>
#include <string>

#include <vector>

#include "core/AfxTypes.h"

class CFile;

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

// Removes the temporary files of replacements of target (or of every file in the folder when
// target names a folder) whose writer is gone: a live writer keeps its file locked.
void RemoveStaleReplacementTemps(const std::string& native);

// Tests: asked before each write and each reservation of room with the bytes concerned; a non-zero
// errno value fails that operation as a full disk or an I/O error would. An empty hook removes it.
void SetFileFaultForTest(std::function<int(size_t bytes)> fault);
int FileFaultForTest(size_t bytes);

// ---- rewriting a file in place with a journal ----
// A file that other processes hold open (its lock lives on the open handle) is rewritten in place.
// The new image goes first to a journal beside it (".<name>.jnl": never a name the data folder
// takes for its own files), flushed with its length and checksum; then the file is overwritten and
// flushed and the journal removed. Room is reserved before the first byte changes. The whole
// rewrite runs under the file's exclusive write-in-progress mark.
std::string JournalPathOf(const std::string& native);
// Throws CFileException; the file keeps its old content when the failure came before the overwrite.
void RewriteInPlace(CFile& file, const void* data, size_t size);
enum class JournalState { none, complete, incomplete };
// The journal of a file; its image when complete.
JournalState ReadJournal(const std::string& native, std::vector<BYTE>& image);
void RemoveJournal(const std::string& native);
