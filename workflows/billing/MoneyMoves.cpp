#include "workflows/billing/MoneyMoves.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/Amount.h"
#include "workflows/billing/BillingUtil.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/SentLinesState.h"

namespace {

// A remittance line and its fee line name their remittance in the line's spare fields: the
// mark, the claim and the month as year * 100 + month.
constexpr BYTE kRemittanceLine = 1, kRemittanceFeeLine = 2;
// A withdrawal written otherwise (typed by hand, read in) is marked so in the same byte, its month
// left 0: it holds no remittance's money, whatever its text and place. Lines of files written before
// the mark carry 0 there and are told by their text and place as before.
constexpr BYTE kNotRemittanceLine = 3;
// A remittance line's second spare byte: what its bank did not charge of its fee (the fee line
// corrected or deleted) is held in the deposit.
constexpr BYTE kFeeChargedHeld = 1;

bool EndsWithText(const CString& text, const CString& tail) {
    const std::string& a = text.str();
    const std::string& b = tail.str();
    return a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}

CString MonthTail(int year, int month) {
    CString tail;
    tail.Format("(%d-%d)", year, month);
    return tail;
}

bool SameMonth(const CSendPlan& r, int year, int month) {
    return r.planMonth.year == year && r.planMonth.month == month;
}

// The remittance a line's key names. The key, not the text, says whose line it is: a clerk may
// give the line a note.
bool KeyOf(const CDaifuku& line, BYTE mark, int& claimId, int& year, int& month) {
    if (line.Kind != CDaifuku::kWithdrawal || line.spareByte1 != mark) return false;
    const int y = line.spare2 / 100, m = line.spare2 % 100;
    if (y < 1900 || y > 9999 || m < 1 || m > 12) return false;
    claimId = line.spare1;
    year = y;
    month = m;
    return true;
}

// Whether what the bank did not charge of a sent remittance's fee is held: marked on its line once
// this program keyed it. A line without a key may hold anything there from another writer.
bool FeeChargedHeld(const CDaifuku& line) {
    int c = 0, y = 0, m = 0;
    return line.spareByte2 == kFeeChargedHeld && KeyOf(line, kRemittanceLine, c, y, m);
}

void SetKey(CDaifuku& line, BYTE mark, int claimId, int year, int month) {
    int c = 0, y = 0, m = 0;
    // Keyed now, a line's second spare byte is this program's: what another writer left there goes.
    if (!KeyOf(line, mark, c, y, m)) line.spareByte2 = 0;
    line.spareByte1 = mark;
    line.spare1 = claimId;
    line.spare2 = year * 100 + month;
}

bool IsFeeLineWithoutKey(const CDaifuku* line) {
    int c = 0, y = 0, m = 0;
    return line && line->Kind == CDaifuku::kWithdrawal && line->Comment == "振込手数料" &&
           !KeyOf(*line, kRemittanceFeeLine, c, y, m) && !IsLineOfNoRemittance(*line);
}

// The fee written right after a line without a key (0 when no fee line follows it): the fee of
// the remittance it was written for, unless a sort has moved the lines apart since.
int FeeFollowing(const CCust& cust, INT_PTR at) {
    const auto& ledger = cust.Demand.ledger;
    const CDaifuku* next = at + 1 < ledger.GetSize() ? ledger[at + 1] : nullptr;
    return IsFeeLineWithoutKey(next) && next->Date.IsEqual(ledger[at]->Date) ? next->Val : 0;
}

using RemittanceKey = std::tuple<int, int, int>;  // claim, year, month

RemittanceKey KeyOfRemittance(const CSendPlan& r) {
    return {r.claimId, r.planMonth.year, r.planMonth.month};
}

// The sent remittances that the lines without a key belong to, one line each: a line of a
// remittance's text and amount; then, for a creditor changed or deleted since, one of its month
// and amount; then one of its text (its amount corrected). Among remittances a line fits alike,
// the one whose fee follows the line takes it.
std::map<const CDaifuku*, const CSendPlan*> OwnersOfLinesWithoutKey(const CCust& cust) {
    const CDemand& d = cust.Demand;
    std::set<RemittanceKey> keyedLines;
    for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
        int c = 0, y = 0, m = 0;
        if (d.ledger[k] && KeyOf(*d.ledger[k], kRemittanceLine, c, y, m)) keyedLines.emplace(c, y, m);
    }
    std::set<const CSendPlan*> listed;
    std::vector<const CSendPlan*> sent;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
        const CSendPlan* r = d.remittances[i];
        if (!r || !r->IsSent() || keyedLines.count(KeyOfRemittance(*r)) || !listed.insert(r).second) continue;
        sent.push_back(r);
    }
    std::vector<CString> texts, tails;
    // The remittances of each text and of each month's tail, in their order: the only ones a line can
    // fit by its text or by its month. A tail begins with the one bracket it holds, so the only tail a
    // text can end with is what follows its last bracket.
    std::map<std::string, std::vector<size_t>> byText, byTail;
    for (size_t i = 0; i < sent.size(); ++i) {
        const CSendPlan* r = sent[i];
        texts.push_back(RemittanceLedgerText(cust, r->claimId, r->planMonth.year, r->planMonth.month));
        tails.push_back(MonthTail(r->planMonth.year, r->planMonth.month));
        byText[texts[i].str()].push_back(i);
        byTail[tails[i].str()].push_back(i);
    }
    auto ofText = [&](const CDaifuku& l) -> const std::vector<size_t>* {
        const auto it = byText.find(l.Comment.str());
        return it != byText.end() ? &it->second : nullptr;
    };
    auto ofTail = [&](const CDaifuku& l) -> const std::vector<size_t>* {
        const std::string& text = l.Comment.str();
        const size_t bracket = text.rfind('(');
        if (bracket == std::string::npos) return nullptr;
        const auto it = byTail.find(text.substr(bracket));
        return it != byTail.end() ? &it->second : nullptr;
    };
    std::vector<char> taken(sent.size(), 0);
    std::map<const CDaifuku*, const CSendPlan*> owners;
    // A line marked as no remittance's (typed by hand alike) is taken only by a remittance no line
    // written for one fits: a clerk's line beside one an earlier program wrote leaves it to that one.
    bool marked = false;
    auto unowned = [&](const CDaifuku* l) {
        int c = 0, y = 0, m = 0;
        return l && l->Kind == CDaifuku::kWithdrawal && !owners.count(l) && !KeyOf(*l, kRemittanceLine, c, y, m) &&
               (marked || !IsLineOfNoRemittance(*l));
    };
    auto pass = [&](auto&& candidates, auto&& fits) {
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
            const CDaifuku* l = d.ledger[k];
            if (!unowned(l)) continue;
            const std::vector<size_t>* some = candidates(*l);
            if (!some) continue;
            const int fee = FeeFollowing(cust, k);
            size_t best = sent.size();
            for (size_t i : *some) {
                if (taken[i] || !fits(*l, i)) continue;
                if (best == sent.size()) best = i;
                if (sent[i]->Fee == fee) {
                    best = i;
                    break;
                }
            }
            if (best == sent.size()) continue;
            owners[l] = sent[best];
            taken[best] = 1;
        }
    };
    auto byMonthAndAmount = [&](const CDaifuku& l, size_t i) {
        const CSendPlan& r = *sent[i];
        return r.claimId != 0 && l.Val == r.Val && (l.kindText == "返済" || l.kindText.IsEmpty()) &&
               EndsWithText(l.Comment, tails[i]);
    };
    // Another line a remittance could take by its month and amount or by its text.
    auto hasOtherLine = [&](size_t i, const CDaifuku& l) {
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
            const CDaifuku* o = d.ledger[k];
            if (o != &l && unowned(o) && (byMonthAndAmount(*o, i) || o->Comment == texts[i])) return true;
        }
        return false;
    };
    for (marked = false;; marked = true) {
        pass(ofText, [&](const CDaifuku& l, size_t i) { return l.Val == sent[i]->Val && l.Comment == texts[i]; });
        pass(ofTail, [&](const CDaifuku& l, size_t i) {
            if (!byMonthAndAmount(l, i)) return false;
            // A line of the text of a remittance still without one (its amount corrected) stays its
            // own, unless that remittance has another line to take (its creditor changed too).
            if (const std::vector<size_t>* same = ofText(l))
                for (size_t j : *same)
                    if (j != i && !taken[j] && !hasOtherLine(j, l)) return false;
            return true;
        });
        pass(ofText, [&](const CDaifuku& l, size_t i) { return l.Comment == texts[i]; });
        if (marked) return owners;
    }
}

