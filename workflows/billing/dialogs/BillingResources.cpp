#include "workflows/billing/dialogs/BillingResources.h"

#include <mutex>

#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterAlartListResources();
void RegisterBillingDialogsResources();
void RegisterFeeDetailResources();
void RegisterLedgerDialogsResources();
void RegisterMenuComFeeResources();
void RegisterMenuDemandResources();
void RegisterMenuDemandAlartResources();
void RegisterMenuDemandDemandResources();
void RegisterMenuDemandHistoryResources();
void RegisterMenuDemandListsResources();
void RegisterMenuDemandRealResources();
void RegisterMenuMainResources();
void RegisterRemitInfoResources();

void RegisterBillingResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSettlementResources();
        RegisterAlartListResources();
        RegisterBillingDialogsResources();
        RegisterFeeDetailResources();
        RegisterLedgerDialogsResources();
        RegisterMenuComFeeResources();
        RegisterMenuDemandResources();
        RegisterMenuDemandAlartResources();
        RegisterMenuDemandDemandResources();
        RegisterMenuDemandHistoryResources();
        RegisterMenuDemandListsResources();
        RegisterMenuDemandRealResources();
        RegisterMenuMainResources();
        RegisterRemitInfoResources();
    });
}
