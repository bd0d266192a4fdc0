#include "app/AppCommands.h"

void RegisterMasterCommands();
void RegisterOnlineCommands();

// Each subsystem that handles menu commands or hosts a workflow adds its registrar here.
void RegisterAllAppCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterMasterCommands();
    RegisterOnlineCommands();
}
