// What a user of the sample data clicks to print: 見本花子's 共通処理 → 書類作成 → 宛名ラベル on the sample
// label sheet of data/OTHER, and 債権者情報 → 印刷 → 直接印刷, each into a PDF file chosen in the print dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppCommands.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "printing/dialogs/Atena.h"
#include "printing/dialogs/tests/PrintoutSupport.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuComDoc.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/tests/CommonTestSupport.h"
#include "workflows/menu/WorkflowMenu.h"

namespace {

// Loads a sample case, opens the common menu on its document page and prints twice, first address
// labels and then the creditor list. Each print dialog is answered in advance with a PDF path, and
// the count of dialogs shown proves that each click reached printing. The two files are read back
// at the end and searched for postcodes and creditor names.
TEST(SamplePrinting, TheSampleCasePrintsLabelsAndItsCreditorList) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    // Checked first because building a std::string from a null pointer below would be undefined.
    ASSERT_NE(source, nullptr);
    TempFolder dir;
    std::filesystem::create_directories(dir / "OTHER");
    // The label sheet list is copied into the temporary folder, so the program works on the copy,
    // while the templates are used straight from the source tree.
    std::filesystem::copy_file(std::string(source) + "/data/OTHER/PAPER.LST", dir / "OTHER/PAPER.LST");
    CAppFolders folders;
    folders.otherFolder = dir.Path("OTHER");
    folders.templateFolder = FromNativePath(std::string(source) + "/data/TEMPLATE");
    CServiceOverride<CAppFolders> useFolders{folders};

    CCust cust;
    cust.filePath = FromNativePath(std::string(source) + "/data/DATA/1002.CUS");
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    ASSERT_EQ(cust.Name, "見本花子");
    // The path can be emptied only here, since the reload above needs it to find the case.
    cust.filePath.Empty();  // the sample stays as it is
    FakeMenu menu;
    menu.cust = &cust;
    menu.openAt = true;
    // Tab 3 has to be the document page and tab 1, selected later, the creditor page; the casts
    // below give null if the tabs are reordered.
    menu.tab = 3;
    std::unique_ptr<CDialog> host = FindWorkflowHost(0)(menu);
    ASSERT_TRUE(host->Create(CMenuCommon::IDD, menu.MenuWindow()));
    auto& common = static_cast<CMenuCommon&>(*host);
    auto* documents = dynamic_cast<CMenuComDoc*>(common.CurrentPage());
    ASSERT_NE(documents, nullptr);

    // 宛名ラベル: the sample sheet, every creditor chosen with 全て選択.
    const CString labels = PrintoutPath("sample-labels.pdf");
    ui.AnswerPrintDialog(labels);
    ui.OnDialog(CAtena::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CAtena::IDC_SHEET), "A4 12面");
        d.Click(CAtena::IDC_SELECT_ALL);
        d.Click(IDOK);
    });
    CDialogDriver(*documents).Click(CMenuComDoc::IDC_LABELS);
    ASSERT_EQ(ui.PrintDialogsShown().size(), 1u) << ui.LastMessageBoxText();

    // 債権者情報 → 印刷 → 直接印刷.
    CDialogDriver(common).SelectTab(CMenuCommon::IDC_TAB, 1);
    auto* creditors = dynamic_cast<CMenuComCredit*>(common.CurrentPage());
    ASSERT_NE(creditors, nullptr);
    const CString list = PrintoutPath("sample-creditors.pdf");
    ui.AnswerPrintDialog(list);
    // Both answers, for the popup menu and for the print dialog, must be waiting before the print
    // button is clicked.
    ui.AnswerPopupMenu(CMenuComCredit::IDC_PRINT_DIRECT);
    CDialogDriver(*creditors).Click(CMenuComCredit::IDC_PRINT);
    CUiDriver::Pump();
    // The count runs on from the label print, so it goes from 1 to 2 and index 1 below is the
    // creditor list's dialog.
    ASSERT_EQ(ui.PrintDialogsShown().size(), 2u) << ui.LastMessageBoxText();
    EXPECT_EQ(ui.PrintDialogsShown()[1].orientation, 2);
    host->DestroyWindow();

    // Only the reading of the PDF files depends on pdftotext; the dialog checks above have already
    // run.
    if (!HavePdfPeer()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::vector<PdfWord> labelWords = ReadPdfWords(labels);
    for (const char* postcode : {"100-0001", "100-0002", "100-0003"})
        EXPECT_NE(FindWord(labelWords, postcode), nullptr) << postcode;
    const std::vector<PdfWord> listWords = ReadPdfWords(list);
    for (const char* name : {"丁クレジット", "戊銀行", "己商事"}) EXPECT_NE(FindWord(listWords, name), nullptr) << name;
}

}  // namespace
