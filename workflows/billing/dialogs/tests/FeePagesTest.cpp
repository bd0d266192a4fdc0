// The fee tab of the common workflow and the fee payment plan dialog through the UI test driver.
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include <functional>

#include "controls/AccountDlg.h"
#include "controls/Prompts.h"
#include "workflows/billing/Fees.h"
#include "workflows/billing/dialogs/FeeDetail.h"
#include "workflows/billing/dialogs/MenuComFee.h"
#include "controls/FlxGrid.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/RemitInfo.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

#include <cstddef>
#include <vector>

using namespace billingpages;

// Exercises billing fees from end to end: building success fees and cost items from a customer's
// claims, editing rates, laying out the fee payment plan, and carrying that plan into the billing
// schedule. A test seeds the fixture's cust record, queues message-box answers and dialog handlers
// on Ui(), then calls the page or dialog that uses them. Handlers for inner dialogs are often
// registered inside the outer one's handler. The dialogs are modal, so a handler has to close its
// dialog before the opening call can return. Checks then compare the stored record with grid
// cells, message texts or popup menus.
TEST_F(FeePages, FeeTabBuildsFeesFromTheClaimsOnFirstOpening) {
    CSaikens* a = Claim(1, "甲社");
    // Heard 500,000 less recalculated 300,000 leaves a reduction of 200,000 and nothing to
    // recover, so this claim can earn a reduction fee but no recovery fee.
    a->heardAmount = 500000;
    a->recalculatedPrincipal = 300000;
    CSaikens* b = Claim(2, "乙社");
    b->heardAmount = 200000;
    b->recalculatedPrincipal = -100000;  // an overpayment returned to the client
    // Queued before the tab opens, because the rebuild question is raised during OpenFeeTab and
    // needs its answer ready.
    Ui().AnswerMessageBox(IDYES);
    CMenuComFee& page = OpenFeeTab();
    EXPECT_EQ(Ui().MessageBoxes().back().text,
              "現在の設定が消され，現在の和解状況から成功報酬等が再度作り直されます。よろしいですか？");
    ASSERT_EQ(cust.FeeCalc.successFees.GetSize(), 2);
    CFlxGrid& fees = page.FeeGrid();
    // Five rows: the header, the two fees, a blank row and the total. Fee n of successFees
    // therefore sits in grid row n + 1, which the row numbers below rely on.
    ASSERT_EQ(fees.rows, 5);
    EXPECT_EQ(Cell(fees, 0, 3), "報酬額");
    EXPECT_EQ(Cell(fees, 1, 0), "株式会社甲社");
    // Unprocessed fees show their amounts in parentheses and count in no sum.
    EXPECT_EQ(Cell(fees, 1, 1), "(500,000)");
    EXPECT_EQ(Cell(fees, 1, 3), "");
    EXPECT_EQ(Cell(fees, 4, 0), "合計");
    EXPECT_EQ(Back(fees, 4, 0), (COLORREF)0x80C0C0);
    CFlxGrid& costs = page.CostGrid();
    EXPECT_EQ(Cell(costs, 1, 0), "債務整理手続費用一式");
    EXPECT_EQ(Cell(costs, 3, 0), "前受金");
    // The advance is a negative cost item, so it comes off what the client is billed.
    EXPECT_EQ(Cell(costs, 3, 1), "-100,000");  // 50,000 for each of two creditors
    EXPECT_EQ(Cell(costs, costs.rows - 1, 0), "合計");
    // Checks a floor and not an exact number, so a record version above 11 still passes.
    EXPECT_GE(cust.version, 11);
    SetProgramFolderForTest("");
    page.MoveWindow(0, 0, 820, 400);  // wide enough for every success-fee column
    ShotPage(page, "comfee.png");

    // Settled with 乙社: its fee counts; the reduction fee is raised to the minimum.
    Ui().OnDialog(CSuccessFeeDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "成功報酬の明細");
        EXPECT_EQ(d.Text(CSuccessFeeDlg::IDC_NAME), "株式会社乙社");
        EXPECT_FALSE(d.IsEnabled(CSuccessFeeDlg::IDC_OVERPAYMENT_CASE));
        d.Select(CSuccessFeeDlg::IDC_STATE, 2);
        d.Click(IDOK);
    });
    // Row 2 is successFees[1], the fee of 乙社. The handler above must already be registered, since
    // EditSuccessFee opens the dialog at once.
    fees.SetSelRow(2);
    page.EditSuccessFee();
    const CSuccessFee& f = *cust.FeeCalc.successFees[1];
    EXPECT_EQ(f.status, 2);
    // The recalculated principal of -100,000 gives 100,000 recovered. The reduction is counted
    // down to zero and no further, 200,000 and not 300,000, so the overpaid part is not charged
    // under both fees.
    EXPECT_EQ(f.recoveryFee, 20000);  // 100,000 x 20 %
    EXPECT_EQ(f.reductionFee, 40000);  // 200,000 x 20 %
    // The record is read straight after the edit, but the cell is polled while messages are
    // pumped, so the test does not depend on the grid being refreshed before EditSuccessFee
    // returns. The sum is 20,000 + 40,000 = 60,000.
    ASSERT_TRUE(CUiDriver::PumpUntil([&] { return Cell(page.FeeGrid(), 2, 3) == "60,000"; }));
    // The total equals the fee of 乙社 alone, because 甲社 is still unprocessed and stays out of the
    // sum.
    EXPECT_EQ(Cell(page.FeeGrid(), 4, 3), "60,000");
    EXPECT_TRUE(cust.IsModified());

    // The blank row edits nothing; Edit on the cost grid's blank row adds an item.
    fees.SetSelRow(3);
    page.EditSuccessFee();
    const INT_PTR items = cust.FeeCalc.costItems.GetSize();
    Ui().OnDialog(CCostItemDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "請求項目の詳細");
        d.SetText(CCostItemDlg::IDC_NAME, "交通費");
        d.SetText(CCostItemDlg::IDC_AMOUNT, "3,000");
        d.Click(IDOK);
    });
    // Items fill rows 1 to items below the header, so row items + 1 is the blank one. Once the
    // item is added, the same row number holds it, which is why the deletion further down selects
    // that row again.
    page.CostGrid().SetSelRow((int)items + 1);
    page.EditCostItem();
    ASSERT_EQ(cust.FeeCalc.costItems.GetSize(), items + 1);
    EXPECT_EQ(cust.FeeCalc.costItems[items]->amount, 3000);

    // The deletion asks first, so Yes has to be queued before DeleteCostItem is called.
    Ui().AnswerMessageBox(IDYES);
    page.CostGrid().SetSelRow((int)items + 1);
    page.DeleteCostItem();
    EXPECT_EQ(Ui().LastMessageBoxText(), "[交通費]を削除してもよろしいですか？");
    EXPECT_EQ(cust.FeeCalc.costItems.GetSize(), items);
}

