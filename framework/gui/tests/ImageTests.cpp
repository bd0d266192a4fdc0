// Frames, edges, copies between canvases, registered bitmaps, image lists and the drag image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gui/ClientDC.h"
#include "gui/ImageList.h"

namespace {
// One expected pixel. The position is in canvas coordinates when passed to ExpectPixels, but the
// mask and overlay test stores positions relative to an image and adds the offset itself.
struct PixelCase {
    int x, y;
    COLORREF color;
};

// Uses EXPECT rather than ASSERT, so one run reports each wrong pixel; the position in the message
// tells apart cases that all fail on the same source line.
void ExpectPixels(const CDC& dc, const std::vector<PixelCase>& cases) {
    for (const PixelCase& c : cases)
        EXPECT_EQ(c.color, dc.GetPixel(c.x, c.y)) << "at " << c.x << "," << c.y;
}

// Compares channel by channel, because a COLORREF packs them into one number: a blue that is off
// by one would differ by 0x10000.
void ExpectNear(COLORREF expected, COLORREF got, const char* what) {
    EXPECT_LE(std::abs((int)GetRValue(expected) - (int)GetRValue(got)), 2) << what;
    EXPECT_LE(std::abs((int)GetGValue(expected) - (int)GetGValue(got)), 2) << what;
    EXPECT_LE(std::abs((int)GetBValue(expected) - (int)GetBValue(got)), 2) << what;
}

// COLORREF keeps red in the low byte and blue in the high one, so 0x0000FF is red and yellow, red
// plus green, is 0x00FFFF.
const COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF, kYellow = 0x00FFFF,
               kMagenta = 0xFF00FF;
}  // namespace

TEST(Draw3d, FrameColoursCornersAndInside) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 10, 8));
    dc.SetBkColor(kGreen);
    dc.Draw3dRect(CRect(1, 1, 7, 6), kRed, kBlue);  // columns 1..6, rows 1..5
    // The second colour owns both shared corners: (6,1) and (1,5) are blue, so the red top row
    // ends at column 5 and the red left column at row 4. White is the untouched canvas.
    ExpectPixels(dc, {{1, 1, kRed}, {5, 1, kRed}, {6, 1, kBlue}, {1, 4, kRed}, {1, 5, kBlue}, {6, 5, kBlue},
                      {6, 3, kBlue}, {3, 5, kBlue}, {3, 3, kWhite}, {0, 0, kWhite}, {7, 6, kWhite}});
    // SetBkColor returns the colour it replaces, which makes this a read of what the frame left
    // behind. Green is neither frame colour, so a leaked one would show.
    EXPECT_EQ(kGreen, dc.SetBkColor(kWhite)) << "a frame keeps the text background";
}

TEST(Draw3d, EdgesInSystemColours) {
    struct Case {
        UINT edge;
        std::vector<PixelCase> pixels;
    };
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW), hilight = GetSysColor(COLOR_3DHILIGHT),
                   dark = GetSysColor(COLOR_3DDKSHADOW), light = GetSysColor(COLOR_3DLIGHT);
    EXPECT_EQ(0xA0A0A0u, shadow);
    EXPECT_EQ(0x696969u, dark);
    // Each edge is two rings: the outer at 0 and 9, the inner at 1 and 8. In the sunken edge,
    // (9,0) and (0,9) take the bottom-right colour, as in Draw3dRect.
    const std::vector<Case> cases = {
        {EDGE_SUNKEN, {{0, 0, shadow}, {9, 0, hilight}, {0, 9, hilight}, {1, 1, dark}, {8, 8, light}, {5, 5, 0xF0F0F0}}},
        {EDGE_RAISED, {{0, 0, light}, {9, 9, dark}, {1, 1, hilight}, {8, 8, shadow}, {5, 5, 0xF0F0F0}}},
        {EDGE_ETCHED, {{0, 0, shadow}, {9, 9, hilight}, {1, 1, hilight}, {8, 8, shadow}}},
    };
    for (const Case& c : cases) {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 12, 12));
        CRect r(0, 0, 10, 10);
        // BF_ADJUST shrinks the rectangle by the two rings on each side, 0..10 to 2..8, and
        // BF_MIDDLE fills what is left.
        ASSERT_TRUE(dc.DrawEdge(&r, c.edge, BF_RECT | BF_ADJUST | BF_MIDDLE));
        EXPECT_EQ(CRect(2, 2, 8, 8), r) << "edge " << c.edge;
        ExpectPixels(dc, c.pixels);
        // Right and bottom are exclusive, so (10,10) is the first pixel diagonally outside the
        // edge.
        EXPECT_EQ(kWhite, dc.GetPixel(10, 10));
    }
    // Only the asked sides, and the rectangle stays without BF_ADJUST.
    CDC dc;
    dc.CreateCompatibleDC(nullptr, 12, 12);
    CRect r(0, 0, 10, 10);
    dc.DrawEdge(&r, EDGE_SUNKEN, BF_TOP);
    EXPECT_EQ(CRect(0, 0, 10, 10), r);
    ExpectPixels(dc, {{5, 0, shadow}, {5, 1, dark}, {0, 5, kWhite}, {5, 9, kWhite}});
}

