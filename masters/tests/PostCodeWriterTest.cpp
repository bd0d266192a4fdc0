// The directory writer and the national postal CSV reader.
#include <gtest/gtest.h>

#include <cstdlib>

#include "masters/PostCodeDirectory.h"
#include "masters/PostCodeWriter.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

// Falls back to the relative folder "data" when VELTO_TEST_DATA is unset, so the working directory
// matters then. The variable is tested for null first because std::string cannot be built from a
// null pointer.
std::string TestData(const char* name) {
    std::string root = std::getenv("VELTO_TEST_DATA") ? std::getenv("VELTO_TEST_DATA") : "data";
    return root + "/" + name;
}

// The note is the bracket group that closes the text, paired with its own opening bracket. Thus
// （高層棟）（１階） gives up just １階 and leaves （高層棟） in the town, while （（１）丁目） yields （１）丁目 with its
// inner pair whole. The general record gives two empty strings, but the 次に番地がくる場合 sentence is kept
// as a note with an empty town.
TEST(PostTownSplit, NotesInParenthesesAndTheGeneralRecord) {
    struct Case {
        const char* in;
        const char* town;
        const char* note;
    } cases[] = {
        {"大通西（２０～２８丁目）", "大通西", "２０～２８丁目"},
        {"以下に掲載がない場合", "", ""},
        {"霞が関霞が関ビル（地階・階層不明）", "霞が関霞が関ビル", "地階・階層不明"},
        {"名駅ミッドランドスクエア（高層棟）（１階）", "名駅ミッドランドスクエア（高層棟）", "１階"},
        {"葛巻（第４０地割「５７番地１２５、１７６を除く」～第４５地割）", "葛巻",
         "第４０地割「５７番地１２５、１７６を除く」～第４５地割"},
        {"大江（（１）丁目）", "大江", "（１）丁目"},
        {"境町の次に番地がくる場合", "", "境町の次に番地がくる場合"},
        {"千代田", "千代田", ""},
        {"（）", "", ""},
    };
    for (const Case& c : cases) {
        CString town, note;
        SplitPostTown(c.in, town, note);
        EXPECT_EQ(town, c.town) << c.in;
        EXPECT_EQ(note, c.note) << c.in;
    }
}

class PostCodeWriting : public MastersTest {
protected:
    CPostCodeDirectory pc;
};

