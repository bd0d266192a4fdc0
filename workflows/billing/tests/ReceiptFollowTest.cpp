// Receipts taken back or corrected and invoice lines edited: the money follows to where it went, and
// the cash ledger's balance stays the deposit, the collected amounts and the unsent remittances
// with their fees, to the yen.
#include "workflows/billing/tests/BillingTestUtil.h"

#include <functional>

using namespace billingtest;

namespace {

// October 2023 on: 報酬 10,000, 甲社 25,000 with a 440 fee, 乙社 15,000: 50,440 a month.
class ReceiptFollow : public BillingFixture {
public:
    using BillingFixture::Bill;

protected:
    void SetUp() override {
        BillingFixture::SetUp();
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 440);
        Claim(2, "乙社", 0);
        Reset();
    }

public:
    // The case as it was before anything was billed.
    void Reset() {
        cust.Demand.ClearLists();
        cust.Demand.Azukarikin = 0;
        Plan(0, 2023, 10, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
        Plan(1, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
        Plan(2, 2023, 10, {15000, 15000, 15000, 15000, 15000, 15000, 15000, 15000});
    }
    int Pay(int month, int amount) {
        return PostReceipt(cust, CDate(2023 + (month < 10), month, 28), amount, CObvention::kTransfer, "", "");
    }
    LONGLONG Collected() const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i)
            sum += cust.Demand.creditAccounts[i]->collectedAmount;
        return sum;
    }
    LONGLONG Unsent() const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (const CSendPlan* r = cust.Demand.remittances[i]; !r->IsSent()) sum += (LONGLONG)r->Val + r->Fee;
        return sum;
    }
    INT_PTR ReceiptLine(INT_PTR receipt = 0) const {
        return FindReceiptLedgerLine(cust, *cust.Demand.receipts[receipt]);
    }
    // The ledger's balance is the deposit, the collected amounts and the unsent remittances with
    // their fees; every sent remittance has exactly one ledger line.
    void CheckMoney(const std::string& step) {
        const CDemand& d = cust.Demand;
        LONGLONG ledger = 0;
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
            if (d.ledger[i]->Kind == CDaifuku::kDeposit) ledger += d.ledger[i]->Val;
            if (d.ledger[i]->Kind == CDaifuku::kWithdrawal) ledger -= d.ledger[i]->Val;
        }
        EXPECT_EQ(ledger, d.Azukarikin + Collected() + Unsent()) << step << ": the ledger's balance";
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i) {
            const CSendPlan* r = d.remittances[i];
            const CString text = RemittanceLedgerText(cust, r->claimId, r->planMonth.year, r->planMonth.month);
            int lines = 0;
            for (INT_PTR k = 0; k < d.ledger.GetSize(); ++k)
                lines += d.ledger[k]->Kind == CDaifuku::kWithdrawal && d.ledger[k]->Comment == text && d.ledger[k]->Val == r->Val;
            EXPECT_EQ(lines, r->IsSent() ? 1 : 0) << step << ": " << text;
        }
    }
    const CDate today{2024, 3, 15};
};

// How a receipt is taken back: on the receipt page, or by deleting its line on the cash ledger.
const struct {
    const char* name;
    std::function<bool(CCust&, INT_PTR)> takeBack;
} kTakeBacks[] = {
    {"receipt page", [](CCust& c, INT_PTR i) { return CancelReceipt(c, i); }},
    {"cash ledger", [](CCust& c, INT_PTR i) { return DeleteLedgerLine(c, FindReceiptLedgerLine(c, *c.Demand.receipts[i])); }},
};

// Money a receipt left held that a later receipt used: taking it back reopens what the later one paid with it.
const struct {
    const char* name;
    std::function<void(ReceiptFollow&)> pay;
    int held;  // the deposit after the first receipt is taken back
    int open;  // invoices then open
} kHeldAndUsed[] = {
    {"30,000 held, 20,440 pays October",
     [](ReceiptFollow& t) {
         ASSERT_NE(t.Bill(2023, 10), nullptr);
         ASSERT_EQ(t.Pay(10, 30000), 0);
         ASSERT_EQ(t.Pay(10, 20440), 1);
     },
     20440, 1},
    {"75,000 pays October and holds 24,560, 25,880 pays November",
     [](ReceiptFollow& t) {
         ASSERT_NE(t.Bill(2023, 10), nullptr);
         ASSERT_EQ(t.Pay(10, 75000), 1);
         ASSERT_NE(t.Bill(2023, 11), nullptr);
         ASSERT_EQ(t.Pay(11, 25880), 1);
     },
     25880, 2},
};

