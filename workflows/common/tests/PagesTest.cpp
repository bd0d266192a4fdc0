/*
 * Drives the tabbed case pages through their controls and checks what reaches the case, the
 * document requests and the message boxes. The fixture puts a recording document engine in place
 * of the real one, opens the host window on a chosen tab over a case it owns, and restores the
 * global state afterwards. Dialog handlers are registered before the click that opens the dialog,
 * because the dialog runs inside that click. Pages load from the case when opened and write back
 * when a button is pressed or the tab changes, so tests prepare the case first and inspect it
 * after such a step.
 */
#include "workflows/common/tests/CommonTestSupport.h"

#include <string>
#include <utility>

#include "controls/Prompts.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/MenuComDoc.h"
#include "workflows/common/MenuComLife.h"
#include "workflows/common/MenuComCust.h"

namespace {

// Records the document requests of the pages; each request prepends a log line as the engine does.
class RecordingDocuments : public CHistoryDocuments {
public:
    // The request is kept for the tests to inspect, and the added log line lets them check that
    // the page's memo follows the case log after a document is made.
    void CreateCaseDocument(CCust& cust, const CHistoryPrintRequest& r) override {
        requests.push_back(r);
        cust.AddLogLine(r.buttonTitle + "を作成しました");
    }
    void ApplyButtonCaptions(CWnd&, unsigned dialogId) override { captions.push_back(dialogId); }
    std::vector<CHistoryPrintRequest> requests;
    std::vector<unsigned> captions;
};

// Members are destroyed in reverse order, so docs goes before host, menu and cust. That is why the
// window and the engine pointer are dealt with in TearDown and not left to destructors.
class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        // The option flags are global and one test clears them, so they are saved here and put
        // back in TearDown.
        savedFlags = OptionWords().flags;
        // SetHistoryDocuments returns the engine it replaces; keeping that pointer lets TearDown
        // reinstall it before docs dies.
        before = SetHistoryDocuments(&docs);
        menu.cust = &cust;
    }
    void TearDown() override {
        // host stays null in a test that never opens a window, such as the one that calls
        // SeedHousehold directly.
        if (host) host->DestroyWindow();
        SetHistoryDocuments(before);
        // The service callbacks are global too, and some capture a test's locals by reference.
        // Left installed, they would refer to dead variables in a later test.
        CommonWorkflowServices().feeDetail = nullptr;
        CommonWorkflowServices().printLabels = nullptr;
        CommonWorkflowServices().ensureTerasuLoaded = nullptr;
        OptionWords().flags = savedFlags;
    }
    // Opens the host on the given tab and returns its current page. The cast is unchecked, so Page
    // must match the tab: here 2 goes with CMenuComLife, 3 with CMenuComDoc and 4 with
    // CMenuComTerasu. After a tab change, fetch the page again through host->CurrentPage().
    template <class Page>
    Page& Open(int tab) {
        menu.openAt = true;
        menu.tab = tab;
        host = OpenHost(menu);
        return *static_cast<Page*>(host->CurrentPage());
    }
    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuCommon> host;
    RecordingDocuments docs;
    CHistoryDocuments* before = nullptr;
    // Shorthand for docs.requests; it has to be declared after docs, which it binds to.
    std::vector<CHistoryPrintRequest>& requests = docs.requests;
    DWORD savedFlags = 0;
};

// Counts the items whose isIncome equals the argument, 1 for income and 0 for expense, by adding
// up the comparison results.
int ItemCount(const CCust& c, int income) {
    int n = 0;
    for (INT_PTR i = 0; i < c.Housekeeping1.GetSize(); ++i) n += c.Housekeeping1[i]->isIncome == income;
    return n;
}

