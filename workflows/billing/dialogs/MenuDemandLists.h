// The list pages of workflow 5: the cash ledger (大福帳), the receipts and the remittances, each a
// grid over the case's records refilled after every change.
#pragma once

#include "controls/FlxGrid.h"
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
    afx_msg void OnGridDblClk(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    void RefreshLater() { SetTimer(kRefreshTimer, 500); }

    CFlxGrid m_grid;
    CRect m_rcInitial, m_rcGrid;
};

// The cash ledger with its running balances; the column widths are kept in "daifuku_col".
class CMenuDemandHistory : public CBillingListPage {
public:
    enum { IDD = 364 };
    explicit CMenuDemandHistory(CBillingTabHost* host);
    void FillGrid() override;
    void SaveColumnWidths();
    void SaveToCase() override { SaveColumnWidths(); }
};

// The receipts; a double click offers to take one back.
class CMenuDemandReceipt : public CBillingListPage {
public:
    enum { IDD = 365 };
    explicit CMenuDemandReceipt(CBillingTabHost* host);
    void FillGrid() override;
    void OnRowDoubleClick(int row) override;
};

// The remittances by month and creditor; a double click flips one between sent and not sent.
class CMenuDemandSend : public CBillingListPage {
public:
    enum { IDD = 366 };
    explicit CMenuDemandSend(CBillingTabHost* host);
    void FillGrid() override;
    void OnRowDoubleClick(int row) override;
};
