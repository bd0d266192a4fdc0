// The debtor list view, the workflow menu and the frame's menu through the UI test driver, on a
// small DATA folder written by the case model; the sort orders directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "app/AppCommands.h"
#include "app/CheckRetry.h"
#include "app/DataFolder.h"
#include "app/DebtorRows.h"
#include "app/DebtorSort.h"
#include "app/DlgMenu.h"
#include "app/ListWriters.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "exchange/DebtorXml.h"
#include "exchange/XmlUpload.h"
#include "online/HttpFormPost.h"
#include "app/ShellWindows.h"
#include "app/SmallDialogs.h"
#include "app/MainFrame.h"
#include "gui/WndExtras.h"
#include "app/OpenCase.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "app/search/SearchCust.h"
#include "app/search/SearchResult.h"
#include "printing/dialogs/Atena.h"
#include "app/tests/AppFixture.h"
#include "core/CodePage.h"
#include "testing/FullDisk.h"
#include "controls/WindowPlacement.h"
#include "app/options/OptionsApply.h"
#include "workflows/settlement/dialogs/MenuUnforced.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "common/TypedNumber.h"
#include "workflows/common/MenuCommon.h"
#include "online/UpdateList.h"
#include "online/dialogs/MailDialogs.h"
#include "online/tests/Peer.h"
#include "controls/AccountDlg.h"
#include "controls/Prompts.h"
#include "controls/tests/TreeListDriver.h"
#include "core/DesktopOpen.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/NamedMutex.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDo.h"
#include "core/Settings.h"
#include "gui/Bitmap.h"
#include "gui/Menu.h"
#include "gui/Picture.h"
#include "gui/WinApp.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/MasterRecords.h"
#include "model/EveryDebtor.h"
#include "model/Saikens.h"
#include "model/StockItem.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/ListFile.h"
#include "masters/Masters.h"
#include "app/tests/HeadOfficeMerge.h"
#include "workflows/bankruptcy/BankruptcyServices.h"
#include "schedule/dialogs/MonthView.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/ToDoDialogs.h"
#include "schedule/dialogs/ToDoListView.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Sort orders, without windows

struct SortFixture {
    CCustPtrArray list;
    CDataFolderArray root;
    ~SortFixture() {
        for (int i = 0; i < list.GetSize(); ++i) delete list[i];
        for (int i = 0; i < root.GetSize(); ++i) delete root[i];
    }
    CCust* Debtor(const char* name, CDataFolder* parent = nullptr) {
        auto* c = new CCust;
        c->Name = name;
        auto* node = new CDataFolder;
        node->name = name;
        node->parent = parent;
        node->debtorIndex = (int)list.Add(c);
        (parent ? parent->children : root).Add(node);
        return c;
    }
    CDataFolder* Folder(const char* name, bool expanded) {
        auto* node = new CDataFolder;
        node->name = name;
        node->isFolder = TRUE;
        node->expanded = expanded;
        root.Add(node);
        return node;
    }
    // Names in node order (folders as "[name]", their shown children after them).
    std::string Order(const CDataFolderArray& level) const {
        std::string out;
        for (int i = 0; i < level.GetSize(); ++i) {
            if (!out.empty()) out += ",";
            if (level[i]->isFolder) {
                out += "[" + std::string(level[i]->name) + "]";
                if (level[i]->children.GetSize()) out += "(" + Order(level[i]->children) + ")";
            } else {
                out += (const char*)list[level[i]->debtorIndex]->Name;
            }
        }
        return out;
    }
};

}  // namespace

TEST(DebtorSort, KeysAndDirectionsAsTheMenuNamesThem) {
    struct Case {
        DWORD mode;
        const char* expected;
    } cases[] = {
        {0x1000, "あ,い,ん"},   // あいうえお順
        {0x25000, "ん,い,あ"},  // 逆順
        {0x23000, "あ,い,ん"},  // 漢字コード順に (names equal readings here)
        {0xa000, "ん,い,あ"},
        {0x3000, "ん,あ,い"},   // 新しい順: newest registration first
        {0x26000, "い,あ,ん"},  // 古い順
        {0x5000, "い,ん,あ"},   // 共通処理を上に
        {0xb000, "あ,ん,い"},   // 共通処理を下に
    };
    for (const Case& c : cases) {
        SortFixture f;
        const char* names[] = {"い", "ん", "あ"};
        const LONGLONG created[] = {100, 300, 200};
        const int stages[] = {0, 1, 4};
        for (int i = 0; i < 3; ++i) {
            CCust* d = f.Debtor(names[i]);
            d->Yomi = names[i];
            d->Created = CTime(created[i]);
            d->SetStage(stages[i]);
        }
        DebtorSortKey key;
        int dir;
        ASSERT_TRUE(FindSortMode(c.mode, key, dir));
        SortDebtorNodes(f.root, f.list, key, dir, 0);
        EXPECT_EQ(f.Order(f.root), c.expected) << std::hex << c.mode;
    }
}

TEST(DebtorSort, ManagementNumbersAsTextOrAsNumbers) {
    for (bool numeric : {false, true}) {
        SortFixture f;
        for (const char* n : {"10", "9", "A12", "100"}) f.Debtor(n)->NumberID = n;
        SortDebtorNodes(f.root, f.list, sortNumber, 0, numeric ? 0x2000000 : 0);
        EXPECT_EQ(f.Order(f.root), numeric ? "A12,9,10,100" : "10,100,9,A12");
    }
}

TEST(DebtorSort, FoldersSplitRunsAndCollapsedFoldersStayUnsorted) {
    SortFixture f;
    f.Debtor("う");
    f.Debtor("あ");
    CDataFolder* open = f.Folder("open", true);
    f.Debtor("え");
    f.Debtor("い");
    CDataFolder* shut = f.Folder("shut", false);
    f.Debtor("ん", open);
    f.Debtor("か", open);
    f.Debtor("そ", shut);
    f.Debtor("さ", shut);
    SortDebtorNodes(f.root, f.list, sortName, 0, 0);
    EXPECT_EQ(f.Order(f.root), "あ,う,[open](か,ん),い,え,[shut](そ,さ)");
}

TEST(DebtorSort, EqualKeysKeepTheirOrderSoCriteriaCombine) {
    SortFixture f;
    struct {
        const char* name;
        const char* staff;
        LONGLONG created;
    } rows[] = {{"a", "田中", 1}, {"b", "佐藤", 2}, {"c", "田中", 3}, {"d", "佐藤", 4}};
    for (auto& r : rows) {
        CCust* c = f.Debtor(r.name);
        c->staffInCharge = r.staff;
        c->Created = CTime(r.created);
    }
    // Second criterion first, then the first: persons ascending, newest registration first within.
    SortDebtorNodes(f.root, f.list, sortRegistration, DirectionFor(sortRegistration, false), 0);
    SortDebtorNodes(f.root, f.list, sortPerson, DirectionFor(sortPerson, true), 0);
    EXPECT_EQ(f.Order(f.root), "d,b,c,a");  // 佐藤 before 田中 in code order
}

TEST(DebtorSort, AcceptanceDateFallsBackToRegistration) {
    CCustPtrArray list;
    CCust withDate, without;
    withDate.Juninbi = "2024/04/01";
    without.Created = CTime(1000);
    list.Add(&withDate);
    list.Add(&without);
    PrepareAcceptanceKeys(list, 0);
    EXPECT_GT(withDate.sortKey, 0);
    EXPECT_EQ(without.sortKey, 1000);
    PrepareAcceptanceKeys(list, 0x800000);  // no automatic acceptance date: the oldest
    EXPECT_EQ(without.sortKey, 0);
    list.RemoveAll();
}

TEST(DebtorSort, HeaderClicksReverseOnTheSecondClick) {
    struct Case {
        int column;
        DWORD current;
        DWORD mode;
        int direction;
    } cases[] = {
        {0, 0, 0x23000, 0},       {0, 0x23000, 0xa000, 1}, {2, 0, 0x8000, 0},     {2, 0x8000, 0x28000, 1},
        {6, 0x1000, 0x2000, 0},   {6, 0x2000, 0x9000, 1},  {9, 0, 0x5000, 0},     {9, 0x5000, 0xb000, 1},
        {10, 0, 0x24000, 0},      {10, 0x24000, 0x22000, 1}, {10, 0x22000, 0x24000, 0}, {14, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DebtorSortKey key;
        int dir = -1;
        EXPECT_EQ(HeaderSortMode(c.column, c.current, key, dir), c.mode) << c.column << " " << c.current;
        if (c.mode) {
            EXPECT_EQ(dir, c.direction);
        }
    }
}

TEST(DlgMenuRules, StartingWorkflowFromStageAndOpenAtCode) {
    const int stageWorkflow[8] = {0, 1, 2, 0, 4, 0, 3, 0};
    for (int s = 0; s < 8; ++s) EXPECT_EQ(CDlgMenu::WorkflowOfStage(s), stageWorkflow[s]) << s;
    const int codeWorkflow[8] = {0, 1, 2, 3, 4, 0, 5, 6};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(CDlgMenu::WorkflowOfOpenAtCode(c), codeWorkflow[c]) << c;
    EXPECT_EQ(CDlgMenu::WorkflowOfOpenAtCode(-3), 0);
}

// ---------------------------------------------------------------------------------------------
// The running program on a small DATA folder

namespace {

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testing::TempDir() + "velto_shell_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + m_root + "' && mkdir -p '" + m_root + "/prog/DATA' '" + m_root + "/config'").c_str());
        SetProgramFolderForTest((m_root + "/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root + "/config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root + "/home/SCH").c_str());
        CSettingsStore::Instance().WriteProfileString("env", "HelpServer", "https://help.example.jp/");
        m_data = m_root + "/prog/DATA";
        // The registrars run once a process: the hooks put back after each test are theirs, whichever
        // suite ran them first.
        RegisterAllAppCommands();
        m_hooks = AppHooks();
        std::system(("mkdir -p '" + Native("事務所A") + "'").c_str());
        OpenNoPostalDirectory();
    }
    // The file-system form of a path below DATA (the sources' texts are code page 932).
    std::string Native(const char* rel) { return ToNativePath(CString(m_data.c_str()) + "/" + rel); }
    // A to-do set of the case in file (below DATA) with 追加資料収集 ticked off by assignee, saved to its .TOD.
    void WriteTickedToDoSet(const char* file, const char* assignee) {
        CCust c;
        c.filePath = (m_data + "/" + file).c_str();
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        CToDoSets sets;
        CCustToDo* set = sets.AddCustToDo(c);
        set->m_strFilePath = GetToDoPath(c.filePath);
        auto task = std::make_unique<CToDoList>();
        task->m_strTitle = "追加資料収集";
        task->m_dwFlags = CToDoList::flagDone;
        task->m_strAssignee = assignee;
        set->m_nodes[0]->AddChild(std::move(task));
        CToDoRuleStore store;
        ASSERT_TRUE(store.SaveToDoFile(*set));
    }
    // Another PC saves USER.LST with one creditor, 共通 under code 1.
    static void AnotherPcSavesACommonCreditor() {
        CCreditDatabase otherPc;
        auto* common = new CCredit;
        common->code = 1;
        common->shortName = "共通";
        otherPc.UserCredits().Add(common);
        ASSERT_TRUE(otherPc.SaveUserCredits());
    }
    // Opens A1.CUS, where the clerk registers name 本店 under a new code (its save is refused while
    // USER.LST is held) and gives a new claim that creditor; the code taken.
    int RegisterInA1WhileUserLstIsRefused(const char* name) {
        // The script may outlive this call (a case that never opened): it holds what it uses.
        auto taken = std::make_shared<int>(0);
        CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [name, taken](CDialogDriver& d) {
            CCust& c = *static_cast<CDlgMenu&>(d.Dialog()).m_pCust;
            CCreditDatabase& db = Masters().credits;
            if (db.UserCredits().GetSize() == 0) db.LoadUserCredits();
            auto* rec = new CCredit;
            rec->code = *taken = db.NewCreditId();
            rec->shortName = name;
            rec->branchName = "本店";
            db.UserCredits().Add(rec);
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
            EXPECT_FALSE(db.SaveUserCredits());
            auto* claim = new CSaikens;
            claim->claimId = *taken;
            claim->credit.CopyFrom(*rec);
            c.CreditList.Add(claim);
            c.SetModified();
            d.Click(IDOK);
        });
        EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/A1.CUS").c_str()));
        return *taken;
    }
    // Ends the running program as its exit does; the next Start is a new run over the same files.
    void Quit() {
        if (!m_app) return;
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
        CUiDriver::Pump();
        m_app.reset();
    }
    void TearDown() override {
        Quit();
        AppHooks() = m_hooks;
        SetDesktopOpenerForTest({});
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    void Debtor(const char* rel, int id, const char* name, const char* yomi, int stage, const char* number,
                int claims = 1, LONGLONG created = 1700000000, const char* staff = "") {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.Yomi = yomi;
        c.Sex = "男";
        c.NumberID = number;
        c.staffInCharge = staff;
        c.SetStage(stage);
        c.Created = CTime(created);
        for (int i = 0; i < claims; ++i) c.CreditList.Add(new CSaikens);
        c.AddLogLine("受任通知を発送");
        c.filePath = (m_data + "/" + rel).c_str();
        ASSERT_TRUE(c.SaveToFile());
    }
    // The sample, with two debtors in 事務所A's sub-folder 支店 and one in a folder 閉じたまま.
    void WriteBranches() {
        for (const char* folder : {"事務所A/支店", "閉じたまま"}) std::filesystem::create_directories(Native(folder));
        WriteSample();
        Debtor("事務所A/支店/E5.CUS", 0xE5, "江藤五郎", "えとうごろう", 1, "005");
        Debtor("事務所A/支店/F6.CUS", 0xF6, "藤田六郎", "ふじたろくろう", 4, "");
        Debtor("閉じたまま/G7.CUS", 0x107, "後藤七郎", "ごとうしちろう", 0, "007");
    }
    // The sample: three debtors at the top, one in the folder 事務所A; USER.ENV exists.
    void WriteSample() {
        Debtor("A1.CUS", 0xA1, "安藤一郎", "あんどういちろう", 1, "003");
        Debtor("B2.CUS", 0xB2, "坂本二郎", "さかもとじろう", 4, "001", 1, 1700000500);
        Debtor("C3.CUS", 0xC3, "千葉三郎", "ちばさぶろう", 0, "002", 0, 1700000300);
        Debtor("事務所A/D4.CUS", 0xD4, "土屋四郎", "つちやしろう", 6, "004");
        SetAppServices(nullptr);
        UserEnv().env.Name = "見本一郎";
        UserEnv().current = 0;
        CString other = (m_root + "/prog").c_str();
        CAppFolders saved = AppFolders();
        AppFolders().otherFolder = other;
        ASSERT_TRUE(UserEnv().SaveUserFile());
        AppFolders() = saved;
    }
    void Start() {
        m_app = std::make_unique<CVeltoApp>();
        char prog[] = "velto", m[] = "/m";
        char* argv[] = {prog, m};
        m_app->SetCommandLine(2, argv);
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
    }
    CListCtrl& List() { return m_view->GetListCtrl(); }
    // Row texts of the first column, top to bottom.
    std::string Rows() {
        std::string out;
        for (int r = 0; r < List().GetItemCount(); ++r) {
            if (r) out += ",";
            CTreeItem* item = m_view->ItemOfRow(r);
            out += (const char*)item->texts[0];
            if (item->level > 1) out += "^";
        }
        return out;
    }
    int RowOf(const char* text) {
        for (int r = 0; r < List().GetItemCount(); ++r)
            if (m_view->ItemOfRow(r)->texts[0] == text) return r;
        return -1;
    }
    void Select(std::initializer_list<int> rows) {
        for (int r = 0; r < List().GetItemCount(); ++r) List().SetItemState(r, 0, LVIS_SELECTED);
        for (int r : rows) List().SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    }
    std::unique_ptr<CCust> Read(const std::string& rel) {
        auto c = std::make_unique<CCust>();
        c->filePath = (m_data + "/" + rel).c_str();
        c->ReloadIfNewer(true);
        return c;
    }
    bool Exists(const char* rel) { return PathExists(CString(m_data.c_str()) + "/" + rel); }
    // The entry of the frame's debtor list for the file at path and its index; none: {nullptr, -1}.
    std::pair<CCust*, int> Listed(const CString& path) {
        for (int i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
            if (CCust* c = m_frame->m_debtors.custList[i]; c && IsSamePath(c->filePath, path)) return {c, i};
        return {nullptr, -1};
    }
    // The windows beside the debtor list that open a case, each given the list's record and index.
    struct COpener {
        const char* name;
        std::function<void(CCust&, int)> open;
    };
    std::vector<COpener> Openers() {
        return {
            {"search results", [this](CCust& c, int) { SearchHooks().openCase(m_frame, c.filePath); }},
            {"chart / court dates", [](CCust& c, int) { ScheduleHost().openDebtorCase(&c, 2); }},
            {"to-do list", [](CCust&, int index) { ScheduleHost().openDebtorCaseAtScreen(index, 0); }},
            {"billing menu", [this](CCust& c, int) { BillingServices().openCase(c, 1, 0, m_frame); }},
            {"alert list", [this](CCust& c, int) { BillingServices().openCaseAtAlerts(c, m_frame); }},
        };
    }

    std::string m_root, m_data;
    CAppHooks m_hooks;
    std::unique_ptr<CVeltoApp> m_app;
    CMainFrame* m_frame = nullptr;
    CVeltoView* m_view = nullptr;
};

}  // namespace

TEST_F(Shell, ListShowsFoldersAndDebtorsAndOpensAFolder) {
    WriteSample();
    Start();
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A");
    EXPECT_EQ(m_view->ItemOfRow(3)->icon, 0);
    EXPECT_NE(m_view->ItemOfRow(0)->icon, 0);
    m_view->OpenItem(m_view->ItemOfRow(3));  // a folder row opens instead of locking anything
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A,土屋四郎^");
    EXPECT_FALSE(DebtorAccess().custLock->IsLocked());

    SetProgramFolderForTest("");
    // The picture with Num Lock on, as most keyboards start: the NUM pane shows.
    AfxSetKeyToggled(VK_NUMLOCK, true);
    m_frame->m_wndStatusBar.UpdatePanes();
    EXPECT_TRUE(CUiDriver::SaveWindowImage(m_frame, CUiDriver::ScreenshotPath("mainframe.png")));
    AfxSetKeyToggled(VK_NUMLOCK, false);
    m_view->OnToggleItem(m_view->ItemOfRow(3));
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A");
}

// The list's rows are the rows of the debtor list as the window-free builder makes them: every row in
// order with its node, depth, picture, colour and the text of each shown column, with folders open
// at two levels and one left closed.
TEST_F(Shell, ListRowsAreTheRowsOfTheDebtorList) {
    WriteBranches();
    Start();
    auto compare = [this](const char* when) {
        SCOPED_TRACE(when);
        CDebtorList& debtors = m_frame->m_debtors;
        const std::vector<CDebtorRow> rows = BuildDebtorRows(debtors.root, debtors.custList, kDefaultColumnMask);
        ASSERT_EQ(List().GetItemCount(), (int)rows.size());
        ASSERT_EQ(List().GetColumnCount(), 8);
        for (int r = 0; r < (int)rows.size(); ++r) {
            const CTreeItem* item = m_view->ItemOfRow(r);
            ASSERT_NE(item, nullptr) << r;
            EXPECT_EQ(item->data, rows[r].node) << r;
            EXPECT_EQ(item->record, rows[r].cust) << r;
            EXPECT_EQ(item->level, rows[r].depth + 1) << r;
            EXPECT_EQ(item->icon, rows[r].icon) << r;
            EXPECT_EQ(item->backColor, rows[r].color) << r;
            for (int c = 0; c < 8; ++c) {
                EXPECT_EQ(List().GetItemText(r, c), rows[r].cells[c]) << r << "," << c;
                EXPECT_EQ(item->texts[c], rows[r].cells[c]) << r << "," << c;
            }
        }
    };
    compare("at the start");
    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("支店")));
    EXPECT_EQ(List().GetItemCount(), 9);
    EXPECT_EQ(m_view->ItemOfRow(RowOf("江藤五郎"))->level, 3);
    compare("two levels open");
    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
    compare("the outer one closed again");
}

// Seeded runs of keys, letters and clicks over the debtor list and the progress chart as the program
// builds them, the whole list made anew now and then (a redraw, 最新の状態に更新, すべてを表示,
// 未処理の債務者のみ, a data-folder change, a restore of every debtor): after each step the rows are
// the tree's, each a live row of the tree as it is now, and one row is current, the one highlighted.
// A debtor is not opened (its menu would wait for a person), nor is a context menu shown.
TEST_F(Shell, DebtorListSeededKeysAndClicksKeepItsRowsAndOneCurrentRow) {
    WriteBranches();
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    const std::vector<UINT> keys = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_PRIOR, VK_NEXT, VK_SPACE, VK_TAB};
    auto folderTwice = [](ListActs::Act::What what, const CTreeItem& at) {
        return what == ListActs::Act::Double && at.IsFolder();
    };
    const std::vector<std::function<void(CMainFrame&)>> rebuilds = {
        [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_RELOAD_LIST); },
        [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_REDRAW_LIST); },
        [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_SHOW_ALL); },
        [](CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_SHOW_UNPROCESSED); },
        [](CMainFrame& f) { f.RebuildDebtorList(); },
        [](CMainFrame& f) { f.m_debtors.RebuildDebtorList(AppFolders().dataFolder, true); },
    };
    for (int viewIndex : {0, 2}) {
        VeltoApp().SwitchView(viewIndex);
        auto* view = dynamic_cast<CTreeListView*>(m_frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        auto* shown = dynamic_cast<CTreeListBase*>(view);
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << (viewIndex ? "the chart" : "the list") << ", seed " << seed);
            CTreeListDriver user(*shown, view->GetListCtrl());
            std::mt19937 random(seed);
            for (int step = 0; step < 120; ++step) {
                SCOPED_TRACE(testing::Message() << "step " << step);
                if (!user.DoRandom(random, keys, "aAz1", folderTwice)) rebuilds[random() % rebuilds.size()](*m_frame);
                ASSERT_TRUE(user.Check(true));
                CDebtorList& debtors = m_frame->m_debtors;
                if (viewIndex) {
                    // The chart's rows: every one a node of the tree as it is now.
                    std::set<const void*> nodes;
                    std::function<void(const CDataFolderArray&)> collect = [&](const CDataFolderArray& level) {
                        for (int i = 0; i < level.GetSize(); ++i) {
                            nodes.insert(level[i]);
                            collect(level[i]->children);
                        }
                    };
                    collect(debtors.root);
                    for (int r = 0; r < view->GetListCtrl().GetItemCount(); ++r)
                        ASSERT_TRUE(nodes.count(shown->ItemOfRow(r)->data)) << r;
                    continue;
                }
                const std::vector<CDebtorRow> rows = BuildDebtorRows(debtors.root, debtors.custList, kDefaultColumnMask);
                ASSERT_EQ((int)rows.size(), List().GetItemCount());
                for (int r = 0; r < (int)rows.size(); ++r) {
                    ASSERT_EQ(m_view->ItemOfRow(r)->data, rows[r].node) << r;
                    ASSERT_EQ(List().GetItemText(r, 0), rows[r].cells[0]) << r;
                }
            }
        }
    }
    VeltoApp().SwitchView(0);
}

// The debtor list driven by every key a list takes and by the mouse. Opening or closing a folder
// rebuilds every row: no key or click uses a row freed by it, and one row is current, the one
// highlighted, which 債務者詳細 opens.
TEST_F(Shell, DebtorListKeysAndClicksKeepOneCurrentRow) {
    using namespace ListActs;
    WriteSample();
    Start();
    CTreeListDriver user(*m_view, List());
    ASSERT_TRUE(user.Run({Click("事務所A"), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT)}));
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A,土屋四郎^");
    EXPECT_EQ(user.CurrentText(), CString("事務所A"));
    ASSERT_TRUE(user.Run({K(VK_DOWN), K(VK_LEFT), K(VK_HOME), K(VK_NEXT), K(VK_PRIOR), K(VK_END), K(VK_UP),
                          K(VK_RETURN), K(VK_SPACE), K(VK_DELETE)}));
    EXPECT_EQ(user.CurrentText(), CString("事務所A"));
    ASSERT_TRUE(user.Run({K(VK_LEFT), Box("事務所A"), Box("事務所A"), Double("事務所A"), Double("事務所A"),
                          Click("安藤一郎"), Box("事務所A")}));
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A,土屋四郎^");
    CUiDriver::Instance().AnswerPopupMenu(0);
    ASSERT_TRUE(user.Run({Right("坂本二郎"), K(VK_END)}));
    ASSERT_EQ(user.CurrentText(), CString("土屋四郎"));

    // 債務者詳細 opens the row highlighted. The list is rebuilt while the case is open: the row
    // shown afterwards is found again and shows the case's mark.
    CString opened;
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
        opened = d.Caption();
        m_view->RefreshList();
        d.Check(CDlgMenu::IDC_LISTMARK);
        static_cast<CDlgMenu&>(d.Dialog()).OnCancel();
    });
    m_frame->SendMessage(WM_COMMAND, ID_OPEN_DEBTOR);
    EXPECT_EQ(opened, CString("処理メニュー（土屋四郎)"));
    EXPECT_EQ(m_view->ItemOfRow(RowOf("土屋四郎"))->texts[2], CString("◎"));

    // The progress chart over the same folders.
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    m_frame->m_wndNavigation.SendMessage(WM_COMMAND, 1004);
    auto* chart = dynamic_cast<CChartView*>(m_frame->GetActiveView());
    ASSERT_NE(chart, nullptr);
    CTreeListDriver charted(*chart, chart->GetListCtrl());
    ASSERT_TRUE(charted.Run({Click("事務所A"), K(VK_LEFT), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT), K(VK_DOWN), K(VK_END),
                             K(VK_HOME), Box("事務所A"), Double("事務所A")}));
    EXPECT_EQ(chart->GetListCtrl().GetItemCount(), 5);
}

