// The household of the disposable-income page: one person (再生債務者及び被扶養者の情報), the list of
// the debtor and the dependants (再生債務者の扶養家族一覧) and the income with its taxes.
#pragma once

#include <memory>

#include "controls/FlxGrid.h"
#include "gui/Dialog.h"

class CAddressAid;
class CCust;
class CPerson;

class CPersonInfo : public CDialog {
public:
    enum {
        IDD = 301, IDC_NAME = 1093, IDC_RELATION = 1364, IDC_BIRTHDAY = 1161, IDC_PICK_DATE = 1007,
        IDC_APART = 1585, IDC_ADDRESS = 1096, IDC_ADDRESS_POPUP = 1171, IDC_OWNED = 1587, IDC_RENTED = 1588,
        IDC_MAY_LOSE = 1589, IDC_KEEPS = 1590, IDC_LOAN = 1591, IDC_RENT = 1592, IDC_CHOSEN = 1165, IDC_CLOSED = 1164,
    };
    explicit CPersonInfo(CWnd* parent = nullptr);
    ~CPersonInfo() override;

    CString m_strName, m_strRelation, m_strBirthday, m_strAddress, m_strLoan, m_strRent;
    int m_bApart = 0;
    int m_nOwned = 0;   // 0: owns the home, 1: rents
    int m_nMayLose = 0; // 0: may lose ownership, 1: keeps it
    bool m_bDebtor = false;

    // Fills the fields from the person and back (the date read with its message).
    void Load(const CPerson& p);
    void Store(CPerson& p) const;

    void UpdateControls();
    afx_msg void OnAddressButton();
    afx_msg void OnAddressChosen();
    afx_msg void OnAddressPopupClosed();
    afx_msg void OnPickDate();
    afx_msg void OnAnswer();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL DestroyWindow() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    // The popups' notification buttons are not for the user.
    void HideSinks();
    std::unique_ptr<CAddressAid> m_aid;
};

class CFamilyList : public CDialog {
public:
    enum { IDD = 300, IDC_LIST = 1075, IDC_EDIT = 1092, IDC_ADD = 1076, IDC_DELETE = 1078 };
    CFamilyList(CCust& cust, CWnd* parent = nullptr);

    afx_msg void OnEdit();
    afx_msg void OnAdd();
    afx_msg void OnDelete();
    void FillList();
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CCust& m_cust;
};

class CIncomeInfo : public CDialog {
public:
    enum { IDD = 303, IDC_INCOME = 1594, IDC_INCOME_TAX = 1595, IDC_CITY_TAX = 1596, IDC_INSURANCE = 1597 };
    explicit CIncomeInfo(CWnd* parent = nullptr);
    int m_nIncome = 0, m_nIncomeTax = 0, m_nCityTax = 0, m_nInsurance = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
