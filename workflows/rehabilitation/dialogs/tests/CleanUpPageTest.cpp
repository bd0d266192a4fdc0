// The 財産・清算価値 page: the default inventory of a new case, the telephone and item dialogs with
// their labels, a filled deposit that brings a new empty row, the delete guards and a deletion, the
// 99万円 option and printing.
#include "workflows/common/tests/CommonTestSupport.h"

#include "model/AppServices.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"
#include "workflows/rehabilitation/dialogs/SeisanDialogs.h"

namespace {

// Stands in for the document maker: it keeps a copy of each request, so a test can read what the
// page asked for without a document being made.
class CleanUpPrinter : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust&, const CHistoryPrintRequest& r) override { requests.push_back(r); }
    std::vector<CHistoryPrintRequest> requests;
};

// Each test gets a fresh fixture, so the case starts empty. host is declared last and so destroyed
// first, while the case, menu and printer it was opened with still exist.
class CleanUpPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SetHistoryDocuments(&printer);
        menu.cust = &cust;
        // openAt and tab together make the host open on the clean-up page; Open() relies on this
        // for its unchecked cast.
        menu.openAt = true;
        menu.tab = CMenuReschedule::kCleanUp;
    }
    void TearDown() override {
        // host is null when a test never called Open(). The window goes before the printer is
        // unregistered, so the page never outlives the printer it may call.
        if (host) host->DestroyWindow();
        SetHistoryDocuments(nullptr);
        Ui().ExpectNoLeftovers();
    }
    // Anything the page reads while opening, such as an option, must be set before this call. The
    // returned page belongs to host and is valid only as long as its window.
    CRescheCleanUp& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CRescheCleanUp*>(host->CurrentPage());
    }
    // Moves the grid's current cell, since the text is read from there. Row 0 holds the headings.
    CString Cell(CRescheCleanUp& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }
    // Sends the refresh timer's message directly, so the grid is refilled before the call returns
    // and no test waits for the clock.
    void Refill(CRescheCleanUp& page) { page.SendMessage(WM_TIMER, CRescheCleanUp::kRefreshTimer); }
    // The grid row of the first item with the kind byte.
    int RowOf(int kind) {
        const CResche& r = cust.Reschedule;
        // The heading takes row 0, so the item at index 0 is in row 1; Item() subtracts the same
        // 1.
        for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i)
            if (r.liquidationItems[i]->kindCode == kind) return (int)i + 1;
        return -1;
    }
    CSeisanItem& Item(int row) { return *cust.Reschedule.liquidationItems[row - 1]; }

    CCust cust;
    FakeMenu menu;
    CleanUpPrinter printer;
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(CleanUpPage, ANewCaseStartsWithTheDefaultInventory) {
    CRescheCleanUp& page = Open();
    EXPECT_EQ(cust.Reschedule.liquidationItems.GetSize(), 22);
    // Filling in the default inventory already counts as a change to the case, before anything is
    // typed.
    EXPECT_TRUE(cust.IsModified());
    // 22 items and the heading row.
    EXPECT_EQ(page.m_grid.rows, 23);
    EXPECT_EQ(Cell(page, 0, 0), CString("項目"));
    EXPECT_EQ(Cell(page, 1, 0), CString("現金"));
    EXPECT_EQ(Cell(page, 2, 0), CString("預貯金"));
    EXPECT_EQ(CDialogDriver(page).Text(CRescheCleanUp::IDC_LIQUIDATION), CString("0円"));
    EXPECT_EQ(CDialogDriver(page).Text(CRescheCleanUp::IDC_APPRAISED), CString("0円"));
}

