/*
 * Drives the tabbed host dialog, its debtor page and the new debtor's dialog as a clerk would, by
 * typing, ticking, clicking and changing tabs, then checks the case record, the message boxes and
 * the window state. A test points a FakeMenu at a CCust, opens the host on that menu, works on the
 * current page, and destroys the window before the next host opens. Data reaches the case either
 * through SaveToCase or through a tab change, which can also be refused. Modal dialogs are driven
 * by handlers registered beforehand, because DoModal returns only after the dialog has ended.
 * Option flags, message boxes and service hooks are shared by the whole process, so tests put them
 * back or reset them.
 */
#include "workflows/common/tests/CommonTestSupport.h"

#include "testing/DialogWalk.h"
#include "testing/UiInput.h"
#include "common/TextConvert.h"
#include "workflows/common/CustInfo.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/MenuComDoc.h"
#include "workflows/common/MenuComLife.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The fee tab's page belongs to the billing subsystem: a bare page of its template stands in.
class CBareFeePage : public CDialog {
public:
    // Template 266 is the one Host::SetUp makes sure is registered, and the id the tab test
    // expects on tab 5.
    explicit CBareFeePage(CWnd* host) : CDialog(266, host) {}

protected:
    // MFC's own OnOK and OnCancel end the dialog, which hides a page inside its host; the empty
    // overrides keep the page up.
    void OnOK() override {}
    void OnCancel() override {}
};

// Puts the process-wide option flags and fee page factory in a known state around each test. Tests
// may overwrite the flags freely, since TearDown restores the whole word.
class Host : public ::testing::Test {
protected:
    void SetUp() override {
        savedFlags = OptionWords().flags;
        // SetUp runs before every test, while nothing in TearDown removes the template, so it is
        // registered only when the lookup finds none.
        if (!AfxFindDialogTemplate(266)) AfxRegisterDialogTemplate(CDialogTemplate(266, "", 292, 221, WS_CHILD));
        // Set before any host is opened, so that a host showing the fee tab has a page to create
        // for it.
        CommonFeePageFactory() = [](CCust&, CWnd* host) -> CDialog* { return new CBareFeePage(host); };
    }
    void TearDown() override {
        OptionWords().flags = savedFlags;
        // The factory outlives the fixture; clearing it keeps later tests from building pages with
        // this one.
        CommonFeePageFactory() = nullptr;
    }
    DWORD savedFlags = 0;
};

// A requested tab is honoured only if the menu asks for it, is initialising, and the tab is among
// those shown; otherwise tab 0 opens. Without the fee option there are five tabs, 0 to 4, so a
// request for 5 falls back to 0; with the option there are six and 5 opens. A request for -1 falls
// back too.
TEST_F(Host, OpensAtTheRequestedTabOnlyWhenItIsShownAndTheMenuStarts) {
    // The template id tells which page was really built, not just which tab is marked: 190 goes
    // with tab 0, 231 with tab 2, 235 with tab 3 and 266 with tab 5.
    struct Case {
        bool feeTab, request, initialising;
        int tab, expectTab, expectTemplate, expectTabs;
    } cases[] = {
        {false, false, true, 3, 0, 190, 5}, {false, true, true, 3, 3, 235, 5}, {false, true, false, 3, 0, 190, 5},
        {false, true, true, 5, 0, 190, 5},  {true, true, true, 5, 5, 266, 6},  {true, true, true, 2, 2, 231, 6},
        {false, true, true, -1, 0, 190, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fee " << c.feeTab << " tab " << c.tab << " init " << c.initialising);
        // Assigns the whole word, so no other option influences the row. It must come before
        // OpenHost, because the number of tabs depends on it.
        OptionWords().flags = c.feeTab ? CMenuCommon::kFlagFeeTab : 0;
        CCust cust;
        FakeMenu menu;
        menu.cust = &cust;
        menu.openAt = c.request;
        menu.initialising = c.initialising;
        menu.tab = c.tab;
        auto host = OpenHost(menu);
        EXPECT_EQ(host->CurrentTab(), c.expectTab);
        // An assertion that stops the test, because the next check dereferences the page.
        ASSERT_NE(host->CurrentPage(), nullptr);
        EXPECT_EQ(host->CurrentPage()->GetTemplateId(), (UINT)c.expectTemplate);
        EXPECT_EQ(host->TabCount(), c.expectTabs);
        // The window goes while the menu and case it works on still exist; both are local to this
        // round.
        host->DestroyWindow();
    }
}

// Leaves each of the six tabs in turn and checks what the departure did to the case. Tab 1 leaves
// the modified mark down, the others raise it; tab 2 also raises flagHouseholdEntered, and tab 4
// writes its memo to caseLog.
TEST_F(Host, StoresThePageThatGoesAsItsTabSays) {
    OptionWords().flags = CMenuCommon::kFlagFeeTab;
    // A flagsSet of 0 demands nothing: the masked comparison further down is then 0 against 0.
    struct Case {
        int from;
        bool modified;
        DWORD flagsSet;
    } cases[] = {{0, true, 0}, {1, false, 0}, {2, true, CCust::flagHouseholdEntered}, {3, true, 0}, {4, true, 0},
                 {5, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        CCust cust;
        cust.caseLog = "古いメモ\r\n";
        FakeMenu menu;
        menu.cust = &cust;
        menu.openAt = true;
        menu.tab = c.from;
        auto host = OpenHost(menu);
        ASSERT_EQ(host->CurrentTab(), c.from);
        // The mark is lowered after opening, so what is seen later comes from the tab selections
        // alone.
        cust.flags &= ~(DWORD)CCust::flagModified;
        // Selecting the current tab again stores nothing.
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, c.from);
        EXPECT_FALSE(cust.IsModified());
        // The typed memo differs from the stored one and has no line end, so the check below shows
        // that the old text is replaced as a whole and nothing is appended.
        if (c.from == 4) host->CurrentPage()->SetDlgItemText(CDocumentPage::IDC_MEMO, "新しいメモ");
        // The target must differ from the starting tab, or the selection would store nothing: from
        // 0 it goes to 1, from any other tab to 0.
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, c.from == 0 ? 1 : 0);
        EXPECT_EQ(cust.IsModified(), c.modified);
        EXPECT_EQ(cust.flags & c.flagsSet, c.flagsSet);
        if (c.from == 4) {
            EXPECT_EQ(cust.caseLog, "新しいメモ");
        }
        EXPECT_NE(host->CurrentTab(), c.from);
        host->DestroyWindow();
    }
}

// Storing through the host must write the typed name to the case while the same page object stays
// current, with no tab change involved.
TEST_F(Host, SaveActivePageStoresWithoutDroppingThePage) {
    CCust cust;
    FakeMenu menu;
    menu.cust = &cust;
    auto host = OpenHost(menu);
    // Kept to compare after the save: an equal pointer shows that the page was neither rebuilt nor
    // swapped.
    CDialog* page = host->CurrentPage();
    page->SetDlgItemText(CMenuComCust::IDC_NAME, "新しい名前");
    host->SaveActivePage();
    EXPECT_EQ(cust.Name, "新しい名前");
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(host->CurrentPage(), page);
    host->DestroyWindow();
}