TEST_F(Pages, HouseholdSeedsANewCaseAndStoresTheAmountsOfTheListAsItIs) {
    CMenuComLife& page = Open<CMenuComLife>(2);
    // An empty case receives the built-in items, 2 incomes and 16 expenses, so indexes 0 and 1 are
    // incomes and index 2 is the first expense.
    EXPECT_EQ(ItemCount(cust, 1), 2);
    EXPECT_EQ(ItemCount(cust, 0), 16);
    EXPECT_EQ(page.Grid().rows, 24);
    EXPECT_EQ(page.ExpenseRow(), 8);
    // Seeding alone must not mark the case as changed; the flag is expected only after the save
    // below.
    EXPECT_FALSE(cust.IsModified());

    // Amounts as typed: commas, full-width digits and spaces; a negative amount, letters, a fraction of
    // a yen or an amount too large is refused with one message and the dialog stays open with it.
    CUiDriver::Instance().OnDialog(CIncome::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "収入の詳細");
        d.SetText(CIncome::IDC_NAME, "年金");
        d.SetText(CIncome::IDC_MONTHLY, " １２０，０００ ");
        d.SetText(CIncome::IDC_WINTER, "0");
        const char* refused[][2] = {{"-100,000", "正の整数を入力してください。"},
                                    {"abc", "整数を入力してください。"},
                                    {"5.7", "整数を入力してください。"},
                                    {"99999999999999", "数値が大きすぎます"}};
        for (const auto& r : refused) {
            // The count is taken anew for each refused text, so exactly one further message is
            // required per attempt.
            const size_t boxes = CUiDriver::Instance().MessageBoxes().size();
            d.SetText(CIncome::IDC_SUMMER, r[0]);
            d.Click(IDOK);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), boxes + 1) << r[0];
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), r[1]) << r[0];
            EXPECT_FALSE(d.Dialog().IsEnded()) << r[0];
            EXPECT_EQ(d.Text(CIncome::IDC_SUMMER), CString(r[0]));
        }
        // A full-width digit is accepted in the same field after the refusals, which shows that
        // the dialog can still be completed.
        d.SetText(CIncome::IDC_SUMMER, "５");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuComLife::IDC_ADD_INCOME);
    // A new income is appended behind the seeded expenses, so the index of the first expense does
    // not move.
    CRecPay* added = cust.Housekeeping1[cust.Housekeeping1.GetSize() - 1];
    EXPECT_EQ(added->name, "年金");
    EXPECT_EQ(added->monthly, 120000);
    EXPECT_EQ(added->summerBonus, 5);

    // Stored at once, before the refresh timer: the amounts come from the list.
    cust.Housekeeping1[2]->monthly = 50000;  // the first expense item
    // Select takes a list position, not a month: position 3 is stored as month 6 and position 0 as
    // month 0.
    CDialogDriver(page).Select(CMenuComLife::IDC_SUMMER, 3);
    CDialogDriver(page).Select(CMenuComLife::IDC_WINTER, 0);
    page.SaveToCase();
    // Income less expenses: 120,000 from the added item minus the 50,000 set above gives 70,000;
    // the other seeded items add nothing.
    EXPECT_EQ(cust.PayableOnMonth, 70000);
    EXPECT_EQ(cust.PayableOnSummerBonus, 5);
    EXPECT_EQ(cust.MonthOfSummerBonus, 6);
    EXPECT_EQ(cust.MonthOfWinterBonus, 0);
    EXPECT_TRUE(cust.flags & CCust::flagHouseholdEntered);
    EXPECT_TRUE(cust.IsModified());
}

