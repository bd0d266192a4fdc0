// List-wide commands: reading unification and its undo, the person-in-charge rename over every
// folder, the batch window's question, the help pages and the desktop opener's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/DataFolder.h"
#include "app/ShellCommands.h"
#include "app/ShellOpen.h"
#include "app/SmallDialogs.h"
#include "app/search/SearchResult.h"
#include "core/Settings.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/CustLock.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"

namespace {

// Runs the list-wide commands on real case files in a temporary folder, with scripted dialogs
// answering for the clerk. The fixture points the program's services at its own list and folders.
// A test writes cases with Debtor, builds the list, registers a dialog script, calls the command
// and rereads the files with Read, so the checks see what reached the disk. A script has to be
// registered before the command that opens its dialog. The tests without the fixture check the
// reading rules and small dialogs directly, and the last one drives a search through a whole
// program run.
class ShellCommands : public ::testing::Test {
protected:
    // The services, the hooks and the settings folder are shared by the whole process, so whatever
    // is set here has to be undone in TearDown or it reaches the next test.
    void SetUp() override {
        // A test that puts its own window in the program's hooks leaves them as the program set them.
        savedShellHooks = ShellHooks();
        services.dataFolder = data.Path();
        // The services and the commands' list argument lead to the same records, so a command sees
        // one list whichever way it goes.
        services.custList = &list.custList;
        SetAppServices(&services);
        CSettingsStore::Instance().SetFolder(config.Native());
    }
    // The services object is a member of the fixture, so the program's pointer to it is cleared
    // before the fixture is destroyed.
    void TearDown() override {
        SetAppServices(nullptr);
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
        ShellHooks() = savedShellHooks;
    }
    // Only writes the file: the list learns of the case when a test calls BuildDebtorList
    // afterwards. Folders named in rel are made first. A failed save ends this helper but not the
    // calling test, because ASSERT returns from the function it stands in.
    void Debtor(const std::string& rel, int id, const char* name, const char* yomi, const char* staff) {
        std::filesystem::create_directories(std::filesystem::path(ToNativePath(data.Path(rel.c_str()))).parent_path());
        CCust c;
        c.ID = id;
        c.Name = name;
        c.Yomi = yomi;
        c.staffInCharge = staff;
        c.SetStage(1);
        c.filePath = data.Path(rel.c_str());
        ASSERT_TRUE(c.SaveToFile());
    }
    // Reads the file into a new record rather than returning the list's copy, so a change made
    // only in memory is not mistaken for a saved one. A failed read is reported but still returns
    // a record, so callers can dereference the result.
    std::unique_ptr<CCust> Read(const std::string& rel) {
        auto c = std::make_unique<CCust>();
        c->filePath = data.Path(rel.c_str());
        EXPECT_EQ(1, c->ReloadIfNewer(true));
        return c;
    }
    // Members are destroyed in reverse order, so the folders outlive the list and the lock that
    // work on files in them.
    TempFolder data, config;
    CAppServices services;
    CShellHooks savedShellHooks;
    CDebtorList list;
    CCustLock lock;
};

}  // namespace

TEST(ReadingUnification, OptionsTable) {
    struct {
        const char* reading;
        bool hankaku, large, noSpaces;
        const char* result;
    } cases[] = {
        {"やまな", false, false, false, "ヤマナ"},   {"ﾔﾏﾅ", false, false, false, "ヤマナ"},
        {"やまな", true, false, false, "ﾔﾏﾅ"},       {"ﾔﾏﾅ", true, false, false, "ﾔﾏﾅ"},
        {"きょうこ", true, true, false, "ｷﾖｳｺ"},    {"きょうこ", false, true, false, "キョウコ"},
        {"やま　だ ろう", false, false, true, "ヤマダロウ"},
    };
    for (auto& c : cases)
        EXPECT_EQ(CString(c.result), UnifyReading(c.reading, c.hankaku, c.large, c.noSpaces)) << CString(c.reading);
    CString old;
    // With two entries in the log the first one counts: the result is やまだ, not the "a" of the
    // second line.
    EXPECT_TRUE(ReadingBeforeUnification("(x)に読みをカタカナ変更　[やまだ]を[ヤマダ]に\r\n(y)に読みをカタカナ変更　[a]を[b]に\r\n", old));
    EXPECT_EQ(CString("やまだ"), old);
    // An entry whose bracket is never closed yields no reading, rather than the rest of the text.
    EXPECT_FALSE(ReadingBeforeUnification("(x)に読みをカタカナ変更　[やまだ", old));
}