// Keys pressed inside a page's edit must travel up to the menu, from the first page as well as
// from one opened later. The list in menu.keys grows over the whole test, so the second check
// holds both F2 and F5.
TEST_F(Host, FunctionKeysFromAnEditOfAnyPageReachTheMenu) {
    CCust cust;
    FakeMenu menu;
    menu.cust = &cust;
    auto host = OpenHost(menu);
    CWnd* edit = host->CurrentPage()->GetDlgItem(CMenuComCust::IDC_NAME);
    ASSERT_NE(edit, nullptr);
    // The key is aimed at the edit that has the focus, as in real typing, rather than at the page
    // or the host.
    edit->SetFocus();
    UiInput::Key(edit, VK_F2);
    UiInput::Key(edit, VK_F9);
    // F9 was pressed as well but is not in the list: only some function keys are passed on to the
    // menu.
    EXPECT_EQ(menu.keys, std::vector<UINT>{VK_F2});
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 3);
    CWnd* memo = host->CurrentPage()->GetDlgItem(CDocumentPage::IDC_MEMO);
    memo->SetFocus();
    UiInput::Key(memo, VK_F5);
    EXPECT_EQ(menu.keys, (std::vector<UINT>{VK_F2, VK_F5}));
    host->DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Debtor page

class DebtorPage : public Host {
protected:
    // Opens a host for the case and hands out its debtor page. The cast relies on the menu
    // requesting no other tab, so that tab 0 is current. After a tab change, take the page from
    // host->CurrentPage() again instead of using this reference.
    CMenuComCust& Open(CCust& cust) {
        menu.cust = &cust;
        // Assigning replaces the host held before, so a test that opens several destroys the
        // window and resets the pointer between rounds.
        host = OpenHost(menu);
        return *static_cast<CMenuComCust*>(host->CurrentPage());
    }
    void TearDown() override {
        // The pointer is null when the test has already reset it. The window goes first, and the
        // flags and factory are restored by the base class after it.
        if (host) host->DestroyWindow();
        Host::TearDown();
    }
    // Declared before the host, so that it is destroyed after it: members are destroyed in reverse
    // order.
    FakeMenu menu;
    std::unique_ptr<CMenuCommon> host;
};

// Guards against a load and store that changes data by itself. Two cases are filled alike, one
// goes through the page untouched, and their bytes must still match.
TEST_F(DebtorPage, UntouchedStoresEveryFieldBackAsItWas) {
    CCust before, cust;
    FillDebtor(before);
    FillDebtor(cust);
    CMenuComCust& page = Open(cust);
    page.SaveToCase();
    // SaveToCase raises the modified mark even when nothing was typed; deciding whether a save is
    // needed is not its job.
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(CaseBytes(cust), CaseBytes(before));
    ShotPage(page, "comcust.png");
}

// Types into all the boxes, stores once, then compares each case field with the expected text.
// Storing everything together means that two boxes wired to each other's field would show up,
// since the typed texts differ.
TEST_F(DebtorPage, EachTypedFieldReachesItsCaseField) {
    using P = CMenuComCust;
    // The field is a pointer to a CString member of CCust, so one loop can check them all. Typed
    // and stored differ where the page converts to half-width: "１００－０００２" becomes "100-0002", and
    // "３Ｆ" in the building becomes "3F". The old address is not converted and keeps its full-width
    // "１".
    struct Case {
        int id;
        const char* typed;
        CString CCust::*field;
        const char* stored;
    } cases[] = {
        {P::IDC_NAME, "田中一郎", &CCust::Name, "田中一郎"},
        {P::IDC_DESK, "支店", &CCust::Counter, "支店"},
        {P::IDC_POLICY, "破産処理（同廃）", &CCust::Houshin, "破産処理（同廃）"},
        {P::IDC_READING, "たなか", &CCust::Yomi, "たなか"},
        {P::IDC_ACCEPT, "令和6年5月1日", &CCust::Juninbi, "令和6年5月1日"},
        {P::IDC_STAFF, "佐々木", &CCust::staffInCharge, "佐々木"},
        {P::IDC_STAFF_START, "令和6年6月1日", &CCust::staffStartDate, "令和6年6月1日"},
        {P::IDC_BIRTH, "１９７０年１月２日", &CCust::Birthday, "1970年1月2日"},
        {P::IDC_OLD_NAME, "旧姓", &CCust::OldName, "旧姓"},
        {P::IDC_OLD_NAME_READING, "きゅうせい", &CCust::oldNameYomi, "きゅうせい"},
        {P::IDC_HEARING, "聴取者", &CCust::ChoushuTantou, "聴取者"},
        {P::IDC_POSTAL, "１００－０００２", &CCust::Postcode, "100-0002"},
        {P::IDC_NUMBER_ID, "B-7", &CCust::NumberID, "B-7"},
        {P::IDC_ADDRESS, "東京都中央区銀座１－２", &CCust::Address1, "東京都中央区銀座1-2"},
        {P::IDC_BUILDING, "銀座ビル３Ｆ", &CCust::Address2, "銀座ビル3F"},
        {P::IDC_BORN, "京都府京都市１番", &CCust::Born, "京都府京都市1番"},
        {P::IDC_OLD_ADDRESS, "旧住所１", &CCust::OldAddress, "旧住所１"},
        {P::IDC_TEL, "０３－１１１１－２２２２", &CCust::Tel, "03-1111-2222"},
        {P::IDC_MOBILE, "080-1", &CCust::MobilePhone, "080-1"},
        {P::IDC_EMAIL, "ａ－ｂ＠ｃ．ｊｐ", &CCust::EMail, "a-b@c.jp"},
        {P::IDC_INTRODUCE, "紹介", &CCust::Introduce, "紹介"},
        {P::IDC_ATTENTION, "注意", &CCust::Attention, "注意"},
        {P::IDC_EMERGENCY_ADDRESS, "緊急住所", &CCust::EmergencyAddress, "緊急住所"},
        {P::IDC_EMERGENCY_TEL, "1", &CCust::EmergencyTel, "1"},
        {P::IDC_OFFICE, "勤務先", &CCust::OfficeName, "勤務先"},
        {P::IDC_OFFICE_TEL, "2", &CCust::OfficeTel, "2"},
        {P::IDC_AGREEMENT, "25%", &CCust::Agreement, "25%"},
        {P::IDC_REMARKS, "備考", &CCust::Comment, "備考"},
        {P::IDC_CASE_END, "終了", &CCust::caseEndDate, "終了"},
        {P::IDC_RESIGN, "辞任", &CCust::Jininbi, "辞任"},
        {P::IDC_CONTRACT, "郵送", &CCust::KeiyakuMethod, "郵送"},
        {P::IDC_CHECKER, "確認", &CCust::checker, "確認"},
        {P::IDC_MARK, "★", &CCust::CheckMark, "★"},
    };
    CCust cust;
    CMenuComCust& page = Open(cust);
    CDialogDriver d(page);
    for (const Case& c : cases) d.SetText(c.id, c.typed);
    // Group separators are accepted in the balance: "1,500,000" must come out as the number
    // 1500000.
    d.SetText(P::IDC_BALANCE, "1,500,000");
    // Ticked after the birth date and birthplace were typed. The tick greys both, yet the table
    // still expects their texts in the case, so a greyed box is stored like any other. The
    // president is typed only after the tick, which enables that box in the new debtor's dialog.
    d.Check(P::IDC_COMPANY, true);
    d.SetText(P::IDC_PRESIDENT, "代表者");
    d.Check(P::IDC_TRUSTEE, true);
    d.Check(P::IDC_NO_NOTICE, true);
    d.Check(P::IDC_FEMALE, true);
    d.SetText(P::IDC_REGISTERED, "2024/5/6");
    page.SaveToCase();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(cust.*c.field, c.stored);
    }
    EXPECT_EQ(cust.depositBalance, 1500000);
    EXPECT_EQ(cust.FlagCorp, 1);
    EXPECT_EQ(cust.PresidentName, "代表者");
    EXPECT_EQ(cust.FlagCorva, 1);
    EXPECT_TRUE(cust.flags2 & CCust::flag2NoNoticeYet);
    // No box was ticked for this bit: it follows from the ★ typed in the mark box.
    EXPECT_TRUE(cust.flags & CCust::flagCheckMark);
    EXPECT_EQ(cust.Sex, "女");
    EXPECT_EQ(cust.Created.GetTime(), ParseDateTimeQuiet("2024/5/6"));
    // A page store also brings the case's version up to the current one.
    EXPECT_EQ(cust.version, CCust::kVersion);
}

