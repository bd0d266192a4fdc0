/*
 * Edits a case's household budget and works out what the debtor can repay: income less expenses,
 * per month and at the summer and winter bonus. The items live in the case's Housekeeping1 list;
 * the grid is only a view of it, and m_rowItems maps grid rows back to items. Changes go to the
 * list and the grid is refilled shortly after by a timer, so commands that act on a selected row
 * stop the timer and refill first. SaveToCase stores the bonus months and the three differences,
 * and printing calls it before making the document.
 */
#include "workflows/common/MenuComLife.h"

#include <climits>
#include <cmath>
#include <memory>

#include "common/Amount.h"
#include "common/TextConvert.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/FormLayout.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/WorkflowServices.h"

namespace {

using LifeP = CMenuComLife;
// The default lists are comma-separated and go through the same splitting as the user's own lists,
// so a name here cannot contain a comma.
const char kDefaultIncome[] = "給料（本　人）,給料（配偶者）";
const char kDefaultExpense[] =
    "住居費,駐車場代,食費,電気代,ガス代,水道代,電話代,新聞代,保険掛金,月賦代金,医療費,被服代,教育費,交際費,遊興費,その他";
// Both lists need exactly seven entries, as OnInitDialog loops to 7. The texts must match what it
// formats from the stored month, such as "4月", or the combo would select nothing.
const char* const kSummer[] = {"なし", "4月", "5月", "6月", "7月", "8月", "9月"};
const char* const kWinter[] = {"なし", "10月", "11月", "12月", "1月", "2月", "3月"};

CDialogTemplate LifePageTemplate() {
    CDialogTemplate t(LifeP::IDD, "", 292, 221, WS_CHILD);
    int x = 4;
    for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{{LifeP::IDC_EDIT, "修正"},
                                                                              {LifeP::IDC_ADD_INCOME, "収入項目追加"},
                                                                              {LifeP::IDC_ADD_EXPENSE, "支出項目追加"},
                                                                              {LifeP::IDC_DELETE, "削除"},
                                                                              {LifeP::IDC_PRINT, "印刷"}}) {
        // The two longer captions get 56 units and the others 36, which puts the buttons at x = 4,
        // 42, 100, 158 and 196.
        const int w = id == LifeP::IDC_ADD_INCOME || id == LifeP::IDC_ADD_EXPENSE ? 56 : 36;
        t.PushButton(id, text, x, 4, w, 13);
        x += w + 2;
    }
    t.LText(-1,
            "※ この表は、任意整理の分割弁済案作成時の毎月の返済可能額の算定に使います。返済可能額を別な方法で求める場合や、破産・個人再生の場合は入力は不要です。",
            4, 20, 284, 30);
    t.LText(-1, "債務者のボーナス月は、夏", 4, 54, 90, 10);
    t.ComboBox(LifeP::IDC_SUMMER, 94, 52, 40, 100, CBS_DROPDOWNLIST | WS_VSCROLL);
    t.LText(-1, "と、冬", 136, 54, 24, 10);
    t.ComboBox(LifeP::IDC_WINTER, 160, 52, 40, 100, CBS_DROPDOWNLIST | WS_VSCROLL);
    t.LText(-1, "です。", 202, 54, 30, 10);
    t.ListCtrl(LifeP::IDC_GRID, 4, 68, 284, 149, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    t.PushButton(IDOK, "OK", 0, 0, 1, 1);
    t.PushButton(IDCANCEL, "キャンセル", 0, 0, 1, 1);
    return t;
}

// Income and expense dialogs share this layout and the CIncome control ids, which lets EditItem
// and the data exchange treat both alike. Only the id, the title and the words after the name
// differ.
CDialogTemplate ItemTemplate(UINT id, const char* caption, const char* tail) {
    CDialogTemplate t(id, caption, 200, 100);
    t.LText(-1, "項目名：", 6, 8, 34, 10);
    t.ComboBox(CIncome::IDC_NAME, 42, 6, 100, 100, CBS_DROPDOWN | WS_VSCROLL);
    t.LText(-1, tail, 146, 8, 50, 10);
    CFormColumn c(t, 20, 24, 70, 70);
    for (auto [label, cid] : std::initializer_list<std::pair<const char*, int>>{
             {"月々：", CIncome::IDC_MONTHLY}, {"夏期ボーナス時：", CIncome::IDC_SUMMER}, {"冬期ボーナス時：", CIncome::IDC_WINTER}}) {
        // The row position is read before Edit adds the field, so that the yen sign lines up with
        // that same field.
        const int y = c.Y();
        c.Edit(label, cid, ES_RIGHT | ES_AUTOHSCROLL);
        t.LText(-1, "円", c.FieldX() + 74, y + 2, 12, 10);
    }
    t.DefPushButton(IDOK, "OK", 86, 80, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 142, 80, 50, 14);
    return t;
}

namespace {
void RegisterMenuComLifeTemplates() {
    // Each registration runs only if the one before it succeeded.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(LifePageTemplate()) &&
                              AfxRegisterDialogTemplate(ItemTemplate(CIncome::IDD, "収入の詳細", "の収入は、")) &&
                              AfxRegisterDialogTemplate(ItemTemplate(CExpense::IDD, "支出の詳細", "の支出は、"));
}
}  // namespace

// The list takes over each new item, so nothing is freed here. An income of 1 marks income and 0
// marks expense.
void AppendItems(CCust& cust, const CString& text, int income) {
    for (const CString& piece : ListItemsOfText(text, ",")) {
        auto* item = new CRecPay;
        item->isIncome = income;
        item->name = piece;
        cust.Housekeeping1.Add(item);
    }
}

// Totals are summed in 64 bits but the case stores int, so SaveToCase checks each difference with
// this before narrowing it.
bool FitsInt(LONGLONG v) { return v >= INT_MIN && v <= INT_MAX; }

}  // namespace

