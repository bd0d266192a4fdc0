// Every writer of the held money asks what it can take before anything moves: refused, the clerk
// is told once and the case is left byte for byte as it was (invoices, receipts, ledger, log).
#include "workflows/billing/tests/BillingTestUtil.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "common/EraDate.h"
#include "core/Archive.h"
#include "core/File.h"
#include "testing/MessageBoxDriver.h"
#include "workflows/billing/BulkBilling.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

using namespace billingtest;

namespace {

class HeldMoneyWriters : public BillingFixture {
protected:
    // The case as its file would hold it.
    std::string Image() const {
        CCust copy;
        copy.CopyFrom(cust);
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            copy.Serialize(ar);
            ar.Close();
        }
        return std::string(mem.Data().begin(), mem.Data().end());
    }
    // A debtor billed by plan: the office's fee, 甲社's instalments.
    void Billed() {
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 0);
        Plan(0, 2024, 1, {5000, 5000, 5000});
        Plan(1, 2024, 1, {6000, 6000, 6000});
    }
    // 甲社's January (its transfer fee 440) paid and sent: the remittance's line and its fee's.
    CSendPlan& Sent() {
        Billed();
        cust.FindSaikensById(1)->transferFee = 440;
        Bill(2024, 1);
        PostReceipt(cust, CDate(2024, 1, 20), 11440, CObvention::kTransfer, "", "");
        BuildRemittances(cust);
        CSendPlan* r = cust.FindRemittance(1, 2024, 1);
        EXPECT_NE(r, nullptr);
        SendRemittance(cust, *r, CDate(2024, 1, 25));
        return *r;
    }
    // The ledger line of the only receipt.
    INT_PTR ReceiptLine() const { return FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]); }
    CDaifuku LineAs(INT_PTR index, int amount, const char* kind = nullptr) const {
        CDaifuku v;
        v.CopyFrom(*cust.Demand.ledger[index]);
        v.Val = amount;
        if (kind) v.kindText = kind;
        return v;
    }
};

class HeldMoneyTable;

struct HeldMoneyRow {
    const char* name;
    // Brings the case to where the held money cannot take what the action brings.
    std::function<void(HeldMoneyTable&)> setUp;
    // The refused action; what it returns.
    std::function<int(HeldMoneyTable&)> action;
    // What the clerk is told, the one message.
    std::string told;
};

// The fixture open to the rows.
class HeldMoneyTable : public HeldMoneyWriters, public ::testing::WithParamInterface<int> {
public:
    using HeldMoneyWriters::Bill;
    using HeldMoneyWriters::Billed;
    using HeldMoneyWriters::counter;
    using HeldMoneyWriters::cust;
    using HeldMoneyWriters::LineAs;
    using HeldMoneyWriters::ReceiptLine;
    using HeldMoneyWriters::Sent;
};

