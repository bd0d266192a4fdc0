// The cash ledger page and its entry dialogs, and the accounting export, through the UI test driver.
#include <cerrno>
#include <tuple>
#include <vector>

#include "core/SafeFile.h"
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "core/Paths.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "workflows/billing/AccountingExport.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/Kamoku.h"
#include "workflows/billing/MoneyMoves.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"

using namespace billingpages;

namespace {

// Each test fills cust.Demand.ledger directly, opens the page and then works through its buttons,
// dialogs and message boxes. Ledger rows made this way leave Demand.Azukarikin as it is, so a test
// that checks the money held must set its starting value itself or expect just the change its own
// command makes.
class LedgerPage : public BillingPages {
protected:
    // Adds a line dated in March 2024 and hands back the pointer the ledger now holds, so a test
    // can set further fields such as Aite, kindText or TenkiFlag. Do not delete it. The defaults
    // give a cash line that is no advance.
    CDaifuku* Line(int kind, int day, int val, const char* text, BYTE account = CDaifuku::kCash, int advance = 0) {
        auto* l = new CDaifuku;
        l->Kind = (BYTE)kind;
        l->Date = CDate(2024, 3, day);
        l->Val = val;
        l->Comment = text;
        l->Account = account;
        l->TatekaeFlag = advance;
        cust.Demand.ledger.Add(l);
        // Lines of one day are ordered by their MyOrder, so the numbers are set again after each
        // addition, once the new line stands among the others of its day.
        NumberLedgerLinesPerDay(cust.Demand);
        return l;
    }
    // The page after its deferred refresh.
    void Settle(CMenuDemandHistory& page) {
        // Messages posted by the last command run first, then the list is filled again from the
        // ledger. Call this after a command that changes the ledger and before reading rows or
        // selecting one, or the grid may still show the earlier state.
        CUiDriver::Pump();
        page.RefreshList();
    }
    // Returns the text as shown, with its thousands separators, so expected values are strings
    // such as "54,000" and not numbers.
    static CString Balance(CMenuDemandHistory& page) {
        CString t;
        page.GetDlgItemText(CMenuDemandHistory::IDC_BALANCE, t);
        return t;
    }
    // The grid's rows as "date|in|out" of the day number.
    static std::vector<CString> Rows(CFlxGrid& g) {
        // Row 0 is the header, so reading starts at 1. An empty side keeps its bar: a deposit of
        // 50,000 reads "入金A|50,000|" and a payment of 3,000 reads "印紙代||3,000".
        std::vector<CString> rows;
        for (int r = 1; r < g.rows; ++r) rows.push_back(Cell(g, r, 8) + "|" + Cell(g, r, 1) + "|" + Cell(g, r, 2));
        return rows;
    }
};

}  // namespace

// Six lines cover each account and both transfer directions. A transfer touches two accounts, so
// it appears in the bank view and in the cash view with its sides exchanged, and in the full view
// on both sides at once.
TEST_F(LedgerPage, ViewsShowTheirLinesTransfersByDirectionAndTheRunningBalance) {
    Line(CDaifuku::kDeposit, 1, 50000, "入金A", CDaifuku::kBank);
    Line(CDaifuku::kDeposit, 2, 8000, "入金B", CDaifuku::kCash);
    Line(CDaifuku::kWithdrawal, 3, 3000, "印紙代", CDaifuku::kRevenueStamps, 1);
    Line(CDaifuku::kFromBank, 4, 10000, "引出");
    Line(CDaifuku::kToBank, 5, 2000, "預入");
    // TenkiFlag is set on the returned line to make this advance a billed one. The stamp payment
    // of the 3rd keeps it clear, so the two advances differ in colour and in column 6.
    Line(CDaifuku::kWithdrawal, 6, 1000, "切手代", CDaifuku::kPostage, 1)->TenkiFlag = 1;
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    CFlxGrid& g = page.Grid();
    EXPECT_EQ(Cell(g, 0, 8), "適要");
    struct View {
        int filter;
        std::vector<CString> rows;
        const char* balance;
    };
    // Balances by view: everything is 50,000 + 8,000 - 3,000 - 1,000 = 54,000, the transfers
    // cancelling out. Bank is 50,000 - 10,000 + 2,000 = 42,000, cash is 8,000 + 10,000 - 2,000 =
    // 16,000, postage is -1,000 and revenue stamps -3,000. The four accounts add up to 54,000
    // again, a quick check when a line is added here.
    const View views[] = {
        {0,
         {"入金A|50,000|", "入金B|8,000|", "印紙代||3,000", "引出|10,000|10,000", "預入|2,000|2,000", "切手代||1,000"},
         "54,000"},
        {1, {"入金A|50,000|", "引出||10,000", "預入|2,000|"}, "42,000"},
        {2, {"入金B|8,000|", "引出|10,000|", "預入||2,000"}, "16,000"},
        {3, {"切手代||1,000"}, "-1,000"},
        {4, {"印紙代||3,000"}, "-3,000"},
    };
    for (const View& v : views) {
        CDialogDriver(page).Select(CMenuDemandHistory::IDC_FILTER, v.filter);
        EXPECT_EQ(Rows(g), v.rows) << v.filter;
        EXPECT_EQ(Balance(page), v.balance) << v.filter;
    }
    // The loop ends on the revenue stamp view, which has a single line. Rows 3 and 6 below are
    // positions in the full list, so the filter must go back to 0 first.
    CDialogDriver(page).Select(CMenuDemandHistory::IDC_FILTER, 0);
    // An advance not yet billed is yellow, a billed one grey.
    EXPECT_EQ(Back(g, 3, 0), RGB(255, 255, 192));
    EXPECT_EQ(Back(g, 6, 0), RGB(192, 192, 192));
    EXPECT_EQ(Cell(g, 3, 5), "○");
    EXPECT_EQ(Cell(g, 6, 6), "○");
    SetProgramFolderForTest("");
    ShotPage(page, "demandhistory.png");
    // A changed column width is stored when the page is left, which the tab change brings about.
    // Reading the setting before that would not show the new width.
    g.SetColWidth(1, 1500);
    CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 1);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("daifuku_col", "Col1", 0), 1500u);
}

