// Drawing measures and printing into a PDF file.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "gui/DC.h"

TEST(Draw, WindowsJapaneseFacesMapToNotoCjk) {
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ ゴシック"), CString("Noto Sans CJK JP"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ Ｐゴシック"), CString("Noto Sans CJK JP"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ 明朝"), CString("Noto Serif CJK JP"));
    EXPECT_EQ(AfxSubstituteFontFace("ＭＳ Ｐ明朝"), CString("Noto Serif CJK JP"));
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