TEST(Draw3d, BitBltCopiesAndCombines) {
    struct Case {
        DWORD rop;
        COLORREF dest, src, expected;
    };
    // The operations work bitwise on the whole colour: SRCINVERT gives FFFFFF ^ 00FF00 = FF00FF,
    // which is red and blue together.
    const std::vector<Case> cases = {
        {SRCCOPY, kYellow, kBlue, kBlue},
        {SRCAND, kYellow, kRed | kBlue, kRed},          // 00FFFF & FF00FF
        {SRCPAINT, kRed, kBlue, kRed | kBlue},
        {SRCINVERT, kWhite, kGreen, kRed | kBlue},
    };
    for (const Case& c : cases) {
        CDC src, dest;
        src.CreateCompatibleDC(nullptr, 6, 6);
        src.FillSolidRect(2, 2, 2, 2, c.src);
        dest.CreateCompatibleDC(nullptr, 20, 20);
        dest.FillSolidRect(0, 0, 20, 20, c.dest);
        // Only the 2 x 2 block at (2,2) of the source is coloured, so a wrong source offset would
        // bring in white. It lands on columns 10..11 and rows 11..12; (9,11) and (12,12) lie just
        // outside.
        ASSERT_TRUE(dest.BitBlt(10, 11, 2, 2, &src, 2, 2, c.rop));
        ExpectPixels(dest, {{10, 11, c.expected}, {11, 12, c.expected}, {9, 11, c.dest}, {12, 12, c.dest}});
    }
    CDC dest, printerless;
    dest.CreateCompatibleDC(nullptr, 4, 4);
    EXPECT_FALSE(dest.BitBlt(0, 0, 2, 2, &printerless, 0, 0, SRCCOPY)) << "a context without a canvas";
}

TEST(Draw3d, ClipBoxIsTheClipOrTheCanvas) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr, 50, 40);
    CRect box;
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(&box));
    EXPECT_EQ(CRect(0, 0, 50, 40), box);
    dc.IntersectClipRect(5, 6, 20, 30);
    dc.GetClipBox(&box);
    EXPECT_EQ(CRect(5, 6, 20, 30), box);
    // Clips accumulate: columns 5..19 and 30..39 have none in common, so the result is empty.
    dc.IntersectClipRect(30, 6, 40, 30);
    EXPECT_EQ(NULLREGION, dc.GetClipBox(&box));
}

