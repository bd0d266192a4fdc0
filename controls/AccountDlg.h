// Bank-account editors (short and detailed) and the picker of a claim's creditor.
#pragma once

#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Cust.h"

class CAccount;
class CCredit;
class CCust;

class CAccountSmall : public CDialog {
public:
    enum {
        IDD = 194,
        IDC_BANK = 1219,
        IDC_BRANCH = 1220,
        IDC_KIND = 1221,
        IDC_NUMBER = 1222,
        IDC_HOLDER = 1223,
        IDC_READING = 1224,
        IDC_DETAIL = 1091,
        IDC_SEARCH = 1109,
    };
    explicit CAccountSmall(CWnd* parent = nullptr);

    int searchClaimId = 0;
    CString bankName, branchName, accountKind, accountNumber, holderName, holderReading;
    CAccount* account = nullptr;
    // A case file the search cannot read is named once while the dialog is open, not at each search.
    CCaseReadErrors m_unread;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDetail();
    afx_msg void OnSearch();
    void SearchAccount();
    void Store();
    DECLARE_MESSAGE_MAP()
};

class CAccountLarge : public CDialog {
public:
    enum { IDD = 458, IDC_BANK_CODE = 1746, IDC_BRANCH_CODE = 1747, IDC_CUSTOMER = 1748 };
    explicit CAccountLarge(CWnd* parent = nullptr);

    CString bankName, bankCode, branchName, branchCode, accountKind, accountNumber, holderName, holderReading,
        customerCode;
    CAccount* account = nullptr;
    CComboBox bankList;
    CComboBox branchList;
    CHankakuEdit readingEdit;
    CZenEdit holderEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnBankCloseUp();
    afx_msg void OnBranchCloseUp();
    afx_msg void OnBankCodeKillFocus();
    afx_msg void OnBranchCodeKillFocus();
    void FillBranches(int bankCode);
    // Takes the bank of code: its branches fill the branch list, and a branch held from another bank
    // is kept only as the new bank's branch of the same name.
    void FollowBank(int bankCode);
    // Shows a name in its list: its row, or a row added for it (holding code) when the list has none,
    // since a list that takes no typing shows nothing but its rows.
    void ShowName(CComboBox& list, const CString& name, int code);
    DECLARE_MESSAGE_MAP()

private:
    // The bank whose branches the branch list holds (0: none).
    int m_nBranchesOf = 0;
};

class CSelCredit2 : public CDialog {
public:
    enum { IDD = 170, IDC_LIST = 1075, IDC_OTHER = 1107 };
    explicit CSelCredit2(CWnd* parent = nullptr);
    ~CSelCredit2() override;

    CCredit* chosenCredit = nullptr;
    int chosenClaimId = 0;
    CCust* cust = nullptr;
    int chosenRow = 0;
    int allowOtherDebtor = 0;
    int otherDebtorIndex = -1;
    CListBox list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnOtherDebtor();
    void FillClaims();
    DECLARE_MESSAGE_MAP()
};
