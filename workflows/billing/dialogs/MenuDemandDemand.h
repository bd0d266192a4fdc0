// The invoice page (tab "今月請求"): this month's invoice or a preview of it, the invoices issued so
// far, and the commands that create, print, pay and delete invoices.
#pragma once

#include "controls/FlxGrid.h"
#include "model/Date.h"
#include "workflows/billing/dialogs/BillingPage.h"

class CMenuDemandDemand : public CBillingTabPage {
public:
    enum {
        IDD = 363,
        IDC_CURRENT = 1075,
        IDC_HISTORY = 1076,
        IDC_STATE = 1143,
        IDC_DUE = 1115,
        IDC_AMOUNT = 1607,
        IDC_DEPOSIT = 1421,
        IDC_CURRENT_GROUP = 1412,
        IDC_HISTORY_GROUP = 1413,
        IDC_CREATE = 1047,
        IDC_RECEIPT = 1409,
        IDC_MARK_BILLED = 1429,
        IDC_CREATE_NEXT = 1790,
        IDC_DELETE = 1046,
        IDC_DETAIL = 1130,
        IDC_MARK_PAID = 1040,
        IDC_HINT = 1183,
        IDC_LEGEND_FIRST = 1414,
        IDC_LEGEND_LAST = 1419,
    };
    enum { kHistoryTimer = 4098, kCurrentTimer = 4099 };
    explicit CMenuDemandDemand(CBillingTabHost* host);

    void SaveToCase() override;
    bool CanLeave() override;
    void FillHistoryList();
    void FillCurrentBill();
    void RefreshButtonNames();

    CFlxGrid& CurrentGrid() { return m_current; }
    CFlxGrid& HistoryGrid() { return m_history; }

    CString m_strState, m_strDue, m_strAmount, m_strDeposit;

    afx_msg void OnCreateBill();
    afx_msg void OnCreateNextBill();
    afx_msg void OnMarkBilled();
    afx_msg void OnReceipt();
    afx_msg void OnDeleteBill();
    afx_msg void OnMarkPaid();
    afx_msg void OnBillDetail();
    afx_msg void OnRclickHistory();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDblclkHistory(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // The issued invoice of a list row (row 1 the newest); -1 outside.
    INT_PTR BillIndexOfRow(int row) const;
    // After a receipt, a deletion or the detail dialog: 預り金 at once, both grids again after 500 ms.
    void RefreshLater();
    // Makes the invoice of month, dated issued, when it has none; false when it still has none.
    bool EnsureBill(const CDate& issued, const CDate& month);
    // 状態, 支払期限 and 請求額 as the last fill computed them.
    void ShowTexts();
    // 預り金 shows the case's figure.
    void ShowDeposit();
    // Whether the clerk changed 預り金 since the page last showed a figure there.
    bool DepositTyped();
    // A figure the clerk typed into 預り金 goes into the case; a figure the page showed is never
    // stored back, so a command that moved the money since keeps what it did.
    void StoreTypedDeposit();

    CFlxGrid m_current, m_history;
    // The last of the grids' menu asks taken (see NextMenuAsk).
    unsigned m_menuAskTaken = 0;
    CLegendSwatch m_legend[3];
    CString m_strDepositShown;
    CRect m_rcInitial;
    std::vector<std::pair<int, CRect>> m_layout;
};