// The acceptance and registration dates as the page is left for another tab: a text the next
// opening could not show as a date is refused where typed with one message, kept for correcting,
// and the case keeps what it held.
TEST_F(DebtorPage, ADateThatCannotBeReadIsRefusedOnThePage) {
    using P = CMenuComCust;
    // The rows cover texts that are no full date ("abc", "12.5", "32"), days missing from the
    // calendar (April 31, February 30, day 0, month 13), and the ends of the range: 1969/12/31
    // lies just before the first year taken and 3001/1/1 just past the last. An empty text is
    // listed for the registration date only.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {P::IDC_ACCEPT, "abc", "日付の指定が不正です"},
        {P::IDC_ACCEPT, "12.5", "日付の指定が不正です"},
        {P::IDC_ACCEPT, "１２", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "abc", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "32", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "3001/1/1", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "1969/12/31", "日付の指定が不正です"},
        {P::IDC_ACCEPT, "2024/5/0", "日付の指定が不正です"},
        {P::IDC_ACCEPT, "令和8年2月30日", "日付の指定が不正です"},
        {P::IDC_ACCEPT, "2024/13/1", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "令和8年2月30日", "日付の指定が不正です"},
        {P::IDC_REGISTERED, "2024/4/31", "日付の指定が不正です"},
        // The birth date keeps any note (不明, 昭和40年頃), but one written as a date must name a day.
        {P::IDC_BIRTH, "2027/13/5", "日付の指定が不正です"},
        {P::IDC_BIRTH, "2026/12/0", "日付の指定が不正です"},
        {P::IDC_BIRTH, "　昭和40年2月30日 ", "日付の指定が不正です"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        // Two cases filled alike: one is shown on the page, the other stays untouched as the
        // reference for the three date fields.
        CCust cust, before;
        FillDebtor(cust);
        FillDebtor(before);
        // Forgets the messages of earlier rounds, so that the count of one below belongs to this
        // row.
        Ui().Reset();
        CMenuComCust& page = Open(cust);
        CDialogDriver(page).SetText(c.id, c.typed);
        // Choosing another tab is what makes the page check and store itself; a refusal must leave
        // tab 0 current.
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(c.message));
        EXPECT_EQ(host->CurrentTab(), 0);
        EXPECT_EQ(CDialogDriver(*host->CurrentPage()).Text(c.id), CString(c.typed));
        // All three dates are compared on every row, so a refusal of one must not let another be
        // altered either.
        EXPECT_EQ(cust.Juninbi, before.Juninbi);
        EXPECT_EQ(cust.Created.GetTime(), before.Created.GetTime());
        EXPECT_EQ(cust.Birthday, before.Birthday);
        // The page refused to go, but destroying the window is not held up by that. The pointer is
        // reset so that the next round starts with no host.
        host->DestroyWindow();
        host.reset();
        // The new debtor's dialog refuses it on OK alike (a registration date left empty there is
        // none given: the program gives the day).
        if (!*c.typed) continue;
        Ui().Reset();
        CCustInfo info;
        // The handler runs inside DoModal below. After the refused OK the dialog is still open, so
        // the handler has to cancel it, or DoModal would not return.
        Ui().OnDialog(CCustInfo::IDD, [&](CDialogDriver& d) {
            // A name is given so that the date is the only thing left to refuse; an empty name has
            // a message of its own.
            d.SetText(P::IDC_NAME, "田中");
            d.SetText(c.id, c.typed);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(c.id), CString(c.typed));
            d.Click(IDCANCEL);
        });
        info.DoModal();
        EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString(c.message));
    }
}

// The acceptance and registration dates read as every typed date: a day up to the end of 3000 (past
// 2037 too) is taken without a word and kept as the day typed.
TEST_F(DebtorPage, ADayUpToTheEndOf3000IsKept) {
    using P = CMenuComCust;
    // The last day of the year 3000 is still taken, while the test above has 3001/1/1 refused.
    // 2038/1/19 is the day on which a signed 32-bit count of seconds since 1970 runs out, so it
    // and 2040 need the 64-bit time.
    const struct {
        int id;
        const char* typed;
    } cases[] = {
        {P::IDC_ACCEPT, "2040/4/1"},        {P::IDC_ACCEPT, "３０００／１２／３１"},
        {P::IDC_REGISTERED, "2040/4/1"},    {P::IDC_REGISTERED, "3000/12/31"},
        {P::IDC_REGISTERED, "２０３８／１／１９"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        CCust cust;
        FillDebtor(cust);
        Ui().Reset();
        CMenuComCust& page = Open(cust);
        CDialogDriver(page).SetText(c.id, c.typed);
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(host->CurrentTab(), 1);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        // The two dates are kept in different forms. The acceptance date is text and stays exactly
        // as typed, full-width digits included; the registration date is a moment, so the typed
        // text is read into one before comparing.
        if (c.id == P::IDC_ACCEPT) {
            EXPECT_EQ(cust.Juninbi, CString(c.typed));
        } else {
            __time64_t typed = 0;
            ASSERT_TRUE(ReadTypedMoment(c.typed, typed));
            EXPECT_EQ(cust.Created.GetTime(), typed);
        }
        host->DestroyWindow();
        host.reset();
    }
}

// An acceptance date an older version stored that names no day opens without a word, shown as it was
// stored; left untouched it is kept as it was, never replaced by a date from the claims.
TEST_F(DebtorPage, AStoredAcceptanceDateNamingNoDayOpensAsStored) {
    // None of these names a day: a word, February 30, month 13, and a year beyond the range. Typed
    // on the page, such texts are refused; here they are already in the case when the page opens.
    for (const char* stored : {"いつか", "2024/2/30", "2024/13/1", "99999/1/1"}) {
        SCOPED_TRACE(stored);
        CCust cust;
        FillDebtor(cust);
        cust.Juninbi = stored;
        Ui().Reset();
        CMenuComCust& page = Open(cust);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(CDialogDriver(page).Text(CMenuComCust::IDC_ACCEPT), CString(stored));
        // Leaving stores the page, so this is where an untouched bad date could be refused or
        // replaced.
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(host->CurrentTab(), 1);
        EXPECT_EQ(cust.Juninbi, CString(stored));
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        host->DestroyWindow();
        host.reset();
    }
}

// A birth date stored by an older version that names no day, or a note, opens and is left without a
// word; a note typed in its place is kept as typed.
TEST_F(DebtorPage, AStoredBirthDateNamingNoDayHoldsNobody) {
    const struct {
        const char* stored;
        const char* typed;  // null: left as stored
    } cases[] = {
        {"2024/2/30", nullptr}, {"1970/13/1", nullptr}, {"不明", "平成元年頃"}, {"2024/2/30", "不明"}, {"", "未定"},
        {"1970/13/1", " 1970/13/1　"}, {"１９７０／１３／１", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " " + (c.typed ? c.typed : "-"));
        CCust cust;
        FillDebtor(cust);
        cust.Birthday = c.stored;
        Ui().Reset();
        CMenuComCust& page = Open(cust);
        if (c.typed) CDialogDriver(page).SetText(CMenuComCust::IDC_BIRTH, c.typed);
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(host->CurrentTab(), 1);
        // The stored text is checked only for the untouched rows; for the typed ones the test asks
        // just that the page goes without a message.
        if (!c.typed) {
            // Kept as stored, in half-width as the page keeps every birth date.
            CString kept(c.stored);
            // The expected text is made with the half-width conversion itself, so "１９７０／１３／１" is
            // compared in the form that the page stores.
            ToHankakuAlnum(kept);
            EXPECT_EQ(cust.Birthday, kept);
        }
        // Back on the page and away again: what it shows now, as stored, holds the clerk no more.
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 0);
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        EXPECT_EQ(host->CurrentTab(), 1);
        host->DestroyWindow();
        host.reset();
    }
}

