// Small dialogs around the transaction history: the recalculation method of a loan, the keypads'
// entry options and the totals of the last run. They show values and hand them back; the caller stores.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "recalc/InterestCalc.h"

class CTrade;

class CCalcSetting : public CDialog {
public:
    enum {
        IDD = 229,
        IDC_FIRSTDAY = 1401,
        IDC_FIRSTDAY_EACH = 1402,  // radio group: each borrowing / first loan only
        IDC_FIRSTDAY_FIRST = 1403,
        IDC_CEILING_EACH = 1404,   // radio group: per borrowing / lower of the series
        IDC_CEILING_SERIES = 1405,
        IDC_OVERPAY_RATE = 1406,
        IDC_COMPOUND = 1407,       // radio group: compound / simple
        IDC_SIMPLE = 1408,
        IDC_DAMAGES = 1409,
    };
    explicit CCalcSetting(CWnd* parent = nullptr);

    int firstDay = 0;
    int firstLoanOnly = 0;  // radio index
    int seriesCeiling = 0;  // radio index
    int rateChoice = 2;     // 0 "なし", 1 "5%", 2 "6%"
    int simple = 0;         // radio index
    int lateDamages = 0;
    CComboBox m_rateList;

    // Fills the values from the option word and the loan; firstDayCopy is the history dialog's copy.
    void Load(DWORD flags, const CTrade& loan, int firstDayCopy, const CCalcOptions& opt);
    // Writes the choices back: the three bits of the option word, the loan's rate code and damages flag.
    void Store(DWORD& flags, CTrade& loan, int& firstDayCopy) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnFirstDay();
    afx_msg void OnRateChanged();
    DECLARE_MESSAGE_MAP()
};

class CCalcOption : public CDialog {
public:
    enum {
        IDD = 222,
        IDC_AUTO_REPAY = 1411,  // radio group: switch to 返済 / keep the mode
        IDC_KEEP_MODE = 1412,
        IDC_DEFAULT_RATE = 1413,
        IDC_OVERPAY_RATE = 1414,
        IDC_SIGN_KEY = 1415,
    };
    explicit CCalcOption(CWnd* parent = nullptr);

    int keepMode = 0;  // radio index
    CString defaultRate;
    CString overpaymentRate;
    int signKey = 0;

    // rateSetting: RATE (percent * 100); code: the loan's overpayment rate code.
    void Load(DWORD flags, int rateSetting, int code, bool signKeyShown);
    // The option word bit, RATE and the rate code from the texts, each to the nearest hundredth.
    void Store(DWORD& flags, int& rateSetting, int& code, bool& signKeyShown) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCalcDetail : public CDialog {
public:
    enum { IDD = 220, IDC_BORROWED = 1421, IDC_PAID = 1422 };
    explicit CCalcDetail(CWnd* parent = nullptr);
    CString borrowed;
    CString paid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CChangeRate : public CDialog {
public:
    enum { IDD = 217, IDC_RATE = 1431 };
    explicit CChangeRate(CWnd* parent = nullptr);
    CString rate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CChangeTori : public CDialog {
public:
    enum { IDD = 223, IDC_BORROWING = 1441, IDC_REPAYMENT = 1442, IDC_RATE = 1443, IDC_AMOUNT = 1444 };
    explicit CChangeTori(CWnd* parent = nullptr);
    int kind = 0;  // 0 借入, 1 返済
    CString rate;
    CString amount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