TEST(Bitmaps, RegisteredDrawingsLoadByIdAndSelectIntoAContext) {
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(60999));
    EXPECT_FALSE(missing.IsCreated());
    // The drawing covers the left half only; the right half shows that a registered bitmap starts
    // out white.
    AfxRegisterBitmap(60001, 8, 4, [](CDC& dc) { dc.FillSolidRect(0, 0, 4, 4, kRed); });
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(60001));
    BITMAP info;
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(8, info.bmWidth);
    EXPECT_EQ(4, info.bmHeight);
    EXPECT_EQ(kRed, bitmap.GetPixel(1, 1));
    EXPECT_EQ(kWhite, bitmap.GetPixel(6, 1));
    EXPECT_EQ(CLR_INVALID, bitmap.GetPixel(8, 0));

    // Drawn on through a memory context, then copied out of it.
    CDC mem, screen;
    mem.CreateCompatibleDC(nullptr, 1, 1);
    // While selected, the bitmap is the context's canvas, so the fill below can be read back
    // through the bitmap itself.
    CBitmap* old = mem.SelectObject(&bitmap);
    EXPECT_EQ(nullptr, old);
    mem.FillSolidRect(6, 0, 2, 4, kBlue);
    EXPECT_EQ(kBlue, bitmap.GetPixel(7, 3));
    screen.CreateCompatibleDC(nullptr, 10, 10);
    screen.BitBlt(1, 1, 8, 4, &mem, 0, 0, SRCCOPY);
    // The copy is shifted by (1,1): screen (8,4) is bitmap (7,3), inside the blue fill, and (5,2)
    // is (4,1), which neither fill touched.
    ExpectPixels(screen, {{1, 1, kRed}, {8, 4, kBlue}, {5, 2, kWhite}, {0, 0, kWhite}});
    EXPECT_EQ(&bitmap, mem.SelectObject(old));
}

namespace {
// Two 16 x 16 images on magenta: a green square, and a blue 4 x 4 corner mark.
void RegisterTestStrip() {
    // Both strip-based tests call this, so id 60002 may be registered twice in one process and
    // must still load afterwards.
    AfxRegisterBitmap(60002, 32, 16, [](CDC& dc) {
        dc.FillSolidRect(0, 0, 32, 16, kMagenta);
        dc.FillSolidRect(4, 4, 8, 8, kGreen);
        dc.FillSolidRect(16, 0, 4, 4, kBlue);
    });
}
}  // namespace

TEST(ImageLists, MaskOverlayBlendAndBackground) {
    RegisterTestStrip();
    CImageList list;
    EXPECT_FALSE(list.Create(60998, 16, 1, kMagenta));
    ASSERT_TRUE(list.Create(60002, 16, 1, kMagenta));
    EXPECT_EQ(2, list.GetImageCount());
    EXPECT_EQ(CSize(16, 16), list.GetImageSize());
    // Image indexes start at 0 but overlay slots at 1: this puts the second image, the blue mark,
    // in slot 1, which INDEXTOOVERLAYMASK(1) selects below. Slot 16 is out of range.
    EXPECT_TRUE(list.SetOverlayImage(1, 1));
    EXPECT_FALSE(list.SetOverlayImage(2, 1)) << "no third image";
    EXPECT_FALSE(list.SetOverlayImage(1, 16));

    struct Case {
        const char* what;
        UINT style;
        COLORREF bk;
        std::vector<PixelCase> pixels;  // relative to the image's top-left
    };
    // Green blended half with the highlight colour RGB(0,120,215): (0, 187, 107).
    const COLORREF blended = RGB(0, 187, 107);
    const std::vector<Case> cases = {
        {"transparent", ILD_TRANSPARENT, CLR_NONE, {{0, 0, kYellow}, {5, 5, kGreen}, {1, 1, kYellow}}},
        {"overlay", ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1), CLR_NONE, {{1, 1, kBlue}, {5, 5, kGreen}, {8, 15, kYellow}}},
        {"background", ILD_NORMAL, kWhite, {{0, 0, kWhite}, {5, 5, kGreen}}},
        {"transparent ignores background", ILD_TRANSPARENT, kWhite, {{0, 0, kYellow}}},
    };
    for (const Case& c : cases) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr, 40, 40);
        // Yellow occurs in neither the images nor the list backgrounds, so finding it proves that
        // the mask let the canvas through.
        dc.FillSolidRect(0, 0, 40, 40, kYellow);
        // The background colour stays in the list between draws, so each case has to set its own.
        list.SetBkColor(c.bk);
        ASSERT_TRUE(list.Draw(&dc, 0, CPoint(10, 12), c.style)) << c.what;
        for (const PixelCase& p : c.pixels) EXPECT_EQ(p.color, dc.GetPixel(10 + p.x, 12 + p.y)) << c.what << " " << p.x << "," << p.y;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr, 40, 40);
    dc.FillSolidRect(0, 0, 40, 40, kYellow);
    list.SetBkColor(CLR_NONE);
    list.Draw(&dc, 0, CPoint(0, 0), ILD_TRANSPARENT | ILD_BLEND50);
    // The exact halves are 187.5 for green and 107.5 for blue, so either rounding must pass.
    ExpectNear(blended, dc.GetPixel(5, 5), "blended");
    EXPECT_EQ(kYellow, dc.GetPixel(0, 0)) << "the mask stays see-through when blended";
    EXPECT_FALSE(list.Draw(&dc, 2, CPoint(0, 0), ILD_NORMAL));
}

