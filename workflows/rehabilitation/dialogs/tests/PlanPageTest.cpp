// The plan page over the engine: the initial plan on opening, every grid edit through its dialog,
// both re-initialisations, the options, printing and the two timers.
#include "workflows/common/tests/CommonTestSupport.h"

#include <functional>
#include <vector>

#include "common/Amount.h"
#include "controls/AccountDlg.h"
#include "core/Time.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/WorkflowTabHost.h"
#include "workflows/rehabilitation/PlanGrid.h"
#include "workflows/rehabilitation/dialogs/MenuReschePlan.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/PlanDialogs.h"
#include "workflows/settlement/dialogs/PlanCellEditors.h"
#include "controls/tests/TypedFieldEdges.h"

namespace {

class FakePrinter : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust&, const CHistoryPrintRequest& r) override { requests.push_back(r); }
    std::vector<CHistoryPrintRequest> requests;
};

class PlanPage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SystemClock::SetNowForTest([] { return CTime(2026, 5, 15, 10, 0, 0).GetTime(); });
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kPlan;
        AddClaim(1, "甲社", 600000);
        AddClaim(2, "乙社", 300000);
        cust.Reschedule.HensaiRate = 20;
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        SystemClock::SetNowForTest(nullptr);
        SetHistoryDocuments(nullptr);
        Ui().ExpectNoLeftovers();
    }
    void AddClaim(int id, const char* name, int acknowledged) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        cust.CreditList.Add(c);
        auto* s = new CSaiItem;
        s->claimId = id;
        s->Iginashi = acknowledged;
        s->Val = acknowledged;
        cust.Reschedule.claims.Add(s);
    }
    CMenuReschePlan& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CMenuReschePlan*>(host->CurrentPage());
    }
    CString Cell(CMenuReschePlan& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }
    void Redraw(CMenuReschePlan& page) { page.SendMessage(WM_TIMER, CMenuReschePlan::kRedrawTimer); }
    CHensaiPlan2& Plan(int i) { return *cust.Reschedule.plans[i]; }

    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(PlanPage, OpeningBuildsTheInitialPlanAndShowsIt) {
    CMenuReschePlan& page = Open();
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 2);
    EXPECT_EQ(cust.Reschedule.startYear, 2026);
    EXPECT_EQ(cust.Reschedule.startMonth, 10);
    EXPECT_EQ(page.m_grid.cols, 4);
    EXPECT_EQ(page.m_grid.rows, 6 + 36);
    EXPECT_EQ(Cell(page, 0, 2), CString("甲社"));
    EXPECT_EQ(Cell(page, 0, 3), CString("乙社"));
    EXPECT_EQ(Cell(page, 1, 1), CString("180,000"));
    EXPECT_EQ(Cell(page, 1, 2), CString("120,000"));
    EXPECT_EQ(Cell(page, 4, 1), CString("毎月返済"));
    EXPECT_FALSE(Cell(page, 6, 2).IsEmpty());
    CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschplan.png"));

    // Schedules that match the active claims are kept on the next opening.
    Plan(0).RepayOnMonth = 1234;
    host->DestroyWindow();
    CMenuReschePlan& again = Open();
    EXPECT_EQ(Plan(0).RepayOnMonth, 1234);
    (void)again;
}

// A plan worked by hand survives the claims changing under it: the page adds a schedule for a claim
// filed meanwhile, drops the schedule of a claim deleted meanwhile and keeps every other one as it was.
// A housing-loan claim has no schedule of its own and never makes the page build the plan again.
TEST_F(PlanPage, OpeningKeepsTheSchedulesOfTheClaimsItStillHas) {
    auto reopen = [&] {
        host->DestroyWindow();
        return &Open();
    };
    Open();
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 2);
    const int start = cust.Reschedule.startMonth;
    Plan(0).RepayOnMonth = 1234;
    Plan(0).amounts[0] = 4321;
    Plan(1).Credit = 55555;

    auto* home = new CSaiItem;
    home->claimId = 9;
    home->Kubun = 1;
    home->Iginashi = 2000000;
    cust.Reschedule.claims.Add(home);
    cust.Reschedule.startMonth = (short)(start % 12 + 1);  // a start the clerk moved
    CMenuReschePlan* page = reopen();
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 2);
    EXPECT_EQ(Plan(0).RepayOnMonth, 1234);
    EXPECT_EQ(Plan(0).amounts[0], 4321);
    EXPECT_EQ(Plan(1).Credit, 55555);
    EXPECT_EQ(cust.Reschedule.startMonth, start % 12 + 1);

    AddClaim(3, "丙社", 100000);
    page = reopen();
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 3);
    EXPECT_EQ(Plan(0).RepayOnMonth, 1234);
    EXPECT_EQ(Plan(0).amounts[0], 4321);
    EXPECT_EQ(Plan(1).Credit, 55555);
    EXPECT_EQ(Plan(2).claimId, 3);
    // 20 % of its acknowledged amount, a 36th of it rounded up to the plan's unit of 100 yen.
    EXPECT_EQ(Plan(2).Credit, 20000);
    EXPECT_EQ(Plan(2).RepayOnMonth, 600);
    EXPECT_EQ(Plan(2).RepayTimes, 34);
    EXPECT_EQ(Plan(2).amounts[33], 200);
    EXPECT_EQ(Cell(*page, 0, 4), CString("丙社"));
    EXPECT_EQ(cust.Reschedule.startMonth, start % 12 + 1);

    cust.Reschedule.claims[1]->deleted = 1;
    page = reopen();
    ASSERT_EQ(cust.Reschedule.plans.GetSize(), 2);
    EXPECT_EQ(Plan(0).claimId, 1);
    EXPECT_EQ(Plan(0).RepayOnMonth, 1234);
    EXPECT_EQ(Plan(1).claimId, 3);
    EXPECT_EQ(Plan(1).Credit, 20000);
    EXPECT_EQ(Cell(*page, 0, 3), CString("丙社"));
}

