// Workflow 4 (破産処理): the tab host of the bankruptcy pages. A trustee case (FlagCorva) also
// offers the asset inventory, as the third tab; the tab indexes of the other pages move behind it.
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CMenuBankraptcy : public CWorkflowTabHost {
public:
    enum { IDD = 324 };
    explicit CMenuBankraptcy(IWorkflowMenu& menu);
    // Makes the host workflow 4's.
    static void Register();
};
