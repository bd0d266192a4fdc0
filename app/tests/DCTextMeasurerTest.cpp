// The text-fitting helpers drawing on real device contexts: a canvas and a printed PDF page.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/DCTextMeasurer.h"
#include "app/tests/Programs.h"
#include "core/CodePage.h"

namespace {

}  // namespace

TEST(DCTextMeasurer, FontsInPointsAndMeasuresInLogicalUnits) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 800, 400));
    dc.SetMapMode(MM_LOMETRIC);
    CFont original;
    original.CreatePointFont(90, "ＭＳ ゴシック", &dc);
    dc.SelectObject(&original);
    {
        CDCTextMeasurer m(dc);
        m.SelectFont("ＭＳ 明朝", 200);  // 20 pt: 7.06 mm, about 71 tenths of a millimetre per em
        int w = m.TextWidth("あ");
        EXPECT_GE(w, 66);
        EXPECT_LE(w, 76);
        m.SelectFont("ＭＳ 明朝", 100);
        EXPECT_NEAR(m.TextWidth("あ") * 2, w, 4);
        // Two device pixels of a 96-dpi canvas in tenths of a millimetre.
        EXPECT_EQ(m.MarginX(), 5);
        m.RestoreFont();
        EXPECT_EQ(m.TextWidth("あ"), dc.GetTextExtent("あ").cx);
        EXPECT_NEAR(m.TextWidth("あ"), 32, 3);  // the 9-point font selected again
    }
}

TEST(DCTextMeasurer, FittedCellDrawsInsideItsBoxOnACanvas) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr, 800, 300));
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetBkMode(TRANSPARENT);
    CDCTextMeasurer m(dc);
    // A cell 40 mm wide from x = 10 mm, its line 10 mm down: a long name shrinks to fit.
    const CString name("株式会社東京中央債権回収サービス");
    int size = DrawTextLeft(m, m.Drawer(), 100, 100, 400, name, 120);
    EXPECT_LT(size, 120);
    // Ink only inside the cell's columns (x 10 mm to 50 mm: pixels 38 to 189).
    int inside = 0, outside = 0;
    for (int py = 30; py < 120; ++py)
        for (int px = 0; px < 800; ++px) {
            POINT p{px, py};
            dc.DPtoLP(&p);
            if (dc.GetPixel(p.x, p.y) != RGB(255, 255, 255)) (px >= 37 && px <= 190 ? inside : outside)++;
        }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(DCTextMeasurer, FittedCellPrintedToPdfReadsBack) {
    std::string pdf = testing::TempDir() + "velto_fit_cell.pdf";
    std::remove(pdf.c_str());
    {
        CDC dc;
        ASSERT_TRUE(dc.CreatePrinterDC(nullptr, pdf.c_str()));
        ASSERT_GT(dc.StartDoc("fit"), 0);
        ASSERT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SetBkMode(TRANSPARENT);
        CDCTextMeasurer m(dc);
        DrawTextCentered(m, m.Drawer(), 100, 100, 600, "東京家庭裁判所", 120);
        DrawTextWrapped(m, m.Drawer(), 100, 300, 1800, "申請者\n東京都新宿区");
        dc.EndPage();
        dc.EndDoc();
    }
    std::ifstream check(pdf, std::ios::binary);
    ASSERT_TRUE(check.good());
    if (!OnPath("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the printed text is not read back";
    std::string txt = pdf + ".txt";
    ASSERT_TRUE(RunProgram({"pdftotext", "-layout", pdf, txt}));
    std::ifstream in(txt);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The test's literals are code page 932; pdftotext writes UTF-8. The texts avoid ideographs that
    // also exist as Kangxi radicals: the CJK font maps those back to the radical code points.
    auto u8 = [](const char* cp932) { return CodePage::ToUtf8(CString(cp932)); };
    EXPECT_NE(text.find(u8("東京家庭裁判所")), std::string::npos) << text;
    size_t first = text.find(u8("申請者")), second = text.find(u8("東京都新宿区"));
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_NE(text.substr(first, second - first).find('\n'), std::string::npos) << "on two lines: " << text;
}
