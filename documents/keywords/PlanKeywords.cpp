#include "documents/keywords/PlanKeywords.h"

#include <cstring>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/keywords/UserKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"

namespace {

CString StateText(const CHensaiPlan& p) {
    switch (p.state) {
        case CHensaiPlan::stateSettled: return "和解成立";
        case CHensaiPlan::stateNotNeeded: return "和解不要";
        case CHensaiPlan::statePending: return "和解申込中";
        case CHensaiPlan::stateOther: return p.stateText;
        default: return CString();
    }
}

// The amount of a plan in the month of the case's billing document date.
int MonthAmount(const CHensaiPlan& p, const CCust& cust) {
    return p.GetAmountForMonth(cust.receiptDate.year, cust.receiptDate.month, cust.HensaiWakaiOnlyFlag != 0);
}

int TransferFee(const CCust& cust, int claimId) {
    const CSaikens* s = cust.FindSaikensById(claimId);
    return s ? s->transferFee : 0;
}

CString ShortName(const CCust& cust, int claimId) {
    const CCredit* c = cust.FindCreditBySaikensId(claimId);
    return c ? c->shortName : CString();
}

// The month amounts and fees of the plans remitted through the office.
LONGLONG AgencyTotal(const CCust& cust) {
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan& p = *cust.PlanList[i];
        if (!p.remittedByOffice) continue;
        const int amount = MonthAmount(p, cust);
        total += amount;
        if (amount > 0) total += TransferFee(cust, p.claimId);
    }
    return total;
}

int WriteAgencyTable(CReplaceDoc& engine, const CCust& cust, CString& value) {
    std::vector<const CHensaiPlan*> plans;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i]->remittedByOffice) plans.push_back(cust.PlanList[i]);
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 4, 2 + (int)plans.size());
    t.SetCellGap(99);
    t.SetRowLeft(-99);
    const DWORD edges[] = {2076, 4251, 6427, 8603};
    for (int c = 0; c < 4; ++c) t.SetColumnEdge(c, edges[c]);
    const char* heads[] = {"債権者名", "返済額", "振込手数料", "備考"};
    for (int c = 0; c < 4; ++c) {
        PutText(t, c, 0, heads[c], CCellStyle{20, 3});
        t.SetBold();
    }
    const CCellStyle left{20, 0}, right{20, 1};
    int r = 1;
    for (const CHensaiPlan* p : plans) {
        const int amount = MonthAmount(*p, cust);
        PutText(t, 0, r, ShortName(cust, p->claimId), left);
        PutAmount(t, 1, r, amount, right);
        if (amount > 0) PutAmount(t, 2, r, TransferFee(cust, p->claimId), right);
        else PutText(t, 2, r, "", right);
        PutText(t, 3, r, StateText(*p), left);
        ++r;
    }
    PutText(t, 0, r, "合計", CCellStyle{20, 3});
    PutAmount(t, 1, r, AgencyTotal(cust), right);
    PutText(t, 2, r, "", left);
    PutText(t, 3, r, "", left);
    return FinishKeywordTable(engine, value);
}

