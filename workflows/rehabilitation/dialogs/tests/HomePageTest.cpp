// The 住宅資金特別条項 page: entries made by 初期化 and 最新状態, the edit guards, and the housing-loan
// sheet (late damages, the remaining count, the trial calculation of each method, the annex).
#include "workflows/common/tests/CommonTestSupport.h"

#include "common/EraDate.h"
#include "model/AppServices.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/rehabilitation/dialogs/HousingLoanPages.h"
#include "workflows/rehabilitation/dialogs/MenuReschedule.h"
#include "workflows/rehabilitation/dialogs/MenuRescheHome.h"

namespace {

// Tests drive the housing-loan tab against a real case object holding two claims, of which only
// the second is a housing loan. Each test opens the reschedule window on that tab, clicks its
// buttons, and compares the grid with the entries in the case. Modal sheets and message-box
// answers are queued before the click that raises them, so the checks inside a queued handler run
// while that click is still in progress. A recording printer stands in for the document service
// and notes the case's state at the moment of printing.
class HomePrinter : public CHistoryDocuments {
public:
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        // What the document would read while it is made.
        rows.push_back(cust.rememberedClaimRow);
        // A method of -1 marks a request that carried no housing-loan entry.
        methods.push_back(r.homeLoan ? r.homeLoan->Method : -1);
        // Only the address is kept. The tests compare it for identity and never read through it,
        // so it need not outlive the sheet.
        entries.push_back(r.homeLoan);
    }
    std::vector<CHistoryPrintRequest> requests;
    std::vector<int> rows, methods;
    std::vector<const CSaiHome*> entries;
};

const char kNoHousingClaims[] =
    "住宅資金特別条項に該当する債権者が登録されていません。登録するには債権者情報の区分を変更してください";

class HomePage : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        SetHistoryDocuments(&printer);
        // Ids run one above the list index: claim 1 sits at index 0 and claim 2 at index 1.
        // Several tests rely on both.
        Claim(1, "甲", 0);
        Claim(2, "住宅ローン", 1);
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = CMenuReschedule::kHome;
    }
    // The window goes first, while the printer and the case still exist. The printer is then
    // unhooked because it is a member that dies with the fixture.
    void TearDown() override {
        if (host) host->DestroyWindow();
        SetHistoryDocuments(nullptr);
        Ui().ExpectNoLeftovers();
    }
    // Adds a creditor and a claim record tied by the same id, since the page takes names from one
    // and amounts from the other. Val exceeds Ganpon by 300,000, the figure that initialising is
    // later expected to put in HensaiInSaisei.
    void Claim(int id, const char* name, int klass) {
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.shortName = name;
        c->credit.branchName = "本店";
        c->credit.officialName = CString(name) + "株式会社";
        cust.CreditList.Add(c);
        auto* s = new CSaiItem;
        s->claimId = id;
        s->Kubun = (BYTE)klass;
        s->Val = 25300000;
        s->Ganpon = 25000000;
        s->Songai = 50000;
        cust.Reschedule.claims.Add(s);
    }
    // The cast holds only because SetUp chose the kHome tab; with another tab the current page
    // would be of a different type.
    CMenuRescheHome& Open() {
        host = std::make_unique<CMenuReschedule>(menu);
        EXPECT_TRUE(host->Create(CMenuReschedule::IDD, menu.MenuWindow()));
        return *static_cast<CMenuRescheHome*>(host->CurrentPage());
    }
    // Reading moves the grid's current row and column. The row to edit is set separately with
    // SetSelRow.
    CString Cell(CMenuRescheHome& page, int row, int col) {
        page.m_grid.SetRow(row);
        page.m_grid.SetCol(col);
        return page.m_grid.GetText();
    }
    // Binds to the page active at the time of the call, so it has to be called again after a tab
    // change.
    static CDialogDriver Page(CDialogDriver& sheet) {
        return CDialogDriver(*static_cast<CPropertySheet&>(sheet.Dialog()).GetActivePage());
    }
    // Clears just the modified bit, so that a later IsModified tells what the steps in between
    // did.
    void Unmodify() { cust.flags &= ~CCust::flagModified; }
    CSaiHome& Entry(int i) { return *cust.Reschedule.homeLoans[i]; }

    CCust cust;
    FakeMenu menu;
    HomePrinter printer;
    // Declared last and so destroyed first, ahead of the printer, menu and case it uses.
    std::unique_ptr<CMenuReschedule> host;
};