class HeldMoneyTakenBack : public ReceiptFollow, public ::testing::WithParamInterface<std::tuple<int, int>> {};

}  // namespace

TEST_P(HeldMoneyTakenBack, ReopensWhatTheLaterReceiptPaidWithIt) {
    const auto& c = kHeldAndUsed[std::get<0>(GetParam())];
    const auto& path = kTakeBacks[std::get<1>(GetParam())];
    const std::string step = std::string(c.name) + " / " + path.name;
    c.pay(*this);
    BuildRemittances(cust);
    CheckMoney(step + ": built");
    ASSERT_TRUE(path.takeBack(cust, 0)) << step;
    BuildRemittances(cust);
    CheckMoney(step);
    EXPECT_EQ(cust.Demand.Azukarikin, c.held) << step;
    int open = 0;
    for (INT_PTR i = 0; i < cust.Demand.bills.GetSize(); ++i) open += !cust.Demand.bills[i]->IsPaid();
    EXPECT_EQ(open, c.open) << step;
    EXPECT_EQ(Unsent(), 0) << step << ": nothing is payable from money that is not there";
    EXPECT_EQ(Collected(), 0) << step;
    // The later receipt taken back too: nothing is left.
    ASSERT_TRUE(path.takeBack(cust, 0)) << step;
    CheckMoney(step + ": both taken back");
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << step;
}

INSTANTIATE_TEST_SUITE_P(CasesAndPaths, HeldMoneyTakenBack, ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, 2)));

// A receipt taken back after its months went out: each creditor owes back the amount and the
// transfer fee that went out, and paying again settles that to the yen.
TEST_F(ReceiptFollow, TakenBackAfterSendingOwesTheFeeThatWentOut) {
    const struct {
        const char* name;
        std::function<void(ReceiptFollow&)> pay;
        std::vector<int> sent;  // months flipped to sent
        int again;               // the client pays it again
    } cases[] = {
        {"October overpaid, November paid with what was held",
         [](ReceiptFollow& t) {
             ASSERT_NE(t.Bill(2023, 10), nullptr);
             ASSERT_EQ(t.Pay(10, 60440), 1);
             ASSERT_NE(t.Bill(2023, 11), nullptr);
             ASSERT_EQ(t.Pay(11, 40440), 1);
         },
         {10, 11}, 60440},
        {"three months paid at once, the third sent",
         [](ReceiptFollow& t) {
             for (int m : {10, 11, 12}) ASSERT_NE(t.Bill(2023, m), nullptr);
             ASSERT_EQ(t.Pay(12, 151320), 1);
         },
         {12}, 151320},
    };
    for (const auto& c : cases) {
        Reset();
        c.pay(*this);
        BuildRemittances(cust);
        for (int m : c.sent) EXPECT_EQ(FlipRemittanceMonth(cust, 2023, m, today), 3) << c.name;
        CheckMoney(std::string(c.name) + ": sent");
        ASSERT_TRUE(CancelReceipt(cust, 0)) << c.name;
        CheckMoney(std::string(c.name) + ": taken back");
        EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, -25440 * (int)c.sent.size()) << c.name;
        // Paid again: every month is covered once more and nothing is owed or held.
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 10), c.again, CObvention::kTransfer, "", ""), 1) << c.name;
        BuildRemittances(cust);
        CheckMoney(std::string(c.name) + ": paid again");
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
        EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, 0) << c.name;
    }
}