// A billing item no one named is no item: 追加... and the cost grid's blank row both refuse OK while
// 費目 is empty or blank, the text kept, and add nothing.
TEST_F(FeePages, ABillingItemIsNotAddedWithoutItsName) {
    Claim(1, "甲社")->heardAmount = 500000;
    Ui().AnswerMessageBox(IDYES);
    CMenuComFee& page = OpenFeeTab();
    const INT_PTR items = cust.FeeCalc.costItems.GetSize();
    // Both ways to reach the item dialog, wrapped as callables so that the loop below puts them
    // through identical checks. The lambdas hold page and items by reference and run only within
    // this test.
    const std::function<void()> routes[] = {
        [&] { CDialogDriver(page).Click(CMenuComFee::IDC_ADD_COST); },
        [&] {
            page.CostGrid().SetSelRow((int)items + 1);
            page.EditCostItem();
        },
    };
    for (const std::function<void()>& route : routes) {
        // Nothing at all, half-width spaces, a full-width space and a mix of the two: a check that
        // trimmed only ASCII blanks would let the last two through.
        for (const char* typed : {"", "  ", "　", " 　 "}) {
            SCOPED_TRACE(CString("[") + typed + "]");
            // Clears the boxes recorded by the previous round, so that the count of exactly one
            // below belongs to this round. The handler is registered after it, not before.
            Ui().Reset();
            // Starts as true so that the test fails if the handler never runs, instead of passing
            // on an untouched value.
            bool ended = true;
            CString kept;
            Ui().OnDialog(CCostItemDlg::IDD, [&](CDialogDriver& d) {
                d.SetText(CCostItemDlg::IDC_NAME, typed);
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                kept = d.Text(CCostItemDlg::IDC_NAME);
                // A refused dialog is still open and would keep its modal loop running, so it is
                // cancelled here; one that closed by mistake is left alone and reported by the
                // check on ended.
                if (!ended) d.Click(IDCANCEL);
            });
            route();
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "費目は必ず記載してください。");
            EXPECT_EQ(cust.FeeCalc.costItems.GetSize(), items);
        }
    }
}

