#include "workflows/rehabilitation/dialogs/RehabResources.h"

#include <mutex>

#include "workflows/common/CommonWorkflowResources.h"
#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterMenuRescheduleResources();
void RegisterMenuReschePlanResources();
void RegisterPlanDialogsResources();
void RegisterMenuRescheProcessResources();
void RegisterRehabPagesResources();

void RegisterRehabResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        // The cell editors of the plan grid.
        RegisterSettlementResources();
        RegisterMenuRescheduleResources();
        RegisterMenuReschePlanResources();
        RegisterPlanDialogsResources();
        RegisterMenuRescheProcessResources();
        RegisterRehabPagesResources();
    });
}
