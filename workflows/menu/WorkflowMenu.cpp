/*
 * Holds one host factory per workflow index and decides whether a page may be left.
 */
#include "workflows/menu/WorkflowMenu.h"

#include <array>

namespace {
std::array<WorkflowHostFactory, 7>& Factories() {
    // Built on first call, so registration during static initialisation works in any order.
    static std::array<WorkflowHostFactory, 7> factories;
    return factories;
}
}  // namespace

void RegisterWorkflowHost(int workflow, WorkflowHostFactory factory) {
    if (workflow < 0 || workflow >= (int)Factories().size()) return;
    Factories()[(size_t)workflow] = std::move(factory);
}

WorkflowHostFactory FindWorkflowHost(int workflow) {
    if (workflow < 0 || workflow >= (int)Factories().size()) return {};
    return Factories()[(size_t)workflow];
}

bool PageCanLeave(CWnd* page) {
    // The cast gives null for a null page too, so the handle check never dereferences null.
    auto* kept = dynamic_cast<IWorkflowPage*>(page);
    return !kept || !page->GetSafeHwnd() || kept->CanLeave();
}
