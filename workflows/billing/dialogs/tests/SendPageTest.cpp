// The case's remittance table (請求送金) through the UI test driver: creditors across, months down,
// built when the page opens, and what a double-click does on each kind of cell.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "core/Paths.h"
#include "model/AppServices.h"
#include "gui/WinApp.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/RemittanceBooking.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

using namespace billingpages;

namespace {

class SendPage : public BillingPages {
protected:
    // 甲社 is paid 30,000 a month from November 2019 (fee 440, pay day 27日), the office 5,000.
    // November and February are collected (each with its fee) and not yet remitted; 10,000 more is
    // held for 甲社.
    void Collected() {
        CSaikens* claim = Claim(1, "甲社", 440);
        claim->payDay = "27日";
        creditor = Plan(1, 2019, 11, {30000, 30000, 30000, 30000});
        fee = Plan(0, 2019, 11, {5000, 5000, 5000, 5000});
        for (int i : {0, 3}) creditor->monthFlags.SetAt(i, kMonthBilled | kMonthCollected);
        fee->monthFlags.SetAt(0, kMonthBilled | kMonthCollected);
        GetCreditAccount(cust, 1).collectedAmount = 70880;
        GetCreditAccount(cust, 0).collectedAmount = 5000;
    }
    // A double-click on a cell of the table, as the user makes it.
    static void DoubleClick(CFlxGrid& g, int row, int col, bool ctrl = false) {
        CRect r;
        ASSERT_TRUE(g.GetSubItemRect(row - 1, col, LVIR_BOUNDS, r)) << row << "," << col;
        AfxSetKeyHeldForTest(VK_CONTROL, ctrl);
        UiInput::Mouse(&g, MouseAction::DoubleClick, r.CenterPoint());
        AfxSetKeyHeldForTest(VK_CONTROL, false);
        CUiDriver::Pump();
    }
    static std::vector<CString> Row(CFlxGrid& g, int row) {
        std::vector<CString> cells;
        for (int c = 0; c < g.cols; ++c) cells.push_back(Cell(g, row, c));
        return cells;
    }
    std::vector<CString> Ledger() const {
        std::vector<CString> lines;
        for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i) {
            const CDaifuku& l = *cust.Demand.ledger[i];
            CString s;
            s.Format("%d/%d/%d|%d|%s|%s|%s", l.Date.year, l.Date.month, l.Date.day, l.Val, l.Comment.GetString(),
                     l.kindText.GetString(), l.Aite.GetString());
            lines.push_back(s);
        }
        return lines;
    }
    CHensaiPlan* creditor = nullptr;
    CHensaiPlan* fee = nullptr;
};

}  // namespace

TEST_F(SendPage, WithoutRemittancesOnlyTheHeldAndPayDayRowsStartingThisMonth) {
    Claim(1, "甲社", 440)->payDay = "月末";
    Plan(1, 2024, 1, {10000});
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    EXPECT_EQ(g.rows, 3);
    EXPECT_EQ(page.MonthRows(), 0);
    EXPECT_EQ(page.FirstMonth(), 2024 * 12 + 2);
    EXPECT_EQ(Row(g, 0), (std::vector<CString>{"債権者名", "合計", "甲社"}));
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"預り金", "0", "0"}));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"支払日", "", "月末"}));
}

