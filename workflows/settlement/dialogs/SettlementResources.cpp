#include "workflows/settlement/dialogs/SettlementResources.h"

#include <mutex>

#include "workflows/common/CommonWorkflowResources.h"

void RegisterAbtTimeLogResources();
void RegisterArbDetailResources();
void RegisterKabaraiDetailResources();
void RegisterMenuArbitResources();
void RegisterMenuUnfAccResources();
void RegisterMenuUnfPlanResources();
void RegisterMenuUnforcedResources();
void RegisterPlanCellEditorsResources();
void RegisterPlanInfoResources();
void RegisterProposalDialogsResources();
void RegisterSoshoDlgResources();

void RegisterSettlementResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        RegisterAbtTimeLogResources();
        RegisterArbDetailResources();
        RegisterKabaraiDetailResources();
        RegisterMenuArbitResources();
        RegisterMenuUnfAccResources();
        RegisterMenuUnfPlanResources();
        RegisterMenuUnforcedResources();
        RegisterPlanCellEditorsResources();
        RegisterPlanInfoResources();
        RegisterProposalDialogsResources();
        RegisterSoshoDlgResources();
    });
}