TEST_F(Shell, OpeningRunsTheMenuAtTheStageAndStoresThePage) {
    WriteSample();
    Start();
    // 安藤 is in voluntary settlement: the menu opens there; its second tab is stored on Esc.
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [](CDialogDriver& d) {
        auto& menu = static_cast<CDlgMenu&>(d.Dialog());
        EXPECT_EQ(d.Caption(), CString("処理メニュー（安藤一郎)"));
        EXPECT_EQ(menu.m_nWorkflow, 1);
        EXPECT_TRUE(d.IsChecked(1027));
        EXPECT_EQ(DebtorAccess().caseWindowOpen, 1);
        auto* host = dynamic_cast<CMenuUnforced*>(menu.m_pHost.get());
        ASSERT_NE(host, nullptr);
        CDialogDriver(*host).SelectTab(CMenuUnforced::IDC_TAB, 1);
        CDialog* page = host->CurrentPage();
        ASSERT_NE(page, nullptr);
        page->CheckDlgButton(1538, 1);
        page->CheckRadioButton(1026, 1027, 1027);
        d.Check(CDlgMenu::IDC_LISTMARK);
        SetProgramFolderForTest("");
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&menu, CUiDriver::ScreenshotPath("dlgmenu.png")));
        menu.OnCancel();
    });
    int row = RowOf("安藤一郎");
    m_view->OpenItem(m_view->ItemOfRow(row));
    EXPECT_EQ(DebtorAccess().caseWindowOpen, 0);
    EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
    auto saved = Read("A1.CUS");
    EXPECT_EQ(saved->StartHensaiFlag, 1);
    EXPECT_EQ(saved->HensaiWakaiOnlyFlag, 1);
    EXPECT_TRUE(saved->flags & CCust::flagCheckMark);
    // The row shows the mark from the case.
    EXPECT_EQ(m_view->ItemOfRow(row)->texts[2], CString("◎"));
    EXPECT_GT(CSettingsStore::Instance().GetProfileInt("MENU", "RIGHT", -1), 0u);
}

TEST_F(Shell, PermissionFallbackAndFunctionKeys) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileInt("env", "PERMISSION", 255 & ~0x08);
    Start();
    std::vector<CString> opened;
    SetDesktopOpenerForTest([&](const CString& url) {
        opened.push_back(url);
        return true;
    });
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [](CDialogDriver& d) {
        auto& menu = static_cast<CDlgMenu&>(d.Dialog());
        // A bankruptcy case without permission opens at common processing, silently.
        EXPECT_EQ(menu.m_nWorkflow, 0);
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
        MSG f6{nullptr, WM_KEYDOWN, VK_F6, 0};
        EXPECT_TRUE(menu.PreTranslateMessage(&f6));
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("利用者権限が無いため切り替えることはできません"));
        EXPECT_EQ(menu.m_nWorkflow, 0);
        MSG f7{nullptr, WM_KEYDOWN, VK_F7, 0};
        menu.PreTranslateMessage(&f7);
        EXPECT_EQ(menu.m_nWorkflow, 5);
        EXPECT_TRUE(d.IsChecked(1031));
        MSG f1{nullptr, WM_KEYDOWN, VK_F1, 0};
        menu.PreTranslateMessage(&f1);
        d.Click(IDOK);
    });
    m_view->OpenItem(m_view->ItemOfRow(RowOf("坂本二郎")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], CString("https://help.example.jp/velto4/help/demand.htm"));

    // Without claims only 共通処理, 請求入金 and その他 are offered, by button or key.
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [](CDialogDriver& d) {
        auto& menu = static_cast<CDlgMenu&>(d.Dialog());
        for (int id = 1027; id <= 1030; ++id) EXPECT_FALSE(d.IsEnabled(id)) << id;
        EXPECT_TRUE(d.IsEnabled(1031));
        MSG f3{nullptr, WM_KEYDOWN, VK_F3, 0};
        EXPECT_TRUE(menu.PreTranslateMessage(&f3));
        EXPECT_EQ(menu.m_nWorkflow, 0);

        // A creditor registered on the creditors tab offers them at once, without reopening the menu.
        auto* host = dynamic_cast<CMenuCommon*>(menu.m_pHost.get());
        ASSERT_NE(host, nullptr);
        CDialogDriver(*host).SelectTab(CMenuCommon::IDC_TAB, 1);
        auto* page = dynamic_cast<CMenuComCredit*>(host->CurrentPage());
        ASSERT_NE(page, nullptr);
        CCredit record;
        record.shortName = "甲信販";
        page->RegisterChosenCreditor(&record);
        ASSERT_EQ(menu.m_pCust->CreditList.GetSize(), 1);
        for (int id = 1027; id <= 1030; ++id) EXPECT_TRUE(d.IsEnabled(id)) << id;
        EXPECT_TRUE(menu.PreTranslateMessage(&f3));
        EXPECT_EQ(menu.m_nWorkflow, 1);
        d.Click(IDOK);
    });
    m_view->OpenItem(m_view->ItemOfRow(RowOf("千葉三郎")));
}

TEST_F(Shell, OpenAtCodeAndTabAndTheDepositPage) {
    WriteSample();
    Start();
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [](CDialogDriver& d) {
        auto& menu = static_cast<CDlgMenu&>(d.Dialog());
        EXPECT_EQ(menu.m_nWorkflow, 5);
        auto* host = dynamic_cast<IWorkflowHost*>(menu.m_pHost.get());
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->CurrentTab(), 1);
        host->CurrentPage()->SetDlgItemText(1421, "12,345");
        d.Click(IDOK);
    });
    CString path = (m_data + "/A1.CUS").c_str();
    EXPECT_TRUE(OpenDebtorCase(m_view, path, 6, 1));
    EXPECT_EQ(Read("A1.CUS")->Demand.Azukarikin, 12345);
}

// A figure a page cannot store keeps the page whichever way the clerk leaves it: another tab, another
// workflow by its button or key, 閉じる, Esc, or the main window's close. One message, and the page
// stays with the text; corrected, the same way out stores it in the case (the program's close then
// goes on once the case is saved).
TEST_F(Shell, APageHoldingAFigureItCannotStoreKeepsItselfOnEveryWayOut) {
    WriteSample();
    Start();
    struct Field {
        int code, workflow, other, id;
        const char* typed;
        const char* refusal;
        const char* corrected;
        std::function<CString(const CCust&)> stored;
    };
    const Field fields[] = {
        {0, 0, 5, CMenuComCust::IDC_BALANCE, "12a", kNotWholeNumber, "34,000",
         [](const CCust& c) { return CString::Printf("%d", c.depositBalance); }},
        {6, 5, 0, CMenuDemandReal::IDC_PAYDAY, "32", kPayDayRefused, "15", [](const CCust& c) { return c.Demand.PayDay; }},
    };
    const CString expected[] = {"34000", "15"};
    enum Way { kTab, kButton, kKey, kClose, kEscape, kCloseBox, kProgramClose, kWays };
    const char* const wayNames[] = {"another tab", "another workflow's button", "another workflow's key", "閉じる",
                                    "Esc", "the close box", "the main window's close"};
    for (size_t f = 0; f < std::size(fields); ++f)
        for (int way = 0; way < kWays; ++way) {
            const Field& field = fields[f];
            SCOPED_TRACE(std::to_string(field.id) + " by " + wayNames[way]);
            CUiDriver::Instance().Reset();
            bool ended = false;
            CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                auto* host = dynamic_cast<IWorkflowHost*>(menu.m_pHost.get());
                ASSERT_NE(host, nullptr);
                CDialog* hostWindow = menu.m_pHost.get();
                ASSERT_EQ(host->CurrentTab(), 0);
                auto leave = [&] {
                    MSG key{nullptr, WM_KEYDOWN, (WPARAM)(VK_F2 + field.other), 0};
                    switch (way) {
                        case kTab: CDialogDriver(*hostWindow).SelectTab(1151, 1); break;
                        case kButton: d.Click(CDlgMenu::IDC_WORKFLOW0 + field.other); break;
                        case kKey: menu.PreTranslateMessage(&key); break;
                        case kClose: d.Click(IDOK); break;
                        case kEscape: d.Click(IDCANCEL); break;
                        case kCloseBox: UiInput::CloseByDesktop(&menu); break;
                        case kProgramClose: m_frame->SendMessage(WM_CLOSE); break;
                    }
                };
                host->CurrentPage()->SetDlgItemText(field.id, field.typed);
                const size_t before = CUiDriver::Instance().MessageBoxes().size();
                leave();
                EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size() - before, 1u);
                EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString(field.refusal));
                EXPECT_FALSE(menu.IsEnded());
                EXPECT_EQ(menu.m_nWorkflow, field.workflow);
                ASSERT_EQ(menu.m_pHost.get(), hostWindow);
                EXPECT_EQ(host->CurrentTab(), 0);
                EXPECT_EQ(host->CurrentPage()->GetDlgItem(field.id)->GetWindowText(), CString(field.typed));
                EXPECT_NE(m_app->m_pMainWnd, nullptr);
                host->CurrentPage()->SetDlgItemText(field.id, field.corrected);
                leave();
                EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size() - before, 1u);
                EXPECT_EQ(field.stored(*menu.m_pCust), expected[f]);
                ended = menu.IsEnded();
                if (!ended) d.Click(IDOK);
            });
            CString path = (m_data + (f == 0 ? "/C3.CUS" : "/A1.CUS")).c_str();
            EXPECT_TRUE(OpenDebtorCase(m_view, path, field.code, 0));
            EXPECT_EQ(ended, way >= kClose);
            EXPECT_EQ(field.stored(*Read(f == 0 ? "C3.CUS" : "A1.CUS")), expected[f]);
            if (way == kProgramClose) {
                CUiDriver::Pump();
                EXPECT_EQ(m_app->m_pMainWnd, nullptr) << "the program did not close once the case was saved";
                Quit();
                Start();
            }
        }
}

// The clerk registers 五号商事 in a case while another PC registers 六号ローン under the same code and
// saves first. USER.LST is saved when the case window closes: 五号商事 moves to a new code, and the
// case file names it under that code, not under the other PC's.
TEST_F(Shell, ACreditorCodeMovedWhenTheCaseClosesReachesTheCase) {
    WriteSample();
    Start();
    CUiDriver::Instance().Reset();
    int taken = 0;
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
        CCust& c = *static_cast<CDlgMenu&>(d.Dialog()).m_pCust;
        CCreditDatabase& db = Masters().credits;
        if (db.UserCredits().GetSize() == 0) db.LoadUserCredits();
        auto* rec = new CCredit;
        rec->code = taken = db.NewCreditId();
        rec->shortName = "五号商事";
        rec->branchName = "本店";
        db.UserCredits().Add(rec);
        auto* claim = new CSaikens;
        claim->claimId = taken;
        claim->credit.CopyFrom(*rec);
        c.CreditList.Add(claim);
        c.SetModified();

        CCreditDatabase otherPc;
        otherPc.LoadUserCredits();
        auto* theirs = new CCredit;
        theirs->code = taken;
        theirs->shortName = "六号ローン";
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        ASSERT_TRUE(otherPc.SaveUserCredits());
        ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
        d.Click(IDOK);
    });
    EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/A1.CUS").c_str()));
    const auto saved = Read("A1.CUS");
    ASSERT_EQ(saved->CreditList.GetSize(), 2);
    const int moved = saved->CreditList[1]->credit.code;
    EXPECT_EQ(saved->CreditList[1]->credit.shortName, "五号商事");
    EXPECT_NE(moved, taken);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、五号商事 本店の債権者コードを%dに変更しました。",
                              taken, moved));
}

// A case that another PC held, or that lay in a folder not read yet, when a save moved 五号商事 to a
// new code still names it under the old one, now 六号ローン's. The next time a clerk opens the case
// for editing, the claim takes 五号商事's own code; 六号ローン's claim keeps its code.
TEST_F(Shell, ACaseTheMoveDidNotReachTakesTheCodeWhenOpened) {
    WriteSample();
    Start();
    const int taken = 900;
    {
        CCreditDatabase otherPc;
        for (const auto& [code, name] : {std::pair<int, const char*>{taken, "六号ローン"}, {taken + 1, "五号商事"}}) {
            auto* rec = new CCredit;
            rec->code = code;
            rec->shortName = name;
            rec->branchName = "本店";
            otherPc.UserCredits().Add(rec);
        }
        ASSERT_TRUE(otherPc.SaveUserCredits());
        auto c = Read("A1.CUS");
        for (const char* name : {"五号商事", "六号ローン"}) {
            auto* claim = new CSaikens;
            claim->claimId = taken;
            claim->credit.code = taken;
            claim->credit.shortName = name;
            claim->credit.branchName = "本店";
            c->CreditList.Add(claim);
        }
        c->SetModified();
        ASSERT_TRUE(c->SaveToFile());
    }
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
    EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/A1.CUS").c_str()));
    const auto saved = Read("A1.CUS");
    ASSERT_EQ(saved->CreditList.GetSize(), 3);
    EXPECT_EQ(saved->CreditList[1]->credit.code, taken + 1);
    EXPECT_EQ(saved->CreditList[2]->credit.code, taken);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

// A case open here names P社 by head-office id 3 while another PC takes the maker's new HONTEN.LST,
// which gives 3 to Q社 (P社 is kept as the office's own under a new id; the pass cannot reach the case
// held here). When the case closes, its claim names P社 where P社 went, not Q社.
TEST_F(Shell, AHeadOfficeIdTheMakerGaveAwayWhileTheCaseWasOpenIsFollowedWhenItCloses) {
    WriteSample();
    Start();
    {
        CHontenDatabase seed;
        auto* p = new CHonten;
        p->id = 3;
        p->name = "P社";
        p->address = "福岡";
        seed.Main().Add(p);
        ASSERT_TRUE(seed.SaveHonten());
        auto c = Read("A1.CUS");
        auto* claim = new CSaikens;
        claim->credit.code = 901;
        claim->credit.officialName = "P社";
        claim->credit.headOfficeId = 3;
        c->CreditList.Add(claim);
        c->SetModified();
        ASSERT_TRUE(c->SaveToFile());
    }
    CUiDriver::Instance().Reset();
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
        CHontenDatabase otherPc;
        CCreditDatabase otherCredits;
        otherPc.EnsureLoaded();
        auto* q = new CHonten;
        q->id = 3;
        q->name = "Q社";
        CRecList<CHonten> maker;
        maker.Add(q);
        ASSERT_TRUE(InstallMakerHeadOffices(otherPc.HontenPath(), masters::StoreList(maker)));
        const EditCaseFn heldHere = [](int, const CaseTest&, const CaseChange&, CString& name) {
            name = "安藤一郎";
            return false;
        };
        RemapUserCreditHeadOffices(otherPc, otherCredits, heldHere);
        d.Click(IDOK);
    });
    EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/A1.CUS").c_str()));
    const auto saved = Read("A1.CUS");
    ASSERT_EQ(saved->CreditList.GetSize(), 2);
    const int id = saved->CreditList[1]->credit.headOfficeId;
    CHontenDatabase reader;
    ASSERT_NE(reader.FindHonten(id), nullptr) << id;
    EXPECT_EQ(reader.FindHonten(id)->name, "P社");
}

// The clerk registers 青山 本店 in a case while another PC's save holds USER.LST: the save is refused
// when the creditor is registered, when the case closes and at the exit, where the clerk gives up
// (キャンセル) and is told what this PC keeps, each once. Another PC then registers 赤羽 本店 under the
// same code. The next start takes 青山 back before any case opens: it is saved under a code of its
// own, and the case names it there.
TEST_F(Shell, ACreditorUserLstCouldNotTakeOutlivesTheExitAndIsSavedAfterTheNextStart) {
    WriteSample();
    Start();
    ASSERT_NO_FATAL_FAILURE(AnotherPcSavesACommonCreditor());
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    boxes.Reset();
    auto giveUp = [&](const CString& text) {
        if (text == "USER.LSTを保存できませんでした。もう一度保存しますか？") boxes.AnswerMessageBox(IDCANCEL);
    };
    boxes.OnEachMessageBox(giveUp);
    auto held = std::make_unique<CFile>();
    ASSERT_TRUE(held->Open((m_data + "/USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    const int taken = RegisterInA1WhileUserLstIsRefused("青山");
    ASSERT_EQ(Read("A1.CUS")->CreditList.GetSize(), 2);
    const CString refused = "USER.LSTは他のPCが使用中のため、保存できませんでした。登録・修正した債権者はこのPCに残し、後で保存します。";
    // Refused when the creditor is registered and again when the case closes.
    std::vector<CString> atOpen;
    for (const auto& b : boxes.MessageBoxes()) atOpen.push_back(b.text);
    EXPECT_EQ(atOpen, (std::vector<CString>{refused, refused}));
    const CString kept = "次の債権者の登録・修正はUSER.LSTに保存できませんでした。このPCに残し、次回起動したあとで保存します。\n\n"
                         "青山 本店（新規登録）";
    boxes.Reset();
    boxes.OnEachMessageBox(giveUp);
    Quit();
    std::vector<CString> shown;
    for (const auto& b : boxes.MessageBoxes()) shown.push_back(b.text);
    EXPECT_EQ(shown, (std::vector<CString>{refused, "USER.LSTを保存できませんでした。もう一度保存しますか？", kept}));
    held.reset();

    // Another PC, over the same DATA folder.
    {
        CAppServices otherServices;
        otherServices.dataFolder = m_data.c_str();
        SetAppServices(&otherServices);
        CCreditDatabase otherPc;
        ASSERT_TRUE(otherPc.LoadUserCredits());
        auto* theirs = new CCredit;
        theirs->code = otherPc.NewCreditId();
        theirs->shortName = "赤羽";
        theirs->branchName = "本店";
        otherPc.UserCredits().Add(theirs);
        const bool saved = otherPc.SaveUserCredits();
        SetAppServices(nullptr);
        ASSERT_TRUE(saved);
        ASSERT_EQ(theirs->code, taken);
    }
    // A new process starts with nothing read.
    Masters().credits.ClearUserCredits();
    boxes.Reset();
    Start();
    m_view->RunPendingStartup();
    const auto saved = Read("A1.CUS");
    ASSERT_EQ(saved->CreditList.GetSize(), 2);
    const int own = saved->CreditList[1]->credit.code;
    EXPECT_NE(own, taken);
    EXPECT_EQ(saved->CreditList[1]->credit.shortName, "青山");
    std::vector<CString> told;
    for (const auto& b : boxes.MessageBoxes()) told.push_back(b.text);
    EXPECT_EQ(told, (std::vector<CString>{
                        CString::Printf("債権者コード%dは他のPCで別の債権者に使われていたため、青山 本店の債権者コードを%dに変更しました。",
                                        taken, own),
                        "前回USER.LSTに保存できなかった次の債権者を保存しました。\n\n青山 本店（新規登録）"}));
    boxes.Reset();
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) { d.Click(IDOK); });
    EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/A1.CUS").c_str()));
    EXPECT_EQ(Read("A1.CUS")->CreditList[1]->credit.code, own);
    EXPECT_TRUE(boxes.MessageBoxes().empty());
    CCreditDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadUserCredits());
    std::map<int, CString> byCode;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i) byCode[onDisk.UserCredits()[i]->code] = onDisk.UserCredits()[i]->shortName;
    EXPECT_EQ(byCode, (std::map<int, CString>{{1, "共通"}, {taken, "赤羽"}, {own, "青山"}}));
}

// As above, the clerk registers 青山 本店 while USER.LST is held and gives up its save at the exit:
// 青山 is kept beside this PC's settings. That file is then damaged. The next run reports it at the
// first read of USER.LST and leaves it as it is; a creditor registered in that run and refused too
// cannot be kept, and at the exit the clerk is told it will be lost.
TEST_F(Shell, ACreditorThatCannotBeKeptIsNamedAsLostAtTheExit) {
    WriteSample();
    Start();
    ASSERT_NO_FATAL_FAILURE(AnotherPcSavesACommonCreditor());
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    auto giveUp = [&](const CString& text) {
        if (text == "USER.LSTを保存できませんでした。もう一度保存しますか？") boxes.AnswerMessageBox(IDCANCEL);
    };
    auto held = std::make_unique<CFile>();
    ASSERT_TRUE(held->Open((m_data + "/USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    RegisterInA1WhileUserLstIsRefused("青山");
    boxes.Reset();
    boxes.OnEachMessageBox(giveUp);
    Quit();
    std::vector<CString> shown;
    for (const auto& b : boxes.MessageBoxes()) shown.push_back(b.text);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "次の債権者の登録・修正はUSER.LSTに保存できませんでした。このPCに残し、次回起動したあとで保存します。\n\n"
                            "青山 本店（新規登録）");
    std::string kept;
    for (const auto& e : std::filesystem::directory_iterator(m_root + "/config"))
        if (e.path().extension() == ".unsaved") kept = e.path().string();
    ASSERT_FALSE(kept.empty());
    std::filesystem::resize_file(kept, std::filesystem::file_size(kept) - 3);
    const std::string damaged = ReadBytes(kept);

    Masters().credits.ClearUserCredits();
    Start();
    boxes.Reset();
    RegisterInA1WhileUserLstIsRefused("丙");
    std::vector<CString> atOpen;
    for (const auto& b : boxes.MessageBoxes()) atOpen.push_back(b.text);
    ASSERT_FALSE(atOpen.empty());
    EXPECT_EQ(atOpen[0], CString::Printf("前回USER.LSTに保存できなかった債権者を%sから読み込めませんでした。このファイルはそのまま残します。",
                                         FromNativePath(kept).GetString()));
    boxes.Reset();
    boxes.OnEachMessageBox(giveUp);
    Quit();
    shown.clear();
    for (const auto& b : boxes.MessageBoxes()) shown.push_back(b.text);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "次の債権者の登録・修正はUSER.LSTに保存できなかったため、失われます。\n\n丙 本店（新規登録）");
    EXPECT_EQ(ReadBytes(kept), damaged);
    held.reset();

    // A creditor the exit named as lost went with that run: a program started again in the same
    // process names it nowhere, not even when its own creditor is refused too, and never writes it
    // to USER.LST.
    std::filesystem::remove(kept);
    held = std::make_unique<CFile>();
    ASSERT_TRUE(held->Open((m_data + "/USER.LST").c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
    boxes.Reset();
    Start();
    RegisterInA1WhileUserLstIsRefused("丁");
    boxes.OnEachMessageBox(giveUp);
    Quit();
    held.reset();
    std::filesystem::remove(kept);
    Start();
    Quit();
    for (const auto& b : boxes.MessageBoxes()) EXPECT_EQ(b.text.Find("丙"), -1) << CodePage::ToUtf8(b.text);
    CAppServices readerServices;
    readerServices.dataFolder = m_data.c_str();
    SetAppServices(&readerServices);
    CCreditDatabase onDisk;
    const bool read = onDisk.LoadUserCredits();
    SetAppServices(nullptr);
    ASSERT_TRUE(read);
    std::vector<CString> names;
    for (INT_PTR i = 0; i < onDisk.UserCredits().GetSize(); ++i) names.push_back(onDisk.UserCredits()[i]->shortName);
    EXPECT_EQ(std::count(names.begin(), names.end(), CString("丙")), 0);
}

// A head office or court added while another PC held its list, whose write the clerk gave up at the
// exit, went with that run: a program started again in the same process neither shows it nor writes
// it with a record of its own.
TEST_F(Shell, AListChangeGivenUpAtTheExitGoesWithThatRun) {
    struct Row {
        const char* file;
        bool inData;
        // Adds a record named name as the list's dialogs do (they save at once where the list does);
        // with save, its write must go through.
        std::function<void(const char* name, bool save)> add;
        std::function<void()> forget;
        // The names the list shows in the program now.
        std::function<std::vector<std::string>()> shown;
    };
    const Row rows[] = {
        {"UHONTEN.LST", true,
         [](const char* name, bool save) {
             CHontenDatabase& db = Masters().honten;
             db.EnsureLoaded();
             auto* h = new CHonten;
             h->id = db.NewUserId();
             h->name = name;
             db.User().Add(h);
             AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
             if (save) {
                 EXPECT_TRUE(db.SaveUserHonten());
             }
         },
         [] { Masters().honten.ForgetUser(); },
         [] {
             Masters().honten.FindHonten(0);
             std::vector<std::string> out;
             for (INT_PTR i = 0; i < Masters().honten.User().GetSize(); ++i) out.push_back(Masters().honten.User()[i]->name.str());
             return out;
         }},
        {"COURT.LST", false,
         [](const char* name, bool save) {
             CCourtDatabase& db = Masters().courts;
             db.FindCourt(0);
             auto* c = new CCourt;
             c->id = db.NewCourtId();
             c->name = name;
             db.Courts().Add(c);
             AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
             const BOOL saved = db.SaveCourts();
             if (save) {
                 EXPECT_TRUE(saved);
             }
         },
         [] { Masters().courts.Forget(); },
         [] {
             Masters().courts.FindCourt(0);
             std::vector<std::string> out;
             for (INT_PTR i = 0; i < Masters().courts.Courts().GetSize(); ++i) out.push_back(Masters().courts.Courts()[i]->name.str());
             return out;
         }},
    };
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string path = (row.inData ? m_data : m_root + "/prog") + "/" + row.file;
        std::filesystem::remove(path);
        row.forget();
        boxes.Reset();
        Start();
        row.add("甲", true);
        const CString retry = CString(row.file) + "を保存できませんでした。もう一度保存しますか？";
        boxes.OnEachMessageBox([&](const CString& text) {
            if (text == retry) boxes.AnswerMessageBox(IDCANCEL);
        });
        {
            CFile held;  // another PC's long save
            ASSERT_TRUE(held.Open(path.c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            row.add("乙", false);
            Quit();
        }
        int asked = 0;
        for (const auto& b : boxes.MessageBoxes()) asked += b.text == retry ? 1 : 0;
        EXPECT_EQ(asked, 1);
        boxes.OnEachMessageBox(nullptr);

        Start();
        EXPECT_EQ(row.shown(), (std::vector<std::string>{"甲"}));
        row.add("丙", true);
        Quit();
        row.forget();
        SetAppServices(nullptr);
        CAppServices readerServices;
        readerServices.dataFolder = m_data.c_str();
        readerServices.otherFolder = (m_root + "/prog").c_str();
        SetAppServices(&readerServices);
        EXPECT_EQ(row.shown(), (std::vector<std::string>{"甲", "丙"}));
        row.forget();
        SetAppServices(nullptr);
    }
}

TEST_F(Shell, LeavingTheLiquidationOrIncomeTabUpdatesTheMinimum) {
    WriteSample();
    {
        CCust c;
        c.ID = 0xE5;
        c.Name = "江藤五郎";
        c.SetStage(6);
        c.CreditList.Add(new CSaikens);
        c.Reschedule.RescheType = 0;
        c.Reschedule.CreditSum = 3000000;  // band value 1,000,000
        auto* category = new CSeisanItem(0xF1);
        category->CleanupPrice = 1200000;
        c.Reschedule.liquidationItems.Add(category);
        c.filePath = (m_data + "/E5.CUS").c_str();
        ASSERT_TRUE(c.SaveToFile());
    }
    Start();
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [](CDialogDriver& d) {
        auto& menu = static_cast<CDlgMenu&>(d.Dialog());
        EXPECT_EQ(menu.m_nWorkflow, 3);
        auto* host = dynamic_cast<CWorkflowTabHost*>(menu.m_pHost.get());
        ASSERT_NE(host, nullptr);
        CCust& c = *menu.m_pCust;
        // Tab 2 (the liquidation value): the minimum follows the liquidation total, nothing else.
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 2);
        c.flags &= ~(DWORD)CCust::flagModified;  // leaving the steps page stored them
        menu.SaveCurrentPage(3);
        EXPECT_EQ(c.Reschedule.PayLimit, 1200000);
        EXPECT_EQ(c.Reschedule.RealPay, 1200000);
        EXPECT_FALSE(c.flags & CCust::flagModified);
        // Tab 3 (the disposable income): the petition date is stored, then the minimum follows the
        // disposable-income minimum of a wage earner.
        c.Reschedule.TotalPay = 1500000;
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 3);
        host->CurrentPage()->SetDlgItemText(1527, "2026/7/1");
        menu.SaveCurrentPage(3);
        EXPECT_EQ(c.Reschedule.Moushitate.GetYear(), 2026);
        EXPECT_EQ(c.Reschedule.PayLimit, 1500000);
        EXPECT_EQ(c.Reschedule.RealPay, 1500000);
        EXPECT_TRUE(c.flags & CCust::flagModified);
        // The documents tab keeps the memo; the steps tab its steps, also when the menu closes on it.
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 6);
        host->CurrentPage()->SetDlgItemText(1412, "再生委員に連絡済み");
        menu.SaveCurrentPage(3);
        EXPECT_EQ(c.caseLog, CString("再生委員に連絡済み"));
        CDialogDriver(*host).SelectTab(CWorkflowTabHost::IDC_TAB, 0);
        CDialogDriver(*host->CurrentPage()).Check(1188);
        host->CurrentPage()->SetDlgItemText(1207, "2027/1/20");
        menu.OnCancel();
    });
    EXPECT_TRUE(OpenDebtorCase(m_view, (m_data + "/E5.CUS").c_str()));
    auto saved = Read("E5.CUS");
    EXPECT_EQ(saved->Reschedule.stepMask, 0x200u);
    EXPECT_EQ(saved->Reschedule.NinkaKettei.GetMonth(), 1);
    EXPECT_EQ(saved->caseLog, CString("再生委員に連絡済み"));
    EXPECT_EQ(saved->Reschedule.PayLimit, 1500000);
}

