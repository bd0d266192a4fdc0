// The tab host of workflow 3 (個人再生): スケジュール, 債権者情報, 財産・清算価値, 可処分所得計算, 弁済計画案,
// 住宅資金特別条項, 書類作成. Each page stores itself when it is left (its SaveToCase).
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CMenuReschedule : public CWorkflowTabHost {
public:
    enum { IDD = 289 };
    enum { kProcess = 0, kList, kCleanUp, kCalc, kPlan, kHome, kDoc };
    explicit CMenuReschedule(IWorkflowMenu& menu);
    static void Register();
};
