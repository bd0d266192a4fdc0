// The bankruptcy host: its tabs with and without the trustee flag, the page it opens at, what each
// tab switch stores; the steps page's round trip.
#include "workflows/bankruptcy/dialogs/tests/BankruptcyTestSupport.h"

#include "common/EraDate.h"
#include "controls/DateChoice.h"
#include "testing/DialogWalk.h"
#include "testing/UiInput.h"
#include "workflows/bankruptcy/dialogs/MenuBankDoc.h"
#include "workflows/bankruptcy/dialogs/MenuBankList.h"
#include "workflows/bankruptcy/dialogs/MenuBankProcess.h"
#include "workflows/bankruptcy/dialogs/MenuBankZaisan.h"

namespace {

class BankruptcyHost : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "破産太郎";
    }
    void TearDown() override { Ui().ExpectNoLeftovers(); }
    CCust cust;
    FakeMenu menu;
};

TEST_F(BankruptcyHost, TabsAndPagesByTheTrusteeFlag) {
    struct Case {
        int corva;
        std::vector<CString> captions;
        std::vector<UINT> pages;
    } cases[] = {
        {0, {"破産処理状況", "債権者一覧", "破産書類作成", "破産書類作成２", "免責書類作成"}, {325, 326, 327, 328, 329}},
        {1, {"破産処理状況", "債権者一覧", "財産目録", "破産書類作成", "破産書類作成２", "免責書類作成"},
         {325, 326, 330, 327, 328, 329}},
    };
    for (const Case& k : cases) {
        cust.FlagCorva = k.corva;
        BankHost h(menu);
        ASSERT_EQ(h.Tabs().GetItemCount(), (int)k.captions.size());
        for (int i = 0; i < (int)k.captions.size(); ++i) {
            EXPECT_EQ(h.Tabs().GetItemText(i), k.captions[(size_t)i]);
            h.Select(i);
            ASSERT_NE(h.host->CurrentPage(), nullptr);
            EXPECT_EQ(h.host->CurrentPage()->GetTemplateId(), k.pages[(size_t)i]) << k.corva << " tab " << i;
        }
    }
    Ui().MessageBoxes();
}

TEST_F(BankruptcyHost, OpensAtTheRequestedPageOrPageZero) {
    struct Case {
        int corva, tab;
        bool initialising;
        UINT page;
    } cases[] = {
        {1, 5, true, 329}, {0, 5, true, 325}, {0, 2, true, 327}, {1, 2, true, 330}, {1, 2, false, 330},
    };
    menu.openAt = true;
    for (const Case& k : cases) {
        cust.FlagCorva = k.corva;
        menu.tab = k.tab;
        menu.initialising = k.initialising;
        BankHost h(menu);
        ASSERT_NE(h.host->CurrentPage(), nullptr);
        EXPECT_EQ(h.host->CurrentPage()->GetTemplateId(), k.page) << k.corva << "/" << k.tab;
        EXPECT_EQ(h.host->CurrentTab(), k.page == 325 ? 0 : k.tab);
    }
}

