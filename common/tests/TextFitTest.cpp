#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TextFit.h"

namespace {

// Every byte is size/10 units wide, lines are size/5 high; records the fonts and what is drawn.
class FakeMeasurer : public ITextMeasurer {
public:
    void SelectFont(const char* face, int pointSize) override {
        if (!m_selected) m_saved = {m_face, m_size};
        m_selected = true;
        m_face = face;
        m_size = pointSize;
        ++selects;
    }
    void RestoreFont() override {
        m_face = m_saved.first;
        m_size = m_saved.second;
        m_selected = false;
        ++restores;
    }
    int TextWidth(const CString& text) override { return text.GetLength() * m_size / 10; }
    int TextHeight(const CString&) override { return m_size / 5; }
    int MarginX() override { return margin; }

    struct Drawn {
        int x, y;
        CString text, face;
        int size;
    };
    TextDrawFn Drawer() {
        return [this](int x, int y, const CString& t) { drawn.push_back({x, y, t, m_face, m_size}); };
    }

    int margin = 2;
    int selects = 0, restores = 0;
    std::vector<Drawn> drawn;
    CString m_face = "current";
    int m_size = 100;

private:
    bool m_selected = false;
    std::pair<CString, int> m_saved;
};

}  // namespace

TEST(TextFit, OneLineFunctionsKeepOrShrink) {
    FakeMeasurer m;
    EXPECT_EQ(100, DrawTextCentered(m, m.Drawer(), 10, 500, 100, "ab", 100));
    EXPECT_EQ(10 + 40, m.drawn.back().x);
    EXPECT_EQ(-500, m.drawn.back().y);
    EXPECT_EQ(CString("ＭＳ 明朝"), m.drawn.back().face);
    EXPECT_EQ(CString("current"), m.m_face);  // the previous font is selected again

    // Exactly as wide as the box: shrunk once, an offset of 0 or more is then accepted.
    EXPECT_EQ(95, DrawTextCentered(m, m.Drawer(), 0, 0, 50, "abcde", 100));
    EXPECT_EQ(1, m.drawn.back().x);

    EXPECT_EQ(100, DrawTextLeft(m, m.Drawer(), 10, 0, 100, "ab", 100));
    EXPECT_EQ(12, m.drawn.back().x);
    // Not fitting: one point smaller first, then half points; drawn at x + 1.
    EXPECT_EQ(80, DrawTextLeft(m, m.Drawer(), 10, 0, 50, "abcdef", 100));
    EXPECT_EQ(11, m.drawn.back().x);
    m.margin = 0;
    DrawTextLeft(m, m.Drawer(), 10, 0, 100, "ab", 100);
    EXPECT_EQ(11, m.drawn.back().x);  // a margin of 0 counts as 1
    m.margin = 2;

    EXPECT_EQ(100, DrawTextRight(m, m.Drawer(), 10, 0, 100, "ab", 100));
    EXPECT_EQ(10 + 100 - 2 - 20, m.drawn.back().x);
    // Ending one margin before the edge needs an offset of at least 1.
    EXPECT_EQ(95, DrawTextRight(m, m.Drawer(), 0, 0, 50, "abcde", 100));
    EXPECT_EQ(50 - 2 - 47, m.drawn.back().x);
    EXPECT_EQ(m.selects > 0, m.restores > 0);
}

TEST(TextFit, ShrinkingStopsAtTheMinimumSize) {
    FakeMeasurer m;
    CString word(std::string(200, 'w'));
    EXPECT_EQ(kMinFitPointSize, DrawTextCentered(m, m.Drawer(), 0, 0, 1, word, 100));
    EXPECT_EQ(kMinFitPointSize, DrawTextLeft(m, m.Drawer(), 0, 0, 1, word, 100));
    EXPECT_EQ(kMinFitPointSize, DrawTextRight(m, m.Drawer(), 0, 0, 0, word, 100));
    EXPECT_EQ(kMinFitPointSize, DrawTextWrappedShrink(m, m.Drawer(), 0, 0, 1, 1, word, 100));
    EXPECT_EQ(3u + 200u, m.drawn.size());  // three one-line draws, then one line per character
    // A size already below the minimum is never made larger.
    EXPECT_EQ(8, DrawTextCentered(m, m.Drawer(), 0, 0, 1, word, 8));
    EXPECT_EQ(8, DrawTextWrappedShrink(m, m.Drawer(), 0, 0, 1, 1, word, 8));
    // Sizes off the half-point steps still reach the minimum itself.
    for (int start : {102, 12}) {
        EXPECT_EQ(kMinFitPointSize, DrawTextWrappedShrink(m, m.Drawer(), 0, 0, 1, 1, word, start)) << start;
        EXPECT_EQ(kMinFitPointSize, m.drawn.back().size) << start;
        EXPECT_EQ(CString("ＭＳ 明朝"), m.drawn.back().face) << start;
    }
}

