/*
 * Keeps a case's list of filed claims in step with its case claims and presents it as a grid,
 * numbers and template sentences. Entries are tied to case claims by claimId alone. The list holds
 * raw pointers, and code here that drops an entry also deletes it. Sorting and moving change only
 * the order, which the numbering then reads, so the order should be settled before numbers are
 * given. The grid takes its totals from the filings LiveClaimsOnce returns, not from the rows it
 * shows.
 */
#include "workflows/rehabilitation/FiledClaims.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/Cust.h"
#include "workflows/rehabilitation/RehabPlan.h"

namespace {

const char kOverpaidExcluded[] = "過払のため除外";
const char kNegativeAcknowledged[] = "認める額が負のため0円として計算";

// A filed number as typed (every digit, full-width too), quietly; -1 when empty or beyond 64 bits.
LONGLONG FiledNumber(const CString& text) {
    // The -1 never equals a counter that starts at 1, so text without a usable number advances
    // nothing in NumberFiledClaim.
    LONGLONG v = 0;
    return !text.IsEmpty() && TryParseDigits(text, v) ? v : -1;
}

// Empty for 0, as a number never filled.
CString FiledNumberText(LONGLONG n) { return n ? CString::Printf("%lld", (long long)n) : CString(); }

CRehabGridCell FiledCell(const CString& text, int align, COLORREF back) {
    CRehabGridCell c;
    c.text = text;
    c.align = align;
    c.back = back;
    return c;
}

}  // namespace

const int kFiledListColumnWidths[kFiledListCols] = {328, 2410, 1377, 1033, 1205, 1205, 1205, 1721};

CSaiItem* NewFiledClaim(const CSaikens& claim) {
    auto* item = new CSaiItem;
    item->Kind = "貸付金";
    item->claimId = claim.claimId;
    // Widened before the addition, so the sum cannot overflow int; the clamp then limits it to
    // what Val holds. With no claimed principal, 300000 recalculated and 12000 interest give
    // 312000, while -50000 and 0 give -50000 and so the deletion mark.
    const LONGLONG amount = claim.claimedPrincipal != 0
                                ? (LONGLONG)claim.claimedPrincipal
                                : (LONGLONG)claim.recalculatedPrincipal + (LONGLONG)claim.unpaidInterest;
    item->Val = (int)std::clamp<LONGLONG>(amount, INT32_MIN, INT32_MAX);
    // An overpayment is owed to the debtor: no claim to file, so it enters excluded from every sum.
    if (item->Val < 0) item->deleted = 1;
    return item;
}

void AddFiledClaimFromCase(CCust& cust, int claimIndex) {
    if (claimIndex < 0 || claimIndex >= cust.CreditList.GetSize() || !cust.CreditList[claimIndex]) return;
    cust.Reschedule.claims.Add(NewFiledClaim(*cust.CreditList[claimIndex]));
}

void ReinitFiledClaims(CCust& cust) {
    CRecList<CSaiItem>& claims = cust.Reschedule.claims;
    // Whatever was entered on the old entries, such as acknowledgements, remarks and numbers, is
    // lost here; RefreshFiledClaims is the call that keeps it.
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) delete claims[i];
    claims.RemoveAll();
    for (int i = 0; i < (int)cust.CreditList.GetSize(); ++i) AddFiledClaimFromCase(cust, i);
}

bool RefreshFiledClaims(CCust& cust) {
    CRecList<CSaiItem>& claims = cust.Reschedule.claims;
    bool changed = false;
    for (int i = 0; i < (int)cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = cust.CreditList[i];
        if (!claim) continue;
        bool referred = false;
        // An entry with the deletion mark still counts as referring, so a claim struck from the
        // list is not filed again on the next refresh. Existing entries keep their amounts even if
        // the case claim has changed.
        for (INT_PTR j = 0; j < claims.GetSize() && !referred; ++j)
            referred = claims[j] && claims[j]->claimId == claim->claimId;
        if (referred) continue;
        AddFiledClaimFromCase(cust, i);
        changed = true;
    }
    // Walking backwards removes runs of orphans without skipping any.
    for (INT_PTR j = claims.GetSize() - 1; j >= 0; --j) {
        if (claims[j] && cust.FindSaikensById(claims[j]->claimId)) continue;
        delete claims[j];
        claims.RemoveAt(j);
        changed = true;
    }
    return changed;
}