TEST_F(Shell, NewDebtorIsRegisteredFirstWithItsOwnFile) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileString("env", "Tantou", "佐藤");
    Start();
    CUiDriver::Instance().OnDialog(404, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1127), CString("佐藤"));
        EXPECT_FALSE(d.Text(1153).IsEmpty());
        d.SetText(1093, "新規太郎");
        d.SetText(1156, "しんきたろう");
        d.Check(1737);
        d.Check(1830);
        d.Click(IDOK);
    });
    m_view->OnNewDebtor();
    EXPECT_EQ(m_view->ItemOfRow(0)->texts[0], CString("新規太郎"));
    CCust* c = static_cast<CCust*>(m_view->ItemOfRow(0)->record);
    ASSERT_NE(c, nullptr);
    CString expected;
    // Named by its id in lower-case hexadecimal.
    expected.Format("%x.cus", (unsigned)c->ID);
    EXPECT_EQ(c->filePath.Right(expected.GetLength()), expected) << c->filePath;
    EXPECT_TRUE(std::filesystem::exists(m_data + "/" + (const char*)expected)) << c->filePath;
    CCust back;
    back.filePath = c->filePath;
    ASSERT_TRUE(back.ReloadIfNewer(true));
    EXPECT_EQ(back.Name, CString("新規太郎"));
    EXPECT_EQ(back.Sex, CString("女"));
    EXPECT_EQ(back.staffInCharge, CString("佐藤"));
    EXPECT_TRUE(back.flags2 & CCust::flag2NoNoticeYet);
    EXPECT_NE(back.GetLatestLogLine().Find("債務者登録されました"), -1);

    // A second registration in the same second never replaces the first one's file.
    CUiDriver::Instance().OnDialog(404, [](CDialogDriver& d) {
        d.SetText(1093, "同時花子");
        d.Click(IDOK);
    });
    std::string clash = m_data + "/" + std::to_string(0);
    // Pretend every id of the next ten seconds is taken already, by files the list named in upper case.
    __time64_t now = SystemClock::Now();
    for (int i = -2; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%llX.CUS", (unsigned long long)(DWORD)(now + i));
        std::string p = m_data + name;
        if (!PathExists(p.c_str())) std::system(("echo taken > '" + p + "'").c_str());
    }
    m_view->OnNewDebtor();
    CCust* second = static_cast<CCust*>(m_view->ItemOfRow(0)->record);
    EXPECT_EQ(second->Name, CString("同時花子"));
    CCust reread;
    reread.filePath = second->filePath;
    EXPECT_TRUE(reread.ReloadIfNewer(true));
    EXPECT_EQ(reread.Name, CString("同時花子"));
}

TEST_F(Shell, DeleteMovesThenRemovesWithCompanions) {
    WriteSample();
    Start();
    Select({RowOf("千葉三郎")});
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    m_view->OnDeleteDebtor();
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
              CString("債務者'千葉三郎'のデータを'削除済'フォルダに移動してもよろしいですか？"));
    EXPECT_TRUE(Exists("削除済/C3.CUS"));
    EXPECT_FALSE(Exists("C3.CUS"));
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,事務所A");

    // Shown again with every folder, it is deleted for good, companions included.
    std::system(("echo bak > '" + Native("削除済/C3.BAK") + "'; echo tod > '" + Native("削除済/C3.TOD") +
                 "'; echo journal > '" + Native("削除済/.C3.CUS.jnl") + "'; echo org > '" +
                 Native("削除済/C3.ORG") + "'; echo kept > '" + Native("削除済/C3.20240101-090000.ORG") + "'")
                    .c_str());
    m_frame->OnShowAll();
    CUiDriver::Pump();
    int folder = RowOf("削除済");
    ASSERT_GE(folder, 0);
    m_view->OnToggleItem(m_view->ItemOfRow(folder));
    Select({RowOf("千葉三郎")});
    CUiDriver::Instance().AnswerMessageBox(IDYES);
    m_view->OnDeleteDebtor();
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("債務者'千葉三郎'のデータを完全に削除してもよろしいですか？"));
    for (const char* f : {"削除済/C3.CUS", "削除済/C3.BAK", "削除済/C3.TOD", "削除済/.C3.CUS.jnl", "削除済/C3.ORG",
                          "削除済/C3.20240101-090000.ORG"})
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_EQ(RowOf("千葉三郎"), -1);

    Select({});
    m_view->OnDeleteDebtor();
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("削除する債務者が選択されていません"));
}

TEST_F(Shell, StageCommandsWriteEverySelectedCase) {
    WriteSample();
    Start();
    Select({RowOf("安藤一郎"), RowOf("千葉三郎")});
    m_view->SendMessage(WM_COMMAND, ID_STAGE_BANKRUPTCY);
    EXPECT_EQ(Read("A1.CUS")->GetStage(), 4);
    EXPECT_EQ(Read("C3.CUS")->GetStage(), 4);
    EXPECT_EQ(m_view->ItemOfRow(RowOf("安藤一郎"))->texts[4], Read("A1.CUS")->GetWorkflowName());

    Select({RowOf("安藤一郎")});
    CString before = Read("A1.CUS")->GetWorkflowName();
    m_view->SendMessage(WM_COMMAND, ID_STAGE_COMPLETE);
    auto done = Read("A1.CUS");
    EXPECT_EQ(done->GetStage(), 7);
    EXPECT_EQ(done->GetLatestLogLine().Find(before + "から処理完了に変更") >= 0, true) << done->GetLatestLogLine();

    Select({});
    m_view->SendMessage(WM_COMMAND, ID_STAGE_COMMON);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("処理の変更を行う債務者を選択状態にしてください。"));
}

// A stage command whose case another PC holds waits on the user; the rows made anew meanwhile (as
// a redraw posted before does) are looked up again, and each selected debtor's row shows its stage.
TEST_F(Shell, StageCommandsFindTheirRowsAgainAfterTheRowsWereMadeAnew) {
    WriteSample();
    Start();
    Select({RowOf("安藤一郎"), RowOf("千葉三郎")});
    CFile other;
    ASSERT_TRUE(other.Open((m_data + "/A1.CUS").c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
    CCustLock* lock = DebtorAccess().custLock;
    const auto ask = lock->askWhenHeld;
    int asked = 0;
    lock->askWhenHeld = [&](const CString&) {
        ++asked;
        m_view->RefreshList();
        other.Close();
        return (int)CCustLock::answerRetry;
    };
    m_view->SendMessage(WM_COMMAND, ID_STAGE_BANKRUPTCY);
    lock->askWhenHeld = ask;
    EXPECT_EQ(asked, 1);
    for (const char* file : {"A1.CUS", "C3.CUS"}) EXPECT_EQ(Read(file)->GetStage(), 4) << file;
    for (const char* name : {"安藤一郎", "千葉三郎"})
        EXPECT_EQ(m_view->ItemOfRow(RowOf(name))->texts[4], Read("A1.CUS")->GetWorkflowName()) << name;
}

TEST_F(Shell, SortCommandsAndHeaderClicks) {
    WriteSample();
    Start();
    struct Step {
        UINT command;   // a menu command, or 0 for a header click
        int header;     // display position clicked
        const char* rows;
        DWORD mode;
        bool written;
    } steps[] = {
        {32845, 0, "安藤一郎,坂本二郎,千葉三郎,事務所A", 0x1000, true},
        {32873, 0, "千葉三郎,坂本二郎,安藤一郎,事務所A", 0x25000, true},
        {32849, 0, "坂本二郎,千葉三郎,安藤一郎,事務所A", 0x3000, true},
        {32875, 0, "安藤一郎,千葉三郎,坂本二郎,事務所A", 0x26000, false},
        {0, 4, "千葉三郎,安藤一郎,坂本二郎,事務所A", 0x5000, false},   // 種別: common processing on top
        {0, 4, "坂本二郎,安藤一郎,千葉三郎,事務所A", 0xb000, false},
        {ID_NO_SORT, 0, "坂本二郎,安藤一郎,千葉三郎,事務所A", 0, true},
    };
    DWORD lastWritten = CSettingsStore::Instance().GetProfileInt("env", "FLAGS", 0);
    for (const Step& s : steps) {
        if (s.command)
            m_view->SendMessage(WM_COMMAND, s.command);
        else
            m_view->OnHeaderClick(s.header);
        EXPECT_EQ(Rows(), s.rows) << s.command << "/" << s.header;
        EXPECT_EQ(OptionWords().flags & kSortModeMask, s.mode);
        DWORD stored = CSettingsStore::Instance().GetProfileInt("env", "FLAGS", 0);
        if (s.written) lastWritten = OptionWords().flags;
        EXPECT_EQ(stored, lastWritten) << s.command;
    }
    // The menu's check mark follows the mode.
    m_view->SendMessage(WM_COMMAND, 32871);
    CCmdUI ui;
    ui.m_nID = 32871;
    m_frame->OnCmdMsg(32871, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
    CCmdUI other;
    other.m_nID = 32852;
    m_frame->OnCmdMsg(32852, (int)CN_UPDATE_COMMAND_UI, &other, nullptr);
    EXPECT_EQ(other.m_nCheck, 0);

    // The condition dialog: readings descending.
    CUiDriver::Instance().OnDialog(489, [](CDialogDriver& d) {
        d.Select(1818, 1);  // 読み
        d.Check(1820);      // 降順
        d.Click(IDOK);
    });
    m_view->SendMessage(WM_COMMAND, ID_SORT_CONDITION);
    EXPECT_EQ(Rows(), "千葉三郎,坂本二郎,安藤一郎,事務所A");
}

// A sort by a field past the head (管理番号, 担当者) orders the cases the list knows by their heads
// by what their files hold: a folder opened later sorts its debtors by them too, and their rows show them.
TEST_F(Shell, SortsByFieldsPastTheHeadReadTheCasesForThem) {
    const struct {
        UINT command;
        const char* what;
    } sorts[] = {{32846, "管理番号の小さい順"}, {32848, "担当者名のあいうえお順"}};
    for (const auto& k : sorts) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(Native(""));
        std::filesystem::create_directories(Native("事務所A"));
        WriteSample();
        Debtor("事務所A/E5.CUS", 0xE5, "江藤五郎", "えとうごろう", 1, "005", 1, 1700000000, "かとう");
        Debtor("事務所A/F6.CUS", 0xF6, "藤田六郎", "ふじたろくろう", 1, "", 1, 1700000000, "あべ");
        Start();
        ASSERT_TRUE(m_frame->m_debtors.headerOnly);
        m_view->SendMessage(WM_COMMAND, k.command);
        m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
        EXPECT_LT(RowOf("藤田六郎"), RowOf("江藤五郎"));
        EXPECT_EQ(List().GetItemText(RowOf("江藤五郎"), 1), CString("005"));
        Quit();
    }
}

// Rows scrolled into view show the fields past their cases' heads once painted, and the columns
// widen to them afterwards.
TEST_F(Shell, RowsScrolledIntoViewShowTheFieldsPastTheHead) {
    WriteSample();
    const int many = 80;
    for (int i = 0; i < many; ++i)
        Debtor(CString::Printf("%X.CUS", 0x2000 + i).GetString(), 0x2000 + i, CString::Printf("多数%03d", i).GetString(),
               "たすう", 1, CString::Printf("N-%03d", i).GetString(), 1, 1700000000, "担当者甲");
    Start();
    ASSERT_TRUE(m_frame->m_debtors.headerOnly);
    UiInput::FireTimers(m_view);
    CUiDriver::Pump();  // the window laid out and painted as it first shows
    CListCtrl& list = List();
    int last = list.GetItemCount() - 1;
    while (last > 0 && m_view->ItemOfRow(last)->IsFolder()) --last;  // the last debtor's row
    ASSERT_GT(last, list.GetCountPerPage());
    const CString lastNumber = list.GetItemText(last, 1);
    EXPECT_EQ(lastNumber, CString());  // out of view: not read yet
    // Scrolled as a clerk scrolls (the wheel, the bar): nothing but the paint sees the new rows.
    list.EnsureVisible(last, FALSE);
    list.UpdateWindow();
    CUiDriver::Pump();
    UiInput::FireTimers(m_view);
    CUiDriver::Pump();
    // Every row in view, the last debtor's among them, shows what its case's file holds.
    for (int row = std::max(0, list.GetTopIndex()); row <= last; ++row) {
        const CTreeItem* item = m_view->ItemOfRow(row);
        if (!item || item->IsFolder()) continue;
        const std::unique_ptr<CCust> whole = CCust::ReadWhole(static_cast<const CCust*>(item->record)->filePath);
        ASSERT_TRUE(whole) << row;
        EXPECT_FALSE(whole->NumberID.IsEmpty()) << row;
        EXPECT_EQ(list.GetItemText(row, 1), whole->NumberID) << row;
        EXPECT_EQ(list.GetItemText(row, 3), whole->staffInCharge) << row;
    }
    EXPECT_GE(list.GetColumnWidth(1), m_view->ColumnTextWidth(1));
}

TEST_F(Shell, DraggingDebtorsMovesTheirFiles) {
    WriteSample();
    std::system(("echo b > '" + m_data + "/A1.BAK'; echo t > '" + m_data + "/A1.TOD'").c_str());
    Start();
    int folder = RowOf("事務所A");
    m_view->DropRows({(UINT)RowOf("安藤一郎")}, folder);
    CUiDriver::Pump();
    EXPECT_TRUE(Exists("事務所A/A1.CUS"));
    EXPECT_TRUE(Exists("事務所A/A1.BAK"));
    EXPECT_TRUE(Exists("事務所A/A1.TOD"));
    EXPECT_FALSE(Exists("A1.CUS"));
    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
    EXPECT_EQ(Rows(), "坂本二郎,千葉三郎,事務所A,安藤一郎^,土屋四郎^");

    // A folder never moves; a debtor dropped on a debtor of the same folder stays.
    EXPECT_EQ(m_view->CanMoveItem(RowOf("事務所A"), RowOf("土屋四郎"), 1), 2);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("フォルダは移動できません"));
    EXPECT_EQ(m_view->CanMoveItem(RowOf("坂本二郎"), RowOf("千葉三郎"), 1), 1);
    EXPECT_EQ(m_view->CanMoveItem(RowOf("坂本二郎"), -1, 1), 3);

    // A file of the same name in the target: reported, and the debtor stays where its files are.
    std::system(("cp '" + m_data + "/B2.CUS' '" + Native("事務所A") + "/B2.CUS'").c_str());
    m_view->DropRows({(UINT)RowOf("坂本二郎")}, RowOf("土屋四郎"));
    CUiDriver::Pump();
    EXPECT_NE(CUiDriver::Instance().LastMessageBoxText().Find("ファイルの移動ができません。"), -1);
    EXPECT_TRUE(Exists("B2.CUS"));
    EXPECT_EQ(Rows(), "坂本二郎,千葉三郎,事務所A,安藤一郎^,土屋四郎^");

    // Back to the top level from the menu.
    Select({RowOf("安藤一郎")});
    CCmdUI ui;
    ui.m_nID = ID_MOVE_TO_ROOT;
    m_frame->OnCmdMsg(ID_MOVE_TO_ROOT, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);
    m_view->SendMessage(WM_COMMAND, ID_MOVE_TO_ROOT);
    EXPECT_TRUE(Exists("A1.CUS"));
    EXPECT_TRUE(Exists("A1.TOD"));
    EXPECT_EQ(RowOf("安藤一郎"), 0);
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A,土屋四郎^");
}

// A drag of a case another PC moved or deleted since the rows were drawn moves nothing and says
// what the case commands say, all such cases of one drop in one message; the list is read again. A
// case dragged with it still moves.
TEST_F(Shell, DraggingACaseAnotherPcMovedSaysWhereItWent) {
    std::filesystem::create_directories(Native("処理済"));
    std::filesystem::create_directories(Native("../away"));
    WriteSample();
    Start();
    const struct {
        const char* to;
        bool withAnother;  // dragged with 千葉三郎
        bool anotherGone;  // whom the other PC moved to 処理済 too
        const char* told;
    } ways[] = {
        {"処理済/A1.CUS", false, false, "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {"../away/A1.CUS", false, false, "債務者'安藤一郎'はもう一覧にありません"},
        {"処理済/A1.CUS", true, false, "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {"../away/A1.CUS", true, true,
         "債務者'安藤一郎'はもう一覧にありません\n債務者'千葉三郎'は'処理済'フォルダに移動されています"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.to);
        CUiDriver::Instance().Reset();
        const int folder = RowOf("事務所A"), row = RowOf("安藤一郎");
        ASSERT_GE(row, 0);
        std::filesystem::rename(Native("A1.CUS"), Native(w.to));
        if (w.anotherGone) std::filesystem::rename(Native("C3.CUS"), Native("処理済/C3.CUS"));
        if (w.withAnother)
            m_view->DropRows({(UINT)row, (UINT)RowOf("千葉三郎")}, folder);
        else
            m_view->DropRows({(UINT)row}, folder);
        CUiDriver::PumpUntil([] { return !CUiDriver::Instance().MessageBoxes().empty(); }, 20000);
        CUiDriver::Pump();
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString(w.told));
        EXPECT_TRUE(Exists(w.to));
        EXPECT_FALSE(Exists("事務所A/A1.CUS"));
        EXPECT_FALSE(Exists("A1.CUS"));
        EXPECT_LT(RowOf("安藤一郎"), 0) << Rows();
        const bool moved = w.withAnother && !w.anotherGone;
        EXPECT_EQ(Exists("事務所A/C3.CUS"), moved);
        EXPECT_EQ(Exists("C3.CUS"), !moved && !w.anotherGone);
        std::filesystem::rename(Native(w.to), Native("A1.CUS"));
        if (moved) std::filesystem::rename(Native("事務所A/C3.CUS"), Native("C3.CUS"));
        if (w.anotherGone) std::filesystem::rename(Native("処理済/C3.CUS"), Native("C3.CUS"));
        m_view->OnReloadList();
    }
}

// A debtor dragged into a folder and moved back keeps its to-do set: the set is found by the
// case's new path and saves into the .TOD that moved with it, so the work ticked off survives.
TEST_F(Shell, ADebtorThatMovesKeepsItsToDoSet) {
    WriteSample();
    WriteTickedToDoSet("A1.CUS", "山田");
    Start();
    m_frame->LoadToDoFiles("");
    auto expectSetAt = [&](const char* rel) {
        SCOPED_TRACE(rel);
        CCust* a1 = nullptr;
        for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
            if (CCust* c = m_frame->m_debtors.custList[i]; c && c->ID == 0xA1) a1 = c;
        ASSERT_NE(a1, nullptr);
        ASSERT_TRUE(IsSamePath(a1->filePath, (m_data + "/" + rel + "A1.CUS").c_str())) << a1->filePath;
        CCustToDo* set = m_frame->FindCustToDo(0xA1, a1->filePath);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(IsSamePath(set->m_strFilePath, (m_data + "/" + rel + "A1.TOD").c_str())) << set->m_strFilePath;
        ASSERT_FALSE(set->m_nodes.empty());
        ASSERT_EQ(set->m_nodes[0]->m_children.size(), 1u);
        EXPECT_EQ(set->m_nodes[0]->m_children[0]->m_strAssignee, CString("山田"));
        EXPECT_EQ(set->m_nodes[0]->m_children[0]->m_dwFlags & CToDoList::flagDone, (DWORD)CToDoList::flagDone);
    };
    expectSetAt("");
    m_view->DropRows({(UINT)RowOf("安藤一郎")}, RowOf("事務所A"));
    CUiDriver::Pump();
    ASSERT_TRUE(Exists("事務所A/A1.TOD"));
    expectSetAt("事務所A/");

    m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
    Select({RowOf("安藤一郎")});
    m_view->SendMessage(WM_COMMAND, ID_MOVE_TO_ROOT);
    ASSERT_TRUE(Exists("A1.TOD"));
    expectSetAt("");
}

// A case saved under an older name (another PC, an old archive) with its to-do set: the reload reads
// the sets first and then renames the case to its id, .TOD along; the set follows the rename.
TEST_F(Shell, ACaseRenamedByTheReloadKeepsItsToDoSet) {
    WriteSample();
    Start();
    Debtor("0001abcd.CUS", 0x1abcd, "古川五郎", "ふるかわごろう", 1, "005");
    WriteTickedToDoSet("0001abcd.CUS", "");
    m_view->SendMessage(WM_COMMAND, ID_RELOAD_LIST);
    ASSERT_TRUE(Exists("1ABCD.CUS"));
    ASSERT_TRUE(Exists("1ABCD.TOD"));
    CCust* e5 = nullptr;
    for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
        if (CCust* c = m_frame->m_debtors.custList[i]; c && c->ID == 0x1abcd) e5 = c;
    ASSERT_NE(e5, nullptr);
    CCustToDo* set = m_frame->FindCustToDo(0x1abcd, e5->filePath);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(IsSamePath(set->m_strFilePath, (m_data + "/1ABCD.TOD").c_str())) << set->m_strFilePath;
    ASSERT_EQ(set->m_nodes[0]->m_children.size(), 1u);
    EXPECT_EQ(set->m_nodes[0]->m_children[0]->m_dwFlags & CToDoList::flagDone, (DWORD)CToDoList::flagDone);
}

TEST_F(Shell, StartupSequenceFirstRunCancelledEndsBeforeTheUpdateCheck) {
    WriteSample();
    std::remove((m_root + "/prog/USER.ENV").c_str());
    bool checked = false;
    AppHooks().checkForNewVersion = [&](CWnd*) { checked = true; };
    AppHooks().askFirstRunUser = [](CWnd*) { return false; };
    Start();
    EXPECT_TRUE(UiInput::HasTimer(m_view, CVeltoView::kStartupTimer));
    EXPECT_TRUE(UiInput::HasTimer(m_view, CVeltoView::kMinuteTimer));
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    EXPECT_TRUE(AfxIsQuitPosted());
    EXPECT_FALSE(checked);
    EXPECT_FALSE(UiInput::HasTimer(m_view, CVeltoView::kStartupTimer));
    m_frame->DestroyWindow();
    EXPECT_EQ(m_app->ExitInstance(), -1);
    EXPECT_FALSE(PathExists((m_root + "/prog/USER.ENV").c_str()));
    m_app.reset();
}

// A user file there but not read whole (held by another program) is no first run: the start-up asks
// no name and writes no new record over it, says once that the defaults serve this run, and goes on;
// the exit leaves the file as it was.
TEST_F(Shell, StartupWithAUserFileNotReadWholeAsksNoNameAndKeepsTheFile) {
    WriteSample();
    const std::string path = m_root + "/prog/USER.ENV";
    const std::string before = ReadBytes(path);
    int asked = 0;
    AppHooks().askFirstRunUser = [&asked](CWnd*) {
        ++asked;
        return false;
    };
    CFile holder;
    ASSERT_TRUE(holder.Open(path.c_str(), CFile::modeRead | CFile::shareExclusive));
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(AfxIsQuitPosted());
    ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_NE(CUiDriver::Instance().MessageBoxes()[0].text.Find("USER.ENV"), -1);
    UserEnv().env.Name = "上書き";
    ListFileMarks().dirtyMask |= 0x1;
    m_frame->DestroyWindow();
    m_app->ExitInstance();
    m_app.reset();
    holder.Close();
    EXPECT_EQ(ReadBytes(path), before);
    UserEnv().notReadWhole = false;
}

// This PC's settings file there but not read whole (a folder in its place) is told once at the start;
// the start goes on with the defaults and leaves it as it is.
TEST_F(Shell, StartupWithASettingsFileNotReadWholeTellsOnce) {
    WriteSample();
    const std::string ini = CSettingsStore::Instance().GetFilePath();
    std::filesystem::remove(ini);
    std::filesystem::create_directories(ini);
    CSettingsStore::Instance().Reload();
    // Without its settings the start may find no user file where the defaults point: a name is given.
    AppHooks().askFirstRunUser = [](CWnd*) {
        UserEnv().env.Name = "見本一郎";
        return true;
    };
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    int told = 0;
    for (const auto& box : CUiDriver::Instance().MessageBoxes()) told += box.text.Find("velto.ini") >= 0;
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(AfxIsQuitPosted());
    m_frame->DestroyWindow();
    m_app->ExitInstance();
    m_app.reset();
    EXPECT_TRUE(std::filesystem::is_directory(ini));
    std::filesystem::remove(ini);
    CSettingsStore::Instance().Reload();
}

TEST_F(Shell, StartupSequenceInStepModeAnnouncesEachStep) {
    WriteSample();
    bool checked = false;
    AppHooks().checkForNewVersion = [&](CWnd*) { checked = true; };
    CSettingsStore::Instance().WriteProfileString("env", "user2", "二番");
    Start();
    m_app->m_bStepMode = TRUE;
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    std::vector<CString> texts;
    for (const auto& box : CUiDriver::Instance().MessageBoxes()) texts.push_back(box.text);
    const char* expected[] = {"ステップ・バイ・ステップモードで起動します。", "利用者情報を読み込みます", "ToDoリストを読み込みます",
                              "自分専用のスケジュールを読み込みます。", "共有するのスケジュールを読み込みます。",
                              "ToDoリストの生成規則を読み込みます", "更新版のチェックを行います",
                              "Veltora外でインストールされた書類がないか調べます", "起動時の処理が正常に終わりました"};
    ASSERT_EQ(texts.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i], CString(expected[i])) << i;
    EXPECT_TRUE(checked);
    EXPECT_EQ(UserEnv().userNames[2], CString("二番"));
    EXPECT_TRUE(UserEnv().namesRead);
    EXPECT_FALSE(AfxIsQuitPosted());
}

