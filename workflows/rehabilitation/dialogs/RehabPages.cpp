#include "workflows/rehabilitation/dialogs/RehabPages.h"

#include "common/EraDate.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/common/CommonPage.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {
void RegisterSimplePageTemplate(UINT id, const char* note) {
    AfxRegisterDialogTemplate(CDialogTemplate(id, "", 292, 221, WS_CHILD)
                                  .LText(-1, note, 10, 10, 260, 10)
                                  .PushButton(IDOK, "OK", 0, 0, 1, 1)
                                  .PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1));
}
}  // namespace

// ---- CRescheSimplePage ----

CRescheSimplePage::CRescheSimplePage(UINT idd, CWorkflowTabHost* host) : CWorkflowTabPage(idd, host) {}

void RegisterRehabPagesResources() {
    RegisterSimplePageTemplate(296, "住宅資金特別条項の画面は準備中です。");
}
