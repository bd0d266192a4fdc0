/*
 * Repairs the repayment plans and lays them out as a grid of texts and colours.
 * PrepareProposalPlans is the step that writes to the plans; BuildProposalTable takes the case as
 * const and so relies on the repairs having been made first. Both layouts share the first four
 * rows and one loop that fills a column per plan while adding up the totals. Months are placed on
 * a single running count, so plans with different starts line up in the same rows.
 */
#include "workflows/settlement/ProposalTable.h"

#include <algorithm>
#include <climits>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "workflows/settlement/SettlementState.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(183, 255, 183), kPink = RGB(255, 192, 192),
               kBlue = RGB(128, 128, 255), kYellow = RGB(255, 255, 0), kGrey = RGB(192, 192, 192),
               kPaleYellow = RGB(255, 255, 179), kPaleRed = RGB(255, 179, 179), kLightYellow = RGB(255, 255, 128),
               kRed = RGB(255, 0, 0), kBlack = RGB(0, 0, 0), kGreyText = RGB(128, 128, 128);

CString Amount(LONGLONG v) { return FormatAmount(v); }

}  // namespace

// Used both for the planned monthly amount and for each scheduled month, so a month that pays
// nothing or gives money back carries no fee.
int PlanTransferFee(const CCust& cust, const CHensaiPlan& plan, int amount) {
    if (!plan.remittedByOffice || amount <= 0) return 0;
    const CSaikens* c = cust.FindSaikensById(plan.claimId);
    return c ? c->transferFee : 0;
}

bool PrepareProposalPlans(CCust& cust, const CDate& today) {
    bool changed = false;
    const int n = (int)cust.PlanList.GetSize();
    for (int i = 0; i < n; ++i) {
        CHensaiPlan& p = *cust.PlanList[i];
        // Plan 0 comes first and takes today's month if it has no start, so later plans without
        // one then inherit it from there.
        if (p.startYear == 0 && p.startMonth == 0) {
            const CHensaiPlan& first = *cust.PlanList[0];
            if (&first != &p && (first.startYear != 0 || first.startMonth != 0)) {
                p.startYear = first.startYear;
                p.startMonth = first.startMonth;
            } else {
                p.startYear = today.GetYear();
                p.startMonth = today.GetMonth();
            }
            changed = true;
        }
        // Month 0 beside a set year would count as December of the year before: 2024 * 12 + 0 - 1
        // = 24287. Clamping keeps the month in the stated year.
        if (p.startMonth < 1 || p.startMonth > 12) {
            p.startMonth = std::clamp(p.startMonth, 1, 12);
            changed = true;
        }
        // Only the count is lowered; entries beyond a smaller count stay in the plan and are left
        // out of the table.
        if (p.times > p.monthAmounts.GetSize()) {
            p.times = (int)p.monthAmounts.GetSize();
            changed = true;
        }
        if (p.times < 0) {
            p.times = 0;
            changed = true;
        }
    }
    return changed;
}

