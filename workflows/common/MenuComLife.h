// Tab 2 "生活の状況": the household budget (income and expense items) and the bonus months.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "workflows/common/CommonPage.h"

class CCust;
class CRecPay;

class CMenuComLife : public CCommonPage {
public:
    enum {
        IDD = 231, IDC_EDIT = 1092, IDC_ADD_INCOME = 1384, IDC_ADD_EXPENSE = 1385, IDC_DELETE = 1078,
        IDC_PRINT = 1240, IDC_SUMMER = 1388, IDC_WINTER = 1389, IDC_GRID = 1075,
    };
    enum { kRefreshTimer = 4098 };

    explicit CMenuComLife(CMenuCommon* host);
    void SaveToCase();
    void StoreBeforeLeaving() override { SaveToCase(); }
    void FillGrid();
    CFlxGrid& Grid() { return m_grid; }
    // The item each grid row shows (null for fixed and empty rows).
    CRecPay* ItemOfRow(int row) const;
    int ExpenseRow() const { return 4 + m_incomeBlock; }

    CString m_summer, m_winter;
    int m_payMonth = 0, m_paySummer = 0, m_payWinter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnEdit();
    afx_msg void OnAddIncome();
    afx_msg void OnAddExpense();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void Refresh();
    void SetCell(int row, int col, const CString& text, int align, COLORREF back = 0xFFFFFF);
    // Edits an item in dialog 233 or 234; true on OK.
    bool EditItem(CRecPay& item, bool income, bool empty = false);
    void AddItem(bool income);

    int m_incomeBlock = 4, m_expenseBlock = 12;
    std::vector<CRecPay*> m_rowItems;
    CRect m_rcInitial, m_rcGrid;
    CFlxGrid m_grid;
};

// Dialogs 233 "収入の詳細" and 234 "支出の詳細": one item's name and three amounts.
class CIncome : public CDialog {
public:
    enum { IDD = 233, IDC_NAME = 1390, IDC_MONTHLY = 1289, IDC_SUMMER = 1290, IDC_WINTER = 1291 };
    explicit CIncome(CWnd* parent = nullptr, UINT idd = IDD);
    CString m_name, m_monthly, m_summer, m_winter;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CExpense : public CIncome {
public:
    enum { IDD = 234 };
    explicit CExpense(CWnd* parent = nullptr) : CIncome(parent, IDD) {}
};

// Household sums in 64 bits; false (with the message to show) when an amount leaves int32.
struct CHouseholdTotals {
    LONGLONG income[3] = {0, 0, 0};
    LONGLONG expense[3] = {0, 0, 0};
};
CHouseholdTotals SumHousehold(const CCust& cust);
// Seeds an empty item list from the office's income and expense item names.
void SeedHousehold(CCust& cust, const CString& incomeText, const CString& expenseText);
