/*
 * Fills in the field names that describe one creditor's claim, the one in the row the case
 * remembers. ReplaceCreditorKeyword hands fields with a known prefix to helpers for the head
 * office, account, court, transactions and conciliation, then offers the field to the settlement
 * and rehabilitation helpers and the trade tables. What is left goes through the creditor's
 * record, the claim amounts and the history summaries in that order, and at the end to the
 * lawsuit, bankruptcy number and guarantor fields. The local helpers rely on value having been
 * emptied on entry and leave it alone when they find nothing.
 */
#include "documents/keywords/CreditorKeywords.h"

#include <cstring>
#include <string>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordText.h"
#include "documents/keywords/CreditorProceedings.h"
#include "documents/keywords/TradeTable.h"
#include "documents/keywords/UserKeywords.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"

// Reads the global master lists. The caller checks the result for null and then falls back on the
// claim's own creditor data.
const CHonten* ICreditorMasters::FindHeadOffice(const CSaikens& claim) {
    CMasters& m = Masters();
    return m.honten.FindHontenOfCredit(claim.credit, m.credits);
}

const CCourt* ICreditorMasters::FindCourt(int courtId) { return Masters().courts.FindCourt(courtId); }

namespace {

const char kNoDate[] = "令和  年  月  日";

// The start of the running values of the history summaries: a result still equal to it means the
// claim has no line.
__time64_t SummaryStart() { return JapanMakeTime(1980, 1, 1, 0, 0, 0); }

// The start value doubles as the mark for no line. The summaries only move forward from it, so a
// claim whose dealings all lie before 1980 shows the placeholder as well.
CString DateOrPlaceholder(__time64_t t) { return t == SummaryStart() ? CString(kNoDate) : FormatDateTime(t, 1); }

// The "%d年" / "%d年%dヶ月" length of the whole dealing, or "●年" without a line.
CString DealingPeriod(const CSaikens& s) {
    // A flag marks the first line instead of a start date, so that dealings of any age are
    // measured.
    bool any = false;
    __time64_t first = 0, last = 0;
    for (INT_PTR i = 0; i < s.loans.GetSize(); ++i) {
        const CTrade* t = s.loans[i];
        for (INT_PTR k = 0; k < t->lines.GetSize(); ++k) {
            // Earliest and latest are taken over all histories together, whatever the order of the
            // lines, so gaps between two histories count as part of the period.
            __time64_t when = t->lines[k]->date.GetTime();
            if (!any || when < first) first = when;
            if (!any || when > last) last = when;
            any = true;
        }
    }
    if (!any) return "●年";
    // Both end days count, hence the + 1. Years are taken as 365 days and months as 30: 800 days
    // give 2 years and a rest of 70 days, printed as 2年2ヶ月.
    long long days = (last - first) / 86400 + 1;
    long long years = days / 365, months = (days % 365) / 30;
    CString v;
    if (months == 0) v.Format("%lld年", years);
    else v.Format("%lld年%lldヶ月", years, months);
    return v;
}

// The history the single-history keywords describe: the one a history window prints, else the
// claim's one in use, else its first.
const CTrade* HistoryInUse(const CReplaceDoc& engine, const CSaikens& s) {
    // A history set on the engine wins without a check that it belongs to this claim. An index out
    // of range falls back to the first history, and a claim without histories gives null, which
    // callers must expect.
    if (engine.m_currentTrade) return engine.m_currentTrade;
    if (s.selectedLoanIndex >= 0 && s.selectedLoanIndex < s.loans.GetSize()) return s.loans[s.selectedLoanIndex];
    return s.loans.GetSize() > 0 ? s.loans[0] : nullptr;
}

// The summaries over all histories of the claim; false when field is none of them.
bool HistorySummary(const CReplaceDoc& engine, const CString& field, CString& value, const CSaikens& s) {
    const __time64_t now = engine.DocumentNow();
    const auto& loans = s.loans;
    // Visits the lines in stored order, history by history, so the first hit of a search is the
    // first one stored and not necessarily the earliest by date.
    auto eachLine = [&](auto&& visit) {
        for (INT_PTR i = 0; i < loans.GetSize(); ++i)
            for (INT_PTR k = 0; k < loans[i]->lines.GetSize(); ++k) visit(*loans[i]->lines[k]);
    };
    if (field == "借入総額" || field == "返済総額") {
        int kind = field == "借入総額" ? CTorihiki::kindBorrowing : CTorihiki::kindRepayment;
        LONGLONG sum = 0;
        eachLine([&](const CTorihiki& l) {
            if (l.kind == kind) sum += l.amount;
        });
        value = FormatYenLong(sum);
    } else if (field == "発生利息累計") {
        LONGLONG sum = 0;
        // Uses the interest total kept in each history; nothing is recalculated here.
        for (INT_PTR i = 0; i < loans.GetSize(); ++i) sum += loans[i]->interestSum;
        value = FormatYenLong(sum);
    } else if (field == "借入利息") {
        const CTorihiki* first = nullptr;
        eachLine([&](const CTorihiki& l) {
            // The rate comes from the first borrowing line in stored order, and later changes of
            // rate are not looked at.
            if (!first && l.kind == CTorihiki::kindBorrowing) first = &l;
        });
        value = first ? FormatRate(first->rate) + "%" : CString(" %");
    } else if (field == "初返済日") {
        // The document's date is the upper limit: a later repayment is ignored, and without an
        // earlier one this date itself is printed.
        __time64_t earliest = now;
        eachLine([&](const CTorihiki& l) {
            if (l.kind == CTorihiki::kindRepayment && l.date.GetTime() < earliest) earliest = l.date.GetTime();
        });
        value = FormatDateTime(earliest, 1);
    } else if (field == "最終取引日") {
        __time64_t m = SummaryStart();
        for (INT_PTR i = 0; i < loans.GetSize(); ++i) {
            const auto& lines = loans[i]->lines;
            // Only the last line of each history is read, so the result depends on the lines being
            // kept in date order.
            if (lines.GetSize() > 0 && lines[lines.GetSize() - 1]->date.GetTime() > m)
                m = lines[lines.GetSize() - 1]->date.GetTime();
        }
        value = DateOrPlaceholder(m);
    } else if (field == "最終取引翌日") {
        const __time64_t start = SummaryStart(), day = 86400;
        __time64_t m = start;
        // Once the claim has a lawsuit record, the dates come from those records alone and the
        // histories are not consulted.
        if (s.lawsuits.GetSize() > 0) {
            for (INT_PTR i = 0; i < s.lawsuits.GetSize(); ++i) {
                const CKabaraiSosho* c = s.lawsuits[i];
                if (c->lastBorrowingAt.GetTime() > m) m = c->lastBorrowingAt.GetTime() + day;
                else if (c->lastRepaymentAt.GetTime() > m) m = c->lastRepaymentAt.GetTime() + day;
            }
        } else {
            for (INT_PTR i = 0; i < loans.GetSize(); ++i) {
                const auto& lines = loans[i]->lines;
                if (lines.GetSize() > 0 && lines[lines.GetSize() - 1]->date.GetTime() > m)
                    m = lines[lines.GetSize() - 1]->date.GetTime() + day;
            }
        }
        value = DateOrPlaceholder(m);
    } else if (field == "初回借入日" || field == "初回借入額") {
        const CTorihiki* first = nullptr;
        for (INT_PTR i = 0; i < loans.GetSize(); ++i) {
            const auto& lines = loans[i]->lines;
            // Compares only the opening line of each history, which again relies on date order. On
            // equal dates the history stored first is kept.
            if (lines.GetSize() > 0 && (!first || lines[0]->date.GetTime() < first->date.GetTime())) first = lines[0];
        }
        if (field == "初回借入日") value = first ? FormatDateTime(first->date.GetTime(), 1) : CString(kNoDate);
        else value = first ? FormatAmountInt(first->amount) : CString("　万　　円");
    } else if (field == "取引説明") {
        const CTrade* t = HistoryInUse(engine, s);
        if (t) value = t->description;
    } else if (field == "取引期間") {
        value = DealingPeriod(s);
    } else if (field == "全取引説明") {
        for (INT_PTR i = 0; i < loans.GetSize(); ++i) {
            if (i > 0) value += "，";
            value += loans[i]->description;
        }
    } else {
        return false;
    }
    return true;
}

// The claim amounts; false when field is none of them. Sums are taken in 64 bits.
bool ClaimAmount(const CString& field, CString& value, const CSaikens& s, const CCust& cust) {
    auto yen = FormatYenLong;
    // Widening before the addition keeps the sum from overflowing 32 bits. The sign carries the
    // meaning: above zero is debt, below zero is overpayment. A claimed sum of -80,000 therefore
    // gives 0 for 主張額 and 80,000 for 主張過払額.
    const LONGLONG claimed = (LONGLONG)s.claimedPrincipal + s.unpaidInterest;
    const LONGLONG recalculated = (LONGLONG)s.recalculatedPrincipal + s.unpaidInterest;
    if (field == "聞取債権額") value = yen(s.heardAmount);
    else if (field == "主張元本額") value = yen(s.claimedPrincipal);
    else if (field == "主張額") value = claimed > 0 ? yen(claimed) : CString("0");
    else if (field == "主張過払額") value = claimed < 0 ? yen(-claimed) : CString("0");
    else if (field == "主張過払元本額") value = s.claimedPrincipal < 0 ? yen(-(LONGLONG)s.claimedPrincipal) : CString("0");
    else if (field == "再計算元本額") value = yen(s.recalculatedPrincipal);
    else if (field == "過払元本額") value = yen(-(LONGLONG)s.recalculatedPrincipal);
    else if (field == "過払額") {
        // The amount of the repayment plan takes precedence over the recalculated claim. A plan at
        // -150,000 shows 150,000 even if the recalculation differs, and zero or a positive amount
        // shows 0円.
        const CHensaiPlan* plan = cust.FindHensaiPlanById(s.claimId);
        LONGLONG t = plan ? plan->amount : recalculated;
        value = t < 0 ? yen(-t) : CString("0円");
    } else if (field == "過払元本利息合計") value = recalculated < 0 ? yen(-recalculated) : CString("0");
    else if (field == "未払利息額") value = yen(s.unpaidInterest);
    else if (field == "未払残過払利息計") value = yen(-(LONGLONG)s.unpaidInterest);
    else if (field == "振込手数料") value = yen(s.transferFee);
    else if (field == "訴訟額") value = FormatAmountInt(s.suitPrincipal);
    else if (field == "貼用印紙代") value = FormatAmountInt(s.stampFee);
    else return false;
    return true;
}

// Returns false for a name it does not know, which lets the caller try the amounts next. index is
// the zero-based row, printed one higher as 番号, and 発送日 stays empty when the stored time is -1.
bool CreditorRecord(const CString& field, CString& value, const CSaikens& s, const CCust& cust, int index) {
    const CCredit& c = s.credit;
    if (field == "会社名") value = c.shortName;
    else if (field == "支店名") value = c.branchName;
    else if (field == "正式名称") value = c.officialName;
    else if (field == "敬称") value = OptionWords().IsOrganisationName(c.officialName) ? "御中" : "様";
    else if (field == "番号") value = IntToText(index + 1);
    else if (field == "郵便番号") value = c.postalCode;
    else if (field == "住所") value = c.address1;
    else if (field == "建物名") value = c.address2;
    else if (field == "電話番号") value = c.phone;
    else if (field == "ファックス番号") value = c.fax;
    else if (field == "担当者") value = s.contactPerson;
    else if (field == "会員番号") value = s.memberNumber;
    else if (field == "カード番号") value = s.cardNumber;
    else if (field == "備考") value = s.remarks;
    else if (field == "契約日") value = s.contractDateText;
    else if (field == "発送日") value = s.noticeSentAt.GetTime() == -1 ? CString() : FormatDateTime(s.noticeSentAt.GetTime());
    else return false;
    (void)cust;
    return true;
}

void LawsuitField(const CString& field, CString& value, const CSaikens& s, const CCust& cust) {
    const CItem* item = cust.Bankruptcy.FindItemById(s.claimId);
    // The bankruptcy item may still carry the claim's earlier id, so that is tried second. If
    // neither is found the field stays empty.
    if (!item) item = cust.Bankruptcy.FindItemById(s.previousClaimId);
    if (!item) return;
    const CSosho& l = item->lawsuit;
    // The table points into the item found above and is used only within this call. A new field
    // needs just another row, and its name must be unique because the loop does not stop at a
    // match.
    const struct {
        const char* name;
        const CString* text;
    } fields[] = {
        {"事件名", &l.caseName},
        {"事件番号", &l.caseNumber},
        {"裁判所の郵便番号", &l.court.postalCode},
        {"裁判所の住所", &l.court.address},
        {"裁判所の建物名", &l.court.building},
        {"裁判所の電話番号", &l.court.phone},
        {"相手方の会社名", &l.opponent.shortName},
        {"相手方の郵便番号", &l.opponent.postalCode},
        {"相手方の住所", &l.opponent.address1},
        {"相手方の建物名", &l.opponent.address2},
        {"相手方の電話番号", &l.opponent.phone},
        {"相手方のファックス番号", &l.opponent.fax},
    };
    for (const auto& f : fields)
        if (field == f.name) value = *f.text;
}

void GuarantorField(const CString& field, CString& value, const CComaker& g) {
    // Pointers to members let one table serve whichever guarantor is passed in.
    const struct {
        const char* name;
        const CString CComaker::*member;
    } fields[] = {
        {"氏名", &CComaker::name},         {"読み", &CComaker::reading},   {"郵便番号", &CComaker::postalCode},
        {"住所", &CComaker::address},      {"誕生日", &CComaker::birthday}, {"関係", &CComaker::relation},
        {"電話番号", &CComaker::phone},    {"ファックス番号", &CComaker::fax}, {"備考", &CComaker::remarks},
    };
    for (const auto& f : fields)
        if (field == f.name) value = g.*f.member;
}

}  // namespace

