#include "workflows/billing/dialogs/BillingResources.h"

#include <mutex>

#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterBillingDialogsResources();
void RegisterMenuDemandResources();
void RegisterMenuDemandAlartResources();
void RegisterMenuDemandDemandResources();
void RegisterMenuDemandListsResources();
void RegisterMenuDemandRealResources();

void RegisterBillingResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSettlementResources();
        RegisterBillingDialogsResources();
        RegisterMenuDemandResources();
        RegisterMenuDemandAlartResources();
        RegisterMenuDemandDemandResources();
        RegisterMenuDemandListsResources();
        RegisterMenuDemandRealResources();
    });
}
