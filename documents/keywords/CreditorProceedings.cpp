/*
 * Answers fields about one claim by comparing the name with fixed Japanese names and writing the
 * text into value. The functions that return bool leave value untouched and answer false for a
 * name they do not know, so that a caller can try the next resolver; those that return int for a
 * keyword clear value first. Court, conciliation and contract fields read the records passed in,
 * while the settlement plan and the rehabilitation filing are looked up in the case by the claim's
 * id. Answers are plain text except for the two repayment tables, which are built in
 * engine.m_table and pass on the result of FinishKeywordTable.
 */
#include "documents/keywords/CreditorProceedings.h"

#include <algorithm>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/keywords/UserKeywords.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/MasterRecords.h"
#include "model/Person.h"
#include "model/Resche.h"

namespace {

// Seconds in a day; adding it to a time gives the same clock time on the next day, as Japan has no
// daylight saving shift.
constexpr __time64_t kDay = 86400;

// Zero and negative times count as no date and give an empty text.
CString DateOf(__time64_t t) { return t > 0 ? FormatDateTime(t, 1) : CString(); }
// The value is widened before the sign is turned, so even the smallest int, -2147483648, has a
// valid positive counterpart.
CString AbsAmountText(int v) { return FormatAmount(v < 0 ? -(LONGLONG)v : (LONGLONG)v); }

// The conciliation kind held in bits 28 to 30 of the claim's flag word.
int ConciliationKind(const CSaikens& s) { return (int)((s.flags >> 28) & 7); }

// The day after the account went into overpayment, written relative to that day.
CString DayAfterOverpayment(__time64_t since) {
    // An account that never went into overpayment has no following day, so the text stays empty.
    if (since <= 0) return CString();
    struct tm a = {}, b = {};
    const __time64_t next = since + kDay;
    if (!JapanBreakDown(since, &a) || !JapanBreakDown(next, &b)) return CString();
    CString v;
    // The text shortens as far as the two days share month and year: 10 March gives 同月11日, 31
    // March gives 4月1日, and 31 December gives the full date of 1 January.
    if (a.tm_year == b.tm_year && a.tm_mon == b.tm_mon) v.Format("同月%d日", b.tm_mday);
    else if (a.tm_year == b.tm_year) v.Format("%d月%d日", b.tm_mon + 1, b.tm_mday);
    else v = FormatDateTime(next, 1);
    return v;
}

// A month counted from a plan's start: the year and month texts of the date formatter.
CString PlanMonthText(int startYear, int startMonth, long long offset) {
    // Months are counted from year 0 with January as 0, so the carry into the next year needs no
    // special case. Start 2024, month 11, offset 3 gives 24288 + 10 + 3 = 24301, which divides
    // back into 2025, month 2.
    long long index = (long long)startYear * 12 + (startMonth - 1) + offset;
    // A negative index would give a negative remainder and so an invalid month; it is held at
    // January of year 0.
    if (index < 0) index = 0;
    return FormatDate(CDate((int)(index / 12), (int)(index % 12) + 1, 1), 1);
}

// A claim without a pay day is taken to be paid at the end of the month.
CString PayDay(const CSaikens& s) { return s.payDay.IsEmpty() ? CString("末日") : s.payDay; }

// The refund date of the overpayment-receipt text, or the text itself when it is no date.
CString ReceiptDate(const CString& t) {
    CDate d(0, 0, 0);
    if (ReadStoredDate(t, d)) return FormatDate(d);
    return t;
}

// Lays the month amounts out in up to three blocks side by side, each with number, month and
// amount. Returns 1 without touching the table or value when the plan has no instalments or needs
// too many rows.
int WriteRepaymentTable(CReplaceDoc& engine, const CHensaiPlan& plan, bool second, CString& value) {
    if (plan.times <= 0) return 1;
    const long long count = plan.monthAmounts.GetSize();
    // Sized so that every month amount finds a place within the nine columns.
    const long long n = std::max<long long>(plan.times, count);
    // Up to 45 entries fill blocks of at most 15 rows, so 20 entries take 15 and 5. Above 45 the
    // rows grow instead of the blocks: 50 entries give 52 / 3 = 17 rows. Either way no entry falls
    // into a fourth block, and since n is at least 1 here the divisions below cannot be by zero.
    const long long perBlock = n > 45 ? (n + 2) / 3 : std::min<long long>(n, 15);
    if (perBlock + 1 > 32000) return 1;
    // Ascending column edges, row 0 for the layout in font size 18 and row 1 for the one in size
    // 16; the choice must stay in step with size below.
    static const DWORD kEdges[2][9] = {{567, 2295, 3493, 4111, 5669, 6755, 7423, 9150, 10348},
                                       {426, 1701, 2576, 3103, 4379, 5252, 5779, 7067, 7940}};
    const int size = second ? 16 : 18;
    CTableItem& t = engine.m_table;
    // One row more than the block holds, for the headings in row 0.
    PrepareKeywordTable(engine, 9, (int)perBlock + 1, CTableDefaults{size});
    t.SetCellGap(99);
    t.SetRowLeft(-99);
    for (int c = 0; c < 9; ++c) t.SetColumnEdge(c, kEdges[second ? 1 : 0][c]);
    // The row and column are selected first because the setters after them act on the selected
    // cell.
    auto cell = [&](int c, int r, const CString& text, int align) {
        t.SelectRow(r);
        t.SelectColumn(c);
        t.SetText(text);
        t.SetAlign(align);
        t.SetFontSize(size);
    };
    const char* heads[] = {"回数", "年月", "返済額"};
    for (int c = 0; c < 9; ++c) cell(c, 0, heads[c % 3], 3);
    // Runs over the stored amounts, not over plan.times; when times is larger, the remaining rows
    // get no text.
    for (long long k = 0; k < count; ++k) {
        // With 15 rows a block, k = 20 lands in block 1, row 6, that is in columns 3 to 5; the + 1
        // skips the heading row.
        const int block = (int)(k / perBlock), row = (int)(k % perBlock) + 1;
        CString number, amount;
        number.Format("%3lld", k + 1);
        amount.Format("%7s", (const char*)FormatAmountInt(plan.monthAmounts[(INT_PTR)k]));
        cell(block * 3, row, number, 3);
        cell(block * 3 + 1, row, PlanMonthText(plan.startYear, plan.startMonth, k), 3);
        cell(block * 3 + 2, row, amount, 1);
    }
    return FinishKeywordTable(engine, value);
}

}  // namespace

