// Claims of one creditor name replaced, plans replaced by the latest ones and creditors deleted,
// over 請求予定をクリア and outside it: which invoice lines each claim keeps, and what each creditor
// has been sent once every invoice is paid.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "core/Archive.h"
#include "core/File.h"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace billingtest;

namespace {

class ReplaceInWindow : public SpentAhead {
public:
    using MoneyChecked::PayMonth;
    using MoneyChecked::PlanOf;
    using RemittanceMoney::Account;
    CSaikens* MakeClaim(int id, const char* name, int fee) { return Claim(id, name, fee); }
    // The settlement plan of a claim.
    const CHensaiPlan* SettlementOf(int claimId) const {
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == claimId) return cust.PlanList[i];
        return nullptr;
    }
    // A further contract of 乙社: its settlement plan and its billing plan (a down payment billed the
    // month before the settlement plan's start).
    // The index of a month's line under name with amount and fee, -1 when none.
    INT_PTR LineOf(int month, const char* name, int amount, int fee) const {
        const CBillMonth* b = cust.FindBillMonth(CDate(2023 + (month - 1) / 12, (month - 1) % 12 + 1, 1));
        for (INT_PTR k = 0; b && k < b->lines.GetSize(); ++k)
            if (b->lines[k]->Name == name && b->lines[k]->Val == amount && b->lines[k]->Fee == fee &&
                b->lines[k]->DummyFlag != 1)
                return k;
        return -1;
    }
    CBillMonth* Month(int month) { return cust.FindBillMonth(CDate(2023 + (month - 1) / 12, (month - 1) % 12 + 1, 1)); }
    // A month's line under name with amount and fee edited to another amount.
    void EditLine(int month, const char* name, int amount, int fee, int to) {
        const INT_PTR k = LineOf(month, name, amount, fee);
        ASSERT_GE(k, 0) << month << " " << name << " " << amount << "+" << fee;
        const CBill& l = *Month(month)->lines[k];
        ASSERT_TRUE(EditInvoiceLine(cust, *Month(month), k, l.Name, to, l.Fee, l.Comment));
    }
    void DeleteLine(int month, const char* name, int amount, int fee) {
        const INT_PTR k = LineOf(month, name, amount, fee);
        ASSERT_GE(k, 0);
        DeleteInvoiceLine(cust, *Month(month), k);
    }
    void BillMonths(std::initializer_list<int> months) {
        for (int m : months)
            if (!Month(m)) {
                ASSERT_NE(Bill(2023 + (m - 1) / 12, (m - 1) % 12 + 1), nullptr);
            }
    }
};

// Claim 3 of 乙社 replaced by 丁社 while the plans are cleared, beside claim 2 (乙社, no fee, 15,000)
// and maybe claim 4: the line that must carry 丁社 afterwards, and none other.
struct CReplaceCase {
    const char* name;
    int fee3, amount3, start3, down3;      // claim 3's contract
    int fee4, amount4;                     // claim 4's (none when amount4 is 0)
    std::vector<int> billed;               // invoices made, October paid and built first
    std::function<void(ReplaceInWindow&)> edit;  // in the window, before the replace
    int month, amount, fee;                // the line claim 3 holds that must carry 丁社
    int november2;                         // what claim 2 is sent for November
};

