// The small dialogs of the settlement proposal page: the initial proposal's target and kind, a plan's
// claim amount, its future rate, the pay day of all claims and the settlement state.
#pragma once

#include <climits>
#include <functional>
#include <vector>

#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CInitReschePlan : public CDialog {
public:
    enum { IDD = 287, IDC_LIST = 1075, IDC_ALL = 1026, IDC_SELECTED = 1027, IDC_LUMP = 1028, IDC_INSTALMENTS = 1029 };
    static constexpr int kMaxSelected = 10000;
    explicit CInitReschePlan(CWnd* parent = nullptr);

    std::vector<CString> m_names;  // one per claim, in case order
    int m_nTarget = 0;             // 0 all creditors, 1 the selected ones
    int m_nKind = 0;               // 0 lump sum, 1 instalments
    int m_nSelected = 0;
    std::vector<int> m_selected;   // list positions = claim positions

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnTarget();
    afx_msg void OnListFocus();
    DECLARE_MESSAGE_MAP()
    CListBox m_list;
};

// A plan's claim amount in yen: one at least (a claim of nothing lays out its down payment as months
// paid back) and within 32 bits.
inline constexpr CTypedNumber kTypedPlanClaim{CTypedNumber::Amount, 1.0, false, 0, 1, INT_MAX};

class CPlanCredit : public CDialog {
public:
    enum { IDD = 281, IDC_HEARD = 1289, IDC_CLAIMED = 1290, IDC_RECALCULATED = 1291, IDC_NEW = 1292 };
    explicit CPlanCredit(CWnd* parent = nullptr);
    CString m_strHeard, m_strClaimed, m_strRecalculated, m_strNew;
    int m_nNew = 0;  // the new amount as read on OK; one the plan cannot hold is refused there
    // What the plan says to the amount read (empty: the plan takes it); an amount it refuses is refused
    // in the box with that message.
    std::function<CString(int amount)> m_planRefusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    CNumEdit m_editNew;
};

// The yearly rate of future interest in percent: none below zero, none above 100, and a box left
// empty is no rate.
inline constexpr CTypedNumber kTypedFutureRate{CTypedNumber::Decimal, 10000.0, true, 0, 0, 1000000, true, false};

class CFutureRate : public CDialog {
public:
    enum { IDD = 407, IDC_RATE = 1062 };
    explicit CFutureRate(CWnd* parent = nullptr);
    CString m_strRate;
    double m_rate = 0.0;  // as read on OK (full-width digits too)
    // What the plan says to the rate read (empty: the plan takes it); a rate it refuses is refused in
    // the box with that message.
    std::function<CString(double rate)> m_planRefusal;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

class CPayDayDialog : public CDialog {
public:
    enum { IDD = 463, IDC_PAYDAY = 1547 };
    explicit CPayDayDialog(CWnd* parent = nullptr);
    CString m_strPayDay;

protected:
    CString m_strPayDayHeld;  // as the box opened
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CComboBox m_combo;
};

// The settlement state of one plan or of all plans.
class CWakai : public CDialog {
public:
    enum { IDD = 286, IDC_STATE0 = 1026, IDC_OTHER = 1030, IDC_TEXT = 1143 };
    explicit CWakai(CWnd* parent = nullptr);
    int m_nState = -1;  // 0 to 4 in the order of the buttons, -1 none
    CString m_strText;
    CString m_wakaiText;  // WAKAI.TXT as read by the caller

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnState(UINT id);
    DECLARE_MESSAGE_MAP()
    CComboBox m_combo;
};