CDaifuku* AddWithdrawalLine(CCust& cust, const CDate& date, int amount, const CString& comment, const CString& title,
                            const CString& counterparty) {
    auto& ledger = cust.Demand.ledger;
    std::set<const CDaifuku*> before;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) before.insert(ledger[i]);
    AddLedgerWithdrawal(cust, date, amount, comment, CDaifuku::kBank, 0, title, counterparty);
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
        if (ledger[i] && !before.count(ledger[i])) return ledger[i];
    return nullptr;
}

// The lines of a ledger that name a remittance, by the remittance they name, in the ledger's order.
struct CKeyedLines {
    std::map<RemittanceKey, std::vector<INT_PTR>> own, fees;

    explicit CKeyedLines(const CCust& cust) {
        const auto& ledger = cust.Demand.ledger;
        for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
            int c = 0, y = 0, m = 0;
            if (!ledger[i]) continue;
            if (KeyOf(*ledger[i], kRemittanceLine, c, y, m)) own[{c, y, m}].push_back(i);
            if (KeyOf(*ledger[i], kRemittanceFeeLine, c, y, m)) fees[{c, y, m}].push_back(i);
        }
    }
    // The index of the line naming a remittance: of its amount, else (its amount corrected by hand;
    // a claim has one remittance a month) of another; -1 when none names it.
    INT_PTR LineOf(const CCust& cust, const CSendPlan& r) const {
        const auto it = own.find(KeyOfRemittance(r));
        if (it == own.end()) return -1;
        for (INT_PTR i : it->second)
            if (cust.Demand.ledger[i]->Val == r.Val) return i;
        return it->second.front();
    }
    // The index of a line naming a remittance as its fee's, other than at; -1 when none does.
    INT_PTR FeeLineOf(const CSendPlan& r, INT_PTR at) const {
        const auto it = fees.find(KeyOfRemittance(r));
        if (it == fees.end()) return -1;
        for (INT_PTR i : it->second)
            if (i != at) return i;
        return -1;
    }
};

