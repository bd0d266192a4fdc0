// The print dialog answered by the UI driver, printer contexts from its settings, the page
// interface over a device context, and the integer range check of dialog data.
#include <gtest/gtest.h>

#include "gui/Dialog.h"
#include "gui/PrintDialog.h"
#include "gui/PrintPageDC.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

// The system's printouts hide "print to file"; without any printer the PDF file must stay offered,
// or nothing could be printed at all.
TEST(PrintDialog, APdfFileIsOfferedWhereNoPrinterIs) {
    const struct {
        DWORD flags;
        bool printer, offered;
    } cases[] = {{PD_HIDEPRINTTOFILE, false, true},
                 {PD_HIDEPRINTTOFILE | PD_NOPAGENUMS, true, false},
                 {PD_NOPAGENUMS, true, true},
                 {0, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(PrintDialogOffersFile(c.flags, c.printer), c.offered) << c.flags << " " << c.printer;
}

TEST(PrintDialog, AnsweredByTheDriverAndPrintsIntoThePdf) {
    CUiDriver& ui = CUiDriver::Instance();
    TempFolder dir;
    CPrintDialog dlg(FALSE, PD_NOPAGENUMS | PD_NOSELECTION);
    dlg.GetDefaults();
    dlg.m_settings.paperSize = DMPAPER_B4;
    dlg.m_settings.orientation = DMORIENT_LANDSCAPE;
    ui.AnswerPrintDialog(dir.Path("b4.pdf"));
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(ui.PrintDialogsShown().size(), 1u);
    EXPECT_EQ(ui.PrintDialogsShown()[0].paperSize, DMPAPER_B4);
    std::unique_ptr<CDC> dc(dlg.GetPrinterDC());
    ASSERT_TRUE(dc);
    // JIS B4 landscape: 364 x 257 mm, wider than high.
    EXPECT_GT(dc->GetDeviceCaps(PHYSICALWIDTH), dc->GetDeviceCaps(PHYSICALHEIGHT));
    const int dpi = dc->GetDeviceCaps(LOGPIXELSX);
    EXPECT_NEAR(dc->GetDeviceCaps(PHYSICALWIDTH) * 25.4 / dpi, 364, 1.5);
    {
        CDCPrintPage page(*dc);
        ASSERT_GT(page.StartDoc("test"), 0);
        ASSERT_GT(page.StartPage(), 0);
        page.SetMapMode(kMapLoEnglish);
        page.SelectFont("ＭＳ 明朝", 100);
        EXPECT_GT(page.TextWidth("あいう"), page.TextWidth("abc"));
        page.TextOut(100, -100, "ページ");
        page.SelectSolidPen();
        page.Frame(50, -50, 300, -300);
        page.RestorePen();
        page.RestoreFont();
        EXPECT_GT(page.EndPage(), 0);
        EXPECT_GT(page.EndDoc(), 0);
        EXPECT_GT(page.PrintableWidthLoEnglish(), page.PrintableHeightLoEnglish());
    }
    dc.reset();
    EXPECT_TRUE(std::filesystem::file_size(dir / "b4.pdf") > 0);

    CPrintDialog cancelled(FALSE);
    ui.AnswerPrintDialog("");
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetPrinterDC(), nullptr);
}

TEST(PrintDialog, RangeCheckOfDialogData) {
    CUiDriver& ui = CUiDriver::Instance();
    CDialog dlg;
    CDataExchange load(&dlg, FALSE);
    DDV_MinMaxInt(&load, 0, 1, 99);  // loading checks nothing
    CDataExchange save(&dlg, TRUE);
    DDV_MinMaxInt(&save, 99, 1, 99);
    EXPECT_TRUE(ui.MessageBoxes().empty());
    EXPECT_THROW(DDV_MinMaxInt(&save, 100, 1, 99), CUserException);
    EXPECT_EQ(ui.LastMessageBoxText(), "1 から 99 までの整数を入力してください。");
}
