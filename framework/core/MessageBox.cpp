/*
 * Sends message boxes to one installed handler and works out which answers a box type allows.
 * AfxMessageBox goes through AfxShowMessageBox, which fills in the application's name for an empty
 * caption and ends the program when no handler is set, so one must be installed before the first
 * box. The handler is a borrowed pointer: it must stay alive while installed.
 */
#include "core/MessageBox.h"

#include <cstdio>
#include <cstdlib>

#include "core/CodePage.h"
#include "core/Paths.h"

std::vector<int> MessageBoxAnswers(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int MessageBoxDefaultAnswer(UINT type) {
    std::vector<int> answers = MessageBoxAnswers(type);
    // The third button is tested before the second. A default beyond the last button falls back to
    // the first: MB_OKCANCEL with MB_DEFBUTTON3 gives IDOK.
    size_t def = (type & MB_DEFBUTTON3) == MB_DEFBUTTON3 ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    return def < answers.size() ? answers[def] : answers[0];
}

namespace {
CMessageBoxHandler* g_handler = nullptr;
}  // namespace

CMessageBoxHandler* AfxSetMessageBoxHandler(CMessageBoxHandler* handler) {
    CMessageBoxHandler* old = g_handler;
    g_handler = handler;
    return old;
}

CMessageBoxHandler* AfxGetMessageBoxHandler() { return g_handler; }

int AfxShowMessageBox(const CString& text, const CString& caption, UINT type) {
    CString title = caption.IsEmpty() ? CString(AfxGetAppName()) : caption;
    if (!g_handler) {
        std::fprintf(stderr, "AfxMessageBox with no message box handler installed: %s\n",
                     CodePage::ToUtf8(text).c_str());
        std::abort();
    }
    return g_handler->OnMessageBox(text, title, type);
}

int AfxMessageBox(const char* text, UINT type, UINT) { return AfxShowMessageBox(CString(text ? text : ""), CString(), type); }
