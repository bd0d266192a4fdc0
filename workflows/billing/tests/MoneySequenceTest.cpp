// Seeded sequences of every step a clerk has over a case's money (the invoice, receipt and cash
// ledger pages, the schedule and creditor pages, the settlement page and the bulk window), on cases
// of several shapes (half of them holding voucher numbers twice), each ending by paying every
// invoice and sending everything. After each step the money is checked to the yen; at the end each
// creditor must have received what was invoiced for it.
#include "workflows/billing/tests/MoneyChecked.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

using namespace billingtest;

namespace {

enum class CaseShape { kPlain, kTwoContracts, kNoFeePlan, kOldLines };

const char* ShapeName(CaseShape s) {
    switch (s) {
    case CaseShape::kTwoContracts: return "two contracts of 甲社";
    case CaseShape::kNoFeePlan: return "no fee plan";
    case CaseShape::kOldLines: return "lines written before they named their remittance";
    default: return "plain";
    }
}

constexpr int kOps = 28;

const char* const kOpNames[kOps] = {
    "bill next month",        "receipt on the invoice page", "bulk quick receipt",      "入金済みにする",
    "payment paying ahead",   "receipt taken back",          "ledger line deleted",     "remittance flipped",
    "month flipped",          "預り金 column rebuilt",       "bulk window books a row", "remittance page opened",
    "invoice line edited",    "receipt line corrected",      "振込代行 fee changed",    "month amount changed",
    "plan start moved",       "請求総額 changed",            "plans cleared or built", "creditor replaced",
    "creditor renamed",       "second contract",             "second PC books by keys", "plans replaced or fee plan edited",
    "invoice line added",     "remark given to an invoice line", "sent remittance's line corrected",
    "settlement plan redrawn and plans replaced",
};

class MoneySequence : public MoneyChecked {
protected:
    void Shape(CaseShape shape, bool repeats) {
        shape_ = shape;
        repeats_ = repeats;
        if (shape == CaseShape::kTwoContracts) {
            Account(Claim(3, "甲社", 0), "1111111");
            // By hand (VELTO_MONEY_ALIKE=1) and for wide seeds so marked, the second contract bills the
            // first's amount, its lines told from the first's by their fee alone.
            const int amount = alike || std::getenv("VELTO_MONEY_ALIKE") ? 25000 : 15000;
            Plan(3, 2023, 10, {amount, amount, amount, amount, amount, amount, amount, amount});
        }
        TakeSettlementPlans();
        if (shape == CaseShape::kNoFeePlan) {
            cust.Demand.plans.DeleteAt(0);
            cust.Demand.feePlan.CopyFrom(CHensaiPlan());
        }
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) group_[Name(cust.CreditList[i]->claimId)] = Name(cust.CreditList[i]->claimId);
    }
    std::string Name(int claimId) const {
        const CSaikens* c = cust.FindSaikensById(claimId);
        return c ? c->credit.shortName.GetString() : "";
    }
    std::string Group(std::string name) {
        while (group_.count(name) && group_[name] != name) name = group_[name];
        return name;
    }
    int AnyCreditor(unsigned pick) const {
        if (cust.CreditList.GetSize() == 0) return 0;
        return cust.CreditList[(INT_PTR)(pick % (unsigned)cust.CreditList.GetSize())]->claimId;
    }

