// The billing host and its invoice, schedule and alert pages through the UI test driver.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

#include "common/Amount.h"
#include "controls/FlxGrid.h"
#include "core/SafeFile.h"
#include "model/Cust.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "workflows/billing/dialogs/AlartList.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/dialogs/MenuDemandAlart.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "core/Settings.h"
#include "gui/WndExtras.h"
#include "testing/DialogWalk.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

using namespace billingpages;

namespace {

CString Text(CWnd& page, int id) {
    CString t;
    page.GetDlgItemText(id, t);
    return t;
}

}  // namespace

TEST_F(BillingPages, PreviewShowsPlansAdvancesAndArrearsBeforeTheInvoiceExists) {
    Claim(1, "甲社", 440);
    Plan(0, 2024, 3, {10000, 10000});
    Plan(1, 2024, 3, {20000});
    Plan(9, 2024, 3, {5000});  // its claim is gone
    auto* advance = new CDaifuku;
    advance->Kind = CDaifuku::kWithdrawal;
    advance->Date = CDate(2024, 3, 1);
    advance->Val = 3000;
    advance->Comment = "印紙代";
    advance->TatekaeFlag = 1;
    cust.Demand.ledger.Add(advance);
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "末";

    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CFlxGrid& g = page.CurrentGrid();
    // Nothing billed before this month: no invoice was made on opening, the preview stands.
    EXPECT_EQ(cust.Demand.bills.GetSize(), 0);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_STATE), "請求書未作成");
    ASSERT_EQ(g.rows, 6);
    EXPECT_EQ(Cell(g, 1, 0), "債務整理の報酬");
    EXPECT_EQ(Cell(g, 2, 0), "甲社");
    EXPECT_EQ(Cell(g, 2, 2), "440");
    EXPECT_EQ(Cell(g, 2, 3), "20,440");
    EXPECT_EQ(Cell(g, 3, 0), "不明");
    EXPECT_EQ(Cell(g, 3, 2), "525");
    EXPECT_EQ(Cell(g, 4, 0), "印紙代");
    EXPECT_EQ(Cell(g, 4, 4), "立替分");
    EXPECT_EQ(Cell(g, 5, 0), "合　計");
    EXPECT_EQ(Cell(g, 5, 1), "38,000");
    EXPECT_EQ(Cell(g, 5, 2), "965");
    EXPECT_EQ(Cell(g, 5, 3), "38,965");
    EXPECT_EQ(Back(g, 5, 0), RGB(255, 255, 0));
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_AMOUNT), "38,965");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DUE), FormatDate(CDate(2024, 3, 31)));
}

TEST_F(BillingPages, EmptyCaseShowsNothingToBill) {
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    EXPECT_EQ(page.CurrentGrid().rows, 2);
    EXPECT_EQ(Cell(page.CurrentGrid(), 1, 3), "0");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_STATE), "請求なし");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_AMOUNT), "0");
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_CREATE);
    EXPECT_EQ(Ui().LastMessageBoxText(), "今月の請求はありません");
    EXPECT_TRUE(docs.requests.empty());
}

TEST_F(BillingPages, ArrearsRowsTakeTheDepositOldestFirst) {
    struct Case {
        int deposit;
        std::vector<CString> rows;  // arrears rows' amounts
    };
    const Case cases[] = {{0, {"10,000", "10,000"}}, {10000, {"0", "10,000"}}, {15000, {"5,000"}}, {25000, {}}};
    for (const Case& c : cases) {
        CCust one;
        for (int m : {1, 2}) {
            auto* b = new CBillMonth;
            b->billMonth = CDate(2024, m, 1);
            b->PayLimit = CDate(2024, m, 28);
            b->Name.Format("%d月分", m);
            auto* line = new CBill;
            line->Name = "債務整理の報酬";
            line->Val = 10000;
            b->lines.Add(line);
            b->Val = 10000;
            one.Demand.bills.Add(b);
        }
        one.Demand.Azukarikin = c.deposit;
        menu.cust = &one;
        CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
        CFlxGrid& g = page.CurrentGrid();
        ASSERT_EQ(g.rows, (int)c.rows.size() + 2) << c.deposit;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(Cell(g, (int)i + 1, 1), c.rows[i]) << c.deposit;
            EXPECT_EQ(Back(g, (int)i + 1, 0), RGB(212, 212, 212));
        }
        // The overdue invoices are marked in the list (row 1 the newest).
        EXPECT_EQ(Cell(page.HistoryGrid(), 1, 1), "2月分");
        EXPECT_EQ(Back(page.HistoryGrid(), 1, 0), RGB(255, 192, 255));
        host->DestroyWindow();
        host.reset();
    }
    menu.cust = &cust;
}

TEST_F(BillingPages, InvoiceCreatedPrintedAndPaidAheadThroughTheReceiptDialog) {
    Claim(1, "甲社", 440);
    Plan(0, 2024, 3, {10000, 10000, 10000});
    Plan(1, 2024, 3, {20000, 20000, 20000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "27";
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);

    CDialogDriver(page).Click(CMenuDemandDemand::IDC_CREATE);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    const CBillMonth& bill = *cust.Demand.bills[0];
    EXPECT_EQ(bill.Number, "00000001");
    EXPECT_EQ(bill.GetTotal(1), 30440);
    EXPECT_TRUE(bill.PayLimit.IsEqual(CDate(2024, 3, 27)));
    EXPECT_EQ(nextBill, 2);
    ASSERT_EQ(docs.requests.size(), 1u);
    EXPECT_EQ(docs.requests[0], "請求入金/今月請求|請求書|支払*.txt");
    EXPECT_TRUE(docs.dates[0].IsEqual(CDate(2024, 3, 15)));
    EXPECT_EQ(Cell(page.HistoryGrid(), 1, 0), "00000001");
    EXPECT_EQ(Cell(page.CurrentGrid(), 3, 0), "合　計");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_STATE), "請求書発行済み");

    // A bad date first: the dialog stays on it with what was typed; then 70,000 pays March and
    // April and keeps the rest.
    Ui().OnDialog(CReceiptsDlg::IDD, [this](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "入金処理");
        EXPECT_EQ(d.Text(CReceiptsDlg::IDC_AMOUNT), "30,440");
        d.SetText(CReceiptsDlg::IDC_DATE, "ああ");
        d.SetText(CReceiptsDlg::IDC_AMOUNT, "70000");
        const size_t before = Ui().MessageBoxes().size();
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        ASSERT_EQ(Ui().MessageBoxes().size(), before + 1);
        EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
        EXPECT_EQ(d.Text(CReceiptsDlg::IDC_AMOUNT), "70000");
        EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
        d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/20");
        d.Check(CReceiptsDlg::IDC_RECEIPT_DOC);
        d.Click(IDOK);
    });
    cust.Demand.alertSet = 1;
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 70000 - 2 * 30440);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DEPOSIT), "9,120");
    EXPECT_EQ(cust.Demand.alertSet, 0);
    EXPECT_NE(cust.caseLog.Find("70000円入金処理されました。"), -1);
    EXPECT_EQ(docs.requests.back(), "請求入金/今月請求|領収書|領収書*.TXT");
    EXPECT_TRUE(cust.IsModified());
    ASSERT_TRUE(CUiDriver::PumpUntil([&] { return page.HistoryGrid().rows == 3 && Cell(page.HistoryGrid(), 1, 1) == cust.Demand.bills[1]->Name; }));
    EXPECT_EQ(Back(page.HistoryGrid(), 1, 0), RGB(192, 192, 255));
    ASSERT_TRUE(CUiDriver::PumpUntil([&] { return Text(page, CMenuDemandDemand::IDC_STATE) == "入金済み"; }, 30000));
    SetProgramFolderForTest("");
    ShotPage(page, "demanddemand.png");

    // The deposit typed on the page reaches the case through the menu's store.
    CDialogDriver(page).SetText(CMenuDemandDemand::IDC_DEPOSIT, "12,345");
    host->SaveActivePage();
    EXPECT_EQ(cust.Demand.Azukarikin, 12345);
}