// The fee lines without a key of the sent remittances, given out together so that no line is the
// fee of two: a line written before lines named their remittance was followed by its fee's line of
// the same date, but a sort of the day may have put other lines between them since. First each
// remittance takes a line of its fee right after its own; then, nearest first, a line of its fee that
// day after its line, then one before it; then, its amount corrected by hand, the line right after
// it. A remittance without a fee has none. One whose fee line was deleted as not charged (its line
// marked held) has none either: this program keys a fee line before it marks the fee held, so a line
// of its fee right after it that no other remittance takes says another writer set the mark and the
// bank charged the fee.
std::map<const CSendPlan*, INT_PTR> FeeLinesWithoutKey(const CCust& cust, const CKeyedLines& keyed,
                                                       const std::map<const CSendPlan*, INT_PTR>& ownLines) {
    const auto& ledger = cust.Demand.ledger;
    const auto& list = cust.Demand.remittances;
    std::vector<std::pair<const CSendPlan*, INT_PTR>> open, held;
    for (INT_PTR k = 0; k < list.GetSize(); ++k) {
        const CSendPlan* r = list[k];
        if (!r || !r->IsSent() || r->Fee == 0 || keyed.fees.count(KeyOfRemittance(*r))) continue;
        INT_PTR at = keyed.LineOf(cust, *r);
        if (at < 0)
            if (const auto it = ownLines.find(r); it != ownLines.end()) at = it->second;
        if (at >= 0) (FeeChargedHeld(*ledger[at]) ? held : open).emplace_back(r, at);
    }
    std::map<const CSendPlan*, INT_PTR> fees;
    std::set<INT_PTR> given;
    auto sameDay = [&](INT_PTR i, INT_PTR at) {
        return i >= 0 && i < ledger.GetSize() && i != at && !given.count(i) && IsFeeLineWithoutKey(ledger[i]) &&
               ledger[i]->Date.IsEqual(ledger[at]->Date);
    };
    auto give = [&](const CSendPlan* r, INT_PTR i) {
        fees[r] = i;
        given.insert(i);
    };
    for (const auto& [r, at] : open)
        if (sameDay(at + 1, at) && ledger[at + 1]->Val == r->Fee) give(r, at + 1);
    // The fee lines without a key of each day and fee, in the ledger's order.
    std::map<std::tuple<int, int, int, int>, std::vector<INT_PTR>> feeLinesOfDay;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
        if (IsFeeLineWithoutKey(ledger[i]))
            feeLinesOfDay[{ledger[i]->Date.year, ledger[i]->Date.month, ledger[i]->Date.day, ledger[i]->Val}].push_back(i);
    // (before it, distance, remittance, line): lines after a remittance's line first, nearest first.
    std::vector<std::tuple<bool, INT_PTR, size_t, INT_PTR>> near;
    for (size_t n = 0; n < open.size(); ++n) {
        const auto& [r, at] = open[n];
        if (fees.count(r)) continue;
        const CDate& day = ledger[at]->Date;
        const auto it = feeLinesOfDay.find({day.year, day.month, day.day, r->Fee});
        if (it == feeLinesOfDay.end()) continue;
        for (INT_PTR i : it->second)
            if (sameDay(i, at)) near.emplace_back(i < at, i < at ? at - i : i - at, n, i);
    }
    std::sort(near.begin(), near.end());
    for (const auto& [before, distance, n, i] : near)
        if (!fees.count(open[n].first) && !given.count(i)) give(open[n].first, i);
    for (const auto& [r, at] : open)
        if (!fees.count(r) && sameDay(at + 1, at)) give(r, at + 1);
    for (const auto& [r, at] : held)
        if (sameDay(at + 1, at) && ledger[at + 1]->Val == r->Fee) give(r, at + 1);
    return fees;
}

}  // namespace

