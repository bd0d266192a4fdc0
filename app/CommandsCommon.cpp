// Workflow 0: the common-processing host and the hooks its pages reach the shell through.
#include "app/AppCommands.h"
#include "recalc/dialogs/HistorySum.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

void RegisterCommonWorkflow() {
    CMenuCommon::Register();
    // The creditors page's claim details: the creditor-and-claims dialog.
    CommonWorkflowServices().historySum = [](CCust& cust, CSaikens& claim, const CString&, CWnd* parent) {
        CHistorySum dlg(cust, claim, parent);
        return (int)dlg.DoModal();
    };
}
