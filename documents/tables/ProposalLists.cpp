/*
 * Writes the settlement proposal lists and the repayment proposal list as grids in which a plan
 * takes a column and a label or month takes a row. The two public writers match the keyword name,
 * turn plans into GridColumn records and pass a Grid to WritePagedGrid, which cuts it into pages
 * for WritePage; 和解案一覧表４ goes to WriteCompactLayout instead. Row totals grow in Grid::sums and
 * Grid::fees while plan cells are written, so pages must go out first to last. The columns point
 * into the customer's claims and plans, which must stay in place until the table is finished. An
 * unknown name returns notMine with value untouched, and a null customer is written as an empty
 * one.
 */
#include "documents/tables/ProposalLists.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/EraMonth.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/PlanKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/Person.h"
#include "model/Saikens.h"
#include "documents/keywords/KeywordTable.h"

namespace {

const int kSize = 20;
// A last page that holds 11 plans and the totals has 14 columns: the labels, 11 plans, the fees
// and the total.
const int kPlansPerPage = 11;

// One creditor column of the grid, whichever record it comes from.
struct GridColumn {
    // The creditor's short name, used by the paged grids; the compact layout reads the official
    // name through claim instead.
    CString name;
    CString state;
    LONGLONG settled = 0, monthly = 0, summer = 0, winter = 0, down = 0;
    int times = 0;
    bool positive = false;  // the settled amount is above 0
    // Null when the plan's claim id finds no claim: the name and account cells are then blank and
    // the fee is 0, but the amounts are still shown and summed.
    const CSaikens* claim = nullptr;
    LONGLONG monthlyFee = 0;  // what row 月々返済額 adds to the fee sum
    // The month cells: months before startRow and from startRow + count on are empty, as are
    // those past the end of the list; startRow < 0 fills none.
    int startRow = -1;
    int count = 0;
    // Borrowed from the plan, not owned, so a column must not outlive its plan.
    const CArray<int, int>* amounts = nullptr;
    // The fee a placed instalment adds; with feeOnlyIfPaid only an instalment above 0 adds it.
    LONGLONG monthFee = 0;
    bool feeOnlyIfPaid = false;
    bool monthsOnlyIfPositive = false;
    bool accountOnlyIfPositive = false;

    // The instalment of month row m, or false for an empty cell.
    bool Instalment(int m, LONGLONG& amount) const {
        // A null list, a column without a start row, or a plan that is not positive under
        // monthsOnlyIfPositive gives empty cells in every month row.
        if (startRow < 0 || !amounts || (monthsOnlyIfPositive && !positive)) return false;
        // k is the place in the plan's own list. With startRow 2 and count 3, rows 2, 3 and 4 read
        // entries 0, 1 and 2; count and the list size both limit k, as they can differ.
        const int k = m - startRow;
        if (k < 0 || k >= count || k >= amounts->GetSize()) return false;
        amount = (*amounts)[k];
        return true;
    }
};

// What a label row shows in the plan, fee and total columns.
enum class Field { name, state, settled, monthly, summer, winter, times, down, bank, branch, kind, number, holder, payDay, none };
enum class Extra { header, empty, feeSum, rowSum, rowAndFees };

struct LabelRow {
    const char* label;
    Field field;
    Extra fee, total;
    int feeAlign, totalAlign;
};

// The order here is the row order of the table. WritePage changes entry 6 by its index, so a row
// inserted before 返済回数 must move that index too.
const LabelRow kRows[] = {
    {"債権者名", Field::name, Extra::header, Extra::header, kAlignCentre, kAlignCentre},
    {"状態", Field::state, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"確定債権額", Field::settled, Extra::empty, Extra::rowSum, kAlignRight, kAlignRight},
    {"月々返済額", Field::monthly, Extra::feeSum, Extra::rowAndFees, kAlignRight, kAlignRight},
    {"夏ボーナス時加算額", Field::summer, Extra::empty, Extra::rowSum, kAlignRight, kAlignRight},
    {"冬ボーナス時加算額", Field::winter, Extra::empty, Extra::rowSum, kAlignRight, kAlignRight},
    {"返済回数", Field::times, Extra::empty, Extra::empty, kAlignRight, kAlignRight},
    {"頭金", Field::down, Extra::empty, Extra::rowSum, kAlignRight, kAlignRight},
};
const LabelRow kAccountRows[] = {
    {"銀行名", Field::bank, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"支店名", Field::branch, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"口座種別", Field::kind, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"口座番号", Field::number, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"口座名義", Field::holder, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
    {"支払日", Field::payDay, Extra::empty, Extra::empty, kAlignCentre, kAlignCentre},
};

// The grid of one keyword: its columns, the month labels and the running totals by row.
struct Grid {
    // One entry for each plan over all pages; WritePage picks its part by first and count.
    std::vector<GridColumn> columns;
    std::vector<CString> monthLabels;
    bool accounts = false;          // the bank rows of layout 3
    bool feeAndTotal = true;        // the layout has the fee and total columns
    bool spareColumn = false;       // a page before the last keeps one empty column (layout 1)
    bool extraTotalsPage = false;   // a list ending with a full page gets a page of totals (layout 3)
    // Indexed by table row, label rows and month rows alike, and carried from page to page.
    std::vector<LONGLONG> sums, fees;

    // Must equal the number of labels WritePage builds: the 8 of kRows, the 6 of kAccountRows when
    // accounts is set, and the 年月 row. A new label row needs these figures raised, or the month
    // rows overwrite the labels.
    int LabelRows() const { return accounts ? 15 : 9; }
    int Rows() const { return LabelRows() + (int)monthLabels.size(); }
};

// The cell stays selected afterwards, so a caller can add borders, shading or a merge to it
// directly.
void ProposalPut(CTableItem& t, int column, int row, const CString& text, int align) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    t.SetFontSize(kSize);
}

void ProposalPutAmount(CTableItem& t, int column, int row, LONGLONG amount, int align = kAlignRight) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    t.SetAlign(align);
    t.SetFontSize(kSize);
}