// The slot stored in select is the one the start reads, and the one its next save writes.
TEST_F(Shell, StartupReadsTheSelectedUserSlot) {
    WriteSample();
    {
        CEnv slot2;
        slot2.Name = "佐藤花子";
        ASSERT_TRUE(slot2.SaveArchive((m_root + "/prog/USER2.ENV").c_str()));
    }
    const std::string slot0 = ReadBytes(m_root + "/prog/USER.ENV");
    CSettingsStore::Instance().WriteProfileInt("env", "select", 2);
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    EXPECT_EQ(UserEnv().current, 2);
    EXPECT_EQ(UserEnv().env.Name, CString("佐藤花子"));
    ASSERT_TRUE(UserEnv().SaveUserFile());
    CEnv reread;
    ASSERT_TRUE(reread.LoadArchive((m_root + "/prog/USER2.ENV").c_str()));
    EXPECT_EQ(reread.Name, CString("佐藤花子"));
    EXPECT_EQ(ReadBytes(m_root + "/prog/USER.ENV"), slot0);
}

// A command given before the start-up timer fired (a slow machine, a quick hand) finds the start-up
// steps done: it never works on a user record not read yet. The exit drops the steps unasked.
TEST_F(Shell, CommandBeforeTheStartupTimerRunsTheStartupFirst) {
    WriteSample();
    UserEnv().env.Name.Empty();  // as before the start-up reads USER.ENV
    CString seen = "(not run)";
    RegisterAppCommand(39997, [&seen](CWnd*) { seen = UserEnv().env.Name; });
    Start();
    ASSERT_TRUE(m_view->IsStartupPending());
    m_frame->SendMessage(WM_COMMAND, 39997);
    EXPECT_EQ(seen, CString("見本一郎"));
    EXPECT_FALSE(m_view->IsStartupPending());
    EXPECT_FALSE(UiInput::HasTimer(m_view, CVeltoView::kStartupTimer));
    EXPECT_TRUE(UserEnv().namesRead);
    EXPECT_FALSE(AfxIsQuitPosted());
}

// A case's menu asked for before the start-up timer fired, by the right button or the keyboard,
// comes up after the start-up steps have run: they never come up over the menu when their timer
// comes due, and a command chosen there works on the user record read.
TEST_F(Shell, ACaseMenuBeforeTheStartupTimerRunsTheStartupFirst) {
    const struct {
        const char* how;
        UINT key, flags;  // none: the right button
    } ways[] = {{"right button", 0, 0}, {"menu key", VK_APPS, 0}, {"Shift+F10", VK_F10, MK_SHIFT}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        TearDown();
        SetUp();
        WriteSample();
        UserEnv().env.Name.Empty();  // as before the start-up reads USER.ENV
        Start();
        CUiDriver::Instance().Reset();
        ASSERT_TRUE(m_view->IsStartupPending());
        const int at = RowOf("坂本二郎");
        ASSERT_GE(at, 0);
        Select({at});
        m_view->currentRow = at;
        CUiDriver::Instance().AnswerPopupMenu(0);
        if (way.key) {
            UiInput::Key(m_view, way.key, way.flags);
        } else {
            CRect r;
            List().GetItemRect(at, &r, LVIR_BOUNDS);
            UiInput::Mouse(&List(), MouseAction::RightClick, CPoint(r.left + 60, (r.top + r.bottom) / 2));
        }
        EXPECT_EQ(CUiDriver::Instance().PopupMenus().size(), 1u);
        EXPECT_FALSE(m_view->IsStartupPending());
        EXPECT_EQ(UserEnv().env.Name, CString("見本一郎"));
    }
}

TEST_F(Shell, CommandBeforeTheStartupTimerIsDroppedWhenTheFirstRunIsCancelled) {
    WriteSample();
    std::remove((m_root + "/prog/USER.ENV").c_str());
    int asked = 0;
    AppHooks().askFirstRunUser = [&asked](CWnd*) {
        ++asked;
        return false;
    };
    bool ran = false;
    RegisterAppCommand(39997, [&ran](CWnd*) { ran = true; });
    Start();
    m_frame->SendMessage(WM_COMMAND, 39997);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(AfxIsQuitPosted());
    m_frame->DestroyWindow();
    EXPECT_EQ(m_app->ExitInstance(), -1);
}

// The exit's saves may ask (a list that cannot be written): the start-up steps must not open their
// dialogs in that box when their timer comes due there.
TEST_F(Shell, ExitBeforeTheStartupTimerAsksNothing) {
    WriteSample();
    // A folder where USER.ENV belongs: the start-up would be a first run, and the exit's save of
    // the user record fails and asks.
    std::remove((m_root + "/prog/USER.ENV").c_str());
    std::system(("mkdir -p '" + m_root + "/prog/USER.ENV'").c_str());
    int asked = 0;
    AppHooks().askFirstRunUser = [&asked](CWnd*) {
        ++asked;
        return false;
    };
    Start();
    ASSERT_TRUE(m_view->IsStartupPending());
    UserEnv().env.Name = "見本一郎";
    ListFileMarks().dirtyMask |= 0x1;
    CVeltoView* view = m_view;
    bool inExit = true;
    CMessageBoxDriver::Instance().OnEachMessageBox([&](const CString&) {
        if (inExit && m_app->m_pMainWnd) UiInput::FireTimers(view);  // the timer comes due in the box
    });
    // The failed write (OK) and its Retry/Cancel, once: the exit's second pass asks nothing given up.
    for (int answer : {IDOK, IDCANCEL}) CUiDriver::Instance().AnswerMessageBox(answer);
    m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    inExit = false;
    CMessageBoxDriver::Instance().OnEachMessageBox({});
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(AfxIsQuitPosted());
    EXPECT_EQ(m_app->ExitInstance(), 0);
    ListFileMarks().dirtyMask &= ~(DWORD)0x1;
}

TEST_F(Shell, MinuteTimerKeepsToTheMinute) {
    UINT ms = CVeltoView::MsToNextMinute();
    EXPECT_GT(ms, 0u);
    EXPECT_LE(ms, 60000u);
    EXPECT_EQ(ms % 1000, 0u);
}

TEST_F(Shell, MenuIsPrunedAndUnhandledCommandsAreDisabled) {
    WriteSample();
    Start();
    CMenu* bar = m_frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    m_frame->SendMessage(WM_INITMENU, (WPARAM)bar, 0);
    int pos;
    for (UINT id : {32897u, 32899u, 32904u, 32917u, 32907u}) EXPECT_EQ(bar->FindCommand(id, &pos), nullptr) << id;
    for (UINT id : {32845u, 32911u, 32864u, 57664u, 32891u}) EXPECT_NE(bar->FindCommand(id, &pos), nullptr) << id;
    CMenu full;
    full.LoadMenu(IDR_MAINFRAME);
    CMainFrame::PruneMenu(full, true, true);
    EXPECT_NE(full.FindCommand(32897, &pos), nullptr);
    EXPECT_NE(full.FindCommand(32907, &pos), nullptr);
    EXPECT_EQ(full.FindCommand(32899, &pos), nullptr);
    // XML出力 sits in 補助 directly and サポート操作 in the help menu, where the guide sends the user.
    auto dropDown = [&full](const char* title) -> CMenu* {
        for (int i = 0; i < full.GetMenuItemCount(); ++i) {
            CString text;
            full.GetMenuString(i, text, MF_BYPOSITION);
            if (text == title) return full.GetSubMenu(i);
        }
        return nullptr;
    };
    EXPECT_EQ(full.FindCommand(32907, &pos), dropDown("補助(&H)"));
    EXPECT_EQ(full.FindCommand(32934, &pos), dropDown("ヘルプ(&?)"));
    EXPECT_EQ(full.FindCommand(32876, &pos), dropDown("ファイル(&F)"));

    auto state = [this](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        m_frame->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
        if (!ui.m_bHandled) ui.m_bEnabled = m_frame->OnCmdMsg(id, 0, nullptr, &ui) != FALSE;
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(state(39998));  // nobody handles it
    EXPECT_FALSE(state(39999));
    RegisterAppCommand(39999, [](CWnd*) {});
    EXPECT_TRUE(state(39999));
    EXPECT_TRUE(state(ID_OPEN_DEBTOR));
    EXPECT_TRUE(state(32845));
}

TEST_F(Shell, ViewButtonsSwitchTheViewAndBack) {
    WriteSample();
    Start();
    ASSERT_NE(m_frame->m_wndNavigation.GetDlgItem(1000), nullptr);
    CString caption;
    m_frame->m_wndNavigation.GetDlgItemText(1004, caption);
    EXPECT_EQ(caption, CString("進捗管理"));
    auto pressed = [this] {
        std::string out;
        for (int id : CNavigationBar::kViewButtons)
            out += static_cast<CButton*>(m_frame->m_wndNavigation.GetDlgItem(id))->GetCheck() == BST_CHECKED ? "1" : "0";
        return out;
    };
    EXPECT_EQ(pressed(), "1000");  // 債務者一覧 shown
    m_frame->m_wndNavigation.SendMessage(WM_COMMAND, 1001);
    EXPECT_EQ(m_app->m_nView, 1);
    EXPECT_EQ(pressed(), "0100");
    CView* calendar = m_frame->GetActiveView();
    EXPECT_NE(dynamic_cast<CMonthView*>(calendar), nullptr);
    // ファイル → 印刷 prints the month shown, and only while the calendar is shown.
    auto printable = [this] {
        CCmdUI ui;
        ui.m_nID = 32876;
        m_frame->OnCmdMsg(32876, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
        if (!ui.m_bHandled) ui.m_bEnabled = m_frame->OnCmdMsg(32876, 0, nullptr, &ui) != FALSE;
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(printable());
    m_frame->SendMessage(WM_COMMAND, 1001);  // the view shown: nothing new
    EXPECT_EQ(m_frame->GetActiveView(), calendar);
    m_frame->SendMessage(WM_COMMAND, 1000);
    m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_app->m_nView, 0);
    EXPECT_EQ(pressed(), "1000");
    EXPECT_FALSE(printable());
    EXPECT_EQ(Rows(), "安藤一郎,坂本二郎,千葉三郎,事務所A");
    EXPECT_TRUE(UiInput::HasTimer(m_view, CVeltoView::kStartupTimer));
    // The start-up steps run again, the schedules are not loaded twice.
    AppHooks().checkForNewVersion = [](CWnd*) {};
    m_frame->m_bSchedulesLoaded = true;
    m_app->m_bStepMode = TRUE;
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    for (const auto& box : CUiDriver::Instance().MessageBoxes()) EXPECT_EQ(box.text.Find("スケジュール"), -1);
    m_app->m_bStepMode = FALSE;
}

// A task ticked in the progress chart is there again after the program starts anew: the set its
// .TOD holds is the one the chart shows, opens and writes back.
TEST_F(Shell, ChartKeepsATickedTaskAcrossARestart) {
    WriteSample();
    AppHooks().checkForNewVersion = [](CWnd*) {};
    CChartView* chart = nullptr;
    auto startWithChart = [&] {
        Quit();
        Start();
        m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
        m_frame->m_wndNavigation.SendMessage(WM_COMMAND, 1004);
        chart = dynamic_cast<CChartView*>(m_frame->GetActiveView());
    };
    auto chartRow = [&](const char* name) {
        for (int r = 0; r < chart->GetListCtrl().GetItemCount(); ++r)
            if (chart->ItemOfRow(r)->texts[0] == name) return r;
        return -1;
    };
    startWithChart();
    ASSERT_NE(chart, nullptr);
    const int row = chartRow("坂本二郎");
    ASSERT_GE(row, 0);
    EXPECT_EQ(chart->GetListCtrl().GetItemText(row, 4), CString(" 0%完了"));

    // The stage opened, its first task finished by 山田, the dialog closed.
    CString taskTitle;
    Ui().OnDialog(CToDoMain::IDD, [&](CDialogDriver& d) {
        auto* tree = static_cast<CListCtrl*>(d.Item(CToDoMain::IDC_TREE));
        EXPECT_EQ(tree->GetItemText(0, 0), CString("破産申立（個人）"));
        // A click on the stage's box.
        CTreeListDriver(static_cast<CToDoMain&>(d.Dialog()).m_tree, *tree).Run({ListActs::Box("破産申立（個人）")});
        ASSERT_GT(tree->GetItemCount(), 1);
        taskTitle = tree->GetItemText(1, 0);
        d.SelectRow(CToDoMain::IDC_TREE, 1);
        d.Click(CToDoMain::IDC_EDIT);
        EXPECT_EQ(tree->GetItemText(1, 1), CString("山田"));
        d.Click(IDOK);
    });
    Ui().OnDialog(CToDoInfo::IDD, [](CDialogDriver& d) {
        d.Select(CToDoInfo::IDC_STATE, 3);
        d.SetText(CToDoInfo::IDC_ASSIGNEE, "山田");
        d.Click(IDOK);
    });
    chart->OpenItem(chart->ItemOfRow(row));
    EXPECT_EQ(taskTitle, CString("追加資料収集"));
    const CString shown = chart->GetListCtrl().GetItemText(row, 4);
    EXPECT_EQ(shown, CString(" 9%完了"));
    EXPECT_TRUE(Exists("B2.TOD"));

    // Started again: the chart shows the same figure, and the task opens finished by 山田.
    startWithChart();
    ASSERT_NE(chart, nullptr);
    const int again = chartRow("坂本二郎");
    ASSERT_GE(again, 0);
    EXPECT_EQ(chart->GetListCtrl().GetItemText(again, 4), shown);
    Ui().OnDialog(CToDoMain::IDD, [&](CDialogDriver& d) {
        auto* tree = static_cast<CListCtrl*>(d.Item(CToDoMain::IDC_TREE));
        // A click on the stage's box.
        CTreeListDriver(static_cast<CToDoMain&>(d.Dialog()).m_tree, *tree).Run({ListActs::Box("破産申立（個人）")});
        ASSERT_GT(tree->GetItemCount(), 1);
        EXPECT_EQ(tree->GetItemText(1, 0), CString("追加資料収集"));
        EXPECT_EQ(tree->GetItemText(1, 1), CString("山田"));
        d.SelectRow(CToDoMain::IDC_TREE, 1);
        d.Click(CToDoMain::IDC_EDIT);
        d.Click(IDOK);
    });
    Ui().OnDialog(CToDoInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(CToDoInfo::IDC_STATE))->GetCurSel(), 3);
        EXPECT_EQ(d.Text(CToDoInfo::IDC_ASSIGNEE), CString("山田"));
        d.Click(IDCANCEL);
    });
    chart->OpenItem(chart->ItemOfRow(again));
    // Closing wrote the set back whole: a third start still shows the tick.
    EXPECT_EQ(chart->GetListCtrl().GetItemText(again, 4), shown);
    startWithChart();
    EXPECT_EQ(chart->GetListCtrl().GetItemText(chartRow("坂本二郎"), 4), shown);
}

TEST_F(Shell, AboutBoxShowsTheSettingsTexts) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileString("env", "AboutHomePage", "https://office.example.jp/");
    Start();
    CUiDriver::Instance().OnDialog(CAboutDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("バージョン情報"));
        EXPECT_EQ(d.Text(CAboutDlg::IDC_HOMEPAGE), CString("ホームページ：https://office.example.jp/"));
        EXPECT_FALSE(d.Text(CAboutDlg::IDC_PRODUCT).IsEmpty());
        // The version names the build the update check compares; the maker line and the picture show.
        EXPECT_GE(d.Text(CAboutDlg::IDC_VERSION).Find(CString::Printf("%d", CompiledBuildNumber())), 0);
        EXPECT_FALSE(d.Text(CAboutDlg::IDC_MAKER).IsEmpty());
        EXPECT_NE(dynamic_cast<CAboutDlg::CProgramIcon*>(d.Dialog().GetDlgItem(CAboutDlg::IDC_ICON)), nullptr);
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    EXPECT_EQ(CUiDriver::Instance().DialogsShown().back(), (UINT)CAboutDlg::IDD);
}

TEST(ListWriters, ButtonListHasItsOwnBitAndAFailedWriteOffersRetry) {
    CAppServices services;
    SetAppServices(&services);
    int calls = 0;
    RegisterListWriter(kDirtyButtonList, "BUTTON.LST", [&] { return ++calls >= 2 ? TRUE : FALSE; });
    services.dirtyMask = kDirtyButtonList;
    CUiDriver::Instance().AnswerMessageBox(IDRETRY);
    SaveDirtyListFiles(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(services.dirtyMask, 0u);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("BUTTON.LSTを保存できませんでした。もう一度保存しますか？"));

    // Cancel keeps the bit for the exit's pass; a released list is never written again.
    calls = -10;
    services.dirtyMask = kDirtyButtonList;
    CUiDriver::Instance().AnswerMessageBox(IDCANCEL);
    SaveDirtyListFiles(0);
    EXPECT_EQ(services.dirtyMask, kDirtyButtonList);
    int before = calls;
    SaveDirtyListFiles(kDirtyButtonList);
    EXPECT_EQ(calls, before);
    RegisterDocumentListWriters();  // the program's writers again
    SetAppServices(nullptr);
}

// The exit writes the lists that others name first: a program stopped after any one write leaves
// no creditor naming a head office the files lack (CREDIT.LST names HONTEN.LST's, USER.LST either).
TEST(ListWriters, AListNamedByAnotherIsWrittenBeforeIt) {
    TempFolder dir;
    CAppServices services;
    SetAppServices(&services);
    std::filesystem::create_directories(dir / "OTHER");
    std::filesystem::create_directories(dir / "DATA");
    services.otherFolder = dir.Path("OTHER");
    services.dataFolder = dir.Path("DATA");
    for (const char* file : {"OTHER/CREDIT.LST", "OTHER/HONTEN.LST", "DATA/UHONTEN.LST", "DATA/USER.LST"})
        WriteBytes(dir / file, std::string(4, '\0'));
    CMasters& m = Masters();
    ASSERT_TRUE(m.honten.LoadHonten());
    ASSERT_TRUE(m.honten.LoadUserHonten());
    ASSERT_TRUE(m.credits.LoadAllCredits());
    ASSERT_TRUE(m.credits.LoadUserCredits());
    // A head office of each list, and a creditor of each list naming one.
    auto* maker = new CHonten;
    maker->id = 1;
    maker->name = "甲社";
    m.honten.Main().Add(maker);
    auto* own = new CHonten;
    own->id = m.honten.NewUserId();
    own->name = "乙社";
    m.honten.User().Add(own);
    for (auto [list, code, headOffice] : {std::tuple{&m.credits.Credits(), 1, 1}, std::tuple{&m.credits.UserCredits(), 2, own->id}}) {
        auto* c = new CCredit;
        c->code = code;
        c->headOfficeId = headOffice;
        c->shortName = c->officialName = code == 1 ? "甲社" : "乙社";
        c->branchName = "本店";
        list->Add(c);
    }
    services.dirtyMask = 0x2 | 0x4 | 0x200 | 0x400;
    std::vector<std::string> dangling;
    const auto onDisk = [&](const std::string& when) {
        CHontenDatabase honten;
        honten.LoadHonten();
        honten.LoadUserHonten();
        std::set<int> ids;
        for (CRecList<CHonten>* l : {&honten.Main(), &honten.User()})
            for (INT_PTR i = 0; i < l->GetSize(); ++i) ids.insert((*l)[i]->id);
        CCreditDatabase credits;
        credits.LoadAllCredits();
        credits.LoadUserCredits();
        for (CRecList<CCredit>* l : {&credits.Credits(), &credits.UserCredits()})
            for (INT_PTR i = 0; i < l->GetSize(); ++i)
                if (!ids.count((*l)[i]->headOfficeId))
                    dangling.push_back(when + ": " + (*l)[i]->shortName.str() + " names " + std::to_string((*l)[i]->headOfficeId));
    };
    SetTempCreatedHookForTest([&](const std::string& name) { onDisk("stopped before " + name); });
    SaveDirtyListFiles(0);
    SetTempCreatedHookForTest(nullptr);
    onDisk("after all");
    EXPECT_EQ(dangling, std::vector<std::string>{});
    EXPECT_EQ(services.dirtyMask & (0x2 | 0x4 | 0x200 | 0x400), 0u);
    m.credits.ClearCredits();
    m.credits.ClearUserCredits();
    m.honten.Main().DeleteAll();
    m.honten.ForgetUser();
    SetAppServices(nullptr);
}

// A change to the document assignments or a renamed caption that nothing wrote yet reaches its
// file when the program ends; an assignment list never read is not written over the office's file.
TEST_F(Shell, ExitWritesTheDocumentListsLeftChanged) {
    WriteSample();
    Start();
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    session->RefreshHost();
    session->assign.Clear();
    const std::string assignFile = m_root + "/prog/ASSIGN.LST";
    // Nothing read: the bit is dropped, no file appears.
    ListFileMarks().dirtyMask |= CAssignList::kDirtyBit;
    m_app->SaveDirtyLists();
    EXPECT_FALSE(PathExists(assignFile.c_str()));
    EXPECT_EQ(ListFileMarks().dirtyMask & CAssignList::kDirtyBit, 0u);

    session->assign.SetDefaults();
    ASSERT_GT(session->assign.GetSize(), 0);
    const int rows = session->assign.GetSize();
    ListFileMarks().dirtyMask |= CAssignList::kDirtyBit;
    // The caption list's own flag is enough for the exit to take it up. Its folder is the one the
    // session was made with: the rename is tried only where that is this test's folder.
    const bool ownCaptions = std::string(session->buttons.GetPath().GetString()).rfind(m_root, 0) == 0;
    if (ownCaptions) session->buttons.Rename(455, IDOK, "OK", "決定");
    m_frame->SendMessage(WM_COMMAND, ID_APP_EXIT);
    EXPECT_EQ(ListFileMarks().dirtyMask & CAssignList::kDirtyBit, 0u);
    session->assign.Clear();
    ASSERT_TRUE(session->assign.Load());
    EXPECT_EQ(session->assign.GetSize(), rows);
    session->assign.Clear();
    if (ownCaptions) {
        EXPECT_FALSE(session->buttons.m_dirty);
        EXPECT_TRUE(PathExists(session->buttons.GetPath()));
    }
    EXPECT_EQ(ListFileMarks().dirtyMask & kDirtyButtonList, 0u);
    session->buttons.Clear();
}

