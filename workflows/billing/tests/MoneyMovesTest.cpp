// October billed and paid (甲社 25,000 + 440 transfer fee, 乙社 15,000, the office 10,000; one
// receipt of 50,440): where each yen then sits when a step gives money back, a fee changes, a
// creditor is changed or two contracts of one creditor are sent and taken back.
#include "workflows/billing/tests/BillingTestUtil.h"

#include <functional>
#include <memory>
#include <vector>

#include "testing/TempFolder.h"
#include "workflows/billing/tests/MoneyChecked.h"

using namespace billingtest;

namespace {

class OctoberPaid : public BillingFixture {
public:
    using BillingFixture::cust;

protected:
    void SetUp() override {
        BillingFixture::SetUp();
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 440);
        Claim(2, "乙社", 0);
        Plan(0, 2023, 10, {10000, 10000, 10000, 10000});
        Plan(1, 2023, 10, {25000, 25000, 25000, 25000});
        Plan(2, 2023, 10, {15000, 15000, 15000, 15000});
    }
    void Pay(bool build = true) {
        ASSERT_NE(Bill(2023, 10), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        if (build) BuildRemittances(cust);
    }
public:
    void PayOnly() { Pay(false); }
    using BillingFixture::Bill;
    CHensaiPlan* PlanOf(int claimId) {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            if (cust.Demand.plans[i]->claimId == claimId) return cust.Demand.plans[i];
        return nullptr;
    }
protected:
    int Collected(int claimId) const {
        const CCreditAccount* a = FindCreditAccount(cust, claimId);
        return a ? a->collectedAmount : 0;
    }
    // Every yen the ledger holds is in the deposit, a collected amount or an unsent remittance.
    void ExpectBalance(const std::string& step) {
        const CDemand& d = cust.Demand;
        LONGLONG ledger = 0, held = d.Azukarikin;
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            ledger += d.ledger[i]->Kind == CDaifuku::kDeposit ? d.ledger[i]->Val : -(LONGLONG)d.ledger[i]->Val;
        for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) held += d.creditAccounts[i]->collectedAmount;
        for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
            if (!d.remittances[i]->IsSent()) held += (LONGLONG)d.remittances[i]->Val + d.remittances[i]->Fee;
        EXPECT_EQ(ledger, held) << step;
    }
    // The ledger lines of a text, as "amount" joined by ",".
    std::string LinesOf(const char* text) const {
        std::string s;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (cust.Demand.ledger[i]->Comment == text) s += (s.empty() ? "" : ",") + std::to_string(cust.Demand.ledger[i]->Val);
        return s;
    }
    INT_PTR LineIndex(const char* text, int amount) const {
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (cust.Demand.ledger[i]->Comment == text && cust.Demand.ledger[i]->Val == amount) return i;
        return -1;
    }
    const CDate today{2024, 3, 15};
};

}  // namespace

namespace {

// Steps that give an unsent remittance's money back to the deposit held.
const struct {
    const char* name;
    std::function<void(OctoberPaid&)> step;
    int held;  // the deposit after the step
} kGivenBack[] = {
    {"甲社を削除して最新の返済計画案に置き換え",
     [](OctoberPaid& t) {
         auto* otsu = new CHensaiPlan;
         otsu->CopyFrom(*t.PlanOf(2));
         t.cust.PlanList.Add(otsu);
         t.cust.Demand.feePlan.CopyFrom(*t.PlanOf(0));
         t.cust.StartHensaiFlag = 1;
         t.cust.CreditList.DeleteAt(t.cust.FindSaikensIndexById(1));
         DropClaimBilling(t.cust, 1, "甲社");
         EXPECT_TRUE(ReplaceWithLatestPlans(t.cust));
     },
     25440},
    // Without settlement plans to build from, the invoiced months of 乙社 and the fee would go: the
    // replacement is refused and the deleted creditor's money waits as collected.
    {"債権者を削除して最新の返済計画案に置き換え",
     [](OctoberPaid& t) {
         t.cust.CreditList.DeleteAt(t.cust.FindSaikensIndexById(1));
         DropClaimBilling(t.cust, 1, "甲社");
         EXPECT_FALSE(ReplaceWithLatestPlans(t.cust));
     },
     0},
    // The clear keeps the remittances built: nothing comes back, and nothing goes astray.
    {"請求予定をクリア", [](OctoberPaid& t) { ClearCreditorPlans(t.cust); }, 0},
};

class GivenBack : public OctoberPaid, public ::testing::WithParamInterface<int> {};

}  // namespace