// A receipt the held money cannot take is told and nothing follows it: no invoice made for it, no
// log line saying it was received, the alert kept, no receipt printed.
TEST_F(BillingPages, ReceiptTheHeldMoneyCannotTakeIsToldAndPostsNothing) {
    Claim(1, "甲社", 440);
    Plan(1, 2024, 3, {20000, 20000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "27";
    cust.Demand.Azukarikin = INT_MAX - 1000;
    cust.Demand.alertSet = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 0);
    Ui().OnDialog(CReceiptsDlg::IDD, [](CDialogDriver& d) {
        d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/20");
        d.SetText(CReceiptsDlg::IDC_AMOUNT, "10000");
        d.Check(CReceiptsDlg::IDC_RECEIPT_DOC);
        d.Click(IDOK);
    });
    const size_t told = Ui().MessageBoxes().size();
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
    ASSERT_EQ(Ui().MessageBoxes().size(), told + 1);
    EXPECT_EQ(Ui().LastMessageBoxText(), "預り金が大きすぎるため、入金を記録できません。");
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, INT_MAX - 1000);
    EXPECT_EQ(cust.caseLog.Find("入金処理されました"), -1);
    EXPECT_EQ(cust.Demand.alertSet, 1);
    EXPECT_TRUE(docs.requests.empty());
}

// The receipt dialog names what a payment covers when the amount is left; with nothing open and
// the payment with the money held below 0, it names nothing.
TEST_F(BillingPages, ReceiptRemarkWithNothingOpenAndANegativeSum) {
    const struct {
        int held;
        const char* amount;
    } cases[] = {{0, "-1,000"}, {-5000, "3,000"}};
    for (const auto& c : cases) {
        cust.Demand.Azukarikin = c.held;
        CReceiptsDlg dlg;
        dlg.m_pCust = &cust;
        Ui().OnDialog(CReceiptsDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/1");
            d.SetText(CReceiptsDlg::IDC_REMARK, "前の備考");
            d.SetText(CReceiptsDlg::IDC_AMOUNT, c.amount);
            static_cast<CEdit*>(d.Item(CReceiptsDlg::IDC_AMOUNT))->NotifyCommand(EN_KILLFOCUS);
            EXPECT_EQ(d.Text(CReceiptsDlg::IDC_REMARK), "") << c.amount;
            d.Click(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
}

TEST_F(BillingPages, NextMonthsInvoiceOnTheLastDayOfJanuary) {
    now = 1706626800;  // 2024-01-31 00:00 JST
    Plan(0, 2024, 1, {10000, 10000});
    cust.Demand.extendedBilling = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_CREATE_NEXT);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_TRUE(cust.Demand.bills[0]->billMonth.IsEqual(CDate(2024, 2, 1)));
    EXPECT_TRUE(cust.Demand.bills[0]->TimeStamp.IsEqual(CDate(2024, 2, 29)));
    EXPECT_TRUE(docs.dates.back().IsEqual(CDate(2024, 2, 29)));
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_CREATE_NEXT);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(docs.requests.size(), 2u);  // the existing invoice is printed again
}

TEST_F(BillingPages, DetailShowsTheBilledMonthWhateverDayItKeeps) {
    // Months come from files and older versions with day 0 or any day of the month.
    for (int day : {0, 1, 17}) {
        CBillMonth bill;
        bill.billMonth = CDate(2024, 2, day);
        Ui().OnDialog(CBillMonthDlg::IDD, [day](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CBillMonthDlg::IDC_MONTH), FormatDate(CDate(2024, 2, 1), 1)) << day;
            EXPECT_FALSE(d.Text(CBillMonthDlg::IDC_MONTH).IsEmpty()) << day;
            d.Click(IDCANCEL);
        });
        CBillMonthDlg dlg(cust, bill);
        dlg.DoModal();
    }
}

// A line added to a paid invoice that what was received no longer covers opens it again: the box
// shows it open, and OK leaves it open.
// 請求年月 takes a month it can show again; any other is refused in the dialog, one message, the
// text kept, the invoice's month unchanged.
TEST_F(BillingPages, DetailRefusesAMonthItCannotShowAgain) {
    struct Case {
        const char* typed;
        bool stored;
    };
    const Case cases[] = {{"12.5", false}, {"abc", false}, {"2024/3", true}};
    Plan(0, 2024, 1, {10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 1, 5), CDate(2024, 1, 1), counter);
    ASSERT_NE(bill, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        const CDate before = bill->billMonth;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CBillMonthDlg::IDC_MONTH, c.typed);
            d.Click(IDOK);
            EXPECT_EQ(d.Dialog().IsEnded(), c.stored);
            EXPECT_EQ(Ui().MessageBoxes().size(), c.stored ? 0u : 1u);
            if (d.Dialog().IsEnded()) return;
            EXPECT_EQ(d.Text(CBillMonthDlg::IDC_MONTH), c.typed);
            d.Click(IDCANCEL);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
        if (c.stored) {
            EXPECT_EQ(bill->billMonth.year, 2024);
            EXPECT_EQ(bill->billMonth.month, 3);
        } else {
            EXPECT_EQ(bill->billMonth.year, before.year);
            EXPECT_EQ(bill->billMonth.month, before.month);
        }
    }
}

TEST_F(BillingPages, DetailShowsAnInvoiceALineOpenedAgain) {
    Plan(0, 2024, 1, {10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 1, 5), CDate(2024, 1, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 20), 10000, CObvention::kTransfer, "", ""), 1);
    Ui().OnDialog(CBillMonthDlg::IDD, [](CDialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(CBillMonthDlg::IDC_PAID));
        Ui().OnDialog(CBillDlg::IDD, [](CDialogDriver& line) {
            line.SetText(CBillDlg::IDC_NAME, "郵送料");
            line.SetText(CBillDlg::IDC_AMOUNT, "1,000");
            line.Click(IDOK);
        });
        d.Click(CBillMonthDlg::IDC_ADD);
        EXPECT_FALSE(d.IsChecked(CBillMonthDlg::IDC_PAID));
        d.Click(IDOK);
    });
    CBillMonthDlg dlg(cust, *bill);
    dlg.DoModal();
    EXPECT_FALSE(bill->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 10000);
}