// Clears value and returns 1 even for a name it does not know, so such a field is replaced by
// nothing.
int ReplaceHeadOfficeKeyword(const CString& field, CString& value, const CHonten& office) {
    value.Empty();
    if (field == "名称") value = office.name;
    else if (field == "郵便番号") value = office.postalCode;
    else if (field == "住所") value = office.address;
    else if (field == "代表者名") value = office.representative;
    else if (field == "登録番号") value = office.registrationNumber;
    return 1;
}

// Returns 0 when there is no case or no valid remembered row. Otherwise the field counts as
// handled, even with an unknown name and empty text, except that the settlement and table helpers
// supply their own result.
int ReplaceCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust,
                           ICreditorMasters* masters) {
    value.Empty();
    // One shared instance serves the calls that bring no masters of their own.
    static ICreditorMasters lists;
    ICreditorMasters& m = masters ? *masters : lists;
    if (!cust) return 0;
    // The row has to be set on the case before the call; it alone decides which claim the fields
    // describe.
    const int index = cust->rememberedClaimRow;
    if (index < 0 || index >= cust->CreditList.GetSize()) return 0;
    const CSaikens& s = *cust->CreditList[index];
    CString rest;

    if (TakePrefix(field, "本店の", rest)) {
        const CHonten* office = m.FindHeadOffice(s);
        // An office that is found answers alone: its empty fields are not filled from the
        // creditor's record.
        if (office) return ReplaceHeadOfficeKeyword(rest, value, *office);
        // Without a head-office record the creditor's own record stands in.
        if (rest == "名称") value = s.credit.officialName;
        else if (rest == "郵便番号") value = s.credit.postalCode;
        else if (rest == "住所") value = s.credit.address1 + s.credit.address2;
        // 代表者名 and 登録番号 have no counterpart in the creditor's record, so they stay empty here.
        return 1;
    }
    if (TakePrefix(field, "口座の", rest)) return ReplaceAccountKeyword(rest, value, s.account);
    // The court is passed on without a null check, so the helper has to cope with whatever the
    // lookup returns.
    if (TakePrefix(field, "裁判所の", rest)) return ReplaceClaimCourtKeyword(rest, value, s, m.FindCourt(s.courtId));
    if (TakePrefix(field, "全取引の", rest)) return ReplaceAllTransactionsKeyword(rest, value, s);
    static const char* const kContracts[] = {"取引１の", "取引２の", "取引３の", "取引４の", "取引５の"};
    for (int n = 0; n < 5; ++n) {
        if (!TakePrefix(field, kContracts[n], rest)) continue;
        // The numbers refer to the claim's lawsuit records, so 取引２の reads entry 1. A number beyond
        // the list gives empty text but still counts as handled.
        if (n < s.lawsuits.GetSize()) return ReplaceContractTransactionKeyword(rest, value, *s.lawsuits[n], s);
        return 1;
    }
    // A conciliation field that the helper refuses is not finished here; it goes on through the
    // steps below.
    if (TakePrefix(field, "調停の", rest) && ReplaceConciliationKeyword(rest, value, s)) return 1;
    int result = 1;
    // The helper's return value says whether it took the field, while result carries the code to
    // hand back.
    if (ReplaceSettlementKeyword(engine, field, value, s, *cust, result)) return result;
    if (ReplaceRehabFilingKeyword(field, value, s, *cust)) return 1;
    static const struct {
        const char* name;
        TradeTableVariant variant;
    } kTables[] = {{"取引履歴", TradeTableVariant::plain},
                   {"保証取引履歴", TradeTableVariant::guarantor},
                   {"番付取引履歴", TradeTableVariant::numbered}};
    // The table names are compared whole, so their order does not matter. The history passed on
    // can be null when the claim has none.
    for (const auto& table : kTables)
        if (field == table.name) return WriteTradeTable(engine, HistoryInUse(engine, s), table.variant, value);
    // Each step runs only if the one before did not know the field. The last answer is dropped
    // because an unknown name returns 1 anyway.
    if (!CreditorRecord(field, value, s, *cust, index) && !ClaimAmount(field, value, s, *cust))
        HistorySummary(engine, field, value, s);

    // These never meet a field of the chain above: they only add their own keywords.
    if (TakePrefix(field, "訴訟の", rest)) {
        LawsuitField(rest, value, s, *cust);
    } else if (field == "破産債権者番号") {
        const auto& items = cust->Bankruptcy.debtItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            if (items[i]->claimId == s.claimId) {
                // The creditor's number is its one-based place in the bankruptcy list, so
                // reordering that list changes it. The first entry with this claim id counts, and
                // without one the text stays empty.
                value = IntToText((int)i + 1);
                break;
            }
        }
    } else {
        static const char* const kGuarantors[] = {"保証人１の", "保証人２の", "保証人３の"};
        for (int g = 0; g < 3; ++g) {
            if (!TakePrefix(field, kGuarantors[g], rest)) continue;
            // A guarantor who is not recorded leaves the field blank, so a form with three places
            // can be filled for a claim with fewer.
            if (g < s.guarantors.GetSize()) GuarantorField(rest, value, *s.guarantors[g]);
            return 1;
        }
    }
    return 1;
}
