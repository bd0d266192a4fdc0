/*
 * Fills the fields about a customer's invoices, fee plan and deposit ledger from cust.Demand.
 * ReplaceBillingKeyword is the entry point: it compares the field name and either writes plain
 * text into value or hands a table to a writer that works through engine and reports in result.
 * Invoice fields use the bill month found for cust.receiptDate, and fee fields use the plan from
 * FeePlan. Some branches append to value or leave it alone, so text already in it on entry can
 * survive. A name that fits no branch returns false.
 */
#include <cstring>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordText.h"
#include "documents/keywords/FeeKeywords.h"
#include "documents/keywords/KeywordTable.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"

namespace {

const CHensaiPlan& FeePlan(const CCust& cust) { return cust.Demand.feePlan; }
// The fee plan's two texts, kept by the billing data: when the down payment is made, and when the
// monthly payments start.
const CString& DownPaymentText(const CDemand& d) { return d.downPaymentText; }
const CString& StartText(const CDemand& d) { return d.instalmentStartText; }

CString Yen(LONGLONG v) { return FormatAmount(v) + "円"; }

// A month counted from a plan's start, as (year, month).
void PlanMonth(const CHensaiPlan& p, long long offset, int& year, int& month) {
    // Months are numbered from year 0 with January as 0, so the division carries into the year: a
    // start of November 2023 with offset 3 gives 24289, which is February 2024. A negative index
    // becomes 0.
    long long index = (long long)p.startYear * 12 + (p.startMonth - 1) + offset;
    if (index < 0) index = 0;
    year = (int)(index / 12);
    month = (int)(index % 12) + 1;
}

// One run of the fee schedule: its first and last month and the amount, in the era of each month.
CString RunLine(int y1, int m1, int y2, int m2, int amount, bool single) {
    auto era = [](int y, int m) { return FormatDate(CDate(y, m, 1), 1); };
    const CString a = FormatAmountInt(amount);
    if (single) return era(y1, m1) + "末日限り　金" + a + "円宛\r\n";
    return era(y1, m1) + "から" + era(y2, m2) + "まで毎月末日限り　金" + a + "円宛\r\n";
}

// Puts each run of equal neighbouring amounts on one line and skips months with 0. Amounts 30000,
// 30000, 0, 50000 give a line for the first two months and a single-month line for the fourth; a
// zero between equal amounts splits them into two lines.
CString FeeScheduleInWords(const CHensaiPlan& p) {
    CString v;
    const INT_PTR n = p.monthAmounts.GetSize();
    INT_PTR k = 0;
    while (k < n) {
        const int a = p.monthAmounts[k];
        if (a == 0) {
            ++k;
            continue;
        }
        INT_PTR end = k;
        while (end + 1 < n && p.monthAmounts[end + 1] == a) ++end;
        int y1, m1, y2, m2;
        PlanMonth(p, k, y1, m1);
        PlanMonth(p, end, y2, m2);
        v += RunLine(y1, m1, y2, m2, a, end == k);
        k = end + 1;
    }
    return v;
}

// A null bill still reaches the table writer, with no lines and a total of 0.
int WriteInvoiceTable(CReplaceDoc& engine, const CBillMonth* bill, CString& value) {
    std::vector<CRemittanceLine> lines;
    LONGLONG total = 0;
    for (INT_PTR i = 0; bill && i < bill->lines.GetSize(); ++i) {
        const CBill& line = *bill->lines[i];
        lines.push_back({line.Name, line.Val, true, line.Fee, CString()});
        // Val is widened before the addition, so the sum is made in 64 bits.
        total += (LONGLONG)line.Val + line.Fee;
    }
    value.Empty();
    return WriteRemittanceTable(engine, lines, total, value);
}

// Writes tables of one heading row and 30 entry rows, filling unused rows with empty cells.
// balance and next live outside the page loop, so the running balance and the position in the
// ledger carry on from table to table.
int WriteLedger(CReplaceDoc& engine, const CCust& cust, bool shaded, CString& value) {
    const auto& ledger = cust.Demand.ledger;
    const INT_PTR n = ledger.GetSize();
    // An empty ledger still gives one blank table, and 31 entries give two.
    const INT_PTR pages = n / 30 + 1;
    CTableItem& t = engine.m_table;
    LONGLONG balance = 0;
    INT_PTR next = 0;
    for (INT_PTR page = 0; page < pages; ++page) {
        PrepareKeywordTable(engine, 5, 31);
        t.SetCellGap(99);
        t.SetRowLeft(-108);
        const DWORD edges[] = {2127, 3601, 4907, 6529, 9347};
        for (int c = 0; c < 5; ++c) t.SetColumnEdge(c, edges[c]);
        const char* heads[] = {"日付", "入金額(円)", "出金額(円)", "差引残高(円)", "摘要"};
        for (int c = 0; c < 5; ++c) {
            PutText(t, c, 0, heads[c], CCellStyle{20, 3});
            if (shaded) t.SetShading(25);
            if (shaded && c == 3) t.SetLeftBorder(4);
        }
        for (int r = 1; r <= 30; ++r) {
            const CDaifuku* line = next < n ? ledger[next++] : nullptr;
            if (line) {
                t.SelectRow(r);
                t.SelectColumn(0);
                t.SetDate(line->Date, false);
                t.SetAlign(3);
                t.SetFontSize(18);
                // Updated before column 3 is written, so the balance shown includes this row: a
                // deposit of 5000 and then a withdrawal of 2000 show 5000 and 3000. Entries of
                // another kind leave it unchanged.
                if (line->Kind == CDaifuku::kDeposit) balance += line->Val;
                else if (line->Kind == CDaifuku::kWithdrawal) balance -= line->Val;
            } else {
                PutText(t, 0, r, "", CCellStyle{18, 3});
            }
            const CCellStyle right{18, 1};
            if (line && line->Kind == CDaifuku::kDeposit) PutAmount(t, 1, r, line->Val, right);
            else PutText(t, 1, r, "", right);
            if (line && line->Kind == CDaifuku::kWithdrawal) PutAmount(t, 2, r, line->Val, right);
            else PutText(t, 2, r, "", right);
            if (line) PutAmount(t, 3, r, balance, right);
            else PutText(t, 3, r, "", right);
            if (shaded) t.SetLeftBorder(4);
            PutText(t, 4, r, line ? line->Comment : CString(), CCellStyle{18, 0});
            if (shaded) t.SetShading(15);
        }
        FinishKeywordTable(engine, value);
        value += TablePageBreak(engine.m_outputKind);
    }
    return 0;
}

}  // namespace

