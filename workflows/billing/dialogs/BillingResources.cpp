#include "workflows/billing/dialogs/BillingResources.h"

#include <mutex>

#include "printing/dialogs/Atena.h"
#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterAlartListResources();
void RegisterBillingDialogsResources();
void RegisterBulkInvoiceDocumentsResources();
void RegisterFeeDetailResources();
void RegisterKeshikomiDlgResources();
void RegisterLedgerDialogsResources();
void RegisterMenuComFeeResources();
void RegisterMenuDemandResources();
void RegisterMenuDemandAlartResources();
void RegisterMenuDemandDemandResources();
void RegisterMenuDemandHistoryResources();
void RegisterMenuDemandListsResources();
void RegisterMenuDemandRealResources();
void RegisterMenuMainResources();
void RegisterMenuPage2Resources();
void RegisterRemitInfoResources();

void RegisterBillingResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSettlementResources();
        RegisterAlartListResources();
        RegisterBillingDialogsResources();
        RegisterBulkInvoiceDocumentsResources();
        RegisterPrintingDialogsResources();
        RegisterFeeDetailResources();
        RegisterKeshikomiDlgResources();
        RegisterLedgerDialogsResources();
        RegisterMenuComFeeResources();
        RegisterMenuDemandResources();
        RegisterMenuDemandAlartResources();
        RegisterMenuDemandDemandResources();
        RegisterMenuDemandHistoryResources();
        RegisterMenuDemandListsResources();
        RegisterMenuDemandRealResources();
        RegisterMenuMainResources();
        RegisterMenuPage2Resources();
        RegisterRemitInfoResources();
    });
}
