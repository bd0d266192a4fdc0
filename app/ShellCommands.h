// List-wide main-frame commands: the batch window, the document assignment table, reading
// unification, the person-in-charge rename, the negotiation-memo list and the help pages.
#pragma once

#include <functional>

#include "core/String.h"
#include "model/AppServices.h"

class CCustLock;
class CDebtorList;
class CWnd;

// Windows of later parts that these commands open; each is skipped while not installed.
struct CShellHooks {
    // The batch window (dialog 380) over the loaded-debtor list.
    std::function<void(CWnd* frame, CCustPtrArray& loaded)> runBatchWindow;
    // Asks the list view to rebuild its rows (32895).
    std::function<void(CWnd* frame)> refreshList;
};
CShellHooks& ShellHooks();

// 32816 "一括処理...".
void OnBatchProcessing(CDebtorList& debtors, CWnd* frame);

// The reading after unification: katakana, then the chosen options.
CString UnifyReading(const CString& reading, bool hankaku, bool largeKana, bool noSpaces);
// The reading recorded by the newest unification in the case log; false when there is none.
bool ReadingBeforeUnification(const CString& caseLog, CString& reading);
// 32855 "読みの統一...": every case is opened with the lock, changed and saved; the debtor list then
// shows what the cases now hold (the log line in 備考).
void OnUnifyReadings(CDebtorList& debtors, CCustLock& lock, CWnd* frame);
// 32905 "担当者名を変更...": the first occurrence of the old name becomes the new name.
void OnChangePersonInCharge(CDebtorList& debtors, CCustLock& lock, CWnd* frame);
// 32859, 57667, 32857: a page of the help server ("HelpServer" in section "env").
void OpenHelpPage(const char* path);
// The address of a help page on the help server (setting env/HelpServer).
CString HelpPageUrl(const char* path);
