/*
 * Builds one fixed table that pairs the source text of a hook expression with a test of whether
 * that hook is filled. Nothing is installed or called through here: the accessors hand out the
 * service structs and provider pointers, and a test only converts what it finds there to bool.
 * Because a test looks at the live object when it is run, the table may be fetched before the
 * registrars have done their work, but the tests give a meaningful answer only after them.
 */
#include "app/ProgramHooks.h"

#include "app/AppCommands.h"
#include "app/ShellCommands.h"
#include "app/search/SearchResult.h"
#include "controls/ControlServices.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "model/AppServices.h"
#include "printing/dialogs/PrinterChooser.h"
#include "recalc/dialogs/ClaimGuarantors.h"
#include "schedule/ScheduleHost.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/common/WorkflowServices.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/MenuArbit.h"

// The expression serves twice: #expr turns it into the entry's name, and the lambda evaluates it
// anew on every call, so VELTO_HOOK(ShellHooks().refreshList) is named "ShellHooks().refreshList"
// and reports the hook as it stands at that moment. The cast is spelled out because std::function
// converts to bool only explicitly. The lambda captures nothing, so an expression can use only
// functions and objects with static lifetime. emptyBecause keeps its null default, which marks the
// hook as one that must be filled; an entry with a reason has to be written out as a CProgramHook.
#define VELTO_HOOK(expr) CProgramHook{#expr, [] { return static_cast<bool>(expr); }}