// A case whose plan cannot be made yet (nothing acknowledged) says so on every opening, and keeps the
// start the clerk typed meanwhile: the failed attempt moves no month.
TEST_F(PlanPage, AStartTypedBeforeThePlanCanBeMadeStays) {
    for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) cust.Reschedule.claims[i]->Iginashi = 0;
    CMenuReschePlan* page = &Open();
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("先に債権者情報で，各債権の債権認否を行ってください。"));
    EXPECT_EQ(cust.Reschedule.plans.GetSize(), 0);
    Ui().OnDialog(CPlanYYMM::IDD, [](CDialogDriver& d) {
        d.SetText(CPlanYYMM::IDC_YEAR, "32");
        d.Select(CPlanYYMM::IDC_MONTH, 2);
        d.Click(IDOK);
    });
    page->OnGridDoubleClick(5, 0);
    EXPECT_EQ(cust.Reschedule.startYear, 2050);
    EXPECT_EQ(cust.Reschedule.startMonth, 3);
    host->DestroyWindow();
    Ui().Reset();
    page = &Open();
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("先に債権者情報で，各債権の債権認否を行ってください。"));
    EXPECT_EQ(cust.Reschedule.startYear, 2050);
    EXPECT_EQ(cust.Reschedule.startMonth, 3);
    (void)page;
}

// A start whose year was never set opens with no year in the box: confirmed untouched it is refused
// and stays unset, under every date style, rather than read as a year nobody typed.
TEST_F(PlanPage, AnUnsetStartYearConfirmedUntouchedStaysUnset) {
    for (INT_PTR i = 0; i < cust.Reschedule.claims.GetSize(); ++i) cust.Reschedule.claims[i]->Iginashi = 0;
    CAppServices& options = AppServices();
    const DWORD flags = options.flags;
    for (const DWORD style : {0u, 1u, 2u}) {
        for (const short month : {short(0), short(6)}) {
            SCOPED_TRACE(testing::Message() << "style " << style << " month " << month);
            options.flags = (flags & ~7u) | style;
            cust.Reschedule.startYear = 0;
            cust.Reschedule.startMonth = month;
            CMenuReschePlan* page = &Open();
            Ui().Reset();
            CString shown;
            Ui().OnDialog(CPlanYYMM::IDD, [&](CDialogDriver& d) {
                shown = d.Text(CPlanYYMM::IDC_YEAR);
                d.Click(IDOK);
                if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
            });
            page->OnGridDoubleClick(5, 0);
            EXPECT_EQ(CString(), shown);
            EXPECT_EQ(cust.Reschedule.startYear, 0);
            EXPECT_EQ(cust.Reschedule.startMonth, month);
            host->DestroyWindow();
            host.reset();
            Ui().Reset();
        }
    }
    options.flags = flags;
}

