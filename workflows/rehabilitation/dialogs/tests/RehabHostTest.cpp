// The rehabilitation host: its tabs, the store each page runs when it is left, and the steps page.
#include "workflows/common/tests/CommonTestSupport.h"

#include <cstdlib>

#include "controls/DateChoice.h"
#include "model/AppServices.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/MenuRescheProcess.h"
#include "workflows/rehabilitation/dialogs/MenuRescheDoc.h"
#include "workflows/rehabilitation/dialogs/MenuRescheCalc.h"
#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"

namespace {

class RehabHost : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "試験次郎";
        cust.SetStage(6);
    }
    void TearDown() override {
        if (host) host->DestroyWindow();
        Ui().ExpectNoLeftovers();
    }
    CMenuReschedule& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *host;
    }
    void ShowTab(int tab) { CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, tab); }
    CDialogDriver Page() { return CDialogDriver(*host->CurrentPage()); }

    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(RehabHost, SevenTabsInOrderAndTheRequestedTabOpens) {
    menu.openAt = true;
    menu.tab = 6;
    cust.caseLog = "面談メモ";
    Open();
    EXPECT_EQ(host->CurrentTab(), 6);
    EXPECT_EQ(Page().Text(CMenuRescheDoc::IDC_MEMO), CString("面談メモ"));
    auto* tabs = static_cast<CTabCtrl*>(host->GetDlgItem(CWorkflowTabHost::IDC_TAB));
    ASSERT_EQ(tabs->GetItemCount(), 7);
    const char* captions[7] = {"スケジュール", "債権者情報", "財産・清算価値", "可処分所得計算",
                               "弁済計画案", "住宅資金特別条項", "書類作成"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->GetItemText(i), CString(captions[i])) << i;
    // Selecting the tab already shown keeps its page.
    CDialog* page = host->CurrentPage();
    ShowTab(6);
    EXPECT_EQ(host->CurrentPage(), page);
}

TEST_F(RehabHost, StepsAreStoredWhenLeftAndShownAgain) {
    cust.Reschedule.stepMask = 0x2 | 0x1000;
    cust.Reschedule.Mendan = CDate(2026, 5, 1);
    cust.Reschedule.HensaiKaishi = CDate(2026, 9, 27);
    Open();
    ASSERT_EQ(host->CurrentTab(), 0);
    CDialogDriver d = Page();
    EXPECT_TRUE(d.IsChecked(1176));
    EXPECT_TRUE(d.IsChecked(1181));
    EXPECT_FALSE(d.IsChecked(1173));
    EXPECT_EQ(d.Text(1131), FormatDate(CDate(2026, 5, 1)));
    EXPECT_EQ(d.Text(CMenuRescheProcess::IDC_CASE_NUMBER), cust.Reschedule.Number);
    EXPECT_FALSE(d.Text(CMenuRescheProcess::IDC_TODAY).IsEmpty());

    d.Check(1176, false);
    d.Check(1188);
    d.SetText(1527, "2026/6/1");
    d.SetText(1207, "2026/12/10");
    d.SetText(1420, "");  // cleared on purpose
    d.SetText(CMenuRescheProcess::IDC_CASE_NUMBER, "令和8年（再イ）第12号");
    ShowTab(1);
    const CResche& r = cust.Reschedule;
    EXPECT_EQ(r.stepMask, (DWORD)(0x1000 | 0x200));
    EXPECT_EQ(r.Moushitate.GetYear(), 2026);
    EXPECT_EQ(r.Moushitate.GetMonth(), 6);
    EXPECT_EQ(r.NinkaKettei.GetMonth(), 12);
    EXPECT_EQ(r.NinkaKettei.GetDay(), 10);
    EXPECT_TRUE(r.HensaiKaishi.IsEmpty());
    EXPECT_EQ(r.Mendan.GetMonth(), 5);
    EXPECT_EQ(r.Number, CString("令和8年（再イ）第12号"));
    EXPECT_TRUE(cust.flags & CCust::flagModified);

    ShowTab(0);
    CDialogDriver again = Page();
    EXPECT_TRUE(again.IsChecked(1188));
    EXPECT_FALSE(again.IsChecked(1176));
    EXPECT_EQ(again.Text(1207), FormatDate(CDate(2026, 12, 10)));
    EXPECT_EQ(again.Text(CMenuRescheProcess::IDC_CASE_NUMBER), CString("令和8年（再イ）第12号"));
}