// An income or expense no one named is no item: 収入追加 and 支出追加 refuse OK while 項目名 is empty
// or blank, the text kept, and add nothing.
TEST_F(Pages, HouseholdAddsNoItemWithoutItsName) {
    CMenuComLife& page = Open<CMenuComLife>(2);
    const INT_PTR items = cust.Housekeeping1.GetSize();
    // The casts give both pairs the same type, without which the braced list could not be deduced.
    // The loop also uses CIncome's control ids for the expense dialog.
    for (const auto& [dialog, button] : {std::pair{(UINT)CIncome::IDD, (int)CMenuComLife::IDC_ADD_INCOME},
                                         std::pair{(UINT)CExpense::IDD, (int)CMenuComLife::IDC_ADD_EXPENSE}}) {
        for (const char* typed : {"", "  ", "　", " 　 "}) {
            SCOPED_TRACE(std::to_string(dialog) + " [" + typed + "]");
            // Starts every pass without earlier message boxes, since the check below expects a
            // total of exactly one.
            CUiDriver::Instance().Reset();
            // Starts as true so that the test fails if the dialog never opens and the handler
            // never runs.
            bool ended = true;
            CString kept;
            CUiDriver::Instance().OnDialog(dialog, [&](CDialogDriver& d) {
                d.SetText(CIncome::IDC_NAME, typed);
                d.SetText(CIncome::IDC_MONTHLY, "1,000");
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                kept = d.Text(CIncome::IDC_NAME);
                // The refused dialog is still open; cancelling it lets the button click below
                // return.
                if (!ended) d.Click(IDCANCEL);
            });
            CDialogDriver(page).Click(button);
            EXPECT_FALSE(ended);
            EXPECT_EQ(kept, typed);
            ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, "項目名は必ず記載してください。");
            EXPECT_EQ(cust.Housekeeping1.GetSize(), items);
        }
    }
}

// The office's lists seed only named items: an empty or blank piece between commas is no row.
TEST_F(Pages, HouseholdSeedsNoRowThatNoOneNamed) {
    // Expected names are written as the isIncome digit, the name and a bar, in array order. So
    // \"食費,\\t,電気代,\" must give 0食費|0電気代|, with the tab piece and the empty tail dropped.
    const struct {
        const char* income;
        const char* expense;
        const char* names;
    } cases[] = {
        {"給料,,年金", "食費,電気代", "1給料|1年金|0食費|0電気代|"},
        {",給料,", ", ,食費,　,", "1給料|0食費|"},
        {"給料", "食費,\t,電気代,", "1給料|0食費|0電気代|"},
        // A list naming nothing is read as one left empty: the built-in items.
        {" ", "食費", "1給料（本　人）|1給料（配偶者）|0食費|"},
        {"給料", ",　,", "1給料|0住居費|0駐車場代|0食費|0電気代|0ガス代|0水道代|0電話代|0新聞代|0保険掛金|0月賦代金|0医療費|"
                        "0被服代|0教育費|0交際費|0遊興費|0その他|"},
    };
    for (const auto& c : cases) {
        // A new case for every row, so items seeded by one row cannot show up in the next.
        CCust fresh;
        SeedHousehold(fresh, c.income, c.expense);
        CString names;
        for (INT_PTR i = 0; i < fresh.Housekeeping1.GetSize(); ++i)
            names += CString::Printf("%d%s|", fresh.Housekeeping1[i]->isIncome, (const char*)fresh.Housekeeping1[i]->name);
        EXPECT_EQ(names, c.names) << c.income << " / " << c.expense;
    }
}

TEST_F(Pages, HouseholdEditsAndDeletesTheItemTheRowShows) {
    // Both items carry the same name, so only the selected row can tell them apart; an edit or
    // delete that looked items up by name would hit the wrong one.
    for (const char* name : {"給料", "給料"}) {
        auto* p = new CRecPay;
        p->isIncome = 1;
        p->name = name;
        cust.Housekeeping1.Add(p);
    }
    // Kept as a pointer so that the checks can identify the object itself after the array has
    // shifted.
    CRecPay* second = cust.Housekeeping1[1];
    CMenuComLife& page = Open<CMenuComLife>(2);
    // With these items, row 4 shows the first income and row 5 the second.
    page.Grid().SetSelRow(5);
    CUiDriver::Instance().OnDialog(CIncome::IDD, [](CDialogDriver& d) {
        d.SetText(CIncome::IDC_MONTHLY, "7");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuComLife::IDC_EDIT);
    EXPECT_EQ(second->monthly, 7);
    EXPECT_EQ(cust.Housekeeping1[0]->monthly, 0);
    page.Grid().SetSelRow(4);
    CDialogDriver(page).Click(CMenuComLife::IDC_DELETE);
    // One item left also shows that opening the page seeded nothing into a case that already had
    // items.
    ASSERT_EQ(cust.Housekeeping1.GetSize(), 1);
    EXPECT_EQ(cust.Housekeeping1[0], second);
    // The grid is refilled before the next command: the deleted row shows nothing to delete.
    page.Grid().SetSelRow(5);
    CDialogDriver(page).Click(CMenuComLife::IDC_DELETE);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "削除項目が見つかりません");
    // Row 2 lies above the item rows and gets a different refusal from the row whose item is gone.
    page.Grid().SetSelRow(2);
    CDialogDriver(page).Click(CMenuComLife::IDC_DELETE);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "固定項目は削除できません");
    CDialogDriver(page).Click(CMenuComLife::IDC_PRINT);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].category, "共通処理/生活の状況");
    EXPECT_EQ(requests[0].pattern, "生活*.TXT");
    EXPECT_TRUE(cust.flags & CCust::flagHouseholdEntered);  // stored before the document
    ShotPage(page, "comlife.png");
}