// The line dialog's check only reads the case: a line refused and then cancelled leaves the case as
// it was, accounts written by an older version not brought up, and not marked changed (no question
// to save it when it closes, nothing written). So does a line added that the invoice refuses.
TEST_F(BillingPages, DetailLineRefusedThenCancelledLeavesTheCaseAsItWas) {
    Claim(1, "甲社", 440);
    Plan(1, 2024, 1, {10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, 1, 5), CDate(2024, 1, 1), counter);
    ASSERT_NE(bill, nullptr);
    ASSERT_EQ(bill->lines.GetSize(), 1);
    CCreditAccount& account = GetCreditAccount(cust, 1);
    account.version = 1;
    account.collectedAmount = 3000;
    const CString lineName = bill->lines[0]->Name;
    const struct {
        const char* what;
        UINT button;
        std::function<void(CDialogDriver&)> type;
        bool staysOpen;  // refused in the line dialog, then cancelled there
    } ways[] = {
        // A remark makes an instalment line the office's charge: refused in the dialog.
        {"a line edited", CBillMonthDlg::IDC_EDIT, [](CDialogDriver& line) { line.SetText(CBillDlg::IDC_COMMENT, "備考"); },
         true},
        // The creditor's month has its line already: refused when the line is added.
        {"a line added", CBillMonthDlg::IDC_ADD,
         [](CDialogDriver& line) {
             line.SetText(CBillDlg::IDC_NAME, "甲社");
             line.SetText(CBillDlg::IDC_AMOUNT, "5000");
         },
         false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        Ui().Reset();
        cust.flags &= ~(DWORD)CCust::flagModified;
        bool refused = false;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            auto& month = static_cast<CBillMonthDlg&>(d.Dialog());
            month.Lines().SetSelRow(1);
            Ui().OnDialog(CBillDlg::IDD, [&](CDialogDriver& line) {
                way.type(line);
                line.Click(IDOK);
                refused = !line.Dialog().IsEnded();
                if (refused) line.Click(IDCANCEL);
            });
            d.Click(way.button);
            d.Click(IDCANCEL);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
        EXPECT_EQ(refused, way.staysOpen);
        EXPECT_EQ(Ui().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
        EXPECT_FALSE(cust.IsModified());
        EXPECT_EQ(account.version, 1);
        EXPECT_EQ(account.collectedAmount, 3000);
        ASSERT_EQ(bill->lines.GetSize(), 1);
        EXPECT_EQ(bill->lines[0]->Name, lineName);
        EXPECT_EQ(bill->lines[0]->Comment, "");
    }
}

// 請求書の明細: 削除 deletes the line shown highlighted when its menu opens, whether the keys chose
// it (the menu opened on it) or the right click did (on a line outside the selection).
TEST_F(BillingPages, DetailDeletesTheLineShownSelected) {
    struct Key {
        UINT key, flags;
    };
    struct Case {
        const char* what;
        std::vector<Key> keys;  // after a click on the first line
        const char* line;       // the line the menu opens on, which 削除 deletes
        Key menuKey;            // the key that opens the menu on the line the keys chose; none: a right click
    } cases[] = {
        {"End, then the menu on the last line", {{VK_END, 0}}, "印紙代", {0, 0}},
        {"Page Down, up, then the menu on the line chosen", {{VK_NEXT, 0}, {VK_UP, 0}}, "交通費", {0, 0}},
        {"the menu on a line outside the selection", {}, "郵送料", {0, 0}},
        {"Ctrl+End, Home, then the menu on another line", {{VK_END, MK_CONTROL}, {VK_HOME, 0}}, "交通費", {0, 0}},
        {"End, then the menu key", {{VK_END, 0}}, "印紙代", {VK_APPS, 0}},
        {"End, up, then Shift+F10", {{VK_END, 0}, {VK_UP, 0}}, "交通費", {VK_F10, MK_SHIFT}},
    };
    Plan(0, 2024, 1, {10000, 10000, 10000, 10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    int month = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++month;
        CBillMonth* bill = CreateMonthlyBill(cust, CDate(2024, month, 5), CDate(2024, month, 1), counter);
        ASSERT_NE(bill, nullptr);
        for (const char* name : {"郵送料", "交通費", "印紙代"}) ASSERT_TRUE(AddInvoiceLine(cust, *bill, name, 1000, 0, ""));
        const INT_PTR lines = bill->lines.GetSize();
        int line = 0;
        for (INT_PTR i = 0; i < lines; ++i)
            if (bill->lines[i]->Name == c.line) line = (int)i + 1;
        ASSERT_GT(line, 1);
        const CString first = bill->lines[0]->Name;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            auto& grid = *static_cast<CFlxGrid*>(d.Item(CBillMonthDlg::IDC_LINES));
            auto at = [&](int row) {
                CRect r;
                grid.GetSubItemRect(row - 1, 1, LVIR_BOUNDS, r);
                return CPoint(r.left + 10, (r.top + r.bottom) / 2);
            };
            UiInput::Mouse(&grid, MouseAction::Click, at(1));
            for (const Key& k : c.keys) UiInput::Key(&grid, k.key, k.flags);
            if (c.menuKey.key)
                UiInput::Key(&grid, c.menuKey.key, c.menuKey.flags);
            else
                UiInput::Mouse(&grid, MouseAction::RightClick, at(line));
            // What the clerk sees as the menu opens: the line highlighted.
            std::vector<int> highlighted;
            for (int r = 1; r < grid.rows; ++r)
                for (int col = 0; col < grid.cols; ++col) {
                    grid.SetRow(r), grid.SetCol(col);
                    if (grid.GetCell()->selected) highlighted.push_back(r);
                }
            EXPECT_EQ(std::vector<int>{line}, highlighted);
            Ui().AnswerPopupMenu(CBillMonthDlg::IDC_DELETE);
            Ui().AnswerMessageBox(IDYES);
            const size_t boxes = Ui().MessageBoxes().size();
            EXPECT_TRUE(CUiDriver::PumpUntil([&] { return Ui().MessageBoxes().size() > boxes; }));
            d.Click(IDCANCEL);
        });
        CBillMonthDlg dlg(cust, *bill);
        dlg.DoModal();
        ASSERT_FALSE(Ui().MessageBoxes().empty());
        EXPECT_EQ(Ui().MessageBoxes().back().text, CString(c.line) + "を削除してもよろしいですか？");
        ASSERT_EQ(bill->lines.GetSize(), lines - 1);
        for (INT_PTR i = 0; i < bill->lines.GetSize(); ++i) EXPECT_NE(bill->lines[i]->Name, CString(c.line));
        EXPECT_EQ(bill->lines[0]->Name, first);
    }
}

// A voucher number typed on the detail page that another invoice of the case holds, or that a
// receipt names (its invoice deleted since), is refused and the page stays open; the invoice's own
// number however written, a number nothing holds, and no number (as an older invoice has) are taken.
TEST_F(BillingPages, DetailRefusesAVoucherNumberTheCaseHolds) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    for (int month : {1, 2}) ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 1, 5), CDate(2024, month, 1), counter), nullptr);
    auto* receipt = new CObvention;
    receipt->Number = "00000777";
    cust.Demand.receipts.Add(receipt);
    CBillMonth& feb = *cust.Demand.bills[1];
    const CString own = feb.Number, january = cust.Demand.bills[0]->Number;
    auto* blank = new CBillMonth;
    blank->billMonth = CDate(2023, 12, 1);
    cust.Demand.bills.InsertAt(0, blank);
    const struct {
        CString typed;
        bool refused;
        const char* message = nullptr;  // of a refusal: the number held elsewhere when none
    } cases[] = {{january, true}, {"777", true}, {" 00000777", true}, {CString(std::to_string(std::atoi(own.GetString())).c_str()), false},
                 {"00000900", false},
                 // An invoice that had a number keeps one: receipts find it by it.
                 {"", true, kVoucherNumberMissing}, {"  ", true, kVoucherNumberMissing}};
    for (const auto& c : cases) {
        Ui().Reset();
        bool stayed = false;
        const CString before = feb.Number;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CBillMonthDlg::IDC_NUMBER, c.typed);
            d.Click(IDOK);
            if (c.refused) {
                stayed = d.Text(CBillMonthDlg::IDC_NUMBER) == c.typed;
                d.Click(IDCANCEL);
            }
        });
        CBillMonthDlg dlg(cust, feb);
        EXPECT_EQ(dlg.DoModal(), c.refused ? IDCANCEL : IDOK) << c.typed;
        EXPECT_EQ(stayed, c.refused) << c.typed;
        if (c.refused) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << c.typed;
            EXPECT_EQ(Ui().LastMessageBoxText(),
                      c.message ? CString(c.message)
                                : "伝票番号 " + c.typed + " はこの債務者の他の請求書か入金で使われているため、使えません。");
            EXPECT_EQ(feb.Number, before) << c.typed;
        } else {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << c.typed;
            EXPECT_EQ(feb.Number, c.typed);
        }
    }
    // An older invoice written without a number may stay so.
    Ui().Reset();
    Ui().OnDialog(CBillMonthDlg::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    CBillMonthDlg older(cust, *blank);
    EXPECT_EQ(older.DoModal(), IDOK);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_EQ(blank->Number, "");
}

// An invoice a receipt paid keeps its number, however it is retyped: the receipt finds it by that
// number, and a take-back must reopen this month and no other.
TEST_F(BillingPages, DetailKeepsTheNumberOfAnInvoiceAReceiptNames) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CAppInvoiceCounter counter;
    for (int month : {1, 2}) ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 1, 5), CDate(2024, month, 1), counter), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 31), 10000, 0, "", ""), 1);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 2, 29), 10000, 0, "", ""), 1);
    CBillMonth& jan = *cust.Demand.bills[0];
    const CString own = jan.Number;
    for (const CString& typed : {CString("00000099"), CString(std::to_string(std::atoi(own.GetString())).c_str())}) {
        Ui().Reset();
        bool stayed = false;
        Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CBillMonthDlg::IDC_NUMBER, typed);
            d.Click(IDOK);
            stayed = true;
            EXPECT_EQ(d.Text(CBillMonthDlg::IDC_NUMBER), typed);
            d.Click(IDCANCEL);
        });
        CBillMonthDlg dlg(cust, jan);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << typed;
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Ui().LastMessageBoxText(), "この請求書は入金の記録に伝票番号で記されているため、伝票番号は変更できません。");
        EXPECT_EQ(jan.Number, own);
    }
    ASSERT_TRUE(CancelReceipt(cust, 0));
    EXPECT_FALSE(jan.IsPaid());
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
}