// With no lines the grid still has its header row and the balance reads "0", not an empty text.
// Correct and delete must then return without a question, as no line belongs to a selection.
TEST_F(LedgerPage, EmptyLedgerShowsTheHeaderAndZero) {
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    EXPECT_EQ(page.Grid().rows, 1);
    EXPECT_EQ(Balance(page), "0");
    // Commands on no row do nothing.
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(LedgerPage, NewDepositPaymentAndTransferThroughTheirDialogs) {
    Claim(1, "甲社");
    // Claim 0 is the office's own plan. Its downPayment of 30,000 is what the dialog offers when
    // 報酬の頭金 is chosen.
    Plan(0, 2024, 3, {10000})->downPayment = 30000;
    // 1 stands for the bank as the method used last and 0 for cash. The dialog must open with the
    // bank checked, and confirming it with cash must store 0.
    CSettingsStore::Instance().WriteProfileInt("env", "ReceiptsDefault", 1);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    Ui().OnDialog(CNyukinDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "入金");
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_DATE), FormatDate(CDate(2024, 3, 15)));
        EXPECT_TRUE(d.IsChecked(CNyukinDlg::IDC_BANK));  // the method used last
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_SOURCE), "債務者");
        d.Select(CNyukinDlg::IDC_KIND, 1);  // 報酬の頭金
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_AMOUNT), "30,000");
        d.Select(CNyukinDlg::IDC_KIND, 7);  // 利息
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_SOURCE), "銀行");
        // The kind is set back from 利息 so that the line is stored as 報酬の頭金. The source has to
        // return from 銀行 to 債務者 with it, which the check of Aite at the end relies on.
        d.Select(CNyukinDlg::IDC_KIND, 1);
        d.SetText(CNyukinDlg::IDC_COMMENT, "頭金");
        d.Check(CNyukinDlg::IDC_CASH);
        SetProgramFolderForTest("");
        ShotPage(d.Dialog(), "nyukin.png");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DEPOSIT);
    // The default of 9 is neither method, so a missing setting cannot pass for cash.
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("env", "ReceiptsDefault", 9), 0u);
    Ui().OnDialog(CSoukinDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "送金（出金）");
        auto* items = dynamic_cast<CComboBox*>(d.Item(CSoukinDlg::IDC_COMMENT));
        ASSERT_NE(items, nullptr);
        ASSERT_EQ(items->GetCount(), 6);  // no KAMOKU.LST: the built-in items
        EXPECT_EQ(items->GetLBText(3), "切手代");
        auto* payees = dynamic_cast<CComboBox*>(d.Item(CSoukinDlg::IDC_PAYEE));
        ASSERT_NE(payees, nullptr);
        EXPECT_EQ(payees->GetLBText(0), "事務所");
        d.SetText(CSoukinDlg::IDC_AMOUNT, "1,200");
        d.Select(CSoukinDlg::IDC_COMMENT, 3);
        EXPECT_EQ(d.Text(CSoukinDlg::IDC_COMMENT), "切手代");
        // The test does not touch the advance box: choosing the postage account has to check it,
        // and the stored line then carries TatekaeFlag 1.
        d.Check(CSoukinDlg::IDC_POSTAGE);
        EXPECT_TRUE(d.IsChecked(CSoukinDlg::IDC_ADVANCE));
        d.SetText(CSoukinDlg::IDC_PAYEE, "郵便局");
        ShotPage(d.Dialog(), "soukin.png");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_PAYMENT);
    Ui().OnDialog(CFurikae::IDD, [](CDialogDriver& d) {
        // Unlike the deposit dialog, which opens with 2024/3/15, the transfer dialog opens without
        // a date, so one has to be typed before OK is accepted.
        EXPECT_EQ(d.Text(CFurikae::IDC_DATE), "");
        d.SetText(CFurikae::IDC_DATE, "2024/3/10");
        d.SetText(CFurikae::IDC_AMOUNT, "5000");
        d.Check(CFurikae::IDC_IN);
        ShotPage(d.Dialog(), "furikae.png");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_TRANSFER);
    Settle(page);

    const auto& ledger = cust.Demand.ledger;
    // The ledger is kept in date order, not in order of entry. The transfer was entered last but
    // is dated the 10th, so it stands first, ahead of the deposit of the 15th and the payment.
    ASSERT_EQ(ledger.GetSize(), 3);
    EXPECT_EQ(ledger[0]->Kind, CDaifuku::kToBank);
    EXPECT_EQ(ledger[0]->kindText, "預け入れ");
    EXPECT_EQ(ledger[1]->Kind, CDaifuku::kDeposit);
    EXPECT_EQ(ledger[1]->Val, 30000);
    EXPECT_EQ(ledger[1]->Account, CDaifuku::kCash);
    EXPECT_EQ(ledger[1]->kindText, "報酬の頭金");
    EXPECT_EQ(ledger[1]->Aite, "債務者");
    EXPECT_EQ(ledger[2]->Kind, CDaifuku::kWithdrawal);
    EXPECT_EQ(ledger[2]->Account, CDaifuku::kPostage);
    EXPECT_EQ(ledger[2]->TatekaeFlag, 1);
    EXPECT_EQ(ledger[2]->Aite, "郵便局");
    // The money held follows the deposit of 30,000 alone. Neither the postage payment of 1,200 nor
    // the transfer of 5,000 changes it, so it is not the same figure as the page's balance.
    EXPECT_EQ(cust.Demand.Azukarikin, 30000);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(page.Grid().rows, 4);
}