TEST_F(SendPage, OpeningBuildsTheRemittancesAndLaysOutEveryMonthBetween) {
    Collected();
    Plan(9, 2019, 11, {1000});  // its claim is gone
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    ASSERT_EQ(cust.Demand.remittances.GetSize(), 3);
    ASSERT_EQ(g.rows, 7);
    ASSERT_EQ(g.cols, 5);
    const CString y2019 = FormatEraYear(2019), y2020 = FormatEraYear(2020);
    EXPECT_EQ(Row(g, 0), (std::vector<CString>{"債権者名", "合計", "甲社", "報酬", "不明"}));
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"預り金", "10,000", "10,000", "0", "0"}));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"支払日", "", "27日", "", ""}));
    EXPECT_EQ(Row(g, 3), (std::vector<CString>{y2019 + "年11月分", "35,000", "30,000", "5,000", ""}));
    EXPECT_EQ(Row(g, 4), (std::vector<CString>{y2019 + "年12月分", "0", "", "", ""}));
    EXPECT_EQ(Row(g, 5), (std::vector<CString>{y2020 + "年 1月分", "0", "", "", ""}));
    EXPECT_EQ(Row(g, 6), (std::vector<CString>{y2020 + "年 2月分", "30,000", "30,000", "", ""}));
    const struct {
        int row, col;
        COLORREF back;
    } colours[] = {{1, 1, RGB(255, 255, 179)}, {2, 1, RGB(255, 255, 179)}, {1, 0, RGB(183, 255, 183)},
                   {2, 3, RGB(183, 255, 183)}, {4, 0, RGB(183, 255, 183)}, {4, 1, RGB(255, 255, 255)},
                   {3, 2, RGB(255, 255, 255)}};
    for (const auto& c : colours) EXPECT_EQ(Back(g, c.row, c.col), c.back) << c.row << "," << c.col;
    // The legend and the hint stand above the table.
    EXPECT_NE(page.GetDlgItem(CMenuDemandSend::IDC_LEGEND_UNSENT), nullptr);
    EXPECT_NE(page.GetDlgItem(CMenuDemandSend::IDC_LEGEND_SENT), nullptr);
}

TEST_F(SendPage, DoubleClickMarksSentWithLedgerLinesAndBack) {
    Collected();
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    // 甲社's November: its amount and its transfer fee leave on today's date.
    DoubleClick(g, 3, 2);
    EXPECT_TRUE(cust.FindRemittance(1, 2019, 11)->IsSent());
    EXPECT_EQ(Back(g, 3, 2), RGB(202, 202, 202));
    EXPECT_EQ(Ledger(), (std::vector<CString>{"2024/3/15|30000|甲社(2019-11)|返済|甲社",
                                              "2024/3/15|440|振込手数料|支払手数料|銀行"}));
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, kMonthRemitted);
    DoubleClick(g, 3, 2);
    EXPECT_FALSE(cust.FindRemittance(1, 2019, 11)->IsSent());
    EXPECT_EQ(Back(g, 3, 2), RGB(255, 255, 255));
    EXPECT_TRUE(Ledger().empty());
    EXPECT_EQ(creditor->monthFlags[0] & kMonthRemitted, 0);

    // The office's fee is a sale, without a fee line.
    DoubleClick(g, 3, 3);
    EXPECT_EQ(Ledger(), std::vector<CString>{"2024/3/15|5000|債務整理の報酬(2019-11)|売上高|事務所"});
    DoubleClick(g, 3, 3);
    EXPECT_TRUE(Ledger().empty());

    // The month's label flips every remittance of the month; a month without any, and the totals, nothing.
    DoubleClick(g, 3, 0);
    EXPECT_TRUE(cust.FindRemittance(1, 2019, 11)->IsSent());
    EXPECT_TRUE(cust.FindRemittance(0, 2019, 11)->IsSent());
    EXPECT_EQ(Ledger().size(), 3u);
    DoubleClick(g, 4, 0);
    DoubleClick(g, 6, 1);
    DoubleClick(g, 4, 2);
    EXPECT_EQ(Ledger().size(), 3u);
    EXPECT_FALSE(cust.FindRemittance(1, 2020, 2)->IsSent());
}

// A remittance the transfer files do not let go is not marked sent by a double-click either: it stays
// unsent and the clerk is told why, the creditor's cell and the month's alike.
struct HandMarkRefusedRow {
    const char* what;
    bool recordUnreadable;  // else the record names the case as left out by the last file
    const char* told;       // by the creditor's cell
    const char* monthTold;  // by the month's label, above the remittances it kept
};

class SendPageHandMarkRefused : public SendPage, public ::testing::WithParamInterface<HandMarkRefusedRow> {};

