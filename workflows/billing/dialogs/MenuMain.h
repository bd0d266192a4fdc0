// The bulk window (一括処理メニュー) over every billed debtor, and its invoices page: each debtor's
// amount, due date and state for a month, opening a case at its billing page, and the marks that
// bill, unbill or pay a debtor's month.
#pragma once

#include <utility>
#include <vector>

#include "controls/FlxGrid.h"
#include "controls/PaintedControls.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/Date.h"
#include "workflows/billing/dialogs/BillingPage.h"

class CCust;
class CMenuMain;

class CMenuPage1 : public CDialog {
public:
    enum {
        IDD = 381,
        IDC_MONTH = 1023,
        IDC_GRID = 1075,
        IDC_MARK_UNISSUED = 1620,
        IDC_MARK_ISSUED = 1621,
        IDC_MARK_PAID = 1622,
        IDC_MARK_ALL = 1429,
        IDC_SEARCH = 1619,
        IDC_PRINT_EACH = 1240,
        IDC_PRINT_ALL = 1205,
        IDC_LABELS = 1146,
        IDC_CSV = 1241,
        IDC_RECONCILE = 1625,
        IDC_LEGEND = 1626,  // the legend's five swatches, 1626 to 1630
    };
    explicit CMenuPage1(CMenuMain* owner);

    void FillMonthCombo(bool allMonths);
    void FillRow(int row, const CCust& cust);
    void RefreshList();
    // The quick receipt of one debtor (already reloaded and locked): what it owes up to the month.
    // refused: the names of the cases the held money refused, told once by the caller.
    void QuickReceipt(CCust& cust, std::vector<CString>* refused = nullptr);
    CFlxGrid& Grid() { return m_grid; }
    CDate m_month;
    // The months the month list shows, in its order (その他 follows them).
    std::vector<CDate> m_listMonths;
    // The receipt date and method, asked once per page; day 0 while not chosen.
    CDate m_receiptDate = CDate(0, 0, 0);
    int m_nMethod = 1;

    afx_msg void OnCloseupMonth();
    afx_msg void OnMarkUnissued();
    afx_msg void OnMarkIssued();
    afx_msg void OnMarkPaid();
    afx_msg void OnRclickList();
    afx_msg void OnMarkAllBilled();
    afx_msg void OnReconcile();
    afx_msg void OnPrintEach();
    afx_msg void OnPrintAll();
    afx_msg void OnLabels();
    afx_msg void OnSearchDebtor();
    afx_msg void OnExportCsv();
    // The notice of the debtor at a position of the bulk list: its month's invoice made first
    // (under the debtor lock) when it is missing. False when the lock was refused or no notice was
    // made (no form chosen, or the document failed).
    bool PrintFor(size_t position, bool printAtOnce);
    // A double click on a row: the case opens at its billing page; with ctrl a quick receipt.
    void OpenRow(int row, bool ctrl);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg void OnDblclkList(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Applies a change to every selected debtor under its lock; stops at the first refused lock.
    void ForSelected(const std::function<void(CCust&)>& change);
    CMenuMain* m_pOwner;
    CFlxGrid m_grid;
    CComboBox m_combo;
    CLegendSwatch m_legend[5];
    bool m_bLaidOut = false;
    CRect m_rcGrid;
    // The buttons right of the search, as laid out at first.
    std::vector<std::pair<int, CRect>> m_buttons;
};

class CMenuMain : public CDialog {
public:
    enum { IDD = 380, IDC_TAB = 1618, IDC_STATUS = 1143, IDC_PAGE_AREA = 1149 };
    // debtors: the bulk list, borrowed from the main list.
    CMenuMain(std::vector<CCust*> debtors, CWnd* parent = nullptr);
    ~CMenuMain() override;
    BOOL DestroyWindow() override;

    const std::vector<CCust*>& Debtors() const { return m_debtors; }
    CDialog* CurrentPage() const { return m_pPage; }
    void SetStatusText(const CString& text);
    // Forgets the cases the transfer files left out (their record in the data folder), as a folder an
    // older build made its last file in: each test starts from none.
    static void ForgetTransferLeftOut();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override {}
    afx_msg void OnSelchangeTab(NMHDR* hdr, LRESULT* result);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    void CreatePage(int tab);
    void DeletePage();
    // The page area as the window has grown or shrunk since it opened.
    CRect PageRect();
    std::vector<CCust*> m_debtors;
    CDialog* m_pPage = nullptr;
    CTabCtrl m_tab;
    CStatusBox m_status;
    CGrippie m_grip;
    CRect m_rcInitial, m_rcTab, m_rcPage, m_rcStatus, m_rcClose, m_rcDesktop;
};

// 確認: whether to go on asking before each debtor is marked billed.
class CPaymentDone : public CDialog {
public:
    // OK: 残り全て (this case and the rest without asking); IDC_BILL_ONE: 請求済みに (this case, then ask
    // again); the close box and Esc back out (IDCANCEL, nothing changed).
    enum { IDD = 462, IDC_TEXT = 1146, IDC_BILL_ONE = 1147 };
    explicit CPaymentDone(CWnd* parent = nullptr);
    CString m_strText;

    afx_msg void OnBillOne();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// 書類を作成する債務者の選択: the debtors to make notices for (several may be chosen).
class CSelectCust : public CDialog {
public:
    enum { IDD = 383, IDC_LIST = 1075, IDC_SELECT_ALL = 1080, IDC_AT_ONCE = 1081 };
    explicit CSelectCust(CWnd* parent = nullptr);
    std::vector<CString> m_names;
    // After OK: the chosen entries, top first.
    std::vector<int> m_chosen;
    int m_bAtOnce = 0;

    afx_msg void OnSelectAll();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    CListBox m_list;
    bool m_bAllChosen = false;
};

// 集計の期間の指定: the period of the deposit list.
class CGetFrom : public CDialog {
public:
    enum { IDD = 488, IDC_FROM = 1634, IDC_TO = 1636, IDC_FROM_PICK = 1815, IDC_TO_PICK = 1816 };
    explicit CGetFrom(CWnd* parent = nullptr);
    CString m_strFrom, m_strTo;
    // As read on OK: the dialog stays open on a date that does not read.
    CDate m_from, m_to;

    afx_msg void OnFromDateButton();
    afx_msg void OnToDateButton();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};

// 入金一覧表: the period asked, then the deposit list over all debtors.
void RunDepositListReport(CWnd* parent);

// The date and method of a receipt (入金日と方法の選択).
class CDateMethod : public CDialog {
public:
    enum { IDD = 385, IDC_DATE = 1023, IDC_PICK = 1007, IDC_BROUGHT = 1026, IDC_TRANSFER = 1027, IDC_OTHER = 1028 };
    explicit CDateMethod(CWnd* parent = nullptr);
    CString m_strDate;
    int m_nMethod = 0;
    // As read on OK: the dialog stays open on a date that does not read.
    CDate m_date;

    afx_msg void OnPickDate();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()
};
