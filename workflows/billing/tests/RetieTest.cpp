// A billing plan tied to another claim on the settlement page: the lines its months billed take the
// name of the claim now paid, no other line changes its name, and once every invoice is paid each
// creditor has been sent what was invoiced for it.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace billingtest;

namespace {

// Every case gets a fresh object of this class, as GoogleTest builds the fixture anew for each
// test, so claims, plans and the faults text never carry over. The using lines stand under public
// because the steps of a case are lambdas outside the class and can call public members only.
class RetiePlan : public SpentAhead {
public:
    using MoneyChecked::PayMonth;
    using MoneyChecked::PlanOf;
    using RemittanceMoney::Account;
    using RemittanceMoney::today;
    // Gives the claim an account as well as a fee. Plans come separately, from AddContract or
    // DeleteKeepingSettlement. Call it before Tie, which looks the target claim up and reads its
    // name without a null check.
    CSaikens* NewClaim(int id, const char* name, int fee) {
        CSaikens* c = Claim(id, name, fee);
        Account(c, "7777777");
        return c;
    }
    // A further contract billed from October, its settlement plan beside its billing plan.
    void AddContract(int claimId, const char* name, int fee, int amount) {
        NewClaim(claimId, name, fee);
        auto* settlement = new CHensaiPlan;
        // Eight equal months from October 2023 reach May 2024, so at 25,000 the contract comes to
        // 200,000. The copy makes the settlement plan agree with the billing plan month by month,
        // which matters to the cases that later build the billing plans again from the settlement
        // plans.
        settlement->CopyFrom(*Plan(claimId, 2023, 10, {amount, amount, amount, amount, amount, amount, amount, amount}));
        cust.PlanList.Add(settlement);
    }
    // October paid and sent, November paid and built, December invoiced and open.
    void InvoiceThreeMonths() {
        // The order of payment fixes the receipt indexes the cases use later: October's receipt is
        // number 0 and November's number 1. PayMonth needs no earlier Bill, as neither month has
        // been invoiced at this point.
        PayMonth(2023, 10);
        // FlipRemittance is a toggle: this call marks 甲社's October as sent, and the same call made
        // again in a case takes it back. Only claim 1 is flipped, so every other creditor's
        // October is still unsent when a case goes on.
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
        PayMonth(2023, 11);
        // December is billed without a payment, so a tie meets one sent month, one collected month
        // and one open month of the same plan.
        ASSERT_NE(Bill(2023, 12), nullptr);
        Check("invoiced");
    }
    // A claim deleted, its settlement plan kept for the claim its billing plan is to be tied to (none: 0).
    void DeleteKeepingSettlement(int claimId, int tiedTo) {
        // The copy is taken before DeleteCreditor so that it doesn't depend on what the deletion
        // does to the claim's plans. One pointer is kept, so the loop counts on a single
        // settlement plan per claim.
        CHensaiPlan* kept = nullptr;
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claimId) {
                kept = new CHensaiPlan;
                kept->CopyFrom(*cust.PlanList[i]);
                // The copy may name a claim that doesn't exist yet: most cases delete with tiedTo
                // 9 and make claim 9 afterwards, so the check below runs with a settlement plan
                // whose claim is still to come.
                kept->claimId = tiedTo;
            }
        DeleteCreditor(claimId);
        // PlanList takes the copy over once it is added. With tiedTo 0 nothing takes it, so it is
        // freed here, and the deleted claim leaves its billing plan behind with no settlement plan
        // from this function.
        if (kept && tiedTo) cust.PlanList.Add(kept);
        else delete kept;
        Check("deleted");
    }
    // Ties the plan of from to to. Every line that changes its name is one of from's months (under
    // from's name or 不明, at from's fee and its month's amount) and takes to's name; every month the
    // plan billed has a line under to's name. faults gathers what breaks either.
    void Tie(int from, int to, const char* fromName, int fromFee) {
        // The same plan object is read again after the tie, so the pointer is fetched while the
        // plan can still be found under from. A failed ASSERT leaves only this function: the
        // remaining steps of the case still run.
        CHensaiPlan* plan = PlanOf(from);
        ASSERT_NE(plan, nullptr);
        const CString toName = cust.FindSaikensById(to)->credit.shortName;
        // Names are remembered by the address of each line, which works because a tie is expected
        // to rename lines in place. A line object made by the tie would have no entry here, would
        // count as renamed from nothing, and would be reported.
        std::map<const CBill*, CString> before;
        for (INT_PTR b = 0; b < cust.Demand.bills.GetSize(); ++b)
            for (INT_PTR k = 0; k < cust.Demand.bills[b]->lines.GetSize(); ++k)
                before[cust.Demand.bills[b]->lines[k]] = cust.Demand.bills[b]->lines[k]->Name;
        // Collected before the tie, since a tie to a claim with its own plan may change the months
        // this plan holds. Months are counted as year * 12 + month - 1: a plan from October 2023
        // starts at 24285, so k = 2 gives 24287, which is December 2023, and k = 3 gives 24288,
        // which is January 2024.
        std::vector<int> billed;
        for (INT_PTR k = 0; k < plan->monthFlags.GetSize(); ++k)
            if (plan->monthFlags[k] & kMonthBilled) billed.push_back(plan->startYear * 12 + plan->startMonth - 1 + (int)k);
        RetieBillingPlan(cust, *plan, to);
        Check("tied");
        std::ostringstream out;
        for (INT_PTR b = 0; b < cust.Demand.bills.GetSize(); ++b) {
            const CBillMonth& bill = *cust.Demand.bills[b];
            const int ym = bill.billMonth.year * 12 + bill.billMonth.month - 1;
            // Looked up in the plan as it stands after the tie. The index is negative for a month
            // the plan doesn't hold, and then no line of that invoice may change its name on this
            // plan's account.
            const int idx = PlanMonthIndex(*plan, ym / 12, ym % 12 + 1);
            for (INT_PTR k = 0; k < bill.lines.GetSize(); ++k) {
                const CBill& l = *bill.lines[k];
                const CString was = before[&l];
                if (was == l.Name) continue;
                // The fee compared is the one the line was invoiced at, passed in by the case, not
                // the fee of the claim now paid. When 甲社 at 440 is tied to 丙社 without a fee, a
                // renamed line must still read 440, so a tie that rewrote the fee would be
                // reported.
                bool own = (was == fromName || was == "不明") && l.Fee == fromFee && l.Name == toName && idx >= 0 &&
                           plan->monthAmounts[idx] == l.Val;
                // A deleted creditor's line (不明) named once no deleted creditor's plan is left: the
                // claim whose plan holds its month at its amount and fee, tied earlier.
                for (INT_PTR i = 0; !own && was == "不明" && i < cust.Demand.plans.GetSize(); ++i) {
                    const CHensaiPlan* p = cust.Demand.plans[i];
                    // Plans tied to no claim, or to a claim no longer on the list, give a null
                    // claim and then index -1, so they can't account for a renamed line. Only a
                    // plan whose creditor exists can.
                    const CSaikens* c = p->claimId ? cust.FindSaikensById(p->claimId) : nullptr;
                    const int at = c ? PlanMonthIndex(*p, ym / 12, ym % 12 + 1) : -1;
                    own = at >= 0 && at < p->monthAmounts.GetSize() && p->monthAmounts[at] == l.Val &&
                          c->transferFee == l.Fee && c->credit.shortName == l.Name;
                }
                // Faults are gathered as text instead of failing at once, so one run shows every
                // wrong line of every tie in the case.
                if (!own)
                    out << "month " << bill.billMonth.month << " " << was.GetString() << " " << l.Val << "+" << l.Fee
                        << " became " << l.Name.GetString() << "; ";
            }
        }
        // While a deleted creditor's plan is left to claim a 不明 line, none is named yet.
        bool orphans = false;
        // Worked out after the tie, so the plan just tied no longer counts once its claim exists.
        // A plan with claimId 0 has no creditor to have been deleted and is left out too.
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            orphans |= cust.Demand.plans[i]->claimId != 0 && !cust.FindSaikensById(cust.Demand.plans[i]->claimId);
        for (int ym : billed) {
            // The first pass sees only lines that changed, so a tie that renamed nothing would
            // pass it. This one asks for each month billed before the tie that a line exists and
            // carries the new name, with 不明 let through only while another deleted creditor's plan
            // is waiting.
            const CBill* l = InstalmentLineOfPlan(cust, *plan, ym / 12, ym % 12 + 1, kMonthBilled);
            if (!l || (l->Name != toName && !(orphans && l->Name == "不明")))
                out << "month " << ym % 12 + 1 << " billed under " << (l ? l->Name.GetString() : "no line") << "; ";
        }
        // Added to, not replaced, because a case may tie two or three times and the test reads the
        // text once at the end.
        faults += out.str();
    }

