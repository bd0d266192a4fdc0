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
#include "app/NewDebtor.h"
#include "workflows/common/CustInfo.h"
#include "workflows/common/MenuComCust.h"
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
    // A new debtor is entered in the workflow's own debtor dialog, with every field it has.
    RegisterNewDebtorDialog([](CWnd* parent, const CNewDebtorValues& presets, CNewDebtorValues& values) {
        CCustInfo dlg(parent);
        dlg.m_fields.acceptDate = presets.Get(CMenuComCust::IDC_ACCEPT);
        // An unchanged registration date keeps the moment of registering, time of day included.
        dlg.m_fields.registered = dlg.m_fields.registeredLoaded = presets.Get(CMenuComCust::IDC_REGISTERED);
        dlg.m_fields.staff = presets.Get(CMenuComCust::IDC_STAFF);
        if (dlg.DoModal() != IDOK) return false;
        values.controls[CMenuComCust::IDC_NAME] = dlg.m_fields.name;
        values.photo = dlg.m_fields.photo;
        values.store = [fields = dlg.m_fields](CCust& c) { fields.Store(c); };
        return true;
    });
    s.saveFlags = [] { CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", (int)OptionWords().flags); };
}