TEST_F(BillingPages, LegendsShowTheColoursTheRowsTake) {
    // Newest first in the list: awaiting payment, overdue, paid.
    const struct {
        CDate limit;
        bool paid;
    } bills[] = {{CDate(2000, 1, 31), true}, {CDate(2000, 2, 28), false}, {CDate(2037, 3, 31), false}};
    for (const auto& b : bills) {
        auto* bill = new CBillMonth;
        bill->billMonth = CDate(b.limit.year, b.limit.month, 1);
        bill->PayLimit = b.limit;
        if (b.paid) bill->state |= CBillMonth::kPaid;
        cust.Demand.bills.Add(bill);
    }
    auto swatch = [](CWnd& page, int id) {
        auto* s = dynamic_cast<CLegendSwatch*>(page.GetDlgItem(id));
        EXPECT_NE(s, nullptr) << id;
        return s ? s->colour : (COLORREF)0;
    };
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CFlxGrid& list = page.HistoryGrid();
    EXPECT_EQ(swatch(page, 1414), Back(list, 1, 0));  // 入金待ち
    EXPECT_EQ(swatch(page, 1416), Back(list, 3, 0));  // 入金済み（正常）
    EXPECT_EQ(swatch(page, 1418), Back(list, 2, 0));  // 未入金（滞納）
    EXPECT_NE(Back(list, 2, 0), Back(list, 3, 0));

    Plan(0, 2020, 4, {10000, 10000, 10000, 10000});
    cust.Demand.plans[0]->monthFlags[1] = 1;
    cust.Demand.plans[0]->monthFlags[2] = 1 | 2;
    cust.Demand.plans[0]->monthFlags[3] = 1 | 2 | 4;
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& schedule = Open<CMenuDemandReal>(0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(swatch(schedule, CMenuDemandReal::IDC_LEGEND_FIRST + i), Back(schedule.Grid(), 2 + i, 2)) << i;
}

// 請求書の明細 shows every column of its lines at its first size, 備考 too, without a sideways scroll.
TEST_F(BillingPages, InvoiceDetailShowsEveryColumnAtItsFirstSize) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    ASSERT_GE(cust.Demand.bills.GetSize(), 1);
    bool opened = false;
    Ui().OnDialog(CBillMonthDlg::IDD, [&](CDialogDriver& d) {
        opened = true;
        CFlxGrid& lines = static_cast<CBillMonthDlg&>(d.Dialog()).Lines();
        CUiDriver::Pump();
        EXPECT_EQ(lines.GetHorzScrollLimit(), 0);
        for (int c = 0; c < lines.cols; ++c) EXPECT_TRUE(lines.CellFits(0, c)) << c;
        EXPECT_GE(lines.GetColumnWidth(4), 120) << "備考";
        const auto faults = DialogWalk::MeasureWindow(d.Dialog());
        EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
        d.Click(IDCANCEL);
    });
    page.HistoryGrid().SetSelRow(1);
    page.OnBillDetail();
    EXPECT_TRUE(opened);
}

TEST_F(BillingPages, HistoryCommandsDeleteMarkPaidAndOpenTheDetail) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    // January and February were made on opening.
    ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
    CFlxGrid& list = page.HistoryGrid();

    page.OnMarkPaid();
    EXPECT_EQ(Ui().LastMessageBoxText(), "修正するﾃﾞｰﾀを選択してください");

    list.SetSelRow(2);  // January
    Ui().AnswerPopupMenu(CMenuDemandDemand::IDC_MARK_PAID);
    page.OnRclickHistory();
    CUiDriver::Pump();
    ASSERT_EQ(Ui().PopupMenus().back().size(), 3u);
    EXPECT_EQ(Ui().PopupMenus().back()[0], "詳細");
    EXPECT_TRUE(cust.Demand.bills[0]->IsPaid());
    // What the forced receipt collected is owed at once.
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 1);
    EXPECT_EQ(cust.Demand.remittances[0]->Val, 10000);

    // The detail dialog edits lines at once; the header waits for OK.
    Ui().OnDialog(CBillMonthDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "請求書の明細");
        EXPECT_EQ(d.Text(CBillMonthDlg::IDC_MONTH), FormatDate(CDate(2024, 2, 1), 1));
        Ui().OnDialog(CBillDlg::IDD, [](CDialogDriver& line) {
            line.SetText(CBillDlg::IDC_NAME, "郵送料");
            line.SetText(CBillDlg::IDC_AMOUNT, "1,000");
            line.SetText(CBillDlg::IDC_FEE, "440");
            line.Click(IDOK);
        });
        d.Click(CBillMonthDlg::IDC_ADD);
        d.SetText(CBillMonthDlg::IDC_COMMENT, "変更");
        d.Click(IDCANCEL);
    });
    list.SetSelRow(1);
    const int before = cust.Demand.bills[1]->Val;
    page.OnBillDetail();
    EXPECT_EQ(cust.Demand.bills[1]->Val, before + 1440);
    EXPECT_EQ(cust.Demand.bills[1]->Comment, "");

    const CString name = cust.Demand.bills[1]->Name;
    Ui().AnswerMessageBox(IDYES);
    page.OnDeleteBill();
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(Ui().MessageBoxes().back().text, name + "を削除してもよろしいですか？");
    EXPECT_EQ(cust.Demand.plans[0]->monthFlags[1] & 1, 0);
}

// The issued invoices' menu acts on the list of issued invoices: a right click or the menu key on
// this month's table opens none (its commands would reach the invoice selected in the other list),
// whichever table was asked on before.
TEST_F(BillingPages, OnlyTheIssuedInvoicesOpenTheirMenu) {
    enum How { kRightClick, kMenuKey, kShiftF10 };
    const struct {
        const char* what;
        bool onHistory;
        How how;
    } asks[] = {
        {"right click on this month", false, kRightClick},
        {"right click on the issued invoices", true, kRightClick},
        {"menu key on this month after the issued invoices", false, kMenuKey},
        {"Shift+F10 on the issued invoices", true, kShiftF10},
        {"Shift+F10 on this month", false, kShiftF10},
        {"menu key on the issued invoices", true, kMenuKey},
    };
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
    const std::vector<CString> historyMenu{"詳細", "削除", "入金済みにする"};
    for (const auto& a : asks) {
        SCOPED_TRACE(a.what);
        CFlxGrid& grid = a.onHistory ? page.HistoryGrid() : page.CurrentGrid();
        CRect cell;
        ASSERT_TRUE(grid.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
        const CPoint at(cell.left + 5, (cell.top + cell.bottom) / 2);
        const size_t menus = Ui().PopupMenus().size();
        const unsigned asked = grid.GetMenuAskOrder();
        if (a.onHistory) Ui().AnswerPopupMenu(0);
        if (a.how == kRightClick) {
            UiInput::Mouse(&grid, MouseAction::RightClick, at);
        } else {
            UiInput::Mouse(&grid, MouseAction::Click, at);
            UiInput::Key(&grid, a.how == kMenuKey ? VK_APPS : VK_F10, a.how == kShiftF10 ? MK_SHIFT : 0);
        }
        ASSERT_TRUE(CUiDriver::PumpUntil([&] { return grid.GetMenuAskOrder() != asked; }));
        if (a.onHistory) {
            ASSERT_TRUE(CUiDriver::PumpUntil([&] { return Ui().PopupMenus().size() > menus; }));
            EXPECT_EQ(Ui().PopupMenus().back(), historyMenu);
        } else {
            CUiDriver::Pump();
            EXPECT_EQ(Ui().PopupMenus().size(), menus);
        }
    }
}

// Asks on both tables before the page takes the first (a right click, then the keyboard on the
// other table, within one tick): the issued invoices' ask still opens their menu, once.
TEST_F(BillingPages, TheIssuedInvoicesMenuOpensWhenThisMonthAskedInTheSameTick) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    const std::vector<CString> historyMenu{"詳細", "削除", "入金済みにする"};
    for (bool historyFirst : {true, false}) {
        SCOPED_TRACE(historyFirst ? "issued invoices, then this month" : "this month, then issued invoices");
        CFlxGrid& first = historyFirst ? page.HistoryGrid() : page.CurrentGrid();
        CFlxGrid& second = historyFirst ? page.CurrentGrid() : page.HistoryGrid();
        CRect cell;
        ASSERT_TRUE(second.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
        UiInput::Mouse(&second, MouseAction::Click, CPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
        CUiDriver::Pump();
        ASSERT_TRUE(first.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
        const size_t menus = Ui().PopupMenus().size();
        const unsigned asked = second.GetMenuAskOrder();
        Ui().AnswerPopupMenu(0);
        UiInput::Mouse(&first, MouseAction::RightClick, CPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
        UiInput::Key(&second, VK_APPS, 0);
        ASSERT_TRUE(CUiDriver::PumpUntil([&] { return second.GetMenuAskOrder() != asked; }));
        CUiDriver::Pump();
        ASSERT_EQ(Ui().PopupMenus().size(), menus + 1);
        EXPECT_EQ(Ui().PopupMenus().back(), historyMenu);
    }
}

namespace {

// What the cash ledger says the deposit holds: its balance less the money collected for the claims
// and the unsent remittances with their fees.
LONGLONG DepositByTheLedger(const CCust& cust) {
    const CDemand& d = cust.Demand;
    LONGLONG money = 0;
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i) {
        const CDaifuku& l = *d.ledger[i];
        if (l.Kind == CDaifuku::kDeposit) money += l.Val;
        else if (l.Kind == CDaifuku::kWithdrawal) money -= l.Val;
    }
    for (INT_PTR i = 0; i < d.creditAccounts.GetSize(); ++i) money -= d.creditAccounts[i]->collectedAmount;
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (!d.remittances[i]->IsSent()) money -= (LONGLONG)d.remittances[i]->Val + d.remittances[i]->Fee;
    return money;
}

}  // namespace

// January bills the fee and 甲社 (30,440), February the fee alone (10,000); the client has paid
// 20,000, which pays neither.
class DepositBox : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        Claim(1, "甲社", 440);
        Plan(0, 2024, 1, {10000, 10000, 10000});
        Plan(1, 2024, 1, {20000});
        cust.Demand.extendedBilling = 1;
        cust.Demand.PayDay = "末";
        CAppInvoiceCounter counter;
        for (int m : {1, 2}) EXPECT_NE(CreateMonthlyBill(cust, CDate(2024, m, 1), CDate(2024, m, 1), counter), nullptr);
        EXPECT_EQ(PostReceipt(cust, CDate(2024, 2, 10), 20000, CObvention::kTransfer, "", ""), 0);
        EXPECT_EQ(cust.Demand.Azukarikin, 20000);
    }
    CMenuDemandDemand& Page() { return *dynamic_cast<CMenuDemandDemand*>(host->CurrentPage()); }
    // The page left as a clerk leaves it: another tab chosen, or the menu closing (it stores the page).
    void Leave(bool closing) {
        if (closing) {
            host->SaveActivePage();
            host->DestroyWindow();
            host.reset();
        } else {
            CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
        }
    }
    CMenuDemandDemand& Reopen(bool closing) {
        if (closing) return Open<CMenuDemandDemand>(1);
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 1);
        return Page();
    }
    // After a command: the box shows the deposit the case holds, and leaving the page keeps it, the
    // deposit the ledger holds.
    void ShownAndKeptOnLeaving(CMenuDemandDemand& page, bool closing, int deposit) {
        EXPECT_EQ(cust.Demand.Azukarikin, deposit);
        EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DEPOSIT), FormatAmountInt(deposit));
        Leave(closing);
        EXPECT_EQ(cust.Demand.Azukarikin, deposit);
        EXPECT_EQ(DepositByTheLedger(cust), deposit);
    }
    void MarkPaid(CMenuDemandDemand& page, int row) {
        page.HistoryGrid().SetSelRow(row);
        Ui().AnswerPopupMenu(CMenuDemandDemand::IDC_MARK_PAID);
        page.OnRclickHistory();
        CUiDriver::Pump();
    }
};

