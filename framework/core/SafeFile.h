// Whole-file replacement that never leaves a half-written file in place of a good one.
#pragma once

#include <cstdint>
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

// Tests: called with the name of each temporary file just created, before it is locked.
void SetTempCreatedHookForTest(std::function<void(const std::string& name)> hook);

// Tests: asked before each write and each reservation of room with the bytes concerned; a non-zero
// errno value fails that operation as a full disk or an I/O error would. An empty hook removes it.
void SetFileFaultForTest(std::function<int(size_t bytes)> fault);
int FileFaultForTest(size_t bytes);

// ---- rewriting a file in place with a journal ----
// A file that other processes hold open (its lock lives on the open handle) is rewritten in place.
// The new image goes first to a journal beside it (".<name>.jnl": never a name the data folder
// takes for its own files), flushed with its length and checksum and bound to the file it is
// written over (that file's length, checksums of its blocks, the old bytes of the blocks the image
// changes, and the owner's tag found in the first bytes of both); then the file is overwritten and
// flushed and the journal removed. Room is reserved before the first byte changes; the journal
// records whether the file system could reserve it. The whole rewrite runs under the file's
// exclusive write-in-progress mark; nothing is written without it, except on a file system without
// locks.

// Which file, as this process last read or wrote it: device and inode, length, time and a
// checksum of the first bytes.
struct FileIdentity {
    bool known = false;
    uint64_t dev = 0, ino = 0;
    int64_t size = 0;
    int64_t mtimeSec = 0, mtimeNsec = 0;
    uint64_t headSum = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of an open file; false when it cannot be read.
bool IdentityOfOpenFile(int fd, FileIdentity& id);

struct RewriteBinding {
    // The owner's tag read from a file's bytes (a case's id): recorded with the journal; a journal is
    // put back only onto a file carrying the same tag. Empty: tag 0.
    std::function<uint64_t(const BYTE* bytes, size_t size)> tagOf;
    // When known, the file must still be this one (the name too), else nothing is written.
    const FileIdentity* expected = nullptr;
    // Receives the identity the file has afterwards, also after a failure that may have changed it.
    FileIdentity* after = nullptr;
    // Asked when another process keeps the write-in-progress mark past the wait: true waits again.
    // Without it, or on false, the operation fails with a sharing violation and writes nothing.
    std::function<bool()> retryWhenBusy;
};

std::string JournalPathOf(const std::string& native);
// Whether a journal lies beside the file (of a save that never finished, or one under way).
bool HasJournal(const std::string& native);
// Throws CFileException; the file keeps its old content when the failure came before the overwrite.
// False, with nothing written, when binding.expected is not the file any more.
bool RewriteInPlace(CFile& file, const void* data, size_t size, const RewriteBinding& binding = {});

enum class JournalState { none, complete, incomplete };
// The journal of a file; its image when complete (whatever file it was written over).
JournalState ReadJournal(const std::string& native, std::vector<BYTE>& image);

enum class JournalCheck {
    none,        // no journal
    damaged,     // torn or cut short
    foreign,     // written over some other file: it must not be put back onto this one
    unreadable,  // the file itself could not be read
    fits,        // the file is the one it was written over (old, new or provably between): image filled
};
// Checks the journal of native against the open file fd (readable) without changing anything.
JournalCheck CheckJournal(int fd, const std::string& native, const RewriteBinding& binding,
                          std::vector<BYTE>& image);
// Under the exclusive mark: when the journal fits the file, writes its image over the file and
// removes the journal (fits, image filled); otherwise changes nothing and says why. Throws
// CFileException when the mark stays busy or the write fails.
JournalCheck ReplayJournal(CFile& file, std::vector<BYTE>& image, const RewriteBinding& binding = {});
// Renames the journal of native to "<name>.<yyyymmdd-hhmmss>.jnl" beside it, never over a file;
// the new native path, empty when it could not be renamed.
std::string KeepJournalAside(const std::string& native);
// Renames a file to "<name>.<yyyymmdd-hhmmss><suffix>" beside it, never over a file; the new native
// path, empty when it could not be renamed.
std::string KeepFileAside(const std::string& native, const char* suffix);
void RemoveJournal(const std::string& native);