const CReplaceCase kReplaceCases[] = {
    {"claim 2's November line cut to 10,000", 440, 15000, 10, 0, 0, 0, {10, 11},
     [](ReplaceInWindow& t) { t.EditLine(11, "乙社", 15000, 0, 10000); }, 11, 15000, 440, 10000},
    {"claim 2's November line cut to 10,000, claim 3 at 20,000", 440, 20000, 10, 0, 0, 0, {10, 11},
     [](ReplaceInWindow& t) { t.EditLine(11, "乙社", 15000, 0, 10000); }, 11, 20000, 440, 10000},
    {"claim 3's November line taken off, claim 2's cut to 12,000", 440, 15000, 10, 0, 0, 0, {10, 11},
     [](ReplaceInWindow& t) {
         t.DeleteLine(11, "乙社", 15000, 440);
         t.EditLine(11, "乙社", 15000, 0, 12000);
     },
     0, 0, 0, 12000},
    {"claim 3 starting in December, claim 2's November line cut to 12,000", 440, 15000, 12, 0, 0, 0, {10, 11, 12},
     [](ReplaceInWindow& t) { t.EditLine(11, "乙社", 15000, 0, 12000); }, 12, 15000, 440, 12000},
    {"three contracts, claim 4 at claim 3's fee and amount", 440, 15000, 10, 0, 440, 15000, {10, 11},
     [](ReplaceInWindow&) {}, 11, 15000, 440, 15000},
    {"three contracts, claim 4 at claim 2's fee, claim 3 at 20,000", 440, 20000, 10, 0, 0, 15000, {10, 11},
     [](ReplaceInWindow&) {}, 11, 20000, 440, 15000},
    {"three contracts, claim 4's November line cut to 10,000", 440, 15000, 10, 0, 880, 15000, {10, 11},
     [](ReplaceInWindow& t) { t.EditLine(11, "乙社", 15000, 880, 10000); }, 11, 15000, 440, 15000},
    {"three contracts of one fee, claim 2's November line cut to 10,000", 0, 20000, 10, 0, 0, 30000, {10, 11},
     [](ReplaceInWindow& t) { t.EditLine(11, "乙社", 15000, 0, 10000); }, 11, 20000, 0, 10000},
    {"claim 3 with a down payment billed in October, left open", 440, 15000, 11, 30000, 0, 0, {10, 11},
     [](ReplaceInWindow&) {}, 10, 30000, 440, 15000},
    {"claim 3's November line taken off and added again before the clear", 440, 20000, 10, 0, 0, 0, {10, 11}, nullptr,
     11, 20000, 440, 15000},
    // Neither November line at its contract's amount and claim 3's fee changed since: claim 2's fee
    // alone tells its line, and the other is claim 3's.
    {"both November lines cut, claim 3's fee changed", 440, 15000, 10, 0, 0, 0, {10, 11},
     [](ReplaceInWindow& t) {
         t.EditLine(11, "乙社", 15000, 440, 5000);
         t.EditLine(11, "乙社", 15000, 0, 10000);
         t.cust.FindSaikensById(3)->transferFee = 880;
     },
     11, 5000, 440, 10000},
    // Claim 3's settlement plan now starts in December: no amount of its own tells its November line,
    // the fee only it of 乙社 bills does.
    {"claim 3's settlement plan moved to December", 440, 15000, 10, 0, 0, 0, {10, 11},
     [](ReplaceInWindow& t) {
         for (INT_PTR i = 0; i < t.cust.PlanList.GetSize(); ++i)
             if (t.cust.PlanList[i]->claimId == 3) t.cust.PlanList[i]->startMonth = 12;
     },
     11, 15000, 440, 15000},
};

class ReplacedInTheWindow : public ReplaceInWindow, public ::testing::WithParamInterface<int> {};

}  // namespace

// Claim 3's lines take 丁社 and no line of another claim does; once the plans are built again and every
// invoice is paid, each creditor (丁社 standing for the 乙社 it replaced) has been sent what was invoiced
// for it and claim 3's own line went to 丁社.
TEST_P(ReplacedInTheWindow, OnlyTheClaimsLinesTakeTheNewName) {
    const CReplaceCase& c = kReplaceCases[GetParam()];
    Contract(3, c.fee3, c.amount3, c.start3, c.down3);
    if (c.amount4) Contract(4, c.fee4, c.amount4);
    if (!c.down3) {
        PayMonth(2023, 10);
    }
    BillMonths({10});
    for (int m : c.billed) BillMonths({m});
    if (!c.edit) {
        DeleteLine(11, "乙社", c.amount3, c.fee3);
        ASSERT_TRUE(AddInvoiceLine(cust, *Month(11), "乙社", c.amount3, c.fee3, ""));
    }
    Check("billed");
    ClearCreditorPlans(cust);
    Check("cleared");
    if (c.edit) c.edit(*this);
    Check(c.name);
    ReplaceCreditor(3, 7, "丁社");
    aliases["丁社"] = "乙社";
    // Every 丁社 line is one of claim 3's: its amount (or its down payment) and its fee.
    for (int m : c.billed)
        for (INT_PTR k = 0; Month(m) && k < Month(m)->lines.GetSize(); ++k) {
            const CBill& l = *Month(m)->lines[k];
            if (l.Name != "丁社") continue;
            EXPECT_TRUE((l.Val == c.amount3 || l.Val == c.down3 || (m == c.month && l.Val == c.amount)) && l.Fee == c.fee3)
                << c.name << ": month " << m << " gave 丁社 " << l.Val << "+" << l.Fee;
        }
    if (c.month) {
        EXPECT_GE(LineOf(c.month, "丁社", c.amount, c.fee), 0) << c.name;
    }
    BuildBillingPattern(cust);
    Check("built again");
    BuildRemittances(cust);
    Check("remittances built");
    EXPECT_EQ(Close(), "") << c.name;
    // 丁社 was sent claim 3's own line of the month.
    const CSendPlan* r = c.month ? cust.FindRemittance(7, 2023 + (c.month - 1) / 12, (c.month - 1) % 12 + 1) : nullptr;
    if (c.month) {
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->Val, c.amount) << c.name;
        EXPECT_EQ(r->Fee, c.fee) << c.name;
    }
    const CSendPlan* r2 = cust.FindRemittance(2, 2023, 11);
    ASSERT_NE(r2, nullptr) << c.name;
    EXPECT_EQ(r2->Val, c.november2) << c.name;
    EXPECT_EQ(r2->Fee, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedInTheWindow, ::testing::Range(0, (int)std::size(kReplaceCases)));