// Each command that moves the money shows the deposit it left, and leaving the page, by another tab
// or by closing the menu, stores nothing the clerk did not type: the case's deposit stays the one
// the ledger holds.
TEST_F(DepositBox, EveryCommandShowsTheDepositItLeftAndLeavingKeepsIt) {
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing the menu" : "another tab");
        CCust start;
        start.CopyFrom(cust);
        CMenuDemandDemand* page = &Open<CMenuDemandDemand>(1);
        EXPECT_EQ(Text(*page, CMenuDemandDemand::IDC_DEPOSIT), "20,000");

        // 入金済みにする on January: its receipt and the 20,000 held pay January and February.
        MarkPaid(*page, 2);
        ASSERT_TRUE(cust.Demand.bills[0]->IsPaid());
        ASSERT_TRUE(cust.Demand.bills[1]->IsPaid());
        ShownAndKeptOnLeaving(*page, closing, 10000);

        // 詳細: paid January's 甲社 line lowered to 19,000 gives 1,000 back to the deposit.
        page = &Reopen(closing);
        Ui().OnDialog(CBillMonthDlg::IDD, [](CDialogDriver& d) {
            Ui().OnDialog(CBillDlg::IDD, [](CDialogDriver& line) {
                EXPECT_EQ(line.Text(CBillDlg::IDC_NAME), "甲社");
                line.SetText(CBillDlg::IDC_AMOUNT, "19,000");
                line.Click(IDOK);
            });
            static_cast<CFlxGrid*>(d.Item(CBillMonthDlg::IDC_LINES))->SetSelRow(2);
            d.Click(CBillMonthDlg::IDC_EDIT);
            d.Click(IDOK);
        });
        page->HistoryGrid().SetSelRow(2);
        page->OnBillDetail();
        ShownAndKeptOnLeaving(*page, closing, 11000);

        // 請求済にする makes March; 削除 takes it off again: the deposit stays as it was.
        page = &Reopen(closing);
        CDialogDriver(*page).Click(CMenuDemandDemand::IDC_MARK_BILLED);
        ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
        page->HistoryGrid().SetSelRow(1);
        Ui().AnswerMessageBox(IDYES);
        page->OnDeleteBill();
        ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
        ShownAndKeptOnLeaving(*page, closing, 11000);

        if (host) {
            host->DestroyWindow();
            host.reset();
        }
        cust.CopyFrom(start);
    }
}

// A figure the clerk typed is stored before a command moves the money, and the box then shows what
// the command left; a figure typed and left stays in its box through the commands that move nothing,
// and leaving stores it.
TEST_F(DepositBox, ATypedFigureIsStoredBeforeACommandMovesTheMoney) {
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CDialogDriver(page).SetText(CMenuDemandDemand::IDC_DEPOSIT, "15,000");
    // The receipt of 30,440 and the 15,000 typed pay January and February, 5,000 left.
    MarkPaid(page, 2);
    EXPECT_TRUE(cust.Demand.bills[1]->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 5000);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DEPOSIT), "5,000");

    CDialogDriver(page).SetText(CMenuDemandDemand::IDC_DEPOSIT, "7,000");
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_MARK_BILLED);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DEPOSIT), "7,000");
    EXPECT_EQ(cust.Demand.Azukarikin, 5000);
    host->SaveActivePage();
    EXPECT_EQ(cust.Demand.Azukarikin, 7000);
}

// 状態, 請求額 and 支払期限 follow this month's invoice when 請求済にする makes it and when a receipt
// pays it.
TEST_F(BillingPages, StateFollowsThisMonthsInvoice) {
    Plan(0, 2024, 3, {10000, 10000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "25";
    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_STATE), "請求書未作成");
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_MARK_BILLED);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_STATE), "請求書発行済み");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_AMOUNT), "10,000");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_DUE), FormatDate(CDate(2024, 3, 25)));

    Ui().OnDialog(CReceiptsDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CReceiptsDlg::IDC_AMOUNT), "10,000");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
    ASSERT_TRUE(cust.Demand.bills[0]->IsPaid());
    EXPECT_TRUE(CUiDriver::PumpUntil([&] { return Text(page, CMenuDemandDemand::IDC_STATE) == "入金済み"; }, 30000))
        << Text(page, CMenuDemandDemand::IDC_STATE);
}

// Money held for a creditor whose plan 請求予定をクリア took pays no invoice: the preview counts it no
// more than the invoice does, and 請求済にする then makes the invoice the preview showed. January
// (the fee and 甲社, 30,440) was paid and 甲社's plan cleared, so its 20,440 waits for a plan;
// February bills the fee alone and is open.
TEST_F(BillingPages, PreviewCountsOnlyTheDepositThatPaysInvoices) {
    Claim(1, "甲社", 440);
    Plan(0, 2024, 1, {10000, 10000, 10000});
    Plan(1, 2024, 1, {20000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.PayDay = "末";
    CAppInvoiceCounter counter;
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 1, 1), CDate(2024, 1, 1), counter), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 31), 30440, CObvention::kTransfer, "", ""), 1);
    ClearCreditorPlans(cust);
    ASSERT_EQ(cust.Demand.Azukarikin, 20440);
    ASSERT_EQ(SpendableDeposit(cust), 0);
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 2, 1), CDate(2024, 2, 1), counter), nullptr);

    CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
    CFlxGrid& g = page.CurrentGrid();
    ASSERT_EQ(g.rows, 4);
    EXPECT_EQ(Cell(g, 2, 0), "令和6年2月分未納分");
    EXPECT_EQ(Cell(g, 2, 1), "10,000");
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_AMOUNT), "20,000");
    CDialogDriver(page).Click(CMenuDemandDemand::IDC_MARK_BILLED);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 3);
    EXPECT_EQ(cust.Demand.bills[2]->Val, 20000);
    EXPECT_EQ(Text(page, CMenuDemandDemand::IDC_AMOUNT), "20,000");
}