TEST(TextFit, WrappingHonoursTheLineStartRules) {
    FakeMeasurer m;  // current font: 10 units a byte, あ is 20 wide, lines 20 high
    auto lines = [&](const char* text, int width) {
        m.drawn.clear();
        int bottom = DrawTextWrapped(m, m.Drawer(), 5, 100, width, text);
        std::vector<CString> out;
        for (auto& d : m.drawn) out.push_back(d.text);
        return std::make_pair(out, bottom);
    };
    // Room for two characters a line (a line stays narrower than width minus one あ).
    auto r = lines("あい。うえ", 80);
    EXPECT_EQ((std::vector<CString>{"あい。", "うえ"}), r.first);
    EXPECT_EQ(140, r.second);
    EXPECT_EQ(-100, m.drawn[0].y);
    EXPECT_EQ(-120, m.drawn[1].y);
    EXPECT_EQ(6, m.drawn[0].x);
    EXPECT_EQ((std::vector<CString>{"あい", "漢字", "か"}), lines("あい漢字か", 80).first);
    EXPECT_EQ((std::vector<CString>{"あいッ", "ーか"}), lines("あいッーか", 80).first);
    EXPECT_EQ((std::vector<CString>{"表ソ", "示表", "ソ"}), lines("表ソ示表ソ", 80).first);

    // Line feeds start a new line; two in a row leave an empty line.
    r = lines("a\n\nb", 35);
    EXPECT_EQ((std::vector<CString>{"a", "b"}), r.first);
    EXPECT_EQ(-140, m.drawn[1].y);
    EXPECT_EQ(160, r.second);

    // One line: drawn whole; the measure adds 3.
    EXPECT_EQ(120, lines("ab", 100).second);
    EXPECT_EQ(123, MeasureTextWrapped(m, 100, 100, "ab"));
    EXPECT_EQ(163, MeasureTextWrapped(m, 100, 35, "a\n\nb"));
    EXPECT_TRUE(IsLineStartForbidden("。"));
    EXPECT_FALSE(IsLineStartForbidden("あ"));
}

TEST(TextFit, WrappedShrinkChangesFaceOnlyWhenItShrinks) {
    FakeMeasurer m;
    EXPECT_EQ(100, DrawTextWrappedShrink(m, m.Drawer(), 0, 0, 100, 100, "ab", 100));
    EXPECT_EQ(CString("ＭＳ Ｐ明朝"), m.drawn.back().face);
    m.drawn.clear();
    // 8 double-byte characters in a box 100 wide and 40 high.
    int size = DrawTextWrappedShrink(m, m.Drawer(), 0, 0, 100, 40, "あいうえおかきく", 100);
    EXPECT_LT(size, 100);
    EXPECT_EQ(CString("ＭＳ 明朝"), m.drawn.back().face);
    EXPECT_EQ(size, m.drawn.back().size);
    EXPECT_LT(MeasureTextWrapped(m, 0, 100, "x"), 1000);
    EXPECT_EQ(CString("current"), m.m_face);
}

TEST(TextFit, AShortTextWithLineBreaksGoesOutLineByLine) {
    // Size 100: each byte 10 units wide, lines 20 high; the whole text fits the width of 200.
    FakeMeasurer m;
    int bottom = DrawTextWrapped(m, m.Drawer(), 0, 100, 200, "ab\r\ncd\nef");
    ASSERT_EQ(m.drawn.size(), 3u);
    const char* lines[] = {"ab", "cd", "ef"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.drawn[i].text, CString(lines[i]));
        EXPECT_EQ(m.drawn[i].y, -(100 + 20 * i));
        EXPECT_EQ(m.drawn[i].x, 1);
    }
    EXPECT_EQ(bottom, 160);
    EXPECT_EQ(MeasureTextWrapped(m, 100, 200, "ab\ncd\nef"), 163);
    // Without a break it still goes out whole.
    m.drawn.clear();
    EXPECT_EQ(DrawTextWrapped(m, m.Drawer(), 0, 100, 200, "abcd"), 120);
    ASSERT_EQ(m.drawn.size(), 1u);
    EXPECT_EQ(m.drawn[0].text, CString("abcd"));
}
