// The creditor list page: rows built from the claims, the count message, 最新状態, printing by popup
// or directly, the CSV file, the right-click menu, sorting after the petition, the drag; both layouts.
#include "workflows/bankruptcy/dialogs/tests/BankruptcyTestSupport.h"

#include <fstream>
#include <iterator>

#include "model/AppServices.h"
#include "testing/TempFolder.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "workflows/bankruptcy/dialogs/MenuBankList.h"

namespace {

class CreditorListPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "破産太郎";
        AddTestClaim(cust, 1, "甲");
        AddTestClaim(cust, 2, "乙").flags |= 0x10000;
        AddTestClaim(cust, 3, "丙");
        savedFlags = OptionWords().flags;
    }
    void TearDown() override {
        OptionWords().flags = savedFlags;
        BankruptcyServices().printCreditorList = nullptr;
        BankruptcyServices().csvFolder = nullptr;
        Ui().ExpectNoLeftovers();
    }
    CMenuBankList& Open(BankHost& h) {
        h.Select(1);
        auto* page = h.PageAs<CMenuBankList>();
        EXPECT_NE(page, nullptr);
        return *page;
    }
    CCust cust;
    FakeMenu menu;
    DWORD savedFlags = 0;
};

TEST_F(CreditorListPage, BuildsRowsFromTheClaimsAndShowsTheTwelveColumns) {
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 3);
    EXPECT_EQ(page.m_grid.cols, 12);
    EXPECT_EQ(page.m_grid.rows, 5);
    EXPECT_EQ(GridCell(page.m_grid, 0, 5), "借入/購入年月日");
    EXPECT_EQ(GridCell(page.m_grid, 2, 1), "乙株式会社");
    EXPECT_EQ(GridCell(page.m_grid, 4, 1), "合計");
    // A deleted row keeps its number and name only, shown grey.
    page.m_grid.SetSelRow(3);
    CDialogDriver(page).Click(CMenuBankList::IDC_DELETE);
    page.UpdateList();
    EXPECT_EQ(GridCell(page.m_grid, 3, 0), "3");
    EXPECT_EQ(GridCell(page.m_grid, 3, 1), "丙株式会社");
    EXPECT_EQ(GridCell(page.m_grid, 3, 11), "");
    // A deleted row cannot be edited.
    CDialogDriver(page).Click(CMenuBankList::IDC_DETAIL);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              "削除にマークされた債権者は修正できません。\r\n変更する場合は右クリックして削除マークを解除してください");
    page.m_grid.SetSelRow(1);
    ShotWide(h, page, "banklist.png");
}

// A long cause and an overpaid (negative) amount show whole in both layouts and in a larger grid
// font: an amount cut on its left would lose its sign.
TEST_F(CreditorListPage, CausesAndAmountsShowWhole) {
    const int savedPoint = AppServices().gridPoint;
    for (int trustee : {0, 1})
        for (int point : {12, 16}) {
            AppServices().gridPoint = point;
            cust.FlagCorva = trustee;
            RebuildItemsFromClaims(cust);
            CItem& tax = *cust.Bankruptcy.debtItems[0];
            tax.claimClass = 1;
            tax.subject = 1;
            tax.kindText = "住民税・固定資産税";
            tax.currentAmount = -1046795;
            cust.Bankruptcy.debtItems[1]->currentAmount = 123456789;
            BankHost h(menu);
            CMenuBankList& page = Open(h);
            page.UpdateList();
            for (int r = 0; r < page.m_grid.rows; ++r)
                for (int c = 0; c < page.m_grid.cols; ++c)
                    EXPECT_TRUE(page.m_grid.CellFits(r, c))
                        << trustee << "/" << point << " pt: " << GridCell(page.m_grid, r, c);
        }
    AppServices().gridPoint = savedPoint;
}

