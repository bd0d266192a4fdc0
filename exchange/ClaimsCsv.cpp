/*
 * Builds a claim export as one text: a heading line, then the rows of the claims. BuildClaimsCsv
 * walks the cases and their claims in list order and hands each pair to ClaimsCsvRow, which looks
 * up the claim's settlement plan by its claim id and appends the finished row to the shared
 * output. Both functions switch on the format, and a number other than 1 or 2 counts as the
 * overpayment format in both, so headings and row columns have to be changed together.
 */
#include "exchange/ClaimsCsv.h"

#include <cstdio>

#include "common/Csv.h"
#include "model/Cust.h"

namespace {

CString ClaimsCsvNumber(int value) {
    CString s;
    s.Format("%d", value);
    return s;
}

// The settlement state of format 1: the plan's state, or that no plan was made.
CString ClaimsCsvPlanState(const CHensaiPlan* plan) {
    if (!plan) return "和解案未作成";
    switch (plan->state) {
    case CHensaiPlan::stateNotSettled: return "和解案作成中";
    case CHensaiPlan::stateSettled: return "和解成立";
    case CHensaiPlan::stateNotNeeded: return "和解不要";
    case CHensaiPlan::statePending: return "和解申込中";
    case CHensaiPlan::stateOther: return plan->stateText;
    default: return "";
    }
}

// A claim without a plan still gets its row in formats 1 and 2: the plan's amounts come out as 0,
// and in format 2 the rate stays blank.
void ClaimsCsvRow(int format, const CCust& c, const CSaikens& s, CString& out) {
    const CHensaiPlan* plan = c.FindHensaiPlanById(s.claimId);
    auto q = [](const CString& v) { return CsvQuotedField(v); };
    CString row;
    switch (format) {
    case 1:
        row = q(c.NumberID) + "," + q(c.Name) + "," + q(c.Yomi) + "," + q(s.credit.officialName) + "," +
              ClaimsCsvNumber(s.claimedPrincipal) + "," + ClaimsCsvNumber(s.recalculatedPrincipal) + "," +
              q(ClaimsCsvPlanState(plan)) + "," + ClaimsCsvNumber(plan ? plan->amount : 0) + "," +
              ClaimsCsvNumber(plan ? plan->times : 0) + "," + q(s.account.GetDisplayText());
        break;
    case 2: {
        CString rate, start;
        if (plan) {
            rate.Format("%.2f", plan->rate);
            start.Format("%d-%02d", plan->startYear, plan->startMonth);
        }
        // The first instalment is read only when the plan holds month amounts; an empty list gives
        // 0 instead of reading past its end.
        int first = plan && plan->monthAmounts.GetSize() > 0 ? plan->monthAmounts[0] : 0;
        row = q(c.NumberID) + "," + q(c.Name) + "," + q(c.Yomi) + "," + q(s.credit.officialName) + "," +
              ClaimsCsvNumber(plan ? plan->amount : 0) + "," + ClaimsCsvNumber(plan ? plan->monthlyPayment : 0) + "," +
              ClaimsCsvNumber(plan ? plan->summerBonusPayment : 0) + "," +
              ClaimsCsvNumber(plan ? plan->winterBonusPayment : 0) + "," + ClaimsCsvNumber(plan ? plan->times : 0) + "," +
              q(s.payDay) + "," + ClaimsCsvNumber(plan ? plan->downPayment : 0) + "," + rate + "," + q(start) + "," +
              ClaimsCsvNumber(first) + "," + CsvField(s.account.GetDisplayText());
        break;
    }
    default:
        // Zero or a remaining debt is no overpayment, so the claim leaves no row; -150000 gives a
        // row with 150000.
        if (s.recalculatedPrincipal >= 0) return;
        // The overpayment as a positive amount (64 bits: the smallest int has no positive twin).
        CString over;
        over.Format("%lld", -static_cast<long long>(s.recalculatedPrincipal));
        row = q(c.Name) + "," + q(s.credit.shortName) + "," + over;
        break;
    }
    out += row + "\r\n";
}

}  // namespace

CString BuildClaimsCsv(int format, const CCustPtrArray& cases) {
    CString out;
    switch (format) {
    case 1: out = "管理番号,債務者名,読み,債権者名,再計算前金額,再計算後金額,和解状態,和解金額,返済回数,口座情報\r\n"; break;
    case 2:
        out = "管理番号,債務者名,読み,債権者名,債務残高,月々返済額,夏ボーナス額,冬ボーナス額,返済回数,支払日,頭金,利率,"
              "返済開始年月,初回返済額,口座情報\r\n";
        break;
    default: out = "債務者名,債権者名,過払額\r\n"; break;
    }
    for (INT_PTR i = 0; i < cases.GetSize(); ++i) {
        const CCust* c = cases[i];
        if (!c) continue;
        for (INT_PTR k = 0; k < c->CreditList.GetSize(); ++k)
            if (const CSaikens* s = c->CreditList[k]) ClaimsCsvRow(format, *c, *s, out);
    }
    return out;
}