const std::vector<HeldMoneyRow>& Rows() {
    static const std::vector<HeldMoneyRow> rows = {
        {"a plain deposit line corrected to more",
         [](HeldMoneyTable& f) {
             AddLedgerDeposit(f.cust, CDate(2024, 3, 1), 1000, "", 0, "預り金", "");
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) { return (int)CorrectLedgerLine(f.cust, 0, f.LineAs(0, 2000)); },
         kHeldMoneyRefused},
        {"a receipt's line corrected to more",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             PostReceipt(f.cust, CDate(2024, 1, 20), 11000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             const INT_PTR line = f.ReceiptLine();
             return (int)CorrectLedgerLine(f.cust, line, f.LineAs(line, 12000));
         },
         kHeldMoneyRefused},
        // The take-back alone fits; the line kept with its new amount does not.
        {"a receipt's line corrected to another item and more",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             PostReceipt(f.cust, CDate(2024, 1, 20), 11000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MAX - 20000;
         },
         [](HeldMoneyTable& f) {
             const INT_PTR line = f.ReceiptLine();
             return (int)CorrectLedgerLine(f.cust, line, f.LineAs(line, 21000, "着手金"));
         },
         kHeldMoneyRefused},
        {"a receipt's amount corrected beyond 2.1 billion",
         [](HeldMoneyTable& f) {
             PostReceipt(f.cust, CDate(2024, 3, 1), 1000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = 2000000000;
         },
         [](HeldMoneyTable& f) { return (int)CorrectReceiptAmount(f.cust, 0, INT_MAX); },
         kHeldMoneyRefused},
        {"a receipt's amount corrected below what the held money can owe",
         [](HeldMoneyTable& f) {
             PostReceipt(f.cust, CDate(2024, 3, 1), 1000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MIN + 500;
         },
         [](HeldMoneyTable& f) { return (int)CorrectReceiptAmount(f.cust, 0, 0); },
         kHeldMoneyRefused},
        // Its month's invoice is made first to know what is owed, and must go again.
        {"a quick receipt whose month had no invoice",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.cust.Demand.ledger.Add(new CDaifuku);
             CDaifuku& advance = *f.cust.Demand.ledger[0];
             advance.Kind = CDaifuku::kWithdrawal;
             advance.Date = CDate(2024, 1, 5);
             advance.Val = 300;
             advance.Comment = "印紙代";
             advance.TatekaeFlag = 1;
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             return QuickReceipt(f.cust, CDate(2024, 1, 1), CDate(2024, 1, 20), CObvention::kTransfer, f.counter);
         },
         kHeldMoneyRefused},
        // The older month still open: the new invoice may carry what it leaves unpaid.
        {"a quick receipt whose month had no invoice beside an older open one",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             return QuickReceipt(f.cust, CDate(2024, 2, 1), CDate(2024, 2, 20), CObvention::kTransfer, f.counter);
         },
         kHeldMoneyRefused},
        {"a receipt paying ahead with no invoice open",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             return PostReceiptPayingAhead(f.cust, CDate(2024, 3, 10), 1000, CObvention::kTransfer, "", f.counter);
         },
         kHeldMoneyRefused},
        // A paid invoice's line change gives the held money back what the invoice no longer takes.
        {"a paid invoice's line taken off",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             PostReceipt(f.cust, CDate(2024, 1, 20), 11000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             DeleteInvoiceLine(f.cust, *f.cust.Demand.bills[0], f.cust.Demand.bills[0]->lines.GetSize() - 1);
             return 0;
         },
         kHeldMoneyRefused},
        {"a paid invoice's line lowered",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             PostReceipt(f.cust, CDate(2024, 1, 20), 11000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             CBillMonth& bill = *f.cust.Demand.bills[0];
             const CBill& line = *bill.lines[0];
             return (int)EditInvoiceLine(f.cust, bill, 0, line.Name, line.Val - 3000, line.Fee, line.Comment);
         },
         kHeldMoneyRefused},
        {"a paid invoice given a discount line",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             PostReceipt(f.cust, CDate(2024, 1, 20), 11000, CObvention::kTransfer, "", "");
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             return (int)AddInvoiceLine(f.cust, *f.cust.Demand.bills[0], "値引", -3000, 0, "値引");
         },
         kHeldMoneyRefused},
        {"invoices marked paid",
         [](HeldMoneyTable& f) {
             f.Billed();
             f.Bill(2024, 1);
             f.Bill(2024, 2);
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) { return MarkInvoicesPaid(f.cust, {0, 1}); },
         std::string(kHeldMoneyRefused) + "\n" + FormatMonth(2024, 1).str() + "分\n" + FormatMonth(2024, 2).str() + "分"},
        {"a plain deposit line deleted",
         [](HeldMoneyTable& f) {
             AddLedgerDeposit(f.cust, CDate(2024, 3, 1), 1000, "", 0, "預り金", "");
             f.cust.Demand.Azukarikin = INT_MIN + 500;
         },
         [](HeldMoneyTable& f) { return (int)DeleteLedgerLine(f.cust, 0); },
         kTakeBackRefused},
        // What the bank did not charge is the client's money held.
        {"a sent remittance's fee line deleted",
         [](HeldMoneyTable& f) {
             f.Sent();
             f.cust.Demand.Azukarikin = INT_MAX - 100;
         },
         [](HeldMoneyTable& f) {
             return (int)DeleteLedgerLine(f.cust, FeeLineOfRemittance(f.cust, *f.cust.FindRemittance(1, 2024, 1)));
         },
         kHeldMoneyRefused},
        {"a sent remittance's fee line corrected to less",
         [](HeldMoneyTable& f) {
             f.Sent();
             f.cust.Demand.Azukarikin = INT_MAX - 100;
         },
         [](HeldMoneyTable& f) {
             const INT_PTR fee = FeeLineOfRemittance(f.cust, *f.cust.FindRemittance(1, 2024, 1));
             return (int)CorrectLedgerLine(f.cust, fee, f.LineAs(fee, 110));
         },
         kHeldMoneyRefused},
        // Unsent, the remittance takes back from the held money the fee the bank did not charge.
        {"a sent remittance the bank charged less for taken back",
         [](HeldMoneyTable& f) {
             CSendPlan& r = f.Sent();
             EXPECT_TRUE(ChargeSentFee(f.cust, r, 0, true));
             f.cust.Demand.Azukarikin = INT_MIN + 100;
         },
         [](HeldMoneyTable& f) {
             const CSendPlan& r = *f.cust.FindRemittance(1, 2024, 1);
             return (int)DeleteLedgerLine(f.cust, CSentRemittanceLines(f.cust).LineOf(r));
         },
         kHeldMoneyRefused},
        // Two rows of one statement, each refused: told once for the run.
        {"deposits of a statement reconciled",
         [](HeldMoneyTable& f) {
             f.cust.NumberID = "1234567";
             f.cust.Demand.Azukarikin = INT_MAX - 500;
         },
         [](HeldMoneyTable& f) {
             CRecList<CFbVirtDataRecord> list;
             CString error;
             EXPECT_TRUE(ReadDepositStatement("2,0001,20240301,20240301,1,11,50000,0,,,,,,1234567,ﾔﾏﾀﾞ,,,,,\r\n"
                                              "2,0002,20240302,20240302,1,11,60000,0,,,,,,1234567,ﾔﾏﾀﾞ,,,,,\r\n",
                                              list, error));
             CDepositTargets targets;
             targets.numberIds = {f.cust.NumberID};
             targets.post = [&f](size_t, const CDepositRow& row) { return PostDeposit(f.cust, CDate(2024, 3, 15), row); };
             const int posted = ReconcileDeposits(list, targets);
             EXPECT_EQ(list[1]->status, "入金を記録できません");
             return posted;
         },
         kHeldMoneyRefused},
    };
    return rows;
}

}  // namespace

