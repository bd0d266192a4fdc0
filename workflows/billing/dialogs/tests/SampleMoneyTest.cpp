// The demo's billing sample through the pages the office uses: a receipt taken back on the receipt
// page or the cash ledger, and the fee column rebuilt on the remittance page, leave the bulk window
// paying exactly what is owed.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <cstdlib>
#include <functional>

#include "core/Paths.h"
#include "gui/WinApp.h"
#include "testing/UiInput.h"
#include "workflows/billing/dialogs/LedgerDialogs.h"
#include "workflows/billing/dialogs/MenuDemandLists.h"

using namespace billingpages;

namespace {

// 請求七子: 甲信販 25,000 (fee 440) and the office 10,000 a month; one receipt of 72,080 paid
// September and October; September went out, October did not.
class SampleMoney : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        cust.filePath = FromNativePath(std::string(source ? source : "../../..") + "/data/DATA/1007.CUS");
        ASSERT_EQ(cust.ReloadIfNewer(true), 1);
        cust.filePath = "";  // never written back
        ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
    }
    // What the bulk window's remittance page lists for the case: the revenue row and each payee.
    std::vector<CString> BulkRows() {
        CRecList<CSoukinList> rows;
        CAccount office;
        BuildRemittanceList({&cust}, office, "すべて", rows);
        std::vector<CString> out;
        for (INT_PTR r = 0; r < rows.GetSize(); ++r) {
            CString s;
            s.Format("%s|%lld", rows[r]->name.GetString(), (long long)rows[r]->amount);
            out.push_back(s);
        }
        return out;
    }
    static void CtrlDoubleClick(CFlxGrid& g, int row, int col) {
        CRect r;
        ASSERT_TRUE(g.GetSubItemRect(row - 1, col, LVIR_BOUNDS, r)) << row << "," << col;
        AfxSetKeyHeldForTest(VK_CONTROL, true);
        UiInput::Mouse(&g, MouseAction::DoubleClick, r.CenterPoint());
        AfxSetKeyHeldForTest(VK_CONTROL, false);
        CUiDriver::Pump();
    }
    // The months in the page's own date style.
    const CString warning = "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
                            "令和8年9月分 甲信販\n令和8年9月分 債務整理の報酬\n" "これらの月分は未入金に戻りました。依頼者から改めて入金を受けてください。実際には送金していない場合は、送金のページで送金済みを取り消してください。";
    // What a page asks before the receipt is taken back: all the take-back does, the remittances of
    // October it withdraws among it.
    const CString question = "令和8年10月20日の入金 72,080円（令和8年9月分,令和8年10月分）を取り消します。\n"
                             "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
                             "令和8年9月分 甲信販\n令和8年9月分 債務整理の報酬\n"
                             "取り消すと、これらの月分は未入金に戻ります。依頼者から改めて入金を受けてください。"
                             "実際には送金していない場合は、送金のページで送金済みを取り消してください。\n"
                             "次の送金は、まだ送金していないため取り下げます。\n"
                             "令和8年10月分 甲信販 25,440円\n令和8年10月分 債務整理の報酬 10,000円\n"
                             "取り消してもよろしいですか？";
};

}  // namespace

TEST_F(SampleMoney, ReceiptTakenBackOnTheReceiptPageIsNoLongerRemitted) {
    ASSERT_EQ(BulkRows(), (std::vector<CString>{"売上|10440", "甲信販|25000"}));
    CMenuDemandReceipt& page = Open<CMenuDemandReceipt>(3);
    page.Grid().SetSelRow(1);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << "told before, not again after";
    EXPECT_EQ(Ui().LastMessageBoxText(), question);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(BulkRows(), std::vector<CString>{"売上|0"});
    EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, -25440) << "September and its fee went out unpaid";
}

TEST_F(SampleMoney, ReceiptLineDeletedOnTheCashLedgerIsNoLongerRemitted) {
    const INT_PTR line = FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]);
    ASSERT_GE(line, 0);
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    page.Grid().SetSelRow((int)line + 1);
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandHistory::IDC_DELETE);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << "told before, not again after";
    EXPECT_EQ(Ui().LastMessageBoxText(), question);
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
    EXPECT_EQ(BulkRows(), std::vector<CString>{"売上|0"});
    EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, -25440);
}

