/*
 * Pins the stored bytes of the master records and the rules by which their version bytes change.
 * Expected bytes are built field by field with Bytes, then compared with what Store or RoundTrip
 * gives; LoadError and ExpectTruncationFails cover damaged and shortened input. CCourtSub goes
 * through StoreFields instead, because its own Serialize writes nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/MasterRecords.h"
#include "model/tests/BankruptcyBytes.h"
#include "model/tests/RecordIo.h"

using bkbytes::Bytes;
using recio::LoadWhole;
using recio::LoadError;
using recio::RoundTrip;
using recio::Store;

namespace {

// A court department's fields as its court list writes them.
std::vector<uint8_t> StoreFields(CCourtSub& r) {
    // The archive is closed before the data is taken, so that bytes it may still be buffering are
    // in the memory file.
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    r.SerializeFields(ar);
    ar.Close();
    return f.Data();
}

// The std::function hides the record type, so unrelated classes fit in one table.
struct DefaultForm {
    const char* name;
    std::function<std::vector<uint8_t>()> store;
    Bytes expected;
};

TEST(MasterRecords, DefaultFormsArePinned) {
    const DefaultForm cases[] = {
        {"CHonten", [] { CHonten r; return Store(r); }, Bytes().u8(3).i32(65535).texts(5)},
        {"CCourt", [] { CCourt r; return Store(r); }, Bytes().u8(1).i32(0).texts(5)},
        {"CCourtSub", [] { CCourtSub r; return StoreFields(r); }, Bytes().u8(1).i32(0).texts(3)},
        {"CMyIndex", [] { CMyIndex r; return Store(r); }, Bytes().i32(0).u8(0).i32(0)},
        {"CCreditIndex", [] { CCreditIndex r; return Store(r); }, Bytes().u8(1).time(0).i32(0)},
        {"CComaker2", [] { CComaker2 r; return Store(r); }, Bytes().u8(1).i32(0).texts(7)},
    };
    for (const DefaultForm& c : cases) EXPECT_EQ(c.store(), c.expected.b) << c.name;
}

TEST(MasterRecords, CourtSubStoresNothingByItself) {
    CCourtSub r;
    r.name = "破産係";
    EXPECT_TRUE(Store(r).empty());
    std::vector<uint8_t> fields = StoreFields(r);
    CCourtSub back;
    CMemFile in(fields.data(), fields.size());
    CArchive ar(&in, CArchive::load);
    back.SerializeFields(ar);
    EXPECT_EQ(back.name, "破産係");
}

// A new record stores version 3, but loading sets the version to 4, so the next store is one byte
// longer. The expected v4 bytes are therefore v3 with the first byte changed and a zero mark at
// the end.
TEST(Honten, NewRecordReadsBackAsVersion4AndThenCarriesTheMark) {
    CHonten h;
    h.id = 12;
    h.name = "アコム株式会社";
    h.postalCode = "100-0005";
    std::vector<uint8_t> v3 = Store(h);
    EXPECT_EQ(v3, Bytes().u8(3).i32(12).text("アコム株式会社").texts(3).text("100-0005").b);

    CHonten back;
    LoadWhole(back, v3);
    EXPECT_EQ(back.version, 4);
    EXPECT_EQ(back.mark, 0);
    EXPECT_EQ(back.postalCode, "100-0005");
    std::vector<uint8_t> v4 = Store(back);
    std::vector<uint8_t> expected = v3;
    expected[0] = 4;
    expected.push_back(0);
    EXPECT_EQ(v4, expected);
    EXPECT_EQ(RoundTrip(back), v4);
}

TEST(Honten, Version1FixtureLeavesLaterTextsEmpty) {
    CHonten h;
    LoadWhole(h, Bytes().u8(1).i32(7).text("本店").text("東京都").text("代表").b);
    EXPECT_EQ(h.id, 7);
    EXPECT_EQ(h.name, "本店");
    EXPECT_EQ(h.address, "東京都");
    EXPECT_EQ(h.representative, "代表");
    EXPECT_TRUE(h.registrationNumber.IsEmpty());
    EXPECT_TRUE(h.postalCode.IsEmpty());
    EXPECT_EQ(h.version, 4);

    CHonten v2;
    LoadWhole(v2, Bytes().u8(2).i32(7).texts(3).text("関東財務局長(1)第1号").b);
    EXPECT_EQ(v2.registrationNumber, "関東財務局長(1)第1号");
}

// Storing raises the held version just far enough for the fields that are filled: a mark needs 4,
// while a registration number on a version 1 record gives 2.
TEST(Honten, FilledLaterFieldIsNeverDropped) {
    CHonten h;  // held version 3 has no mark
    h.mark = 1;
    std::vector<uint8_t> b = Store(h);
    EXPECT_EQ(b[0], 4);
    CHonten back;
    LoadWhole(back, b);
    EXPECT_EQ(back.mark, 1);

    CHonten old;
    old.version = 1;
    old.registrationNumber = "登録";
    EXPECT_EQ(Store(old)[0], 2);
}

// Enough bytes follow the version for the longest layout, so the error comes from the version and
// not from running out of input.
TEST(Honten, VersionOutsideOneToFourIsDamage) {
    for (int v : {0, 5, 255}) {
        EXPECT_EQ(LoadError<CHonten>(Bytes().u8((uint8_t)v).i32(1).texts(6).b), CArchiveException::genericException)
            << v;
    }
}

TEST(CreditIndex, TwoEntriesArePinnedAndRoundTrip) {
    CCreditIndex idx;
    idx.sourceTime = CTime(1600000000);
    for (int i = 0; i < 2; ++i) {
        CMyIndex* e = new CMyIndex;
        e->code = 100 + i;
        e->mark = (BYTE)i;
        e->headOfficeId = 65535;
        idx.entries.Add(e);
    }
    Bytes expected = Bytes().u8(1).time(1600000000).i32(2);
    expected.i32(100).u8(0).i32(65535).i32(101).u8(1).i32(65535);
    EXPECT_EQ(Store(idx), expected.b);
    EXPECT_EQ(RoundTrip(idx), expected.b);

    // Reading replaces what the index held.
    CCreditIndex reused;
    // Three old entries against two stored ones tell replacing apart from appending, which would
    // leave five.
    reused.entries.Add(new CMyIndex);
    reused.entries.Add(new CMyIndex);
    reused.entries.Add(new CMyIndex);
    LoadWhole(reused, expected.b);
    ASSERT_EQ(reused.entries.GetSize(), 2);
    EXPECT_EQ(reused.entries[1]->code, 101);

    // The copy must own separate entries: the array holds pointers, and changing idx afterwards
    // must not show in the copy.
    CCreditIndex copy;
    copy.CopyFrom(idx);
    idx.entries[0]->code = 9;
    EXPECT_EQ(Store(copy), expected.b);
}

// An entry takes 4 + 1 + 4 = 9 bytes, so a count of 3 needs 27 where only 9 are left. The cause is
// the generic one, not end-of-file, and a negative count gives the same.
TEST(CreditIndex, CountBeyondTheBytesLeftIsDamage) {
    EXPECT_EQ(LoadError<CCreditIndex>(Bytes().u8(1).time(0).i32(3).i32(1).u8(0).i32(0).b),
              CArchiveException::genericException);
    EXPECT_EQ(LoadError<CCreditIndex>(Bytes().u8(1).time(0).i32(-1).b), CArchiveException::genericException);
}

TEST(Comaker2, VersionFollowsTheFilledTexts) {
    struct Case {
        const char* what;
        std::function<void(CComaker2&)> fill;
        int version;
    } cases[] = {
        {"name only", [](CComaker2& c) { c.name = "保証 太郎"; }, 1},
        {"birthday", [](CComaker2& c) { c.birthday = "昭和50年1月1日"; }, 2},
        {"reading without birthday", [](CComaker2& c) { c.reading = "ほしょう"; }, 2},
        {"spare text", [](CComaker2& c) { c.spareText2 = "x"; }, 2},
    };
    for (const Case& c : cases) {
        CComaker2 r;
        // Starting at 2 shows that the version is also lowered: with only a name filled the record
        // stores as 1, whereas a loaded CHonten stays at 4 with an empty mark.
        r.version = 2;
        c.fill(r);
        std::vector<uint8_t> b = RoundTrip(r);
        EXPECT_EQ(b[0], c.version) << c.what;
        // Version byte, four-byte id, one length byte for each of 7 or 11 texts, then the text
        // itself. The spare text case gives 1 + 4 + 11 + 1 = 17. Single length bytes hold only for
        // short texts like these.
        EXPECT_EQ(b.size(), 1u + 4 + (c.version == 2 ? 11u : 7u) + r.name.GetLength() + r.birthday.GetLength() +
                                r.reading.GetLength() + r.spareText2.GetLength())
            << c.what;
    }
}

TEST(Comaker2, FilledEntryRoundTripsAndCopies) {
    CComaker2 r;
    r.id = 3;
    r.name = "保証 花子";
    r.postalCode = "150-0001";
    r.address = "東京都渋谷区神宮前１－１";
    r.relation = "妻";
    r.remarks = "備考";
    r.phone = "03-1111-2222";
    r.fax = "03-1111-3333";
    r.birthday = "昭和55年3月3日";
    r.reading = "ほしょう はなこ";
    r.spareText1 = "a";
    r.spareText2 = "b";
    Bytes expected = Bytes().u8(2).i32(3).text("保証 花子").text("150-0001").text("東京都渋谷区神宮前１－１");
    expected.text("妻").text("備考").text("03-1111-2222").text("03-1111-3333").text("昭和55年3月3日");
    expected.text("ほしょう はなこ").text("a").text("b");
    // Every text has a different value, so two fields written in the wrong order would show.
    EXPECT_EQ(RoundTrip(r), expected.b);
    CComaker2 copy;
    copy.CopyFrom(r);
    EXPECT_EQ(Store(copy), expected.b);
    recio::ExpectTruncationFails<CComaker2>(expected.b, false);
}

TEST(MasterRecords, TruncatedRecordsRaiseEndOfFile) {
    CHonten h;
    h.name = "本店";
    // The mark makes Store write version 4, whose last byte is the mark, so even the prefix
    // lacking just that byte must fail.
    h.mark = 1;
    recio::ExpectTruncationFails<CHonten>(Store(h), false);
    CCourt c;
    c.id = 5;
    c.name = "東京地方裁判所";
    c.phone = "03-0000-0000";
    recio::ExpectTruncationFails<CCourt>(RoundTrip(c), false);
}

}  // namespace
