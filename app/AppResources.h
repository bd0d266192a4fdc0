// Registers the whole program's dialog templates, menu, bitmaps and strings: every library's
// registrar, then the shell's own. Registration happens through these explicit calls, never through
// static initialisers, which the linker drops with an object file nothing else refers to.
#pragma once

// Once per process (main calls it first); later calls do nothing.
void RegisterAppResources();
