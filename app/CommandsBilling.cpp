// Workflow 5 (請求＆入金), the fee tab and the alert list: the billing host, the hooks its pages reach
// the application through, the alert rules' file and the command アラート一覧... (32818).
#include <vector>

#include "app/ListWriters.h"
#include "app/ShellCommands.h"
#include "app/MainFrame.h"
#include "app/OpenCase.h"
#include "app/AppCommands.h"
#include "gui/LongWork.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "core/MessageBox.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"
#include "workflows/billing/dialogs/AlartList.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuDemand.h"
#include "workflows/billing/dialogs/MenuMain.h"

// The tables' remittance collector (documents/tables/DebtorReports.h), declared here because that
// header's table alignment codes differ from the billing grids' of the same name.
void CollectMonthlyRemittances(CReplaceDoc& engine, const CString& payDay);

namespace {

int s_nextBill = 1;

// 32818: every debtor loaded in full, checked, listed; the loaded list is emptied after.
void OnAlertList(CWnd* frame) {
    auto* main = dynamic_cast<CMainFrame*>(frame);
    if (!main) return;
    CDebtorList& debtors = main->m_debtors;
    // The question counts every debtor of the office, also in folders not opened yet.
    std::vector<CListedDebtor> all;
    if (!EveryDebtor(all)) return;
    if (all.size() > 300 && AfxMessageBox("アラームチェックを実行しますか？", MB_YESNO) != IDYES) return;
    if (debtors.LoadAllDebtors(FALSE)) {
        std::vector<CCust*> loaded;
        for (INT_PTR i = 0; i < debtors.loadedList.GetSize(); ++i) loaded.push_back(debtors.loadedList[i]);
        RunAlertCheck(loaded, frame);
    }
    debtors.loadedList.RemoveAll();
}

// A bulk window document through the program's document engine, on the day it is made for.
int CreateBillingDocument(const CBillingDocument& doc) {
    CDocumentSession* session = DocumentSession();
    if (!session) return 0;
    session->RefreshHost();
    CReplaceDoc& engine = session->engine;
    engine.SetDocumentDate(doc.date);
    if (doc.periodStart.day != 0) {
        engine.m_periodStart = doc.periodStart;
        engine.m_periodEnd = doc.periodEnd;
    }
    const int made = engine.CreateDocument(doc.category, doc.title, doc.pattern, doc.cust, (int)doc.dialogId,
                                           (int)doc.controlId, 0, 0, doc.printAtOnce ? 1 : 0, "");
    engine.SetDocumentDate(CDate(0, 0, 0));
    return made;
}

}  // namespace

void RegisterBillingCommands() {
    CMenuDemand::Register();
    InstallBillingHooks();
    CBillingServices& s = BillingServices();
    s.nextBill = [] { return RunningVeltoApp() ? RunningVeltoApp()->m_nBill : s_nextBill; };
    s.setNextBill = [](int next) {
        if (RunningVeltoApp())
            RunningVeltoApp()->m_nBill = next;
        else
            s_nextBill = next;
    };
    s.alertRules = []() -> CPenaltyRuleList& {
        static CPenaltyRuleList own;
        CPenaltyRuleList& rules = RunningVeltoApp() ? RunningVeltoApp()->m_alertRules : own;
        rules.EnsurePresent(AppFolders().otherFolder);
        return rules;
    };
    s.csvFolder = [] { return OptionWords().csvOut; };
    s.openCaseAtAlerts = [](CCust& cust, CWnd* parent) {
        OpenDebtorCase(parent, cust.filePath, 6, 5, &cust);
        // The list shows the case as the menu left it.
        cust.ReloadIfNewer(false);
    };
    s.openCase = [](CCust& cust, int code, int tab, CWnd* parent) {
        OpenDebtorCase(parent, cust.filePath, code, tab, &cust);
        cust.ReloadIfNewer(false);
    };
    // Every bulk change starts from the file as it is now, so that another PC's change is not lost.
    s.changeCase = ChangeCaseInFile;
    // A case of the bulk list whose file left is told as the debtor list tells it.
    s.goneCaseText = [](const CCust& was) { return GoneCaseText(was.filePath, &was, false); };
    ShellHooks().runBatchWindow = [](CWnd* frame, CCustPtrArray& loaded) {
        std::vector<CCust*> list;
        for (INT_PTR i = 0; i < loaded.GetSize(); ++i)
            if (loaded[i]) list.push_back(loaded[i]);
        // The window works on the frame's loaded debtors: the program's close waits for it.
        CLongWork::CMainWindowInUse inUse;
        CMenuMain dlg(list, frame);
        dlg.DoModal();
    };
    // Rules never read nor started from are not written (an empty list would leave a folder without
    // alerts); once written, the mark goes.
    RegisterListWriter(0x80, "ALART.LST", [] {
        CVeltoApp* app = RunningVeltoApp();
        if (app && app->m_alertRules.rules.GetSize() > 0 && !app->m_alertRules.Save(AppFolders().otherFolder)) return FALSE;
        ListFileMarks().dirtyMask &= ~DWORD(0x80);
        return TRUE;
    });
    s.createDocument = CreateBillingDocument;
    s.collectRemittances = [](const std::vector<CCust*>&, const CString& payDayFilter) {
        if (CDocumentSession* session = DocumentSession()) CollectMonthlyRemittances(session->engine, payDayFilter);
    };
    RegisterAppCommand(ID_ALERT_LIST, OnAlertList);
    RegisterAppCommand(ID_DEPOSIT_LIST, [](CWnd* frame) { RunDepositListReport(frame); });
}