    // Voucher numbers held twice, as a counter set back (BILL.TXT lost, reset or restored from a
    // backup) left them in files written before a new invoice skipped its case's numbers: each
    // invoice made since the last step, not yet paid nor named by a receipt, takes the number of the
    // invoice three before it, unless that one repeats a number itself.
    void RepeatNumbers() {
        const CDemand& d = cust.Demand;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            CBillMonth* b = d.bills[i];
            if (!seenBills_.insert(b).second || i < 3 || b->IsPaid() || repeated_.count(d.bills[i - 3])) continue;
            bool named = false;
            for (INT_PTR r = 0; r < d.receipts.GetSize() && !named; ++r) named = d.receipts[r]->Number.Find(b->Number) >= 0;
            if (named) continue;
            b->Number = d.bills[i - 3]->Number;
            repeated_.insert(b);
        }
    }

    // The first rule a step broke, empty when none.
    std::string Broken() {
        const CDemand& d = cust.Demand;
        std::ostringstream out;
        if (!stepBroken_.empty()) return stepBroken_;
        LONGLONG held = d.Azukarikin, ledger = 0, unsentCreditors = 0, unsentRevenue = 0;
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) held += d.creditAccounts[i]->collectedAmount;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            int lines = 0;
            for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) lines += IsLineOfRemittance(cust, *d.ledger[k], *r);
            if (lines != (r->IsSent() ? 1 : 0)) {
                out << "remittance " << r->claimId << " " << r->planMonth.year << "-" << r->planMonth.month << " "
                    << r->Val << (r->IsSent() ? " sent" : " unsent") << " has " << lines << " ledger lines";
                return out.str();
            }
            if (r->IsSent()) continue;
            held += (LONGLONG)r->Val + r->Fee;
            (r->claimId == 0 ? unsentRevenue : unsentCreditors) += r->Val;
            unsentRevenue += r->Fee;
        }
        for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k) {
            const CDaifuku& l = *d.ledger[k];
            ledger += l.Kind == CDaifuku::kDeposit ? l.Val : -(LONGLONG)l.Val;
            if (l.Kind != CDaifuku::kWithdrawal || l.Comment == "振込手数料") continue;
            // Every remittance line, keyed or (in an older file) told by its text, is one sent remittance's.
            int claimId = 0, year = 0, month = 0;
            bool remittanceLine = LineNamesRemittance(l, claimId, year, month);
            int owners = 0, unsentOwners = 0;
            for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
                if (IsLineOfRemittance(cust, l, *d.remittances[i])) (d.remittances[i]->IsSent() ? owners : unsentOwners)++;
            remittanceLine |= owners + unsentOwners > 0;
            if (remittanceLine && (owners != 1 || unsentOwners != 0)) {
                out << "ledger line " << l.Comment.GetString() << " " << l.Val << " belongs to " << owners
                    << " sent and " << unsentOwners << " unsent remittances";
                return out.str();
            }
        }
        if (ledger != held) {
            out << "ledger " << ledger << " against deposit + collected + unsent " << held << " (deposit "
                << d.Azukarikin << ")";
            return out.str();
        }
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
        LONGLONG payees = 0;
        for (const CTransferPayee& p : TransferPayeesOf(rows)) payees += p.amount;
        if (rows.GetSize() < 1 || rows[0]->amount != unsentRevenue || payees != unsentCreditors) {
            out << "the bulk window pays " << payees << " and " << (rows.GetSize() ? rows[0]->amount : 0)
                << " to the office against unsent " << unsentCreditors << " and " << unsentRevenue;
            return out.str();
        }
        CString bytes, problems;
        if (!BuildTransferFile(OfficeAccount(), 3, 27, TransferPayeesOf(rows), {}, bytes, problems))
            return std::string("transfer file refused: ") + problems.GetString();
        const std::string& s = bytes.str();
        const size_t trailer = s.size() - 2 * (CFbRecord::kWidth + 2);
        if (s[trailer] != '8' || std::stoll(s.substr(trailer + 7, 12)) != unsentCreditors) {
            out << "the transfer file pays " << s.substr(trailer + 7, 12) << " against unsent " << unsentCreditors;
            return out.str();
        }
        return "";
    }

    // Every invoice paid and everything sent: what each creditor (and the office) received is what
    // was invoiced for it, and the deposit holds only what the client paid beyond the invoices.
    std::string BrokenAtClose() {
        const CDemand& d = cust.Demand;
        std::ostringstream out;
        // Billing by the plans on again, where it was left off.
        if (plansCleared_) {
            // As the billing page builds them: plans that cannot tie every invoiced line are not built.
            CString refused;
            BuildBillingPattern(cust, true, &refused);
            // Told to check the settlement plans, the clerk redraws each to run over the months its
            // invoices billed, and the page builds them.
            if (!refused.IsEmpty()) {
                CoverBilledMonths();
                BuildBillingPattern(cust, true, &refused);
            }
        }
        for (int round = 0; round < 20; ++round) {
            LONGLONG due = -1;
            for (INT_PTR i = 0; i < d.bills.GetSize() && due < 0; ++i)
                if (!d.bills[i]->IsPaid()) due = d.bills[i]->GetTotal(1);
            if (due < 0) break;
            PostReceipt(cust, CDate(2024, 3, 20), (int)std::max<LONGLONG>(due - d.Azukarikin, 1), CObvention::kTransfer, "", "");
            BuildRemittances(cust);
        }
        BuildRemittances(cust);
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            if (!r->IsSent()) FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, CDate(2024, 3, 20));
        }
        if (std::string b = Broken(); !b.empty()) return "closing: " + b;
        std::map<std::string, LONGLONG> invoiced, received;
        LONGLONG invoicedFees = 0, sentFees = 0, receipts = 0, bills = 0;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            const CBillMonth* b = d.bills[i];
            if (!b->IsPaid()) return "closing: an invoice is still open";
            bills += b->GetTotal(1);
            for (INT_PTR k = 0; k < b->lines.GetSize(); ++k) {
                const CBill* l = b->lines[k];
                if (l->DummyFlag == 1 || !l->Comment.IsEmpty()) continue;
                invoiced[Group(l->Name.GetString())] += l->Val;
                invoicedFees += l->Fee;
            }
        }
        // What the client paid is every deposit line of the cash ledger: a receipt's line corrected to
        // another item keeps its money held without the receipt.
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            if (d.ledger[i]->Kind == CDaifuku::kDeposit) receipts += d.ledger[i]->Val;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            received[Group(GetPlanPayeeName(cust, r->claimId).GetString())] += r->Val;
            sentFees += r->Fee;
        }
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i)
            if (d.creditAccounts[i]->collectedAmount != 0) {
                out << "closing: " << d.creditAccounts[i]->collectedAmount << " still collected for claim "
                    << d.creditAccounts[i]->claimId;
                return out.str();
            }
        std::map<std::string, LONGLONG> names = invoiced;
        names.insert(received.begin(), received.end());
        for (const auto& [name, _] : names)
            if (invoiced[name] != received[name]) {
                out << "closing: " << name << " received " << received[name] << " of " << invoiced[name] << " invoiced";
                return out.str();
            }
        // A fee the bank charged otherwise than billed left its difference with the client.
        LONGLONG feeShift = 0;
        const CSentRemittanceLines sentLines(cust);
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
            if (const CSendPlan* r = d.remittances[i]; r->IsSent() && r->Fee != 0) {
                const INT_PTR fee = sentLines.FeeLineOf(*r);
                feeShift += r->Fee - (fee >= 0 ? d.ledger[fee]->Val : 0);
            }
        if (invoicedFees != sentFees) {
            out << "closing: transfer fees sent " << sentFees << " of " << invoicedFees << " invoiced";
            return out.str();
        }
        if (d.Azukarikin != receipts - bills + feeShift) {
            out << "closing: 預り金 " << d.Azukarikin << " where the client paid " << receipts - bills
                << " beyond the invoices and " << feeShift << " of fees not charged";
            return out.str();
        }
        return "";
    }

    // One step; its choices come from its own generator, so a sequence keeps its other steps' choices
    // when a step is left out.
    void Step(int op, std::mt19937& rng) {
        auto pick = [&rng](int n) { return n <= 0 ? 0 : (int)(rng() % (unsigned)n); };
        CDemand& d = cust.Demand;
        const CDate today(2024, 3, 15);
        switch (op) {
        case 0:
            if (billed_ < 8) Bill(2023 + (9 + billed_) / 12, (9 + billed_) % 12 + 1), ++billed_;
            break;
        case 1: {
            LONGLONG due = 0;
            for (INT_PTR i = 0; i < d.bills.GetSize() && due == 0; ++i)
                if (!d.bills[i]->IsPaid()) due = d.bills[i]->GetTotal(1);
            const int amount = (int)due + (pick(3) - 1) * 5000;
            if (amount > 0) PostReceipt(cust, CDate(2024, 3, 1 + pick(14)), amount, CObvention::kTransfer, "", "");
            BuildRemittances(cust);
            break;
        }
        case 2:
            if (billed_ > 0)
                QuickReceipt(cust, CDate(2023 + (8 + billed_) / 12, (8 + billed_) % 12 + 1, 1), today, CObvention::kTransfer,
                             counter);
            break;
        case 3: {  // 入金済みにする on one to three rows of the invoice page, paid ones among them, as the page calls it
            if (d.bills.GetSize() == 0) break;
            std::vector<INT_PTR> rows;
            for (int n = 1 + pick(3); n > 0; --n) rows.push_back((INT_PTR)pick((int)d.bills.GetSize()));
            std::sort(rows.begin(), rows.end());
            rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
            if (MarkInvoicesPaid(cust, rows) > 0) BuildRemittances(cust);
            break;
        }
        case 4:
            PostReceiptPayingAhead(cust, today, 20000 + pick(6) * 20000, CObvention::kBroughtIn, "", counter);
            BuildRemittances(cust);
            break;
        case 5:  // any receipt, not only the last
            if (d.receipts.GetSize() > 0) CancelReceipt(cust, pick((int)d.receipts.GetSize()));
            break;
        case 6: {  // any line, a sent remittance's fee line among them (the bank charged nothing)
            if (d.ledger.GetSize() == 0) break;
            const INT_PTR at = pick((int)d.ledger.GetSize());
            DeleteLedgerLine(cust, at);
            break;
        }
        case 7:
            if (d.remittances.GetSize() > 0) {
                const CSendPlan* r = d.remittances[pick((int)d.remittances.GetSize())];
                FlipRemittance(cust, r->claimId, r->planMonth.year, r->planMonth.month, today);
            }
            break;
        case 8: {
            const int m = 9 + pick(8);
            FlipRemittanceMonth(cust, 2023 + m / 12, m % 12 + 1, today);
            break;
        }
        case 9:
            RebuildClaimRemittances(cust, pick(2) ? 0 : AnyCreditor((unsigned)pick(8)));
            break;
        case 10: {
            CRecList<CSoukinList> rows;
            BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
            BookRemittanceRow(*rows[pick((int)rows.GetSize())], today);
            break;
        }
        case 11:
            BuildRemittances(cust);
            break;
        case 12: {  // an invoice line's amount or fee edited on the invoice page
            if (!lineEdits_ || d.bills.GetSize() == 0) break;
            CBillMonth& b = *d.bills[pick((int)d.bills.GetSize())];
            std::vector<INT_PTR> lines;
            for (INT_PTR k = 0; k < b.lines.GetSize(); ++k)
                if (b.lines[k]->DummyFlag != 1) lines.push_back(k);
            if (lines.empty()) break;
            const INT_PTR at = lines[(size_t)pick((int)lines.size())];
            const CBill& l = *b.lines[at];
            const int fees[] = {0, 440, 880};
            if (pick(2))
                EditInvoiceLine(cust, b, at, l.Name, std::max(0, l.Val + (pick(2) ? 5000 : -5000)), l.Fee, l.Comment);
            else
                EditInvoiceLine(cust, b, at, l.Name, l.Val, fees[pick(3)], l.Comment);
            break;
        }
        case 13: {  // a receipt's cash-ledger line corrected: its amount, or to another item
            if (d.receipts.GetSize() == 0) break;
            const INT_PTR line = FindReceiptLedgerLine(cust, *d.receipts[pick((int)d.receipts.GetSize())]);
            if (line < 0) break;
            CDaifuku v;
            v.CopyFrom(*d.ledger[line]);
            if (pick(2))
                v.Val = std::max(1000, v.Val + (pick(2) ? 5000 : -20000));
            else
                v.kindText = "雑収入";
            CorrectLedgerLine(cust, line, v);
            break;
        }
        case 14:  // 振込代行: the claim's transfer fee
            if (const int claim = AnyCreditor((unsigned)pick(8)); claim != 0) {
                const int fees[] = {0, 440, 880};
                cust.FindSaikensById(claim)->transferFee = fees[pick(3)];
                cust.SetModified();
            }
            break;
        case 15: {  // a month's amount on the schedule page; an invoiced month is refused as the page does
            if (d.plans.GetSize() == 0) break;
            CHensaiPlan& p = *d.plans[pick((int)d.plans.GetSize())];
            if (p.monthAmounts.GetSize() < 2) break;
            const int k = pick((int)p.monthAmounts.GetSize() - 1);
            const int y = p.startYear + (p.startMonth - 1 + k) / 12, m = (p.startMonth - 1 + k) % 12 + 1;
            if ((p.monthFlags[k] & kMonthBilled) && cust.FindBillMonth(CDate(y, m, 1))) break;
            p.monthFlags[k] = (BYTE)(p.monthFlags[k] & ~kMonthBilled);
            CPlanMonthsKept kept(cust);
            CHensaiPlan before;
            before.CopyFrom(p);
            RebalanceAfterChange(p, k, (pick(2) ? 1 : -1) * 5000, 0, 0);
            // Refused, as the page refuses it, where the months taking the difference were invoiced.
            if (!KeepsInvoicedMonths(cust, before, p)) p.CopyFrom(before);
            break;
        }
        case 16: {  // the plan's start moved on the schedule page, refused once its billing started
            if (d.plans.GetSize() == 0) break;
            CHensaiPlan& p = *d.plans[pick((int)d.plans.GetSize())];
            if (HasPlanBillingStarted(p)) break;
            const int ym = p.startYear * 12 + p.startMonth - 1 + (pick(2) ? 1 : -1);
            p.startYear = ym / 12;
            p.startMonth = ym % 12 + 1;
            cust.SetModified();
            break;
        }
        case 17: {
            if (d.plans.GetSize() == 0) break;
            CHensaiPlan& p = *d.plans[pick((int)d.plans.GetSize())];
            LONGLONG sum = 0;
            for (INT_PTR k = 0; k < p.monthAmounts.GetSize(); ++k) sum += p.monthAmounts[k];
            const int totals[] = {0, (int)sum - 15000, (int)sum + 10000, (int)sum / 2};
            SetPlanTotal(cust, p, totals[pick(4)]);
            break;
        }
        case 18:  // 返済計画案に従って請求 off (請求予定をクリア) and on again, now or (by hand) at a later step
            if (!plansCleared_) {
                NoteBilledMonths();
                ClearCreditorPlans(cust);
                plansCleared_ = pick(2) == 0 && (window || std::getenv("VELTO_MONEY_WINDOW"));
            } else {
                plansCleared_ = false;
            }
            if (!plansCleared_) {
                CString refused;
                BuildBillingPattern(cust, true, &refused);
                // Refused, the page built nothing: the plans stay cleared.
                plansCleared_ = !refused.IsEmpty();
            }
            break;
        case 19:  // the creditor page replaces a claim's creditor by another, as its page does
            if (const int claim = AnyCreditor((unsigned)pick(8)); claim != 0) {
                const int id = nextId_++;
                CSaikens* c = cust.FindSaikensById(claim);
                const std::string from = c->credit.shortName.GetString(), to = "丁社" + std::to_string(id);
                NameClaimLinesBeforeReplace(cust, claim, to.c_str());
                c->claimId = id;
                c->credit.shortName = to.c_str();
                Account(c, "6666666");
                for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
                    if (cust.PlanList[i]->claimId == claim) cust.PlanList[i]->claimId = id;
                if (auto it = billedSpan_.find(claim); it != billedSpan_.end()) {
                    billedSpan_[id] = it->second;
                    billedSpan_.erase(claim);
                }
                MoveClaimBilling(cust, claim, id);
                group_[to] = Group(from);
            }
            break;
        case 20:  // the creditor master renames a creditor: all its claims, and its invoice lines
            if (const int claim = AnyCreditor((unsigned)pick(8)); claim != 0) {
                const CString from = cust.FindSaikensById(claim)->credit.shortName, to = from + "改";
                for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
                    if (cust.CreditList[i]->credit.shortName == from) cust.CreditList[i]->credit.shortName = to;
                d.RenameInstalmentLines(from, to);
                group_[to.GetString()] = Group(from.GetString());
            }
            break;
        case 21:  // a second contract with a creditor of the case
            if (const int claim = AnyCreditor((unsigned)pick(8)); claim != 0) {
                const int id = nextId_++;
                Account(Claim(id, cust.FindSaikensById(claim)->credit.shortName.GetString(), pick(2) ? 0 : 440), "5555555");
                // Its settlement plan, which the billing plans are built from again; its billing plan
                // as the billing page builds it, not while the creditor plans are left cleared.
                auto* settlement = new CHensaiPlan;
                settlement->CopyFrom(*Plan(id, 2023, 10 + pick(3), {15000, 15000, 15000, 15000}));
                cust.PlanList.Add(settlement);
                if (plansCleared_) d.plans.DeleteAt(d.plans.GetSize() - 1);
            }
            break;
        case 22: {  // another PC's bulk window books a row by its keys
            CRecList<CSoukinList> rows;
            BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
            for (const auto& [c, keys] : RemittanceKeysOfRow(*rows[pick((int)rows.GetSize())]))
                BookRemittanceKeys(*c, keys, today);
            break;
        }
        case 23:  // 最新の返済計画案に置き換え, or the fee plan edited (報酬の請求方法を変更); refused over an invoiced month
            if (pick(2) || d.feePlan.monthAmounts.GetSize() == 0) {
                ReplaceWithLatestPlans(cust);
            } else {
                CHensaiPlan previous;
                previous.CopyFrom(d.feePlan);
                const int k = pick((int)d.feePlan.monthAmounts.GetSize());
                for (INT_PTR j = k; j < d.feePlan.monthAmounts.GetSize(); ++j) d.feePlan.monthAmounts[j] = 5000 * (1 + pick(3));
                if (!RebuildFeePlan(cust)) d.feePlan.CopyFrom(previous);
            }
            break;
        case 24: {  // 追加... on the invoice's detail page, under a payee's name; half the time its line taken off first
            if (d.bills.GetSize() == 0) break;
            CBillMonth& b = *d.bills[pick((int)d.bills.GetSize())];
            std::vector<CString> names{"債務整理の報酬"};
            for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) names.push_back(cust.CreditList[i]->credit.shortName);
            CString name = names[(size_t)pick((int)names.size())];
            int amount = 5000 * (1 + pick(4)), fee = pick(2) ? 440 : 0;
            if (pick(2)) {
                std::vector<INT_PTR> lines;
                for (INT_PTR k = 0; k < b.lines.GetSize(); ++k)
                    if (b.lines[k]->DummyFlag != 1 && b.lines[k]->Comment.IsEmpty()) lines.push_back(k);
                if (lines.empty()) break;
                const INT_PTR at = lines[(size_t)pick((int)lines.size())];
                name = b.lines[at]->Name;
                amount = pick(2) ? b.lines[at]->Val : amount;
                fee = b.lines[at]->Fee;
                DeleteInvoiceLine(cust, b, at);
            }
            AddInvoiceLine(cust, b, name, amount, fee, "");
            break;
        }
        case 25: {  // an invoice line given a remark on the detail page (修正...)
            if (d.bills.GetSize() == 0) break;
            CBillMonth& b = *d.bills[pick((int)d.bills.GetSize())];
            std::vector<INT_PTR> lines;
            for (INT_PTR k = 0; k < b.lines.GetSize(); ++k)
                if (b.lines[k]->DummyFlag != 1) lines.push_back(k);
            if (lines.empty()) break;
            const INT_PTR at = lines[(size_t)pick((int)lines.size())];
            const CBill& l = *b.lines[at];
            EditInvoiceLine(cust, b, at, l.Name, l.Val, l.Fee, "分割");
            break;
        }
        case 26: {  // a sent remittance's line (or its fee's) corrected on the cash ledger: a note, or
                    // its amount, item or 立替 mark, which is refused; its fee's line corrected to what
                    // the bank charged, or deleted
            std::vector<INT_PTR> lines;
            for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
                if (SentRemittanceOfLine(cust, *d.ledger[i])) lines.push_back(i);
            if (lines.empty()) break;
            const INT_PTR at = lines[(size_t)pick((int)lines.size())];
            CSendPlan& r = *SentRemittanceOfLine(cust, *d.ledger[at]);
            const bool feeLine = !IsLineOfRemittance(cust, *d.ledger[at], r);
            CDaifuku v;
            v.CopyFrom(*d.ledger[at]);
            const int what = pick(feeLine ? 7 : 5);
            if (what == 6) {
                const INT_PTR before = d.ledger.GetSize();
                if (!DeleteLedgerLine(cust, at) || !r.IsSent() || d.ledger.GetSize() != before - 1 ||
                    FeeLineOfRemittance(cust, r) >= 0)
                    stepBroken_ = "a sent remittance's fee line deleted took more than itself";
                break;
            }
            if (what == 5) {
                const int charged[] = {0, 330, 660};
                v.Val = charged[pick(3)];
                const INT_PTR fee = CorrectLedgerLine(cust, at, v) && r.IsSent() ? FeeLineOfRemittance(cust, r) : -1;
                if (fee < 0 || d.ledger[fee]->Val != v.Val)
                    stepBroken_ = "a sent remittance's fee line was not corrected to what the bank charged";
                break;
            }
            if (what < 2) {
                v.Comment = what == 0 ? v.Comment + " " + kLineNote : CString(kLineNote) + " " + v.Comment;
            } else if (what == 2) {
                v.Val += 1000;
                v.Comment += CString(" ") + kLineNote;
            } else if (what == 3) {
                v.TatekaeFlag = 1;
            } else {
                v.kindText = "雑費";
            }
            if (CorrectLedgerLine(cust, at, v) != (what < 2 || (feeLine && what == 2)))
                stepBroken_ = what < 2 ? "a note on a sent remittance's line was refused"
                                       : "a sent remittance's line took another amount, item or 立替 mark";
            break;
        }
        case 27: {  // a new settlement plan for a claim (返済計画案), then 最新の返済計画案に置き換え; refused
                    // where it would not hold a month already invoiced
            if (cust.PlanList.GetSize() == 0) break;
            CHensaiPlan& sp = *cust.PlanList[pick((int)cust.PlanList.GetSize())];
            const INT_PTR n = sp.monthAmounts.GetSize();
            switch (pick(6)) {
            case 0:  // the amounts from a month on
                for (INT_PTR k = pick((int)n); k < n; ++k)
                    sp.monthAmounts[k] = std::max(1000, sp.monthAmounts[k] + (pick(2) ? 5000 : -5000));
                break;
            case 1:  // a month more
                sp.monthAmounts.Add(n > 0 ? sp.monthAmounts[n - 1] : 15000);
                sp.monthFlags.Add(0);
                ++sp.times;
                break;
            case 2:  // a month less
                if (n < 2) break;
                sp.monthAmounts.RemoveAt(n - 1);
                sp.monthFlags.RemoveAt(n - 1);
                --sp.times;
                break;
            case 3: {  // another start
                const int ym = sp.startYear * 12 + sp.startMonth - 1 + (pick(2) ? 1 : -1);
                sp.startYear = ym / 12;
                sp.startMonth = ym % 12 + 1;
                break;
            }
            case 4:  // a down payment (頭金) the month before
                sp.downPayment = 30000;
                break;
            default:  // no longer paid through the office
                if (pick(2)) sp.state = CHensaiPlan::stateNotNeeded;
                else sp.remittedByOffice = 0;
                break;
            }
            sp.amount = 0;
            for (INT_PTR k = 0; k < sp.monthAmounts.GetSize(); ++k) sp.amount += sp.monthAmounts[k];
            cust.SetModified();
            ReplaceWithLatestPlans(cust);
            break;
        }
        default:
            break;
        }
    }

    // What a step must leave as it was: each invoice's lines, each sent remittance, the receipts and
    // the cash ledger.
    struct CHistory {
        std::map<const CBillMonth*, std::string> invoices;
        std::map<const CBillMonth*, bool> paid;
        std::multiset<std::string> sent;
        std::vector<std::string> receipts, ledger;
    };
    CHistory History() const {
        const CDemand& d = cust.Demand;
        CHistory h;
        for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
            const CBillMonth& b = *d.bills[i];
            std::ostringstream lines;
            for (INT_PTR k = 0; k < b.lines.GetSize(); ++k)
                lines << " [" << b.lines[k]->Name.GetString() << " " << b.lines[k]->Val << "+" << b.lines[k]->Fee
                      << (b.lines[k]->DummyFlag == 1 ? " carried" : "") << "]";
            h.invoices[&b] = std::to_string(b.billMonth.year * 100 + b.billMonth.month) + lines.str();
            h.paid[&b] = b.IsPaid();
        }
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
            if (const CSendPlan& r = *d.remittances[i]; r.IsSent())
                h.sent.insert(std::to_string(r.claimId) + " " + std::to_string(r.planMonth.year) + "-" +
                              std::to_string(r.planMonth.month) + " " + std::to_string(r.Val) + "+" + std::to_string(r.Fee));
        for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i) {
            const CObvention& o = *d.receipts[i];
            h.receipts.push_back(std::string(o.Number.GetString()) + " " + std::to_string(o.Val));
        }
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            h.ledger.push_back(std::string(d.ledger[i]->Kind == CDaifuku::kDeposit ? "in " : "out ") +
                               d.ledger[i]->Comment.GetString() + " " + std::to_string(d.ledger[i]->Val));
        return h;
    }
    // A receipt taken back and plans replaced change only what is still to come: what was invoiced
    // keeps its lines, what was sent stays sent at its amount; plans replaced move no receipt, no
    // ledger line and no invoice's paid mark; a receipt taken back takes its own ledger line and
    // nothing else from the ledger.
    std::string HistoryBroken(int op, const CHistory& before, INT_PTR takenLine) const {
        if (op != 5 && op != 23 && op != 27) return "";
        const CHistory after = History();
        for (const auto& [bill, lines] : before.invoices) {
            auto it = after.invoices.find(bill);
            if (it == after.invoices.end()) return "an invoice vanished: " + lines;
            if (it->second != lines) return "an invoice's lines changed: " + lines + " now" + it->second.substr(6);
            if (op != 5 && after.paid.at(bill) != before.paid.at(bill)) return "plans replaced changed a paid mark: " + lines;
        }
        for (const std::string& r : before.sent)
            if (after.sent.count(r) < before.sent.count(r)) return "a sent remittance changed: " + r;
        if (op != 5) {
            if (after.receipts != before.receipts) return "plans replaced changed the receipts";
            if (after.ledger != before.ledger) return "plans replaced changed the cash ledger";
            return "";
        }
        if (takenLine < -1) return "";
        std::vector<std::string> expected = before.ledger;
        if (takenLine >= 0) expected.erase(expected.begin() + takenLine);
        if (after.ledger != expected) return "a receipt taken back changed the cash ledger beyond its own line";
        return "";
    }

    std::string MoneyState() const { return billingtest::MoneyState(cust); }

    // Runs the steps from the case's start; the first rule broken and the step that broke it. With
    // repeats, a twin case runs the same steps with every number its own: the two must keep the
    // same money after every step.
    std::string Run(CaseShape shape, bool repeats, const std::vector<std::pair<int, unsigned>>& steps, bool lineEdits,
                    size_t& at, MoneySequence* twin = nullptr) {
        lineEdits_ = lineEdits;
        Shape(shape, repeats);
        if (twin) {
            twin->lineEdits_ = lineEdits;
            twin->Shape(shape, false);
        }
        const bool trace = std::getenv("VELTO_MONEY_TRACE") && tracing;
        if (trace) TraceMoney(cust, "start");
        for (at = 0; at < steps.size(); ++at) {
            std::mt19937 rng(steps[at].second);
            const CHistory before = History();
            // The ledger line of the receipt a take-back picks (the step's first choice), -2 for none.
            INT_PTR takenLine = -2;
            if (steps[at].first == 5 && cust.Demand.receipts.GetSize() > 0) {
                std::mt19937 peek(steps[at].second);
                takenLine = FindReceiptLedgerLine(
                    cust, *cust.Demand.receipts[(INT_PTR)(peek() % (unsigned)cust.Demand.receipts.GetSize())]);
            }
            Step(steps[at].first, rng);
            if (std::string b = HistoryBroken(steps[at].first, before, takenLine); !b.empty()) return b;
            if (repeats) RepeatNumbers();
            // By hand, VELTO_MONEY_NO_MONTHS=1: receipts naming no month (their invoices renamed
            // since, or another program's files) tell the invoices of one number apart by their dates
            // and the order of the receipts alone.
            if (repeats && std::getenv("VELTO_MONEY_NO_MONTHS"))
                for (INT_PTR i = 0; i < cust.Demand.receipts.GetSize(); ++i) cust.Demand.receipts[i]->Name = "振込";
            if (shape == CaseShape::kOldLines) ForgetLineKeys(cust);
            if (trace) TraceMoney(cust, kOpNames[steps[at].first]);
            if (std::string b = Broken(); !b.empty()) return b;
            if (!twin) continue;
            std::mt19937 twinRng(steps[at].second);
            twin->Step(steps[at].first, twinRng);
            if (shape == CaseShape::kOldLines) ForgetLineKeys(twin->cust);
            if (MoneyState() != twin->MoneyState())
                return "repeated voucher numbers moved money: " + MoneyState() + "\n  against " + twin->MoneyState();
        }
        return BrokenAtClose();
    }

    CaseShape shape_ = CaseShape::kPlain;
    bool repeats_ = false;                   // invoices repeat the numbers of older ones
    std::set<const CBillMonth*> seenBills_;  // invoices looked at by RepeatNumbers
    std::set<const CBillMonth*> repeated_;   // invoices given an older one's number
    std::string stepBroken_;                 // a rule a step broke that the money does not show
