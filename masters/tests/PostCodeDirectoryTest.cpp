/*
 * Checks the postal-code directory in both directions, address to code and code to address, along
 * with the text, number and note matching beneath the lookups. Tests that need files write a small
 * index and data file into the temporary OTHER folder, open a directory object on them and compare
 * its answers with tables of expected results. The files must be in place before EnsureOpen, so
 * tests that need other towns rewrite them first. The text and note tests call the parsing
 * functions directly, with no directory opened. Strings are compared as bytes, two to a full-width
 * character, which explains the lengths expected here.
 */
#include <gtest/gtest.h>

#include "masters/PostCodeDirectory.h"
#include "masters/tests/MastersTestSupport.h"
#include "masters/tests/PostCodeFixture.h"

namespace {

using namespace postcodetest;

// Each oddity serves a test: 府中市 exists in two prefectures, 千代田 is listed twice with one code, and
// the two 大手町 rows differ by note and code. A row with an empty town holds the municipality's
// general code, the fallback when no town fits.
const std::vector<City> kCities = {
    {0, "千代田区", {{"", "", "1000000"}, {"千代田", "", "1000001"}, {"丸の内", "次のビルを除く", "1000005"}, {"千代田", "", "1000001"},
                      {"大手町", "１丁目", "1000004"}, {"大手町", "２～３丁目", "1000006"}}},
    {0, "府中市", {{"", "", "1830000"}}},
    {0, "大島町", {{"", "", "1000100"}}},
    {1, "府中市", {{"", "", "7260000"}}},
    {2, "大阪市北区", {{"", "", "5300000"}, {"梅田", "地階・階層不明", "5306090"}, {"梅田", "次のビルを除く", "5300001"}}},
};

class PostCode : public MastersTest {
protected:
    // The base SetUp has to run first, because it creates the OTHER folder that WriteDirectory
    // writes into.
    void SetUp() override {
        MastersTest::SetUp();
        WriteDirectory(dir, kCities);
    }
    // Left unopened by SetUp, so a test can still replace the files before its own EnsureOpen.
    CPostCodeDirectory pc;
};

TEST(PostCodeText, FullWidthCodeAndNumbers) {
    struct Case {
        const char* in;
        // A half-width voiced mark is not merged into its kana: ｶﾞ becomes カ and a full-width
        // space. Control bytes are dropped.
        const char* out;
    } widths[] = {{"ｻｲﾀﾏｼ", "サイタマシ"}, {"ｶﾞ", "カ　"}, {"ab-1", "ＡＢ－１"}, {"東\x01京", "東京"}, {"ｦｰﾝ", "ヲーン"}};
    for (const Case& c : widths) {
        CString s(c.in);
        EXPECT_EQ(CPostCodeDirectory::ToFullWidth(s), c.out) << c.in;
        // The conversion consumes its argument, so a caller that still needs the text must keep a
        // copy.
        EXPECT_TRUE(s.IsEmpty());
    }
    EXPECT_EQ(CPostCodeDirectory::FormatCode("1000001"), "100-0001");
    EXPECT_EQ(CPostCodeDirectory::FormatCode("100-0001"), "100-0001");
    // ParseNumber and IsNumber can disagree: 三番町 yields the value 3 but does not count as a
    // number, since the digit belongs to a name.
    struct Num {
        const char* s;
        int value, isNumber;
    } nums[] = {{"二十", 20, 1}, {"２０番", 20, 1}, {"十", 10, 1}, {"二〇五号", 205, 1}, {"千二百", 1200, 1},
                {"三百", 300, 1}, {"三番町", 3, 0}, {"一丁目", 1, 1}, {"本町", 0, 0}, {"五反田", 5, 0}};
    for (const Num& n : nums) {
        EXPECT_EQ(CPostCodeDirectory::ParseNumber(n.s), n.value) << n.s;
        EXPECT_EQ(CPostCodeDirectory::IsNumber(n.s), n.isNumber) << n.s;
    }
    // The result is the number of bytes matched, with 0 for no match or an empty pattern. A number
    // matches by value, so ３丁目 against 三丁目 gives 6. A leading 大字 is skipped and not counted: 大字青木
    // against 青木 gives 4.
    struct M {
        const char* text;
        const char* pattern;
        int result;
    } matches[] = {{"自由ケ丘１", "自由が丘", 8}, {"自由ヶ丘", "自由ケ丘", 8}, {"３丁目", "三丁目", 6},
                   {"大字青木", "青木", 4},   {"青", "青木", 0},       {"青木", "", 0}, {"白木", "青木", 0},
                   // classes apart, a number of another value, half against full width, a lone lead byte last
                   {"ノ谷", "の谷", 4},       {"ヶ谷", "の谷", 0},     {"二丁目", "一丁目", 0}, {"a", "ａ", 0},
                   {"が丘", "ヵ丘", 4},       {"青\x82", "青\x82", 3}};
    for (const M& m : matches) EXPECT_EQ(CPostCodeDirectory::Match(m.text, m.pattern), m.result) << m.text;
}

TEST_F(PostCode, AddressToCode) {
    pc.EnsureOpen();
    ASSERT_TRUE(pc.HasIndex());
    // For 大手町 the chome selects the row: 二丁目 lies in ２～３丁目 and gives 100-0006, while 4丁目 fits
    // neither note and falls back to 100-0000. For 梅田 a following number gives 530-0001 and the
    // text サンシャイン gives 530-6090.
    struct Case {
        const char* address;
        const char* prefCity;
        const char* code;
    } cases[] = {
        {"千代田区千代田1-1", "東京都千代田区", "100-0001"},   // prefecture completed
        {"東京都千代田区神田", "東京都千代田区", "100-0000"},  // the municipality's general code
        {"府中市宮西町", "", ""},                              // two prefectures have a 府中市
        {"大阪府大阪市北区梅田サンシャイン", "大阪府大阪市北区", "530-6090"},
        {"大阪府大阪市北区梅田１", "大阪府大阪市北区", "530-0001"},
        {"広島県府中市", "広島県府中市", "726-0000"},
        {"ﾄｳｷｮｳﾄ", "", ""},
        {"東京都千代田区大手町二丁目1", "東京都千代田区", "100-0006"},  // through the town's note
        {"東京都千代田区大手町1丁目", "東京都千代田区", "100-0004"},
        {"東京都千代田区大手町4丁目", "東京都千代田区", "100-0000"},
    };
    // One object serves all cases, so the blank results also prove that the previous answer is
    // cleared.
    for (const Case& c : cases) {
        pc.queryAddress = c.address;
        pc.FindPostCode();
        EXPECT_EQ(pc.resultCode, c.code) << c.address;
        EXPECT_EQ(pc.resultPrefCity, c.prefCity) << c.address;
    }
    // On success the address is completed in place and 1 is returned; an ambiguous municipality
    // returns 0 and leaves the address unchanged.
    CString address = "千代田区", pref;
    EXPECT_EQ(pc.AddPrefecture(address, pref), 1);
    EXPECT_EQ(address, "東京都千代田区");
    address = "府中市";
    EXPECT_EQ(pc.AddPrefecture(address, pref), 0);
    EXPECT_EQ(address, "府中市");
}

// Towns that are themselves ranges: a 地割 range answers alone; any other range needs its note too.
TEST_F(PostCode, TownRanges) {
    // Overwrites the files from SetUp, which works because pc has not been opened yet.
    WriteDirectory(dir, {{0, "葛巻町", {{"", "", "0284500"}, {"１地割～３地割", "", "0284501"}, {"４地割～６地割", "", "0284502"}}},
                         {0, "本郷町", {{"", "", "1130000"}, {"１～３丁目", "５番以下", "1130033"}}}});
    pc.EnsureOpen();
    // In 本郷町 both parts must hold: ２丁目４番 is within chome 1 to 3 and not above 5, but ２丁目７番 fails
    // the note and ４丁目１番 the range, so both get the general code.
    struct Case {
        const char *address, *code;
    } cases[] = {
        {"東京都葛巻町２地割５番", "028-4501"}, {"東京都葛巻町５地割", "028-4502"}, {"東京都葛巻町９地割", "028-4500"},
        {"東京都本郷町２丁目４番", "113-0033"}, {"東京都本郷町２丁目７番", "113-0000"}, {"東京都本郷町４丁目１番", "113-0000"},
    };
    for (const Case& c : cases) {
        pc.queryAddress = c.address;
        pc.FindPostCode();
        EXPECT_EQ(pc.resultCode, c.code) << c.address;
    }
}

TEST_F(PostCode, CodeToAddressAndCandidates) {
    pc.EnsureOpen();
    // The key is the first three digits of a code. 千代田区 and 大島町 both have codes starting with 100,
    // so they share one entry, joined by a bar.
    EXPECT_EQ(pc.PrefixEntry(100), "東京都千代田区|東京都大島町");
    EXPECT_EQ(pc.PrefixEntry(999), "");
    EXPECT_EQ(pc.FindAddress("100-0001"), "東京都千代田区千代田");
    EXPECT_EQ(pc.FindAddress("1000001"), "東京都千代田区千代田");
    EXPECT_EQ(pc.FindAddress("1000100"), "東京都大島町");
    EXPECT_EQ(pc.FindAddress("1000005"), "東京都千代田区丸の内（次のビルを除く）");
    // A full-width hyphen or a second hyphen makes the code unusable, and the answer is empty, as
    // for an unlisted code.
    EXPECT_EQ(pc.FindAddress("100－0001"), "");
    EXPECT_EQ(pc.FindAddress("100-00-01"), "");
    EXPECT_EQ(pc.FindAddress("1009999"), "");

    CString all = pc.ListAddressCandidates("");
    // All 47 prefectures are listed although the test index names three: 44 names of 6 bytes, 3 of
    // 8 and 46 commas make 334.
    EXPECT_EQ(all.GetLength(), 334);
    EXPECT_EQ(all.Left(20), "東京都,神奈川県,千葉");
    EXPECT_EQ(pc.ListAddressCandidates("東京都"), "千代田区,府中市,大島町");
    CString towns = pc.ListAddressCandidates("東京都千代田区");
    // Only the length is compared, because the order of towns depends on a hash, which the next
    // test covers.
    EXPECT_EQ(towns.GetLength(), CString("千代田,丸の内,大手町").GetLength()) << towns;
    EXPECT_EQ(towns.Find("千代田,千代田"), -1);
    EXPECT_EQ(pc.ListAddressCandidates("東京都千代田区千代田"), "");
    EXPECT_EQ(pc.ListAddressCandidates("北海道"), "");
}

TEST_F(PostCode, CandidateOrderFollowsTheSeventeenBucketHash) {
    // Worked by hand: h = (h * 16777619) ^ byte over every byte (names below 10 bytes), bucket h % 17.
    WriteDirectory(dir, {{0, "千代田区", {{"Ａ", "", "1000001"}, {"Ｂ", "", "1000002"}, {"Ａ", "", "1000003"}}}});
    CPostCodeDirectory d;
    d.EnsureOpen();
    auto bucket = [](const CString& s) {
        uint32_t h = 2166136261u;
        // The cast through signed char matters: bytes from 0x80 up are sign-extended before the
        // XOR, so 0x82 enters as 0xFFFFFF82 and changes the bucket.
        for (int k = 0; k < s.GetLength(); ++k) h = (h * 16777619u) ^ (uint32_t)(int32_t)(signed char)s[k];
        return h % 17;
    };
    CString a("Ａ"), b("Ｂ");
    // Lower buckets are listed first, and within one bucket the later town comes first. The
    // repeated Ａ must appear once.
    CString expected = bucket(a) <= bucket(b) ? (bucket(a) == bucket(b) ? b + "," + a : a + "," + b) : b + "," + a;
    EXPECT_EQ(d.ListAddressCandidates("東京都千代田区"), expected);
}

TEST_F(PostCode, DamagedOrMissingFilesFindNothing) {
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"used beyond the table", [&] { WriteDirectory(dir, kCities, 3401); }},
        {"prefecture past used", [&] { WriteDirectory(dir, kCities, 2); }},
        {"offset past the data", [&] {
             // Rewrites both files first, since the case before left a patched index; now the
             // one-byte data file is the sole damage.
             WriteDirectory(dir, kCities);
             WriteBytes(dir / "OTHER/PostCode.dat", "x");
         }},
        {"short index", [&] { WriteBytes(dir / "OTHER/PostCode.idx", "\x05"); }},
    };
    for (const Case& c : cases) {
        // Clears the recorded boxes so that the count of one below belongs to this case alone.
        CMessageBoxDriver::Instance().Reset();
        c.make();
        CPostCodeDirectory d;
        d.EnsureOpen();
        EXPECT_FALSE(d.HasIndex()) << c.name;
        EXPECT_EQ(Boxes().size(), 1u) << c.name;
        d.queryAddress = "東京都千代田区千代田";
        EXPECT_EQ(d.FindPostCode(), 0) << c.name;
        // The prefecture list doesn't depend on the index, so it stays complete even when opening
        // failed.
        EXPECT_EQ(d.ListAddressCandidates("").GetLength(), 334);
    }
    std::remove((dir / "OTHER/PostCode.idx").c_str());
    CPostCodeDirectory d;
    int asked = 0;
    // Returning an empty path stands for a cancelled choice. The second EnsureOpen must not ask
    // again, hence the count of 1.
    d.chooseFile = [&](const char*, const char* ext) {
        ++asked;
        EXPECT_STREQ(ext, "idx");
        return CString();
    };
    d.EnsureOpen();
    d.EnsureOpen();
    EXPECT_EQ(asked, 1);
}

}  // namespace