TEST_F(BankruptcyHost, EachTabSwitchStoresItsPageExceptTheInventory) {
    cust.FlagCorva = 1;
    BankHost h(menu);
    // Steps page: stored on leaving.
    CDialogDriver(*h.PageAs<CMenuBankProcess>()).SetText(CMenuBankProcess::IDC_NUMBER, "令和8年（フ）第12号");
    cust.flags &= ~(DWORD)CCust::flagModified;
    h.Select(1);
    EXPECT_EQ(cust.Bankruptcy.caseNumber, "令和8年（フ）第12号");
    EXPECT_TRUE(cust.IsModified());
    // The creditor list: only marked.
    cust.flags &= ~(DWORD)CCust::flagModified;
    h.Select(2);
    EXPECT_TRUE(cust.IsModified());
    // The inventory (built on first opening, which marks): leaving it marks nothing.
    cust.flags &= ~(DWORD)CCust::flagModified;
    h.Select(3);
    EXPECT_FALSE(cust.IsModified());
    // 破産書類作成: memo and trustee name.
    auto* doc = h.PageAs<CMenuBankDoc>();
    ASSERT_NE(doc, nullptr);
    CDialogDriver(*doc).SetText(CBankDocPage::IDC_MEMO, "打合せ\r\n");
    h.Select(3);  // the current tab: nothing happens
    EXPECT_FALSE(cust.IsModified());
    h.Select(4);
    EXPECT_EQ(cust.caseLog, "打合せ\r\n");
    EXPECT_TRUE(cust.IsModified());
    // The menu's store of the current page.
    CDialogDriver(*h.PageAs<CMenuBankDoc2>()).SetText(CBankDocPage::IDC_MEMO, "二\r\n");
    h.host->SaveActivePage();
    EXPECT_EQ(cust.caseLog, "二\r\n");
}

TEST_F(BankruptcyHost, FunctionKeysGoToTheMenu) {
    BankHost h(menu);
    MSG msg{h.host->CurrentPage()->m_hWnd, WM_KEYDOWN, VK_F5, 0};
    EXPECT_TRUE(h.host->CurrentPage()->PreTranslateMessage(&msg));
    ASSERT_EQ(menu.keys.size(), 1u);
    EXPECT_EQ(menu.keys[0], (UINT)VK_F5);
}

TEST_F(BankruptcyHost, StepsPageRoundTrip) {
    CExtra& x = cust.Bankruptcy;
    x.stepFlags = 0x10 | 0x2 | 0x40;
    x.petitionDate = CTime(2026, 4, 1, 0, 0, 0);
    x.hearingDate = CTime(2026, 5, 20, 13, 30, 0);
    x.dischargeOpinionPeriod = "令和8年6月末日まで";
    x.dischargeFinalDate = "未定";
    BankHost h(menu);
    auto* page = h.PageAs<CMenuBankProcess>();
    ASSERT_NE(page, nullptr);
    CDialogDriver d(*page);
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_PETITION), FormatDateTime(x.petitionDate.GetTime(), 1));
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_HEARING), FormatDateTime(x.hearingDate.GetTime(), 0));
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_DETERMINATION), "");
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_OPINION_PERIOD), "令和8年6月末日まで");
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_TODAY), FormatDateTime(CTime::GetCurrentTime().GetTime(), 1));
    EXPECT_TRUE(d.IsChecked(1176));
    EXPECT_TRUE(d.IsChecked(1183));
    EXPECT_FALSE(d.IsChecked(1173));

    // A picker keeps what was typed elsewhere and fills its own field.
    d.SetText(CMenuBankProcess::IDC_NUMBER, "令和8年（フ）第3号");
    Ui().OnDialog(CDateChoice1::IDD, [](CDialogDriver& p) { p.Click(IDOK); });
    d.Click(1167);
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_NUMBER), "令和8年（フ）第3号");
    EXPECT_FALSE(d.Text(CMenuBankProcess::IDC_DETERMINATION).IsEmpty());

    d.Check(1173);
    d.Check(1176, false);
    d.SetText(CMenuBankProcess::IDC_HEARING, "");
    d.SetText(CMenuBankProcess::IDC_DISCHARGE_FINAL, "確定待ち（通知後）");
    d.SetText(CMenuBankProcess::IDC_DISCHARGE_DECISION, "2026/9/1");
    page->SaveToCase();
    EXPECT_EQ(x.stepFlags, 0x1 | 0x40);  // 0x10 has no box and goes
    EXPECT_EQ(x.hearingDate.GetTime(), 0);
    EXPECT_EQ(x.petitionDate.GetTime(), CTime(2026, 4, 1, 0, 0, 0).GetTime());
    EXPECT_EQ(x.dischargeDate.GetTime(), ParseDateTimeQuiet("2026/9/1"));
    EXPECT_NE(x.commencementDate.GetTime(), 0);
    EXPECT_EQ(x.dischargeFinalDate, "確定待ち（通知後）");
    EXPECT_EQ(x.caseNumber, "令和8年（フ）第3号");
    EXPECT_TRUE(cust.IsModified());

    // A date that cannot be read is reported and the stored one kept.
    d.SetText(CMenuBankProcess::IDC_PETITION, "あした");
    page->SaveToCase();
    EXPECT_EQ(Ui().LastMessageBoxText(), "破産申立日の日付が読めません。以前の日付のままにします");
    EXPECT_EQ(x.petitionDate.GetTime(), CTime(2026, 4, 1, 0, 0, 0).GetTime());
}

