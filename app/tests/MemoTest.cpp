// The memo dialogs through the UI driver: headers, creditor information, stock phrases in MEMO.TXT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/memo/MemoDlg.h"
#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {

// Returns the same text whatever time and flag are passed in, so the tests can compare whole
// headers such as "☆(令和6年5月1日 10:00)" without depending on the clock.
class FixedDates : public CDateWriter {
public:
    CString FormatDateTime(LONGLONG, bool) override { return "令和6年5月1日 10:00"; }
};

// Points the application services at a fresh temporary folder for each test. MEMO.TXT is read and
// written there, so the phrases of one test cannot reach the next.
class MemoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        services.otherFolder = other.Path();
        SetAppServices(&services);
    }
    // The registered pointer refers to a member of this fixture, so it is cleared here, before
    // that member is destroyed.
    void TearDown() override { SetAppServices(nullptr); }
    // Reads in binary, because the tests compare MEMO.TXT byte for byte, including its closing
    // NUL. A file that cannot be opened gives an empty string.
    std::string FileBytes() {
        std::ifstream in(other / "MEMO.TXT", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    TempFolder other;
    CAppServices services;
    FixedDates dates;
    // Must stay declared after dates: it holds the override that refers to that object, and
    // members are destroyed in reverse order, so the override ends first.
    CServiceOverride<CDateWriter> useDates{dates};
};

}  // namespace

TEST_F(MemoDialogs, PartyChoiceSetsHeaderAndCreditorInformation) {
    CCust cust;
    auto* a = new CSaikens;
    a->credit.shortName = "アコム";
    a->credit.address1 = "東京都";
    a->credit.address2 = "千代田区";
    a->credit.phone = "03-1111";
    cust.CreditList.Add(a);
    auto* b = new CSaikens;
    b->credit.shortName = "プロミス";
    b->credit.phone = "06-2222";
    b->credit.fax = "06-3333";
    b->contactPerson = "佐藤";
    cust.CreditList.Add(b);
    CAddMemoDlg dlg;
    dlg.cust = &cust;
    Ui().OnDialog(CAddMemoDlg::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CString("メモの追加"), d.Caption());
        // Entry 0 stands for no creditor, and the two creditors follow as entries 1 and 2 in the
        // order they were added.
        EXPECT_EQ(3, dlg.party.GetCount());
        EXPECT_EQ(CString("☆(令和6年5月1日 10:00)"), d.Text(CAddMemoDlg::IDC_MEMO));
        // This half-written text is gone after the next selection: choosing a party replaces the
        // whole memo with a new header, not just the header part.
        d.SetText(CAddMemoDlg::IDC_MEMO, "書きかけ");
        d.Select(CAddMemoDlg::IDC_PARTY, 1);
        EXPECT_EQ(CString("アコム\r\n東京都千代田区\r\nTEL:03-1111"), d.Text(CAddMemoDlg::IDC_CREDITOR));
        EXPECT_EQ(CString("☆[アコム](令和6年5月1日 10:00)"), d.Text(CAddMemoDlg::IDC_MEMO));
        d.Select(CAddMemoDlg::IDC_PARTY, 2);
        // The missing address still leaves its empty line, the fax number goes in brackets behind
        // the phone number, and the contact person adds a line of its own with a line end. The
        // first creditor has neither fax nor contact, so its text stops after the phone number.
        EXPECT_EQ(CString("プロミス\r\n\r\nTEL:06-2222(FAX:06-3333)\r\n担当：佐藤\r\n"), d.Text(CAddMemoDlg::IDC_CREDITOR));
        d.Select(CAddMemoDlg::IDC_PARTY, 0);
        EXPECT_EQ(CString(), d.Text(CAddMemoDlg::IDC_CREDITOR));
        // Typed after the header that entry 0 brought back, so the stored memo shows that the
        // creditor's name left the header again.
        d.SetText(CAddMemoDlg::IDC_MEMO, d.Text(CAddMemoDlg::IDC_MEMO) + "連絡済み");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(CString("☆(令和6年5月1日 10:00)連絡済み"), dlg.memo);
}

