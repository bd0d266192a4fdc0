// List-wide main-frame commands: the batch window, the document assignment table, reading
// unification, the person-in-charge rename, the negotiation-memo list and the help pages.
#pragma once

#include <functional>

#include "core/String.h"
#include "model/AppServices.h"

class CDebtorList;
class CWnd;

// Windows of later parts that these commands open; each is skipped while not installed.
struct CShellHooks {
    // The batch window (dialog 380) over the loaded-debtor list.
    std::function<void(CWnd* frame, CCustPtrArray& loaded)> runBatchWindow;
    // The document assignment table (dialog 400) and the save of ASSIGN.LST.
    std::function<void(CWnd* frame)> runDocAssign;
    std::function<void()> saveAssignList;
    // Asks the list view to rebuild its rows (32895).
    std::function<void(CWnd* frame)> refreshList;
    // The maker's web server for the help pages ("http://..." without a trailing slash).
    CString helpServer = "https://www.example.jp";
};
CShellHooks& ShellHooks();

// 32816 "一括処理...".
void OnBatchProcessing(CDebtorList& debtors, CWnd* frame);
// 32824 "書類の割当表...".
void OnDocumentAssignment(CWnd* frame);