// A paid invoice's instalment line edited: the invoice is settled again against what it took.
TEST_F(ReceiptFollow, EditedLineOfAPaidInvoiceIsSettledAgain) {
    const struct {
        int amount, fee;
        bool paid;
        int held, unsent;
        int remitted;  // 甲社's October remittance, amount and fee; 0 for none
    } cases[] = {
        // The month follows the line: 甲社 is sent what the invoice billed, the rest stays held.
        {20000, 440, true, 5000, 45440, 20440},
        {20000, 0, true, 5440, 45000, 20000},
        {25000, 440, true, 0, 50440, 25440},
        // No longer covered by what was received: open again, the money held.
        {30000, 440, false, 50440, 0, 0},
        {25000, 880, false, 50440, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string step = "甲社 → " + std::to_string(c.amount) + " + " + std::to_string(c.fee);
        Reset();
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        ASSERT_EQ(Pay(10, 50440), 1);
        BuildRemittances(cust);
        ASSERT_EQ(october->lines[1]->Name, "甲社");
        ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", c.amount, c.fee, ""));
        BuildRemittances(cust);
        CheckMoney(step);
        EXPECT_EQ(october->IsPaid(), c.paid) << step;
        EXPECT_EQ(cust.Demand.Azukarikin, c.held) << step;
        EXPECT_EQ(Unsent(), c.unsent) << step;
        EXPECT_EQ(cust.Demand.plans[1]->monthAmounts[0], c.amount) << step << ": the month is what was invoiced";
        const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
        EXPECT_EQ(r ? r->Val + r->Fee : 0, c.remitted) << step;
        ASSERT_TRUE(CancelReceipt(cust, 0)) << step;
        CheckMoney(step + ": taken back");
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << step << ": nothing was received";
        EXPECT_EQ(Collected(), 0) << step;
    }
}

// An open invoice's instalment line edited: its month is billed at the line's amount, and the
// receipt paying the invoice collects that for the creditor.
TEST_F(ReceiptFollow, EditedLineOfAnOpenInvoiceIsWhatItsMonthCollects) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", 20000, 440, ""));
    ASSERT_EQ(Pay(10, 45440), 1);
    BuildRemittances(cust);
    CheckMoney("paid");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 20000);
    EXPECT_EQ(r->Fee, 440);
}

// The instalment line of a month whose remittance went out: what was sent is history, so its
// amount and fee stay as they were sent; its remark may still be written.
TEST_F(ReceiptFollow, LineOfASentMonthKeepsItsAmount) {
    const struct {
        int amount, fee;
    } cases[] = {{20000, 440}, {30000, 440}, {25000, 0}};
    for (const auto& c : cases) {
        const std::string step = std::to_string(c.amount) + " + " + std::to_string(c.fee);
        Reset();
        CMessageBoxDriver::Instance().Reset();
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        ASSERT_EQ(Pay(10, 50440), 1);
        BuildRemittances(cust);
        CSendPlan* sent = cust.FindRemittance(1, 2023, 10);
        ASSERT_NE(sent, nullptr);
        SendRemittance(cust, *sent, today);
        EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "甲社", c.amount, c.fee, "")) << step;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません") << step;
        EXPECT_EQ(october->lines[1]->Val, 25000) << step;
        EXPECT_EQ(october->lines[1]->Fee, 440) << step;
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << step;
        CheckMoney(step);
        EXPECT_EQ(Collected(), 0) << step << ": nothing owed between the office and 甲社";
    }
    // An unsent month's line of the same invoice still follows.
    ASSERT_TRUE(EditInvoiceLine(cust, *cust.Demand.bills[0], 2, "乙社", 10000, 0, ""));
    BuildRemittances(cust);
    CheckMoney("乙社 → 10,000");
    EXPECT_EQ(cust.Demand.Azukarikin, 5000);
    ASSERT_NE(cust.FindRemittance(2, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(2, 2023, 10)->Val, 10000);
}

// Plans cleared and built again from the settlement plans while a month is invoiced at an amount
// the schedule page changed: the rebuilt plan bills that month at what the invoice billed.
TEST_F(ReceiptFollow, RebuiltPlanKeepsTheInvoicedAmountOfAMonth) {
    cust.Demand.feePlan.CopyFrom(*cust.Demand.plans[0]);
    cust.StartHensaiFlag = 1;
    for (int i = 1; i <= 2; ++i) {
        auto* settlement = new CHensaiPlan;
        settlement->CopyFrom(*cust.Demand.plans[i]);
        cust.PlanList.Add(settlement);
    }
    cust.Demand.plans[2]->monthAmounts[0] = 20000;
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ClearCreditorPlans(cust);
    BuildRemittances(cust);
    BuildBillingPattern(cust);
    const CHensaiPlan* otsu = nullptr;
    for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
        if (cust.Demand.plans[i]->claimId == 2) otsu = cust.Demand.plans[i];
    ASSERT_NE(otsu, nullptr);
    EXPECT_EQ(otsu->monthAmounts[0], 20000);
    EXPECT_TRUE(otsu->monthFlags[0] & kMonthBilled);
    EXPECT_EQ(otsu->monthAmounts[1], 15000) << "a month not invoiced stays as planned";
    ASSERT_EQ(Pay(10, 55440), 1);
    BuildRemittances(cust);
    CheckMoney("paid");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    const CSendPlan* r = cust.FindRemittance(2, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 20000);
}