TEST_F(PlanPage, InstalmentAndBonusEdits) {
    CMenuReschePlan& page = Open();
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("毎回の返済額の変更"));
        EXPECT_EQ(d.Text(CRepayMonth::IDC_PROMPT), CString("毎回の返済額を入力してください"));
        d.SetText(CRepayMonth::IDC_NEW, "5000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(2, 2);
    EXPECT_EQ(Plan(0).RepayOnMonth, 5000);
    EXPECT_EQ(Plan(0).amounts[0], 5000);
    Redraw(page);
    EXPECT_EQ(Cell(page, 2, 2), CString("5,000"));

    // The total column spreads a total instalment by the acknowledged amounts.
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        d.SetText(CRepayMonth::IDC_NEW, "30,000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(2, 1);
    EXPECT_EQ(Plan(0).RepayOnMonth, 20000);
    EXPECT_EQ(Plan(1).RepayOnMonth, 10000);

    // A claim's bonus addition.
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("ボーナス時の加算額の変更"));
        d.SetText(CRepayMonth::IDC_NEW, "6000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(3, 3);
    EXPECT_EQ(Plan(1).RepayOnBonus, 6000);

    // The total bonus: the months chosen are stored before the spread.
    Redraw(page);
    Ui().OnDialog(CRepayBonus::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("ボーナス時加算額"));
        EXPECT_EQ(d.Text(CRepayBonus::IDC_CURRENT), CString("6,000"));
        d.Select(CRepayBonus::IDC_SUMMER, 4);  // 7月
        d.Select(CRepayBonus::IDC_WINTER, 4);  // 1月
        d.SetText(CRepayBonus::IDC_NEW, "9000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(3, 1);
    EXPECT_EQ(cust.Reschedule.BonusOfSummer, 7);
    EXPECT_EQ(cust.Reschedule.BonusOfWinter, 1);
    EXPECT_EQ(Plan(0).RepayOnBonus, 6000);
    EXPECT_EQ(Plan(1).RepayOnBonus, 3000);

    // Cancel changes nothing.
    Ui().OnDialog(CRepayMonth::IDD, [](CDialogDriver& d) {
        d.SetText(CRepayMonth::IDC_NEW, "1");
        d.Click(IDCANCEL);
    });
    page.OnGridDoubleClick(2, 2);
    EXPECT_EQ(Plan(0).RepayOnMonth, 20000);
}

// A spread the plan refuses from the total column (nothing acknowledged, a share the unit rounds past
// what a schedule holds) leaves the case as it was: the bonus months chosen with it, every schedule and
// the case's modified state.
TEST_F(PlanPage, ARefusedSpreadOfTheTotalColumnStoresNothing) {
    struct Case {
        const char* what;
        UINT dialog;
        int edit, row;
        const char* typed;
        int acknowledged[2];  // of the two claims, once the plan is made
        const char* message;
    };
    const char* const noAcknowledgement = "先に債権者情報で，各債権の債権認否を行ってください。";
    const char* const tooLarge = "金額が大きすぎるため計算できません";
    const Case cases[] = {
        {"ボーナス時加算額, nothing acknowledged", CRepayBonus::IDD, CRepayBonus::IDC_NEW, CRehabPlanGrid::rowBonus,
         "9000", {0, 0}, noAcknowledgement},
        {"ボーナス時加算額, past the field", CRepayBonus::IDD, CRepayBonus::IDC_NEW, CRehabPlanGrid::rowBonus,
         "2147483647", {600000, 0}, tooLarge},
        {"毎回の返済額, nothing acknowledged", CRepayMonth::IDD, CRepayMonth::IDC_NEW, CRehabPlanGrid::rowInstalment,
         "9000", {0, 0}, noAcknowledgement},
        {"毎回の返済額, past the field", CRepayMonth::IDD, CRepayMonth::IDC_NEW, CRehabPlanGrid::rowInstalment,
         "2147483647", {600000, 0}, tooLarge},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CMenuReschePlan& page = Open();
        ASSERT_EQ(cust.Reschedule.plans.GetSize(), 2);
        for (int i = 0; i < 2; ++i) cust.Reschedule.claims[i]->Iginashi = k.acknowledged[i];
        cust.flags &= ~(DWORD)CCust::flagModified;
        const std::vector<BYTE> before = CaseBytes(cust);
        Ui().Reset();
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            if (k.dialog == CRepayBonus::IDD) {
                d.Select(CRepayBonus::IDC_SUMMER, 4);  // 7月
                d.Select(CRepayBonus::IDC_WINTER, 4);  // 1月
            }
            d.SetText(k.edit, k.typed);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(k.row, CRehabPlanGrid::colTotal);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(k.message));
        EXPECT_EQ(cust.Reschedule.BonusOfSummer, 6);
        EXPECT_EQ(cust.Reschedule.BonusOfWinter, 12);
        EXPECT_TRUE(CaseBytes(cust) == before);
        EXPECT_FALSE(cust.IsModified());
        host->DestroyWindow();
        host.reset();
        cust.Reschedule.plans.DeleteAll();
        for (int i = 0; i < 2; ++i) cust.Reschedule.claims[i]->Iginashi = cust.Reschedule.claims[i]->Val;
        Ui().Reset();
    }
}

TEST_F(PlanPage, TotalsFrequencyAndStart) {
    CMenuReschePlan& page = Open();
    page.OnGridDoubleClick(1, 1);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("全体の返済総額はここでは変更できません。個別の債権者の返済総額は変更できます。"));

    Ui().OnDialog(CRepayTotal::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("返済総額"));
        EXPECT_EQ(d.Text(CRepayTotal::IDC_CURRENT), CString("120,000"));
        d.SetText(CRepayTotal::IDC_NEW, "150,000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(1, 2);
    EXPECT_EQ(Plan(0).Credit, 150000);

    // A schedule whose creditor is gone: No ends the edit, Yes picks one first.
    Plan(1).claimId = 99;
    Ui().AnswerMessageBox(IDNO);
    page.OnGridDoubleClick(1, 3);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債権者が不明です。選択し直してください"));
    EXPECT_EQ(Plan(1).claimId, 99);
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(CSelCredit2::IDD, [](CDialogDriver& d) {
        static_cast<CSelCredit2&>(d.Dialog()).chosenClaimId = 2;
        d.End(IDOK);
    });
    Ui().OnDialog(CRepayTotal::IDD, [](CDialogDriver& d) {
        d.SetText(CRepayTotal::IDC_NEW, "70,000");
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(1, 3);
    EXPECT_EQ(Plan(1).claimId, 2);
    EXPECT_EQ(Plan(1).Credit, 70000);

    Ui().OnDialog(CPayInterval::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("返済の頻度"));
        d.Select(CPayInterval::IDC_FREQUENCY, 1);
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(4, 1);
    EXPECT_EQ(cust.Reschedule.Interval, 2);
    Redraw(page);
    EXPECT_EQ(Cell(page, 4, 1), CString("2ヶ月に１回"));

    Ui().OnDialog(CPlanYYMM::IDD, [](CDialogDriver& d) {
        d.SetText(CPlanYYMM::IDC_YEAR, "R9");
        d.Select(CPlanYYMM::IDC_MONTH, 0);
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(5, 0);
    EXPECT_EQ(cust.Reschedule.startYear, 2027);
    EXPECT_EQ(cust.Reschedule.startMonth, 1);

    // A claim's first month moves its column only.
    Ui().OnDialog(CPlanYYMM::IDD, [](CDialogDriver& d) {
        d.Select(CPlanYYMM::IDC_MONTH, 2);
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(5, 3);
    EXPECT_EQ(Plan(1).StartOffset, 2);
}

TEST_F(PlanPage, MonthAmounts) {
    CMenuReschePlan& page = Open();
    const int before = Plan(0).amounts[2];
    Ui().OnDialog(CPlanMoney::IDD, [before](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CPlanMoney::IDC_AMOUNT), FormatAmountInt(before));
        d.SetText(CPlanMoney::IDC_AMOUNT, CString::Printf("%d", before - 1000));
        d.Click(IDOK);
    });
    page.OnGridDoubleClick(6 + 2, 2);
    EXPECT_EQ(Plan(0).amounts[2], before - 1000);
    EXPECT_EQ(Plan(0).Credit, 120000);  // the difference went to the end
    // A month outside the schedule.
    Plan(1).StartOffset = 3;
    page.OnGridDoubleClick(6 + 1, 3);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("変更できません"));
    // An unchanged amount is told.
    Ui().OnDialog(CPlanMoney::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    page.OnGridDoubleClick(6, 2);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("金額が変更されていません"));
}

TEST_F(PlanPage, ReinitialisationsOptionsAndPrint) {
    CMenuReschePlan& page = Open();
    Plan(0).RepayOnMonth = 1;
    Ui().AnswerMessageBox(IDNO);
    page.OnReinitAll();
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("弁済案を初期化してもよろしいですか"));
    EXPECT_EQ(Plan(0).RepayOnMonth, 1);
    Ui().AnswerMessageBox(IDYES);
    page.OnReinitAll();
    EXPECT_NE(Plan(0).RepayOnMonth, 1);

    // Per-claim: OK waits for a creditor; the chosen one is rebuilt for 48 months.
    Ui().OnDialog(CReschePlanInit::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("弁済計画の初期化"));
        EXPECT_FALSE(d.IsEnabled(IDOK));
        EXPECT_EQ(d.Text(CReschePlanInit::IDC_PERIOD_TEXT), CString("3年"));
        auto* list = static_cast<CListBox*>(d.Item(CReschePlanInit::IDC_LIST));
        ASSERT_EQ(list->GetCount(), 2);
        list->SetSel(1, TRUE);
        list->NotifyCommand(LBN_SELCHANGE);
        EXPECT_TRUE(d.IsEnabled(IDOK));
        d.SetText(CReschePlanInit::IDC_PERIOD, "40");
        static_cast<CComboBox*>(d.Item(CReschePlanInit::IDC_PERIOD))->NotifyCommand(CBN_KILLFOCUS);
        EXPECT_EQ(d.Text(CReschePlanInit::IDC_PERIOD_TEXT), CString("3年4ヶ月"));
        d.Click(IDOK);
    });
    const int firstBefore = Plan(0).amounts.GetSize();
    page.OnReinitClaims();
    EXPECT_EQ(Plan(1).amounts.GetSize(), 40);
    EXPECT_EQ(Plan(0).amounts.GetSize(), firstBefore);

    // Options: five years, rebuilt from the instalments; the option word holds only its six bits.
    cust.Reschedule.planOptions = 0x80000000u;
    Ui().OnDialog(CRescheOption::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("返済方法のオプション"));
        EXPECT_FALSE(d.IsEnabled(CRescheOption::IDC_LUMP));
        d.Check(CRescheOption::IDC_SMALL_CLAIM);
        d.Click(CRescheOption::IDC_SMALL_CLAIM);
        d.Check(CRescheOption::IDC_SMALL_CLAIM);
        EXPECT_TRUE(d.IsEnabled(CRescheOption::IDC_LUMP));
        d.Check(CRescheOption::IDC_FIVE_YEARS);
        d.Check(CRescheOption::IDC_THREE_YEARS, false);
        d.Select(CRescheOption::IDC_UNIT, 3);
        d.Check(CRescheOption::IDC_REMIT);
        d.Click(IDOK);
    });
    page.OnOptions();
    EXPECT_EQ(cust.Reschedule.planOptions, (DWORD)(CResche::kOptFiveYears | CResche::kOptRemitByOffice));
    EXPECT_EQ(cust.Reschedule.Hasu, 1000);
    EXPECT_EQ(cust.Reschedule.Shougaku, 1);

    FakePrinter printer;
    SetHistoryDocuments(&printer);
    page.OnPrint();
    ASSERT_EQ(printer.requests.size(), 1u);
    EXPECT_EQ(printer.requests[0].category, CString("個人再生/弁済案"));
    EXPECT_EQ(printer.requests[0].buttonTitle, CString("印刷|弁済計画案印刷"));
    EXPECT_EQ(printer.requests[0].pattern, CString("再生計画*.TXT"));
    EXPECT_EQ(printer.requests[0].controlId, (unsigned)CMenuReschePlan::IDC_PRINT);
}