// Money given back to the deposit from an unsent remittance carries the transfer fee the client
// paid with it.
TEST_P(GivenBack, CarriesItsFee) {
    const auto& s = kGivenBack[GetParam()];
    Pay();
    ExpectBalance(std::string(s.name) + " before");
    s.step(*this);
    ExpectBalance(s.name);
    EXPECT_EQ(cust.Demand.Azukarikin, s.held) << s.name;
    BuildRemittances(cust);
    ExpectBalance(std::string(s.name) + " built");
}

INSTANTIATE_TEST_SUITE_P(Steps, GivenBack, ::testing::Range(0, 3));

// A deleted creditor's remittance waits as collected money, its fee with it, for the claim its
// plan is tied to next.
TEST_F(OctoberPaid, DeletedCreditorKeepsTheFeeForTheNextClaim) {
    Pay();
    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(1));
    DropClaimBilling(cust, 1, "甲社");
    ExpectBalance("deleted");
    EXPECT_EQ(Collected(1), 25440);
    Claim(7, "甲社", 440);
    RetieBillingPlan(cust, *PlanOf(1), 7);
    BuildRemittances(cust);
    ExpectBalance("tied to 7");
    ASSERT_NE(cust.FindRemittance(7, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(7, 2023, 10)->Val, 25000);
    EXPECT_EQ(cust.FindRemittance(7, 2023, 10)->Fee, 440);
    EXPECT_EQ(Collected(7), 0);
}

class FeeChanged : public OctoberPaid, public ::testing::WithParamInterface<int> {};

// The fee a remittance carries is the one its month's invoice billed, whatever the claim's fee is
// now (changed in the transfer dialog before the remittances were built).
TEST_P(FeeChanged, RemittanceCarriesTheInvoicedFee) {
    const int now = GetParam();
    Pay(false);
    cust.FindSaikensById(1)->transferFee = now;
    BuildRemittances(cust);
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 25000);
    EXPECT_EQ(r->Fee, 440);
    EXPECT_EQ(Collected(1), 0);
    ExpectBalance("October");
    // November is billed at the fee of now, and its remittance carries that.
    ASSERT_NE(Bill(2023, 11), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 30), 50000 + now, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(1, 2023, 11), nullptr);
    EXPECT_EQ(cust.FindRemittance(1, 2023, 11)->Fee, now);
    ExpectBalance("November");
}

INSTANTIATE_TEST_SUITE_P(ToZeroOr880, FeeChanged, ::testing::Values(0, 880));

namespace {

// One creditor with two contracts: claims 1 and 3 both 甲社 (25,000 + 440 and 15,000).
class TwoContracts : public OctoberPaid, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OctoberPaid::SetUp();
        cust.CreditList.DeleteAt(cust.FindSaikensIndexById(2));
        Claim(3, "甲社", 0);
        PlanOf(2)->claimId = 3;
        Pay();
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
        ASSERT_EQ(LinesOf("甲社(2023-10)"), "25000,15000");
        if (GetParam()) ForgetLineKeys(cust);
    }
};

}  // namespace

// The second contract's October flipped back to unsent takes its own line only.
TEST_P(TwoContracts, FlipTakesBackItsOwnLine) {
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    EXPECT_FALSE(cust.FindRemittance(3, 2023, 10)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "25000");
    EXPECT_EQ(LinesOf("振込手数料"), "440");
    ExpectBalance("flipped");
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "25000,15000");
    ExpectBalance("sent again");
}

// Its line deleted on the cash ledger makes that contract's remittance unsent, not the other's.
TEST_P(TwoContracts, DeletedLineIsItsOwnRemittances) {
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)", 15000)));
    EXPECT_FALSE(cust.FindRemittance(3, 2023, 10)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "25000");
    EXPECT_EQ(LinesOf("振込手数料"), "440");
    ExpectBalance("deleted");
}

INSTANTIATE_TEST_SUITE_P(KeyedOrWrittenBefore, TwoContracts, ::testing::Bool());