// Outside the window (the plans in place) a replace renames only what the plans tell: claim 3's own
// lines, whatever was edited beside them.
TEST_F(ReplaceInWindow, ReplacedWithPlansInPlaceNamesTheMatchedLinesOnly) {
    Contract(3, 440, 15000);
    Contract(4, 0, 20000);
    PayMonth(2023, 10);
    BillMonths({11});
    EditLine(11, "乙社", 15000, 0, 10000);
    std::vector<std::string> before;
    for (int m : {10, 11})
        for (INT_PTR k = 0; k < Month(m)->lines.GetSize(); ++k)
            before.push_back(std::string(Month(m)->lines[k]->Name.GetString()) + " " + std::to_string(Month(m)->lines[k]->Val) +
                             "+" + std::to_string(Month(m)->lines[k]->Fee));
    ReplaceCreditor(3, 7, "丁社");
    aliases["丁社"] = "乙社";
    size_t i = 0;
    for (int m : {10, 11})
        for (INT_PTR k = 0; k < Month(m)->lines.GetSize(); ++k, ++i) {
            const CBill& l = *Month(m)->lines[k];
            const std::string now = std::string(l.Name.GetString()) + " " + std::to_string(l.Val) + "+" + std::to_string(l.Fee);
            const bool claim3 = l.Val == 15000 && l.Fee == 440;
            EXPECT_EQ(now, claim3 ? "丁社 15000+440" : before[i]) << m;
        }
    Check("replaced");
    EXPECT_EQ(Close(), "");
}