public:
    static inline bool tracing = false;  // VELTO_MONEY_TRACE=1: the last run of a seed by hand prints each step's money
    static inline bool alike = false;    // the second contract at the first's amount, as VELTO_MONEY_ALIKE=1 gives it
    static inline bool window = false;   // the plans left cleared, half the time, as VELTO_MONEY_WINDOW=1 leaves them

protected:
    bool lineEdits_ = true;  // off, an invoice line edited is a step that does nothing
    int billed_ = 0;
    int nextId_ = 10;
    bool plansCleared_ = false;  // 請求予定をクリア done, the plans not yet built again
    std::map<int, std::pair<int, int>> billedSpan_;  // a claim's first and last month billed when its plan was cleared

    // What the clerk reads off the invoices: the months each creditor plan billed, before it is cleared.
    void NoteBilledMonths() {
        const CDemand& d = cust.Demand;
        for (INT_PTR i = 0; i < d.plans.GetSize(); ++i) {
            const CHensaiPlan& p = *d.plans[i];
            if (p.claimId == 0) continue;
            const int start = p.startYear * 12 + p.startMonth - 1;
            for (INT_PTR k = 0; k < p.monthFlags.GetSize() && k < p.monthAmounts.GetSize(); ++k) {
                if (!(p.monthFlags[k] & kMonthBilled)) continue;
                auto [it, added] = billedSpan_.try_emplace(p.claimId, start + (int)k, start + (int)k);
                if (!added) {
                    it->second.first = std::min(it->second.first, start + (int)k);
                    it->second.second = std::max(it->second.second, start + (int)k);
                }
            }
        }
    }

    // 返済計画案 redrawn by the clerk: each settlement plan starts early enough and runs long enough
    // for the months its claim was billed, at its first and last amounts.
    void CoverBilledMonths() {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
            CHensaiPlan& s = *cust.PlanList[i];
            const auto it = billedSpan_.find(s.claimId);
            if (it == billedSpan_.end() || s.monthAmounts.GetSize() == 0) continue;
            int start = s.startYear * 12 + s.startMonth - 1;
            for (; start > it->second.first; --start) {
                const int first = s.monthAmounts[0];
                s.monthAmounts.InsertAt(0, first);
                s.monthFlags.InsertAt(0, (BYTE)0);
            }
            s.startYear = start / 12;
            s.startMonth = start % 12 + 1;
            while (start + (int)s.monthAmounts.GetSize() - 1 < it->second.second) {
                const int last = s.monthAmounts[s.monthAmounts.GetSize() - 1];
                s.monthAmounts.Add(last);
                s.monthFlags.Add(0);
            }
            s.times = (int)s.monthAmounts.GetSize();
            s.amount = 0;
            for (INT_PTR k = 0; k < s.monthAmounts.GetSize(); ++k) s.amount += s.monthAmounts[k];
        }
        cust.SetModified();
    }
    std::map<std::string, std::string> group_;  // a creditor's name to the name it had first
};