// A date that does not read, or none, is refused inside 入金, 出金 and 振替, the entry kept for
// correcting; corrected, the line is made with it.
TEST_F(LedgerPage, EntryDateThatDoesNotReadIsRefusedInItsDialog) {
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    // The three dialogs share one course of steps, so the table holds the button that opens each
    // and the control ids of its date and amount.
    const struct {
        const char* name;
        UINT dialog, button;
        int date, amount;
    } entries[] = {{"入金", CNyukinDlg::IDD, CMenuDemandHistory::IDC_DEPOSIT, CNyukinDlg::IDC_DATE, CNyukinDlg::IDC_AMOUNT},
                   {"出金", CSoukinDlg::IDD, CMenuDemandHistory::IDC_PAYMENT, CSoukinDlg::IDC_DATE, CSoukinDlg::IDC_AMOUNT},
                   {"振替", CFurikae::IDD, CMenuDemandHistory::IDC_TRANSFER, CFurikae::IDC_DATE, CFurikae::IDC_AMOUNT}};
    // Counts the lines accepted so far. It must stay the same through the three bad dates of an
    // entry and rise by one when the corrected date is taken.
    INT_PTR lines = 0;
    for (const auto& e : entries) {
        // The three cases are no text at all, digits in the shape of a date that name no day, and
        // words.
        for (const char* bad : {"", "99999/13/0", "いつか"}) {
            // Clears the message boxes counted so far, so that the check for exactly one box below
            // concerns this bad date alone.
            Ui().Reset();
            bool stayed = false;
            Ui().OnDialog(e.dialog, [&](CDialogDriver& d) {
                d.SetText(e.date, bad);
                d.SetText(e.amount, "3,000");
                d.Click(IDOK);
                // The state is taken inside the handler, while the dialog still exists. As stayed
                // starts false, the check after the click also fails if the dialog never opened.
                stayed = !d.Dialog().IsEnded();
                EXPECT_EQ(d.Text(e.date), bad) << e.name;
                EXPECT_EQ(d.Text(e.amount), "3,000") << e.name;
                // A refused dialog is still open and the button's click waits for it, so the
                // handler has to close it.
                d.Click(IDCANCEL);
            });
            CDialogDriver(page).Click(e.button);
            EXPECT_TRUE(stayed) << e.name << " [" << bad << "]";
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << e.name << " " << bad;
            EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
            EXPECT_EQ(cust.Demand.ledger.GetSize(), lines) << e.name << " " << bad;
        }
        // The same dialog is first refused and then accepted. Just the date is typed again, so the
        // amount of 3,000 in the new line shows that the entry survived the refusal.
        Ui().OnDialog(e.dialog, [&](CDialogDriver& d) {
            d.SetText(e.date, "99999/13/0");
            d.SetText(e.amount, "3,000");
            d.Click(IDOK);
            d.SetText(e.date, "2024/3/10");
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(e.button);
        ASSERT_EQ(cust.Demand.ledger.GetSize(), ++lines) << e.name;
        EXPECT_TRUE(cust.Demand.ledger[lines - 1]->Date.IsEqual(CDate(2024, 3, 10))) << e.name;
        EXPECT_EQ(cust.Demand.ledger[lines - 1]->Val, 3000) << e.name;
    }
}

// Choosing a kind fills the amount from the plans or the fee calculation, and choosing a creditor
// as the source fills it from the settlement plan. Everything happens in one dialog that is
// cancelled, so the order of the selections matters: each starts from the amount the one before
// left.
TEST_F(LedgerPage, DepositKindsFillTheirAmounts) {
    Claim(1, "甲社");
    Claim(2, "乙社");
    Plan(1, 2024, 3, {300000});
    Plan(2, 2024, 3, {10000, 10000})->downPayment = 20000;
    // A discount is stored as a negative cost item. For kind 6 the dialog offers 200,000 less the
    // 着手金 of 50,000 and less the 値引 of 10,000, which is 140,000.
    for (auto [n, a] : {std::pair{"報酬", 200000}, {"着手金", 50000}, {"値引", -10000}}) {
        auto* c = new CCostItem;
        c->name = n;
        c->amount = a;
        cust.FeeCalc.costItems.Add(c);
    }
    // A negative amount in a settlement plan is money the creditor pays back. It stands in
    // PlanList, not among the billing plans, and the dialog shows it without its sign, as 120,000.
    auto* refund = new CHensaiPlan;
    refund->claimId = 2;
    refund->amount = -120000;
    cust.PlanList.Add(refund);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    Ui().OnDialog(CNyukinDlg::IDD, [](CDialogDriver& d) {
        struct Kind {
            int index;
            const char* amount;
        };
        // 7 is an amount no plan or cost item here could give, so finding it again shows that the
        // kind left the field alone.
        d.SetText(CNyukinDlg::IDC_AMOUNT, "7");
        d.Select(CNyukinDlg::IDC_KIND, 1);  // 報酬の頭金: no office plan, the amount stays
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_AMOUNT), "7");
        // Kind 2 gives 乙社's downPayment of 20,000. Kind 3 gives 320,000, equal to the creditors'
        // monthly amounts of 300,000 + 10,000 + 10,000. Kind 6 gives the fee still open, 140,000.
        for (Kind k : {Kind{2, "20,000"}, Kind{3, "320,000"}, Kind{6, "140,000"}}) {
            d.Select(CNyukinDlg::IDC_KIND, k.index);
            EXPECT_EQ(d.Text(CNyukinDlg::IDC_AMOUNT), k.amount) << k.index;
        }
        d.Select(CNyukinDlg::IDC_KIND, 5);  // 過払返還金: the creditors become the sources
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_SOURCE), "甲社");
        d.Select(CNyukinDlg::IDC_SOURCE, 1);
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_AMOUNT), "140,000");  // an amount was there
        // Zero counts as no amount. The same creditor chosen again now fills in 120,000, where a
        // moment before the 140,000 already standing there was kept.
        d.SetText(CNyukinDlg::IDC_AMOUNT, "0");
        d.Select(CNyukinDlg::IDC_SOURCE, 1);
        EXPECT_EQ(d.Text(CNyukinDlg::IDC_AMOUNT), "120,000");
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DEPOSIT);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 0);
}