TEST_P(SendPageHandMarkRefused, DoubleClickLeavesItUnsentAndSaysWhy) {
    const HandMarkRefusedRow& row = GetParam();
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    cust.filePath = folder.Path() + "/見本一郎.CUS";
    Collected();
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    // A record that cannot be read says nothing of what the files paid (another PC holding it too
    // long reads the same; a folder in its place fails at once).
    if (row.recordUnreadable)
        ASSERT_TRUE(std::filesystem::create_directory(ToNativePath(TransferRecordPath())));
    else
        ASSERT_TRUE(KeepTransferRecord({&cust}, {&cust}, {}));
    CFlxGrid& g = page.Grid();
    // The creditor's cell says why; the month's label says it once, naming each remittance it kept.
    const struct {
        int col;
        CString told;
    } clicks[] = {
        {2, row.told},
        {0, CString(row.monthTold) + "\r\n甲社(2019-11) 30,000\r\n債務整理の報酬(2019-11) 5,000\r\n（2件中0件を切り替えました）"},
    };
    for (const auto& click : clicks) {
        Ui().Reset();
        DoubleClick(g, 3, click.col);
        EXPECT_FALSE(cust.FindRemittance(1, 2019, 11)->IsSent()) << row.what << " " << click.col;
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << row.what << " " << click.col;
        EXPECT_EQ(Ui().LastMessageBoxText(), click.told) << row.what << " " << click.col;
    }
    EXPECT_TRUE(Ledger().empty()) << row.what;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRefusal, SendPageHandMarkRefused,
    ::testing::Values(HandMarkRefusedRow{"the case left out by the last file", false, kTransferFilesDidNotPay,
                                         "次の送金は最後の振込データに含まれていないため、送金済みにしていません。"},
                      HandMarkRefusedRow{"the record unreadable", true, kTransferRecordUnread,
                                         "振込データの記録（TRANSFER.OUT）を読めないため、次の送金を送金済みにしていません。"}));

TEST_F(SendPage, HeldRowCorrectsTheAmountAndCtrlRebuildsTheCreditorsRemittances) {
    Collected();
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    // The first creditor's column is not corrected by a plain double-click.
    DoubleClick(g, 1, 2);
    EXPECT_TRUE(Ui().DialogsShown().empty());

    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "預り金の変更");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_PROMPT), "正しい預り金を入力してください。");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW_LABEL), "新しい預り額：");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_CURRENT), "0");
        EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW), "0");
        d.SetText(CRepayMonth::IDC_NEW, "1,234");
        d.Click(IDOK);
    });
    DoubleClick(g, 1, 3);
    EXPECT_EQ(FindCreditAccount(cust, 0)->collectedAmount, 1234);
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"預り金", "11,234", "10,000", "1,234"}));

    // December was collected and sent on another path (its ledger line written), and February's
    // remittance was lost with its money held again: Ctrl rebuilds 甲社's from the plan and that
    // money, and keeps what was sent as sent.
    creditor->monthFlags.SetAt(1, kMonthBilled | kMonthCollected | kMonthRemitted);
    AddLedgerWithdrawal(cust, CDate(2019, 12, 27), 30000, RemittanceLedgerText(cust, 1, 2019, 12), CDaifuku::kBank, 0,
                        "返済", "甲社");
    for (INT_PTR i = cust.Demand.remittances.GetSize() - 1; i >= 0; --i)
        if (cust.Demand.remittances[i]->planMonth.month == 2) cust.Demand.remittances.DeleteAt(i);
    GetCreditAccount(cust, 1).collectedAmount += 30440;
    DoubleClick(g, 1, 2, true);
    ASSERT_NE(cust.FindRemittance(1, 2019, 12), nullptr);
    EXPECT_TRUE(cust.FindRemittance(1, 2019, 12)->IsSent());
    ASSERT_NE(cust.FindRemittance(1, 2020, 2), nullptr);
    EXPECT_EQ(cust.FindRemittance(1, 2020, 2)->Fee, 440);
    EXPECT_EQ(Row(g, 4), (std::vector<CString>{FormatEraYear(2019) + "年12月分", "30,000", "30,000", ""}));
    EXPECT_EQ(Back(g, 4, 2), RGB(202, 202, 202));
    EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, 10000);
}