// The section and fax number belong to the claim and are answered even when court is null; other
// fields need the court record and stay empty without it.
int ReplaceClaimCourtKeyword(const CString& field, CString& value, const CSaikens& claim, const CCourt* court) {
    value.Empty();
    if (field == "担当部署") value = claim.courtSection;
    else if (field == "ファックス番号") value = claim.courtClerkFax;
    else if (court) return ReplaceCourtFieldKeyword(field, value, *court);
    return 1;
}

bool ReplaceConciliationKeyword(const CString& field, CString& value, const CSaikens& s) {
    const int kind = ConciliationKind(s);
    const __time64_t hearing = s.hearingAt.GetTime();
    if (field == "事件番号") {
        // Without a case number the document says that the court will notify it by summons.
        value = s.caseNumber.IsEmpty() ? CString("追って、裁判所からの呼出状にて通知されます。") : s.caseNumber;
    } else if (field == "申立日") {
        value = DateOf(s.filedAt.GetTime());
    } else if (field == "申立翌日") {
        if (s.filedAt.GetTime() > 0) value = FormatDateTime(s.filedAt.GetTime() + kDay, 1);
    } else if (field == "審尋期日" || field == "口頭弁論期日") {
        // Both -1 and 0 mean that no hearing is set, and the text then says that a date will be
        // fixed later.
        value = hearing == -1 || hearing == 0 ? CString("後日、期日が指定されます。") : FormatDateTime(hearing);
    } else if (field == "答弁書提出日") {
        value = s.answerDeadline;
    } else if (field == "訴訟形態") {
        value = s.answerByDebtor ? "本人訴訟" : "通常";
    } else if (field == "準備書面提出日") {
        value = s.briefDeadline;
    } else if (field == "メモ") {
        value = s.courtMemo;
    } else if (field == "種類") {
        if (!s.caseName.IsEmpty()) {
            value = s.caseName;
            // The length 4 counts 事件 at two bytes a character, so the test relies on a double-byte
            // narrow encoding. 貸金請求事件 then becomes 貸金請求.
            if (value.GetLength() >= 4 && value.Right(4) == "事件") value = value.Left(value.GetLength() - 4);
        } else {
            // Without a case name the kind decides; a kind not listed names both conciliation
            // forms.
            value = kind == 2 ? "債務弁済協定"
                    : kind == 3 ? "債務不存在"
                    : kind == 6 ? "不当利得返還請求"
                                : "債務弁済協定・債務不存在";
        }
    } else if (field == "趣旨") {
        // Only kinds 2 and 3 have a text of their own. Any other kind, 6 included, prints both
        // alternatives for the reader to mark by hand; 理由 below follows the same rule.
        value = kind == 2   ? "債務額を確定したうえ債務支払方法を協定したい。"
                : kind == 3 ? "後記債務を負っていないことの確認をしたい。"
                            : "（どちらかに○をつけてください）\n１　債務額を確定したうえ債務支払方法を協定したい。\n"
                              "２　後記債務を負っていないことの確認をしたい。";
    } else if (field == "理由") {
        value = kind == 2   ? "申立人は、他にも債務があり、残債務額を一時に返済できない。"
                : kind == 3 ? "申立人は債務を負っていないのに、相手方から支払を請求されている。"
                            : "（１又は２に○）\n１　申立人は、他にも債務があり、残債務額を一時に返済できない。\n"
                              "２　申立人は債務を負っていないのに、相手方から支払を請求されている。";
    } else if (field == "書記官") {
        value = s.courtClerk;
    } else {
        return false;
    }
    return true;
}