TEST_F(FeePages, RateDialogRefusesRatesAbove100AndCopiesToEveryFee) {
    Claim(1, "甲社")->heardAmount = 100000;
    Ui().AnswerMessageBox(IDYES);
    CMenuComFee& page = OpenFeeTab();
    Ui().OnDialog(CSetRate::IDD, [](CDialogDriver& d) {
        // Opened from the fee tab, the dialog does not offer the fixed amount; the next test sets
        // m_bAllowFixed itself to reach it.
        EXPECT_FALSE(d.IsEnabled(CSetRate::IDC_FIXED));
        d.SetText(CSetRate::IDC_REDUCTION, "150");
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "0 から 100 までの整数を入力してください。");
        d.SetText(CSetRate::IDC_REDUCTION, "30");
        // Queued after the refused OK, so the Yes is still waiting for the question that follows
        // the accepted rate.
        Ui().AnswerMessageBox(IDYES);
        d.Click(IDOK);
    });
    page.OnSetRates();
    // Two places must change: the customer's general rate and the rate held by the fee that
    // already exists. Checking one alone would miss a rate that is saved but not copied.
    EXPECT_EQ(cust.FeeCalc.reductionFeeRate, 30);
    EXPECT_EQ(cust.FeeCalc.successFees[0]->ownReductionFeeRate, 30);
}