CString AccountText(const GridColumn& g, Field f) {
    // Comes before the payment day fallback below, so a column without a claim shows a blank and
    // not 末日.
    if (!g.claim || (g.accountOnlyIfPositive && !g.positive)) return CString();
    const CAccount& a = g.claim->account;
    switch (f) {
        case Field::bank: return a.BankName;
        case Field::branch: return a.SubName;
        case Field::kind: return a.Kind;
        case Field::number: return a.Number;
        case Field::holder: return a.Meigi;
        case Field::payDay: return g.claim->payDay.IsEmpty() ? CString("末日") : g.claim->payDay;
        default: return CString();
    }
}

// Fills one plan cell of a label row and adds what it shows to the row's totals.
void PutField(Grid& grid, CTableItem& t, int column, int row, const GridColumn& g, Field f) {
    // Writes the amount and adds it to the row's sum in one step, so the total column agrees with
    // the cells shown.
    auto amount = [&](LONGLONG v) {
        ProposalPutAmount(t, column, row, v);
        grid.sums[row] += v;
    };
    switch (f) {
        case Field::name: ProposalPut(t, column, row, g.claim ? g.name : CString(), kAlignCentre); break;
        case Field::state: ProposalPut(t, column, row, g.state, kAlignCentre); break;
        case Field::settled: amount(g.settled); break;
        case Field::monthly:
            amount(g.monthly);
            // The fee goes to a sum of its own, because the fee column shows it alone and the
            // total column adds it to the instalments.
            grid.fees[row] += g.monthlyFee;
            break;
        case Field::summer: amount(g.summer); break;
        case Field::winter: amount(g.winter); break;
        case Field::times: ProposalPut(t, column, row, IntToTextOrEmpty(g.times), kAlignCentre); break;
        case Field::down: amount(g.down); break;
        // The remaining fields are the account rows; Field::none does not get here, since
        // WritePage writes that row itself.
        default: ProposalPut(t, column, row, AccountText(g, f), kAlignCentre); break;
    }
}

// Reads the sums as they stand, so the row's plan cells on this page must already be written. With
// instalments of 30,000 and fees of 1,000, feeSum shows 1,000, rowSum 30,000 and rowAndFees
// 31,000.
void PutExtra(const Grid& grid, CTableItem& t, int column, int row, Extra e, int align, const char* header) {
    switch (e) {
        case Extra::header: ProposalPut(t, column, row, header, align); break;
        case Extra::empty: ProposalPut(t, column, row, "", align); break;
        case Extra::feeSum: ProposalPutAmount(t, column, row, grid.fees[row], align); break;
        case Extra::rowSum: ProposalPutAmount(t, column, row, grid.sums[row], align); break;
        case Extra::rowAndFees: ProposalPutAmount(t, column, row, grid.sums[row] + grid.fees[row], align); break;
    }
}