// A receipt's ledger line corrected to another amount: its invoices are settled again against it.
TEST_F(ReceiptFollow, CorrectedReceiptLineSettlesAgainstTheNewAmount) {
    const struct {
        int first, corrected;
        bool paid;
        int held;
    } cases[] = {
        {50440, 20440, false, 20440},
        {50440, 60440, true, 10000},
        {30000, 50440, true, 0},
        {60440, 50440, true, 0},
    };
    for (const auto& c : cases) {
        const std::string step = std::to_string(c.first) + " → " + std::to_string(c.corrected);
        Reset();
        ASSERT_NE(Bill(2023, 10), nullptr);
        Pay(10, c.first);
        BuildRemittances(cust);
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[ReceiptLine()]);
        v.Val = c.corrected;
        ASSERT_TRUE(CorrectLedgerLine(cust, ReceiptLine(), v)) << step;
        BuildRemittances(cust);
        CheckMoney(step);
        EXPECT_EQ(cust.Demand.bills[0]->IsPaid(), c.paid) << step;
        EXPECT_EQ(cust.Demand.Azukarikin, c.held) << step;
        EXPECT_EQ(Unsent(), c.paid ? 50440 : 0) << step;
        ASSERT_EQ(cust.Demand.receipts.GetSize(), 1) << step;
        EXPECT_EQ(cust.Demand.receipts[0]->Val, c.corrected) << step;
        if (c.paid) {
            EXPECT_EQ(cust.Demand.receipts[0]->Number, cust.Demand.bills[0]->Number) << step;
        }
        ASSERT_TRUE(CancelReceipt(cust, 0)) << step;
        CheckMoney(step + ": taken back");
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << step;
        EXPECT_EQ(Collected() + Unsent(), 0) << step;
    }
}

// A receipt's line corrected to another item is no longer the receipt's: the receipt is taken back
// and its money stays held as that deposit; deleting the line then removes its yen once.
TEST_F(ReceiptFollow, ReceiptLineCorrectedToAnotherItemThenDeleted) {
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_EQ(Pay(10, 50440), 1);
    BuildRemittances(cust);
    CDaifuku v;
    v.CopyFrom(*cust.Demand.ledger[ReceiptLine()]);
    v.kindText = "雑収入";
    ASSERT_TRUE(CorrectLedgerLine(cust, 0, v));
    BuildRemittances(cust);
    CheckMoney("corrected");
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
    EXPECT_EQ(cust.Demand.ledger[0]->kindText, "雑収入");
    EXPECT_FALSE(cust.Demand.bills[0]->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 50440);
    EXPECT_EQ(Unsent(), 0);

    ASSERT_TRUE(DeleteLedgerLine(cust, 0));
    CheckMoney("deleted");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 0);
}

