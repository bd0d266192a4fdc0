// The printing registrar reaches the real dialogs and printouts from the workflow pages' hooks and
// the search result.
#include <gtest/gtest.h>

#include "app/AppCommands.h"
#include "app/search/SearchResult.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "core/Settings.h"
#include "printing/dialogs/Atena.h"
#include "printing/dialogs/PrinterChooser.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/common/WorkflowServices.h"

namespace {

void AddClaim(CCust& cust, const char* name) {
    auto* s = new CSaikens;
    s->credit.shortName = name;
    s->claimedPrincipal = 1000;
    cust.CreditList.Add(s);
}

}  // namespace

TEST(PrintingWiring, CreditorListMarksTheCaseOnlyWhenPrinted) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    ASSERT_TRUE(CommonWorkflowServices().printCreditorList);
    CCust cust;
    cust.Name = "甲野太郎";
    AddClaim(cust, "一社");
    ui.AnswerPrintDialog("");
    CommonWorkflowServices().printCreditorList(cust, nullptr);
    EXPECT_EQ(ui.LastMessageBoxText(), "印刷を中止しました。");
    EXPECT_EQ(cust.flags & 0x1000u, 0u);
    EXPECT_FALSE(cust.IsModified());

    TempFolder dir;
    ui.AnswerPrintDialog(dir.Path("creditors.pdf"));
    CommonWorkflowServices().printCreditorList(cust, nullptr);
    EXPECT_EQ(cust.flags & 0x1000u, 0x1000u);
    EXPECT_TRUE(cust.IsModified());
    ASSERT_EQ(ui.PrintDialogsShown().size(), 2u);
    EXPECT_EQ(ui.PrintDialogsShown()[1].orientation, 2);
}

TEST(PrintingWiring, BankruptcyCourtListsAnswerWhetherTheyPrinted) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    ASSERT_TRUE(BankruptcyServices().printCreditorList);
    CCust cust;
    cust.Name = "甲野太郎";
    AddClaim(cust, "一社");
    ui.AnswerPrintDialog("");
    EXPECT_FALSE(BankruptcyServices().printCreditorList(cust, 1, nullptr));
    EXPECT_EQ(cust.flags & 0x1000u, 0u);

    TempFolder dir;
    ui.AnswerPrintDialog(dir.Path("osaka.pdf"));
    EXPECT_TRUE(BankruptcyServices().printCreditorList(cust, 1, nullptr));
    EXPECT_EQ(cust.flags & 0x1000u, 0x1000u);
}

TEST(PrintingWiring, LabelsFromPagesAndSearchResult) {
    RegisterAllAppCommands();
    CUiDriver& ui = CUiDriver::Instance();
    CCust cust;
    AddClaim(cust, "一社");
    int entries = -1;
    auto count = [&](CDialogDriver& d) {
        entries = static_cast<CListBox*>(d.Item(CAtena::IDC_LIST))->GetCount();
        d.Click(IDCANCEL);
    };
    ui.OnDialog(CAtena::IDD, count);
    CommonWorkflowServices().printLabels(cust, 0, nullptr);
    EXPECT_EQ(entries, 2);  // the creditor and 債務者
    ui.OnDialog(CAtena::IDD, count);
    SearchHooks().printAddressLabels(nullptr, cust);
    EXPECT_EQ(entries, 1);  // no 債務者 in the search result

    ui.AnswerPrintDialog("");
    EXPECT_EQ(SearchHooks().choosePrinter(), nullptr);
    ASSERT_EQ(ui.PrintDialogsShown().size(), 1u);
    EXPECT_EQ(ui.PrintDialogsShown()[0].orientation, 1);
}

// The wait after each label, as the program's registrar reads the stored setting: one beyond what
// its box holds (written before the box had a range) is the default of 3 seconds, never a wait of
// days on every label.
TEST(PrintingWiring, AStoredLabelWaitBeyondItsBoxIsTheDefault) {
    TempFolder dir;
    CSettingsStore::Instance().SetFolder(dir.Native());
    RegisterAllAppCommands();
    const struct {
        long long stored;
        int wait;
    } cases[] = {{2147483647, 3}, {100000, 3}, {31, 3}, {4294967295LL, 3}, {30, 30}, {0, 0}, {5, 5}};
    for (const auto& c : cases) {
        CSettingsStore::Instance().WriteProfileInt("env", "WaitForWord", (int)c.stored);
        EXPECT_EQ(PrintingHooks().waitForWord(), c.wait) << c.stored;
    }
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
}
