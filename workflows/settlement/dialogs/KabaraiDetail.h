// The dialogs of the overpayment-refund section: one record (不当利得返還訴訟の詳細) and the amount in
// suit (訴額の詳細) from which the stamp fee is computed.
#pragma once

#include "core/Time.h"
#include "gui/Dialog.h"

class CSaikens;

// Whether a date of the claim was ever set (unset dates are stored as 0 or -1).
inline bool MomentSet(const CTime& t) { return t.GetTime() != -1 && t.GetTime() != 0; }
// A date text as the claim keeps it: not set when empty, else the moment read; false after the
// message for a text that cannot be read (the dialog then stays open rather than storing nothing).
bool ReadClaimMoment(CString text, CTime& out, const char* caption);

class CKabaraiDetail : public CDialog {
public:
    enum {
        IDD = 451, IDC_FIRST = 1725, IDC_LAST_BORROWING = 1726, IDC_LAST_REPAYMENT = 1477, IDC_OVERPAID = 1728,
        IDC_PRINCIPAL = 1729, IDC_INTEREST = 1730, IDC_TOTAL = 1303, IDC_CONTRACT = 1731, IDC_PICK_FIRST = 1733,
        IDC_PICK_LAST_BORROWING = 1734, IDC_PICK_LAST_REPAYMENT = 1535, IDC_PICK_OVERPAID = 1736, IDC_AUTO = 1566,
    };
    // index: the record edited, -1 for a new one.
    CKabaraiDetail(CSaikens& claim, int index);

    CString m_strFirst, m_strLastBorrowing, m_strLastRepayment, m_strOverpaid, m_strPrincipal, m_strInterest,
        m_strTotal, m_strContract;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAmountKillFocus();
    afx_msg void OnPickDate(UINT id);
    afx_msg void OnAutoFill();
    DECLARE_MESSAGE_MAP()

private:
    void ShowRecord(const class CKabaraiSosho& rec);
    CSaikens& m_claim;
    int m_index;
    CString m_openedContract;  // 契約番号 as the dialog opened
    // The four dates as last shown (day alone) and the moments they stand for, in box order.
    CString m_shownText[4];
    CTime m_shownAt[4];
};

class CSogakuDetail : public CDialog {
public:
    enum { IDD = 456, IDC_OVERPAID = 1729, IDC_DAMAGES = 1263, IDC_CONSOLATION = 1382, IDC_SUIT = 1383, IDC_QUOTE = 1742 };
    CSogakuDetail();

    int m_principal = 0;     // the records' principal total
    int m_consolidated = 0;  // the overpayment of the consolidated calculation
    int m_toggle = 0;
    CString m_strOverpaid, m_strDamages, m_strConsolation, m_strSuit;
    // 訴額 := the three amounts summed, each shown again with comma groups.
    void Recompute();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnAmountKillFocus();
    afx_msg void OnQuote();
    DECLARE_MESSAGE_MAP()
};