TEST_F(SampleMoney, RebuildingTheFeeColumnKeepsOctoberUnsent) {
    CMenuDemandSend& page = Open<CMenuDemandSend>(4);
    CFlxGrid& g = page.Grid();
    const INT_PTR lines = cust.Demand.ledger.GetSize();
    int feeCol = -1;
    for (int c = CMenuDemandSend::kFirstPlanCol; c < g.cols; ++c)
        if (Cell(g, 0, c) == "報酬") feeCol = c;
    ASSERT_GT(feeCol, 0);
    const int october = CMenuDemandSend::kFirstMonthRow + 1;
    ASSERT_EQ(Cell(g, october, feeCol), "10,000");
    CtrlDoubleClick(g, CMenuDemandSend::kRowHeld, feeCol);
    EXPECT_EQ(Cell(g, october, feeCol), "10,000");
    EXPECT_EQ(Back(g, october, feeCol), RGB(255, 255, 255)) << "still unsent";
    EXPECT_EQ(Back(g, october - 1, feeCol), RGB(202, 202, 202));
    EXPECT_EQ(cust.Demand.ledger.GetSize(), lines) << "nothing was paid";
    EXPECT_EQ(BulkRows(), (std::vector<CString>{"売上|10440", "甲信販|25000"}));
    // Taking the receipt back now names only what went out.
    ASSERT_TRUE(CancelReceipt(cust, 0));
    EXPECT_EQ(Ui().LastMessageBoxText(), warning);
}

// The receipt corrected on the cash ledger to less than September and October cost: September went
// out, so its dialog says so before anything changes. Cancelled, the dialog stays on the amount typed
// and the case is as it was; taken, the months reopen with nothing told again.
TEST_F(SampleMoney, ReceiptCorrectedOnTheCashLedgerTellsSentMonthsInItsDialog) {
    const INT_PTR line = FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]);
    ASSERT_GE(line, 0);
    const CString question = "訂正する入金で支払われていた次の月分は、既に送金しています。\n"
                             "令和8年9月分 甲信販\n令和8年9月分 債務整理の報酬\n"
                             "訂正するとこれらの月分は未入金に戻ります。訂正してよろしいですか？";
    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        bool ended = false;
        CString kept;
        size_t told = 0;
        Ui().OnDialog(CNyukinDlg::IDD, [&](CDialogDriver& d) {
            d.SetText(CNyukinDlg::IDC_AMOUNT, "1,000");
            Ui().AnswerMessageBox(answer);
            d.Click(IDOK);
            CUiDriver::Pump();
            told = Ui().MessageBoxes().size();
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(CNyukinDlg::IDC_AMOUNT);
            d.End(IDCANCEL);
        });
        page.Grid().SetSelRow((int)line + 1);
        CDialogDriver(page).Click(CMenuDemandHistory::IDC_CORRECT);
        EXPECT_EQ(told, 1u);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
        EXPECT_EQ(Ui().MessageBoxes()[0].text, question);
        EXPECT_EQ(ended, answer == IDOK);
        if (answer == IDCANCEL) {
            EXPECT_EQ(kept, "1,000");
            EXPECT_TRUE(CaseBytes(cust) == before);
            continue;
        }
        ASSERT_EQ(cust.Demand.receipts.GetSize(), 1);
        EXPECT_EQ(cust.Demand.receipts[0]->Val, 1000);
        EXPECT_EQ(FindCreditAccount(cust, 1)->collectedAmount, -25440) << "September and its fee went out unpaid";
    }
}

