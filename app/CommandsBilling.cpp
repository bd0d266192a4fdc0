// Workflow 5 (請求＆入金): the billing host and the hooks its pages reach the application through.
#include "app/VeltoApp.h"
#include "gui/WinApp.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuDemand.h"

namespace {
CVeltoApp* App() { return dynamic_cast<CVeltoApp*>(AfxGetApp()); }
int s_nextBill = 1;
}  // namespace

void RegisterBillingCommands() {
    CMenuDemand::Register();
    InstallBillingHooks();
    CBillingServices& s = BillingServices();
    s.nextBill = [] { return App() ? App()->m_nBill : s_nextBill; };
    s.setNextBill = [](int next) {
        if (App())
            App()->m_nBill = next;
        else
            s_nextBill = next;
    };
}
