// The plan settings (個人再生の設定): the petition court, the rehabilitation type, the minimum
// repayment, the repayment ratio and the total repayment. Some choices are stored at once (see each
// handler); OK stores the rest.
#pragma once

#include "common/TypedNumber.h"
#include "core/String.h"
#include "gui/Dialog.h"

class CCust;

// The repayment ratio in percent (decimals as the options show them): never more than the claims,
// and a box left empty is no ratio (the total beside it is worked out from it).
inline constexpr CTypedNumber kTypedRepaymentRatio{CTypedNumber::Decimal, 1000000.0, true, 0, 0, 100000000, true, false};
// The total repayment in yen: none below zero, and one the clerk must type.
inline constexpr CTypedNumber kTypedRepaymentTotal{CTypedNumber::Amount, 1.0, false, 0, 0, INT_MAX, false, false};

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
    // Puts ratio in its box and notes the text, so that leaving the box unchanged keeps the total.
    void ShowRatio(double ratio);
    int AmountFor(double ratio) const;
    // The total the dialog works out for a ratio the plan can keep: AmountFor, never below minimum
    // nor, for the minimum, above the whole of the claims.
    int WorkedOutTotal(double ratio, int minimum) const;
    // The minimum its box shows (the type chosen shows its own before OK keeps it).
    int ShownMinimum();

    CCust& m_cust;
    CString m_ratioShown;
    CString m_ratioHeld;  // the plan's ratio as the box showed it on opening, until another is typed
    bool m_ratioTyped = false;  // the ratio box holds one the clerk typed, not one worked out
};
