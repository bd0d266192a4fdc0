// The small dialogs of the rehabilitation plan page: the plan options, the per-claim
// re-initialisation, the payment frequency, the bonus addition with its months and a claim's total.
// They carry values only; the page stores them through the plan engine after OK.
#pragma once

#include <functional>
#include <vector>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

class CResche;

class CRescheOption : public CDialog {
public:
    enum {
        IDD = 308, IDC_SMALL_CLAIM = 1605, IDC_LUMP = 1833, IDC_THREE_YEARS = 1837, IDC_FIVE_YEARS = 1838,
        IDC_UNIT = 1606, IDC_FIRST = 1026, IDC_LAST = 1027, IDC_REMIT = 1607, IDC_ROUND_DOWN = 1723,
        IDC_KEEP_START = 1832, IDC_RECALC_EACH = 1847,
    };
    explicit CRescheOption(CWnd* parent = nullptr);
    // Fills the members from the plan's settings / stores them back (the option word is rebuilt).
    void Load(const CResche& r);
    void Store(CResche& r) const;

    int m_bSmallClaim = 0, m_bLump = 0, m_nYears = 0, m_nUnit = 2, m_nRemainder = 1;
    int m_bRemit = 0, m_bRoundDown = 0, m_bKeepStart = 0, m_bRecalcEach = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSmallClaim();
    DECLARE_MESSAGE_MAP()
    CComboBox m_comboUnit;
};

class CReschePlanInit : public CDialog {
public:
    enum { IDD = 448, IDC_LIST = 1075, IDC_PERIOD = 1715, IDC_PERIOD_TEXT = 1716, IDC_FREQUENCY = 1717, IDC_BONUS = 1718 };
    explicit CReschePlanInit(CWnd* parent = nullptr);

    std::vector<CString> names;  // the creditors of the schedules, in schedule order
    std::vector<int> selected;   // after OK: the chosen positions
    CString m_strPeriod = "36";
    int m_nPeriod = 36;  // as read on OK; a number of months no plan holds is refused there
    int m_nFrequency = 0;
    int m_bBonus = 0;
    // The months between payments of each frequency choice.
    static int MonthsOfChoice(int choice);
    // "3年", "3年4ヶ月".
    static CString PeriodText(int months);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPeriodLeave();
    afx_msg void OnSelectionChange();
    DECLARE_MESSAGE_MAP()
    CListBox m_list;
    CComboBox m_comboPeriod, m_comboFrequency;
};

class CPayInterval : public CDialog {
public:
    enum { IDD = 306, IDC_FREQUENCY = 1087 };
    explicit CPayInterval(CWnd* parent = nullptr);
    int m_nChoice = 0;  // frequency - 1

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CComboBox m_combo;
};

class CRepayBonus : public CDialog {
public:
    enum { IDD = 305, IDC_CURRENT = 1289, IDC_NEW = 1290, IDC_SUMMER = 1604, IDC_WINTER = 1605 };
    explicit CRepayBonus(CWnd* parent = nullptr);
    CString m_strCurrent, m_strNew;
    int m_nNew = 0;  // as read on OK; one the plan cannot hold is refused there
    int m_nSummer = 0, m_nWinter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CComboBox m_comboSummer, m_comboWinter;
};

// A figure's refusal by the plan (the minimum it must repay), asked on OK with the figure read: a
// refusal is shown and the box keeps the text typed; empty lets the dialog close.
using CPlanFigureCheck = std::function<CString(int figure)>;

class CRepayTotal : public CDialog {
public:
    enum { IDD = 309, IDC_CURRENT = 1289, IDC_NEW = 1290 };
    explicit CRepayTotal(CWnd* parent = nullptr);
    CString m_strCurrent, m_strNew;
    int m_nNew = 0;  // as read on OK; one the plan cannot hold is refused there
    CPlanFigureCheck check;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// The plan page's month amount: the month-amount dialog with the plan's check on OK.
class CRescheMonthMoney : public CPlanMoney {
public:
    explicit CRescheMonthMoney(CWnd* parent = nullptr) : CPlanMoney(parent) {}
    CPlanFigureCheck check;

protected:
    void OnOK() override;
};
