// A window that takes keys of its own (not through an edit) tells a key it refuses as an edit does:
// a tip beside the field the key was meant for, kept on the window for EditKeyRefusal to read.
#pragma once

#include "core/String.h"

class CWnd;

// Tells text beside `beside` (window itself when null) and keeps it on window; an empty text puts
// what window kept away.
void TellKeyRefusal(CWnd* window, const CString& text, CWnd* beside = nullptr);