TEST_F(ShellCommands, UnifyReadingsLogsEachChangeAndUndoRestores) {
    Debtor("1.CUS", 1, "山田", "やまだ", "");
    Debtor("A/2.CUS", 2, "川田", "カワダ", "");
    list.BuildDebtorList(data.Path(), nullptr, false);
    Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("債務者の読みの統一"), d.Caption());
        EXPECT_FALSE(d.IsEnabled(CYomiOption::IDC_HIRAGANA));
        d.Click(IDOK);
    });
    OnUnifyReadings(list, lock, nullptr);
    auto a = Read("1.CUS"), b = Read("A/2.CUS");
    EXPECT_EQ(CString("ヤマダ"), a->Yomi);
    // The line keeps the old reading in its first brackets, the form ReadingBeforeUnification
    // parses in the test above.
    EXPECT_NE(a->caseLog.Find("読みをカタカナ変更　[やまだ]を[ヤマダ]に"), -1);
    EXPECT_TRUE(b->caseLog.IsEmpty());  // already in the target form: no line

    // The undo runs twice because a second one must do no harm: やまだ, already restored, stays, and
    // カワダ, which was never changed, stays in both rounds.
    for (int round = 0; round < 2; ++round) {
        Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(CYomiOption::IDC_UNDO); });
        OnUnifyReadings(list, lock, nullptr);
        EXPECT_EQ(CString("やまだ"), Read("1.CUS")->Yomi);
        EXPECT_EQ(CString("カワダ"), Read("A/2.CUS")->Yomi);
    }
}

TEST_F(ShellCommands, PersonInChargeRenameReachesUnreadFolders) {
    Debtor("1.CUS", 1, "甲", "", "田中・佐藤");
    // The same name twice in one field shows how far the replacement goes: only the first match
    // changes, giving 鈴木・田中.
    Debtor("A/2.CUS", 2, "乙", "", "田中・田中");
    Debtor("3.CUS", 3, "丙", "", "鈴木");
    list.BuildDebtorList(data.Path(), nullptr, false);
    // An empty name is told in the dialog, which stays open on it.
    Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        // The refused OK leaves the dialog open, so the script has to end it itself for the
        // command to return.
        d.End(IDCANCEL);
    });
    OnChangePersonInCharge(list, lock, nullptr);
    // Both boxes were empty, yet the message is about the old name: that one is checked first. The
    // next script fills it in to reach the message about the new name.
    EXPECT_EQ(CString("以前の担当者名が入力されていません"), Ui().LastMessageBoxText());
    Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
        d.SetText(CChangeTantou::IDC_OLD, "田中");
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.End(IDCANCEL);
    });
    OnChangePersonInCharge(list, lock, nullptr);
    EXPECT_EQ(CString("新しい担当者名が入力されていません"), Ui().LastMessageBoxText());
    Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("担当者名の変更"), d.Caption());
        d.SetText(CChangeTantou::IDC_OLD, "田中");
        d.SetText(CChangeTantou::IDC_NEW, "鈴木");
        d.Click(IDOK);
    });
    OnChangePersonInCharge(list, lock, nullptr);
    EXPECT_EQ(CString("鈴木・佐藤"), Read("1.CUS")->staffInCharge);
    EXPECT_EQ(CString("鈴木・田中"), Read("A/2.CUS")->staffInCharge);
    EXPECT_EQ(CString("鈴木"), Read("3.CUS")->staffInCharge);
}

// A name of spaces only (half or full width) names nobody: told in its box as an empty one is, the
// dialog kept open on it; no case changes (the first space of "田中 太郎" is no one's name).
TEST_F(ShellCommands, PersonInChargeNamesOfSpacesOnlyAreTold) {
    Debtor("1.CUS", 1, "甲", "", "田中 太郎");
    list.BuildDebtorList(data.Path(), nullptr, false);
    const struct {
        const char* oldName;
        const char* newName;
        const char* message;
    } cases[] = {{" ", "鈴木", "以前の担当者名が入力されていません"},
                 {"　", "鈴木", "以前の担当者名が入力されていません"},
                 {"田中", "  ", "新しい担当者名が入力されていません"},
                 {"田中", "　 ", "新しい担当者名が入力されていません"}};
    for (const auto& c : cases) {
        // Starts as false so that the check after the command also fails when the dialog never
        // came up.
        bool open = false;
        Ui().OnDialog(CChangeTantou::IDD, [&](CDialogDriver& d) {
            d.SetText(CChangeTantou::IDC_OLD, c.oldName);
            d.SetText(CChangeTantou::IDC_NEW, c.newName);
            d.Click(IDOK);
            open = !d.Dialog().IsEnded();
            if (!open) return;
            // The refused names stay in their boxes exactly as typed, spaces included, and are not
            // trimmed.
            EXPECT_EQ(CString(c.oldName), d.Text(CChangeTantou::IDC_OLD));
            EXPECT_EQ(CString(c.newName), d.Text(CChangeTantou::IDC_NEW));
            d.End(IDCANCEL);
        });
        OnChangePersonInCharge(list, lock, nullptr);
        EXPECT_TRUE(open) << c.oldName << "|" << c.newName;
        EXPECT_EQ(CString(c.message), Ui().LastMessageBoxText());
        EXPECT_EQ(CString("田中 太郎"), Read("1.CUS")->staffInCharge);
    }
}