// 再初期化 after an acknowledgement was lowered: the ratio kept no longer repays the minimum, so the
// plan is refused in the settings dialog's words and the plan shown stays.
TEST_F(PlanPage, ReinitialisationShortOfTheMinimumIsRefusedAndThePlanKept) {
    CMenuReschePlan& page = Open();
    ASSERT_EQ(Plan(0).Credit, 120000);
    cust.Reschedule.claims[0]->Iginashi = 100000;
    cust.Reschedule.CreditSum = 200000;  // a minimum of 200,000
    cust.Reschedule.RescheType = 1;
    Ui().AnswerMessageBox(IDYES);
    page.OnReinitAll();
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("この弁済割合では弁済計画案の返済対象額が合計80,000円となり、最低弁済額の"
                                                  "200,000円に届きません。弁済割合を上げてください。"));
    EXPECT_EQ(Plan(0).Credit, 120000);
    EXPECT_EQ(cust.Reschedule.RealPay, 180000);
    EXPECT_EQ(Cell(page, 1, 2), CString("120,000"));
}

// A claim deleted since the plan was made takes its schedule along; the plan it leaves short of the
// minimum is told on the next opening, before any dialog of the page, once, and kept for the clerk.
TEST_F(PlanPage, OpeningTellsAPlanAClaimLeftShortOfTheMinimum) {
    CResche& r = cust.Reschedule;
    r.claims[0]->Iginashi = r.claims[0]->Val = 3000000;
    r.claims[1]->Iginashi = r.claims[1]->Val = 1000000;
    r.CreditSum = 4000000;  // a minimum of 1,000,000
    r.RescheType = 1;
    r.HensaiRate = 25;
    Open();
    ASSERT_EQ(r.plans.GetSize(), 2);
    ASSERT_EQ(r.RealPay, 1000000);
    ASSERT_TRUE(Ui().MessageBoxes().empty());
    host->DestroyWindow();

    r.claims[1]->deleted = 1;
    r.CreditSum = 3000000;  // as the claims list stores it; the minimum stays 1,000,000
    CMenuReschePlan& page = Open();
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("この金額では弁済計画案の返済対象額が合計750,000円となり、最低弁済額の"
                                                  "1,000,000円に届きません。金額を上げてください。"));
    ASSERT_EQ(r.plans.GetSize(), 1);
    EXPECT_EQ(Plan(0).Credit, 750000);
    EXPECT_EQ(r.RealPay, 750000);
    EXPECT_EQ(Cell(page, 1, 1), CString("750,000"));

    host->DestroyWindow();
    Open();
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

