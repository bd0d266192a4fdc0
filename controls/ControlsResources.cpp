/*
 * Registers the dialog resources of the controls behind a once flag, so that repeated or
 * concurrent calls run the registrations a single time.
 */
#include "controls/ControlsResources.h"

#include <mutex>

void RegisterAccountDlgResources();
void RegisterAddressChoiceResources();
void RegisterDateChoiceResources();
void RegisterPromptsResources();

void RegisterControlsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterAccountDlgResources();
        RegisterAddressChoiceResources();
        RegisterDateChoiceResources();
        RegisterPromptsResources();
    });
}