// A receipt that pays no invoice is held, and its ledger line says what for with the remark the
// receipt dialog composed, or what the clerk wrote there; with no remark it says it is held.
TEST_F(DepositBox, AReceiptThatPaysNoInvoiceNamesWhatItIsFor) {
    const struct {
        const char* remark;  // typed after the amount; null keeps the one composed
        const char* line;
    } cases[] = {{nullptr, "令和6年2月分迄\\20,440の内金として(残金\\15,440)"}, {"分割の一部", "分割の一部"}, {"", "預り金"}};
    for (const auto& c : cases) {
        CCust start;
        start.CopyFrom(cust);
        CMenuDemandDemand& page = Open<CMenuDemandDemand>(1);
        Ui().OnDialog(CReceiptsDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CReceiptsDlg::IDC_DATE, "2024/3/15");
            d.SetText(CReceiptsDlg::IDC_AMOUNT, "5,000");
            static_cast<CEdit*>(d.Item(CReceiptsDlg::IDC_AMOUNT))->NotifyCommand(EN_KILLFOCUS);
            EXPECT_EQ(d.Text(CReceiptsDlg::IDC_REMARK), "令和6年2月分迄\\20,440の内金として(残金\\15,440)");
            if (c.remark) d.SetText(CReceiptsDlg::IDC_REMARK, c.remark);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuDemandDemand::IDC_RECEIPT);
        const CDemand& dm = cust.Demand;
        EXPECT_EQ(dm.Azukarikin, 25000);
        ASSERT_EQ(dm.receipts.GetSize(), 2);
        const INT_PTR line = FindReceiptLedgerLine(cust, *dm.receipts[1]);
        ASSERT_GE(line, 0);
        EXPECT_EQ(dm.ledger[line]->Comment, c.line);
        host->DestroyWindow();
        host.reset();
        cust.CopyFrom(start);
    }
}

TEST_F(BillingPages, ReceiptPageListsNewestFirstAndTakesTheSelectedOneBack) {
    Plan(0, 2024, 1, {10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    {
        CAppInvoiceCounter counter;
        for (int m : {1, 2}) ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 3, 1), CDate(2024, m, 1), counter), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 2, 20), 20000, CObvention::kTransfer, "まとめて", ""), 1);
        ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2024, 3, 10), 10000, CObvention::kBroughtIn, "", ""), 1);
    }
    const CString both = cust.Demand.receipts[0]->Name;
    ASSERT_EQ(cust.Demand.receipts[0]->Number, "00000001,00000002");
    CMenuDemandReceipt& page = Open<CMenuDemandReceipt>(3);
    CFlxGrid& g = page.Grid();
    ASSERT_EQ(g.rows, 3);
    std::vector<CString> header, newest, older;
    for (int c = 0; c < g.cols; ++c) {
        header.push_back(Cell(g, 0, c));
        newest.push_back(Cell(g, 1, c));
        older.push_back(Cell(g, 2, c));
    }
    EXPECT_EQ(header, (std::vector<CString>{"伝票番号", "摘要", "入金日", "入金方法", "入金額", "備考"}));
    EXPECT_EQ(newest, (std::vector<CString>{"00000003", cust.Demand.bills[2]->Name, FormatDate(CDate(2024, 3, 10)),
                                            "持参", "10,000", ""}));
    EXPECT_EQ(older, (std::vector<CString>{"00000001,00000002", both, FormatDate(CDate(2024, 2, 20)), "振込",
                                           "20,000", "まとめて"}));

    // Nothing selected: nothing asked.
    g.SetSelRow(0);
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    EXPECT_TRUE(Ui().MessageBoxes().empty());

    g.SetSelRow(2);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              FormatDate(CDate(2024, 2, 20)) + "の入金 20,000円（" + both + "）を取り消します。\n取り消してもよろしいですか？");
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 2);

    g.SetSelRow(2);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(cust.Demand.receipts[0]->Number, "00000003");
    // Both invoices the receipt paid are open again; the later one stays paid.
    EXPECT_FALSE(cust.Demand.bills[0]->IsPaid());
    EXPECT_FALSE(cust.Demand.bills[1]->IsPaid());
    EXPECT_TRUE(cust.Demand.bills[2]->IsPaid());
    EXPECT_NE(cust.caseLog.Find("[入金取消]伝票番号00000001,00000002 金額20,000円"), -1);
    EXPECT_TRUE(cust.IsModified());
    ASSERT_EQ(g.rows, 2);
    EXPECT_EQ(Cell(g, 1, 0), "00000003");
    // The row the cancelled receipt stood on is not taken for the next one.
    const size_t asked = Ui().MessageBoxes().size();
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    EXPECT_EQ(Ui().MessageBoxes().size(), asked);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
}

// Every cell of the receipt list shows whole, also in the larger grid font a user may choose.
TEST_F(BillingPages, ReceiptCellsShowWholeAtEveryGridFontSize) {
    Plan(0, 2026, 9, {10000, 10000});
    {
        CAppInvoiceCounter counter;
        ASSERT_NE(CreateMonthlyBill(cust, CDate(2026, 10, 1), CDate(2026, 10, 1), counter), nullptr);
        ASSERT_EQ(PostReceipt(cust, CDate(2026, 10, 20), 1234567, CObvention::kTransfer, "", ""), 1);
    }
    const int savedPoint = AppServices().gridPoint;
    for (int point : {12, 16, 20}) {
        AppServices().gridPoint = point;
        CMenuDemandReceipt& page = Open<CMenuDemandReceipt>(3);
        CFlxGrid& g = page.Grid();
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c) EXPECT_TRUE(g.CellFits(r, c)) << point << " pt: " << Cell(g, r, c);
    }
    AppServices().gridPoint = savedPoint;
}

TEST_F(BillingPages, ScheduleGridShowsFeesTotalsAndStates) {
    Claim(1, "甲社", 525);
    Plan(1, 2020, 4, {30000, 30000, 0});
    Plan(0, 2020, 5, {10000});
    cust.Demand.plans[0]->monthFlags[0] = 1 | 2;
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    CFlxGrid& g = page.Grid();
    ASSERT_EQ(g.cols, 4);
    ASSERT_EQ(g.rows, 5);
    EXPECT_EQ(Cell(g, 0, 0), "債権者名");
    EXPECT_EQ(Cell(g, 0, 2), "甲社");
    EXPECT_EQ(Cell(g, 0, 3), "報酬");
    EXPECT_EQ(Cell(g, 1, 2), "61,050");
    EXPECT_EQ(Cell(g, 1, 1), "71,050");
    EXPECT_EQ(Cell(g, 2, 2), "30,525");
    EXPECT_EQ(Back(g, 2, 2), (COLORREF)0xFFCAFF);
    EXPECT_EQ(Cell(g, 4, 2), "0");
    EXPECT_EQ(Cell(g, 2, 3), "");
    EXPECT_EQ(Cell(g, 3, 1), "40,525");
    EXPECT_EQ(Cell(g, 2, 0), CString::Printf("1(%s年 4月)", FormatEraYear(2020).GetString()));
    EXPECT_EQ(cust.Demand.plans[0]->amount, 61050);
    SetProgramFolderForTest("");
    ShotPage(page, "demandreal.png");
    EXPECT_TRUE(cust.flags & CCust::flagPlanProposalMade);
}

TEST_F(BillingPages, ScheduleTotalChangesFromTheEnd) {
    struct Case {
        const char* total;
        std::vector<int> entries;
    };
    const Case cases[] = {{"240", {100, 100, 40}}, {"350", {100, 100, 100, 50}}, {"180", {100, 80}}};
    Claim(1, "甲社");
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    for (const Case& c : cases) {
        cust.Demand.plans.DeleteAll();
        Plan(1, 2024, 3, {100, 100, 30}, 0);
        page.SetupGrid();
        page.FillGrid();
        Ui().OnDialog(CChangeCredit::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CChangeCredit::IDC_TOTAL), "230");
            d.SetText(CChangeCredit::IDC_TOTAL, c.total);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(1, 2);
        const CHensaiPlan& p = *cust.Demand.plans[0];
        std::vector<int> got(p.monthAmounts.GetData(), p.monthAmounts.GetData() + p.monthAmounts.GetSize());
        EXPECT_EQ(got, c.entries) << c.total;
    }
    EXPECT_NE(cust.caseLog.Find("請求総額を230円から180円に変更"), -1);
}

