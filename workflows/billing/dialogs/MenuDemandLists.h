// The list pages of workflow 5: the cash ledger (大福帳), the receipts and the remittances, each a
// grid over the case's records refilled after every change.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "gui/Controls.h"
#include "workflows/billing/dialogs/BillingPage.h"

// One grid filling the page; the variants differ in their columns, rows and double-click.
class CBillingListPage : public CBillingTabPage {
public:
    enum { IDC_GRID = 1075, kRefreshTimer = 4098 };
    CBillingListPage(UINT idd, CBillingTabHost* host);
    virtual void FillGrid() = 0;
    CFlxGrid& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    virtual void OnRowDoubleClick(int) {}
    // Row 0 is the header; the default acts on rows below it.
    virtual void OnCellDoubleClick(int row, int) {
        if (row >= 1 && row < m_grid.rows) OnRowDoubleClick(row);
    }
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    void RefreshLater() { SetTimer(kRefreshTimer, 500); }

    CFlxGrid m_grid;
    CRect m_rcInitial, m_rcGrid;
};

// Added to the question of a deletion that unsends a remittance the transfer files would not let be
// marked sent again.
extern const char kUnsentUntilFilePaysNote[];

// The cash ledger (大福帳) with its view filter and running balance: deposits, payments out and
// transfers entered, corrected, deleted, marked and reordered within a day; printed and exported.
// The column widths are kept in "daifuku_col".
class CMenuDemandHistory : public CBillingListPage {
public:
    enum {
        IDD = 364,
        IDC_FILTER = 1633,
        IDC_BALANCE = 1421,
        IDC_DEPOSIT = 1468,
        IDC_PAYMENT = 1469,
        IDC_TRANSFER = 1470,
        IDC_CORRECT = 1130,
        IDC_DELETE = 1078,
        IDC_PRINT = 1240,
        IDC_EXPORT = 1278,
        IDC_MARK_BILLED = 1659,
        IDC_MARK_UNBILLED = 1660,
        IDC_MARK_SETTLED = 1661,
        IDC_MARK_UNSETTLED = 1663,
        IDC_UP = 1135,
        IDC_DOWN = 1136,
    };
    explicit CMenuDemandHistory(CBillingTabHost* host);
    void FillGrid() override { RefreshList(); }
    void RefreshList();
    void SaveColumnWidths();
    void SaveToCase() override { SaveColumnWidths(); }
    // The ledger index a grid row shows, -1 for none.
    INT_PTR LineOfRow(int row) const;
    int m_nFilter = 0;
    CString m_strBalance;

    afx_msg void OnCloseupFilter();
    afx_msg void OnDeposit();
    afx_msg void OnPayment();
    afx_msg void OnTransfer();
    afx_msg void OnCorrect();
    afx_msg void OnDelete();
    afx_msg void OnPrint();
    afx_msg void OnExport();
    afx_msg void OnRclickGrid();
    afx_msg void OnMarkBilled() { SetMark(true, true); }
    afx_msg void OnMarkUnbilled() { SetMark(true, false); }
    afx_msg void OnMarkSettled() { SetMark(false, true); }
    afx_msg void OnMarkUnsettled() { SetMark(false, false); }
    afx_msg void OnUp() { Move(true); }
    afx_msg void OnDown() { Move(false); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRowDoubleClick(int) override { OnCorrect(); }
    DECLARE_MESSAGE_MAP()

private:
    INT_PTR SelectedLine() const { return LineOfRow(m_grid.GetSelRow()); }
    void SetMark(bool billed, bool on);
    void Move(bool up);
    CComboBox m_filter;
    std::vector<INT_PTR> m_rowMap;
};

// The receipts, newest first; the selected one can be taken back.
class CMenuDemandReceipt : public CBillingListPage {
public:
    enum { IDD = 365, IDC_CANCEL_RECEIPT = 1078 };
    explicit CMenuDemandReceipt(CBillingTabHost* host);
    void FillGrid() override;
    // The receipt a grid row shows, -1 for none.
    INT_PTR ReceiptOfRow(int row) const;
    afx_msg void OnCancelReceipt();

protected:
    DECLARE_MESSAGE_MAP()
};

// The remittances owed to each creditor (and the office's fee) month by month, built when the page
// opens. A double-click marks one sent or not sent, or a whole month; on the 預り金 row it corrects
// the amount held (with Ctrl: rebuilds the creditor's remittances); on the 支払日 row it opens the
// creditor's remittance settings.
// Told when a double-click would mark sent what the transfer files did not pay.
extern const char kTransferFilesDidNotPay[];

class CMenuDemandSend : public CBillingListPage {
public:
    enum { IDD = 366, IDC_LEGEND_UNSENT = 1361, IDC_LEGEND_SENT = 1365 };
    enum { kRowHeld = 1, kRowPayDay = 2, kFirstMonthRow = 3, kColTotal = 1, kFirstPlanCol = 2 };
    explicit CMenuDemandSend(CBillingTabHost* host);
    void FillGrid() override;
    // The month range and the table's shape, then the values.
    void LayOut();
    void FillValues();
    // What a double-click on the cell does.
    void OnCell(int row, int col, bool ctrl);
    // Year * 12 + month - 1 of the first month row.
    int FirstMonth() const { return m_firstMonth; }
    int MonthRows() const { return m_months; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCellDoubleClick(int row, int col) override;

private:
    const CHensaiPlan* PlanOfColumn(int col) const;
    void CorrectHeld(int claimId);
    void EditSettings(int claimId);
    CLegendSwatch m_legend[2];
    int m_firstMonth = 0;
    int m_months = 0;
};
