#include "masters/dialogs/MastersDialogsResources.h"

#include <mutex>

#include "controls/ControlsResources.h"

void RegisterCourtDialogsResources();
void RegisterCreditDialogsResources();
void RegisterHeadOfficeDialogsResources();
void RegisterPrefSetResources();
void RegisterSelectCityResources();

void RegisterMastersDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterControlsResources();
        RegisterCourtDialogsResources();
        RegisterCreditDialogsResources();
        RegisterHeadOfficeDialogsResources();
        RegisterPrefSetResources();
        RegisterSelectCityResources();
    });
}