namespace {

TEST(PostNote, AddressNumbers) {
    // The unit decides the slot: 丁目 fills the first, 番 or 番地 the second, 号 the third. Bare
    // hyphenated numbers fill from the right, so ５－７ is 0, 5, 7. A part that is absent stays 0.
    struct Case {
        const char* address;
        int a, b, c;
    } cases[] = {{"３丁目５番７号", 3, 5, 7}, {"３－５－７", 3, 5, 7}, {"５番地", 0, 5, 0},
                 {"５－７", 0, 5, 7},         {"２０５号", 0, 0, 205}, {"大通西２５丁目", 25, 0, 0},
                 {"二十番地", 0, 20, 0},      {"なし", 0, 0, 0}};
    for (const Case& c : cases) {
        CNumAddress n = CPostCodeDirectory::ReadAddressNumbers(c.address);
        EXPECT_EQ(n.first, c.a) << c.address;
        EXPECT_EQ(n.second, c.b) << c.address;
        EXPECT_EQ(n.third, c.c) << c.address;
    }
}

TEST(PostNote, NotesAgainstAddressRests) {
    // Bounds are inclusive, so ５番地以上 accepts 5 and rejects 4. A note ending in を除く is inverted and
    // accepts what it does not name. 三番町 is compared as a name, so ３丁目 does not satisfy it.
    struct Case {
        const char* note;
        const char* rest;
        int result;
    } cases[] = {
        {"１～３丁目", "２丁目５番", 1},
        {"１～３丁目", "３丁目", 1},
        {"１～３丁目", "４丁目", 0},
        {"５番地以上", "５番地", 1},
        {"５番地以上", "５番地２号", 1},
        {"５番地以上", "１２番地", 1},
        {"５番地以上", "４番地", 0},
        {"２１１を除く", "２１１番地", 0},
        {"２１１を除く", "２１２番地", 1},
        {"２丁目１～４番地", "２丁目３番", 1},
        {"２丁目１～４番地", "２丁目５番", 0},
        {"２丁目１～４番地", "３丁目１番", 0},
        {"１～３丁目、５丁目", "５丁目", 1},
        {"１～３丁目、５丁目", "４丁目", 0},
        {"三番町", "三番町１", 1},
        {"三番町", "３丁目", 0},
        {"本町、栄町", "栄町２", 1},
        {"本町、栄町", "緑町", 0},
        {"その他", "どこでも", 0},
        {"地階・階層不明", "地下１階", 0},
        {"１、３、５丁目", "３丁目", 1},
        {"１、３、５丁目", "４丁目", 0},
        {"３－５～１０", "３－７", 1},
        {"３－５～１０", "３－１１", 0},
        {"１０番地を除く", "１０番地", 0},
        {"１０番地を除く", "１１番地", 1},
        // 6: chome 1 up to the one before 3, then 3-5 to 3-10.
        {"１～３丁目５～１０番", "２丁目８番", 1},
        {"１～３丁目５～１０番", "３丁目７番", 1},
        {"１～３丁目５～１０番", "３丁目１１番", 0},
        {"１～３丁目５～１０番", "３丁目２番", 0},
        // 7: two addresses excluded.
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "２丁目", 1},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "１丁目２番３号", 0},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "１丁目２番４号", 1},
        {"１丁目「２番３号」、４丁目「５番６号」を除く", "４丁目５番６号", 0},
        // 8: 1-1..5, all of chome 2, 3-2..4.
        {"１丁目「１～５」、３丁目「２～４」", "１丁目３番", 1},
        {"１丁目「１～５」、３丁目「２～４」", "１丁目６番", 0},
        {"１丁目「１～５」、３丁目「２～４」", "２丁目９９番", 1},
        {"１丁目「１～５」、３丁目「２～４」", "３丁目３番", 1},
        {"１丁目「１～５」、３丁目「２～４」", "３丁目５番", 0},
        {"１丁目「１～５」、３丁目「２～４」", "４丁目", 0},
    };
    for (const Case& c : cases) {
        // A new, unopened object for each case shows that matching needs no files and carries
        // nothing over from the previous note.
        CPostCodeDirectory d;
        EXPECT_EQ(d.MatchNote(c.note, c.rest, "1000001"), c.result) << c.note << " / " << c.rest;
    }
}

}  // namespace