// One page: plans [first, first + count) and, when totals, the fee and total columns after them.
void WritePage(CReplaceDoc& engine, Grid& grid, int first, int count, bool totals, bool spare, CString& value,
               DWORD firstEdge, DWORD step) {
    // For 11 plans this gives 14 columns with totals, 13 with the spare column and 12 with
    // neither; totals take precedence over spare.
    const int columns = 1 + count + (totals ? 2 : spare ? 1 : 0);
    std::vector<DWORD> edges((size_t)columns);
    // The label column ends at 2100 and the others follow at equal steps: with 3200 and 1100 the
    // edges are 2100, 3200, 4300 and so on.
    for (int c = 0; c < columns; ++c) edges[(size_t)c] = c == 0 ? 2100 : firstEdge + (DWORD)(c - 1) * step;
    CTableItem& t = engine.m_table;
    StartTablePage(engine, CTableGeometry{99, -99, edges.data(), columns}, grid.Rows());
    const int fee = 1 + count, total = fee + 1;

    // A copy, so the alignment change below does not touch the shared table.
    std::vector<LabelRow> labels(std::begin(kRows), std::end(kRows));
    if (grid.accounts) labels.insert(labels.end(), std::begin(kAccountRows), std::end(kAccountRows));
    // Layout 3's count row centres its total; layout 1 right-aligns it.
    if (grid.accounts) labels[6].totalAlign = kAlignCentre;
    labels.push_back({"年月", Field::none, Extra::empty, Extra::empty, kAlignRight, kAlignRight});
    for (int r = 0; r < (int)labels.size(); ++r) {
        const LabelRow& l = labels[(size_t)r];
        ProposalPut(t, 0, r, l.label, kAlignCentre);
        for (int k = 0; k < count; ++k) {
            if (l.field == Field::none) ProposalPut(t, 1 + k, r, "", kAlignCentre);
            else PutField(grid, t, 1 + k, r, grid.columns[(size_t)(first + k)], l.field);
        }
        // The plan cells above have already been added to the sums, so a page without total
        // columns still counts towards the last page.
        if (!totals) continue;
        PutExtra(grid, t, fee, r, l.fee, l.feeAlign, "振込手数料");
        PutExtra(grid, t, total, r, l.total, l.totalAlign, "合計");
    }
    // Month rows start right below the labels, so month m is table row top + m in the cells and in
    // the sums.
    const int top = grid.LabelRows();
    for (int m = 0; m < (int)grid.monthLabels.size(); ++m) {
        const int r = top + m;
        ProposalPut(t, 0, r, grid.monthLabels[(size_t)m], kAlignCentre);
        for (int k = 0; k < count; ++k) {
            const GridColumn& g = grid.columns[(size_t)(first + k)];
            LONGLONG amount = 0;
            // An empty cell adds neither an amount nor a fee to the row.
            if (!g.Instalment(m, amount)) {
                ProposalPut(t, 1 + k, r, "", kAlignRight);
                continue;
            }
            ProposalPutAmount(t, 1 + k, r, amount);
            grid.sums[(size_t)r] += amount;
            // Without feeOnlyIfPaid an instalment of 0 inside the plan's term still costs a fee;
            // with it, only an amount above 0 does.
            if (!g.feeOnlyIfPaid || amount > 0) grid.fees[(size_t)r] += g.monthFee;
        }
        if (!totals) continue;
        ProposalPutAmount(t, fee, r, grid.fees[(size_t)r]);
        ProposalPutAmount(t, total, r, grid.sums[(size_t)r] + grid.fees[(size_t)r]);
    }
    FinishTablePage(engine, value);
}

// Layouts 1 to 3 and the repayment proposal: 11 plans a page, the totals on the last.
void WritePagedGrid(CReplaceDoc& engine, Grid& grid, CString& value, DWORD firstEdge, DWORD step) {
    const int n = (int)grid.columns.size();
    // Sized once for the whole list and before the first page; a reset for each page would lose
    // the earlier plans from the totals.
    grid.sums.assign((size_t)grid.Rows(), 0);
    grid.fees.assign((size_t)grid.Rows(), 0);
    struct Page {
        int first, count;
        bool totals;
    };
    std::vector<Page> pages;
    // 25 plans give pages of 11, 11 and 3.
    for (int first = 0; first < n; first += kPlansPerPage) {
        const int count = std::min(kPlansPerPage, n - first);
        const bool last = first + count == n;
        // With extraTotalsPage a full last page leaves the totals to the page added below.
        const bool totals = grid.feeAndTotal && last && !(grid.extraTotalsPage && count == kPlansPerPage);
        pages.push_back({first, count, totals});
    }
    // Adds a page with no plan columns, so first = n is never used as an index. 22 plans with
    // extraTotalsPage give two full pages and one of totals; an empty list gives this single page
    // in every paged layout.
    if (pages.empty() || (grid.extraTotalsPage && n % kPlansPerPage == 0)) pages.push_back({n, 0, grid.feeAndTotal});
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) AppendPageBreak(engine, value);
        const bool spare = grid.spareColumn && !pages[p].totals;
        WritePage(engine, grid, pages[p].first, pages[p].count, pages[p].totals, spare, value, firstEdge, step);
    }
}