// 甲社 (after the office's fee) has its settlement not yet reached: November and February stay
// collected, each with its 440. The
// 預り金 row shows the instalments held, as a case written before showed them, and a clerk's
// correction sets the instalments: the fees stay with their months.
TEST_F(SendPage, HeldRowShowsAndCorrectsTheInstalmentsTheFeesKept) {
    for (bool writtenBefore : {false, true}) {
        SCOPED_TRACE(writtenBefore ? "written before" : "now");
        cust.Demand.plans.DeleteAll();
        cust.Demand.creditAccounts.DeleteAll();
        cust.CreditList.DeleteAll();
        Claim(1, "甲社", 440);
        Plan(0, 2019, 11, {5000, 5000, 5000, 5000});
        creditor = Plan(1, 2019, 11, {30000, 30000, 30000, 30000});
        creditor->state = 0;
        for (int i : {0, 3}) creditor->monthFlags.SetAt(i, kMonthBilled | kMonthCollected);
        GetCreditAccount(cust, 1).collectedAmount = 70880;
        if (writtenBefore) {
            GetCreditAccount(cust, 1).version = 1;
            GetCreditAccount(cust, 1).collectedAmount = 70000;
        }
        CMenuDemandSend& page = Open<CMenuDemandSend>(4);
        CFlxGrid& g = page.Grid();
        EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, 70880);
        EXPECT_EQ(Row(g, 1), (std::vector<CString>{"預り金", "70,000", "0", "70,000"}));
        Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CRepayMonth::IDC_CURRENT), "70,000");
            EXPECT_EQ(d.Text(CRepayMonth::IDC_NEW), "70,000");
            d.SetText(CRepayMonth::IDC_NEW, "60,000");
            d.Click(IDOK);
        });
        DoubleClick(g, 1, 3);
        EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, 60880);
        EXPECT_EQ(Row(g, 1), (std::vector<CString>{"預り金", "60,000", "0", "60,000"}));
        host->DestroyWindow();
        host.reset();
    }
}

TEST_F(SendPage, PayDayCellOpensTheCreditorsRemittanceSettings) {
    Collected();
    Claim(2, "乙社", 330);
    Plan(2, 2019, 11, {8000});  // no settlement plan for 乙社: nothing opens
    auto* settlement = new CHensaiPlan;
    settlement->claimId = 1;
    settlement->remittedByOffice = 1;
    cust.PlanList.Add(settlement);
    cust.transferAccount.BankName = "東西銀行";
    cust.transferAccount.BankCode = "0999";
    cust.transferAccount.SubName = "本店";
    cust.transferAccount.SubCode = "001";
    cust.transferAccount.Kind = "普通";
    cust.transferAccount.Number = "7777777";
    cust.transferAccount.Yomi = "ｹﾝﾎﾝｲﾁﾛｳ";
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    DoubleClick(g, 2, 4);
    DoubleClick(g, 2, 3);  // the office's fee has no settings
    EXPECT_TRUE(Ui().DialogsShown().empty());

    Ui().OnDialog(CRemitInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債権者の口座情報");
        EXPECT_TRUE(d.IsChecked(CRemitInfo::IDC_AGENCY));
        EXPECT_EQ(d.Text(CRemitInfo::IDC_FEE), "440");
        EXPECT_EQ(d.Text(CRemitInfo::IDC_PAYDAY), "27日");
        d.SetText(CRemitInfo::IDC_FEE, "660");
        d.SetText(CRemitInfo::IDC_PAYDAY, "25日");
        d.Check(CRemitInfo::IDC_AGENCY, false);
        d.Click(IDOK);
    });
    DoubleClick(g, 2, 2);
    EXPECT_EQ(cust.FindSaikensById(1)->transferFee, 660);
    EXPECT_EQ(cust.FindSaikensById(1)->payDay, "25日");
    EXPECT_EQ(settlement->remittedByOffice, 0);
    EXPECT_EQ(Cell(g, 2, 2), "25日");
}

// The page as the office sees it on the demo's billing sample.
TEST_F(SendPage, SampleCaseScreenshot) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    cust.filePath = FromNativePath(std::string(source ? source : "../../..") + "/data/DATA/1007.CUS");
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    cust.filePath = "";  // never written back
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    ASSERT_GE(page.MonthRows(), 2);
    EXPECT_EQ(Cell(g, 0, 2), cust.FindSaikensById(1)->credit.shortName);
    EXPECT_EQ(Back(g, 3, 2), RGB(202, 202, 202));  // September went out
    SetProgramFolderForTest("");
    host->MoveWindow(0, 0, 760, 520);
    ShotPage(*host, "menudemandsend.png");
}
