// The liquidation page of workflow 3, which stores the minimum repayment when left, and the pages
// still to come.
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CRescheCleanUp : public CWorkflowTabPage {
public:
    enum { IDD = 295 };
    explicit CRescheCleanUp(CWorkflowTabHost* host);
    // The liquidation value may have changed: the minimum repayment follows it.
    void SaveToCase() override;
};

// A page that has nothing to store (住宅資金特別条項 until it is built).
class CRescheSimplePage : public CWorkflowTabPage {
public:
    CRescheSimplePage(UINT idd, CWorkflowTabHost* host);
};