TEST_F(LedgerPage, CorrectionsKeepMethodAndSourceLogTheAmountAndRefuseAnUnreadableDate) {
    CDaifuku* d = Line(CDaifuku::kDeposit, 5, 10000, "返済原資", CDaifuku::kBank);
    d->Aite = "親族";
    d->kindText = "返済原資";
    // Set by hand to match the deposit added above. The correction changes the money held by the
    // difference, 12,000 - 10,000 = 2,000, so it has to start from 10,000 to end at 12,000.
    cust.Demand.Azukarikin = 10000;
    Line(CDaifuku::kWithdrawal, 6, 2000, "印紙代", CDaifuku::kRevenueStamps, 1);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    Ui().OnDialog(CNyukinDlg::IDD, [](CDialogDriver& dd) {
        EXPECT_TRUE(dd.IsChecked(CNyukinDlg::IDC_BANK));
        EXPECT_EQ(dd.Text(CNyukinDlg::IDC_SOURCE), "親族");
        EXPECT_EQ(dd.Text(CNyukinDlg::IDC_KIND), "返済原資");
        dd.SetText(CNyukinDlg::IDC_AMOUNT, "12,000");
        dd.SetText(CNyukinDlg::IDC_DATE, "2024/3/7");
        dd.Click(IDOK);
    });
    // The double click opens the correction of the selected line, the same dialog as for a new
    // deposit but filled from the line, including a source typed freely such as 親族.
    page.Grid().SetSelRow(1);
    CDialogDriver(page).DoubleClickRow(CBillingListPage::IDC_GRID, 0);
    Settle(page);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 2);
    // The corrected deposit moved behind the payment of the 6th; the money held follows it.
    EXPECT_EQ(cust.Demand.ledger[1]->Val, 12000);
    EXPECT_EQ(cust.Demand.ledger[1]->Aite, "親族");
    EXPECT_EQ(cust.Demand.Azukarikin, 12000);
    EXPECT_NE(cust.caseLog.Find("入金10,000円を12,000円に訂正"), -1);
    Ui().OnDialog(CSoukinDlg::IDD, [this](CDialogDriver& dd) {
        EXPECT_TRUE(dd.IsChecked(CSoukinDlg::IDC_REVENUE));
        EXPECT_TRUE(dd.IsChecked(CSoukinDlg::IDC_ADVANCE));
        // The date as the dialog shows it is kept, to be typed back after the refusal. The line's
        // date being the 6th afterwards also shows that the dialog can read its own date format.
        const CString date = dd.Text(CSoukinDlg::IDC_DATE);
        dd.SetText(CSoukinDlg::IDC_DATE, "3月の末");
        dd.SetText(CSoukinDlg::IDC_AMOUNT, "2,500");
        dd.Click(IDOK);
        // Refused where it was typed: the correction waits for a date that reads.
        EXPECT_EQ(Ui().LastMessageBoxText(), "日付の指定が不正です");
        EXPECT_FALSE(dd.Dialog().IsEnded());
        dd.SetText(CSoukinDlg::IDC_DATE, date);
        dd.Click(IDOK);
    });
    // Row 1 is the payment now: the deposit corrected to the 7th has moved behind it. Before that
    // correction row 1 was the deposit.
    page.Grid().SetSelRow(1);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
    EXPECT_TRUE(cust.Demand.ledger[0]->Date.IsEqual(CDate(2024, 3, 6)));
    EXPECT_EQ(cust.Demand.ledger[0]->Val, 2500);
    EXPECT_NE(cust.caseLog.Find("送金2,000円を2,500円に訂正"), -1);
}

// The correction of a line a remittance wrote (its payment or its 振込手数料) does not show the note
// about registering other payments; the correction of another payment does.
TEST_F(LedgerPage, TheOtherPaymentsNoteShowsOnlyForOtherPayments) {
    Claim(1, "甲社");
    CHensaiPlan* plan = Plan(1, 2024, 2, {20000, 20000});
    // The plan starts in February, so index 1 is March, the month named by planMonth and by the
    // text "甲社(2024-3)". All three have to agree for the line to be recognised as the one the
    // remittance wrote.
    plan->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
    auto* sent = new CSendPlan;
    sent->claimId = 1;
    sent->planMonth = CDate(2024, 3, 1);
    sent->Val = 20000;
    sent->Fee = 525;
    // Bit 0 of Status means sent. A remittance without it would have no payment or fee lines of
    // its own in the ledger.
    sent->Status = 1;
    cust.Demand.remittances.Add(sent);
    Line(CDaifuku::kWithdrawal, 4, 20000, "甲社(2024-3)", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 525, "振込手数料", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 5, 840, "切手代", CDaifuku::kPostage, 1);
    const struct {
        int row;
        bool note;
    } rows[] = {{1, false}, {2, false}, {3, true}};
    // Rows 1 and 2 are the remittance's payment and its fee of 525, both without the note. Row 3
    // is postage on another day, which belongs to no remittance and so shows both note controls.
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        // The visibility checks run inside the handler. Without this flag a correction that opened
        // no dialog would pass unnoticed.
        bool opened = false;
        Ui().OnDialog(CSoukinDlg::IDD, [&](CDialogDriver& d) {
            opened = true;
            for (int id : {CSoukinDlg::IDC_NOTE, CSoukinDlg::IDC_NOTE2})
                EXPECT_EQ(d.Dialog().GetDlgItem(id)->IsWindowVisible() != FALSE, r.note) << id;
            d.End(IDCANCEL);
        });
        page.Grid().SetSelRow(r.row);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
        Settle(page);
        EXPECT_TRUE(opened);
    }
}

