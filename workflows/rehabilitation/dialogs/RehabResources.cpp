#include "workflows/rehabilitation/dialogs/RehabResources.h"

#include <mutex>

#include "workflows/common/CommonWorkflowResources.h"

void RegisterMenuRescheduleResources();
void RegisterMenuRescheProcessResources();
void RegisterRehabPagesResources();

void RegisterRehabResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCommonWorkflowResources();
        RegisterMenuRescheduleResources();
        RegisterMenuRescheProcessResources();
        RegisterRehabPagesResources();
    });
}