// The rewrites of every case meet 乙 in a folder never opened while another PC holds it: whether the
// clerk gives up or opens it read-only, its file and the list's copy stay as they were and the end
// names 乙 as left unchanged.
TEST_F(ShellCommands, RewritesOfEveryCaseNameACaseAnotherPcHolds) {
    Debtor("1.CUS", 1, "甲", "こう", "田中");
    Debtor("A/2.CUS", 2, "乙", "おつ", "田中");
    const struct {
        const char* command;
        std::function<void()> run;
        // Picks the field this command rewrites, so one loop can compare the file and the list's
        // record for both commands.
        std::function<CString(const CCust&)> field;
        const char* left;
    } rows[] = {
        {"担当者名の変更",
         [&] {
             Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
                 d.SetText(CChangeTantou::IDC_OLD, "田中");
                 d.SetText(CChangeTantou::IDC_NEW, "鈴木");
                 d.Click(IDOK);
             });
             OnChangePersonInCharge(list, lock, nullptr);
         },
         [](const CCust& c) { return c.staffInCharge; }, "担当者名"},
        {"読みの統一",
         [&] {
             Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             OnUnifyReadings(list, lock, nullptr);
         },
         [](const CCust& c) { return c.Yomi; }, "読み"},
    };
    for (const auto& row : rows) {
        for (int answer : {(int)CCustLock::answerCancel, (int)CCustLock::answerReadOnly}) {
            SCOPED_TRACE(CString(row.command) + (answer == CCustLock::answerCancel ? " キャンセル" : " 読取専用で開く"));
            // The list is built anew for each answer, so 乙's folder is once more one that was
            // never opened. 甲 is rewritten in a command's first run and has nothing left to change
            // in its second.
            list.ClearDebtorList();
            list.BuildDebtorList(data.Path(), nullptr, false);
            const CString before = row.field(*Read("A/2.CUS"));
            CFile elsewhere;
            // This open handle plays the other PC: while it denies writing, the command cannot
            // take the case for itself and has to ask.
            ASSERT_TRUE(elsewhere.Open(data.Path("A/2.CUS"), CFile::modeWrite | CFile::shareDenyWrite));
            services.askWhenHeld = [answer](const CString&) { return answer; };
            // Forgets the boxes of the run before, so the last message read below can only come
            // from this command.
            Ui().Reset();
            row.run();
            elsewhere.Close();
            services.askWhenHeld = nullptr;
            EXPECT_EQ(row.field(*Read("A/2.CUS")), before);
            // A record read by its head alone is passed over, since the field compared may not
            // have been read into it. One that was read whole must still hold the old value.
            for (INT_PTR i = 0; i < list.custList.GetSize(); ++i)
                if (list.custList[i]->Name == "乙" && !list.custList[i]->IsHeaderOnly()) {
                    EXPECT_EQ(row.field(*list.custList[i]), before);
                }
            // The whole text is compared, so the message must name 乙 alone; 甲 listed beside it
            // would fail.
            EXPECT_EQ(Ui().LastMessageBoxText(),
                      CString("次の債務者は他のPCで使用中などのため、") + row.left + "を変更していません。\n乙");
        }
    }
}