// The clerk leaves the plan page for another tab, takes a claim out of the plan there and comes back:
// the page, made again on its tab, tells the plan left short of the minimum as the clerk returns,
// before any dialog of the page can open, and once for that change.
TEST_F(PlanPage, ComingBackAfterAClaimLeftThePlanTellsItOnce) {
    struct Case {
        const char* what;
        std::function<void(CSaiItem&)> leave;
    };
    const std::vector<Case> cases = {
        {"deleted", [](CSaiItem& c) { c.deleted = 1; }},
        {"filed again as a housing loan", [](CSaiItem& c) { c.Kubun = 1; }},
    };
    const CString told("この金額では弁済計画案の返済対象額が合計750,000円となり、最低弁済額の"
                       "1,000,000円に届きません。金額を上げてください。");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CResche& r = cust.Reschedule;
        r.claims[0]->Iginashi = r.claims[0]->Val = 3000000;
        r.claims[1]->Iginashi = r.claims[1]->Val = 1000000;
        r.CreditSum = 4000000;  // a minimum of 1,000,000
        r.RescheType = 1;
        r.HensaiRate = 25;
        Open();
        ASSERT_EQ(r.plans.GetSize(), 2);
        ASSERT_TRUE(Ui().MessageBoxes().empty());
        auto tab = [this](int index) { CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, index); };
        tab(CMenuReschedule::kProcess);
        k.leave(*r.claims[1]);
        r.CreditSum = 3000000;  // as the claims list stores it; the minimum stays 1,000,000
        tab(CMenuReschedule::kPlan);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), told);
        ASSERT_EQ(r.plans.GetSize(), 1);
        EXPECT_EQ(r.RealPay, 750000);
        auto* page = static_cast<CMenuReschePlan*>(host->CurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Cell(*page, 1, 1), CString("750,000"));

        tab(CMenuReschedule::kProcess);
        tab(CMenuReschedule::kPlan);
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u);

        host->DestroyWindow();
        host.reset();
        r.plans.DeleteAll();
        r.claims[1]->deleted = 0;
        r.claims[1]->Kubun = 0;
        Ui().Reset();
    }
}