// Leaving the mail field shows the address as it will be sent; the telephone keeps its rule.
TEST_F(DebtorPage, LeavingTheMailFieldGivesTheAddressInAscii) {
    CCust cust;
    CMenuComCust& page = Open(cust);
    CDialogDriver d(page);
    d.SetText(CMenuComCust::IDC_EMAIL, "ｔａｒｏ＠ｅｘａｍｐｌｅ．ｊｐ");
    // Sent directly, so the handler has run when the call returns and the box can be read at once,
    // with no save in between.
    page.GetDlgItem(CMenuComCust::IDC_EMAIL)->SendMessage(WM_KILLFOCUS);
    EXPECT_EQ(d.Text(CMenuComCust::IDC_EMAIL), "taro@example.jp");
    d.SetText(CMenuComCust::IDC_TEL, "＋８１．３");
    page.GetDlgItem(CMenuComCust::IDC_TEL)->SendMessage(WM_KILLFOCUS);
    // Only the digits change: the full-width plus and full stop stay, whereas the mail field
    // turned its full-width @ and full stop into ASCII.
    EXPECT_EQ(d.Text(CMenuComCust::IDC_TEL), "＋81．3");
}

// Values the page cannot show or read must not destroy what the case holds. A sex that is neither
// male nor female leaves both buttons off and survives the save; an oversized balance and an
// unreadable date are refused and the old values stay.
TEST_F(DebtorPage, AnUnknownSexStaysAndBadDatesAndAmountsKeepTheStoredValue) {
    CCust cust;
    cust.Sex = "不明";
    cust.depositBalance = 77;
    cust.Created = CTime(2024, 1, 1, 0, 0, 0);
    CMenuComCust& page = Open(cust);
    CDialogDriver d(page);
    EXPECT_FALSE(d.IsChecked(CMenuComCust::IDC_MALE));
    EXPECT_FALSE(d.IsChecked(CMenuComCust::IDC_FEMALE));
    d.SetText(CMenuComCust::IDC_BALANCE, "99999999999");
    d.SetText(CMenuComCust::IDC_REGISTERED, "あいうえお");
    page.SaveToCase();
    EXPECT_EQ(cust.Sex, "不明");
    EXPECT_EQ(cust.depositBalance, 77);
    EXPECT_EQ(cust.Created.GetTime(), CTime(2024, 1, 1, 0, 0, 0).GetTime());
    // Two refused boxes give two messages in a single save, so the first refusal does not keep the
    // other field from being checked.
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), 2u);
}

// The deposit balance is stored with the page: a balance the case cannot hold is refused in its box,
// which keeps the text as typed, and the balance held stays; full-width digits read as digits.
TEST_F(DebtorPage, ABalanceTheCaseCannotHoldIsRefusedInItsBox) {
    CCust cust;
    cust.depositBalance = 77;
    CMenuComCust& page = Open(cust);
    CDialogDriver d(page);
    // The balance must fit a signed 32-bit number, -2147483648 to 2147483647: the second and third
    // rows lie one step outside each end. Both accepted rows read as 12345, one with full-width
    // digits and comma, the other with blanks around it.
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"99999999999999", false}, {"2147483648", false},  {"-2147483649", false},
                 {"９９９９９９９９９９９", false}, {"１２，３４５", true}, {" 12,345 ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again on each round, because an accepted row leaves 12345 behind and would hide
        // whether the next refusal kept the old balance.
        cust.depositBalance = 77;
        CUiDriver::Instance().Reset();
        d.SetText(CMenuComCust::IDC_BALANCE, c.typed);
        page.SaveToCase();
        EXPECT_EQ(cust.depositBalance, c.taken ? 12345 : 77);
        if (c.taken) {
            EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
            continue;
        }
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, "数値が大きすぎます");
        EXPECT_EQ(d.Text(CMenuComCust::IDC_BALANCE), c.typed);
    }
}

// A balance the case cannot hold keeps the page when another tab is chosen: one message, the tab and
// the text stay for correcting, the balance held stays; corrected, the tab changes and it is stored.
TEST_F(DebtorPage, ABalanceTheCaseCannotHoldKeepsThePageOnATabChange) {
    CCust cust;
    cust.depositBalance = 77;
    Open(cust);
    // Each text is paired with its message: what is not a whole number and what is too large are
    // told apart. "1,000.5" has a valid separator but fails for its decimal part.
    const char* const cases[][2] = {
        {"abc", "整数を入力してください。"}, {"99999999999999", "数値が大きすぎます"}, {"1,000.5", "整数を入力してください。"}};
    for (const auto& [typed, refusal] : cases) {
        SCOPED_TRACE(typed);
        CUiDriver::Instance().Reset();
        // The driver is built on the host's current page in each round, which stays the same page
        // as long as the refusals hold.
        CDialogDriver d(*host->CurrentPage());
        d.SetText(CMenuComCust::IDC_BALANCE, typed);
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        EXPECT_EQ(host->CurrentTab(), 0);
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString(refusal));
        EXPECT_EQ(CDialogDriver(*host->CurrentPage()).Text(CMenuComCust::IDC_BALANCE), CString(typed));
        EXPECT_EQ(cust.depositBalance, 77);
    }
    CUiDriver::Instance().Reset();
    // The same page, after three refusals, must let go once its text is readable; the full-width
    // text is stored as 12345.
    CDialogDriver(*host->CurrentPage()).SetText(CMenuComCust::IDC_BALANCE, "１２，３４５");
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
    EXPECT_EQ(host->CurrentTab(), 1);
    EXPECT_EQ(cust.depositBalance, 12345);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