TEST_F(RehabHost, AnUnreadableStepDateIsRefusedOnItsPageAndTheStoredOneKept) {
    cust.Reschedule.Mendan = CDate(2026, 5, 1);
    Open();
    // Two unreadable dates: the first is told, once, and the page stays on it for correcting.
    Page().SetText(1131, "五月ごろ");
    Page().SetText(1132, "32");
    ShowTab(4);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("「②再生委員と面談」の日付「五月ごろ」を読み取れません。\n登録済みの日付のままにします。"));
    EXPECT_EQ(host->CurrentTab(), 0);
    EXPECT_EQ(Page().Text(1131), CString("五月ごろ"));
    EXPECT_EQ(cust.Reschedule.Mendan.GetMonth(), 5);
    EXPECT_EQ(cust.Reschedule.Mendan.GetDay(), 1);
    // A day no month has is no date either, where the reader would have carried it into March.
    Page().SetText(1131, "令和8年2月30日");
    ShowTab(4);
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("「②再生委員と面談」の日付「令和8年2月30日」を読み取れません。\n登録済みの日付のままにします。"));
    EXPECT_EQ(host->CurrentTab(), 0);
    EXPECT_EQ(cust.Reschedule.Mendan.GetMonth(), 5);
    Ui().Reset();
    Page().SetText(1131, "令和8年5月20日");
    Page().SetText(1132, "");
    ShowTab(4);
    EXPECT_EQ(Ui().MessageBoxes().size(), 0u);
    EXPECT_EQ(host->CurrentTab(), 4);
    EXPECT_EQ(cust.Reschedule.Mendan.GetDay(), 20);
}

// The petition date of the disposable-income page: a text that reads as no date of a petition year
// ("12" reads as a day without its year) is refused where typed, its text kept, the stored date kept.
TEST_F(RehabHost, APetitionDateOfNoYearIsRefusedOnItsPage) {
    cust.Reschedule.Moushitate = CDate(2026, 4, 1);
    for (const char* typed : {"１２", "32", "1000", "いつか"}) {
        SCOPED_TRACE(typed);
        Ui().Reset();
        Open();
        ShowTab(3);
        ASSERT_EQ(host->CurrentTab(), 3);
        Page().SetText(CMenuRescheCalc::IDC_PETITION_DATE, typed);
        ShowTab(0);
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("日付の指定が不正です"));
        EXPECT_EQ(host->CurrentTab(), 3);
        EXPECT_EQ(Page().Text(CMenuRescheCalc::IDC_PETITION_DATE), CString(typed));
        EXPECT_EQ(cust.Reschedule.Moushitate.GetYear(), 2026);
        EXPECT_EQ(cust.Reschedule.Moushitate.GetMonth(), 4);
        Page().SetText(CMenuRescheCalc::IDC_PETITION_DATE, "令和8年6月1日");
        ShowTab(0);
        EXPECT_EQ(cust.Reschedule.Moushitate.GetMonth(), 6);
        cust.Reschedule.Moushitate = CDate(2026, 4, 1);
        host->DestroyWindow();
        host.reset();
    }
}

TEST_F(RehabHost, DateButtonsOpenThePickersWithTheFieldText) {
    Open();
    Page().SetText(1131, "2026/5/1");
    Ui().OnDialog(CDateChoice::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CDateChoice&>(d.Dialog()).dateText, CString("2026/5/1"));
        static_cast<CDateChoice&>(d.Dialog()).dateText = "2026/5/20";
        d.End(IDOK);
    });
    Page().Click(1500);
    EXPECT_EQ(Page().Text(1131), CString("2026/5/20"));
    // Step ③ picks a moment; only its date is stored.
    Page().SetText(1132, "2026/7/3");
    CString picked;
    Ui().OnDialog(CDateChoice1::IDD, [&picked](CDialogDriver& d) {
        d.Click(IDOK);
        picked = static_cast<CDateChoice&>(d.Dialog()).dateText;
    });
    Page().Click(1167);
    EXPECT_NE(picked.Find("時"), -1) << picked;
    EXPECT_EQ(Page().Text(1132), picked);
    host->SaveActivePage();
    EXPECT_EQ(cust.Reschedule.KaishiKettei.GetYear(), 2026);
    EXPECT_EQ(cust.Reschedule.KaishiKettei.GetMonth(), 7);
    EXPECT_EQ(cust.Reschedule.KaishiKettei.GetDay(), 3);
}

