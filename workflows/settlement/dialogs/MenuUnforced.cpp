#include "workflows/settlement/dialogs/MenuUnforced.h"

#include <memory>

#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"

CMenuUnforced::CMenuUnforced(IWorkflowMenu& menu)
    : CWorkflowTabHost(menu, IDD,
                      {{"返済案", CMenuUnfPlan::IDD, [](CWorkflowTabHost* h) { return new CMenuUnfPlan(h); }},
                       {"振込方法", CMenuUnfAcc::IDD, [](CWorkflowTabHost* h) { return new CMenuUnfAcc(h); }}}) {}

void CMenuUnforced::Register() {
    RegisterWorkflowHost(1, [](IWorkflowMenu& menu) -> std::unique_ptr<CDialog> {
        return std::make_unique<CMenuUnforced>(menu);
    });
}

void RegisterMenuUnforcedResources() {
    RegisterWorkflowTabHostTemplate(CMenuUnforced::IDD);
    RegisterWorkflowTabHostTemplate(270);
}
