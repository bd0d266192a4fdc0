/*
 * Tests prefecture lookup and address completion against a small fake directory. The fixture
 * installs it as the global application services before each test, so the functions reach it
 * without a parameter; what the name table cannot answer comes from its two overrides.
 */
#include <gtest/gtest.h>

#include "common/Prefecture.h"
#include "model/AppServices.h"

namespace {

// A postal-code directory that knows a few municipalities.
class FakeDirectory : public CAppServices {
public:
    bool AddPrefecture(CString& address, CString& prefecture) override {
        // Left counts bytes: six bytes are the three double-byte characters of the city name.
        if (address.Left(6) == CString("横浜市")) {
            prefecture = "神奈川県";
            address = prefecture + address;
            return true;
        }
        return false;
    }
    CString ListAddressCandidates(const CString& text) override {
        // Answers only for the bare prefecture name, with a comma-separated list.
        if (text == CString("大阪府")) return CString("大阪市都島区,大阪市北区,堺市");
        return CString();
    }
};

class Prefecture : public ::testing::Test {
protected:
    void SetUp() override { SetAppServices(&m_dir); }
    // Clears the global pointer before m_dir is destroyed with the fixture.
    void TearDown() override { SetAppServices(nullptr); }
    FakeDirectory m_dir;
};

}  // namespace

TEST_F(Prefecture, Table) {
    ASSERT_EQ(47, PrefectureCount());
    EXPECT_STREQ("北海道", PrefectureName(0));
    EXPECT_STREQ("沖縄県", PrefectureName(46));
    // One past the last index gives an empty string, not a null pointer.
    EXPECT_STREQ("", PrefectureName(47));
}

TEST_F(Prefecture, StripAndFind) {
    EXPECT_EQ(CString("千代田区霞が関"), StripPrefecture("東京都千代田区霞が関"));
    EXPECT_EQ(CString("千代田区"), StripPrefecture("千代田区"));
    EXPECT_EQ(CString(), StripPrefecture(""));
    // The prefecture here has four characters, not three, and the city repeating its first three
    // must stay whole.
    EXPECT_EQ(CString("和歌山市"), StripPrefecture("和歌山県和歌山市"));

    EXPECT_EQ(CString("鹿児島県"), FindPrefecture("鹿児島県鹿児島市"));
    // No prefecture is written in this address, so the answer comes from the directory; without
    // one, the same call below finds nothing.
    EXPECT_EQ(CString("神奈川県"), FindPrefecture("横浜市中区"));
    EXPECT_EQ(CString(), FindPrefecture("どこか"));
    SetAppServices(nullptr);  // directory not loaded
    EXPECT_EQ(CString(), FindPrefecture("横浜市中区"));
}

TEST_F(Prefecture, EnsurePrefix) {
    struct {
        const char* address;
        const char* reference;
        const char* result;
    } cases[] = {
        {"横浜市中区本町", "神奈川県横浜市中区本町", "神奈川県横浜市中区本町"},
        {"渋谷区道玄坂", "東京都渋谷区道玄坂", "東京都渋谷区道玄坂"},
        {"東京都新宿区", "東京都渋谷区", "東京都新宿区"},
        {"新宿区", "", "新宿区"},
        {"x", "AB表示", "AB表示x"},
    };
    for (auto& c : cases) {
        CString a(c.address);
        EnsurePrefecturePrefix(a, c.reference);
        EXPECT_EQ(CString(c.result), a);
    }
    // The prefix never ends inside a double-byte character.
    CString a("x");
    // The sixth byte would be the lead byte of 表, so the prefix stops after five. In the table,
    // "AB表示" is exactly six bytes and is taken whole.
    EnsurePrefecturePrefix(a, "ABCDE表示");
    EXPECT_EQ(CString("ABCDEx"), a);
}

TEST_F(Prefecture, Municipality) {
    CString pref, muni;
    FindMunicipality("大阪府大阪市北区梅田", pref, muni);
    EXPECT_EQ(CString("大阪府"), pref);
    // The second of the three candidates matches, so the search must go past the first, which
    // shares its city name.
    EXPECT_EQ(CString("大阪市北区"), muni);

    // The stale "x" shows that pref is cleared when the address names no prefecture.
    pref = "x", muni = "";
    FindMunicipality("大阪市北区", pref, muni);
    EXPECT_EQ(CString(), pref);
    EXPECT_EQ(CString(), muni);

    muni = "";
    // The prefecture is found, but the fake lists no candidates for it, so the municipality stays
    // empty.
    FindMunicipality("東京都千代田区", pref, muni);
    EXPECT_EQ(CString("東京都"), pref);
    EXPECT_EQ(CString(), muni);
}
