#include "workflows/billing/tests/BillingTestUtil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "common/Amount.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/RemittanceBooking.h"

using namespace billingtest;

namespace {

class LedgerOpsTest : public BillingFixture {
protected:
    void SetUp() override {
        BillingFixture::SetUp();
        Claim(5, "東西ファイナンス", 440);
        fee = Plan(0, 2019, 11, {20000});
        creditor = Plan(5, 2019, 11, {30000});
        Bill(2019, 11);
        inv = Invariant();
        PostReceipt(cust, CDate(2019, 11, 30), 50440, CObvention::kTransfer, "", "");
        BuildRemittances(cust);
    }
    CString Comments() const {
        CString s;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) s += cust.Demand.ledger[i]->Comment + "|";
        return s;
    }
    CHensaiPlan* fee = nullptr;
    CHensaiPlan* creditor = nullptr;
    LONGLONG inv = 0;
    const CDate today{2024, 3, 15};
};

TEST_F(LedgerOpsTest, RemittanceSentAndBack) {
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 2);
    ASSERT_TRUE(FlipRemittance(cust, 5, 2019, 11, today));
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 3);
    const CDaifuku* sent = cust.Demand.ledger[1];
    EXPECT_EQ(sent->Comment, "東西ファイナンス(2019-11)");
    EXPECT_EQ(sent->Val, 30000);
    EXPECT_EQ(sent->kindText, "返済");
    EXPECT_EQ(sent->Aite, "東西ファイナンス");
    EXPECT_EQ(sent->Account, CDaifuku::kBank);
    EXPECT_TRUE(sent->Date.IsEqual(today));
    EXPECT_EQ(cust.Demand.ledger[2]->Comment, "振込手数料");
    EXPECT_EQ(cust.Demand.ledger[2]->Val, 440);
    EXPECT_EQ(cust.Demand.ledger[2]->kindText, "支払手数料");
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, kMonthRemitted);
    EXPECT_TRUE(cust.FindRemittance(5, 2019, 11)->IsSent());

    ASSERT_TRUE(FlipRemittance(cust, 5, 2019, 11, today));
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 1);
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0);
    EXPECT_FALSE(cust.FindRemittance(5, 2019, 11)->IsSent());

    EXPECT_EQ(FlipRemittanceMonth(cust, 2019, 11, today), 2);
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|債務整理の報酬(2019-11)|東西ファイナンス(2019-11)|振込手数料|");
    EXPECT_EQ(cust.Demand.ledger[1]->kindText, "売上高");
    EXPECT_EQ(cust.Demand.ledger[1]->Aite, "事務所");
    EXPECT_FALSE(FlipRemittance(cust, 5, 2019, 12, today));
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(LedgerOpsTest, MonthFlipSendsACreditorWithTwoPlansOnce) {
    // A second plan of the same creditor (a later schedule) must not flip its remittance back.
    Plan(5, 2020, 1, {10000});
    EXPECT_EQ(FlipRemittanceMonth(cust, 2019, 11, today), 2);
    EXPECT_TRUE(cust.FindRemittance(5, 2019, 11)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(0, 2019, 11)->IsSent());
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|債務整理の報酬(2019-11)|東西ファイナンス(2019-11)|振込手数料|");
    EXPECT_EQ(Invariant(), inv);
}

TEST_F(LedgerOpsTest, DeletingLines) {
    FlipRemittance(cust, 5, 2019, 11, today);
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 3, 1), 1000, "預り", CDaifuku::kCash, "預り金", "債務者"));
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|預り|東西ファイナンス(2019-11)|振込手数料|");
    EXPECT_EQ(cust.Demand.Azukarikin, 1000);

    // A remittance line: the remittance goes back to not sent, its fee line goes, the deposit stays.
    ASSERT_TRUE(DeleteLedgerLine(cust, 2));
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|預り|");
    EXPECT_FALSE(cust.FindRemittance(5, 2019, 11)->IsSent());
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 1000);
    EXPECT_EQ(Invariant(), inv);

    // A plain deposit lowers the money held.
    ASSERT_TRUE(DeleteLedgerLine(cust, 1));
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(Invariant(), inv);

    // A receipt's line cancels the receipt.
    ASSERT_TRUE(DeleteLedgerLine(cust, 0));
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_FALSE(cust.Demand.bills[0]->IsPaid());
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 0);
    EXPECT_EQ(Invariant(), inv);
    EXPECT_FALSE(DeleteLedgerLine(cust, 0));
}

