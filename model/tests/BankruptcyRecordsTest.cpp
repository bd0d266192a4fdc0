/*
 * Pins the file layouts and the calculations of the bankruptcy records. Expected bytes are built
 * field by field with bkbytes, while the recio helpers store and load the real records, so a
 * fixture can be loaded, checked, stored and compared byte for byte. Older layouts go through the
 * same path to show which fields a load derives and which version is written back. Copy tests
 * change the source afterwards and compare the stored bytes of the copy again. The application
 * services are reached through a shared pointer, so tests that need them install an object first
 * and clear the pointer before that object goes away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/CommonServices.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"
#include "model/StockItem.h"
#include "model/Successor.h"
#include "model/tests/BankruptcyBytes.h"
#include "model/tests/RecordIo.h"

using bkbytes::Bytes;
using recio::LoadWhole;
using recio::LoadError;
using recio::RoundTrip;
using recio::Store;
using recio::StoreDefault;

namespace {

// Templates a new record starts with: the era is given while the year and number are left as
// full-width blanks. The blanks are part of the stored text, so changing their count here breaks
// the comparison with a new CExtra.
const char* const kFu = "令和　年（フ）第　　　　　号";
const char* const kMo = "令和　年（モ）第　　　　　号";

// 2020-05-01 12:00 Japan time.
const int64_t kMay1Noon = 1588302000;

// Expected bytes of an untouched CExtra in layout 6. The three texts are set by hand because a new
// record already holds them; the remaining fields keep the defaults of the builder's struct.
Bytes DefaultExtraBytes() {
    bkbytes::Extra e;
    e.caseNumber = kFu;
    e.dischargeCaseNumber = kMo;
    e.courtSection = "民事部破産係";
    return bkbytes::ExtraBytes(6, e);
}

Bytes DefaultItemBytes() { return bkbytes::ItemBytes(9, bkbytes::Item()); }

Bytes DefaultStockItem2Bytes() { return bkbytes::StockItem2Bytes(2, 0, 0, "", 0, ""); }

// One row of the default-form table. The store step is held as a callable and runs inside the
// loop, so a mismatch is reported together with the record's name.
struct BankruptcyDefaultForm {
    const char* name;
    std::function<std::vector<uint8_t>()> store;
    Bytes expected;
};

TEST(BankruptcyRecords, DefaultFormsArePinned) {
    // The leading u8 is the version a new record writes, for example 1 for CSuccessor and 2 for
    // CCostItem. A changed default or an added field alters these bytes, so a failure here means
    // the written file format has changed.
    const BankruptcyDefaultForm cases[] = {
        {"CExtra", StoreDefault<CExtra>(), DefaultExtraBytes()},
        {"CItem", StoreDefault<CItem>(), DefaultItemBytes()},
        {"CSosho", StoreDefault<CSosho>(), bkbytes::DefaultSosho()},
        {"CMibarai", StoreDefault<CMibarai>(), Bytes().u8(1).date(0, 0, 0).i32(0).text("")},
        {"CStockItem", StoreDefault<CStockItem>(), bkbytes::StockItemBytes(2, "", 0, "", 0)},
        {"CStockItem2", StoreDefault<CStockItem2>(), DefaultStockItem2Bytes()},
        {"CSuccessor", StoreDefault<CSuccessor>(), Bytes().u8(1).texts(9)},
        {"CExtendFee", StoreDefault<CExtendFee>(), Bytes().u8(1).i32(20).i32(20).i32(0).i32(0)},
        {"CSuccessFee", StoreDefault<CSuccessFee>(),
         Bytes().u8(2).text("").i32(0).i32(0).i32(0).i32(0).date(0, 0, 0).u8(0).text("").i32(0).i32(0).i32(0).i32(0).i32(0).texts(3)},
        {"CCostItem", StoreDefault<CCostItem>(), Bytes().u8(2).text("").i32(0).text("").u8(0)},
    };
    for (const BankruptcyDefaultForm& c : cases) EXPECT_EQ(c.store(), c.expected.b) << c.name;
}

TEST(Extra, NewRecordHasTheTemplates) {
    // The values are read from a second record after a store and a load, so this covers what
    // reaches the file and not just what the constructor sets.
    CExtra e;
    CExtra back;
    LoadWhole(back, Store(e));
    EXPECT_EQ(back.version, 6);
    EXPECT_EQ(back.caseNumber, kFu);
    EXPECT_EQ(back.dischargeCaseNumber, kMo);
    EXPECT_EQ(back.courtSection, "民事部破産係");
    EXPECT_EQ(back.debtItems.GetSize(), 0);
    EXPECT_EQ(back.simpleAssets.GetSize(), 0);
}

// A bankruptcy data record with every kind of content: nested items, guarantors, unpaid wages, a
// lawsuit, simple assets and the spare fields.
void FillExtra(CExtra& e) {
    // Plain fields are assigned, but the lists are appended to. Tests address the debt items as 0,
    // 1 and 2, which holds only when the record passed in has empty lists.
    e.miscText1 = "m1";
    e.miscText7 = "m7";
    e.courtId = 42;
    e.caseNumber = "令和2年（フ）第123号";
    e.trusteeName = "管財 一郎";
    e.petitionDate = CTime(kMay1Noon);
    e.commencementDate = CTime(kMay1Noon + 86400);
    e.hearingDate = CTime(kMay1Noon + 2 * 86400);
    e.dischargeDate = CTime(4102444800LL);  // 2100: the long moment form
    e.miscText8 = "m8";
    e.courtSection = "民事第20部";
    e.stepFlags = 0xEF;
    e.trusteePostCode = "100-0001";
    e.trusteeMail = "kanzai@example.jp";
    e.trusteeRemarks = "一行目\r\n二行目";
    e.dischargeFinalDate = "令和3年1月1日";
    e.miscText10 = "m10";
    e.miscInt1 = -1;
    e.miscInt5 = 5;

    // Item 0 is the loan. It carries a single guarantor name and also a guarantor list, plus a
    // lawsuit and nested items, so one record exercises the optional parts together.
    CItem* loan = new CItem;
    loan->claimId = 1001;
    loan->cause = "現金の借入れ";
    loan->currentAmount = 500000;
    loan->guarantorName = "保証 一";
    loan->hasGuarantor = 1;
    CComaker* g = new CComaker;
    g->name = "保証 二";
    g->birthday = "昭和40年2月2日";
    loan->guarantors.Add(g);
    loan->hasLawsuit = 1;
    loan->lawsuit.caseName = "貸金返還請求事件";
    loan->lawsuit.opponent.shortName = "相手方";
    loan->lawsuit.court.name = "東京簡易裁判所";
    loan->hasSubItems = 1;
    // The nested items repeat the parent's claim id and differ by subject. Their amounts are 1000
    // and 2000, which lets a test tell by the amount which one it has reached.
    for (int s = 1; s <= 2; ++s) {
        CItem* sub = new CItem;
        sub->claimId = 1001;
        sub->subject = s;
        sub->currentAmount = 1000 * s;
        loan->subItems.Add(sub);
    }
    e.debtItems.Add(loan);

    // Item 1 is a labour claim: class 1 with the default subject, and one unpaid wage whose period
    // starts on the 16th.
    CItem* labour = new CItem;
    labour->claimId = 1002;
    labour->claimClass = 1;
    labour->basicWage = 200000;
    labour->miscInt2 = 7;
    CMibarai* w = new CMibarai;
    w->periodStart = CDate(2020, 1, 16);
    w->amount = 180000;
    w->remarks = "1月分";
    labour->unpaidWages.Add(w);
    e.debtItems.Add(labour);

    // Item 2 is held at version 5 and fills no field that needs a later layout, so it is still
    // version 5 after a round trip. Items of different versions can therefore stand in one list.
    CItem* old = new CItem;
    old->version = 5;
    old->claimId = 1003;
    old->kindText = "買掛";
    e.debtItems.Add(old);

    CStockItem* a = new CStockItem;
    a->firstText = "古い財産";
    a->value = 3;
    a->secondText = "x";
    a->flag = 1;
    e.simpleAssets.Add(a);
}

TEST(Extra, FilledRecordRoundTripsAndCopies) {
    CExtra e;
    FillExtra(e);
    // These bytes are the reference for the rest of the test: they are loaded into a second
    // record, compared with the copy and finally cut short.
    std::vector<uint8_t> bytes = RoundTrip(e);
    CExtra back;
    LoadWhole(back, bytes);
    ASSERT_EQ(back.debtItems.GetSize(), 3);
    const CItem* loan = back.debtItems[0];
    ASSERT_EQ(loan->subItems.GetSize(), 2);
    EXPECT_EQ(loan->subItems[1]->currentAmount, 2000);
    EXPECT_EQ(loan->guarantors[0]->name, "保証 二");
    EXPECT_EQ(loan->lawsuit.court.name, "東京簡易裁判所");
    EXPECT_EQ(back.debtItems[1]->unpaidWages[0]->periodStart.day, 16);
    EXPECT_EQ(back.debtItems[2]->version, 5);
    EXPECT_EQ(back.dischargeDate.GetTime(), 4102444800LL);
    EXPECT_EQ(back.trusteeRemarks, "一行目\r\n二行目");

    CExtra copy;
    // The target is filled beforehand. If CopyFrom appended instead of replacing, the copy would
    // hold six debt items and its stored bytes would differ.
    FillExtra(copy);  // old lists must go
    copy.CopyFrom(e);
    e.debtItems[0]->subItems[0]->currentAmount = 1;  // the copy shares nothing
    EXPECT_EQ(Store(copy), bytes);
    recio::ExpectTruncationFails<CExtra>(bytes, true);
}

// Runs from hand-built bytes to the record and back. A round trip alone would miss a reader and a
// writer that share the same mistake; the fixture comes from separate code.
TEST(Extra, Version6FixtureMatchesTheWriter) {
    bkbytes::Extra f;
    f.misc1 = "keep";
    f.courtId = 3;
    f.caseNumber = "令和2年（フ）第1号";
    f.dischargeCaseNumber = kMo;
    f.petition = kMay1Noon;
    f.hearing = kMay1Noon + 3600;
    bkbytes::Item it;
    it.claimId = 55;
    it.kindText = "所得税";
    it.claimClass = 1;
    it.subject = 1;
    // The nested item is written in layout 8 inside a version 6 record. The final comparison needs
    // it to come out as 8 again, so storing must not lift it to the newest item version.
    f.items.push_back(bkbytes::ItemBytes(8, it));
    f.assets.push_back(bkbytes::StockItemBytes(2, "a", 1, "b", 1));
    f.courtSection = "民事部破産係";
    f.stepFlags = 0x3;
    f.trusteeMail = "t@example.jp";
    f.misc10 = "spare";
    f.miscInt5 = 99;
    std::vector<uint8_t> fixture = bkbytes::ExtraBytes(6, f).b;
    CExtra e;
    LoadWhole(e, fixture);
    EXPECT_EQ(e.miscText1, "keep");
    EXPECT_EQ(e.hearingDate.GetTime(), kMay1Noon + 3600);
    EXPECT_EQ(e.debtItems[0]->version, 8);
    EXPECT_EQ(e.trusteeMail, "t@example.jp");
    EXPECT_EQ(e.miscInt5, 99);
    EXPECT_EQ(Store(e), fixture);
}

TEST(Extra, OlderVersionsReadTheirFieldsAndUpgrade) {
    // One set of values serves each record version below; the builder leaves out what the
    // requested layout lacks. That is how a field filled here can be expected empty after loading
    // an older version.
    bkbytes::Extra f;
    f.caseNumber = "令和元年（フ）第9号";
    f.dischargeCaseNumber = kMo;
    f.petition = kMay1Noon;
    f.hearing = kMay1Noon + 600;  // not in versions 1 to 3
    f.misc8 = "eight";
    bkbytes::Item it;
    it.cause = "物品購入";
    // A version 1 item has no total of its own, so loading takes the initial amount: 300 here
    // becomes totalBorrowed 300.
    it.initialAmount = 300;
    f.items.push_back(bkbytes::ItemBytes(1, it));

    // Version 3: no later dates, the default section, then the case's load derives the step flags.
    CExtra v3;
    LoadWhole(v3, bkbytes::ExtraBytes(3, f).b);
    EXPECT_EQ(v3.version, 3);
    EXPECT_EQ(v3.hearingDate.GetTime(), 0);
    EXPECT_EQ(v3.miscText8, "eight");
    EXPECT_EQ(v3.courtSection, "民事部破産係");
    EXPECT_EQ(v3.stepFlags, 0);
    EXPECT_EQ(v3.debtItems[0]->totalBorrowed, 300);
    // Loading leaves the record at version 3 with no step flags; this separate call turns the
    // case's flag bits into them. Five bits go in and four flags come out, so not each bit passed
    // yields a flag of its own. The call also moves the held version to 5.
    v3.UpgradeStepFlags(0x2000 | 0x20000 | 0x80000 | 0x800000 | 0x1);
    EXPECT_EQ(v3.stepFlags, 0x1 | 0x2 | 0x10 | 0x80);
    EXPECT_EQ(v3.version, 5);
    // The stored version byte is 6 although the record holds 5 at this point: CExtra is written in
    // the newest layout.
    EXPECT_EQ(Store(v3)[0], 6);

    // Version 4 with a hearing date gets the commencement step.
    CExtra v4;
    LoadWhole(v4, bkbytes::ExtraBytes(4, f).b);
    EXPECT_EQ(v4.hearingDate.GetTime(), kMay1Noon + 600);
    // Three bits go in and four flags come out. The additional one comes from the hearing date,
    // which version 4 has and version 3 lacks.
    v4.UpgradeStepFlags(0x40000 | 0x200000 | 0x400000);
    EXPECT_EQ(v4.stepFlags, 0x4 | 0x8 | 0x20 | 0x40);

    // Version 1 ends after the debt items.
    CExtra v1;
    // The record starts with an asset although version 1 data has no asset list. The load must
    // still empty the list, otherwise contents from before would survive in a reused record.
    v1.simpleAssets.Add(new CStockItem);
    LoadWhole(v1, bkbytes::ExtraBytes(1, f).b);
    EXPECT_EQ(v1.simpleAssets.GetSize(), 0);
    EXPECT_TRUE(v1.miscText8.IsEmpty());
    EXPECT_EQ(v1.debtItems.GetSize(), 1);

    // Version 5 and later keep their own flags.
    CExtra v5;
    f.stepFlags = 0x4;
    LoadWhole(v5, bkbytes::ExtraBytes(5, f).b);
    // Passing every bit shows that the version decides: from 5 on the call leaves the flags alone,
    // so 0x4 stays 0x4.
    v5.UpgradeStepFlags(0xFFFFFFFF);
    EXPECT_EQ(v5.stepFlags, 0x4);
}

// The limit is inclusive: 1000 assets load, and 1001 are refused with genericException.
TEST(Extra, SimpleAssetCountIsBounded) {
    bkbytes::Extra f;
    Bytes asset = bkbytes::StockItemBytes(2, "", 0, "", 0);
    f.assets.assign(1000, asset);
    CExtra full;
    LoadWhole(full, bkbytes::ExtraBytes(6, f).b);
    EXPECT_EQ(full.simpleAssets.GetSize(), 1000);

    f.assets.push_back(asset);
    EXPECT_EQ(LoadError<CExtra>(bkbytes::ExtraBytes(6, f).b), CArchiveException::genericException);

    // A negative count, read as unsigned, is above the limit too.
    std::vector<uint8_t> neg = bkbytes::ExtraBytes(2, bkbytes::Extra()).b;
    // The version 2 form of an empty record ends with the four-byte asset count. Cutting four
    // bytes and appending -1 replaces that count; read as unsigned it is 4294967295, far above
    // 1000.
    neg.resize(neg.size() - 4);
    Bytes tail;
    tail.i32(-1);
    neg.insert(neg.end(), tail.b.begin(), tail.b.end());
    EXPECT_EQ(LoadError<CExtra>(neg), CArchiveException::genericException);
}

TEST(Extra, ItemQueries) {
    CExtra e;
    // The rows separate the conditions of the queries. Row 1 has the tax cause but a kind that is
    // not picked, row 2 has the kind of row 3 under another cause, and row 3 fits on both but is
    // excluded.
    struct Row {
        int claimId;
        const char* cause;
        const char* kind;
        int excluded;
    } rows[] = {
        {1, "公租公課", "住民税", 0},
        {2, "現金の借入れ", "消費税", 0},
        {3, "公租公課", "消費税", 1},
        {4, "公租公課", "延滞税", 0},
    };
    for (const Row& r : rows) {
        CItem* it = new CItem;
        it->claimId = r.claimId;
        it->cause = r.cause;
        it->kindText = r.kind;
        it->excluded = r.excluded;
        e.debtItems.Add(it);
    }
    // Nested items are not counted.
    e.debtItems[0]->hasSubItems = 1;
    e.debtItems[0]->subItems.Add(new CItem);
    // Four items less the excluded one gives 3. The nested item added above would make it 4 if the
    // count went down into sub-items.
    EXPECT_EQ(e.CountActiveItems(), 3);
    ASSERT_NE(e.FindOtherTaxItem(), nullptr);
    // The search for a tax item does not look at the excluded mark, so it returns item 3, which
    // CountActiveItems leaves out.
    EXPECT_EQ(e.FindOtherTaxItem()->claimId, 3);
    EXPECT_EQ(e.FindItemById(4), e.debtItems[3]);
    // The whole id is compared. With a high bit added, 4 becomes 0x1000004 and must not match item
    // 4.
    EXPECT_EQ(e.FindItemById(4 | 0x1000000), nullptr);
}

// ---- CItem ----

// The date text of a version-2 item comes from the application's date formatter.
class ItemDateText : public ::testing::Test {
protected:
    // The services object is a member of the fixture, so the shared pointer must be cleared in
    // TearDown before the fixture is destroyed.
    void SetUp() override { SetAppServices(&services); }
    void TearDown() override { SetAppServices(nullptr); }
    CCommonAppServices services;
};

TEST_F(ItemDateText, Version2MomentBecomesADateText) {
    // With both flag words at zero the formatter gives Japanese era dates; the next test sets them
    // for the western style.
    AppServices().flags = 0;
    // The moments sit around era changes in Japan time: 1556636400 is midnight on 1 May 2019, the
    // first day of Reiwa, and 600000000 falls on 5 January 1989, three days before Heisei began.
    // Moment 0 stands for no date and gives an empty text.
    struct Case {
        int64_t moment;
        const char* text;
    } cases[] = {{0, ""}, {kMay1Noon, "令和2年5月1日"}, {1556636400, "令和元年5月1日"}, {600000000, "昭和64年1月5日"}};
    for (const Case& c : cases) {
        bkbytes::Item f;
        f.borrowMoment = c.moment;
        f.borrowReason = "生活費の不足";
        f.initialAmount = 1234;
        CItem it;
        LoadWhole(it, bkbytes::ItemBytes(2, f).b);
        EXPECT_EQ(it.borrowDate, c.text) << c.moment;
        EXPECT_EQ(it.version, 5);
        EXPECT_EQ(it.totalBorrowed, 1234);

        // The expected result is the same item in layout 5, with the date as text where version 2
        // had a moment and with the total taken from the initial amount. Storing must not bring
        // the moment back.
        bkbytes::Item asText = f;
        asText.borrowDate = c.text;
        asText.totalBorrowed = 1234;
        EXPECT_EQ(Store(it), bkbytes::ItemBytes(5, asText).b) << c.moment;
    }
}

TEST_F(ItemDateText, WesternStyleForVersion2Moment) {
    CAppServices& app = AppServices();
    app.flags = 1;
    // The style has to be set before the load, because the text is made while the version 2 data
    // is read.
    app.extFlags = 0x400000;
    bkbytes::Item f;
    f.borrowMoment = kMay1Noon;
    CItem it;
    LoadWhole(it, bkbytes::ItemBytes(2, f).b);
    // The date is already a plain text in the item, so putting the flags back cannot change what
    // the check below sees.
    app.flags = 0;
    app.extFlags = 0;
    EXPECT_EQ(it.borrowDate, "2020/05/01");
}

TEST(Item, OlderVersionsUpgrade) {
    bkbytes::Item f;
    f.borrowDate = "平成20年1月1日";
    f.cause = "保証";
    f.initialAmount = 800000;
    f.totalBorrowed = 900000;
    f.guarantorName = "甲";
    f.kindText = "借入金";
    f.fiscalYear = "令和元年度";
    f.lastBorrowDate = "令和2年1月1日";
    f.excluded = 1;
    // Columns are the version on file, the version held after loading and the resulting total.
    // Below 5 an item is lifted to 5, later ones stay as they are. Versions 1 and 3 take the total
    // from the initial amount of 800000, while from 4 on the file has its own 900000. Version 2 is
    // tested above because its date is a moment.
    struct Case {
        int version;
        int held;
        int totalBorrowed;
    } cases[] = {{1, 5, 800000}, {3, 5, 800000}, {4, 5, 900000}, {5, 5, 900000}, {6, 6, 900000}, {7, 7, 900000}};
    for (const Case& c : cases) {
        CItem it;
        LoadWhole(it, bkbytes::ItemBytes(c.version, f).b);
        EXPECT_EQ(it.version, c.held) << c.version;
        EXPECT_EQ(it.totalBorrowed, c.totalBorrowed) << c.version;
        EXPECT_EQ(it.borrowDate, "平成20年1月1日");
        // The fixture fills both fields for each version, so an empty or zero value shows that the
        // layout has no place for it: the guarantor's name arrives with version 4, the excluded
        // mark with version 7.
        EXPECT_EQ(it.guarantorName, c.version >= 4 ? "甲" : "");
        EXPECT_EQ(it.excluded, c.version >= 7 ? 1 : 0);
        // Read back from 5 on, each version writes what it read.
        if (c.version >= 5) {
            EXPECT_EQ(Store(it), bkbytes::ItemBytes(c.version, f).b) << c.version;
        }
    }
}

TEST(Item, VersionIsRaisedToHoldEveryFilledField) {
    // Each row fills something that first appeared in a later layout and names the lowest version
    // able to hold it. Without the raise, storing in the old layout would silently drop that
    // value.
    struct Case {
        const char* what;
        std::function<void(CItem&)> fill;
        int written;
    } cases[] = {
        {"nothing new", [](CItem&) {}, 5},
        {"fiscal year", [](CItem& i) { i.fiscalYear = "R2"; }, 6},
        {"seized", [](CItem& i) { i.seized = 1; }, 7},
        {"nested items", [](CItem& i) { i.hasSubItems = 1; i.subItems.Add(new CItem); }, 8},
        {"lawsuit court", [](CItem& i) { i.lawsuit.court.id = 3; }, 8},
        {"guarantor", [](CItem& i) { i.guarantors.Add(new CComaker); }, 9},
    };
    for (const Case& c : cases) {
        CItem it;
        // A new item starts at version 9, which can hold everything tested here, so the version
        // has to be set back to 5 for the raise to show.
        it.version = 5;
        c.fill(it);
        std::vector<uint8_t> b = RoundTrip(it);
        EXPECT_EQ(b[0], c.written) << c.what;
        CItem back;
        LoadWhole(back, b);
        EXPECT_EQ(back.subItems.GetSize(), it.subItems.GetSize()) << c.what;
    }

    // A version-8 item read from a file, then given a guarantor.
    bkbytes::Item f;
    f.claimClass = 1;
    CItem v8;
    LoadWhole(v8, bkbytes::ItemBytes(8, f).b);
    EXPECT_EQ(v8.version, 8);
    v8.guarantors.Add(new CComaker);
    EXPECT_EQ(Store(v8)[0], 9);
    // Storing changes the item itself and not just the bytes: the held version has moved from 8 to
    // 9 as well.
    EXPECT_EQ(v8.version, 9);
}

TEST(Item, NestedItemsFollowTheGuarantorList) {
    bkbytes::Item f;
    f.claimId = 77;
    f.hasSubItems = 1;
    // A guarantor and nested items are both present, so reading the two lists in the wrong order
    // would fail or give wrong values.
    f.guarantorNames = {"乙"};
    bkbytes::Item s1, s2;
    s1.claimId = s2.claimId = 77;
    s1.subject = 1;
    s2.subject = 2;
    s2.currentAmount = 5;
    f.subItems = {s1, s2};
    std::vector<uint8_t> fixture = bkbytes::ItemBytes(9, f).b;
    CItem it;
    LoadWhole(it, fixture);
    ASSERT_EQ(it.subItems.GetSize(), 2);
    EXPECT_EQ(it.guarantors[0]->name, "乙");
    EXPECT_EQ(it.subItems[1]->currentAmount, 5);
    // With true, the texts of the nested items are joined to the item's own by slashes. Subjects
    // 0, 1 and 2 of class 0 give the three parts in list order.
    EXPECT_EQ(it.GetKindText(true), "借入金/手形・小切手/買掛金");
    EXPECT_EQ(Store(it), fixture);
}

TEST(Item, DeepNestingIsDamage) {
    CItem root;
    CItem* at = &root;
    // Builds a chain kMaxNesting + 1 levels below the root, with the pointer moving down to the
    // newest item each time. Storing accepts such depth; the limit is applied on loading, where it
    // ends the recursion over damaged data.
    for (int i = 0; i < CItem::kMaxNesting + 1; ++i) {
        at->hasSubItems = 1;
        CItem* sub = new CItem;
        at->subItems.Add(sub);
        at = sub;
    }
    EXPECT_EQ(LoadError<CItem>(Store(root)), CArchiveException::genericException);

    CItem fits;
    fits.hasSubItems = 1;
    fits.subItems.Add(new CItem);
    // A result of -1 means the load raised no error, so ordinary nesting of one level stays within
    // the limit.
    EXPECT_EQ(LoadError<CItem>(Store(fits)), -1);
}

TEST(Item, KindTexts) {
    // The text depends on class and subject together. Some pairs have a fixed name, class 1
    // subject 1 puts the item's own text in brackets, and pairs 0/4 and 2/2 return the own text as
    // it is. An unknown subject gives an empty text even when the item has one, as 0/7 and 2/3
    // show.
    struct Case {
        int cls, subject;
        const char* kind;
        const char* text;
    } cases[] = {
        {0, 0, "", "借入金"},   {0, 1, "", "手形・小切手"}, {0, 2, "", "買掛金"},
        {0, 3, "", "リース"},   {0, 4, "将来の求償権", "将来の求償権"}, {0, 7, "x", ""},
        {1, 0, "", "労働債権"}, {1, 1, "所得税", "公租公課(所得税)"}, {2, 2, "解雇予告", "解雇予告"},
        {2, 3, "x", ""},
    };
    for (const Case& c : cases) {
        CItem it;
        it.claimClass = c.cls;
        it.subject = c.subject;
        it.kindText = c.kind;
        EXPECT_EQ(it.GetKindText(false), c.text) << c.cls << "/" << c.subject;
    }
}

TEST(Item, SumsWalkTheNestedItems) {
    CItem top;
    top.claimClass = 1;
    top.subject = 0;
    top.currentAmount = 100;
    top.priorityPart = 10;
    top.estatePart = 1;
    top.hasSubItems = 1;
    // The amounts double at each step, so a sum reveals which items went into it: 100 + 200 + 400
    // + 800 is 1500, and 300 for class 1 subject 0 is the top item plus the first nested one.
    struct Sub {
        int cls, subject, amount, priority, estate;
    } subs[] = {{1, 0, 200, 20, 2}, {2, 0, 400, 40, 4}, {1, 1, 800, 80, 8}};
    for (const Sub& s : subs) {
        CItem* it = new CItem;
        it->claimClass = s.cls;
        it->subject = s.subject;
        it->currentAmount = s.amount;
        it->priorityPart = s.priority;
        it->estatePart = s.estate;
        top.subItems.Add(it);
    }
    EXPECT_EQ(top.GetTotalAmount(), 1500);
    EXPECT_EQ(top.SumAmountByKind(1, 0), 300);
    EXPECT_EQ(top.SumAmountByKind(2, 0), 400);
    EXPECT_EQ(top.SumPriorityPart(0), 30);  // class 2 ignored
    EXPECT_EQ(top.SumEstatePart(0), 3);
    // Just the last nested item is class 1 subject 1, so the result is 80 + 8.
    EXPECT_EQ(top.SumPriorityAndEstateParts(1), 88);
    // The nested items stay in the list, but with the mark cleared the sum ignores them. The mark,
    // not the list size, decides.
    top.hasSubItems = 0;
    EXPECT_EQ(top.GetTotalAmount(), 100);
}

TEST(Item, GuarantorNames) {
    CItem it;
    // The guarantor without a name is skipped, so no double comma appears. The single name field,
    // when filled, comes before the list.
    for (const char* n : {"A", "", "B"}) {
        CComaker* g = new CComaker;
        g->name = n;
        it.guarantors.Add(g);
    }
    EXPECT_EQ(it.GetGuarantorNames(), "A,B");
    it.guarantorName = "甲";
    EXPECT_EQ(it.GetGuarantorNames(), "甲,A,B");
}

TEST(Item, LabourSplit) {
    CItem it;
    it.basicWage = 200000;
    it.retirementAllowance = 1000000;
    it.dismissalDate = "令和2年3月31日";
    // Three months of the basic wage, 3 x 200000, become the estate part of the retirement
    // allowance and the remaining 400000 the priority part. The wage itself is not added to the
    // claim, so the amounts are 1000000, and the dismissal date becomes the borrowing date.
    it.ComputeLabourSplit(CDate());
    EXPECT_EQ(it.estatePart, 600000);
    EXPECT_EQ(it.priorityPart, 400000);
    EXPECT_EQ(it.currentAmount, 1000000);
    EXPECT_EQ(it.initialAmount, 1000000);
    EXPECT_EQ(it.totalBorrowed, 1000000);
    EXPECT_EQ(it.borrowDate, "令和2年3月31日");

    // With the reference date 2020-04-15: up to 3 months is recent.
    struct Wage {
        int y, m, d, amount;
    } wages[] = {{2020, 1, 15, 1}, {2019, 12, 16, 10}, {2019, 12, 15, 100}};
    CItem lab;
    lab.dismissalNoticeAllowance = 1000;
    for (const Wage& w : wages) {
        CMibarai* m = new CMibarai;
        m->periodStart = CDate(w.y, w.m, w.d);
        m->amount = w.amount;
        lab.unpaidWages.Add(m);
    }
    lab.ComputeLabourSplit(CDate(2020, 4, 15));
    EXPECT_EQ(lab.estatePart, 11);
    EXPECT_EQ(lab.priorityPart, 1100);
    // A repeated call replaces the earlier split: the 11 moves from the estate part to the
    // priority part and is not counted twice.
    lab.ComputeLabourSplit(CDate());  // without a reference date every wage is old
    EXPECT_EQ(lab.estatePart, 0);
    EXPECT_EQ(lab.priorityPart, 1111);
}

TEST(Item, FilledItemCopiesDeeply) {
    CExtra e;
    FillExtra(e);
    CItem copy;
    copy.CopyFrom(*e.debtItems[0]);
    std::vector<uint8_t> before = Store(copy);
    // The guarantor sits behind a pointer in a list, the lawsuit inside the item. Changing both in
    // the source proves that neither is shared with the copy.
    e.debtItems[0]->guarantors[0]->name = "変更";
    e.debtItems[0]->lawsuit.opponent.shortName = "変更";
    EXPECT_EQ(Store(copy), before);
    recio::ExpectTruncationFails<CItem>(before, true);
}

// ---- asset items ----

TEST(StockItem, Version1DerivesTheFlag) {
    for (int value : {5000, 0}) {
        CStockItem s;
        LoadWhole(s, bkbytes::StockItemBytes(1, "土地", value, "備考").b);
        EXPECT_EQ(s.flag, value != 0 ? 1 : 0);
        EXPECT_EQ(s.version, 2);
        EXPECT_EQ(Store(s), bkbytes::StockItemBytes(2, "土地", value, "備考", value != 0).b);
    }
}

TEST(StockItem2, Version1ReadsAndIsWrittenAsVersion2) {
    CStockItem2 fresh;
    LoadWhole(fresh, bkbytes::StockItem2Bytes(1, 0, 2, "普通預金", 123456789012LL, "みずほ銀行").b);
    // Unlike CStockItem, this record still reports version 1 after the load; the newer layout
    // appears when it is stored.
    EXPECT_EQ(fresh.version, 1);
    EXPECT_EQ(fresh.kind, 2);
    EXPECT_EQ(fresh.bookValue.amount, 123456789012LL);
    EXPECT_EQ(fresh.companyName, "みずほ銀行");
    EXPECT_EQ(fresh.freePropertyAmount.amount, 0);
    EXPECT_EQ(Store(fresh), bkbytes::StockItem2Bytes(2, 0, 2, "普通預金", 123456789012LL, "みずほ銀行").b);

    // The kind is unsigned on file.
    CStockItem2 k;
    LoadWhole(k, bkbytes::StockItem2Bytes(2, 1, 0xFFFF, "", 0, "").b);
    // A signed 16-bit read would give -1 here instead of 65535.
    EXPECT_EQ(k.kind, 0xFFFF);
}

TEST(StockItem2, FilledRecordRoundTripsAndCopies) {
    CStockItem2 s;
    s.isHeading = 0;
    s.kind = 11;
    s.name = "自宅土地";
    // A negative amount and 4294967296, which is 2 to the power of 32, need the full signed 64-bit
    // width on file; a 32-bit field would turn the second into 0.
    s.bookValue = CMoney(-1);
    s.appraisedValue = CMoney(4294967296LL);
    s.miscInt1 = 1;
    s.miscText1 = "t1";
    s.realisationValue = CMoney(3);
    s.address2 = "番地";
    s.fax = "fax";
    s.miscMoney3 = CMoney(9);
    s.hasEvidence = 1;
    s.extraInfo3 = "追加３";
    s.miscText7 = "t7";
    s.extraFlag2 = 1;
    s.miscInt6 = 6;
    std::vector<uint8_t> b = RoundTrip(s);
    CStockItem2 copy;
    copy.CopyFrom(s);
    EXPECT_EQ(Store(copy), b);
    recio::ExpectTruncationFails<CStockItem2>(b, false);
}

TEST(StockItem2, NewInventoryLayout) {
    CRecList<CStockItem2> list;
    CStockItem2::BuildNewInventory(list);
    int headings = 0, addRows = 0;
    std::vector<int> kinds;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CStockItem2* r = list[i];
        if (r->isHeading) {
            ++headings;
            kinds.push_back(r->kind);
            EXPECT_EQ(r->name, CStockItem2::GetKindText(r->kind));
        } else {
            ++addRows;
            EXPECT_EQ(r->isAddRow, 1);
            // An add row belongs to the kind of the row before it. The first row has to be a
            // heading, since index 0 has no predecessor.
            EXPECT_EQ(r->kind, list[i - 1]->kind);
        }
    }
    EXPECT_EQ(headings, 27);
    EXPECT_EQ(addRows, 26);
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25,
                                       26, 27, 28, 29, 30, 31, 255}));
    EXPECT_EQ(list[0]->name, "現金");
    EXPECT_EQ(list[list.GetSize() - 2]->name, "その他");

    // An older inventory without 過払金 and 非上場株式 gets them before その他.
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i]->kind == 30 || list[i]->kind == 31) list.DeleteAt(i);
    }
    EXPECT_TRUE(CStockItem2::InsertMissingHeadings(list));
    EXPECT_EQ(list.GetSize(), 53);
    // Counted from the end, その他 and its add row fill the last two places, so the inserted headings
    // stand at 47 and 49 of 53 rows. The second call finds nothing missing and returns false, so
    // repeating it is harmless.
    EXPECT_EQ(list[list.GetSize() - 6]->name, "過払金");
    EXPECT_EQ(list[list.GetSize() - 4]->name, "非上場株式");
    EXPECT_FALSE(CStockItem2::InsertMissingHeadings(list));
}

// ---- heir and extended fee ----

TEST(ExtendFee, Version1EntriesUpgrade) {
    // Version 1 cost items have no flags, so loading derives flag 1 from the name. Text after 成功報酬
    // or 訴訟費用 does not prevent it, while 特別値引 stays 0 although it resembles 値引き.
    struct Case {
        const char* name;
        int flags;
    } cases[] = {{"成功報酬（A社）", 1}, {"着手金", 0}, {"訴訟費用（印紙）", 1}, {"値引き", 1}, {"特別値引", 0}};
    for (const Case& c : cases) {
        CCostItem it;
        LoadWhole(it, Bytes().u8(1).text(c.name).i32(1000).text("").b);
        EXPECT_EQ(it.flags, c.flags) << c.name;
        EXPECT_EQ(Store(it), Bytes().u8(2).text(c.name).i32(1000).text("").u8((uint8_t)c.flags).b) << c.name;
    }

    CSuccessFee fee;
    // Version 1 of a success fee ends after the remark. The five numbers and three texts that
    // version 2 adds start as zero and empty, and storing writes them out.
    LoadWhole(fee, Bytes().u8(1).text("A社").i32(1).i32(2).i32(3).i32(4).date(2020, 5, 1).u8(1).text("済").b);
    EXPECT_EQ(fee.ownReductionFeeRate, 0);
    EXPECT_EQ(fee.ownRecoveryFeeRate, 0);
    EXPECT_EQ(fee.claimId, 0);
    EXPECT_EQ(fee.paymentDate.month, 5);
    EXPECT_EQ(Store(fee), Bytes().u8(2).text("A社").i32(1).i32(2).i32(3).i32(4).date(2020, 5, 1).u8(1).text("済")
                              .i32(0).i32(0).i32(0).i32(0).i32(0).texts(3).b);
}

TEST(ExtendFee, FilledRecordRoundTripsAndReplacesEntries) {
    CExtendFee f;
    f.reductionFeeRate = 10;
    f.recoveryFeeRate = 25;
    for (int i = 0; i < 2; ++i) {
        CSuccessFee* s = new CSuccessFee;
        s->creditorName = "債権者";
        s->initialDebt = 100000 * (i + 1);
        s->paymentDate = CDate(2021, 1, 31);
        s->status = 8 | 2;
        s->claimId = 1000 + i;
        s->feeFlags = 3;
        s->miscText3 = "spare";
        f.successFees.Add(s);
    }
    CCostItem* c = new CCostItem;
    c->name = "実費";
    c->amount = 1100;
    c->flags = 2;
    f.costItems.Add(c);
    std::vector<uint8_t> b = RoundTrip(f);

    CExtendFee held;
    // The target already holds two cost items and one success fee. Loading must give 1 and 2;
    // appending would give 3 of each.
    held.costItems.Add(new CCostItem);
    held.costItems.Add(new CCostItem);
    held.successFees.Add(new CSuccessFee);
    LoadWhole(held, b);
    EXPECT_EQ(held.successFees.GetSize(), 2);
    EXPECT_EQ(held.costItems.GetSize(), 1);

    CExtendFee copy;
    copy.CopyFrom(f);
    EXPECT_EQ(Store(copy), b);
    // Clearing the source comes after the copy has been compared; the byte vector used below is
    // independent of the record.
    f.RemoveAll();
    EXPECT_EQ(f.successFees.GetSize(), 0);
    EXPECT_EQ(f.costItems.GetSize(), 0);
    recio::ExpectTruncationFails<CExtendFee>(b, true);
}

TEST(Successor, FilledHeirRoundTrips) {
    CSuccessor s;
    EXPECT_FALSE(s.IsSet());
    s.name = "相続 太郎";
    s.reading = "そうぞく たろう";
    s.inheritanceDate = "令和3年4月1日";
    s.remarks = "長男";
    EXPECT_TRUE(s.IsSet());
    std::vector<uint8_t> b = RoundTrip(s);
    // Nine texts follow the version byte: two filled, five empty, then the inheritance date and
    // the remarks. The order is part of the file format.
    EXPECT_EQ(b, Bytes().u8(1).text("相続 太郎").text("そうぞく たろう").texts(5).text("令和3年4月1日").text("長男").b);
    CSuccessor copy;
    copy.CopyFrom(s);
    EXPECT_EQ(Store(copy), b);
    recio::ExpectTruncationFails<CSuccessor>(b, false);
}

// ---- guarantors registered as creditors ----

class FixedIdServices : public CAppServices {
public:
    // Hands out 5000, 5001, 5002 and so on, which makes the ids of newly registered creditors
    // predictable.
    int NewCreditId() override { return next++; }
    int next = 5000;
};

TEST(Item, GuarantorBecomesACreditorOfTheCase) {
    FixedIdServices services;
    SetAppServices(&services);
    CCust cust;
    CSaikens* existing = new CSaikens;
    existing->credit.officialName = "既存 保証人";
    cust.CreditList.Add(existing);
    // An empty name answers false, so a guarantor without a name is not offered as a new creditor.
    EXPECT_FALSE(IsGuarantorNotYetCreditor("", cust));
    EXPECT_FALSE(IsGuarantorNotYetCreditor("既存 保証人", cust));
    EXPECT_TRUE(IsGuarantorNotYetCreditor("新規 保証人", cust));

    for (int i = 0; i < 2; ++i) cust.Bankruptcy.debtItems.Add(new CItem);
    CItem source;
    source.borrowDate = "令和2年1月1日";
    CComaker g;
    g.name = "新規 保証人";
    g.postalCode = "100-0001";
    g.address = "東京都千代田区";
    g.phone = "03-1";
    g.fax = "03-2";
    // The last argument is the place in the debt item list. Position 1 inserts between the two
    // existing items, while -1 and 99 both append. The same guarantor is registered three times,
    // so this method does not look for duplicates; IsGuarantorNotYetCreditor answers that
    // question.
    EXPECT_EQ(source.AddGuarantorAsCreditor(cust, g, 1), 1);
    EXPECT_EQ(source.AddGuarantorAsCreditor(cust, g, -1), 1);
    EXPECT_EQ(source.AddGuarantorAsCreditor(cust, g, 99), 1);  // past the end: appended
    // Cleared before the first ASSERT, because a failing ASSERT leaves the function at once and
    // the shared pointer would then refer to a destroyed local object.
    SetAppServices(nullptr);

    ASSERT_EQ(cust.CreditList.GetSize(), 4);
    const CSaikens* claim = cust.CreditList[1];
    // One new id ties the parts together: the claim, its creditor code and the debt item below all
    // carry 5000.
    EXPECT_EQ(claim->claimId, 5000);
    EXPECT_EQ(claim->credit.code, 5000);
    EXPECT_EQ(claim->credit.shortName, "新規 保証人");
    EXPECT_EQ(claim->credit.officialName, "新規 保証人");
    EXPECT_EQ(claim->credit.postalCode, "100-0001");
    EXPECT_EQ(claim->credit.address1, "東京都千代田区");
    EXPECT_EQ(claim->credit.phone, "03-1");
    EXPECT_EQ(claim->credit.fax, "03-2");
    EXPECT_FALSE(IsGuarantorNotYetCreditor("新規 保証人", cust));

    const CRecList<CItem>& items = cust.Bankruptcy.debtItems;
    ASSERT_EQ(items.GetSize(), 5);
    const CItem* added = items[1];
    EXPECT_EQ(added->claimId, 5000);
    EXPECT_EQ(added->claimClass, 0);
    // Subject 4 of class 0 is the pair for which GetKindText returns the item's own text, so
    // kindText has to be filled too.
    EXPECT_EQ(added->subject, 4);
    EXPECT_EQ(added->kindText, "将来の求償権");
    EXPECT_EQ(added->futureIndemnity, 1);
    EXPECT_EQ(added->borrowDate, "令和2年1月1日");
    EXPECT_EQ(added->GetKindText(false), "将来の求償権");
    EXPECT_EQ(items[3]->claimId, 5001);
    EXPECT_EQ(items[4]->claimId, 5002);
    // Position 99 lies far past the end; the list must not have been padded with null entries to
    // reach it.
    for (INT_PTR i = 0; i < items.GetSize(); ++i) EXPECT_NE(items[i], nullptr);
}

}  // namespace
