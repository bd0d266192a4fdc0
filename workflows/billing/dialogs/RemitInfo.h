// The remittance settings of one creditor (債権者の口座情報): the creditor's account, whether the
// office transfers the instalments on the debtor's behalf, the debtor's paying account, the transfer
// fee and the monthly pay day. Both accounts are edited as copies: Cancel changes nothing.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Account.h"

class CCust;
class CHensaiPlan;
class CSaikens;

class CRemitInfo : public CDialog {
public:
    enum {
        IDD = 282,
        IDC_CREDITOR = 1542,
        IDC_CREDITOR_EDIT = 1543,
        IDC_AGENCY = 1544,
        IDC_DEBTOR = 1545,
        IDC_DEBTOR_EDIT = 1546,
        IDC_FEE = 1065,
        IDC_PAYDAY = 1547,
    };
    explicit CRemitInfo(CWnd* parent = nullptr);

    CAccount m_creditor, m_debtor;  // copies, read back after OK
    int m_nCreditorKey = 0;
    int m_bAgency = 0;
    CString m_strFee, m_strPayDay;

    afx_msg void OnAgency();
    afx_msg void OnEditCreditor();
    afx_msg void OnEditDebtor();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableAgencyControls();
    CString m_strCreditorText, m_strDebtorText;
    CString m_strPayDayHeld;  // as the claim held it
    CComboBox m_payDay;
};

// The settlement pages' remittance settings of a claim: true after OK, with the plan's transfer
// agency, the claim's account, fee and pay day and the case's paying account stored.
bool EditRemitInfo(CCust& cust, CHensaiPlan& plan, CSaikens& claim, CWnd* parent);