// The rate dialog reads its rates as whole percents and its fixed amount as yen: full-width digits and
// comma groups read; what the fields cannot hold keeps the dialog with the one message and the text.
TEST_F(FeePages, RateDialogReadsEachFieldByItsKind) {
    struct Case {
        int id;
        const char* typed;
        const char* refusal;  // nullptr: taken as value
        int value;
    };
    // The same input can be refused differently by field: -5 breaks the positive-integer rule in
    // the amount box but the 0 to 100 rule in the rate box. 12.5 is refused outright, not rounded,
    // since rates are whole percents.
    const Case cases[] = {
        {CSetRate::IDC_AMOUNT, "1,000", nullptr, 1000},
        {CSetRate::IDC_AMOUNT, "１，０００", nullptr, 1000},
        {CSetRate::IDC_AMOUNT, " 2000 ", nullptr, 2000},
        {CSetRate::IDC_AMOUNT, "abc", "整数を入力してください。", 0},
        {CSetRate::IDC_AMOUNT, "99999999999999", "数値が大きすぎます", 0},
        {CSetRate::IDC_AMOUNT, "-5", "正の整数を入力してください。", 0},
        {CSetRate::IDC_RECOVERY, "３０", nullptr, 30},
        {CSetRate::IDC_RECOVERY, "1o0", "整数を入力してください。", 0},
        {CSetRate::IDC_RECOVERY, "12.5", "整数を入力してください。", 0},
        {CSetRate::IDC_RECOVERY, "150", "0 から 100 までの整数を入力してください。", 0},
        {CSetRate::IDC_RECOVERY, "-5", "0 から 100 までの整数を入力してください。", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        CSetRate dlg;
        // The fixed amount is both allowed and chosen, so that the amount box takes part when OK
        // reads the fields. The rate box is still read in this state, which lets one setup serve
        // both kinds of case.
        dlg.m_bAllowFixed = true;
        dlg.m_bFixed = 1;
        // The starting values 20 and 500 differ from every accepted value in the table, so a pass
        // proves that the typed text was read and stored.
        dlg.m_nRecovery = 20;
        dlg.m_nAmount = 500;
        bool ended = true;
        CString kept;
        Ui().OnDialog(CSetRate::IDD, [&](CDialogDriver& d) {
            d.SetText(c.id, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            kept = d.Text(c.id);
            if (!ended) d.End(IDCANCEL);
        });
        const INT_PTR result = dlg.DoModal();
        // Picks the member that belongs to the box typed into; it is compared only when the case
        // expects the input to be taken.
        const int value = c.id == CSetRate::IDC_AMOUNT ? dlg.m_nAmount : dlg.m_nRecovery;
        if (c.refusal) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, CString(c.typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, c.refusal);
            // IDCANCEL comes from the handler ending the dialog that OK had left open.
            EXPECT_EQ(result, IDCANCEL);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(FeePages, FeePlanLaysOutFromAmountsCountAndMonthEdits) {
    CFeeDetail dlg(cust);
    Ui().OnDialog(CFeeDetail::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "報酬の支払方法の明細");
        // EditRow belongs to CFeeDetail, so the driver's dialog is cast back to it. Calling it
        // with a row constant opens that row's editor while this outer dialog is still running.
        CFeeDetail& fee = static_cast<CFeeDetail&>(d.Dialog());
        // Start: the month after this one.
        EXPECT_EQ(cust.Demand.feePlan.startMonth, 4);
        Ui().OnDialog(CInputNum::IDD, [](CDialogDriver& in) {
            in.SetText(CInputNum::IDC_VALUE, "100,000");
            in.Click(IDOK);
        });
        fee.EditRow(CFeeDetail::rowFee);
        EXPECT_EQ(Months(), (std::vector<int>{20000, 20000, 20000, 20000, 20000}));
        Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& m) {
            EXPECT_EQ(m.Caption(), "月々の支払額の変更");
            m.SetText(CRepayMonth::IDC_NEW, "30000");
            m.Click(IDOK);
        });
        fee.EditRow(CFeeDetail::rowMonthly);
        // 100,000 at 30,000 a month gives three full months, and the remaining 10,000 becomes a
        // shorter last month.
        EXPECT_EQ(Months(), (std::vector<int>{30000, 30000, 30000, 10000}));
        EXPECT_EQ(Cell(fee.Grid(), CFeeDetail::rowFirstMonth, 0), CString::Printf("%s年4月", FormatEraYear(2024).GetString()));

        // Lowering the first month moves the rest to the end.
        Ui().OnDialog(CPlanMoney::IDD, [](CDialogDriver& m) {
            m.SetText(CPlanMoney::IDC_AMOUNT, "25000");
            m.Click(IDOK);
        });
        fee.EditRow(CFeeDetail::rowFirstMonth);
        // The first month drops by 5,000 and the last rises from 10,000 to 15,000, so the plan
        // still adds up to 100,000 and the months between stay as they were.
        EXPECT_EQ(Months(), (std::vector<int>{25000, 30000, 30000, 15000}));
        Ui().OnDialog(CPlanMoney::IDD, [](CDialogDriver& m) {
            m.SetText(CPlanMoney::IDC_AMOUNT, "1");
            m.Click(IDOK);
        });
        // Three rows past the first month is the fourth and last one. It takes up the difference
        // from edits to the other months, so it cannot be typed over itself.
        fee.EditRow(CFeeDetail::rowFirstMonth + 3);
        EXPECT_EQ(Ui().LastMessageBoxText(), "最終回は変更できません");

        Ui().OnDialog(CRepayTimes::IDD, [](CDialogDriver& t) {
            t.SetText(CRepayTimes::IDC_TIMES, "3");
            t.Click(IDOK);
        });
        fee.EditRow(CFeeDetail::rowCount);
        // 100,000 over 3 is 33,333 with 1 yen left over, and that yen goes on the first month.
        // Setting the count also discards the hand-edited 25,000 and spreads the amount evenly
        // again.
        EXPECT_EQ(Months(), (std::vector<int>{33334, 33333, 33333}));
        // A count of 0: everything at once, and no month table left behind.
        Ui().OnDialog(CRepayTimes::IDD, [](CDialogDriver& t) {
            t.SetText(CRepayTimes::IDC_TIMES, "0");
            t.Click(IDOK);
        });
        fee.EditRow(CFeeDetail::rowCount);
        EXPECT_TRUE(Months().empty());
        // With no instalments the whole 100,000 moves to the down payment, and the customer still
        // counts as having a fee plan.
        EXPECT_EQ(cust.Demand.feePlan.downPayment, 100000);
        EXPECT_EQ(cust.Demand.hasFeePlan, 1);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(FeePages, QuickSetupKeepsTheTermsConsistent) {
    CFeeDetail dlg(cust);
    Ui().OnDialog(CFeeDetail::IDD, [&](CDialogDriver& d) {
        Ui().OnDialog(CPayDialog::IDD, [](CDialogDriver& p) {
            EXPECT_EQ(p.Text(CPayDialog::IDC_TOTAL), "300000");
            p.SetText(CPayDialog::IDC_DOWN, "50000");
            p.SetText(CPayDialog::IDC_COUNT, "3");
            // Called directly to do what leaving the count box does: work out the monthly amount
            // from the total, the down payment and the count.
            static_cast<CPayDialog&>(p.Dialog()).OnKillfocusCount();
            // 300,000 less 50,000 leaves 250,000, which is 83,333 a month for 3 months with 1 yen
            // over. The yen is added to the down payment, so that 50,001 + 3 x 83,333 is exactly
            // 300,000.
            EXPECT_EQ(p.Text(CPayDialog::IDC_MONTHLY), "83,333");
            EXPECT_EQ(p.Text(CPayDialog::IDC_DOWN), "50,001");
            // The first OK is meant to fail: the figures add up but no start date is given. The
            // dialog stays open, so the same handler can fill in the date and press OK again.
            p.Click(IDOK);
            EXPECT_EQ(Ui().LastMessageBoxText(), "返済開始日を入力してください");
            p.SetText(CPayDialog::IDC_START, "2024/5/10");
            p.Click(IDOK);
        });
        d.Click(CFeeDetail::IDC_QUICK);
        d.Click(IDOK);
    });
    dlg.DoModal();
    const CHensaiPlan& p = cust.Demand.feePlan;
    EXPECT_EQ(p.amount, 300000);
    EXPECT_EQ(p.downPayment, 50001);
    EXPECT_EQ(Months(), (std::vector<int>{83333, 83333, 83333}));
    EXPECT_EQ(p.startMonth, 5);
    EXPECT_EQ(cust.Demand.hasFeePlan, 1);
    // The start is kept twice, as the plan's own month number and as the text the clerk typed.
    EXPECT_EQ(cust.Demand.instalmentStartText, "2024/5/10");
}

// Terms that do not add up, or no start, are refused on the box to correct (the figure typed last,
// the start when the figures add up): one message, the text kept, nothing stored.
TEST_F(FeePages, QuickSetupRefusesOnTheBoxToCorrect) {
    struct Case {
        int id;
        const char* typed;
        const char* message;
    };
    // Each case spoils one term of a plan that is otherwise right. Seven months of 100,000 make
    // 700,000 and three months of 12 make 36, neither of which is 300,000; in the last case the
    // sum holds and only the start is missing.
    const Case cases[] = {
        {CPayDialog::IDC_COUNT, "7", "支払総額が一致しません"},
        {CPayDialog::IDC_MONTHLY, "１２", "支払総額が一致しません"},
        {CPayDialog::IDC_START, "", "返済開始日を入力してください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        const int before = cust.Demand.feePlan.amount;
        CFeeDetail dlg(cust);
        Ui().OnDialog(CFeeDetail::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CPayDialog::IDD, [&](CDialogDriver& p) {
                p.SetText(CPayDialog::IDC_TOTAL, "300000");
                p.SetText(CPayDialog::IDC_DOWN, "0");
                p.SetText(CPayDialog::IDC_MONTHLY, "100,000");
                p.SetText(CPayDialog::IDC_COUNT, "3");
                p.SetText(CPayDialog::IDC_START, "2024/5/10");
                // Must be the last text set, because the refusal points at the figure typed last.
                // Setting another box after it would move the expected focus.
                p.SetText(c.id, c.typed);
                p.Click(IDOK);
                // Lets pending messages run before the focus is read, so a focus change posted by
                // the refusal has taken effect.
                CUiDriver::Pump();
                EXPECT_FALSE(p.Dialog().IsEnded());
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().LastMessageBoxText(), c.message);
                EXPECT_EQ(p.Text(c.id), c.typed);
                EXPECT_EQ(CWnd::GetFocus(), p.Item(c.id));
                p.Click(IDCANCEL);
            });
            d.Click(CFeeDetail::IDC_QUICK);
            d.End(IDCANCEL);
        });
        dlg.DoModal();
        // The quick setup was cancelled after its refusal, so the plan must hold the amount noted
        // before the dialogs opened.
        EXPECT_EQ(cust.Demand.feePlan.amount, before);
    }
}

TEST_F(FeePages, DocumentsButtonKeepsTheFeeTabBoxAndPrintsThePledge) {
    // Goes in as the starting state of the check box and comes back with the clerk's choice, so
    // the same variable is checked after the call.
    bool addTab = true;
    Ui().OnDialog(CFeeDetail::IDD, [](CDialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(CFeeDetail::IDC_FEE_TAB));
        d.Click(CFeeDetail::IDC_PRINT);
        d.Check(CFeeDetail::IDC_FEE_TAB, false);
        d.Click(IDOK);
    });
    CommonWorkflowServices().feeDetail(cust, addTab, menu.MenuWindow());
    EXPECT_FALSE(addTab);
    ASSERT_EQ(docs.requests.size(), 1u);
    EXPECT_EQ(docs.requests[0], "共通処理/書類作成|手数料支払確約書|手数料*.TXT");
}