CProposalTable BuildProposalTable(const CCust& cust, bool instalment) {
    CProposalTable t;
    t.instalment = instalment;
    const int n = (int)cust.PlanList.GetSize();
    int months = 0;
    if (instalment && n > 0) {
        // last is the month after the final payment. Plans from April 2024 with 6 payments (24291
        // to 24297) and June 2024 with 12 (24293 to 24305) give 14 month rows.
        int first = INT_MAX, last = INT_MIN;
        for (int i = 0; i < n; ++i) {
            const CHensaiPlan& p = *cust.PlanList[i];
            first = std::min(first, PlanStartIndex(p));
            last = std::max(last, PlanStartIndex(p) + std::max(0, p.times));
        }
        t.firstMonth = first;
        months = std::max(0, last - first);
    }
    t.cols = n + (instalment ? 3 : 2);
    t.rows = instalment ? CProposalTable::rowFirstMonth + months : 6;
    t.cells.assign((size_t)t.cols * t.rows, CProposalCell());
    const int feeCol = instalment ? t.cols - 1 : -1;

    // Background colours by row, then the 合計 and 振込料 columns.
    auto rowBack = [&](int r) -> COLORREF {
        if (!instalment) {
            static const COLORREF kLump[6] = {kGreen, kLightYellow, kBlue, kWhite, kBlue, kWhite};
            return kLump[r];
        }
        // Must come before the lookup: kRows covers the 13 fixed rows and nothing beyond.
        if (r >= CProposalTable::rowFirstMonth) return kWhite;
        static const COLORREF kRows[13] = {kGreen, kPink, kBlue,  kWhite, kYellow, kYellow, kYellow,
                                           kGrey,  kWhite, kBlue, kBlue,  kWhite,  kGreen};
        return kRows[r];
    };
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.cols; ++c) {
            CProposalCell& cell = t.At(r, c);
            cell.back = rowBack(r);
            if (instalment) {
                if (r >= CProposalTable::rowFirstMonth && c == 0) cell.back = kGreen;
                if (c == CProposalTable::colTotal) {
                    if (r == 0 || r == 3 || r == 9 || r == 12 || r >= CProposalTable::rowFirstMonth ||
                        (r >= 4 && r <= 6))
                        cell.back = kPaleYellow;
                    if (r == 10) cell.back = kPaleRed;
                }
                if (c == feeCol) cell.back = kYellow;
            } else if (c == CProposalTable::colTotal && (r == 0 || r == 3 || r == 4 || r == 5)) {
                cell.back = kPaleYellow;
            }
        }
    }
    // Leaves back and fore alone, so the colours laid down above survive the texts.
    auto put = [&](int r, int c, const CString& text, int align) {
        CProposalCell& cell = t.At(r, c);
        cell.text = text;
        cell.align = align;
    };
    const int right = CProposalCell::alignRight, centre = CProposalCell::alignCentre;

    // Row labels.
    static const char* const kInstalmentLabels[13] = {"債権者名", "交渉メモ", "状態", "債務残高", "月々返済額",
                                                      "夏ﾎﾞｰﾅｽ時加算額", "冬ﾎﾞｰﾅｽ時加算額", "返済回数", "支払日",
                                                      "頭金", "利率", "過払金入金日", "年月"};
    static const char* const kLumpLabels[6] = {"債権者名", "交渉メモ", "状態", "債務残高", "配当金", "過払金入金日"};
    for (int r = 0; r < (instalment ? 13 : 6); ++r) put(r, 0, instalment ? kInstalmentLabels[r] : kLumpLabels[r], centre);
    put(0, CProposalTable::colTotal, "合計", centre);
    if (instalment) put(0, feeCol, "振込料", centre);

    LONGLONG basisSum = 0, monthlySum = 0, summerSum = 0, winterSum = 0, downSum = 0, fees = 0;
    for (int i = 0; i < n; ++i) {
        const CHensaiPlan& p = *cust.PlanList[i];
        const CSaikens* claim = cust.FindSaikensById(p.claimId);
        const int c = CProposalTable::colFirstPlan + i;
        put(0, c, claim ? claim->credit.shortName : CString("不明"), centre);
        put(1, c, "", centre);
        CProposalCell& state = t.At(2, c);
        state.text = PlanStateText(p);
        state.align = centre;
        // Any other state, not settled included, is written in white, which shows up because this
        // row's background is blue in both layouts.
        state.fore = (p.state == CHensaiPlan::stateSettled || p.state == CHensaiPlan::stateNotNeeded) ? kRed
                     : p.state == CHensaiPlan::statePending                                         ? kBlack
                                                                                                     : kWhite;
        // A negative balance is shown in parentheses and left out of the total: 5000 and -3000
        // total 5000, not 2000. Negative down payments, by contrast, do reduce theirs. Widening
        // before the negation keeps the smallest int from overflowing.
        put(3, c, p.amount < 0 ? CString::Printf("(%s)", (const char*)Amount(-(LONGLONG)p.amount)) : Amount(p.amount),
            right);
        if (p.amount >= 0) basisSum += p.amount;
        downSum += p.downPayment;
        if (!instalment) {
            put(CProposalTable::rowDividend, c, Amount(p.downPayment), right);
            put(CProposalTable::rowLumpReceipt, c, claim ? claim->overpaymentReceipt : CString(), centre);
            // The lump-sum table ends at row 5; the puts below would overwrite its own rows 4 and
            // 5 and then write past its cells.
            continue;
        }
        put(4, c, Amount(p.monthlyPayment), right);
        put(5, c, Amount(p.summerBonusPayment), right);
        put(6, c, Amount(p.winterBonusPayment), right);
        put(7, c, CString::Printf("%d", p.times), centre);
        put(8, c, claim ? claim->payDay : CString(), centre);
        put(9, c, Amount(p.downPayment), right);
        put(10, c, CString::Printf("%.2f%%", p.rate), right);
        put(11, c, claim ? claim->overpaymentReceipt : CString(), centre);
        monthlySum += p.monthlyPayment;
        summerSum += p.summerBonusPayment;
        winterSum += p.winterBonusPayment;
        fees += PlanTransferFee(cust, p, p.monthlyPayment);
    }
    put(3, CProposalTable::colTotal, Amount(basisSum), right);
    if (!instalment) {
        put(CProposalTable::rowDividend, CProposalTable::colTotal, Amount(downSum), right);
        return t;
    }
    // The fees are added here and also shown apart: 10000 and 20000 with one fee of 500 give 30500
    // and 500. The bonus and down payment totals carry none.
    put(4, CProposalTable::colTotal, Amount(monthlySum + fees), right);
    put(4, feeCol, Amount(fees), right);
    put(5, CProposalTable::colTotal, Amount(summerSum), right);
    put(6, CProposalTable::colTotal, Amount(winterSum), right);
    put(9, CProposalTable::colTotal, Amount(downSum), right);

    for (int r = CProposalTable::rowFirstMonth; r < t.rows; ++r) {
        const int k = r - CProposalTable::rowFirstMonth;
        const int index = t.firstMonth + k;
        // Index 24291 gives year 2024 and month 24291 % 12 + 1 = 4. The CSV cuts the date out
        // between the parentheses, so a change of this format must be matched there.
        put(r, 0, CString::Printf("%d(%s年%2d月)", k + 1, (const char*)FormatEraYear(index / 12), index % 12 + 1),
            centre);
        LONGLONG sum = 0, monthFees = 0;
        for (int i = 0; i < n; ++i) {
            const CHensaiPlan& p = *cust.PlanList[i];
            const int entry = index - PlanStartIndex(p);
            // Rows before a plan's start or after its last payment stay blank. With firstMonth
            // 24291 and a start of 24293, the first two rows are skipped and the third reads entry
            // 0. The size test guards against a count above the entries, as the plans cannot be
            // repaired here.
            if (entry < 0 || entry >= p.times || entry >= p.monthAmounts.GetSize()) continue;
            const int amount = p.monthAmounts[entry];
            CProposalCell& cell = t.At(r, CProposalTable::colFirstPlan + i);
            cell.text = Amount(amount);
            cell.align = right;
            // Greyed amounts still count in the month's sum and fees below.
            if (p.state != CHensaiPlan::stateNotSettled) cell.fore = kGreyText;
            sum += amount;
            monthFees += PlanTransferFee(cust, p, amount);
        }
        put(r, CProposalTable::colTotal, Amount(sum + monthFees), right);
        put(r, feeCol, Amount(monthFees), right);
    }
    return t;
}