TEST_F(RehabHost, LeavingEachPageRunsItsOwnStore) {
    cust.CreditList.Add(new CSaikens);
    cust.Reschedule.RescheType = 0;
    cust.Reschedule.CreditSum = 3000000;
    auto* category = new CSeisanItem(0xF1);
    category->CleanupPrice = 1200000;
    cust.Reschedule.liquidationItems.Add(category);
    // A household and a petition date: the income page has nothing to start on opening.
    cust.Reschedule.persons.Add(new CPerson);
    cust.Reschedule.Moushitate = CDate(2026, 6, 1);
    menu.openAt = true;
    menu.tab = 1;
    Open();
    // The claims page made the filed claim at once; leaving it stores nothing more.
    EXPECT_EQ(cust.Reschedule.claims.GetSize(), 1);
    EXPECT_TRUE(cust.flags & CCust::flagModified);
    cust.flags &= ~(DWORD)CCust::flagModified;
    ShowTab(2);
    EXPECT_FALSE(cust.flags & CCust::flagModified);
    // The liquidation value: the minimum follows it.
    ShowTab(3);
    EXPECT_EQ(cust.Reschedule.PayLimit, 1200000);
    EXPECT_FALSE(cust.flags & CCust::flagModified);
    // The disposable income: the petition date, then the minimum.
    Page().SetText(CMenuRescheCalc::IDC_PETITION_DATE, "2026/7/1");
    ShowTab(6);
    EXPECT_EQ(cust.Reschedule.Moushitate.GetMonth(), 7);
    EXPECT_TRUE(cust.flags & CCust::flagModified);
    // The documents page: the memo.
    Page().SetText(CMenuRescheDoc::IDC_MEMO, "再生委員に連絡済み");
    ShowTab(4);
    EXPECT_EQ(cust.caseLog, CString("再生委員に連絡済み"));
}

TEST_F(RehabHost, AnUnreadablePetitionDateIsToldAndKept) {
    cust.Reschedule.Moushitate = CDate(2026, 4, 1);
    menu.openAt = true;
    menu.tab = 3;
    Open();
    Page().SetText(CMenuRescheCalc::IDC_PETITION_DATE, "来月");
    Ui().AnswerMessageBox(IDOK);
    ShowTab(0);
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(cust.Reschedule.Moushitate.GetMonth(), 4);
}

TEST_F(RehabHost, FunctionKeysGoUpToTheMenu) {
    Open();
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_F3;
    host->CurrentPage()->PreTranslateMessage(&msg);
    ASSERT_EQ(menu.keys.size(), 1u);
    EXPECT_EQ(menu.keys[0], (UINT)VK_F3);
}

}  // namespace

namespace {

// The sample debtor the program starts with: filed claims, a household and assets, and a plan that
// the plan page builds on opening.
TEST_F(RehabHost, TheSampleDebtorOpensWithItsPlan) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    cust.filePath = CString(source) + "/data/DATA/1003.CUS";
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    EXPECT_EQ(cust.Name, CString("試験次郎"));
    ASSERT_EQ(cust.Reschedule.claims.GetSize(), 3);
    EXPECT_EQ(cust.Reschedule.claims[0]->Kubun, 1);
    EXPECT_EQ(cust.Reschedule.persons.GetSize(), 2);
    EXPECT_EQ(cust.Reschedule.CreditSum, 2000000);
    // The housing loan kept under the special clause, with its payments during the plan.
    EXPECT_EQ(cust.Reschedule.persons[0]->HaveHouse, 1);
    ASSERT_EQ(cust.Reschedule.homeLoans.GetSize(), 1);
    EXPECT_EQ(cust.Reschedule.homeLoans[0]->claimId, cust.Reschedule.claims[0]->claimId);
    EXPECT_GT(cust.Reschedule.homeLoans[0]->NewMonthInSaisei, 85000);
    menu.openAt = true;
    menu.tab = CMenuReschedule::kPlan;
    Open();
    // The housing loan is no plan claim.
    EXPECT_EQ(cust.Reschedule.plans.GetSize(), 2);
    EXPECT_GT(cust.Reschedule.plans[0]->RepayOnMonth, 0);
    EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschplan-sample.png")));
}

}  // namespace
