/*
 * Pins the file layouts of the billing records, from single bill lines up to the whole CDemand
 * with its nested lists. The Filled helpers build plain rbbytes structs, which are turned into
 * bytes, loaded into the real records, stored and compared. Their seed s varies the values, so a
 * record loaded earlier with another seed reveals fields that a later load or copy fails to
 * replace. Further tests cover upgrades from older versions, independence of copies, and the
 * errors raised for bad counts and cut-off data.
 */
#include <gtest/gtest.h>

#include <functional>

#include "model/Demand.h"
#include "model/tests/RehabBillingBytes.h"

namespace rb = rbbytes;
using Blob = std::vector<uint8_t>;

namespace {

using rb::D;

// v is the layout version and s the seed. Fields newer than v keep their defaults, so the same
// struct can also serve as the expected result after an upgrade. The spare bytes and numbers get
// values too, because they must survive a load and store unchanged.
rb::Daifuku FilledDaifuku(int v, int s) {
    rb::Daifuku d;
    d.Kind = (uint8_t)(s % 4);
    d.Date_ = D(2024, 5, 1 + s);
    d.Val = 30000 + s;
    d.Comment = "返済原資(00000012)";
    if (v >= 2) d.v2ints = {1, 1, 0, -7, s, 99};
    if (v >= 3) {
        d.Account = 2;
        d.spareByte1 = 0xAB;
        d.spareByte2 = 0xFF;
        d.Aite = "債務者";
        d.kindText = "着手金";
        d.spareText = "予備";
    }
    return d;
}

rb::Plan FilledPlan(int s) {
    rb::Plan p;
    // Seed 0 gives a plan without a claim, other seeds an id such as 0x101 for 1.
    p.claimId = s == 0 ? 0 : 0x100 + s;
    p.state = 1;
    for (int k = 0; k < 10; ++k) p.ints[k] = k + s;
    p.monthAmounts = {20000, 20000, 15000};
    p.monthFlags = {7, 3, 0};
    p.stateText = "その他";
    p.planText = "計画";
    p.rate = 1.5;
    p.spare = {1, 2, 3};
    return p;
}

rb::BillMonth FilledBillMonth(int s) {
    rb::BillMonth m;
    m.caseId = 0x1234 + s;
    m.TimeStamp = D(2024, 4, 20);
    m.billMonth = D(2024, 5, 1);
    m.PayLimit = D(2024, 5, 31);
    m.state = 4;
    m.Number = "0000001" + std::to_string(s);
    m.Name = "令和6年5月分";
    // The total agrees with the lines below: 20000 + 525 + 25000 = 45525. The third line has no
    // amount, just a comment.
    m.Val = 45525;
    m.Comment = "備考";
    rb::Bill a{1, 0, "アコム", 20000, 525, ""};
    rb::Bill b{1, 1, "令和6年4月分未納分", 25000, 0, "繰越"};
    rb::Bill c{1, 0, "債務整理の報酬", 0, 0, "立替分"};
    m.lines = {a, b, c};
    return m;
}

rb::Demand FilledDemand(int v, int s) {
    rb::Demand d;
    d.extendedBilling = 1;
    d.feeBillingFlag = s;
    d.hasFeePlan = 1;
    d.feePlan = FilledPlan(0);
    d.PayDay = "25";
    d.bills = {FilledBillMonth(s), FilledBillMonth(s + 1)};
    rb::Obvention o;
    o.Number = "00000010,00000011";
    o.Name = "令和6年5月分";
    o.Method = 1;
    o.Date_ = D(2024, 6, 3);
    o.Val = 45525 + s;
    o.Delay = -28;
    o.Comment = "振込";
    o.ProcessTime = 1717372800 + s;
    d.receipts = {o};
    d.Azukarikin = 100000 + s;
    d.plans = {FilledPlan(s), FilledPlan(0)};
    d.remittances = {rb::SendPlan{1, 1, 0x101, D(2024, 5, 1), 20000, 525, "送金"},
                     rb::SendPlan{1, 2, 0, D(2024, 6, 1), 15000, 0, ""}};
    d.creditAccounts = {rb::CreditAccount{2, 0x101, 5000}, rb::CreditAccount{1, 0, -1}};
    d.alertSet = 1;
    d.alertDate = D(2024, 7, 10);
    d.alertKind = 3;
    // The ledger entries are written in layout 3 even inside a version 1 demand; the two versions
    // are independent of each other.
    d.ledger = {FilledDaifuku(3, s), FilledDaifuku(3, s + 1)};
    if (v >= 2) d.v2texts = {"連絡", "x", "", "z"};
    return d;
}

}  // namespace

