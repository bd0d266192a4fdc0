// The repayment list of a rehabilitation plan: one row per schedule with the acknowledged amount,
// the repayment total and the instalments, the totals and a summary of the instalment sums. Four
// keywords share it and differ in widths, headings and borders.
#include <algorithm>
#include <climits>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorProceedings.h"
#include "documents/tables/RehabTables.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "documents/keywords/KeywordTable.h"

namespace {

using Sum = LONGLONG;
// Passed through the keyword table as an int and only compared by name, so the numbers carry no
// meaning. detail5 and detailA share the wide columns, detailA alone has three heading rows, and
// detail4 prints the number of payments.
enum Variant { list, detail4, detail5, detailA };

// Skips unpaid months at the end: {5000, 4800, 0} gives 4800. An empty list gives 0.
int LastNonzero(const CArray<int, int>& a) {
    for (INT_PTR k = a.GetSize(); k > 0; --k)
        if (a[k - 1] != 0) return a[k - 1];
    return 0;
}
// Skips unpaid months at the start: {0, 0, 30000} gives 30000. A result of 0 means that nothing is
// paid or the list is empty.
int FirstNonzero(const CArray<int, int>& a) {
    for (INT_PTR k = 0; k < a.GetSize(); ++k)
        if (a[k] != 0) return a[k];
    return 0;
}

// The most paid months of a general schedule (no small-claim flag, an active claim that is not a
// housing loan); 0 without one.
int LongestGeneralPayments(const CResche& r) {
    // Counts paid months, not entries, so a quarterly schedule over 36 months counts 12. Null
    // schedules, small claims and schedules without a scheduled claim are passed over before
    // counting.
    int longest = 0;
    for (INT_PTR i = 0; i < r.plans.GetSize(); ++i) {
        const CHensaiPlan2* p = r.plans[i];
        if (!p || p->Shougaku) continue;
        if (!ScheduledClaim(r, p->claimId)) continue;  // the filing the plan counts, not the first
        int paid = 0;
        for (INT_PTR k = 0; k < p->amounts.GetSize(); ++k) paid += p->amounts[k] != 0;
        longest = std::max(longest, paid);
    }
    return longest;
}

// Leaves the cell it wrote selected and does not touch borders, so the calls that follow a Cell or
// Amount adjust that same cell. A line spacing of 0 in Cell keeps the one already set.
class CListWriter {
public:
    CListWriter(CTableItem& t) : t(t) {}
    void Cell(int c, int r, const CString& text, int align, int line) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(18);
        if (line) t.SetLineSpacing(line);
    }
    void Amount(int c, int r, Sum v, int line = -320) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetAmount(v);
        t.SetAlign(kAlignRight);
        t.SetFontSize(18);
        t.SetLineSpacing(line);
    }
    CTableItem& t;
};

