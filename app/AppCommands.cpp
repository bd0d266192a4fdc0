/*
 * Keeps two maps keyed by command id, one for handlers and one for menu updates, and routes a
 * frame's command messages through them. The maps are separate, so registering a handler again
 * leaves its update callback in place. An update callback runs only for an id that also has a
 * handler with a run function.
 */
#include "app/AppCommands.h"

#include <map>

namespace {
std::map<UINT, CAppCommand>& Table() {
    static std::map<UINT, CAppCommand> table;
    return table;
}
std::map<UINT, std::function<void(CCmdUI*)>>& Updates() {
    static std::map<UINT, std::function<void(CCmdUI*)>> updates;
    return updates;
}
}  // namespace

void RegisterAppCommandUpdate(UINT id, std::function<void(CCmdUI* ui)> update) { Updates()[id] = std::move(update); }

void RegisterAppCommand(UINT id, CAppCommand command) { Table()[id] = std::move(command); }

void RegisterAppCommand(UINT id, std::function<void(CWnd* frame)> run) {
    RegisterAppCommand(id, CAppCommand{std::move(run), {}});
}

const CAppCommand* FindAppCommand(UINT id) {
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

bool RouteAppCommand(CWnd* frame, UINT id, int code, void* extra, void* handlerInfo) {
    if (code != 0 && code != (int)CN_UPDATE_COMMAND_UI) return false;
    const CAppCommand* command = FindAppCommand(id);
    if (!command || !command->run) return false;
    // The answer comes before the enabled test, so a disabled command still reports a handler.
    if (handlerInfo) return true;
    if (code == (int)CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            ui->Enable(!command->enabled || command->enabled());
            auto update = Updates().find(id);
            if (update != Updates().end() && update->second) update->second(ui);
            ui->m_bHandled = true;
        }
        return true;
    }
    // A disabled command counts as handled: true goes back although nothing ran.
    if (command->enabled && !command->enabled()) return true;
    // The handler may register or replace commands; run a copy so the table can change under it.
    auto run = command->run;
    run(frame);
    return true;
}

CAppHooks& AppHooks() {
    static CAppHooks hooks;
    return hooks;
}