// The owners of the lines as the case stood when they were worked out: the keyed lines at once, the
// lines without a key (the longer pass) at the first question that needs them.
struct CSentRemittanceLines::CWorked {
    struct CUnkeyed {
        std::map<const CDaifuku*, const CSendPlan*> owners;  // lines without a key
        std::map<const CSendPlan*, INT_PTR> ownLines;        // the index of each such line, by its remittance
        std::unique_ptr<std::map<const CSendPlan*, INT_PTR>> feeLines;  // fee lines without a key, once asked

        explicit CUnkeyed(const CCust& cust) : owners(OwnersOfLinesWithoutKey(cust)) {
            const auto& ledger = cust.Demand.ledger;
            for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
                if (const auto it = owners.find(ledger[i]); it != owners.end()) ownLines.emplace(it->second, i);
        }
    };
    // What tells a change of the case: kept by a reader; one question of the functions above keeps none.
    std::unique_ptr<CSentLinesState> state;
    CKeyedLines keyed;
    std::unique_ptr<CUnkeyed> unkeyed;

    CWorked(const CCust& cust, bool kept) : state(kept ? std::make_unique<CSentLinesState>(cust) : nullptr), keyed(cust) {}
    CUnkeyed& Unkeyed(const CCust& cust) {
        if (!unkeyed) unkeyed = std::make_unique<CUnkeyed>(cust);
        return *unkeyed;
    }
    const std::map<const CSendPlan*, INT_PTR>& FeeLines(const CCust& cust) {
        CUnkeyed& u = Unkeyed(cust);
        if (!u.feeLines)
            u.feeLines = std::make_unique<std::map<const CSendPlan*, INT_PTR>>(FeeLinesWithoutKey(cust, keyed, u.ownLines));
        return *u.feeLines;
    }
};

CSentRemittanceLines::CSentRemittanceLines(const CCust& cust) : cust_(cust) {}

CSentRemittanceLines::~CSentRemittanceLines() = default;

CSentRemittanceLines::CWorked& CSentRemittanceLines::Worked() const {
    if (!worked_ || !worked_->state->Matches(cust_)) worked_ = std::make_unique<CWorked>(cust_, true);
    return *worked_;
}

namespace {

// The questions asked of what was worked out, the case as it stood then.
INT_PTR OwnLineOf(const CCust& cust, CSentRemittanceLines::CWorked& w, const CSendPlan& r) {
    if (const INT_PTR keyed = w.keyed.LineOf(cust, r); keyed >= 0) return keyed;
    const auto& own = w.Unkeyed(cust).ownLines;
    const auto it = own.find(&r);
    return it != own.end() ? it->second : -1;
}

INT_PTR OwnFeeLineOf(const CCust& cust, CSentRemittanceLines::CWorked& w, const CSendPlan& r) {
    const INT_PTR at = OwnLineOf(cust, w, r);
    if (at < 0) return -1;
    if (const INT_PTR keyed = w.keyed.FeeLineOf(r, at); keyed >= 0) return keyed;
    const auto& fees = w.FeeLines(cust);
    const auto it = fees.find(&r);
    return it != fees.end() ? it->second : -1;
}

bool IsOwnLine(const CCust& cust, CSentRemittanceLines::CWorked& w, const CDaifuku& line, const CSendPlan& r) {
    if (line.Kind != CDaifuku::kWithdrawal || !r.IsSent()) return false;
    int c = 0, y = 0, m = 0;
    if (KeyOf(line, kRemittanceLine, c, y, m)) {
        const INT_PTR at = c == r.claimId && SameMonth(r, y, m) ? w.keyed.LineOf(cust, r) : -1;
        return at >= 0 && cust.Demand.ledger[at] == &line;
    }
    const auto& owners = w.Unkeyed(cust).owners;
    const auto it = owners.find(&line);
    return it != owners.end() && it->second == &r;
}

CSendPlan* RemittanceOfLine(const CCust& cust, CSentRemittanceLines::CWorked& w, const CDaifuku& line) {
    if (line.Kind != CDaifuku::kWithdrawal) return nullptr;
    const auto& list = cust.Demand.remittances;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] && list[i]->IsSent() && IsOwnLine(cust, w, line, *list[i])) return list[i];
    const auto& ledger = cust.Demand.ledger;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CSendPlan* r = list[i];
        if (!r || !r->IsSent() || r->Fee == 0) continue;
        const INT_PTR fee = OwnFeeLineOf(cust, w, *r);
        if (fee >= 0 && ledger[fee] == &line) return r;
    }
    return nullptr;
}

int FeeHeldOf(const CCust& cust, CSentRemittanceLines::CWorked& w, const CSendPlan& r) {
    const INT_PTR at = r.IsSent() ? OwnLineOf(cust, w, r) : -1;
    if (at < 0 || !FeeChargedHeld(*cust.Demand.ledger[at])) return 0;
    const INT_PTR fee = OwnFeeLineOf(cust, w, r);
    return r.Fee - (fee >= 0 ? cust.Demand.ledger[fee]->Val : 0);
}