TEST_F(CleanUpPage, TelephoneAndDepositRows) {
    CRescheCleanUp& page = Open();
    // This row holds only until the deposit is filled: the row added then can shift those below
    // it, so the later checks call RowOf() again.
    const int phone = RowOf(0xF7);
    // The handler is registered first because the dialog runs inside the double click.
    Ui().OnDialog(CSeisanTel::IDD, [](CDialogDriver& d) {
        d.SetText(CSeisanTel::IDC_LINES, "2");
        d.SetText(CSeisanTel::IDC_CLEANUP, "3,000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(phone);
    // The deposit detail row: its labels, then filled.
    const int deposit = RowOf(0xF1) + 1;
    Ui().OnDialog(CSeisanItemInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_CATEGORY), CString("預貯金"));
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_NAME_LABEL), CString("金融機関の名称"));
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_LABEL1), CString("口座種別"));
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_LABEL2), CString("口座番号"));
        // A deposit uses only two of the supplement boxes.
        EXPECT_FALSE(d.IsEnabled(CSeisanItemInfo::IDC_DETAIL3));
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_PRICE_LABEL), CString("評価額："));
        d.SetText(CSeisanItemInfo::IDC_NAME, "甲銀行");
        d.SetText(CSeisanItemInfo::IDC_DETAIL1, "普通");
        d.SetText(CSeisanItemInfo::IDC_PRICE, "100,000");
        d.SetText(CSeisanItemInfo::IDC_CLEANUP, "100,000");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschitem.png")));
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(deposit);
    Refill(page);
    // The 22 default items and the empty row that follows the filled deposit.
    EXPECT_EQ(cust.Reschedule.liquidationItems.GetSize(), 23);
    EXPECT_EQ(Cell(page, deposit, 1), CString("甲銀行"));
    EXPECT_TRUE(Cell(page, deposit + 1, 1).IsEmpty());
    // The category row above carries the sums of its detail rows, here a single deposit.
    EXPECT_EQ(Cell(page, deposit - 1, 2), CString("100,000"));
    EXPECT_EQ(Cell(page, deposit - 1, 3), CString("100,000"));
    EXPECT_EQ(Cell(page, RowOf(0xF7), 2), CString("2"));
    EXPECT_EQ(Cell(page, RowOf(0xF7), 3), CString("3,000"));
    // The lines are no money: the appraised total leaves them out.
    EXPECT_EQ(CDialogDriver(page).Text(CRescheCleanUp::IDC_APPRAISED), CString("100,000円"));
    // 100,000 for the deposit and 3,000 for the telephone.
    EXPECT_EQ(CDialogDriver(page).Text(CRescheCleanUp::IDC_LIQUIDATION), CString("103,000円"));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschcleanup.png")));

    // A category row: no name, no supplements, 合計.
    Ui().OnDialog(CSeisanItemInfo::IDD, [](CDialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(CSeisanItemInfo::IDC_NAME));
        EXPECT_FALSE(d.IsEnabled(CSeisanItemInfo::IDC_DETAIL1));
        EXPECT_EQ(d.Text(CSeisanItemInfo::IDC_PRICE_LABEL), CString("合計："));
        d.End(IDCANCEL);  // closed from its frame: nothing stored
    });
    page.OnGridDoubleClick(deposit - 1);
}

TEST_F(CleanUpPage, DeleteGuardsAndADeletion) {
    CRescheCleanUp& page = Open();
    const int deposit = RowOf(0xF1) + 1;
    Item(deposit).Name = "甲銀行";
    Item(deposit).Price = 250000;
    Item(deposit).CleanupPrice = 250000;
    // The figures were written past the dialog, so the category's sums must be worked out here
    // before the grid is refilled.
    RecalcCategory(cust.Reschedule, deposit - 1);
    Refill(page);
    page.m_grid.SetSelRow(deposit - 1);
    CDialogDriver(page).Click(CRescheCleanUp::IDC_DELETE);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("大項目は削除できません"));
    // The row after the filled deposit is the empty one kept for the next entry.
    page.m_grid.SetSelRow(deposit + 1);
    CDialogDriver(page).Click(CRescheCleanUp::IDC_DELETE);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("この項目は削除できません"));
    page.m_grid.SetSelRow(deposit);
    // Both answers are queued before the right click, since the menu and the confirmation come up
    // while it is handled.
    Ui().AnswerPopupMenu(CRescheCleanUp::IDC_DELETE);
    Ui().AnswerMessageBox(IDYES);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    CUiDriver::Pump();
    EXPECT_EQ(Ui().PopupMenus().back(), (std::vector<CString>{"削除"}));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("甲銀行を削除してもよろしいですか？"));
    // The category's sum falls from 250,000 back to 0 with its only filled row gone.
    EXPECT_EQ(Item(deposit - 1).Price, 0);
    EXPECT_EQ(cust.Reschedule.liquidationItems.GetSize(), 22);
}

TEST_F(CleanUpPage, TheDeductionOptionNeverShowsANegativeTotalAndPrinting) {
    COptionWords words;
    words.extFlags = 0x4000;
    // In place before Open() and until the test ends, so the page sees the option from its first
    // calculation.
    CServiceOverride<COptionWords> useWords{words};
    CRescheCleanUp& page = Open();
    Item(1).CleanupPrice = 900000;
    CDialogDriver(page).Click(CRescheCleanUp::IDC_REDRAW);
    // 900,000 less the 990,000 deduction would be -90,000; the total stops at 0.
    EXPECT_EQ(CDialogDriver(page).Text(CRescheCleanUp::IDC_LIQUIDATION), CString("0円"));
    CDialogDriver(page).Click(CRescheCleanUp::IDC_PRINT);
    // Stops the test here on a wrong count, as requests[0] must not be read from an empty list.
    ASSERT_EQ(printer.requests.size(), 1u);
    EXPECT_EQ(printer.requests[0].category, CString("個人再生/財産・清算価値"));
    EXPECT_EQ(printer.requests[0].buttonTitle, CString("印刷|清算価値算出シート|給与所得者財産目録|小規模個人財産目録"));
    EXPECT_EQ(printer.requests[0].controlId, 1240u);
}

}  // namespace
