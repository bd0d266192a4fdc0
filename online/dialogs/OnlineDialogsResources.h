// Registers the mail and update dialogs: dialog templates (and menus, bitmaps, strings) are registered by these explicit
// calls, never by static initialisers, which the linker drops with an object file nothing refers to.
#pragma once

// Once per process; later calls do nothing.
void RegisterOnlineDialogsResources();