// What one question works out, kept for no other.
struct COnce : CSentRemittanceLines::CWorked {
    explicit COnce(const CCust& cust) : CWorked(cust, false) {}
};

}  // namespace

INT_PTR CSentRemittanceLines::LineOf(const CSendPlan& r) const {
    return OwnLineOf(cust_, Worked(), r);
}

INT_PTR CSentRemittanceLines::FeeLineOf(const CSendPlan& r) const {
    return OwnFeeLineOf(cust_, Worked(), r);
}

bool CSentRemittanceLines::IsLineOf(const CDaifuku& line, const CSendPlan& r) const {
    return IsOwnLine(cust_, Worked(), line, r);
}

CSendPlan* CSentRemittanceLines::RemittanceOf(const CDaifuku& line) const {
    return line.Kind == CDaifuku::kWithdrawal ? RemittanceOfLine(cust_, Worked(), line) : nullptr;
}

int CSentRemittanceLines::FeeHeld(const CSendPlan& r) const {
    return FeeHeldOf(cust_, Worked(), r);
}

namespace {

// The index of the line naming a remittance: of its amount, else (its amount corrected by hand; a
// claim has one remittance a month) of another; -1 when none names it.
INT_PTR KeyedLineOf(const CCust& cust, const CSendPlan& r) {
    const auto& ledger = cust.Demand.ledger;
    INT_PTR other = -1;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        int c = 0, y = 0, m = 0;
        if (!ledger[i] || !KeyOf(*ledger[i], kRemittanceLine, c, y, m) || c != r.claimId || !SameMonth(r, y, m)) continue;
        if (ledger[i]->Val == r.Val) return i;
        if (other < 0) other = i;
    }
    return other;
}

// The index of a sent remittance's ledger line, -1 when it has none. A keyed line is found without
// working out the lines without a key.
INT_PTR LineOfRemittance(const CCust& cust, const CSendPlan& r) {
    if (const INT_PTR keyed = KeyedLineOf(cust, r); keyed >= 0) return keyed;
    COnce once(cust);
    return OwnLineOf(cust, once, r);
}

}  // namespace

int InvoicedFee(const CCust& cust, int claimId, int year, int month, int amount, bool collected) {
    // A month collected without an invoice of its own (a file written so) goes at the claim's fee.
    if (!cust.FindBillMonth(CDate(year, month, 1))) {
        const CSaikens* claim = claimId != 0 ? cust.FindSaikensById(claimId) : nullptr;
        return claim ? claim->transferFee : 0;
    }
    const CBill* line =
        InstalmentLineOf(cust, claimId, year, month, amount, collected ? kMonthCollected : kMonthBilled);
    return line ? line->Fee : 0;
}

CString ClaimMoveText(const CCust& cust, int claimId, LONGLONG money) {
    CString name = claimId == 0 ? CString("債務整理の報酬") : GetPlanPayeeName(cust, claimId);
    if (name.IsEmpty()) name = "不明";
    return name + " " + FormatAmount(money < 0 ? -money : money);
}

CString RemittanceMoveText(const CCust& cust, const CSendPlan& r) {
    return RemittanceLedgerText(cust, r.claimId, r.planMonth.year, r.planMonth.month) + " " +
           FormatAmount((LONGLONG)r.Val + r.Fee);
}

const char kCollectedRefused[] = "債権者の預り金が大きすぎるため、お金を移せません。";

bool CollectedCanTake(const CCust& cust, int claimId, LONGLONG amount) {
    const CCreditAccount* account = FindCreditAccount(cust, claimId);
    return FitsInt((account ? (LONGLONG)account->collectedAmount : 0) + amount);
}

bool CollectedTakes(const CCust& cust, int claimId, LONGLONG amount) {
    return MoneyMoveTakes(CollectedCanTake(cust, claimId, amount), kCollectedRefused,
                          ClaimMoveText(cust, claimId, amount));
}

bool CollectMonth(CCust& cust, int claimId, LONGLONG amountAndFee) {
    if (!CollectedTakes(cust, claimId, amountAndFee)) return false;
    int& collected = GetCreditAccount(cust, claimId).collectedAmount;
    collected = (int)((LONGLONG)collected + amountAndFee);
    cust.SetModified();
    return true;
}

CSendPlan* MakeRemittance(CCust& cust, int claimId, int year, int month, int amount, int fee, bool sent) {
    CCreditAccount& account = GetCreditAccount(cust, claimId);
    const LONGLONG money = (LONGLONG)amount + fee;
    if (!sent && money > account.collectedAmount) return nullptr;
    // Money below nothing (a fee above its instalment) is brought to the collected amount: asked.
    if (!sent && !CollectedTakes(cust, claimId, -money)) return nullptr;
    auto* r = new CSendPlan;
    r->claimId = claimId;
    r->planMonth = CDate(year, month, 0);
    r->Val = amount;
    r->Fee = fee;
    r->Status = sent ? 1 : 0;
    cust.Demand.remittances.Add(r);
    if (!sent) account.collectedAmount = (int)(account.collectedAmount - money);
    cust.SetModified();
    return r;
}

