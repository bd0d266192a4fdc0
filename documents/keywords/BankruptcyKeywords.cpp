/*
 * Turns the debt items and case data in cust.Bankruptcy into the text or table that replaces a
 * template field. The public functions compare the field with the names they handle, or take off a
 * prefix and pass the rest to a helper, and then set value. ReplaceDebtItemKeyword and
 * ReplaceBankruptcyCaseKeyword return false for a field they do not know, so a caller can try
 * elsewhere. After the borrowing, repayment and tax prefixes an unknown sub-field still counts as
 * handled and leaves value as it was. The customer is only read; the table field is drawn through
 * engine.m_table.
 */
#include "documents/keywords/BankruptcyKeywords.h"

#include <cstring>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordText.h"
#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/KeywordTable.h"
#include "documents/keywords/UserKeywords.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"

namespace {

const char kUnknownCreditor[] = "不明の債権者";
const char kLaterNotice[] = "追って、裁判所からの呼出状にて通知されます。";

bool Deleted(const CItem& item) { return item.excluded != 0; }

// Falls back to a fixed wording when no creditor has this id, so the sentences built on it still
// have a name in them.
CString CreditorName(const CCust& cust, int claimId) {
    const CCredit* c = cust.FindCreditBySaikensId(claimId);
    return c ? c->shortName : CString(kUnknownCreditor);
}

struct Tally {
    int count = 0;
    LONGLONG sum = 0;
};

// Counts the items that taken accepts and adds up their currentAmount. Deleted items are dropped
// first, so the predicates need not test for them.
template <class Taken>
Tally Count(const CCust& cust, Taken taken) {
    Tally t;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (Deleted(item) || !taken(item)) continue;
        ++t.count;
        t.sum += item.currentAmount;
    }
    return t;
}

bool Holds(const CString& text, const char* word) { return text.Find(word) >= 0; }

// Builds a one-row table with the creditor count in the first column and the total in the second.
// The setters act on the selected cell, so row and column are chosen before text, size and
// borders. The count comes from CountActiveItems, while the sum comes from Count with a predicate
// that accepts every live item, tax items included.
int WriteCreditorTotal(CReplaceDoc& engine, const CCust& cust, CString& value) {
    PrepareKeywordTable(engine, 2, 1);
    CTableItem& t = engine.m_table;
    t.SetCellGap(99);
    t.SetRowLeft(900);
    t.SetColumnEdge(0, 4860);
    t.SetColumnEdge(1, 10080);
    const Tally all = Count(cust, [](const CItem&) { return true; });
    CString people, amount;
    people.Format("債権者合計(公租公課含む)　%d人", cust.Bankruptcy.CountActiveItems());
    amount = "現在の残金額合計　" + FormatYenLong(all.sum);
    t.SelectRow(0);
    t.SelectColumn(0);
    t.SetRowHeight(982);
    t.SetText(people);
    t.SetFontSize(24);
    t.SetBold();
    t.SetAlign(0);
    t.SetBorders(4, 4, 4, 0);
    t.SelectColumn(1);
    t.SetText(amount);
    t.SetFontSize(24);
    t.SetBold();
    t.SetAlign(1);
    t.SetBorders(4, 0, 4, 4);
    return FinishKeywordTable(engine, value);
}

// Writes one entry per live item, each ending in a line break. An empty date, cause or purpose
// drops its whole phrase, so no stray particle is left behind.
CString BorrowingHistory(const CCust& cust) {
    CString v;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        if (Deleted(item)) continue;
        v += "●";
        if (!item.borrowDate.IsEmpty()) v += item.borrowDate + "，";
        // The cause 借入 is left out because the sentence already ends in 借り入れました; a cause of 病気
        // gives 病気のため， instead.
        if (!item.cause.IsEmpty() && item.cause != "借入") v += item.cause + "のため，";
        v += CreditorName(cust, item.claimId) + "から、" + FormatAmountInt(item.initialAmount) + "円借り入れました。";
        if (!item.purpose.IsEmpty()) v += item.purpose + "に使いました。";
        v += item.remarks + "\r\n";
    }
    return v;
}