// Does nothing if the case already has items, so it can run each time the page opens. A case whose
// items were all deleted is filled again on the next opening. Income and expense fall back
// separately; with both texts empty the case gets 2 income and 16 expense items.
void SeedHousehold(CCust& cust, const CString& incomeText, const CString& expenseText) {
    if (cust.Housekeeping1.GetSize() > 0) return;
    // A list that names nothing (spaces, lone commas) is one left empty: the built-in items.
    const auto named = [](const CString& text) { return !ListItemsOfText(text, ",").empty(); };
    AppendItems(cust, named(incomeText) ? incomeText : CString(kDefaultIncome), 1);
    AppendItems(cust, named(expenseText) ? expenseText : CString(kDefaultExpense), 0);
}

// Index 0 is monthly, 1 the summer bonus and 2 the winter bonus, the order of grid columns 2 to 4.
// The 64-bit sums keep many large int amounts from overflowing.
CHouseholdTotals SumHousehold(const CCust& cust) {
    CHouseholdTotals t;
    for (INT_PTR i = 0; i < cust.Housekeeping1.GetSize(); ++i) {
        const CRecPay& p = *cust.Housekeeping1[i];
        LONGLONG* sums = p.isIncome ? t.income : t.expense;
        sums[0] += p.monthly;
        sums[1] += p.summerBonus;
        sums[2] += p.winterBonus;
    }
    return t;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMenuComLife, CCommonPage)
    ON_BN_CLICKED(CMenuComLife::IDC_EDIT, &CMenuComLife::OnEdit)
    ON_BN_CLICKED(CMenuComLife::IDC_ADD_INCOME, &CMenuComLife::OnAddIncome)
    ON_BN_CLICKED(CMenuComLife::IDC_ADD_EXPENSE, &CMenuComLife::OnAddExpense)
    ON_BN_CLICKED(CMenuComLife::IDC_DELETE, &CMenuComLife::OnDelete)
    ON_BN_CLICKED(CMenuComLife::IDC_PRINT, &CMenuComLife::OnPrint)
    ON_NOTIFY(NM_DBLCLK, CMenuComLife::IDC_GRID, &CMenuComLife::OnGridDblClk)
    ON_WM_TIMER()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CMenuComLife::CMenuComLife(CMenuCommon* host) : CCommonPage(IDD, host) {}

