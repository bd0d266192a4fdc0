/*
 * Works out, for one month, which debtors can get a notice and what payments go into the schedule
 * CSV, and searches the same debtor list by typed text. Extended debtors are judged by their
 * invoice for the month, or by HasAmountDue while there is none, and the notice list and the
 * schedule apply that same test. Nothing here changes a case. Null entries are skipped, yet
 * returned positions still index the caller's list.
 */
#include "workflows/billing/BulkDocuments.h"
#include "workflows/billing/BillingUtil.h"

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/CaseBilling.h"

namespace {

// The fields must stay in the column order of kPaymentScheduleHeader, the last one being an empty
// remark. A null account leaves its five bank columns blank.
CString ScheduleLine(const CCust& cust, const CString& creditor, const CAccount* account, LONGLONG amount,
                     const CString& due) {
    const CAccount empty;
    const CAccount& a = account ? *account : empty;
    CString line;
    line.Format("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%lld,%s,\"\"\r\n", (const char*)QuotedField(cust.NumberID),
                (const char*)QuotedField(cust.Yomi), (const char*)QuotedField(cust.Name), (const char*)QuotedField(cust.staffInCharge),
                (const char*)QuotedField(creditor), (const char*)QuotedField(a.BankName), (const char*)QuotedField(a.SubName),
                (const char*)QuotedField(a.Kind), (const char*)QuotedField(a.Number), (const char*)QuotedField(a.Meigi), (long long)amount,
                (const char*)QuotedField(due));
    return line;
}

}  // namespace

std::vector<size_t> PrintCandidates(const std::vector<const CCust*>& debtors, const CDate& month) {
    std::vector<size_t> out;
    for (size_t i = 0; i < debtors.size(); ++i) {
        const CCust* c = debtors[i];
        if (!c) continue;
        // Debtors not on extended billing qualify without any check of the month.
        if (!IsExtendedDebtor(*c)) {
            out.push_back(i);
            continue;
        }
        const CBillMonth* bill = c->FindBillMonth(month);
        // An invoice for the month decides alone: once it is paid the debtor drops out, even if
        // older invoices are still open.
        if (bill ? !bill->IsPaid() : HasAmountDue(*c, month.year, month.month)) out.push_back(i);
    }
    return out;
}

int FindDebtorByKey(const std::vector<const CCust*>& debtors, const CString& text) {
    // The key is converted in two ways because each field must be compared under the conversion it
    // gets itself: the reading under ToHankaku, name and number under ToHankakuAlnum.
    CString alnum = text, half = text;
    ToHankakuAlnum(alnum);
    ToHankaku(half);
    for (size_t i = 0; i < debtors.size(); ++i) {
        const CCust* c = debtors[i];
        if (!c) continue;
        CString name = c->Name, yomi = c->Yomi, number = c->NumberID;
        ToHankakuAlnum(name);
        ToHankaku(yomi);
        ToHankakuAlnum(number);
        if (name.Find(alnum) >= 0 || yomi.Find(half) >= 0 || number.Find(alnum) >= 0) return (int)i;
    }
    return -1;
}

const char kPaymentScheduleHeader[] =
    "管理番号,読み,債務者名,担当者,債権者名,銀行名,支店名,口座種別,口座番号,口座名義,振込金額（円）,支払期限,備考\r\n";

CString BuildPaymentScheduleCsv(const std::vector<const CCust*>& debtors, const CDate& month,
                                std::vector<CString>& problems) {
    CString out = kPaymentScheduleHeader;
    for (const CCust* c : debtors) {
        if (!c) continue;
        if (IsExtendedDebtor(*c)) {
            const CBillMonth* bill = c->FindBillMonth(month);
            if (bill ? bill->IsPaid() : !HasAmountDue(*c, month.year, month.month)) continue;
            // An invoice keeps its own limit; otherwise the pay day is cut to the month's length,
            // so day 31 gives 30 in April.
            const CString due = FormatDate(bill ? bill->PayLimit : GetDueDate(c->Demand, month));
            for (INT_PTR i = 0; i < c->Demand.plans.GetSize(); ++i) {
                const CHensaiPlan* p = c->Demand.plans[i];
                const int amount = p ? p->GetAmountForMonth(month.year, month.month, FALSE) : 0;
                if (amount <= 0) continue;
                const CSaikens* claim = c->FindSaikensById(p->claimId);
                // A credit is looked up only when the claim exists, so a non-null credit
                // guarantees that claim can be dereferenced below.
                const CCredit* credit = claim ? c->FindCreditBySaikensId(p->claimId) : nullptr;
                CString name = credit ? credit->shortName : CString(p->claimId ? "不明" : "報酬");
                // An unsettled plan of such a debtor is still listed, but with amount 0; the
                // plan-billing branch below leaves it out.
                const bool unsettled = c->HensaiWakaiOnlyFlag && p->state != CHensaiPlan::stateSettled;
                out += ScheduleLine(*c, name, credit ? &claim->account : nullptr, unsettled ? 0 : amount, due);
            }
            continue;
        }
        for (INT_PTR i = 0; i < c->PlanList.GetSize(); ++i) {
            const CHensaiPlan* p = c->PlanList[i];
            if (!p || !p->remittedByOffice) continue;
            if (c->HensaiWakaiOnlyFlag && p->state != CHensaiPlan::stateSettled) continue;
            const int amount = p->GetAmountForMonth(month.year, month.month, FALSE);
            if (amount <= 0) continue;
            const CSaikens* claim = c->FindSaikensById(p->claimId);
            const CCredit* credit = claim ? c->FindCreditBySaikensId(p->claimId) : nullptr;
            if (!credit) {
                CString message;
                // The number counts places in the whole PlanList, skipped plans included: index 2
                // is reported as 3.
                message.Format("債務者 %s の%d番目の債権者情報が正しくありません。任意整理・返済案の画面で，不明をダブルクリックして，債権者を指定しなおしてください。",
                               (const char*)c->Name, (int)i + 1);
                problems.push_back(message);
            }
            out += ScheduleLine(*c, credit ? credit->shortName : CString("不明"), credit ? &claim->account : nullptr,
                                amount, "");
        }
    }
    return out;
}
