#include "app/AppCommands.h"
#include "app/ShellWindows.h"

void RegisterCommonWorkflow();
void RegisterSearchCommands();
void RegisterMasterCommands();
void RegisterOnlineCommands();
void RegisterDocumentCommands();
void RegisterOptionCommands();
void RegisterSettlementWorkflow();
void RegisterBankruptcyWorkflow();
void RegisterPrintingCommands();
void RegisterRehabilitationWorkflow();
void RegisterScheduleCommands();
void RegisterBillingCommands();
void RegisterExchangeCommands();
void RegisterExchangeXmlCommands();

// Each subsystem that handles menu commands or hosts a workflow adds its registrar here; a service
// hook its registrar fills joins the table of app/ProgramHooks.cpp.
void RegisterAllAppCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    // The shell's own placeholders first: a subsystem's registration replaces them.
    RegisterShellCommands();
    RegisterCommonWorkflow();
    RegisterSearchCommands();
    RegisterMasterCommands();
    RegisterOnlineCommands();
    RegisterDocumentCommands();
    RegisterOptionCommands();
    RegisterSettlementWorkflow();
    RegisterBankruptcyWorkflow();
    RegisterPrintingCommands();
    RegisterRehabilitationWorkflow();
    RegisterScheduleCommands();
    RegisterBillingCommands();
    RegisterExchangeCommands();
    RegisterExchangeXmlCommands();
}
