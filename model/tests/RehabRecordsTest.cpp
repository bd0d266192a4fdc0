/*
 * Checks that the rehabilitation records load, upgrade, copy, search and summarize correctly,
 * using streams built by the independent byte writer as the reference. Fixtures fill a record up
 * to a given version and leave later fields at their defaults, so one fixture yields both the old
 * stream and the newest stream expected after loading and storing. Loads mostly go into records
 * that already hold data, which exposes fields a reader forgets to reset. Later tests build
 * records by hand for lookups and summaries, feed in damaged streams, and check the claim base and
 * minimum that loading corrects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Amount.h"
#include "model/AppServices.h"
#include "model/Resche.h"
#include "model/tests/RehabBillingBytes.h"

namespace rb = rbbytes;
using Blob = std::vector<uint8_t>;

namespace {

// ---- filled fixtures: every field of the given version set, seed varies the values ----

using rb::D;

// The seed shifts the year, the amounts and the name, so two persons in one list differ and a
// swapped or repeated element shows up in the byte comparison.
rb::Person FilledPerson(int s) {
    rb::Person p;
    p.Name = "山田　太郎" + std::to_string(s);
    p.Birthday = D(1970 + s, 4, 1);
    p.Relation = "本人";
    p.Bekkyo = s;
    p.Address = "東京都新宿区西新宿２－８－１";
    p.Pref = "東京都";
    p.City = "新宿区";
    // Every slot gets its own thousand, so fields read in the wrong order cannot cancel out. With
    // seed 3 the last slot is 11 x 1000 + 3 = 11003.
    for (int i = 0; i < 11; ++i) p.ints[i] = 1000 * (i + 1) + s;
    return p;
}

// Fields above version v are not touched. This matters because the same struct is also written as
// version 5 to form the expected result, where those fields must show the defaults.
rb::SaiItem FilledSaiItem(int v, int s) {
    rb::SaiItem i;
    i.claimId = 0x10000 + s;
    i.Kind = "保証債務履行請求権";
    i.Val = 1234567 + s;
    i.OtherVal = "年14.6%";
    i.Ninpi = 1;
    i.Igiari = 1000 + s;
    i.Iginashi = -5;
    i.Comment = "備考\\表示";
    if (v >= 2) {
        i.Kubun = 2;
        i.Mikomarerugaku = 300000;
        i.Cause = "金銭消費貸借";
        i.MortgageAim = "自宅";
        i.Songai = 4567;
        i.enforceableTitle = 1;
        i.CreditNumber = "12";
        i.SaikenNumber = "3-" + std::to_string(s);
        i.Ganpon = 1000000;
    }
    if (v >= 3) {
        i.Igiriyu = "計算誤り";
        i.Todokedebi = "令和6年1月5日";
    }
    if (v >= 4) {
        i.Igimoushitatebi = "令和6年2月1日";
        i.objectedAmount = 1000;
        i.Keiyakubi = "平成20年3月3日";
        i.JutakuBetsujo = 1;
    }
    if (v >= 5) {
        i.deleted = 1;
        i.checkFlags = 3;
        i.spare1 = -1;
        i.spare2 = 0x7FFFFFFF;
        i.spareText1 = "a";
        i.spareText2 = "ｂ";
        i.spareText3 = "予備";
    }
    return i;
}

// Both tables get exactly as many entries as there are periods, and RepayTimes agrees with them.
rb::Plan2 FilledPlan2(int v, int s, int periods = 3) {
    rb::Plan2 p;
    p.claimId = 0x10000 + s;
    p.Credit = 360000;
    p.RepayOnMonth = 10000;
    p.RepayOnBonus = 5000 + s;
    p.RepayTimes = periods;
    for (int k = 0; k < periods; ++k) {
        p.amounts.push_back(10000 + k);
        // A bonus falls on periods 0, 6, 12 and so on, so the bonus table mixes zeros with amounts
        // and differs from the monthly table.
        p.bonusAmounts.push_back(k % 6 == 0 ? 5000 : 0);
    }
    if (v >= 2) p.StartOffset = 2;
    if (v >= 3) p.Shougaku = 1;
    return p;
}

// The texts are numbered from the seed, so seed 1 ends with number 15 and seed 9 starts with
// number 9; later tests look for these values.
rb::Mortgage FilledMortgage(int s) {
    rb::Mortgage m;
    m.Daiben = 1;
    for (int k = 0; k < 15; ++k) m.texts[k] = "抵当" + std::to_string(k + s);
    return m;
}

rb::SeisanItem FilledSeisanItem(int v, int s) {
    rb::SeisanItem i;
    i.kindCode = 10;
    i.Name = "マンション";
    i.Price = 12000000 + s;
    i.CleanupPrice = 11000000;
    if (v >= 2)
        for (int k = 0; k < 4; ++k) i.v2texts[k] = "補足" + std::to_string(k);
    if (v >= 3) {
        for (int k = 0; k < 17; ++k) i.v3texts[k] = "不動産" + std::to_string(k + s);
        // The second mortgage is seeded 7 higher, so no text slot is equal in both and a copy that
        // repeats the first would be noticed.
        i.mortgages = {FilledMortgage(s), FilledMortgage(s + 7)};
    }
    return i;
}

rb::SaiHome FilledSaiHome(int v, int s) {
    rb::SaiHome h;
    h.claimId = 0x20000 + s;
    h.BukkenNumber = 1;
    h.TeitouNumber = 2;
    h.Zandaka = 25000000;
    h.Rate = 2.475;
    h.SongaiRate = 14.6;
    h.HensaiInSaisei = 300000;
    h.SongaiInSaisei = 12345;
    h.Times = 60;
    h.BonusWariai = 33.3;
    for (int k = 0; k < 8; ++k) h.repay[k] = 80000 + k + s;
    h.PayDay = 27;
    h.MonthOfSummerBonus = 8;
    h.MonthOfWinterBonus = 12;
    h.ZandakaAtEntaiStart = 26000000;
    h.EntaiDate = D(2023, 9, 27);
    // A version byte other than the usual 1 has to come back unchanged; a reader that normalized
    // date versions would fail the byte comparison.
    h.EntaiDate.ver = 0;
    h.SaiseiKettei = D(2024, 4, 1);
    h.remarks = "住宅ローン";
    h.Method = 1;
    h.spareShort = -2;
    h.ExtendedMonth = 36;
    h.Gengaku = 900000;
    if (v >= 2) {
        h.v2texts = {"保証会社", "s1", "s2", "s3"};
        h.remainingMonthlyPayments = 240;
        h.remainingBonusPayments = 40;
        h.spareInt = 9;
    }
    return h;
}

// The version governs the outer blocks alone. Nested records are filled to their newest version
// even for v = 1, matching RescheBytes, which writes list elements in their newest forms.
rb::Resche FilledResche(int v, int s) {
    rb::Resche r;
    // The top bit is set to prove that the flags survive as a full unsigned 32-bit value.
    r.flags = 0x80000A07u + s;
    r.persons = {FilledPerson(s), FilledPerson(s + 1)};
    for (int k = 0; k < 8; ++k) r.income[k] = 5000000 - k * 1000 + s;
    r.claims = {FilledSaiItem(5, s), FilledSaiItem(5, s + 1)};
    r.Number = "令和6年（再イ）第12号";
    // This base and the minimum of 1000000 set below must pass through loading unchanged, because
    // the upgrade test compares every byte of the stored result.
    r.CreditSum = 5000000;
    r.RealPay = 1000000 + s;
    r.Moushitate = D(2024, 1, 15);
    r.PayLimit = 1000000;
    r.HensaiRate = 20.5;
    if (v >= 2) {
        r.plans = {FilledPlan2(3, s, 36), FilledPlan2(3, s + 1, 60)};
        r.startYear = 2024;
        r.startMonth = 9;
        r.BonusOfSummer = 7;
        r.BonusOfWinter = 1;
        r.Interval = 3;
    }
    if (v >= 3) r.liquidationItems = {FilledSeisanItem(3, s), FilledSeisanItem(3, s + 2)};
    if (v >= 4) {
        r.Shougaku = 1;
        r.Hasu = 1000;
        r.HasuFirst = 1;
    }
    if (v >= 5) {
        r.homeLoans = {FilledSaiHome(2, s)};
        r.RescheType = 1;
    }
    if (v >= 6) r.v6dates = {D(2024, 2, 1), D(2024, 8, 1)};
    if (v >= 7) {
        // The month wraps after twelve: index 11 is 12 December and index 12 is 13 January, so all
        // thirteen dates are valid and distinct.
        for (int k = 0; k < 13; ++k) r.v7dates[k] = D(2024, 1 + k % 12, 1 + k);
        r.v7dates[12].ver = 2;  // a spare date of another version stays as read, also through a copy
        r.stepMask = 0x1FFF;
        r.planOptions = 0x35;
    }
    if (v >= 8) {
        for (int k = 0; k < 13; ++k) r.v8texts[k] = "再生委員" + std::to_string(k + s);
        r.v8texts[9] = std::string(300, 'x');  // a remark in the long text form
        r.spareInts = {1, -2, 3};
    }
    return r;
}

// Reads `older` into a record that already holds other data, then expects exactly `newer` back.
template <class R>
void ExpectUpgrade(const Blob& older, const Blob& newer, const Blob& prefill) {
    // The same object takes both loads on purpose. A fresh record would already hold the defaults
    // and hide a field that the older path fails to reset. A failing ASSERT here ends this helper,
    // not the test that called it.
    R rec;
    ASSERT_EQ(rb::Load(rec, prefill), 0u);
    ASSERT_EQ(rb::Load(rec, older), 0u);
    EXPECT_EQ(rb::Store(rec), newer);
}

// A formatter without separators, passed to the summaries so that expected totals read as bare
// digits.
CString Plain(LONGLONG v) {
    CString s;
    s.Format("%lld", (long long)v);
    return s;
}

}  // namespace

// ---- default forms ----

TEST(RehabRecords, DefaultFormsMatchTheLayouts) {
    // Pairs a class with its reference bytes. The store function builds its own new record when
    // called, so no case can be affected by another.
    struct Case {
        const char* name;
        std::function<Blob()> store;
        Blob expected;
    };
    rb::Bytes person;
    rb::Put(person, rb::Person{});
    rb::Bytes mortgage;
    rb::Put(mortgage, rb::Mortgage{});
    const Case cases[] = {
        {"CPerson", [] { CPerson r; return rb::Store(r); }, person.b},
        {"CSaiItem", [] { CSaiItem r; return rb::Store(r); }, rb::SaiItemBytes(5, {}).b},
        {"CHensaiPlan2", [] { CHensaiPlan2 r; return rb::Store(r); }, rb::Plan2Bytes(3, {}).b},
        {"CMortgage", [] { CMortgage r; return rb::Store(r); }, mortgage.b},
        {"CSeisanItem", [] { CSeisanItem r; return rb::Store(r); }, rb::SeisanItemBytes(3, {}).b},
        {"CSaiHome", [] { CSaiHome r; return rb::Store(r); }, rb::SaiHomeBytes(2, {}).b},
        {"CResche", [] { CResche r; return rb::Store(r); }, rb::RescheBytes(8, {}).b},
    };
    // This ties both sets of defaults together: changing a default in a class or in its byte
    // struct alone makes the comparison fail.
    for (const Case& c : cases) EXPECT_EQ(c.store(), c.expected) << c.name;

    // A few literal pins of the independent writer itself.
    EXPECT_EQ(mortgage.b, Blob({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Offset 13 is 1 version byte, 4 for claimId, 2 + 2 for the two numbers and 4 for Zandaka. The
    // 16 bytes from there are the two rates as little-endian doubles.
    Blob home = rb::SaiHomeBytes(2, {}).b;
    EXPECT_EQ(Blob(home.begin() + 13, home.begin() + 29),
              Blob({0, 0, 0, 0, 0, 0, 0x10, 0x40, 0, 0, 0, 0, 0, 0, 0x2C, 0x40}));  // 4.0, 14.0
    // Nine bytes cover the version, the 32-bit flags and the 32-bit person count, both zero in a
    // default record.
    Blob resche = rb::RescheBytes(8, {}).b;
    EXPECT_EQ(Blob(resche.begin(), resche.begin() + 9), Blob({8, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(RehabRecords, DefaultsOfTheClasses) {
    CResche r;
    EXPECT_EQ(r.version, 8);
    EXPECT_EQ(r.Number, CString("令和  年（再  ）第    号"));
    EXPECT_EQ(r.BonusOfSummer, 6);
    EXPECT_EQ(r.BonusOfWinter, 12);
    EXPECT_EQ(r.Interval, 1);
    EXPECT_EQ(r.Hasu, 100);
    // The region class is not part of the stream, so -1 comes from the constructor and not from a
    // file.
    EXPECT_EQ(r.regionClass, -1);
    EXPECT_TRUE(r.Moushitate.IsEmpty());
    CSaiItem item;
    EXPECT_EQ(item.Kind, CString("貸金"));
    CSaiHome home;
    EXPECT_EQ(home.Rate, 4.0);
    EXPECT_EQ(home.SongaiRate, 14.0);
    EXPECT_EQ(home.PayDay, 25);
    EXPECT_EQ(home.ExtendedMonth, 60);
}

// The count bounds use these sizes: each is the smallest record of its oldest version.
TEST(RehabRecords, MinimumSizesMatchTheSmallestRecords) {
    rb::Bytes person;
    rb::Put(person, rb::Person{});
    rb::Bytes mortgage;
    rb::Put(mortgage, rb::Mortgage{});
    // The default Kind is not empty and would make the record longer than the smallest possible
    // one, so it is cleared before measuring.
    rb::SaiItem noKind;
    noKind.Kind.clear();
    EXPECT_EQ(person.b.size(), (size_t)CPerson::kMinDiskSize);
    EXPECT_EQ(rb::SaiItemBytes(1, noKind).b.size(), (size_t)CSaiItem::kMinDiskSize);
    // 29 bytes: the version, five 32-bit fields and two empty table counts. A minimum set too high
    // would reject valid files; one set too low would let impossible counts through.
    EXPECT_EQ(rb::Plan2Bytes(1, {}).b.size(), (size_t)CHensaiPlan2::kMinDiskSize);
    EXPECT_EQ(mortgage.b.size(), (size_t)CMortgage::kMinDiskSize);
    EXPECT_EQ(rb::SeisanItemBytes(1, {}).b.size(), (size_t)CSeisanItem::kMinDiskSize);
    EXPECT_EQ(rb::SaiHomeBytes(1, {}).b.size(), (size_t)CSaiHome::kMinDiskSize);
}

// ---- filled records and older versions ----

TEST(RehabRecords, FilledPersonAndMortgageRoundTrip) {
    rb::Bytes p;
    rb::Put(p, FilledPerson(3));
    CPerson person;
    ASSERT_EQ(rb::Load(person, p.b), 0u);
    EXPECT_EQ(person.Birthday.year, 1973);
    // The last of the eleven integers is checked by name, which shows that the class reads them in
    // the writer's order right to the end.
    EXPECT_EQ(person.CostSum, 11003);
    EXPECT_EQ(rb::Store(person), p.b);

    rb::Bytes m;
    rb::Put(m, FilledMortgage(1));
    CMortgage mortgage;
    ASSERT_EQ(rb::Load(mortgage, m.b), 0u);
    EXPECT_EQ(mortgage.Daiben, 1);
    EXPECT_EQ(mortgage.spareText5, CString("抵当15"));
    EXPECT_EQ(rb::Store(mortgage), m.b);
}

// Each version is loaded over a fully filled version 5 record and must store as version 5 with the
// newer fields back at their defaults.
TEST(RehabRecords, SaiItemVersionsUpgradeToFive) {
    Blob prefill = rb::SaiItemBytes(5, FilledSaiItem(5, 9)).b;
    for (int v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        rb::SaiItem f = FilledSaiItem(v, 1);
        ExpectUpgrade<CSaiItem>(rb::SaiItemBytes(v, f).b, rb::SaiItemBytes(5, f).b, prefill);
    }
    CSaiItem item;
    rb::Load(item, rb::SaiItemBytes(1, FilledSaiItem(1, 1)).b);
    EXPECT_EQ(item.Kind, CString("保証債務履行請求権"));
    // Version 1 has no such field, so the value is the default and not something taken from the
    // stream.
    EXPECT_EQ(item.Kubun, 0);
    EXPECT_EQ(item.deleted, 0);
    EXPECT_EQ(item.version, 5);
}

TEST(RehabRecords, HensaiPlan2VersionsAndTables) {
    Blob prefill = rb::Plan2Bytes(3, FilledPlan2(3, 9, 12)).b;
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        rb::Plan2 f = FilledPlan2(v, 1, 5);
        ExpectUpgrade<CHensaiPlan2>(rb::Plan2Bytes(v, f).b, rb::Plan2Bytes(3, f).b, prefill);
    }

    // 36 periods: each table is a count and 36 values.
    CHensaiPlan2 plan;
    rb::Load(plan, rb::Plan2Bytes(3, FilledPlan2(3, 0, 36)).b);
    // With 36 periods this is 1 + 20 + 2 x 148 + 8 = 325 bytes, the last 8 being the version 2 and
    // 3 fields.
    EXPECT_EQ(rb::Store(plan).size(), 1u + 5 * 4 + 2 * (4 + 36 * 4) + 8);

    // A negative count reads as an empty table and the reading goes on.
    rb::Bytes neg;
    // After version and five fields come the count -3 with no values, a bonus table of 50 and 60,
    // then StartOffset 1 and Shougaku 1. Reading 60 and the final 1 correctly proves that the
    // negative count used up no further bytes.
    neg.u8(3).i32(7).i32(1).i32(2).i32(3).i32(4).i32(-3).i32(2).i32(50).i32(60).i32(1).i32(1);
    ASSERT_EQ(rb::Load(plan, neg.b), 0u);
    EXPECT_EQ(plan.amounts.GetSize(), 0);
    ASSERT_EQ(plan.bonusAmounts.GetSize(), 2);
    EXPECT_EQ(plan.bonusAmounts[1], 60);
    EXPECT_EQ(plan.Shougaku, 1);
    // The same for the second table: one amount of 9, then the count -1. This tolerance belongs to
    // the plan tables; a negative person count in CResche is treated as damage.
    rb::Bytes negBonus;
    negBonus.u8(3).i32(7).i32(1).i32(2).i32(3).i32(4).i32(1).i32(9).i32(-1).i32(1).i32(0);
    ASSERT_EQ(rb::Load(plan, negBonus.b), 0u);
    EXPECT_EQ(plan.amounts.GetSize(), 1);
    EXPECT_EQ(plan.bonusAmounts.GetSize(), 0);
}

TEST(RehabRecords, SeisanItemVersionsAndMortgages) {
    Blob prefill = rb::SeisanItemBytes(3, FilledSeisanItem(3, 9)).b;
    for (int v = 1; v <= 3; ++v) {
        SCOPED_TRACE(v);
        rb::SeisanItem f = FilledSeisanItem(v, 1);
        ExpectUpgrade<CSeisanItem>(rb::SeisanItemBytes(v, f).b, rb::SeisanItemBytes(3, f).b, prefill);
    }

    CSeisanItem item;
    rb::Load(item, prefill);
    ASSERT_EQ(item.mortgages.GetSize(), 2);
    CSeisanItem copy;
    copy.CopyFrom(item);
    ASSERT_EQ(copy.mortgages.GetSize(), 2);
    // The pointers must differ, because a shared mortgage would let an edit in the copy change the
    // source.
    EXPECT_NE(copy.mortgages[0], item.mortgages[0]);
    copy.mortgages[0]->Name = "変更";
    EXPECT_EQ(item.mortgages[0]->Name, CString("抵当9"));
    // Putting the name back makes the copy equal to the loaded bytes again, so the full comparison
    // also covers every field not checked by name.
    copy.mortgages[0]->Name = item.mortgages[0]->Name;
    EXPECT_EQ(rb::Store(copy), prefill);

    // Every byte from 0x10 up is a category line (0xF0 + index as written now, 0x10 + index in
    // older files); the low four bits are the category of both kinds of line.
    CSeisanItem category(0xF0 + 10), older(0x10 + 10), detail(10), marker(0xFE);
    // The codes are 0xFA, 0x1A and 10. All three have 10 in the low four bits, so they belong to
    // one category although the first two are headings and the last is a detail line.
    EXPECT_TRUE(category.IsCategoryLine());
    EXPECT_FALSE(category.IsDetailLine());
    EXPECT_TRUE(older.IsCategoryLine());
    EXPECT_TRUE(detail.IsDetailLine());
    EXPECT_FALSE(detail.IsCategoryLine());
    EXPECT_EQ(category.SeisanKind(), detail.SeisanKind());
    EXPECT_EQ(older.SeisanKind(), detail.SeisanKind());
    // The categories 13 and 14 that pick the name list are category lines too.
    EXPECT_TRUE(marker.IsMarker());
    EXPECT_TRUE(marker.IsCategoryLine());
    EXPECT_EQ(marker.SeisanKind(), 14);
    EXPECT_FALSE(marker.IsDetailLine());
}

TEST(RehabRecords, SaiHomeVersionsAndCopy) {
    Blob prefill = rb::SaiHomeBytes(2, FilledSaiHome(2, 9)).b;
    for (int v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        rb::SaiHome f = FilledSaiHome(v, 1);
        ExpectUpgrade<CSaiHome>(rb::SaiHomeBytes(v, f).b, rb::SaiHomeBytes(2, f).b, prefill);
    }
    CSaiHome home, copy;
    rb::Load(home, prefill);
    copy.CopyFrom(home);
    EXPECT_EQ(copy.SaiseiKettei.month, 4);
    // Seed 9 puts 80000 + 7 + 9 in the last repayment slot, so this shows that CopyFrom reaches
    // the end of the repayment fields.
    EXPECT_EQ(copy.RepayOnBonusAfter, 80007 + 9);
    EXPECT_EQ(rb::Store(copy), prefill);

    // Rates stay doubles through a round trip.
    CSaiHome fresh, back;
    // Starts from a new record instead of a fixture, so the class's own default rates make the
    // trip.
    rb::Load(back, rb::Store(fresh));
    EXPECT_EQ(back.Rate, 4.0);
    EXPECT_EQ(back.SongaiRate, 14.0);
}

// Covers every outer version against a filled version 8 record with another seed. The older
// fixture lacks the later lists, so a list kept from the earlier load would appear in the stored
// bytes.
TEST(RehabRecords, ReschesOfEveryVersionUpgradeToEight) {
    Blob prefill = rb::RescheBytes(8, FilledResche(8, 5)).b;
    for (int v = 1; v <= 8; ++v) {
        SCOPED_TRACE(v);
        rb::Resche f = FilledResche(v, 1);
        ExpectUpgrade<CResche>(rb::RescheBytes(v, f).b, rb::RescheBytes(8, f).b, prefill);
    }

    CResche r;
    rb::Load(r, prefill);
    // Loads version 1 over filled data again, this time to look at the fields by name before a
    // store can alter them.
    ASSERT_EQ(rb::Load(r, rb::RescheBytes(1, FilledResche(1, 1)).b), 0u);
    EXPECT_EQ(r.version, 1);  // kept until the next write
    EXPECT_EQ(r.persons.GetSize(), 2);
    EXPECT_EQ(r.claims.GetSize(), 2);
    // The earlier load had filled these lists; version 1 does not mention them, so the reader
    // itself must empty them.
    EXPECT_TRUE(r.plans.IsEmpty());
    EXPECT_TRUE(r.liquidationItems.IsEmpty());
    EXPECT_TRUE(r.homeLoans.IsEmpty());
    EXPECT_EQ(r.Interval, 1);
    EXPECT_EQ(r.Hasu, 100);
    EXPECT_EQ(r.BonusOfSummer, 6);
    EXPECT_EQ(r.BonusOfWinter, 12);
    EXPECT_TRUE(r.commissionerName.IsEmpty());
    // Storing writes the newest form and raises the version of the object in memory as well.
    // CSaiItem differs: it already shows its newest version right after loading.
    rb::Store(r);
    EXPECT_EQ(r.version, 8);
}

TEST(RehabRecords, ReschesCopyShareNothing) {
    Blob bytes = rb::RescheBytes(8, FilledResche(8, 2)).b;
    CResche src;
    ASSERT_EQ(rb::Load(src, bytes), 0u);
    // The region fields are set to values that differ from their defaults, to show that neither
    // CopyFrom nor the stream carries them.
    src.regionClass = 4;
    src.regionKey = "東京都";
    CResche copy;
    // The target is filled with another case first, so list elements left behind by CopyFrom would
    // show in the bytes.
    rb::Load(copy, rb::RescheBytes(8, FilledResche(8, 7)).b);
    copy.CopyFrom(src);
    EXPECT_EQ(rb::Store(copy), bytes);
    EXPECT_EQ(copy.regionClass, -1);
    EXPECT_TRUE(copy.regionKey.IsEmpty());

    // The edits go through every level of ownership: a claim, a plan's table, a mortgage inside a
    // liquidation item, a date in a home loan and the person list itself. The source must still
    // store its original bytes afterwards.
    copy.claims[0]->Val = 1;
    copy.plans[0]->amounts[0] = -1;
    copy.liquidationItems[0]->mortgages[1]->Touki = "x";
    copy.homeLoans[0]->SaiseiKettei.month = 11;
    copy.persons.DeleteAt(0);
    EXPECT_EQ(rb::Store(src), bytes);
}

TEST(RehabRecords, LookupsOverClaimsAndPlans) {
    CResche r;
    auto addClaim = [&](int id, BYTE deleted) {
        CSaiItem* c = new CSaiItem;
        c->claimId = id;
        c->deleted = deleted;
        r.claims.Add(c);
    };
    auto addPlan = [&](int id) {
        CHensaiPlan2* p = new CHensaiPlan2;
        p->claimId = id;
        r.plans.Add(p);
    };
    addPlan(42);
    EXPECT_EQ(r.FindSaiItemIndexForPlan(0), -1);  // no claims
    addClaim(7, 0);
    addClaim(42, 1);
    addClaim(42, 0);
    addPlan(-3);
    addPlan(0x05000009);
    // Index 1 is the claim marked deleted. The search takes the first matching id and does not
    // skip deleted claims, even though an active one with the same id follows.
    EXPECT_EQ(r.FindSaiItemIndexForPlan(0), 1);
    EXPECT_EQ(r.FindSaiItemIndexForPlan(1), -1);
    // The plans have indexes 0 to 2, so 3 is a caller's mistake and throws, whereas a valid plan
    // without a claim gives -1.
    EXPECT_THROW(r.FindSaiItemIndexForPlan(3), CInvalidArgException);
    // Of the three claims one is deleted; unlike the lookup above, the count leaves it out.
    EXPECT_EQ(r.CountActiveSaiItems(), 2);

    EXPECT_EQ(r.FindHensaiPlan2ById(42), r.plans[0]);
    // Ids are compared by their low 24 bits: 0x7F00002A reduces to 0x2A, which is 42. In the same
    // way 9 finds the plan stored as 0x05000009.
    EXPECT_EQ(r.FindHensaiPlan2ById(0x7F00002A), r.plans[0]);  // high byte ignored
    EXPECT_EQ(r.FindHensaiPlan2ById(-3), r.plans[1]);
    EXPECT_EQ(r.FindHensaiPlan2ById(9), r.plans[2]);
    // The sign is not dropped: the low 24 bits of -42 are 0xFFFFD6, which differ from those of 42.
    EXPECT_EQ(r.FindHensaiPlan2ById(-42), nullptr);
    EXPECT_EQ(r.FindHensaiPlan2ById(8), nullptr);
}

TEST(RehabRecords, PeriodTexts) {
    // Whole years give a bare number, and a remainder gives years and months: 40 is 3 x 12 + 4.
    // Below one year the zero years are still written, but zero months give just "0".
    EXPECT_EQ(CResche::PeriodText(60), CString("5"));
    EXPECT_EQ(CResche::PeriodText(40), CString("3年4ヶ月"));
    EXPECT_EQ(CResche::PeriodText(0), CString("0"));
    EXPECT_EQ(CResche::PeriodText(7), CString("0年7ヶ月"));
}

TEST(RehabRecords, HomeLoanSummary) {
    CResche r;
    // The old contents show that a failing call clears its outputs instead of leaving the caller's
    // earlier text in place.
    CString period = "old", total = "old", perYear = "old";
    EXPECT_FALSE(r.SummarizeHomeLoanPlans(period, total, perYear, Plain));
    EXPECT_TRUE(period.IsEmpty() && total.IsEmpty() && perYear.IsEmpty());

    CSaiHome* loan = new CSaiHome;
    // A loan with no payment months gives nothing to summarize, so the result is the same as with
    // no loan at all.
    loan->Times = 0;
    r.homeLoans.Add(loan);
    EXPECT_FALSE(r.SummarizeHomeLoanPlans(period, total, perYear, Plain));

    loan->Times = 60;
    loan->NewMonthInSaisei = 80000;
    loan->NewBonusInSaisei = 150000;
    loan->MonthOfSummerBonus = 7;
    loan->MonthOfWinterBonus = 1;
    loan->SaiseiKettei = CDate(2024, 4, 10);
    ASSERT_TRUE(r.SummarizeHomeLoanPlans(period, total, perYear, Plain));
    EXPECT_EQ(period, CString("5"));
    // 60 months of 80,000 make 4,800,000, and ten bonus payments of 150,000 over five years make
    // 1,500,000. Divided by five years, the total of 6,300,000 gives 1,260,000.
    EXPECT_EQ(total, CString("6300000"));
    EXPECT_EQ(perYear, CString("1260000"));
    ASSERT_TRUE(r.SummarizeHomeLoanPlans(period, total, perYear, FormatAmount));
    EXPECT_EQ(total, CString("6,300,000"));
    EXPECT_EQ(perYear, CString("1,260,000"));

    // A shorter second loan adds its payments; the longest period stays.
    CSaiHome* second = new CSaiHome;
    second->Times = 13;
    second->NewMonthInSaisei = 1000;
    second->NewBonusInSaisei = 50;
    // Both bonus months are the same here, which tests that one December is not paid twice.
    second->MonthOfSummerBonus = 12;
    second->MonthOfWinterBonus = 12;
    second->SaiseiKettei = CDate(2024, 12, 1);
    r.homeLoans.Add(second);
    ASSERT_TRUE(r.SummarizeHomeLoanPlans(period, total, perYear, Plain));
    // 13 x 1,000 plus 2 x 50 is 13,100, added to the first loan's 6,300,000.
    EXPECT_EQ(total, CString("6313100"));  // 13 months and two Decembers
    EXPECT_EQ(period, CString("5"));
}

TEST(RehabRecords, RentSummary) {
    CResche r;
    CString period, total, perYear;
    EXPECT_FALSE(r.SummarizeRentPayments(period, total, perYear, Plain));
    // With no rent the period still reads "0" even though the call returns false, unlike the home
    // loan summary, which empties it.
    EXPECT_EQ(period, CString("0"));

    CPerson* debtor = new CPerson;
    // The rent field holds a yearly amount, as the unchanged yearly result below shows.
    debtor->YachinAsRent = 960000;
    r.persons.Add(debtor);
    CPerson* child = new CPerson;  // same household: not counted
    child->YachinAsRent = 500000;
    r.persons.Add(child);
    CPerson* apart = new CPerson;  // own household, but owns the home
    apart->Bekkyo = 1;
    apart->HaveHouse = 1;
    apart->YachinAsRent = 700000;
    r.persons.Add(apart);

    ASSERT_TRUE(r.SummarizeRentPayments(period, total, perYear, Plain));
    EXPECT_EQ(period, CString("0"));
    // Without a repayment plan there is no period to multiply by, so the total is "0"; the call
    // still succeeds because there is rent to report.
    EXPECT_EQ(total, CString("0"));
    EXPECT_EQ(perYear, CString("960000"));

    CHensaiPlan2* p = new CHensaiPlan2;
    p->RepayTimes = 36;
    r.plans.Add(p);
    ASSERT_TRUE(r.SummarizeRentPayments(period, total, perYear, Plain));
    EXPECT_EQ(period, CString("3"));
    EXPECT_EQ(total, CString("2880000"));
    EXPECT_EQ(perYear, CString("960000"));

    p->RepayTimes = 40;
    // The total follows months, not whole years: 960,000 / 12 is 80,000, and 40 months of it make
    // 3,200,000.
    ASSERT_TRUE(r.SummarizeRentPayments(period, total, perYear, Plain));
    EXPECT_EQ(period, CString("3年4ヶ月"));
    EXPECT_EQ(total, CString("3200000"));

    // Once the debtor owns the home no one's rent counts: the child shares the household and the
    // third person owns a home too.
    debtor->HaveHouse = 1;
    EXPECT_FALSE(r.SummarizeRentPayments(period, total, perYear, Plain));
    EXPECT_TRUE(total.IsEmpty());
}

// ---- damaged streams ----

TEST(RehabRecords, ImpossibleCountsAreDamage) {
    // The person count directly follows these five bytes, so every case below changes the first
    // list count that the reader meets.
    const Blob prefix = {8, 0, 0, 0, 0};  // CResche version 8, flags 0
    auto withCount = [&](int32_t n) {
        rb::Bytes o;
        o.b = prefix;
        o.i32(n);
        for (int k = 0; k < 200; ++k) o.u8(0);
        return o.b;
    };
    EXPECT_EQ(rb::LoadError<CResche>(withCount(-1)), CArchiveException::genericException);
    EXPECT_EQ(rb::LoadError<CResche>(withCount(0x7FFFFFFF)), CArchiveException::genericException);
    // The 200 filler bytes would hold three persons of 61 bytes but not four, so the bound must
    // compare the count with the bytes left and not merely with a fixed ceiling.
    EXPECT_EQ(rb::LoadError<CResche>(withCount(4)), CArchiveException::genericException);  // 4 persons need 244 bytes

    rb::Bytes table;
    // The first table claims 1000 values, or 4000 bytes, with 8 bytes left. The plan tables accept
    // negative counts but not counts larger than the remaining stream.
    table.u8(3).i32(0).i32(0).i32(0).i32(0).i32(0).i32(1000).i32(1).i32(2);
    EXPECT_EQ(rb::LoadError<CHensaiPlan2>(table.b), CArchiveException::genericException);

    rb::SeisanItem item = FilledSeisanItem(3, 0);
    item.mortgages.clear();
    Blob b = rb::SeisanItemBytes(3, item).b;
    // Clearing the mortgages makes the count the last four bytes. Its lowest byte comes first, so
    // 0xFF there turns it into 255.
    b[b.size() - 4] = 0xFF;  // mortgage count 255 with no bytes behind it
    EXPECT_EQ(rb::LoadError<CSeisanItem>(b), CArchiveException::genericException);
}

TEST(RehabRecords, TruncatedReschesFail) {
    Blob full = rb::RescheBytes(8, FilledResche(8, 1)).b;
    // The value -1 means that no exception was raised; without this check the failures below could
    // come from a faulty fixture.
    ASSERT_EQ(rb::LoadError<CResche>(full), -1);
    EXPECT_EQ(rb::LoadError<CResche>(Blob(full.begin(), full.end() - 1)), CArchiveException::endOfFile);
    EXPECT_EQ(rb::LoadError<CResche>(Blob()), CArchiveException::endOfFile);
    int eof = 0;
    for (size_t n = 0; n < full.size(); ++n) {
        // Every possible cut is tried. A cut normally runs out of bytes, but one that falls inside
        // a list can make its count too large for what is left, and that is reported as the
        // generic cause.
        int cause = rb::LoadError<CResche>(Blob(full.begin(), full.begin() + n));
        ASSERT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException) << n;
        eof += cause == CArchiveException::endOfFile;
    }
    // Requires the plain end of file to be the more common cause, so a reader that called every
    // short stream damaged would not pass.
    EXPECT_GT(eof, (int)full.size() / 2);
}

// A file written while a claim filed twice counted twice in the claim base amount keeps that base and
// the minimum worked from it. Read again, the case counts the claim once, by its later filing, and
// its minimum follows; a base counted once already, or one the file cannot hold, stays as stored. A
// minimum an older version left stale under a base that is right comes in step with it as it is read,
// so that documents made before the claims list or the settings open name it; a base the claims list
// has still to store stays, with its minimum.
TEST(RehabRecords, AClaimFiledTwiceCountsOnceInTheBaseAndMinimumReadFromAnOlderFile) {
    struct Filing {
        // The kind goes into the claim's Kubun; 2 also brings an expected amount of 500000 when
        // the record is built.
        int id, val, kind;
    };
    struct Case {
        const char* what;
        std::vector<Filing> filings;
        int creditSum, payLimit;  // as stored
        BYTE type;
        int totalPay, liquidation;
        int wantSum, wantLimit;
    };
    // Counting every filing gives 7,500,000; counting claim 2 by its later filing gives 3,000,000
    // + 2,500,000 = 5,500,000.
    const std::vector<Filing> twice = {{1, 3000000, 0}, {2, 2000000, 0}, {2, 2500000, 0}};
    // One fifth of 5,500,000 is 1,100,000, and a larger income or liquidation value replaces it.
    // Where the housing loan drops out, a fifth of 3,000,000 would be 600,000, yet the minimum
    // stays at 1,000,000. In the last case the corrected base of 2,200,000,000 exceeds the 32-bit
    // maximum of 2,147,483,647, so the stored figures remain.
    const Case cases[] = {
        {"counted twice", twice, 7500000, 1500000, 1, 0, 0, 5500000, 1100000},
        {"counted twice, a wage earner's income above the band", twice, 7500000, 1800000, 0, 1800000, 0, 5500000, 1800000},
        {"counted twice, the liquidation value above the band", twice, 7500000, 1500000, 1, 0, 1300000, 5500000, 1300000},
        {"counted twice, a secured claim's shortfall", {{1, 3000000, 0}, {2, 2000000, 0}, {2, 2500000, 2}}, 7500000,
         1500000, 1, 0, 0, 5000000, 1000000},
        {"counted twice, filed again as a housing loan", {{1, 3000000, 0}, {2, 6000000, 0}, {2, 2500000, 1}}, 9000000,
         1800000, 1, 0, 0, 3000000, 1000000},
        {"counted once already", twice, 5500000, 1100000, 1, 0, 0, 5500000, 1100000},
        {"counted once already, a minimum left stale", twice, 5500000, 1234567, 1, 0, 0, 5500000, 1100000},
        {"no claim filed twice", {{1, 3000000, 0}, {2, 2500000, 0}}, 7500000, 1500000, 1, 0, 0, 7500000, 1500000},
        {"no claim filed twice, a minimum left stale", {{1, 3000000, 0}, {2, 2500000, 0}}, 5500000, 500000, 1, 0, 0,
         5500000, 1100000},
        {"no claim filed twice, a wage earner's income left out of the minimum", {{1, 3000000, 0}, {2, 2500000, 0}},
         5500000, 1100000, 0, 1800000, 0, 5500000, 1800000},
        {"no claim filed twice, the liquidation value left out of the minimum", {{1, 3000000, 0}, {2, 2500000, 0}},
         5500000, 1100000, 1, 0, 1300000, 5500000, 1300000},
        {"a base the file cannot hold", {{1, 2000000000, 0}, {2, 100000000, 0}, {2, 200000000, 0}}, 2100000000,
         210000000, 1, 0, 0, 2100000000, 210000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CResche r;
        for (const Filing& f : k.filings) {
            auto* c = new CSaiItem;
            c->claimId = f.id;
            c->Val = f.val;
            c->Iginashi = f.val;
            c->Kubun = (BYTE)f.kind;
            if (f.kind == 2) c->Mikomarerugaku = 500000;
            r.claims.Add(c);
        }
        if (k.liquidation) {
            auto* cat = new CSeisanItem;
            // The liquidation value is entered as a category line with both prices equal, so the
            // test does not depend on which of the two is used.
            cat->kindCode = CSeisanItem::kCategoryLine;
            cat->Price = cat->CleanupPrice = k.liquidation;
            r.liquidationItems.Add(cat);
        }
        r.CreditSum = k.creditSum;
        r.PayLimit = k.payLimit;
        r.RealPay = 1900000;
        r.RescheType = k.type;
        r.TotalPay = k.totalPay;
        // The correction is looked for in a separate record filled from the stream, since it
        // belongs to loading and not to storing.
        CResche read;
        ASSERT_EQ(rb::Load(read, rb::Store(r)), 0u);
        EXPECT_EQ(read.CreditSum, k.wantSum);
        EXPECT_EQ(read.PayLimit, k.wantLimit);
        EXPECT_EQ(read.RealPay, 1900000);  // the plan's total is the clerk's
        // The repeated filing stays in the list; it is left out of the sum, not deleted from the
        // case.
        EXPECT_EQ(read.claims.GetSize(), (INT_PTR)k.filings.size());
    }
}

// Whether 990,000 yen comes off the liquidation value is each PC's own setting. A case read on a PC
// takes the minimum of that PC's setting, whichever PC wrote it last, so that one PC reads one minimum
// of a case however often the others save it; the file keeps what was written until the case is saved.
TEST(RehabRecords, AMinimumReadFollowsTheSettingOfThePcReadingIt) {
    CResche r;
    // The two claims add up to 5,500,000, whose fifth is 1,100,000. Both liquidation values used
    // below are larger, so the minimum shows the reader's setting directly.
    for (const int val : {3000000, 2500000}) {
        auto* c = new CSaiItem;
        c->claimId = (int)r.claims.GetSize() + 1;
        c->Val = c->Iginashi = val;
        r.claims.Add(c);
    }
    auto* cat = new CSeisanItem;
    cat->kindCode = CSeisanItem::kCategoryLine;
    cat->Price = cat->CleanupPrice = 2300000;
    r.liquidationItems.Add(cat);
    r.RescheType = 1;
    r.CreditSum = 5500000;
    // The second minimum is 2,300,000 - 990,000 = 1,310,000.
    const struct {
        const char* what;
        DWORD reader;
        int want;
    } pcs[] = {{"a PC deducting nothing", 0, 2300000}, {"a PC deducting 990,000", kExtDeduct990k, 1310000}};
    for (const auto& writer : pcs) {
        // The stored minimum is the one the writing PC would hold, so in the mixed pairs the file
        // disagrees with the reader and loading has to replace it.
        r.PayLimit = writer.want;
        const auto written = rb::Store(r);
        for (const auto& reader : pcs) {
            SCOPED_TRACE(std::string("written on ") + writer.what + ", read on " + reader.what);
            COptionWords options;
            options.extFlags = reader.reader;
            // The override lives for one pass of the reader loop, so each reader's options are in
            // place while it loads and do not carry over to the next.
            CServiceOverride<COptionWords> pc(options);
            // Reading the same bytes twice shows that the result does not drift: a deduction
            // applied to the stored minimum instead of being worked out anew could give another
            // figure.
            for (int again = 0; again < 2; ++again) {
                CResche read;
                ASSERT_EQ(rb::Load(read, written), 0u);
                EXPECT_EQ(read.PayLimit, reader.want);
                EXPECT_EQ(read.CreditSum, 5500000);
            }
        }
    }
}
