// Message boxes. Code of every layer calls AfxMessageBox; the one handler installed at start shows
// the box: Qt's box in the program (framework/gui installs it), scripted answers in tests (the UI
// test driver). Engines that link framework/core only can therefore ask the user too.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

// Button sets
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_TYPEMASK 0x0000000Fu
// Icons
#define MB_ICONHAND 0x00000010u
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0u
// Default button
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u

// Answers
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// The answers of a message box's button set, in button order, and the one its default button gives.
std::vector<int> MessageBoxAnswers(UINT type);
int MessageBoxDefaultAnswer(UINT type);

class CMessageBoxHandler {
public:
    virtual ~CMessageBoxHandler() = default;
    // Shows (or answers) a box: text and caption as the user sees them, MB_* flags. Returns the
    // answer (IDOK, IDCANCEL, ...).
    virtual int OnMessageBox(const CString& text, const CString& caption, UINT type) = 0;
};

// Installs the handler (not owned) and returns the one it replaces; nullptr uninstalls.
CMessageBoxHandler* AfxSetMessageBoxHandler(CMessageBoxHandler* handler);
CMessageBoxHandler* AfxGetMessageBoxHandler();

// Shows a modal message box with the program's title; returns the button pressed. A box asked for
// while no handler is installed is a programming error: the text goes to stderr and the process
// aborts, so that no question is ever answered silently.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
inline int AfxMessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0) {
    return AfxMessageBox(text.GetString(), type, helpId);
}
// The same with a caption of its own (an empty one is the program's title).
int AfxShowMessageBox(const CString& text, const CString& caption, UINT type);
