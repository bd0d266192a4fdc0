// The desktop's opener: a file or folder handed to the program the desktop associates with it, and
// documents printed through the office suite. Programs are started with an argument vector, never
// through a shell line. Results follow the shell's convention: above 32 done; 2 no such file; 31 no
// program for it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/String.h"

enum class DesktopVerb { open, print, explore };

// Opens (returns once the program started), prints (returns after the printing program ended) or
// shows a folder. Only http(s) addresses and fully %-escaped "mailto:" addresses are passed on as
// URLs; other schemes give 31.
int DesktopOpen(const CString& path, DesktopVerb verb);

// Prints a document through the office suite and waits for the printing program, at most
// timeLimitSeconds: above 32 printed; 2 no such file; 29 the printing failed; 31 no program; and
// kDesktopPrintTimedOut when the program was still running at the limit (it is left to finish).
constexpr int kDesktopPrintTimedOut = -1;
int DesktopPrintWithin(const CString& path, int timeLimitSeconds);

// The first of the names that is an executable on PATH, empty when none is.
std::string FindProgramOnPath(const std::vector<std::string>& names);
// Starts argv[0] (looked up on PATH) with the arguments; waits for it when wait is set. False when
// it could not be started, or (waiting) did not end with code 0.
bool RunProgram(const std::vector<std::string>& argv, bool wait);

// True for an http:// or https:// address (letters without case) with no blank, quote or angle
// bracket in it.
bool IsWebUrl(const char* url);
// Hands a web address to the desktop's browser; false when the address is not http(s) or no
// opener could be started.
bool OpenUrlInDesktop(const char* url);
// Tests record the web addresses instead of starting the desktop's opener; an empty function
// restores it.
void SetDesktopOpenerForTest(std::function<bool(const CString& url)> opener);
