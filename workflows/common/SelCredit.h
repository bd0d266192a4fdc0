// Dialog 203 "債権者の登録": modeless; registers creditors of the creditor database into the open
// case through the creditors page. Deletes itself when its window goes.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"

class CCredit;
class CCust;
class CMenuComCredit;

class CSelCredit : public CDialog {
public:
    enum {
        IDD = 203, IDC_COMPANY = 1253, IDC_BRANCH = 1261, IDC_INFO = 1091, IDC_WITH_AMOUNTS = 1263,
        IDC_NEW_CREDIT = 1265, IDC_NEW_BRANCH = 1266, IDC_PREFS = 1267, IDC_OFFICES = 1868, IDC_BANKS = 1869,
        IDC_JA = 1870, IDC_EDIT = 1268,
    };
    explicit CSelCredit(CMenuComCredit* owner);
    BOOL Create(CWnd* parent);

    void FillCompanyList();
    // The database lists were read again: no record of theirs is held any longer.
    void ListsReloaded();
    // Flags a record this dialog made itself; whoever takes it from Chosen() deletes it.
    static constexpr DWORD kTemporary = 0x800000;
    // The chosen record: one of a database list, or one this dialog made (temporary, kTemporary).
    CCredit* Chosen() const { return m_pChosen; }

    CCust* m_pCust = nullptr;
    CMenuComCredit* m_pOwner;
    CString m_info, m_company, m_branch;
    int m_offices = 0, m_banks = 0, m_ja = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnCompanyChange();
    afx_msg void OnBranchChange();
    afx_msg void OnWithAmounts();
    afx_msg void OnNewCredit();
    afx_msg void OnNewBranch();
    afx_msg void OnPrefs();
    afx_msg void OnCategory();
    afx_msg void OnEdit();
    DECLARE_MESSAGE_MAP()

private:
    // The live record of the company and branch: USER.LST first, then CREDIT.LST.
    CCredit* FindRecord();
    void FillBranches();
    void ShowInfo();
    void ForgetChoice();
    // Hands a record without a code to the page as a copy with a case-only id.
    CCredit* ForRegistration(CCredit* record);
    // A record made from CNewCredit's fields; kept in USER.LST or made temporary.
    CCredit* MakeNewRecord(const class CNewCredit& dlg, const char* duplicateMessage);
    // Fills the company list again from the name maps, the company typed or chosen kept.
    void RefillCompanies();

    CCredit* m_pChosen = nullptr;
    bool m_bFromUser = false;
    CComboBox m_companyList;
    CListBox m_branchList;
};