TEST(BillingRecords, DefaultFormsMatchTheLayouts) {
    struct Case {
        const char* name;
        std::function<Blob()> store;
        Blob expected;
    };
    // Writes a fixture struct to bytes. The ledger entry and the demand have several layouts and
    // go through their own builders, which take the version.
    auto put = [](const auto& rec) {
        rb::Bytes o;
        rb::Put(o, rec);
        return o.b;
    };
    const Case cases[] = {
        {"CBill", [] { CBill r; return rb::Store(r); }, put(rb::Bill{})},
        {"CBillMonth", [] { CBillMonth r; return rb::Store(r); }, put(rb::BillMonth{})},
        {"CObvention", [] { CObvention r; return rb::Store(r); }, put(rb::Obvention{})},
        {"CSendPlan", [] { CSendPlan r; return rb::Store(r); }, put(rb::SendPlan{})},
        {"CCreditAccount", [] { CCreditAccount r; return rb::Store(r); }, put(rb::CreditAccount{})},
        {"CDaifuku", [] { CDaifuku r; return rb::Store(r); }, rb::DaifukuBytes(3, {}).b},
        {"CDemand", [] { CDemand r; return rb::Store(r); }, rb::DemandBytes(2, {}).b},
    };
    for (const Case& c : cases) EXPECT_EQ(c.store(), c.expected) << c.name;

    // These bytes are spelled out by hand, so the fixture builder itself is checked and cannot
    // drift together with the record's writer.
    EXPECT_EQ(put(rb::Bill{}), Blob({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(put(rb::CreditAccount{}), Blob({2, 0, 0, 0, 0, 0, 0, 0, 0}));
    Blob demand = rb::DemandBytes(2, {}).b;
    // One version byte, three four-byte zeros, then the length 2 and the two Shift-JIS bytes of
    // the default payment day make 16.
    EXPECT_EQ(Blob(demand.begin(), demand.begin() + 16),
              Blob({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0x96, 0x96}));  // no fee plan, PayDay "末"
}

TEST(BillingRecords, MinimumSizesMatchTheSmallestRecords) {
    auto size = [](const auto& rec) {
        rb::Bytes o;
        rb::Put(o, rec);
        return o.b.size();
    };
    EXPECT_EQ(size(rb::Bill{}), (size_t)CBill::kMinDiskSize);
    EXPECT_EQ(size(rb::BillMonth{}), (size_t)CBillMonth::kMinDiskSize);
    EXPECT_EQ(size(rb::Obvention{}), (size_t)CObvention::kMinDiskSize);
    EXPECT_EQ(size(rb::SendPlan{}), (size_t)CSendPlan::kMinDiskSize);
    EXPECT_EQ(size(rb::CreditAccount{}), (size_t)CCreditAccount::kMinDiskSize);
    // Measured in layout 1, the shortest of the three. The minimum sizes serve to judge list
    // counts against the remaining data, so a value above the true minimum would reject valid
    // files.
    EXPECT_EQ(rb::DaifukuBytes(1, {}).b.size(), (size_t)CDaifuku::kMinDiskSize);
}

TEST(BillingRecords, BillLineKeepsItsFlagBeforeTheName) {
    CBill line;
    line.DummyFlag = 1;
    line.Name = "A";
    line.Val = 0x0102;
    // Version, flag, name length and name come first, then the value 0x0102 with its low byte
    // first, four zero bytes for the second amount and an empty comment.
    EXPECT_EQ(rb::Store(line), Blob({1, 1, 1, 'A', 2, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(BillingRecords, DaifukuUpgradesSetTheAccount) {
    struct Case {
        int version;
        uint8_t kind;
        int32_t tatekae;
        uint8_t account;
    };
    const Case cases[] = {
        {1, 0, 0, 1},  // deposit: the bank account
        {1, 1, 0, 1},
        {2, 1, 1, 0},  // advance paid out: cash
        {2, 1, 0, 1},
        {2, 0, 1, 1},
        {3, 1, 1, 2},  // version 3 keeps what it holds
    };
    // A fully filled version 3 entry is loaded before each older one, so anything the older layout
    // lacks and the load does not reset shows up in the comparison.
    Blob prefill = rb::DaifukuBytes(3, FilledDaifuku(3, 9)).b;
    for (const Case& c : cases) {
        // Encodes the row in one number: 211 means version 2, kind 1, advance 1.
        SCOPED_TRACE(c.version * 100 + c.kind * 10 + c.tatekae);
        rb::Daifuku f = FilledDaifuku(c.version, 1);
        f.Kind = c.kind;
        if (c.version >= 2) f.v2ints[0] = c.tatekae;
        Blob older = rb::DaifukuBytes(c.version, f).b;
        // Set after the older bytes are built, because the account is the value the load has to
        // derive. For the version 3 row it equals what the bytes already hold.
        f.Account = c.account;
        CDaifuku rec;
        ASSERT_EQ(rb::Load(rec, prefill), 0u);
        ASSERT_EQ(rb::Load(rec, older), 0u);
        EXPECT_EQ(rec.version, 3);
        EXPECT_EQ(rb::Store(rec), rb::DaifukuBytes(3, f).b);
    }
}

TEST(BillingRecords, ReceiptsAndRemittancesRoundTrip) {
    CObvention r;
    r.Delay = -3;
    r.ProcessTime = CTime(1717372805);
    r.Date = CDate(2024, 6, 3);
    CObvention back;
    ASSERT_EQ(rb::Load(back, rb::Store(r)), 0u);
    EXPECT_EQ(back.Delay, -3);
    EXPECT_EQ(back.ProcessTime.GetTime(), 1717372805);
    r.ProcessTime = CTime(2200000000LL);  // past 2038: the long moment form
    ASSERT_EQ(rb::Load(back, rb::Store(r)), 0u);
    EXPECT_EQ(back.ProcessTime.GetTime(), 2200000000LL);

    for (BYTE status : {0, 1, 2, 3}) {
        CSendPlan s;
        s.Status = status;
        CSendPlan sb;
        rb::Load(sb, rb::Store(s));
        // Bit 0 alone means sent, so 1 and 3 count as sent while 0 and 2 do not. The other bit
        // must still survive the round trip.
        EXPECT_EQ(sb.IsSent(), (status & 1) != 0) << (int)status;
        EXPECT_EQ(sb.Status, status);
    }
}

TEST(BillingRecords, DemandsRoundTripAndUpgrade) {
    Blob prefill = rb::DemandBytes(2, FilledDemand(2, 7)).b;
    for (int v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        rb::Demand f = FilledDemand(v, 1);
        CDemand rec;
        ASSERT_EQ(rb::Load(rec, prefill), 0u);
        ASSERT_EQ(rb::Load(rec, rb::DemandBytes(v, f).b), 0u);
        EXPECT_EQ(rec.version, 2);
        EXPECT_EQ(rec.bills.GetSize(), 2);
        EXPECT_EQ(rec.ledger.GetSize(), 2);
        // Version 1 has no alert message. The one left by the prefilled record must be gone, not
        // carried over into the upgraded demand.
        EXPECT_EQ(rec.alertMessage.IsEmpty(), v == 1);
        EXPECT_EQ(rb::Store(rec), rb::DemandBytes(2, f).b);
    }
}

TEST(BillingRecords, DemandWithoutFeePlan) {
    rb::Demand f = FilledDemand(2, 1);
    f.hasFeePlan = 0;
    Blob bytes = rb::DemandBytes(2, f).b;
    CDemand rec;
    // Loads a demand with a fee plan first. When the next data has none, the plan's months and its
    // rate of 1.5 must be reset, or the old plan would remain.
    ASSERT_EQ(rb::Load(rec, rb::DemandBytes(2, FilledDemand(2, 3)).b), 0u);
    ASSERT_NE(rec.feePlan.monthAmounts.GetSize(), 0);
    ASSERT_EQ(rb::Load(rec, bytes), 0u);
    EXPECT_EQ(rec.feePlan.monthAmounts.GetSize(), 0);
    EXPECT_EQ(rec.feePlan.rate, 0.0);
    EXPECT_EQ(rb::Store(rec), bytes);
}

TEST(BillingRecords, DemandCopiesShareNothing) {
    Blob bytes = rb::DemandBytes(2, FilledDemand(2, 2)).b;
    CDemand src;
    ASSERT_EQ(rb::Load(src, bytes), 0u);
    CDemand copy;
    // The target holds other data beforehand, so CopyFrom has to replace the lists rather than add
    // to them.
    rb::Load(copy, rb::DemandBytes(2, FilledDemand(2, 5)).b);
    copy.CopyFrom(src);
    EXPECT_EQ(rb::Store(copy), bytes);

    // The edits reach into each list and into values two levels deep, such as the lines of an
    // invoice. A pointer shared with the source would change its stored bytes.
    copy.bills[0]->lines.DeleteAt(0);
    copy.bills[1]->Comment = "x";
    copy.plans[0]->monthAmounts[0] = 1;
    copy.feePlan.claimId = 77;
    copy.ledger[1]->Aite = "y";
    copy.receipts[0]->Val = 0;
    copy.remittances.DeleteAll();
    copy.creditAccounts[0]->collectedAmount = 0;
    EXPECT_EQ(rb::Store(src), bytes);
}

TEST(BillingRecords, ImpossibleCountsAreDamage) {
    // A default demand up to its invoice count, then the count and a little padding.
    auto withBillCount = [](int32_t n) {
        rb::Bytes o;
        o.u8(2).i32(0).i32(0).i32(0).text("末").i32(n);
        for (int k = 0; k < 100; ++k) o.u8(0);
        return o.b;
    };
    EXPECT_EQ(rb::LoadError<CDemand>(withBillCount(-1)), CArchiveException::genericException);
    EXPECT_EQ(rb::LoadError<CDemand>(withBillCount(0x40000000)), CArchiveException::genericException);
    // Two invoices of at least 38 bytes would fit into the 100 bytes of padding, three would need
    // 114. The count is refused before entries are read.
    EXPECT_EQ(rb::LoadError<CDemand>(withBillCount(3)), CArchiveException::genericException);  // 3 x 38 > 100

    rb::BillMonth m = FilledBillMonth(0);
    m.lines.clear();
    rb::Bytes month;
    rb::Put(month, m);
    // With no lines the record ends in its line count, low byte first, so the last byte is the
    // highest one and 0x10 there asks for 268435456 lines.
    month.b[month.b.size() - 1] = 0x10;  // 0x10000000 lines
    EXPECT_EQ(rb::LoadError<CBillMonth>(month.b), CArchiveException::genericException);
}

TEST(BillingRecords, TruncatedDemandsFail) {
    Blob full = rb::DemandBytes(2, FilledDemand(2, 1)).b;
    ASSERT_EQ(rb::LoadError<CDemand>(full), -1);
    EXPECT_EQ(rb::LoadError<CDemand>(Blob(full.begin(), full.end() - 1)), CArchiveException::endOfFile);
    int eof = 0;
    // Tries each shorter length from zero up. Either cause is right: a cut can run out of data in
    // a field, or leave too few bytes for a count already read, which then fails as an impossible
    // count.
    for (size_t n = 0; n < full.size(); ++n) {
        int cause = rb::LoadError<CDemand>(Blob(full.begin(), full.begin() + n));
        ASSERT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException) << n;
        eof += cause == CArchiveException::endOfFile;
    }
    // More than half of the cuts must end as endOfFile, so that the count check does not hide the
    // plain end of data.
    EXPECT_GT(eof, (int)full.size() / 2);
}
