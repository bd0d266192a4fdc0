// A claim that spent a month's money ahead (a remittance of a month whose receipt was taken back went
// out on it) over 請求予定をクリア and the plans built again: what it owes, what the deposit holds in the
// meantime, and what each creditor has been sent once every invoice is paid, checked to the yen after
// every step.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace billingtest;

namespace {

// Steps a clerk may take between 請求予定をクリア and the plans built again, with 甲社's November
// given back whole (November's money left with October's remittance) and December invoiced.
const struct {
    const char* name;
    std::function<void(SpentAhead&)> step;
} kInTheWindow[] = {
    {"nothing", [](SpentAhead&) {}},
    {"remittances built", [](SpentAhead& t) { BuildRemittances(t.cust); }},
    {"October paid", [](SpentAhead& t) {
         ASSERT_EQ(PostReceipt(t.cust, CDate(2023, 12, 28), (int)t.cust.FindBillMonth(CDate(2023, 10, 1))->GetTotal(1),
                               CObvention::kTransfer, "", ""),
                   1);
         BuildRemittances(t.cust);
     }},
    {"入金済みにする on December", [](SpentAhead& t) {
         MarkInvoicesPaid(t.cust, {t.BillIndex(2023, 12)});
         BuildRemittances(t.cust);
     }},
    {"入金済みにする on October and December", [](SpentAhead& t) {
         MarkInvoicesPaid(t.cust, {t.BillIndex(2023, 10), t.BillIndex(2023, 12)});
         BuildRemittances(t.cust);
     }},
    {"quick receipt for December", [](SpentAhead& t) {
         QuickReceipt(t.cust, CDate(2023, 12, 1), CDate(2023, 12, 28), CObvention::kTransfer, t.counter);
     }},
    {"a payment paying ahead", [](SpentAhead& t) {
         PostReceiptPayingAhead(t.cust, CDate(2024, 3, 15), 160000, CObvention::kBroughtIn, "", t.counter);
         BuildRemittances(t.cust);
     }},
    {"a receipt short of October and the deposit", [](SpentAhead& t) {
         PostReceipt(t.cust, CDate(2023, 12, 28), 20000, CObvention::kTransfer, "", "");
         BuildRemittances(t.cust);
     }},
    {"October paid and taken back", [](SpentAhead& t) {
         ASSERT_EQ(PostReceipt(t.cust, CDate(2023, 12, 28), (int)t.cust.FindBillMonth(CDate(2023, 10, 1))->GetTotal(1),
                               CObvention::kTransfer, "", ""),
                   1);
         BuildRemittances(t.cust);
         t.Check("October paid");
         ASSERT_TRUE(CancelReceipt(t.cust, t.cust.Demand.receipts.GetSize() - 1));
     }},
    {"November's receipt taken back", [](SpentAhead& t) { ASSERT_TRUE(CancelReceipt(t.cust, 0)); }},
    {"November's receipt line deleted", [](SpentAhead& t) {
         ASSERT_TRUE(DeleteLedgerLine(t.cust, FindReceiptLedgerLine(t.cust, *t.cust.Demand.receipts[0])));
     }},
    {"November's receipt line cut by 20,000", [](SpentAhead& t) {
         const INT_PTR line = FindReceiptLedgerLine(t.cust, *t.cust.Demand.receipts[0]);
         CDaifuku v;
         v.CopyFrom(*t.cust.Demand.ledger[line]);
         v.Val -= 20000;
         ASSERT_TRUE(CorrectLedgerLine(t.cust, line, v));
     }},
    {"October's sent line deleted", [](SpentAhead& t) {
         for (INT_PTR i = 0; i < t.cust.Demand.ledger.GetSize(); ++i) {
             int c = 0, y = 0, m = 0;
             if (LineNamesRemittance(*t.cust.Demand.ledger[i], c, y, m) && c == t.ahead) {
                 ASSERT_TRUE(DeleteLedgerLine(t.cust, i));
                 break;
             }
         }
     }},
    {"October flipped back to unsent", [](SpentAhead& t) { ASSERT_TRUE(FlipRemittance(t.cust, t.ahead, 2023, 10, CDate(2024, 3, 15))); }},
    {"the claim's fee changed to 880", [](SpentAhead& t) { t.cust.FindSaikensById(t.ahead)->transferFee = 880; }},
    {"the claim's November line fee edited to 880", [](SpentAhead& t) {
         CBillMonth* november = t.cust.FindBillMonth(CDate(2023, 11, 1));
         const CBill* own = InstalmentLineOf(t.cust, t.ahead, 2023, 11, 15000, kMonthBilled);
         for (INT_PTR k = 0; k < november->lines.GetSize(); ++k)
             if (november->lines[k]->Name == t.cust.FindSaikensById(t.ahead)->credit.shortName &&
                 (!own || november->lines[k] == own)) {
                 const CBill& l = *november->lines[k];
                 ASSERT_TRUE(EditInvoiceLine(t.cust, *november, k, l.Name, l.Val, 880, l.Comment));
                 break;
             }
     }},
    {"October's line of the claim cut to 20,000", [](SpentAhead& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         const CString name = t.cust.FindSaikensById(t.ahead)->credit.shortName;
         for (INT_PTR k = 0; k < october->lines.GetSize(); ++k)
             if (october->lines[k]->Name == name) {
                 const CBill& l = *october->lines[k];
                 // A line whose month went out is refused, as where its plan holds it.
                 CMessageBoxDriver::Instance().Reset();
                 if (!EditInvoiceLine(t.cust, *october, k, l.Name, 20000, l.Fee, l.Comment)) {
                     EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
                 }
                 break;
             }
     }},
    {"November's line of the claim cut to 10,000", [](SpentAhead& t) {
         CBillMonth* november = t.cust.FindBillMonth(CDate(2023, 11, 1));
         const CString name = t.cust.FindSaikensById(t.ahead)->credit.shortName;
         for (INT_PTR k = 0; k < november->lines.GetSize(); ++k)
             if (november->lines[k]->Name == name) {
                 const CBill& l = *november->lines[k];
                 ASSERT_TRUE(EditInvoiceLine(t.cust, *november, k, l.Name, 10000, l.Fee, l.Comment));
                 break;
             }
     }},
    {"October's invoice deleted", [](SpentAhead& t) { ASSERT_TRUE(DeleteInvoice(t.cust, t.BillIndex(2023, 10))); }},
    {"the clear given again", [](SpentAhead& t) { ClearCreditorPlans(t.cust); }},
    {"the fee plan made again", [](SpentAhead& t) { RebuildFeePlan(t.cust); }},
    {"甲社 replaced by 丁社", [](SpentAhead& t) { t.ReplaceCreditor(1, 7, "丁社"); t.aliases["丁社"] = "甲社"; }},
};

// The case the steps above start from: which claim spent ahead, and in what shape.
const struct {
    const char* name;
    int ahead;          // the claim that spent ahead
    bool second;        // 乙社 holds a second contract, claim 3 with a 440 fee
    bool oldLines;      // ledger lines without keys, as files written before they named their remittance
    bool oldAccounts;   // collected amounts without their fees (version 1) when the plans are cleared
} kShapes[] = {
    {"甲社 spent ahead", 1, false, false, false},
    {"乙社 spent ahead", 2, false, false, false},
    {"乙社's second contract spent ahead", 3, true, false, false},
    {"乙社's first contract spent ahead beside a second", 2, true, false, false},
    {"甲社 spent ahead, lines without keys", 1, false, true, false},
    {"甲社 spent ahead, accounts of version 1", 1, false, false, true},
};

class ClearWindow : public SpentAhead, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // Collected amounts as a file written before they held their months' fees.
    void OldAccounts() {
        for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i) {
            CCreditAccount& a = *cust.Demand.creditAccounts[i];
            a.collectedAmount = ClampToInt((LONGLONG)a.collectedAmount - CollectedFeeShare(cust, a.claimId));
            a.version = 1;
        }
    }
};

}  // namespace