TEST_F(Shell, SplashClosesOnItsTimerOrTheFirstPressWhichItSwallows) {
    WriteSample();
    Start();
    ASSERT_NE(CSplashWnd::s_pSplash, nullptr);
    MSG click{m_frame->m_hWnd, WM_LBUTTONDOWN, 0, 0};
    EXPECT_TRUE(m_app->PreTranslateMessage(&click));
    CUiDriver::Pump();
    EXPECT_EQ(CSplashWnd::s_pSplash, nullptr);
    EXPECT_FALSE(m_app->PreTranslateMessage(&click));  // later presses reach their window

    CSplashWnd::ShowSplashScreen(m_frame);
    ASSERT_NE(CSplashWnd::s_pSplash, nullptr);
    SetProgramFolderForTest("");
    EXPECT_TRUE(CUiDriver::SaveWindowImage(CSplashWnd::s_pSplash, CUiDriver::ScreenshotPath("splash.png")));
    EXPECT_EQ(UiInput::FireTimers(CSplashWnd::s_pSplash), 1);
    CUiDriver::Pump();
    EXPECT_EQ(CSplashWnd::s_pSplash, nullptr);
}

// 詳細... chosen on a case while a rebuild of the rows is already queued (an import or a search
// that moved a case posts a reload, a drop a redraw) opens the case the clerk chose: the rows are
// made again first, and the open names the case by its file, not by the row that was highlighted.
// So is a case of a folder the clerk had opened, which the rows made again may not show yet.
TEST_F(Shell, AnOpenQueuedBehindARebuildOfTheRowsOpensTheCaseChosen) {
    WriteSample();
    Start();
    const struct {
        const char* queued;
        UINT command;
        const char* chosen;
    } rows[] = {
        {"最新の状態に更新", ID_RELOAD_LIST, "坂本二郎"},
        {"最新の状態に更新", ID_RELOAD_LIST, "千葉三郎"},
        {"rows redrawn after a drop", ID_REDRAW_LIST, "坂本二郎"},
        {"最新の状態に更新, a case in 事務所A", ID_RELOAD_LIST, "土屋四郎"},
        {"rows redrawn after a drop, a case in 事務所A", ID_REDRAW_LIST, "土屋四郎"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.queued) + " / " + row.chosen);
        CUiDriver::Instance().Reset();
        std::vector<CString> opened;
        CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&opened](CDialogDriver& d) {
            opened.push_back(d.Caption());
            static_cast<CDlgMenu&>(d.Dialog()).OnCancel();
        });
        if (RowOf(row.chosen) < 0) m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
        m_view->PostMessage(WM_COMMAND, row.command);
        m_view->currentRow = RowOf(row.chosen);
        ASSERT_GE(m_view->currentRow, 0) << Rows();
        CUiDriver::Instance().AnswerPopupMenu(ID_OPEN_DEBTOR);
        m_view->OnItemRClick(5, 5);
        CUiDriver::PumpUntil([&opened] { return !opened.empty() || !CUiDriver::Instance().MessageBoxes().empty(); }, 20000);
        CUiDriver::Pump();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "処理メニュー（" + CString(row.chosen) + ")");
        EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty())
            << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
    }
}

// Any other command of a case's menu chosen while a rebuild of the rows is queued acts on the case
// chosen, as 詳細... does: the rows made again have lost the selection, and the command finds the
// case by its file, not a refusal that nothing is selected.
TEST_F(Shell, ACaseMenuCommandQueuedBehindARebuildOfTheRowsActsOnTheCaseChosen) {
    WriteSample();
    Start();
    const struct {
        const char* queued;
        UINT rebuild;
        UINT command;
        const char* chosen;
        const char* file;
        int stage;  // the case's stage after the command; -1: the command asks first, naming the case
    } rows[] = {
        {"最新の状態に更新", ID_RELOAD_LIST, ID_STAGE_UNFORCED, "千葉三郎", "C3.CUS", 1},
        {"rows redrawn after a drop", ID_REDRAW_LIST, ID_STAGE_BANKRUPTCY, "安藤一郎", "A1.CUS", 4},
        {"最新の状態に更新", ID_RELOAD_LIST, ID_DELETE_DEBTOR, "坂本二郎", "B2.CUS", -1},
        {"最新の状態に更新, a case in 事務所A", ID_RELOAD_LIST, ID_STAGE_UNFORCED, "土屋四郎", "事務所A/D4.CUS", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.queued) + " / " + row.chosen);
        CUiDriver::Instance().Reset();
        if (RowOf(row.chosen) < 0) m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
        m_view->PostMessage(WM_COMMAND, row.rebuild);
        const int at = RowOf(row.chosen);
        ASSERT_GE(at, 0) << Rows();
        Select({at});
        m_view->currentRow = at;
        if (row.stage < 0) CUiDriver::Instance().AnswerMessageBox(IDNO);
        CUiDriver::Instance().AnswerPopupMenu(row.command);
        m_view->OnItemRClick(5, 5);
        // Until the command has been handled: it asks (or refuses), or the stage has changed.
        CUiDriver::PumpUntil(
            [this, &row] {
                return !CUiDriver::Instance().MessageBoxes().empty() ||
                       (row.stage >= 0 && Read(row.file)->GetStage() == row.stage);
            },
            20000);
        CUiDriver::Pump();
        const auto& boxes = CUiDriver::Instance().MessageBoxes();
        if (row.stage >= 0) {
            EXPECT_TRUE(boxes.empty()) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
            EXPECT_EQ(Read(row.file)->GetStage(), row.stage);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_GE(boxes[0].text.Find(row.chosen), 0) << CodePage::ToUtf8(boxes[0].text);
            EXPECT_TRUE(std::filesystem::exists(Native(row.file)));
        }
    }
}

// The keyboard's menu key and Shift+F10 open the menu the right button opens, for the current row:
// 詳細... chosen there opens that case; a folder's row has no menu, and F10 alone opens none.
TEST_F(Shell, TheMenuKeyAndShiftF10OpenTheMenuOfTheCurrentRow) {
    WriteSample();
    Start();
    const struct {
        const char* key;
        UINT vk, flags;
        const char* row;
        bool menu;
    } keys[] = {
        {"menu key", VK_APPS, 0, "坂本二郎", true},
        {"Shift+F10", VK_F10, MK_SHIFT, "千葉三郎", true},
        {"menu key on a folder", VK_APPS, 0, "事務所A", false},
        {"F10 alone", VK_F10, 0, "坂本二郎", false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        CUiDriver::Instance().Reset();
        std::vector<CString> opened;
        const int at = RowOf(k.row);
        ASSERT_GE(at, 0);
        Select({at});
        m_view->currentRow = at;
        if (!k.menu) {
            UiInput::Key(m_view, k.vk, k.flags);
            CUiDriver::Pump();
            EXPECT_TRUE(CUiDriver::Instance().PopupMenus().empty());
            continue;
        }
        CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&opened](CDialogDriver& d) {
            opened.push_back(d.Caption());
            static_cast<CDlgMenu&>(d.Dialog()).OnCancel();
        });
        CUiDriver::Instance().AnswerPopupMenu(ID_OPEN_DEBTOR);
        UiInput::Key(m_view, k.vk, k.flags);
        ASSERT_EQ(CUiDriver::Instance().PopupMenus().size(), 1u);
        const std::vector<CString>& items = CUiDriver::Instance().PopupMenus().back();
        for (const char* text : {"詳細...", "処理終了へ", "データを戻す"})
            EXPECT_TRUE(std::any_of(items.begin(), items.end(), [text](const CString& i) { return i.Find(text) >= 0; }))
                << text;
        CUiDriver::PumpUntil([&opened] { return !opened.empty(); }, 20000);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], "処理メニュー（" + CString(k.row) + ")");
    }
}

// 詳細... chosen on a case that another PC deleted, while a reload of the list or a redraw of its
// rows was queued, opens nothing and says so, naming the case's file as an open of a file that is
// gone does; the list is read again and no longer shows the case.
TEST_F(Shell, AnOpenOfACaseAnotherPcDeletedTellsTheClerk) {
    WriteSample();
    Start();
    const struct {
        UINT queued;
        const char* deleted;
        const char* name;
        const char* kept;
    } cases[] = {
        {ID_RELOAD_LIST, "B2.CUS", "坂本二郎", "安藤一郎"},
        {ID_RELOAD_LIST, "A1.CUS", "安藤一郎", "千葉三郎"},
        // In a folder the clerk had opened, which the rows made again do not show.
        {ID_RELOAD_LIST, "事務所A/D4.CUS", "土屋四郎", "千葉三郎"},
        // Rows redrawn (after a drop) still hold the case: the file on disk tells.
        {ID_REDRAW_LIST, "C3.CUS", "千葉三郎", "事務所A"},
    };
    for (const auto& [queued, deleted, name, kept] : cases) {
        SCOPED_TRACE(deleted);
        // No case opens: a dialog without a script would fail the test.
        CUiDriver::Instance().Reset();
        if (RowOf(name) < 0) m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
        m_view->currentRow = RowOf(name);
        ASSERT_GE(m_view->currentRow, 0);
        const CString path = Read(deleted)->filePath;
        m_view->PostMessage(WM_COMMAND, queued);
        ASSERT_TRUE(std::filesystem::remove(Native(deleted)));
        CUiDriver::Instance().AnswerPopupMenu(ID_OPEN_DEBTOR);
        m_view->OnItemRClick(5, 5);
        CUiDriver::PumpUntil([] { return !CUiDriver::Instance().MessageBoxes().empty(); }, 20000);
        CUiDriver::Pump();
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, "'" + ShownPath(path) + "'が読み込めません");
        EXPECT_LT(RowOf(name), 0) << Rows();
        EXPECT_GE(RowOf(kept), 0) << Rows();
    }
}

// 詳細... on a case another PC moved to another folder (処理済, 削除済, a folder of the clerk's, the
// top), chosen while a reload or a redraw of the rows was queued, or from rows that still show it,
// opens nothing and says where the case went; the list is read again and holds no case at the old
// place.
TEST_F(Shell, AnOpenOfACaseAnotherPcMovedSaysWhereItWent) {
    WriteSample();
    Start();
    for (const char* folder : {"処理済", "削除済"}) std::filesystem::create_directories(Native(folder));
    const struct {
        UINT queued;  // 0: chosen from the edit menu on the rows as they stand
        const char* from;
        const char* to;
        const char* name;
        const char* told;
    } cases[] = {
        {ID_RELOAD_LIST, "A1.CUS", "処理済/A1.CUS", "安藤一郎", "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {ID_REDRAW_LIST, "B2.CUS", "削除済/B2.CUS", "坂本二郎", "債務者'坂本二郎'は'削除済'フォルダに移動されています"},
        {ID_REDRAW_LIST, "C3.CUS", "事務所A/C3.CUS", "千葉三郎", "債務者'千葉三郎'は'事務所A'フォルダに移動されています"},
        {ID_RELOAD_LIST, "事務所A/D4.CUS", "D4.CUS", "土屋四郎", "債務者'土屋四郎'はルートに移動されています"},
        {0, "A1.CUS", "処理済/A1.CUS", "安藤一郎", "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
    };
    for (const auto& [queued, from, to, name, told] : cases) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        // No case opens: a dialog without a script would fail the test.
        CUiDriver::Instance().Reset();
        if (RowOf(name) < 0) m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
        m_view->currentRow = RowOf(name);
        ASSERT_GE(m_view->currentRow, 0) << Rows();
        Select({m_view->currentRow});
        const CString path = Read(from)->filePath;
        if (queued) m_view->PostMessage(WM_COMMAND, queued);
        std::filesystem::rename(Native(from), Native(to));
        if (queued) {
            CUiDriver::Instance().AnswerPopupMenu(ID_OPEN_DEBTOR);
            m_view->OnItemRClick(5, 5);
        } else {
            m_frame->SendMessage(WM_COMMAND, ID_OPEN_DEBTOR);
        }
        CUiDriver::PumpUntil([] { return !CUiDriver::Instance().MessageBoxes().empty(); }, 20000);
        CUiDriver::Pump();
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString(told));
        for (int i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
            if (const CCust* c = m_frame->m_debtors.custList[i]) {
                EXPECT_FALSE(IsSamePath(c->filePath, path)) << Rows();
            }
        EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
        // The next case starts from the sample as written.
        std::filesystem::rename(Native(to), Native(from));
        m_view->OnReloadList();
    }
}

// Every command of the main window on the cases chosen, given on a case that is no longer where
// the list showed it (deleted here, or moved or deleted by another PC, between the choice and the
// command), does nothing to the case and says where it went or that the list no longer has it (an
// open, that the file cannot be read); the list is read again.
TEST_F(Shell, ACaseCommandOnACaseNoLongerWhereItWasChosenDoesNothingButSaySo) {
    WriteSample();
    Start();
    for (const char* folder : {"処理済", "../away"}) std::filesystem::create_directories(Native(folder));
    const UINT commands[] = {ID_OPEN_DEBTOR,    ID_DELETE_DEBTOR,    ID_STAGE_COMMON,  ID_STAGE_UNFORCED,
                             ID_STAGE_RESCHEDULE, ID_STAGE_BANKRUPTCY, ID_STAGE_COMPLETE, ID_MOVE_TO_ROOT,
                             ID_FILE_PROPERTY,  ID_SEND_SUPPORT,     ID_RESTORE_AUTO,  ID_RESTORE_FILE};
    enum Way { DeletedHere, MovedBehindARedraw, MovedBeforeTheEditMenu, DeletedBehindARedraw };
    const struct {
        Way way;
        const char* to;
        const char* told;
    } ways[] = {
        {DeletedHere, "削除済/D4.CUS", "債務者'土屋四郎'は'削除済'フォルダに移動されています"},
        {MovedBehindARedraw, "処理済/D4.CUS", "債務者'土屋四郎'は'処理済'フォルダに移動されています"},
        {MovedBeforeTheEditMenu, "処理済/D4.CUS", "債務者'土屋四郎'は'処理済'フォルダに移動されています"},
        // Out of the data folder: gone for the list.
        {DeletedBehindARedraw, "../away/D4.CUS", nullptr},
    };
    const char* const from = "事務所A/D4.CUS";
    auto bytes = [this](const char* rel) {
        std::ifstream in(Native(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& w : ways)
        for (UINT command : commands) {
            SCOPED_TRACE(std::string(w.to) + " / " + std::to_string(w.way) + " / " + std::to_string(command));
            // Nothing opens: a dialog without a script would fail the test.
            CUiDriver::Instance().Reset();
            if (RowOf("土屋四郎") < 0) m_view->OnToggleItem(m_view->ItemOfRow(RowOf("事務所A")));
            const int at = RowOf("土屋四郎");
            ASSERT_GE(at, 0) << Rows();
            Select({at});
            m_view->currentRow = at;
            size_t before = 0;  // the boxes before the command's own
            if (w.way == DeletedHere) {
                CUiDriver::Instance().AnswerMessageBox(IDYES);
                m_view->PostMessage(WM_COMMAND, ID_DELETE_DEBTOR);
                before = 1;
            } else {
                if (w.way != MovedBeforeTheEditMenu) m_view->PostMessage(WM_COMMAND, ID_REDRAW_LIST);
                std::filesystem::rename(Native(from), Native(w.to));
            }
            if (w.way == MovedBeforeTheEditMenu) {
                m_frame->SendMessage(WM_COMMAND, command);
            } else {
                CUiDriver::Instance().AnswerPopupMenu(command);
                m_view->OnItemRClick(5, 5);
            }
            CUiDriver::PumpUntil([before] { return CUiDriver::Instance().MessageBoxes().size() > before; }, 20000);
            CUiDriver::Pump();
            const std::string held = bytes(w.to);
            const auto& boxes = CUiDriver::Instance().MessageBoxes();
            ASSERT_EQ(boxes.size(), before + 1) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
            const CString gone = command == ID_OPEN_DEBTOR ? "'" + ShownPath((m_data + "/" + from).c_str()) + "'が読み込めません"
                                                           : CString("債務者'土屋四郎'はもう一覧にありません");
            EXPECT_EQ(boxes.back().text, w.told ? CString(w.told) : gone);
            // The case stays where it went, as it was.
            CUiDriver::Pump();
            EXPECT_FALSE(Exists(from));
            EXPECT_EQ(bytes(w.to), held);
            EXPECT_FALSE(Exists("D4.CUS"));
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            for (int i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
                if (const CCust* c = m_frame->m_debtors.custList[i]) {
                    EXPECT_FALSE(IsSamePath(c->filePath, (m_data + "/" + from).c_str())) << Rows();
                }
            // The next command starts from the sample as written, the case's companions with it.
            const std::filesystem::path went = std::filesystem::path(Native(w.to)).parent_path();
            for (const auto& e : std::filesystem::directory_iterator(went))
                if (e.path().stem() == "D4") std::filesystem::rename(e.path(), std::filesystem::path(Native("事務所A")) / e.path().filename());
            m_view->OnReloadList();
        }
}

// Of several cases chosen, one another PC moved is told of and left alone; the command still works
// on the others, chosen again on the rows read anew.
TEST_F(Shell, ACommandOnCasesOfWhichOneMovedWorksOnTheRest) {
    WriteSample();
    Start();
    std::filesystem::create_directories(Native("処理済"));
    for (const bool behindARedraw : {false, true}) {
        SCOPED_TRACE(behindARedraw ? "case menu behind a redraw" : "edit menu");
        CUiDriver::Instance().Reset();
        Select({RowOf("安藤一郎"), RowOf("千葉三郎")});
        m_view->currentRow = RowOf("安藤一郎");
        if (behindARedraw) m_view->PostMessage(WM_COMMAND, ID_REDRAW_LIST);
        std::filesystem::rename(Native("C3.CUS"), Native("処理済/C3.CUS"));
        const UINT stage = behindARedraw ? ID_STAGE_BANKRUPTCY : ID_STAGE_UNFORCED;
        if (behindARedraw) {
            CUiDriver::Instance().AnswerPopupMenu(stage);
            m_view->OnItemRClick(5, 5);
        } else {
            m_frame->SendMessage(WM_COMMAND, stage);
        }
        const int expected = behindARedraw ? 4 : 1;
        CUiDriver::PumpUntil([this, expected] { return Read("A1.CUS")->GetStage() == expected; }, 20000);
        CUiDriver::Pump();
        EXPECT_EQ(Read("A1.CUS")->GetStage(), expected);
        EXPECT_EQ(Read("処理済/C3.CUS")->GetStage(), 0);
        ASSERT_EQ(CUiDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes()[0].text, CString("債務者'千葉三郎'は'処理済'フォルダに移動されています"));
        EXPECT_LT(RowOf("千葉三郎"), 0) << Rows();
        std::filesystem::rename(Native("処理済/C3.CUS"), Native("C3.CUS"));
        m_view->OnReloadList();
    }
}

// Every other opener of a case (the search results, a chart or the court-date overview, the to-do
// list, the billing windows), given a case another PC moved or deleted after that view was drawn,
// opens nothing and tells where the case went as the list tells it: found by its case even where the
// move had to give it the next free name (its id counted up), and never taken for another case's file of its name.
TEST_F(Shell, EveryOpenerOfACaseAnotherPcMovedSaysWhereItWent) {
    for (const char* folder : {"処理済", "削除済", "../away"}) std::filesystem::create_directories(Native(folder));
    WriteSample();
    // A case of an older version (no case id) and, of that file name, another such case deleted long ago.
    Debtor("0.CUS", 0, "是永零", "これながれい", 1, "");
    Debtor("削除済/0.CUS", 0, "古川昔男", "ふるかわむかしお", 1, "");
    Start();
    CString path;
    auto listed = [&] { return Listed(path); };
    const std::vector<COpener> openers = Openers();
    const struct {
        const char* from;
        const char* to;
        bool nameTaken;  // 処理済 holds another case's file of the name
        const char* told;
        bool held = false;  // the other PC has the case open where it went
    } ways[] = {
        {"A1.CUS", "処理済/A1.CUS", false, "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {"A1.CUS", "処理済/A2.CUS", true, "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {"A1.CUS", "../away/A1.CUS", false, nullptr},
        {"A1.CUS", "../away/A1.CUS", true, nullptr},
        {"0.CUS", "処理済/0.CUS", false, "債務者'是永零'は'処理済'フォルダに移動されています"},
        {"0.CUS", "../away/0.CUS", false, nullptr},
        {"A1.CUS", "処理済/A1.CUS", false, "債務者'安藤一郎'は'処理済'フォルダに移動されています", true},
    };
    auto bytes = [this](const char* rel) {
        std::ifstream in(Native(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& w : ways)
        for (const auto& o : openers) {
            SCOPED_TRACE(std::string(o.name) + " / " + w.to + (w.nameTaken ? " (name taken)" : ""));
            path = (m_data + "/" + w.from).c_str();
            // Nothing opens: a dialog without a script would fail the test.
            CUiDriver::Instance().Reset();
            // An open that found the case gone took it out of the list: the list reads it back.
            m_frame->RebuildDebtorList();
            auto [c, index] = listed();
            ASSERT_NE(c, nullptr) << CodePage::ToUtf8(CString(Rows().c_str()));
            const std::string taken = std::string("処理済/") + w.from;
            if (w.nameTaken) std::filesystem::copy_file(Native("B2.CUS"), Native(taken.c_str()));
            std::filesystem::rename(Native(w.from), Native(w.to));
            const std::string held = bytes(w.to);
            CFile there;
            if (w.held) {
                ASSERT_TRUE(there.Open((m_data + "/" + w.to).c_str(), CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            }
            o.open(*c, index);
            CUiDriver::Pump();
            const auto& boxes = CUiDriver::Instance().MessageBoxes();
            ASSERT_EQ(boxes.size(), 1u) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
            EXPECT_EQ(boxes[0].text, w.told ? CString(w.told) : "'" + ShownPath(path) + "'が読み込めません");
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            EXPECT_FALSE(Exists(w.from));
            EXPECT_EQ(bytes(w.to), held);
            if (w.held) there.Close();
            std::filesystem::rename(Native(w.to), Native(w.from));
            if (w.nameTaken) std::filesystem::remove(Native(taken.c_str()));
        }
}

// Every opener of a case, given a case another PC holds: while the clerk reads the question (dialog
// 461), that PC deletes, moves or renames the file, or changes the debtor's name, and lets go. A file
// that left is told as gone, where it went, as when it left before the open (never as a file that
// cannot be read), whether the clerk retries or chooses to look only, and the list is made current; a
// debtor renamed at the same path (a case of an older version without an id too) is the same case and
// opens under its new name.
TEST_F(Shell, EveryOpenerOfACaseThatLeftWhileTheClerkWasAskedSaysWhereItWent) {
    for (const char* folder : {"処理済", "../away"}) std::filesystem::create_directories(Native(folder));
    WriteSample();
    Debtor("0.CUS", 0, "是永零", "これながれい", 1, "");
    Start();
    CString path;
    auto listed = [&] { return Listed(path); };
    std::vector<COpener> openers = Openers();
    openers.insert(openers.begin(), {"debtor list", [this](CCust&, int index) { OpenDebtorCaseAt(m_view, index); }});
    auto move = [this](const char* from, const char* to) {
        return [this, from, to] { std::filesystem::rename(Native(from), Native(to)); };
    };
    auto rename = [this](const char* file, const char* name) {
        return [this, file, name] {
            CCust c;
            c.filePath = (m_data + "/" + file).c_str();
            ASSERT_EQ(c.ReloadIfNewer(true), 1);
            c.Name = name;
            c.SetModified();
            ASSERT_TRUE(c.SaveToFile());
        };
    };
    auto file = [this](const char* rel, int id, const char* name) {
        return [this, rel, id, name] { Debtor(rel, id, name, "べつ", 1, "009"); };
    };
    auto drop = [this](const char* rel) { return [this, rel] { std::filesystem::remove(Native(rel)); }; };
    auto then = [](std::function<void()> first, std::function<void()> second) {
        return [first, second] {
            first();
            second();
        };
    };
    const struct {
        const char* what;
        const char* file;
        std::function<void()> change, undo;
        int answer;
        const char* told;    // null: "'<path>'が読み込めません"
        const char* opened;  // the case opens under this name; nothing is told
        const char* where;   // where the file is after the change
        const char* after = nullptr;  // where it is once the list is made current, when not there
    } ways[] = {
        {"deleted", "A1.CUS", move("A1.CUS", "../away/A1.CUS"), move("../away/A1.CUS", "A1.CUS"), IDOK, nullptr,
         nullptr, "../away/A1.CUS"},
        {"deleted, looked at only", "A1.CUS", move("A1.CUS", "../away/A1.CUS"), move("../away/A1.CUS", "A1.CUS"),
         CCheckRetry::IDC_READONLY, nullptr, nullptr, "../away/A1.CUS"},
        {"moved", "A1.CUS", move("A1.CUS", "処理済/A1.CUS"), move("処理済/A1.CUS", "A1.CUS"), IDOK,
         "債務者'安藤一郎'は'処理済'フォルダに移動されています", nullptr, "処理済/A1.CUS"},
        {"moved, looked at only", "A1.CUS", move("A1.CUS", "処理済/A1.CUS"), move("処理済/A1.CUS", "A1.CUS"),
         CCheckRetry::IDC_READONLY, "債務者'安藤一郎'は'処理済'フォルダに移動されています", nullptr, "処理済/A1.CUS"},
        // The list made current gives the file its id's name again, and lists it there.
        {"file renamed", "A1.CUS", move("A1.CUS", "A9.CUS"), [] {}, IDOK,
         "債務者'安藤一郎'のファイル名は'A9.CUS'に変わっています", nullptr, "A9.CUS", "A1.CUS"},
        {"debtor renamed", "A1.CUS", rename("A1.CUS", "安藤改"), rename("A1.CUS", "安藤一郎"), IDOK, nullptr, "安藤改",
         "A1.CUS"},
        {"old case's debtor renamed", "0.CUS", rename("0.CUS", "是永新"), rename("0.CUS", "是永零"), IDOK, nullptr,
         "是永新", "0.CUS"},
        // Another case filed at its path since is not the case the clerk clicked: nothing of it opens.
        {"moved, another filed there", "A1.CUS", then(move("A1.CUS", "処理済/A1.CUS"), file("A1.CUS", 0xE5, "江藤五郎")),
         then(drop("A1.CUS"), move("処理済/A1.CUS", "A1.CUS")), IDOK, "債務者'安藤一郎'は'処理済'フォルダに移動されています",
         nullptr, "処理済/A1.CUS", "処理済/A1.CUS"},
        {"moved, another filed there, looked at only", "A1.CUS",
         then(move("A1.CUS", "処理済/A1.CUS"), file("A1.CUS", 0xE5, "江藤五郎")),
         then(drop("A1.CUS"), move("処理済/A1.CUS", "A1.CUS")), CCheckRetry::IDC_READONLY,
         "債務者'安藤一郎'は'処理済'フォルダに移動されています", nullptr, "処理済/A1.CUS", "処理済/A1.CUS"},
        {"old case moved, another old case filed there", "0.CUS",
         then(move("0.CUS", "処理済/0.CUS"), file("0.CUS", 0, "是永別")), then(drop("0.CUS"), move("処理済/0.CUS", "0.CUS")),
         IDOK, "債務者'是永零'は'処理済'フォルダに移動されています", nullptr, "処理済/0.CUS", "処理済/0.CUS"},
    };
    auto bytes = [this](const char* rel) {
        std::ifstream in(Native(rel), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    for (const auto& w : ways)
        for (const auto& o : openers) {
            SCOPED_TRACE(std::string(o.name) + " / " + w.what);
            path = (m_data + "/" + w.file).c_str();
            CUiDriver::Instance().Reset();
            m_frame->RebuildDebtorList();
            auto [c, index] = listed();
            ASSERT_NE(c, nullptr) << CodePage::ToUtf8(CString(Rows().c_str()));
            auto holder = std::make_shared<CFile>();
            ASSERT_TRUE(holder->Open(path, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            std::string held;
            CUiDriver::Instance().OnDialog(CCheckRetry::IDD, [&, holder](CDialogDriver& d) {
                holder->Close();
                w.change();
                held = bytes(w.where);
                d.Click(w.answer);
            });
            CString shown;
            if (w.opened)
                CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&shown](CDialogDriver& d) {
                    shown = static_cast<CDlgMenu&>(d.Dialog()).m_pCust->Name;
                    d.Click(IDOK);
                });
            o.open(*c, index);
            CUiDriver::Pump();
            ASSERT_FALSE(CUiDriver::Instance().DialogsShown().empty());
            EXPECT_EQ(CUiDriver::Instance().DialogsShown().front(), (UINT)CCheckRetry::IDD);
            const auto& boxes = CUiDriver::Instance().MessageBoxes();
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            if (w.opened) {
                EXPECT_EQ(boxes.size(), 0u) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
                EXPECT_EQ(shown, w.opened);
                EXPECT_EQ(Read(w.file)->Name, w.opened);
            } else {
                const auto& dialogs = CUiDriver::Instance().DialogsShown();
                EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), (UINT)CDlgMenu::IDD), 0) << "another case opened";
                ASSERT_EQ(boxes.size(), 1u) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
                EXPECT_EQ(boxes[0].text, w.told ? CString(w.told) : "'" + ShownPath(path) + "'が読み込めません");
                if (!w.after) {
                    EXPECT_EQ(listed().first, nullptr) << "the list still shows the case where it was";
                }
                EXPECT_EQ(bytes(w.after ? w.after : w.where), held);
            }
            w.undo();
        }
}

// A case another PC renamed where it was (its list gave the file its id's name) is told by its new
// name, not as moved to the folder it is in; a case that went to another folder is told as moved.
TEST_F(Shell, ACaseRenamedInItsOwnFolderIsToldAsRenamedNotMoved) {
    std::filesystem::create_directories(Native("処理済"));
    WriteSample();
    Start();
    const struct {
        const char* from;
        const char* to;
        const char* told;
    } ways[] = {
        {"A1.CUS", "A9.CUS", "債務者'安藤一郎'のファイル名は'A9.CUS'に変わっています"},
        {"事務所A/D4.CUS", "事務所A/D9.CUS", "債務者'土屋四郎'のファイル名は'D9.CUS'に変わっています"},
        {"A1.CUS", "処理済/A9.CUS", "債務者'安藤一郎'は'処理済'フォルダに移動されています"},
        {"事務所A/D4.CUS", "D9.CUS", "債務者'土屋四郎'はルートに移動されています"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(std::string(w.from) + " → " + w.to);
        const CString path = (m_data + "/" + w.from).c_str();
        CCust was;
        was.filePath = path;
        ASSERT_TRUE(was.ReloadIfNewer(true));
        std::filesystem::rename(Native(w.from), Native(w.to));
        for (bool opening : {true, false}) {
            CString now;
            EXPECT_EQ(GoneCaseText(path, &was, opening, &now), w.told);
            EXPECT_TRUE(IsSamePath(now, (m_data + "/" + w.to).c_str()));
        }
        std::filesystem::rename(Native(w.to), Native(w.from));
    }
}

// A case of a folder the list keeps hidden (処理済, 削除済), opened from a window that found it there,
// whose file another PC then moved or deleted: the clerk is told where it is now, as for a case of the
// list, whether the window knows its record or only its file; nothing opens.
TEST_F(Shell, AnOpenOfAHiddenFoldersCaseThatLeftSaysWhereItWent) {
    for (const char* folder : {"処理済", "削除済", "支店"}) std::filesystem::create_directories(Native(folder));
    WriteSample();
    Start();
    const struct {
        const char* name;
        std::function<void(CCust&)> open;
    } openers[] = {
        {"by its file (search results)", [this](CCust& c) { SearchHooks().openCase(m_frame, c.filePath); }},
        {"by its record (billing menu)", [this](CCust& c) { BillingServices().openCase(c, 1, 0, m_frame); }},
        {"by its record (alert list)", [this](CCust& c) { BillingServices().openCaseAtAlerts(c, m_frame); }},
    };
    const struct {
        const char* from;
        const char* to;  // null: deleted
        const char* told;  // null: cannot be read
    } ways[] = {
        {"処理済/E7.CUS", "支店/E7.CUS", "債務者'江口七郎'は'支店'フォルダに移動されています"},
        {"処理済/E7.CUS", "E7.CUS", "債務者'江口七郎'はルートに移動されています"},
        {"処理済/E7.CUS", "削除済/E7.CUS", "債務者'江口七郎'は'削除済'フォルダに移動されています"},
        {"削除済/E7.CUS", "処理済/E7.CUS", "債務者'江口七郎'は'処理済'フォルダに移動されています"},
        {"処理済/E7.CUS", nullptr, nullptr},
    };
    for (const auto& w : ways)
        for (const auto& o : openers) {
            SCOPED_TRACE(std::string(o.name) + " / " + w.from + " → " + (w.to ? w.to : "deleted"));
            Debtor(w.from, 0xE7, "江口七郎", "えぐちしちろう", 1, "007");
            CCust c;
            c.filePath = (m_data + "/" + w.from).c_str();
            ASSERT_TRUE(c.ReloadIfNewer(true));
            if (w.to)
                std::filesystem::rename(Native(w.from), Native(w.to));
            else
                std::filesystem::remove(Native(w.from));
            CUiDriver::Instance().Reset();
            o.open(c);
            CUiDriver::Pump();
            const auto& boxes = CUiDriver::Instance().MessageBoxes();
            ASSERT_EQ(boxes.size(), 1u) << CodePage::ToUtf8(CUiDriver::Instance().LastMessageBoxText());
            EXPECT_EQ(boxes[0].text, w.told ? CString(w.told) : "'" + ShownPath(c.filePath) + "'が読み込めません");
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            // Nothing of it stays in the list but where the list shows its folder.
            for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList))
                EXPECT_TRUE(std::filesystem::exists(ToNativePath(d.cust->filePath))) << CodePage::ToUtf8(d.cust->filePath);
            if (w.to) std::filesystem::remove(Native(w.to));
        }
}

TEST_F(Shell, ContextMenusAndNewFolders) {
    WriteSample();
    Start();
    m_view->currentRow = RowOf("安藤一郎");
    CUiDriver::Instance().AnswerPopupMenu(0);
    m_view->OnItemRClick(5, 5);
    ASSERT_FALSE(CUiDriver::Instance().PopupMenus().empty());
    const std::vector<CString>& items = CUiDriver::Instance().PopupMenus().back();
    auto has = [&items](const char* text) {
        for (const CString& i : items)
            if (i.Find(text) >= 0) return true;
        return false;
    };
    EXPECT_TRUE(has("詳細..."));
    EXPECT_TRUE(has("処理終了へ"));
    EXPECT_TRUE(has("自動バックアップから"));
    EXPECT_FALSE(has("ルートに移動"));  // a top-level debtor
    size_t menus = CUiDriver::Instance().PopupMenus().size();
    m_view->currentRow = RowOf("事務所A");
    m_view->OnItemRClick(5, 5);  // folders have no menu
    EXPECT_EQ(CUiDriver::Instance().PopupMenus().size(), menus);

    struct Case {
        const char* name;
        const char* message;  // "" when the folder is made
    } cases[] = {
        {"a:b", "フォルダ名として使用できない文字が含まれています。"},
        {"..", "フォルダ名として使用できない文字が含まれています。"},
        {"x/y", "フォルダ名として使用できない文字が含まれています。"},
        {"   ", "フォルダ名として使用できない文字が含まれています。"},  // spaces name no folder
        {"　", "フォルダ名として使用できない文字が含まれています。"},
        {"新しい案件", ""},
        {"事務所A", ""},  // an existing folder keeps its one row
    };
    for (const Case& c : cases) {
        CUiDriver::Instance().OnDialog(CCreateFolder::IDD, [&c](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "フォルダの作成");
            EXPECT_EQ(d.Text(CCreateFolder::IDC_NAME), CString(""));
            d.SetText(CCreateFolder::IDC_NAME, c.name);
            d.Click(IDOK);
            // A name no folder can take is told in the dialog, which stays open on it.
            EXPECT_EQ(d.Dialog().IsEnded(), !*c.message) << c.name;
            if (!d.Dialog().IsEnded()) {
                d.End(IDCANCEL);
            }
        });
        size_t before = CUiDriver::Instance().MessageBoxes().size();
        m_view->SendMessage(WM_COMMAND, ID_NEW_FOLDER);
        if (*c.message) {
            EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString(c.message)) << c.name;
        } else {
            EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), before) << c.name;
            EXPECT_TRUE(IsDirectory(CString(m_data.c_str()) + "/" + c.name)) << c.name;
        }
    }
    int folders = 0;
    for (int r = 0; r < List().GetItemCount(); ++r)
        if (m_view->ItemOfRow(r)->texts[0] == "事務所A") ++folders;
    EXPECT_EQ(folders, 1);
    EXPECT_GE(RowOf("新しい案件"), 0);
}

TEST_F(Shell, FilePropertiesShowTheSelectedDebtorsFile) {
    WriteSample();
    Start();
    Select({RowOf("千葉三郎")});
    CUiDriver::Instance().OnDialog(CFileProperty::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "ファイルのプロパティ");
        EXPECT_EQ(d.Text(CFileProperty::IDC_NAME), CString("C3.CUS"));
        EXPECT_NE(d.Text(CFileProperty::IDC_SIZE).Find("バイト"), -1);
        EXPECT_NE(d.Text(CFileProperty::IDC_MODIFIED).Find("年"), -1);
        d.Click(IDOK);
    });
    m_view->SendMessage(WM_COMMAND, ID_FILE_PROPERTY);
    EXPECT_TRUE(CUiDriver::Instance().Leftovers().empty());

    CFileProperty missing;
    missing.FillFrom(CString(m_data.c_str()) + "/nothing.CUS");
    EXPECT_EQ(missing.fileName, CString("nothing.CUS"));
    EXPECT_EQ(missing.size, CString("ファイル情報にアクセスできません"));
    EXPECT_EQ(missing.created, CString("不明"));
}

TEST_F(Shell, SupportMailTakesTheSelectedCaseFilesAndRefusesFolders) {
    WriteSample();
    Start();
    Select({RowOf("千葉三郎")});
    CString attachments;
    CUiDriver::Instance().OnDialog(CSendMail::IDD, [&](CDialogDriver& d) {
        attachments = d.Text(CSendMail::IDC_ATTACHMENTS);
        d.Click(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, 32792);
    EXPECT_NE(attachments.Find("C3.CUS"), -1) << attachments.GetString();

    Select({RowOf("千葉三郎"), RowOf("事務所A")});
    size_t dialogs = CUiDriver::Instance().DialogsShown().size();
    m_frame->SendMessage(WM_COMMAND, 32792);
    EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), CString("フォルダは送信できません"));
    EXPECT_EQ(CUiDriver::Instance().DialogsShown().size(), dialogs);
}

TEST_F(Shell, StageColumnFollowsTheColumnMask) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileInt("pos", "COLUMNS", 0x1 | 0x200 | 0x4000);  // 債務者名, 種別, 備考
    Start();
    ASSERT_EQ(List().GetColumnCount(), 3);
    EXPECT_EQ(m_view->DisplayPosition(9), 1);
    Select({RowOf("千葉三郎")});
    m_view->SendMessage(WM_COMMAND, ID_STAGE_COMPLETE);
    CTreeItem* item = m_view->ItemOfRow(RowOf("千葉三郎"));
    EXPECT_EQ(item->texts[1], Read("C3.CUS")->GetWorkflowName());
    EXPECT_NE(item->texts[2].Find("から処理完了に変更"), -1);
    // A header click sorts by the clicked column whatever its position: 種別 stands at 1 here.
    m_view->OnHeaderClick(1);
    EXPECT_EQ(OptionWords().flags & kSortModeMask, 0x5000u);
}