TEST(ImageLists, AddCutsWholeImagesOnly) {
    CImageList list;
    ASSERT_TRUE(list.Create(10, 4, ILC_COLOR24 | ILC_MASK, 0, 1));
    CDC dc;
    dc.CreateCompatibleDC(nullptr, 1, 1);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&dc, 25, 4);  // two whole images, five columns left over
    // Add returns the index of the first image it appended: 0 here, then 2 for the second call.
    EXPECT_EQ(0, list.Add(&strip, CLR_NONE));
    EXPECT_EQ(2, list.GetImageCount());
    EXPECT_EQ(2, list.Add(&strip, kWhite));
    EXPECT_EQ(4, list.GetImageCount());
    CBitmap narrow;
    narrow.CreateCompatibleBitmap(&dc, 5, 4);
    // Five columns hold no whole image of width 10, so nothing is added.
    EXPECT_EQ(-1, list.Add(&narrow, CLR_NONE));
    EXPECT_EQ(-1, list.Add(nullptr, CLR_NONE));
}

TEST(ImageLists, DragImageFollowsTheCursorLessTheHotSpot) {
    RegisterTestStrip();
    CImageList list;
    ASSERT_TRUE(list.Create(60002, 16, 1, kMagenta));
    // Drag state belongs to the class, not to a list, so this holds only if no earlier test left a
    // drag running.
    EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint(0, 0))) << "no drag begun";
    ASSERT_TRUE(list.BeginDrag(0, CPoint(4, 5)));
    EXPECT_TRUE(CImageList::IsDragging());
    EXPECT_FALSE(CImageList::IsDragShown());
    CImageList::DragEnter(nullptr, CPoint(100, 50));
    EXPECT_TRUE(CImageList::IsDragShown());
    // The top-left is the cursor less the hot spot: 100 - 4 = 96 and 50 - 5 = 45.
    EXPECT_EQ(CPoint(96, 45), CImageList::GetDragTopLeft());
    CImageList::DragMove(CPoint(120, 60));
    EXPECT_EQ(CPoint(116, 55), CImageList::GetDragTopLeft());
    // Hiding keeps the drag alive, so it can be shown again without another BeginDrag.
    CImageList::DragShowNolock(FALSE);
    EXPECT_FALSE(CImageList::IsDragShown());
    CImageList::DragShowNolock(TRUE);
    EXPECT_TRUE(CImageList::IsDragShown());
    CImageList::DragLeave(nullptr);
    EXPECT_FALSE(CImageList::IsDragShown());
    CImageList::EndDrag();
    EXPECT_FALSE(CImageList::IsDragging());
    EXPECT_FALSE(CImageList::DragMove(CPoint(1, 1)));
    EXPECT_FALSE(list.BeginDrag(5, CPoint(0, 0)));
}

TEST(ClientDC, MeasuresInTheWindowFontOverItsClientSize) {
    CWnd w;
    ASSERT_TRUE(w.Create(nullptr, "client", 0, CRect(0, 0, 120, 80), nullptr, 0));
    CClientDC dc(&w);
    CRect box;
    dc.GetClipBox(&box);
    CRect client;
    w.GetClientRect(&client);
    EXPECT_EQ(client.Width(), box.Width());
    EXPECT_EQ(client.Height(), box.Height());
    // Compares widths instead of fixing them, since the numbers depend on the font.
    EXPECT_GT(dc.GetTextExtent("ああ").cx, dc.GetTextExtent("あ").cx);
    w.DestroyWindow();
}
