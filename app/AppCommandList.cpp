#include "app/AppCommands.h"

void RegisterCommonWorkflow();
void RegisterSearchCommands();
void RegisterMasterCommands();
void RegisterOnlineCommands();
void RegisterDocumentCommands();
void RegisterOptionCommands();

// Each subsystem that handles menu commands or hosts a workflow adds its registrar here.
void RegisterAllAppCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCommonWorkflow();
    RegisterSearchCommands();
    RegisterMasterCommands();
    RegisterOnlineCommands();
    RegisterDocumentCommands();
    RegisterOptionCommands();
}
