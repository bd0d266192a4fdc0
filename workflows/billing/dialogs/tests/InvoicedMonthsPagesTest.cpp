// Months already invoiced through the pages: the schedule page's start and total, the settlement
// page's 請求予定をクリア and a creditor deleted on 債権者情報, after October was billed and paid
// (甲社 25,000 + 440, 乙社 15,000, 報酬 10,000).
#include "workflows/billing/dialogs/tests/BillingTestSupport.h"

#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "common/EraDate.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/BillingDialogs.h"
#include "workflows/billing/dialogs/MenuDemandDemand.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/settlement/dialogs/MenuUnfAcc.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"

using namespace billingpages;

namespace {

class InvoicedMonthPages : public BillingPages {
protected:
    void SetUp() override {
        BillingPages::SetUp();
        cust.Demand.extendedBilling = 1;
        cust.Demand.hasFeePlan = 1;
        cust.Demand.PayDay = "末";
        Claim(1, "甲社", 440);
        Claim(2, "乙社", 0);
    }
    // The fee plan runs a month longer than the creditors' plans: its last row lies outside theirs.
    void Plans(bool feePlan = true) {
        if (feePlan) Plan(0, 2023, 10, {10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000});
        for (int claim : {1, 2}) {
            const int a = claim == 1 ? 25000 : 15000;
            Plan(claim, 2023, 10, {a, a, a, a, a, a, a, a});
            // The settlement plan the billing plan came from.
            auto* settlement = new CHensaiPlan;
            settlement->CopyFrom(*cust.Demand.plans[cust.Demand.plans.GetSize() - 1]);
            cust.PlanList.Add(settlement);
        }
        cust.StartHensaiFlag = 1;
        cust.flags |= CCust::flagPlanProposalMade;
        if (feePlan) cust.Demand.feePlan.CopyFrom(*cust.Demand.plans[0]);
    }
    // A month billed, paid with its invoice's amount and built.
    void PayMonth(int year, int month) {
        if (!cust.FindBillMonth(CDate(year, month, 1))) {
            ASSERT_NE(CreateMonthlyBill(cust, CDate(year, month, 1), CDate(year, month, 1), counter), nullptr);
        }
        const CBillMonth* b = cust.FindBillMonth(CDate(year, month, 1));
        ASSERT_EQ(PostReceipt(cust, CDate(year, month, 28), (int)b->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    CHensaiPlan* PlanOf(int claimId) {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            if (cust.Demand.plans[i]->claimId == claimId) return cust.Demand.plans[i];
        return nullptr;
    }
    // The schedule page's column of a claim's plan.
    int ColumnOf(int claimId) {
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i)
            if (cust.Demand.plans[i]->claimId == claimId) return 2 + (int)i;
        return -1;
    }
    // What is owed to the creditors and not yet sent.
    LONGLONG Unsent() const {
        LONGLONG sum = 0;
        for (INT_PTR i = 0; i < cust.Demand.remittances.GetSize(); ++i) {
            const CSendPlan* r = cust.Demand.remittances[i];
            if (r->claimId != 0 && !r->IsSent()) sum += r->Val;
        }
        return sum;
    }
    // 返済計画案に従って請求 on the settlement page's 振込方法 tab: off with 請求予定をクリア → はい, then on.
    void ClearAndBillByPlanAgain() {
        FakeMenu settlementMenu;
        settlementMenu.cust = &cust;
        settlementMenu.openAt = true;
        settlementMenu.tab = 1;
        CMenuUnforced settlement(settlementMenu);
        ASSERT_TRUE(settlement.Create(CMenuUnforced::IDD, settlementMenu.MenuWindow()));
        auto* page = dynamic_cast<CMenuUnfAcc*>(settlement.CurrentPage());
        ASSERT_NE(page, nullptr);
        CDialogDriver d(*page);
        Ui().AnswerMessageBox(IDYES);
        d.Check(CMenuUnfAcc::IDC_BILL, false);
        EXPECT_EQ(Ui().LastMessageBoxText(), "請求予定をクリアしますか？");
        d.Check(CMenuUnfAcc::IDC_BILL);
        settlement.SaveActivePage();
        settlement.DestroyWindow();
        EXPECT_EQ(cust.StartHensaiFlag, 1);
    }

    CInvoiceCounter counter{folder.Path(), 100};
    const CDate today{2024, 3, 15};
};

class MovedStart : public InvoicedMonthPages, public ::testing::WithParamInterface<bool> {};

}  // namespace

// A double click outside 甲社's plan once October is invoiced: the start does not move. (a) October
// sent: November billed, paid and built goes to 甲社 as 25,000. (b) October unsent and its receipt
// taken back: nothing stays owed to 甲社 and the deposit holds nothing short.
TEST_P(MovedStart, StartedPlanKeepsItsStart) {
    const bool sent = GetParam();
    Plans();
    PayMonth(2023, 10);
    if (sent) {
        ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, today), 3);
    }
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    ASSERT_EQ(page.Grid().rows, 2 + 9);
    page.OnGridDoubleClick(2 + 8, ColumnOf(1));
    EXPECT_EQ(Ui().LastMessageBoxText(), "既に請求を開始しています。");
    EXPECT_EQ(Ui().DialogsShown().size(), 0u);
    EXPECT_EQ(PlanOf(1)->startYear, 2023);
    EXPECT_EQ(PlanOf(1)->startMonth, 10);
    if (sent) {
        PayMonth(2023, 11);
        ASSERT_NE(cust.FindRemittance(1, 2023, 11), nullptr);
        EXPECT_EQ(cust.FindRemittance(1, 2023, 11)->Val, 25000);
        EXPECT_EQ(Unsent(), 40000);
        EXPECT_EQ(cust.Demand.Azukarikin, 0);
    } else {
        ASSERT_TRUE(CancelReceipt(cust, 0));
        EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr);
        EXPECT_EQ(Unsent(), 0);
        EXPECT_EQ(cust.Demand.Azukarikin, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(SentOrTakenBack, MovedStart, ::testing::Bool());

// A plan not yet billed still moves.
TEST_F(InvoicedMonthPages, PlanNotYetBilledMovesItsStart) {
    Plans();
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    Ui().OnDialog(CPlanYYMM::IDD, [](CDialogDriver& d) {
        d.SetText(CPlanYYMM::IDC_YEAR, "令和5");
        d.SelectString(CPlanYYMM::IDC_MONTH, "11");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(2 + 8, ColumnOf(1));
    EXPECT_EQ(PlanOf(1)->startMonth, 11);
}

// 請求総額 changed while November's invoice is open: a total below October and November is
// refused in its dialog in the page's words, the total typed kept there; one after them cuts only what
// is to come.
TEST_F(InvoicedMonthPages, PlanTotalIsRefusedOverInvoicedMonths) {
    Plans();
    PayMonth(2023, 10);
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2023, 11, 1), CDate(2023, 11, 1), counter), nullptr);
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    const struct {
        const char* typed;
        const char* message;
        std::vector<int> amounts;
    } cases[] = {
        {"35000", "既に請求しているため，金額は変更できません", std::vector<int>(8, 25000)},
        {"60000", nullptr, {25000, 25000, 10000}},
    };
    for (const auto& c : cases) {
        bool ended = false;
        CString kept;
        size_t boxes = 0;
        Ui().OnDialog(CChangeCredit::IDD, [&](CDialogDriver& d) {
            boxes = Ui().MessageBoxes().size();
            d.SetText(CChangeCredit::IDC_TOTAL, c.typed);
            d.Click(IDOK);
            CUiDriver::Pump();
            ended = d.Dialog().IsEnded();
            if (ended) return;
            // Refused in the dialog: the clerk sees why with the text still there and cancels.
            kept = d.Text(CChangeCredit::IDC_TOTAL);
            d.End(IDCANCEL);
        });
        page.OnGridDoubleClick(1, ColumnOf(1));
        EXPECT_EQ(ended, c.message == nullptr) << c.typed;
        if (c.message) {
            EXPECT_EQ(kept, c.typed);
        }
        const CHensaiPlan& p = *PlanOf(1);
        EXPECT_EQ(std::vector<int>(p.monthAmounts.GetData(), p.monthAmounts.GetData() + p.monthAmounts.GetSize()),
                  c.amounts)
            << c.typed;
        if (c.message) {
            EXPECT_EQ(Ui().MessageBoxes().size(), boxes + 1) << c.typed;
            EXPECT_EQ(Ui().LastMessageBoxText(), c.message);
        } else {
            EXPECT_EQ(Ui().MessageBoxes().size(), boxes) << c.typed;
        }
    }
    EXPECT_EQ(cust.caseLog.Find("請求総額を200,000円から35,000円に変更"), -1);
    EXPECT_NE(cust.caseLog.Find("請求総額を200,000円から60,000円に変更"), -1);
}

// The fee plan's last month (June 2024) billed ahead; October raised or cut by 5,000 on the
// schedule page: the plan's end, which takes the difference, is invoiced, so the change is refused
// in the page's words and the plan keeps its total.
TEST_F(InvoicedMonthPages, MonthChangeReachingAnInvoicedEndIsRefused) {
    Plans();
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2024, 3, 15), CDate(2024, 6, 1), counter), nullptr);
    ASSERT_EQ(PlanOf(0)->monthFlags[8], kMonthBilled);
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);
    for (const char* typed : {"15000", "5000"}) {
        Ui().OnDialog(CPlanMoney::IDD, [&](CDialogDriver& d) {
            d.SetText(CPlanMoney::IDC_AMOUNT, typed);
            d.Click(IDOK);
        });
        const size_t boxes = Ui().MessageBoxes().size();
        page.OnGridDoubleClick(2, ColumnOf(0));
        const CHensaiPlan& p = *PlanOf(0);
        EXPECT_EQ(std::vector<int>(p.monthAmounts.GetData(), p.monthAmounts.GetData() + p.monthAmounts.GetSize()),
                  std::vector<int>(9, 10000))
            << typed;
        EXPECT_EQ(p.monthFlags[8], kMonthBilled) << typed;
        EXPECT_EQ(Ui().MessageBoxes().size(), boxes + 1) << typed;
        EXPECT_EQ(Ui().LastMessageBoxText(), "既に請求しているため，金額は変更できません") << typed;
    }
}

