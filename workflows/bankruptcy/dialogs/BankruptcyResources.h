// Registers the bankruptcy workflow's pages and dialogs: templates are registered by this explicit
// call, never by static initialisers, which the linker drops with an object file nothing refers to.
#pragma once

// Once per process; later calls do nothing.
void RegisterBankruptcyResources();