// A running month number, so that months can be subtracted across years: April 2024 is 2024 * 12 +
// 3 = 24291.
int MonthIndex(int year, int month) { return year * 12 + month - 1; }

CString MonthLabel(int row, int index) {
    // Undoes MonthIndex: 24291 / 12 is 2024, and the remainder 3 plus 1 is April.
    const int year = index / 12, month = index % 12 + 1;
    CString s;
    s.Format("%d(%s年%2d月)", row + 1, (const char*)FormatEraYear(year, month), month);
    return s;
}

// The month span of the settlement plans: the earliest start and the row count. Plans without a
// start year take no part.
bool PlanMonthSpan(const CCust& cust, int& earliest, int& rows) {
    bool any = false;
    earliest = 0;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = cust.PlanList[i];
        if (!p || p->startYear == 0) continue;
        const int start = MonthIndex(p->startYear, p->startMonth);
        // The any flag marks the first dated plan, since the initial 0 would be earlier than every
        // real start.
        if (!any || start < earliest) earliest = start;
        any = true;
    }
    LONGLONG n = 0;
    for (INT_PTR i = 0; any && i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = cust.PlanList[i];
        if (!p || p->startYear == 0) continue;
        // The start offset plus the term, counted in LONGLONG so that a huge term cannot overflow.
        // For a plan from April with 12 instalments and one from June with 12, the rows are max(0
        // + 12, 2 + 12) = 14. A negative term counts as 0.
        n = std::max(n, (LONGLONG)MonthIndex(p->startYear, p->startMonth) - earliest + std::max(p->times, 0));
    }
    // Instalments beyond this cap get no row and so stay out of the month sums.
    rows = (int)std::min<LONGLONG>(n, CHensaiPlan::kMaxMonths);
    return any;
}

GridColumn PlanColumn(const CCust& cust, const CHensaiPlan& p, int earliest, bool hasSpan) {
    GridColumn g;
    g.claim = cust.FindSaikensById(p.claimId);
    if (g.claim) g.name = g.claim->credit.shortName;
    g.state = ListedPlanStateText(p);
    g.settled = p.amount;
    g.monthly = p.monthlyPayment;
    g.summer = p.summerBonusPayment;
    g.winter = p.winterBonusPayment;
    g.times = p.times;
    g.down = p.downPayment;
    g.positive = p.amount > 0;
    // A fee needs a payment sent by the office, a monthly amount above 0 and a claim to read the
    // fee from.
    const bool fee = p.remittedByOffice && p.monthlyPayment > 0 && g.claim;
    g.monthlyFee = fee ? g.claim->transferFee : 0;
    g.monthFee = g.monthlyFee;
    // A plan without a start year keeps startRow at -1 and shows no instalments, though its label
    // rows are filled.
    if (hasSpan && p.startYear != 0) g.startRow = MonthIndex(p.startYear, p.startMonth) - earliest;
    g.count = std::max(p.times, 0);
    g.amounts = &p.monthAmounts;
    return g;
}