TEST_F(HomePage, ACaseWithoutHousingLoansShowsOnlyTheTotals) {
    // With its only housing loan reclassified, the case has nothing to make an entry from.
    cust.Reschedule.claims[1]->Kubun = 0;
    CMenuRescheHome& page = Open();
    EXPECT_EQ(host->CurrentTab(), CMenuReschedule::kHome);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString(kNoHousingClaims));
    // The heading row and the totals row.
    EXPECT_EQ(page.m_grid.rows, 2);
    EXPECT_EQ(Cell(page, 0, 5), CString("ボーナス時返済額"));
    EXPECT_EQ(Cell(page, 1, 1), CString("合計"));
    EXPECT_EQ(Cell(page, 1, 4), CString("0"));
    EXPECT_TRUE(cust.IsModified());
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("データを変更したい債権者を選択してください"));
}

TEST_F(HomePage, InitialisingAsksBeforeReplacingAndUpdatingFollowsTheClaims) {
    CMenuRescheHome& page = Open();
    // No answer is queued here: with no entries yet there is nothing to lose, so no question is
    // expected.
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    ASSERT_EQ(cust.Reschedule.homeLoans.GetSize(), 1);
    EXPECT_EQ(Entry(0).claimId, 2);
    EXPECT_EQ(Entry(0).Zandaka, 25000000);
    EXPECT_EQ(Entry(0).HensaiInSaisei, 300000);
    EXPECT_EQ(Cell(page, 1, 1), CString("住宅ローン株式会社"));
    EXPECT_EQ(Cell(page, 1, 2), CString("未指定"));
    // A marker: it survives only if the entry is not rebuilt.
    Entry(0).BukkenNumber = 4;

    Ui().AnswerMessageBox(IDNO);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("現在の設定が消えてしまいます。\n追加する場合は、最新状態を利用してください。\r消してもよろしいですか？"));
    EXPECT_EQ(Entry(0).BukkenNumber, 4);

    // The first claim becomes a housing loan, the second stops being one.
    Unmodify();
    cust.Reschedule.claims[0]->Kubun = 1;
    cust.Reschedule.claims[1]->Kubun = 2;
    CDialogDriver(page).Click(CMenuRescheHome::IDC_UPDATE);
    // The count is 1 before and after, so the claim id is what shows that one entry was dropped
    // and another made.
    ASSERT_EQ(cust.Reschedule.homeLoans.GetSize(), 1);
    EXPECT_EQ(Entry(0).claimId, 1);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(Cell(page, 1, 1), CString("甲株式会社"));
    Unmodify();
    // Nothing differs from the claims this time, so a second update must leave the case
    // unmodified.
    CDialogDriver(page).Click(CMenuRescheHome::IDC_UPDATE);
    EXPECT_FALSE(cust.IsModified());

    // An entry whose case claim is gone cannot be edited.
    Entry(0).claimId = 77;
    page.m_grid.SetSelRow(1);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("債権者は削除されたか別の債権者に譲渡されています。最新状態ボタンを押してください"));
}

