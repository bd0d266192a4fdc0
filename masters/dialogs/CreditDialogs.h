// Dialogs 204, 201 and 215: enter, view or edit one creditor record, and change a case creditor's branch.
#pragma once

#include <functional>
#include <vector>

#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Credit.h"

class CCust;

// The fields and the postal-code button that dialogs 204 and 201 share.
class CCreditForm : public CDialog {
public:
    enum {
        IDC_OFFICIAL = 1243, IDC_SHORT = 1244, IDC_BRANCH = 1220, IDC_POSTAL = 1094, IDC_POSTAL_FIND = 1095,
        IDC_ADDRESS = 1170, IDC_BUILDING = 1097, IDC_PHONE = 1105, IDC_FAX = 1106, IDC_REGISTER = 1090,
        IDC_HONTEN_ID = 1252, IDC_HONTEN_NAME = 1253, IDC_HONTEN_POSTAL = 1254, IDC_HONTEN_ADDRESS = 1255,
        IDC_HONTEN_REP = 1256, IDC_HONTEN_SELECT = 1257, IDC_HONTEN_EDIT = 1258, IDC_BRANCH_EDIT = 1259,
        IDC_DELETE = 1078
    };
    CCreditForm(UINT id, CWnd* pParent);

    CString m_officialName, m_shortName, m_branchName, m_postalCode, m_address, m_building, m_phone, m_fax;
    int m_register = 0;
    int m_hontenId = 0;
    CString m_hontenName, m_hontenPostal, m_hontenAddress, m_hontenRep;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Converts the address, building, postal code, phone and fax the clerk changed to half-width
    // letters and digits.
    void NormaliseFields();
    // Those five fields as the dialog was given them.
    std::vector<CString> m_given;
    afx_msg void OnPostalFromAddress();
    DECLARE_MESSAGE_MAP()
};

class CNewCredit : public CCreditForm {
public:
    enum { IDD = 204 };
    explicit CNewCredit(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPostalKillFocus();
    DECLARE_MESSAGE_MAP()

    CZenEdit m_editOfficial, m_editShort, m_editBranch, m_editAddress, m_editBuilding;
    CHankakuEdit m_editPostal, m_editPhone, m_editFax;
};

class CViewCredit : public CCreditForm {
public:
    enum { IDD = 201, IDC_RESULT_DELETE = 1078 };
    explicit CViewCredit(CWnd* pParent = nullptr);

    int m_mode = 0;  // 0 show, 1 edit
    // Picks a head office: in with the current id, out with the chosen one; false when cancelled.
    // Empty until the head-office picker is installed.
    static std::function<bool(int& hontenId)>& PickHeadOffice();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnHontenEdit();
    afx_msg void OnDelete();
    DECLARE_MESSAGE_MAP()
};

class CChangeAddress : public CDialog {
public:
    enum { IDD = 215, IDC_NAME = 1281, IDC_BRANCHES = 1261, IDC_INFO = 1091, IDC_NEW_BRANCH = 1266,
           IDC_OTHER_PREFS = 1267, IDC_OTHER_COMPANY = 1346 };
    explicit CChangeAddress(CWnd* pParent = nullptr);

    CString m_shortName;       // the creditor's company (read-only edit)
    CCust* m_pCust = nullptr;  // the open case
    CString m_branch;
    CString m_info;
    // The chosen creditor after OK: a record of a list, or one made for the case only (flag 0x800000),
    // which then belongs to the caller.
    CCredit* m_pCredit = nullptr;
    CListBox m_list;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void FillBranches();
    void ResetChoice();
    void OnCancel() override;
    afx_msg void OnSelectBranch();
    afx_msg void OnOtherPrefs();
    afx_msg void OnNewBranch();
    afx_msg void OnOtherCompany();
    DECLARE_MESSAGE_MAP()
};