TEST_F(Shell, ReloadReadsTheDiskAgainAndColumnWidthsAreKept) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileInt("pos", "COL9", 1499);  // 管理番号: 99 pixels
    CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", 0x25000);
    Start();
    EXPECT_EQ(List().GetColumnWidth(1), 99);
    EXPECT_EQ(Rows(), "千葉三郎,坂本二郎,安藤一郎,事務所A");  // the stored order at the first update
    Debtor("E5.CUS", 0xE5, "江藤五郎", "えとうごろう", 0, "005");
    m_view->SendMessage(WM_COMMAND, ID_RELOAD_LIST);
    EXPECT_EQ(Rows(), "千葉三郎,坂本二郎,江藤五郎,安藤一郎,事務所A");
    List().SetColumnWidth(2, 100);  // 確認 dragged to 100 pixels
    m_frame->DestroyWindow();
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("pos", "COL1", 0), 1500u);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("pos", "COL9", 0), 1499u);  // unchanged: not written
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("pos", "COL2", 12345), 12345u);
}

TEST_F(Shell, StoredMenuRectangleOrTheDesktopDefault) {
    const RECT desk{0, 0, 1000, 800};
    struct Case {
        int l, t, r, b;
        CRect expected;
    } cases[] = {
        {-1, -1, -1, -1, CRect(16, 16, 984, 752)},
        {0, 0, 99, 500, CRect(16, 16, 984, 752)},
        {0, 0, 100, 100, CRect(0, 0, 100, 100)},
        {500, 100, 1001, 700, CRect(16, 16, 984, 752)},
        {10, 20, 600, 500, CRect(10, 20, 600, 500)},
    };
    CVeltoApp app;  // the settings store of the test
    for (const Case& c : cases) {
        CSettingsStore::Instance().WriteProfileInt("MENU", "LEFT", c.l);
        CSettingsStore::Instance().WriteProfileInt("MENU", "TOP", c.t);
        CSettingsStore::Instance().WriteProfileInt("MENU", "RIGHT", c.r);
        CSettingsStore::Instance().WriteProfileInt("MENU", "BOTTOM", c.b);
        CRect got = StoredWindowRect("MENU", desk);
        EXPECT_TRUE(got == c.expected) << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
}

TEST_F(Shell, CtrlHeldAtStartTurnsOnStepModeAndHeaderOnlyReads) {
    WriteSample();
    CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", 0x10);  // full reads, but for step mode
    AfxSetKeyHeldForTest(VK_CONTROL, true);
    Start();
    AfxSetKeyHeldForTest(VK_CONTROL, false);
    EXPECT_TRUE(m_app->m_bStepMode);
    EXPECT_TRUE(m_frame->m_debtors.headerOnly);
    CCust* c = static_cast<CCust*>(m_view->ItemOfRow(0)->record);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->IsHeaderOnly());
}

TEST_F(Shell, StatusBarShowsPromptsAndTheLockKeys) {
    WriteSample();
    Start();
    CStatusBar& bar = m_frame->m_wndStatusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(1), (UINT)ID_INDICATOR_CAPS);
    EXPECT_EQ(bar.GetItemID(2), (UINT)ID_INDICATOR_NUM);
    EXPECT_EQ(bar.GetItemID(3), (UINT)ID_INDICATOR_SCRL);

    // A pane shows its name while its lock key is on and is blank while it is off.
    struct Case {
        bool caps, num, scroll;
        const char* texts;
    } cases[] = {
        {false, false, false, "||"},
        {true, false, false, "CAP||"},
        {false, true, true, "|NUM|SCRL"},
        {true, true, true, "CAP|NUM|SCRL"},
    };
    for (const Case& c : cases) {
        AfxSetKeyToggled(VK_CAPITAL, c.caps);
        AfxSetKeyToggled(VK_NUMLOCK, c.num);
        AfxSetKeyToggled(VK_SCROLL, c.scroll);
        bar.UpdatePanes();
        std::string shown = std::string(bar.GetPaneText(1)) + "|" + std::string(bar.GetPaneText(2)) + "|" +
                            std::string(bar.GetPaneText(3));
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(bar.IsPaneOn(1), c.caps);
    }
    for (int vk : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) AfxSetKeyToggled(vk, false);

    // The item under the mouse, in a menu or on the toolbar, shows its prompt; leaving shows レディ again.
    CString prompt;
    m_frame->GetMessageString(ID_SEARCH, prompt);
    EXPECT_EQ(prompt, CString("条件を指定して債務者を検索します"));
    struct Hover {
        UINT id;
        const char* prompt;
    } hovers[] = {
        {ID_RELOAD_LIST, "債務者一覧をデータフォルダから読み直します"},
        {32845, "読みのあいうえお順に並べます"},  // three menus deep
        {ID_VIEW_NEWDEBTOR, "債務者を新規に登録します"},
    };
    for (const Hover& h : hovers) {
        ASSERT_TRUE(UiInput::HoverCommand(m_frame, h.id)) << h.id;
        EXPECT_EQ(bar.GetPaneText(0), CString(h.prompt)) << h.id;
        UiInput::LeaveMenusAndBars(m_frame);
        EXPECT_EQ(bar.GetPaneText(0), CString("レディ"));
    }
    // Every command of the menu has its prompt.
    CMenu menu;
    menu.LoadMenu(IDR_MAINFRAME);
    std::string missing;
    std::function<void(CMenu&)> walk = [&](CMenu& m) {
        for (int i = 0; i < m.GetMenuItemCount(); ++i) {
            if (CMenu* sub = m.GetSubMenu(i)) {
                walk(*sub);
                continue;
            }
            UINT id = m.GetMenuItemID(i);
            if (id == 0 || id == (UINT)-1) continue;
            m_frame->GetMessageString(id, prompt);
            if (prompt.IsEmpty()) missing += std::to_string(id) + " ";
        }
    };
    walk(menu);
    EXPECT_EQ(missing, "");
}

// The main window and the workflow menu come back where and as large as they were closed, with the
// frame the screen draws around them; a place off every screen comes back onto the desktop.
TEST_F(Shell, WindowPlacesSurviveSaveAndRestore) {
    WriteSample();
    auto store = [](const char* section, const CRect& r) {
        CSettingsStore::Instance().WriteProfileInt(section, "LEFT", r.left);
        CSettingsStore::Instance().WriteProfileInt(section, "TOP", r.top);
        CSettingsStore::Instance().WriteProfileInt(section, "RIGHT", r.right);
        CSettingsStore::Instance().WriteProfileInt(section, "BOTTOM", r.bottom);
    };
    auto stored = [](const char* section) {
        auto& s = CSettingsStore::Instance();
        return CRect((int)s.GetProfileInt(section, "LEFT", 0), (int)s.GetProfileInt(section, "TOP", 0),
                     (int)s.GetProfileInt(section, "RIGHT", 0), (int)s.GetProfileInt(section, "BOTTOM", 0));
    };
    auto restart = [this] {
        Quit();
        Start();
    };
    RECT desk;
    AfxGetDesktopRect(&desk);
    const CRect place(desk.left + 30, desk.top + 20, desk.right - 40, desk.bottom - 30);
    store("MAIN", place);
    // The workflow menu: a little off its first place, never smaller than its template.
    Start();
    CRect menuPlace;
    CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&menuPlace](CDialogDriver& d) {
        d.Dialog().GetWindowRect(&menuPlace);
        static_cast<CDlgMenu&>(d.Dialog()).OnCancel();
    });
    m_view->OpenItem(m_view->ItemOfRow(RowOf("安藤一郎")));
    menuPlace.OffsetRect(-7, -5);
    store("MENU", menuPlace);
    for (int start = 0; start < 3; ++start) {
        restart();
        CRect now;
        m_frame->GetWindowRect(&now);
        EXPECT_TRUE(now == place) << "start " << start << ": " << now.left << "," << now.top << "," << now.right << ","
                                  << now.bottom;
        CUiDriver::Instance().OnDialog(CDlgMenu::IDD, [&menuPlace](CDialogDriver& d) {
            CRect menu;
            d.Dialog().GetWindowRect(&menu);
            EXPECT_TRUE(menu == menuPlace) << menu.left << "," << menu.top << "," << menu.right << "," << menu.bottom;
            static_cast<CDlgMenu&>(d.Dialog()).OnCancel();
        });
        m_view->OpenItem(m_view->ItemOfRow(RowOf("安藤一郎")));
        EXPECT_TRUE(stored("MENU") == menuPlace) << "after open " << start;
    }
    restart();
    EXPECT_TRUE(stored("MAIN") == place);

    // MoveWindow and GetWindowRect agree on a top-level window.
    const CRect moved(desk.left + 10, desk.top + 12, desk.right - 60, desk.bottom - 50);
    m_frame->MoveWindow(&moved);
    CRect got;
    m_frame->GetWindowRect(&got);
    EXPECT_TRUE(got == moved) << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    CRect client;
    m_frame->GetClientRect(&client);
    EXPECT_LT(client.Width(), moved.Width()) << "the frame lies inside the outer rectangle";
    EXPECT_LT(client.Height(), moved.Height());

    store("MAIN", CRect(5000, 4000, 5600, 4500));
    restart();
    CRect back;
    m_frame->GetWindowRect(&back);
    EXPECT_TRUE(back.left >= desk.left && back.top >= desk.top && back.right <= desk.right && back.bottom <= desk.bottom)
        << back.left << "," << back.top << "," << back.right << "," << back.bottom;

    // Closed maximised: it opens maximised, and its place before that is kept for when it is restored.
    restart();
    CRect before;
    m_frame->GetWindowRect(&before);
    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    CUiDriver::Pump();
    ASSERT_TRUE(AfxIsWindowMaximized(m_frame));
    restart();
    EXPECT_TRUE(AfxIsWindowMaximized(m_frame));
    EXPECT_TRUE(stored("MAIN") == before);
    m_frame->ShowWindow(SW_RESTORE);
    CUiDriver::Pump();
    restart();
    EXPECT_FALSE(AfxIsWindowMaximized(m_frame));
}