    std::string faults;  // what the tie did wrong to the lines
};

// The defaults let a plain case give only its name and steps. merged and unsent are read by the
// test after the steps have run: the first leaves out the closing comparison, the second is handed
// to it as the sum expected to stay behind.
struct CRetieCase {
    const char* name;
    std::function<void(RetiePlan&)> steps;  // up to and with the tie
    bool merged = false;  // the plan took the place of the other claim's: its invoices are corrected by hand
    LONGLONG unsent = 0;  // what a deleted creditor's plan left untied collected and never sent
};

// Cases are known by their position here, both in the test's number and in kRetieFaults, so add
// new ones at the end or adjust that list. The figures rest on 甲社 (claim 1) billing 25,000 with a
// fee of 440 and 乙社 (claim 2) billing 15,000 with none.
const CRetieCase kRetieCases[] = {
    // 甲社 still on the list.
    {"甲社 tied to 丙社 of its fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 tied to 丙社 without a fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 tied to a second contract of 甲社 without a plan", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "甲社", 440);
         // Old and new name are the same, so no line counts as renamed, and only the check that
         // each billed month has a line under 甲社 does any work in this tie.
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 tied to 乙社, which has its own plan", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.Tie(1, 2, "甲社", 440);
     }, true},
    {"甲社 tied to a second contract of 甲社 with its own plan", [](RetiePlan& t) {
         // Added before the invoices are made so that October to December bill both contracts. At
         // 20,000 its lines differ from claim 1's 25,000 by amount, though name and fee are the
         // same.
         t.AddContract(3, "甲社", 440, 20000);
         t.InvoiceThreeMonths();
         t.Tie(1, 3, "甲社", 440);
     }, true},
    // 甲社 deleted with its plan in place (its lines read 不明).
    {"甲社 deleted, tied to 丙社 of its fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 deleted, tied to 丙社 without a fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 deleted, tied to 乙社, which has its own plan", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
     }, true},
    {"甲社 deleted, tied to 丙社, the plans replaced by the latest ones", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         // The plans are built anew from the settlement plans, so the copy that
         // DeleteKeepingSettlement filed under claim 9 is what 丙社's plan is built from here.
         ASSERT_TRUE(ReplaceWithLatestPlans(t.cust));
         t.Check("replaced");
     }},
    {"甲社 deleted, tied to 丙社, cleared and built again", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }},
    {"cleared and built again, then 甲社 deleted and tied to 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         ClearCreditorPlans(t.cust);
         BuildBillingPattern(t.cust);
         t.Check("built again");
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"replaced by the latest plans, then 甲社 deleted and tied to 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         ASSERT_TRUE(ReplaceWithLatestPlans(t.cust));
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    // Two contracts of one name.
    {"two contracts of 甲社 at one amount, the first deleted and tied to 丙社", [](RetiePlan& t) {
         // Name and amount match claim 1's, so each month holds 25,000+440 and 25,000+0, and the
         // fee alone tells which line belongs to the tied plan. The next case ties the other of
         // the two.
         t.AddContract(3, "甲社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"two contracts of 甲社 at one amount, the second deleted and tied to 丙社", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(3, 9, "甲社", 0);
     }},
    {"two deleted creditors of one amount, the first tied to 丙社", [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         // With 0 no settlement plan is kept, and 丁社's billing plan stays without a creditor.
         // During the first tie below it is the plan still waiting, so lines reading 不明 are
         // accepted until the second tie.
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "戊社", 0);
         // Here lines of the first tie may be named too. A 不明 line of November at 25,000+440 fails
         // the fee test for 丁社 (0), but claim 9's plan holds November at 25,000 and its fee is
         // 440, so the name 丙社 is accepted for it.
         t.Tie(3, 10, "丁社", 0);
     }},
    // Tied again, beside a deleted creditor's plan, with receipts taken back.
    {"甲社 tied to 丙社 without a fee beside a deleted creditor's plan", [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "戊社", 0);
         t.Tie(3, 10, "丁社", 0);
     }},
    {"甲社 tied to 丙社 without a fee, then to 丁社 of its fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "丁社", 440);
         t.Tie(9, 10, "丙社", 440);
     }},
    {"甲社 tied to 丙社 without a fee, then back to 甲社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         // The fee given is 440 although claim 9 has none: the lines were invoiced at 440 under
         // 甲社, and the first tie changed their name only.
         t.Tie(9, 1, "丙社", 440);
     }},
    {"甲社 tied to 丙社 without a fee, 丙社 deleted and tied to 丁社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         t.DeleteKeepingSettlement(9, 10);
         t.NewClaim(10, "丁社", 0);
         t.Tie(9, 10, "丙社", 440);
     }},
    {"甲社 tied to a second contract of 乙社 without a fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "乙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"November's receipt taken back, then 甲社 tied to 丙社 without a fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         // Receipt 1 is November's, as October was paid first. The month is then invoiced but open
         // when the tie comes, like December.
         ASSERT_TRUE(CancelReceipt(t.cust, 1));
         t.Check("taken back");
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 tied to 丙社 without a fee, then November's receipt taken back", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         ASSERT_TRUE(CancelReceipt(t.cust, 1));
         t.Check("taken back");
     }},
    {"October's remittance taken back, then 甲社 tied to 丙社 without a fee", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         // A second flip of the remittance InvoiceThreeMonths sent, so October is collected but
         // unsent when the plan changes hands.
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, t.today));
         t.Check("unsent");
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    // As the settlement page reaches it: the plan's creditor deleted first.
    {"甲社 deleted, tied to 丙社, 丙社 deleted and tied to 丁社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         t.DeleteKeepingSettlement(9, 10);
         t.NewClaim(10, "丁社", 440);
         t.Tie(9, 10, "丙社", 0);
     }},
    {"甲社 deleted and entered again, tied to the new 甲社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "甲社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 deleted and entered again without a fee, tied to the new 甲社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "甲社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"two contracts of 甲社 at two amounts, the first deleted and tied to a new 甲社", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 15000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "甲社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"November's receipt taken back, then 甲社 deleted and tied to 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         ASSERT_TRUE(CancelReceipt(t.cust, 1));
         t.Check("taken back");
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"October's remittance taken back, then 甲社 deleted and tied to 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, t.today));
         t.Check("unsent");
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 deleted, tied to 乙社, whose October went out too", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, t.today));
         t.Check("乙社 sent");
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
     }, true},
    {"甲社 deleted, tied to 乙社, which has its own plan, then December paid and built", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
         t.PayMonth(2023, 12);
         t.Check("December paid");
     }, true},
    {"甲社 deleted and tied to 丙社, then December paid and built", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(1, 9, "甲社", 440);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         // December was invoiced before the tie, January was not, so its line is the first one
         // billed from the tied plan.
         t.PayMonth(2024, 1);
         t.Check("January paid");
     }},
    // Two deleted creditors of one name, and a deleted creditor named as a current one.
    {"two deleted contracts of 甲社 at two amounts, tied to 丙社 and 戊社", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "戊社", 0);
         t.Tie(3, 10, "甲社", 0);
     }},
    {"two deleted contracts of 甲社 at two amounts, the second deleted first, tied in turn", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(3, 9, "甲社", 0);
         t.NewClaim(10, "戊社", 440);
         t.Tie(1, 10, "甲社", 440);
     }},
    {"two deleted contracts of 甲社 at one amount and fee, tied to 丙社 and 戊社", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 440, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "戊社", 440);
         t.Tie(3, 10, "甲社", 440);
     }},
    {"two deleted contracts of 甲社, each tied to a new 甲社 entered again", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "甲社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "甲社", 0);
         t.Tie(3, 10, "甲社", 0);
     }},
    {"甲社 deleted beside a current 甲社 of another amount, which is tied to 丙社", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 0);
         t.NewClaim(9, "丙社", 0);
         t.Tie(3, 9, "甲社", 0);
         t.NewClaim(10, "戊社", 440);
         t.Tie(1, 10, "甲社", 440);
     }},
    {"甲社 deleted beside a current 甲社 of another amount, tied to it", [](RetiePlan& t) {
         t.AddContract(3, "甲社", 0, 30000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 3);
         t.Tie(1, 3, "甲社", 440);
     }, true},
    {"甲社 deleted and left, 乙社 tied to 丙社, December paid, then 甲社 tied to 戊社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 0);
         t.NewClaim(9, "丙社", 0);
         t.Tie(2, 9, "乙社", 0);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         t.NewClaim(10, "戊社", 440);
         t.Tie(1, 10, "甲社", 440);
     }},
    {"two deleted creditors, the first tied, December paid and built, then the second tied", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(2, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         t.NewClaim(10, "戊社", 0);
         t.Tie(2, 10, "乙社", 0);
     }},
    {"甲社 deleted and left, 乙社 deleted and tied to 丙社, cleared and built again", [](RetiePlan& t) {
         // 甲社's plan is never tied, so its money can't be sent. October went out before the
         // deletion, which leaves November and December at 25,000 + 440 each: 2 * 25,440 = 50,880
         // expected to remain.
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 0);
         t.DeleteKeepingSettlement(2, 9);
         t.NewClaim(9, "丙社", 0);
         t.Tie(2, 9, "乙社", 0);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 2 * 25440},
    {"two deleted creditors of one amount, the first tied to 丙社, cleared and built again", [](RetiePlan& t) {
         // The fee tells 丁社's lines from 甲社's, as both are 25,000. 丁社 stays untied and none of its
         // months was sent, October included, so three months without a fee remain: 3 * 25,000 =
         // 75,000.
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    // Tied to a claim whose own plan gives way after a month of it went out.
    {"two deleted creditors both tied to one new 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(2, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         // The first tie gave claim 9 a plan, so this second one meets a claim that already has
         // one. That makes it a merge, and the closing comparison is left out.
         t.Tie(2, 9, "乙社", 0);
     }, true},
    {"甲社 deleted, its October not sent, tied to 乙社, whose October went out", [](RetiePlan& t) {
         // InvoiceThreeMonths isn't used because it sends 甲社's October. Here 乙社's October goes out
         // instead, so the plan that gives way is the one with a sent month.
         t.PayMonth(2023, 10);
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, t.today));
         t.PayMonth(2023, 11);
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         t.Check("乙社 sent");
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
     }, true},
    // A current claim billing the tied plan's amount, beside a deleted creditor's plan left.
    {"甲社 deleted and tied to 丙社 beside current 丁社 of its amount, deleted 乙社 left, cleared and built again",
     [](RetiePlan& t) {
         // 丁社 bills 25,000+440 just as 甲社 does, and it is still on the list, so amount and fee
         // can't tell the lines apart and 丁社's must keep their name. The sum left over is 乙社's:
         // three unsent months of 15,000, or 45,000.
         t.AddContract(3, "丁社", 440, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(2, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 15000},
    {"甲社 deleted and tied to 丙社 beside current 丁社 of its amount, deleted 乙社 tied to 戊社 after", [](RetiePlan& t) {
         t.AddContract(3, "丁社", 440, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(1, 9);
         t.DeleteKeepingSettlement(2, 10);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         t.NewClaim(10, "戊社", 0);
         t.Tie(2, 10, "乙社", 0);
     }},
    // Tied to a claim whose own months were collected and not sent.
    {"甲社 deleted, nothing sent, tied to 乙社", [](RetiePlan& t) {
         t.PayMonth(2023, 10);
         t.PayMonth(2023, 11);
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         t.Check("paid");
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
         t.PayMonth(2023, 12);
         t.Check("December paid");
     }, true},
    {"甲社 deleted, its October not sent, tied to 乙社, whose October went out, cleared and built again", [](RetiePlan& t) {
         t.PayMonth(2023, 10);
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, t.today));
         t.PayMonth(2023, 11);
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
         t.PayMonth(2023, 12);
         t.Check("December paid");
     }, true},
    // 乙社's plan gone but its remittances left: the tied plan takes 乙社's months as a merge does.
    {"乙社's October sent and its plan gone, 甲社 deleted with October not sent, tied to 乙社", [](RetiePlan& t) {
         t.PayMonth(2023, 10);
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, t.today));
         t.PayMonth(2023, 11);
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         // Runs from the end because DeleteAt moves the later entries down. Without a settlement
         // plan, 乙社 gets no billing plan when the plans are built again, while its sent October
         // stays on record.
         for (INT_PTR i = t.cust.PlanList.GetSize() - 1; i >= 0; --i)
             if (t.cust.PlanList[i]->claimId == 2) t.cust.PlanList.DeleteAt(i);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again without 乙社");
         t.DeleteKeepingSettlement(1, 0);
         t.Tie(1, 2, "甲社", 440);
     }, true},
    // October's receipt taken back after November's money went out with October's remittance.
    {"甲社 spent ahead, deleted and tied to 丙社", [](RetiePlan& t) {
         t.SpendAhead(1);
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    {"甲社 spent ahead, deleted and tied to 丙社, cleared and built again", [](RetiePlan& t) {
         t.SpendAhead(1);
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }},
    {"甲社 spent ahead, deleted and tied to 乙社", [](RetiePlan& t) {
         t.SpendAhead(1);
         t.DeleteKeepingSettlement(1, 2);
         t.Tie(1, 2, "甲社", 440);
         // SpendAhead leaves October's receipt taken back, so October has to be paid a second
         // time, now with the merged plan in place.
         t.PayMonth(2023, 10);
         t.Check("October paid again");
     }, true},
    // A line of the tied plan's open invoice corrected by hand before the tie.
    {"甲社's December line cut to 20,000, then 甲社 deleted and tied to 丙社", [](RetiePlan& t) {
         t.InvoiceThreeMonths();
         CBillMonth* december = t.cust.FindBillMonth(CDate(2023, 12, 1));
         ASSERT_NE(december, nullptr);
         for (INT_PTR k = 0; k < december->lines.GetSize(); ++k)
             if (const CBill* l = december->lines[k]; l->Name == "甲社") {
                 // Only the amount changes; name, fee and comment are passed back as they were.
                 // Tie accepts a renamed line only at its plan month's amount, so December must
                 // stand at 20,000 in the plan as well for this case to pass.
                 ASSERT_TRUE(EditInvoiceLine(t.cust, *december, k, l->Name, 20000, l->Fee, l->Comment));
                 break;
             }
         t.Check("December cut");
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
     }},
    // The fee each deleted creditor's plan kept at its deletion tells the 不明 lines of one amount apart,
    // whichever was deleted first.
    {"two deleted creditors of one amount, the second deleted first, the first tied to 丙社, cleared and built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         // 丁社 goes first here and 甲社 second, the reverse of the earlier case. Both leave 不明 lines
         // of 25,000 in the same months, 440 against no fee, and the outcome must not depend on
         // the order of deletion.
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    // December, still open when both were deleted, paid before the tie: the fee kept at the deletion stays.
    {"two deleted creditors of one amount, December paid after the deletions, the first tied to 丙社, cleared and built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    // Reopened after the deletions, the month keeps that fee: December's receipt taken back and
    // December paid again, or November's (paid before the deletions) taken back and left open.
    {"two deleted creditors of one amount, December paid, taken back and paid again, the first tied to 丙社, cleared and "
     "built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         // The last receipt is December's, as it was paid just before. The invoice itself stays,
         // so PayMonth can pay the same month again below.
         ASSERT_TRUE(CancelReceipt(t.cust, t.cust.Demand.receipts.GetSize() - 1, false));
         t.Check("December taken back");
         t.PayMonth(2023, 12);
         t.Check("December paid again");
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    {"two deleted creditors of one amount, 甲社's December line typed again after 丁社's, December paid after the "
     "deletions, the first tied to 丙社, cleared and built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         CBillMonth* december = t.cust.FindBillMonth(CDate(2023, 12, 1));
         ASSERT_NE(december, nullptr);
         for (INT_PTR k = 0; k < december->lines.GetSize(); ++k)
             if (december->lines[k]->Name == "甲社") {
                 // The loop stops at once because removing a line shifts the ones after it. Adding
                 // the line again below puts it behind 丁社's, so the order of the two 25,000 lines
                 // no longer follows the order of the claims.
                 DeleteInvoiceLine(t.cust, *december, k);
                 break;
             }
         ASSERT_TRUE(AddInvoiceLine(t.cust, *december, "甲社", 25000, 440, ""));
         t.Check("typed again");
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    {"two creditors of one amount, the first deleted, December paid, then the second deleted, the first tied to 丙社, "
     "cleared and built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         // December is still open when 甲社 is deleted and already paid when 丁社 is, so the two plans
         // are left with that month in different states.
         t.DeleteKeepingSettlement(1, 9);
         t.PayMonth(2023, 12);
         t.Check("December paid");
         t.DeleteKeepingSettlement(3, 0);
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    {"two deleted creditors of one amount, November taken back after the deletions and paid again, the first tied to "
     "丙社, cleared and built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         // Receipt 1 is November's, paid while both creditors were still on the list, so a month
         // collected before the deletions is opened again after them.
         ASSERT_TRUE(CancelReceipt(t.cust, 1, false));
         t.Check("November taken back");
         t.PayMonth(2023, 11);
         t.Check("November paid again");
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
    {"two deleted creditors of one amount, November taken back after the deletions, the first tied to 丙社, cleared and "
     "built again",
     [](RetiePlan& t) {
         t.AddContract(3, "丁社", 0, 25000);
         t.InvoiceThreeMonths();
         t.DeleteKeepingSettlement(3, 0);
         t.DeleteKeepingSettlement(1, 9);
         // November is not paid again in the steps. It is still among the three months expected to
         // remain for 丁社, since closing the case pays every invoice left open.
         ASSERT_TRUE(CancelReceipt(t.cust, 1, false));
         t.Check("November taken back");
         t.NewClaim(9, "丙社", 440);
         t.Tie(1, 9, "甲社", 440);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built again");
     }, false, 3 * 25000},
};

// The parameter is an index into kRetieCases, not the case itself, so a failing test is listed by
// a number and the messages add the case's name.
class Retied : public RetiePlan, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(Retied, OnlyThePlansLinesTakeTheNewNameAndEachCreditorGetsItsLines) {
    const CRetieCase& c = kRetieCases[GetParam()];
    // A failed ASSERT inside the steps returns from that lambda only, so the checks below still
    // run on whatever state it left.
    c.steps(*this);
    EXPECT_EQ(faults, "") << c.name;
    // Remittances are built after the last tie so that months collected under the old creditor are
    // made out to the claim now paid before the case is closed.
    BuildRemittances(cust);
    Check("built");
    if (!c.merged) {
        // Close pays what is still open and returns a text of the differences, none when each
        // creditor was sent what was invoiced for it. Merged cases skip it, as their invoices need
        // a correction by hand first, but they still go through every Check and the line tests in
        // Tie.
        EXPECT_EQ(Close(c.unsent), "") << c.name;
    }
}

namespace {

// Splits the table in two: with faulty false it returns the positions not listed, with true the
// listed ones. For a list holding 3, the first call gives 0, 1, 2, 4 and so on, and the second
// gives 3 alone, so each case falls in exactly one suite.
std::vector<int> RetieCases(const std::vector<int>& faults, bool faulty) {
    std::vector<int> cases;
    for (int i = 0; i < (int)std::size(kRetieCases); ++i)
        if ((std::find(faults.begin(), faults.end(), i) != faults.end()) == faulty) cases.push_back(i);
    return cases;
}

// Left disabled: none now.
const std::vector<int> kRetieFaults = {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, Retied, ::testing::ValuesIn(RetieCases(kRetieFaults, false)));
// GoogleTest skips suites whose name starts with DISABLED_ unless told to run them, so a listed
// case still compiles and can be run on request. With the list empty this suite holds no tests and
// the one above holds all cases.
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, Retied, ::testing::ValuesIn(RetieCases(kRetieFaults, true)));