// An instalment line deleted: a month whose remittance went out keeps its line; a paid month not
// yet sent gives its money back to the deposit and is billed again; an open invoice's month is
// billed again. The money adds up at every step and nothing stays collected for a line gone.
TEST_F(ReceiptFollow, DeletedInstalmentLineReleasesItsMonth) {
    const struct {
        const char* name;
        bool paid, sent;
    } cases[] = {{"open", false, false}, {"paid", true, false}, {"sent", true, true}};
    for (const auto& c : cases) {
        Reset();
        CMessageBoxDriver::Instance().Reset();
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        if (c.paid) {
            ASSERT_EQ(Pay(10, 50440), 1);
            BuildRemittances(cust);
        }
        if (c.sent) SendRemittance(cust, *cust.FindRemittance(1, 2023, 10), today);
        ASSERT_EQ(october->lines[1]->Name, "甲社");
        DeleteInvoiceLine(cust, *october, 1);
        BuildRemittances(cust);
        CheckMoney(c.name);
        if (c.sent) {
            EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
            ASSERT_EQ(october->lines.GetSize(), 3) << c.name << ": what was sent is history";
            EXPECT_EQ(october->Val, 50440);
            EXPECT_EQ(Collected(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(october->lines.GetSize(), 2) << c.name;
        EXPECT_FALSE(cust.Demand.plans[1]->monthFlags[0] & (kMonthBilled | kMonthCollected)) << c.name << ": billed again";
        EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr) << c.name;
        EXPECT_EQ(cust.Demand.Azukarikin, c.paid ? 25440 : 0) << c.name;
        if (!c.paid) {
            ASSERT_EQ(Pay(10, 25000), 1);
            BuildRemittances(cust);
            CheckMoney(std::string(c.name) + ": paid");
            EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr) << c.name;
        }
        EXPECT_EQ(Collected(), 0) << c.name;
        ASSERT_TRUE(CancelReceipt(cust, 0)) << c.name;
        CheckMoney(std::string(c.name) + ": taken back");
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
        EXPECT_EQ(Collected() + Unsent(), 0) << c.name;
    }
}

// Line edits that do not or cannot follow a month: another creditor's name (refused while that
// creditor's month has its line), the fee alone, an invoice paid by two receipts. The money adds up
// after each, and after the receipts are taken back nothing is held or collected.
TEST_F(ReceiptFollow, LineEditsKeepTheMoneyWhole) {
    const struct {
        const char* name;
        bool twoReceipts;
        const char* lineName;
        int amount, fee;
        const char* comment;
        bool taken = true;
    } cases[] = {
        {"renamed", false, "乙社", 25000, 440, "", false},
        {"renamed and less", false, "乙社", 20000, 0, "", false},
        {"fee only", false, "甲社", 25000, 0, ""},
        {"two receipts, less", true, "甲社", 20000, 440, ""},
        {"two receipts, more", true, "甲社", 30000, 440, ""},
    };
    for (const auto& c : cases) {
        Reset();
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        if (c.twoReceipts) {
            ASSERT_EQ(Pay(10, 30000), 0);
            ASSERT_EQ(Pay(10, 20440), 1);
        } else {
            ASSERT_EQ(Pay(10, 50440), 1);
        }
        BuildRemittances(cust);
        ASSERT_EQ(EditInvoiceLine(cust, *october, 1, c.lineName, c.amount, c.fee, c.comment), c.taken) << c.name;
        BuildRemittances(cust);
        CheckMoney(c.name);
        for (INT_PTR i = cust.Demand.receipts.GetSize(); i-- > 0;) {
            ASSERT_TRUE(CancelReceipt(cust, i)) << c.name;
            CheckMoney(std::string(c.name) + ": taken back");
        }
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
        EXPECT_EQ(Collected() + Unsent(), 0) << c.name;
    }
}

// Two claims of one creditor name with equal instalments on one invoice: an edit of either line
// moves one month, and once paid and sent each claim receives what its line invoiced.
TEST_F(ReceiptFollow, TwoClaimsOfOneNameEachFollowTheirLine) {
    Claim(3, "甲社", 440);
    for (INT_PTR edited : {1, 3}) {
        const std::string step = "line " + std::to_string(edited);
        Reset();
        Plan(3, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        ASSERT_EQ(october->lines.GetSize(), 4) << step;
        ASSERT_EQ(october->lines[edited]->Name, "甲社") << step;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, edited, "甲社", 20000, 440, "")) << step;
        int moved = 0;
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            moved += cust.Demand.plans[i]->monthAmounts[0] == 20000;
        EXPECT_EQ(moved, 1) << step;
        ASSERT_EQ(Pay(10, 70880), 1) << step;
        BuildRemittances(cust);
        CheckMoney(step);
        EXPECT_EQ(cust.Demand.Azukarikin, 0) << step;
        LONGLONG sent = 0;
        for (int id : {1, 3})
            if (const CSendPlan* r = cust.FindRemittance(id, 2023, 10)) sent += (LONGLONG)r->Val + r->Fee;
        EXPECT_EQ(sent, 45880) << step;
    }
}

// A file written before: the plan month holds 25,000 while the paid invoice's line billed 20,000.
// A later edit of that line keeps the money whole.
TEST_F(ReceiptFollow, OlderFileWhoseMonthDiffersFromItsLine) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    october->lines[1]->Val = 20000;
    october->Val -= 5000;
    ASSERT_EQ(Pay(10, 45440), 1);
    BuildRemittances(cust);
    CheckMoney("paid");
    const int held = cust.Demand.Azukarikin;
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", 22000, 440, ""));
    BuildRemittances(cust);
    CheckMoney("edited");
    ASSERT_TRUE(CancelReceipt(cust, 0));
    CheckMoney("taken back");
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << "held before: " << held;
    EXPECT_EQ(Collected() + Unsent(), 0);
}