TEST_F(HomePage, TheDetailsPageCountsAndComputesTheArrears) {
    CMenuRescheHome& page = Open();
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    CSaiHome& e = Entry(0);
    // Without interest the whole payment reduces the balance, which keeps the later count simple:
    // 1,000,000 / 100,000 = 10.
    e.Rate = 0;
    e.SaiseiKettei = CDate(2024, 4, 25);
    Unmodify();
    Ui().OnDialog(CLoanSheet::kSheetId, [&](CDialogDriver& d) {
        // A sheet without a title of its own would show the program's name.
        EXPECT_EQ(d.Caption(), CString("住宅資金特別条項"));
        CDialogDriver p1 = Page(d);
        // The sheet names the creditor by short name and branch, while the grid uses the official
        // name.
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_CREDITOR), CString("住宅ローン 本店"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_BONUS_MONTH1), CString("7"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_RATE), CString("0"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_DAMAGES_RATE), CString("14"));
        p1.SetText(CLoanPage1::IDC_MONTHLY, "100,000");
        p1.SetText(CLoanPage1::IDC_BONUS, "0");
        p1.SetText(CLoanPage1::IDC_PROPERTY_NO, "1");
        // The arrears: three instalments due before the decision, none on its day.
        Ui().OnDialog(CSongaiDetail::IDD, [](CDialogDriver& s) {
            EXPECT_EQ(s.Caption(), CString("遅延損害金の計算"));
            EXPECT_EQ(s.Text(CSongaiDetail::IDC_DECISION), FormatDate(CDate(2024, 4, 25)));
            // No start date is entered yet, and the figure equals the 300,000 from initialising.
            // After the calculation three instalments of 100,000 give the same sum.
            EXPECT_EQ(s.Text(CSongaiDetail::IDC_UNPAID), CString("300,000"));
            s.SetText(CSongaiDetail::IDC_START, FormatDate(CDate(2024, 1, 25)));
            s.Click(CSongaiDetail::IDC_CALC);
            // The balance is required even though the damages are worked out on the instalments;
            // it ends up in ZandakaAtEntaiStart.
            EXPECT_EQ(Ui().LastMessageBoxText(), CString("住宅ローン残高を入力してください"));
            s.SetText(CSongaiDetail::IDC_BALANCE, "10,000,000");
            s.Click(CSongaiDetail::IDC_CALC);
            // 100,000 × 14% for 91, 60 and 31 days: 3,490 + 2,301 + 1,189.
            EXPECT_EQ(s.Text(CSongaiDetail::IDC_UNPAID), CString("300,000"));
            // Each part fits a 365-day year with the fraction dropped, although 2024 is a leap
            // year: 100,000 × 0.14 × 91 / 365 = 3,490.41, taken as 3,490.
            EXPECT_EQ(s.Text(CSongaiDetail::IDC_DAMAGES), CString("6,980"));
            EXPECT_TRUE(CUiDriver::SaveWindowImage(&s.Dialog(), CUiDriver::ScreenshotPath("reschsongai.png")));
            s.Click(IDOK);
        });
        p1.Click(CLoanPage1::IDC_LATE_DAMAGES);
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_DAMAGES), CString("6,980"));
        // Ten months from April; July's bonus counts, January's comes after the end.
        p1.SetText(CLoanPage1::IDC_BALANCE, "1,000,000");
        p1.Click(CLoanPage1::IDC_COUNT);
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_REMAINING_MONTHS), CString("10"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_REMAINING_BONUSES), CString("1"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_PERIOD), CString("残り返済期間(0年10月)"));
        // A payment never above the interest: refused, the counts stay.
        p1.SetText(CLoanPage1::IDC_RATE, "12");
        p1.SetText(CLoanPage1::IDC_MONTHLY, "10,000");
        p1.Click(CLoanPage1::IDC_COUNT);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("返済回数が多すぎます。"));
        EXPECT_EQ(p1.Text(CLoanPage1::IDC_REMAINING_MONTHS), CString("10"));
        // The workable rate and payment go back in before OK, which stores what the page holds.
        p1.SetText(CLoanPage1::IDC_RATE, "0");
        p1.SetText(CLoanPage1::IDC_MONTHLY, "100,000");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschloan1.png")));
        d.Click(IDOK);
    });
    page.m_grid.SetSelRow(1);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(FormatDate(e.EntaiDate), FormatDate(CDate(2024, 1, 25)));
    EXPECT_EQ(e.ZandakaAtEntaiStart, 10000000);
    // This figure passed through two dialogs: OK in the damages dialog put it on the page, and OK
    // on the sheet put it in the entry.
    EXPECT_EQ(e.SongaiInSaisei, 6980);
    EXPECT_EQ(e.Zandaka, 1000000);
    EXPECT_EQ(e.remainingMonthlyPayments, 10);
    EXPECT_EQ(e.BukkenNumber, 1);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(Cell(page, 1, 2), CString("1"));

    // Cancel leaves the entry as it was.
    Ui().OnDialog(CLoanSheet::kSheetId, [](CDialogDriver& d) {
        Page(d).SetText(CLoanPage1::IDC_PROPERTY_NO, "9");
        d.Click(IDCANCEL);
    });
    // Row 1 is not selected again, so the selection has to survive the redraw after the first
    // edit.
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(e.BukkenNumber, 1);
}

