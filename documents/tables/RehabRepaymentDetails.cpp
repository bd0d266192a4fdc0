// Two more forms of the rehabilitation plan's repayment table, one row per schedule and a totals row:
// 再生返済詳細８ (the court form with the first, middle and last instalment), 再生返済詳細１ / ７ (one
// layout in two widths, with the small-claim, bonus and remark columns), 再生返済詳細２ (the same
// columns without the remark), ３ (at least nine body rows), ６ (short schedules in brackets) and ９
// (running numbers, the repayment ratio in the heading, a summary of the instalment sums). A schedule without its
// rehabilitation claim or creditor keeps its row with empty texts and 0.
#include <algorithm>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorProceedings.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/tables/RehabTables.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace rehab_details {

using Sum = LONGLONG;

// Filled by position, so the field order is part of every call: alignment, font size and line
// spacing, then the edges as top, left, bottom, right, the order SetBorders takes them in.
// {kAlignCentre, 16, -200, 17, 1, 17, 1} puts 17 on top and bottom and 1 on the sides. Moving a
// field would silently shift the numbers in the initialisers below.
struct CellFormat {
    int align, size, line;
    int top, left, bottom, right;
};

// Writes one cell at a time through the table's current selection. The setters take no cell
// position, so Text and Amount select first and format afterwards. The cell stays selected when
// they return, and the forms rely on that: a merge, HideCell or border call right after Text still
// belongs to the cell just written. The writer holds only a reference, so the engine's table must
// outlive it.
class CDetailWriter {
public:
    explicit CDetailWriter(CTableItem& t) : t(t) {}
    void Text(int c, int r, const CString& text, const CellFormat& f) {
        Select(c, r);
        t.SetText(text);
        Format(f);
    }
    // The sum stays a number up to SetAmount. Cells that need brackets or must stay empty go
    // through Text instead.
    void Amount(int c, int r, Sum v, const CellFormat& f) {
        Select(c, r);
        t.SetAmount(v);
        Format(f);
    }
    void Select(int c, int r) {
        t.SelectRow(r);
        t.SelectColumn(c);
    }
    void Format(const CellFormat& f) {
        t.SetAlign(f.align);
        t.SetFontSize(f.size);
        t.SetLineSpacing(f.line);
        t.SetBorders(f.top, f.left, f.bottom, f.right);
    }
    CTableItem& t;
};

// Searches from the end, so trailing months without a payment do not count as the last instalment:
// {5000, 5000, 4800, 0, 0} gives 4800. An empty list or one of zeros gives 0, which the callers
// print as an amount.
int LastNonzeroAmount(const CArray<int, int>& a) {
    for (INT_PTR k = a.GetSize(); k > 0; --k)
        if (a[k - 1] != 0) return a[k - 1];
    return 0;
}

// Each comparison adds 0 or 1, so months without a payment drop out: {5000, 0, 5000} gives 2
// although the list has three entries.
int NonzeroCount(const CArray<int, int>& a) {
    int n = 0;
    for (INT_PTR k = 0; k < a.GetSize(); ++k) n += a[k] != 0;
    return n;
}

// The schedule, its creditor and its rehabilitation claim, blank records where the case lacks them.
struct ScheduleRow {
    // A reference into the case's own plan or to the shared blank one, not a copy. The row must
    // therefore not outlive the plans; the forms build it afresh in each pass of their loop.
    const CHensaiPlan2& plan;
    CString number, name, branch, remark;
    // Stays 0 when no claim is found, so such a row adds nothing to the total of its column.
    Sum acknowledged = 0;

    // A null schedule is replaced by the blank plan, which lets the forms read the plan's fields
    // without a test of their own. Both arms of the conditional are const lvalues, so the
    // reference binds to a lasting object and not to a temporary. The lookups below need the
    // plan's claimId, so the plan has to be set first.
    ScheduleRow(const CCust& cust, const CHensaiPlan2* p) : plan(p ? *p : Blank()) {
        if (const CCredit* credit = cust.FindCreditBySaikensId(plan.claimId)) {
            name = credit->officialName;
            branch = credit->branchName;
        }
        // The filing the schedule repays: the later of two, as the plan took its total from it; a
        // schedule of a claim the plan no longer repays shows the filing its documents show.
        const CSaiItem* claim = ScheduledClaim(cust.Reschedule, plan.claimId);
        // Runs only when the plan has no scheduled claim of its own for this id. Asking in the
        // other order could show a different filing from the one the repayment total is based on.
        if (!claim) claim = CreditorsFiling(cust, plan.claimId);
        if (claim) {
            number = claim->CreditNumber;
            remark = claim->Comment;
            acknowledged = AcknowledgedAmount(*claim);
        }
    }
    // The function-local static is created on first use and lives to the end of the program, so
    // references to it stay valid after the row is gone.
    static const CHensaiPlan2& Blank() {
        static const CHensaiPlan2 blank;
        return blank;
    }
};