// For some buttons the title ends in （会社） or （個人） according to FlagCorp; others, such as 債権調査票,
// have the same title either way. Each table row gives the flag, the button id and the title,
// pattern and creditor flag expected in the request.
TEST_F(Pages, DocumentButtonsRequestTheirDocumentsByCompanyFlag) {
    struct Case {
        int company;
        int id;
        const char* title;
        const char* pattern;
        DWORD claimFlag;
    } cases[] = {
        {1, 1393, "受任通知（会社）", "受任通知*.TXT", 2},
        {0, 1393, "受任通知（個人）", "受任通知*.TXT", 2},
        {0, 1394, "取引履歴開示要求書（個人）", "取引履歴開示*.TXT", 8},
        {1, 1395, "債権調査票", "債権調査*.TXT", 0},
        {1, 1397, "債権者への連絡（会社）", "債権者へ*.TXT", 0},
        {0, 1400, "委任状受託契約書", "*契約*.TXT", 0},
        {0, 1408, "ユーザー定義７", "*.TXT", 0},
    };
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        requests.clear();
        // Set while the page is already open, so the title has to be chosen at the click and not
        // when the page loads.
        cust.FlagCorp = c.company;
        CDialogDriver(page).Click(c.id);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].category, "共通処理/書類作成");
        EXPECT_EQ(requests[0].buttonTitle, c.title);
        EXPECT_EQ(requests[0].pattern, c.pattern);
        EXPECT_EQ((DWORD)requests[0].creditorFlag, c.claimFlag);
        EXPECT_EQ(requests[0].dialogId, 235u);
        EXPECT_EQ(requests[0].controlId, (unsigned)c.id);
        EXPECT_EQ(docs.captions.back(), 235u);
        // The engine's log line shows in the memo.
        EXPECT_EQ(CDialogDriver(page).Text(CDocumentPage::IDC_MEMO), cust.caseLog);
    }
    ShotPage(page, "comdoc.png");
}