TEST_F(CreditorListPage, CountMessageAndRefresh) {
    RebuildItemsFromClaims(cust);
    AddTestClaim(cust, 4, "丁");
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              "債権者の情報に変更があります。\n[最新状態]ﾎﾞﾀﾝを押してください。\nまた債権者名簿訂正の上申書を作成してください");
    EXPECT_EQ(cust.Bankruptcy.debtItems.GetSize(), 3);
    CDialogDriver(page).Click(CMenuBankList::IDC_REFRESH);
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 4);
    EXPECT_EQ(cust.Bankruptcy.debtItems[3]->claimId, 4);
    // The refill follows on the timer.
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return page.m_grid.rows == 6; }));
    EXPECT_EQ(GridCell(page.m_grid, 4, 1), "丁株式会社");
}

TEST_F(CreditorListPage, PrintPopupOrDirect) {
    std::vector<int> printed;
    BankruptcyServices().printCreditorList = [&](CCust&, int court, CWnd*) {
        printed.push_back(court);
        return true;
    };
    RecordingDocuments docs;
    {
        BankHost h(menu);
        CMenuBankList& page = Open(h);
        Ui().AnswerPopupMenu(CMenuBankList::IDC_PRINT_OSAKA);
        CDialogDriver(page).Click(CMenuBankList::IDC_PRINT);
        CUiDriver::Pump();
        ASSERT_FALSE(Ui().PopupMenus().empty());
        EXPECT_EQ(Ui().PopupMenus().back(),
                  (std::vector<CString>{"ワープロ出力", "直接印刷(東京地裁)", "直接印刷(大阪地裁)", "直接印刷(横浜地裁)"}));
        EXPECT_EQ(printed, (std::vector<int>{1}));
        EXPECT_TRUE(cust.flags & 0x1000);
        Ui().AnswerPopupMenu(CMenuBankList::IDC_PRINT_WORD);
        CDialogDriver(page).Click(CMenuBankList::IDC_PRINT);
        CUiDriver::Pump();
        ASSERT_EQ(docs.requests.size(), 1u);
        EXPECT_EQ(docs.requests[0].category, "破産/債権者一覧");
        EXPECT_EQ(docs.requests[0].buttonTitle, "印刷");
        EXPECT_EQ(docs.requests[0].pattern, "債権者一覧*.TXT");
        EXPECT_EQ(docs.requests[0].controlId, 1247u);
        // The option word skips the popup.
        OptionWords().flags |= 0x2000000;
        CDialogDriver(page).Click(CMenuBankList::IDC_PRINT);
        EXPECT_EQ(docs.requests.size(), 2u);
    }
    // A trustee case goes to the word processor at once, by company or natural person.
    OptionWords().flags = savedFlags;
    cust.FlagCorva = 1;
    for (int corp : {0, 1}) {
        cust.FlagCorp = corp;
        BankHost h(menu);
        CMenuBankList& page = Open(h);
        CDialogDriver(page).Click(CMenuBankList::IDC_PRINT);
        EXPECT_EQ(docs.requests.back().buttonTitle, corp ? "管財法人印刷" : "管財自然人印刷");
        EXPECT_EQ(docs.requests.back().pattern, corp ? "管財*.TXT" : "管財*自然人*.TXT");
    }
}