bool SwapFiledClaims(CResche& r, int from, int to) {
    const int n = (int)r.claims.GetSize();
    if (from < 0 || to < 0 || from >= n || to >= n) return false;
    CSaiItem* a = r.claims[from];
    r.claims[from] = r.claims[to];
    r.claims[to] = a;
    return true;
}

bool MoveFiledClaim(CResche& r, int from, int to) {
    const int n = (int)r.claims.GetSize();
    if (from < 0 || to < 0 || from >= n || to >= n) return false;
    // The target index applies to the list after the removal, so the claim ends exactly there in
    // both directions: A B C D with from 0 and to 2 becomes B C D, then B C A D.
    CSaiItem* moved = r.claims[from];
    r.claims.RemoveAt(from);
    r.claims.InsertAt(to, moved);
    return true;
}

void SortFiledClaimsByContractDate(CResche& r) {
    const int n = (int)r.claims.GetSize();
    // Empty first, then by the day named, a text naming no day last.
    std::vector<long long> dates((size_t)n);
    for (int i = 0; i < n; ++i) dates[(size_t)i] = r.claims[i] ? StoredDateOrder(r.claims[i]->Keiyakubi) : 0;
    // Selection of the earliest remaining claim: a later claim wins only when strictly earlier, so
    // equal dates keep their order.
    for (int i = 0; i < n; ++i) {
        int pick = i;
        for (int j = i + 1; j < n; ++j)
            if (dates[(size_t)j] < dates[(size_t)pick]) pick = j;
        if (pick == i) continue;
        // A move, unlike a swap, keeps the order of the claims it passes: keys 5, 3, 3 become 3,
        // 5, 3 and then 3, 3, 5, the equal ones in their first order. The keys below must make the
        // same move, or they would no longer match the claims at their index.
        MoveFiledClaim(r, pick, i);
        const long long d = dates[(size_t)pick];
        dates.erase(dates.begin() + pick);
        dates.insert(dates.begin() + i, d);
    }
}

CRehabPlanGrid BuildFiledClaimsGrid(const CCust& cust) {
    static const char* const headers[kFiledListCols] = {"No.",      "債権者名", "債権区分",   "種類",
                                                        "債権額", "認める額", "認めない額", "備考"};
    const CResche& r = cust.Reschedule;
    const int n = (int)r.claims.GetSize();
    CRehabPlanGrid g;
    g.cols = kFiledListCols;
    g.rows = n + 2;
    g.cells.resize((size_t)g.rows * (size_t)g.cols);
    for (int c = 0; c < g.cols; ++c) g.At(0, c) = FiledCell(headers[c], CRehabGridCell::alignCentre, RGB(255, 255, 255));
    LONGLONG filed = 0, acknowledged = 0, objected = 0;
    // The filings the totals count: a claim filed twice by its later filing, as the plan does.
    const std::vector<const CSaiItem*> counted = LiveClaimsOnce(r);
    for (int i = 0; i < n; ++i) {
        const CSaiItem& item = *r.claims[i];
        const int row = i + 1;
        const CCredit* credit = cust.FindCreditBySaikensId(item.claimId);
        // An acknowledgement below zero (files of older versions) stands out as a withheld one does.
        const bool negative = item.Iginashi < 0;
        // The deletion mark outranks the rest: grey for a marked claim, white for an acknowledged
        // one, pink for one withheld or with a negative acknowledgement.
        const COLORREF back = item.deleted                ? RGB(192, 192, 192)
                              : item.Ninpi && !negative ? RGB(255, 255, 255)
                                                        : RGB(255, 192, 192);
        // Set for the whole row first, because rows without a creditor or with the deletion mark
        // are left early and still need their background.
        for (int c = 0; c < g.cols; ++c)
            g.At(row, c) = FiledCell("", c >= 4 && c <= 6 ? CRehabGridCell::alignRight : CRehabGridCell::alignLeft, back);
        if (!credit) continue;
        g.At(row, 0).text = IntToText(i + 1);
        g.At(row, 1).text = credit->officialName;
        if (item.deleted) {
            if (item.Val < 0) {
                // Negated in 64 bits, because the smallest int has no positive counterpart. A Val
                // of -50000 shows as that amount without sign, in brackets.
                g.At(row, 4).text = "(" + FormatAmount(-(LONGLONG)item.Val) + ")";
                g.At(row, 7).text = kOverpaidExcluded;
            }
            continue;
        }
        g.At(row, 2).text = item.Kubun == 0 ? "通常債権" : item.Kubun == 1 ? "住宅資金貸付債権" : "別除権付債権";
        g.At(row, 3).text = item.Kind;
        g.At(row, 4).text = FormatAmountInt(item.Val);
        g.At(row, 5).text = FormatAmountInt(item.Iginashi);
        g.At(row, 6).text = FormatAmountInt(item.Igiari);
        // Compared by address, so two filings with equal contents stay distinct. A superseded row
        // still shows its amounts, and its remark takes precedence over the others.
        const bool superseded = std::find(counted.begin(), counted.end(), &item) == counted.end();
        g.At(row, 7).text = superseded ? CString(FiledAgainRemark)
                            : negative ? CString(kNegativeAcknowledged)
                            : item.Ninpi ? item.Comment
                                         : CString("認否留保");
    }
    // Runs over the counted filings, so a claim whose row is blank for want of a creditor can
    // still be in the totals. The cell shows Iginashi itself but the sum uses AcknowledgedAmount,
    // so the two can differ for a negative value.
    for (const CSaiItem* c : counted) {
        filed += c->Val;
        acknowledged += AcknowledgedAmount(*c);
        objected += c->Igiari;
    }
    const int total = n + 1;
    for (int c = 0; c < g.cols; ++c)
        g.At(total, c) = FiledCell("", c >= 4 && c <= 6 ? CRehabGridCell::alignRight : CRehabGridCell::alignLeft,
                                   RGB(255, 255, 0));
    g.At(total, 1).text = "合計";
    g.At(total, 4).text = FormatAmount(filed);
    g.At(total, 5).text = FormatAmount(acknowledged);
    g.At(total, 6).text = FormatAmount(objected);
    return g;
}

