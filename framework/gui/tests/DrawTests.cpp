// Drawing measures and printing into a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/DC.h"

TEST(Draw, WindowsJapaneseFacesMapToTheIpaFacesOfTheSameMetrics) {
    // The IPA faces come with the build's packages; the layouts were made for these metrics.
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ ゴシック"), CString("IPAGothic"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ Ｐゴシック"), CString("IPAPGothic"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ ＵＩ ゴシック"), CString("IPAPGothic"));
    EXPECT_EQ(AfxSubstituteFontFace("MS UI Gothic"), CString("IPAPGothic"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ 明朝"), CString("IPAMincho"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ Ｐ明朝"), CString("IPAPMincho"));
    // Faces of their own line spacing stay with Noto; unknown faces are asked for by name.
    EXPECT_EQ(AfxSubstituteFontFace("メイリオ"), CString("Noto Sans CJK JP"));
    EXPECT_EQ(AfxSubstituteFontFace("DejaVu Sans"), CString("DejaVu Sans"));
}

TEST(Draw, TextExtentGrowsWithTextAndFont) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 400, 200));
    CFont small, large;
    small.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    large.CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    dc.SelectObject(&small);
    CSize one = dc.GetTextExtent("あ");
    CSize two = dc.GetTextExtent("ああ");
    EXPECT_EQ(dc.GetTextExtent("").cx, 0);
    // A full-width character of a 12-pixel CJK font is about 12 pixels wide.
    EXPECT_GE(one.cx, 10);
    EXPECT_LE(one.cx, 14);
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_GE(one.cy, 12);
    dc.SelectObject(&large);
    CSize big = dc.GetTextExtent("ああ");
    EXPECT_GT(big.cx, two.cx * 3 / 2);
    EXPECT_GT(big.cy, one.cy);

    // Word-wrapped text measured into a narrow rectangle takes several lines.
    dc.SelectObject(&small);
    CRect r(0, 0, 30, 0);
    int h = dc.DrawText("あいうえおかきくけこ", &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, r.Height());
    EXPECT_GE(r.Height(), 3 * one.cy);
    CRect single(0, 0, 0, 0);
    dc.DrawText("あいう", &single, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(single.Width(), dc.GetTextExtent("あいう").cx);
}

TEST(Draw, PrinterContextWritesPdfPages) {
    std::string path = testing::TempDir() + "velto_print_test.pdf";
    std::remove(path.c_str());
    CDC dc;
    ASSERT_TRUE(dc.CreatePrinterDC(nullptr, path.c_str()));
    EXPECT_TRUE(dc.IsPrinting());
    ASSERT_GT(dc.StartDoc("宛名ラベル"), 0);
    EXPECT_GE(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(LOGPIXELSX) * 7);  // A4 is over 7 inches wide
    CFont font;
    font.CreateFont(-dc.GetDeviceCaps(LOGPIXELSY) / 6, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                    "ＭＳ 明朝");
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        dc.SelectObject(&font);
        dc.TextOut(100, 100, CString::Printf("債権者一覧 %d", page + 1));
        dc.MoveTo(100, 400);
        dc.LineTo(2000, 400);
        CRect box(100, 500, 2000, 900);
        dc.Rectangle(&box);
        dc.FillSolidRect(120, 520, 200, 200, RGB(0xCC, 0xCC, 0xCC));
        dc.DrawText("東京地方裁判所", &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream ss;
    ss << in.rdbuf();
    std::string pdf = ss.str();
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    for (size_t p = pdf.find("/Type /Page"); p != std::string::npos; p = pdf.find("/Type /Page", p + 1))
        if (pdf.compare(p, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 2u);
    EXPECT_EQ(dc.EndPage(), -1);  // no page open any more
}

namespace {
struct MappedPoint {
    int mode;
    POINT logical;  // one inch right and one inch down on the page
};
}  // namespace

TEST(Draw, MappingModesScaleToTheDeviceResolutionWithYUp) {
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr, 400, 400));
    std::string path = testing::TempDir() + "velto_map_test.pdf";
    CDC printer;
    ASSERT_TRUE(printer.CreatePrinterDC(nullptr, path.c_str()));
    // One inch: 254 tenths of a millimetre, 2540 hundredths, 100 hundredths of an inch, 1000 thousandths,
    // 1440 twips; y grows upward in all but MM_TEXT.
    const MappedPoint cases[] = {
        {MM_LOMETRIC, {254, -254}}, {MM_HIMETRIC, {2540, -2540}}, {MM_LOENGLISH, {100, -100}},
        {MM_HIENGLISH, {1000, -1000}}, {MM_TWIPS, {1440, -1440}},
    };
    for (CDC* dc : {&screen, &printer}) {
        const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
        for (const MappedPoint& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << " dpi " << dpi);
            EXPECT_EQ(dc->SetMapMode(c.mode), MM_TEXT);
            POINT p = c.logical;
            dc->LPtoDP(&p);
            EXPECT_EQ(p.x, dpi);
            EXPECT_EQ(p.y, dpi);
            dc->DPtoLP(&p);
            EXPECT_EQ(p.x, c.logical.x);
            EXPECT_EQ(p.y, c.logical.y);
            CSize s(c.logical.x, c.logical.x);
            dc->LPtoDP(&s);
            EXPECT_EQ(s.cx, dpi);
            EXPECT_EQ(dc->SetMapMode(MM_TEXT), c.mode);
            POINT same{dpi, dpi};
            dc->LPtoDP(&same);
            EXPECT_EQ(same.x, dpi);
        }
    }
}

