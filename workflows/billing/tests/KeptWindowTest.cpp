// Steps over remittances kept through 請求予定をクリア, on cases of one, two or three contracts of a
// creditor name, the window closed by the plans built again or by 最新の返済計画案に置き換え; and the
// ordinary paths that share the money of lines no plan holds. The money is checked to the yen after
// every step and, once every invoice is paid and everything sent, what each creditor was sent.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "workflows/billing/RemittanceBooking.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

using namespace billingtest;

namespace {

class WindowCase : public SpentAhead {
public:
    using MoneyChecked::PayMonth;
    using MoneyChecked::PlanOf;
    // A further contract of 乙社 with its settlement plan and its billing plan.
    void Contract(int claimId, int fee, int year = 2023, int month = 10) {
        Account(Claim(claimId, "乙社", fee), "5555555");
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(claimId, year, month, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    // A claim's settlement plan (返済計画案) redrawn and its billing plan made from it while the others are cleared.
    void Redraw(int claimId, int year, int month, std::initializer_list<int> amounts) {
        for (INT_PTR i = cust.PlanList.GetSize() - 1; i >= 0; --i)
            if (cust.PlanList[i]->claimId == claimId) cust.PlanList.DeleteAt(i);
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*Plan(claimId, year, month, amounts));
        cust.PlanList.Add(settlement);
    }
    // October paid and built, the plans cleared, 甲社's plan made from November (no plan month in October
    // for its kept remittance to be made again from), November billed.
    void PlannedFromNovember() {
        PayMonth(2023, 10);
        ClearCreditorPlans(cust);
        Check("cleared");
        Redraw(1, 2023, 11, {25000, 25000, 25000, 25000});
        Check("甲社 planned");
        ASSERT_NE(Bill(2023, 11), nullptr);
        Check("November billed");
    }
    // The index of the line of an invoice under name with amount and fee, -1 when none.
    INT_PTR LineOf(int year, int month, const char* name, int amount, int fee) {
        const CBillMonth* b = cust.FindBillMonth(CDate(year, month, 1));
        for (INT_PTR k = 0; b && k < b->lines.GetSize(); ++k)
            if (b->lines[k]->Name == name && b->lines[k]->Val == amount && b->lines[k]->Fee == fee &&
                b->lines[k]->DummyFlag != 1)
                return k;
        return -1;
    }
    // The bulk window books every row it shows.
    void BookAllRows() {
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
        for (INT_PTR i = 0; i < rows.GetSize(); ++i) BookRemittanceRow(*rows[i], CDate(2024, 3, 15));
    }
    // Another PC's bulk window books every row by its keys.
    void BookAllKeys() {
        CRecList<CSoukinList> rows;
        BuildRemittanceList({&cust}, OfficeAccount(), "すべて", rows);
        for (INT_PTR i = 0; i < rows.GetSize(); ++i)
            for (const auto& [c, keys] : RemittanceKeysOfRow(*rows[i])) BookRemittanceKeys(*c, keys, CDate(2024, 3, 15));
    }
    // The creditor master renames a creditor: every claim of the name, and the invoice lines.
    void Rename(const char* from, const char* to) {
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
            if (cust.CreditList[i]->credit.shortName == from) cust.CreditList[i]->credit.shortName = to;
        cust.Demand.RenameInstalmentLines(from, to);
        aliases[to] = from;
    }
    INT_PTR ReceiptLine(INT_PTR receipt) { return FindReceiptLedgerLine(cust, *cust.Demand.receipts[receipt]); }
};

// The case before the clear: October paid and its remittances built (unsent, or 乙社's sent), November
// invoiced and open; 乙社 with one, two or three contracts (claims 3 and 4 at 15,000 with a 440 fee).
const struct {
    const char* name;
    int contracts;  // of 乙社
    bool sent;      // 乙社's October (claim 2) sent before the clear
    int ahead;      // else the claim that spent ahead (SpendAhead), December invoiced
} kKeptShapes[] = {
    {"one 乙社, kept unsent", 1, false, 0},
    {"one 乙社, kept sent", 1, true, 0},
    {"two 乙社, kept unsent", 2, false, 0},
    {"three 乙社, kept unsent", 3, false, 0},
    {"three 乙社, claim 2's sent", 3, true, 0},
    {"one 乙社, spent ahead", 1, false, 2},
    {"three 乙社, claim 3 spent ahead", 3, false, 3},
};

// Steps a clerk may take while the creditor plans are cleared.
const struct {
    const char* name;
    std::function<void(WindowCase&)> step;
} kKeptSteps[] = {
    {"nothing", [](WindowCase&) {}},
    {"乙社 renamed on the master list", [](WindowCase& t) { t.Rename("乙社", "乙社改"); }},
    {"乙社's fee changed to 880 and its 預り金 column rebuilt", [](WindowCase& t) {
         for (int id : {2, 3, 4})
             if (CSaikens* c = t.cust.FindSaikensById(id)) {
                 c->transferFee = 880;
                 RebuildClaimRemittances(t.cust, id);
             }
     }},
    {"remittances built", [](WindowCase& t) { BuildRemittances(t.cust); }},
    {"the bulk window books every row", [](WindowCase& t) { t.BookAllRows(); }},
    {"another PC books every row by keys", [](WindowCase& t) { t.BookAllKeys(); }},
    {"October's receipt taken back", [](WindowCase& t) { ASSERT_TRUE(CancelReceipt(t.cust, 0)); }},
    {"October's receipt taken back keeping its line", [](WindowCase& t) { ASSERT_TRUE(CancelReceiptKeepingLine(t.cust, 0)); }},
    {"October's receipt line raised by 30,000", [](WindowCase& t) {
         const INT_PTR line = t.ReceiptLine(0);
         CDaifuku v;
         v.CopyFrom(*t.cust.Demand.ledger[line]);
         v.Val += 30000;
         ASSERT_TRUE(CorrectLedgerLine(t.cust, line, v));
     }},
    {"October's receipt line cut by 10,000", [](WindowCase& t) {
         const INT_PTR line = t.ReceiptLine(0);
         CDaifuku v;
         v.CopyFrom(*t.cust.Demand.ledger[line]);
         v.Val -= 10000;
         ASSERT_TRUE(CorrectLedgerLine(t.cust, line, v));
     }},
    {"October's receipt line deleted", [](WindowCase& t) { ASSERT_TRUE(DeleteLedgerLine(t.cust, t.ReceiptLine(0))); }},
    {"入金済みにする on November", [](WindowCase& t) {
         MarkInvoicesPaid(t.cust, {t.BillIndex(2023, 11)});
         BuildRemittances(t.cust);
     }},
    {"quick receipt for November", [](WindowCase& t) {
         QuickReceipt(t.cust, CDate(2023, 11, 1), CDate(2023, 11, 28), CObvention::kTransfer, t.counter);
     }},
    {"a payment paying ahead", [](WindowCase& t) {
         PostReceiptPayingAhead(t.cust, CDate(2024, 3, 15), 200000, CObvention::kBroughtIn, "", t.counter);
         BuildRemittances(t.cust);
     }},
    {"November paid, then its receipt taken back", [](WindowCase& t) {
         t.PayMonth(2023, 11);
         t.Check("November paid");
         ASSERT_TRUE(CancelReceipt(t.cust, 1));
     }},
    {"the last open invoice deleted and billed again", [](WindowCase& t) {
         INT_PTR open = -1;
         for (INT_PTR i = 0; i < t.cust.Demand.bills.GetSize(); ++i)
             if (!t.cust.Demand.bills[i]->IsPaid()) open = i;
         ASSERT_GE(open, 0);
         const CDate month = t.cust.Demand.bills[open]->billMonth;
         ASSERT_TRUE(DeleteInvoice(t.cust, open));
         t.Check("deleted");
         t.Bill(month.year, month.month);
     }},
    {"乙社's October line with a fee taken off", [](WindowCase& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         INT_PTR k = t.LineOf(2023, 10, "乙社", 15000, 440);
         if (k < 0) k = t.LineOf(2023, 10, "乙社", 15000, 0);
         DeleteInvoiceLine(t.cust, *october, k);
     }},
    {"乙社's October line without a fee cut to 10,000", [](WindowCase& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         const INT_PTR k = t.LineOf(2023, 10, "乙社", 15000, 0);
         EditInvoiceLine(t.cust, *october, k, "乙社", 10000, 0, "");
     }},
    {"乙社's October line without a fee given a remark", [](WindowCase& t) {
         CBillMonth* october = t.cust.FindBillMonth(CDate(2023, 10, 1));
         const INT_PTR k = t.LineOf(2023, 10, "乙社", 15000, 0);
         EditInvoiceLine(t.cust, *october, k, "乙社", 15000, 0, "立替");
     }},
    {"claim 2's October sent, flipped back, sent again", [](WindowCase& t) {
         if (!t.cust.FindRemittance(2, 2023, 10)) return;
         if (!t.cust.FindRemittance(2, 2023, 10)->IsSent()) {
             ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15)));
             t.Check("sent");
         }
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15)));
         t.Check("flipped back");
         // One of a month not paid is taken back with its money to its claim.
         if (!t.cust.FindRemittance(2, 2023, 10)) return;
         ASSERT_TRUE(FlipRemittance(t.cust, 2, 2023, 10, CDate(2024, 3, 15)));
     }},
    {"the last contract of 乙社 replaced by 丁社", [](WindowCase& t) {
         int last = 2;
         for (int id : {3, 4})
             if (t.cust.FindSaikensById(id)) last = id;
         t.ReplaceCreditor(last, 7, "丁社");
         t.aliases["丁社"] = "乙社";
     }},
    {"the clear given again and the fee plan made again", [](WindowCase& t) {
         ClearCreditorPlans(t.cust);
         t.Check("cleared again");
         RebuildFeePlan(t.cust);
     }},
    {"ledger lines without keys", [](WindowCase& t) {
         for (INT_PTR i = 0; i < t.cust.Demand.ledger.GetSize(); ++i) {
             CDaifuku& l = *t.cust.Demand.ledger[i];
             if (l.Kind != CDaifuku::kWithdrawal) continue;
             l.spareByte1 = 0;
             l.spare1 = 0;
             l.spare2 = 0;
         }
         // A remittance sent with the lines as they are.
         for (INT_PTR i = 0; i < t.cust.Demand.remittances.GetSize(); ++i)
             if (const CSendPlan* r = t.cust.Demand.remittances[i]; !r->IsSent()) {
                 ASSERT_TRUE(FlipRemittance(t.cust, r->claimId, r->planMonth.year, r->planMonth.month, CDate(2024, 3, 15)));
                 break;
             }
     }},
};