// The latest borrowing (repayment false) or repayment among all items, deleted ones included.
const CItem* Latest(const CCust& cust, bool repayment) {
    const auto& items = cust.Bankruptcy.debtItems;
    const CItem* kept = nullptr;
    // A repayment must be later than the start of 1980 to count, so the result can be null even
    // when items exist. For borrowings the first item is taken regardless of its date, so a list
    // with items gives a result even if no date is filled in.
    __time64_t keptTime = repayment ? JapanMakeTime(1980, 1, 1, 0, 0, 0) : 0;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem& item = *items[i];
        const CString& text = repayment ? item.lastRepaymentDate : item.lastBorrowDate;
        if (repayment && text.IsEmpty()) continue;
        __time64_t t = ParseDateTimeQuiet(text);
        if (t < 0) t = 0;
        // The comparison is strict, so of two items with equal times the earlier one in the list
        // stays.
        if ((!repayment && !kept) || t > keptTime) {
            kept = &item;
            keptTime = t;
        }
    }
    return kept;
}

// With no item found, value keeps what the caller put there.
void LatestField(const CString& sub, CString& value, const CCust& cust, bool repayment) {
    const CItem* item = Latest(cust, repayment);
    if (!item) return;
    if (sub == "時期") value = repayment ? item->lastRepaymentDate : item->lastBorrowDate;
    else if (sub == "債権者名") value = CreditorName(cust, item->claimId);
    else if (sub == "額") value = repayment ? item->lastRepaymentAmount : item->lastBorrowAmount;
}

// A null item is allowed: the amount becomes 0 and the other sub-fields empty. An unknown creditor
// gives empty text here, not the wording of CreditorName.
void TaxField(const CString& sub, CString& value, const CItem* item, const CCust& cust) {
    if (sub == "額") {
        value = item ? FormatAmountInt(item->currentAmount) : CString("0");
    } else if (sub == "年度") {
        value = item ? item->fiscalYear : CString();
    } else if (sub == "納付先") {
        const CCredit* c = item ? cust.FindCreditBySaikensId(item->claimId) : nullptr;
        value = c ? c->shortName : CString();
    }
}

// A labour claim of a trustee case: a live item of a priority or estate class with subject 0.
bool IsLabourClaim(const CItem& item) { return !Deleted(item) && item.claimClass != 0 && item.subject == 0; }

}  // namespace

// For rest 所得税の年度 and taxName 所得税, sub becomes 年度. The first item whose cause is 公租公課 and whose
// kindText equals taxName supplies the value; a tax without an item is still handled, through the
// null case of TaxField.
bool ReplaceTaxItemKeyword(const CString& rest, const char* taxName, CString& value, const CCust& cust) {
    CString sub;
    if (!TakePrefix(rest, (std::string(taxName) + "の").c_str(), sub)) return false;
    const CItem* found = nullptr;
    const auto& items = cust.Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize() && !found; ++i)
        if (items[i]->cause == "公租公課" && items[i]->kindText == taxName) found = items[i];
    TaxField(sub, value, found, cust);
    return true;
}

