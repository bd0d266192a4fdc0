// The tab hosts of workflows 1 (voluntary settlement: 返済案, 振込方法) and 2 (litigation: 訴訟の状況,
// 書類作成).
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CMenuUnforced : public CWorkflowTabHost {
public:
    enum { IDD = 275 };
    explicit CMenuUnforced(IWorkflowMenu& menu);
    static void Register();
};
