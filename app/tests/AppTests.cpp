// Start-up of the main program: switches, single instance, folders, the main window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "core/File.h"
#include "core/NamedMutex.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/HensaiPlan.h"
#include "model/AppServices.h"
#include "online/AutoVersionUp.h"
#include "gui/WinApp.h"
#include "testing/UiInput.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceCounter.h"
#include "workflows/billing/DepositReconcile.h"
#include "workflows/billing/dialogs/KeshikomiDlg.h"
#include "workflows/billing/dialogs/MenuMain.h"

namespace {

class AppStart : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testing::TempDir() + "velto_app_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + m_root + "' && mkdir -p '" + m_root + "/prog' '" + m_root + "/config'").c_str());
        SetProgramFolderForTest((m_root + "/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root + "/config");
        // The schedule folder defaults to the home folder: keep it inside the test's folder.
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root + "/home/SCH").c_str());
    }
    void TearDown() override {
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    void Args(CVeltoApp& app, std::initializer_list<const char*> args) {
        std::vector<char*> argv;
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        app.SetCommandLine((int)argv.size(), argv.data());
    }
    // A USER.ENV of a user who ran the program before, in folder.
    static void SaveUserFileIn(const std::string& folder, const char* name) {
        SetAppServices(nullptr);
        UserEnv().env.Name = name;
        UserEnv().current = 0;
        CAppFolders saved = AppFolders();
        AppFolders().otherFolder = folder.c_str();
        ASSERT_TRUE(UserEnv().SaveUserFile());
        AppFolders() = saved;
        UserEnv().env.Name.Empty();
    }
    std::string m_root;
};

}  // namespace

TEST_F(AppStart, SwitchesAreReadFromSlashOrDash) {
    CVeltoApp app;
    Args(app, {"velto", "-s", "/x", "m", "/q"});
    app.ScanCommandLine();
    EXPECT_FALSE(app.m_bSwitchM);
    EXPECT_TRUE(app.m_bSwitchS);
    EXPECT_TRUE(app.m_bSwitchX);
}