TEST_F(FeePages, ScheduleFeeColumnReplacesTheFeePlanAfterTheDialog) {
    Claim(1, "甲社");
    // Claim number 0 stands for the office's fee in the schedule, and plan 1 belongs to the claim
    // made above.
    Plan(0, 2024, 3, {10000});
    Plan(1, 2024, 3, {20000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.feePlan.amount = 60000;
    cust.Demand.feePlan.startYear = 2024;
    cust.Demand.feePlan.startMonth = 4;
    cust.Demand.feePlan.times = 2;
    // Amounts and flags are parallel arrays indexed by month, so one entry is added to both each
    // time.
    for (int i = 0; i < 2; ++i) cust.Demand.feePlan.monthAmounts.Add(30000), cust.Demand.feePlan.monthFlags.Add(0);
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(CFeeDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    // Row 0 is the header, and column 2 is the fee column while the fee plan comes first in the
    // list.
    page.OnGridDoubleClick(0, 2);
    EXPECT_EQ(Ui().MessageBoxes().back().text, "現在の報酬の請求方法を変更してもよろしいですか？");
    ASSERT_EQ(cust.Demand.plans.GetSize(), 2);
    // The old fee plan of 10,000 is gone and the new one of 60,000 is placed after the claim's
    // plan. The fee heading therefore moves from column 2 to column 3.
    EXPECT_EQ(cust.Demand.plans[0]->claimId, 1);
    EXPECT_EQ(cust.Demand.plans[1]->claimId, 0);
    EXPECT_EQ(cust.Demand.plans[1]->amount, 60000);
    EXPECT_EQ(Cell(page.Grid(), 0, 3), "報酬");
}

// January billed, paid and built: the fee column changed through its dialog keeps January's fee
// collected and its unsent remittance owed.
TEST_F(FeePages, ScheduleFeeColumnKeepsTheMoneyCollected) {
    Claim(1, "甲社", 0);
    CHensaiPlan* fee = Plan(0, 2024, 1, {10000, 10000});
    Plan(1, 2024, 1, {20000, 20000});
    cust.Demand.extendedBilling = 1;
    cust.Demand.hasFeePlan = 1;
    // The fee plan starts as a copy of the schedule's fee column, so pressing OK without an edit
    // rebuilds the same months and any loss of collected money shows up.
    cust.Demand.feePlan.CopyFrom(*fee);
    CInvoiceCounter counter(folder.Path(), 1);
    // The order matters: the bill must exist before the receipt can pay it, and the receipt before
    // a remittance can be built from it. January comes to 10,000 + 20,000, which the receipt of
    // 30,000 covers exactly.
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 1, 10), CDate(2024, 1, 1), counter), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2024, 1, 31), 30000, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(0, 2024, 1), nullptr);
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(CFeeDetail::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    page.OnGridDoubleClick(0, 2);
    ASSERT_EQ(cust.Demand.plans.GetSize(), 2);
    // Looked up afresh in the list, since the change rebuilds the fee plan and moves it to the
    // end; the pointer taken at the start is not used again.
    const CHensaiPlan* rebuilt = cust.Demand.plans[1];
    ASSERT_EQ(rebuilt->claimId, 0);
    // All three marks must survive the rebuild. The remitted mark goes with a remittance that has
    // been built, even though, as checked below, it is not yet sent.
    EXPECT_EQ(rebuilt->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    // Building again must add nothing for January: the fee's credit account stays at 0 and there
    // are still two remittances. Had the marks been lost, the same money could be passed on a
    // second time.
    BuildRemittances(cust);
    ASSERT_NE(cust.FindRemittance(0, 2024, 1), nullptr);
    EXPECT_FALSE(cust.FindRemittance(0, 2024, 1)->IsSent());
    EXPECT_EQ(FindCreditAccount(cust, 0)->collectedAmount, 0);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 2);
}