int WriteLastPlanTable(CReplaceDoc& engine, const CCust& cust, CString& value) {
    if (cust.PlanList.GetSize() == 0) return 1;
    const CHensaiPlan& p = *cust.PlanList[cust.PlanList.GetSize() - 1];
    const INT_PTR months = p.monthAmounts.GetSize();
    if (months + 3 > 32000) return 1;
    CTableItem& t = engine.m_table;
    PrepareKeywordTable(engine, 2, 3 + (int)months);
    t.SetCellGap(99);
    t.SetRowLeft(180);
    t.SetColumnEdge(0, 1530);
    t.SetColumnEdge(1, 2987);
    const CCredit* credit = cust.FindCreditBySaikensId(p.claimId);
    PutText(t, 0, 0, "お支払日", CCellStyle{18, 3, 1, 1, 1, 17});
    t.SetRowHeight(-731);
    t.SetShading(20);
    PutText(t, 1, 0, credit ? credit->officialName : CString(), CCellStyle{18, 3, 1, 17, 1, 1});
    t.SetShading(20);
    PutText(t, 0, 1, "残高(円)", CCellStyle{18, 3, 1, 1, 1, 17});
    t.SetRowHeight(-283);
    PutAmount(t, 1, 1, p.amount, CCellStyle{18, 1, 1, 17, 1, 1});
    PutText(t, 0, 2, "返済回数(回)", CCellStyle{18, 3, 1, 1, 4, 17});
    t.SetRowHeight(-283);
    PutText(t, 1, 2, IntToTextOrEmpty(p.times), CCellStyle{18, 3, 1, 17, 4, 1});
    for (INT_PTR k = 0; k < months; ++k) {
        const long long index = (long long)p.startYear * 12 + (p.startMonth - 1) + k;
        CDate day((int)(index / 12), (int)(index % 12) + 1, 1);
        day.day = (short)day.GetDaysInMonth();
        const int r = 3 + (int)k, top = k == 0 ? 4 : 1;
        // The date in the short form of its own era (H30.3.31, R2.1.31).
        PutText(t, 0, r, ShortEraDate(FormatDate(day)), CCellStyle{18, 3, top, 1, 1, 17});
        t.SetRowHeight(-283);
        PutAmount(t, 1, r, p.monthAmounts[k], CCellStyle{18, 1, top, 17, 1, 1});
    }
    return FinishKeywordTable(engine, value);
}

}  // namespace

bool ReplacePlanKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust, int& result) {
    result = 1;
    const auto& plans = cust.PlanList;
    static const char kAccount[] = "入金口座の";
    if (field.str().compare(0, sizeof kAccount - 1, kAccount) == 0) {
        result = ReplaceAccountKeyword(CString(field.str().substr(sizeof kAccount - 1)), value, cust.transferAccount);
        return true;
    }
    if (field == "返済可能月額") value = FormatYen(cust.PayableOnMonth);
    else if (field == "夏ボーナス時加算額") value = FormatYen(cust.PayableOnSummerBonus);
    else if (field == "冬ボーナス時加算額") value = FormatYen(cust.PayableOnWinterBonus);
    else if (field == "夏ボーナス時期") value = IntToTextOrEmpty(cust.MonthOfSummerBonus) + "月";
    else if (field == "冬ボーナス時期") value = IntToTextOrEmpty(cust.MonthOfWinterBonus) + "月";
    else if (field == "債権額合計" || field == "配当総額" || field == "配当率") {
        LONGLONG basis = 0, dividends = 0;
        for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
            basis += plans[i]->amount;
            dividends += plans[i]->downPayment;
        }
        if (field == "債権額合計") value = FormatYenLong(basis);
        else if (field == "配当総額") value = FormatYenLong(dividends);
        else if (basis != 0) value.Format("%1.2f", (double)dividends / (double)basis);  // empty over a zero sum
    } else if (field == "当月振込代行明細１") {
        result = WriteAgencyTable(engine, cust, value);
    } else if (field == "当月振込代行合計") {
        value = FormatYenLong(AgencyTotal(cust));
    } else if (field == "当月直接振込明細１") {
        for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
            const CHensaiPlan& p = *plans[i];
            const int amount = MonthAmount(p, cust);
            if (p.remittedByOffice || amount <= 0) continue;
            const CSaikens* s = cust.FindSaikensById(p.claimId);
            value += "【債権者名】\t" + ShortName(cust, p.claimId) + "\r\n【振込み金額】\t" + FormatYen(amount) +
                     "\r\n【振込先】\t" + (s ? s->account.GetDisplayText() : CString()) + "\r\n";
        }
        if (value.IsEmpty()) value = "なし";
    } else if (field == "振込代行口座") {
        value = cust.transferAccount.GetDisplayText();
    } else if (field == "返済案右端") {
        result = WriteLastPlanTable(engine, cust, value);
    } else {
        return false;
    }
    return true;
}
