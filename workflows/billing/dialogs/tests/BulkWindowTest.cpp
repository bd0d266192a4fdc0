// The bulk window's invoices page through the UI test driver.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"

using namespace billingpages;

namespace {

class BulkWindow : public BulkDebtors {};

}  // namespace

TEST_F(BulkWindow, InvoicesPageListsTheMonthAndMarksUnderTheLock) {
    CCust& a = Debtor("一括一郎", "A-1");
    CCust& b = Debtor("一括二郎", "A-2");
    std::vector<CCust*> locked;
    bool refuse = false;
    BillingServices().changeCase = [&](CCust& c, const std::function<void(CCust&)>& change) {
        if (refuse) return false;
        locked.push_back(&c);
        change(c);
        return true;
    };
    std::vector<std::pair<int, int>> opened;
    BillingServices().openCase = [&](CCust&, int code, int tab, CWnd*) { opened.emplace_back(code, tab); };
    CMenuMain dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "一括処理メニュー");
        // The page's description is readable on the box's black panel.
        auto* status = dynamic_cast<CStatusBox*>(dlg.GetDlgItem(CMenuMain::IDC_STATUS));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text, "まとめて請求書を発行したり、入金処理を行います");
        EXPECT_NE(status->textColor, (COLORREF)0);
        auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(AppServices().caseWindowOpen, 1);
        // The 15th: this month.
        EXPECT_TRUE(page->m_month.IsEqual(CDate(2024, 3, 15)));
        CFlxGrid& g = page->Grid();
        ASSERT_EQ(g.rows, 3);
        EXPECT_EQ(Cell(g, 0, 3), "支払条件");
        EXPECT_EQ(Cell(g, 1, 1), "一括一郎");
        EXPECT_EQ(Cell(g, 1, 2), "10,000");
        EXPECT_EQ(Back(g, 1, 0), (COLORREF)kRowNotBilled);

        // Marked issued: the invoice is made under the lock and the row turns white.
        g.SetSelRow(1);
        Ui().AnswerPopupMenu(CMenuPage1::IDC_MARK_ISSUED);
        page->OnRclickList();
        CUiDriver::Pump();
        ASSERT_EQ(locked.size(), 1u);
        EXPECT_NE(a.FindBillMonth(CDate(2024, 3, 1)), nullptr);
        EXPECT_NE(a.caseLog.Find("請求済みに変更"), -1);
        EXPECT_EQ(Back(g, 1, 0), (COLORREF)kRowWaiting);

        // A quick receipt asks the date once and pays what is owed up to the month.
        Ui().OnDialog(CDateMethod::IDD, [](CDialogDriver& m) {
            EXPECT_EQ(m.Caption(), "入金日と方法の選択");
            EXPECT_EQ(m.Labels(), std::vector<CString>{"入金日を指定してください。"});
            const std::vector<CGroupBoxSeen> groups = m.GroupBoxes();
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].caption, "入金方法");
            EXPECT_EQ(groups[0].controls,
                      (std::vector<int>{CDateMethod::IDC_BROUGHT, CDateMethod::IDC_TRANSFER, CDateMethod::IDC_OTHER}));
            EXPECT_TRUE(static_cast<CButton*>(m.Item(CDateMethod::IDC_PICK))->HasBitmap());
            EXPECT_TRUE(m.IsChecked(CDateMethod::IDC_TRANSFER));
            m.Click(IDOK);
        });
        page->OpenRow(2, true);
        EXPECT_EQ(b.Demand.receipts.GetSize(), 1);
        EXPECT_EQ(b.Demand.receipts[0]->Val, 10000);  // the month's invoice, made for the receipt
        EXPECT_EQ(Back(g, 2, 0), (COLORREF)kRowDone);
        page->OpenRow(1, true);  // no second question
        EXPECT_EQ(a.Demand.receipts.GetSize(), 1);

        page->OpenRow(1, false);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], std::make_pair(6, 1));

        // A refused lock changes nothing.
        refuse = true;
        g.SetSelRow(1);
        page->OnMarkUnissued();
        EXPECT_NE(a.FindBillMonth(CDate(2024, 3, 1)), nullptr);

        // その他: every month with something to bill.
        CDialogDriver(*page).Select(CMenuPage1::IDC_MONTH, 1);
        CComboBox* combo = static_cast<CComboBox*>(page->GetDlgItem(CMenuPage1::IDC_MONTH));
        EXPECT_EQ(combo->GetLBText(combo->GetCount() - 1), FormatDate(CDate(2024, 4, 1), 1));
        d.Click(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(AppServices().caseWindowOpen, 0);
}