// A remittance line is found by what it was written from, whatever brackets the name holds.
TEST_F(LedgerOpsTest, DeletingTheLineOfACreditorWithBracketsInItsName) {
    const char* names[] = {"(株)東西", "ｱｺﾑ(ｶ)", "東西(1-2)", "東西(2019-11", ")("};
    CSaikens* claim = cust.FindSaikensById(5);
    ASSERT_NE(claim, nullptr);
    for (const char* name : names) {
        claim->credit.shortName = name;
        ASSERT_TRUE(FlipRemittance(cust, 5, 2019, 11, today));
        ASSERT_EQ(cust.Demand.ledger.GetSize(), 3) << name;
        EXPECT_EQ(cust.Demand.ledger[1]->Comment, CString(name) + "(2019-11)");
        ASSERT_TRUE(DeleteLedgerLine(cust, 1));
        EXPECT_EQ(Comments(), "令和元年11月分(00000001)|") << name << ": the fee line goes with it";
        EXPECT_FALSE(cust.FindRemittance(5, 2019, 11)->IsSent()) << name;
        EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0) << name;
        EXPECT_EQ(Invariant(), inv);
    }
    // The line of a remittance sent after its claim was gone takes its remittance back as well.
    cust.CreditList.DeleteAt(0);
    ASSERT_EQ(cust.FindSaikensById(5), nullptr);
    ASSERT_TRUE(FlipRemittance(cust, 5, 2019, 11, today));
    EXPECT_EQ(cust.Demand.ledger[1]->Comment, "不明(2019-11)");
    ASSERT_TRUE(DeleteLedgerLine(cust, 1));
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0);
    // A payment whose text only looks like a remittance's changes no plan.
    ASSERT_TRUE(FlipRemittance(cust, 0, 2019, 11, today));
    AddLedgerWithdrawal(cust, today, 100, "債務整理の報酬(2019-12)", CDaifuku::kCash, 0, "雑費", "事務所");
    ASSERT_EQ(Comments(), "令和元年11月分(00000001)|債務整理の報酬(2019-11)|債務整理の報酬(2019-12)|");
    ASSERT_TRUE(DeleteLedgerLine(cust, 2));
    EXPECT_EQ(fee->monthFlags[0] & kMonthRemitted, kMonthRemitted);
}

TEST_F(LedgerOpsTest, CorrectingLines) {
    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2024, 3, 1), 1000, "預り", CDaifuku::kCash, "預り金", "債務者"));
    CDaifuku v;
    v.CopyFrom(*cust.Demand.ledger[1]);
    v.Val = 1500;
    v.Date = CDate(2019, 1, 1);
    ASSERT_TRUE(CorrectLedgerLine(cust, 1, v));
    EXPECT_EQ(cust.Demand.Azukarikin, 1500);
    EXPECT_EQ(Comments(), "預り|令和元年11月分(00000001)|") << "sorted by date again";
    EXPECT_EQ(Invariant(), inv);

    v.CopyFrom(*cust.Demand.ledger[1]);
    v.Val = 60000;
    ASSERT_TRUE(CorrectLedgerLine(cust, 1, v));
    EXPECT_EQ(cust.Demand.receipts[0]->Val, 60000) << "the receipt follows its line";
    EXPECT_EQ(FindReceiptOfLedgerLine(cust, 1), 0);
    EXPECT_EQ(Invariant(), inv);

    AddLedgerTransfer(cust, CDate(2024, 3, 2), 500, "引出", false);
    v.CopyFrom(*cust.Demand.ledger[2]);
    v.Kind = CDaifuku::kToBank;
    ASSERT_TRUE(CorrectLedgerLine(cust, 2, v));
    EXPECT_EQ(cust.Demand.ledger[2]->kindText, "預け入れ");
}

