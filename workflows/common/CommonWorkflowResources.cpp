/*
 * Registers the dialog resources of the common-processing and recalculation dialogs behind a
 * single call that may be repeated, also from several threads.
 */
#include "workflows/common/CommonWorkflowResources.h"

#include <mutex>

#include "recalc/dialogs/RecalcDialogsResources.h"

void RegisterComakerDialogsResources();
void RegisterCustInfoResources();
void RegisterMenuComCreditResources();
void RegisterMenuComCustResources();
void RegisterMenuComDocResources();
void RegisterMenuComLifeResources();
void RegisterMenuCommonResources();
void RegisterSelCreditResources();

void RegisterCommonWorkflowResources() {
    // The flag is set only when the whole list has run: if a registration throws, the next caller
    // starts again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterRecalcDialogsResources();
        RegisterComakerDialogsResources();
        RegisterCustInfoResources();
        RegisterMenuComCreditResources();
        RegisterMenuComCustResources();
        RegisterMenuComDocResources();
        RegisterMenuComLifeResources();
        RegisterMenuCommonResources();
        RegisterSelCreditResources();
    });
}