bool RemittanceToCollected(CCust& cust, INT_PTR index) {
    const CSendPlan* r = cust.Demand.remittances[index];
    if (!CollectMonth(cust, r->claimId, (LONGLONG)r->Val + r->Fee)) return false;
    cust.Demand.remittances.DeleteAt(index);
    cust.SetModified();
    return true;
}

bool RemittanceToDeposit(CCust& cust, INT_PTR index) {
    CDemand& d = cust.Demand;
    const CSendPlan* r = d.remittances[index];
    if (!HeldMoneyTakes(cust, (LONGLONG)r->Val + r->Fee, RemittanceMoveText(cust, *r))) return false;
    d.Azukarikin = (int)((LONGLONG)d.Azukarikin + r->Val + r->Fee);
    d.remittances.DeleteAt(index);
    cust.SetModified();
    return true;
}

int CollectedToDeposit(CCust& cust, int claimId, LONGLONG limit) {
    CCreditAccount* account = FindCreditAccount(cust, claimId);
    if (!account || account->collectedAmount <= 0 || limit == 0) return 0;
    const int take = limit < 0 || limit > account->collectedAmount ? account->collectedAmount : (int)limit;
    if (!HeldMoneyTakes(cust, take, ClaimMoveText(cust, claimId, take))) return 0;
    account->collectedAmount -= take;
    cust.Demand.Azukarikin = (int)((LONGLONG)cust.Demand.Azukarikin + take);
    cust.SetModified();
    return take;
}

bool DepositToCollected(CCust& cust, int claimId, LONGLONG money, const CString& what) {
    if (money == 0) return true;
    if (!HeldMoneyTakes(cust, -money, what.IsEmpty() ? ClaimMoveText(cust, claimId, money) : what) ||
        !CollectedTakes(cust, claimId, money))
        return false;
    cust.Demand.Azukarikin = (int)((LONGLONG)cust.Demand.Azukarikin - money);
    CollectMonth(cust, claimId, money);
    return true;
}

bool DebtOfGoneClaimToDeposit(CCust& cust, int claimId) {
    CCreditAccount* account = FindCreditAccount(cust, claimId);
    if (claimId == 0 || cust.FindSaikensById(claimId) || !account || account->collectedAmount >= 0) return true;
    if (!HeldMoneyTakes(cust, account->collectedAmount, ClaimMoveText(cust, claimId, account->collectedAmount)))
        return false;
    cust.Demand.Azukarikin = (int)((LONGLONG)cust.Demand.Azukarikin + account->collectedAmount);
    account->collectedAmount = 0;
    cust.SetModified();
    return true;
}

bool MoveCollected(CCust& cust, int fromId, int toId) {
    CDemand& d = cust.Demand;
    CCreditAccount* from = FindCreditAccount(cust, fromId);
    if (!from || fromId == toId) return true;
    if (CCreditAccount* to = FindCreditAccount(cust, toId)) {
        if (!CollectedTakes(cust, toId, from->collectedAmount)) return false;
        to->collectedAmount = (int)((LONGLONG)to->collectedAmount + from->collectedAmount);
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
            if (d.creditAccounts[i] == from) d.creditAccounts.DeleteAt(i--);
    } else {
        from->claimId = toId;
    }
    cust.SetModified();
    return true;
}

void MoveRemittanceLines(CCust& cust, const CSendPlan& r, int toId) {
    auto& ledger = cust.Demand.ledger;
    if (const INT_PTR at = KeyedLineOf(cust, r); at >= 0) {
        ledger[at]->spare1 = toId;
        cust.SetModified();
    }
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        int c = 0, y = 0, m = 0;
        if (!ledger[i] || !KeyOf(*ledger[i], kRemittanceFeeLine, c, y, m) || c != r.claimId || !SameMonth(r, y, m)) continue;
        ledger[i]->spare1 = toId;
        cust.SetModified();
        break;
    }
}

void SendRemittance(CCust& cust, CSendPlan& r, const CDate& date) {
    if (r.IsSent()) return;
    const int claimId = r.claimId, year = r.planMonth.year, month = r.planMonth.month;
    r.Status |= 1;
    const CCredit* credit = claimId == 0 ? nullptr : cust.FindCreditBySaikensId(claimId);
    const CString name = claimId == 0 ? CString("事務所") : credit ? credit->shortName : CString();
    if (CDaifuku* line = AddWithdrawalLine(cust, date, r.Val, RemittanceLedgerText(cust, claimId, year, month),
                                           claimId == 0 ? "売上高" : "返済", name))
        SetKey(*line, kRemittanceLine, claimId, year, month);
    if (r.Fee != 0)
        if (CDaifuku* line = AddWithdrawalLine(cust, date, r.Fee, "振込手数料", "支払手数料", "銀行"))
            SetKey(*line, kRemittanceFeeLine, claimId, year, month);
    cust.SetModified();
}

