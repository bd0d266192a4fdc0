// Single values of a rehabilitation case: claim sums, the case number and procedure, the rates,
// the liquidation figures with the 990,000-yen deduction, the disposable income, the procedure
// dates and the commissioner's data.
#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/tables/RehabTables.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/SeisanItem.h"

namespace {

using Sum = LONGLONG;
const Sum kDeduction = 990000;

TableResult CaseText(CRehabCall& c, const CString& text) {
    c.value = text;
    return TableResult::text;
}
TableResult CaseAmount(CRehabCall& c, Sum v) { return CaseText(c, FormatAmount(v)); }

template <class Filter>
Sum FiledSum(const CResche& r, Filter filter) {
    Sum s = 0;
    for (const CSaiItem* c : LiveClaimsOnce(r))  // a claim filed twice counts once, as in the plan
        if (filter(*c)) s += c->Val;
    return s;
}

// Over the category lines of the property list (the kinds' totals), never the details.
template <class F>
Sum CategorySum(const CResche& r, F f) {
    Sum s = 0;
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
        if (r.liquidationItems[i] && r.liquidationItems[i]->IsCategoryLine()) s += f(*r.liquidationItems[i]);
    return s;
}
Sum Deducted(const CResche& r) {
    return CategorySum(r, [](const CSeisanItem& e) { return (Sum)e.Price - e.CleanupPrice; });
}
Sum Liquidation(const CResche& r) { return CategorySum(r, [](const CSeisanItem& e) { return (Sum)e.CleanupPrice; }); }

enum CaseFigure {
    filed, filedGeneral, filedSecured, caseNumber, procedure, repaymentRate, exemptionRate, repaymentRate5,
    exemptionRate5, planTotal, minimum, valuation, deduction, deductionLeft, liquidation, realLiquidation,
    disposable, disposableYear,
};

TableResult CaseFigures(CRehabCall& c) {
    const CResche& r = c.resche;
    switch (c.variant) {
        case filed: return CaseAmount(c, FiledSum(r, [](const CSaiItem&) { return true; }));
        case filedGeneral: return CaseAmount(c, FiledSum(r, [](const CSaiItem& k) { return k.JutakuBetsujo == 0; }));
        case filedSecured: return CaseAmount(c, FiledSum(r, [](const CSaiItem& k) { return k.JutakuBetsujo != 0; }));
        case caseNumber: return CaseText(c, r.Number);
        case procedure: return CaseText(c, r.RescheType ? "小規模個人再生" : "給与所得者等再生");
        case repaymentRate: return CaseText(c, FormatRehabRate(r.HensaiRate, RehabRateDecimals()));
        case exemptionRate: return CaseText(c, FormatRehabRate(100 - r.HensaiRate, RehabRateDecimals()));
        case repaymentRate5: return CaseText(c, CString::Printf("%.5f", r.HensaiRate));
        case exemptionRate5: return CaseText(c, CString::Printf("%.5f", 100 - r.HensaiRate));
        case planTotal: return CaseAmount(c, r.RealPay);
        case minimum: return CaseAmount(c, r.PayLimit);
        case valuation: return CaseAmount(c, CategorySum(r, [](const CSeisanItem& e) { return (Sum)e.Price; }));
        case deduction: return CaseAmount(c, Deducted(r));
        case deductionLeft: return CaseAmount(c, kDeduction - Deducted(r));
        case liquidation: return CaseAmount(c, Liquidation(r));
        case realLiquidation: return CaseAmount(c, std::max<Sum>(Liquidation(r) - kDeduction, 0));
        case disposable: return CaseAmount(c, r.TotalPay);
        case disposableYear: return CaseAmount(c, r.TotalPay / 2);
    }
    return TableResult::text;
}

// The procedure dates by their place in the procedure.
const CDate& ProcedureDate(const CResche& r, int index) {
    switch (index) {
        case 0: return r.KaishiKettei;
        case 1: return r.NinkaKettei;
        case 2: return r.Mendan;
        case 3: return r.Houkokusho;
        case 4: return r.TodokedeLimit;
        case 5: return r.NinpiIchiran;
        case 6: return r.IgiMoushinobe;
        case 8: return r.PlanLimit;
        case 9: return r.Kaitousho;
        case 10: return r.SaiseiKeikakuAn;
        case 11: return r.HensaiKaishi;
        default: return r.Moushitate;  // -1: the filing date
    }
}

TableResult Date(CRehabCall& c) { return CaseText(c, RehabDateText(ProcedureDate(c.resche, c.variant))); }

TableResult Commissioner(CRehabCall& c) {
    const CResche& r = c.resche;
    const CString* const fields[] = {&r.commissionerName,   &r.commissionerAddress1, &r.commissionerAddress2,
                                     &r.commissionerOffice, &r.commissionerPostCode, &r.commissionerTel,
                                     &r.commissionerFax};
    return CaseText(c, *fields[c.variant]);
}

}  // namespace