// A damaged case file in a folder never opened: the rewrite of every case that meets it names it, as
// a file the list could not read is named at the start (read head-only by the list, it is named as
// left out; read in full, the reader names it).
TEST_F(ShellCommands, RewritesOfEveryCaseNameADamagedFileOfAFolderNeverOpened) {
    Debtor("1.CUS", 1, "甲", "こう", "田中");
    Debtor("A/2.CUS", 2, "乙", "おつ", "田中");
    {
        // The inner block closes the stream, so the bytes are on the disk before a command reads
        // the folder.
        std::ofstream damaged(ToNativePath(data.Path("A/3.CUS")), std::ios::binary);
        damaged << "not a case";
    }
    const CString damaged = data.Path("A/3.CUS");
    const struct {
        const char* command;
        std::function<void(CDebtorList&)> run;
        CString told;
    } rows[] = {
        {"担当者名の変更",
         [&](CDebtorList& debtors) {
             Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
                 d.SetText(CChangeTantou::IDC_OLD, "田中");
                 d.SetText(CChangeTantou::IDC_NEW, "鈴木");
                 d.Click(IDOK);
             });
             OnChangePersonInCharge(debtors, lock, nullptr);
         },
         "次の債務者ファイルが読み込めないため、処理の対象から外しました。\n" + damaged},
        {"読みの統一",
         [&](CDebtorList& debtors) {
             Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             OnUnifyReadings(debtors, lock, nullptr);
         },
         "次の債務者ファイルが読み込めません。\n" + damaged + ":ファイルの内容が正しくありません。"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        // A new list for each command makes folder A unread again, so the second command meets the
        // damaged file for itself instead of finding it already dealt with.
        CDebtorList debtors;
        services.custList = &debtors.custList;
        debtors.BuildDebtorList(data.Path(), nullptr, false);
        // Cleared after the list is built, so only what the command itself says is counted.
        Ui().Reset();
        row.run(debtors);
        std::vector<CString> texts;
        for (const auto& box : Ui().MessageBoxes()) texts.push_back(box.text);
        // Comparing all the boxes at once proves that the file is named exactly once and that
        // nothing else is said.
        EXPECT_EQ(texts, std::vector<CString>{row.told});
        // The list made in this round is about to go out of scope, so the services must stop
        // pointing into it first.
        services.custList = &list.custList;
    }
}

TEST_F(ShellCommands, BatchWindowAsksAbove300Records) {
    for (int i = 0; i < 301; ++i) list.custList.Add(new CCust);
    int shown = 0;
    // Counts the openings in place of showing the window; TearDown puts the program's own hook
    // back.
    ShellHooks().runBatchWindow = [&](CWnd*, CCustPtrArray&) { ++shown; };
    Ui().AnswerMessageBox(IDNO);
    OnBatchProcessing(list, nullptr);
    EXPECT_EQ(0, shown);
    EXPECT_EQ(CString("表示されるまで時間がかかる場合があります。\n一括処理を実行しますか？"), Ui().LastMessageBoxText());
    // The array holds plain pointers, so the record is freed before its entry is removed. That
    // leaves exactly 300 records, the largest number that opens without a question.
    delete list.custList[300];
    list.custList.RemoveAt(300);
    OnBatchProcessing(list, nullptr);
    EXPECT_EQ(1, shown);
    // Still the one box from the first call: the second call asked nothing.
    EXPECT_EQ(1u, Ui().MessageBoxes().size());
}

TEST_F(ShellCommands, HelpPagesAndTheDesktopOpener) {
    std::vector<CString> opened;
    // The fixture restores only the shell hooks, so this test has to put the search hooks back
    // itself. The replacement also refers to a local variable and must not outlive the test.
    CSearchHooks saved = SearchHooks();
    SearchHooks().openWithDesktop = [&](const CString& t) {
        opened.push_back(t);
        return true;
    };
    OpenHelpPage("/velto4/help/content.htm");
    CSettingsStore::Instance().WriteProfileString("env", "HelpServer", "https://help.example.org/");
    OpenHelpPage("/velto4/support.htm");
    // A server address that is not a web address opens nothing, which is why three calls leave
    // only two entries below.
    CSettingsStore::Instance().WriteProfileString("env", "HelpServer", "file:///etc");
    OpenHelpPage("/velto4/support.htm");
    SearchHooks() = saved;
    EXPECT_EQ((std::vector<CString>{"https://www.example.jp/velto4/help/content.htm",
                                    "https://help.example.org/velto4/support.htm"}),
              opened);

    WriteBytes(data / "memo.txt", "x");
    // A web address passes with its scheme in either case, but needs a host and no blank in it.
    // Other schemes are refused. A plain path passes only for an existing file, so a missing file
    // and the folder itself are both refused.
    struct {
        CString target;
        bool openable;
    } cases[] = {
        {"https://example.jp/a", true}, {"HTTP://example.jp", true},   {"http://", false},
        {"http://a b", false},          {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {data.Path("memo.txt"), true},  {data.Path("none.txt"), false}, {data.Path(), false},
    };
    for (auto& c : cases) EXPECT_EQ(c.openable, IsOpenableTarget(c.target)) << c.target;
}

TEST(SmallDialogs, FolderNameAndFileProperties) {
    CCreateFolder folder;
    Ui().OnDialog(CCreateFolder::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("フォルダの作成"), d.Caption());
        d.SetText(CCreateFolder::IDC_NAME, "令和6年");
        d.Click(IDOK);
    });
    ASSERT_EQ(IDOK, folder.DoModal());
    EXPECT_EQ(CString("令和6年"), folder.folderName);

    CFileProperty prop;
    // The fields are filled before the dialog is shown, as its boxes take their text from them.
    prop.fileName = "1A2B.CUS";
    prop.size = "1,024 バイト";
    Ui().OnDialog(CFileProperty::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(CString("ファイルのプロパティ"), d.Caption());
        EXPECT_EQ(CString("1A2B.CUS"), d.Text(CFileProperty::IDC_NAME));
        EXPECT_EQ(CString("1,024 バイト"), d.Text(CFileProperty::IDC_SIZE));
        d.Click(IDOK);
    });
    EXPECT_EQ(IDOK, prop.DoModal());
}

