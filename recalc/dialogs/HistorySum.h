// The creditor-and-claims dialog of one claim: the creditor's data, the claim's amounts, its
// guarantors and remark, and the list of its loans, each opening in the history dialog; loans are
// added, deleted, copied, moved, reordered, combined on trial and carried over.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "controls/PaintedControls.h"
#include "controls/ResizeAnchors.h"
#include "gui/Dialog.h"

class CCust;
class CSaikens;
class CTrade;

class CHistorySum : public CDialog {
public:
    enum {
        IDD = 209,
        IDC_CREDITOR = 1301,
        IDC_PHONE = 1302,
        IDC_FAX = 1303,
        IDC_CREDITOR_EDIT = 1304,
        IDC_CONTACT = 1305,
        IDC_MEMBER = 1306,
        IDC_CARD = 1307,
        IDC_RATING = 1308,
        IDC_STATUS = 1309,
        IDC_HEARD = 1310,
        IDC_CLAIMED = 1311,
        IDC_RECALCULATED = 1312,
        IDC_UNPAID = 1313,
        IDC_TOTALS = 1314,
        IDC_GUARANTORS = 1315,
        IDC_GUARANTOR_SET = 1316,
        IDC_CONTRACT = 1317,
        IDC_FIRST_BORROWING = 1318,
        IDC_REMARKS = 1319,
        IDC_LIST = 1075,
        IDC_DETAIL = 1320,
        IDC_ADD_LOAN = 1321,
        IDC_DELETE = 1322,
        IDC_COMBINE = 1323,
        IDC_CARRY = 1324,
        IDC_NEGOTIATE = 1325,
        // Ends the dialog after 債権者と交渉.
        ID_NEGOTIATE_RESULT = 1826,
        // The list's context menu.
        ID_MOVE_LOAN = 1330,
        ID_COMBINE_SELECTED = 1331,
        ID_CARRY_SELECTED = 1332,
        ID_COPY_LOAN = 1333,
        ID_LOAN_UP = 1334,
        ID_LOAN_DOWN = 1335,
        ID_SORT_LOANS = 1336,
    };
    CHistorySum(CCust& cust, CSaikens& claim, CWnd* parent = nullptr);

    CFlxGrid& List() { return m_list; }
    // Loan positions of the selected list rows, ascending.
    std::vector<int> SelectedLoans() const;

    CString m_creditor, m_phone, m_fax, m_contact, m_member, m_card, m_rating, m_status;
    CString m_heard, m_claimed, m_recalculated, m_unpaid, m_guarantors, m_contract, m_remarks;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDetail();
    afx_msg void OnAddLoan();
    afx_msg void OnDelete();
    afx_msg void OnCombine();
    afx_msg void OnCarry();
    afx_msg void OnTotals();
    afx_msg void OnGuarantors();
    afx_msg void OnFirstBorrowing();
    afx_msg void OnNegotiate();
    afx_msg void OnCreditorEdit();
    afx_msg void OnListDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnListRClick();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info) { m_anchors.GetMinMaxInfo(info); }
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void StoreFields();
    bool ContractDateRead();
    // The loan the buttons act on: the only loan, or the selected one; -1 (after message) when none.
    int ChosenLoan(const char* noSelectionMessage) const;
    // Opens the history of loan i with the case's overpayment rate as the setting.
    void OpenHistory(int i);
    void Save();
    void Combine(const std::vector<int>& selection);
    void Carry(const std::vector<int>& selection);
    void SwapLoans(int a, int b);
    void SortLoans();
    // Loan i goes to claim claimRow of the debtor at debtorIndex of the debtor list.
    void MoveToOtherDebtor(int i, int debtorIndex, int claimRow);
    // The changed creditor into the user creditor list, other branches and other cases.
    void RegisterCreditor(const class CCredit& before);

    CCust& m_cust;
    CSaikens& m_claim;
    CFlxGrid m_list;
    CNumEdit m_heardEdit, m_claimedEdit, m_recalculatedEdit, m_unpaidEdit;
    CGrippie m_grip;
    CResizeAnchors m_anchors;
};

// The first row's date of a loan (0 when it has none), the balance stored in its last row.
CTime LoanStartDate(const CTrade& loan);
int LoanLastBalance(const CTrade& loan);
