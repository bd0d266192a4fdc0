// The entry dialogs of the cash ledger: a deposit, a payment out and a transfer between the bank
// account and cash on hand, and the options of the accounting export. They only collect values;
// the ledger page writes them into the case.
#pragma once

#include <functional>

#include "workflows/billing/dialogs/BillingDialogs.h"

#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Date.h"

class CCust;
class CKamokuList;

// The account items the payment dialog offers (KAMOKU.LST of the OTHER folder, read when newer).
CKamokuList& BillingKamokuList();

// 入金: a deposit; its kind can fill in the amount from the case's fee plans.
// 大福帳's 入金 confirmed with no amount (empty or 0).
extern const char kDepositAmountMissing[];

class CNyukinDlg : public CDialog {
public:
    enum {
        IDD = 371,
        IDC_DATE = 1023,
        IDC_PICK = 1007,
        IDC_KIND = 1221,
        IDC_COMMENT = 1093,
        IDC_AMOUNT = 1085,
        IDC_CASH = 1342,
        IDC_BANK = 1343,
        IDC_SOURCE = 1641,
    };
    explicit CNyukinDlg(CWnd* parent = nullptr);
    // A correction's amount as the line holds it (m_strAmount shows it).
    void ShowAmount(int stored);

    CCust* m_pCust = nullptr;
    CString m_strDate, m_strKind, m_strComment, m_strAmount, m_strSource;
    int m_nMethod = 0;
    // As read on OK: the amount (never below 0, but for a stored one left as shown) and the date.
    int m_nAmount = 0;
    CDate m_date;
    CShownAmount m_shown;
    // A correction shows the stored method and source; a new deposit starts from the last method.
    bool m_bCorrection = false;
    // Asked on OK once every field read: false keeps the dialog open as typed (the clerk was told
    // why and chose not to go on).
    std::function<bool(const CNyukinDlg&)> m_proceed;

    afx_msg void OnDateButton();
    afx_msg void OnCloseupKind();
    afx_msg void OnCloseupSource();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // 0: the debtor pays; 1: a creditor refunds (過払返還金).
    void FillSources(int mode);
    CComboBox m_kind, m_source;
    CZenEdit m_comment;
    CNumEdit m_amount;
    int m_nSourceMode = 0;
};

// 送金（出金）: a payment out with its method, advance mark, account item and payee.
class CSoukinDlg : public CDialog {
public:
    enum {
        IDD = 374,
        IDC_DATE = 1023,
        IDC_PICK = 1007,
        IDC_AMOUNT = 1085,
        IDC_CASH = 1342,
        IDC_BANK = 1343,
        IDC_POSTAGE = 1344,
        IDC_REVENUE = 1345,
        IDC_ADVANCE = 1731,
        IDC_COMMENT = 1093,
        IDC_PAYEE = 1639,
        IDC_NOTE = 1701,
        IDC_NOTE2 = 1702,
    };
    explicit CSoukinDlg(CWnd* parent = nullptr);
    // A correction's amount as the line holds it (m_strAmount shows it).
    void ShowAmount(int stored);

    CString m_strDate, m_strAmount, m_strComment, m_strPayee;
    int m_nMethod = 0;
    int m_bAdvance = 0;
    // A line a remittance wrote (its payment or its fee) is corrected here: the note about
    // registering other payments is not shown.
    bool m_bRemittanceLine = false;
    // As read on OK: the amount (never below 0, but for a stored one left as shown) and the date.
    int m_nAmount = 0;
    CDate m_date;
    CShownAmount m_shown;

    afx_msg void OnDateButton();
    afx_msg void OnStampMethod();
    afx_msg void OnCloseupComment();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_comment, m_payee;
    CNumEdit m_amount;
};

// 振替: money between the bank account and cash on hand (0 引き出し, 1 預け入れ).
class CFurikae : public CDialog {
public:
    enum {
        IDD = 392,
        IDC_OUT = 1026,
        IDC_IN = 1027,
        IDC_DATE = 1023,
        IDC_PICK = 1007,
        IDC_AMOUNT = 1085,
        IDC_COMMENT = 1093,
    };
    explicit CFurikae(CWnd* parent = nullptr);
    // A correction's amount as the line holds it (m_strAmount shows it).
    void ShowAmount(int stored);
    CString m_strDate, m_strAmount, m_strComment;
    int m_nDirection = 0;
    // As read on OK: the amount (never below 0, but for a stored one left as shown) and the date.
    int m_nAmount = 0;
    CDate m_date;
    CShownAmount m_shown;

    afx_msg void OnDateButton();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    CNumEdit m_amount;
};

// エクスポート・オプション: the range, first voucher number and money account of the export.
class CExportOption : public CDialog {
public:
    enum {
        IDD = 390,
        IDC_FROM = 1634,
        IDC_FROM_PICK = 1635,
        IDC_TO = 1636,
        IDC_TO_PICK = 1637,
        IDC_VOUCHER = 1222,
        IDC_ACCOUNT = 1638,
        IDC_STOP = 1639,
    };
    explicit CExportOption(CWnd* parent = nullptr);
    CString m_strFrom, m_strTo, m_strVoucher, m_strAccount;
    // キャンセル was pressed: nothing is exported.
    bool m_bStopped = false;
    // As read when the dialog closed (not stopped): the range and the first voucher number.
    CDate m_from, m_to;
    int m_nVoucher = 0;

    afx_msg void OnFromButton();
    afx_msg void OnToButton();
    afx_msg void OnStop();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Closed any way, the export goes on with the values shown.
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    // The range and the voucher number read, each refused where it was typed.
    bool ReadTyped();
};

// The whole export of a case's ledger: options, save dialog, file. False when nothing was written.
bool ExportLedgerForAccounting(CCust& cust, CWnd* parent);
