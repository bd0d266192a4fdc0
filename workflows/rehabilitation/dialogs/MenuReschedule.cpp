#include "workflows/rehabilitation/dialogs/MenuReschedule.h"

#include <memory>

#include "workflows/rehabilitation/dialogs/MenuRescheDoc.h"
#include "workflows/rehabilitation/dialogs/MenuRescheList.h"
#include "workflows/rehabilitation/dialogs/MenuReschePlan.h"
#include "workflows/rehabilitation/dialogs/MenuRescheProcess.h"
#include "workflows/rehabilitation/dialogs/MenuRescheCalc.h"
#include "workflows/rehabilitation/dialogs/MenuRescheHome.h"
#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"

namespace {
template <class Page>
CWorkflowTabHost::Tab PageTab(const char* caption) {
    return {caption, Page::IDD, [](CWorkflowTabHost* h) -> CWorkflowTabPage* { return new Page(h); }};
}
}  // namespace

CMenuReschedule::CMenuReschedule(IWorkflowMenu& menu)
    : CWorkflowTabHost(menu, IDD,
                      {PageTab<CMenuRescheProcess>("スケジュール"), PageTab<CMenuRescheList>("債権者情報"),
                       PageTab<CRescheCleanUp>("財産・清算価値"), PageTab<CMenuRescheCalc>("可処分所得計算"),
                       PageTab<CMenuReschePlan>("弁済計画案"), PageTab<CMenuRescheHome>("住宅資金特別条項"),
                       PageTab<CMenuRescheDoc>("書類作成")}) {}

void CMenuReschedule::Register() {
    RegisterWorkflowHost(3, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuReschedule>(menu);
    });
}

void RegisterMenuRescheduleResources() { RegisterWorkflowTabHostTemplate(CMenuReschedule::IDD); }
