#include "workflows/bankruptcy/dialogs/BankruptcyResources.h"

#include <mutex>

#include "workflows/common/CommonWorkflowResources.h"
#include "workflows/settlement/dialogs/SettlementResources.h"

void RegisterCorvaInfoResources();
void RegisterItemInfoResources();
void RegisterItemInfo2Resources();
void RegisterMenuBankDocResources();
void RegisterMenuBankListResources();
void RegisterMenuBankProcessResources();
void RegisterMenuBankZaisanResources();
void RegisterMenuBankraptcyResources();
void RegisterZaiDialogsResources();

void RegisterBankruptcyResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        // The lawsuit dialog comes from the settlement workflow.
        RegisterSettlementResources();
        RegisterCorvaInfoResources();
        RegisterItemInfoResources();
        RegisterItemInfo2Resources();
        RegisterMenuBankDocResources();
        RegisterMenuBankListResources();
        RegisterMenuBankProcessResources();
        RegisterMenuBankZaisanResources();
        RegisterMenuBankraptcyResources();
        RegisterZaiDialogsResources();
    });
}