TEST_P(HeldMoneyTable, RefusedIsToldOnceAndLeavesTheCaseAsItWas) {
    const HeldMoneyRow& row = Rows()[(size_t)GetParam()];
    SCOPED_TRACE(row.name);
    row.setUp(*this);
    cust.AddLogLine("前の記録");
    const std::string before = Image();
    const CString log = cust.caseLog;
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    EXPECT_EQ(row.action(*this), 0);
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString(row.told.c_str()));
    EXPECT_EQ(cust.caseLog, log);
    EXPECT_TRUE(Image() == before) << "the case changed";
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, HeldMoneyTable, ::testing::Range(0, (int)Rows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Row" + std::to_string(info.param); });

// Marked paid together, only the receipts posted are counted: the invoice the held money cannot
// take gets none (paid all the same, from the held money, by the receipt of the other), and with
// nothing left open nobody is told.
TEST_F(HeldMoneyWriters, InvoicesMarkedPaidCountOnlyTheReceiptsPosted) {
    Billed();
    cust.Demand.plans[1]->monthAmounts[0] = 500000;
    Bill(2024, 1);
    Bill(2024, 2);
    cust.Demand.Azukarikin = INT_MAX - 100000;
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    EXPECT_EQ(MarkInvoicesPaid(cust, {0, 1}), 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told);
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(cust.Demand.receipts[0]->Val, 11000);
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
}

namespace {

// Every yen the case holds outside the ledger: the deposit, the collected amounts, the unsent
// remittances (amounts and fees).
LONGLONG HeldEverywhere(const CCust& cust) {
    const CDemand& d = cust.Demand;
    LONGLONG held = d.Azukarikin;
    for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) held += d.creditAccounts[i]->collectedAmount;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (!d.remittances[i]->IsSent()) held += (LONGLONG)d.remittances[i]->Val + d.remittances[i]->Fee;
    return held;
}

struct HeldMoveRow {
    const char* name;
    // The held money at its bound; the move brought to it.
    std::function<void(CCust&)> setUp;
    std::function<void(CCust&)> move;
};

const std::vector<HeldMoveRow>& MoveRows() {
    static const std::vector<HeldMoveRow> rows = {
        {"an unsent remittance given back",
         [](CCust& c) {
             CollectMonth(c, 1, 5440);
             ASSERT_NE(MakeRemittance(c, 1, 2024, 1, 5000, 440, false), nullptr);
             c.Demand.Azukarikin = INT_MAX - 100;
         },
         [](CCust& c) { RemittanceToDeposit(c, 0); }},
        {"a claim's collected money given back",
         [](CCust& c) {
             CollectMonth(c, 1, 5000);
             c.Demand.Azukarikin = INT_MAX - 100;
         },
         [](CCust& c) { CollectedToDeposit(c, 1, -1); }},
        {"a month taken up from the held money",
         [](CCust& c) { c.Demand.Azukarikin = INT_MIN + 100; },
         [](CCust& c) { DepositToCollected(c, 1, 5000); }},
        {"a month no plan holds given back whole",
         [](CCust& c) { c.Demand.Azukarikin = INT_MAX - 100; },
         [](CCust& c) { DepositToCollected(c, 1, -5000); }},
        {"what a gone claim spent ahead settled",
         [](CCust& c) {
             CollectMonth(c, 9, -5000);
             c.Demand.Azukarikin = INT_MIN + 100;
         },
         [](CCust& c) { DebtOfGoneClaimToDeposit(c, 9); }},
    };
    return rows;
}

class HeldMoneyMoves : public HeldMoneyWriters, public ::testing::WithParamInterface<int> {};

}  // namespace