TEST_F(AppStart, FoldersDefaultBelowTheProgramAndAreCreated) {
    CVeltoApp app;
    CSettingsStore::Instance().WriteProfileString("env", "DOC", (m_root + "/docs\\").c_str());
    app.ReadFolders();
    CString prog = GetProgramFolder();
    // One form of path on screen: "/" throughout.
    EXPECT_EQ(app.m_strData, prog + "/DATA");
    EXPECT_EQ(app.m_strTemplate, prog + "/TEMPLATE");
    EXPECT_EQ(app.m_strOther, prog);
    EXPECT_EQ(app.m_strSchShare, prog + "/SCH_SHARE");
    EXPECT_EQ(app.m_strDoc, CString((m_root + "/docs").c_str()));  // trailing separator removed
    EXPECT_TRUE(app.MakeFolders());
    for (const char* sub : {"/prog/DATA", "/prog/SCH_SHARE", "/docs", "/home/SCH"})
        EXPECT_TRUE(IsDirectory((m_root + sub).c_str())) << sub;
    EXPECT_FALSE(IsDirectory((m_root + "/prog/TEMPLATE").c_str()));  // neither tested nor made
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

TEST_F(AppStart, FoldersStoredByOlderRunsAreShownInOneForm) {
    CString prog = GetProgramFolder();
    CSettingsStore::Instance().WriteProfileString("env", "DATA", prog + "\\DATA");
    CSettingsStore::Instance().WriteProfileString("env", "TEMPLATE", prog + "\\表\\TEMPLATE");
    CSettingsStore::Instance().WriteProfileString("env", "DOC", "D:\\文書");
    CVeltoApp app;
    app.ReadFolders();
    EXPECT_EQ(app.m_strData, prog + "/DATA");
    // 表 ends in the byte 0x5C: it stays one character.
    EXPECT_EQ(app.m_strTemplate, prog + "/表/TEMPLATE");
    // A Windows folder the user chose stays as typed.
    EXPECT_EQ(app.m_strDoc, CString("D:\\文書"));
}

namespace {
// HOME pointed into the test's folder while a test runs.
struct HomeFolderForTest {
    explicit HomeFolderForTest(const std::string& home) {
        if (const char* h = getenv("HOME")) saved = h, had = true;
        setenv("HOME", home.c_str(), 1);
    }
    ~HomeFolderForTest() {
        if (had) setenv("HOME", saved.c_str(), 1);
        else unsetenv("HOME");
    }
    std::string saved;
    bool had = false;
};
}  // namespace

// The private schedule is each PC's own, as drive C was: by default, and for a stored "C:\SCH", it
// lies in this user's home folder, never beside the program that several PCs may start from one
// shared folder. A folder the clerk chose stays as chosen.
TEST_F(AppStart, ThePrivateScheduleFolderIsThisPcsOwn) {
    HomeFolderForTest home(m_root + "/home");
    const CString own = (m_root + "/home/SCH").c_str();
    const CString prog = GetProgramFolder();
    // Earlier runs put the folder beside the program and wrote it back at every OK of the options.
    const CString besideProgram = prog + "/SCH", besideProgramStoredOlder = prog + "\\SCH\\";
    struct Case {
        const char* stored;  // nullptr: nothing stored
        CString expected;
    } cases[] = {
        {nullptr, own},
        {"C:\\SCH", own},
        {"c:\\sch", own},
        {besideProgram, own},
        {besideProgramStoredOlder, own},
        {"/srv/share/SCH", "/srv/share/SCH"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        const std::string config = m_root + "/config-" + std::to_string(&c - cases);
        std::filesystem::create_directories(config);
        CSettingsStore::Instance().SetFolder(config);
        if (c.stored) CSettingsStore::Instance().WriteProfileString("env", "SCH", c.stored);
        CVeltoApp app;
        app.ReadFolders();
        EXPECT_EQ(app.m_strSch, c.expected);
    }
}

// A run that kept the private schedule beside the program: its items come to this PC's own folder
// at the start while that folder holds no schedule yet, and never over one it holds.
TEST_F(AppStart, APrivateScheduleBesideTheProgramIsTakenOverOnce) {
    HomeFolderForTest home(m_root + "/home");
    std::system(("mkdir -p '" + m_root + "/prog/SCH' '" + m_root + "/home/SCH'").c_str());
    WriteBytes(m_root + "/prog/SCH/local.sch", "beside the program");
    CVeltoApp app;
    app.ReadFolders();
    app.TakeOverPrivateScheduleBesideProgram();
    EXPECT_EQ(ReadBytes(m_root + "/home/SCH/local.sch"), "beside the program");
    WriteBytes(m_root + "/prog/SCH/local.sch", "written later by another PC");
    app.TakeOverPrivateScheduleBesideProgram();
    EXPECT_EQ(ReadBytes(m_root + "/home/SCH/local.sch"), "beside the program");
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

TEST_F(AppStart, FolderThatCannotBeMadeIsReportedOnce) {
    std::system(("touch '" + m_root + "/blocker'").c_str());
    CSettingsStore::Instance().WriteProfileString("env", "DOC", (m_root + "/blocker/DOC").c_str());
    CSettingsStore::Instance().WriteProfileString("env", "SCH_SHARE", (m_root + "/blocker/SHARE").c_str());
    CVeltoApp app;
    app.ReadFolders();
    EXPECT_FALSE(app.MakeFolders());
    ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              CString("フォルダが作成できませんでした\n補助メニュー・オプション・全般・フォルダで指定されたフォルダを作成してください\n"));
}

TEST_F(AppStart, SecondInstanceEndsAtOnceWithoutMessage) {
    CNamedMutex other;
    ASSERT_TRUE(other.Create("Veltora Ver 4.0"));
    CVeltoApp app;
    Args(app, {"velto"});
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    EXPECT_FALSE(IsDirectory((m_root + "/prog/DATA").c_str()));  // nothing else was done
}

// A click on the list before the start-up steps ran waits for them: what they ask comes up first,
// and the click then reaches the list and is not lost.
TEST_F(AppStart, AClickBeforeTheStartUpStepsWaitsForThemAndIsNotLost) {
    for (int i = 0; i < 3; ++i) {
        CCust c;
        c.ID = 0x1A + i;
        c.Name = CString::Printf("債務者%d", i);
        c.SetStage(1);
        c.filePath = (m_root + "/prog/DATA/" + std::to_string(i + 1) + "A.CUS").c_str();
        std::system(("mkdir -p '" + m_root + "/prog/DATA'").c_str());
        ASSERT_TRUE(c.SaveToFile());
    }
    SaveUserFileIn(m_root + "/prog", "山田一郎");
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kExtNoUpdateCheck);
    // Started with Ctrl held: every start-up step is announced in a message.
    AfxSetKeyHeldForTest(VK_CONTROL, true);
    CVeltoApp app;
    Args(app, {"velto", "/m"});
    const bool started = app.InitInstance();
    AfxSetKeyHeldForTest(VK_CONTROL, false);
    ASSERT_TRUE(started);
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CVeltoView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsStartupPending());
    CUiDriver::Pump();
    CListCtrl& list = view->GetListCtrl();
    ASSERT_GE(list.GetItemCount(), 3);
    CRect row;
    list.GetItemRect(2, &row, LVIR_BOUNDS);
    const size_t before = CUiDriver::Instance().MessageBoxes().size();
    UiInput::Mouse(&list, MouseAction::Press, CPoint(row.left + 40, row.CenterPoint().y));
    // The steps ran and told what they do before the click went on.
    EXPECT_FALSE(view->IsStartupPending());
    EXPECT_GT(CUiDriver::Instance().MessageBoxes().size(), before);
    UiInput::Mouse(&list, MouseAction::Release, CPoint(row.left + 40, row.CenterPoint().y));
    EXPECT_TRUE(list.GetItemState(2, LVIS_SELECTED) != 0) << "the click was lost";
    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.ExitInstance(), 0);
    CUiDriver::Pump();
}

