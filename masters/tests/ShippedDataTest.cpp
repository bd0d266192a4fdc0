// The national lists shipped in data/OTHER, read by the holders exactly as the program reads them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "masters/BankDatabase.h"
#include "masters/PostCodeDirectory.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

// The environment variable wins. The fallback is relative, so without it the test has to run two
// levels below the source root.
std::string SourceRoot() { return std::getenv("VELTO_SOURCE_DIR") ? std::getenv("VELTO_SOURCE_DIR") : "../.."; }

class ShippedData : public MastersTest {
protected:
    // The base set-up runs first, so the folder assigned here is the one that stands when a test
    // body starts.
    void SetUp() override {
        MastersTest::SetUp();
        AppServices().otherFolder = FromNativePath(SourceRoot() + "/data/OTHER");
    }
};

// The characters a bank transfer file may carry: digits, capitals, half-width kana and a few signs.
bool IsTransferText(const CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) {
        // Where char is signed, a kana byte such as 0xB1 would be negative and fail the range test
        // below, hence the cast.
        unsigned char c = (unsigned char)s[i];
        // The test goes byte by byte. Small kana and the long mark (0xA7 to 0xB0) are refused, as
        // are lower-case letters.
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ' || c == '(' || c == ')' ||
                  c == '-' || c == '.' || c == '/' || c == ',' || c == 0xA6 || (c >= 0xB1 && c <= 0xDF);
        if (!ok) return false;
    }
    // An empty text fails too, so a record without a transfer name counts as bad.
    return !s.IsEmpty();
}

TEST_F(ShippedData, BanksAndBranchesAreFoundByTheirShortNames) {
    CBankDatabase db;
    // No Load call comes first: the lookup itself has to bring the lists in.
    CGinkou* mizuho = db.FindBank("みずほ");
    ASSERT_NE(mizuho, nullptr);
    EXPECT_EQ(mizuho->code, 1);
    EXPECT_EQ(mizuho->name, "みずほ銀行");
    EXPECT_EQ(mizuho->transferName, "ﾐｽﾞﾎ");
    CSiten* ueno = db.FindBranch(1, "上野");
    ASSERT_NE(ueno, nullptr);
    EXPECT_EQ(ueno->code, 107);
    EXPECT_EQ(ueno->name, "上野支店");
    EXPECT_EQ(ueno->transferName, "ｳｴﾉ");

    struct { const char* name; int code; } banks[] = {
        {"三菱ＵＦＪ", 5}, {"ゆうちょ銀行", 9900}, {"諏訪信用金庫", 1393}, {"商工組合中央金庫", 2004},
        {"農林中央金庫", 3000}, {"東京都信用農業協同組合連合会", 3013}, {"シティバンク、エヌ・エイ", 401},
    };
    for (auto& b : banks) {
        CGinkou* g = db.FindBank(b.name);
        // ASSERT leaves the whole test at the first missing bank, before the null pointer is read;
        // the name in the message tells which one.
        ASSERT_NE(g, nullptr) << b.name;
        EXPECT_EQ(g->code, b.code) << b.name;
    }
    // A name that already ends in a unit word is written as it stands; branch 000 is a real branch.
    ASSERT_NE(db.FindBranch(1, "東京営業部"), nullptr);
    EXPECT_EQ(db.FindBranch(1, "東京営業部")->code, 1);
    ASSERT_NE(db.FindBranchByCode(185, 0), nullptr);
    EXPECT_EQ(db.FindBranchByCode(185, 0)->name, "本店営業部");
    // Pointers are compared, so the short and the full name must lead to the same record object.
    EXPECT_EQ(db.FindBranch(5, "上野毛"), db.FindBranch(5, "上野毛支店"));
}

