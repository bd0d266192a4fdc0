// The housing-loan sheet of the 住宅資金特別条項 page: the loan's details (住宅ローンの詳細) with its
// late-damages dialog and the count of the remaining payments, and the repayment method (返済方法)
// with the trial calculation and the clause's annex. Both pages work on the sheet's working copy.
#pragma once

#include "gui/Dialog.h"
#include "gui/PropertySheet.h"
#include "model/SaiHome.h"

class CCust;

// 遅延損害金の計算: the arrears and late damages up to the expected decision.
class CSongaiDetail : public CDialog {
public:
    enum {
        IDD = 322, IDC_DAMAGES = 1263, IDC_BALANCE = 1194, IDC_START = 1356, IDC_DECISION = 1357, IDC_UNPAID = 1358,
        IDC_PICK_START = 1497, IDC_PICK_DECISION = 1500, IDC_CALC = 1566,
    };
    explicit CSongaiDetail(CWnd* parent = nullptr);

    // The contract's figures the calculation runs on (bonus months, payments, rates), set by the caller.
    CSaiHome m_values;
    CString m_strStart, m_strDecision, m_strBalance, m_strUnpaid, m_strDamages;

    afx_msg void OnCalc();
    afx_msg void OnPickStart();
    afx_msg void OnPickDecision();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// 期間延長型の詳細: which payments the term extension reduces.
class CPlan2Detail : public CDialog {
public:
    enum { IDD = 323, IDC_BOTH = 1026, IDC_BONUS_ONLY = 1027, IDC_MONTHLY_ONLY = 1028 };
    explicit CPlan2Detail(CWnd* parent = nullptr);
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CLoanPage1 : public CPropertyPage {
public:
    enum {
        IDD = 318, IDC_CREDITOR = 1281, IDC_FORMER = 1687, IDC_PROPERTY_NO = 1052, IDC_MORTGAGE_NO = 1053,
        IDC_MONTHLY = 1335, IDC_PAY_DAY = 1547, IDC_BONUS = 1337, IDC_BONUS_MONTH1 = 1338, IDC_BONUS_MONTH2 = 1339,
        IDC_RATE = 1062, IDC_DAMAGES_RATE = 1263, IDC_BALANCE = 1194, IDC_UNPAID = 1538, IDC_DAMAGES = 1208,
        IDC_REMAINING_MONTHS = 1700, IDC_REMAINING_BONUSES = 1701, IDC_PERIOD = 1703, IDC_LATE_DAMAGES = 1566,
        IDC_COUNT = 1702,
    };
    explicit CLoanPage1(CSaiHome& loan);
    // The creditor's short name and branch, set by the caller.
    CString m_strCreditor;

    void LoadPage();
    // False after refusing, in its box, a figure the loan cannot hold (nothing is stored then).
    bool StorePage();
    BOOL OnKillActive() override;
    afx_msg void OnLateDamages();
    afx_msg void OnCountPayments();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CSaiHome& m_loan;
};

class CLoanPage2 : public CPropertyPage {
public:
    enum {
        IDD = 319, IDC_NORMAL = 1342, IDC_EXTENSION = 1343, IDC_REDUCTION = 1344, IDC_PERIOD = 1501,
        IDC_EXTENDED = 1346, IDC_DESIRED = 1347, IDC_BONUS_SHARE = 1348, IDC_MONTHLY_DURING = 1349,
        IDC_BONUS_DURING = 1350, IDC_MONTHLY_AFTER = 1351, IDC_BONUS_AFTER = 1352, IDC_TRIAL = 1355, IDC_ANNEX = 1240,
    };
    CLoanPage2(CSaiHome& loan, CCust* cust);

    void LoadPage();
    // False after refusing, in its box, a figure the loan cannot hold (nothing is stored then).
    bool StorePage();
    BOOL OnKillActive() override;
    afx_msg void OnMethod();
    afx_msg void OnTrial();
    afx_msg void OnAnnex();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableForMethod(int method);
    CSaiHome& m_loan;
    CCust* m_pCust;
};

// The sheet without caption over both pages, on a working copy of the entry.
class CLoanSheet : public CPropertySheet {
public:
    enum { kSheetId = 2318 };
    CLoanSheet(CSaiHome& copy, CCust* cust, CWnd* parent);
    CLoanPage1 m_page1;
    CLoanPage2 m_page2;
};