// A date typed on the steps page that names no day (or a time on a row without one) is refused on
// its field when the page is left (the tab stays, the text is kept, the case keeps its date); stored
// directly it is reported, never carried into the next month.
TEST_F(BankruptcyHost, StepsPageRefusesADateNamingNoDayWhenLeft) {
    CExtra& x = cust.Bankruptcy;
    x.petitionDate = CTime(2026, 4, 1, 0, 0, 0);
    const struct {
        int edit;
        const char* typed;
        bool leaves;
    } cases[] = {{CMenuBankProcess::IDC_PETITION, "2026/2/30", false},
                 {CMenuBankProcess::IDC_ABOLITION, "2026/4/31", false},
                 {CMenuBankProcess::IDC_PETITION, "あした", false},
                 {CMenuBankProcess::IDC_PETITION, "2026/4/1 10:00", false},
                 {CMenuBankProcess::IDC_HEARING, "令和8年2月30日午前10時0分", false},
                 {CMenuBankProcess::IDC_DETERMINATION, "2026/13/1 10:00", false},
                 {CMenuBankProcess::IDC_PETITION, "2026/2/28", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        BankHost h(menu);
        auto* page = h.PageAs<CMenuBankProcess>();
        ASSERT_NE(page, nullptr);
        CDialogDriver d(*page);
        d.SetText(c.edit, c.typed);
        h.Select(1);
        EXPECT_EQ(h.PageAs<CMenuBankProcess>() == nullptr, c.leaves);
        if (c.leaves) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(x.petitionDate.GetTime(), ParseDateTimeQuiet("2026/2/28"));
            continue;
        }
        EXPECT_EQ(d.Text(c.edit), c.typed);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "日付の指定が不正です");
        EXPECT_EQ(x.petitionDate.GetTime(), CTime(2026, 4, 1, 0, 0, 0).GetTime());
        EXPECT_EQ(x.abolitionDate.GetTime(), 0);
        page->SaveToCase();
        EXPECT_EQ(x.petitionDate.GetTime(), CTime(2026, 4, 1, 0, 0, 0).GetTime());
        EXPECT_EQ(x.abolitionDate.GetTime(), 0);
        EXPECT_EQ(x.hearingDate.GetTime(), 0);
        EXPECT_EQ(x.commencementDate.GetTime(), 0);
        EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
    }
}