// A plan whose months an older program let add up past what the total box holds: confirmed as
// shown, the total it could not show changes nothing.
TEST_F(BillingPages, PlanTotalConfirmedAsShownChangesNothing) {
    Claim(1, "甲社");
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    cust.Demand.plans.DeleteAll();
    CHensaiPlan* p = Plan(1, 2024, 3, {}, 0);
    for (int a : {2000000000, 2000000000, 5}) {
        p->monthAmounts.Add(a);
        p->monthFlags.Add(0);
    }
    p->times = 3;
    page.SetupGrid();
    page.FillGrid();
    const CString log = cust.caseLog;
    bool opened = false;
    Ui().OnDialog(CChangeCredit::IDD, [&opened](CDialogDriver& d) {
        opened = true;
        EXPECT_EQ(d.Text(CChangeCredit::IDC_TOTAL), "2,147,483,647");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(1, 2);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    std::vector<int> got(p->monthAmounts.GetData(), p->monthAmounts.GetData() + p->monthAmounts.GetSize());
    EXPECT_EQ(got, (std::vector<int>{2000000000, 2000000000, 5}));
    EXPECT_EQ(cust.caseLog, log);
}

TEST_F(BillingPages, ScheduleRefusesCorrectionsWithoutExtendedBillingAndClearsOnSwitchOff) {
    Claim(1, "甲社");
    Plan(1, 2024, 3, {100});
    auto* bill = new CBillMonth;
    cust.Demand.bills.Add(bill);
    cust.Demand.Azukarikin = 500;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    page.OnGridDoubleClick(2, 2);
    EXPECT_EQ(Ui().LastMessageBoxText(), "拡張された請求＆入金が利用可能になっていません");

    CDialogDriver(page).Check(CMenuDemandReal::IDC_EXTENDED);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Check(CMenuDemandReal::IDC_EXTENDED, false);
    EXPECT_EQ(Ui().LastMessageBoxText(), "拡張された請求＆入金関係のデータをクリアしますか？");
    EXPECT_EQ(cust.Demand.plans.GetSize(), 0);
    EXPECT_EQ(cust.Demand.bills.GetSize(), 0);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_TRUE(cust.IsModified());

    CDialogDriver(page).SetText(CMenuDemandReal::IDC_PAYDAY, "２５");
    cust.version = 11;
    host->SaveActivePage();
    EXPECT_EQ(cust.Demand.PayDay, "25");
    EXPECT_EQ(cust.Demand.extendedBilling, 0);
    EXPECT_EQ(cust.version, 12);
}

// The pay day of 請求予定 is a day of the month or 末: anything else is refused where it was typed,
// with one message, the page kept with the text and the case's pay day unchanged.
TEST_F(BillingPages, PayDayOutsideTheMonthIsRefusedOnThePage) {
    cust.Demand.PayDay = "27";
    const struct {
        const char* typed;
        const char* stored;  // nullptr: refused
    } cases[] = {{"99999999999999", nullptr}, {"0", nullptr}, {"32", nullptr}, {"abc", nullptr}, {"-1", nullptr},
                 {"31", "31"},  {"１", "1"},   {"末", "末"}, {" 15 ", "15"}};
    for (const auto& c : cases) {
        CMenuDemandReal& page = Open<CMenuDemandReal>(0);
        Ui().Reset();
        CDialogDriver(page).SetText(CMenuDemandReal::IDC_PAYDAY, c.typed);
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 1);
        if (c.stored) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << c.typed;
            CString stored = cust.Demand.PayDay;
            EXPECT_EQ(stored.Trim(), c.stored) << c.typed;
            cust.Demand.PayDay = "27";
            continue;
        }
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << c.typed;
        EXPECT_EQ(Ui().LastMessageBoxText(), "支払期日は、1から31までの日か「末」で入力してください。");
        EXPECT_EQ(host->CurrentTab(), 0) << c.typed;
        EXPECT_EQ(CDialogDriver(page).Text(CMenuDemandReal::IDC_PAYDAY), c.typed);
        EXPECT_EQ(cust.Demand.PayDay, "27") << c.typed;
        // Stored by the menu's close: still refused, the case keeps its pay day.
        host->SaveActivePage();
        EXPECT_EQ(cust.Demand.PayDay, "27") << c.typed;
    }
}

TEST_F(BillingPages, ScheduleStartYearAsTyped) {
    Claim(1, "甲社");
    Plan(1, 2024, 3, {100});
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    struct Case {
        const char* year;
        const char* month;
        int wantYear, wantMonth;
        const char* message;
    };
    const Case cases[] = {{"令和7", "4", 2025, 4, nullptr}, {"H30", "12", 2018, 12, nullptr},
                          // Refused in the editor, which stays open: Cancel leaves the plan's start.
                          {"1960", "2", 2018, 12, "年の指定に誤りがあります"}};
    for (const Case& c : cases) {
        Ui().OnDialog(CPlanYYMM::IDD, [&](CDialogDriver& d) {
            d.SetText(CPlanYYMM::IDC_YEAR, c.year);
            d.SelectString(CPlanYYMM::IDC_MONTH, c.month);
            d.Click(IDOK);
            if (d.Dialog().IsEnded()) return;
            EXPECT_EQ(d.Text(CPlanYYMM::IDC_YEAR), CString(c.year));
            d.Click(IDCANCEL);
        });
        const size_t boxes = Ui().MessageBoxes().size();
        page.SetPlanStart(*cust.Demand.plans[0]);
        EXPECT_EQ(cust.Demand.plans[0]->startYear, c.wantYear) << c.year;
        EXPECT_EQ(cust.Demand.plans[0]->startMonth, c.wantMonth) << c.year;
        if (c.message) EXPECT_EQ(Ui().LastMessageBoxText(), c.message);
        else EXPECT_EQ(Ui().MessageBoxes().size(), boxes);
    }
}

TEST_F(BillingPages, AlertPageRecordsAPromiseAndKeepsTheLogOnLeaving) {
    cust.caseLog = "古い行\r\n";
    CMenuDemandAlart& page = Open<CMenuDemandAlart>(5);
    EXPECT_EQ(Text(page, CMenuDemandAlart::IDC_DAYS), "なし");
    page.OnClearAlert();
    EXPECT_EQ(Ui().LastMessageBoxText(), "アラートは設定されていません。\n通常の滞納関係は自動で設定されます。");

    Ui().OnDialog(CAddMemoCust::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "メモの追加");
        EXPECT_EQ(d.Text(CAddMemoCust::IDC_DATE), FormatDate(CDate(2024, 3, 22)));
        d.SetText(CAddMemoCust::IDC_MEMO, "3万円");
        d.Select(CAddMemoCust::IDC_CHOICE, 0);
        d.Click(IDOK);
    });
    page.OnAddMemo();
    EXPECT_EQ(cust.Demand.alertSet, 1);
    EXPECT_EQ(cust.Demand.alertKind, CDemand::kAlertDemand);
    EXPECT_TRUE(cust.Demand.alertDate.IsEqual(CDate(2024, 3, 22)));
    EXPECT_EQ(page.Status().text, FormatDate(CDate(2024, 3, 22)) + "までに3万円支払う");
    EXPECT_EQ(cust.caseLog.Find("★[債務者]("), 0);

    CDialogDriver(page).SetText(CMenuDemandAlart::IDC_LOG, "書き換えた記録");
    CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
    EXPECT_EQ(cust.caseLog, "書き換えた記録");
    EXPECT_EQ(host->CurrentTab(), 0);
}

// The log box cannot take out the record that a statement row's money was taken back: written over,
// the log keeps it at its oldest end, and the row stays left to the clerk when the statement comes again.
TEST_F(BillingPages, LogBoxKeepsTheRecordOfMoneyTakenBack) {
    const CString record = "(2024/03/20 10:00)に" + DepositTakenBackLogLine(165000, "入金消込 20240301 照会0001 ﾔﾏﾀﾞ ﾀﾛｳ 165000円");
    cust.caseLog = "新しい行\r\n" + record + "\r\n古い行\r\n";
    CMenuDemandAlart& page = Open<CMenuDemandAlart>(5);
    CDialogDriver(page).SetText(CMenuDemandAlart::IDC_LOG, "書き換えた記録");
    CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
    EXPECT_EQ(cust.caseLog, "書き換えた記録\r\n" + record + "\r\n");
}

// A record whose payer the box shows otherwise than the log holds it (a line end in the field, a
// character of two codes, a byte of no character) stays once and as it stood when the clerk leaves
// the box as it was, and comes back whole when the clerk writes the box over: loaded again, the
// statement finds the row taken back.
TEST_F(BillingPages, LogBoxLeavesARecordItShowsOtherwiseAsItStood) {
    const char* const payers[] = {"ﾔﾏﾀﾞ\rﾀﾛｳ", "ﾔﾏﾀﾞ\r\nﾀﾛｳ", "ﾔﾏﾀﾞ\x80", "\xED\x40", "ﾔﾏﾀﾞ\r\n円の入金（ﾀﾛｳ"};
    for (size_t i = 0; i < std::size(payers); ++i) {
        SCOPED_TRACE(i);
        const CString record = "(2024/03/20 10:00)に" +
                               DepositTakenBackLogLine(165000, CString("入金消込 20240301 照会0001 ") + payers[i] + " 165000円");
        const CString log = "新しい行\r\n" + record + "\r\n古い行\r\n";
        cust.caseLog = log;
        Open<CMenuDemandAlart>(5);
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
        EXPECT_EQ(cust.caseLog, log);
        host->DestroyWindow();
        host.reset();

        CMenuDemandAlart& page = Open<CMenuDemandAlart>(5);
        CDialogDriver(page).SetText(CMenuDemandAlart::IDC_LOG, "書き換えた記録");
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
        EXPECT_EQ(cust.caseLog, "書き換えた記録\r\n" + record + "\r\n");
        host->DestroyWindow();
        host.reset();
    }
}