// A line whose date is corrected moves to its place among the others, and the selection goes with it.
TEST_F(LedgerPage, TheSelectionFollowsALineMovedByItsDate) {
    // The pointer is kept to recognise the line after its move from the 4th to the 9th, which
    // takes it from index 0 to index 2.
    CDaifuku* moved = Line(CDaifuku::kDeposit, 4, 1000, "一");
    Line(CDaifuku::kDeposit, 6, 2000, "二");
    Line(CDaifuku::kDeposit, 8, 3000, "三");
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    Ui().OnDialog(CNyukinDlg::IDD, [](CDialogDriver& d) {
        d.SetText(CNyukinDlg::IDC_DATE, "2024/3/9");
        d.Click(IDOK);
    });
    page.Grid().SetSelRow(1);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
    Settle(page);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 3);
    // Comparing pointers shows that the correction changes the existing line and moves it, and
    // does not put a new line in its place.
    ASSERT_EQ(cust.Demand.ledger[2], moved);
    // A grid row and a ledger index are different numbers, because of the header and the filter.
    // LineOfRow translates between them, and a negative result means the row stands for no line.
    const INT_PTR selected = page.LineOfRow(page.Grid().GetSelRow());
    ASSERT_GE(selected, 0);
    EXPECT_EQ(cust.Demand.ledger[selected], moved);
}

TEST_F(LedgerPage, DeleteUnderAFilterRemovesTheShownLineAndARemittanceWithItsFee) {
    Claim(1, "甲社");
    CHensaiPlan* plan = Plan(1, 2024, 2, {20000, 20000});
    plan->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
    auto* sent = new CSendPlan;
    sent->claimId = 1;
    sent->planMonth = CDate(2024, 3, 1);
    sent->Val = 20000;
    sent->Fee = 525;
    sent->Status = 1;
    cust.Demand.remittances.Add(sent);
    Line(CDaifuku::kDeposit, 1, 9000, "現金入金", CDaifuku::kCash);
    Line(CDaifuku::kWithdrawal, 4, 20000, "甲社(2024-3)", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 525, "振込手数料", CDaifuku::kBank);
    Line(CDaifuku::kDeposit, 8, 7000, "口座入金", CDaifuku::kBank);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    CDialogDriver(page).Select(CMenuDemandHistory::IDC_FILTER, 1);  // 口座: the cash deposit is hidden
    // Row 1 of the bank view is the line at ledger index 1, as the cash deposit at index 0 is
    // hidden. Deleting by plain row position would remove the wrong line.
    page.Grid().SetSelRow(1);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_FALSE(Ui().MessageBoxes().empty());
    EXPECT_EQ(Ui().MessageBoxes().back().text,
              "出金20,000(甲社(2024-3))と出金525(振込手数料)を削除してもよろしいですか\n"
              "送金は未送金に戻ります。送金し直すと，その日の日付で記帳されます。");
    Settle(page);
    // Two lines go for one selected row: the payment of 20,000 and its fee of 525. A fee left
    // behind would belong to a remittance that is no longer sent.
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 2);
    EXPECT_EQ(cust.Demand.ledger[0]->Comment, "現金入金");
    EXPECT_EQ(cust.Demand.ledger[1]->Comment, "口座入金");
    // The remittance and the plan's month must agree, so the month loses its remitted flag when
    // the remittance loses its sent bit. With just one of them cleared, the month would count as
    // both sent and unsent.
    EXPECT_EQ(plan->monthFlags[1] & kMonthRemitted, 0);
    EXPECT_EQ(sent->Status & 1, 0);
    EXPECT_EQ(Rows(page.Grid()), std::vector<CString>{"口座入金|7,000|"});
    // No: nothing goes.
    page.Grid().SetSelRow(1);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 2);
}

TEST_F(LedgerPage, RightClickMarksAndMovesWithinTheDay) {
    Line(CDaifuku::kWithdrawal, 4, 300, "切手代", CDaifuku::kPostage, 1);
    Line(CDaifuku::kWithdrawal, 4, 400, "印紙代", CDaifuku::kRevenueStamps, 1);
    Line(CDaifuku::kDeposit, 5, 1000, "入金");
    // Both lines of the 4th get the same order number, a state in which exchanging the two numbers
    // would change nothing. Moving a line down must still work and leave the numbers different, as
    // checked below.
    for (INT_PTR i = 0; i < 2; ++i) cust.Demand.ledger[i]->MyOrder = 0;
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    CFlxGrid& g = page.Grid();
    page.Grid().SetSelRow(1);
    Ui().AnswerPopupMenu(CMenuDemandHistory::IDC_MARK_BILLED);
    // The handler is called directly, and the chosen command takes effect while the messages are
    // pumped. Check the line after the pump, not before.
    page.OnRclickGrid();
    CUiDriver::Pump();
    ASSERT_EQ(Ui().PopupMenus().size(), 1u);
    EXPECT_EQ(Ui().PopupMenus().back(), (std::vector<CString>{"請求済みに", "清算済みに", "下へ"}));
    EXPECT_EQ(cust.Demand.ledger[0]->TenkiFlag, 1);
    EXPECT_EQ(Cell(g, 1, 6), "○");
    EXPECT_TRUE(cust.IsModified());
    Ui().AnswerPopupMenu(CMenuDemandHistory::IDC_DOWN);
    page.OnRclickGrid();
    CUiDriver::Pump();
    // The first entry now offers the way back, 未請求に, because the line was marked as billed above.
    // There is no entry for moving up, as the line is the first of its day.
    EXPECT_EQ(Ui().PopupMenus().back(), (std::vector<CString>{"未請求に", "清算済みに", "下へ"}));
    EXPECT_EQ(cust.Demand.ledger[0]->Comment, "印紙代");
    EXPECT_EQ(cust.Demand.ledger[1]->Comment, "切手代");
    EXPECT_NE(cust.Demand.ledger[0]->MyOrder, cust.Demand.ledger[1]->MyOrder);
    // The deposit of the next day has no neighbour of its day: no menu.
    Settle(page);
    // The deposit is no advance, so there is nothing to mark, and it stands alone on the 5th, so
    // there is nowhere to move. The count staying at 2 shows that no empty menu opened.
    page.Grid().SetSelRow(3);
    page.OnRclickGrid();
    CUiDriver::Pump();
    EXPECT_EQ(Ui().PopupMenus().size(), 2u);
}