// A claim's total or its last month typed so that the plan falls short of the minimum is refused in
// its box with the words of the settings dialog, the text kept for the clerk to correct; a figure
// that keeps the minimum then closes the box and is kept.
TEST_F(PlanPage, AFigureTakingThePlanBelowTheMinimumIsRefusedInItsBox) {
    struct Case {
        const char* what;
        int dialog, edit, row, col;
        bool asks;  // the last month's question follows
        int (*figure)(const CCust&);
    };
    const Case cases[] = {
        {"返済総額", CRepayTotal::IDD, CRepayTotal::IDC_NEW, 1, 2, false,
         [](const CCust& c) { return c.Reschedule.plans[0]->Credit; }},
        {"最終回", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, 6 + 35, 2, true,
         [](const CCust& c) { return c.Reschedule.plans[0]->amounts[35]; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CMenuReschePlan& page = Open();
        ASSERT_EQ(cust.Reschedule.RealPay, 180000);
        ASSERT_EQ(Plan(0).amounts.GetSize(), 36);
        ASSERT_EQ(Plan(0).amounts[35], 1000);
        cust.Reschedule.CreditSum = 179500;  // a minimum of 179,500
        const CString typed = k.asks ? "0" : "119,000", kept = k.asks ? "500" : "119,500";
        bool refusedInTheBox = false;
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            d.SetText(k.edit, typed);
            d.Click(IDOK);
            CUiDriver::Pump();
            if (d.Dialog().IsEnded()) return;
            refusedInTheBox = true;
            EXPECT_EQ(d.Text(k.edit), typed);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().LastMessageBoxText(), CString("この金額では弁済計画案の返済対象額が合計179,000円となり、最低弁済額の"
                                                          "179,500円に届きません。金額を上げてください。"));
            d.SetText(k.edit, kept);
            if (k.asks) Ui().AnswerMessageBox(IDYES);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(k.row, k.col);
        EXPECT_TRUE(refusedInTheBox);
        EXPECT_EQ(cust.Reschedule.RealPay, 179500);
        EXPECT_EQ(k.figure(cust), k.asks ? 500 : 119500);
        host->DestroyWindow();
        host.reset();
        cust.Reschedule.plans.DeleteAll();
        cust.Reschedule.CreditSum = 0;
        Ui().Reset();
    }
}

TEST_F(PlanPage, TheRatioQuestionAfterOpening) {
    CMenuReschePlan& page = Open();
    // Nothing to ask without the bit.
    page.SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    EXPECT_TRUE(Ui().MessageBoxes().empty());

    cust.Reschedule.flags |= CResche::kRateChanged;
    Ui().AnswerMessageBox(IDNO);
    page.SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("返済割合が変更されています。返済対象額もそれに併せて変更しますか？"));
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kRateChanged);

    cust.Reschedule.flags |= CResche::kRateChanged;
    cust.Reschedule.HensaiRate = 10;
    Ui().AnswerMessageBox(IDYES);
    page.SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    EXPECT_EQ(Plan(0).Credit, 60000);
    EXPECT_EQ(Cell(page, 1, 2), CString("60,000"));
}