// The toolbar shows the icon theme's pictures (our own where it has none) pixel for pixel, a lighter
// one under the mouse and a grey one while disabled.
TEST_F(Shell, ToolbarShowsThePicturesOfTheIconTheme) {
    WriteSample();
    Start();
    CToolBar& bar = m_frame->m_wndToolBar;
    ASSERT_EQ(bar.GetCount(), (int)kToolbarButtons);
    std::string differences;
    for (int i = 0; i < kToolbarButtons; ++i) {
        CBitmap shown;
        ASSERT_TRUE(bar.GetButtonPicture(i, shown)) << i;
        EXPECT_TRUE(shown.GetBitmapDimension() == CSize(kToolbarCell, kToolbarCell)) << i;
        const char* name = kToolbarPictureNames[i];
        if (!name) continue;
        const CString file = AfxThemePictureFile(name, 32);
        ASSERT_FALSE(file.IsEmpty()) << name;
        std::ifstream in((const char*)file, std::ios::binary);
        std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CPicture picture;
        ASSERT_TRUE(picture.Load(bytes)) << name;
        ASSERT_EQ(picture.Width(), 32);
        // The file over the button face, as a user sees it on the button.
        CDC dc;
        dc.CreateCompatibleDC(nullptr, 1, 1);
        CBitmap expected;
        expected.CreateCompatibleBitmap(&dc, 32, 32);
        CBitmap* old = dc.SelectObject(&expected);
        dc.FillSolidRect(0, 0, 32, 32, kToolbarFace);
        picture.Draw(dc, CRect(0, 0, 32, 32));
        dc.SelectObject(old);
        int drawn = 0, wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                COLORREF want = expected.GetPixel(x, y);
                if (want == kToolbarFace) continue;
                ++drawn;
                if (shown.GetPixel(kToolbarInset + x, kToolbarInset + y) != want) ++wrong;
            }
        EXPECT_GT(drawn, 200) << name;
        if (wrong) differences += std::string(name) + ":" + std::to_string(wrong) + " ";
    }
    EXPECT_EQ(differences, "");

    CBitmap normal, hot, disabled;
    ASSERT_TRUE(normal.LoadBitmap(IDB_TOOLBAR));
    ASSERT_TRUE(hot.LoadBitmap(IDB_TOOLBAR_HOT));
    ASSERT_TRUE(disabled.LoadBitmap(IDB_TOOLBAR_DISABLED));
    int lighter = 0, grey = 0, pixels = 0;
    for (int y = 0; y < kToolbarCell; ++y)
        for (int x = 0; x < 352; ++x) {
            COLORREF n = normal.GetPixel(x, y);
            if (n == kToolbarFace) {
                EXPECT_EQ(hot.GetPixel(x, y), kToolbarFace);
                continue;
            }
            ++pixels;
            COLORREF h = hot.GetPixel(x, y), d = disabled.GetPixel(x, y);
            if (GetRValue(h) >= GetRValue(n) && GetGValue(h) >= GetGValue(n) && GetBValue(h) >= GetBValue(n)) ++lighter;
            if (std::abs(GetRValue(d) - GetGValue(d)) <= 1 && std::abs(GetGValue(d) - GetBValue(d)) <= 1) ++grey;
        }
    EXPECT_EQ(lighter, pixels);
    EXPECT_EQ(grey, pixels);
}

namespace {
std::string ShellExchangeRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

// バックアップ to a folder, then the selected debtors back from VELTO.LZH (the place asked once) and
// from their ".BAK" copies, which one of them lacks.
TEST_F(Shell, BackupToAFolderRestoresSingleDebtors) {
    WriteSample();
    Start();
    const std::string usb = m_root + "/usb";
    std::system(("mkdir -p '" + usb + "'").c_str());
    Ui().OnDialog(414, [&](CDialogDriver& d) {
        d.SetText(1660, usb.c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32819);
    ASSERT_EQ(ShellExchangeRead(usb + "/VELTO.LZH").substr(2, 5), "-lh5-");

    const std::string a1 = Native("A1.CUS"), c3 = Native("C3.CUS");
    const std::string original = ShellExchangeRead(a1), other = ShellExchangeRead(c3);
    std::ofstream(a1, std::ios::binary) << other;
    Select({RowOf("安藤一郎"), RowOf("千葉三郎")});
    Ui().OnDialog(439, [&](CDialogDriver& d) {
        d.SetText(1660, usb.c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32794);
    EXPECT_EQ(ShellExchangeRead(a1), original);
    EXPECT_EQ(ShellExchangeRead(Native("A1.ORG")), other);
    EXPECT_EQ(Ui().DialogsShown().size(), 2u);  // 414 and 439 once
    EXPECT_EQ(Ui().LastMessageBoxText(), "次の債務者を復活しました。\n安藤一郎\n千葉三郎");

    std::ofstream(Native("A1.BAK"), std::ios::binary) << other;
    // The restore rebuilt the list: the rows are chosen again. The user is asked first, naming the
    // debtors that have a copy; "no" changes nothing.
    const CString asked =
        "次の債務者のデータを自動バックアップの状態に戻します。現在のデータは.ORGファイルに残ります。よろしいですか？\n安藤一郎";
    auto boxTexts = [] {
        std::vector<CString> out;
        for (const auto& b : Ui().MessageBoxes()) out.push_back(b.text);
        return out;
    };
    Select({RowOf("安藤一郎"), RowOf("千葉三郎")});
    Ui().Reset();
    Ui().AnswerMessageBox(IDNO);
    m_frame->SendMessage(WM_COMMAND, 32793);
    EXPECT_EQ(boxTexts(), std::vector<CString>{asked});
    EXPECT_EQ(ShellExchangeRead(a1), original);

    Ui().Reset();
    Ui().AnswerMessageBox(IDYES);
    m_frame->SendMessage(WM_COMMAND, 32793);
    EXPECT_EQ(ShellExchangeRead(a1), other);
    EXPECT_EQ(boxTexts(), (std::vector<CString>{asked, "次の債務者を復活しました。\n安藤一郎",
                                                "次の債務者には復活するデータがありませんでした。\n千葉三郎"}));
    // Both earlier states are kept: the one just replaced in A1.ORG, the first one beside it.
    EXPECT_EQ(ShellExchangeRead(Native("A1.ORG")), original);
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(Native("")))
        if (e.path().filename().string().starts_with("A1.2")) kept.push_back(e.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ShellExchangeRead(kept[0]), other);

    // Another PC has the case open: a restore cannot read it only, so it offers to try again or to
    // give up, and a debtor left as it was is named.
    const std::string b2 = Native("B2.CUS"), now = ShellExchangeRead(b2);
    std::ofstream(Native("B2.BAK"), std::ios::binary) << other;
    CFile held;
    ASSERT_TRUE(held.Open(b2.c_str(), CFile::modeReadWrite | CFile::shareDenyWrite));
    Select({RowOf("坂本二郎")});
    Ui().Reset();
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(461, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1093), "坂本二郎");
        EXPECT_FALSE(d.IsVisible(1753));
        d.Click(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, 32793);
    EXPECT_EQ(ShellExchangeRead(b2), now);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              "次の債務者を復活できませんでした。\n坂本二郎：ネットワーク上の他のユーザーが処理中です。");

    // Among several: キャンセル answers for the debtor the question names; the one after it is restored.
    std::ofstream(Native("C3.BAK"), std::ios::binary) << other;
    const int heldRow = RowOf("坂本二郎");
    ASSERT_LT(heldRow + 1, List().GetItemCount());
    const CString after = m_view->ItemOfRow(heldRow + 1)->texts[0];
    ASSERT_EQ(after, "千葉三郎");
    Select({heldRow, heldRow + 1});
    Ui().Reset();
    Ui().AnswerMessageBox(IDYES);
    Ui().OnDialog(461, [](CDialogDriver& d) { d.Click(IDCANCEL); });
    m_frame->SendMessage(WM_COMMAND, 32793);
    EXPECT_EQ(ShellExchangeRead(b2), now);
    const std::vector<CString> shown = boxTexts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "次の債務者を復活しました。\n千葉三郎");
    EXPECT_EQ(shown[2], "次の債務者を復活できませんでした。\n坂本二郎：ネットワーク上の他のユーザーが処理中です。");
    held.Close();
}

// XML出力 writes every debtor outside the excluded folders into the typed file, well formed.
TEST_F(Shell, XmlOutputWritesEveryDebtorIntoTheTypedFile) {
    WriteSample();
    Start();
    const std::string out = m_root + "/all.xml";
    Ui().OnDialog(161, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1082), "出力するファイル名を入力してください");
        d.SetText(1084, out.c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32907);
    const std::string xml = ShellExchangeRead(out);
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<velto>\r\n", 0), 0u);
    for (const char* id : {"a1", "b2", "c3", "d4"})
        EXPECT_NE(xml.find(std::string("<Cust ID='") + id + "'>"), std::string::npos) << id;
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(("xmllint --noout '" + out + "'").c_str()), 0);
    }

    Ui().OnDialog(161, [&](CDialogDriver& d) {
        d.SetText(1084, (m_root + "/nowhere/all.xml").c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32907);
    EXPECT_EQ(Ui().LastMessageBoxText(), "ファイル名の指定に誤りがあります");

    // A disk that fills while the file is written: said so, not taken for a bad name, and the
    // earlier file stays as it was.
    Ui().OnDialog(161, [&](CDialogDriver& d) {
        d.SetText(1084, out.c_str());
        d.Click(IDOK);
    });
    {
        testing_support::FullDisk full(10);
        m_frame->SendMessage(WM_COMMAND, 32907);
    }
    EXPECT_EQ(Ui().LastMessageBoxText(), "データが書きこめません");
    EXPECT_EQ(ShellExchangeRead(out), xml);
}

// XML出力 reads each case the list holds by its head for its turn and lets it go: the list holds
// them as it did (a folder never opened is read by its heads), and the file is the one the cases
// loaded whole into the list write, byte for byte.
TEST_F(Shell, XmlOutputLeavesTheListByItsHeadsAndWritesWhatTheWholeCasesWrite) {
    WriteSample();
    Start();
    std::set<const CCust*> wholeBefore;
    for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i) {
        const CCust* c = m_frame->m_debtors.custList[i];
        if (c && !c->IsHeaderOnly()) wholeBefore.insert(c);
    }
    const std::string out = m_root + "/all.xml";
    Ui().OnDialog(161, [&](CDialogDriver& d) {
        d.SetText(1084, out.c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32907);
    const std::string xml = ShellExchangeRead(out);
    ASSERT_NE(xml.find("</velto>"), std::string::npos);
    ASSERT_NE(xml.find("<Cust ID='d4'>"), std::string::npos);
    int heads = 0;
    for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i) {
        const CCust* c = m_frame->m_debtors.custList[i];
        if (!c || wholeBefore.count(c)) continue;
        EXPECT_TRUE(c->IsHeaderOnly()) << c->Name.GetString();
        ++heads;
    }
    EXPECT_GE(heads, 3);

    CDebtorList& debtors = m_frame->m_debtors;
    ASSERT_TRUE(debtors.LoadAllDebtors(FALSE));
    CCustPtrArray whole;
    for (INT_PTR i = 0; i < debtors.loadedList.GetSize(); ++i) whole.Add(debtors.loadedList[i]);
    debtors.loadedList.RemoveAll();
    ASSERT_EQ(whole.GetSize(), 4);
    const std::string fromWhole = m_root + "/whole.xml";
    XmlWriter w;
    w.uploadForm = m_view->m_xml.uploadForm;
    ASSERT_TRUE(WriteXmlExportFile(fromWhole.c_str(), whole, w, nullptr));
    EXPECT_EQ(ShellExchangeRead(fromWhole), xml);
}

// WEBサーバーに送信 reads each case the list holds by its head for its turn and lets it go: the list
// holds them as it did, and each document sent is the one of the case as its file holds it (a case
// held whole as held), in the list's order.
TEST_F(Shell, UploadLeavesTheListByItsHeadsAndSendsWhatTheWholeCasesSend) {
    WriteSample();
    Start();
    std::set<const CCust*> wholeBefore;
    for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i) {
        const CCust* c = m_frame->m_debtors.custList[i];
        if (c && !c->IsHeaderOnly()) wholeBefore.insert(c);
    }
    std::vector<std::string> sent;
    SetXmlPostForTest([&sent](CHttpFormPost& post) {
        sent.push_back(ShellExchangeRead(ToNativePath(post.m_strUploadPath)));
        return true;
    });
    m_frame->SendMessage(WM_COMMAND, 32897);
    SetXmlPostForTest({});
    EXPECT_EQ(Ui().LastMessageBoxText(), CString::Printf("%d件のデータをWEBサーバーに送信しました。", (int)sent.size()));
    std::vector<std::string> expected;
    int heads = 0;
    for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList)) {
        if (wholeBefore.count(d.cust)) {
            expected.push_back(BuildDebtorXml(*d.cust, true).str());
            continue;
        }
        EXPECT_TRUE(d.cust->IsHeaderOnly()) << d.cust->Name.GetString();
        ++heads;
        const std::unique_ptr<CCust> whole = CCust::ReadWhole(d.cust->filePath);
        ASSERT_TRUE(whole) << d.cust->filePath.GetString();
        expected.push_back(BuildDebtorXml(*whole, true).str());
    }
    EXPECT_GE(heads, 3);
    EXPECT_EQ(sent, expected);
}

// WEBサーバーに送信 over what the clerk and another PC left: a case held whole with an edit not yet saved
// goes as held, a case whose save was cut short goes as its journal puts it back, and a case whose file
// went after the folders were walked is left out and named; the others are sent.
TEST_F(Shell, UploadSendsHeldEditsAndPutBackSavesAndNamesACaseGoneSinceTheWalk) {
    WriteSample();
    Start();
    CCust* held = nullptr;
    for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList))
        if (d.cust->ID == 0xB2) held = d.cust;
    ASSERT_NE(held, nullptr);
    if (held->IsHeaderOnly()) {
        ASSERT_EQ(held->ReloadIfNewer(true), 1);
    }
    held->Name = "坂本編集中";
    held->SetModified();
    const std::string cutShort = m_data + "/A1.CUS";
    {
        std::unique_ptr<CCust> saving = Read("A1.CUS");
        saving->Name = "安藤保存中";
        saving->SetModified();
        auto left = std::make_shared<int>(4);  // the reservation, the journal's two writes, the overwrite
        SetFileFaultForTest([left](size_t) { return --*left == 0 ? EIO : 0; });
        EXPECT_THROW(saving->SaveToFile(), CFileException);
        SetFileFaultForTest({});
    }
    ASSERT_TRUE(std::filesystem::exists(JournalPathOf(ToNativePath(cutShort.c_str()))));
    const std::string gone = m_data + "/事務所A/D4.CUS";
    std::vector<std::string> sent;
    SetXmlPostForTest([&](CHttpFormPost& post) {
        sent.push_back(ShellExchangeRead(ToNativePath(post.m_strUploadPath)));
        if (sent.size() == 1) {
            EXPECT_TRUE(std::filesystem::remove(ToNativePath(gone.c_str())));
        }
        return true;
    });
    m_frame->SendMessage(WM_COMMAND, 32897);
    SetXmlPostForTest({});
    ASSERT_EQ(sent.size(), 3u);
    const char* names[] = {"安藤保存中", "坂本編集中", "千葉三郎"};
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_NE(sent[i].find("<Name>" + CodePage::ToUtf8(names[i]) + "</Name>"), std::string::npos) << i;
    }
    EXPECT_FALSE(std::filesystem::exists(JournalPathOf(ToNativePath(cutShort.c_str()))));
    bool sentSaid = false, goneNamed = false;
    for (const auto& box : Ui().MessageBoxes()) {
        sentSaid = sentSaid || box.text == "3件のデータをWEBサーバーに送信しました。";
        goneNamed = goneNamed || (box.text.Find("次の債務者ファイルが読み込めないため、処理の対象から外しました。") == 0 &&
                                  box.text.Find("D4.CUS") > 0);
    }
    EXPECT_TRUE(sentSaid) << CodePage::ToUtf8(Ui().LastMessageBoxText());
    EXPECT_TRUE(goneNamed) << CodePage::ToUtf8(Ui().LastMessageBoxText());
    EXPECT_EQ(held->Name, CString("坂本編集中"));
    EXPECT_TRUE(held->IsModified());
}

// An export or upload that threw part-way leaves the view's writer inside a document: the next
// upload still posts whole documents, each from its declaration.
TEST_F(Shell, AnUploadAfterOneCutShortPostsWholeDocuments) {
    if (!RunQuietly(PythonCommand() + " -c 'import email, http.server'")) GTEST_SKIP() << "python3 is not installed";
    WriteSample();
    Start();
    const std::string script = std::string(std::getenv("VELTO_SOURCE_DIR") ? std::getenv("VELTO_SOURCE_DIR") : "../..") +
                               "/exchange/tests/peers/upload_peer.py";
    m_view->m_xml.text = "<velto>\r\n  <Cust ID='1'>\r\n";
    m_view->m_xml.OpenElement("velto");
    m_view->m_xml.OpenElementWithId("Cust", "1");
    m_view->m_xml.OpenElement("Bill");
    Peer peer(script, {"--report", m_root + "/report", "--count", "4", "--reply", "", "--reply", "NG"});
    ASSERT_NE(peer.Port(), 0u);
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl",
                                                  CString::Printf("http://127.0.0.1:%u/parsexml.php", peer.Port()));
    m_frame->SendMessage(WM_COMMAND, 32897);
    EXPECT_EQ(Ui().LastMessageBoxText(), "NG");
    for (const char* sent : {"/report.0", "/report.1"}) {
        const std::string doc = ShellExchangeRead(m_root + sent);
        EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<velto>\r\n  <Cust ID='", 0), 0u) << sent;
        const std::string end = "  </Cust>\r\n</velto>\r\n";
        EXPECT_TRUE(doc.size() > end.size() && doc.compare(doc.size() - end.size(), end.size(), end) == 0) << sent;
    }
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");
}

// WEBサーバーに送信 posts one debtor at a time until the service answers with a text or fails.
TEST_F(Shell, UploadSendsEachDebtorUntilTheServiceSaysSomething) {
    if (!RunQuietly(PythonCommand() + " -c 'import email, http.server'")) GTEST_SKIP() << "python3 is not installed";
    WriteSample();
    Start();
    const std::string script = std::string(std::getenv("VELTO_SOURCE_DIR") ? std::getenv("VELTO_SOURCE_DIR") : "../..") +
                               "/exchange/tests/peers/upload_peer.py";
    auto urlOf = [](unsigned port) { return CString::Printf("http://127.0.0.1:%u/parsexml.php", port); };
    {
        Peer peer(script, {"--report", m_root + "/report", "--count", "4", "--reply", "", "--reply", "NG"});
        ASSERT_NE(peer.Port(), 0u);
        CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", urlOf(peer.Port()));
        m_frame->SendMessage(WM_COMMAND, 32897);
        EXPECT_EQ(Ui().LastMessageBoxText(), "NG");
        const std::string report = ShellExchangeRead(m_root + "/report");
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report;
        const std::string first = ShellExchangeRead(m_root + "/report.0");
        EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<velto>\r\n  <Cust ID='", 0), 0u);
        EXPECT_NE(first.find("<Sex>\xE7\x94\xB7</Sex>"), std::string::npos);  // 男 in UTF-8
    }
    {
        Peer peer(script, {"--report", m_root + "/report404", "--status", "404"});
        CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", urlOf(peer.Port()));
        m_frame->SendMessage(WM_COMMAND, 32897);
        EXPECT_EQ(Ui().LastMessageBoxText(), "404 Not Found");
    }
    CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");
}

// The inventory page's exchange: the case into a file for the trustee program, its inventory back.
TEST_F(Shell, CaseExchangeWritesTheCaseAndTakesTheInventoryBack) {
    WriteSample();
    Start();
    CCust cust;
    cust.Name = "交換太郎";
    cust.FlagCorva = 1;
    CStockItem2::BuildNewInventory(cust.stockItems);
    cust.stockItems[0]->bookValue.amount = 12345;  // the cash row
    ASSERT_TRUE(BankruptcyServices().exportInventoryXml && BankruptcyServices().importInventoryXml);

    BankruptcyServices().exportInventoryXml(cust, m_frame);
    EXPECT_EQ(Ui().LastMessageBoxText(), "破産を申立た裁判所を書類作成・裁判所選択で選んでください。");

    auto* court = new CCourt;
    court->id = 4242;
    court->name = "交換地方裁判所";
    Masters().courts.Courts().Add(court);
    cust.Bankruptcy.courtId = 4242;
    const std::string out = m_root + "/exchange.xml";
    Ui().AnswerFileDialog(out.c_str());
    BankruptcyServices().exportInventoryXml(cust, m_frame);
    Masters().courts.Courts().RemoveAt(Masters().courts.Courts().GetSize() - 1);
    delete court;
    const std::string xml = ShellExchangeRead(out);
    EXPECT_NE(xml.find("<Name>交換地方裁判所</Name>"), std::string::npos);
    EXPECT_NE(xml.find("<BookValue>12,345</BookValue>"), std::string::npos);

    CCust other;
    CStockItem2::BuildNewInventory(other.stockItems);
    Ui().AnswerFileDialog(out.c_str());
    EXPECT_TRUE(BankruptcyServices().importInventoryXml(other, m_frame));
    EXPECT_EQ(other.stockItems[0]->bookValue.amount, 12345);
    EXPECT_TRUE(other.IsModified());
    const auto boxes = Ui().MessageBoxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, "Corvana用のXMLの財産目録だけをインポートします。");
    EXPECT_EQ(boxes.back().text, "インポート成功!");

    std::ofstream(m_root + "/velto.xml", std::ios::binary) << "<velto>\r\n</velto>\r\n";
    Ui().AnswerFileDialog((m_root + "/velto.xml").c_str());
    EXPECT_FALSE(BankruptcyServices().importInventoryXml(other, m_frame));
    EXPECT_EQ(Ui().LastMessageBoxText(), "インポートできない形式です");
}

// エクスポート 形式３ writes the overpaid claims of every debtor; without the export permission it refuses.
TEST_F(Shell, ClaimExportWritesTheChosenFile) {
    WriteSample();
    Start();
    const std::string out = m_root + "/claims.csv";
    Ui().AnswerFileDialog(out.c_str());
    m_frame->SendMessage(WM_COMMAND, 32919);
    EXPECT_EQ(ShellExchangeRead(out), "債務者名,債権者名,過払額\r\n");
    CSettingsStore::Instance().WriteProfileInt("env", "PERMISSION", 255 & ~0x40);
    m_app->m_nPermission = 255 & ~0x40;
    m_frame->SendMessage(WM_COMMAND, 32896);
    EXPECT_EQ(Ui().LastMessageBoxText(), "操作権限がありません");
}

// The options' 587 box reads the stored mail port as the mail itself does: a text naming no port is
// not port 587.
TEST_F(Shell, TheOptionsReadTheStoredMailPortAsTheMailDoes) {
    WriteSample();
    Start();
    const struct {
        const char* stored;
        int port587;
    } cases[] = {{"587", 1}, {" 587 ", 1}, {"５８７", 1}, {"25", 0}, {"587abc", 0}, {"587.9", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        UserEnv().env.SmtpPort = c.stored;
        COptionRecord r;
        FillOptionRecord(*m_app, r);
        EXPECT_EQ(r.port587, c.port587);
    }
}

// The commands meant for every debtor of the office, each on a fresh start, with 土屋四郎 where the
// list on screen does not show it: in 事務所A never opened, in a folder another PC made after the
// list was read, or two deep in a folder this PC had read before. It is reached as the cases of the
// top level are.
TEST_F(Shell, CommandsForEveryDebtorReachFoldersNeverOpened) {
    WriteSample();
    const auto photoBack = [&] {
        std::unique_ptr<CCust> d4 = Read("事務所A/D4.CUS");
        d4->photoFile = "C:\\写真\\D4.JPG";
        ASSERT_TRUE(d4->SaveToFile());
    };
    std::string d4 = "事務所A/D4.CUS";
    const std::string csv = m_root + "/claims.csv";
    const std::string xml = m_root + "/all.xml";
    const struct {
        const char* command;
        std::function<void()> run;
    } rows[] = {
        {"画像の保存先フォルダの変更",
         [&] {
             Ui().OnDialog(499, [](CDialogDriver& d) {
                 EXPECT_EQ(d.Text(1881), "C:\\写真\\");
                 d.SetText(1882, "D:\\画像\\");
                 d.Click(IDOK);
             });
             m_frame->SendMessage(WM_COMMAND, 32929);
             EXPECT_EQ(Ui().LastMessageBoxText(), "変更しました");
             EXPECT_EQ(Read(d4)->photoFile, "D:\\画像\\D4.JPG");
         }},
        {"エクスポート 形式１",
         [&] {
             Ui().AnswerFileDialog(csv.c_str());
             m_frame->SendMessage(WM_COMMAND, 32896);
             EXPECT_NE(ShellExchangeRead(csv).find("\"土屋四郎\""), std::string::npos) << ShellExchangeRead(csv);
         }},
        {"XML出力",
         [&] {
             Ui().OnDialog(161, [&](CDialogDriver& d) {
                 d.SetText(1084, xml.c_str());
                 d.Click(IDOK);
             });
             m_frame->SendMessage(WM_COMMAND, 32907);
             EXPECT_NE(ShellExchangeRead(xml).find("<Cust ID='d4'>"), std::string::npos);
         }},
        {"債務者の検索（名前）",
         [&] {
             Ui().OnDialog(CSearchCust::IDD, [](CDialogDriver& d) {
                 d.SetText(CSearchCust::IDC_FRAGMENT, "土屋");
                 d.Click(CSearchCust::IDC_SEARCH);
                 auto* list = static_cast<CListBox*>(d.Item(CSearchCust::IDC_LIST));
                 ASSERT_EQ(list->GetCount(), 1);
                 list->SetCurSel(0);
                 d.Click(IDOK);
             });
             CSearchCustPicker picker;
             const int index = picker.PickDebtor(m_frame);
             ASSERT_GE(index, 0);
             EXPECT_EQ(m_frame->m_debtors.custList[index]->Name, "土屋四郎");
         }},
        {"WEBサーバーに送信",
         [&] {
             if (!RunQuietly(PythonCommand() + " -c 'import email, http.server'")) GTEST_SKIP() << "python3 is not installed";
             const std::string script = PeerScript("../../../exchange/tests/peers/upload_peer.py");
             const std::string report = m_root + "/upload";
             {
                 Peer peer(script, {"--report", report, "--count", "4"});
                 ASSERT_NE(peer.Port(), 0u);
                 CSettingsStore::Instance().WriteProfileString("env", "UploadUrl",
                                                              CString::Printf("http://127.0.0.1:%u/parsexml.php", peer.Port()));
                 m_frame->SendMessage(WM_COMMAND, 32897);
             }
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");
             bool sent = false;
             const std::string name = reinterpret_cast<const char*>(u8"土屋四郎");  // the upload is UTF-8
             for (int i = 0; i < 4; ++i) sent = sent || ShellExchangeRead(report + "." + std::to_string(i)).find(name) != std::string::npos;
             EXPECT_TRUE(sent) << ShellExchangeRead(report);
         }},
        {"本店の統合",
         [&] {
             // Two head offices of one company: the merge moves 土屋四郎's claim from the one it
             // removes to the one it keeps.
             {
                 std::unique_ptr<CCust> cust = Read(d4);
                 ASSERT_GT(cust->CreditList.GetSize(), 0);
                 cust->CreditList[0]->credit.headOfficeId = kMergedAway;
                 ASSERT_TRUE(cust->SaveToFile());
             }
             RunHeadOfficeMerge(m_frame);
             EXPECT_EQ(Ui().LastMessageBoxText(), "処理完了");
             EXPECT_EQ(Read(d4)->CreditList[0]->credit.headOfficeId, kKept);
         }},
        {"宛名印刷（全て）",
         [&] {
             Ui().OnDialog(CAtenaCust::IDD, [](CDialogDriver& d) {
                 d.Check(CAtenaCust::IDC_TARGET_ALL);
                 auto* list = static_cast<CListBox*>(d.Item(CAtenaCust::IDC_LIST));
                 bool found = false;
                 for (int i = 0; i < list->GetCount(); ++i) {
                     CString name;
                     list->GetText(i, name);
                     found = found || name == "土屋四郎";
                 }
                 EXPECT_TRUE(found);
                 d.Click(IDCANCEL);
             });
             CAtenaCust dlg(m_frame);
             dlg.DoModal();
         }},
    };
    // Where 土屋四郎 lies while the command runs; each state starts from 事務所A/D4.CUS.
    const struct {
        const char* state;
        std::function<void()> afterStart;
        const char* rel;
        const char* named = "";  // a case file the command names as left out
    } states[] = {
        {"a folder never opened", [] {}, "事務所A/D4.CUS"},
        {"a damaged case file in a folder made after the list was read",
         [&] {
             std::filesystem::create_directories(Native("壊れ"));
             std::ofstream(Native("壊れ/BAD.CUS"), std::ios::binary) << "not a case";
         },
         "事務所A/D4.CUS", "BAD.CUS"},
        {"a folder made after the list was read",
         [&] {
             std::filesystem::create_directories(Native("新設"));
             std::filesystem::rename(Native("事務所A/D4.CUS"), Native("新設/D4.CUS"));
         },
         "新設/D4.CUS"},
        {"a folder made two deep in one read before",
         [&] {
             std::filesystem::rename(Native("事務所A/D4.CUS"), Native("事務所A/D4.KEEP"));
             ASSERT_TRUE(m_frame->m_debtors.ReadEveryFolder());
             std::filesystem::create_directories(Native("事務所A/後から/下"));
             std::filesystem::rename(Native("事務所A/D4.KEEP"), Native("事務所A/後から/下/D4.CUS"));
         },
         "事務所A/後から/下/D4.CUS"},
    };
    for (const auto& state : states) {
        for (const auto& row : rows) {
            SCOPED_TRACE(CString(state.state) + " / " + row.command);
            photoBack();
            Start();
            for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i) {
                if (const CCust* c = m_frame->m_debtors.custList[i]) {
                    ASSERT_NE(c->Name, "土屋四郎");
                }
            }
            state.afterStart();
            d4 = state.rel;
            Ui().Reset();
            row.run();
            if (*state.named) {
                bool named = false;
                for (const auto& box : Ui().MessageBoxes())
                    named = named || box.text.Find(state.named) >= 0;
                EXPECT_TRUE(named) << state.named;
            }
            Quit();
            std::filesystem::remove_all(Native("壊れ"));
            if (d4 != "事務所A/D4.CUS") {
                std::filesystem::rename(Native(d4.c_str()), Native("事務所A/D4.CUS"));
            }
        }
    }
}

