// Workflow 3 inside the program: the housing-loan sheet's annex made from the sample template shows the
// sheet's working copy before OK (label "peer": the office suite reads the document).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppCommands.h"
#include "app/tests/TestOffice.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "model/AppServices.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "workflows/common/tests/CommonTestSupport.h"
#include "workflows/menu/WorkflowMenu.h"
#include "workflows/rehabilitation/dialogs/HousingLoanPages.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/MenuRescheHome.h"

namespace {

// Drives the housing-loan sheet from a one-debtor case built in memory to a finished document. The
// click on the edit button raises the sheet, whose handler fills in both pages, makes the annex
// and then cancels. The annex's path is caught in opened, the stored loan is checked to be
// unchanged, and the annex is converted to text and searched for what was entered. Each handler
// has to be registered before the click that raises its dialog.
TEST(RehabPeer, TheAnnexShowsTheSheetsWorkingCopy) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    CTestOffice site;
    TempFolder& dir = site.dir;
    for (const char* ext : {".TXT", ".rtf"}) site.CopySample(CString("個人再生_住特条項_住宅資金特別条項別紙_標準") + ext);
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    CRecordedDocuments documents(*session);
    std::vector<CString>& opened = documents.opened;

    CCust cust;
    cust.ID = 0x3003;
    cust.Name = "試験次郎";
    auto* claim = new CSaikens;
    claim->claimId = 5;
    claim->credit.shortName = "丁銀行";
    claim->credit.officialName = "株式会社丁銀行";
    cust.CreditList.Add(claim);
    auto* filed = new CSaiItem;
    // The creditor, the filed claim and the home loan are joined by the same claimId, 5; give all
    // three the same number when changing it.
    filed->claimId = 5;
    filed->Kubun = 1;
    cust.Reschedule.claims.Add(filed);
    auto* home = new CSaiHome;
    home->claimId = 5;
    cust.Reschedule.homeLoans.Add(home);

    FakeMenu menu;
    menu.cust = &cust;
    menu.openAt = true;
    menu.tab = CMenuReschedule::kHome;
    std::unique_ptr<CDialog> host = FindWorkflowHost(3)(menu);
    ASSERT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
    // The cast gives null for a page of another type, so the assert below also proves that the
    // menu opened on the housing-loan tab.
    auto* page = dynamic_cast<CMenuRescheHome*>(static_cast<CMenuReschedule&>(*host).CurrentPage());
    ASSERT_NE(page, nullptr);
    ui.OnDialog(CLoanSheet::kSheetId, [&](CDialogDriver& d) {
        CDialogDriver(*static_cast<CPropertySheet&>(d.Dialog()).GetActivePage())
            .SetText(CLoanPage1::IDC_FORMER, "旧住宅金融公庫");
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        // The active page is fetched again after the tab change, because the driver made for the
        // first page still refers to that page.
        CDialogDriver p2(*static_cast<CPropertySheet&>(d.Dialog()).GetActivePage());
        p2.Check(CLoanPage2::IDC_REDUCTION);
        ui.OnDialog(159, [](CDialogDriver& choose) { choose.Click(IDOK); });  // 書類の選択: the one sample
        p2.Click(CLoanPage2::IDC_ANNEX);
        // Cancelling only after the annex is made is what gives the test its meaning: the values
        // typed above can reach the document only from the working copy.
        d.Click(IDCANCEL);
    });
    page->m_grid.SetSelRow(1);
    CDialogDriver(*page).Click(CMenuRescheHome::IDC_EDIT);
    host->DestroyWindow();

    ASSERT_EQ(opened.size(), 1u) << ui.LastMessageBoxText();
    // The sheet was cancelled: the stored entry never saw the copy's figures.
    EXPECT_TRUE(home->formerCreditor.IsEmpty());
    EXPECT_EQ(home->Method, 0);

    const std::string office = FindOfficeSuite();
    // The checks on the stored loan stand before this skip, so they run on a machine without an
    // office suite too.
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the document is not opened. Install libreoffice-writer.";
    const std::vector<std::string> converted =
        ConvertWithOfficeSuite(office, {ToNativePath(opened[0])}, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(converted.size(), 1u);
    const std::string text = ReadBytes(converted[0]);
    // The search is for substrings, so 丁銀行 is also found inside 株式会社丁銀行. The values are turned
    // into UTF-8 to match the encoding asked of the converter.
    for (const char* value : {"丁銀行", "旧住宅金融公庫", "３項", "試験次郎"})
        EXPECT_NE(text.find(CodePage::ToUtf8(value)), std::string::npos) << value << "\n" << text;
    EXPECT_EQ(text.find(CodePage::ToUtf8("住特債権者の")), std::string::npos) << text;
}

}  // namespace