void CMenuComLife::DoDataExchange(CDataExchange* pDX) {
    CCommonPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_CBString(pDX, IDC_SUMMER, m_summer);
    DDX_CBString(pDX, IDC_WINTER, m_winter);
}

// The order matters: the combos are filled and the month texts set before the base call, since the
// data exchange selects strings that must already be in the lists. The grid is set up after it,
// because that exchange is also what attaches m_grid to its window.
BOOL CMenuComLife::OnInitDialog() {
    HideControls(this, {IDOK, IDCANCEL});
    for (auto [id, names] : {std::pair{IDC_SUMMER, kSummer}, std::pair{IDC_WINTER, kWinter}})
        if (auto* combo = static_cast<CComboBox*>(GetDlgItem(id)))
            for (int i = 0; i < 7; ++i) combo->AddString(names[i]);
    if (m_pHost) m_pCust = m_pHost->GetCase();
    if (m_pCust) {
        CCommonWorkflowServices& s = CommonWorkflowServices();
        SeedHousehold(*m_pCust, s.incomeItemsText ? s.incomeItemsText() : CString(),
                      s.expenseItemsText ? s.expenseItemsText() : CString());
        // Month 0 means no bonus and becomes "なし"; SaveToCase turns that text back into 0.
        auto month = [](int m) { return m ? CString::Printf("%d月", m) : CString("なし"); };
        m_summer = month(m_pCust->MonthOfSummerBonus);
        m_winter = month(m_pCust->MonthOfWinterBonus);
    }
    CCommonPage::OnInitDialog();
    GetWindowRect(&m_rcInitial);
    m_grid.GetWindowRect(&m_rcGrid);
    ScreenToClient(&m_rcGrid);
    m_grid.SetCols(5);
    m_grid.SetRows(20);
    m_grid.SetBkColor(0xC0C0C0);
    m_grid.SetSelectionMode(1);
    // Column widths are in fifteenths of a pixel, as the sums in OnSize show: 1205 is about 80
    // pixels.
    const int widths[5] = {688, 1377, 1205, 1205, 1205};
    const char* const heads[5] = {"", "", "月々", "夏期ボーナス", "冬期ボーナス"};
    for (int c = 0; c < 5; ++c) {
        m_grid.SetColWidth(c, (UINT)widths[c]);
        SetCell(0, c, heads[c], alignCentre);
    }
    // The empty first entry makes the index equal the row number. Rows 1 to 3 are the repayable
    // amount, total income and total expenses; items start at row 4.
    const char* const fixed[4] = {"", "返済可能額", "収入合計", "支出合計"};
    for (int r = 1; r <= 3; ++r) SetCell(r, 1, fixed[r], alignCentre, 0xE8E8E8);
    FillGrid();
    RefreshButtonCaptionsOf(this, IDD);
    return TRUE;
}

// The grid works on a current cell, so row and column must be set before the alignment, colour and
// text. The current cell stays where this leaves it.
void CMenuComLife::SetCell(int row, int col, const CString& text, int align, COLORREF back) {
    m_grid.SetRow(row);
    m_grid.SetCol(col);
    m_grid.SetCellAlignment(align);
    m_grid.SetCellBackColor(back);
    m_grid.SetText(text);
}