TEST_F(AppStart, MainWindowShowsTheDebtorListAndQuitsFromItsMenu) {
    CNamedMutex other;
    ASSERT_TRUE(other.Create("Veltora Ver 4.0"));
    // Two debtors and a sub-folder in DATA, written by the case model.
    std::system(("mkdir -p '" + m_root + "/prog/DATA/sub'").c_str());
    auto debtor = [this](const char* rel, int id, const char* name, const char* number, const char* log) {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.NumberID = number;
        c.staffInCharge = "鈴木";
        c.SetStage(1);
        c.AddLogLine(log);
        c.filePath = (m_root + "/prog/DATA/" + rel).c_str();
        ASSERT_TRUE(c.SaveToFile());
    };
    debtor("copy.CUS", 0x1A, "山田太郎", "2024-0001", "受任通知を発送");
    debtor("sub/2B.CUS", 0x2B, "佐藤花子", "2024-0002", "債権調査中");
    // The last transfer file left the first case out, by the name its file had then.
    std::ofstream(m_root + "/prog/DATA/TRANSFER.OUT", std::ios::binary) << "copy.CUS\r\n";
    // Not the first run (USER.ENV exists), and no update check: the start-up steps ask nothing.
    SaveUserFileIn(m_root + "/prog", "山田一郎");
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kExtNoUpdateCheck);
    CVeltoApp app;
    Args(app, {"velto", "/m"});  // /m skips the single-instance check
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The start-up steps run here, at a point of this test, not whenever a slow machine lets their
    // timer fire inside a later wait (the picture below waits for the window to be drawn).
    auto* startView = dynamic_cast<CVeltoView*>(frame->GetActiveView());
    ASSERT_NE(startView, nullptr);
    ASSERT_TRUE(startView->IsStartupPending());
    startView->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    EXPECT_FALSE(startView->IsStartupPending());
    EXPECT_FALSE(AfxIsQuitPosted());
    EXPECT_EQ(UserEnv().env.Name, CString("山田一郎"));
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());
    EXPECT_EQ(frame->GetWindowText(), CString("Veltora"));  // the document has an empty title
    CString exitText;
    frame->GetMenu()->GetMenuString(ID_APP_EXIT, exitText, MF_BYCOMMAND);
    EXPECT_EQ(exitText, CString("Veltoraの終了(&X)"));
    auto* view = dynamic_cast<CVeltoView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CListCtrl& list = view->GetListCtrl();
    const char* expected[] = {"債務者名", "管理番号", "確認", "担当者", "種別", "受任日", "締切日", "備考"};
    const int widths[] = {160, 90, 50, 90, 90, 90, 90, 240};
    ASSERT_EQ(list.GetColumnCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(list.GetColumnText(i), CString(expected[i]));
        if (i < 7) {
            EXPECT_EQ(list.GetColumnWidth(i), widths[i]);  // the last one fills the window
        }
    }
    ASSERT_EQ(list.GetItemCount(), 2);
    int folderRow = list.GetItemText(0, 0) == CString("sub") ? 0 : 1;
    EXPECT_EQ(list.GetItemText(folderRow, 0), CString("sub"));
    EXPECT_EQ(list.GetItemText(1 - folderRow, 0), CString("山田太郎"));
    // A case the list knows by its head shows its number and the person in charge all the same, read
    // for the rows in view; the entry stays one known by its head.
    EXPECT_EQ(list.GetItemText(1 - folderRow, 1), CString("2024-0001"));
    EXPECT_EQ(list.GetItemText(1 - folderRow, 3), CString("鈴木"));
    EXPECT_TRUE(static_cast<CCust*>(view->ItemOfRow(1 - folderRow)->record)->IsHeaderOnly());
    EXPECT_NE(list.GetItemText(1 - folderRow, 7).Find("受任通知を発送"), -1);
    EXPECT_TRUE(PathExists((m_root + "/prog/DATA/1A.CUS").c_str()));  // canonical name
    {
        // The record of the transfer files follows the case to that name.
        std::ifstream in(m_root + "/prog/DATA/TRANSFER.OUT", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1A.CUS\r\n");
    }
    view->OnToggleItem(view->ItemOfRow(folderRow));  // open the folder: its debtor follows it, one level deeper
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(folderRow + 1, 0), CString("佐藤花子"));
    EXPECT_EQ(list.GetItemText(folderRow + 1, 1), CString("2024-0002"));  // a row a folder opened
    EXPECT_EQ(view->ItemOfRow(folderRow + 1)->level, 2);
    EXPECT_EQ(DebtorAccess().custList->GetSize(), 2);
    // A whole-list load (as a search makes) reads each case in full: its row shows what was read,
    // without 最新の状態に更新, and the selection stays.
    view->SelectRow(folderRow + 1);
    frame->m_debtors.LoadAllDebtors(FALSE);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1 - folderRow + (folderRow == 0 ? 1 : 0), 1), CString("2024-0001"));
    EXPECT_EQ(list.GetItemText(folderRow + 1, 1), CString("2024-0002"));
    EXPECT_EQ(list.GetItemText(folderRow + 1, 3), CString("鈴木"));
    EXPECT_EQ(list.GetItemState(folderRow + 1, LVIS_SELECTED), LVIS_SELECTED);

    SetProgramFolderForTest("");
    std::string png = std::string(GetProgramFolder().GetString()) + "/mainframe.png";
    EXPECT_TRUE(CUiDriver::SaveWindowImage(frame, png.c_str())) << png;

    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.ExitInstance(), 0);
    CUiDriver::Pump();
}