// A receipt taken back from the receipt page or by its cash-ledger line says all it will do before
// anything changes (the months already sent that reopen, the unsent remittances it withdraws, and
// whether the client must pay again or the deposit pays what reopened); No leaves the case as it was,
// Yes does what was said and tells nothing more.
TEST_F(SampleMoney, ReceiptTakenBackSaysAllItDoesBefore) {
    const CString heldQuestion =
        "令和8年10月20日の入金 72,080円（令和8年9月分,令和8年10月分）を取り消します。\n"
        "取り消した入金で支払われていた次の月分は、既に送金しています。\n"
        "令和8年9月分 甲信販\n令和8年9月分 債務整理の報酬\n"
        "取り消すと、これらの月分は未入金に戻ります。預り金で支払えます。"
        "実際には送金していない場合は、送金のページで送金済みを取り消してください。\n"
        "次の送金は、まだ送金していないため取り下げます。\n"
        "令和8年10月分 甲信販 25,440円\n令和8年10月分 債務整理の報酬 10,000円\n"
        "取り消してもよろしいですか？";
    const struct {
        const char* what;
        // Money the client paid since, held: the months reopened are paid from it.
        int heldSince;
        const CString* asked;
    } cases[] = {
        {"nothing held", 0, &question},
        {"more held than reopens", 80000, &heldQuestion},
    };
    // Its ledger line corrected to another item: the receipt is taken back and its money stays held
    // with the line, which pays what reopens; its amount lowered to 10,000 at once, the line holds
    // that much, and the deposit pays what reopened as the receipt page's take-back says.
    const CString& keptQuestion = heldQuestion;
    enum Path { kReceiptPage, kLedgerDelete, kLedgerItem, kLedgerItemAndAmount };
    for (const auto& c : cases) {
        for (const Path path : {kReceiptPage, kLedgerDelete, kLedgerItem, kLedgerItemAndAmount}) {
            const bool byLedger = path == kLedgerDelete;
            const bool item = path == kLedgerItem || path == kLedgerItemAndAmount;
            const int answers[2][2] = {{IDNO, IDYES}, {IDCANCEL, IDOK}};
            for (const int answer : answers[item]) {
                SCOPED_TRACE(CString(c.what) + (path == kLedgerItemAndAmount ? " item and amount corrected " : path == kLedgerItem ? " item corrected " : byLedger ? " cash ledger " : " receipt page ") +
                             (answer == IDYES || answer == IDOK ? "yes" : "no"));
                SetUp();
                if (c.heldSince) {
                    ASSERT_TRUE(AddLedgerDeposit(cust, CDate(2026, 11, 2), c.heldSince, "預り金", 1, "返済原資", "債務者"));
                }
                // The case as its page shows it, the moment the button is clicked.
                std::vector<BYTE> before;
                auto click = [&](CDialog& page, int button, const std::function<void()>& queue = {}) {
                    before = CaseBytes(cust);
                    Ui().Reset();
                    if (queue) queue();
                    Ui().AnswerMessageBox(answer);
                    CDialogDriver(page).Click(button);
                };
                if (item) {
                    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
                    page.Grid().SetSelRow((int)FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]) + 1);
                    click(page, CMenuDemandHistory::IDC_CORRECT, [path] {
                        Ui().OnDialog(CNyukinDlg::IDD, [path](CDialogDriver& d) {
                            d.Select(CNyukinDlg::IDC_KIND, 7);  // 利息
                            if (path == kLedgerItemAndAmount) d.SetText(CNyukinDlg::IDC_AMOUNT, "10,000");
                            d.Click(IDOK);
                            if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
                        });
                    });
                } else if (byLedger) {
                    CMenuDemandHistory& page = Open<CMenuDemandHistory>(2);
                    page.Grid().SetSelRow((int)FindReceiptLedgerLine(cust, *cust.Demand.receipts[0]) + 1);
                    click(page, CMenuDemandHistory::IDC_DELETE);
                } else {
                    CMenuDemandReceipt& page = Open<CMenuDemandReceipt>(3);
                    page.Grid().SetSelRow((int)cust.Demand.receipts.GetSize());
                    click(page, CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
                }
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CString(Ui().LastMessageBoxText());
                EXPECT_EQ(Ui().MessageBoxes()[0].text, path == kLedgerItem ? keptQuestion : *c.asked);
                if (answer == IDNO || answer == IDCANCEL) {
                    EXPECT_TRUE(CaseBytes(cust) == before);
                    continue;
                }
                EXPECT_EQ(cust.Demand.receipts.GetSize(), 0);
                EXPECT_EQ(cust.FindRemittance(1, 2026, 10), nullptr);
                EXPECT_EQ(cust.FindRemittance(0, 2026, 10), nullptr);
                // The receipt's money went back with its months (or stays held with its line kept);
                // what was held since stays held.
                EXPECT_EQ(cust.Demand.Azukarikin,
                          c.heldSince + (path == kLedgerItem ? 72080 : path == kLedgerItemAndAmount ? 10000 : 0));
            }
        }
    }
}

// A receipt that paid no invoice (no voucher number, nothing in 摘要) is named by its date and
// amount, in the question and in the case log.
TEST_F(SampleMoney, ReceiptWithoutInvoicesIsNamedByItsDate) {
    ASSERT_EQ(PostReceipt(cust, CDate(2026, 11, 5), 5000, CObvention::kTransfer, "", ""), 0);
    ASSERT_EQ(cust.Demand.receipts.GetSize(), 2);
    ASSERT_EQ(cust.Demand.receipts[1]->Name, "");
    CMenuDemandReceipt& page = Open<CMenuDemandReceipt>(3);
    page.Grid().SetSelRow(1);
    Ui().Reset();
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(page).Click(CMenuDemandReceipt::IDC_CANCEL_RECEIPT);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "令和8年11月5日の入金 5,000円を取り消します。\n取り消してもよろしいですか？");
    EXPECT_EQ(cust.Demand.receipts.GetSize(), 1);
    EXPECT_NE(cust.caseLog.Find("[入金取消]" + FormatDate(CDate(2026, 11, 5)) + " 金額5,000円"), -1) << cust.caseLog;
}