// A move the held money cannot take loses no yen to its bound: nothing moves and the clerk is told.
TEST_P(HeldMoneyMoves, RefusedMovesKeepEveryYen) {
    const HeldMoveRow& row = MoveRows()[(size_t)GetParam()];
    SCOPED_TRACE(row.name);
    Claim(1, "甲社", 440);
    row.setUp(cust);
    const LONGLONG held = HeldEverywhere(cust);
    const std::string before = Image();
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    row.move(cust);
    EXPECT_EQ(HeldEverywhere(cust), held);
    EXPECT_TRUE(Image() == before) << "the case changed";
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString(kHeldMoneyRefused));
}

INSTANTIATE_TEST_SUITE_P(EveryMove, HeldMoneyMoves, ::testing::Range(0, (int)MoveRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Row" + std::to_string(info.param); });

namespace {

// Steps that move the money of several claims or months in one go.
struct ManyMovesRow {
    const char* name;
    // Two claims' money brought to where the held money refuses every move of it.
    std::function<void(HeldMoneyWriters&, CCust&)> setUp;
    std::function<void(CCust&)> step;
    // The moves named in the one message, and how many of those asked went through.
    std::vector<std::string> named;
    std::string count;
    // Why the clerk is told they were refused.
    const char* reason = kHeldMoneyRefused;
};

class ManyHeldMoneyMoves : public HeldMoneyWriters, public ::testing::WithParamInterface<int> {
public:
    using HeldMoneyWriters::Bill;
    // 甲社 and 乙社 billed from January; January paid, its money collected for them.
    void TwoCollected(int fee) {
        cust.Demand.extendedBilling = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", fee);
        Claim(2, "乙社", fee);
        Plan(1, 2024, 1, {6000, 6000});
        Plan(2, 2024, 1, {7000, 7000});
        Bill(2024, 1);
        PostReceipt(cust, CDate(2024, 1, 20), 13000 + 2 * fee, CObvention::kTransfer, "", "");
    }
};

// January paid while its months lost their collected marks (the money back in the deposit held),
// each claim's collected amount where it cannot take its month again.
void RefuseTakingUpJanuary(CCust& c) {
    for (int claim : {1, 2}) {
        CHensaiPlan& plan = *c.Demand.plans[claim - 1];
        plan.monthFlags[0] = (BYTE)(plan.monthFlags[0] & ~kMonthCollected);
        c.Demand.Azukarikin += FindCreditAccount(c, claim)->collectedAmount;
        FindCreditAccount(c, claim)->collectedAmount = INT_MAX - 100;
    }
}

const std::vector<ManyMovesRow>& ManyMovesRows() {
    static const std::vector<ManyMovesRow> rows = {
        // Each claim's month and then the claim's money are given back.
        {"the creditors' plans cleared",
         [](HeldMoneyWriters&, CCust& c) { c.Demand.Azukarikin = INT_MAX - 100; },
         [](CCust& c) { ClearCreditorPlans(c); },
         {"甲社(2024-1) 6,440", "乙社(2024-1) 7,440", "甲社 6,440", "乙社 7,440"},
         "（4件中0件を移しました）"},
        // The plans edited away give their months' unsent remittances back.
        {"the plans edited away",
         [](HeldMoneyWriters&, CCust& c) {
             BuildRemittances(c);
             c.Demand.Azukarikin = INT_MAX - 100;
         },
         [](CCust& c) {
             CPlanMonthsKept kept(c);
             c.Demand.plans.DeleteAll();
         },
         {"甲社(2024-1) 6,440", "乙社(2024-1) 7,440"},
         "件を移しました）"},
        // The bank charged nothing: unsent, each remittance takes its fee back from the held money.
        {"a month's sent remittances unsent",
         [](HeldMoneyWriters&, CCust& c) {
             BuildRemittances(c);
             for (int claim : {1, 2}) {
                 CSendPlan* r = c.FindRemittance(claim, 2024, 1);
                 ASSERT_NE(r, nullptr);
                 SendRemittance(c, *r, CDate(2024, 1, 25));
                 ASSERT_TRUE(ChargeSentFee(c, *r, 0, true));
             }
             c.Demand.Azukarikin = INT_MIN + 100;
         },
         [](CCust& c) { FlipRemittanceMonth(c, 2024, 1, CDate(2024, 2, 1)); },
         {"甲社(2024-1) 6,000", "乙社(2024-1) 7,000"},
         "（2件中0件を切り替えました）",
         "預り金が大きすぎるため、次の送金を切り替えていません。"},
        // The fee plan made again takes up the paid months no plan held: one click, told once,
        // each claim named, with whatever its month carry refused.
        {"the fee plan made again",
         [](HeldMoneyWriters&, CCust& c) { RefuseTakingUpJanuary(c); },
         [](CCust& c) { EXPECT_TRUE(RebuildFeePlan(c)); },
         {"甲社 6,440", "乙社 7,440"},
         "（2件中0件を移しました）",
         kCollectedRefused},
        {"the plans replaced by the latest",
         [](HeldMoneyWriters&, CCust& c) {
             RefuseTakingUpJanuary(c);
             c.StartHensaiFlag = 1;
             for (INT_PTR i = 0; i < c.Demand.plans.GetSize(); ++i) {
                 auto* settlement = new CHensaiPlan;
                 settlement->CopyFrom(*c.Demand.plans[i]);
                 c.PlanList.Add(settlement);
             }
         },
         [](CCust& c) { EXPECT_TRUE(ReplaceWithLatestPlans(c)); },
         {"甲社 6,440", "乙社 7,440"},
         "（2件中0件を移しました）",
         kCollectedRefused},
        // Refused by the claim the money goes to, not by the held money.
        {"a claim's billing moved to another",
         [](HeldMoneyWriters&, CCust& c) { FindCreditAccount(c, 2)->collectedAmount = INT_MAX - 100; },
         [](CCust& c) { MoveClaimBilling(c, 1, 2); },
         {"乙社 6,440"},
         "（1件中0件を移しました）",
         kCollectedRefused},
    };
    return rows;
}

}  // namespace

// A step over several claims or months that the held money refuses tells the clerk once, naming
// each move refused and how many went through, and loses no yen.
TEST_P(ManyHeldMoneyMoves, RefusalsAreToldOnceByName) {
    const ManyMovesRow& row = ManyMovesRows()[(size_t)GetParam()];
    SCOPED_TRACE(row.name);
    TwoCollected(440);
    row.setUp(*this, cust);
    const LONGLONG held = HeldEverywhere(cust);
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    row.step(cust);
    EXPECT_EQ(HeldEverywhere(cust), held);
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    const CString text = CMessageBoxDriver::Instance().LastMessageBoxText();
    for (const std::string& name : row.named) EXPECT_GE(text.Find(name.c_str()), 0) << name << " in " << text;
    EXPECT_GE(text.Find(row.count.c_str()), 0) << text;
    EXPECT_GE(text.Find(row.reason), 0) << text;
}

namespace {

class FlipRefusedTwoWays : public ManyHeldMoneyMoves {};

}  // namespace

// A month's remittances unsent in one click, one refused by the held money (the fee the bank did not
// charge cannot leave it) and one whose money its claim cannot take back (its month no longer
// collected): each is listed under its own reason.
TEST_F(FlipRefusedTwoWays, EachRefusalIsListedUnderItsReason) {
    TwoCollected(440);
    BuildRemittances(cust);
    for (int claim : {1, 2}) {
        CSendPlan* r = cust.FindRemittance(claim, 2024, 1);
        ASSERT_NE(r, nullptr);
        SendRemittance(cust, *r, CDate(2024, 1, 25));
    }
    ASSERT_TRUE(ChargeSentFee(cust, *cust.FindRemittance(1, 2024, 1), 0, true));
    CHensaiPlan& otsu = *cust.Demand.plans[1];
    otsu.monthFlags[0] = (BYTE)(otsu.monthFlags[0] & ~kMonthCollected);
    FindCreditAccount(cust, 2)->collectedAmount = INT_MAX - 100;
    cust.Demand.Azukarikin = INT_MIN + 100;
    const LONGLONG held = HeldEverywhere(cust);
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    FlipRemittanceMonth(cust, 2024, 1, CDate(2024, 2, 1));
    // 乙社's remittance is back from the ledger, unsent, its money kept there.
    EXPECT_EQ(HeldEverywhere(cust), held + 7440);
    EXPECT_TRUE(cust.FindRemittance(1, 2024, 1)->IsSent());
    EXPECT_FALSE(cust.FindRemittance(2, 2024, 1)->IsSent());
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    const CString text = CMessageBoxDriver::Instance().LastMessageBoxText();
    const int heldHeading = text.Find("預り金が大きすぎるため、次の送金を切り替えていません。");
    const int collectedHeading = text.Find("債権者の預り金が大きすぎるため、次の送金のお金を債権者の預り金に戻していません。");
    const int ko = text.Find("甲社(2024-1) 6,000"), otsuLine = text.Find("乙社 7,440");
    ASSERT_GE(heldHeading, 0) << text;
    ASSERT_GE(collectedHeading, 0) << text;
    EXPECT_TRUE(heldHeading < ko && (ko < collectedHeading || collectedHeading < heldHeading)) << text;
    EXPECT_TRUE(collectedHeading < otsuLine && (otsuLine < heldHeading || heldHeading < collectedHeading)) << text;
    EXPECT_GE(text.Find("（2件中1件を切り替えました）"), 0) << text;
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, ManyHeldMoneyMoves, ::testing::Range(0, (int)ManyMovesRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Row" + std::to_string(info.param); });

namespace {

class CollectedBound;

struct CollectedBoundRow {
    const char* name;
    // Brings 甲社's collected amount to where the step would take it past the int range.
    std::function<void(CollectedBound&)> setUp;
    std::function<void(CCust&)> step;
    // Money the step rightly brings to the case all the same (a receipt held when its invoice stays open).
    LONGLONG brought = 0;
};

class CollectedBound : public HeldMoneyWriters, public ::testing::WithParamInterface<int> {
public:
    using HeldMoneyWriters::Bill;
    using HeldMoneyWriters::Claim;
    using HeldMoneyWriters::cust;
    // 甲社 (fee 440) and 乙社 billed from January; January paid and collected.
    void Collected() {
        cust.Demand.extendedBilling = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 440);
        Claim(2, "乙社", 0);
        Plan(1, 2024, 1, {6000, 6000});
        Plan(2, 2024, 1, {7000, 7000});
        Bill(2024, 1);
        PostReceipt(cust, CDate(2024, 1, 20), 13440, CObvention::kTransfer, "", "");
    }
    void Set(int claimId, int collected) { FindCreditAccount(cust, claimId)->collectedAmount = collected; }
};

// 甲社's line of the first invoice.
INT_PTR KoLine(const CCust& c) {
    const CBillMonth& bill = *c.Demand.bills[0];
    for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
        if (bill.lines[i] && bill.lines[i]->Name == "甲社") return i;
    return -1;
}

const std::vector<CollectedBoundRow>& CollectedBoundRows() {
    static const std::vector<CollectedBoundRow> rows = {
        {"a month collected",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { CollectMonth(c, 1, 5000); }},
        {"a month taken up from the held money",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { DepositToCollected(c, 1, 5000); }},
        {"an unsent remittance collected again",
         [](CollectedBound& f) {
             f.Collected();
             BuildRemittances(f.cust);
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { RemittanceToCollected(c, 0); }},
        {"an unsent remittance taken back",
         [](CollectedBound& f) {
             f.Collected();
             BuildRemittances(f.cust);
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { TakeBackRemittance(c, 0); }},
        {"a claim's money moved to another",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(2, INT_MAX - 100);
         },
         [](CCust& c) { MoveCollected(c, 2, 1); }},
        {"the collected amount corrected with its fees held", [](CollectedBound& f) { f.Collected(); },
         [](CCust& c) { CorrectCollected(c, 1, INT_MAX); }},
        // The receipt is held; the invoice it cannot settle stays open.
        {"an invoice settled by a receipt",
         [](CollectedBound& f) {
             f.Collected();
             f.Bill(2024, 2);
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { PostReceipt(c, CDate(2024, 2, 20), 13440, CObvention::kTransfer, "", ""); }, 13440},
        {"a receipt taken back reopening its invoice",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MIN + 100);
         },
         [](CCust& c) { CancelReceipt(c, 0); }},
        {"a receipt corrected to nothing reopening its invoice",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MIN + 100);
         },
         [](CCust& c) { CorrectReceiptAmount(c, 0, 0, false); }},
        // A paid invoice's line changed moves its month's money: asked before the line changes.
        {"a paid invoice's line raised",
         [](CollectedBound& f) {
             f.Collected();
             f.cust.Demand.Azukarikin = 100000;
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { EditInvoiceLine(c, *c.Demand.bills[0], KoLine(c), "甲社", 11000, 440, ""); }},
        {"a paid invoice's line lowered",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MIN + 100);
         },
         [](CCust& c) { EditInvoiceLine(c, *c.Demand.bills[0], KoLine(c), "甲社", 1000, 440, ""); }},
        {"a paid invoice's line deleted",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MIN + 100);
         },
         [](CCust& c) { DeleteInvoiceLine(c, *c.Demand.bills[0], KoLine(c)); }},
        // Two months' remittances made again: the clerk is told once, not once a remittance.
        {"a claim's remittances made again",
         [](CollectedBound& f) {
             f.Collected();
             f.Bill(2024, 2);
             PostReceipt(f.cust, CDate(2024, 2, 20), 13440, CObvention::kTransfer, "", "");
             BuildRemittances(f.cust);
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { RebuildClaimRemittances(c, 1); }},
        // A line's fee above its instalment (a discount typed as a fee) makes a remittance of
        // money below nothing: made, it brings that money to the collected amount.
        {"a remittance of money below nothing made",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) { MakeRemittance(c, 1, 2024, 3, 1000, -2000, false); }},
        // Taken back, it leaves the collected amount below the range: the loop stops, told once.
        {"a claim below nothing giving back a remittance of money below nothing",
         [](CollectedBound& f) {
             f.Collected();
             auto* r = new CSendPlan;
             r->claimId = 1;
             r->planMonth = CDate(2024, 3, 0);
             r->Val = 1000;
             r->Fee = -2000;
             f.cust.Demand.remittances.Add(r);
             f.Set(1, INT_MIN + 100);
         },
         [](CCust& c) { TakeBackUncoveredRemittances(c); }},
        // A plan tied to a claim holding money of its own but no plan: the plan stays with its
        // claim rather than leave that claim's money behind it.
        {"a plan tied to another claim",
         [](CollectedBound& f) {
             f.Collected();
             f.Claim(3, "丙社", 0);
             GetCreditAccount(f.cust, 3).collectedAmount = INT_MAX - 100;
         },
         [](CCust& c) {
             CHensaiPlan* plan = c.Demand.plans[0];
             ASSERT_EQ(plan->claimId, 1);
             RetieBillingPlan(c, *plan, 3);
             EXPECT_EQ(plan->claimId, 1);
         }},
        // Tied to a claim whose own plans give way: that claim cannot take the money either, and
        // the plan stays with its claim rather than leave the money behind without a plan.
        {"a plan tied to a claim with plans of its own",
         [](CollectedBound& f) {
             f.Collected();
             f.Set(2, INT_MAX - 100);
         },
         [](CCust& c) {
             CHensaiPlan* plan = c.Demand.plans[0];
             ASSERT_EQ(plan->claimId, 1);
             RetieBillingPlan(c, *plan, 2);
             EXPECT_EQ(plan->claimId, 1);
             EXPECT_EQ(c.Demand.plans.GetSize(), 2);
         }},
        // A paid month its plan lost the mark of (its money back in the deposit) is taken up again:
        // refused, the month is not marked collected without its money.
        {"a paid month taken up",
         [](CollectedBound& f) {
             f.Collected();
             CHensaiPlan& plan = *f.cust.Demand.plans[0];
             plan.monthFlags[0] = (BYTE)(plan.monthFlags[0] & ~kMonthCollected);
             f.cust.Demand.Azukarikin += 6440;
             f.Set(1, INT_MAX - 100);
         },
         [](CCust& c) {
             TakeUpPaidMonths(c);
             EXPECT_FALSE(c.Demand.plans[0]->monthFlags[0] & kMonthCollected);
         }},
        // Both claims refusing their paid months: told once for the one step.
        {"the paid months of two claims taken up",
         [](CollectedBound& f) {
             f.Collected();
             for (int claim : {1, 2}) {
                 CHensaiPlan& plan = *f.cust.Demand.plans[claim - 1];
                 plan.monthFlags[0] = (BYTE)(plan.monthFlags[0] & ~kMonthCollected);
                 f.cust.Demand.Azukarikin += FindCreditAccount(f.cust, claim)->collectedAmount;
                 f.Set(claim, INT_MAX - 100);
             }
         },
         [](CCust& c) {
             TakeUpPaidMonths(c);
             for (INT_PTR k : {0, 1}) EXPECT_FALSE(c.Demand.plans[k]->monthFlags[0] & kMonthCollected);
         }},
    };
    return rows;
}

}  // namespace

// A claim's collected amount is kept as a whole number of the int range: a step that would take it
// past is refused and told, and every yen stays where it was (never cut at the bound).
TEST_P(CollectedBound, StepsPastTheRangeAreRefused) {
    const CollectedBoundRow& row = CollectedBoundRows()[(size_t)GetParam()];
    SCOPED_TRACE(row.name);
    row.setUp(*this);
    const LONGLONG held = HeldEverywhere(cust);
    const int collected = FindCreditAccount(cust, 1)->collectedAmount;
    const size_t told = CMessageBoxDriver::Instance().MessageBoxes().size();
    row.step(cust);
    EXPECT_EQ(HeldEverywhere(cust), held + row.brought);
    EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, collected);
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), told + 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString(kCollectedRefused));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, CollectedBound, ::testing::Range(0, (int)CollectedBoundRows().size()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Row" + std::to_string(info.param); });