// The promised date emptied through アラートを修正 leaves the alert without one: the page, the next
// アラートを修正 and the alert rules no longer show or count the date taken away.
TEST_F(BillingPages, PromiseDateEmptiedThroughCorrectionLeavesNoDate) {
    cust.Demand.alertSet = 1;
    cust.Demand.alertKind = CDemand::kAlertNotice;
    cust.Demand.alertDate = CDate(2024, 3, 22);
    cust.Demand.alertMessage = "電話";
    CMenuDemandAlart& page = Open<CMenuDemandAlart>(5);
    for (const char* emptied : {"", "  "}) {
        SCOPED_TRACE(CString("[") + emptied + "]");
        cust.Demand.alertDate = CDate(2024, 3, 22);
        Ui().Reset();
        Ui().OnDialog(CAddMemoCust::IDD, [emptied](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CAddMemoCust::IDC_DATE), FormatDate(CDate(2024, 3, 22)));
            d.SetText(CAddMemoCust::IDC_DATE, emptied);
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuDemandAlart::IDC_MODIFY);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(cust.Demand.alertSet, 1);
        EXPECT_EQ(FormatDate(cust.Demand.alertDate), "");
        EXPECT_EQ(page.Status().text.Find(FormatDate(CDate(2024, 3, 22))), -1) << CString(page.Status().text);
        EXPECT_EQ(cust.caseLog.Left(cust.caseLog.Find("\r\n")).Find("まで"), -1);
        Ui().OnDialog(CAddMemoCust::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CAddMemoCust::IDC_DATE), "");
            d.Click(IDCANCEL);
        });
        CDialogDriver(page).Click(CMenuDemandAlart::IDC_MODIFY);
    }
}

TEST_F(BillingPages, AlertListChecksFiltersOpensAndExports) {
    // 2024-03-15: an invoice due on 3-12 is 3 days late; the other debtor promised to get in touch.
    CCust late, promised, quiet;
    late.Name = "遅延一郎";
    late.NumberID = "A-1";
    late.staffInCharge = "鈴木";
    late.Demand.PayDay = "12";
    auto* bill = new CBillMonth;
    bill->PayLimit = CDate(2024, 3, 12);
    late.Demand.bills.Add(bill);
    promised.Name = "約束花子";
    promised.Demand.alertSet = 1;
    promised.Demand.alertKind = CDemand::kAlertNotice;
    promised.Demand.alertDate = CDate(2024, 3, 16);
    promised.Demand.alertMessage = "電話";
    quiet.Name = "平穏";

    Ui().AnswerMessageBox(IDOK);
    RunAlertCheck({&quiet}, menu.MenuWindow());
    EXPECT_EQ(Ui().LastMessageBoxText(), "アラートはありません");

    std::vector<CCust*> opened;
    BillingServices().openCaseAtAlerts = [&](CCust& c, CWnd*) { opened.push_back(&c); };
    const CString csv = folder.Path() + "/list.csv";
    Ui().OnDialog(CAlartList::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "アラート一覧");
        auto& list = static_cast<CAlartList&>(d.Dialog());
        ASSERT_EQ(list.Grid().rows, 3);
        EXPECT_EQ(Cell(list.Grid(), 0, 2), "アラート内容");
        EXPECT_EQ(Cell(list.Grid(), 1, 0), "遅延一郎");
        EXPECT_EQ(Cell(list.Grid(), 1, 2), "支払期限までに入金がありません");
        EXPECT_EQ(Cell(list.Grid(), 2, 2), FormatDate(CDate(2024, 3, 16)) + " 電話");
        Ui().AnswerFileDialog(csv);
        d.Click(CAlartList::IDC_CSV);
        // A full disk is told as data not written; the file written before stays.
        Ui().AnswerFileDialog(csv);
        SetFileFaultForTest([](size_t) { return ENOSPC; });
        d.Click(CAlartList::IDC_CSV);
        SetFileFaultForTest({});
        EXPECT_EQ(Ui().LastMessageBoxText(), "データが書きこめません");
        d.Check(CAlartList::IDC_ARREARS, false);
        EXPECT_EQ(list.Grid().rows, 3);  // the arrears alert is set now: it waits for payment
        d.Check(CAlartList::IDC_PROMISES, false);
        EXPECT_EQ(list.Grid().rows, 1);
        d.Check(CAlartList::IDC_PROMISES);
        list.OpenRow(2);
        d.Click(IDOK);
    });
    RunAlertCheck({&late, &promised, &quiet}, menu.MenuWindow());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], &promised);
    EXPECT_EQ(late.Demand.alertSet, 1);
    const std::string bytes = ReadBytes(std::string(csv.GetString()));
    CString expected = kAlertListHeader;
    expected += BuildAlertListLine(late, "支払期限までに入金がありません", CDate(2024, 3, 15));
    expected += BuildAlertListLine(promised, FormatDate(CDate(2024, 3, 16)) + " 電話", CDate(2024, 3, 15));
    EXPECT_EQ(bytes, std::string(expected.GetString()));
    EXPECT_NE(expected.Find(",3,\"12\""), -1);
}

// The list can be made larger by the grip in its bottom-right corner; the list grows with it.
TEST_F(BillingPages, AlertListGrowsByItsSizeGrip) {
    CCust late;
    late.Name = "遅延一郎";
    late.Demand.alertSet = 1;
    late.Demand.alertKind = CDemand::kAlertNotice;
    late.Demand.alertDate = CDate(2024, 3, 16);
    Ui().OnDialog(CAlartList::IDD, [&](CDialogDriver& d) {
        auto& list = static_cast<CAlartList&>(d.Dialog());
        CGrippie& grip = list.Grip();
        ASSERT_TRUE(grip.GetSafeHwnd());
        EXPECT_TRUE(grip.IsWindowVisible());
        EXPECT_EQ(AfxGetWindowCursor(&grip), IDC_SIZENWSE);
        // Room to grow on the screen: the window is taken to its top-left corner first.
        CRect window;
        list.GetWindowRect(&window);
        list.MoveWindow(0, 0, window.Width(), window.Height());
        auto rectIn = [&](CWnd& w) {
            CRect r;
            w.GetWindowRect(&r);
            list.ScreenToClient(&r);
            return r;
        };
        CRect client, grid = rectIn(list.Grid());
        list.GetClientRect(&client);
        EXPECT_EQ(rectIn(grip), CRect(client.right - 11, client.bottom - 11, client.right, client.bottom));
        UiInput::Mouse(&grip, MouseAction::Press, CPoint(5, 5));
        UiInput::Mouse(&grip, MouseAction::Move, CPoint(65, 35), MK_LBUTTON);
        UiInput::Mouse(&grip, MouseAction::Release, CPoint(65, 35));
        CRect grown;
        list.GetClientRect(&grown);
        EXPECT_EQ(grown.Size(), CSize(client.Width() + 60, client.Height() + 30));
        EXPECT_EQ(rectIn(grip), CRect(grown.right - 11, grown.bottom - 11, grown.right, grown.bottom));
        EXPECT_EQ(rectIn(list.Grid()).Size(), CSize(grid.Width() + 60, grid.Height() + 30));
        d.Click(IDOK);
    });
    RunAlertCheck({&late}, menu.MenuWindow());
}

// A receipt dialog opens with an empty remark, whatever its amount would compose: the remark is
// composed only when the clerk leaves the amount.
TEST_F(BillingPages, ReceiptRemarkStartsEmpty) {
    Plan(0, 2024, 1, {10000, 10000, 10000, 10000});
    cust.Demand.extendedBilling = 1;
    CReceiptsDlg dlg;
    dlg.m_pCust = &cust;
    dlg.m_strDate = "2024/3/15";
    dlg.m_strAmount = "10,000";
    CString opened, left;
    Ui().OnDialog(CReceiptsDlg::IDD, [&](CDialogDriver& d) {
        CUiDriver::Pump();
        opened = d.Text(CReceiptsDlg::IDC_REMARK);
        static_cast<CEdit*>(d.Item(CReceiptsDlg::IDC_AMOUNT))->NotifyCommand(EN_KILLFOCUS);
        left = d.Text(CReceiptsDlg::IDC_REMARK);
        d.Click(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(opened, "");
    EXPECT_EQ(left, "令和6年3月分") << "composed once the amount is left";
}