// Every box that stores a debtor's name refuses one left empty or of blanks alone, in its box: the
// message, the text kept for correcting, the stored name untouched, the page or dialog still open.
TEST_F(DebtorPage, EveryDebtorNameBoxRefusesANameOfBlanks) {
    // What one attempt produced, in a form common to the page and the dialog, so that a single
    // loop can check both.
    struct Outcome {
        bool stayed = false;
        CString told, shown;
        bool nameKept = false;  // the case keeps its name, or the dialog hands none over
    };
    // Each entry types the given text into its own box, tries to leave, and reports back. A
    // further box that stores a name needs only another entry here.
    const struct {
        const char* box;
        std::function<Outcome(const CString& typed)> type;
    } boxes[] = {
        {"debtor page",
         [&](const CString& typed) {
             Outcome o;
             CCust cust;
             // The case starts with a real name on purpose: over a name already stored blank, the
             // page would let the same text pass.
             cust.Name = "山田太郎";
             if (host) host->DestroyWindow();
             Open(cust);
             CDialogDriver(*host->CurrentPage()).SetText(CMenuComCust::IDC_NAME, typed);
             CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
             o.stayed = host->CurrentTab() == 0;
             // Read only if the tab did not change; otherwise the current page is a different one,
             // without this box.
             if (o.stayed) o.shown = CDialogDriver(*host->CurrentPage()).Text(CMenuComCust::IDC_NAME);
             o.told = CUiDriver::Instance().LastMessageBoxText();
             o.nameKept = cust.Name == "山田太郎";
             host->DestroyWindow();
             host.reset();
             return o;
         }},
        {"new debtor",
         [&](const CString& typed) {
             Outcome o;
             CCustInfo dlg;
             // The outcome is collected inside the handler, since the dialog's boxes can be read
             // only while it is open. Cancel is clicked only if OK was refused, to let DoModal
             // return.
             CUiDriver::Instance().OnDialog(CCustInfo::IDD, [&](CDialogDriver& d) {
                 d.SetText(CMenuComCust::IDC_NAME, typed);
                 d.Click(IDOK);
                 o.stayed = !d.Dialog().IsEnded();
                 o.told = CUiDriver::Instance().LastMessageBoxText();
                 if (o.stayed) {
                     o.shown = d.Text(CMenuComCust::IDC_NAME);
                     d.Click(IDCANCEL);
                 }
             });
             // The dialog has no stored name to compare, so any result other than IDOK counts as
             // handing none over.
             o.nameKept = dlg.DoModal() != IDOK;
             return o;
         }},
    };
    // Two boxes by four texts: empty, a full-width space, a mix of space, tab and full-width
    // space, and a bare line end.
    for (const auto& b : boxes)
        for (const char* typed : {"", "　", " \t　", "\r\n"}) {
            SCOPED_TRACE(testing::Message() << b.box << " " << testing::PrintToString(CString(typed)));
            CUiDriver::Instance().Reset();
            const Outcome o = b.type(typed);
            EXPECT_TRUE(o.stayed);
            EXPECT_EQ(o.told, CString(kNoDebtorName));
            EXPECT_EQ(o.shown, CString(typed));
            EXPECT_TRUE(o.nameKept);
        }
}

// A name an older file stored blank is no change: the page is left without a word.
TEST_F(DebtorPage, ANameStoredBlankLetsThePageGo) {
    CCust cust;
    // The same full-width space that is refused when typed over a real name passes here, because
    // the box still holds what the case held.
    cust.Name = "　";
    Open(cust);
    CUiDriver::Instance().Reset();
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
    EXPECT_EQ(host->CurrentTab(), 1);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    EXPECT_EQ(cust.Name, "　");
}

// Covers two values that the page fills in itself: a mark whose bit is set but whose text is empty
// shows as ◎, and an empty acceptance date is taken from the claims. Choosing なし then lowers the
// bit again.
TEST_F(DebtorPage, MarkNoneClearsTheBitAndAnEmptyAcceptanceDateComesFromTheClaims) {
    CCust cust;
    cust.flags |= CCust::flagCheckMark;
    cust.CheckMark = "";
    // The later day is added first, so the expected March 10 can only come from picking the
    // earliest notice, not the first in the list.
    for (int day : {20, 10}) {
        auto* c = new CSaikens;
        c->flags = CSaikens::flagNoticeSent;
        c->noticeSentAt = CTime(2024, 3, day, 10, 0, 0);
        cust.CreditList.Add(c);
    }
    CMenuComCust& page = Open(cust);
    CDialogDriver d(page);
    EXPECT_EQ(d.Text(CMenuComCust::IDC_MARK), "◎");
    EXPECT_EQ(d.Text(CMenuComCust::IDC_ACCEPT), FormatDateTime(CTime(2024, 3, 10, 10, 0, 0).GetTime(), 1));
    d.SetText(CMenuComCust::IDC_MARK, "なし");
    page.SaveToCase();
    EXPECT_FALSE(cust.flags & CCust::flagCheckMark);
    EXPECT_EQ(cust.CheckMark, "");
}

TEST_F(DebtorPage, MailIsOnePercentEncodedUrl) {
    CString opened;
    // The hook catches the address instead of opening a mail program. It holds a reference to a
    // local, so it must be cleared before the test ends.
    CommonWorkflowServices().openMailUrl = [&](const CString& url) { opened = url; };
    CCust cust;
    cust.EMail = "a b&c@例.jp";
    CMenuComCust& page = Open(cust);
    CDialogDriver(page).Click(CMenuComCust::IDC_MAIL);
    CommonWorkflowServices().openMailUrl = nullptr;
    // The space becomes %20, the ampersand %26, and 例 its three UTF-8 bytes E4 BE 8B; the @
    // between the two parts and the dot stay as they are.
    EXPECT_EQ(opened, "mailto:a%20b%26c@%E4%BE%8B.jp");
}

// The heir's dialog writes straight to the case when OK is clicked: no SaveToCase follows, yet the
// nine texts are there and the page's heir box shows the new name.
TEST_F(DebtorPage, HeirDialogStoresItsNineTextsAndRaisesTheVersion) {
    CCust cust;
    // One below the version expected afterwards, so that the raise can be seen.
    cust.version = 8;
    CMenuComCust& page = Open(cust);
    // Registered before the click, because the click opens the dialog and comes back only after it
    // has closed.
    CUiDriver::Instance().OnDialog(CSuccessorDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "相続人の情報");
        const std::pair<int, const char*> texts[] = {
            {CSuccessorDlg::IDC_NAME, "相続花子"}, {CSuccessorDlg::IDC_READING, "そうぞく"},
            {CSuccessorDlg::IDC_POSTAL, "100-0001"}, {CSuccessorDlg::IDC_ADDRESS, "東京都"},
            {CSuccessorDlg::IDC_BIRTH, "1980/1/1"}, {CSuccessorDlg::IDC_INHERITED, "2024/1/1"},
            {CSuccessorDlg::IDC_TEL, "03"}, {CSuccessorDlg::IDC_MOBILE, "090"}, {CSuccessorDlg::IDC_REMARKS, "長女"}};
        for (auto [id, t] : texts) d.SetText(id, t);
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuComCust::IDC_HEIR_SET);
    const CSuccessor& h = cust.Successor;
    EXPECT_EQ(h.name, "相続花子");
    EXPECT_EQ(h.reading, "そうぞく");
    EXPECT_EQ(h.postCode, "100-0001");
    EXPECT_EQ(h.address, "東京都");
    EXPECT_EQ(h.birthDate, "1980/1/1");
    EXPECT_EQ(h.inheritanceDate, "2024/1/1");
    EXPECT_EQ(h.phone, "03");
    EXPECT_EQ(h.mobile, "090");
    EXPECT_EQ(h.remarks, "長女");
    EXPECT_EQ(cust.version, 9);
    EXPECT_EQ(CDialogDriver(page).Text(CMenuComCust::IDC_HEIR), "相続花子");
}