TEST_F(HomePage, TheRepaymentMethodsAndTheAnnex) {
    CMenuRescheHome& page = Open();
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    CSaiHome& e = Entry(0);
    e.RepayOnMonthBefore = 80000;
    e.RepayOnBonusBefore = 100000;
    // Arrears of 250,000 + 50,000 = 300,000 are spread over the 36 months set below.
    e.HensaiInSaisei = 250000;
    e.SongaiInSaisei = 50000;
    e.Times = 36;
    // Points at the other claim on purpose, so that both the switch to the housing loan while
    // printing and the return afterwards can be seen.
    cust.rememberedClaimRow = 0;
    Ui().OnDialog(CLoanSheet::kSheetId, [&](CDialogDriver& d) {
        d.SelectTab(CPropertySheet::IDC_SHEET_TAB, 1);
        CDialogDriver p2 = Page(d);
        EXPECT_EQ(p2.Dialog().GetTemplateId(), (UINT)CLoanPage2::IDD);
        // No share yet: the contract's bonus payments' share, 200,000 of 1,160,000.
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_BONUS_SHARE), CString("17.2414"));
        EXPECT_TRUE(p2.IsChecked(CLoanPage2::IDC_NORMAL));
        EXPECT_TRUE(p2.IsEnabled(CLoanPage2::IDC_PERIOD));
        EXPECT_FALSE(p2.IsEnabled(CLoanPage2::IDC_EXTENDED));
        EXPECT_FALSE(p2.IsEnabled(CLoanPage2::IDC_DESIRED));
        p2.SetText(CLoanPage2::IDC_BONUS_SHARE, "20");
        p2.Click(CLoanPage2::IDC_TRIAL);
        // With a 20% bonus share, 240,000 of the 300,000 falls on 36 months: 6,666 each, fraction
        // dropped, on top of 80,000.
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_MONTHLY_DURING), CString("86,666"));
        // The other 60,000 falls on six bonus payments in 36 months: 10,000 each on top of
        // 100,000.
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_BONUS_DURING), CString("110,000"));
        // Once the arrears are paid off, the payments return to the contract's amounts.
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_MONTHLY_AFTER), CString("80,000"));
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_BONUS_AFTER), CString("100,000"));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("reschloan2.png")));

        // The extension: the period field closes; more than ten years refused; Cancel in the detail
        // dialog leaves every figure.
        p2.Check(CLoanPage2::IDC_EXTENSION);
        EXPECT_FALSE(p2.IsEnabled(CLoanPage2::IDC_PERIOD));
        EXPECT_TRUE(p2.IsEnabled(CLoanPage2::IDC_EXTENDED));
        p2.SetText(CLoanPage2::IDC_EXTENDED, "121");
        p2.Click(CLoanPage2::IDC_TRIAL);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("10年以上延長することはできません"));
        // The limit itself is accepted: 120 months reaches the detail dialog, 121 does not.
        p2.SetText(CLoanPage2::IDC_EXTENDED, "120");
        Ui().OnDialog(CPlan2Detail::IDD, [](CDialogDriver& x) {
            EXPECT_EQ(x.Caption(), CString("期間延長型の詳細"));
            EXPECT_TRUE(x.IsChecked(CPlan2Detail::IDC_BOTH));
            EXPECT_TRUE(CUiDriver::SaveWindowImage(&x.Dialog(), CUiDriver::ScreenshotPath("reschplan2detail.png")));
            x.Click(IDCANCEL);
        });
        p2.Click(CLoanPage2::IDC_TRIAL);
        // Still the result of the normal method's trial.
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_MONTHLY_DURING), CString("86,666"));
        EXPECT_EQ(p2.Text(CLoanPage2::IDC_PERIOD), CString("36"));

        // The reduction opens all three fields.
        p2.Check(CLoanPage2::IDC_REDUCTION);
        EXPECT_TRUE(p2.IsEnabled(CLoanPage2::IDC_PERIOD));
        EXPECT_TRUE(p2.IsEnabled(CLoanPage2::IDC_DESIRED));

        // The annex prints the page as it stands, for the entry's claim, before OK.
        p2.Click(CLoanPage2::IDC_ANNEX);
        d.Click(IDCANCEL);
    });
    page.m_grid.SetSelRow(1);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    ASSERT_EQ(printer.requests.size(), 1u);
    const CHistoryPrintRequest& r = printer.requests[0];
    EXPECT_EQ(r.category, CString("個人再生/住特条項"));
    EXPECT_EQ(r.buttonTitle, CString("住宅資金特別条項別紙"));
    EXPECT_EQ(r.pattern, CString("住宅資金*.TXT"));
    EXPECT_EQ(r.dialogId, 319u);
    EXPECT_EQ(r.controlId, 1240u);
    EXPECT_EQ(printer.methods[0], 2);
    // The printed entry is a separate object from the case's own. It carries method 2, chosen on
    // the page, while the case's entry keeps 0.
    EXPECT_NE(printer.entries[0], &e);
    // The index of claim 2, the entry's claim, was current during printing.
    EXPECT_EQ(printer.rows[0], 1);
    // Afterwards: the case's current claim as before, the entry untouched by the cancelled sheet.
    EXPECT_EQ(cust.rememberedClaimRow, 0);
    EXPECT_EQ(e.Method, 0);
    // The 86,666 from the trial stayed in the sheet.
    EXPECT_EQ(e.NewMonthInSaisei, 0);
}