// The steps of a seed: its shape, whether its invoices repeat numbers, and 60 steps, each an
// operation and the seed of its choices.
CaseShape ShapeOf(unsigned seed) { return (CaseShape)(seed % 4); }
bool RepeatsOf(unsigned seed) { return (seed / 4) % 2 == 1; }

std::vector<std::pair<int, unsigned>> StepsOf(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::pair<int, unsigned>> steps;
    for (int i = 0; i < 60; ++i) {
        const int op = (int)(rng() % kOps);
        steps.emplace_back(op, (unsigned)rng());
    }
    return steps;
}

std::string Describe(const std::vector<std::pair<int, unsigned>>& steps, size_t upTo) {
    std::string s;
    for (size_t i = 0; i < steps.size() && i <= upTo; ++i) s += std::string("\n  ") + kOpNames[steps[i].first];
    return s;
}

// The result of one run on a fresh case.
struct CRunResult {
    std::string broken;
    size_t at = 0;
};

CRunResult RunFresh(CaseShape shape, bool repeats, const std::vector<std::pair<int, unsigned>>& steps, bool lineEdits);

class FreshRun : public MoneySequence {
public:
    void TestBody() override {}
    using MoneySequence::Run;
    using MoneySequence::SetUp;
    using MoneySequence::TearDown;
};