// How the window ends.
const struct {
    const char* name;
    std::function<void(WindowCase&)> close;
} kClosers[] = {
    {"plans built again", [](WindowCase& t) { BuildBillingPattern(t.cust); }},
    {"plans replaced by the latest", [](WindowCase& t) { EXPECT_TRUE(ReplaceWithLatestPlans(t.cust)); }},
};

class KeptWindow : public WindowCase, public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

}  // namespace

// Whatever is done while no creditor plan exists, however the window ends, once every invoice is paid
// each payee was sent each line once, fees too, and the deposit holds only what the client paid beyond.
TEST_P(KeptWindow, EachLineIsSentOnce) {
    const auto& shape = kKeptShapes[std::get<0>(GetParam())];
    const auto& s = kKeptSteps[std::get<1>(GetParam())];
    const auto& closer = kClosers[std::get<2>(GetParam())];
    if (shape.contracts >= 2) Contract(3, 440);
    if (shape.contracts >= 3) Contract(4, 440);
    if (shape.ahead) {
        SpendAhead(shape.ahead);
        ASSERT_NE(Bill(2023, 12), nullptr);
    } else {
        PayMonth(2023, 10);
        if (shape.sent) {
            ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
        }
        ASSERT_NE(Bill(2023, 11), nullptr);
    }
    Check("before the clear");
    ClearCreditorPlans(cust);
    Check("cleared");
    s.step(*this);
    Check(s.name);
    closer.close(*this);
    Check(closer.name);
    for (int m : {10, 11, 12}) {
        if (!cust.FindBillMonth(CDate(2023, m, 1))) Bill(2023, m);
    }
    BuildRemittances(cust);
    Check("remittances built");
    EXPECT_EQ(Close(), "") << shape.name << " / " << s.name << " / " << closer.name;
}