// Builds the whole table for the four keywords: heading, schedules, totals, a spacer and three
// summary rows, hence s + head + 5 rows. With four schedules and two heading rows that is 11, the
// totals at index 6 and the summary at 8 to 10. The sums gathered in the schedule rows feed both
// the totals row and the summary.
TableResult RepaymentList(CRehabCall& call) {
    const int v = call.variant;
    const bool wide = v == detail5 || v == detailA, a = v == detailA;
    const CResche& r = call.resche;
    CReplaceDoc& engine = call.engine;
    CTableItem& t = engine.m_table;
    const int s = (int)r.plans.GetSize(), head = a ? 3 : 2;
    static const DWORD kNarrow[] = {709, 3137, 5045, 7230, 8735, 10240, 11745, 13251};
    static const DWORD kWide[] = {475, 3454, 6261, 9263, 10810, 12357, 13904, 15431};
    StartTablePage(engine, CTableGeometry{99, -99, wide ? kWide : kNarrow, 8}, s + head + 5);
    CListWriter w(t);

    // The heading.
    if (!a) {
        const char* const row0[] = {"債権者", "届出のあった", "確定債権額(注１)", "再生計画による",
                                    wide ? "各 回 の 返 済 額（注２）" : "毎回の返済額(注２)", "", "", ""};
        // The count of payments at the instalment is printed only where there is one: a plan without
        // a general schedule has none.
        const int each = LongestGeneralPayments(r) - 1;
        // One payment less than the longest schedule, since the last has its own column: 36 paid
        // months give 毎回の額(×35回).
        const CString col4 = v != detail4 ? CString("毎月(回)の額")
                             : each > 0   ? CString::Printf("毎回の額(×%d回)", each)
                                          : CString("毎回の額");
        const CString row1[] = {"番号", "再生債権者名", "", "返済の対象額", col4, "最終回の額", "ボーナス時の額", "最終回の額"};
        for (int c = 0; c < 8; ++c) {
            w.Cell(c, 0, row0[c], kAlignCentre, -320);
            if (c == 0 && v == detail5) {
                t.SetCharScale(70);
                t.SetLeftPadding(5);
                t.SetRightPadding(5);
            }
            if (c >= 4 && c <= 6) t.HideCell(1);
        }
        for (int c = 0; c < 8; ++c) {
            w.Cell(c, 1, row1[c], kAlignCentre, -320);
            // The headings in columns 0 to 3 run over both rows, so the edge between them is 0.
            if (c <= 3) t.SetTopBorder(0);
            if (c == 4 && v == detail4) t.SetCharScale(90);
        }
    } else {
        const char* const rows[3][8] = {
            {"債権者番号", "届出のあった再生債権者名", "確定債権額(注１)", "再生計画による返済総額（注２）",
             "各 回 の 返 済 額（注３）", "", "", ""},
            {"", "", "", "", "毎月(回)の額", "", "ボーナス時の上乗せ額", ""},
            {"", "", "", "", "通常月(回)の額", "最終回の額", "通常の上乗せ額", "最終回の上乗せ額"},
        };
        for (int row = 0; row < 3; ++row) {
            for (int c = 0; c < 8; ++c) {
                const int line = c >= 4 || (c == 0 && row == 0) ? -240 : -320;
                w.Cell(c, row, rows[row][c], row == 0 && c == 0 ? kAlignLeft : kAlignCentre, line);
                // Columns 0 to 3 are merged over all three heading rows. Row 0 starts the merge
                // and the other two join it, so the rows have to be written from top to bottom.
                if (c <= 3) {
                    if (row == 0) t.StartVerticalMerge();
                    else t.MergeWithAbove();
                    const int side = c == 0 ? 17 : 1;
                    t.SetBorders(row == 0 ? 17 : 0, side, row == 2 ? 1 : 0, 1);
                } else {
                    t.SetBorders(row == 0 ? 17 : 1, c == 4 && row == 0 ? 1 : 1, 1, c == 7 ? 17 : 1);
                    // The top heading spans columns 4 to 7, and the second row splits it into two
                    // pairs. HideCell goes on each cell of a group except its last.
                    if ((row == 0 && c <= 6) || (row == 1 && (c == 4 || c == 6))) t.HideCell(1);
                    if (row == 2 && c == 7) t.SetCharScale(90);
                }
            }
        }
    }

    // One row per schedule, every one of them.
    const int edge = a ? 17 : 1;
    Sum totals[8] = {};
    for (int k = 0; k < s; ++k) {
        const int row = head + k;
        const CHensaiPlan2* p = r.plans[k];
        // Stands in for a null schedule, which keeps its row and its number. Being static and
        // const, it can be bound by reference without a copy.
        static const CHensaiPlan2 none;
        const CHensaiPlan2& plan = p ? *p : none;
        const CCredit* credit = call.cust.FindCreditBySaikensId(plan.claimId);
        // The filing the schedule repays: the later of two, as the plan took its total from it; a
        // schedule of a claim the plan no longer repays shows the filing its documents show.
        const CSaiItem* claim = ScheduledClaim(r, plan.claimId);
        if (!claim) claim = CreditorsFiling(call.cust, plan.claimId);
        w.Cell(0, row, IntToTextOrEmpty(k + 1), kAlignCentre, -320);
        t.SetBorders(1, edge, 1, 1);
        w.Cell(1, row, credit ? credit->officialName : CString(), kAlignLeft, -320);
        // Listed for columns 2 to 7. The 0 in third place only keeps the positions right, because
        // column 4 is worked out in the loop.
        const Sum values[] = {claim ? AcknowledgedAmount(*claim) : 0, plan.Credit, 0, LastNonzero(plan.amounts), plan.RepayOnBonus,
                              LastNonzero(plan.bonusAmounts)};
        for (int c = 2; c < 8; ++c) {
            if (c == 4) {
                // With an interval of 2 or more the amount comes from the list, so an empty list
                // leaves the cell empty instead of showing 0.
                if (r.Interval > 1 && plan.amounts.GetSize() == 0) {
                    w.Cell(4, row, "", kAlignRight, -320);
                    continue;
                }
                // The first paid month of a longer interval already holds a full payment and is
                // not multiplied. Small claims are treated like any other schedule here.
                const Sum first = r.Interval <= 1 ? plan.RepayOnMonth : FirstNonzero(plan.amounts);
                w.Amount(4, row, first);
                totals[4] += first;
                continue;
            }
            w.Amount(c, row, values[c - 2]);
            totals[c] += values[c - 2];
            if (c == 7) t.SetBorders(1, 1, 1, edge);
        }
    }

    // The totals.
    const int total = head + s;
    w.Cell(0, total, a ? "合計" : "", kAlignCentre, -320);
    w.Cell(1, total, a ? "" : "合計", kAlignCentre, -320);
    w.Amount(2, total, totals[2]);
    w.Amount(3, total, totals[3]);
    // The instalment totals are not printed in this row; they appear in the summary below.
    for (int c = 4; c < 8; ++c) w.Cell(c, total, "", kAlignRight, -320);
    if (a)
        for (int c = 0; c < 8; ++c) {
            // No row is selected here: the last Cell call left the totals row selected, and the
            // loop depends on that.
            t.SelectColumn(c);
            t.SetBorders(17, c == 0 ? 17 : 1, 17, c == 7 ? 17 : 1);
        }

    const int spacer = total + 1;
    for (int c = 0; c < 8; ++c) {
        w.Cell(c, spacer, "", kAlignCentre, wide ? -120 : -320);
        t.SetLeftBorder(0);
        t.SetRightBorder(0);
    }

    // The summary of the instalment sums.
    const int x = a ? 17 : 1, sum1 = spacer + 1, sum2 = spacer + 2, sum3 = spacer + 3;
    // Columns 0 to 2 are blank beside the summary. In the lower two rows column 2 has the right
    // edge that meets the labels in column 3.
    for (int row = sum1; row <= sum3; ++row) {
        for (int c = 0; c < 3; ++c) {
            w.Cell(c, row, "", kAlignCentre, -320);
            t.SetBorders(0, 0, 0, row != sum1 && c == 2 ? x : 0);
        }
    }
    w.Cell(3, sum1, "", kAlignCentre, -320);
    t.SetBorders(0, 0, 0, x);
    const char* const heads[] = {v == detail4 ? "毎回分" : "毎月(回)分", "最終回分", "ボーナス時分", "最終回分"};
    for (int c = 4; c < 8; ++c) {
        w.Cell(c, sum1, heads[c - 4], kAlignCentre, -320);
        if (a) t.SetBorders(17, c == 4 ? 17 : 1, 1, c == 7 ? 17 : 1);
    }
    w.Cell(3, sum2, v == detail4 ? "毎回の返済額合計" : "毎月(回)の返済額合計", kAlignCentre, -320);
    t.SetBorders(x, x, 1, 1);
    w.Cell(3, sum3, "ボーナス時の返済額合計", kAlignCentre, -320);
    if (a) t.SetBorders(1, 17, 17, 1);
    // Columns 4 and 5 put their sums in the monthly row, columns 6 and 7 in the bonus row. The
    // opposite cell stays empty, and the wide forms draw a diagonal through it. For each column
    // the upper cell must be finished before the lower one is written, as the border calls follow
    // the selection.
    for (int c = 4; c < 8; ++c) {
        const bool monthly = c < 6;
        if (monthly) w.Amount(c, sum2, totals[c]);
        else w.Cell(c, sum2, "", kAlignRight, -320);
        if (!monthly && wide) {
            if (c == 6) t.HideCell(1);
            t.SetDiagonals(0, 1);
        }
        if (a && c == 7) t.SetBorders(1, 1, 1, 17);
        if (!monthly) w.Amount(c, sum3, totals[c]);
        else w.Cell(c, sum3, "", kAlignRight, -320);
        if (monthly && wide) {
            if (c == 4) t.HideCell(1);
            t.SetDiagonals(0, 1);
        }
        if (a) t.SetBorders(1, 1, 17, c == 7 ? 17 : 1);
    }
    call.value.Empty();
    FinishTablePage(engine, call.value);
    return TableResult::table;
}

}  // namespace

// All four keywords lead to the same function and differ only in the variant. The null entry ends
// the list and must stay last; the static array keeps the returned pointer valid.
const CRehabKeyword* RehabListKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生返済一覧", RepaymentList, list},
        {"再生返済詳細４", RepaymentList, detail4},
        {"再生返済詳細５", RepaymentList, detail5},
        {"再生返済詳細Ａ", RepaymentList, detailA},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