bool ReplaceDebtItemKeyword(CReplaceDoc& engine, const CString& field, CString& value, const CCust& cust,
                            int& result) {
    // Set before any matching, and changed only by the table field.
    result = 1;
    auto isTax = [](const CItem& i) { return i.cause == "公租公課"; };
    // yen and count differ in which half of the Tally they format, so most fields below come down
    // to a predicate.
    auto yen = [&](auto taken) { value = FormatYenLong(Count(cust, taken).sum); };
    auto count = [&](auto taken) { value = IntToTextOrEmpty(Count(cust, taken).count); };
    CString rest;
    // The first fields compare the cause exactly, while 本人債権額合計, 住宅ローン額 and 保証債務額 look for a word
    // inside it. A cause of 住宅ローン therefore counts in 債権額の主債務分 but not in 本人債権額合計, and tax items
    // count in 本人債権額合計 because their cause holds neither word.
    if (field == "債権額の主債務分") yen([&](const CItem& i) { return !isTax(i) && i.cause != "保証"; });
    else if (field == "債権額の保証債務分") yen([](const CItem& i) { return i.cause == "保証"; });
    else if (field == "債権額の公租公課分") yen(isTax);
    else if (field == "債権額の一般分" || field == "一般債権額合計") yen([&](const CItem& i) { return !isTax(i); });
    else if (field == "債権額の一般件数" || field == "一般債権者数") count([&](const CItem& i) { return !isTax(i); });
    else if (field == "本人債権額合計") yen([](const CItem& i) { return !Holds(i.cause, "保証") && !Holds(i.cause, "住宅"); });
    else if (field == "住宅ローン額") yen([](const CItem& i) { return Holds(i.cause, "住宅"); });
    else if (field == "保証債務額") yen([](const CItem& i) { return Holds(i.cause, "保証"); });
    else if (field == "公租公課件数") count(isTax);
    else if (field == "公租公課合計") yen(isTax);
    else if (field == "破産残金合計" || field == "破産残金額") {
        // Adds GetTotalAmount, not the currentAmount that Count sums, so this total can differ
        // from the fields above. The two field names share the sum and differ in its format.
        LONGLONG sum = 0;
        const auto& items = cust.Bankruptcy.debtItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (!Deleted(*items[i])) sum += items[i]->GetTotalAmount();
        value = field == "破産残金合計" ? FormatYenLong(sum) : FormatAmount(sum);
    } else if (field == "月支払総額") {
        LONGLONG sum = 0;
        const auto& items = cust.Bankruptcy.debtItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i)
            if (!Deleted(*items[i])) sum += items[i]->monthlyRepayment;
        // Without a positive sum the field shows a blank space before 円 instead of a figure.
        value = sum > 0 ? FormatYenLong(sum) : CString("　　　円");
    } else if (field == "債権者合計") {
        result = WriteCreditorTotal(engine, cust, value);
    } else if (field == "借入経過") {
        value = BorrowingHistory(cust);
    } else if (TakePrefix(field, "最後借入の", rest)) {
        LatestField(rest, value, cust, false);
    } else if (TakePrefix(field, "最後返済の", rest)) {
        LatestField(rest, value, cust, true);
    } else if (TakePrefix(field, "滞納税金の", rest)) {
        static const char* const kTaxes[] = {"所得税", "住民税",         "固定資産税", "事業税",
                                             "国民健康保険料", "社会保険料", "自動車税",   "相続税"};
        // The first name that opens rest together with の settles the field: 住民税の額 fails on 所得税 and
        // matches on the second pass. その他の is tried only when none of them fits.
        for (const char* tax : kTaxes)
            if (ReplaceTaxItemKeyword(rest, tax, value, cust)) return true;
        CString sub;
        if (TakePrefix(rest, "その他の", sub)) TaxField(sub, value, cust.Bankruptcy.FindOtherTaxItem(), cust);
    } else {
        return false;
    }
    return true;
}