TEST_F(FeePages, RemittanceSettingsWorkOnCopiesAndNeedThePayingAccountForAgency) {
    CSaikens* claim = Claim(1, "甲社", 440);
    claim->payDay = "月末";
    CHensaiPlan* plan = Plan(1, 2024, 3, {1000}, 0);
    // Setting up the claim and plan may mark the customer as modified, so the flag is cleared for
    // IsModified to report on the dialog alone.
    cust.flags &= ~(DWORD)CCust::flagModified;
    // Cancel after editing the creditor's account changes nothing.
    Ui().OnDialog(CRemitInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債権者の口座情報");
        EXPECT_FALSE(d.IsEnabled(CRemitInfo::IDC_FEE));
        EXPECT_EQ(d.Text(CRemitInfo::IDC_FEE), "440");
        Ui().OnDialog(CAccountSmall::IDD, [](CDialogDriver& a) {
            a.SetText(CAccountSmall::IDC_BANK, "みどり銀行");
            a.Click(IDOK);
        });
        // OK in the account dialog changes what this dialog shows, but the claim itself is written
        // only when the outer dialog is accepted. Cancelling here must therefore drop the bank
        // name.
        d.Click(CRemitInfo::IDC_CREDITOR_EDIT);
        EXPECT_NE(d.Text(CRemitInfo::IDC_CREDITOR).Find("みどり銀行"), -1);
        d.Click(IDCANCEL);
    });
    EXPECT_FALSE(SettlementServices().remitInfo(cust, *plan, *claim, menu.MenuWindow()));
    EXPECT_EQ(claim->account.BankName, "");
    EXPECT_FALSE(cust.IsModified());

    // Agency without the debtor's paying account is refused; without agency it closes.
    Ui().OnDialog(CRemitInfo::IDD, [](CDialogDriver& d) {
        d.Check(CRemitInfo::IDC_AGENCY);
        EXPECT_TRUE(d.IsEnabled(CRemitInfo::IDC_FEE));
        // Typed while agency is on, because the fee box is disabled without it. The 660 is still
        // stored after agency is switched off again.
        d.SetText(CRemitInfo::IDC_FEE, "660");
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), "債務者が振込む口座の情報が正しくありません");
        d.Check(CRemitInfo::IDC_AGENCY, false);
        d.SetText(CRemitInfo::IDC_PAYDAY, "25日");
        d.Click(IDOK);
    });
    EXPECT_TRUE(SettlementServices().remitInfo(cust, *plan, *claim, menu.MenuWindow()));
    EXPECT_EQ(plan->remittedByOffice, 0);
    EXPECT_EQ(claim->transferFee, 660);
    EXPECT_EQ(claim->payDay, "25日");
    EXPECT_TRUE(cust.IsModified());
}

