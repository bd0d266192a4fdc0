// Workflows 1 and 2: the voluntary-settlement host and the hooks its pages reach the shell through.
#include "app/VeltoApp.h"
#include "app/memo/MemoDlg.h"
#include "app/options/OptionTexts.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "workflows/settlement/SettlementServices.h"
#include "gui/WinApp.h"
#include "workflows/common/WorkflowServices.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "gui/PrintPageDC.h"
#include "printing/dialogs/PrinterChooser.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "workflows/settlement/dialogs/ArbDetail.h"
#include "workflows/settlement/dialogs/MenuArbit.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"
#include "workflows/settlement/dialogs/PlanInfo.h"

void RegisterSettlementWorkflow() {
    CMenuUnforced::Register();
    CMenuArbit::Register();
    CSettlementServices& s = SettlementServices();
    // WAKAI.TXT is read again each time the state dialog opens.
    s.readWakaiText = [] {
        COptionTexts texts;
        texts.ReadWakaiText();
        return texts.wakaiText;
    };
    s.addMemoSmall = [](CString& text, CWnd* parent) {
        CAddMemoSmall dlg(parent);
        dlg.memo = text;
        if (dlg.DoModal() != IDOK) return false;
        text = dlg.memo;
        return true;
    };
    // The negotiation status after 債権者と交渉 on the creditors page.
    CommonWorkflowServices().planInfo = [](CCust& cust, CSaikens& claim, CWnd* parent) {
        CPlanInfo dlg(cust, claim, parent);
        dlg.DoModal();
    };
    CMenuArbCourt::ArbDetail() = RunArbDetail;
    s.courtLog = [](CCust& cust, CSaikens& claim, CWnd*) {
        CAbtTimeLog dlg(cust, claim);
        dlg.DoModal();
    };
    s.selectCreditors = [](const CStringArray& names, std::vector<int>& chosen, CWnd*) {
        bool printAtOnce = false;
        return RunSelectCredit(names, chosen, printAtOnce);
    };
    s.printDirect = [](short paper, short orientation, CWnd* parent, const std::function<bool(IPrintPage&)>& draw) {
        std::unique_ptr<CDC> dc = ChoosePrinter(paper, orientation, parent);
        if (!dc) return false;
        CWaitCursor wait;
        CDCPrintPage page(*dc);
        return draw(page);
    };
    s.saveExtFlags = [] {
        CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)OptionWords().extFlags);
    };
    s.saveColWidth = [](int twips) {
        OptionWords().colWidth = twips;
        CSettingsStore::Instance().WriteProfileInt("env", "ColWidth", twips);
    };
}