namespace {

// October sent, then 乙社's claim changed to 丁社: its code replaced, or the creditor renamed.
class CreditorChanged : public OctoberPaid, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    void SetUp() override {
        OctoberPaid::SetUp();
        Pay();
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
        if (std::get<1>(GetParam())) ForgetLineKeys(cust);
        CSaikens* claim = cust.FindSaikensById(2);
        claim->credit.shortName = "丁社";
        cust.Demand.RenameInstalmentLines("乙社", "丁社");
        if (std::get<0>(GetParam())) {
            claim->claimId = id = 8;
            MoveClaimBilling(cust, 2, 8);
        }
    }
    int id = 2;
};

}  // namespace

// Flipped to unsent and back, the remittance has one line: the old name's goes.
TEST_P(CreditorChanged, RemittanceKeepsOneLine) {
    ASSERT_TRUE(FlipRemittance(cust, id, 2023, 10, today));
    EXPECT_FALSE(cust.FindRemittance(id, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("乙社(2023-10)"), "");
    ExpectBalance("unsent");
    ASSERT_TRUE(FlipRemittance(cust, id, 2023, 10, today));
    EXPECT_EQ(LinesOf("丁社(2023-10)"), "15000");
    ExpectBalance("sent again");
}

// The old name's line deleted on the cash ledger makes the remittance unsent.
TEST_P(CreditorChanged, OldLineDeletedMakesItUnsent) {
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("乙社(2023-10)", 15000)));
    EXPECT_FALSE(cust.FindRemittance(id, 2023, 10)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    ExpectBalance("deleted");
}