int ReplaceContractTransactionKeyword(const CString& field, CString& value, const CKabaraiSosho& c,
                                      const CSaikens& claim) {
    value.Empty();
    // The later of the two dates; when only one of them is set, the maximum picks that one.
    const __time64_t last = std::max(c.lastBorrowingAt.GetTime(), c.lastRepaymentAt.GetTime());
    // Dates that are not set give empty texts. The amounts keep their sign, and the 絶対値 fields
    // give the same figures without it.
    if (field == "初回取引日") value = DateOf(c.firstBorrowingAt.GetTime());
    else if (field == "最終借入日") value = DateOf(c.lastBorrowingAt.GetTime());
    else if (field == "最終返済日") value = DateOf(c.lastRepaymentAt.GetTime());
    else if (field == "最終取引日") value = DateOf(last);
    else if (field == "最終取引翌日") value = last > 0 ? DateOf(last + kDay) : CString();
    else if (field == "過払状態日") value = DateOf(c.overpaidSince.GetTime());
    else if (field == "過払状態翌日") value = DayAfterOverpayment(c.overpaidSince.GetTime());
    else if (field == "過払額") value = FormatAmountInt(c.principal);
    else if (field == "利息額") value = FormatAmountInt(c.interest);
    else if (field == "合計額") value = FormatAmountInt(c.total);
    else if (field == "過払絶対値") value = AbsAmountText(c.principal);
    else if (field == "利息絶対値") value = AbsAmountText(c.interest);
    else if (field == "合計絶対値") value = AbsAmountText(c.total);
    else if (field == "契約番号") value = c.contractNumber;
    else if (field == "取引説明") {
        // The description is held by the claim's loan, not by the contract, and is matched by
        // loanId. If several loans share the id the last one wins; with no match the value stays
        // empty.
        for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i)
            if (claim.loans[i]->loanId == c.loanId) value = claim.loans[i]->description;
    }
    return 1;
}

int ReplaceAllTransactionsKeyword(const CString& field, CString& value, const CSaikens& claim) {
    value.Empty();
    // Only these contract fields are joined; others, such as 契約番号 or the 絶対値 fields, leave value
    // empty.
    static const char* const kJoined[] = {"初回取引日", "最終借入日", "最終返済日", "最終取引日", "最終取引翌日",
                                          "過払状態日", "過払状態翌日", "過払額",     "利息額",     "合計額"};
    if (std::any_of(std::begin(kJoined), std::end(kJoined), [&](const char* n) { return field == n; })) {
        for (INT_PTR i = 0; i < claim.lawsuits.GetSize(); ++i) {
            CString one;
            ReplaceContractTransactionKeyword(field, one, *claim.lawsuits[i], claim);
            // The comma depends on the position and not on the text, so a contract without a date
            // keeps its place: three contracts with the second undated give two commas in a row.
            if (i > 0) value += ",";
            value += one;
        }
    } else if (field == "過払合計") {
        // The totals are the sums stored with the claim; they are not added up from the contracts
        // here.
        value = FormatAmountInt(claim.suitPrincipal);
    } else if (field == "利息合計") {
        value = FormatAmountInt(claim.suitInterest);
    } else if (field == "合計合計") {
        value = FormatAmountInt(claim.suitTotal);
    }
    return 1;
}