// The discharge rows kept as notes (a final date, an opinion period) may hold any note, but one
// written as a date must name a day: the calendar and the overview read it as a typed date, and a
// day no calendar has would be on neither without a word.
TEST_F(BankruptcyHost, StepsPageDateNotesNameTheirDay) {
    CExtra& x = cust.Bankruptcy;
    x.dischargeFinalDate = "未定";
    x.dischargeOpinionPeriod = "未定";
    const struct {
        int edit;
        const char* typed;
        bool leaves;
    } cases[] = {{CMenuBankProcess::IDC_DISCHARGE_FINAL, "2027/13/5", false},
                 {CMenuBankProcess::IDC_DISCHARGE_FINAL, "2026/12/0", false},
                 {CMenuBankProcess::IDC_DISCHARGE_FINAL, "令和8年2月30日", false},
                 {CMenuBankProcess::IDC_OPINION_PERIOD, "2027/13/5", false},
                 {CMenuBankProcess::IDC_DISCHARGE_FINAL, "2027/1/5", true},
                 {CMenuBankProcess::IDC_DISCHARGE_FINAL, "確定待ち", true},
                 {CMenuBankProcess::IDC_OPINION_PERIOD, "2026/5/1～2026/6/1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        x.dischargeFinalDate = "未定";
        x.dischargeOpinionPeriod = "未定";
        BankHost h(menu);
        auto* page = h.PageAs<CMenuBankProcess>();
        ASSERT_NE(page, nullptr);
        CDialogDriver d(*page);
        d.SetText(c.edit, c.typed);
        h.Select(1);
        const bool left = h.PageAs<CMenuBankProcess>() == nullptr;
        EXPECT_EQ(left, c.leaves);
        const CString& stored =
            c.edit == CMenuBankProcess::IDC_DISCHARGE_FINAL ? x.dischargeFinalDate : x.dischargeOpinionPeriod;
        if (left) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
            EXPECT_EQ(stored, CString(c.leaves ? c.typed : "未定"));
            continue;
        }
        EXPECT_EQ(d.Text(c.edit), c.typed);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "日付の指定が不正です");
        EXPECT_EQ(stored, CString("未定"));
    }
}

}  // namespace

namespace {

// The steps page as the host shows it, with a long case number: each step caption and the number
// fit whole, in the face the page is drawn in and in the
// fallback face.
TEST_F(BankruptcyHost, StepsPageCaptionsAndCaseNumberFit) {
    cust.Bankruptcy.caseNumber = "令和１０年（フ）第１２３４号";
    menu.window.MoveWindow(0, 0, 1300, 900);
    BankHost h(menu);
    h.host->ShowWindow(SW_SHOW);
    ASSERT_NE(h.PageAs<CMenuBankProcess>(), nullptr);
    const std::vector<CLayoutFault> faults = DialogWalk::MeasureWindow(*h.host->CurrentPage());
    EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
    const std::vector<CLayoutFault> presses = DialogWalk::HitTestWindow(*h.host->CurrentPage());
    EXPECT_TRUE(presses.empty()) << DialogWalk::FaultTable(presses);
}

// A date with its time typed into a box of the shown page: after Tab the box has widened to the
// whole text, as it does when the page is shown with it.
TEST_F(BankruptcyHost, StepsPageBoxWidensToATypedDate) {
    menu.window.MoveWindow(0, 0, 1300, 900);
    BankHost h(menu);
    h.host->ShowWindow(SW_SHOW);
    auto* page = h.PageAs<CMenuBankProcess>();
    ASSERT_NE(page, nullptr);
    // The page as wide as a 1366-pixel screen gives it: room beside the rows.
    CRect placed;
    page->GetWindowRect(&placed);
    page->MoveWindow(0, 0, 1000, placed.Height());
    CUiDriver::Pump();
    CWnd* box = page->GetDlgItem(CMenuBankProcess::IDC_DISCHARGE_HEARING);
    CRect before;
    box->GetWindowRect(&before);
    CDialogDriver d(*page);
    d.SetText(CMenuBankProcess::IDC_DISCHARGE_HEARING, "令和10年12月25日午後11時45分");
    UiInput::Key(box, VK_TAB);
    CUiDriver::Pump();
    EXPECT_EQ(d.Text(CMenuBankProcess::IDC_DISCHARGE_HEARING), "令和10年12月25日午後11時45分");
    CRect after;
    box->GetWindowRect(&after);
    EXPECT_GT(after.Width(), before.Width());
    const std::vector<CLayoutFault> faults = DialogWalk::MeasureWindow(*page);
    EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
}

}  // namespace
