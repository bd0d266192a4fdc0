// Workflow 3: the individual-rehabilitation host and the hooks its pages reach the shell through.
#include "app/VeltoApp.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"

void RegisterRehabilitationWorkflow() {
    CMenuReschedule::Register();
    RehabServices().rateDecimals = [] { return OptionWords().rateKeta; };
    RehabServices().claimKinds = [] {
        auto* app = RunningVeltoApp();
        if (!app) return CString();
        app->m_texts.ReadReschText();
        return app->m_texts.reschText;
    };
    RehabServices().csvFolder = [] { return OptionWords().csvOut; };
}
