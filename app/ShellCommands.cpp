#include "app/ShellCommands.h"

#include "app/DataFolder.h"
#include "core/MessageBox.h"
#include "gui/WinApp.h"

CShellHooks& ShellHooks() {
    static CShellHooks hooks;
    return hooks;
}

void OnBatchProcessing(CDebtorList& debtors, CWnd* frame) {
    if (debtors.custList.GetSize() > 300 &&
        AfxMessageBox("表示されるまで時間がかかる場合があります。\n一括処理を実行しますか？", MB_YESNO) != IDYES)
        return;
    debtors.LoadAllDebtors(TRUE);
    if (ShellHooks().runBatchWindow) ShellHooks().runBatchWindow(frame, debtors.loadedList);
    debtors.loadedList.RemoveAll();
}

void OnDocumentAssignment(CWnd* frame) {
    if (ShellHooks().runDocAssign) ShellHooks().runDocAssign(frame);
    if ((ListFileMarks().dirtyMask & 0x40) && ShellHooks().saveAssignList) ShellHooks().saveAssignList();
}
