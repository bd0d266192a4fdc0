#include "documents/keywords/PlanKeywords.h"

#include <cstring>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/keywords/KeywordText.h"
#include "documents/keywords/UserKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"

namespace {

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
    std::vector<CRemittanceLine> lines;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan& p = *cust.PlanList[i];
        if (!p.remittedByOffice) continue;
        const int amount = MonthAmount(p, cust);
        lines.push_back({ShortName(cust, p.claimId), amount, amount > 0, TransferFee(cust, p.claimId), ListedPlanStateText(p)});
    }
    return WriteRemittanceTable(engine, lines, AgencyTotal(cust), value);
}

int WriteLastPlanTable(CReplaceDoc& engine, const CCust& cust, CString& value) {
    if (cust.PlanList.GetSize() == 0) return 1;
    const CHensaiPlan& p = *cust.PlanList[cust.PlanList.GetSize() - 1];
    const CCredit* credit = cust.FindCreditBySaikensId(p.claimId);
    return WritePaymentScheduleTable(engine, p, credit ? credit->officialName : CString(), value);
}

}  // namespace

bool ReplacePlanKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust, int& result) {
    result = 1;
    const auto& plans = cust.PlanList;
    CString rest;
    if (TakePrefix(field, "入金口座の", rest)) {
        result = ReplaceAccountKeyword(rest, value, cust.transferAccount);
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

CString ListedPlanStateText(const CHensaiPlan& p) {
    switch (p.state) {
        case CHensaiPlan::stateSettled: return "和解成立";
        case CHensaiPlan::stateNotNeeded: return "和解不要";
        case CHensaiPlan::statePending: return "和解申込中";
        case CHensaiPlan::stateOther: return p.stateText;
        default: return CString();
    }
}