// 再生返済詳細８.
TableResult DetailEight(CRehabCall& call) {
    // The rows are written in three passes: two heading rows, one row per schedule from index 2,
    // then the totals at 2 + s. That makes the s + 3 rows given to StartTablePage; five schedules
    // need 8 rows, with the totals at index 7. The 9 beside the edges has to match the array's
    // length, as the pointer does not carry it.
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    const int s = (int)r.plans.GetSize();
    static const DWORD kEdges[] = {567, 3544, 3969, 4395, 6946, 9923, 12049, 14034, 15964};
    CTableDefaults defaults;
    StartTablePage(call.engine, CTableGeometry{99, -108, kEdges, 9}, s + 3, defaults);
    CDetailWriter w(t);
    // The longest schedule, counted in months that are really paid, sets the range in the middle
    // heading. One less is printed because the last instalment has its own column: 36 payments
    // give 2回目～35回目の額. Null schedules are skipped.
    int most = 0;
    for (int k = 0; k < s; ++k)
        if (r.plans[k]) most = std::max(most, NonzeroCount(r.plans[k]->amounts));

    // The heading: columns 0 to 4 merged over both rows.
    // Without a schedule there is no last payment to count to.
    const CString middle = most - 1 > 0 ? CString::Printf("2回目～%d回目の額", most - 1) : CString("2回目～の額");
    const char* const row0[] = {"債権者番　号", "届出のあった再生債権者名", "不足", "協定", "確定債権額：円",
                                "再生計画による", "各回の弁済額：円", "", ""};
    const CString row1[] = {"", "", "", "", "", "弁済総額：円", "１回目の額", middle, "最終回の額"};
    // Column 0 of the heading is written with paddings of 0, the later columns with 28. The switch
    // stands at the top of the loop so that it is in force before either heading cell of column 1
    // is written.
    t.SetDefaultLeftPadding(0);
    t.SetDefaultRightPadding(0);
    for (int c = 0; c < 9; ++c) {
        if (c == 1) {
            t.SetDefaultLeftPadding(28);
            t.SetDefaultRightPadding(28);
        }
        const int left = c == 0 ? 17 : 1, right = c == 6 || c == 8 ? 17 : 1;
        // Column 5 has 0 on the two edges where its heading cells meet, because 再生計画による in the
        // upper cell reads on as 弁済総額：円 in the lower one.
        w.Text(c, 0, row0[c], {kAlignCentre, c == 0 ? 15 : 16, -200, 17, left, c == 5 ? 0 : 1, right});
        if (c <= 4) t.StartVerticalMerge();
        if (c == 2 || c == 3) t.SetVerticalText(1);
        // The instalment heading spans columns 6 to 8. HideCell is called on each cell of the
        // group except its last, and the other forms treat their groups the same way.
        if (c == 6 || c == 7) t.HideCell(1);
        const int right1 = c == 0 || c == 8 ? (c == 0 ? 1 : 17) : 1;
        w.Text(c, 1, row1[c], {kAlignCentre, 16, -200, c <= 4 ? 17 : c == 5 ? 0 : 1, left, 1, c <= 4 ? 1 : right1});
        if (c <= 4) t.MergeWithAbove();
    }
    t.SetDefaultLeftPadding(28);
    t.SetDefaultRightPadding(28);

    // Indexed by column number, so the slots of the text columns stay 0 and are not printed. The
    // 64-bit type gives the int instalments room to add up.
    Sum totals[9] = {};
    for (int k = 0; k < s; ++k) {
        const int row = 2 + k;
        const ScheduleRow d(call.cust, r.plans[k]);
        // SetRowHeight names no row, so a cell of the row has to be selected before the call.
        w.Select(0, row);
        t.SetRowHeight(453);
        w.Text(0, row, d.number, {kAlignCentre, 24, -240, 1, 17, 1, 1});
        w.Text(1, row, d.name + "\r\n" + d.branch, {kAlignLeft, 18, -220, 1, 1, 1, 1});
        w.Text(2, row, "", {kAlignCentre, 16, -200, 1, 1, 1, 1});
        w.Text(3, row, "", {kAlignCentre, 16, -200, 1, 1, 1, 1});
        const CellFormat big{kAlignRight, 24, -240, 1, 1, 1, 1}, small{kAlignRight, 21, -240, 1, 1, 1, 1},
            lastCol{kAlignRight, 21, -240, 1, 1, 1, 17};
        w.Amount(4, row, d.acknowledged, big);
        totals[4] += d.acknowledged;
        w.Amount(5, row, d.plan.Credit, big);
        totals[5] += d.plan.Credit;
        const CArray<int, int>& a = d.plan.amounts;
        // An empty list leaves all three instalment cells empty instead of printing 0, and a
        // single entry fills only the first-payment cell. Cells left empty add nothing to the
        // totals.
        if (a.GetSize() > 0) {
            w.Amount(6, row, a[0], small);
            totals[6] += a[0];
        } else {
            w.Text(6, row, "", small);
        }
        if (a.GetSize() >= 2) {
            int second = 0;
            // The middle amount is the first one above or below zero after the first month, so a
            // skipped month does not hide it. For {12000, 0, 10000, 10000, 8000} the row shows
            // 12000, 10000 and 8000. The final column takes the last entry as it is, even when
            // that is 0.
            for (INT_PTR m = 1; m < a.GetSize() && !second; ++m) second = a[m];
            w.Amount(7, row, second, small);
            totals[7] += second;
            w.Amount(8, row, a[a.GetSize() - 1], lastCol);
            totals[8] += a[a.GetSize() - 1];
        } else {
            w.Text(7, row, "", small);
            w.Text(8, row, "", lastCol);
        }
    }

    const int total = 2 + s;
    w.Select(0, total);
    t.SetRowHeight(453);
    // The first four cells of the totals row form one strip: their side edges are 0 except the
    // right edge of column 3, where the amounts begin.
    for (int c = 0; c < 4; ++c)
        w.Text(c, total, c == 1 ? "合　　計" : "", {c == 1 ? kAlignRight : kAlignCentre, 16, -200, 17, 0, 0, c == 3 ? 1 : 0});
    for (int c = 4; c < 9; ++c) w.Amount(c, total, totals[c], {kAlignRight, c <= 5 ? 24 : 21, -240, 17, 1, 1, 1});
    // The value is emptied before FinishTablePage receives it. Each form ends with these same
    // steps after its last cell has been written.
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

// 再生返済詳細１ (variant 0) and 再生返済詳細７ (variant 1).
TableResult DetailOneSeven(CRehabCall& call) {
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    const int s = (int)r.plans.GetSize();
    static const DWORD kOne[] = {720, 3780, 5580, 7020, 8460, 9900, 11340, 12600, 14040, 15840};
    static const DWORD kSeven[] = {680, 3232, 5273, 6577, 7541, 8703, 9865, 11056, 12360, 14401};
    // The variant selects only the column edges; texts, rows and sums are shared. Both arrays must
    // keep ten entries, as one column count serves them both.
    StartTablePage(call.engine, CTableGeometry{99, 0, call.variant ? kSeven : kOne, 10}, s + 3);
    CDetailWriter w(t);

    const char* const row0[] = {"債権者番号", "届出のあった再生債権者", "確定債権額(注1)", "再生計画による弁済総額",
                                "少額債権(注2)", "各　回　の　弁　済　額　 (注3)", "", "", "", "備　　　　考"};
    const char* const row1[] = {"", "", "", "", "", "毎月(回)の額", "最終回の額", "ボーナス時の加算額",
                                "ボーナス最終回の加算額", ""};
    for (int c = 0; c < 10; ++c) {
        // Merged columns carry their heading in the upper cell and an empty text below. Both
        // halves get the same borders, so the merged cell has 17 on top and bottom.
        const bool merged = c <= 4 || c == 9;
        const int left = c == 0 ? 17 : 1, right = c == 9 ? 17 : 1;
        w.Text(c, 0, row0[c], {kAlignCentre, 16, -200, 17, left, merged ? 17 : 1, right});
        if (merged) t.StartVerticalMerge();
        if (c >= 5 && c <= 7) t.HideCell(1);
        w.Text(c, 1, row1[c], {kAlignCentre, 16, -200, merged ? 17 : 1, left, 17, right});
        if (merged) t.MergeWithAbove();
    }

    Sum totals[10] = {};
    for (int k = 0; k < s; ++k) {
        // The first body row has 17 on top to agree with the bottom edge of the heading; later
        // rows are divided by 1.
        const int row = 2 + k, top = k == 0 ? 17 : 1;
        const ScheduleRow d(call.cust, r.plans[k]);
        const CellFormat amount{kAlignRight, 16, -200, top, 1, 1, 1};
        w.Text(0, row, d.number, {kAlignCentre, 16, -200, top, 17, 1, 1});
        w.Text(1, row, d.name, {kAlignLeft, 16, -200, top, 1, 1, 1});
        w.Amount(2, row, d.acknowledged, amount);
        totals[2] += d.acknowledged;
        w.Amount(3, row, d.plan.Credit, amount);
        totals[3] += d.plan.Credit;
        // A small claim is shown as one sum in column 4 and has no instalments, so columns 5 to 8
        // stay empty. The totals split the same way: column 4 adds up the small claims, columns 5
        // to 8 the other schedules, and columns 2 and 3 both kinds.
        if (d.plan.Shougaku) {
            w.Amount(4, row, d.plan.Credit, amount);
            totals[4] += d.plan.Credit;
            for (int c = 5; c <= 8; ++c) w.Text(c, row, "", amount);
        } else {
            w.Text(4, row, "", amount);
            // With an interval of 3 and 10000 a month the cell shows 30000; an interval of 0 or 1
            // prints the monthly amount unchanged. The cast comes before the multiplication, so
            // the product is formed in 64 bits.
            const Sum values[] = {r.Interval <= 1 ? (Sum)d.plan.RepayOnMonth : (Sum)r.Interval * d.plan.RepayOnMonth,
                                  LastNonzeroAmount(d.plan.amounts), d.plan.RepayOnBonus,
                                  LastNonzeroAmount(d.plan.bonusAmounts)};
            for (int c = 5; c <= 8; ++c) {
                w.Amount(c, row, values[c - 5], amount);
                totals[c] += values[c - 5];
            }
        }
        w.Text(9, row, d.remark, {kAlignLeft, 16, -200, top, 1, 1, 17});
    }

    const int total = 2 + s;
    w.Text(0, total, "", {kAlignCentre, 16, -200, 17, 17, 17, 1});
    w.Text(1, total, "合　　計", {kAlignCentre, 16, -200, 17, 1, 17, 1});
    for (int c = 2; c <= 8; ++c) w.Amount(c, total, totals[c], {kAlignRight, 16, -200, 17, 1, 17, 1});
    w.Text(9, total, "", {kAlignLeft, 16, -200, 17, 1, 17, 17});
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

// 再生返済詳細２: the 詳細１ columns without the remark, the instalment as it stands.
TableResult DetailTwo(CRehabCall& call) {
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    const int s = (int)r.plans.GetSize();
    static const DWORD kEdges[] = {994, 4394, 6519, 8219, 9777, 11335, 12610, 14130, 15585};
    StartTablePage(call.engine, CTableGeometry{99, 426, kEdges, 9}, s + 3);
    CDetailWriter w(t);

    const char* const row0[] = {"債権者\r\n番号", "届出のあった再生債権者名", "確定債権額(注1)", "再生計画による返済総額",
                                "各　回　の　弁　済　額　 (注2)", "", "", "", ""};
    const char* const row1[] = {"", "", "", "", "少額債権(注3)", "毎月(回)の額", "最終回の額", "ボーナス時の\r\n加算額",
                                "ボーナス最終回の加算額"};
    for (int c = 0; c < 9; ++c) {
        const bool merged = c <= 3;
        const int left = c == 0 ? 17 : 1, right = c == 8 ? 17 : 1;
        w.Text(c, 0, row0[c], {kAlignCentre, 16, -200, 17, left, merged || c == 4 ? 17 : 1, right});
        if (merged) t.StartVerticalMerge();
        if (c >= 4 && c <= 7) t.HideCell(1);
        // Text has left this cell selected, so the scale applies to it alone. It has to be set
        // again for the lower half of column 0, which is a cell of its own.
        if (c == 0) t.SetCharScale(70);
        if (c == 3) t.SetCharScale(80);
        w.Text(c, 1, row1[c], {kAlignCentre, 16, -200, merged ? 17 : 1, left, 17, right});
        if (merged) t.MergeWithAbove();
        if (c == 0) t.SetCharScale(70);
    }

    Sum totals[9] = {};
    for (int k = 0; k < s; ++k) {
        const int row = 2 + k, top = k == 0 ? 17 : 1;
        const ScheduleRow d(call.cust, r.plans[k]);
        const CellFormat amount{kAlignRight, 16, -200, top, 1, 1, 1}, lastCol{kAlignRight, 16, -200, top, 1, 1, 17};
        w.Text(0, row, d.number, {kAlignCentre, 16, -200, top, 17, 1, 1});
        w.Text(1, row, d.name, {kAlignLeft, 16, -200, top, 1, 1, 1});
        w.Amount(2, row, d.acknowledged, amount);
        totals[2] += d.acknowledged;
        w.Amount(3, row, d.plan.Credit, amount);
        totals[3] += d.plan.Credit;
        // The small claim's row is finished here: its whole repayment goes into column 4 and the
        // instalment cells are written empty, with the last one keeping the right outer edge. The
        // continue keeps its instalments out of the totals.
        if (d.plan.Shougaku) {
            w.Amount(4, row, d.plan.Credit, amount);
            totals[4] += d.plan.Credit;
            for (int c = 5; c <= 8; ++c) w.Text(c, row, "", c == 8 ? lastCol : amount);
            continue;
        }
        w.Text(4, row, "", amount);
        // RepayOnMonth is not multiplied by the interval. A schedule of 10000 a month paid every 3
        // months shows 10000 here, where 再生返済詳細１ shows 30000.
        const Sum values[] = {d.plan.RepayOnMonth, LastNonzeroAmount(d.plan.amounts), d.plan.RepayOnBonus,
                              LastNonzeroAmount(d.plan.bonusAmounts)};
        for (int c = 5; c <= 8; ++c) {
            w.Amount(c, row, values[c - 5], c == 8 ? lastCol : amount);
            totals[c] += values[c - 5];
        }
    }

    const int total = 2 + s;
    w.Text(0, total, "", {kAlignCentre, 16, -200, 17, 17, 17, 1});
    w.Text(1, total, "合　　計(単位：円)", {kAlignCentre, 16, -200, 17, 1, 17, 1});
    for (int c = 2; c <= 8; ++c) w.Amount(c, total, totals[c], {kAlignRight, 16, -200, 17, 1, 17, c == 8 ? 17 : 1});
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

// The amount per payment of a general schedule: the instalment times the interval from 2 months on.
Sum PerPayment(const CResche& r, const CHensaiPlan2& p) {
    // Widened before multiplying, so a large instalment does not overflow an int. An interval of 0
    // counts as monthly.
    return r.Interval <= 1 ? (Sum)p.RepayOnMonth : (Sum)r.Interval * p.RepayOnMonth;
}

// 再生返済詳細３: at least nine body rows, the total last.
TableResult DetailThree(CRehabCall& call) {
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    // The index of the totals row, with the heading at 0 and the body from 1. Four schedules give
    // 10, so rows 1 to 9 hold four schedules and five fillers; twelve give 13 and no filler. The
    // table therefore has total + 1 rows.
    const int s = (int)r.plans.GetSize(), total = std::max(s + 1, 10);
    static const DWORD kEdges[] = {1077, 4478, 6491, 8504, 10488, 12500, 14570};
    StartTablePage(call.engine, CTableGeometry{99, -99, kEdges, 7}, total + 1);
    CDetailWriter w(t);
    const char* const head[] = {"債権者\r\n番 号", "再生債権者\r\n＊①", "確定再生債権額\r\n＊②",
                                "再生計画による\r\n返　済　総　額\r\n＊⑩", "各回の弁済額\r\n＊⑪", "最終回の額\r\n＊⑫",
                                "ボーナス時の加算額\r\n＊⑬"};
    // Colour 18 of the template; the engine's list starts after the auto colour.
    const int background = call.engine.m_colors.size() >= 18 ? (int)call.engine.m_colors[18 - 1] : -1;
    for (int c = 0; c < 7; ++c) {
        w.Text(c, 0, head[c], {kAlignCentre, 20, -240, 17, c == 0 ? 17 : 1, c >= 5 ? 1 : 17, c == 6 ? 17 : 1});
        // When the document has fewer than 18 colours, background is -1 and these two headings
        // keep the colour they have.
        if ((c == 1 || c == 2) && background >= 0) t.SetBackColor(background);
    }
    Sum totals[7] = {};
    for (int row = 1; row < total; ++row) {
        const int k = row - 1, top = row == 1 ? 17 : 1;
        w.Select(0, row);
        t.SetRowHeight(340);
        // Only a row with a schedule can take 17 on top. A filler uses 1 even as the first body
        // row, which happens when the plan has no schedules.
        const CellFormat amount{kAlignRight, 20, -240, k < s ? top : 1, 1, 1, 1}, lastCol{kAlignRight, 20, -240, k < s ? top : 1, 1, 1, 17};
        if (k >= s) {
            // A filler row.
            w.Text(0, row, "", {kAlignCentre, 20, -240, 1, 17, 1, 1});
            w.Text(1, row, "", {kAlignLeft, 20, -240, 1, 1, 1, 1});
            for (int c = 2; c < 7; ++c) w.Text(c, row, "", c == 6 ? lastCol : amount);
            continue;
        }
        const ScheduleRow d(call.cust, r.plans[k]);
        w.Text(0, row, d.number, {kAlignCentre, 20, -240, top, 17, 1, 1});
        w.Text(1, row, d.name, {kAlignLeft, 20, -240, top, 1, 1, 1});
        w.Amount(2, row, d.acknowledged, amount);
        totals[2] += d.acknowledged;
        w.Amount(3, row, d.plan.Credit, amount);
        totals[3] += d.plan.Credit;
        // This form has no small-claim column, so the sum of a small claim appears only under the
        // repayment total. Column 3 then covers every schedule, while the totals of columns 4 to 6
        // cover only the general ones.
        if (d.plan.Shougaku) {
            for (int c = 4; c < 7; ++c) w.Text(c, row, "", c == 6 ? lastCol : amount);
            continue;
        }
        const Sum values[] = {PerPayment(r, d.plan), LastNonzeroAmount(d.plan.amounts), d.plan.RepayOnBonus};
        for (int c = 4; c < 7; ++c) {
            w.Amount(c, row, values[c - 4], c == 6 ? lastCol : amount);
            totals[c] += values[c - 4];
        }
    }
    w.Select(0, total);
    t.SetRowHeight(340);
    w.Text(0, total, "合計", {kAlignCentre, 20, -240, 17, 17, 17, 1});
    w.Text(1, total, "", {kAlignCentre, 20, -240, 17, 1, 17, 1});
    for (int c = 2; c < 7; ++c) w.Amount(c, total, totals[c], {kAlignRight, 20, -240, 17, 1, 17, c == 6 ? 17 : 1});
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

// The result is text, so the caller has to add up the plain amount separately.
CString Bracketed(Sum v) { return "(" + FormatAmount(v) + ")"; }

// 再生返済詳細６: schedules of fewer than ten months are printed in brackets as small claims.
TableResult DetailSix(CRehabCall& call) {
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    const int s = (int)r.plans.GetSize();
    // Four rows are added to the schedules: two of heading, the totals, and a last row for the
    // bracketed sums.
    static const DWORD kEdges[] = {590, 3130, 5171, 6486, 7688, 9335, 10673, 12006, 14444};
    StartTablePage(call.engine, CTableGeometry{99, 0, kEdges, 9}, s + 4);
    CDetailWriter w(t);
    // Counts all month entries, including those of 0, unlike the heading of 再生返済詳細８. The last
    // payment has no column here, so the range runs to the full length: 36 entries give
    // 2回目～36回目まで.
    int length = 0;
    for (int k = 0; k < s; ++k)
        if (r.plans[k]) length = std::max(length, (int)r.plans[k]->amounts.GetSize());
    const CString second = length > 0 ? CString::Printf("2回目～%d回目まで", length) : CString("2回目～");
    const char* const row0[] = {"債権者番号", "届出のあった再生債権者", "確定債権額(注1)", "再生計画による弁済総額",
                                "各　回　の　弁　済　額　 (注2, 3)", "", "", "", "備　　　　考"};
    const CString row1[] = {"", "", "", "", "１回目", second, "ボーナス初回の加算額", "ボーナス時の加算額", ""};
    for (int c = 0; c < 9; ++c) {
        const bool merged = c <= 3 || c == 8;
        const int left = c == 0 ? 17 : 1, right = c == 8 ? 17 : 1;
        w.Text(c, 0, row0[c], {kAlignCentre, 16, -200, 17, left, merged ? 17 : 1, right});
        if (merged) t.StartVerticalMerge();
        if (c >= 4 && c <= 6) t.HideCell(1);
        w.Text(c, 1, row1[c], {kAlignCentre, 16, -200, merged ? 17 : 1, left, 17, right});
        if (merged) t.MergeWithAbove();
    }
    // Bracketed instalments are gathered apart from totals, so that columns 4 and 5 of the totals
    // row cover only the long schedules. Columns 2 and 3 add up both kinds.
    Sum totals[9] = {}, smallFirst = 0, smallSecond = 0;
    for (int k = 0; k < s; ++k) {
        const int row = 2 + k, top = k == 0 ? 17 : 1;
        const ScheduleRow d(call.cust, r.plans[k]);
        const CArray<int, int>& a = d.plan.amounts;
        const CellFormat right{kAlignRight, 16, -200, top, 1, 1, 1}, left{kAlignLeft, 16, -200, top, 1, 1, 1};
        w.Text(0, row, d.number, {kAlignCentre, 16, -200, top, 17, 1, 1});
        w.Text(1, row, d.name, left);
        w.Amount(2, row, d.acknowledged, right);
        totals[2] += d.acknowledged;
        w.Amount(3, row, d.plan.Credit, right);
        totals[3] += d.plan.Credit;
        // Entries that do not exist count as 0, so short lists can be added up without a further
        // test.
        const Sum first = a.GetSize() > 0 ? a[0] : 0, next = a.GetSize() > 1 ? a[1] : 0;
        // The length of the list decides, not the Shougaku flag: ten entries print as a general
        // schedule, nine in brackets. {20000, 20000, 10000} puts 20000 in brackets in columns 4
        // and 5, and the third amount is not shown.
        if (a.GetSize() >= 10) {
            int firstBonus = 0;
            // Stops at the first bonus month with a payment: {0, 0, 50000, 50000} gives 50000.
            // Without one it stays 0, and 0 is printed.
            for (INT_PTR m = 0; m < d.plan.bonusAmounts.GetSize() && !firstBonus; ++m) firstBonus = d.plan.bonusAmounts[m];
            const Sum values[] = {first, next, firstBonus, d.plan.RepayOnBonus};
            for (int c = 4; c < 8; ++c) {
                w.Amount(c, row, values[c - 4], right);
                totals[c] += values[c - 4];
            }
        } else {
            // Without month entries the two instalment cells stay empty.
            w.Text(4, row, a.GetSize() > 0 ? Bracketed(first) : CString(), left);
            w.Text(5, row, a.GetSize() > 1 ? Bracketed(next) : CString(), left);
            w.Text(6, row, "(少額債権)", left);
            w.Text(7, row, "", right);
            smallFirst += first;
            smallSecond += next;
        }
        w.Text(8, row, d.remark, {kAlignLeft, 16, -200, top, 1, 1, 17});
    }
    const int total = 2 + s;
    w.Text(0, total, "", {kAlignCentre, 16, -200, 17, 17, 17, 1});
    w.Text(1, total, "合　　計", {kAlignCentre, 16, -200, 17, 1, 17, 1});
    for (int c = 2; c < 8; ++c) w.Amount(c, total, totals[c], {kAlignRight, 16, -200, 17, 1, 17, 1});
    w.Text(8, total, "", {kAlignLeft, 16, -200, 17, 1, 17, 17});
    const int small = total + 1;
    // The extra row shows the bracketed sums under their own columns. A sum of 0 leaves its cell
    // empty, so a plan with no short schedules ends in a blank row.
    for (int c = 0; c < 9; ++c) {
        CString text;
        if (c == 4 && smallFirst) text = Bracketed(smallFirst);
        if (c == 5 && smallSecond) text = Bracketed(smallSecond);
        w.Text(c, small, text, {c <= 1 ? kAlignCentre : c == 8 ? kAlignLeft : kAlignRight, 16, -200, 17, 0, 0, 0});
    }
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

// 再生返済詳細９: running numbers, the rate in the heading and a summary of the instalment sums.
TableResult DetailNine(CRehabCall& call) {
    const CResche& r = call.resche;
    CTableItem& t = call.engine.m_table;
    const int s = (int)r.plans.GetSize();
    static const DWORD kEdges[] = {737, 4524, 6417, 9036, 10753, 12470, 14114, 15748};
    // Seven rows are added to the schedules: two of heading, the totals, the spacer, the caption
    // and the two summary rows.
    StartTablePage(call.engine, CTableGeometry{99, -99, kEdges, 8}, s + 7);
    CDetailWriter w(t);
    // Unlike CDetailWriter, put and amount leave the borders alone. The lines after a call set
    // only the edges that differ, and they must follow it directly, while the cell is still
    // selected.
    auto put = [&](int c, int row, const CString& text, int align, int line) {
        w.Select(c, row);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(18);
        t.SetLineSpacing(line);
    };
    auto amount = [&](int c, int row, Sum v) {
        w.Select(c, row);
        t.SetAmount(v);
        t.SetAlign(kAlignRight);
        t.SetFontSize(18);
        t.SetLineSpacing(-320);
    };
    // An interval of 3 gives 3か月毎(回)の額. The text is used twice, in the heading and in the caption
    // of the summary, so both name the same period. The cast supplies the int that %d reads.
    const CString perPayment = r.Interval <= 1 ? CString("毎月(回)の額") : CString::Printf("%dか月毎(回)の額", (int)r.Interval);
    const CString rate = "(確定債権額×" + FormatRehabRate(r.HensaiRate, RehabRateDecimals()) + "％)";

    // The heading: only the borders named change.
    const char* const row0[] = {"債権者", "届出のあった再生債権者名", "確定債権額", "再生計画による返済総額",
                                "各 回 の 返 済 額", "", "備　　考", ""};
    const CString row1[] = {"番号", "", "", rate, perPayment, "最終回の額", "", ""};
    for (int c = 0; c < 8; ++c) {
        put(c, 0, row0[c], kAlignCentre, -200);
        t.SetTopBorder(17);
        if (c == 0) t.SetLeftBorder(17);
        if (c == 7) t.SetRightBorder(17);
        if (c == 1 || c == 2 || c == 6 || c == 7) t.StartVerticalMerge();
        // The instalment heading spans two columns in the upper row only, as the lower row has a
        // heading for each. The remark covers columns 6 and 7 in both rows, so HideCell is
        // repeated for it below.
        if (c == 4 || c == 6) t.HideCell(1);
        put(c, 1, row1[c], kAlignCentre, -200);
        // The upper edge is 0 where a heading continues from the row above, as with 債権者 over 番号
        // and the repayment total over its rate.
        if (c <= 3) t.SetTopBorder(0);
        if (c == 0) t.SetLeftBorder(17);
        if (c == 7) t.SetRightBorder(17);
        if (c == 1 || c == 2 || c == 6 || c == 7) t.MergeWithAbove();
        if (c == 6) t.HideCell(1);
    }

    // The first two sums take in every schedule. sum4 and sum5 leave out those paid at once, and
    // they are printed twice, in the totals row and in the summary.
    Sum sum4 = 0, sum5 = 0, acknowledged = 0, repayment = 0;
    for (int k = 0; k < s; ++k) {
        const int row = 2 + k;
        const ScheduleRow d(call.cust, r.plans[k]);
        const CArray<int, int>& a = d.plan.amounts;
        put(0, row, IntToText(k + 1), kAlignCentre, -320);
        t.SetLeftBorder(17);
        put(1, row, d.name, kAlignLeft, -320);
        amount(2, row, d.acknowledged);
        acknowledged += d.acknowledged;
        amount(3, row, d.plan.Credit);
        repayment += d.plan.Credit;
        // Exactly one entry means a single payment. Its amount appears only under the repayment
        // total, and 一括 in the remark stands in for the instalments.
        if (a.GetSize() == 1) {
            // Paid at once.
            put(4, row, "", kAlignRight, -320);
            put(5, row, "", kAlignRight, -320);
            put(6, row, "一括", kAlignRight, -320);
            t.HideCell(1);
            put(7, row, "", kAlignLeft, -320);
        } else {
            // Up to an interval of 1 the monthly amount is printed even when the list is empty.
            // With a longer interval the amount comes from the list.
            if (r.Interval <= 1) {
                amount(4, row, d.plan.RepayOnMonth);
                sum4 += d.plan.RepayOnMonth;
            } else if (a.GetSize() == 0) {
                put(4, row, "", kAlignRight, -320);
            } else {
                // The first paid month already holds the amount of one payment, so nothing is
                // multiplied: {0, 0, 30000, 0, 0, 30000} gives 30000.
                int first = 0;
                for (INT_PTR m = 0; m < a.GetSize() && !first; ++m) first = a[m];
                amount(4, row, first);
                sum4 += first;
            }
            // A schedule without entries gives 0, which is printed, while its cell in column 4 may
            // be empty.
            const int last = LastNonzeroAmount(a);
            amount(5, row, last);
            sum5 += last;
            put(6, row, "", kAlignRight, -320);
            t.HideCell(1);
            put(7, row, "", kAlignRight, -320);
        }
        // Both branches end with column 7 selected, so this sets the outer edge of the row.
        // Another cell written in between would receive the edge instead.
        t.SetRightBorder(17);
    }

    const int total = 2 + s;
    put(0, total, "合計", kAlignCentre, -320);
    t.SetLeftBorder(17);
    t.SetBottomBorder(17);
    put(1, total, "", kAlignCentre, -320);
    t.SetBottomBorder(17);
    // The order follows columns 2 to 5, which the loop relies on with c - 2.
    const Sum sums[] = {acknowledged, repayment, sum4, sum5};
    for (int c = 2; c < 6; ++c) {
        amount(c, total, sums[c - 2]);
        t.SetBottomBorder(17);
    }
    put(6, total, "", kAlignRight, -320);
    t.HideCell(1);
    t.SetBottomBorder(17);
    put(7, total, "", kAlignRight, -320);
    t.SetBottomBorder(17);
    t.SetRightBorder(17);

    const int spacer = total + 1, caption = total + 2, monthly = total + 3, bonus = total + 4;
    // Side edges of 0 separate the list from the summary box below.
    for (int c = 0; c < 8; ++c) {
        put(c, spacer, "", kAlignCentre, -120);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    }
    for (int c = 0; c < 8; ++c) {
        // One entry per column: top, left, bottom, right. The box begins at column 4; column 3 is
        // blank here, but its bottom and right edges of 17 border the labels below it and the
        // first caption.
        static const int kCaption[8][4] = {{0, 0, 0, 0}, {0, 0, 0, 0},   {0, 0, 0, 0},   {0, 0, 17, 17},
                                           {17, 17, 17, 1}, {17, 1, 17, 1}, {17, 1, 17, 1}, {17, 1, 17, 17}};
        put(c, caption, c == 4 ? perPayment : c == 5 ? CString("最終回分") : CString(), kAlignCentre, -320);
        t.SetBorders(kCaption[c][0], kCaption[c][1], kCaption[c][2], kCaption[c][3]);
    }
    // Columns 0 to 2 lie outside the box. Only column 2 has an edge, 17 on the right, where it
    // meets the labels in column 3.
    for (int row : {monthly, bonus}) {
        const bool m = row == monthly;
        put(0, row, "", kAlignCentre, -320);
        t.SetBorders(0, 0, 0, 0);
        put(1, row, "", kAlignCentre, -320);
        t.SetBorders(0, 0, 0, 0);
        put(2, row, "", kAlignCentre, -320);
        t.SetBorders(0, 0, 0, 17);
        put(3, row, m ? "毎月(回)の返済額合計" : "ボーナス時の返済額合計", kAlignCentre, -320);
        if (m) t.SetBorders(17, 17, 1, 1);
        else t.SetBorders(1, 17, 17, 1);
    }
    amount(4, monthly, sum4);
    t.SetBorders(17, 1, 1, 1);
    amount(5, monthly, sum5);
    t.SetBorders(17, 1, 1, 1);
    // Cells of the summary that cannot hold a figure are marked with diagonals: columns 6 and 7 in
    // the monthly row, columns 4 and 5 in the bonus row.
    put(6, monthly, "", kAlignCentre, -320);
    t.HideCell(1);
    t.SetBorders(17, 1, 1, 1);
    t.SetDiagonals(1, 1);
    put(7, monthly, "", kAlignCentre, -320);
    t.SetBorders(17, 1, 1, 17);
    t.SetDiagonals(1, 1);
    put(4, bonus, "", kAlignCentre, -320);
    t.HideCell(1);
    t.SetBorders(1, 1, 17, 1);
    t.SetDiagonals(1, 1);
    put(5, bonus, "", kAlignCentre, -320);
    t.SetBorders(1, 1, 17, 1);
    t.SetDiagonals(1, 1);
    // These two cells stay blank without diagonals, as this form adds up no bonus amounts.
    put(6, bonus, "", kAlignRight, -320);
    t.SetBorders(1, 1, 17, 1);
    put(7, bonus, "", kAlignRight, -320);
    t.SetBorders(1, 1, 17, 17);
    call.value.Empty();
    FinishTablePage(call.engine, call.value);
    return TableResult::table;
}

}  // namespace rehab_details

// Connects each keyword with the function that builds its table and the variant passed to it in
// the call. Only DetailOneSeven reads the variant, which is why it is listed twice. The entry of
// null pointers marks the end and has to stay last, since the function returns a bare pointer
// without a count. The array is static, so the pointer remains valid.
const CRehabKeyword* RehabDetailKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生返済詳細８", rehab_details::DetailEight, 0},
        {"再生返済詳細１", rehab_details::DetailOneSeven, 0},
        {"再生返済詳細７", rehab_details::DetailOneSeven, 1},
        {"再生返済詳細２", rehab_details::DetailTwo, 0},
        {"再生返済詳細３", rehab_details::DetailThree, 0},
        {"再生返済詳細６", rehab_details::DetailSix, 0},
        {"再生返済詳細９", rehab_details::DetailNine, 0},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
