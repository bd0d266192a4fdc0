// Direct printing: the address-label dialog and the creditor-list printout for the workflow pages,
// the search result's printer and labels, and the application's options the printouts read.
#include <memory>

#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "app/search/SearchResult.h"
#include "core/Settings.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "printing/LabelTemplate.h"
#include "printing/dialogs/Atena.h"
#include "printing/dialogs/DirectPrintouts.h"
#include "printing/dialogs/PrinterChooser.h"
#include "workflows/common/WorkflowServices.h"

namespace {

void OpenLabels(CCust& cust, int mode, bool debtorEntry, CWnd* parent) {
    CAtena dlg(parent);
    dlg.m_pCust = &cust;
    dlg.m_nMode = mode;
    dlg.m_bDebtorEntry = debtorEntry ? TRUE : FALSE;
    dlg.DoModal();
}

}  // namespace

std::unique_ptr<CDC> CVeltoApp::ChoosePrinter(short paperSize, short orientation) {
    return ::ChoosePrinter(paperSize, orientation, m_pMainWnd);
}

void RegisterPrintingCommands() {
    RegisterPrintingDialogsResources();
    // The running program's options; without one (a registrar called on its own) the stored ones.
    PrintingHooks().labelPointSize = [] {
        return RunningVeltoApp() ? RunningVeltoApp()->m_nPoint
                                 : (int)CSettingsStore::Instance().GetProfileInt("env", "POINT", 100);
    };
    // A stored wait beyond the field's range (written before it had one) is the default.
    PrintingHooks().waitForWord = [] {
        return LabelWaitSeconds(RunningVeltoApp() ? RunningVeltoApp()->m_nWaitForWord
                                                  : (long long)CSettingsStore::Instance().GetProfileInt("env", "WaitForWord", 3));
    };
    PrintingHooks().setWaitForWord = [](int seconds) {
        if (RunningVeltoApp()) RunningVeltoApp()->m_nWaitForWord = seconds;
        CSettingsStore::Instance().WriteProfileInt("env", "WaitForWord", seconds);
    };
    CommonWorkflowServices().printLabels = [](CCust& cust, int mode, CWnd* parent) {
        OpenLabels(cust, mode, true, parent);
    };
    CommonWorkflowServices().printCreditorList = PrintCommonCreditorListOfCase;
    SearchHooks().choosePrinter = []() { return ::ChoosePrinter(9, 1); };
    SearchHooks().printAddressLabels = [](CWnd* parent, CCust& addressees) {
        OpenLabels(addressees, kModeSearchResult, false, parent);
    };
}