// Layout 4: the positive plans on one bordered, shaded page dated at each month's last day.
void WriteCompactLayout(CReplaceDoc& engine, const CCust& cust, CString& value) {
    int earliest = 0, n = 0;
    // The span covers every dated plan, including those left out below for lack of a positive
    // amount, so a month row may show only a total of 0.
    const bool span = PlanMonthSpan(cust, earliest, n);
    std::vector<GridColumn> plans;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = cust.PlanList[i];
        if (p && p->amount > 0) plans.push_back(PlanColumn(cust, *p, earliest, span));
    }
    // Plan c stands in column c and at plans[c - 1]; column 0 holds the labels and column count +
    // 1 the total.
    const int count = (int)plans.size(), columns = count + 2, total = count + 1;
    std::vector<DWORD> edges((size_t)columns);
    for (int c = 0; c < columns; ++c) edges[(size_t)c] = c == 0 ? 2100 : 3200 + (DWORD)(c - 1) * 1100;
    CTableItem& t = engine.m_table;
    // Eight rows stand above the months: name, balance, count and five for the account.
    StartTablePage(engine, CTableGeometry{99, -99, edges.data(), columns}, n + 8);

    // top and bottom matter only for rows 0 to 2; the account rows get just the right border.
    auto label = [&](int r, const char* text, int top, int bottom) {
        ProposalPut(t, 0, r, text, kAlignCentre);
        if (r < 3) t.SetBorders(top, 1, bottom, 17);
        else t.SetRightBorder(17);
    };
    // Row 0: names.
    label(0, "債権者名", 1, 1);
    t.SetShading(20);
    for (int c = 1; c <= total; ++c) {
        // The total column is tested first because plans has no entry for it.
        ProposalPut(t, c, 0, c == total ? CString("合計(円)") : plans[(size_t)c - 1].claim ? plans[(size_t)c - 1].claim->credit.officialName : CString(),
            kAlignCentre);
        t.SetLineSpacing(-240);
        t.SetShading(20);
        t.SetTopBorder(1);
        t.SetBottomBorder(1);
        t.SetRightBorder(1);
    }
    // Rows 1 and 2: the balance and the count.
    LONGLONG settled = 0;
    label(1, "債務残高(円)", 1, 1);
    label(2, "返済回数(回)", 1, 4);
    // The total is the last column, so settled is complete when its cell is written.
    for (int c = 1; c <= total; ++c) {
        const bool sum = c == total;
        if (sum) ProposalPutAmount(t, c, 1, settled);
        else {
            ProposalPutAmount(t, c, 1, plans[(size_t)c - 1].settled);
            settled += plans[(size_t)c - 1].settled;
        }
        t.SetRightBorder(1);
        t.SetBottomBorder(1);
        t.SetShading(sum ? 20 : 0);
    }
    for (int c = 1; c <= total; ++c) {
        const bool sum = c == total;
        ProposalPut(t, c, 2, sum ? CString("－") : IntToTextOrEmpty(plans[(size_t)c - 1].times), kAlignCentre);
        t.SetRightBorder(1);
        t.SetBottomBorder(4);
        t.SetShading(sum ? 20 : 0);
    }
    // Rows 3 to 7: the account, one cell merged over the five rows in every column.
    static const char* const kAccountLabels[] = {"振込先", "", "口座種別", "", ""};
    static const Field kAccountFields[] = {Field::bank, Field::branch, Field::kind, Field::number, Field::holder};
    for (int k = 0; k < 5; ++k) {
        const int r = 3 + k;
        label(r, kAccountLabels[k], 0, 0);
        // The first of the five rows opens the span and the next four continue it; the plan and
        // total cells below follow the same pattern.
        if (k == 0) t.StartVerticalMerge();
        else t.MergeWithAbove();
        if (k == 4) t.SetBottomBorder(4);
        for (int c = 1; c <= total; ++c) {
            const bool sum = c == total;
            ProposalPut(t, c, r, sum ? CString() : AccountText(plans[(size_t)c - 1], kAccountFields[k]), kAlignCentre);
            if (k == 0) t.StartVerticalMerge();
            else t.MergeWithAbove();
            if (k == 4) t.SetBottomBorder(4);
            if (sum) t.SetShading(20);
        }
    }
    // The month rows.
    for (int m = 0; m < n; ++m) {
        const int r = 8 + m, index = earliest + m;
        ProposalPut(t, 0, r, MonthEndEraLabel(index / 12, index % 12 + 1), kAlignCentre);
        t.SetRightBorder(17);
        // Starts anew for each month. Unlike the paged grids, this total holds the instalments
        // only, without transfer fees.
        LONGLONG sum = 0;
        for (int c = 1; c < total; ++c) {
            LONGLONG amount = 0;
            if (plans[(size_t)c - 1].Instalment(m, amount)) {
                ProposalPutAmount(t, c, r, amount);
                sum += amount;
            } else {
                ProposalPut(t, c, r, "", kAlignRight);
            }
        }
        ProposalPutAmount(t, total, r, sum);
        t.SetShading(20);
    }
    FinishTablePage(engine, value);
}

}  // namespace