int RehabRateDecimals() { return OptionWords().rateKeta; }

CString FormatRehabRate(double rate, int decimals) {
    // Fixed formats only: 2 to 10 decimals.
    static const char* const kFormats[] = {"%.2f", "%.3f", "%.4f", "%.5f", "%.6f", "%.7f", "%.8f", "%.9f", "%.10f"};
    const int n = std::clamp(decimals, 2, 10);
    return CString::Printf(kFormats[n - 2], rate);
}

CString RehabDateText(const CDate& date) {
    if (date.GetYear() <= 1900) return "令和　　年　　月　　日";
    return FormatDate(date);
}

const CRehabKeyword* RehabCaseKeywords() {
    static const CRehabKeyword kKeywords[] = {
        {"再生債権額", CaseFigures, filed},
        {"再生債権一般額", CaseFigures, filedGeneral},
        {"再生債権別除権付額", CaseFigures, filedSecured},
        {"再生事件番号", CaseFigures, caseNumber},
        {"再生手続", CaseFigures, procedure},
        {"再生申立日", Date, -1},
        {"再生開始日", Date, 0},
        {"再生認可日", Date, 1},
        {"再生弁済率", CaseFigures, repaymentRate},
        {"再生免除率", CaseFigures, exemptionRate},
        {"再生弁率１", CaseFigures, repaymentRate5},
        {"再生免率１", CaseFigures, exemptionRate5},
        {"再生返済額", CaseFigures, planTotal},
        {"再生最低弁済額", CaseFigures, minimum},
        {"再生評価額", CaseFigures, valuation},
        {"再生控除額", CaseFigures, deduction},
        {"再生控除残額", CaseFigures, deductionLeft},
        {"再生清算価値", CaseFigures, liquidation},
        {"再生実質清算価値", CaseFigures, realLiquidation},
        {"再生可処分所得", CaseFigures, disposable},
        {"再生所得１年分", CaseFigures, disposableYear},
        {"再生面談日", Date, 2},
        {"再生提出期限", Date, 3},
        {"再生届出期限", Date, 4},
        {"再生異議申述開始", Date, 5},
        {"再生異議申述期限", Date, 6},
        {"再生計画提出日", Date, 8},
        {"再生回答書提出期限", Date, 9},
        {"再生認可決定日", Date, 1},
        {"再生認可確定日", Date, 10},
        {"再生返済開始日", Date, 11},
        {"再生委員の氏名", Commissioner, 0},
        {"再生委員の住所", Commissioner, 1},
        {"再生委員の建物名", Commissioner, 2},
        {"再生委員の事務所名", Commissioner, 3},
        {"再生委員の郵便番号", Commissioner, 4},
        {"再生委員の電話番号", Commissioner, 5},
        {"再生委員のファックス番号", Commissioner, 6},
        {nullptr, nullptr, 0},
    };
    return kKeywords;
}
