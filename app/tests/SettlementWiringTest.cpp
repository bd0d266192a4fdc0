// The settlement workflow as the program wires it: its hooks, 債権者と交渉 on the creditors page, the
// printer of the proposal print, the court log and the creditor choice of the documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/AppCommands.h"
#include "app/tests/TestOffice.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "model/AppServices.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "recalc/dialogs/HistorySum.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/tests/CommonTestSupport.h"
#include "workflows/menu/WorkflowMenu.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"
#include "workflows/settlement/dialogs/PlanInfo.h"

namespace {

// The reference returned is to the same object the list holds, so a caller can go on setting
// fields after the claim is added, as the last test does with officialName.
CSaikens& AddSettlementClaim(CCust& cust, int id, const char* name) {
    auto* s = new CSaikens;
    s->claimId = id;
    s->credit.shortName = name;
    cust.CreditList.Add(s);
    return *s;
}

TEST(SettlementWiring, TheHooksAreTheProgramsDialogs) {
    RegisterAllAppCommands();
    // The hooks are looked at only after RegisterAllAppCommands, since that registration is what
    // this test checks.
    CSettlementServices& s = SettlementServices();
    EXPECT_TRUE(s.readWakaiText && s.addMemoSmall && s.saveExtFlags && s.saveColWidth);
    EXPECT_TRUE(s.courtLog && s.selectCreditors && s.printDirect);
    EXPECT_TRUE((bool)FindWorkflowHost(1));
    EXPECT_TRUE((bool)FindWorkflowHost(2));
    CUiDriver& ui = CUiDriver::Instance();

    CCust cust;
    CSaikens& claim = AddSettlementClaim(cust, 1, "甲社");
    claim.courtLog.Add(new CAbtHis);
    int rows = 0;
    // The handler is set before courtLog is called, because the dialog runs and closes inside that
    // call. The row count is copied out while the dialog still exists.
    ui.OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& d) {
        rows = static_cast<CAbtTimeLog&>(d.Dialog()).m_grid.rows;
        d.Click(IDOK);
    });
    s.courtLog(cust, claim, nullptr);
    // The one CAbtHis added above gives 2 rows, so the grid has one row more than the log has
    // entries.
    EXPECT_EQ(rows, 2);

    CStringArray names;
    names.Add("甲社");
    names.Add("乙社");
    ui.OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
        d.Click(CSelectCredit::IDC_ALL);
        d.Click(IDOK);
    });
    std::vector<int> chosen;
    ASSERT_TRUE(s.selectCreditors(names, chosen, nullptr));
    // The result holds zero-based positions in names, not claim ids: choosing both of two names
    // gives 0 and 1.
    EXPECT_EQ(chosen, (std::vector<int>{0, 1}));
}

TEST(SettlementWiring, TheProposalPrintAsksForAnA4PortraitPrinter) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    int drawn = 0;
    // The count goes up before the first page call, so drawn tells whether the callback ran even
    // if a call fails. The && chain stops at the first call that does not return a positive value
    // and reports false.
    auto draw = [&](IPrintPage& page) {
        ++drawn;
        return page.StartDoc("返済計画") > 0 && page.StartPage() > 0 && page.EndPage() > 0 && page.EndDoc() > 0;
    };
    ui.AnswerPrintDialog("");
    EXPECT_FALSE(SettlementServices().printDirect(9, 1, nullptr, draw));
    EXPECT_EQ(ui.LastMessageBoxText(), "印刷を中止しました。");
    EXPECT_EQ(drawn, 0);

    TempFolder dir;
    ui.AnswerPrintDialog(dir.Path("proposal.pdf"));
    EXPECT_TRUE(SettlementServices().printDirect(9, 1, nullptr, draw));
    EXPECT_EQ(drawn, 1);
    // The count covers both rounds, including the one that ended without printing, so index 1
    // below is the second dialog. The ASSERT keeps that index in range.
    ASSERT_EQ(ui.PrintDialogsShown().size(), 2u);
    EXPECT_EQ(ui.PrintDialogsShown()[1].paperSize, 9);
    EXPECT_EQ(ui.PrintDialogsShown()[1].orientation, 1);
}

// The creditor-and-claims dialog ended by 債権者と交渉 opens the negotiation status of its creditor.
TEST(SettlementWiring, NegotiatingFromTheCreditorsPageOpensThePlanInfo) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    CCust cust;
    // Two claims are needed: with 乙社 second, the company check would fail if the plan info simply
    // took the first creditor.
    AddSettlementClaim(cust, 1, "甲社");
    CSaikens& claim = AddSettlementClaim(cust, 2, "乙社");
    FakeMenu menu;
    menu.cust = &cust;
    menu.openAt = true;
    menu.tab = 1;
    auto host = OpenHost(menu);
    auto* page = dynamic_cast<CMenuComCredit*>(host->CurrentPage());
    ASSERT_NE(page, nullptr);
    CString company;
    // Both handlers are in place before OpenHistory, because the second dialog follows from the
    // first within that one call.
    ui.OnDialog(CHistorySum::IDD, [](CDialogDriver& d) { d.Click(CHistorySum::IDC_NEGOTIATE); });
    ui.OnDialog(CPlanInfo::IDD, [&](CDialogDriver& d) {
        company = d.Text(CPlanInfo::IDC_COMPANY);
        d.Click(IDCANCEL);
    });
    page->OpenHistory(&claim);
    EXPECT_EQ(company, "乙社");
    host->DestroyWindow();
}

