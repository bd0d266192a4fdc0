// The page of workflow 3 still to come (住宅資金特別条項).
#pragma once

#include "workflows/common/WorkflowTabHost.h"

// A page that has nothing to store (住宅資金特別条項 until it is built).
class CRescheSimplePage : public CWorkflowTabPage {
public:
    CRescheSimplePage(UINT idd, CWorkflowTabHost* host);
};