TEST_F(LedgerPage, PrintAndAccountingExport) {
    Line(CDaifuku::kDeposit, 5, 50000, "入金", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 20, 525, "振込手数料", CDaifuku::kBank, 1);
    auto* late = Line(CDaifuku::kWithdrawal, 20, 100, "後日");
    // Line makes dates in March alone, so the date is changed afterwards. The 1st of April lies
    // just past the last day exported, and the line must be missing from the file.
    late->Date = CDate(2024, 4, 1);
    cust.Demand.subAccountName = "預り口";
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_PRINT);
    EXPECT_EQ(docs.requests, std::vector<CString>{"請求入金/大福帳|印刷|入出金履歴*.TXT"});

    const CString path = folder.Path() + "/out.csv";
    Ui().OnDialog(CExportOption::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "エクスポート・オプション");
        // A month back from the 15th of March.
        EXPECT_EQ(d.Text(CExportOption::IDC_FROM), FormatDate(CDate(2024, 2, 15)));
        EXPECT_EQ(d.Text(CExportOption::IDC_TO), FormatDate(CDate(2024, 3, 15)));
        EXPECT_EQ(d.Text(CExportOption::IDC_ACCOUNT), "預り口");
        // The range offered ends on the 15th and would leave out the fee of the 20th. Extended to
        // the 31st it takes in both March lines.
        d.SetText(CExportOption::IDC_TO, "2024/3/31");
        d.SetText(CExportOption::IDC_VOUCHER, "100");
        d.SetText(CExportOption::IDC_ACCOUNT, "普通預金");
        SetProgramFolderForTest("");
        ShotPage(d.Dialog(), "exportoption.png");
        d.Click(IDOK);
    });
    Ui().AnswerFileDialog(path);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_EXPORT);
    const std::string bytes = ReadBytes(std::string(path.GetString()));
    // Each exported line takes the next voucher number, here 100 and 101, and ends with CR LF, the
    // last one too.
    CString expected = BuildAccountingLine(*cust.Demand.ledger[0], 100, cust.Name, "普通預金") + "\r\n" +
                       BuildAccountingLine(*cust.Demand.ledger[1], 101, cust.Name, "普通預金") + "\r\n";
    EXPECT_EQ(bytes, std::string(expected.GetString()));
    // The account typed in the dialog is kept in the case, replacing 預り口, even though the export
    // itself writes just a file.
    EXPECT_EQ(cust.Demand.subAccountName, "普通預金");

    // No first voucher number, or a day no month has: the dialog stays on it, and nothing is written.
    for (auto [field, typed, message] :
         {std::tuple{CExportOption::IDC_VOUCHER, "", "伝票番号の開始番号を入力して下さい"},
          std::tuple{CExportOption::IDC_FROM, "2024/2/30", "日付の指定が不正です"},
          std::tuple{CExportOption::IDC_TO, "2024/13/1", "日付の指定が不正です"}}) {
        Ui().Reset();
        // The names come from a structured binding, which a C++17 lambda cannot portably capture
        // as such, so they are captured through initialisers.
        Ui().OnDialog(CExportOption::IDD, [&, field = field, typed = typed](CDialogDriver& d) {
            // A valid number is typed first, so that in the two date cases the date is the single
            // error. In the first case the next line empties this same field again.
            d.SetText(CExportOption::IDC_VOUCHER, "1");
            d.SetText(field, typed);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << typed;
            EXPECT_EQ(d.Text(field), typed);
            // The dialog has to be left through キャンセル. IDCANCEL, which closes the other dialogs of
            // these tests, means going on with the export here.
            d.Click(CExportOption::IDC_STOP);
        });
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_EXPORT);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << typed;
        EXPECT_EQ(Ui().LastMessageBoxText(), message);
    }

    // Esc goes on with the values shown; キャンセル writes nothing and asks for no file.
    const size_t boxes = Ui().MessageBoxes().size();
    Ui().OnDialog(CExportOption::IDD, [](CDialogDriver& d) {
        d.SetText(CExportOption::IDC_VOUCHER, "7");
        d.Click(CExportOption::IDC_STOP);
    });
    // Called directly to see the return value: false when the clerk stops, and also false when the
    // file cannot be written, though then with a message.
    EXPECT_FALSE(ExportLedgerForAccounting(cust, &page));
    EXPECT_EQ(Ui().MessageBoxes().size(), boxes);
    const CString escPath = folder.Path() + "/esc.csv";
    Ui().OnDialog(CExportOption::IDD, [](CDialogDriver& d) {
        d.SetText(CExportOption::IDC_VOUCHER, "7");
        d.Dialog().SendMessage(WM_COMMAND, IDCANCEL);  // Esc
    });
    Ui().AnswerFileDialog(escPath);
    EXPECT_TRUE(ExportLedgerForAccounting(cust, &page));

    // A full disk is told as data not written, and the earlier file stays as it was.
    const std::string before = ReadBytes(std::string(escPath.GetString()));
    Ui().OnDialog(CExportOption::IDD, [](CDialogDriver& d) {
        d.SetText(CExportOption::IDC_VOUCHER, "9");
        d.Click(IDOK);
    });
    Ui().AnswerFileDialog(escPath);
    // Makes file writes fail as if the disk were full. It has to be taken off again right after
    // the call, or later writes would fail as well.
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    EXPECT_FALSE(ExportLedgerForAccounting(cust, &page));
    SetFileFaultForTest({});
    EXPECT_EQ(Ui().LastMessageBoxText(), "データが書きこめません");
    EXPECT_EQ(ReadBytes(std::string(escPath.GetString())), before);
}