namespace {

// 乙社's second contract (claim 3, 440 fee) whose billing plan was moved from its settlement plan's
// start: the plans replaced by the latest ones, in the window or with the plans in place.
struct CMovedCase {
    const char* name;
    int settlementStart, movedStart;   // months of 2023 (13: January 2024)
    std::vector<int> billed;           // invoices made and paid, in order
    bool cleared;                      // 請求予定をクリア first
    std::function<void(ReplaceInWindow&)> edit;  // before the replace
    bool replaced;                     // whether the replace is taken (else refused, the plans kept)
    int total3 = 60000;                // what claim 3's lines bill over the invoices (0: not told)
};

const CMovedCase kMovedCases[] = {
    {"moved a month later, in the window", 10, 11, {10, 11, 12, 13, 14}, true, [](ReplaceInWindow&) {}, true},
    {"moved a month later, plans in place, February invoiced", 10, 11, {10, 11, 12, 13, 14}, false, [](ReplaceInWindow&) {},
     true},
    {"moved a month later, plans in place, nothing of it invoiced beyond", 10, 11, {10}, false, [](ReplaceInWindow&) {}, true, 0},
    {"moved two months later, in the window, December and January invoiced", 10, 12, {10, 11, 12, 13}, true,
     [](ReplaceInWindow&) {}, true},
    // The plans replaced are built at their settlement plans' totals: the 3,000 cut from December is
    // billed in a later month.
    {"moved two months later, in the window, December's 乙社 line cut", 10, 12, {10, 11, 12, 13}, true,
     [](ReplaceInWindow& t) { t.EditLine(12, "乙社", 15000, 440, 12000); }, true},
    {"moved a month later, in the window, the fee plan made again", 10, 11, {10, 11, 12, 13, 14}, true,
     [](ReplaceInWindow& t) { ASSERT_TRUE(RebuildFeePlan(t.cust)); }, true},
    {"moved a month later, plans in place, the fee plan made again", 10, 11, {10, 11, 12}, false,
     [](ReplaceInWindow& t) { ASSERT_TRUE(RebuildFeePlan(t.cust)); }, true, 0},
    {"moved two months earlier, in the window, claim 4 of 乙社 at 440", 12, 10, {10, 11}, true,
     [](ReplaceInWindow& t) { t.Contract(4, 440, 15000, 10); }, true, 0},
};

class MovedThenReplaced : public ReplaceInWindow, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(MovedThenReplaced, InvoicedLinesKeepTheirMonths) {
    const CMovedCase& c = kMovedCases[GetParam()];
    Contract(3, 440, 15000, c.settlementStart);
    PlanOf(3)->startYear = 2023 + (c.movedStart - 1) / 12;
    PlanOf(3)->startMonth = (c.movedStart - 1) % 12 + 1;
    for (int m : c.billed) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    Check("paid");
    if (c.cleared) ClearCreditorPlans(cust);
    c.edit(*this);
    Check(c.name);
    CHensaiPlan kept;
    if (PlanOf(3)) kept.CopyFrom(*PlanOf(3));
    const INT_PTR plans = cust.Demand.plans.GetSize();
    EXPECT_EQ(ReplaceWithLatestPlans(cust), c.replaced) << c.name;
    Check("replaced");
    if (!c.replaced) {
        ASSERT_NE(PlanOf(3), nullptr);
        EXPECT_EQ(cust.Demand.plans.GetSize(), plans);
        EXPECT_EQ(PlanOf(3)->startMonth, kept.startMonth);
        EXPECT_EQ(PlanOf(3)->startYear, kept.startYear);
    }
    // Every paid month of claim 3 is held collected or remitted by its plan, at its line's amount.
    for (int m : c.billed) {
        const int y = 2023 + (m - 1) / 12, mo = (m - 1) % 12 + 1;
        if (PlanMonthIndex(kept.monthAmounts.GetSize() ? kept : *PlanOf(3), y, mo) < 0 || c.cleared) continue;
        const int idx = PlanMonthIndex(*PlanOf(3), y, mo);
        EXPECT_GE(idx, 0) << c.name << ": month " << m << " lost";
    }
    BuildRemittances(cust);
    Check("built");
    // The next invoices bill no month of claim 3 a second time: its plan holds four months of 15,000.
    LONGLONG billed3 = 0;
    for (int m = 10; m <= 17; ++m) {
        if (!Month(m)) {
            ASSERT_NE(Bill(2023 + (m - 1) / 12, (m - 1) % 12 + 1), nullptr);
        }
        for (INT_PTR k = 0; k < Month(m)->lines.GetSize(); ++k)
            if (Month(m)->lines[k]->Name == "乙社" && Month(m)->lines[k]->Fee == 440) billed3 += Month(m)->lines[k]->Val;
    }
    Check("billed on");
    if (c.total3) {
        EXPECT_EQ(billed3, c.total3) << c.name;
    }
    EXPECT_EQ(Close(), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedThenReplaced, ::testing::Range(0, (int)std::size(kMovedCases)));

namespace {

// A creditor deleted: in the window or with its plan in place, with remittances sent and unsent.
struct CDeleteCase {
    const char* name;
    std::function<void(ReplaceInWindow&)> steps;
    LONGLONG extra;  // what the deposit holds of the deleted creditor's lines (the client's again)
};

const CDeleteCase kDeleteCases[] = {
    {"October sent, November built unsent, cleared, deleted", [](ReplaceInWindow& t) {
         t.PayMonth(2023, 10);
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         t.PayMonth(2023, 11);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         t.DeleteCreditor(1);
         t.Check("deleted");
         BuildBillingPattern(t.cust);
     }, 25440},
    {"October built, cleared, deleted, 甲社 made again under the same name", [](ReplaceInWindow& t) {
         t.PayMonth(2023, 10);
         t.BillMonths({11});
         ClearCreditorPlans(t.cust);
         auto* settlement = new CHensaiPlan;
         settlement->CopyFrom(*t.SettlementOf(1));
         settlement->claimId = 8;
         t.DeleteCreditor(1);
         t.Check("deleted");
         t.Account(t.MakeClaim(8, "甲社", 440), "8888888");
         t.cust.PlanList.Add(settlement);
         BuildBillingPattern(t.cust);
     }, 50880},
    {"deleted with its plan in place, the plan tied to 丙社, no clear", [](ReplaceInWindow& t) {
         t.PayMonth(2023, 10);
         t.PayMonth(2023, 11);
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         auto* settlement = new CHensaiPlan;
         settlement->CopyFrom(*t.SettlementOf(1));
         settlement->claimId = 9;
         t.DeleteCreditor(1);
         t.cust.PlanList.Add(settlement);
         t.Check("deleted");
         t.Account(t.MakeClaim(9, "丙社", 440), "9999999");
         ASSERT_NE(t.PlanOf(1), nullptr);
         RetieBillingPlan(t.cust, *t.PlanOf(1), 9);
         t.Check("tied");
         t.aliases["丙社"] = "不明";
     }, 0},
    {"deleted with its plan in place, the plan tied to 丙社, then cleared and built again", [](ReplaceInWindow& t) {
         t.PayMonth(2023, 10);
         t.PayMonth(2023, 11);
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         auto* settlement = new CHensaiPlan;
         settlement->CopyFrom(*t.SettlementOf(1));
         settlement->claimId = 9;
         t.DeleteCreditor(1);
         t.cust.PlanList.Add(settlement);
         t.Check("deleted");
         t.Account(t.MakeClaim(9, "丙社", 440), "9999999");
         ASSERT_NE(t.PlanOf(1), nullptr);
         RetieBillingPlan(t.cust, *t.PlanOf(1), 9);
         t.Check("tied");
         t.aliases["丙社"] = "不明";
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
     }, 0},
    {"spent ahead, cleared, deleted, 甲社 made again", [](ReplaceInWindow& t) {
         t.SpendAhead(1);
         ClearCreditorPlans(t.cust);
         auto* settlement = new CHensaiPlan;
         settlement->CopyFrom(*t.SettlementOf(1));
         settlement->claimId = 8;
         t.DeleteCreditor(1);
         t.Check("deleted");
         t.Account(t.MakeClaim(8, "甲社", 440), "8888888");
         t.cust.PlanList.Add(settlement);
         BuildBillingPattern(t.cust);
     }, 25440},
};

class DeletedCreditor : public ReplaceInWindow, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(DeletedCreditor, TheDepositKeepsOnlyTheClientsMoney) {
    const CDeleteCase& c = kDeleteCases[GetParam()];
    c.steps(*this);
    Check(c.name);
    BuildRemittances(cust);
    Check("built");
    EXPECT_EQ(Close(c.extra), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletedCreditor, ::testing::Range(0, (int)std::size(kDeleteCases)));

// The same tie built again rather than replaced: claim 3's plan, moved two months later, has only
// December and January invoiced, which its settlement plan's start holds as well as the moved one:
// the start 請求予定をクリア kept tells them apart.
TEST_F(ReplaceInWindow, MovedPlanBuiltAgainBillsItsWholeTotal) {
    Contract(3, 440, 15000, 10);
    PlanOf(3)->startMonth = 12;
    for (int m : {10, 11, 12, 13}) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    ClearCreditorPlans(cust);
    BuildBillingPattern(cust);
    Check("built again");
    LONGLONG billed3 = 0;
    for (int m = 10; m <= 17; ++m) {
        if (!Month(m)) {
            ASSERT_NE(Bill(2023 + (m - 1) / 12, (m - 1) % 12 + 1), nullptr);
        }
        for (INT_PTR k = 0; k < Month(m)->lines.GetSize(); ++k)
            if (Month(m)->lines[k]->Name == "乙社" && Month(m)->lines[k]->Fee == 440) billed3 += Month(m)->lines[k]->Val;
    }
    EXPECT_EQ(billed3, 60000);
    EXPECT_EQ(Close(), "");
}

namespace {

// The text the settlement plan held, and whether claim 3 bills under 乙社 beside claim 2 (the months
// they share keep their billed amounts too) or under a name of its own.
class KeptStart : public ReplaceInWindow, public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

}  // namespace

// The start 請求予定をクリア keeps on the settlement plan sits beside whatever its text held (another
// build's file may hold any), reads as no line fee, is read again at each clear and leaves the plans
// built again without it. Beside another contract of the name, the amounts of the months they share
// are kept in front as well; under a name of its own, nothing else is.
TEST_P(KeptStart, LeavesThePlanTextAsItWas) {
    const std::string before = std::get<0>(GetParam());
    const bool shared = std::get<1>(GetParam());
    Contract(3, 440, 15000, 10);
    if (!shared) cust.FindSaikensById(3)->credit.shortName = "丙社";
    PlanOf(3)->startMonth = 12;
    for (int m : {10, 11, 12, 13}) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    CHensaiPlan* settlement = nullptr;
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i]->claimId == 3) settlement = cust.PlanList[i];
    ASSERT_NE(settlement, nullptr);
    settlement->planText = before.c_str();
    for (int round = 0; round < 2; ++round) {
        ClearCreditorPlans(cust);
        Check("cleared");
        EXPECT_EQ(KeptMovedStart(*settlement, 2023 * 12 + 9), 2023 * 12 + 11);
        EXPECT_EQ(KeptLineFee(*settlement, 2023, 10), -1);
        EXPECT_EQ(WithoutMovedStart(settlement->planText).str(), (shared ? "B202312=15000;B202401=15000;" : "") + before);
        BuildBillingPattern(cust);
        Check("built again");
        ASSERT_NE(PlanOf(3), nullptr);
        EXPECT_EQ(PlanOf(3)->startMonth, 12);
        // The line fees its collected months keep go in front of the text it was built with.
        const std::string text = PlanOf(3)->planText.str();
        EXPECT_EQ(WithoutMovedStart(PlanOf(3)->planText).str(), text);
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), before.size())), before);
    }
    EXPECT_EQ(Close(), "");
}