// Works in three stages: the receipt fields, which can be answered without a plan, then the
// settlement state, then the fields that need a plan. result is set to 1 at once and changes only
// for a repayment table.
bool ReplaceSettlementKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CSaikens& s,
                              const CCust& cust, int& result) {
    result = 1;
    const CString& t = s.overpaymentReceipt;
    const CHensaiPlan* plan = cust.FindHensaiPlanById(s.claimId);
    if (field == "過払金入金欄") {
        value = t;
        return true;
    }
    if (field == "過払金入金日") {
        value = ReceiptDate(t);
        return true;
    }
    if (field == "過払金入金翌日") {
        // A receipt text that cannot be read as a time is kept and gets the words for the
        // following day appended.
        __time64_t when = ParseDateTimeQuiet(t);
        value = when <= 0 ? t + "の翌日" : FormatDateTime(when + kDay, 1);
        return true;
    }
    if (field == "過払金入金予定") {
        if (!t.IsEmpty()) {
            CString date = ReceiptDate(t);
            // The receipt date is paired with the plan's down payment, or with 0 when the claim
            // has no plan. The text is appended, so this line comes before the monthly ones.
            value += date + "限り\t金\t" + (plan ? AbsAmountText(plan->downPayment) : CString("0")) + "円\r\n";
        }
        if (plan) {
            for (INT_PTR k = 0; k < plan->monthAmounts.GetSize(); ++k) {
                int amount = plan->monthAmounts[k];
                // A month without an amount gets no line but still counts: amounts 10000, 0, 5000
                // from April give lines for April and June.
                if (amount == 0) continue;
                value += PlanMonthText(plan->startYear, plan->startMonth, k) + s.payDay + "限り\t金\t" + AbsAmountText(amount) + "円\r\n";
            }
        }
        return true;
    }
    if (field == "和解状況") {
        if (!plan) value = "不明";
        else if (plan->state <= 3) {
            // The order of the texts is the numbering of plan->state, so none may be inserted or
            // moved. State 4 uses the text stored with the plan.
            static const char* const kStates[] = {"和解未成立", "和解成立", "和解不要", "和解申込中"};
            value = kStates[plan->state];
        }
        else if (plan->state == 4) value = plan->stateText;
        return true;
    }
    // Gate for the chain below, tested before the plan so that only these names answer that there
    // is no settlement plan. A name added to the chain must be added here too, and a listed name
    // without a branch of its own would end up as a repayment table.
    static const char* const kPlanFields[] = {
        "確定債権額", "和解額",     "債権額八割",   "配当額",     "頭金",       "返済回数",
        "返済月額",   "返済倍額",   "初回返済日",   "延滞利率",   "返済一覧表１", "返済一覧表２",
        "支払日",     "分割返済方法１", "最終返済日", "最後返済日", "初回返済額", "最終返済額",
        "２回目返済日"};
    if (!std::any_of(std::begin(kPlanFields), std::end(kPlanFields), [&](const char* n) { return field == n; }))
        return false;
    if (!plan) {
        value = "和解案がありません";
        return true;
    }
    const CHensaiPlan& p = *plan;
    // Held in 64 bits so that turning the sign and multiplying by 8 cannot overflow.
    const LONGLONG agreed = p.amount;
    const INT_PTR count = p.monthAmounts.GetSize();
    auto month = [&](long long offset) { return PlanMonthText(p.startYear, p.startMonth, offset); };
    // The eighty percent figure drops the fraction: 1234567 gives 987653. The late-payment rate
    // depends on the plan amount: 1000000 and above gives ２１．９, 100000 to 999999 gives ２６．２８, less
    // gives ２９．２. A count of zero instalments leaves the number before 回 blank.
    if (field == "確定債権額") value = FormatYen(p.amount);
    else if (field == "和解額") value = FormatYenLong(agreed > 0 ? agreed : -agreed);
    else if (field == "債権額八割") value = FormatYenLong(agreed * 8 / 10);
    else if (field == "配当額" || field == "頭金") value = FormatYen(p.downPayment);
    else if (field == "返済回数") value = (p.times == 0 ? CString() : CString(std::to_string(p.times))) + "回";
    else if (field == "返済月額") value = FormatAmountInt(p.monthlyPayment);
    else if (field == "返済倍額") value = FormatAmount(2 * (LONGLONG)p.monthlyPayment);
    else if (field == "初回返済日") value = month(0);
    else if (field == "支払日") value = PayDay(s);
    else if (field == "延滞利率") value = agreed >= 1000000 ? "２１．９" : agreed >= 100000 ? "２６．２８" : "２９．２";
    // The month of the last amount, and the month before it (a year back when it falls before January).
    else if (field == "最終返済日") value = month((long long)count - 1);
    else if (field == "最後返済日") value = month((long long)count - 2);
    else if (field == "初回返済額") value = count > 0 ? FormatAmountInt(p.monthAmounts[0]) : CString();
    else if (field == "最終返済額") value = count > 0 ? FormatAmountInt(p.monthAmounts[count - 1]) : CString();
    else if (field == "２回目返済日") {
        value = "　年　月";
        if (count > 2) {
            // Index 0 is the first payment, so the search starts at 1 and passes over months
            // without an amount: 10000, 0, 5000 gives the month at index 2.
            for (INT_PTR k = 1; k < count; ++k) {
                if (p.monthAmounts[k] != 0) {
                    value = month(k);
                    break;
                }
            }
        }
    } else if (field == "分割返済方法１") {
        // The text names the first amount for the first month and one equal sum for the months
        // after it, taken from the second amount, so it suits plans that are level from the second
        // month on. Absent amounts are written as 0.
        CString first = count > 0 ? FormatAmountInt(p.monthAmounts[0]) : CString("0");
        CString second = count > 1 ? FormatAmountInt(p.monthAmounts[1]) : CString("0");
        value = "(1) " + month(0) + PayDay(s) + "限り金" + first + "円\r\n(2) " + month(1) + "から" +
                month((long long)count - 1) + "まで毎月" + PayDay(s) + "限り金" + second + "円";
    } else {
        result = WriteRepaymentTable(engine, p, field == "返済一覧表２", value);
    }
    return true;
}