TEST(AppOptions, CondPiecesWithoutEmptyOnes) {
    struct Case {
        const char* cond;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"東京都", {"東京都"}},
        {"東京都,,大阪府,", {"東京都", "大阪府"}},
        {",神奈川県", {"神奈川県"}},
    };
    for (const Case& c : cases) {
        CStringArray out;
        SplitCond(c.cond, out);
        std::vector<std::string> got;
        for (int i = 0; i < out.GetSize(); ++i) got.push_back((const char*)out[i]);
        EXPECT_EQ(got, c.pieces) << c.cond;
    }
}

// A deposit may come from any debtor of the office: one in a folder kept out of bulk work, which
// nobody opened in the tree and the bulk window therefore never read, is found and posted.
TEST_F(AppStart, ReconciliationFindsADebtorInAFolderNeverOpened) {
    ASSERT_TRUE(std::filesystem::create_directories(ToNativePath((m_root + "/prog/DATA/保留/2024").c_str())));
    auto debtor = [this](const char* rel, int id, const char* name, const char* number) {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.NumberID = number;
        c.SetStage(1);
        c.Demand.extendedBilling = 1;
        c.Demand.hasFeePlan = 1;
        c.Demand.PayDay = "末";
        auto* plan = new CHensaiPlan;
        plan->startYear = 2024;
        plan->startMonth = 1;
        plan->state = CHensaiPlan::stateSettled;
        for (int i = 0; i < 6; ++i) plan->monthAmounts.Add(10000), plan->monthFlags.Add(0);
        plan->amount = 60000;
        plan->times = 6;
        c.Demand.plans.Add(plan);
        CInvoiceCounter counter((m_root + "/prog").c_str(), 1);
        ASSERT_NE(CreateMonthlyBill(c, CDate(2024, 3, 1), CDate(2024, 3, 1), counter), nullptr);
        c.filePath = (m_root + "/prog/DATA/" + rel).c_str();
        ASSERT_TRUE(c.SaveToFile());
    };
    debtor("1A.CUS", 0x1A, "一括一郎", "0001001");
    debtor("保留/2024/3C.CUS", 0x3C, "保留三郎", "0001003");
    const std::string statement = m_root + "/statement.csv";
    WriteBytes(statement, "2,0001,20240311,20240311,1,11,10000,0,,,,,,0000001003,ﾎﾘｭｳ ｻﾌﾞﾛｳ,,,,,\r\n");
    SaveUserFileIn(m_root + "/prog", "山田一郎");
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kExtNoUpdateCheck);
    CSettingsStore::Instance().WriteProfileString("env", "Exclude", "処理済,保留");
    CSettingsStore::Instance().WriteProfileString("env", "CsvOut", m_root.c_str());
    CVeltoApp app;
    Args(app, {"velto", "/m"});
    ASSERT_TRUE(app.InitInstance());
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    auto* view = dynamic_cast<CVeltoView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    CUiDriver& ui = CUiDriver::Instance();
    CString waiting, status, again;
    int bulkRows = -1;
    ui.OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        auto& bulk = static_cast<CMenuMain&>(d.Dialog());
        bulkRows = (int)bulk.Debtors().size();
        ui.OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
            auto& keshikomi = static_cast<CKeshikomiDlg&>(k.Dialog());
            for (int row = 1; row < keshikomi.WaitingGrid().rows; ++row) {
                keshikomi.WaitingGrid().SetRow(row);
                keshikomi.WaitingGrid().SetCol(0);
                waiting += keshikomi.WaitingGrid().GetText() + ";";
            }
            ui.AnswerFileDialog(statement.c_str());
            k.Click(CKeshikomiDlg::IDC_LOAD);
            k.Click(CKeshikomiDlg::IDC_EXECUTE);
            keshikomi.DataGrid().SetRow(1);
            keshikomi.DataGrid().SetCol(4);
            status = keshikomi.DataGrid().GetText();
            k.Click(IDOK);
        });
        auto* page = dynamic_cast<CMenuPage1*>(bulk.CurrentPage());
        ASSERT_NE(page, nullptr);
        CDialogDriver(*page).Click(CMenuPage1::IDC_RECONCILE);
        // The same statement loaded again in a new run: its deposit is on the case already.
        ui.OnDialog(CKeshikomiDlg::IDD, [&](CDialogDriver& k) {
            auto& keshikomi = static_cast<CKeshikomiDlg&>(k.Dialog());
            ui.AnswerFileDialog(statement.c_str());
            k.Click(CKeshikomiDlg::IDC_LOAD);
            k.Click(CKeshikomiDlg::IDC_EXECUTE);
            keshikomi.DataGrid().SetRow(1);
            keshikomi.DataGrid().SetCol(4);
            again = keshikomi.DataGrid().GetText();
            k.Click(IDOK);
        });
        CDialogDriver(*page).Click(CMenuPage1::IDC_RECONCILE);
        d.Click(IDOK);
    });
    frame->SendMessage(WM_COMMAND, ID_BATCH);
    EXPECT_EQ(bulkRows, 1);  // the bulk window itself keeps to the folders not excluded
    EXPECT_EQ(waiting, CString("一括一郎;保留三郎;"));
    EXPECT_EQ(status, CString("処理済み"));
    CCust posted;
    posted.filePath = (m_root + "/prog/DATA/保留/2024/3C.CUS").c_str();
    ASSERT_TRUE(posted.ReloadIfNewer(true));
    EXPECT_EQ(posted.Demand.receipts.GetSize(), 1);
    EXPECT_EQ(posted.Demand.ledger.GetSize(), 1);
    EXPECT_EQ(again, CString(kDepositAlreadyPosted));
    ASSERT_EQ(ui.MessageBoxes().size(), 1u) << ui.LastMessageBoxText();
    EXPECT_EQ(ui.MessageBoxes()[0].text, CString(kDepositsAlreadyPostedTold) + "ﾎﾘｭｳ ｻﾌﾞﾛｳ 20240311 10,000円\r\n");

    frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(app.ExitInstance(), 0);
    CUiDriver::Pump();
}