CRunResult RunFresh(CaseShape shape, bool repeats, const std::vector<std::pair<int, unsigned>>& steps, bool lineEdits) {
    FreshRun t, twin;
    t.SetUp();
    twin.SetUp();
    CRunResult r;
    {
        CMessageBoxDriver::Instance().Reset();
        r.broken = t.Run(shape, repeats, steps, lineEdits, r.at, repeats ? &twin : nullptr);
    }
    twin.TearDown();
    t.TearDown();
    return r;
}

// The fewest steps that still break the same rule (the text up to its first number).
std::vector<std::pair<int, unsigned>> Shrink(CaseShape shape, bool repeats, std::vector<std::pair<int, unsigned>> steps,
                                             bool lineEdits, const std::string& broken) {
    const std::string rule = broken.substr(0, broken.find_first_of("-0123456789"));
    for (bool less = true; less;) {
        less = false;
        for (size_t i = 0; i < steps.size(); ++i) {
            auto fewer = steps;
            fewer.erase(fewer.begin() + (ptrdiff_t)i);
            const CRunResult r = RunFresh(shape, repeats, fewer, lineEdits);
            if (!r.broken.empty() && r.broken.rfind(rule, 0) == 0) {
                steps = fewer;
                less = true;
                --i;
            }
        }
    }
    return steps;
}