// An heir's date an older version stored naming no day holds nobody while it is left as it was; one
// typed so is refused in its box.
TEST_F(DebtorPage, HeirDialogLeavesAStoredDateNamingNoDayAsItWas) {
    // The null round clicks OK with nothing changed, the other types a bad inheritance date first.
    // The cast gives both entries the same type, which the loop's list needs.
    for (const char* typed : {(const char*)nullptr, "2027/13/5"}) {
        SCOPED_TRACE(typed ? typed : "left");
        CCust cust;
        cust.Successor.name = "相続花子";
        cust.Successor.birthDate = "2024/2/30";
        cust.Successor.inheritanceDate = "2024/13/1";
        Ui().Reset();
        CMenuComCust& page = Open(cust);
        bool ended = false;
        Ui().OnDialog(CSuccessorDlg::IDD, [&](CDialogDriver& d) {
            if (typed) d.SetText(CSuccessorDlg::IDC_INHERITED, typed);
            d.Click(IDOK);
            // Noted while the dialog is open, for the checks after it has gone. If OK was refused,
            // Cancel closes it, so both stored dates must stay as they were in this round too.
            ended = d.Dialog().IsEnded();
            if (!ended) {
                d.Click(IDCANCEL);
            }
        });
        CDialogDriver(page).Click(CMenuComCust::IDC_HEIR_SET);
        // Both results hang on the same condition: untouched, the dialog closes without a message;
        // typed, it stays open with one.
        EXPECT_EQ(ended, typed == nullptr);
        EXPECT_EQ(Ui().MessageBoxes().empty(), typed == nullptr);
        EXPECT_EQ(cust.Successor.birthDate, "2024/2/30");
        EXPECT_EQ(cust.Successor.inheritanceDate, "2024/13/1");
        host->DestroyWindow();
        host.reset();
    }
}

}  // namespace

#include "workflows/common/CustInfo.h"

namespace {

// 会社の場合 greys 本籍地 and 生年月日 together with their list and date buttons, on the debtor page
// and in the new debtor's dialog; so does every other box of both.
TEST(CustInfo, ATickGreysAFieldWithItsButton) {
    CCustInfo dlg;
    CUiDriver::Instance().OnDialog(CCustInfo::IDD, [](CDialogDriver& d) {
        d.Check(CMenuComCust::IDC_COMPANY, true);
        EXPECT_FALSE(d.IsEnabled(CMenuComCust::IDC_BORN_POPUP));
        EXPECT_FALSE(d.IsEnabled(CMenuComCust::IDC_BIRTH_PICK));
        d.Check(CMenuComCust::IDC_COMPANY, false);
        EXPECT_TRUE(d.IsEnabled(CMenuComCust::IDC_BORN_POPUP));
        EXPECT_TRUE(d.IsEnabled(CMenuComCust::IDC_BIRTH_PICK));
        // Goes through the dialog's tick boxes in general, beyond the company box tried above; an
        // empty list means that no field and button disagree.
        const std::vector<CLayoutFault> faults = DialogWalk::TickPairs(&d.Dialog());
        EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
        d.Click(IDCANCEL);
    });
    dlg.DoModal();

    CCust cust;
    // Set in the case before the page opens, so the greying has to happen on loading, without a
    // click on the box.
    cust.FlagCorp = 1;
    FakeMenu menu;
    menu.cust = &cust;
    std::unique_ptr<CMenuCommon> host = OpenHost(menu);
    CDialog* page = static_cast<CDialog*>(host->CurrentPage());
    EXPECT_FALSE(CDialogDriver(*page).IsEnabled(CMenuComCust::IDC_BORN_POPUP));
    EXPECT_FALSE(CDialogDriver(*page).IsEnabled(CMenuComCust::IDC_BIRTH_PICK));
    const std::vector<CLayoutFault> faults = DialogWalk::TickPairs(page);
    EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
    host->DestroyWindow();
}

// A birth date greyed by 会社の場合 cannot be corrected: a text in it that names no day holds neither
// the new debtor's dialog nor the debtor page.
TEST(CustInfo, AGreyedBirthDateHoldsNobody) {
    CCustInfo dlg;
    bool ended = false;
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(CCustInfo::IDD, [&ended](CDialogDriver& d) {
        d.SetText(CMenuComCust::IDC_NAME, "株式会社山田");
        d.SetText(CMenuComCust::IDC_BIRTH, "2027/13/5");
        // Ticked only after the bad date is typed, so the text is in the box when it is greyed and
        // OK has to pass it over.
        d.Check(CMenuComCust::IDC_COMPANY, true);
        d.Click(IDOK);
        ended = d.Dialog().IsEnded();
        // Lets DoModal return if the dialog did stay open, so that a failure is reported instead
        // of hanging the run.
        if (!ended) {
            d.Click(IDCANCEL);
        }
    });
    dlg.DoModal();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());

    CUiDriver::Instance().Reset();
    CCust cust;
    cust.Name = "株式会社山田";
    FakeMenu menu;
    menu.cust = &cust;
    std::unique_ptr<CMenuCommon> host = OpenHost(menu);
    CDialogDriver page(*static_cast<CDialog*>(host->CurrentPage()));
    // The same on the debtor page, with day 0 this time: the tab must change without a message.
    page.SetText(CMenuComCust::IDC_BIRTH, "2026/12/0");
    page.Check(CMenuComCust::IDC_COMPANY, true);
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
    EXPECT_EQ(host->CurrentTab(), 1);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    host->DestroyWindow();
}