TEST_F(CreditorListPage, CsvFileIsTheListsBytes) {
    TempFolder folder;
    BankruptcyServices().csvFolder = [&] { return CString(folder.Path()); };
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    cust.Bankruptcy.debtItems[1]->remarks = "備考\"引用\"";
    const CString path = CString(folder.Path()) + "/list.CSV";
    Ui().AnswerFileDialog(path);
    CDialogDriver(page).Click(CMenuBankList::IDC_CSV);
    std::ifstream in(std::string((const char*)path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, std::string((const char*)BuildBankruptcyCreditorCsv(cust)));
    EXPECT_NE(bytes.find("\"備考\"\"引用\"\"\""), std::string::npos);
    // A folder that cannot take the file: the message, nothing else.
    Ui().AnswerFileDialog(CString(folder.Path()) + "/missing/list.CSV");
    CDialogDriver(page).Click(CMenuBankList::IDC_CSV);
    EXPECT_EQ(Ui().LastMessageBoxText(), "ファイルが作成できません");
}

TEST_F(CreditorListPage, RightClickMenuMarksMovesAndCorrects) {
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    page.m_grid.SetSelRow(2);  // 乙: still to be listed
    Ui().AnswerPopupMenu(CMenuBankList::IDC_LISTED);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    CUiDriver::Pump();
    ASSERT_FALSE(Ui().PopupMenus().empty());
    const auto& items = Ui().PopupMenus().back();
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(items[0], "債権者名簿提出済みに変更");
    EXPECT_EQ(items[1], "債権者の訂正");
    EXPECT_EQ(items[2], "削除");
    EXPECT_EQ(items.back(), "下へ");
    EXPECT_EQ(cust.CreditList[1]->flags & 0xF0000, 0u);
    // 上へ on the first row does nothing; 下へ moves; the selected row number stays.
    page.m_grid.SetSelRow(1);
    CDialogDriver(page).Click(CMenuBankList::IDC_UP);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 1);
    CDialogDriver(page).Click(CMenuBankList::IDC_DOWN);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 2);
    EXPECT_EQ(page.m_grid.GetSelRow(), 1);
    // Drag of the third row onto the first.
    page.m_grid.draggedRows = {2};
    page.m_grid.dropRow = 0;
    CDialogDriver(page).Click(CMenuBankList::IDC_DROP);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 3);
    EXPECT_EQ(page.m_grid.GetSelRow(), 1);
    // 債権者の訂正 to another claim: relinked and logged.
    Ui().OnDialog(170, [](CDialogDriver& d) {
        static_cast<CListBox*>(d.Item(1075))->SetCurSel(1);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuBankList::IDC_CORRECT);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 2);
    EXPECT_NE(cust.caseLog.Find("破産用債権者一覧の債権者を訂正"), -1);
}

TEST_F(CreditorListPage, SortAfterThePetitionAsksFirst) {
    cust.flags |= 0x2000;
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    cust.Bankruptcy.debtItems[0]->borrowDate = "2020/1/1";
    cust.Bankruptcy.debtItems[1]->borrowDate = "2010/1/1";
    Ui().AnswerMessageBox(IDYES);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuBankList::IDC_SORT);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, "破産申立書類一式を裁判所に既に送付していますか？");
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 1);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuBankList::IDC_SORT);
    EXPECT_EQ(cust.Bankruptcy.debtItems[0]->claimId, 3);  // empty date first
    EXPECT_EQ(cust.Bankruptcy.debtItems[1]->claimId, 2);
}

TEST_F(CreditorListPage, TrusteeLayoutWithMixedMarks) {
    cust.FlagCorva = 1;
    RebuildItemsFromClaims(cust);
    CItem& split = *cust.Bankruptcy.debtItems[0];
    split.currentAmount = 500000;
    split.hasGuarantor = 1;
    split.hasSubItems = 1;
    auto* nested = new CItem;
    nested->claimId = 1;
    nested->subject = 1;
    nested->currentAmount = 200000;
    split.subItems.Add(nested);
    cust.Bankruptcy.debtItems[1]->claimClass = 1;
    cust.Bankruptcy.debtItems[2]->claimClass = 2;
    BankHost h(menu);
    CMenuBankList& page = Open(h);
    EXPECT_EQ(page.m_grid.cols, 13);
    EXPECT_EQ(GridCell(page.m_grid, 1, 7), "△");
    EXPECT_EQ(GridCell(page.m_grid, 1, 6), "700,000");
    EXPECT_EQ(GridCell(page.m_grid, 1, 5), "借入金/手形・小切手");
    ShotWide(h, page, "banklistcorva.png");
}

}  // namespace