// Whatever is done while no creditor plan exists, once the plans are built again (a month whose
// invoice is gone billed again) and every invoice is paid, each creditor has been sent each month
// once, nothing stays collected and the deposit holds only what the client paid beyond the invoices.
TEST_P(ClearWindow, EveryMonthIsSentOnceAtTheClose) {
    const auto& s = kInTheWindow[std::get<0>(GetParam())];
    const auto& shape = kShapes[std::get<1>(GetParam())];
    if (shape.second) {
        Account(Claim(3, "乙社", 440), "5555555");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(3, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    SpendAhead(shape.ahead);
    ASSERT_NE(Bill(2023, 12), nullptr);
    if (shape.oldAccounts) OldAccounts();
    if (shape.oldLines) ForgetLineKeys(cust);
    ClearCreditorPlans(cust);
    Check("cleared");
    s.step(*this);
    if (shape.oldLines) ForgetLineKeys(cust);
    Check(s.name);
    BuildBillingPattern(cust);
    Check("built again");
    for (int m : {10, 11, 12})
        if (!cust.FindBillMonth(CDate(2023, m, 1))) {
            ASSERT_NE(Bill(2023, m), nullptr);
        }
    BuildRemittances(cust);
    if (shape.oldLines) ForgetLineKeys(cust);
    Check("remittances built");
    EXPECT_EQ(Close(), "") << s.name << " / " << shape.name;
}

namespace {

// Every step over every shape.
std::vector<std::tuple<int, int>> WindowCases() {
    std::vector<std::tuple<int, int>> cases;
    for (int step = 0; step < (int)std::size(kInTheWindow); ++step)
        for (int shape = 0; shape < (int)std::size(kShapes); ++shape) cases.emplace_back(step, shape);
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(StepsAndShapes, ClearWindow, ::testing::ValuesIn(WindowCases()));

// 甲社, below zero after the clear by November's 25,440 that left with October, is deleted before
// the plans are built again: no plan takes November up. Once October is paid again 甲社 holds
// nothing, and the deposit keeps 甲社's November (the creditor gone, it is the client's).
TEST_F(SpentAhead, CreditorDeletedBelowZeroOwesNothingOnceOctoberIsPaid) {
    SpendAhead(1);
    ClearCreditorPlans(cust);
    Check("cleared");
    DeleteCreditor(1);
    Check("甲社 deleted");
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Close(25440), "");
    EXPECT_EQ(SentTo(1), 25000);
}

// The same with 甲社 deleted before the clear.
TEST_F(SpentAhead, CreditorDeletedBeforeTheClearOwesNothingOnceOctoberIsPaid) {
    SpendAhead(1);
    DeleteCreditor(1);
    Check("甲社 deleted");
    ClearCreditorPlans(cust);
    Check("cleared");
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Close(25440), "");
    EXPECT_EQ(SentTo(1), 25000);
}


namespace {

// A creditor deleted, the plans cleared or replaced and October's open invoice deleted, in any order.
const struct {
    const char* name;
    std::function<void(SpentAhead&)> step;
} kCreditorGone[] = {
    {"deleted, cleared, built, invoice deleted", [](SpentAhead& t) {
         t.DeleteCreditor(1);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
         t.Check("built");
         ASSERT_TRUE(DeleteInvoice(t.cust, t.BillIndex(2023, 10)));
     }},
    {"cleared, deleted, built, invoice deleted", [](SpentAhead& t) {
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         t.DeleteCreditor(1);
         BuildBillingPattern(t.cust);
         t.Check("built");
         ASSERT_TRUE(DeleteInvoice(t.cust, t.BillIndex(2023, 10)));
     }},
    {"invoice deleted, deleted, cleared, built", [](SpentAhead& t) {
         ASSERT_TRUE(DeleteInvoice(t.cust, t.BillIndex(2023, 10)));
         t.DeleteCreditor(1);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
     }},
    {"deleted, plans replaced, invoice deleted", [](SpentAhead& t) {
         t.DeleteCreditor(1);
         ASSERT_TRUE(ReplaceWithLatestPlans(t.cust));
         t.Check("replaced");
         ASSERT_TRUE(DeleteInvoice(t.cust, t.BillIndex(2023, 10)));
     }},
};

class CreditorGone : public SpentAhead, public ::testing::WithParamInterface<int> {};

}  // namespace

// 甲社's October went out on November's money and October's receipt was taken back; 甲社 is then
// deleted and October's open invoice deleted: the client never pays October again and 甲社 has had
// 25,000 for its one month paid. No plan of 甲社 is left to take its debt up: it must not stay below
// zero with the deposit holding money that left with the remittance.
TEST_P(CreditorGone, NothingOwedIsLeftInTheDeposit) {
    const auto& s = kCreditorGone[GetParam()];
    SpendAhead(1);
    s.step(*this);
    Check(s.name);
    ASSERT_NE(Bill(2023, 10), nullptr);
    Check("October billed again");
    EXPECT_EQ(Collected(cust, 1), 0) << s.name;
    EXPECT_EQ(Close(), "") << s.name;
    EXPECT_EQ(SentTo(1), 25000) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Orders, CreditorGone, ::testing::Range(0, (int)std::size(kCreditorGone)));

namespace {

// Steps on remittances kept over 請求予定をクリア (October paid and built, November invoiced and open
// or paid and built too), on 甲社 and 乙社, or on two contracts of 乙社 (claim 3 with a 440 fee).
const struct {
    const char* name;
    bool second, novemberPaid;
    std::function<void(SpentAhead&)> step;
} kKeptOverTheClear[] = {
    {"甲社's October line taken off", false, false, [](SpentAhead& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         DeleteInvoiceLine(t.cust, *october, 1);
     }},
    {"甲社's October line cut to 20,000", false, false, [](SpentAhead& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         ASSERT_TRUE(EditInvoiceLine(t.cust, *october, 1, "甲社", 20000, 440, ""));
     }},
    {"甲社's October sent and flipped back", false, false, [](SpentAhead& t) {
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         t.Check("sent");
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
     }},
    {"甲社's 預り金 column rebuilt", false, false, [](SpentAhead& t) { RebuildClaimRemittances(t.cust, 1); }},
    {"乙社's October sent and October's receipt taken back", false, true, [](SpentAhead& t) {
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15)));
         ASSERT_TRUE(CancelReceipt(t.cust, 0));
     }},
    {"claim 2 of 乙社 replaced by 丁社", true, false, [](SpentAhead& t) {
         t.ReplaceCreditor(2, 7, "丁社");
         t.aliases["丁社"] = "乙社";
     }},
    {"claim 3 of 乙社 replaced by 丁社", true, false, [](SpentAhead& t) {
         t.ReplaceCreditor(3, 7, "丁社");
         t.aliases["丁社"] = "乙社";
     }},
    {"claim 3's November line cut to 12,000, then claim 3 replaced", true, false, [](SpentAhead& t) {
         ASSERT_TRUE(t.CutNovemberLineOfClaim3());
         t.ReplaceCreditor(3, 7, "丁社");
         t.aliases["丁社"] = "乙社";
         EXPECT_EQ(t.NovemberLineOf("丁社"), 12000);
     }},
    {"claim 3's fee taken off, its November line cut to 12,000, then claim 3 replaced", true, false, [](SpentAhead& t) {
         t.cust.FindSaikensById(3)->transferFee = 0;
         ASSERT_TRUE(t.CutNovemberLineOfClaim3());
         t.ReplaceCreditor(3, 7, "丁社");
         t.aliases["丁社"] = "乙社";
         EXPECT_EQ(t.NovemberLineOf("丁社"), 12000);
     }},
};

class KeptOverTheClear : public SpentAhead, public ::testing::WithParamInterface<int> {};

}  // namespace

// Whatever is done to them while no creditor plan exists, once the plans are built again and every
// invoice is paid, each payee has been sent each month's line once and the deposit holds only what the
// client paid beyond the invoices.
TEST_P(KeptOverTheClear, EachLineIsSentOnce) {
    const auto& s = kKeptOverTheClear[GetParam()];
    if (s.second) {
        Account(Claim(3, "乙社", 440), "5555555");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(3, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    PayMonth(2023, 10);
    if (s.novemberPaid) {
        PayMonth(2023, 11);
    } else {
        ASSERT_NE(Bill(2023, 11), nullptr);
    }
    ClearCreditorPlans(cust);
    Check("cleared");
    s.step(*this);
    Check(s.name);
    BuildBillingPattern(cust);
    Check("built again");
    EXPECT_EQ(Close(), "") << s.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, KeptOverTheClear, ::testing::Range(0, (int)std::size(kKeptOverTheClear)));