// The committed sample of the national layout: continued rows joined, notes split, and the
// directory written from it answers both ways.
TEST_F(PostCodeWriting, NationalCsvSampleRoundTrips) {
    std::vector<CPostRow> rows;
    CString error;
    ASSERT_TRUE(ReadNationalPostalCsv(FromNativePath(TestData("KEN_ALL_SAMPLE.CSV")), rows, &error)) << error;
    // Listed in the order the reader returns the rows, since the loop below compares them by
    // index.
    struct Row {
        const char* code;
        const char* pref;
        const char* city;
        const char* town;
        const char* note;
    } expected[] = {
        {"0600000", "北海道", "札幌市中央区", "", ""},
        {"0640820", "北海道", "札幌市中央区", "大通西", "２０～２８丁目"},
        {"0289500", "岩手県", "九戸郡葛巻町", "葛巻", "第４０地割「５７番地１２５、１７６を除く」～第４５地割"},
        {"3060400", "茨城県", "猿島郡境町", "", "境町の次に番地がくる場合"},
        {"1000000", "東京都", "千代田区", "", ""},
        {"1000001", "東京都", "千代田区", "千代田", ""},
        {"1006090", "東京都", "千代田区", "霞が関霞が関ビル", "地階・階層不明"},
        {"1006001", "東京都", "千代田区", "霞が関霞が関ビル", "１階"},
        {"1600023", "東京都", "新宿区", "西新宿", "次のビルを除く"},
        {"1830022", "東京都", "府中市", "宮西町", ""},
        {"4506201", "愛知県", "名古屋市中村区", "名駅ミッドランドスクエア（高層棟）", "１階"},
        {"7260005", "広島県", "府中市", "府中町", ""},
    };
    // Must stop the test on a mismatch, because the loop indexes expected with the size of rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].code, expected[i].code) << i;
        EXPECT_EQ(rows[i].prefecture, expected[i].pref) << i;
        EXPECT_EQ(rows[i].municipality, expected[i].city) << i;
        EXPECT_EQ(rows[i].town, expected[i].town) << i;
        EXPECT_EQ(rows[i].note, expected[i].note) << i;
    }

    CPostCodeWriter writer;
    for (const CPostRow& r : rows) ASSERT_TRUE(writer.Add(r));
    ASSERT_TRUE(writer.Write(FromNativePath(Other("PostCode.IDX")), &error)) << error;
    ASSERT_EQ(pc.Open(FromNativePath(Other("PostCode.IDX"))), 1);
    // Counts distinct pairs of prefecture and municipality, not rows: the 12 rows name 千代田区 four
    // times and 札幌市中央区 twice, while the 府中市 of 東京都 and of 広島県 count separately, which makes 8.
    EXPECT_EQ(pc.Header().used, 8);
    EXPECT_EQ(pc.Header().prefectures[0].name, "北海道");
    // The sample has no row for 沖縄県, so the header's prefecture table does not depend on the rows
    // added.
    EXPECT_EQ(pc.Header().prefectures[46].name, "沖縄県");
    EXPECT_EQ(pc.FindAddress("100-0001"), "東京都千代田区千代田");
    // A code is accepted with or without its hyphen. This row's town is empty and its note is left
    // out of the address, whereas the next one shows its note in brackets after the town.
    EXPECT_EQ(pc.FindAddress("3060400"), "茨城県猿島郡境町");
    EXPECT_EQ(pc.FindAddress("1600023"), "東京都新宿区西新宿（次のビルを除く）");
    // 永田町 has no row in the sample, so that query falls back to the 千代田区 general record, 100-0000.
    struct Query {
        const char* address;
        const char* code;
    } queries[] = {
        {"東京都千代田区千代田１－１", "100-0001"},
        {"東京都千代田区永田町１－７－１", "100-0000"},
        {"千代田区千代田１", "100-0001"},
        {"府中市宮西町１", ""},  // two prefectures have a 府中市
        {"北海道札幌市中央区大通西２５丁目", "064-0820"},
        {"茨城県猿島郡境町１２３", "306-0400"},
    };
    for (const Query& q : queries) {
        // The same object serves each query in turn, so the empty result expected for 府中市 also
        // proves that the code found by the query before it does not linger.
        pc.queryAddress = q.address;
        pc.FindPostCode();
        EXPECT_EQ(pc.resultCode, q.code) << q.address;
    }
}

// Limits the reader refuses are refused before anything is written.
TEST_F(PostCodeWriting, LimitsAreCheckedBeforeWriting) {
    struct Case {
        const char* what;
        std::function<void(CPostCodeWriter&)> fill;
    } cases[] = {
        {"too many towns",
         [](CPostCodeWriter& w) {
             // The <= adds one row more than the limit. The rows are identical, so repeats must
             // count towards it too.
             for (int i = 0; i <= CPostCodeDirectory::kMaxTowns; ++i) w.Add(CPostRow{"1000001", "東京都", "港区", "", ""});
         }},
        {"too many municipalities",
         [](CPostCodeWriter& w) {
             // Numbered names make each municipality a new one, again one past the limit.
             for (int i = 0; i <= CHeader::kMunicipalities; ++i) {
                 CString name;
                 name.Format("市%d", i);
                 w.AddMunicipality("北海道", name);
             }
         }},
        {"unknown prefecture", [](CPostCodeWriter& w) { w.Add(CPostRow{"1000001", "東京府", "麹町区", "", ""}); }},
        {"bad code", [](CPostCodeWriter& w) { w.Add(CPostRow{"100-001", "東京都", "港区", "", ""}); }},
    };
    for (Case& c : cases) {
        // A fresh writer for each case keeps one refusal from hiding the next. The fill functions
        // ignore what Add returns, so the refusal has to surface in Write.
        CPostCodeWriter w;
        c.fill(w);
        CString error;
        EXPECT_FALSE(w.Write(FromNativePath(Other("PostCode.IDX")), &error)) << c.what;
        EXPECT_FALSE(error.IsEmpty()) << c.what;
        // All cases share this path, so a file left by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(Other("PostCode.IDX"))) << c.what;
    }
}

}  // namespace