// ---------------------------------------------------------------------------------------------

#include <cstdlib>

#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "app/search/SearchDlg.h"
#include "controls/ControlServices.h"
#include "core/File.h"

TEST(ShellMenu, SearchFromTheMainFrameSelectsTheChosenDebtor) {
    const std::string root = testing::TempDir() + "velto_app_search_menu";
    // Starts from an empty folder tree, so files left by an earlier run cannot add debtors to the
    // list.
    std::system(("rm -rf '" + root + "' && mkdir -p '" + root + "/prog/DATA' '" + root + "/config'").c_str());
    SetProgramFolderForTest((root + "/prog").c_str());
    CSettingsStore::Instance().SetFolder(root + "/config");
    CSettingsStore::Instance().WriteProfileString("env", "SCH", (root + "/home/SCH").c_str());
    // The ids are the file names read as hexadecimal: 0x31 goes with 31.CUS and 0x32 with 32.CUS.
    for (int id : {0x31, 0x32}) {
        CCust c;
        c.ID = id;
        c.Name = id == 0x31 ? "山田太郎" : "川田花子";
        c.SetStage(1);
        c.filePath = CString((root + "/prog/DATA/").c_str()) + (id == 0x31 ? "31.CUS" : "32.CUS");
        ASSERT_TRUE(c.SaveToFile());
    }
    CEnv user;  // not the first run: the menu's commands find the start-up steps asking nothing
    user.Name = "山田一郎";
    ASSERT_TRUE(user.SaveArchive((root + "/prog/USER.ENV").c_str()));
    {
        // The program lives in its own block so that it is gone before the program and settings
        // folders are put back below.
        CVeltoApp app;
        char prog[] = "velto", m[] = "/m";
        char* argv[] = {prog, m};
        app.SetCommandLine(2, argv);
        ASSERT_TRUE(app.InitInstance());
        auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        EXPECT_NE(ControlServices().debtorPicker, nullptr);
        for (UINT id : {ID_SEARCH, ID_MEMO_LIST, ID_BATCH, ID_DOC_ASSIGN, ID_UNIFY_READINGS, ID_CHANGE_TANTOU,
                        ID_HELP_CONTENTS, ID_HELP_SEARCH, ID_SUPPORT_PAGE})
            EXPECT_NE(FindAppCommand(id), nullptr) << id;
        Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
            d.Check(1027);
            d.SetText(1093, "川田");
            d.Click(IDOK);
        });
        // Both scripts are registered before the command is sent, because the results window opens
        // from within the same command as the search dialog.
        Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) {
            auto& r = static_cast<CSearchResult&>(d.Dialog());
            ASSERT_EQ(1, r.resultList.GetSize());
            // The only result stands in grid row 1, not row 0. The window is then left by Cancel,
            // and the debtor chosen in it must still end up selected in the main list.
            r.grid.SetSelRow(1);
            d.Click(IDCANCEL);
        });
        frame->SendMessage(WM_COMMAND, ID_SEARCH);
        // Lets messages still waiting in the queue run before the view is examined.
        CUiDriver::Pump();
        auto* view = dynamic_cast<CVeltoView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        CListCtrl& list = view->GetListCtrl();
        // Stays at -1 when no row is selected, which the check after the loop reports before the
        // row's text is read.
        int selected = -1;
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) selected = i;
        ASSERT_GE(selected, 0);
        EXPECT_EQ(CString("川田花子"), list.GetItemText(selected, 0));
        frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
        app.ExitInstance();
        CUiDriver::Pump();
    }
    SetProgramFolderForTest("");
    CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
}
