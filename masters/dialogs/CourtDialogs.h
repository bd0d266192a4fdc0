// Dialogs 167, 169 and 166: a court with its departments, one department, and choosing a court.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/MasterRecords.h"

class CCourtSubInfo : public CDialog {
public:
    enum { IDD = 169, IDC_NAME = 1093, IDC_PHONE = 1105, IDC_FAX = 1106 };
    explicit CCourtSubInfo(CWnd* pParent = nullptr);
    CString m_name, m_phone, m_fax;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCourtInfo : public CDialog {
public:
    enum {
        IDD = 167, IDC_NAME = 1093, IDC_POSTAL = 1094, IDC_POSTAL_FIND = 1095, IDC_ADDRESS = 1096,
        IDC_BUILDING = 1097, IDC_PHONE = 1098, IDC_GRID = 1075, IDC_ADD = 1076, IDC_CHANGE = 1092,
        IDC_DELETE_SUB = 1078, IDC_DELETE_COURT = 1859
    };
    explicit CCourtInfo(CWnd* pParent = nullptr);

    CString m_name, m_postalCode, m_address, m_building, m_phone;
    int m_allowDelete = 0;
    int m_courtId = 0;
    CString m_subName, m_subPhone, m_subFax;  // the department chosen by OK
    std::vector<int> m_rowIndex;               // grid data row -> index in the department list
    // Departments added while the dialog was open; removed again when it is cancelled.
    std::vector<CCourtSub*> m_added;
    CFlxGrid m_grid;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void FillGrid();
    // The department list index of the selected grid row, or -1.
    int SelectedSub() const;
    afx_msg void OnPostalFromAddress();
    afx_msg void OnAddSub();
    afx_msg void OnChangeSub();
    afx_msg void OnDeleteSub();
    afx_msg void OnDeleteCourt();
    DECLARE_MESSAGE_MAP()

    CZenEdit m_editName, m_editAddress, m_editBuilding;
    CHanEdit m_editPostal, m_editPhone;
};

class CSelCourt3 : public CDialog {
public:
    enum { IDD = 166, IDC_COURTS = 1087, IDC_OTHER_PREFS = 1090, IDC_INFO = 1091, IDC_DEPARTMENT = 1521,
           IDC_ADD = 1076, IDC_CHANGE = 1092 };
    explicit CSelCourt3(CWnd* pParent = nullptr);

    int m_excludeSummary = 0;
    int m_courtId = 0;
    CCourt* m_pCourt = nullptr;
    CString m_courtName;
    CString m_info;
    int m_otherPrefs = 0;
    CString m_department;
    CComboBox m_combo;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void FillList();
    void ShowCourt(const CCourt& court, const char* phoneLabel);
    CCourt* FindByName(const CString& name);
    afx_msg void OnCloseUp();
    afx_msg void OnOtherPrefs();
    afx_msg void OnAdd();
    afx_msg void OnChange();
    DECLARE_MESSAGE_MAP()
};
