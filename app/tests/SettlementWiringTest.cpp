// The settlement workflow as the program wires it: its hooks, 債権者と交渉 on the creditors page, the
// printer of the proposal print, the court log and the creditor choice of the documents.
#include <gtest/gtest.h>

#include "app/AppCommands.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "recalc/dialogs/HistorySum.h"
#include "testing/TempFolder.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/tests/CommonTestSupport.h"
#include "workflows/menu/WorkflowMenu.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "workflows/settlement/dialogs/PlanInfo.h"

namespace {

CSaikens& AddSettlementClaim(CCust& cust, int id, const char* name) {
    auto* s = new CSaikens;
    s->claimId = id;
    s->credit.shortName = name;
    cust.CreditList.Add(s);
    return *s;
}

TEST(SettlementWiring, TheHooksAreTheProgramsDialogs) {
    RegisterAllAppCommands();
    CSettlementServices& s = SettlementServices();
    EXPECT_TRUE(s.readWakaiText && s.addMemoSmall && s.saveExtFlags && s.defPay && s.colWidth && s.csvFolder);
    EXPECT_TRUE(s.courtLog && s.selectCreditors && s.printDirect);
    EXPECT_TRUE((bool)FindWorkflowHost(1));
    EXPECT_TRUE((bool)FindWorkflowHost(2));
    CUiDriver& ui = CUiDriver::Instance();

    CCust cust;
    CSaikens& claim = AddSettlementClaim(cust, 1, "甲社");
    claim.courtLog.Add(new CAbtHis);
    int rows = 0;
    ui.OnDialog(CAbtTimeLog::IDD, [&](CDialogDriver& d) {
        rows = static_cast<CAbtTimeLog&>(d.Dialog()).m_grid.rows;
        d.Click(IDOK);
    });
    s.courtLog(cust, claim, nullptr);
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
    EXPECT_EQ(chosen, (std::vector<int>{0, 1}));
}

TEST(SettlementWiring, TheProposalPrintAsksForAnA4PortraitPrinter) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    int drawn = 0;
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
    ASSERT_EQ(ui.PrintDialogsShown().size(), 2u);
    EXPECT_EQ(ui.PrintDialogsShown()[1].paperSize, 9);
    EXPECT_EQ(ui.PrintDialogsShown()[1].orientation, 1);
}

// The creditor-and-claims dialog ended by 債権者と交渉 opens the negotiation status of its creditor.
TEST(SettlementWiring, NegotiatingFromTheCreditorsPageOpensThePlanInfo) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    CCust cust;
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
    ui.OnDialog(CHistorySum::IDD, [](CDialogDriver& d) { d.Click(CHistorySum::IDC_NEGOTIATE); });
    ui.OnDialog(CPlanInfo::IDD, [&](CDialogDriver& d) {
        company = d.Text(CPlanInfo::IDC_COMPANY);
        d.Click(IDCANCEL);
    });
    page->OpenHistory(&claim);
    EXPECT_EQ(company, "乙社");
    host->DestroyWindow();
}

}  // namespace