// The id is tried as given first. Only when that finds nothing is it resolved through
// FindSaiItemById, and the result is counted again under the id it carries, never returned
// directly.
const CSaiItem* CreditorsFiling(const CCust& cust, int claimId) {
    if (const CSaiItem* counted = CountedFiling(cust.Reschedule, claimId)) return counted;
    // An id found by its low bits names the claim its filing carries; a deleted filing is none.
    const CSaiItem* any = cust.FindSaiItemById(claimId);
    return any ? CountedFiling(cust.Reschedule, any->claimId) : nullptr;
}

bool ReplaceRehabFilingKeyword(const CString& field, CString& value, const CSaikens& s, const CCust& cust) {
    static const char* const kFields[] = {"届出日付", "届出額",         "認める額",     "認めない額",
                                          "異議部分", "異議理由",       "再生債権者番号", "再生債権番号",
                                          "異議申立日", "異議届出額", "異議撤回額"};
    // Names of other families are turned away before the filing is looked up.
    if (!std::any_of(std::begin(kFields), std::end(kFields), [&](const char* n) { return field == n; })) return false;
    const CSaiItem* item = CreditorsFiling(cust, s.claimId);
    const char kNoDate[] = "令和　年　月　日";
    // Without a filing the field still counts as answered, with blanks to be filled in by hand
    // instead of zero amounts.
    if (!item) {
        value = field == "届出日付" ? kNoDate : "　　";
        return true;
    }
    // The objection is partial (一部) as soon as any amount is acknowledged, else total (全部). The
    // withdrawn part is the objected amount less Igiari: 500000 and 300000 give 200000, subtracted
    // in 64 bits.
    if (field == "届出日付") value = item->Todokedebi.IsEmpty() ? CString(kNoDate) : item->Todokedebi;
    else if (field == "届出額") value = FormatAmountInt(item->Val);
    else if (field == "認める額") value = FormatAmountInt(AcknowledgedAmount(*item));
    else if (field == "認めない額") value = FormatAmountInt(item->Igiari);
    else if (field == "異議部分") value = AcknowledgedAmount(*item) != 0 ? "一部" : "全部";
    else if (field == "異議理由") value = item->Igiriyu;
    else if (field == "再生債権者番号") value = item->CreditNumber;
    else if (field == "再生債権番号") value = item->SaikenNumber;
    else if (field == "異議申立日") value = item->Igimoushitatebi;
    else if (field == "異議届出額") value = FormatAmountInt(item->objectedAmount);
    else if (field == "異議撤回額") value = FormatAmount((LONGLONG)item->objectedAmount - item->Igiari);
    return true;
}