// Rebuilds the item rows, the row map and the totals from the list. Drawing is off meanwhile, so
// the many cell changes appear at once.
void CMenuComLife::FillGrid() {
    if (!m_pCust || !m_grid.m_hWnd) return;
    BeginWaitCursor();
    m_grid.SetRedraw(FALSE);
    int incomes = 0, expenses = 0;
    for (INT_PTR i = 0; i < m_pCust->Housekeeping1.GetSize(); ++i)
        (m_pCust->Housekeeping1[i]->isIncome ? incomes : expenses)++;
    // The block sizes are raised here but not lowered, so after a deletion the block keeps a blank
    // row and the expense section does not jump up. ExpenseRow is asked only after this.
    if (incomes > m_incomeBlock) m_incomeBlock = incomes;
    if (expenses > m_expenseBlock) m_expenseBlock = expenses;
    const int e = ExpenseRow();
    if (m_grid.rows < e + m_expenseBlock) m_grid.SetRows(e + m_expenseBlock);
    // Rows left null have no item behind them: the headings, the totals and the blank rows. The
    // pointers are borrowed from the list and hold only until it changes.
    m_rowItems.assign((size_t)m_grid.rows, nullptr);
    // Item rows are emptied first, otherwise a deleted item's name and amounts would stay visible
    // below the shorter list.
    for (int r = 4; r < e + m_expenseBlock; ++r)
        for (int c = 0; c < 5; ++c) SetCell(r, c, "", c < 2 ? alignLeft : alignRight);
    SetCell(4, 0, "収　入", alignCentre);
    SetCell(e, 0, "支　出", alignCentre);
    int inRow = 4, exRow = e;
    for (INT_PTR i = 0; i < m_pCust->Housekeeping1.GetSize(); ++i) {
        CRecPay* p = m_pCust->Housekeeping1[i];
        const int row = p->isIncome ? inRow++ : exRow++;
        m_rowItems[(size_t)row] = p;
        SetCell(row, 1, p->name, alignLeft);
        SetCell(row, 2, FormatAmountInt(p->monthly), alignRight);
        SetCell(row, 3, FormatAmountInt(p->summerBonus), alignRight);
        SetCell(row, 4, FormatAmountInt(p->winterBonus), alignRight);
    }
    const CHouseholdTotals t = SumHousehold(*m_pCust);
    // With a monthly income of 300,000 and expenses of 250,000, column 2 shows those in rows 2 and
    // 3 and 50,000 in row 1. The difference can be negative.
    for (int c = 0; c < 3; ++c) {
        SetCell(2, c + 2, FormatAmount(t.income[c]), alignRight, 0xE8E8E8);
        SetCell(3, c + 2, FormatAmount(t.expense[c]), alignRight, 0xE8E8E8);
        SetCell(1, c + 2, FormatAmount(t.income[c] - t.expense[c]), alignRight, 0x9C9CFF);
    }
    m_grid.SetRedraw(TRUE);
    m_grid.Invalidate();
    EndWaitCursor();
}

// Returns null both for a row outside the map and for a row without an item, so callers need only
// one test.
CRecPay* CMenuComLife::ItemOfRow(int row) const {
    return row >= 0 && row < (int)m_rowItems.size() ? m_rowItems[(size_t)row] : nullptr;
}

// Setting a timer that is already running restarts it, so several changes within half a second
// lead to one refill.
void CMenuComLife::Refresh() {
    m_grid.Invalidate();
    SetTimer(kRefreshTimer, 500);
}

void CMenuComLife::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) return;
    // A window timer repeats until stopped; this one is meant to fire once per Refresh.
    KillTimer(kRefreshTimer);
    FillGrid();
}

// Returns false and leaves the item untouched on cancel. With empty set, the dialog opens with
// blank fields instead of the item's name and zero amounts.
bool CMenuComLife::EditItem(CRecPay& item, bool income, bool empty) {
    CIncome incomeDlg(this);
    CExpense expenseDlg(this);
    // Both dialogs are constructed but only the chosen one is shown. The expense dialog is used
    // through its CIncome base, whose members hold the typed values.
    CIncome& dlg = income ? incomeDlg : static_cast<CIncome&>(expenseDlg);
    if (!empty) {
        dlg.m_name = item.name;
        dlg.m_monthly = FormatAmountInt(item.monthly);
        dlg.m_summer = FormatAmountInt(item.summerBonus);
        dlg.m_winter = FormatAmountInt(item.winterBonus);
    }
    // The dialog refused what an item cannot hold.
    if (dlg.DoModal() != IDOK) return false;
    item.name = dlg.m_name;
    item.monthly = kTypedYenPositive.Value(dlg.m_monthly);
    item.summerBonus = kTypedYenPositive.Value(dlg.m_summer);
    item.winterBonus = kTypedYenPositive.Value(dlg.m_winter);
    return true;
}

