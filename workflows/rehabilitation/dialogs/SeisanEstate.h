// The real-estate rows of the liquidation page (不動産の詳細): the property's register entries on the
// page of its type (land, house with its site, condominium unit with its site right), the mortgages
// registered on it, and on the category row the two register documents.
#pragma once

#include <memory>

#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "gui/Dialog.h"

class CCust;
class CMortgage;
class CSeisanItem;

// A property page over the row's strings: filled when it opens, written back by Commit.
class CSeisanPropertyPage : public CDialog {
public:
    CSeisanPropertyPage(UINT idd, int type, CSeisanItem& item, const CString& debtorName);
    void Commit();

protected:
    BOOL OnInitDialog() override;

private:
    int m_nType;
    CSeisanItem& m_item;
    CString m_strDebtor;
};

class CSeisanLand : public CSeisanPropertyPage {
public:
    enum { IDD = 314 };
    CSeisanLand(CSeisanItem& item, const CString& debtorName);
};

class CSeisanHouse : public CSeisanPropertyPage {
public:
    enum { IDD = 315 };
    CSeisanHouse(CSeisanItem& item, const CString& debtorName);
};

class CSeisanMansion : public CSeisanPropertyPage {
public:
    enum { IDD = 316 };
    CSeisanMansion(CSeisanItem& item, const CString& debtorName);
};

// The category row's page: the property list and the mortgage list of the case.
class CSeisanDoc : public CDialog {
public:
    enum { IDD = 317, IDC_PROPERTY_LIST = 1608, IDC_MORTGAGE_LIST = 1609 };
    explicit CSeisanDoc(CCust* cust);
    afx_msg void OnPropertyList();
    afx_msg void OnMortgageList();
    void ApplyButtonNames();

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()

private:
    void Request(const char* title, const char* pattern, UINT controlId);
    CCust* m_pCust;
};

// One mortgage (抵当権の詳細): free texts, taken as entered.
class CTeitoukenInfo : public CDialog {
public:
    enum {
        IDD = 320, IDC_PICK_DATE = 1007, IDC_DAMAGES = 1263, IDC_CONTRACT_DATE = 1579, IDC_MORTGAGEE = 1685,
        IDC_SUBROGATED = 1686, IDC_FORMER = 1687, IDC_INTEREST = 1689, IDC_INTEREST_DAYS = 1690,
        IDC_DAMAGES_DAYS = 1692, IDC_DEBTOR = 1694, IDC_REGISTRATION = 1695, IDC_AMOUNT = 1696,
    };
    CTeitoukenInfo(CCust* cust, CWnd* parent = nullptr);
    void Load(const CMortgage& m);
    void Store(CMortgage& m) const;

    int m_bSubrogated = 0;
    CString m_strMortgagee, m_strFormer, m_strContractDate, m_strAmount, m_strInterest, m_strInterestDays,
        m_strDamages, m_strDamagesDays, m_strDebtor, m_strRegistration;
    // The contract date as given: an older version's that names no day is kept while left so.
    CString m_contractDateLoaded;

    afx_msg void OnSubrogated();
    afx_msg void OnPickDate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    CCust* m_pCust;
};

class CSeisanEstate : public CDialog {
public:
    enum {
        IDD = 312, IDC_TYPE = 1221, IDC_PRICE_LABEL = 1146, IDC_PRICE = 1290, IDC_CLEANUP = 1291, IDC_PAGE_AREA = 1149,
        IDC_MORTGAGES = 1075, IDC_ADD = 1076, IDC_EDIT = 1092, IDC_DELETE = 1078,
    };
    enum { kPageLand = 0, kPageHouse = 1, kPageMansion = 2, kPageDocuments = 3 };
    CSeisanEstate(CSeisanItem& item, CCust* cust, CWnd* parent = nullptr);
    ~CSeisanEstate() override;

    // Set by the caller before the dialog runs; the amounts are read back after OK.
    bool m_bCategoryRow = false;
    int m_nPrice = 0, m_nCleanup = 0;

    void ShowPage(int page);
    bool CommitPage();
    void FillMortgageList();
    int CurrentPage() const { return m_nPage; }
    CDialog* Page() const { return m_page.get(); }
    afx_msg void OnTypeChanged();
    afx_msg void OnAddMortgage();
    afx_msg void OnEditMortgage();
    afx_msg void OnDeleteMortgage();
    CFlxGrid m_grid;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL DestroyWindow() override;
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void ClosePage();
    void Changed();
    CSeisanItem& m_item;
    CCust* m_pCust;
    int m_nType = 0;
    int m_nPage = -1;
    std::unique_ptr<CDialog> m_page;
    CNumEdit m_editPrice, m_editCleanup;
};
