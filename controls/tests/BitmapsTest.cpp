// The controls' own bitmaps and the image lists the tree lists make of them.
#include <gtest/gtest.h>

#include <string>

#include "controls/Bitmaps.h"
#include "controls/PaintedLayout.h"
#include "gui/Bitmap.h"

namespace {
// How many pixels of colour lie in the rectangle.
int Count(const CBitmap& b, const CRect& r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += b.GetPixel(x, y) == color;
    return n;
}
// How many pixels in the rectangle differ from the background colour (the glyph's, anti-aliased ones too).
int Marked(const CBitmap& b, const CRect& r, COLORREF background) {
    return r.Width() * r.Height() - Count(b, r, background);
}
}  // namespace

TEST(ControlBitmaps, SizesAndMaskColours) {
    RegisterControlBitmaps();
    struct Case {
        UINT id;
        int width, height;
        COLORREF corner;  // the background at 0,0
    } cases[] = {{131, 80, 16, 0xFFFF00}, {174, 48, 16, 0x0000FF}, {181, 128, 16, 0xFFFFFF}, {221, 160, 48, 0xFFFFFF}};
    for (const Case& c : cases) {
        CBitmap b;
        ASSERT_TRUE(b.LoadBitmap(c.id)) << c.id;
        BITMAP info;
        b.GetBitmap(&info);
        EXPECT_EQ(c.width, info.bmWidth) << c.id;
        EXPECT_EQ(c.height, info.bmHeight) << c.id;
        EXPECT_EQ(c.corner, b.GetPixel(0, 0)) << c.id;
    }
}

TEST(ControlBitmaps, DisplayGlyphsSitInTheirCells) {
    RegisterControlBitmaps();
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(221));
    // Plain row at y 3 (yellow on teal), active row at y 27 (green on black), 18 high.
    EXPECT_EQ(0x008080u, b.GetPixel(159, 3));
    EXPECT_EQ(0x000000u, b.GetPixel(159, 27));
    EXPECT_EQ(0xFFFFFFu, b.GetPixel(159, 21));
    for (char c : std::string("0123456789,.-EHR")) {
        CGlyph g = NumDispGlyph(c);
        EXPECT_GT(Marked(b, CRect(g.srcX, 3, g.srcX + g.width, 21), 0x008080), 0) << c;
        EXPECT_GT(Marked(b, CRect(g.srcX, 27, g.srcX + g.width, 45), 0x000000), 0) << c;
    }
    // Column 0 is left of every glyph.
    EXPECT_EQ(0, Marked(b, CRect(0, 3, 1, 21), 0x008080));
    // Digits carry full-strength pixels of the row's text colour.
    EXPECT_GT(Count(b, CRect(81, 3, 91, 21), 0x00FFFF), 0);
    EXPECT_GT(Count(b, CRect(81, 27, 91, 45), 0x00FF00), 0);
}

TEST(ControlBitmaps, CheckBoxesEmptyAndTicked) {
    RegisterControlBitmaps();
    CBitmap b;
    ASSERT_TRUE(b.LoadBitmap(174));
    EXPECT_EQ(0, Count(b, CRect(0, 0, 16, 16), 0x000000)) << "image 0 is blank";
    EXPECT_EQ(0, Count(b, CRect(16, 0, 32, 16), 0x000000)) << "image 1 has no tick";
    EXPECT_GT(Count(b, CRect(32, 0, 48, 16), 0x000000), 4) << "image 2 is ticked";
    EXPECT_EQ(0xFFFFFFu, b.GetPixel(24, 8));
}