// The names carry their accessor because the members repeat across services: csvFolder occurs
// under the bankruptcy, rehabilitation, billing and schedule services, and the bare member name
// would not tell which is empty.
const std::vector<CProgramHook>& ProgramHooks() {
    // Built once, on the first call; building stores the tests without running them. Where a
    // provider is itself a pointer, as DocumentSession() is, its members are tested behind &&, so
    // a null provider makes the entry read as empty instead of being dereferenced. A missing
    // session therefore shows up as three empty entries, not one.
    static const std::vector<CProgramHook> hooks = {
        VELTO_HOOK(AppHooks().checkForNewVersion),
        VELTO_HOOK(AppHooks().installTemplatePackages),
        VELTO_HOOK(AppHooks().askFirstRunUser),

        VELTO_HOOK(ControlServices().banks),
        VELTO_HOOK(ControlServices().debtorPicker),
        VELTO_HOOK(ControlServices().schedule),

        VELTO_HOOK(ShellHooks().runBatchWindow),
        VELTO_HOOK(ShellHooks().refreshList),

        VELTO_HOOK(SearchHooks().openCase),
        VELTO_HOOK(SearchHooks().choosePrinter),
        VELTO_HOOK(SearchHooks().printAddressLabels),
        VELTO_HOOK(SearchHooks().openWithDesktop),
        VELTO_HOOK(SearchHooks().selectDebtor),

        VELTO_HOOK(CommonWorkflowServices().readHoushinText),
        VELTO_HOOK(CommonWorkflowServices().incomeItemsText),
        VELTO_HOOK(CommonWorkflowServices().expenseItemsText),
        VELTO_HOOK(CommonWorkflowServices().openMailUrl),
        VELTO_HOOK(CommonWorkflowServices().addMemo),
        VELTO_HOOK(CommonWorkflowServices().searchMemo),
        VELTO_HOOK(CommonWorkflowServices().printLabels),
        VELTO_HOOK(CommonWorkflowServices().ensureTerasuLoaded),
        VELTO_HOOK(CommonWorkflowServices().feeDetail),
        VELTO_HOOK(CommonWorkflowServices().planInfo),
        VELTO_HOOK(CommonWorkflowServices().printCreditorList),
        VELTO_HOOK(CommonWorkflowServices().historySum),
        VELTO_HOOK(CommonWorkflowServices().saveFlags),

        VELTO_HOOK(SettlementServices().readWakaiText),
        VELTO_HOOK(SettlementServices().addMemoSmall),
        VELTO_HOOK(SettlementServices().remitInfo),
        VELTO_HOOK(SettlementServices().saveExtFlags),
        VELTO_HOOK(SettlementServices().saveColWidth),
        VELTO_HOOK(SettlementServices().courtLog),
        VELTO_HOOK(SettlementServices().selectCreditors),
        VELTO_HOOK(SettlementServices().printDirect),
        VELTO_HOOK(CMenuArbCourt::ArbDetail()),

        VELTO_HOOK(BankruptcyServices().readSpendText),
        VELTO_HOOK(BankruptcyServices().selectTeikei),
        VELTO_HOOK(BankruptcyServices().printCreditorList),
        VELTO_HOOK(BankruptcyServices().exportInventoryXml),
        VELTO_HOOK(BankruptcyServices().importInventoryXml),
        VELTO_HOOK(BankruptcyServices().csvFolder),

        VELTO_HOOK(RehabServices().rateDecimals),
        VELTO_HOOK(RehabServices().claimKinds),
        VELTO_HOOK(RehabServices().csvFolder),

        VELTO_HOOK(BillingServices().nextBill),
        VELTO_HOOK(BillingServices().setNextBill),
        VELTO_HOOK(BillingServices().alertRules),
        VELTO_HOOK(BillingServices().openCaseAtAlerts),
        VELTO_HOOK(BillingServices().openCase),
        VELTO_HOOK(BillingServices().changeCase),
        VELTO_HOOK(BillingServices().goneCaseText),
        VELTO_HOOK(BillingServices().csvFolder),
        VELTO_HOOK(BillingServices().feeDetail),
        VELTO_HOOK(BillingServices().createDocument),
        VELTO_HOOK(BillingServices().collectRemittances),

        VELTO_HOOK(PrintingHooks().labelPointSize),
        VELTO_HOOK(PrintingHooks().waitForWord),
        VELTO_HOOK(PrintingHooks().setWaitForWord),
        VELTO_HOOK(PrintingHooks().openDocument),
        VELTO_HOOK(PrintingHooks().printDocument),
        VELTO_HOOK(PrintingHooks().pause),
        VELTO_HOOK(PrintingHooks().today),

        VELTO_HOOK(ScheduleHost().loadAllDebtors),
        VELTO_HOOK(ScheduleHost().loadStopped),
        VELTO_HOOK(ScheduleHost().loadedList),
        VELTO_HOOK(ScheduleHost().openDebtorCase),
        VELTO_HOOK(ScheduleHost().minuteStep),
        VELTO_HOOK(ScheduleHost().schFolder),
        VELTO_HOOK(ScheduleHost().shareFolder),
        VELTO_HOOK(ScheduleHost().birthday),
        VELTO_HOOK(ScheduleHost().biorhythm),
        VELTO_HOOK(ScheduleHost().csvFolder),
        VELTO_HOOK(ScheduleHost().hasAmountDue),
        VELTO_HOOK(ScheduleHost().leftDay),
        VELTO_HOOK(ScheduleHost().folders),
        VELTO_HOOK(ScheduleHost().toDoRules),
        VELTO_HOOK(ScheduleHost().loadAllDebtorsWithToDo),
        VELTO_HOOK(ScheduleHost().openDebtorCaseAtScreen),

        VELTO_HOOK(DebtorAccess().readEveryFolder),
        VELTO_HOOK(DebtorAccess().progress),

        VELTO_HOOK(DocumentSession()),
        VELTO_HOOK(DocumentSession() && DocumentSession()->fetchVerified),
        VELTO_HOOK(DocumentSession() && DocumentSession()->serverUrl),
        VELTO_HOOK(ClaimGuarantors()),
        VELTO_HOOK(CViewCredit::PickHeadOffice()),
        VELTO_HOOK(Masters().postCodes.chooseFile),
        VELTO_HOOK(Masters().credits.keepFolder),
        VELTO_HOOK(Masters().credits.codesGivenFile),
    };
    // The reference stays valid until the program's static objects are destroyed, so callers can
    // keep it and need no copy.
    return hooks;
}
