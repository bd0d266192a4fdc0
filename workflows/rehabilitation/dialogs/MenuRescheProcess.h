// The procedure-steps page of workflow 3 (スケジュール): thirteen court steps, each with a done box
// and a planned or decided date, and the court's case number.
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CDate;
class CResche;

class CMenuRescheProcess : public CWorkflowTabPage {
public:
    enum { IDD = 291, IDC_CASE_NUMBER = 1222, IDC_TODAY = 1073 };
    struct Step {
        const char* caption;
        int checkId;
        int dateId;
        int buttonId;
        DWORD bit;
        CDate CResche::*date;
    };
    static constexpr int kSteps = 13;
    static const Step kStepTable[kSteps];

    explicit CMenuRescheProcess(CWorkflowTabHost* host);
    void SaveToCase() override;
    // A step date no date reader reads is refused where it was typed: the message, the text kept and
    // selected, and the page stays.
    bool CanLeave() override;
    afx_msg void OnPickDate(UINT id);

    CString m_strNumber;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
};