TEST_F(AppStart, OptionDefaultsAndStoredValues) {
    CSettingsStore::Instance().WriteProfileInt("env", "DefPay", -1);
    CSettingsStore::Instance().WriteProfileString("env", "OnChu", "");
    CSettingsStore::Instance().WriteProfileInt("env", "PERMISSION", 3);
    CVeltoApp app;
    app.ReadFolders();
    app.ReadOptions();
    EXPECT_EQ(app.m_services.defPay, 525);
    EXPECT_EQ(app.m_nKabaraiRate, 501);
    EXPECT_EQ(app.m_nPermission, 3);
    EXPECT_EQ(app.m_strOnChu, CString(kDefaultOnChu));
    EXPECT_EQ(app.m_strOnChu.GetLength(), 303);
    EXPECT_EQ(app.m_strExclude, CString("処理済"));
    EXPECT_EQ(app.m_services.otherFolder, GetProgramFolder());
}

TEST_F(AppStart, DirtyUserFileIsWrittenAtExitAndUnreadNamesStay) {
    CSettingsStore::Instance().WriteProfileString("env", "user1", "前の名前");
    CVeltoApp app;
    app.ReadFolders();
    app.ReadOptions();
    SetAppServices(&app.m_services);
    UserEnv().env.Name = "見本一郎";
    app.m_services.dirtyMask = 0x1;
    app.SaveDirtyLists();
    app.SaveProfileUsers();
    SetAppServices(nullptr);
    EXPECT_EQ(app.m_services.dirtyMask, 0u);
    EXPECT_TRUE(PathExists((m_root + "/prog/USER.ENV").c_str()));
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "user1", ""), CString("前の名前"));
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("env", "BILL", 0), 1u);
}

