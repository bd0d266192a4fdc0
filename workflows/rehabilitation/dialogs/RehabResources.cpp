#include "workflows/rehabilitation/dialogs/RehabResources.h"

#include <mutex>

#include "masters/dialogs/MastersDialogsResources.h"
#include "workflows/common/CommonWorkflowResources.h"
#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterMenuRescheduleResources();
void RegisterMenuRescheDocResources();
void RegisterRescheInitResources();
void RegisterMenuReschePlanResources();
void RegisterPlanDialogsResources();
void RegisterMenuRescheProcessResources();
void RegisterMenuRescheListResources();
void RegisterSaiItemInfoResources();
void RegisterMenuRescheCalcResources();
void RegisterHouseholdDialogsResources();
void RegisterRescheCleanUpResources();
void RegisterSeisanDialogsResources();
void RegisterSeisanEstateResources();
void RegisterHousingLoanPagesResources();
void RegisterMenuRescheHomeResources();

void RegisterRehabResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        RegisterMastersDialogsResources();
        // The cell editors of the plan grid.
        RegisterSettlementResources();
        RegisterMenuRescheduleResources();
        RegisterMenuRescheDocResources();
        RegisterRescheInitResources();
        RegisterMenuReschePlanResources();
        RegisterPlanDialogsResources();
        RegisterMenuRescheProcessResources();
        RegisterMenuRescheListResources();
        RegisterSaiItemInfoResources();
        RegisterMenuRescheCalcResources();
        RegisterHouseholdDialogsResources();
        RegisterRescheCleanUpResources();
        RegisterSeisanDialogsResources();
        RegisterSeisanEstateResources();
        RegisterHousingLoanPagesResources();
        RegisterMenuRescheHomeResources();
    });
}