CString MonthEndEraLabel(int year, int month) {
    // The label names the last day of the month, so the era is taken for that day; this matters in
    // a month in which the era changes.
    const EraInfo& era = EraAtMonthEnd(year, month);
    CString s;
    // The month length comes from the calendar date, so leap years are right: with letter R and
    // offset 2018, February 2024 gives R6.2.29.
    s.Format("%c%d.%d.%d", era.letter, year - era.offset, month, CDate(year, month, 1).GetDaysInMonth());
    return s;
}

TableResult WriteSettlementProposalList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    // The place in this array plus 1 is the layout number tested below, so the order must not
    // change.
    static const char* const kNames[] = {"和解案一覧表１", "和解案一覧表２", "和解案一覧表３", "和解案一覧表４"};
    int layout = 0;
    for (int k = 0; k < 4; ++k)
        if (name == kNames[k]) layout = k + 1;
    if (!layout) return TableResult::notMine;
    // Stands in for a null customer, so the layouts still write their table, with no plans in it.
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    if (layout == 4) {
        WriteCompactLayout(engine, c, value);
        return TableResult::table;
    }
    int earliest = 0, n = 0;
    const bool span = PlanMonthSpan(c, earliest, n);
    Grid grid;
    grid.accounts = layout == 3;
    // Layout 2 shows plans only; its sums are still added up but not printed.
    grid.feeAndTotal = layout != 2;
    grid.spareColumn = layout == 1;
    grid.extraTotalsPage = layout == 3;
    for (INT_PTR i = 0; i < c.PlanList.GetSize(); ++i) {
        if (!c.PlanList[i]) continue;
        GridColumn g = PlanColumn(c, *c.PlanList[i], earliest, span);
        // In layout 3 a plan whose amount is not above 0 keeps its column and label amounts but
        // shows no account and no instalments.
        g.monthsOnlyIfPositive = g.accountOnlyIfPositive = layout == 3;
        grid.columns.push_back(g);
    }
    for (int m = 0; m < n; ++m) grid.monthLabels.push_back(MonthLabel(m, earliest + m));
    if (layout == 2) WritePagedGrid(engine, grid, value, 3250, 1150);
    else WritePagedGrid(engine, grid, value, 3200, 1100);
    return TableResult::table;
}

TableResult WriteRepaymentProposalList(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust) {
    if (name != "弁済案一覧表１") return TableResult::notMine;
    static const CCust none;
    const CCust& c = cust ? *cust : none;
    const CResche& r = c.Reschedule;
    Grid grid;
    // Uses the form of layout 3, with bank rows and a separate totals page after a full one. The
    // state is never set here, so that row stays blank.
    grid.accounts = true;
    grid.extraTotalsPage = true;
    int n = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CHensaiPlan2* p = r.plans[i];
        if (!p) continue;
        GridColumn g;
        g.claim = c.FindSaikensById(p->claimId);
        if (g.claim) g.name = g.claim->credit.shortName;
        g.settled = p->Credit;
        g.monthly = p->RepayOnMonth;
        // These plans hold one bonus amount, shown in both the summer and the winter row.
        g.summer = g.winter = p->RepayOnBonus;
        g.times = p->RepayTimes;
        g.positive = p->Credit > 0;
        // Unlike in the settlement lists, the fee does not depend on who sends the payment.
        g.monthlyFee = p->RepayOnMonth > 0 && g.claim ? g.claim->transferFee : 0;
        g.monthFee = g.monthlyFee;
        g.feeOnlyIfPaid = true;
        // All plans start together in the first month row, and the length of the amount list, not
        // RepayTimes, sets how many rows each fills.
        g.startRow = 0;
        g.count = (int)p->amounts.GetSize();
        g.amounts = &p->amounts;
        g.monthsOnlyIfPositive = g.accountOnlyIfPositive = true;
        grid.columns.push_back(g);
        // The longest list decides the number of month rows; shorter plans end in empty cells.
        n = std::max(n, g.count);
    }
    // Meaningful only for a valid start; the loop checks year and month before it uses the value.
    const int start = MonthIndex(r.startYear, r.startMonth);
    for (int m = 0; m < n; ++m) {
        // Without a plan start the rows are numbered only.
        if (r.startYear > 0 && r.startMonth >= 1 && r.startMonth <= 12) grid.monthLabels.push_back(MonthLabel(m, start + m));
        else grid.monthLabels.push_back(IntToText(m + 1));
    }
    WritePagedGrid(engine, grid, value, 3200, 1100);
    return TableResult::table;
}