TEST_F(Pages, NoNoticeYetStopsTheNoticeAndTheHistoryRequestOnly) {
    cust.flags2 |= CCust::flag2NoNoticeYet;
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    CDialogDriver(page).SetText(CDocumentPage::IDC_MEMO, "手で書いたメモ");
    for (int id : {1393, 1394}) {
        CDialogDriver(page).Click(id);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "債務者情報で，「まだ受任通知を作成しない」にチェックされています。");
    }
    EXPECT_TRUE(requests.empty());
    // The typed memo reaches the case although both clicks were refused, and no log line is added
    // to it.
    EXPECT_EQ(cust.caseLog, "手で書いたメモ");
    CDialogDriver(page).Click(1395);
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(Pages, ResignationAsksForAReadableDate) {
    cust.Jininbi = "";
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    // Cancelled: nothing.
    CUiDriver::Instance().OnDialog(CInputBox::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    CDialogDriver(page).Click(1398);
    EXPECT_TRUE(requests.empty());
    // A text that names no day is refused in the prompt, which stays open on it; no log line and no
    // document with an empty date.
    const size_t before = CUiDriver::Instance().MessageBoxes().size();
    CUiDriver::Instance().OnDialog(CInputBox::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CInputBox::IDC_PROMPT), "辞任日を入力してください");
        for (const char* bad : {"あした", "", "2027/13/5", "2026/12/0"}) {
            d.SetText(CInputBox::IDC_VALUE, bad);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << bad;
            // Leaves the handler if the prompt closed unexpectedly, so the remaining steps do not
            // drive an ended dialog.
            if (d.Dialog().IsEnded()) return;
            EXPECT_EQ(d.Text(CInputBox::IDC_VALUE), CString(bad));
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "日付の指定が不正です");
        }
        d.SetText(CInputBox::IDC_VALUE, "2024/7/1");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(1398);
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), before + 4);
    const CString date = FormatDate(CDate(2024, 7, 1));
    EXPECT_EQ(cust.Jininbi, date);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ((DWORD)requests[0].creditorFlag, 0x50000000u);
    // Searched for anywhere in the log, because the recording engine adds its own line when the
    // document is requested.
    EXPECT_NE(cust.caseLog.Find("辞任日を" + date + "に設定しました。"), -1);
}

TEST_F(Pages, CloseCaseAndFeeUndertaking) {
    cust.SetStage(1);
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    CDialogDriver(page).Click(CMenuComDoc::IDC_CLOSE_CASE);
    EXPECT_EQ(cust.GetStage(), 7);
    EXPECT_EQ(cust.GetLatestLogLine().Find("任意整理から処理完了に変更") >= 0, true);
    // Cleared first, so the fee tab flag checked below can only come from this click.
    OptionWords().flags = 0;
    // The callback answers through its reference argument: setting addTab to true is what makes
    // the page turn on kFlagFeeTab.
    CommonWorkflowServices().feeDetail = [](CCust&, bool& addTab, CWnd*) {
        EXPECT_FALSE(addTab);
        addTab = true;
    };
    CDialogDriver(page).Click(CMenuComDoc::IDC_FEE);
    EXPECT_TRUE(OptionWords().flags & CMenuCommon::kFlagFeeTab);
}

TEST_F(Pages, LegalSupportCentreTitlesAndLabels) {
    CMenuComTerasu& page = Open<CMenuComTerasu>(4);
    CDialogDriver(page).Click(CMenuComTerasu::IDC_INSTALMENTS);
    CDialogDriver(page).Click(CMenuComTerasu::IDC_APPLICATION);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].buttonTitle, "償還月額について");
    EXPECT_EQ(requests[1].buttonTitle, "法律相談援助申込書");
    EXPECT_EQ(requests[0].category, "共通処理/法テラス");
    // source starts at -1, so a label callback that is never called fails the check; loads must
    // end at exactly one.
    int loads = 0, source = -1;
    CommonWorkflowServices().ensureTerasuLoaded = [&] { ++loads; };
    CommonWorkflowServices().printLabels = [&](CCust&, int s, CWnd*) { source = s; };
    CDialogDriver(page).Click(CDocumentPage::IDC_LABELS);
    EXPECT_EQ(source, 4);
    EXPECT_EQ(loads, 1);
}

}  // namespace

