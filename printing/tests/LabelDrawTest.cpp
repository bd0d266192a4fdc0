// One address label on the recording page: 10 pt is 5 units a single-byte and 10 units a double-byte
// character, lines 16 units apart; the default label is 329 x 166 units, usable width 291.
#include <gtest/gtest.h>

#include "printing/LabelDraw.h"
#include "testing/RecordingPage.h"

namespace {

CString Repeat(const char* ch, int n) {
    CString s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

LabelDrawOptions Options() {
    LabelDrawOptions o;
    o.isOrganisation = [](const CString& name) { return name.Find("株式会社") >= 0 || name.Find("裁判所") >= 0; };
    return o;
}

// Line k (from 0) of a label at y 0 with the default height: top space 19, lines of 16.
int LineY(int k) { return -(19 + 16 * k); }

struct Drawn {
    CRecordingPage page;
    const CRecordingPage::Text* operator[](const char* text) const { return page.FindText(text); }
};

void Draw(Drawn& d, const LabelFields& f, const LabelDrawOptions& o = Options(), int H = 166, bool debtor = false) {
    if (debtor)
        DrawDebtorLabel(d.page, 0, 0, 329, H, f, o);
    else
        DrawCreditorLabel(d.page, 0, 0, 329, H, f, o);
}

}  // namespace

TEST(LabelDraw, PlainLabelLines) {
    Drawn d;
    LabelFields f;
    f.postcode = "100-0001";
    f.address = "東京都千代田区千代田1-1";
    f.building = "丸の内ビル";
    f.name = "株式会社テスト";
    Draw(d, f);
    ASSERT_TRUE(d["100-0001"]);
    EXPECT_EQ(d["100-0001"]->x, 19);
    EXPECT_EQ(d["100-0001"]->y, LineY(0));
    EXPECT_EQ(d["東京都千代田区千代田1-1"]->y, LineY(1));
    EXPECT_EQ(d["丸の内ビル"]->y, LineY(2));
    ASSERT_TRUE(d["株式会社テスト 御中"]);
    EXPECT_EQ(d["株式会社テスト 御中"]->y, LineY(4));  // after one empty line
    EXPECT_EQ(d.page.currentSize, 100);                // the earlier font is back
}

TEST(LabelDraw, AddressFitting) {
    struct Case {
        const char* what;
        CString address;
        CString left, right;  // right empty: fits on one line
    } cases[] = {
        {"Tokyo loses 東京都", "東京都港区" + Repeat("あ", 25), "港区" + Repeat("あ", 25), ""},
        {"a prefecture with 県 loses everything through it", "神奈川県横浜市" + Repeat("い", 24),
         "横浜市" + Repeat("い", 24), ""},
        {"still too wide: broken after the first 区", "東京都港区" + Repeat("う", 30), "港区", Repeat("う", 30)},
        {"beginning with a digit: empty first line", "1" + Repeat("え", 30), "", "1" + Repeat("え", 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d;
        LabelFields f;
        f.address = c.address;
        f.name = "山田太郎";
        Draw(d, f);
        if (!c.left.IsEmpty()) {
            ASSERT_TRUE(d[c.left]);
            EXPECT_EQ(d[c.left]->x, 19);
            EXPECT_EQ(d[c.left]->y, LineY(1));
        }
        if (!c.right.IsEmpty()) {
            ASSERT_TRUE(d[c.right]);
            EXPECT_EQ(d[c.right]->x, 310 - d.page.TextWidth(c.right));
            EXPECT_EQ(d[c.right]->y, LineY(2));
        }
        // The name moves down by the broken line.
        EXPECT_EQ(d["山田太郎 様"]->y, LineY(c.right.IsEmpty() ? 3 : 4));
    }
}

TEST(LabelDraw, BuildingSplitAtSpaceAndAbbreviated) {
    Drawn d;
    LabelFields f;
    f.address = "大阪市";
    f.building = Repeat("か", 20) + " 株式会社" + Repeat("ＡＢ", 13);
    f.name = "田中";
    Draw(d, f);
    EXPECT_EQ(d[Repeat("か", 20)]->y, LineY(2));
    const CString second = "㈱" + Repeat("AB", 13);  // abbreviated and half-width
    ASSERT_TRUE(d[second]);
    EXPECT_EQ(d[second]->x, 310 - d.page.TextWidth(second));
    EXPECT_EQ(d[second]->y, LineY(3));

    Drawn fits;
    f.building = "ビル 株式会社ＡＢ";
    Draw(fits, f);
    EXPECT_TRUE(fits["ビル 株式会社ＡＢ"]);
}

TEST(LabelDraw, NameBranchRepresentativeNumber) {
    LabelFields f;
    f.name = "株式会社テスト";
    f.branch = "新宿支店";
    f.representative = "山田一郎";
    f.number = "3";
    LabelDrawOptions o = Options();
    o.printBranch = true;
    {
        Drawn d;
        Draw(d, f, o);
        EXPECT_TRUE(d["株式会社テスト"]);
        const CString branch = "新宿支店 御中";
        ASSERT_TRUE(d[branch]);
        EXPECT_EQ(d[branch]->x, 329 - 38 - d.page.TextWidth(branch));
        EXPECT_FALSE(d["代表取締役社長　山田一郎 様"]);
    }
    o.printRepresentative = o.printNumber = true;
    {
        Drawn d;
        Draw(d, f, o);
        EXPECT_TRUE(d["新宿支店"]);  // the representative carries the honorific
        ASSERT_TRUE(d["代表取締役社長　山田一郎 様"]);
        ASSERT_TRUE(d["No. 3"]);
        EXPECT_EQ(d["No. 3"]->y, d["代表取締役社長　山田一郎 様"]->y - 16);
    }
    // A bracketed branch is not printed; the name takes the honorific.
    f.branch = "（本店）";
    f.representative.Empty();
    {
        Drawn d;
        Draw(d, f, o);
        EXPECT_TRUE(d["株式会社テスト 御中"]);
    }
}

TEST(LabelDraw, PersonsAndLongNames) {
    {
        Drawn d;
        LabelFields f;
        f.name = "山田花子様";
        Draw(d, f);
        EXPECT_TRUE(d["山田花子様"]);
    }
    {
        // Too wide even with (株): the unchanged name in parts, the honorific alone flush right.
        Drawn d;
        LabelFields f;
        f.name = "株式会社" + Repeat("ア", 30);
        Draw(d, f);
        const CString first = "株式会社" + Repeat("ア", 26);  // taken while narrower than 291: 30 characters
        ASSERT_TRUE(d[first]);
        EXPECT_EQ(d[first]->y, LineY(3));  // no building line
        EXPECT_TRUE(d[Repeat("ア", 4)]);
        ASSERT_TRUE(d["御中"]);
        EXPECT_EQ(d["御中"]->x, 310 - 20);
        EXPECT_EQ(d["御中"]->y, LineY(5));
    }
}

TEST(LabelDraw, SmallLabelUsesEightPoints) {
    Drawn d;
    LabelFields f;
    f.postcode = "100-0001";
    f.name = "山田";
    Draw(d, f, Options(), 129);
    ASSERT_TRUE(d["100-0001"]);
    EXPECT_EQ(d["100-0001"]->size, 80);
    EXPECT_EQ(d["100-0001"]->y, -((129 - 8 * 11) / 2));
}

TEST(LabelDraw, DebtorLabelDifferences) {
    Drawn d;
    LabelFields f;
    f.address = "長野県" + Repeat("さ", 2) + "町" + Repeat("し", 30);
    f.building = Repeat("す", 20) + " " + Repeat("せ", 15);
    f.name = "ジョン・" + Repeat("ス", 30);
    f.branch = "支店";  // never printed on a debtor label
    LabelDrawOptions o = Options();
    o.printBranch = true;
    Draw(d, f, o, 166, true);
    EXPECT_TRUE(d[Repeat("さ", 2) + "町"]);
    EXPECT_TRUE(d[Repeat("し", 30)]);
    // The building is not split at its space: it breaks as an address (no 区 or 町: its double-byte run).
    EXPECT_TRUE(d[Repeat("す", 20)]);
    EXPECT_TRUE(d[" " + Repeat("せ", 15)]);
    EXPECT_TRUE(d["ジョン・"]);
    EXPECT_TRUE(d[Repeat("ス", 30)]);
    EXPECT_TRUE(d["様"]);
    EXPECT_FALSE(d["支店"]);
}

TEST(LabelDraw, AbbreviateCompanyType) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"株式会社ＡＢＣ", "㈱ABC"},
        {"有限会社テスト", "㈲ﾃｽﾄ"},
        {"株式会社甲　株式会社乙", "㈱甲 株式会社乙"},
        {"東京１２３", "東京123"},
        // Hiragana, kanji and full-width marks keep their width; katakana with ー and ・ narrows.
        {"有限会社と株式会社", "㈲と㈱"},
        {"株式会社サービス・ワン（本社）", "㈱ｻｰﾋﾞｽ･ﾜﾝ（本社）"},
        {"ガス　ａＢ９", "ｶﾞｽ aB9"},
    };
    for (const Case& c : cases) {
        CString s = c.in;
        AbbreviateCompanyType(s);
        EXPECT_EQ(s, c.out) << c.in;
    }
}