// A case without a fee plan, October billed, paid and sent; 返済計画案に従って請求 off → 請求予定を
// クリア → はい and on again; the schedule and invoice pages opened in December: October's invoice,
// receipt and sent remittances stay, November alone is billed and due, and each creditor is paid
// October once.
TEST_F(InvoicedMonthPages, NoFeePlanClearedAndBuiltAgainKeepsOctober) {
    now = 1702609200;  // 2023-12-15 12:00 JST
    cust.Demand.feeBillingFlag = 0;
    Plans(false);
    PayMonth(2023, 10);
    ASSERT_EQ(FlipRemittanceMonth(cust, 2023, 10, CDate(2023, 11, 10)), 2);
    ClearAndBillByPlanAgain();
    EXPECT_EQ(cust.Demand.bills.GetSize(), 1);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 2);

    Open<CMenuDemandReal>(0);
    ASSERT_NE(PlanOf(1), nullptr);
    EXPECT_EQ(PlanOf(1)->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    EXPECT_EQ(PlanOf(2)->monthFlags[0], kMonthBilled | kMonthCollected | kMonthRemitted);
    CMenuDemandDemand& invoices = Open<CMenuDemandDemand>(1);
    ASSERT_EQ(cust.Demand.bills.GetSize(), 2);
    EXPECT_EQ(cust.Demand.bills[1]->billMonth.month, 11);
    EXPECT_EQ(cust.Demand.bills[1]->GetTotal(1), 40440);
    EXPECT_EQ(Cell(invoices.HistoryGrid(), 1, 3), "40,440");
    EXPECT_EQ(Unsent(), 0);
    int octoberLines = 0;
    for (INT_PTR i = 0; i < cust.Demand.ledger.GetSize(); ++i)
        octoberLines += cust.Demand.ledger[i]->Comment == "甲社(2023-10)" || cust.Demand.ledger[i]->Comment == "乙社(2023-10)";
    EXPECT_EQ(octoberLines, 2);
}