namespace {

TEST_F(Pages, UntouchedPagesAndDialogsStoreWhatTheyLoaded) {
    FillDebtor(cust);
    cust.caseLog = "一行目\r\n二行目\r\n";
    cust.investigationDeadline = CTime(2024, 8, 1, 0, 0, 0);
    cust.MonthOfSummerBonus = 7;
    cust.MonthOfWinterBonus = 1;
    auto* income = new CRecPay;
    income->isIncome = 1;
    income->name = "給料";
    income->monthly = 200000;
    income->summerBonus = 100000;
    cust.Housekeeping1.Add(income);
    auto* rent = new CRecPay;
    rent->name = "住居費";
    rent->monthly = 80000;
    cust.Housekeeping1.Add(rent);
    // The stored totals agree with the items: 200,000 minus 80,000 is 120,000 a month, and the
    // summer bonus is 100,000 with no expense against it. A recalculation on saving therefore
    // yields the same bytes.
    cust.PayableOnMonth = 120000;
    cust.PayableOnSummerBonus = 100000;
    cust.PayableOnWinterBonus = 0;
    cust.flags |= CCust::flagHouseholdEntered;
    cust.Successor.name = "相続花子";
    cust.Successor.address = "東京都";
    cust.Successor.birthDate = "1980/1/1";
    // Taken before the host opens, so a change made by loading a page would be caught as well as
    // one made by storing it.
    const std::vector<BYTE> before = CaseBytes(cust);
    menu.openAt = true;
    menu.tab = 2;
    host = OpenHost(menu);
    // Leaving a tab stores its page. The last tab is never left, so SaveActivePage has to store
    // that one.
    for (int tab : {3, 4, 0, 2}) CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, tab);
    host->SaveActivePage();
    EXPECT_EQ(CaseBytes(cust), before);
    // The heir and addressee dialogs give back what they were given.
    CSuccessorDlg heir;
    heir.Load(cust.Successor);
    CUiDriver::Instance().OnDialog(CSuccessorDlg::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    ASSERT_EQ(heir.DoModal(), IDOK);
    // An empty target, so the values checked below can only have come out of the dialog.
    CSuccessor back;
    heir.Store(back);
    EXPECT_EQ(back.name, "相続花子");
    EXPECT_EQ(back.address, "東京都");
    EXPECT_EQ(back.birthDate, "1980/1/1");
    CSendToDlg sendTo;
    sendTo.m_postal = cust.sendToPostcode;
    sendTo.m_address = cust.sendToAddress;
    CUiDriver::Instance().OnDialog(CSendToDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "書類の送付先指定");
        d.Click(IDOK);
    });
    ASSERT_EQ(sendTo.DoModal(), IDOK);
    EXPECT_EQ(sendTo.m_address, cust.sendToAddress);
}

TEST_F(Pages, TypedMemoDeadlineAndMonthsReachTheCase) {
    CMenuComDoc& page = Open<CMenuComDoc>(3);
    CDialogDriver d(page);
    d.SetText(CDocumentPage::IDC_MEMO, "メモ");
    d.SetText(CMenuComDoc::IDC_DEADLINE, "2024/9/30");
    // No save is called here; changing the tab is what writes the memo and the deadline to the
    // case.
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 2);
    EXPECT_EQ(cust.caseLog, "メモ");
    EXPECT_EQ(cust.investigationDeadline.GetTime(), ParseDateTimeQuiet("2024/9/30"));
    // A deadline that cannot be read is refused on its page: one message, the text kept for
    // correcting, the stored one kept.
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 3);
    CDialogDriver(*host->CurrentPage()).SetText(CMenuComDoc::IDC_DEADLINE, "いつか");
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 4);
    // The refused date also cancels the tab change, so the user is still on the page with the text
    // to correct.
    EXPECT_EQ(host->CurrentTab(), 3);
    EXPECT_EQ(CDialogDriver(*host->CurrentPage()).Text(CMenuComDoc::IDC_DEADLINE), "いつか");
    EXPECT_EQ(cust.investigationDeadline.GetTime(), ParseDateTimeQuiet("2024/9/30"));
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "債権調査書等の提出期限の日付が読めません。以前の期限のままにします");
    CDialogDriver(*host->CurrentPage()).SetText(CMenuComDoc::IDC_DEADLINE, "2024/10/31");
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 4);
    EXPECT_EQ(cust.investigationDeadline.GetTime(), ParseDateTimeQuiet("2024/10/31"));
    // Still one message in total: the corrected date is stored and the tab changes without
    // another.
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    // Now on tab 4, whose memo box writes to the same caseLog as the one on tab 3, so this text
    // replaces the earlier memo.
    CDialogDriver(*host->CurrentPage()).SetText(CDocumentPage::IDC_MEMO, "法テラスのメモ");
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 0);
    EXPECT_EQ(cust.caseLog, "法テラスのメモ");
}

}  // namespace
