// Path helpers between the system's Windows-style paths (code page 932, "\" separators, drive
// letters) and this system's native paths (UTF-8 file names, "/" separators).
#pragma once

#include <string>

#include "core/AfxTypes.h"
#include "core/String.h"

// The native form of a stored path: "\" becomes "/" (a trail byte 0x5C of a double-byte character
// stays part of its character), a leading drive letter ("C:") becomes the user's home folder, the
// text becomes UTF-8, and every component is matched case-insensitively against what exists, as
// Windows would: "DATA\\abc.cus" finds "data/ABC.CUS". Components that do not exist are kept as given.
std::string ToNativePath(const char* path);
// The native form of a stored path taken as given, without looking at the disk: what ToNativePath
// returns for a path whose every component exists as written.
std::string ToNativePathAsGiven(const char* path);
// True when a folder names one place whatever folder the program runs in: from the root, a drive or a
// share. ".", ".." or a bare name names the folder the program happens to run in.
bool IsAbsoluteFolder(const char* folder);
// One name (no separators) in its native text, without looking at the disk.
std::string ToNativeName(const char* name);
// A native path or file name (UTF-8) in the system's code page; a name that is not valid UTF-8
// is taken as code page 932 bytes.
CString FromNativePath(const std::string& native);

// A stored path as the user reads it on screen: its native form, in the system's code page, so that
// one path never mixes "\" and "/".
CString ShownPath(const char* path);

// Where the last component of a stored path starts: just after its last "\" or "/" (a trail byte
// 0x5C is never one), 0 when there is none.
int PathNameStart(const CString& path);

// True when the text ends with "\\" or "/" (a trail byte 0x5C is never one).
bool EndsWithPathSeparator(const CString& path);
// The folder with a separator at its end: itself when one ends it, else with the kind it already
// uses added: "/" in a path of this system ("/home/u/DATA"), "\\" in a Windows path or one that
// holds a "\\" already.
CString WithSeparator(const CString& folder);
// A file's path in a folder; an empty folder leaves the bare name (the current folder).
CString FileInFolder(const CString& folder, const char* name);

// True when two stored paths name the same file however each was joined: "\\" and "/" equal each
// other, ASCII letters compare without case, a double-byte character (its second byte may be 0x5C)
// equals only itself. The debtor list and a folder read from disk name one case in different forms.
bool IsSamePath(const char* a, const char* b);

// The program's name, the title of its message boxes and windows: the one the application object
// set, else the executable's file name.
LPCTSTR AfxGetAppName();
// Sets the name (the application object does at construction); nullptr or "" restores the default.
void AfxSetAppName(const char* name);

// Folder of the running executable, without a trailing separator.
CString GetProgramFolder();
// Tests may place the program folder elsewhere; an empty text restores the real one.
void SetProgramFolderForTest(const char* folder);
// The user's home folder (stands in for drive C).
CString GetHomeFolder();

// True when name is one plain file or folder name: not empty, not "." or "..", without "/", "\",
// ":" or control characters. Callers that build a path from data check each name with it.
bool IsSinglePathComponent(const char* name);
// True when path lies strictly below folder once both are made absolute and "." and ".." are
// resolved (letters compared without case, as Windows does). Symbolic links are not followed.
bool IsInsideFolder(const char* folder, const char* path);