// A sent month's invoice reopened (its receipt taken back): its line still bills what was sent, so
// paying the invoice again settles what the creditor is owed for it.
TEST_F(ReceiptFollow, LineOfASentMonthKeepsItsAmountOnceItsInvoiceIsOpenAgain) {
    const struct {
        int amount, fee;
    } cases[] = {{20000, 440}, {30000, 440}, {25000, 880}};
    for (const auto& c : cases) {
        const std::string step = std::to_string(c.amount) + " + " + std::to_string(c.fee);
        Reset();
        CMessageBoxDriver::Instance().Reset();
        CBillMonth* october = Bill(2023, 10);
        ASSERT_NE(october, nullptr);
        ASSERT_EQ(Pay(10, 50440), 1);
        BuildRemittances(cust);
        CSendPlan* sent = cust.FindRemittance(1, 2023, 10);
        ASSERT_NE(sent, nullptr);
        SendRemittance(cust, *sent, today);
        ASSERT_TRUE(CancelReceipt(cust, 0)) << step;
        ASSERT_FALSE(october->IsPaid()) << step;
        EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "甲社", c.amount, c.fee, "")) << step;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません") << step;
        EXPECT_EQ(october->lines[1]->Val, 25000) << step;
        EXPECT_EQ(october->lines[1]->Fee, 440) << step;
        EXPECT_EQ(cust.Demand.plans[1]->monthAmounts[0], 25000) << step;
        ASSERT_EQ(Pay(10, 50440), 1) << step;
        BuildRemittances(cust);
        CheckMoney(step + ": paid again");
        EXPECT_EQ(Collected(), 0) << step << ": nothing owed between the office and 甲社";
    }
}

TEST_F(ReceiptFollow, LineOfASentMonthStaysOnItsInvoiceOnceItIsOpenAgain) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(Pay(10, 50440), 1);
    BuildRemittances(cust);
    CSendPlan* sent = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(sent, nullptr);
    SendRemittance(cust, *sent, today);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    ASSERT_FALSE(october->IsPaid());
    CMessageBoxDriver::Instance().Reset();
    const INT_PTR lines = october->lines.GetSize();
    DeleteInvoiceLine(cust, *october, 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
    EXPECT_EQ(october->lines.GetSize(), lines);
    ASSERT_EQ(Pay(10, 50440), 1);
    BuildRemittances(cust);
    CheckMoney("paid again");
    EXPECT_EQ(Collected(), 0) << "nothing owed between the office and 甲社";
}

// October paid and sent, November paid with money over and not sent yet; October's receipt taken
// back. The question says all it does before: October's months reopen, November's remittances are
// withdrawn (the money that was to pay them paid October's), and whether what stays held pays what
// reopened; the take-back then does just that.
TEST_F(ReceiptFollow, TakingBackASentMonthsReceiptSaysItWithdrawsTheLaterMonth) {
    const struct {
        int novemberPaid;
        int held;  // after the take-back
        const char* advice;
    } cases[] = {
        {70440, 20000, "依頼者から改めて入金を受けてください。"},
        {120880, 70440, "預り金で支払えます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.novemberPaid);
        Reset();
        ASSERT_NE(Bill(2023, 10), nullptr);
        ASSERT_EQ(Pay(10, 50440), 1);
        BuildRemittances(cust);
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
        ASSERT_NE(Bill(2023, 11), nullptr);
        ASSERT_EQ(Pay(11, c.novemberPaid), 1);
        BuildRemittances(cust);
        CheckMoney("before");
        EXPECT_EQ(Unsent(), 50440);
        const CString question = TakeBackQuestion(cust, 0);
        EXPECT_EQ(question, CString("令和5年10月28日の入金 50,440円（令和5年10月分）を取り消します。\n"
                                    "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
                                    "令和5年10月分 債務整理の報酬\n令和5年10月分 甲社\n令和5年10月分 乙社\n"
                                    "取り消すと、これらの月分は未入金に戻ります。") +
                                c.advice +
                                "実際には送金していない場合は、送金のページで送金済みを取り消してください。\n"
                                "次の送金は、まだ送金していないため取り下げます。\n"
                                "令和5年11月分 甲社 25,440円\n令和5年11月分 乙社 15,000円\n令和5年11月分 債務整理の報酬 10,000円\n"
                                "取り消してもよろしいですか？");
        ASSERT_TRUE(CancelReceipt(cust, 0, false));
        CheckMoney("taken back");
        EXPECT_EQ(Unsent(), 0) << "November's remittances withdrawn, as said";
        EXPECT_EQ(cust.Demand.Azukarikin, c.held);
        EXPECT_EQ(Collected(), 0);
    }
}
