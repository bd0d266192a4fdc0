/*
 * Runs the controls, mail and update registrations in that order under one once_flag, so repeated
 * or concurrent calls register nothing twice.
 */
#include "online/dialogs/OnlineDialogsResources.h"

#include <mutex>

#include "controls/ControlsResources.h"

void RegisterMailDialogsResources();
void RegisterUpdateDialogsResources();

void RegisterOnlineDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterControlsResources();
        RegisterMailDialogsResources();
        RegisterUpdateDialogsResources();
    });
}