class MoneySeeds : public ::testing::TestWithParam<unsigned> {};
// The same seeds with their invoice line edits done (an edited line's money is still open).
class MoneySeedsWithLineEdits : public ::testing::TestWithParam<unsigned> {};


// A seed's run, in a child process: a step that breaks the case's records so that the case
// cannot even be destroyed fails this seed alone. Exits 0 when every rule held.
[[noreturn]] void RunSeedAndExit(unsigned seed, bool lineEdits) {
    const auto steps = StepsOf(seed);
    const CRunResult r = RunFresh(ShapeOf(seed), RepeatsOf(seed), steps, lineEdits);
    if (r.broken.empty()) std::_Exit(0);
    // The smallest sequence breaking the same rule says more than the seed's sixty steps
    // (VELTO_MONEY_SHRINK=1: it runs the case again for every step left out).
    const auto fewest =
        std::getenv("VELTO_MONEY_SHRINK") ? Shrink(ShapeOf(seed), RepeatsOf(seed), steps, lineEdits, r.broken) : steps;
    MoneySequence::tracing = true;
    const CRunResult small = RunFresh(ShapeOf(seed), RepeatsOf(seed), fewest, lineEdits);
    std::fprintf(stderr, "seed %u (%s%s): %s\nsteps:%s\n  => %s\n", seed, ShapeName(ShapeOf(seed)),
                 RepeatsOf(seed) ? ", voucher numbers repeated" : "", r.broken.c_str(), Describe(fewest, fewest.size()).c_str(),
                 small.broken.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

TEST_P(MoneySeeds, EveryClerkStepKeepsTheMoneyToTheYen) {
    EXPECT_EXIT(RunSeedAndExit(GetParam(), false), ::testing::ExitedWithCode(0), "");
}

TEST_P(MoneySeedsWithLineEdits, EveryClerkStepKeepsTheMoneyToTheYen) {
    EXPECT_EXIT(RunSeedAndExit(GetParam(), true), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoneySeeds, ::testing::Range(1u, 61u));
INSTANTIATE_TEST_SUITE_P(Seeds, MoneySeedsWithLineEdits, ::testing::Range(1u, 61u));

// Seeds of wider runs whose steps tie an invoice line, a collected month or a remittance to one of
// several contracts of a creditor (one of them ended, two at one amount and other fees): with the
// plans replaced, cleared and built, a fee changed, a receipt taken back, a creditor replaced and
// lines typed again out of the contracts' order.
struct CWideSeed {
    unsigned seed;
    bool lineEdits;
    bool window;  // the plans left cleared until a later step builds them
    bool alike = false;  // two contracts of one name at one amount, told apart by their fees alone
};

class MoneyWideSeeds : public ::testing::TestWithParam<CWideSeed> {};

TEST_P(MoneyWideSeeds, EveryClerkStepKeepsTheMoneyToTheYen) {
    EXPECT_EXIT(
        {
            MoneySequence::window = GetParam().window;
            MoneySequence::alike = GetParam().alike;
            RunSeedAndExit(GetParam().seed, GetParam().lineEdits);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MoneyWideSeeds,
                         ::testing::Values(CWideSeed{796860, false, false}, CWideSeed{754234, false, false},
                                           CWideSeed{745320, false, false}, CWideSeed{745320, false, true},
                                           CWideSeed{786177, true, true}, CWideSeed{784720, false, true},
                                           CWideSeed{804122, false, true}, CWideSeed{3136, false, true},
                                           CWideSeed{3001109, false, true}, CWideSeed{4005829, true, true},
                                           CWideSeed{3007210, true, false},
                                           CWideSeed{4004498, true, false}, CWideSeed{3000425, true, false},
                                           CWideSeed{3000425, true, true}, CWideSeed{5005381, true, true},
                                           CWideSeed{3000300, true, true}, CWideSeed{8000340, true, true},
                                           CWideSeed{1028153, false, false}, CWideSeed{1028153, true, true},
                                           CWideSeed{5006939, false, false}, CWideSeed{5006939, true, false},
                                           CWideSeed{1022724, true, true}, CWideSeed{9419678, false, true},
                                           CWideSeed{528, false, false}, CWideSeed{528, true, false},
                                           CWideSeed{528, false, true}, CWideSeed{528, true, true},
                                           CWideSeed{1000137, false, false}, CWideSeed{1000137, true, false},
                                           CWideSeed{1000137, false, true}, CWideSeed{1000137, true, true},
                                           CWideSeed{7000885, false, false}, CWideSeed{7000885, true, false},
                                           CWideSeed{9213010, false, false}, CWideSeed{9213010, true, false},
                                           CWideSeed{9308704, true, false}, CWideSeed{9308704, true, true},
                                           CWideSeed{9603493, false, false}, CWideSeed{9603493, true, false},
                                           CWideSeed{9603493, false, true}, CWideSeed{9603493, true, true},
                                           CWideSeed{1026201, true, true}, CWideSeed{9100025, false, false},
                                           CWideSeed{9602135, false, false}, CWideSeed{9602135, true, false},
                                           CWideSeed{9602135, false, true}, CWideSeed{9602135, true, true},
                                           CWideSeed{9713648, false, true},
                                           CWideSeed{6112517, true, false, true}, CWideSeed{6204321, false, true, true},
                                           CWideSeed{9923059, true, false}, CWideSeed{6214331, true, false, true},
                                           CWideSeed{1029223, true, false}, CWideSeed{9748414, true, false},
                                           CWideSeed{41672206, false, false}, CWideSeed{13019192, false, true},
                                           CWideSeed{12302674, false, false}, CWideSeed{31002928, false, true},
                                           CWideSeed{12702262, false, false}, CWideSeed{12702262, true, false},
                                           CWideSeed{21019435, false, false}, CWideSeed{21019435, true, false},
                                           CWideSeed{31012054, true, false}, CWideSeed{15202429, true, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.seed) + (info.param.lineEdits ? "_lineEdits" : "") +
                                    (info.param.window ? "_window" : "") + (info.param.alike ? "_alike" : "");
                         });

// By hand: VELTO_MONEY_SEED=N runs seed N alone and prints the rule it broke and its steps
// (with VELTO_MONEY_SHRINK=1, the fewest steps that still break it).
TEST(MoneySeedsByHand, OneSeed) {
    const char* seed = std::getenv("VELTO_MONEY_SEED");
    if (!seed) GTEST_SKIP() << "VELTO_MONEY_SEED not set";
    EXPECT_EXIT(RunSeedAndExit((unsigned)std::atoi(seed), std::getenv("VELTO_MONEY_LINE_EDITS") != nullptr),
                ::testing::ExitedWithCode(0), "");
}

// By hand: VELTO_MONEY_SEEDS=2000 runs seeds 1 to 2000 and counts each rule broken
// (VELTO_MONEY_LINE_EDITS=1 with the invoice line edits done; VELTO_MONEY_WINDOW=1 with the plans
// left cleared, half the time, until a later step or the close builds them again;
// VELTO_MONEY_NO_MONTHS=1 with the receipts of cases repeating numbers naming no month;
// VELTO_MONEY_FIRST_SEED=N from seed N on, so that several runs share the seeds out; VELTO_MONEY_ALL=1
// lists every seed of a rule, not the first twelve, for runs to be compared).
TEST(MoneySeedsByHand, ManySeeds) {
    const char* count = std::getenv("VELTO_MONEY_SEEDS");
    if (!count) GTEST_SKIP() << "VELTO_MONEY_SEEDS not set";
    const char* first = std::getenv("VELTO_MONEY_FIRST_SEED");
    const unsigned from = first ? (unsigned)std::atoi(first) : 1u;
    std::map<std::string, std::vector<unsigned>> rules;
    for (unsigned seed = from; seed < from + (unsigned)std::atoi(count); ++seed) {
        // Each seed in a child, as above: the rule it broke comes back through a pipe.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            const std::string broken =
                RunFresh(ShapeOf(seed), RepeatsOf(seed), StepsOf(seed), std::getenv("VELTO_MONEY_LINE_EDITS") != nullptr).broken;
            const std::string rule = broken.substr(0, broken.find_first_of("-0123456789"));
            if (write(fds[1], rule.data(), rule.size()) < 0) std::_Exit(2);
            std::_Exit(0);
        }
        close(fds[1]);
        std::string rule;
        char buf[256];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) rule.append(buf, (size_t)n);
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) rule = "the case's records broken: the run died";
        if (!rule.empty()) rules[rule].push_back(seed);
    }
    for (const auto& [rule, seeds] : rules) {
        std::string list;
        for (size_t i = 0; i < seeds.size() && (i < 12 || std::getenv("VELTO_MONEY_ALL")); ++i)
            list += " " + std::to_string(seeds[i]);
        ADD_FAILURE() << seeds.size() << " seeds: " << rule << "(seeds" << list << ")";
    }
}