TEST_F(AppStart, TemporaryFilesOfKilledSavesAreRemovedAtStart) {
    CVeltoApp app;
    app.ReadFolders();
    ASSERT_TRUE(app.MakeFolders());
    std::string data = m_root + "/prog/DATA";
    std::system(("mkdir -p '" + data + "/sub'").c_str());
    const char* names[] = {"/.00000001.cus.AbC123.tmp", "/sub/.00000002.cus.xYz789.tmp", "/00000003.cus"};
    for (const char* n : names) std::system(("echo x > '" + data + n + "'").c_str());
    // The document a killed run was posting waits beside the user's settings.
    const std::string upload = NativeDirOf(CSettingsStore::Instance().GetFilePath()) + "/velto-upload-AbC123.xml";
    std::system(("echo x > '" + upload + "'").c_str());
    app.RemoveStaleTemporaryFiles();
    EXPECT_FALSE(PathExists(upload.c_str()));
    EXPECT_FALSE(PathExists((data + names[0]).c_str()));
    EXPECT_FALSE(PathExists((data + names[1]).c_str()));
    EXPECT_TRUE(PathExists((data + names[2]).c_str()));  // a debtor file is never touched
}

// The captions the clerk gives buttons go to BUTTON.LST of the settings folder the program uses now:
// a program started again in the same process (each of these tests) keeps them in its own, never in
// the folder of a run before, which may be gone (its exit would ask again and again to save there).
TEST_F(AppStart, RenamedCaptionsGoToTheSettingsFolderInUse) {
    for (const std::string& prog : {m_root + "/progA", m_root + "/progB"}) {
        SCOPED_TRACE(prog);
        std::filesystem::create_directories(prog);
        SetProgramFolderForTest(prog.c_str());
        SaveUserFileIn(prog, "山田一郎");
        CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kExtNoUpdateCheck);
        CSettingsStore::Instance().WriteProfileString("env", "OTHER", prog.c_str());
        CSettingsStore::Instance().WriteProfileString("env", "DATA", (prog + "/DATA").c_str());
        CVeltoApp app;
        Args(app, {"velto", "/m"});
        ASSERT_TRUE(app.InitInstance());
        CDocumentSession* session = DocumentSession();
        ASSERT_NE(session, nullptr);
        // As a command reaches the session.
        session->RefreshHost();
        session->buttons.Rename(455, IDOK, "OK", "決定");
        session->buttons.Refresh();
        EXPECT_FALSE(session->buttons.m_dirty);
        CButtonNameList read(prog.c_str());
        read.Load();
        EXPECT_NE(read.Find(455, IDOK), nullptr);
        CUiDriver::Instance().Reset();
        app.m_pMainWnd->DestroyWindow();
        app.ExitInstance();
        CUiDriver::Pump();
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty()) << CUiDriver::Instance().LastMessageBoxText();
        // The program folder of this run goes before the next run starts.
        std::filesystem::remove_all(prog);
    }
}