INSTANTIATE_TEST_SUITE_P(Texts, KeptStart,
                         ::testing::Combine(::testing::Values("", "メモ", "メモ;x", "S2023", "S202310>2023"), ::testing::Bool()));

namespace {

// Claim 3's plan moved two months later, as above, cleared and built again; then a clerk's steps
// before the plans are built (while) and after (then), and cleared and built once more.
struct CKeptStartCase {
    const char* name;
    std::function<void(ReplaceInWindow&)> whileCleared, thenBuilt;
};

void ReadBackCase(CCust& cust) {
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE> bytes = out.Data();
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CCust read;
    read.Serialize(ar);
    cust.CopyFrom(read);
}

const CKeptStartCase kKeptStartCases[] = {
    {"cleared twice before the plans are built", [](ReplaceInWindow& t) { ClearCreditorPlans(t.cust); }, nullptr},
    {"written to its file and read back while cleared", [](ReplaceInWindow& t) { ReadBackCase(t.cust); }, nullptr},
    {"written to its file and read back once built", nullptr, [](ReplaceInWindow& t) { ReadBackCase(t.cust); }},
    {"February billed and paid once built", nullptr, [](ReplaceInWindow& t) { t.PayMonth(2024, 2); }},
};

class KeptStartLater : public ReplaceInWindow, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(KeptStartLater, TheMovedPlanStillBillsItsWholeTotal) {
    const CKeptStartCase& c = kKeptStartCases[GetParam()];
    Contract(3, 440, 15000, 10);
    PlanOf(3)->startMonth = 12;
    for (int m : {10, 11, 12, 13}) PayMonth(2023 + (m - 1) / 12, (m - 1) % 12 + 1);
    ClearCreditorPlans(cust);
    Check("cleared");
    if (c.whileCleared) c.whileCleared(*this);
    Check("while cleared");
    BuildBillingPattern(cust);
    Check("built again");
    if (c.thenBuilt) c.thenBuilt(*this);
    Check("then");
    ClearCreditorPlans(cust);
    Check("cleared again");
    BuildBillingPattern(cust);
    Check("built once more");
    ASSERT_NE(PlanOf(3), nullptr) << c.name;
    EXPECT_EQ(PlanOf(3)->startMonth, 12) << c.name;
    LONGLONG billed3 = 0;
    for (int m = 10; m <= 17; ++m) {
        if (!Month(m)) {
            ASSERT_NE(Bill(2023 + (m - 1) / 12, (m - 1) % 12 + 1), nullptr);
        }
        for (INT_PTR k = 0; k < Month(m)->lines.GetSize(); ++k)
            if (Month(m)->lines[k]->Name == "乙社" && Month(m)->lines[k]->Fee == 440) billed3 += Month(m)->lines[k]->Val;
    }
    EXPECT_EQ(billed3, 60000) << c.name;
    EXPECT_EQ(Close(), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptStartLater, ::testing::Range(0, (int)std::size(kKeptStartCases)));