INSTANTIATE_TEST_SUITE_P(CodeOrName, CreditorChanged, ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A case written before collected amounts held their fees: October collected and not yet built,
// 甲社's account (version 1) holding 25,000 without its 440. Read back and built, 甲社 is owed its
// remittance with the fee invoiced, once, and every yen is placed; the account is written as version 2.
TEST_F(OctoberPaid, AccountWrittenBeforeFeesWereCollectedIsBroughtUpOnce) {
    Pay(false);
    for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i) {
        CCreditAccount& a = *cust.Demand.creditAccounts[i];
        a.version = 1;
        if (a.claimId == 1) a.collectedAmount = 25000;
    }
    TempFolder folder;
    cust.filePath = folder.Path() + "/00000001.cst";
    cust.SetModified();
    ASSERT_TRUE(cust.SaveToFile());
    auto read = [&] {
        auto c = std::make_unique<CCust>();
        c->filePath = cust.filePath;
        EXPECT_EQ(c->ReloadIfNewer(true), 1);
        return c;
    };
    std::unique_ptr<CCust> opened = read();
    ASSERT_NE(FindCreditAccount(*opened, 1), nullptr);
    EXPECT_EQ(FindCreditAccount(*opened, 1)->version, 1) << "read as written";
    cust.CopyFrom(*opened);
    BuildRemittances(cust);
    ExpectBalance("built");
    ASSERT_NE(cust.FindRemittance(1, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(1, 2023, 10)->Val, 25000);
    EXPECT_EQ(cust.FindRemittance(1, 2023, 10)->Fee, 440);
    EXPECT_EQ(Collected(1), 0);
    ASSERT_NE(cust.FindRemittance(2, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(2, 2023, 10)->Val, 15000);
    // Once: the steps after it find the account upgraded.
    RebuildClaimRemittances(cust, 1);
    BuildRemittances(cust);
    ExpectBalance("built again");
    EXPECT_EQ(Collected(1), 0);
    cust.SetModified();
    ASSERT_TRUE(cust.SaveToFile());
    std::unique_ptr<CCust> saved = read();
    for (INT_PTR i = 0; i < saved->Demand.creditAccounts.GetSize(); ++i)
        EXPECT_EQ(saved->Demand.creditAccounts[i]->version, 2) << saved->Demand.creditAccounts[i]->claimId;
}

namespace {

// A case as a file written before collected amounts held their fees left it: 甲社's October in a
// given state, its account (version 1) holding what was collected without the fee.
struct CWrittenBefore {
    const char* name;
    std::function<void(OctoberPaid&)> make;
    int collected;  // 甲社's collected amount as the file holds it
};

const CWrittenBefore kWrittenBefore[] = {
    {"集金済み未送金", [](OctoberPaid& t) { t.PayOnly(); }, 25000},
    {"送金予定あり",
     [](OctoberPaid& t) {
         t.PayOnly();
         BuildRemittances(t.cust);
     },
     0},
    {"送金済み",
     [](OctoberPaid& t) {
         t.PayOnly();
         BuildRemittances(t.cust);
         FlipRemittanceMonth(t.cust, 2023, 10, CDate(2023, 11, 5));
     },
     0},
    // The receipt taken back after October went out: the claim owes what was sent.
    {"送金後に入金取消",
     [](OctoberPaid& t) {
         t.PayOnly();
         BuildRemittances(t.cust);
         FlipRemittanceMonth(t.cust, 2023, 10, CDate(2023, 11, 5));
         CancelReceipt(t.cust, 0);
     },
     -25000},
};

// The steps a clerk may take first on the case opened.
const struct {
    const char* name;
    std::function<void(OctoberPaid&)> step;
} kFirstSteps[] = {
    {"送金予定の作成", [](OctoberPaid& t) { BuildRemittances(t.cust); }},
    {"入金", [](OctoberPaid& t) {
         t.Bill(2023, 11);
         PostReceipt(t.cust, CDate(2023, 11, 30), 50440, CObvention::kTransfer, "", "");
     }},
    {"入金取消", [](OctoberPaid& t) { CancelReceipt(t.cust, 0); }},
    {"送金済みの切替", [](OctoberPaid& t) { FlipRemittance(t.cust, 1, 2023, 10, CDate(2023, 11, 6)); }},
    {"債権者の送金予定を再作成", [](OctoberPaid& t) { RebuildClaimRemittances(t.cust, 1); }},
    {"請求予定をクリア", [](OctoberPaid& t) { ClearCreditorPlans(t.cust); }},
};

class WrittenBefore : public OctoberPaid, public ::testing::WithParamInterface<std::tuple<int, int>> {};

}  // namespace

// Opened and a first step taken, whichever it is, the account is brought up once: every yen the
// ledger holds is placed, and the steps after it and a save and read do not add the fees again.
TEST_P(WrittenBefore, FirstStepBringsTheAccountUpOnce) {
    const CWrittenBefore& w = kWrittenBefore[std::get<0>(GetParam())];
    const auto& s = kFirstSteps[std::get<1>(GetParam())];
    const std::string name = std::string(w.name) + "/" + s.name;
    w.make(*this);
    if (std::string(s.name) == "入金取消" && cust.Demand.receipts.GetSize() == 0) GTEST_SKIP() << "no receipt to take back";
    ExpectBalance(name + " as written now");
    for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i) cust.Demand.creditAccounts[i]->version = 1;
    GetCreditAccount(cust, 1).collectedAmount = w.collected;
    s.step(*this);
    ExpectBalance(name);
    BuildRemittances(cust);
    ExpectBalance(name + " built");
    for (INT_PTR i = 0; i < cust.Demand.creditAccounts.GetSize(); ++i)
        EXPECT_EQ(cust.Demand.creditAccounts[i]->version, CCreditAccount::kVersion) << name;
    const int collected = Collected(1);
    TempFolder files;
    cust.filePath = files.Path() + "/00000001.cst";
    cust.SetModified();
    ASSERT_TRUE(cust.SaveToFile());
    CCust read;
    read.filePath = cust.filePath;
    ASSERT_EQ(read.ReloadIfNewer(true), 1);
    cust.CopyFrom(read);
    if (PlanOf(1)) RebuildClaimRemittances(cust, 1);
    BuildRemittances(cust);
    ExpectBalance(name + " read back");
    EXPECT_EQ(Collected(1), collected) << name;
}

INSTANTIATE_TEST_SUITE_P(StatesAndSteps, WrittenBefore,
                         ::testing::Combine(::testing::Range(0, (int)std::size(kWrittenBefore)),
                                            ::testing::Range(0, (int)std::size(kFirstSteps))));

namespace {

class AmountCorrected : public OctoberPaid, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 甲社's October line corrected by hand to the amount the bank took (24,000), in a file written
// before the cash ledger refused that: it is still the line of that remittance, so flipping it back
// to unsent (or deleting the line) takes that line and its fee's, and sending it again writes one
// line of each.
TEST_P(AmountCorrected, LineStaysTheRemittances) {
    const bool deleted = GetParam();
    Pay();
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    const INT_PTR at = LineIndex("甲社(2023-10)", 25000);
    ASSERT_GE(at, 0);
    CDaifuku corrected;
    corrected.CopyFrom(*cust.Demand.ledger[at]);
    corrected.Val = 24000;
    EXPECT_FALSE(CorrectLedgerLine(cust, at, corrected)) << "refused now";
    cust.Demand.ledger[at]->Val = 24000;
    if (deleted)
        ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)", 24000)));
    else
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    EXPECT_FALSE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "");
    EXPECT_EQ(LinesOf("振込手数料"), "");
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "25000");
    EXPECT_EQ(LinesOf("振込手数料"), "440");
    ExpectBalance("sent again");
}