TEST_F(LedgerOpsTest, MarksOrderAndRebuild) {
    AddLedgerWithdrawal(cust, CDate(2019, 11, 30), 100, "A", 0, 1, "", "");
    AddLedgerWithdrawal(cust, CDate(2019, 11, 30), 200, "B", 0, 1, "", "");
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|A|B|");
    EXPECT_TRUE(MoveLedgerLineWithinDay(cust, 2, true));
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|B|A|");
    EXPECT_EQ(cust.Demand.ledger[1]->MyOrder, 1);
    EXPECT_EQ(cust.Demand.ledger[2]->MyOrder, 2);
    SortLedger(cust);
    EXPECT_EQ(Comments(), "令和元年11月分(00000001)|B|A|") << "the order survives a sort";
    EXPECT_FALSE(MoveLedgerLineWithinDay(cust, 2, false));
    SetLedgerMark(cust, 1, true, true);
    SetLedgerMark(cust, 1, false, true);
    EXPECT_EQ(cust.Demand.ledger[1]->TenkiFlag, 1);
    EXPECT_EQ(cust.Demand.ledger[1]->Liquidation, 1);

    // A month marked remitted without a ledger line of its remittance never went out.
    cust.Demand.remittances.DeleteAll();
    creditor->monthFlags[0] |= kMonthRemitted;
    RebuildClaimRemittances(cust, 5);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 0) << "nothing is held for it";
    // With its line it went out: the remittance comes back sent.
    AddLedgerWithdrawal(cust, CDate(2019, 12, 1), 30000, "東西ファイナンス(2019-11)", CDaifuku::kBank, 0, "返済",
                        "東西ファイナンス");
    RebuildClaimRemittances(cust, 5);
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 1);
    EXPECT_TRUE(cust.Demand.remittances[0]->IsSent());
    EXPECT_EQ(cust.Demand.remittances[0]->Fee, 440);
    // That line is its own: flipped back to unsent, the line goes with it.
    const INT_PTR sentLine = cust.Demand.ledger.GetSize() - 1;
    ASSERT_EQ(cust.Demand.ledger[sentLine]->Comment, "東西ファイナンス(2019-11)");
    EXPECT_TRUE(IsLineOfRemittance(cust, *cust.Demand.ledger[sentLine], *cust.Demand.remittances[0]));
    CorrectCollected(cust, 5, 1234);
    EXPECT_EQ(GetCreditAccount(cust, 5).collectedAmount, 1234);
}

// A remittance marked sent by hand on the case's page goes by the transfer files as a row's booking
// does: what the last file left out, or what was made since a file paid the case, stays unsent, or
// the next file would pay it a second time.
struct HandSendRow {
    const char* what;
    bool caseLeftOut;  // else the remittance was made after the file that paid the case
    bool wholeMonth;   // the month's cell rather than the creditor's
    bool unreadable = false;  // the record cannot be read (it is a folder): it may say the case was left out
};

class HandSendTest : public BillingFixture, public ::testing::WithParamInterface<HandSendRow> {
protected:
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
};

