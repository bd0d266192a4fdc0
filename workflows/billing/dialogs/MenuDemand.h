// The host of workflow 5 (請求＆入金): six tab pages over the open case's fee billing, one at a time,
// each stored into the case before it goes.
#pragma once

#include "workflows/billing/dialogs/BillingPage.h"

class CMenuDemand : public CBillingTabHost {
public:
    enum { IDD = 361 };
    explicit CMenuDemand(IWorkflowMenu& menu);
    // Makes the host the workflow menu's workflow 5.
    static void Register();
};

// Hands the billing subsystem's windows to the workflows that wait for them: the fee tab and the fee
// payment plan dialog of the common workflow, the schedule page's fee plan editor and the settlement
// pages' remittance settings.
void InstallBillingHooks();