TEST_F(MemoDialogs, StockPhrasesArePickedAndNewOnesStored) {
    // The NUL is added to a std::string as a character of its own; inside a plain literal it would
    // end the text and never reach the file.
    WriteBytes(other / "MEMO.TXT", std::string("B\n\nA") + '\0');
    // A blank line is no phrase to pick.
    EXPECT_EQ((std::vector<CString>{"B", "A"}), SplitPhrases(ReadMemoText()));
    EXPECT_EQ((std::vector<CString>{"A"}), SplitPhrases("A\n"));
    // A line holding only a full-width space counts as blank too, so it is dropped just like the
    // empty first line.
    EXPECT_EQ((std::vector<CString>{"A", "B"}), SplitPhrases("\nA\n　\nB"));
    CCust cust;
    // Runs one whole round: opens the memo dialog, presses its phrase button, types the phrase in
    // the picker that opens on top, and returns the memo. Both handlers have to be registered
    // before DoModal, since the picker opens while the memo handler is still inside its first
    // click.
    auto pick = [&](const char* typed) {
        CAddMemoDlg dlg;
        dlg.cust = &cust;
        Ui().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) {
            d.Click(CAddMemoDlg::IDC_PHRASE);
            d.Click(IDOK);
            if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);  // a memo that says nothing is refused
        });
        Ui().OnDialog(CSelectTeikei2::IDD, [&](CDialogDriver& d) {
            auto& p = static_cast<CSelectTeikei2&>(d.Dialog());
            // Holds for the first two rounds, where the file offers B and A. The later rounds find
            // three phrases or one, so the check is skipped there.
            if (p.phrases.size() == 2) {
                EXPECT_EQ(CString("A"), p.combo.GetLBText(0));  // shown sorted
            }
            d.SetText(CSelectTeikei2::IDC_PHRASE, typed);
            d.Click(IDOK);
        });
        dlg.DoModal();
        return dlg.memo;
    };
    EXPECT_EQ(CString("☆(令和6年5月1日 10:00)A"), pick("A"));
    EXPECT_EQ(std::string("B\n\nA") + '\0', FileBytes());  // a known phrase changes nothing
    pick("C");
    // The new phrase goes behind a line feed at the end, before the closing NUL. The older bytes
    // stay as they were, blank line and unsorted order included; sorting concerns the display
    // only.
    EXPECT_EQ(std::string("B\n\nA\nC") + '\0', FileBytes());
    pick("　");  // a blank phrase is not kept
    EXPECT_EQ(std::string("B\n\nA\nC") + '\0', FileBytes());

    // A phrase that would pass 4095 bytes is refused with a message; the file stays.
    WriteBytes(other / "MEMO.TXT", std::string(4094, 'x') + '\0');
    // 4094 bytes are there already; a line feed and two letters would make 4097, past the limit of
    // 4095.
    pick("AB");
    EXPECT_EQ(std::string(4094, 'x') + '\0', FileBytes());
    EXPECT_NE(Ui().LastMessageBoxText().Find("登録できません"), -1);
}

// Another PC stores a phrase while the picker is open here: the phrase kept here joins the list as
// the file now holds it, and one the other PC stored already is not stored twice.
TEST_F(MemoDialogs, APhraseStoredElsewhereWhileThePickerIsOpenIsKept) {
    // The picker opens on a file holding just "A" in each case. In the last row the other PC has
    // emptied the file: "A" must not come back from the list loaded earlier, and "C" must not get
    // a line feed in front of it.
    const struct {
        const char* elsewhere;  // MEMO.TXT as the other PC leaves it
        const char* typed;
        const char* after;
    } cases[] = {
        {"A\nB", "C", "A\nB\nC"},
        {"A\nC", "C", "A\nC"},
        {"", "C", "C"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.elsewhere);
        Ui().Reset();
        WriteBytes(other / "MEMO.TXT", std::string("A") + '\0');
        CCust cust;
        CAddMemoDlg dlg;
        dlg.cust = &cust;
        Ui().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) {
            d.Click(CAddMemoDlg::IDC_PHRASE);
            d.Click(IDCANCEL);
        });
        Ui().OnDialog(CSelectTeikei2::IDD, [&](CDialogDriver& d) {
            // Written from inside the picker's handler, so the change falls after the picker has
            // opened and before OK stores the phrase.
            WriteBytes(other / "MEMO.TXT", std::string(k.elsewhere) + '\0');
            d.SetText(CSelectTeikei2::IDC_PHRASE, k.typed);
            d.Click(IDOK);
        });
        dlg.DoModal();
        EXPECT_EQ(std::string(k.after) + '\0', FileBytes());
        EXPECT_TRUE(Ui().MessageBoxes().empty());
    }
}

