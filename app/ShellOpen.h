// The desktop opener: shows a web page or a file the program wrote with the program the desktop
// associates with it. Only http(s) addresses and existing files are passed on, as one argument.
#pragma once

#include "core/String.h"

// False when the target is refused or the opener could not be started.
bool OpenWithDesktop(const CString& target);
// An http or https address without spaces, quotes or angle brackets.
bool IsHttpUrl(const CString& target);
// Whether a target may reach the desktop opener: an http or https address, or an existing file.
bool IsOpenableTarget(const CString& target);
