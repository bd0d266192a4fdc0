// Registers the rehabilitation workflow's pages and dialogs by explicit calls, never by static
// initialisers, which the linker drops with an object file nothing refers to.
#pragma once

// Once per process; later calls do nothing.
void RegisterRehabResources();