TEST_P(HandSendTest, WhatTheTransferFilesDidNotPayStaysUnsent) {
    const HandSendRow& row = GetParam();
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    cust.filePath = folder.Path() + "/C.CUS";
    const CDate today{2024, 3, 15};
    Claim(5, "東西ファイナンス", 440);
    Plan(0, 2019, 11, {20000, 20000});
    Plan(5, 2019, 11, {30000, 30000});
    Bill(2019, 11);
    PostReceipt(cust, CDate(2019, 11, 30), 50440, CObvention::kTransfer, "", "");
    BuildRemittances(cust);
    const CSendPlan* nov = cust.FindRemittance(5, 2019, 11);
    ASSERT_NE(nov, nullptr);
    const CRemittanceKey paidKey{5, 2019, 11, nov->Val, nov->Fee, nullptr};
    int month = 11;
    if (row.caseLeftOut) {
        ASSERT_TRUE(KeepTransferRecord({&cust}, {&cust}, {}));
    } else {
        ASSERT_TRUE(KeepTransferRecord({&cust}, {}, {{&cust, {paidKey}}}));
        Bill(2019, 12);
        PostReceipt(cust, CDate(2019, 12, 30), 50440, CObvention::kTransfer, "", "");
        BuildRemittances(cust);
        month = 12;
    }
    const CSendPlan* r = cust.FindRemittance(5, 2019, month);
    ASSERT_NE(r, nullptr) << row.what;
    if (row.unreadable) {
        ASSERT_EQ(std::remove(ToNativePath(TransferRecordPath()).c_str()), 0);
        ASSERT_EQ(mkdir(ToNativePath(TransferRecordPath()).c_str(), 0700), 0);
    }
    const INT_PTR lines = cust.Demand.ledger.GetSize();
    CFlipRefusals refused;
    if (row.wholeMonth) {
        FlipRemittanceMonth(cust, 2019, month, today, &refused);
    } else {
        EXPECT_FALSE(FlipRemittance(cust, 5, 2019, month, today, &refused)) << row.what;
    }
    // The clerk is told why: the record unread is not a file that left the remittance out.
    const CString named = RemittanceLedgerText(cust, 5, 2019, month) + " " + FormatAmount(r->Val) + "\r\n";
    EXPECT_GE((row.unreadable ? refused.unread : refused.unpaid).Find(named), 0) << row.what;
    EXPECT_TRUE((row.unreadable ? refused.unpaid : refused.unread).IsEmpty()) << row.what;
    const CString reason = row.unreadable ? CString(kTransferRecordUnread) : CString(kTransferFilesDidNotPay);
    if (!row.wholeMonth) {
        EXPECT_EQ(refused.Message(), reason) << row.what;
    } else {
        EXPECT_GE(refused.Message().Find(named), 0) << row.what;
        EXPECT_LT(refused.Message().Find(reason), 0) << row.what << ": a month names its remittances";
    }
    EXPECT_FALSE(r->IsSent()) << row.what;
    if (!row.wholeMonth) {
        EXPECT_EQ(cust.Demand.ledger.GetSize(), lines) << row.what;
    }
    if (row.unreadable) {
        ASSERT_EQ(rmdir(ToNativePath(TransferRecordPath()).c_str()), 0);
        return;
    }
    // What the file paid is still marked sent by hand.
    if (!row.caseLeftOut) {
        CFlipRefusals none;
        EXPECT_TRUE(FlipRemittance(cust, 5, 2019, 11, today, &none)) << row.what;
        EXPECT_FALSE(none.Any()) << row.what;
        EXPECT_TRUE(cust.FindRemittance(5, 2019, 11)->IsSent()) << row.what;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHandMark, HandSendTest,
                         ::testing::Values(HandSendRow{"creditor, case left out", true, false},
                                           HandSendRow{"month, case left out", true, true},
                                           HandSendRow{"creditor, made after the file", false, false},
                                           HandSendRow{"month, made after the file", false, true},
                                           HandSendRow{"creditor, record unreadable", true, false, true},
                                           HandSendRow{"month, record unreadable", false, true, true}));

}  // namespace

namespace {

// A twin of a paid remittance (alike in claim, month, amount and fee) made after the transfer file
// was not paid by it: once the paid one is booked, by its row or by hand, the twin stays unsent at
// every later click until a file pays it.
struct TwinBookingRow {
    const char* what;
    bool firstByHand;  // the paid one booked by a hand flip, else by its row
    bool laterFile = false;  // a later file over the case, paying it nothing, written once it is booked
};

class TwinBookingTest : public BillingFixture, public ::testing::WithParamInterface<TwinBookingRow> {
protected:
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    // The row's booking of what the case holds unsent of the key, as 送金済み books it; the keys not
    // let through.
    std::vector<CRemittanceKey> BookRow(const CRemittanceKey& key) {
        std::vector<CRemittanceKey> listed, notPaid;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i)
            if (!cust.Demand.remittances[i]->IsSent()) listed.push_back(key);
        CTransferRecord record;
        EXPECT_TRUE(ReadTransferRecord(record));
        const std::vector<CRemittanceKey> paid = record.PaidOf(cust), unbooked = record.UnbookedOf(cust);
        BookRemittanceKeys(cust, KeysTheFilePaid(cust, listed, paid, notPaid, &unbooked), today);
        return notPaid;
    }
    int SentCount() const {
        int n = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i) n += cust.Demand.remittances[i]->IsSent();
        return n;
    }
    const CDate today{2024, 3, 15};
};