void UnsendRemittance(CCust& cust, CSendPlan& r) {
    auto& ledger = cust.Demand.ledger;
    COnce once(cust);
    const INT_PTR at = OwnLineOf(cust, once, r);
    if (at >= 0) {
        const INT_PTR fee = OwnFeeLineOf(cust, once, r);
        // What the bank did not charge was held for the client; unsent, the remittance carries its
        // whole fee again.
        if (FeeChargedHeld(*ledger[at])) {
            const int charged = fee >= 0 ? ledger[fee]->Val : 0;
            cust.Demand.Azukarikin = ClampToInt((LONGLONG)cust.Demand.Azukarikin - r.Fee + charged);
        }
        if (fee > at) ledger.DeleteAt(fee);
        ledger.DeleteAt(at);
        if (fee >= 0 && fee < at) ledger.DeleteAt(fee);
        NumberLedgerLinesPerDay(cust.Demand);
    }
    r.Status &= (BYTE)~1;
    cust.SetModified();
}

int FeeHeldOfSentRemittance(const CCust& cust, const CSendPlan& r) {
    COnce once(cust);
    return FeeHeldOf(cust, once, r);
}

INT_PTR FeeLineOfRemittance(const CCust& cust, const CSendPlan& r) {
    COnce once(cust);
    return OwnFeeLineOf(cust, once, r);
}

bool IsLineOfRemittance(const CCust& cust, const CDaifuku& line, const CSendPlan& r) {
    if (line.Kind != CDaifuku::kWithdrawal || !r.IsSent()) return false;
    int c = 0, y = 0, m = 0;
    if (KeyOf(line, kRemittanceLine, c, y, m)) {
        const INT_PTR at = c == r.claimId && SameMonth(r, y, m) ? KeyedLineOf(cust, r) : -1;
        return at >= 0 && cust.Demand.ledger[at] == &line;
    }
    COnce once(cust);
    return IsOwnLine(cust, once, line, r);
}

namespace {

CSendPlan* SentRemittanceOfLineAsKeyed(CCust& cust, const CDaifuku& line) {
    COnce once(cust);
    return RemittanceOfLine(cust, once, line);
}

}  // namespace

CSendPlan* SentRemittanceOfLine(CCust& cust, const CDaifuku& line) {
    if (line.Kind != CDaifuku::kWithdrawal) return nullptr;
    if (CSendPlan* r = SentRemittanceOfLineAsKeyed(cust, line)) return r;
    // Fee lines of one fee and day written before lines named their remittance: a line of another
    // sort between a remittance's line and the fees lets two remittances tell the same one as
    // theirs. Keyed one by one, each takes its own, and this one finds its remittance.
    if (!IsFeeLineWithoutKey(&line) || line.Val == 0) return nullptr;
    // A line that is no remittance's (typed by hand) leaves the lines as they were: a look at it
    // changes nothing.
    auto& ledger = cust.Demand.ledger;
    std::vector<std::tuple<BYTE, BYTE, int, int>> keys;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
        if (const CDaifuku* l = ledger[i]) keys.emplace_back(l->spareByte1, l->spareByte2, l->spare1, l->spare2);
    const DWORD flags = cust.flags;
    auto& list = cust.Demand.remittances;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (CSendPlan* o = list[i]; o && o->IsSent() && o->Fee == line.Val) KeyRemittanceLines(cust, *o);
    if (CSendPlan* r = SentRemittanceOfLineAsKeyed(cust, line)) return r;
    size_t k = 0;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i)
        if (CDaifuku* l = ledger[i]) std::tie(l->spareByte1, l->spareByte2, l->spare1, l->spare2) = keys[k++];
    cust.flags = flags;
    return nullptr;
}

void KeyRemittanceLines(CCust& cust, const CSendPlan& r) {
    COnce once(cust);
    const INT_PTR at = OwnLineOf(cust, once, r);
    if (at < 0) return;
    // Both found before either is keyed: a key takes a line out of those told by their text.
    const INT_PTR fee = r.Fee != 0 ? OwnFeeLineOf(cust, once, r) : -1;
    auto& ledger = cust.Demand.ledger;
    // Lines keyed already leave the case unchanged: a look at a line may key them.
    bool changed = false;
    auto key = [&](CDaifuku& line, BYTE mark) {
        const auto before = std::make_tuple(line.spareByte1, line.spareByte2, line.spare1, line.spare2);
        SetKey(line, mark, r.claimId, r.planMonth.year, r.planMonth.month);
        changed = changed || before != std::make_tuple(line.spareByte1, line.spareByte2, line.spare1, line.spare2);
    };
    key(*ledger[at], kRemittanceLine);
    if (fee >= 0) key(*ledger[fee], kRemittanceFeeLine);
    if (changed) cust.SetModified();
}