TEST(Draw, ExtentModesUseWindowAndViewportExtentsAndOrigins) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 400, 400));
    // Extents are ignored outside the two extent modes.
    dc.SetWindowExt(100, 100);
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));

    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -50);
    dc.SetWindowOrg(10, 20);
    dc.SetViewportOrg(5, 7);
    POINT p{60, 120};
    dc.LPtoDP(&p);
    EXPECT_EQ(p.x, (60 - 10) * 2 + 5);       // 105
    EXPECT_EQ(p.y, (120 - 20) * -50 / 100 + 7);  // -43
    dc.DPtoLP(&p);
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 120);

    // Isotropic: the smaller scale on both axes (0.5), each keeping its direction.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -50);
    CRect r(0, 0, 60, 120);
    dc.LPtoDP(&r);
    EXPECT_EQ(r, CRect(0, 0, 30, -60));

    // Saved and restored with the rest of the context.
    int saved = dc.SaveDC();
    dc.SetMapMode(MM_LOMETRIC);
    dc.RestoreDC(saved);
    EXPECT_EQ(dc.GetMapMode(), MM_ISOTROPIC);
}

TEST(Draw, YUpDrawingLandsWhereItsLogicalPlaceIsAndTextStaysUpright) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 400, 400));
    dc.SetMapMode(MM_LOMETRIC);  // 96 dpi canvas: 254 logical units are 96 pixels
    dc.FillSolidRect(254, -254, 254, -254, RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(350, -350), RGB(255, 0, 0));  // device (132, 132)
    EXPECT_EQ(dc.GetPixel(200, -200), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(350, 100), CLR_INVALID);  // above the page

    // A 10-point font made for this context is 10 points on it: 3.5 mm, 35 logical units high.
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "ＭＳ ゴシック", &dc));
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -35);
    dc.SelectObject(&font);
    CSize one = dc.GetTextExtent("あ");
    EXPECT_GE(one.cx, 32);  // a full-width character is about one em: 35 units
    EXPECT_LE(one.cx, 38);
    EXPECT_NEAR(dc.GetTextExtent("ああ").cx, 2 * one.cx, 1);  // each rounded to logical units once
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, one.cy);

    // Text with its top at y = -600 (device 227) is drawn below that line, the right way up: ink
    // in the upper half of its line, and none above it.
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(100, -600, CString("■"));
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y > y1; y -= 2)
            for (int x = x0; x < x1; x += 2)
                if (dc.GetPixel(x, y) == RGB(0, 0, 0)) ++n;
        return n;
    };
    EXPECT_GT(dark(100, -600, 100 + one.cx, -600 - one.cy), 10);
    EXPECT_EQ(dark(100, -500, 100 + one.cx, -598), 0);

    // DT_CALCRECT in y-up units grows the rectangle downward (bottom below top).
    CRect calc(0, -100, 2000, -100);
    int h = dc.DrawText("あいう", &calc, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(h, one.cy);
    EXPECT_EQ(calc.bottom, -100 - one.cy);
    EXPECT_EQ(calc.right, dc.GetTextExtent("あいう").cx);
}