TEST_P(TwinBookingTest, TheSecondClickBooksNoTwinTheFileDidNotPay) {
    const TwinBookingRow& row = GetParam();
    SCOPED_TRACE(row.what);
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    cust.filePath = folder.Path() + "/C.CUS";
    Claim(5, "東西ファイナンス", 440);
    auto* paid = new CSendPlan;
    paid->claimId = 5;
    paid->planMonth = CDate(2019, 11, 0);
    paid->Val = 30000;
    paid->Fee = 440;
    cust.Demand.remittances.Add(paid);
    const CRemittanceKey key{5, 2019, 11, 30000, 440, nullptr};
    ASSERT_TRUE(KeepTransferRecord({&cust}, {}, {{&cust, {key}}}));
    // The twin, made since the file.
    auto* twin = new CSendPlan;
    twin->CopyFrom(*paid);
    cust.Demand.remittances.Add(twin);

    if (row.firstByHand) {
        CFlipRefusals refused;
        EXPECT_TRUE(FlipRemittance(cust, 5, 2019, 11, today, &refused));
        EXPECT_FALSE(refused.Any());
    } else {
        EXPECT_EQ(BookRow(key).size(), 1u) << "the twin is named unpaid";
    }
    ASSERT_EQ(SentCount(), 1);
    if (row.laterFile) {
        ASSERT_TRUE(KeepTransferRecord({&cust}, {}, {}));
    }
    EXPECT_EQ(BookRow(key).size(), 1u) << "the twin is named unpaid again";
    EXPECT_EQ(SentCount(), 1) << "the second click booked the twin";

    // A file paying the twin lets it be booked.
    ASSERT_TRUE(KeepTransferRecord({&cust}, {}, {{&cust, {key}}}));
    EXPECT_TRUE(BookRow(key).empty());
    EXPECT_EQ(SentCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(EitherFirstBooking, TwinBookingTest,
                         ::testing::Values(TwinBookingRow{"the paid one booked by its row", false},
                                           TwinBookingRow{"the paid one booked by hand", true},
                                           TwinBookingRow{"booked by its row, a later file written", false, true},
                                           TwinBookingRow{"booked by hand, a later file written", true, true}));

// A sent remittance unsent by hand is marked sent again only as the transfer files let it: one the
// last file left out stays unsent until a file pays it, a second time. The clerk is asked first, so
// that a slip of the mouse on the table does not leave it so.
struct HandUnsendRow {
    const char* what;
    bool caseLeftOut;  // else the record names nothing of the case
    int answer;        // to the question, when asked
    bool unsent;
};

class HandUnsendTest : public BillingFixture, public ::testing::WithParamInterface<HandUnsendRow> {
protected:
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
};

TEST_P(HandUnsendTest, ARemittanceTheFilesWouldNotLetBackIsUnsentOnlyWhenTheClerkSaysSo) {
    const HandUnsendRow& row = GetParam();
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    cust.filePath = folder.Path() + "/C.CUS";
    const CDate today{2024, 3, 15};
    Claim(5, "東西ファイナンス", 440);
    Plan(5, 2019, 11, {30000, 30000});
    Bill(2019, 11);
    PostReceipt(cust, CDate(2019, 11, 30), 30440, CObvention::kTransfer, "", "");
    BuildRemittances(cust);
    ASSERT_TRUE(FlipRemittance(cust, 5, 2019, 11, today)) << row.what;
    ASSERT_TRUE(KeepTransferRecord({&cust}, row.caseLeftOut ? std::vector<const CCust*>{&cust} : std::vector<const CCust*>{}, {}));
    const INT_PTR lines = cust.Demand.ledger.GetSize();
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    boxes.Reset();
    if (row.caseLeftOut) boxes.AnswerMessageBox(row.answer);
    EXPECT_EQ(FlipRemittance(cust, 5, 2019, 11, today), row.unsent) << row.what;
    EXPECT_EQ(boxes.MessageBoxes().size(), row.caseLeftOut ? 1u : 0u) << row.what;
    if (row.caseLeftOut) {
        EXPECT_EQ(boxes.LastMessageBoxText(), CString(kUnsendUntilFilePays)) << row.what;
    }
    EXPECT_EQ(cust.FindRemittance(5, 2019, 11)->IsSent(), !row.unsent) << row.what;
    EXPECT_EQ(cust.Demand.ledger.GetSize(), row.unsent ? lines - 2 : lines) << row.what;
}

INSTANTIATE_TEST_SUITE_P(EveryHandUnsend, HandUnsendTest,
                         ::testing::Values(HandUnsendRow{"case left out, kept sent", true, IDNO, false},
                                           HandUnsendRow{"case left out, unsent as asked", true, IDYES, true},
                                           HandUnsendRow{"case the record does not name", false, 0, true}));

// A month's label is one click over its creditors: the clerk is asked once whether to unsend what the
// files would not let back, the answer standing for each; and a record another opener holds is waited
// for once, not once a creditor, whether the month is marked sent or unsent.
class HandMonthTest : public BillingFixture {
protected:
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    struct SleepsCounted {
        int waits = 0;
        SleepsCounted() {
            SystemClock::SetSleepForTest([this](unsigned) { ++waits; });
        }
        ~SleepsCounted() { SystemClock::SetSleepForTest({}); }
    };
    const CDate today{2024, 3, 15};
    void SetUp() override {
        BillingFixture::SetUp();
        AppFolders().dataFolder = folder.Path();
        std::remove(ToNativePath(TransferRecordPath()).c_str());
        cust.filePath = folder.Path() + "/C.CUS";
        Claim(5, "東西ファイナンス", 440);
        Plan(0, 2019, 11, {20000, 20000});
        Plan(5, 2019, 11, {30000, 30000});
        Bill(2019, 11);
        PostReceipt(cust, CDate(2019, 11, 30), 50440, CObvention::kTransfer, "", "");
        BuildRemittances(cust);
    }
    int SentOfMonth() const {
        int sent = 0;
        for (int claim : {0, 5}) sent += cust.FindRemittance(claim, 2019, 11)->IsSent() ? 1 : 0;
        return sent;
    }
};

TEST_F(HandMonthTest, TheUnsendQuestionIsAskedOnceAClick) {
    for (int answer : {IDNO, IDYES}) {
        if (SentOfMonth() == 0) {
            std::remove(ToNativePath(TransferRecordPath()).c_str());
            ASSERT_EQ(FlipRemittanceMonth(cust, 2019, 11, today), 2);
        }
        ASSERT_TRUE(KeepTransferRecord({&cust}, {&cust}, {}));
        CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
        boxes.Reset();
        boxes.AnswerMessageBox(answer);
        CFlipRefusals refused;
        EXPECT_EQ(FlipRemittanceMonth(cust, 2019, 11, today, &refused), answer == IDYES ? 2 : 0) << answer;
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u) << answer;
        EXPECT_EQ(boxes.LastMessageBoxText(), CString(kUnsendUntilFilePays)) << answer;
        EXPECT_EQ(SentOfMonth(), answer == IDYES ? 0 : 2) << answer;
        EXPECT_FALSE(refused.Any()) << answer;
    }
}

TEST_F(HandMonthTest, ARecordAnotherOpenerHoldsIsWaitedForOnceAClick) {
    // The fee's remittance (first in plan order) is sent: unsending it finds the record held, and the
    // creditor's, unsent, is not waited for again.
    ASSERT_TRUE(FlipRemittance(cust, 0, 2019, 11, today));
    ASSERT_TRUE(KeepTransferRecord({&cust}, {}, {}));
    CFile holder;
    ASSERT_TRUE(holder.Open(TransferRecordPath(), CFile::modeRead | CFile::shareExclusive));
    int once = 0;
    {
        SleepsCounted sleeps;
        CTransferRecord record;
        ASSERT_FALSE(ReadTransferRecord(record));
        once = sleeps.waits;
    }
    ASSERT_GT(once, 0);
    SleepsCounted sleeps;
    CMessageBoxDriver::Instance().Reset();
    CFlipRefusals refused;
    // Nothing is asked of the sent one, nor marked of the unsent one on a record unread.
    EXPECT_EQ(FlipRemittanceMonth(cust, 2019, 11, today, &refused), 1);
    EXPECT_EQ(sleeps.waits, once);
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    EXPECT_EQ(SentOfMonth(), 0);
    EXPECT_EQ(refused.unread, RemittanceLedgerText(cust, 5, 2019, 11) + " " +
                                  FormatAmount(cust.FindRemittance(5, 2019, 11)->Val) + "\r\n");
}

}  // namespace