void CMenuComLife::OnEdit() {
    if (!m_pCust) return;
    // The grid shows the list as it is now before a row is taken from it.
    KillTimer(kRefreshTimer);
    FillGrid();
    const int row = m_grid.GetSelRow();
    if (row < 4) {
        AfxMessageBox("最初に収入か支出を選んでください");
        return;
    }
    // The row's position decides the kind, since a blank row has no item to ask: above the expense
    // section it is income, from there on expense.
    const bool income = row < ExpenseRow();
    if (CRecPay* item = ItemOfRow(row)) {
        EditItem(*item, income);
    } else {
        // A blank row starts a new item of that section. It is handed to the list only after OK;
        // on cancel the unique_ptr frees it.
        auto fresh = std::make_unique<CRecPay>();
        fresh->isIncome = income ? 1 : 0;
        fresh->name = m_grid.rows > row ? (m_grid.SetRow(row), m_grid.SetCol(1), m_grid.GetText()) : CString();
        if (EditItem(*fresh, income)) m_pCust->Housekeeping1.Add(fresh.release());
    }
    Refresh();
}

// OnEdit works from the selected row, not from the click position in the notification, so a double
// click on a fixed row leads to its message.
void CMenuComLife::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnEdit();
}

// The item joins the list only if the dialog is confirmed, and release() then passes ownership to
// it. No row needs selecting, so the grid is not refilled first.
void CMenuComLife::AddItem(bool income) {
    if (!m_pCust) return;
    auto item = std::make_unique<CRecPay>();
    item->isIncome = income ? 1 : 0;
    item->monthly = item->summerBonus = item->winterBonus = 0;
    if (!EditItem(*item, income, true)) return;
    m_pCust->Housekeeping1.Add(item.release());
    Refresh();
}

void CMenuComLife::OnAddIncome() { AddItem(true); }
void CMenuComLife::OnAddExpense() { AddItem(false); }

void CMenuComLife::OnDelete() {
    if (!m_pCust) return;
    KillTimer(kRefreshTimer);
    FillGrid();
    const int row = m_grid.GetSelRow();
    if (row < 4) {
        AfxMessageBox("固定項目は削除できません");
        return;
    }
    CRecPay* item = ItemOfRow(row);
    if (!item) {
        AfxMessageBox("削除項目が見つかりません");
        return;
    }
    // The item is found by its pointer, because grid rows are split into income and expense while
    // the list may hold them mixed.
    for (INT_PTR i = 0; i < m_pCust->Housekeeping1.GetSize(); ++i)
        if (m_pCust->Housekeeping1[i] == item) {
            m_pCust->Housekeeping1.DeleteAt(i);
            break;
        }
    // Clears the whole map at once, so no row keeps a pointer to the removed item until the refill
    // maps the rows again.
    m_rowItems.assign(m_rowItems.size(), nullptr);
    Refresh();
}

void CMenuComLife::SaveToCase() {
    if (!m_pCust) return;
    if (m_hWnd) UpdateData(TRUE);
    // Reads the digits at the start and stops at the first other character: "12月" gives 12, and
    // "なし" has no digits and gives 0. The lists go no higher than 12, so the result fits a BYTE.
    auto leading = [](const CString& t) {
        int n = 0;
        for (int i = 0; i < t.GetLength() && t[i] >= '0' && t[i] <= '9'; ++i) n = n * 10 + (t[i] - '0');
        return n;
    };
    m_pCust->MonthOfSummerBonus = (BYTE)leading(m_summer);
    m_pCust->MonthOfWinterBonus = (BYTE)leading(m_winter);
    // The amounts come from the list as it is now, not from the last refill.
    const CHouseholdTotals t = SumHousehold(*m_pCust);
    const LONGLONG d[3] = {t.income[0] - t.expense[0], t.income[1] - t.expense[1], t.income[2] - t.expense[2]};
    // All three amounts are stored or none, so the case never mixes new and old figures. Negative
    // values pass: 200,000 of income against 250,000 of expenses stores -50,000.
    if (FitsInt(d[0]) && FitsInt(d[1]) && FitsInt(d[2])) {
        m_pCust->PayableOnMonth = (int)d[0];
        m_pCust->PayableOnSummerBonus = (int)d[1];
        m_pCust->PayableOnWinterBonus = (int)d[2];
    } else {
        AfxMessageBox("返済可能額が大きすぎるため、保存できません");
    }
    // Copied from the case and not from d, so the page's figures match what is stored even when
    // the new ones were refused.
    m_payMonth = m_pCust->PayableOnMonth, m_paySummer = m_pCust->PayableOnSummerBonus;
    m_payWinter = m_pCust->PayableOnWinterBonus;
    m_pCust->flags |= CCust::flagModified | CCust::flagHouseholdEntered;
}