INSTANTIATE_TEST_SUITE_P(FlippedOrDeleted, AmountCorrected, ::testing::Bool());

// A line a clerk wrote by hand under a sent remittance's text (a second payment to 甲社 noted so) is
// not that remittance's: deleting it leaves October sent with its own line and fee line.
TEST_F(OctoberPaid, HandLineOfARemittancesTextDeletedLeavesTheRemittanceSent) {
    Pay();
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    AddLedgerWithdrawal(cust, today, 1000, "甲社(2023-10)", CDaifuku::kBank, 0, "返済", "甲社");
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)", 1000)));
    EXPECT_TRUE(cust.FindRemittance(1, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "25000");
    EXPECT_EQ(LinesOf("振込手数料"), "440");
    ExpectBalance("deleted");
}

namespace {

// A ledger written before its lines named their remittance, in which a correction's sort has put
// 乙社's line (sent earlier that day, no fee) between 甲社's line and its 440 fee line.
class FeeLineMovedAway : public OctoberPaid, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        OctoberPaid::SetUp();
        Pay();
        ASSERT_EQ(PostReceipt(cust, today, 1000, CObvention::kTransfer, "", ""), 0);
        ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 1), 1000, CObvention::kTransfer, "", ""), 0);
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
        ForgetLineKeys(cust);
        const INT_PTR early = cust.Demand.ledger.GetSize() - 3;
        ASSERT_EQ(cust.Demand.ledger[early]->Date.day, 1);
        CDaifuku corrected;
        corrected.CopyFrom(*cust.Demand.ledger[early]);
        corrected.Val = 2000;
        ASSERT_TRUE(CorrectLedgerLine(cust, early, corrected));
        const INT_PTR kou = LineIndex("甲社(2023-10)", 25000);
        ASSERT_EQ(cust.Demand.ledger[kou + 1]->Comment, "乙社(2023-10)");
        ASSERT_EQ(cust.Demand.ledger[kou + 2]->Comment, "振込手数料");
        ExpectBalance("corrected");
    }
};

}  // namespace

// 甲社's October taken back (flipped, or its line deleted) takes its 440 fee line along; 乙社's,
// which carried no fee, leaves the fee line to 甲社.
TEST_P(FeeLineMovedAway, GoesWithItsOwnRemittanceOnly) {
    const int step = GetParam();
    const bool done = step == 0   ? FlipRemittance(cust, 1, 2023, 10, today)
                      : step == 1 ? DeleteLedgerLine(cust, LineIndex("甲社(2023-10)", 25000))
                                  : FlipRemittance(cust, 2, 2023, 10, today);
    ASSERT_TRUE(done);
    const bool kou = step < 2;
    EXPECT_EQ(cust.FindRemittance(1, 2023, 10)->IsSent(), !kou);
    EXPECT_EQ(cust.FindRemittance(2, 2023, 10)->IsSent(), kou);
    EXPECT_EQ(LinesOf("振込手数料"), kou ? "" : "440");
    ExpectBalance("taken back");
    if (!kou) {
        ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
        EXPECT_EQ(LinesOf("振込手数料"), "");
        ExpectBalance("甲社 taken back too");
    }
}

INSTANTIATE_TEST_SUITE_P(FlippedDeletedOrTheOther, FeeLineMovedAway, ::testing::Range(0, 3));