TEST_F(ShippedData, ListsAreWholeInCodeOrderWithTransferNamesInTheTransferCharacterSet) {
    CBankDatabase db;
    ASSERT_TRUE(db.Load());
    // Lower bounds let the lists grow, yet keep the loops below from passing on empty or cut-off
    // lists.
    ASSERT_GT(db.Banks().GetSize(), 1000);
    ASSERT_GT(db.Branches().GetSize(), 25000);
    for (INT_PTR i = 0; i < db.Banks().GetSize(); ++i) {
        CGinkou* g = db.Banks()[i];
        EXPECT_TRUE(IsTransferText(g->transferName)) << g->code;
        EXPECT_FALSE(g->name.IsEmpty()) << g->code;
        if (i) {
            // Strictly less, so a duplicate bank code fails as well as a wrong order.
            EXPECT_LT(db.Banks()[i - 1]->code, g->code);
        }
    }
    // Breaches are counted and checked once, so a damaged list gives one failure instead of
    // thousands. One branch can add up to three.
    int bad = 0;
    for (INT_PTR i = 0; i < db.Branches().GetSize(); ++i) {
        CSiten* s = db.Branches()[i];
        if (!IsTransferText(s->transferName) || s->name.IsEmpty()) ++bad;
        if (i) {
            CSiten* p = db.Branches()[i - 1];
            // Order is by bank, then by branch within the bank. Bank 1 branch 107 may be followed
            // by bank 5 branch 1, but not by a second 1/107.
            if (p->bankCode > s->bankCode || (p->bankCode == s->bankCode && p->code >= s->code)) ++bad;
        }
        if (!db.FindBankByCode(s->bankCode)) ++bad;
    }
    EXPECT_EQ(bad, 0);
}

// The whole-country postal directory, found where the program looks for it.
TEST_F(ShippedData, PostalDirectoryAnswersBothWays) {
    CPostCodeDirectory pc;
    // Answers with an empty path, so no file picked by hand can stand in for the shipped one. It
    // has to be set before EnsureOpen.
    pc.chooseFile = [](const char*, const char*) { return CString(); };
    pc.EnsureOpen();
    ASSERT_TRUE(pc.HasIndex());
    ASSERT_TRUE(pc.HasData());
    EXPECT_GT(pc.Header().used, 1800);
    // Codes are accepted with or without the hyphen.
    EXPECT_EQ(pc.FindAddress("100-0001"), "東京都千代田区千代田");
    EXPECT_EQ(pc.FindAddress("0600042"), "北海道札幌市中央区大通西");
    EXPECT_EQ(pc.FindAddress("9071801"), "沖縄県八重山郡与那国町与那国");
    // A business code keeps its town and names its office.
    EXPECT_EQ(pc.FindAddress("0018501"), "北海道札幌市北区北二十九条西（学校法人　創成学園　札幌創成高等学校）");
    // A code that is not in the directory gives an empty text.
    EXPECT_EQ(pc.FindAddress("1000099"), "");
    // The prefecture may be left out where the city name is enough, as with 千代田区. 府中市 exists in
    // both Tokyo and Hiroshima, so alone it must give nothing.
    struct Query {
        const char* address;
        const char* code;
        const char* prefCity;
    } queries[] = {
        {"東京都千代田区千代田１－１", "100-0001", "東京都千代田区"},
        {"千代田区千代田１－１", "100-0001", "東京都千代田区"},
        {"東京都千代田区永田町１－７－１", "100-0014", "東京都千代田区"},
        {"東京都千代田区", "100-0000", "東京都千代田区"},
        {"府中市宮西町１", "", ""},
        {"東京都府中市宮西町１", "183-0022", "東京都府中市"},
        {"広島県府中市府中町", "726-0005", "広島県府中市"},
        {"北海道札幌市北区北二十九条西２丁目", "001-0029", "北海道札幌市北区"},
    };
    // One directory object serves all queries, so the empty answer expected after four hits also
    // shows that old results are cleared.
    for (const Query& q : queries) {
        pc.queryAddress = q.address;
        pc.FindPostCode();
        EXPECT_EQ(pc.resultCode, q.code) << q.address;
        EXPECT_EQ(pc.resultPrefCity, q.prefCity) << q.address;
    }
    CString cities = pc.ListAddressCandidates("東京都");
    // Left counts bytes: four double-byte characters and the comma make 9.
    EXPECT_EQ(cities.Left(9), "千代田区,");
    EXPECT_GE(pc.ListAddressCandidates("東京都千代田区").Find("丸の内"), 0);
}

}  // namespace
