// Menu commands of the options, the operation restriction, the operator name and the profiles.
#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "app/options/OptionTexts.h"
#include "app/options/Permission.h"
#include "app/profile/Profiles.h"

void RegisterOptionCommands() {
    RegisterAppCommand(32812, [](CWnd* frame) { VeltoApp().OnOptions(frame); });
    RegisterAppCommand(32811, [](CWnd* frame) { RunOperationRestriction(frame); });
    RegisterAppCommand(32908, [](CWnd* frame) { SetOperatorName(frame); });
    // 受任日を西暦に... stays disabled.
    RegisterAppCommand(32912, CAppCommand{[](CWnd*) {}, [] { return false; }});
    RegisterProfileCommands();
}