bool ReplaceBillingKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                           int& result) {
    // Plain text is the default; the branches that write a table replace it with the writer's
    // result.
    result = 1;
    const CDemand& d = cust.Demand;
    const CHensaiPlan& p = FeePlan(cust);
    const CDate& month = cust.receiptDate;
    const CBillMonth* bill = cust.FindBillMonth(month);
    const LONGLONG lineTotal = bill ? bill->GetTotal(0) : 0;
    CString rest;
    if (field == "請求表題" || field == "当月表題") {
        // The era of the month itself (平成31年2月, 令和2年1月).
        value = FormatDate(CDate(month.year, month.month, 1), 1) + "分";
    } else if (field == "請求小計") {
        value = FormatAmount(lineTotal);
    } else if (field == "請求総合計") {
        // The deposit is deducted unless the option bit is set. A negative one, which is a
        // shortfall, raises the total: 10000 with -2000 gives 12000.
        value = FormatAmount(lineTotal - ((OptionWords().flags & 0x800000) ? 0 : d.Azukarikin));
    } else if (field == "請求伝票番号") {
        if (bill) value = bill->Number;
    } else if (field == "請求支払期限") {
        if (bill) value = FormatDate(bill->PayLimit);
    } else if (field == "請求預り金") {
        if (d.Azukarikin != 0)
            value = (d.Azukarikin < 0 ? "不足分　" : "預り金　") + FormatAmountInt(d.Azukarikin) + "円";
    } else if (field == "請求明細") {
        result = WriteInvoiceTable(engine, bill, value);
    } else if (field == "報酬月額") value = Yen(p.monthlyPayment);
    else if (field == "報酬夏ボーナス加算額") value = Yen(p.summerBonusPayment);
    else if (field == "報酬冬ボーナス加算額") value = Yen(p.winterBonusPayment);
    else if (field == "報酬総額") value = Yen(p.amount);
    else if (field == "報酬頭金") value = Yen(p.downPayment);
    else if (field == "報酬支払回数") value = IntToTextOrEmpty(p.times);
    else if (field == "報酬支払開始") value = StartText(d);
    else if (field == "報酬支払終了") {
        // The last entry of monthAmounts is the final month, hence the size less one: a start in
        // April 2020 with 12 entries gives 2021年3月.
        int y, m;
        PlanMonth(p, (long long)p.monthAmounts.GetSize() - 1, y, m);
        value.Format("%d年%d月", y, m);
    } else if (field == "報酬支払方法") {
        // A monthly or bonus amount makes this an instalment text, with the down payment as an
        // optional first line and the bonus amounts as an optional last one. With all three at 0,
        // just the down payment is stated.
        if (p.monthlyPayment != 0 || p.summerBonusPayment != 0 || p.winterBonusPayment != 0) {
            if (p.downPayment != 0)
                value += DownPaymentText(d) + "　金" + FormatAmountInt(p.downPayment) + "円（頭金として）\r\n";
            value += StartText(d) + "から月々　金" + FormatAmountInt(p.monthlyPayment) + "円（全" +
                     CString(std::to_string(p.times)) + "回）";
            if (p.summerBonusPayment != 0 || p.winterBonusPayment != 0)
                value += "\r\nボーナス時加算額　夏　金" + FormatAmountInt(p.summerBonusPayment) + "円　冬　金" +
                         FormatAmountInt(p.winterBonusPayment) + "円";
        } else {
            value = DownPaymentText(d) + "　金" + FormatAmountInt(p.downPayment) + "円";
        }
    } else if (TakePrefix(field, "手数料の", rest)) {
        if (rest == "総額") {
            value = FormatAmountInt(p.amount);
        } else if (rest == "支払方法") {
            // Here the monthly payment alone decides, and bonuses are not mentioned. The start
            // comes from the plan's own year and month, not from StartText.
            if (p.monthlyPayment != 0) {
                if (p.downPayment != 0)
                    value += DownPaymentText(d) + "　金 " + FormatAmountInt(p.downPayment) + " 円（頭金として）\r\n\t";
                value += FormatDate(CDate(p.startYear, p.startMonth, 1), 1) + "から月々 金 " +
                         FormatAmountInt(p.monthlyPayment) + "円 （全" + IntToTextOrEmpty(p.times) + "回）";
            } else {
                value = DownPaymentText(d) + "　金 " + FormatAmountInt(p.downPayment) + " 円";
            }
        } else if (rest == "支払表") {
            result = WritePaymentScheduleTable(engine, p, UserEnv().env.Name, value);
        }
    } else if (field == "報酬返済１") {
        value = FeeScheduleInWords(p);
    } else if (field == "滞納分") {
        // Starts with the deposit as a credit and lets the unpaid months use it up in list order;
        // months are named from the point where the balance is no longer negative. With 5000 held
        // and unpaid months of 3000 and 4000 the balance runs -5000, -2000, 2000, so only the
        // second month is named, with 2000 as the amount.
        LONGLONG balance = -(LONGLONG)d.Azukarikin;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            const CBillMonth& b = *d.bills[i];
            if (b.IsPaid()) continue;
            balance += b.GetTotal(1);
            if (balance >= 0) {
                if (!value.IsEmpty()) value += "，";
                value += b.Name;
            }
        }
        if (balance > 0) value += "の金" + FormatAmount(balance) + "円";
    } else if (field == "連絡期限") {
        value = FormatDate(d.alertDate);
    } else if (TakePrefix(field, "入金の", rest)) {
        // Takes the last element of receipts, so the answer rests on list order and not on
        // comparing dates. With no receipts value stays as it was.
        if (d.receipts.GetSize() > 0) {
            const CObvention& r = *d.receipts[d.receipts.GetSize() - 1];
            if (rest == "日付") value = FormatDate(r.Date);
            else if (rest == "金額") value = FormatAmountInt(r.Val);
            else if (rest == "伝票番号") value = r.Number;
            else if (rest == "名称") value = r.Name;
        }
    } else if (field == "最後入金日") {
        // Stands when the ledger holds no deposit; otherwise the backward search overwrites it
        // with the date of the last one in list order.
        value = "一度も入金が行われていない";
        for (INT_PTR i = d.ledger.GetSize() - 1; i >= 0; --i) {
            if (d.ledger[i]->Kind == CDaifuku::kDeposit) {
                value = FormatDate(d.ledger[i]->Date);
                break;
            }
        }
    } else if (field == "入出金履歴" || field == "入出金履１") {
        // Both names write the same ledger; 入出金履１ adds the shading and the left border on the
        // balance column.
        result = WriteLedger(engine, cust, field == "入出金履１", value);
    } else {
        return false;
    }
    return true;
}