namespace {

// A file written before ledger lines named their remittance: October of 甲社's second contract
// (15,000 + 440) and of 乙社 (15,000) sent, 甲社's first, then both claims given to new creditors.
class BothReplaced : public OctoberPaid {
protected:
    void SetUp() override {
        OctoberPaid::SetUp();
        Claim(3, "甲社", 440);
        Plan(3, 2023, 10, {15000, 15000});
        ASSERT_NE(Bill(2023, 10), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 65880, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
        ASSERT_TRUE(FlipRemittance(cust, 2, 2023, 10, today));
        ForgetLineKeys(cust);
        Replace(2, 12, "丁社");
        Replace(3, 13, "戊社");
    }
    void Replace(int oldId, int newId, const char* name) {
        NameClaimLinesBeforeReplace(cust, oldId, name);
        CSaikens* c = cust.FindSaikensById(oldId);
        c->claimId = newId;
        c->credit.shortName = name;
        MoveClaimBilling(cust, oldId, newId);
    }
};

}  // namespace

// The old line of 甲社's contract, the one its fee line follows, is still that contract's: deleted, it
// makes 戊社's October unsent with its fee, and 丁社's stays sent with 乙社's old line.
TEST_F(BothReplaced, OldLineStaysWithTheContractItsFeeFollows) {
    ASSERT_TRUE(DeleteLedgerLine(cust, LineIndex("甲社(2023-10)", 15000)));
    EXPECT_FALSE(cust.FindRemittance(13, 2023, 10)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(12, 2023, 10)->IsSent());
    EXPECT_EQ(LinesOf("乙社(2023-10)"), "15000");
    EXPECT_EQ(LinesOf("振込手数料"), "");
    ExpectBalance("deleted");
}

// Two contracts of 甲社, the second's October sent, then 甲社 renamed 甲社改 and the first's October
// sent under the new name; the first given to 丁社 afterwards. Its line, of 甲社改's text, is still
// its own, though the second contract's text is now 甲社改 too: each remittance keeps one line.
TEST_F(OctoberPaid, RenamedThenReplacedKeepsTheLineOfItsAmount) {
    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(2));
    Claim(3, "甲社", 0);
    PlanOf(2)->claimId = 3;
    Pay();
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) cust.CreditList[i]->credit.shortName = "甲社改";
    cust.Demand.RenameInstalmentLines("甲社", "甲社改");
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    ForgetLineKeys(cust);
    NameClaimLinesBeforeReplace(cust, 1, "丁社");
    cust.FindSaikensById(1)->claimId = 12;
    cust.FindSaikensById(12)->credit.shortName = "丁社";
    MoveClaimBilling(cust, 1, 12);
    for (int claim : {12, 3}) {
        const CSendPlan* r = cust.FindRemittance(claim, 2023, 10);
        ASSERT_NE(r, nullptr) << claim;
        std::string lines;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
            if (IsLineOfRemittance(cust, *cust.Demand.ledger[i], *r))
                lines += (lines.empty() ? "" : ",") + std::to_string(cust.Demand.ledger[i]->Val);
        EXPECT_EQ(lines, std::to_string(r->Val)) << claim;
    }
    ASSERT_TRUE(FlipRemittance(cust, 12, 2023, 10, today));
    EXPECT_EQ(LinesOf("甲社改(2023-10)"), "");
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "15000");
    EXPECT_EQ(LinesOf("振込手数料"), "");
    ExpectBalance("丁社 taken back");
}

