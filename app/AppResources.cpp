/*
 * Runs the registrars for dialog templates and other resources in one fixed list, guarded so that
 * the list completes once per process. Library registrars come in through their headers, while the
 * shell's own are declared by hand.
 */
#include "app/AppResources.h"

#include <mutex>

#include "workflows/common/CommonWorkflowResources.h"
#include "workflows/settlement/dialogs/SettlementResources.h"
#include "workflows/bankruptcy/dialogs/BankruptcyResources.h"
#include "workflows/rehabilitation/dialogs/RehabResources.h"
#include "workflows/billing/dialogs/BillingResources.h"
#include "documents/engine/dialogs/DocumentDialogsResources.h"
#include "online/dialogs/OnlineDialogsResources.h"
#include "printing/dialogs/Atena.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "exchange/dialogs/BackupDialogs.h"
#include "exchange/dialogs/MergeDialogs.h"
#include "exchange/dialogs/XmlOutDialog.h"

// A new shell registrar needs two entries, a declaration here and a call in the list below; with
// the declaration alone its resources stay unregistered.
void RegisterCheckRetryResources();
void RegisterDlgMenuResources();
void RegisterMainFrameResources();
void RegisterMemoDlgResources();
void RegisterMemoListResources();
void RegisterOptionDlgResources();
void RegisterOptionPagesResources();
void RegisterPermissionResources();
void RegisterSearchCustResources();
void RegisterSearchDlgResources();
void RegisterSearchResultResources();
void RegisterShellWindowsResources();
void RegisterSmallDialogsResources();
void RegisterSortCondResources();
void RegisterUserInfoResources();
void RegisterVeltoAppResources();

void RegisterAppResources() {
    // Threads that arrive during the first run wait until it ends. If an exception leaves the
    // lambda, the flag stays unset and the next call starts the list again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        RegisterSettlementResources();
        RegisterBankruptcyResources();
        RegisterRehabResources();
        RegisterBillingResources();
        RegisterDocumentDialogsResources();
        RegisterOnlineDialogsResources();
        RegisterPrintingDialogsResources();
        RegisterScheduleResources();
        // RegisterExchangeCommands calls this registrar as well, outside the once guard, so it
        // must bear being run twice.
        RegisterExchangeDialogsResources();
        RegisterMergeDialogsResources();
        RegisterCheckRetryResources();
        RegisterDlgMenuResources();
        RegisterMainFrameResources();
        RegisterMemoDlgResources();
        RegisterMemoListResources();
        RegisterOptionDlgResources();
        RegisterOptionPagesResources();
        RegisterPermissionResources();
        RegisterSearchCustResources();
        RegisterSearchDlgResources();
        RegisterSearchResultResources();
        RegisterShellWindowsResources();
        RegisterSmallDialogsResources();
        RegisterSortCondResources();
        RegisterUserInfoResources();
        RegisterVeltoAppResources();
        RegisterXmlOutTemplate();
    });
}