void CMenuComLife::OnPrint() {
    if (!m_pCust) return;
    // The document reads the amounts and months of the case: store them first.
    SaveToCase();
    CHistoryPrintRequest r;
    r.category = "共通処理/生活の状況";
    r.buttonTitle = "印刷";
    r.pattern = "生活*.TXT";
    r.dialogId = IDD;
    r.controlId = IDC_PRINT;
    HistoryDocuments().CreateCaseDocument(*m_pCust, r);
    RefreshButtonCaptionsOf(this, IDD);
}

void CMenuComLife::OnSize(UINT, int, int) {
    // Sizing messages can come before OnInitDialog has recorded the layout or the grid has a
    // window.
    if (m_rcInitial.right == m_rcInitial.left || !m_grid.m_hWnd) return;
    CRect now;
    GetWindowRect(&now);
    const int dW = now.Width() - m_rcInitial.Width(), dH = now.Height() - m_rcInitial.Height();
    const int width = m_rcGrid.Width() + dW;
    m_grid.MoveWindow(m_rcGrid.left, m_rcGrid.top, width, m_rcGrid.Height() + dH);
    // The items' column first takes what its names need; the three amount columns share the rest.
    m_grid.WidenToContent(width - 6, 2);
    int sum = 0;
    for (int c = 0; c < 5; ++c) sum += (int)m_grid.colWidths[(size_t)c];
    // Shares the free width, in fifteenths of a pixel, among the three amount columns, with 6
    // pixels held back. If the columns total 5680 and width is 406, that is (6000 - 5680) / 3 =
    // 106 each.
    const int extra = ((width - 6) * 15 - sum) / 3;
    if (extra <= 0) return;
    for (int c = 2; c < 5; ++c) {
        m_grid.SetColWidth(c, m_grid.colWidths[(size_t)c] + (UINT)extra);
        // This call takes pixels, unlike SetColWidth above, hence the division by 15.
        m_grid.SetColumnWidth(c, (int)m_grid.colWidths[(size_t)c] / 15);
    }
}

// ---------------------------------------------------------------------------------------------

CIncome::CIncome(CWnd* parent, UINT idd) : CDialog(idd, parent) {}

void CIncome::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_NAME, m_name);
    // A negative amount would lower the repayable amount: no item holds one.
    DDX_TypedNumber(pDX, IDC_MONTHLY, m_monthly, kTypedYenPositive);
    DDX_TypedNumber(pDX, IDC_SUMMER, m_summer, kTypedYenPositive);
    DDX_TypedNumber(pDX, IDC_WINTER, m_winter, kTypedYenPositive);
}

// UpdateData runs first and fails on an amount the exchange refuses; the name check follows.
// Either failure keeps the dialog open with what was typed.
void CIncome::OnOK() {
    // The household list shows and prints an item by its name: one without it is no item.
    if (UpdateData(TRUE) && CheckNamed(GetDlgItem(IDC_NAME), "項目名")) EndDialog(IDOK);
}

BOOL CIncome::OnInitDialog() {
    // The suggestions are added before the base call, whose data exchange then looks up m_name in
    // the list. The combo is editable, so a name not listed can still be shown and typed.
    if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_NAME)))
        for (const char* n : {"給料（本　人）", "給料（配偶者）", "給料（　　　）", "年金", "生活保護", "児童手当"})
            combo->AddString(n);
    return CDialog::OnInitDialog();
}

void RegisterMenuComLifeResources() { RegisterMenuComLifeTemplates(); }