TEST_F(MemoDialogs, UnwritableMemoFileIsReported) {
    // Replaces the folder from SetUp with one that does not exist, so MEMO.TXT can be neither read
    // nor created.
    services.otherFolder = other.Path("missing/folder");
    CCust cust;
    CAddMemoDlg dlg;
    dlg.cust = &cust;
    Ui().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) {
        d.Click(CAddMemoDlg::IDC_PHRASE);
        d.Click(IDCANCEL);
    });
    Ui().OnDialog(CSelectTeikei2::IDD, [](CDialogDriver& d) {
        // Failing to read the file just gives an empty list. The single message counted at the end
        // therefore belongs to the attempt to store.
        EXPECT_EQ(0, static_cast<CSelectTeikei2&>(d.Dialog()).combo.GetCount());
        d.SetText(CSelectTeikei2::IDC_PHRASE, "新しい文");
        d.Click(IDOK);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ASSERT_EQ(1u, Ui().MessageBoxes().size());
    EXPECT_EQ(CString("MEMO.TXTに書き込めないため、定型文を登録できませんでした。"), Ui().LastMessageBoxText());
}

TEST_F(MemoDialogs, SmallMemoAndBuiltInSentences) {
    CAddMemoSmall small;
    // The memo member works both ways: it fills the box when the dialog opens and receives the
    // box's text on OK.
    small.memo = "前回";
    Ui().OnDialog(CAddMemoSmall::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("交渉メモの追加"), d.Caption());
        EXPECT_EQ(CString("前回"), d.Text(CAddMemoSmall::IDC_MEMO));
        d.SetText(CAddMemoSmall::IDC_MEMO, "減額に応じる");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, small.DoModal());
    EXPECT_EQ(CString("減額に応じる"), small.memo);

    CSelectTeikei teikei;
    Ui().OnDialog(CSelectTeikei::IDD, [](CDialogDriver& d) {
        d.Select(CSelectTeikei::IDC_SENTENCE, 13);
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, teikei.DoModal());
    EXPECT_EQ(CString("この頃失業したため借金の返済ができなくなった。"), teikei.chosen);
    // OK without a selection is accepted and leaves the chosen sentence empty, so a caller cannot
    // take IDOK to mean that there is text.
    CSelectTeikei none;
    Ui().OnDialog(CSelectTeikei::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    ASSERT_EQ(IDOK, none.DoModal());
    EXPECT_EQ(CString(), none.chosen);
}

// A memo or a schedule item that names nothing would show only by its date: OK is refused in the box
// where it is typed, the text kept, and nothing is stored; a blank title or memo after the offered
// header names nothing either.
TEST_F(MemoDialogs, MemoAndScheduleItemThatNameNothingAreRefusedInTheirBox) {
    const CString header = "☆(令和6年5月1日 10:00)", creditorHeader = "☆[アコム](令和6年5月1日 10:00)";
    CCust cust;
    // Each row puts one text into one box. A header followed only by spaces, full-width spaces or
    // line ends is refused like the bare header, while text without any header is taken, so the
    // header itself is not required.
    const struct {
        const char* dialog;
        UINT idd;
        int box;
        CString typed;
        const char* refusal;  // nullptr: taken
    } cases[] = {
        {"memo", CAddMemoDlg::IDD, CAddMemoDlg::IDC_MEMO, header, "メモは必ず記載してください。"},
        {"memo", CAddMemoDlg::IDD, CAddMemoDlg::IDC_MEMO, header + "　 \r\n", "メモは必ず記載してください。"},
        {"memo", CAddMemoDlg::IDD, CAddMemoDlg::IDC_MEMO, "", "メモは必ず記載してください。"},
        {"memo", CAddMemoDlg::IDD, CAddMemoDlg::IDC_MEMO, header + "電話あり", nullptr},
        {"memo", CAddMemoDlg::IDD, CAddMemoDlg::IDC_MEMO, "電話あり", nullptr},
        {"small", CAddMemoSmall::IDD, CAddMemoSmall::IDC_MEMO, creditorHeader, "交渉内容は必ず記載してください。"},
        {"small", CAddMemoSmall::IDD, CAddMemoSmall::IDC_MEMO, creditorHeader + "\r\n", "交渉内容は必ず記載してください。"},
        {"small", CAddMemoSmall::IDD, CAddMemoSmall::IDC_MEMO, " ", "交渉内容は必ず記載してください。"},
        {"small", CAddMemoSmall::IDD, CAddMemoSmall::IDC_MEMO, creditorHeader + "減額に応じる", nullptr},
        {"schedule", CScheduleItemDlg::IDD, CScheduleItemDlg::IDC_TITLE, "", "件名は必ず記載してください。"},
        {"schedule", CScheduleItemDlg::IDD, CScheduleItemDlg::IDC_TITLE, "　\t ", "件名は必ず記載してください。"},
        {"schedule", CScheduleItemDlg::IDD, CScheduleItemDlg::IDC_TITLE, "打合せ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " [" + CodePage::ToUtf8(c.typed) + "]");
        // Clears what the previous row left in the driver; the count of exactly one message below
        // holds for each row only because of this.
        Ui().Reset();
        // Starts as true so that a refusal row fails if the dialog handler never ran.
        bool ended = true;
        CString kept;
        Ui().OnDialog(c.idd, [&](CDialogDriver& d) {
            d.SetText(c.box, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            // Read after OK and before the cancel, to see that a refusal leaves the typed text in
            // the box.
            kept = d.Text(c.box);
            if (!ended) d.Click(IDCANCEL);
        });
        INT_PTR result = 0;
        CString stored;
        if (c.idd == CAddMemoDlg::IDD) {
            CAddMemoDlg dlg;
            dlg.cust = &cust;
            result = dlg.DoModal();
            stored = dlg.memo;
        } else if (c.idd == CAddMemoSmall::IDD) {
            CAddMemoSmall dlg;
            dlg.memo = creditorHeader;
            result = dlg.DoModal();
            stored = dlg.memo;
        } else {
            CScheduleItemDlg dlg;
            // A valid day and times are filled in, so the title alone decides whether OK is
            // accepted.
            dlg.m_values.dateText = "2024年3月20日";
            dlg.m_values.startText = "9:00";
            dlg.m_values.endText = "10:00";
            result = dlg.DoModal();
            stored = dlg.m_values.title;
        }
        if (!c.refusal) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(stored, c.typed);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            continue;
        }
        EXPECT_FALSE(ended);
        EXPECT_EQ(kept, c.typed);
        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.refusal));
    }
}

// ---------------------------------------------------------------------------------------------

#include <sys/stat.h>

#include "app/memo/MemoList.h"
#include "core/Paths.h"
#include "core/PrivateFile.h"
#include <set>

namespace {

// Builds a time stamp from local calendar values, at noon unless an hour is given.
LONGLONG At(int y, int m, int d, int h = 12) { return CTime(y, m, d, h, 0, 0).GetTime(); }

// Owns one customer with its case log. The lists in the tests receive the raw pointer, so a
// MemoCase has to outlive the list it is added to.
struct MemoCase {
    std::unique_ptr<CCust> c = std::make_unique<CCust>();
    MemoCase(const char* name, const char* log) {
        c->Name = name;
        c->caseLog = log;
    }
    // Adds a creditor with the next negotiation date as typed text, and returns the case itself so
    // that calls can be chained.
    MemoCase& Claim(const char* company, const char* next) {
        auto* s = new CSaikens;
        s->credit.shortName = company;
        s->nextNegotiationDate = next;
        c->CreditList.Add(s);
        return *this;
    }
};

// Joins the entries in list order, each closed by "|", so a single comparison checks texts, number
// and order together.
CString Texts(const CHisList& list) {
    CString s;
    for (const auto& e : list) s += e->text + "|";
    return s;
}

}  // namespace

TEST(MemoList, HeaderLinesNeedTheirLineEnd) {
    EXPECT_TRUE(MemoHeaderLines("☆(2024年5月1日)").empty());
    EXPECT_EQ((std::vector<CString>{"☆(2024年5月1日)"}), MemoHeaderLines("☆(2024年5月1日)\r\n"));
    // The body line between the two headers is left out, and the headers keep their order in the
    // log.
    EXPECT_EQ((std::vector<CString>{"☆[A](x)", "☆(y)"}), MemoHeaderLines("☆[A](x)\r\n本文\r\n☆(y)\r\n"));
}

TEST(MemoList, RecentMemosTodaysNegotiationsAndUnreadableDates) {
    const LONGLONG now = At(2024, 5, 20, 12);
    MemoCase a("甲野",
               "☆[アコム](2024年5月12日12時00分)\r\n減額交渉\r\n"
               "☆(2024年5月13日11時00分)\r\n電話\r\n"
               "☆(いつか)\r\n");
    // One claim for each situation: due today, due yesterday, due later, no date, and a text that
    // is no date.
    a.Claim("アコム", "2024年5月20日").Claim("プロミス", "2024年5月19日").Claim("レイク", "2024年5月25日").Claim("モビット", "").Claim("アイフル", "未定");
    MemoCase b("乙山", "☆[アイ(フル](2024年5月1日)\r\n");
    CCustPtrArray list;
    list.Add(a.c.get());
    list.Add(b.c.get());

    std::vector<CString> bad;
    // A day count of 0 sets no limit. The log has the 12th before the 13th, so the expected order,
    // newest first, comes from the sort.
    CHisList all = BuildMemoList(list, false, 0, now, bad);
    SortMemoList(all, true);
    EXPECT_EQ(CString("甲野:☆(2024年5月13日11時00分)|甲野:☆[アコム](2024年5月12日12時00分)|"), Texts(all));
    // The date text starts after the FIRST "(", here inside the creditor's name.
    ASSERT_EQ(2u, bad.size());
    // A result of 0 means the message begins with this text; what follows is not compared.
    EXPECT_EQ(0, bad[0].Find("甲野の操作履歴欄(いつか)) ")) << bad[0];
    EXPECT_EQ(0, bad[1].Find("乙山の操作履歴欄(フル](2024年5月1日)) ")) << bad[1];

    bad.clear();
    // Now is noon on the 20th. Noon on the 12th is exactly 8 days back and drops out; 11:00 on the
    // 13th is 7 days and 1 hour back and stays, so a part of a day beyond the limit does not
    // count.
    CHisList week = BuildMemoList(list, false, 7, now, bad);
    // 8 whole days before is left out; 7 days and 23 hours is in.
    EXPECT_EQ(CString("甲野:☆(2024年5月13日11時00分)|"), Texts(week));

    bad.clear();
    // This mode goes by the creditors' next negotiation dates instead of the log. The 20th and the
    // 25th are listed, the 19th is past, the empty date is passed over silently, and "未定" is the
    // one reported as unreadable. The log serves only to find the last memo naming the creditor.
    CHisList today = BuildMemoList(list, true, 0, now, bad);
    SortMemoList(today, false);
    EXPECT_EQ(CString("債務者[甲野]の債権者[アコム]:最後の交渉メモ欄 ☆[アコム](2024年5月12日12時00分)|"
                      "債務者[甲野]の債権者[レイク]:最後の交渉メモ欄記載なし|"),
              Texts(today));
    ASSERT_EQ(1u, bad.size());
}

// The next negotiation day is a date the clerk typed: it is read as every typed date is, so a day up to
// the end of 3000 is listed, and one no calendar has is named among the unreadable dates, never moved
// onto another day.
TEST(MemoList, NextNegotiationDaysReadAsTypedDates) {
    const LONGLONG now = At(2024, 5, 20, 12);
    // Full-width digits and slashes read like ordinary ones. 30 February, month 13 and day 0 are
    // the values a lenient conversion would roll over to a neighbouring date, and the last two
    // rows lie just outside the accepted range.
    const struct {
        const char* next;
        bool listed;
    } cases[] = {
        {"2024年5月20日", true}, {"２０２４／５／２５", true}, {"2040/1/1", true},  {"3000/12/31", true},
        {"2024/2/30", false},    {"2024/13/1", false},      {"2024/5/0", false}, {"3001/1/1", false},
        {"1969/12/31", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // The log is empty, so an entry among the unreadable dates can only come from the
        // negotiation date.
        MemoCase a("甲野", "");
        a.Claim("アコム", c.next);
        CCustPtrArray list;
        list.Add(a.c.get());
        std::vector<CString> bad;
        const CHisList today = BuildMemoList(list, true, 0, now, bad);
        EXPECT_EQ(today.size(), c.listed ? 1u : 0u);
        if (c.listed) {
            EXPECT_TRUE(bad.empty());
        } else {
            ASSERT_EQ(bad.size(), 1u);
            EXPECT_EQ(bad[0], CString(c.next) + ":日付の指定が不正です");
        }
    }
}

// Each list replaces the one before in one private folder, which goes with the run: no list leaves a
// folder behind.
TEST(MemoList, FileIsPrivateAndLeavesNoFolderBehind) {
    namespace fs = std::filesystem;
    CHisList entries;
    entries.push_back(std::make_unique<CHis>(0, "一行目"));
    entries.push_back(std::make_unique<CHis>(0, "二行目"));
    const CString first = WriteMemoListFile(entries);
    // The second list is shorter, so a line left over from the first would show when the contents
    // are compared.
    entries.pop_back();
    const CString second = WriteMemoListFile(entries);
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_EQ(first, second);
    EXPECT_NE(first.Find("交渉メモ.txt"), -1);
    struct stat st;
    ASSERT_EQ(0, ::stat(ToNativePath(first).c_str(), &st));
    // The mask keeps the permission bits and drops the file type: the owner alone may read and
    // write the file, and the owner alone may enter its folder.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    ASSERT_EQ(0, ::stat(fs::path(ToNativePath(first)).parent_path().c_str(), &st));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    std::ifstream in(ToNativePath(first), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const CString expected = "一行目\r\n";
    EXPECT_EQ(std::string(expected.GetString(), (size_t)expected.GetLength()), ss.str());
    // Only this run's own folder is looked at: other runs sharing the temporary folder come and go.
    const fs::path folder = fs::path(ToNativePath(first)).parent_path();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix of the folder name.
    EXPECT_EQ(0u, folder.filename().string().rfind("velto-memo-", 0));
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(1u, files);
    // Comes last, because it takes away both the file and the folder that the checks above look
    // at.
    RemoveRunPrivateFolders();
    EXPECT_FALSE(fs::exists(ToNativePath(first)));
    EXPECT_FALSE(fs::exists(folder));
}

TEST(MemoList, OptionDialogKeepsDaysForTodaysNegotiation) {
    CViewHistoryOption dlg;
    dlg.days = 5;
    Ui().OnDialog(CViewHistoryOption::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("交渉メモの表示方法"), d.Caption());
        // The box starts out checked because the day count is 5; clearing it disables the day
        // field.
        EXPECT_TRUE(d.IsChecked(CViewHistoryOption::IDC_RECENT));
        EXPECT_TRUE(d.IsEnabled(CViewHistoryOption::IDC_DAYS));
        d.Check(CViewHistoryOption::IDC_RECENT, false);
        EXPECT_FALSE(d.IsEnabled(CViewHistoryOption::IDC_DAYS));
        d.Click(CViewHistoryOption::IDC_TODAY);
    });
    // The button closes the dialog with its own id as the result, and the day count stays at 5
    // although the box was cleared.
    EXPECT_EQ(CViewHistoryOption::IDC_TODAY, dlg.DoModal());
    EXPECT_EQ(5, dlg.days);

    CViewHistoryOption ok;
    ok.days = 5;
    Ui().OnDialog(CViewHistoryOption::IDD, [](CDialogDriver& d) {
        d.Check(CViewHistoryOption::IDC_RECENT, false);
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, ok.DoModal());
    // With OK, the cleared box turns the day count into 0, the value BuildMemoList takes as no
    // limit.
    EXPECT_EQ(0, ok.days);
}