// The question is asked once for a change of ratio: answered Yes and the plan then refused (the
// ratio no longer repays the minimum), the page asks no more on its next openings; a later change
// of ratio is asked about again.
TEST_F(PlanPage, TheRatioQuestionAnsweredYesAndRefusedIsNotAskedAgain) {
    Open();
    cust.Reschedule.claims[0]->Iginashi = 100000;
    cust.Reschedule.CreditSum = 200000;  // a minimum of 200,000
    cust.Reschedule.RescheType = 1;
    cust.Reschedule.flags |= CResche::kRateChanged;
    cust.Reschedule.HensaiRate = 10;
    cust.flags &= ~(DWORD)CCust::flagModified;
    Ui().AnswerMessageBox(IDYES);
    host->CurrentPage()->SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("返済割合が変更されています。返済対象額もそれに併せて変更しますか？"));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("この弁済割合では弁済計画案の返済対象額が合計40,000円となり、最低弁済額の"
                                                  "200,000円に届きません。弁済割合を上げてください。"));
    EXPECT_EQ(Plan(0).Credit, 120000);
    EXPECT_TRUE(cust.IsModified());  // the answer is kept with the case

    for (int opening = 0; opening < 2; ++opening) {
        host->DestroyWindow();
        Ui().Reset();
        Open();
        host->CurrentPage()->SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << opening << " " << CString(Ui().LastMessageBoxText());
    }

    cust.Reschedule.flags |= CResche::kRateChanged;  // the settings dialog keeps another ratio
    Ui().AnswerMessageBox(IDNO);
    host->CurrentPage()->SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("返済割合が変更されています。返済対象額もそれに併せて変更しますか？"));
}

// The ratio question's tick while a cell's edit dialog is open waits for it to close: asked over
// the dialog, Yes would build the plan anew under the figures the clerk is typing (and the schedule
// the dialog works on would be gone). The edit lands on the plan it was made on; the question comes
// at the next tick.
TEST_F(PlanPage, TheRatioQuestionWaitsForAnOpenEditDialog) {
    struct Case {
        const char* what;
        UINT dialog;
        int row, col;
        int edit;
        const char* typed;
        std::function<int(CCust&)> figure;
        int expected;
    };
    const std::vector<Case> cases = {
        {"返済総額", CRepayTotal::IDD, CRehabPlanGrid::rowTotal, 2, CRepayTotal::IDC_NEW, "150,000",
         [](CCust& c) { return c.Reschedule.plans[0]->Credit; }, 150000},
        {"毎回の返済額", CRepayMonth::IDD, CRehabPlanGrid::rowInstalment, 2, CRepayMonth::IDC_NEW, "5000",
         [](CCust& c) { return c.Reschedule.plans[0]->RepayOnMonth; }, 5000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CMenuReschePlan& page = Open();
        ASSERT_EQ(Plan(0).Credit, 120000);
        cust.Reschedule.flags |= CResche::kRateChanged;  // the settings dialog kept another ratio
        cust.Reschedule.HensaiRate = 10;
        const CHensaiPlan2* edited = &Plan(0);
        bool waited = false;
        Ui().OnDialog(k.dialog, [&](CDialogDriver& d) {
            page.SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
            waited = Ui().MessageBoxes().empty() && cust.Reschedule.plans[0] == edited;
            d.SetText(k.edit, k.typed);
            d.Click(IDOK);
        });
        page.OnGridDoubleClick(k.row, k.col);
        EXPECT_TRUE(waited);
        EXPECT_EQ(k.figure(cust), k.expected);
        EXPECT_TRUE(cust.Reschedule.flags & CResche::kRateChanged);
        Ui().AnswerMessageBox(IDNO);
        page.SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("返済割合が変更されています。返済対象額もそれに併せて変更しますか？"));
        EXPECT_FALSE(cust.Reschedule.flags & CResche::kRateChanged);
        host->DestroyWindow();
        host.reset();
        cust.Reschedule.plans.DeleteAll();
        cust.Reschedule.HensaiRate = 20;
        Ui().Reset();
    }
}