TEST_F(HomePage, TheTabShowsTheSampleEntryAndTotals) {
    CMenuRescheHome& page = Open();
    CDialogDriver(page).Click(CMenuRescheHome::IDC_INIT);
    Entry(0).NewMonthInSaisei = 86666;
    Entry(0).NewBonusInSaisei = 110000;
    Entry(0).BukkenNumber = 1;
    Entry(0).TeitouNumber = 1;
    Entry(0).remarks = "住宅ローン";
    // The figures were written straight into the entry, so the grid shows them only after a
    // redraw.
    CDialogDriver(page).Click(CMenuRescheHome::IDC_REDRAW);
    EXPECT_EQ(Cell(page, 1, 4), CString("86,666"));
    // Row 2 is the totals row; with a single entry it repeats that entry's bonus payment.
    EXPECT_EQ(Cell(page, 2, 5), CString("110,000"));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(host.get(), CUiDriver::ScreenshotPath("reschhome.png")));
}


// Entries an older 初期化 made twice for a claim filed twice show as one row: the row below it is the
// next claim's, and 詳細 opens that claim's entry.
TEST_F(HomePage, EntriesMadeTwiceForAClaimShowOnceAndTheRowsOpenTheirOwnEntries) {
    // Claim 2 comes twice and ahead of claim 1, so the row order below shows that rows follow the
    // entry list and not the claim list.
    for (int id : {2, 2, 1}) {
        auto* h = new CSaiHome;
        h->claimId = id;
        h->NewMonthInSaisei = 1000 * id;
        cust.Reschedule.homeLoans.Add(h);
    }
    CMenuRescheHome& page = Open();
    // Heading, two claims and totals: the repeated entry gets no row.
    ASSERT_EQ(page.m_grid.rows, 4);
    EXPECT_EQ(Cell(page, 1, 1), CString("住宅ローン株式会社"));
    EXPECT_EQ(Cell(page, 2, 1), CString("甲株式会社"));
    // 2,000 + 1,000; counting the repeated entry would give 5,000.
    EXPECT_EQ(Cell(page, 3, 4), CString("3,000"));
    CString shown;
    Ui().OnDialog(CLoanSheet::kSheetId, [&](CDialogDriver& d) {
        shown = Page(d).Text(CLoanPage1::IDC_CREDITOR);
        d.End(IDCANCEL);
    });
    // Row 2 stands for the third entry in the list. Taking row minus one as the index would open
    // the second, claim 2's duplicate.
    page.m_grid.SetSelRow(2);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(shown, CString("甲 本店"));
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    // A row past the claims' entries is no entry.
    page.m_grid.SetSelRow(3);
    CDialogDriver(page).Click(CMenuRescheHome::IDC_EDIT);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("データを変更したい債権者を選択してください"));
}

}  // namespace