// 甲社 and 乙社 sent the same day at one fee, their lines written before lines named their remittance
// and a line of another sort between them and the fees: the second fee line deleted, the question
// says the fee goes back to the deposit, as it then does.
TEST_F(LedgerPage, DeletingOneOfTwoFeeLinesOfADaySaysTheFeeIsHeld) {
    for (int id : {1, 2}) {
        Claim(id, id == 1 ? "甲社" : "乙社");
        Plan(id, 2024, 2, {20000, 20000})->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
        auto* sent = new CSendPlan;
        sent->claimId = id;
        sent->planMonth = CDate(2024, 3, 1);
        sent->Val = 20000;
        sent->Fee = 440;
        sent->Status = 1;
        cust.Demand.remittances.Add(sent);
        Line(CDaifuku::kWithdrawal, 4, 20000, id == 1 ? "甲社(2024-3)" : "乙社(2024-3)", CDaifuku::kBank);
    }
    Line(CDaifuku::kWithdrawal, 4, 1000, "切手代");
    Line(CDaifuku::kWithdrawal, 4, 440, "振込手数料", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 440, "振込手数料", CDaifuku::kBank);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    // The rows are the payments to 甲社 and 乙社, the postage, and then the two fees in rows 4 and 5.
    page.Grid().SetSelRow(5);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_FALSE(Ui().MessageBoxes().empty());
    EXPECT_EQ(Ui().MessageBoxes().back().text,
              "出金440(振込手数料)を削除してもよろしいですか\n"
              "送金は送金済みのままで，振込手数料440円は預り金に戻ります。");
    Settle(page);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 4);
    // One fee of 440 is held again while both remittances stay sent, so the money held must rise
    // by that fee and not by the 20,000.
    EXPECT_EQ(cust.Demand.Azukarikin, 440);
}

namespace {
// Whether the remittance's lines name it already (else a file written before lines named their
// remittance).
class HandTypedFeeLine : public LedgerPage, public ::testing::WithParamInterface<bool> {};
}  // namespace

// A fee line typed by hand beside a sent remittance: opening it for correction and cancelling, or
// asking to delete it and answering no, leaves the case unchanged to the byte.
TEST_P(HandTypedFeeLine, AskingAboutItLeavesTheCaseUnchanged) {
    Claim(1, "甲社");
    Plan(1, 2024, 2, {20000, 20000})->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
    auto* sent = new CSendPlan;
    sent->claimId = 1;
    sent->planMonth = CDate(2024, 3, 1);
    sent->Val = 20000;
    sent->Fee = 440;
    sent->Status = 1;
    cust.Demand.remittances.Add(sent);
    Line(CDaifuku::kWithdrawal, 4, 20000, "甲社(2024-3)", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 440, "振込手数料", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 5, 440, "振込手数料", CDaifuku::kBank);
    // With the parameter true the remittance's own two lines are keyed to it before the page
    // opens. With false the page has to judge by text, amount and day.
    if (GetParam()) KeyRemittanceLines(cust, *sent);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    // Cleared after the page is open, so that IsModified reports what the correction and the
    // question do and not what the setup did.
    cust.flags &= ~(DWORD)CCust::flagModified;
    // Takes the four spare fields of each line, which hold the link to a remittance. Comparing
    // them finds a key written silently, without the modified flag being set.
    auto keys = [&] {
        std::vector<std::tuple<BYTE, BYTE, int, int>> k;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
            const CDaifuku& l = *cust.Demand.ledger[i];
            k.emplace_back(l.spareByte1, l.spareByte2, l.spare1, l.spare2);
        }
        return k;
    };
    const auto keysBefore = keys();
    bool opened = false;
    Ui().OnDialog(CSoukinDlg::IDD, [&](CDialogDriver& d) {
        opened = true;
        d.End(IDCANCEL);
    });
    page.Grid().SetSelRow(3);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
    Settle(page);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(cust.IsModified()) << "correction cancelled";
    page.Grid().SetSelRow(3);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    Settle(page);
    ASSERT_FALSE(Ui().MessageBoxes().empty());
    // The question ends after the line itself. A sentence about the remittance or the money held
    // would mean that the typed line had been taken for the remittance's fee.
    EXPECT_EQ(Ui().MessageBoxes().back().text, "出金440(振込手数料)を削除してもよろしいですか");
    EXPECT_FALSE(cust.IsModified()) << "deletion answered no";
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 3);
    EXPECT_TRUE(keys() == keysBefore) << "the lines' keys";
}

INSTANTIATE_TEST_SUITE_P(Files, HandTypedFeeLine, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "LinesNamed" : "WrittenBefore"; });

