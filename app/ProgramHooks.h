// Every service hook that the program's parts call through: a struct of std::function hooks or a
// provider pointer owned by a lower layer, which a later subsystem's registrar fills. The table
// sits beside the registrars (app/AppCommandList.cpp): a new hook joins it in the same change, and
// app_program_tests fails on any entry still empty after the registrars ran.
#pragma once

#include <functional>
#include <vector>

struct CProgramHook {
    const char* name;
    std::function<bool()> installed;
    // Why the program leaves this hook empty on purpose (the entry then says so); null for a hook
    // the program must fill.
    const char* emptyBecause = nullptr;
};

const std::vector<CProgramHook>& ProgramHooks();