// Follows the new debtor's dialog from preset fields through several refusals to an accepted OK,
// then checks m_fields, which carries values both into the dialog and out of it.
TEST(CustInfo, RefusesAnEmptyNameAndGivesTheFieldsInHalfWidth) {
    CCustInfo dlg;
    // Given before DoModal: the date must appear in its box, and the staff name, not touched in
    // the dialog, must come back the same.
    dlg.m_fields.acceptDate = "令和6年4月1日";
    dlg.m_fields.staff = "鈴木";
    CUiDriver::Instance().OnDialog(CCustInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "債務者情報");
        EXPECT_EQ(d.Text(CMenuComCust::IDC_ACCEPT), "令和6年4月1日");
        d.Click(IDOK);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "債務者の名前が入力されていません。");
        d.SetText(CMenuComCust::IDC_NAME, "　");
        d.SetText(CMenuComCust::IDC_POSTAL, "１００－０００１");
        d.SetText(CMenuComCust::IDC_ADDRESS, "東京都千代田区１－１");
        d.SetText(CMenuComCust::IDC_TEL, "０３－１");
        d.SetText(CMenuComCust::IDC_MOBILE, "０９０");
        d.SetText(CMenuComCust::IDC_EMAIL, "ｔａｒｏ＿１＠ｅｘａｍｐｌｅ．ｊｐ");  // OK from within the field
        d.SetText(CMenuComCust::IDC_POLICY, "個人再生");
        d.Check(CMenuComCust::IDC_COMPANY, true);
        // The company tick works both ways: it opens the president's box and greys the birthplace.
        EXPECT_TRUE(d.IsEnabled(CMenuComCust::IDC_PRESIDENT));
        EXPECT_FALSE(d.IsEnabled(CMenuComCust::IDC_BORN));
        d.SetText(CMenuComCust::IDC_PRESIDENT, "代表");
        d.Check(CMenuComCust::IDC_FEMALE, true);
        // Blanks name nobody: refused as an empty name, the text kept in its box.
        for (const char* blank : {"　", " \t　"}) {
            // Messages pile up within the test, so each refusal is measured as one more than
            // before.
            const size_t boxes = CUiDriver::Instance().MessageBoxes().size();
            d.SetText(CMenuComCust::IDC_NAME, blank);
            d.Click(IDOK);
            EXPECT_FALSE(d.Dialog().IsEnded()) << blank;
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), boxes + 1);
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "債務者の名前が入力されていません。");
            EXPECT_EQ(d.Text(CMenuComCust::IDC_NAME), CString(blank));
            // Once the dialog has ended there is nothing left to drive, so the handler stops after
            // the failure above has been recorded.
            if (d.Dialog().IsEnded()) return;
        }
        // Blanks are refused only when there is nothing else: this name starts with a full-width
        // space and is accepted with it.
        d.SetText(CMenuComCust::IDC_NAME, "　山田　太郎");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), Shot("custinfo.png")));
        d.Click(IDOK);
    });
    // The fields are worth checking only after an accepted OK, so any other result stops the test
    // here.
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const CDebtorFields& f = dlg.m_fields;
    EXPECT_EQ(f.name, "　山田　太郎");  // a name is kept as typed
    EXPECT_EQ(f.postcode, "100-0001");
    EXPECT_EQ(f.address1, "東京都千代田区1-1");
    EXPECT_EQ(f.tel, "03-1");
    EXPECT_EQ(f.mobile, "０９０");  // not among the half-width fields
    EXPECT_EQ(f.email, "taro_1@example.jp");
    EXPECT_EQ(f.policy, "個人再生");
    EXPECT_EQ(f.company, 1);
    EXPECT_EQ(f.president, "代表");
    EXPECT_EQ(f.sex, 1);
    EXPECT_EQ(f.staff, "鈴木");
}

}  // namespace

namespace {
// Takes the way by which a host is found by number: Register enters it, FindWorkflowHost(0)
// returns its factory, and the factory makes the dialog without a window, which the test then
// creates under the menu's window.
TEST(HostRegistration, IsWorkflowZerosHost) {
    CMenuCommon::Register();
    WorkflowHostFactory factory = FindWorkflowHost(0);
    ASSERT_TRUE(factory);
    CCust cust;
    FakeMenu menu;
    menu.cust = &cust;
    std::unique_ptr<CDialog> host = factory(menu);
    ASSERT_NE(dynamic_cast<CMenuCommon*>(host.get()), nullptr);
    ASSERT_TRUE(host->Create(CMenuCommon::IDD, menu.MenuWindow()));
    // The factory returns a plain CDialog, so the host interface is reached by a dynamic_cast on
    // the object's real type.
    EXPECT_EQ(dynamic_cast<IWorkflowHost*>(host.get())->CurrentTab(), 0);
    host->DestroyWindow();
}
}  // namespace

namespace {
// Reads the policy items from both boxes for a given office list. A list with at least one name
// replaces the items in both; one with none leaves each box the items it has without a list.
TEST(PolicyList, TheOfficeListReplacesTheItems) {
    using Items = std::vector<CString>;
    // A missing combo box gives an empty list instead of a crash, and the comparison then reports
    // it.
    const auto itemsOf = [](CComboBox* combo) {
        Items items;
        for (int i = 0; combo && i < combo->GetCount(); ++i) items.push_back(combo->GetLBText(i));
        return items;
    };
    // The items of the debtor page's box and of the new debtor's dialog's.
    const auto itemsFor = [&itemsOf](const char* text) {
        // Null means that no reader is set at all, which is not the same as a reader returning an
        // empty text. The hook is set before the host and the dialog open, as both are to take
        // their items from it.
        if (text) {
            CommonWorkflowServices().readHoushinText = [text] { return CString(text); };
        } else {
            CommonWorkflowServices().readHoushinText = nullptr;
        }
        CCust cust;
        FakeMenu menu;
        menu.cust = &cust;
        auto host = OpenHost(menu);
        const Items page =
            itemsOf(static_cast<CComboBox*>(host->CurrentPage()->GetDlgItem(CMenuComCust::IDC_POLICY)));
        host->DestroyWindow();
        Items dialog;
        CCustInfo info;
        CUiDriver::Instance().OnDialog(CCustInfo::IDD, [&](CDialogDriver& d) {
            // Copied while the dialog is open, since its combo box goes away with it.
            dialog = itemsOf(static_cast<CComboBox*>(d.Dialog().GetDlgItem(CMenuComCust::IDC_POLICY)));
            d.Click(IDCANCEL);
        });
        info.DoModal();
        CommonWorkflowServices().readHoushinText = nullptr;
        return std::make_pair(page, dialog);
    };
    // A blank line is no policy: the box takes any text typed, an empty one too.
    const Items office{"任意整理", "破産", "再生"};
    // Lines are trimmed at both ends and the blank ones dropped, including the one holding just a
    // full-width space. "\r\n" ends a line like "\n", and the order is kept, which leaves three
    // names.
    EXPECT_EQ(itemsFor(" 任意整理 \n\n破産\r\n　\n 再生 "), std::make_pair(office, office));
    // A list naming nothing is read as no list: each box keeps its own items.
    const auto own = itemsFor(nullptr);
    // Without this, the comparison below could pass for the dialog with two empty lists.
    EXPECT_FALSE(own.second.empty());
    for (const char* blank : {"", "\n", " \r\n　\n\t"}) EXPECT_EQ(itemsFor(blank), own) << blank;
}
}  // namespace

#include "controls/AccountDlg.h"

namespace {

// Opens the debtor page on an empty case before each test, for the buttons and lists that help
// fill it in. The case and menu are members declared ahead of the host, so they outlive it.
class DebtorAids : public ::testing::Test {
protected:
    void SetUp() override {
        menu.cust = &cust;
        host = OpenHost(menu);
        page = static_cast<CMenuComCust*>(host->CurrentPage());
    }
    void TearDown() override { host->DestroyWindow(); }
    CCust cust;
    FakeMenu menu;
    std::unique_ptr<CMenuCommon> host;
    // Points to the page inside the host and is usable while tab 0 stays open; the tests here do
    // not change tabs.
    CMenuComCust* page = nullptr;
};

TEST_F(DebtorAids, PostalLookupNeedsAnAddressAndAPopupLocksTheAidButtons) {
    CDialogDriver d(*page);
    // The case is empty, so there is no address to look up and the click must end in a warning.
    d.Click(CMenuComCust::IDC_POSTAL_FIND);
    ASSERT_FALSE(CUiDriver::Instance().MessageBoxes().empty());
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().back().text, "住所を先に入力してください");
    EXPECT_EQ(CUiDriver::Instance().MessageBoxes().back().Icon(), (UINT)MB_ICONWARNING);