// The fee line of a sent remittance deleted alone: the question names that line and says the
// remittance stays sent; the remittance's line keeps its note and date.
TEST_F(LedgerPage, DeletingASentRemittancesFeeLineNamesItAloneAndKeepsTheRemittance) {
    Claim(1, "甲社");
    CHensaiPlan* plan = Plan(1, 2024, 2, {20000, 20000});
    plan->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
    auto* sent = new CSendPlan;
    sent->claimId = 1;
    sent->planMonth = CDate(2024, 3, 1);
    sent->Val = 20000;
    sent->Fee = 525;
    sent->Status = 1;
    cust.Demand.remittances.Add(sent);
    Line(CDaifuku::kWithdrawal, 4, 20000, "甲社(2024-3)", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 525, "振込手数料", CDaifuku::kBank);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    page.Grid().SetSelRow(2);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_FALSE(Ui().MessageBoxes().empty());
    EXPECT_EQ(Ui().MessageBoxes().back().text,
              "出金525(振込手数料)を削除してもよろしいですか\n"
              "送金は送金済みのままで，振込手数料525円は預り金に戻ります。");
    Settle(page);
    ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
    EXPECT_EQ(cust.Demand.ledger[0]->Comment, "甲社(2024-3)");
    EXPECT_TRUE(cust.Demand.ledger[0]->Date.IsEqual(CDate(2024, 3, 4)));
    EXPECT_TRUE(sent->IsSent());
    EXPECT_EQ(cust.Demand.Azukarikin, 525);

    // Its own line deleted next: the remittance, unsent, takes its fee back from the deposit, and the
    // question says so.
    page.Grid().SetSelRow(1);
    // The first deletion's question is cleared, so index 0 below is the question of the second.
    Ui().Reset();
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text,
              "出金20,000(甲社(2024-3))を削除してもよろしいですか\n"
              "送金は未送金に戻ります。送金し直すと，その日の日付で記帳されます。\n"
              "預り金に戻っていた振込手数料525円は、送金に戻ります。");
    Settle(page);
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 0);
    EXPECT_FALSE(sent->IsSent());
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// A sent remittance of a case the last transfer file left out, unsent by deleting its line, cannot be
// marked sent again until a file pays it: the question says so before the clerk answers.
TEST_F(LedgerPage, DeletingTheLineOfARemittanceTheFilesWouldNotLetBackSaysSo) {
    // Puts the data folder back when the test ends, also when an ASSERT leaves it early, so that
    // later tests do not work in this test's folder.
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    cust.filePath = folder.Path() + "/見本一郎.CUS";
    Claim(1, "甲社");
    CHensaiPlan* plan = Plan(1, 2024, 2, {20000, 20000});
    plan->monthFlags[1] = kMonthBilled | kMonthCollected | kMonthRemitted;
    auto* sent = new CSendPlan;
    sent->claimId = 1;
    sent->planMonth = CDate(2024, 3, 1);
    sent->Val = 20000;
    sent->Fee = 525;
    sent->Status = 1;
    cust.Demand.remittances.Add(sent);
    Line(CDaifuku::kWithdrawal, 4, 20000, "甲社(2024-3)", CDaifuku::kBank);
    Line(CDaifuku::kWithdrawal, 4, 525, "振込手数料", CDaifuku::kBank);
    // This record is what adds the last note to the question. The same deletion without it, in the
    // test of deleting under a filter, asks with the first two lines alone. It has to exist before
    // delete is clicked.
    ASSERT_TRUE(KeepTransferRecord({&cust}, {&cust}, {}));
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    page.Grid().SetSelRow(1);
    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text,
              CString("出金20,000(甲社(2024-3))と出金525(振込手数料)を削除してもよろしいですか\n"
                      "送金は未送金に戻ります。送金し直すと，その日の日付で記帳されます。\n") +
                  kUnsentUntilFilePaysNote);
    Settle(page);
    // Answered no, so both lines stay and the remittance is still sent: the note is given before
    // anything has changed.
    EXPECT_EQ(cust.Demand.ledger.GetSize(), 2);
    EXPECT_TRUE(sent->IsSent());
}

// A line an older program stored below zero is corrected like any other: its amount, left as shown,
// stays what it was while the date and the note change; a new amount below zero is refused for its
// sign, and nothing moves.
TEST_F(LedgerPage, ALineStoredBelowZeroIsCorrectedWithItsAmountLeftAsShown) {
    // One line of each kind, since each kind has its own correction dialog and each of the three
    // has to accept a stored negative amount.
    const struct {
        const char* name;
        int kind;
        UINT dialog;
        int date, amount, comment;
    } lines[] = {
        {"入金", CDaifuku::kDeposit, CNyukinDlg::IDD, CNyukinDlg::IDC_DATE, CNyukinDlg::IDC_AMOUNT, CNyukinDlg::IDC_COMMENT},
        {"出金", CDaifuku::kWithdrawal, CSoukinDlg::IDD, CSoukinDlg::IDC_DATE, CSoukinDlg::IDC_AMOUNT,
         CSoukinDlg::IDC_COMMENT},
        {"振替", CDaifuku::kFromBank, CFurikae::IDD, CFurikae::IDC_DATE, CFurikae::IDC_AMOUNT, CFurikae::IDC_COMMENT},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        cust.Demand.ledger.DeleteAll();
        // A deposit of -3,000 counts in the money held and a payment or transfer does not, so the
        // starting value depends on the kind. As the amount does not change, the same value is
        // expected after the correction.
        cust.Demand.Azukarikin = l.kind == CDaifuku::kDeposit ? -3000 : 0;
        Line(l.kind, 5, -3000, "旧版の訂正");
        CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(l.dialog, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(l.amount), "-3,000");
            d.SetText(l.date, "2024/3/7");
            d.SetText(l.comment, "日付を直した");
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            // If the correction was refused the dialog is still open. Closing it lets the test go
            // on and report the failure through ended.
            if (!ended) d.End(IDCANCEL);
        });
        page.Grid().SetSelRow(1);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
        Settle(page);
        EXPECT_TRUE(ended);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
        ASSERT_EQ(cust.Demand.ledger.GetSize(), 1);
        EXPECT_EQ(cust.Demand.ledger[0]->Val, -3000);
        EXPECT_TRUE(cust.Demand.ledger[0]->Date.IsEqual(CDate(2024, 3, 7)));
        EXPECT_EQ(cust.Demand.ledger[0]->Comment, "日付を直した");
        EXPECT_EQ(cust.Demand.Azukarikin, l.kind == CDaifuku::kDeposit ? -3000 : 0);

        Ui().Reset();
        // Taken after the accepted correction, so the comparison at the end covers the refused one
        // alone. It compares the whole case and not just the line, its log and the money held
        // included.
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().OnDialog(l.dialog, [&](CDialogDriver& d) {
            // -2,000 differs from the stored -3,000 and so counts as a new amount, which must be
            // positive. Just the unchanged negative value is let through.
            d.SetText(l.amount, "-2,000");
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(l.amount), "-2,000");
            d.End(IDCANCEL);
        });
        page.Grid().SetSelRow(1);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
        Settle(page);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, kNotPositiveNumber);
        EXPECT_TRUE(CaseBytes(cust) == before);
    }
}