bool ReplaceBankruptcyCaseKeyword(const CString& field, CString& value, const CCust& cust,
                                  ICreditorMasters* masters) {
    const CExtra& x = cust.Bankruptcy;
    // A time of 0 or below means no date and gives the caller's blank text, as does a date that
    // formats to nothing.
    auto dateOr = [](const CTime& t, const char* blank) {
        CString d = t.GetTime() > 0 ? FormatDateTime(t.GetTime(), 1) : CString();
        return d.IsEmpty() ? CString(blank) : d;
    };
    // Here just -1 and 0 count as unset; they give the sentence that a date will be fixed later.
    auto hearing = [](const CTime& t) {
        __time64_t v = t.GetTime();
        return v == -1 || v == 0 ? CString("後日、期日が指定されます。") : FormatDateTime(v);
    };
    const char kBlankDate[] = "令和　　年　　月　　日";
    CString rest;
    // While a case number is empty, its field carries the notice that the court will announce it.
    if (field == "破産事件番号") value = x.caseNumber.IsEmpty() ? CString(kLaterNotice) : x.caseNumber;
    else if (field == "免責事件番号") value = x.dischargeCaseNumber.IsEmpty() ? CString(kLaterNotice) : x.dischargeCaseNumber;
    else if (field == "管財人の氏名") value = x.trusteeName;
    else if (field == "管財人の郵便番号") value = x.trusteePostCode;
    else if (field == "管財人の住所") value = x.trusteeAddress1;
    else if (field == "管財人の事務所名") value = x.trusteeOfficeName;
    else if (field == "管財人の電話番号") value = x.trusteePhone;
    else if (field == "管財人のファックス番号") value = x.trusteeFax;
    else if (field == "管財人の建物名") value = x.trusteeAddress2;
    // The discharge petition goes in with the bankruptcy petition: both read its date.
    else if (field == "破産申立日" || field == "免責申立日") value = dateOr(x.petitionDate, kBlankDate);
    else if (field == "破産決定日") value = x.commencementDate.GetTime() > 0 ? FormatDateTime(x.commencementDate.GetTime()) : CString();
    else if (field == "破産審尋期日") value = hearing(x.hearingDate);
    else if (field == "免責審尋期日") value = hearing(x.dischargeHearingDate);
    else if (field == "免責決定日") value = dateOr(x.dischargeDate, "");
    else if (field == "免責意見申述期間") value = x.dischargeOpinionPeriod;
    else if (field == "免責確定日") value = x.dischargeFinalDate;
    else if (TakePrefix(field, "裁判所の", rest)) {
        if (rest == "担当部署") {
            value = x.courtSection;
        } else {
            // Built on first use and kept for later calls, for callers that pass no masters. A
            // court id that is not found leaves value untouched.
            static ICreditorMasters lists;
            const CCourt* court = (masters ? masters : &lists)->FindCourt(x.courtId);
            if (court) ReplaceCourtFieldKeyword(rest, value, *court);
        }
    } else {
        return false;
    }
    return true;
}

// A null cust or a field without the 管財の prefix leaves value alone. 基準日 and 給料締日 come from the
// first labour claim in the list, whereas 最終解雇日 looks at all of them.
int ReplaceTrusteeDateKeyword(const CString& field, CString& value, const CCust* cust) {
    CString sub;
    if (!cust || !TakePrefix(field, "管財の", sub)) return 1;
    const auto& items = cust->Bankruptcy.debtItems;
    const CItem* first = nullptr;
    for (INT_PTR i = 0; i < items.GetSize() && !first; ++i)
        if (IsLabourClaim(*items[i])) first = items[i];
    if (sub == "基準日") {
        value = first ? first->referenceDate : CString();
    } else if (sub == "給料締日") {
        value = first ? first->closingDay : CString();
    } else if (sub == "最終解雇日") {
        // Year 0 marks that no date has been found yet. Unreadable dates are skipped: 2020-03-31,
        // an unreadable one and 2020-05-15 give 2020-05-15, and no readable date gives empty text.
        CDate latest(0, 0, 0);
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            if (!IsLabourClaim(*items[i])) continue;
            CDate d(0, 0, 0);
            if (!ReadStoredDate(items[i]->dismissalDate, d)) continue;
            if (latest.year == 0 || latest.IsBefore(d)) latest = d;
        }
        value = latest.year == 0 ? CString() : FormatDate(latest);
    }
    return 1;
}