// 再初期化 refused for a changed ratio answers the change as the question's Yes does: the question
// that follows at the opening is not asked over it.
TEST_F(PlanPage, ReinitialisationRefusedForAChangedRatioAnswersTheChange) {
    Open();
    cust.Reschedule.claims[0]->Iginashi = 100000;
    cust.Reschedule.CreditSum = 200000;  // a minimum of 200,000
    cust.Reschedule.RescheType = 1;
    cust.Reschedule.flags |= CResche::kRateChanged;
    cust.Reschedule.HensaiRate = 10;
    cust.flags &= ~(DWORD)CCust::flagModified;
    Ui().AnswerMessageBox(IDYES);
    CDialogDriver(*host->CurrentPage()).Click(CMenuReschePlan::IDC_REINIT_ALL);
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("弁済案を初期化してもよろしいですか"));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("この弁済割合では弁済計画案の返済対象額が合計40,000円となり、最低弁済額の"
                                                  "200,000円に届きません。弁済割合を上げてください。"));
    EXPECT_EQ(Plan(0).Credit, 120000);
    EXPECT_FALSE(cust.Reschedule.flags & CResche::kRateChanged);
    EXPECT_TRUE(cust.IsModified());
    Ui().Reset();
    host->CurrentPage()->SendMessage(WM_TIMER, CMenuReschePlan::kRatioTimer);
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
}

}  // namespace

// Every figure typed into the plan's cells and the period of 個別初期化, over the edges of what the
// plan holds: refused where it is typed, the plan left as it was; full-width digits taken.
TEST_F(PlanPage, FiguresThePlanCannotHoldAreRefusedWhereTheyAreTyped) {
    CMenuReschePlan& page = Open();
    CCust made;
    made.CopyFrom(cust);
    // Each figure is tried on the plan as it was made.
    auto fresh = [this, &page, &made] {
        cust.CopyFrom(made);
        page.FillGrid();
    };
    auto cell = [&page, fresh](int row, int col) {
        return [&page, fresh, row, col](const std::function<void()>& queue) {
            fresh();
            queue();
            page.OnGridDoubleClick(row, col);
        };
    };
    using typedfield::Field;
    const Field fields[] = {
        {"返済総額", CRepayTotal::IDD, CRepayTotal::IDC_NEW, cell(1, 2), [this] { return (long long)Plan(0).Credit; }},
        {"毎回の返済額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, cell(2, 2),
         [this] { return (long long)Plan(0).RepayOnMonth; }},
        {"ボーナス時の加算額", CRepayMonth::IDD, CRepayMonth::IDC_NEW, cell(3, 3),
         [this] { return (long long)Plan(1).RepayOnBonus; }},
        {"ボーナス時加算額の合計", CRepayBonus::IDD, CRepayBonus::IDC_NEW, cell(3, 1), nullptr},
        {"月の返済額", CPlanMoney::IDD, CPlanMoney::IDC_AMOUNT, cell(6 + 2, 2),
         [this] { return (long long)Plan(0).amounts[2]; }},
        {"個別初期化の期間", CReschePlanInit::IDD, CReschePlanInit::IDC_PERIOD,
         [&page, fresh](const std::function<void()>& queue) {
             fresh();
             queue();
             CDialogDriver(page).Click(CMenuReschePlan::IDC_REINIT_CLAIMS);
         },
         nullptr, false,
         [](CDialogDriver& d) {
             auto* list = static_cast<CListBox*>(d.Item(CReschePlanInit::IDC_LIST));
             list->SetSel(0, TRUE);
             list->NotifyCommand(LBN_SELCHANGE);
         },
         false, "返済回数が多すぎます"},
    };
    for (const Field& f : fields) typedfield::TryField(f, [this] { return CaseBytes(cust); });

    // The longest period the field holds is worked out at once (not month by month), and the plan's own
    // rule refuses it.
    fresh();
    const std::vector<BYTE> before = CaseBytes(cust);
    Ui().Reset();
    Ui().OnDialog(CReschePlanInit::IDD, [](CDialogDriver& d) {
        static_cast<CListBox*>(d.Item(CReschePlanInit::IDC_LIST))->SetSel(0, TRUE);
        static_cast<CListBox*>(d.Item(CReschePlanInit::IDC_LIST))->NotifyCommand(LBN_SELCHANGE);
        d.SetText(CReschePlanInit::IDC_PERIOD, "2147483647");
        static_cast<CComboBox*>(d.Item(CReschePlanInit::IDC_PERIOD))->NotifyCommand(CBN_KILLFOCUS);
        EXPECT_EQ(d.Text(CReschePlanInit::IDC_PERIOD_TEXT), "178956970年7ヶ月");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuReschePlan::IDC_REINIT_CLAIMS);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().MessageBoxes()[0].text, "月々の返済可能額が入力されていないため計算できません");
    EXPECT_TRUE(CaseBytes(cust) == before);
}