// A creditor deleted on 債権者情報 after October was paid and built: its 15,000 waits under 不明 on
// the schedule page; 請求予定をクリア on the settlement page gives it back to the client's deposit,
// while 甲社's October stays owed.
TEST_F(InvoicedMonthPages, DeletedCreditorsMoneyComesBackToTheDeposit) {
    Plans();
    PayMonth(2023, 10);
    ASSERT_EQ(Unsent(), 40000);
    {
        menu.openAt = true;
        menu.tab = 1;
        auto common = OpenHost(menu);
        auto* page = dynamic_cast<CMenuComCredit*>(common->CurrentPage());
        ASSERT_NE(page, nullptr);
        page->Grid().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        Ui().AnswerMessageBox(IDYES);
        CDialogDriver(*page).Click(CMenuComCredit::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "株式会社乙社を削除してもよろしいですか？");
        common->DestroyWindow();
    }
    ASSERT_EQ(cust.FindSaikensById(2), nullptr);
    {
        CMenuDemandReal& page = Open<CMenuDemandReal>(0);
        EXPECT_EQ(Cell(page.Grid(), 0, ColumnOf(2)), "不明");
        host->DestroyWindow();
        host.reset();
    }
    EXPECT_EQ(Unsent(), 25000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    ClearAndBillByPlanAgain();
    EXPECT_EQ(cust.Demand.Azukarikin, 15000);
    EXPECT_EQ(Unsent(), 25000);
    ASSERT_NE(cust.FindRemittance(1, 2023, 10), nullptr);
    EXPECT_FALSE(cust.FindRemittance(1, 2023, 10)->IsSent());
}

// October paid and built; the fee plan edited to start in November, or the plans replaced with 甲社's
// settlement plan now starting in November (a plan of a deleted creditor, not yet billed, offers
// it): October would be held by no plan, so both are refused as a started plan is, and October
// stays owed as it was.
TEST_F(InvoicedMonthPages, PlansBuiltAnewWithoutAnInvoicedMonthAreRefused) {
    Plans();
    Claim(3, "丙社", 0);
    Plan(3, 2024, 6, {5000, 5000});
    PayMonth(2023, 10);
    CMenuDemandReal& page = Open<CMenuDemandReal>(0);

    const auto feeDetail = BillingServices().feeDetail;
    BillingServices().feeDetail = [](CCust& c, CWnd*) {
        c.Demand.feePlan.startMonth = 11;
        return true;
    };
    Ui().AnswerMessageBox(IDYES);
    page.OnGridDoubleClick(0, ColumnOf(0));
    BillingServices().feeDetail = feeDetail;
    EXPECT_EQ(Ui().LastMessageBoxText(), "既に請求を開始しています。");
    EXPECT_EQ(cust.Demand.feePlan.startMonth, 10);
    EXPECT_EQ(PlanOf(0)->startMonth, 10);

    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(3));
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (cust.PlanList[i]->claimId == 1) cust.PlanList[i]->startMonth = 11;
    Ui().AnswerMessageBox(IDYES);
    page.OnGridDoubleClick(0, ColumnOf(3));
    ASSERT_GE(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().MessageBoxes()[Ui().MessageBoxes().size() - 2].text,
              "返済計画案が修正されています。\r最新の返済計画案に置き換えますか？");
    // Refused as a started plan is, naming the month the new plans would not hold.
    EXPECT_EQ(Ui().LastMessageBoxText(), "既に請求を開始しています。" + FormatMonth(2023, 10) + "分の甲社への請求が最新の返済計画案にありません。");
    EXPECT_EQ(PlanOf(1)->startMonth, 10);
    EXPECT_EQ(PlanOf(1)->monthFlags[0], kMonthBilled | kMonthCollected);
    EXPECT_EQ(Unsent(), 40000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// Two contracts of 乙社 alike in amount and fee, both redrawn to end in November while December is
// invoiced (the first one's October sent), beside one without a fee that ended in November, and the
// plans cleared: the page opening does not build plans that cannot tell which
// contract December's lines are for. It says so once, naming the month, and leaves the plans cleared.
TEST_F(InvoicedMonthPages, PlansThatCannotTieAnInvoicedLineAreNotBuilt) {
    Plans();
    // 乙社's contracts in order: 3 with a fee, 4 without (ended), 5 as 3.
    for (int claim : {3, 4, 5}) {
        Claim(claim, "乙社", claim == 4 ? 0 : 440);
        auto* settlement = new CHensaiPlan;
        if (claim == 4)
            settlement->CopyFrom(*Plan(claim, 2023, 10, {15000, 15000}));
        else
            settlement->CopyFrom(*Plan(claim, 2023, 10, {15000, 15000, 15000, 15000}));
        cust.PlanList.Add(settlement);
    }
    PayMonth(2023, 10);
    ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
    PayMonth(2023, 11);
    ASSERT_NE(CreateMonthlyBill(cust, CDate(2023, 12, 1), CDate(2023, 12, 1), counter), nullptr);
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
        if (CHensaiPlan* s = cust.PlanList[i]; s->claimId == 3 || s->claimId == 5) {
            s->monthAmounts.SetSize(2);
            s->monthFlags.SetSize(2);
            s->times = 2;
            s->amount = 30000;
        }
    ClearCreditorPlans(cust);
    const INT_PTR plans = cust.Demand.plans.GetSize();
    const LONGLONG held = cust.Demand.Azukarikin;
    Ui().Reset();
    Open<CMenuDemandReal>(0);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    const CString told = Ui().LastMessageBoxText();
    EXPECT_NE(told.Find(FormatMonth(2023, 12) + "分の乙社への請求を"), -1) << told.GetString();
    EXPECT_NE(told.Find(kPlansNotBuilt), -1) << told.GetString();
    EXPECT_EQ(cust.Demand.plans.GetSize(), plans);
    EXPECT_EQ(cust.Demand.Azukarikin, held);
}