bool ChargeSentFee(CCust& cust, CSendPlan& r, int charged, bool deleteLine) {
    KeyRemittanceLines(cust, r);
    auto& ledger = cust.Demand.ledger;
    COnce once(cust);
    const INT_PTR at = OwnLineOf(cust, once, r);
    if (at < 0 || !r.IsSent()) return false;
    const INT_PTR fee = OwnFeeLineOf(cust, once, r);
    CDaifuku& own = *ledger[at];
    // What the money held already counts as charged: the fee line once a charge was set here, else
    // the fee the remittance carries (a fee line changed by hand before is set right).
    const int before = FeeChargedHeld(own) ? (fee >= 0 ? ledger[fee]->Val : 0) : r.Fee;
    if (!HeldMoneyTakes(cust, (LONGLONG)before - charged)) return false;
    const LONGLONG held = (LONGLONG)cust.Demand.Azukarikin + before - charged;
    cust.Demand.Azukarikin = (int)held;
    own.spareByte2 = kFeeChargedHeld;
    if (fee >= 0 && deleteLine) {
        ledger.DeleteAt(fee);
        NumberLedgerLinesPerDay(cust.Demand);
    } else if (fee >= 0) {
        ledger[fee]->Val = charged;
    }
    cust.SetModified();
    return true;
}

bool HasRemittanceLine(const CCust& cust, int claimId, int year, int month) {
    if (const CSendPlan* r = cust.FindRemittance(claimId, year, month); r && r->IsSent())
        return LineOfRemittance(cust, *r) >= 0;
    const CString text = RemittanceLedgerText(cust, claimId, year, month);
    const auto& ledger = cust.Demand.ledger;
    for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
        const CDaifuku* l = ledger[i];
        int c = 0, y = 0, m = 0;
        if (!l || l->Kind != CDaifuku::kWithdrawal) continue;
        if (KeyOf(*l, kRemittanceLine, c, y, m) ? c == claimId && y == year && m == month : l->Comment == text) return true;
    }
    return false;
}

void MarkLineOfNoRemittance(CDaifuku& line) {
    line.spareByte1 = kNotRemittanceLine;
    line.spare1 = 0;
    line.spare2 = 0;
}

bool IsLineOfNoRemittance(const CDaifuku& line) {
    return line.Kind == CDaifuku::kWithdrawal && line.spareByte1 == kNotRemittanceLine && line.spare2 == 0;
}

bool LineNamesRemittance(const CDaifuku& line, int& claimId, int& year, int& month) {
    return KeyOf(line, kRemittanceLine, claimId, year, month);
}

LONGLONG CollectedFeeShare(const CCust& cust, int claimId) {
    const CDemand& d = cust.Demand;
    LONGLONG fees = 0;
    for (INT_PTR k = 0; k < d.plans.GetSize(); ++k) {
        const CHensaiPlan* p = d.plans[k];
        if (!p || p->claimId != claimId) continue;
        int year = p->startYear, month = p->startMonth;
        for (INT_PTR i = 0; i < p->monthFlags.GetSize() && i < p->monthAmounts.GetSize(); ++i) {
            const int amount = p->monthAmounts[i];
            const bool collected = (p->monthFlags[i] & kMonthCollected) != 0;
            const bool remitted = cust.FindRemittance(p->claimId, year, month) != nullptr;
            // Collected and not yet remitted: the fee is held with the instalment. Remitted and
            // collected no more (its invoice reopened): the fee that left with it is owed too.
            if (amount > 0 && collected && !remitted) fees += InvoicedFee(cust, p->claimId, year, month, amount, true);
            if (amount > 0 && !collected && remitted) fees -= InvoicedFee(cust, p->claimId, year, month, amount);
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return fees;
}

int CollectedInstalments(const CCust& cust, int claimId) {
    const CCreditAccount* account = FindCreditAccount(cust, claimId);
    if (!account) return 0;
    if (account->version < CCreditAccount::kVersion) return account->collectedAmount;
    return ClampToInt((LONGLONG)account->collectedAmount - CollectedFeeShare(cust, claimId));
}

void UpgradeCollectedFees(CCust& cust) {
    CDemand& d = cust.Demand;
    for (INT_PTR a = 0; a < d.creditAccounts.GetSize(); ++a) {
        CCreditAccount* account = d.creditAccounts[a];
        if (!account || account->version >= CCreditAccount::kVersion) continue;
        // One whose fees would not fit stays as written (its instalments alone), not cut.
        const LONGLONG upgraded = (LONGLONG)account->collectedAmount + CollectedFeeShare(cust, account->claimId);
        if (!FitsInt(upgraded)) continue;
        account->collectedAmount = (int)upgraded;
        account->version = CCreditAccount::kVersion;
        cust.SetModified();
    }
}