void NumberFiledClaim(CResche& r, int index) {
    if (index < 0 || index >= r.claims.GetSize()) return;
    CSaiItem& item = *r.claims[index];
    if (index == 0) {
        item.CreditNumber = "1";
        item.SaikenNumber = "1";
        return;
    }
    // c is the next claim number within this claimId, d the next creditor number. Each advances
    // only when an earlier entry holds exactly its value, so both rely on numbers rising in list
    // order. After X 1-1, X 1-2 and Y 2-1, a new Z gets 3-1 and a further X gets 1-3. Entries with
    // the deletion mark are read too, unlike in NumberRemainingFiledClaims.
    int c = 1, d = 1;
    const CSaiItem* last = nullptr;
    for (int j = 0; j < index; ++j) {
        const CSaiItem* e = r.claims[j];
        if (!e) continue;
        if (e->claimId == item.claimId) {
            last = e;
            if (FiledNumber(e->SaikenNumber) == c) ++c;
        } else if (FiledNumber(e->CreditNumber) == d) {
            ++d;
        }
    }
    if (!last) {
        item.CreditNumber = IntToTextOrEmpty(d);
        item.SaikenNumber = "1";
    } else {
        item.CreditNumber = last->CreditNumber;
        item.SaikenNumber = IntToTextOrEmpty(c);
    }
}

void NumberRemainingFiledClaims(CResche& r) {
    // In 64 bits: the counters carry on from any number a clerk typed.
    LONGLONG creditor = 0, claimNo = 0;
    bool first = true;
    int previousId = 0;
    for (INT_PTR i = 0; i < r.claims.GetSize(); ++i) {
        CSaiItem* item = r.claims[i];
        if (!item || item->deleted) continue;
        // Only neighbours with the same claimId share a creditor number. With all numbers empty,
        // A, A, B get 1-1, 1-2 and 2-1, while in A, B, A the last one gets creditor 3. The first
        // flag covers a first claimId of 0, which would equal the start value of previousId.
        const bool newCreditor = first || item->claimId != previousId;
        first = false;
        previousId = item->claimId;
        if (newCreditor && creditor < LLONG_MAX) ++creditor;
        // A filled number replaces the counter: after a typed 5 the next new creditor gets 6. An
        // unreadable one sets it to 0, so the next new creditor gets 1.
        if (item->CreditNumber.IsEmpty()) item->CreditNumber = FiledNumberText(creditor);
        else creditor = std::max<LONGLONG>(FiledNumber(item->CreditNumber), 0);
        if (item->SaikenNumber.IsEmpty()) {
            claimNo = newCreditor ? 1 : claimNo < LLONG_MAX ? claimNo + 1 : claimNo;
            item->SaikenNumber = FiledNumberText(claimNo);
        } else {
            claimNo = std::max<LONGLONG>(FiledNumber(item->SaikenNumber), 0);
        }
    }
}

