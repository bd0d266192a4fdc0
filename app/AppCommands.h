// Menu commands whose handlers live outside the frame, the view and the application class (master
// lists, documents, mail, updates, options…). The frame asks this table after its own handlers, so
// each subsystem adds its commands in one registrar without touching the frame's message map.
#pragma once

#include "gui/Wnd.h"

#include <functional>

struct CAppCommand {
    std::function<void(CWnd* frame)> run;
    // Empty: the command is always available.
    std::function<bool()> enabled;
};

// A later registration of the same id replaces the earlier one.
void RegisterAppCommand(UINT id, CAppCommand command);
void RegisterAppCommand(UINT id, std::function<void(CWnd* frame)> run);
const CAppCommand* FindAppCommand(UINT id);
// Also sets a command's menu text or check mark when its menu is shown (after its enabled state).
void RegisterAppCommandUpdate(UINT id, std::function<void(CCmdUI* ui)> update);
// Handles a command (CN_COMMAND) or its update (CN_UPDATE_COMMAND_UI, extra = CCmdUI*) from the table;
// false when no handler is registered for the id. With handlerInfo set it only answers whether one is.
bool RouteAppCommand(CWnd* frame, UINT id, int code, void* extra, void* handlerInfo = nullptr);

// Calls every subsystem's registrar once (app/AppCommandList.cpp). Each registrar is a function
// `void Register<Name>Commands()` in its own app/Commands<Name>.cpp.
void RegisterAllAppCommands();

// Calls the shell makes into later subsystems outside any menu command; empty until a registrar
// installs one, and the shell then skips the step.
struct CAppHooks {
    // The update check of the start-up sequence.
    std::function<void(CWnd* frame)> checkForNewVersion;
    // The start-up step that installs template packages placed in the template folder by hand.
    std::function<void(CWnd* frame)> installTemplatePackages;
    // The first run's user information (dialog 250) on the current profile record: true when the user
    // gave a name (the record holds the entries), false on Cancel or an empty name. Empty: a plain
    // prompt for the user's name stands in.
    std::function<bool(CWnd* parent)> askFirstRunUser;
};
CAppHooks& AppHooks();
