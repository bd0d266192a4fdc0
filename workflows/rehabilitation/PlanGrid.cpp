#include "workflows/rehabilitation/PlanGrid.h"

#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/Cust.h"

namespace {
constexpr COLORREF kLightGreen = RGB(183, 255, 183);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kLightYellow = RGB(255, 255, 179);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Sums over the schedules are shown whole: they may pass what one schedule holds.
CString AmountText(LONGLONG v) { return FormatAmount(v); }

void Put(CRehabPlanGrid& g, int row, int col, const CString& text, int align, COLORREF back) {
    CRehabGridCell& c = g.At(row, col);
    c.text = text;
    c.align = align;
    c.back = back;
}
}  // namespace

CRehabPlanGrid BuildRehabPlanGrid(const CCust& cust) {
    const CResche& r = cust.Reschedule;
    const int plans = (int)r.plans.GetSize();
    int months = 0;
    for (int k = 0; k < plans; ++k) {
        const CHensaiPlan2& p = *r.plans[k];
        months = std::max(months, std::max(0, p.StartOffset) + (int)p.amounts.GetSize());
    }
    CRehabPlanGrid g;
    g.rows = CRehabPlanGrid::rowFirstMonth + months;
    g.cols = CRehabPlanGrid::colFirstClaim + plans;
    g.cells.resize((size_t)g.rows * (size_t)g.cols);

    const int R = CRehabGridCell::alignRight, C = CRehabGridCell::alignCentre;
    const COLORREF headBack[CRehabPlanGrid::rowFirstMonth] = {kLightGreen, kWhite, kYellow, kYellow, kGrey, kLightGreen};
    const char* const labels[CRehabPlanGrid::rowFirstMonth] = {"債権者名", "返済対象額", "毎回の額", "ﾎﾞｰﾅｽ時加算額",
                                                               "返済の頻度", "年月"};
    for (int row = 0; row < CRehabPlanGrid::rowFirstMonth; ++row)
        for (int col = 0; col < g.cols; ++col) Put(g, row, col, CString(), C, headBack[row]);
    for (int row = 0; row < CRehabPlanGrid::rowFirstMonth; ++row) Put(g, row, 0, labels[row], C, headBack[row]);

    LONGLONG total = 0, instalment = 0, bonus = 0;
    for (int k = 0; k < plans; ++k) {
        const CHensaiPlan2& p = *r.plans[k];
        const int col = CRehabPlanGrid::colFirstClaim + k;
        const CSaikens* claim = cust.FindSaikensById(p.claimId);
        Put(g, CRehabPlanGrid::rowName, col, claim ? claim->credit.shortName : CString("不明"), C, kLightGreen);
        Put(g, CRehabPlanGrid::rowTotal, col, AmountText(p.Credit), R, kWhite);
        Put(g, CRehabPlanGrid::rowInstalment, col, AmountText(p.RepayOnMonth), R, kYellow);
        Put(g, CRehabPlanGrid::rowBonus, col, AmountText(p.RepayOnBonus), R, kYellow);
        Put(g, CRehabPlanGrid::rowFrequency, col, p.Shougaku ? "少額特例" : "通常", C, kGrey);
        total += p.Credit;
        instalment += p.RepayOnMonth;
        bonus += p.RepayOnBonus;
    }
    Put(g, CRehabPlanGrid::rowName, 1, "合計", C, kLightGreen);
    Put(g, CRehabPlanGrid::rowTotal, 1, AmountText(total), R, kWhite);
    Put(g, CRehabPlanGrid::rowInstalment, 1, AmountText(instalment), R, kYellow);
    Put(g, CRehabPlanGrid::rowBonus, 1, AmountText(bonus), R, kYellow);
    Put(g, CRehabPlanGrid::rowFrequency, 1, r.Interval == 1 ? CString("毎月返済") : CString::Printf("%dヶ月に１回", (int)r.Interval),
        C, kGrey);

    for (int i = 0; i < months; ++i) {
        const int row = CRehabPlanGrid::rowFirstMonth + i;
        const int serial = r.startYear * 12 + (r.startMonth - 1) + i;
        const int year = serial / 12, month = serial % 12 + 1;
        Put(g, row, 0, CString::Printf("%d(%s年%2d月)", i + 1, (const char*)FormatEraYear(year), month), C, kLightGreen);
        LONGLONG sum = 0;
        for (int k = 0; k < plans; ++k) {
            const CHensaiPlan2& p = *r.plans[k];
            const int d = i - p.StartOffset;
            CString text;
            if (d >= 0 && d < p.amounts.GetSize()) {
                LONGLONG v = p.amounts[d];
                if (d < p.bonusAmounts.GetSize()) v += p.bonusAmounts[d];
                sum += v;
                text = AmountText(v);
            }
            Put(g, row, CRehabPlanGrid::colFirstClaim + k, text, R, kWhite);
        }
        Put(g, row, 1, AmountText(sum), R, kLightYellow);
    }
    return g;
}

int SummerBonusChoice(int month) { return month >= 4 && month <= 9 ? month - 3 : 0; }
int SummerBonusMonth(int choice) { return choice >= 1 && choice <= 6 ? choice + 3 : 0; }
int WinterBonusChoice(int month) {
    if (month >= 10 && month <= 12) return month - 9;
    if (month >= 1 && month <= 3) return month + 3;
    return 0;
}
int WinterBonusMonth(int choice) {
    if (choice >= 1 && choice <= 3) return choice + 9;
    if (choice >= 4 && choice <= 6) return choice - 3;
    return 0;
}