CString ExampleCauseSentence(const CString& kind, int klass, const CString& contractDate, const CString& principalText,
                             const CString& debtorName, const std::function<bool()>& guarantorRepaid, bool* unknownKind) {
    if (unknownKind) *unknownKind = false;
    const CString d = contractDate.IsEmpty() ? CString("令和○年○月○日") : contractDate;
    const CString loan = d + "付けカードローン契約に基づき，利息○○％，遅延損害金○○％の約定で借り入れた金員";
    if (kind == "借入金") return loan;
    if (kind == "立替金")
        return d + "付けクレジット契約に基づき，同月○日以降に購入した商品の代金についての立替金（利息○％，遅延損害金○○％）";
    if (kind == "保証債務履行請求権")
        return CString::Printf("株式会社○○と%sとの間の%s付け金銭消費貸借契約に基づき，同人の貸し付けられた○○万円につい"
                               "ての同株式会社との間の同日付け保証契約に基づく保証債務（利息○％，遅延損害金○○％）",
                               (const char*)debtorName,
                               contractDate.IsEmpty() ? "令和○○年○月○日" : (const char*)contractDate);
    if (kind == "貸付金") {
        if (klass == 1) {
            // The callback runs only on this path, so the question is put only when its answer
            // changes the sentence. An empty callback counts as no.
            if (guarantorRepaid && guarantorRepaid())
                return CString::Printf("（債権者が，○○銀行株式会社に対して，令和○年○月○日付け保証委託契約に基づく保証債務の"
                                       "履行により令和○○年○月○日代位取得した債権（令和○年○月○日付け金銭消費貸借契約に基づ"
                                       "く貸付金%s円，最終弁済期　令和○○年○月○日，利息○○％，遅延損害金○○％）",
                                       (const char*)principalText);
            return CString::Printf("%s金銭消費貸借契約による貸付金%s円の残元金，最終弁済期令和○年○月○日，利息○○％，遅延損"
                                   "害金○○％）",
                                   (const char*)d, (const char*)principalText);
        }
        if (klass == 2)
            return CString::Printf("（%s付け金銭消費貸借契約による貸付金%s円の残元金，最終弁済期令和○○年○月○○日，利息○○％，"
                                   "遅延損害金○○％）",
                                   (const char*)d, (const char*)principalText);
        return loan;
    }
    if (unknownKind) *unknownKind = true;
    return CString();
}

// Adds up the repayment lines of all loans whatever their date; filingDate only supplies the date
// printed, and when it is empty the latest repayment's date is printed.
CString ExampleObjectionReason(const CSaikens* claim, const CString& filingDate, int acknowledged) {
    LONGLONG sum = 0;
    CTime latest(1900, 1, 1, 0, 0, 0);
    if (claim) {
        for (INT_PTR i = 0; i < claim->loans.GetSize(); ++i) {
            const CTrade* t = claim->loans[i];
            if (!t) continue;
            for (INT_PTR j = 0; j < t->lines.GetSize(); ++j) {
                const CTorihiki* l = t->lines[j];
                if (!l || l->kind != CTorihiki::kindRepayment) continue;
                sum += l->amount;
                if (latest < l->date) latest = l->date;
            }
        }
    }
    CString x;
    // A zero sum, as from a null claim or one without repayments, gives a text with blanks to fill
    // in. That also keeps the 1900 start value of latest from being printed.
    if (sum != 0) {
        x = filingDate.IsEmpty() ? FormatDateTime(latest.GetTime(), 1) : filingDate;
        x += "までに合計";
        x += FormatAmount(sum);
    } else {
        x = "平成　年　月　日までに合計　万　";
    }
    return "再生債務者は、相手方に対して、上記再生債権届出書記載の再生債権に対する弁済のため、" + x +
           "円を相手方に支払った。この弁済を利息制限法による制限利息に引き直して計算すると，上記再生債権の" +
           CString(acknowledged != 0 ? "一部" : "全額") + "を消滅させるに足りる。";
}

CString FirstBorrowingDateText(const CSaikens& claim) {
    for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
        const CTrade* t = claim.loans[i];
        if (!t) continue;
        for (INT_PTR j = 0; j < t->lines.GetSize(); ++j) {
            const CTorihiki* l = t->lines[j];
            // First in list order; the dates of later borrowings are not compared.
            if (l && l->kind == CTorihiki::kindBorrowing) return FormatDateTime(l->date.GetTime(), 1);
        }
    }
    return CString();
}
