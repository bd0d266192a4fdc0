// The plan settings (個人再生の設定): the petition court, the rehabilitation type, the minimum
// repayment, the repayment ratio and the total repayment. Some choices are stored at once (see each
// handler); OK stores the rest.
#pragma once

#include "gui/Dialog.h"

class CCust;

class CRescheInit : public CDialog {
public:
    enum {
        IDD = 304, IDC_COURT = 1595, IDC_SELECT_COURT = 1596, IDC_WAGE = 1540, IDC_SMALL = 1541,
        IDC_BASE = 1597, IDC_MINIMUM = 1598, IDC_RATIO = 1599, IDC_AMOUNT = 1600,
    };
    CRescheInit(CCust& cust, CWnd* parent = nullptr);

    afx_msg void OnSelectCourt();
    afx_msg void OnTypeWageEarner();
    afx_msg void OnTypeSmallScale();
    afx_msg void OnRatioLeave();
    afx_msg void OnAmountLeave();
    void RefreshRatioAndAmount();
    double ComputeRepaymentRatio();
    // The ratio as the field shows it.
    static CString RatioText(double ratio);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void ShowCourt();
    void ShowMinimum();
    void ChangeType(int type);
    int AmountFor(double ratio) const;

    CCust& m_cust;
};
