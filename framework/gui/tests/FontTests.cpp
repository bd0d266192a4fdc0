// Font heights as the system's code gives them: a positive height is the character cell, a
// negative one the em; both in pixels of the context.
#include <gtest/gtest.h>

#include "gui/DC.h"

namespace {

CSize Extent(CDC& dc, int height, int width, const char* face, const char* text) {
    CFont font;
    font.CreateFont(height, width, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, face);
    CFont* before = dc.SelectObject(&font);
    CSize size = dc.GetTextExtent(text);
    dc.SelectObject(before);
    return size;
}

TEST(Fonts, TheClassicFacesFillTheirCellWithTheirCharacters) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 200, 100));
    // The list fonts: cell height 10/12/14 pixels and half of it as the average width. The classic
    // faces have no internal leading, so a full-width character is as wide as the cell is high.
    for (int h : {10, 12, 14}) {
        for (const char* face : {"ＭＳ ゴシック", "ＭＳ 明朝"}) {
            const CSize full = Extent(dc, h, h / 2, face, "漢字");
            EXPECT_NEAR(full.cx, 2 * h, 2) << face << " " << h;
            // Same as the em height given as a negative height.
            EXPECT_EQ(full.cx, Extent(dc, -h, h / 2, face, "漢字").cx) << face << " " << h;
            EXPECT_EQ(full.cx, Extent(dc, h, 0, face, "漢字").cx) << face << " " << h;
        }
    }
    // A face with line spacing of its own keeps its em inside the cell.
    const CSize meiryo = Extent(dc, 24, 0, "メイリオ", "漢");
    EXPECT_LT(meiryo.cx, 22);
    EXPECT_LE(meiryo.cy, 26);
}

}  // namespace
