// The system clipboard's plain text, in the program's code page (converted at this edge).
#pragma once

#include "core/String.h"

// Puts text on the clipboard; FALSE when the clipboard cannot be had.
BOOL AfxSetClipboardText(const CString& text);
// The clipboard's text; FALSE (text untouched) when it holds no text.
BOOL AfxGetClipboardText(CString& text);