    d.SetText(CMenuComCust::IDC_OLD_ADDRESS, "");
    d.Click(CMenuComCust::IDC_OLD_ADDRESS_POPUP);
    // Mode is 0 when no popup is open. Each popup covers two mode values from 1 upward, so (mode -
    // 1) / 2 gives its index: 5 and 6 both give 2.
    ASSERT_NE(page->Aid().Mode(), 0);
    EXPECT_EQ((page->Aid().Mode() - 1) / 2, 2);  // the former address's popup
    // While one popup is open, all the aid buttons are locked, including the one that opened it,
    // so a second aid cannot start on top.
    for (int id : {CMenuComCust::IDC_ADDRESS_POPUP, CMenuComCust::IDC_BORN_POPUP, CMenuComCust::IDC_OLD_ADDRESS_POPUP,
                   CMenuComCust::IDC_POSTAL_FIND, CMenuComCust::IDC_BIRTH_PICK})
        EXPECT_FALSE(d.IsEnabled(id)) << id;
    // Tells the page that the popup has closed. Only this message brings the mode back to 0 and
    // unlocks the buttons here.
    page->SendMessage(WM_COMMAND, CMenuComCust::IDC_POPUP_CLOSED, 0);
    EXPECT_EQ(page->Aid().Mode(), 0);
    EXPECT_TRUE(d.IsEnabled(CMenuComCust::IDC_POSTAL_FIND));
}

TEST_F(DebtorAids, ClosingTheMarkListNamesTheMarkOnTheMenusCheckBox) {
    CDialogDriver d(*page);
    // The check box belongs to the menu's window, not to the page, so the page has to reach
    // outside itself to rename it.
    CWnd* check = menu.window.GetDlgItem(CMenuComCust::IDC_MENU_MARK);
    d.Select(CMenuComCust::IDC_MARK, 9);  // ★
    // The notification is sent by hand: the low word carries the control's id and the high word
    // the close-up code.
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CMenuComCust::IDC_MARK, CBN_CLOSEUP), 0);
    EXPECT_EQ(check->GetWindowText(), "債務者一覧に★マークを付ける");
    d.Select(CMenuComCust::IDC_MARK, 0);  // なし
    page->SendMessage(WM_COMMAND, MAKEWPARAM(CMenuComCust::IDC_MARK, CBN_CLOSEUP), 0);
    // With なし chosen, the caption falls back to ◎ rather than naming no mark, the same default
    // that the page shows for an empty mark.
    EXPECT_EQ(check->GetWindowText(), "債務者一覧に◎マークを付ける");
}

TEST_F(DebtorAids, TheAccountGoesThroughTheDetailedEditorWhenAsked) {
    // Both handlers must be in place before the click, because the detailed editor opens from
    // within the small dialog. The bank is typed in the first and the customer number in the
    // second, so finding both in the case shows that the entries are carried over.
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        d.SetText(CAccountSmall::IDC_BANK, "みどり銀行");
        d.Click(CAccountSmall::IDC_DETAIL);
    });
    CUiDriver::Instance().OnDialog(CAccountLarge::IDD, [](CDialogDriver& d) {
        d.SetText(CAccountLarge::IDC_CUSTOMER, "123");
        d.Click(IDOK);
    });
    CDialogDriver(*page).Click(CMenuComCust::IDC_ACCOUNT_SET);
    EXPECT_EQ(cust.transferAccount.BankName, "みどり銀行");
    EXPECT_EQ(cust.transferAccount.ExtraNumber, "123");
    EXPECT_TRUE(cust.IsModified());
    EXPECT_EQ(CDialogDriver(*page).Text(CMenuComCust::IDC_ACCOUNT), cust.transferAccount.GetDisplayText());
    // Cancelled: the case keeps its account.
    CUiDriver::Instance().OnDialog(CAccountSmall::IDD, [](CDialogDriver& d) {
        d.SetText(CAccountSmall::IDC_BANK, "別の銀行");
        // The other bank name is in the box when Cancel is clicked, so the case would change if
        // the dialog wrote to it before OK.
        d.Click(IDCANCEL);
    });
    CDialogDriver(*page).Click(CMenuComCust::IDC_ACCOUNT_SET);
    EXPECT_EQ(cust.transferAccount.BankName, "みどり銀行");
}

}  // namespace

namespace {
// Enlarges the host by 100 by 40 pixels and expects the page to gain exactly as much, so the
// margins around it stay the same.
TEST(HostLayout, PagesGrowWithTheHost) {
    CCust cust;
    FakeMenu menu;
    menu.cust = &cust;
    auto host = OpenHost(menu);
    CRect before, page;
    host->CurrentPage()->GetWindowRect(&before);
    CRect r;
    host->GetWindowRect(&r);
    host->MoveWindow(0, 0, r.Width() + 100, r.Height() + 40);
    // Lets pending messages be handled before the new size is measured.
    CUiDriver::Pump();
    host->CurrentPage()->GetWindowRect(&page);
    EXPECT_EQ(page.Width(), before.Width() + 100);
    EXPECT_EQ(page.Height(), before.Height() + 40);
    // The next page takes the grown area too.
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
    host->CurrentPage()->GetWindowRect(&page);
    EXPECT_EQ(page.Width(), before.Width() + 100);
    host->DestroyWindow();
}
}  // namespace

namespace {
// The document page's progress text and memo follow the page as the host grows and shrinks: the
// progress line by the width, the memo by both.
TEST(HostLayout, DocumentPageProgressAndMemoFollowThePage) {
    CCust cust;
    FakeMenu menu;
    menu.cust = &cust;
    auto host = OpenHost(menu);
    CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 3);
    CDialog* page = host->CurrentPage();
    ASSERT_NE(page->GetDlgItem(CMenuComDoc::IDC_PROGRESS), nullptr);
    auto rectOf = [&](int id) {
        CRect r;
        page->GetDlgItem(id)->GetWindowRect(&r);
        return r;
    };
    // Both sizes are taken before the first resize; every step is compared with them, not with the
    // step before.
    const CRect progress = rectOf(CMenuComDoc::IDC_PROGRESS), memo = rectOf(CDocumentPage::IDC_MEMO);
    CRect r;
    host->GetWindowRect(&r);
    // Offsets from the starting size, not from the previous step: the host grows by 300 by 60,
    // shrinks to 120 wider than at first, then returns to where it began. A layout that gathers
    // small errors would miss the last row.
    const struct {
        int dx, dy;
    } steps[] = {{300, 60}, {120, 0}, {0, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.dx);
        host->MoveWindow(0, 0, r.Width() + s.dx, r.Height() + s.dy);
        CUiDriver::Pump();
        EXPECT_EQ(rectOf(CMenuComDoc::IDC_PROGRESS).Width(), progress.Width() + s.dx);
        // The progress text keeps its height however tall the host gets; the extra height goes to
        // the memo.
        EXPECT_EQ(rectOf(CMenuComDoc::IDC_PROGRESS).Height(), progress.Height());
        EXPECT_EQ(rectOf(CDocumentPage::IDC_MEMO).Width(), memo.Width() + s.dx);
        EXPECT_EQ(rectOf(CDocumentPage::IDC_MEMO).Height(), memo.Height() + s.dy);
    }
    host->DestroyWindow();
}
}  // namespace
