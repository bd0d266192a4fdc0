// The negotiation status of one creditor (交渉状況): contact data, notes, the negotiation and
// settlement-document dates and the history taken from the case log, with memo lines added to it.
#pragma once

#include "gui/Dialog.h"

class CCust;
class CSaikens;

class CPlanInfo : public CDialog {
public:
    enum {
        IDD = 284, IDC_COMPANY = 1243, IDC_TEL = 1105, IDC_FAX = 1106, IDC_PERSON = 1127, IDC_NOTES = 1550,
        IDC_HISTORY = 1412, IDC_NEXT = 1822, IDC_SENT = 1824, IDC_RECEIVED = 1825, IDC_AUTO_DATES = 1829,
        IDC_RECEIPT = 1864, IDC_ADD_MEMO = 1410, IDC_PICK_DATE = 1007, IDC_EDITOR = 1240,
    };
    static constexpr char kMemoFileName[] = "交渉メモ.txt";

    CPlanInfo(CCust& cust, CSaikens& claim, CWnd* parent = nullptr);

    // The log lines that name the creditor (every line for an empty name), newest first, each with
    // CR LF; a last line without line break is left out.
    static CString BuildHistory(const CString& caseLog, const CString& shortName);

    CString m_strCompany, m_strTel, m_strFax, m_strPerson, m_strNotes, m_strHistory, m_strNext, m_strSent,
        m_strReceived, m_strReceipt;
    int m_bAutoDates = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAddMemo();
    afx_msg void OnPickDate();
    afx_msg void OnEditor();
    DECLARE_MESSAGE_MAP()

private:
    void StoreFields();
    // The date notes changed from what the claim holds, each refused in its box when written as a
    // date that names no day.
    bool DateNotesRead();
    CCust& m_cust;
    CSaikens& m_claim;
};
