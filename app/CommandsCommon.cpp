// Workflow 0: the common-processing host and the hooks its pages reach the shell through. Document
// buttons reach the document engine through the history-documents provider the document registrar
// installs (one engine for the whole program).
#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "app/memo/MemoDlg.h"
#include "app/search/SearchCust.h"
#include "core/DesktopOpen.h"
#include "core/Settings.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

namespace {
// The application's option texts (the lists the options dialog edits during the run).
COptionTexts& OptionTexts() {
    if (auto* app = RunningVeltoApp()) return app->m_texts;
    static COptionTexts texts;
    return texts;
}
}  // namespace

void RegisterCommonWorkflow() {
    CMenuCommon::Register();
    CCommonWorkflowServices& s = CommonWorkflowServices();
    // The policy list is read from its file each time a page fills it.
    s.readHoushinText = [] {
        COptionTexts& texts = OptionTexts();
        texts.ReadHoushinText();
        return texts.houshinText;
    };
    s.incomeItemsText = [] { return OptionTexts().IncomeItems(); };
    s.expenseItemsText = [] { return OptionTexts().ExpenseItems(); };
    // The address arrives %-escaped as one "mailto:" argument; the opener refuses anything else.
    s.openMailUrl = [](const CString& url) { DesktopOpen(url, DesktopVerb::open); };
    s.addMemo = [](CCust& cust, CWnd* parent, CString& text) {
        CAddMemoDlg dlg(parent);
        dlg.cust = &cust;
        if (dlg.DoModal() != IDOK) return false;
        text = dlg.memo;
        return true;
    };
    s.searchMemo = [](const std::vector<CString>& lines, CWnd* parent) {
        CSearchMemo dlg(parent);
        dlg.lines = lines;
        dlg.DoModal();
    };
    s.saveFlags = [] { CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", (int)OptionWords().flags); };
}
