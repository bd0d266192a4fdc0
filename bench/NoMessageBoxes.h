// No message box may appear during a benchmark: one is printed and stops the run.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "core/CodePage.h"
#include "core/MessageBox.h"

class CBenchMessageBoxes : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString& text, const CString&, UINT) override {
        fprintf(stderr, "message box: %s\n", CodePage::ToUtf8(text).c_str());
        abort();
    }
    // Installs the one handler of the run.
    static void Install() {
        static CBenchMessageBoxes handler;
        AfxSetMessageBoxHandler(&handler);
    }
};