namespace {

std::vector<std::tuple<int, int, int>> KeptCases() {
    std::vector<std::tuple<int, int, int>> cases;
    for (int shape = 0; shape < (int)std::size(kKeptShapes); ++shape)
        for (int step = 0; step < (int)std::size(kKeptSteps); ++step)
            for (int closer = 0; closer < (int)std::size(kClosers); ++closer) cases.emplace_back(shape, step, closer);
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(ShapesStepsClosers, KeptWindow, ::testing::ValuesIn(KeptCases()));

namespace {

// Sequences beside the window: a plan start moved on the schedule page, a billing plan made while the
// others are cleared, and the ordinary paths that read the money of lines no plan holds.
const struct {
    const char* name;
    std::function<void(WindowCase&)> steps;
    LONGLONG extra;  // money of a deleted creditor's lines the deposit keeps
} kBeside[] = {
    {"second contract moved a month earlier, cleared, built again", [](WindowCase& t) {
         t.Contract(3, 440, 2023, 11);
         t.PlanOf(3)->startMonth = 10;
         t.PayMonth(2023, 10);
         ASSERT_NE(t.Bill(2023, 11), nullptr);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         BuildBillingPattern(t.cust);
     }, 0},
    {"second contract moved a month earlier, cleared, replaced by the latest", [](WindowCase& t) {
         t.Contract(3, 440, 2023, 11);
         t.PlanOf(3)->startMonth = 10;
         t.PayMonth(2023, 10);
         ASSERT_NE(t.Bill(2023, 11), nullptr);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         ReplaceWithLatestPlans(t.cust);
     }, 0},
    {"second contract moved a month earlier, October open, cleared, replaced by the latest", [](WindowCase& t) {
         t.Contract(3, 440, 2023, 11);
         t.PlanOf(3)->startMonth = 10;
         ASSERT_NE(t.Bill(2023, 10), nullptr);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         ReplaceWithLatestPlans(t.cust);
     }, 0},
    {"a contract's billing plan made while the others are cleared", [](WindowCase& t) {
         t.PayMonth(2023, 10);
         ASSERT_NE(t.Bill(2023, 11), nullptr);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         t.PayMonth(2023, 11);
         t.Check("November paid");
         t.Contract(3, 440, 2023, 12);
         t.Check("claim 3 planned");
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         PostReceipt(t.cust, CDate(2023, 12, 28), 1, CObvention::kTransfer, "", "");
         BuildRemittances(t.cust);
         t.Check("December paid from the deposit");
         BuildBillingPattern(t.cust);
     }, 0},
    {"a plan shortened below a month invoiced by hand", [](WindowCase& t) {
         t.PayMonth(2023, 10);
         ASSERT_TRUE(SetPlanTotal(t.cust, *t.PlanOf(2), 30000));
         t.Check("乙社 shortened to two months");
         for (int m : {11, 12}) t.PayMonth(2023, m);
         ASSERT_NE(t.Bill(2024, 1), nullptr);
     }, 0},
    {"a creditor deleted while the plans stand, its paid months kept", [](WindowCase& t) {
         t.PayMonth(2023, 10);
         t.PayMonth(2023, 11);
         ASSERT_NE(t.Bill(2023, 12), nullptr);
         t.DeleteCreditor(2);
         t.Check("乙社 deleted");
         t.PayMonth(2023, 12);
         t.Check("December paid");
         // No claim to tie its plan to: the plans replaced give its money back to the client.
         ASSERT_TRUE(ReplaceWithLatestPlans(t.cust));
     }, 45000},
    {"甲社's plan made from November in the window, November billed, its 預り金 column rebuilt", [](WindowCase& t) {
         t.PlannedFromNovember();
         RebuildClaimRemittances(t.cust, 1);
         t.Check("its 預り金 column rebuilt");
         BuildBillingPattern(t.cust);
     }, 0},
    {"甲社's plan made from November in the window, its October sent and flipped back", [](WindowCase& t) {
         t.PlannedFromNovember();
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         t.Check("sent");
         ASSERT_TRUE(FlipRemittance(t.cust, 1, 2023, 10, CDate(2024, 3, 15)));
         t.Check("flipped back");
         RebuildClaimRemittances(t.cust, 1);
         t.Check("its 預り金 column rebuilt");
         BuildBillingPattern(t.cust);
     }, 0},
    {"甲社's plan made from November in the window, November paid, column rebuilt, November's receipt taken back", [](WindowCase& t) {
         t.PlannedFromNovember();
         t.PayMonth(2023, 11);
         t.Check("November paid");
         RebuildClaimRemittances(t.cust, 1);
         t.Check("its 預り金 column rebuilt");
         ASSERT_TRUE(CancelReceipt(t.cust, 1));
         t.Check("November's receipt taken back");
         BuildBillingPattern(t.cust);
     }, 0},
    {"a creditor deleted in the window beside a kept remittance of another", [](WindowCase& t) {
         t.PayMonth(2023, 10);
         ASSERT_NE(t.Bill(2023, 11), nullptr);
         ClearCreditorPlans(t.cust);
         t.Check("cleared");
         t.DeleteCreditor(2);
         t.Check("乙社 deleted");
         t.PayMonth(2023, 11);
         t.Check("November paid");
         BuildBillingPattern(t.cust);
     }, 30000},
};

class Beside : public WindowCase, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(Beside, EachLineIsSentOnce) {
    const auto& s = kBeside[GetParam()];
    s.steps(*this);
    Check(s.name);
    BuildRemittances(cust);
    Check("remittances built");
    EXPECT_EQ(Close(s.extra), "") << s.name;
}

INSTANTIATE_TEST_SUITE_P(Sequences, Beside, ::testing::Range(0, (int)std::size(kBeside)));