// A file written before ledger lines named their remittance (and before the cash ledger refused
// such a correction): 甲社 and 丙社, both with a 440 fee, sent the same day, the bank's fee for 甲社
// corrected by hand to 330. Each remittance taken back takes its own fee line, the one written right
// after its line.
TEST_F(OctoberPaid, CorrectedFeeLineGoesWithItsRemittanceBesideAnotherOfThatFee) {
    Claim(3, "丙社", 440);
    Plan(3, 2023, 10, {15000, 15000});
    ASSERT_NE(Bill(2023, 10), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 65880, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    ForgetLineKeys(cust);
    const INT_PTR fee = LineIndex("甲社(2023-10)", 25000) + 1;
    ASSERT_EQ(cust.Demand.ledger[fee]->Comment, "振込手数料");
    cust.Demand.ledger[fee]->Val = 330;
    ASSERT_EQ(LinesOf("振込手数料"), "330,440");
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    EXPECT_EQ(LinesOf("甲社(2023-10)"), "");
    EXPECT_EQ(LinesOf("振込手数料"), "440");
    ExpectBalance("甲社 taken back");
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    EXPECT_EQ(LinesOf("振込手数料"), "");
    ExpectBalance("丙社 taken back");
}

namespace {

// October sent, 甲社's line given a note; then its 440 fee line corrected to what the bank charged,
// or deleted (the bank charged nothing).
class SentFeeLine : public OctoberPaid, public ::testing::WithParamInterface<int> {};

}  // namespace

// The remittance stays sent with its own line, note and date; its fee is the one charged, and the
// difference is held for the client. Taken back to unsent, it carries the fee billed again.
TEST_P(SentFeeLine, FollowsWhatTheBankChargedAndLeavesTheRemittanceSent) {
    const struct {
        const char* name;
        bool deleted;
        int fee;
    } cases[] = {{"0", false, 0}, {"660", false, 660}, {"deleted", true, 0}};
    const auto& c = cases[GetParam()];
    Pay();
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, CDate(2024, 2, 5)), 3);
    CDaifuku noted;
    noted.CopyFrom(*cust.Demand.ledger[LineIndex("甲社(2023-10)", 25000)]);
    noted.Comment = "振込済";
    ASSERT_TRUE(CorrectLedgerLine(cust, LineIndex("甲社(2023-10)", 25000), noted));
    const INT_PTR fee = LineIndex("振込手数料", 440);
    ASSERT_GE(fee, 0);
    if (c.deleted) {
        EXPECT_EQ(LinesDeletedWith(cust, fee), std::vector<INT_PTR>{fee});
        ASSERT_TRUE(DeleteLedgerLine(cust, fee));
    } else {
        CDaifuku corrected;
        corrected.CopyFrom(*cust.Demand.ledger[fee]);
        corrected.Val = c.fee;
        ASSERT_TRUE(CorrectLedgerLine(cust, fee, corrected));
    }
    const CSendPlan* kou = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(kou, nullptr);
    EXPECT_TRUE(kou->IsSent()) << c.name;
    EXPECT_EQ(kou->Val, 25000);
    EXPECT_EQ(kou->Fee, 440) << c.name;
    const INT_PTR line = LineIndex("振込済", 25000);
    ASSERT_GE(line, 0) << c.name;
    EXPECT_TRUE(cust.Demand.ledger[line]->Date.IsEqual(CDate(2024, 2, 5)));
    EXPECT_EQ(LinesOf("振込手数料"), c.deleted ? "" : std::to_string(c.fee)) << c.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 440 - c.fee) << c.name;
    ExpectBalance(c.name);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    EXPECT_EQ(LinesOf("振込済"), "");
    EXPECT_EQ(LinesOf("振込手数料"), "");
    ExpectBalance(std::string(c.name) + " taken back");
    EXPECT_EQ(kou->Fee, 440) << c.name;
    EXPECT_EQ(cust.Demand.Azukarikin, 0) << c.name;
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    EXPECT_EQ(LinesOf("振込手数料"), "440") << c.name;
    ExpectBalance(std::string(c.name) + " sent again");
}

INSTANTIATE_TEST_SUITE_P(CorrectedOrDeleted, SentFeeLine, ::testing::Range(0, 3));

// Deleting the remittance's own line takes its fee line with it, and both are named; a sent
// remittance's line cannot become an advance, and says why.
TEST_F(OctoberPaid, RemittanceLineTakesItsFeeLineAndRefusesAnAdvance) {
    Pay();
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    const INT_PTR at = LineIndex("甲社(2023-10)", 25000);
    EXPECT_EQ(LinesDeletedWith(cust, at), (std::vector<INT_PTR>{at, LineIndex("振込手数料", 440)}));
    for (INT_PTR i : {at, LineIndex("振込手数料", 440)}) {
        CDaifuku advance;
        advance.CopyFrom(*cust.Demand.ledger[i]);
        advance.TatekaeFlag = 1;
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(CorrectLedgerLine(cust, i, advance));
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
                  "送金した行のため，立替払いには変更できません。変更するときは，先に送金のページで送金を取り消してください。");
        EXPECT_EQ(cust.Demand.ledger[i]->TatekaeFlag, 0);
    }
    ExpectBalance("refused");
}