// A month of the fee column on 請求予定 and of the fee plan's detail refuses, where it is typed, an
// amount its plan cannot hold: the box stays open with the text as typed and "数値が大きすぎます", and
// no month changes. Full-width digits read as the digits they are, the difference coming off the
// end as a typed amount's does; the largest amount a month holds is taken without an overflow.
TEST_F(FeePages, MonthCellsRefuseAmountsTheirPlansCannotHold) {
    const std::vector<int> six(6, 10000);
    struct Typed {
        const char* text;
        bool taken;
        std::vector<int> months;
    } typed[] = {{"99999999999999", false, six},
                 {"2147483648", false, six},
                 {"９９９９９９９９９９９９９９", false, six},
                 {"１２，３４５", true, {12345, 10000, 10000, 10000, 10000, 7655}},
                 // More than the plan owes: the month takes the whole and the later ones go.
                 {"2147483647", true, {60000}}};
    auto monthsOf = [](const CHensaiPlan& p) {
        return std::vector<int>(p.monthAmounts.GetData(), p.monthAmounts.GetData() + p.monthAmounts.GetSize());
    };
    // Types into the month's box; true when the box took the amount.
    auto type = [](const Typed& t) {
        // The handler runs after this lambda has returned and refers to t by reference, so callers
        // must pass an element of typed, which outlives the dialog, and not a temporary.
        Ui().OnDialog(CPlanMoney::IDD, [&t](CDialogDriver& m) {
            EXPECT_EQ(m.Text(CPlanMoney::IDC_AMOUNT), "10,000");
            m.SetText(CPlanMoney::IDC_AMOUNT, t.text);
            m.Click(IDOK);
            EXPECT_EQ(m.Dialog().IsEnded(), t.taken);
            // A box that took the amount has closed and has no text left to check or cancel.
            if (m.Dialog().IsEnded()) return;
            EXPECT_EQ(m.Text(CPlanMoney::IDC_AMOUNT), t.text);
            m.Click(IDCANCEL);
        });
    };
    auto told = [](const Typed& t) {
        if (t.taken) {
            EXPECT_TRUE(Ui().MessageBoxes().empty());
        } else {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "数値が大きすぎます");
        }
    };
    Claim(1, "甲社");
    cust.Demand.extendedBilling = 1;
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    for (const Typed& t : typed) {
        SCOPED_TRACE(CString("請求予定 ") + t.text);
        // The previous case changed the plan, so each one starts again from six months of 10,000.
        cust.Demand.plans.DeleteAll();
        Plan(0, 2026, 7, {10000, 10000, 10000, 10000, 10000, 10000});
        // The page was opened before this plan existed, so its columns are laid out again and then
        // filled; otherwise the double click would meet a grid without the fee column.
        page.SetupGrid();
        page.FillGrid();
        Ui().Reset();
        type(t);
        // Row 2 of the fee column is July, the plan's first month. 12,345 is 2,345 more than the
        // 10,000 there, so December falls to 7,655.
        page.OnGridDoubleClick(2, 2);
        told(t);
        EXPECT_EQ(monthsOf(*cust.Demand.plans[0]), t.months);
    }
    for (const Typed& t : typed) {
        SCOPED_TRACE(CString("報酬の支払方法の明細 ") + t.text);
        CHensaiPlan& fee = cust.Demand.feePlan;
        // This plan lives in the customer and carries over from the previous case, so both arrays
        // are emptied and refilled along with the amount, count and start.
        fee.monthAmounts.RemoveAll();
        fee.monthFlags.RemoveAll();
        for (int a : six) fee.monthAmounts.Add(a), fee.monthFlags.Add(0);
        fee.amount = 60000;
        fee.times = 6;
        fee.startYear = 2026;
        fee.startMonth = 7;
        CFeeDetail dlg(cust);
        Ui().Reset();
        Ui().OnDialog(CFeeDetail::IDD, [&](CDialogDriver& d) {
            type(t);
            static_cast<CFeeDetail&>(d.Dialog()).EditRow(CFeeDetail::rowFirstMonth);
            told(t);
            d.Click(IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(monthsOf(fee), t.months);
    }
}

// The fee tab's two tables share one menu handler: the menu that opens is the one of the table the
// clerk asked on, by the right button or by the keyboard (the menu key, Shift+F10), however often
// the same row of a table is asked on again after the other table.
TEST_F(FeePages, TheMenuOpensForTheTableItWasAskedOn) {
    enum Table { kCosts, kFees };
    enum How { kRightClick, kMenuKey, kShiftF10 };
    struct Ask {
        Table table;
        How how;
    };
    const struct {
        const char* what;
        std::vector<Ask> asks;
    } cases[] = {
        {"keys: costs, fees, costs again", {{kCosts, kMenuKey}, {kFees, kMenuKey}, {kCosts, kMenuKey}}},
        {"keys: fees, costs, fees again", {{kFees, kShiftF10}, {kCosts, kShiftF10}, {kFees, kShiftF10}}},
        {"key on fees, click on costs, key on fees", {{kFees, kMenuKey}, {kCosts, kRightClick}, {kFees, kMenuKey}}},
        {"clicks on one spot of each in turn", {{kCosts, kRightClick}, {kFees, kRightClick}, {kCosts, kRightClick}}},
    };
    // Only the cost table's menu offers 追加..., so comparing the item texts is enough to tell which
    // table a menu was opened for.
    const std::vector<CString> costMenu{"詳細...", "追加...", "削除..."}, feeMenu{"詳細...", "削除..."};
    Claim(1, "甲社")->heardAmount = 500000;
    Ui().AnswerMessageBox(IDYES);
    CMenuComFee& page = OpenFeeTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Ask& ask : c.asks) {
            CFlxGrid& grid = ask.table == kFees ? page.FeeGrid() : page.CostGrid();
            CRect cell;
            ASSERT_TRUE(grid.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
            const CPoint at(cell.left + 5, (cell.top + cell.bottom) / 2);
            // The driver's list of menus keeps growing through the loop, so the count beforehand
            // is what shows that a new one has opened.
            const size_t menus = Ui().PopupMenus().size();
            // No command has the number 0 here, so the menu closes without running an entry and
            // both tables keep their rows for the next ask.
            Ui().AnswerPopupMenu(0);
            if (ask.how == kRightClick) {
                UiInput::Mouse(&grid, MouseAction::RightClick, at);
            } else {
                // A key press goes with the table in use, so the grid is clicked first to give it
                // the focus and a selected row.
                UiInput::Mouse(&grid, MouseAction::Click, at);
                UiInput::Key(&grid, ask.how == kMenuKey ? VK_APPS : VK_F10, ask.how == kShiftF10 ? MK_SHIFT : 0);
            }
            ASSERT_TRUE(CUiDriver::PumpUntil([&] { return Ui().PopupMenus().size() > menus; }));
            EXPECT_EQ(Ui().PopupMenus().back(), ask.table == kFees ? feeMenu : costMenu);
        }
    }
}

// Asks on both tables before the page takes the first (a right click, then the keyboard on the
// other table, within one tick): each opens its own table's menu, in the order asked.
TEST_F(FeePages, AsksOnBothTablesAtOnceOpenEachTablesMenu) {
    const std::vector<CString> costMenu{"詳細...", "追加...", "削除..."}, feeMenu{"詳細...", "削除..."};
    Claim(1, "甲社")->heardAmount = 500000;
    Ui().AnswerMessageBox(IDYES);
    CMenuComFee& page = OpenFeeTab();
    for (bool costsFirst : {true, false}) {
        SCOPED_TRACE(costsFirst ? "costs, then fees" : "fees, then costs");
        CFlxGrid& first = costsFirst ? page.CostGrid() : page.FeeGrid();
        CFlxGrid& second = costsFirst ? page.FeeGrid() : page.CostGrid();
        CRect cell;
        ASSERT_TRUE(second.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
        // The second table gets its click and the messages are pumped before anything is asked, so
        // that its key press below can follow the right click with nothing run in between.
        UiInput::Mouse(&second, MouseAction::Click, CPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
        CUiDriver::Pump();
        ASSERT_TRUE(first.GetSubItemRect(0, 0, LVIR_BOUNDS, cell));
        const size_t menus = Ui().PopupMenus().size();
        // One answer for each of the two menus, queued ahead because both open during the same
        // pumping.
        Ui().AnswerPopupMenu(0);
        Ui().AnswerPopupMenu(0);
        // There must be no pumping between these two inputs: it would let the page open the first
        // menu before the second ask arrives, and the overlap would no longer be tested.
        UiInput::Mouse(&first, MouseAction::RightClick, CPoint(cell.left + 5, (cell.top + cell.bottom) / 2));
        UiInput::Key(&second, VK_APPS, 0);
        ASSERT_TRUE(CUiDriver::PumpUntil([&] { return Ui().PopupMenus().size() >= menus + 2; }));
        // Takes just the menus opened in this round, in the order they appeared, so a swapped pair
        // fails as well as a repeated one.
        const std::vector<std::vector<CString>> shown(Ui().PopupMenus().begin() + (ptrdiff_t)menus, Ui().PopupMenus().end());
        const std::vector<std::vector<CString>> expected = costsFirst ? std::vector<std::vector<CString>>{costMenu, feeMenu}
                                                                      : std::vector<std::vector<CString>>{feeMenu, costMenu};
        EXPECT_EQ(shown, expected);
    }
}
