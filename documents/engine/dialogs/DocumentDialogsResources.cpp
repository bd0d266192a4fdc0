#include "documents/engine/dialogs/DocumentDialogsResources.h"

#include <mutex>

#include "recalc/dialogs/RecalcDialogsResources.h"

void RegisterDocAssignResources();
void RegisterEditDefFileResources();
void RegisterMenuEtcResources();
void RegisterSearchDocResources();
void RegisterSelectCreditResources();
void RegisterSelectDocResources();

void RegisterDocumentDialogsResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRecalcDialogsResources();
        RegisterDocAssignResources();
        RegisterEditDefFileResources();
        RegisterMenuEtcResources();
        RegisterSearchDocResources();
        RegisterSelectCreditResources();
        RegisterSelectDocResources();
    });
}