// その他 lists every month with something to bill, in the office's date style; the month picked
// from it is the one the page bills, whatever the style, with nothing to tell.
TEST_F(BulkWindow, MonthPickedFromTheListIsBilledInEveryDateStyle) {
    Debtor("一括一郎", "A-1");
    Debtor("一括二郎", "A-2");
    const DWORD flags = OptionWords().flags, extFlags = OptionWords().extFlags;
    const CString kugiri = OptionWords().kugiri;
    const struct {
        const char* what;
        DWORD style;
        bool numeric;
        const char* separator;
    } styles[] = {
        {"era", 0, false, "/"},       {"western", 1, false, "/"},  {"short western", 2, false, "/"},
        {"numeric", 1, true, "/"},    {"numeric dots", 1, true, "."}, {"numeric dashes", 1, true, "-"},
    };
    for (const auto& st : styles) {
        SCOPED_TRACE(st.what);
        OptionWords().flags = (flags & ~0x7u) | st.style;
        OptionWords().extFlags = st.numeric ? extFlags | 0x400000 : extFlags & ~0x400000u;
        OptionWords().kugiri = st.separator;
        Ui().Reset();
        CMenuMain dlg(List(), menu.MenuWindow());
        Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
            auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
            ASSERT_NE(page, nullptr);
            CDialogDriver(*page).Select(CMenuPage1::IDC_MONTH, 1);
            CComboBox* combo = static_cast<CComboBox*>(page->GetDlgItem(CMenuPage1::IDC_MONTH));
            ASSERT_EQ(combo->GetLBText(combo->GetCount() - 1), FormatDate(CDate(2024, 4, 1), 1));
            CDialogDriver(*page).Select(CMenuPage1::IDC_MONTH, combo->GetCount() - 1);
            EXPECT_EQ(page->m_month.year * 100 + page->m_month.month, 202404);
            d.Click(IDOK);
        });
        dlg.DoModal();
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    }
    OptionWords().flags = flags;
    OptionWords().extFlags = extFlags;
    OptionWords().kugiri = kugiri;
}

TEST_F(BulkWindow, DefaultMonthMovesAfterTheFifteenth) {
    now += 86400;  // the 16th
    Debtor("一括一郎", "A-1");
    CMenuMain dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        auto* page = dynamic_cast<CMenuPage1*>(dlg.CurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_month.month, 4);
        SetProgramFolderForTest("");
        page->MoveWindow(0, 0, 960, 440);  // wide enough for every column
        ShotPage(*page, "menupage1.png");
        d.Click(IDOK);
    });
    dlg.DoModal();
}

// A page opened from its tab after the window has grown takes the grown page area, as the page it
// replaces had: the remittance grid reaches across the window.
TEST_F(BulkWindow, APageOpenedFromItsTabFillsTheGrownWindow) {
    Debtor("一括一郎", "A-1");
    CMenuMain dlg(List(), menu.MenuWindow());
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        CRect window;
        dlg.GetWindowRect(&window);
        dlg.MoveWindow(window.left, window.top, window.Width() + 300, window.Height() + 120);
        CRect first, second, grid;
        dlg.CurrentPage()->GetWindowRect(&first);
        d.SelectTab(CMenuMain::IDC_TAB, 1);
        auto* page = dynamic_cast<CMenuPage2*>(dlg.CurrentPage());
        ASSERT_NE(page, nullptr);
        page->GetWindowRect(&second);
        auto sides = [](const CRect& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
        EXPECT_EQ(sides(second), sides(first));
        page->Grid().GetWindowRect(&grid);
        EXPECT_EQ(grid.right, second.right - 8);
        d.SelectTab(CMenuMain::IDC_TAB, 0);
        dlg.CurrentPage()->GetWindowRect(&second);
        EXPECT_EQ(sides(second), sides(first));
        d.Click(IDOK);
    });
    dlg.DoModal();
}