// 個別印刷 with the sample 分割弁済 document: the engine fills the chosen creditor's plan into it, the
// plan moves to 和解申込中, and the office suite opens the document showing the amounts.
TEST(SettlementPeer, TheSampleInstalmentDocumentShowsThePlan) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    CTestOffice site;
    TempFolder& dir = site.dir;
    for (const char* ext : {".TXT", ".rtf"}) site.CopySample(CString("任意整理_和解案_分割弁済_分割弁済") + ext);
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    CRecordedDocuments documents(*session);
    // This is a reference into documents, so it sees what is recorded later, when the print button
    // is clicked.
    std::vector<CString>& opened = documents.opened;

    CCust cust;
    cust.ID = 0x3002;
    cust.Name = "見本一郎";
    AddSettlementClaim(cust, 1, "甲社");
    // Short and official names differ on purpose: the printed text must address the creditor by
    // the official one.
    AddSettlementClaim(cust, 2, "乙社").credit.officialName = "株式会社乙社";
    auto* plan = new CHensaiPlan;
    // The claimId ties the plan to 乙社, the second claim, and not to its position in the list.
    plan->claimId = 2;
    plan->amount = 290000;
    plan->startYear = 2026;
    plan->startMonth = 6;
    plan->monthlyPayment = 30000;
    // Nine instalments of 30000 and a last one of 20000 make 290000, the plan's amount. The comma
    // keeps both Add calls in the loop body, so the two lists each get 10 entries, matching times.
    for (int i = 0; i < 10; ++i) plan->monthAmounts.Add(i < 9 ? 30000 : 20000), plan->monthFlags.Add(0);
    plan->times = 10;
    cust.PlanList.Add(plan);
    FakeMenu menu;
    menu.cust = &cust;
    std::unique_ptr<CDialog> host = FindWorkflowHost(1)(menu);
    ASSERT_TRUE(host->Create(CMenuUnforced::IDD, menu.MenuWindow()));
    // No tab is asked for in menu, so this also checks that the plan page is the one shown first.
    // The cast to CMenuUnforced is unchecked and relies on host 1 creating that dialog.
    auto* page = dynamic_cast<CMenuUnfPlan*>(static_cast<CMenuUnforced&>(*host).CurrentPage());
    ASSERT_NE(page, nullptr);
    ui.OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
        // Selection index 1 is 乙社, the creditor that has the plan.
        static_cast<CSelectCredit&>(d.Dialog()).m_list.SetSel(1);
        d.Click(IDOK);
    });
    ui.OnDialog(159, [](CDialogDriver& d) {  // 書類の選択: the one sample document
        d.Click(IDOK);
    });
    CDialogDriver(*page).Click(CMenuUnfPlan::IDC_PRINT_ONE);
    host->DestroyWindow();

    // The last message box text is added to the failure output, since it may tell why no document
    // was opened.
    ASSERT_EQ(opened.size(), 1u) << ui.LastMessageBoxText();
    EXPECT_EQ(plan->state, CHensaiPlan::statePending);
    EXPECT_TRUE(cust.CreditList[1]->flags & CSaikens::flagPlanPending);
    // The creditor that was not chosen must stay unmarked, so the flag is shown to follow the
    // selection.
    EXPECT_FALSE(cust.CreditList[0]->flags & CSaikens::flagPlanPending);

    // The checks so far need no office suite; only the ones on the converted text are skipped
    // without it.
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the document is not opened. Install libreoffice-writer.";
    const std::vector<std::string> converted =
        ConvertWithOfficeSuite(office, {ToNativePath(opened[0])}, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(converted.size(), 1u);
    // Ten months from June 2026 end in March 2027, that is 令和8年6月 to 令和9年3月. The first month
    // stands alone, July to February are eight equal payments in one clause, and March carries the
    // remaining 20000: 30000 + 8 × 30000 + 20000 = 290000.
    const std::string text = ReadBytes(converted[0]);
    // The smaller last instalment is stated as such, never promised as one more of the monthly ones.
    for (const char* value : {"株式会社乙社　御中", "和解額　29万0000円", "10回", "(1) 令和8年6月末日限り金30,000円",
                              "(2) 令和8年7月から令和9年2月まで毎月末日限り金30,000円",
                              "(3) 令和9年3月末日限り金20,000円", "見本一郎"})
        EXPECT_NE(text.find(CodePage::ToUtf8(value)), std::string::npos) << value << "\n" << text;
    // A field name still in the text would mean it was not filled in, and 甲社 would mean the wrong
    // creditor's data was used. The converted text is UTF-8, so each literal is converted before
    // the search.
    for (const char* keyword : {"債権者の和解額", "債権者の分割返済方法１", "甲社"})
        EXPECT_EQ(text.find(CodePage::ToUtf8(keyword)), std::string::npos) << keyword;
}

}  // namespace
