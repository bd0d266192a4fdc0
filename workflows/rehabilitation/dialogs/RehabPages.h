// The pages of workflow 3 that store a little of the case when they are left: the liquidation value
// (the minimum repayment follows it), and the disposable income (the petition date).
#pragma once

#include "workflows/common/WorkflowTabHost.h"

class CRescheCleanUp : public CWorkflowTabPage {
public:
    enum { IDD = 295 };
    explicit CRescheCleanUp(CWorkflowTabHost* host);
    // The liquidation value may have changed: the minimum repayment follows it.
    void SaveToCase() override;
};

class CMenuRescheCalc : public CWorkflowTabPage {
public:
    enum { IDD = 293, IDC_PETITION_DATE = 1527 };
    explicit CMenuRescheCalc(CWorkflowTabHost* host);
    void SaveToCase() override;

    CString m_strMoushitate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

// A page that has nothing to store (住宅資金特別条項 until it is built).
class CRescheSimplePage : public CWorkflowTabPage {
public:
    CRescheSimplePage(UINT idd, CWorkflowTabHost* host);
};
