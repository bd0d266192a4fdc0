// Hands an http(s) address to the desktop's web browser (the shell's "open" verb). Only http:// and
// https:// addresses are passed on; the opener runs with an argument vector, never through a shell.
#pragma once

#include <functional>

#include "core/String.h"

// False when the address is not http(s) or the opener could not be started.
bool OpenUrlInDesktop(const char* url);
// True for an address that starts with "http://" or "https://" (letters without case).
bool IsWebUrl(const char* url);
// Tests record the opens instead of starting the desktop's opener; an empty function restores it.
void SetDesktopOpenerForTest(std::function<bool(const CString& url)> opener);
