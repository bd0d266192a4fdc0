// The lawsuit state of one claim (訴訟の状態): court, department, clerk and FAX, case number and kind,
// instance, attorney, dates and deadlines, memo, the history from the case log, and the
// overpayment-refund records with their totals and stamp fee.
#pragma once

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "workflows/settlement/dialogs/MenuArbit.h"

class CCust;
class CSaikens;

class CArbDetail : public CDialog {
public:
    enum {
        IDD = 272, IDC_OPPONENT = 1281, IDC_COURT = 1520, IDC_DEPARTMENT = 1521, IDC_CLERK = 1127, IDC_FAX = 1128,
        IDC_CASE_NUMBER = 1222, IDC_KIND = 1523, IDC_INSTANCE = 1858, IDC_ATTORNEY = 1223, IDC_FILED = 1524,
        IDC_BY_OFFICE = 1026, IDC_BY_DEBTOR = 1027, IDC_ANSWER = 1525, IDC_HEARING = 1526, IDC_BRIEF = 1527,
        IDC_MEMO = 1224, IDC_ALL_COURTS = 1554, IDC_DISTRICT = 1555, IDC_SUMMARY = 1556, IDC_HISTORY = 1412,
        IDC_PICK_FILED = 1007, IDC_PICK_ANSWER = 1008, IDC_PICK_BRIEF = 1009, IDC_PICK_HEARING = 1500,
        IDC_COURT_DETAIL = 1735, IDC_NEW_COURT = 1846, IDC_FAX_SEARCH = 1740, IDC_COURT_LOG = 1732,
        IDC_ADD_HISTORY = 1410, IDC_END = 1821,
        // the overpayment-refund section
        IDC_RECORDS = 1075, IDC_REC_ADD = 1076, IDC_REC_EDIT = 1092, IDC_REC_DELETE = 1078, IDC_PRINCIPAL = 1066,
        IDC_INTEREST = 1067, IDC_TOTAL = 1068, IDC_STAMP = 1065, IDC_STAMP_CALC = 1726, IDC_REC_UP = 1135,
        IDC_REC_DOWN = 1136,
    };
    static const char* const kKinds[5];

    CArbDetail(CCust& cust, CSaikens& claim);

    // The values of the controls.
    CString m_strOpponent, m_strCourt, m_strDepartment, m_strClerk, m_strFax, m_strCaseNumber, m_strKind,
        m_strAttorney, m_strFiled, m_strAnswer, m_strHearing, m_strBrief, m_strMemo, m_strHistory;
    CString m_strPrincipal, m_strInterest, m_strTotal, m_strStamp;
    int m_nInstance = 0, m_nAuthor = 0, m_bAllCourts = 0, m_bDistrict = 0, m_bSummary = 0;
    CString m_pendingHistory;
    // The two dates as the dialog showed them: a text left as shown keeps the moment the claim holds
    // (the filing date shows without its time of day, and no date shows its seconds).
    CString m_strFiledShown, m_strHearingShown;
    // The deadlines as the claim held them: an older version's that names no day is kept while left so.
    CString m_strAnswerShown, m_strBriefShown;

    void FillCourtCombo();
    void BuildHistory();
    void EnableOverpaymentSection(bool on);
    void BuildRecordsFromLoans();
    void FillRecordList();
    void RecomputeTotals();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPickDate(UINT id);
    afx_msg void OnFilter(UINT id);
    afx_msg void OnCourtDetail();
    afx_msg void OnNewCourt();
    afx_msg void OnFaxSearch();
    afx_msg void OnCourtLog();
    afx_msg void OnAddHistory();
    afx_msg void OnEndLawsuit();
    afx_msg void OnKindCloseUp();
    afx_msg void OnRecordAdd();
    afx_msg void OnRecordEdit();
    afx_msg void OnRecordDelete();
    afx_msg void OnRecordUp();
    afx_msg void OnRecordDown();
    afx_msg void OnRecordsRightClick();
    afx_msg void OnRecordsDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnStampCalc();
    afx_msg void OnTotalsKillFocus();
    DECLARE_MESSAGE_MAP()

private:
    // The claim's court id from the court name; false (after a message) when no court has that name.
    bool TakeCourtIdFromName(const char* message);
    void EditRecord(int index);
    int SelectedRecord() const;
    void HideControlsById();

    CCust& m_cust;
    CSaikens& m_claim;
    CComboBox m_comboCourt, m_comboKind, m_comboInstance;
    CFlxGrid m_records;
};

// The dialog as the lawsuit status list opens it for a claim (the list's hook in the program).
CMenuArbCourt::CArbDetailResult RunArbDetail(CCust& cust, CSaikens& claim, CWnd* parent);