// A copy of 坂本二郎's case damaged (cut after its head or inside it, a head of garbage, an empty file):
// each command that reads many cases names it exactly once, by its own file, also where it reads the
// case more than once (a dialog at each click), and never by a name the damaged head holds; the other
// cases are still worked on. A command that reads only heads meets only a damaged head.
TEST_F(Shell, ACommandOverManyCasesNamesADamagedCopyOnceByItsFile) {
    WriteSample();
    // 坂本二郎 and 土屋四郎 hold claim 77; only 土屋四郎's has an account (the account search's answer).
    for (const char* rel : {"B2.CUS", "事務所A/D4.CUS"}) {
        std::unique_ptr<CCust> c = Read(rel);
        ASSERT_EQ(c->CreditList.GetSize(), 1);
        c->CreditList[0]->claimId = 77;
        if (CString(rel).Find("D4") >= 0) c->CreditList[0]->account.BankName = "見本銀行";
        c->SetModified();
        ASSERT_TRUE(c->SaveToFile());
    }
    std::vector<char> whole;
    {
        std::ifstream in(Native("B2.CUS"), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(whole.size(), 40u);
    // The bulk window bills 土井五郎 (after the copy in the list) and a sound copy of 坂本二郎 by the
    // month; the copy is damaged while the window is open.
    Debtor("D5.CUS", 0xD5, "土井五郎", "どいごろう", 1, "005");
    {
        std::unique_ptr<CCust> d5 = Read("D5.CUS");
        d5->Demand.extendedBilling = 1;
        d5->SetModified();
        ASSERT_TRUE(d5->SaveToFile());
    }
    std::vector<char> soundCopy;
    {
        std::unique_ptr<CCust> copy = Read("B2.CUS");
        copy->Demand.extendedBilling = 1;
        copy->filePath = (m_data + "/COPY.CUS").c_str();
        copy->SetModified();
        ASSERT_TRUE(copy->SaveToFile());
        std::ifstream in(Native("COPY.CUS"), std::ios::binary);
        soundCopy.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A head that reads as far as a name of garbage and breaks after it.
    std::vector<char> garbage(whole.begin(), whole.begin() + 13);
    const std::string junkName = std::string(1, '\x08') + "ゴミ名前";
    garbage.insert(garbage.end(), junkName.begin(), junkName.end());
    garbage.insert(garbage.end(), {'\xFF', '\xFF', '\xFF'});
    const struct {
        const char* damage;
        std::vector<char> bytes;
        bool inHead;
    } copies[] = {{"after its head", std::vector<char>(whole.begin(), whole.end() - 8), false},
                  {"inside its head", std::vector<char>(whole.begin(), whole.begin() + 40), true},
                  {"a head of garbage", garbage, true},
                  {"empty", {}, true}};
    const CString shown = ShownPath((m_data + "/COPY.CUS").c_str());
    const auto writeCopy = [&](const std::vector<char>& bytes) {
        std::ofstream(Native("COPY.CUS"), std::ios::binary | std::ios::trunc)
            .write(bytes.data(), (std::streamsize)bytes.size());
    };
    const std::vector<char>* damaged = nullptr;
    const bool python = RunQuietly(PythonCommand() + " -c 'import email, http.server'");
    const struct {
        const char* command;
        bool start;      // the row is the start itself
        bool headsOnly;  // the command reads the heads of the cases, not the cases
        std::function<bool()> run;  // true when the other cases were worked on
        // The program reads every case whole into the list (the option that ends the header-only mode).
        bool wholeCases = false;
        // The command talks to a server played by a python script.
        bool needsPython = false;
    } rows[] = {
        {"起動", true, true,
         [&] {
             m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
             return RowOf("安藤一郎") >= 0 && RowOf("千葉三郎") >= 0 && RowOf("坂本二郎") >= 0;
         }},
        {"起動（債務者を全て読み込む設定）", true, false,
         [&] {
             m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
             return RowOf("安藤一郎") >= 0 && RowOf("千葉三郎") >= 0 && RowOf("坂本二郎") >= 0;
         },
         true},
        {"一括処理", false, false,
         [&] {
             bool opened = false;
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 opened = true;
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, 32816);
             return opened;
         }},
        {"宛名ラベル（対象を選び直す）", false, false,
         [&] {
             size_t listed = 0;
             Ui().OnDialog(CAtenaCust::IDD, [&](CDialogDriver& d) {
                 for (int target : {CAtenaCust::IDC_TARGET_NOT_ISSUED, CAtenaCust::IDC_TARGET_IN_ARREARS,
                                    CAtenaCust::IDC_TARGET_ALL, CAtenaCust::IDC_TARGET_NOT_ISSUED,
                                    CAtenaCust::IDC_TARGET_ALL})
                     d.Click(target);
                 listed = static_cast<CAtenaCust&>(d.Dialog()).m_listed.size();
                 d.Click(IDCANCEL);
             });
             CAtenaCust dlg(m_frame);
             dlg.DoModal();
             // 全て lists by the heads: a copy whose head reads is listed as well.
             return listed >= 5;
         }},
        {"全件の読み込み", false, false,
         [&] {
             m_frame->m_debtors.LoadAllDebtors(FALSE);
             return m_frame->m_debtors.loadedList.GetSize() == 5;
         }},
        {"債務者の選択（検索を二度）", false, true,
         [&] {
             size_t found = 0;
             Ui().OnDialog(CSearchCust::IDD, [&](CDialogDriver& d) {
                 d.SetText(CSearchCust::IDC_FRAGMENT, "郎");
                 d.Click(CSearchCust::IDC_SEARCH);
                 d.Click(CSearchCust::IDC_SEARCH);
                 found = static_cast<CSearchCust&>(d.Dialog()).foundNames.size();
                 d.Click(IDCANCEL);
             });
             CSearchCust dlg;
             dlg.DoModal();
             // A copy whose head reads is found by its name as well.
             return found >= 5;
         }},
        {"口座情報の検索（二度）", false, false,
         [&] {
             CString bank;
             Ui().OnDialog(CAccountSmall::IDD, [&](CDialogDriver& d) {
                 d.Click(CAccountSmall::IDC_SEARCH);
                 d.SetText(CAccountSmall::IDC_BANK, "");
                 d.Click(CAccountSmall::IDC_SEARCH);
                 bank = d.Text(CAccountSmall::IDC_BANK);
                 d.Click(IDCANCEL);
             });
             CAccountSmall dlg(m_frame);
             dlg.searchClaimId = 77;
             dlg.DoModal();
             return bank == "見本銀行";
         }},
        {"一括処理の全て請求済に（開いてから壊れた写し）", false, false,
         [&] {
             writeCopy(soundCopy);
             // Each case billed is held, and its file copied aside, first.
             std::filesystem::remove(Native("D5.BAK"));
             bool opened = false;
             Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                 auto* page = dynamic_cast<CMenuPage1*>(static_cast<CMenuMain&>(d.Dialog()).CurrentPage());
                 ASSERT_NE(page, nullptr);
                 opened = true;
                 writeCopy(*damaged);
                 Ui().OnDialog(CPaymentDone::IDD, [](CDialogDriver& q) { q.Click(IDOK); });
                 CDialogDriver(*page).Click(CMenuPage1::IDC_MARK_ALL);
                 d.End(IDCANCEL);
             });
             m_frame->SendMessage(WM_COMMAND, 32816);
             writeCopy(*damaged);
             return opened && Exists("D5.BAK");
         }},
        {"読みの統一", false, false,
         [&] {
             Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
             m_frame->SendMessage(WM_COMMAND, ID_UNIFY_READINGS);
             return Read("D5.CUS")->Yomi == "ドイゴロウ" && Read("A1.CUS")->Yomi == "アンドウイチロウ";
         }},
        {"債権者一覧のCSV出力", false, false,
         [&] {
             const std::string out = m_root + "/claims.csv";
             std::filesystem::remove(out);
             Ui().AnswerFileDialog(out.c_str());
             m_frame->SendMessage(WM_COMMAND, 32896);
             return ShellExchangeRead(out).find("土屋四郎") != std::string::npos;
         }},
        {"WEBサーバーに送信", false, false,
         [&] {
             const std::string report = m_root + "/upload";
             {
                 // As many posts as sound cases: the damaged copy's head is not sent in its place.
                 Peer peer(PeerScript("../../../exchange/tests/peers/upload_peer.py"), {"--report", report, "--count", "5"});
                 if (peer.Port() == 0u) return false;
                 CSettingsStore::Instance().WriteProfileString("env", "UploadUrl",
                                                              CString::Printf("http://127.0.0.1:%u/parsexml.php", peer.Port()));
                 m_frame->SendMessage(WM_COMMAND, 32897);
             }
             CSettingsStore::Instance().WriteProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");
             bool sentAll = false;
             for (const auto& box : Ui().MessageBoxes())
                 sentAll = sentAll || box.text == "5件のデータをWEBサーバーに送信しました。";
             return sentAll;
         },
         false, true},
        {"担当者名の変更", false, false,
         [&] {
             // Each case it changes is held, and its file copied aside, first.
             std::filesystem::remove(Native("D5.BAK"));
             Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
                 d.SetText(CChangeTantou::IDC_OLD, "旧担当");
                 d.SetText(CChangeTantou::IDC_NEW, "新担当");
                 d.Click(IDOK);
             });
             m_frame->SendMessage(WM_COMMAND, ID_CHANGE_TANTOU);
             return Exists("D5.BAK");
         }},
    };
    for (const auto& copy : copies) {
        writeCopy(copy.bytes);
        damaged = &copy.bytes;
        for (const auto& row : rows) {
            if (row.needsPython && !python) continue;
            SCOPED_TRACE(CString(copy.damage) + " / " + row.command);
            CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", row.wholeCases ? 0x10 : 0);
            Ui().Reset();
            Start();
            // What the start names is the start's own.
            if (!row.start) {
                m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
                Ui().Reset();
            }
            EXPECT_TRUE(row.run());
            int naming = 0;
            CString texts;
            for (const auto& box : Ui().MessageBoxes()) {
                if (box.text.Find(shown) >= 0) ++naming;
                // A case that cannot be read is named by its file only, never by the name its head gives.
                EXPECT_LT(box.text.Find("坂本二郎"), 0) << box.text;
                EXPECT_LT(box.text.Find("ゴミ名前"), 0) << box.text;
                texts += "[" + box.text + "]";
            }
            EXPECT_EQ(naming, !row.headsOnly || copy.inHead ? 1 : 0) << texts;
            Quit();
        }
    }
}

// A case opened by its path (a search result, the bulk window) is found in the list however its
// path is spelled; one the list does not show (the hidden folder 処理済) is held while it is open and
// leaves the list again when it closes: no entry is left that has no row in the tree.
TEST_F(Shell, ACaseOpenedByItsPathLeavesNoEntryWithoutItsRow) {
    WriteSample();
    std::filesystem::create_directories(Native("処理済"));
    Debtor("処理済/108.CUS", 0x108, "林八郎", "はやしはちろう", 7, "008");
    Start();
    const auto entries = [&] {
        std::vector<CString> paths;
        for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList)) paths.push_back(d.cust->filePath);
        return paths;
    };
    const auto nodes = [&] {
        int count = 0;
        std::function<void(const CDataFolderArray&)> walk = [&](const CDataFolderArray& level) {
            for (int i = 0; i < level.GetSize(); ++i) {
                if (level[i]->isFolder) walk(level[i]->children);
                else if (level[i]->debtorIndex >= 0) ++count;
            }
        };
        walk(m_frame->m_debtors.root);
        return count;
    };
    const std::vector<CString> before = entries();
    ASSERT_EQ((int)before.size(), nodes());
    CString opened;
    const struct {
        const char* how;
        std::string path;
        const char* name;
    } cases[] = {{"a listed case, its path spelled with \\", m_data + "\\A1.CUS", "安藤一郎"},
                 {"a case of the hidden folder", m_data + "/処理済/108.CUS", "林八郎"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
            opened = static_cast<CDlgMenu&>(d.Dialog()).m_pCust->Name;
            d.End(IDCANCEL);
        });
        EXPECT_TRUE(OpenDebtorCase(m_view, c.path.c_str()));
        EXPECT_EQ(opened, c.name);
        EXPECT_EQ(entries(), before);
        EXPECT_EQ((int)entries().size(), nodes());
    }
}

// Another PC deletes a case the list shows and makes a folder: the next command over every debtor
// reads the folder again, and the list on screen loses the row of the file gone and gains the folder
// in the same call (no row is left pointing at the node the reading dropped).
TEST_F(Shell, ACommandOverEveryDebtorTakesTheListOnScreenToTheDisk) {
    WriteSample();
    Start();
    const auto shown = [&] {
        std::vector<CString> texts;
        for (int r = 0; r < List().GetItemCount(); ++r) texts.push_back(List().GetItemText(r, 0));
        return texts;
    };
    const auto has = [](const std::vector<CString>& texts, const char* text) {
        for (const CString& t : texts)
            if (t.Find(text) >= 0) return true;
        return false;
    };
    ASSERT_TRUE(has(shown(), "千葉三郎"));
    std::filesystem::remove(Native("C3.CUS"));
    std::filesystem::create_directories(Native("新しい事務所"));
    Ui().OnDialog(161, [&](CDialogDriver& d) {
        d.SetText(1084, (m_root + "/all.xml").c_str());
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32907);
    const std::vector<CString> after = shown();
    EXPECT_FALSE(has(after, "千葉三郎"));
    EXPECT_TRUE(has(after, "新しい事務所"));
    EXPECT_TRUE(has(after, "安藤一郎"));
    EXPECT_EQ(ShellExchangeRead(m_root + "/all.xml").find("<Cust ID='c3'>"), std::string::npos);
}

// The questions before the batch window and the alarm check count every debtor of the office: three
// at the top and 301 in a folder never opened ask, as 301 listed would.
TEST_F(Shell, QuestionsBeforeBulkWorkCountFoldersNeverOpened) {
    WriteSample();
    std::filesystem::create_directories(Native("閉じたまま"));
    for (int i = 0; i < 301; ++i)
        Debtor(CString::Printf("閉じたまま/%03d.CUS", i).GetString(), 0x1000 + i, "下位", "かい", 0, "");
    const struct {
        UINT command;
        const char* question;
    } rows[] = {
        {32816, "表示されるまで時間がかかる場合があります。\n一括処理を実行しますか？"},
        {32818, "アラームチェックを実行しますか？"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.question);
        Start();
        Ui().AnswerMessageBox(IDNO);
        m_frame->SendMessage(WM_COMMAND, row.command);
        EXPECT_EQ(Ui().LastMessageBoxText(), row.question);
        Quit();
    }
}

namespace {
CScheduleItem* AddShellScheduleItem(CScheduleStore& store, const char* title, DWORD flags) {
    auto* item = new CScheduleItem;
    item->m_strTitle = title;
    item->m_tStart = item->m_tEnd = JapanMakeTime(2024, 3, 20, 13, 0, 0);
    item->m_dwFlags = flags;
    item->m_nAlarmLead = -1;
    item->m_nID = store.NewId();
    store.Append(item);
    return item;
}

std::vector<CString> ScheduleTitles(const CScheduleStore& store) {
    std::vector<CString> titles;
    for (const CScheduleItem* item : store.Items()) titles.push_back(item->m_strTitle);
    std::sort(titles.begin(), titles.end());
    return titles;
}
}  // namespace

// A new private schedule folder in the options: the items go into the old folder's file, the new
// folder's schedule is read, and the shared schedule stays as it was; a restart reads the same.
TEST_F(Shell, ScheduleFolderChangeKeepsBothSchedulesAcrossARestart) {
    WriteSample();
    AppHooks().checkForNewVersion = [](CWnd*) {};
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    CScheduleStore& store = m_frame->m_schedule.m_store;
    AddShellScheduleItem(store, "朝会", 0);
    AddShellScheduleItem(store, "打合せ", CScheduleItem::flagShared);
    m_frame->SaveLocalSchedule();
    m_frame->SaveSharedSchedule();
    const CString oldFolder = m_app->m_strSch;
    const CString newFolder = (m_root + "/home/SCH2").c_str();
    {
        // The new folder already holds a schedule (copied from another PC).
        std::system(("mkdir -p '" + m_root + "/home/SCH2'").c_str());
        CScheduleStore other;
        other.m_strSchFolder = newFolder;
        AddShellScheduleItem(other, "面談", 0);
        ASSERT_TRUE(other.SaveLocal());
    }
    COptionRecord before;
    FillOptionRecord(*m_app, before);
    COptionRecord after = before;
    after.sch = newFolder;
    ApplyOptionRecord(*m_app, before, after, m_frame);
    EXPECT_EQ(ScheduleTitles(store), (std::vector<CString>{"打合せ", "面談"}));

    m_app->m_pMainWnd->DestroyWindow();
    m_app->ExitInstance();
    CUiDriver::Pump();
    m_app.reset();
    Start();
    m_view->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
    EXPECT_EQ(m_app->m_strSch, newFolder);
    EXPECT_EQ(ScheduleTitles(m_frame->m_schedule.m_store), (std::vector<CString>{"打合せ", "面談"}));
    CScheduleStore old;
    old.m_strSchFolder = oldFolder;
    old.LoadLocal();
    EXPECT_EQ(ScheduleTitles(old), std::vector<CString>{"朝会"});
}

// 読みの統一 writes a log line into every case it changes: the list shows it in 備考 once the
// command ends, without 最新の状態に更新.
TEST_F(Shell, TheListShowsWhatReadingUnificationWrote) {
    WriteSample();
    Start();
    const int row = RowOf("安藤一郎");
    ASSERT_GE(row, 0);
    EXPECT_EQ(List().GetItemText(row, 7).Find("読みをカタカナ変更"), -1);
    CUiDriver::Instance().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); });
    m_frame->SendMessage(WM_COMMAND, ID_UNIFY_READINGS);
    CUiDriver::Pump();
    const int after = RowOf("安藤一郎");
    ASSERT_GE(after, 0);
    EXPECT_NE(List().GetItemText(after, 7).Find("読みをカタカナ変更　[あんどういちろう]を[アンドウイチロウ]に"), -1)
        << List().GetItemText(after, 7);
    EXPECT_TRUE(CUiDriver::Instance().MessageBoxes().empty());
}

// The imports of the File menu and the support operation, run from the menu against the sample.
TEST_F(Shell, ImportsAndTheSupportOperationRunFromTheMenu) {
    WriteSample();
    Start();
    const std::string debtors = m_root + "/debtors.csv";
    std::ofstream(debtors, std::ios::binary) << (const char*)CString("債務者名,管理番号\r\n新規　太郎 ,900\r\n");
    Ui().AnswerFileDialog(debtors.c_str());
    m_frame->SendMessage(WM_COMMAND, 32937);
    CUiDriver::Pump();
    EXPECT_GE(RowOf("新規　太郎"), 0) << Rows();
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("債務者を1件登録しました。"));

    const std::string memo = m_root + "/memo.csv";
    std::ofstream(memo, std::ios::binary) << (const char*)CString("管理番号\r\n003\r\n");
    Ui().AnswerFileDialog(memo.c_str());
    Ui().OnDialog(CInputBox::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CInputBox::IDC_PROMPT), "メモ欄に挿入する文章を入力してください。");
        EXPECT_EQ(d.Text(CInputBox::IDC_VALUE).Left(3), "☆(");
        d.SetText(CInputBox::IDC_VALUE, "☆定型");
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, 32902);
    EXPECT_EQ(Read("A1.CUS")->caseLog.Left(8), CString("☆定型\r\n"));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("1件の債務者のメモ欄に文章を挿入しました。"));

    const std::string ledger = m_root + "/ledger.csv";
    std::ofstream(ledger, std::ios::binary) << "2024/1/10,500,,001,\r\n";
    Ui().AnswerFileDialog(ledger.c_str());
    m_frame->SendMessage(WM_COMMAND, 32916);
    // The import says once what it took in.
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("入出金の履歴を1行取り込みました。"));
    auto b2 = Read("B2.CUS");
    ASSERT_EQ(b2->Demand.ledger.GetSize(), 1);
    EXPECT_EQ(b2->Demand.ledger[0]->Val, 500);
    // The same file given again posts nothing twice, and says so.
    Ui().AnswerFileDialog(ledger.c_str());
    m_frame->SendMessage(WM_COMMAND, 32916);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              CString("入出金の履歴を0行取り込みました。\n取り込めなかった行が1行あります。\n1行目: 取り込み済み"));
    EXPECT_EQ(Read("B2.CUS")->Demand.ledger.GetSize(), 1);

    // The rebuild refuses an output inside DATA, then writes a clean copy beside it.
    for (const std::string& output : {m_data + "/out", m_root + "/prog/update"}) {
        Ui().AnswerMessageBox(IDYES);
        Ui().AnswerMessageBox(IDYES);
        Ui().OnDialog(CInputBox::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Text(CInputBox::IDC_PROMPT), "出力先のフォルダ名を入力してください。");
            EXPECT_EQ(d.Text(CInputBox::IDC_VALUE), CString((m_root + "/prog\\update").c_str()));
            d.SetText(CInputBox::IDC_VALUE, output.c_str());
            d.Click(IDOK);
        });
        m_frame->SendMessage(WM_COMMAND, 32934);
    }
    EXPECT_EQ(Ui().MessageBoxes()[Ui().MessageBoxes().size() - 3].text,
              "データフォルダの中やデータフォルダを含むフォルダには出力できません。");
    EXPECT_FALSE(PathExists(CString(m_data.c_str()) + "/out"));
    EXPECT_TRUE(PathExists(CString((m_root + "/prog/update").c_str()) + "/A1.CUS"));
    EXPECT_TRUE(PathExists(CString((m_root + "/prog/update").c_str()) + "/事務所A/D4.CUS"));
    EXPECT_GE(RowOf("安藤一郎"), 0) << Rows();
}
