// Every view and every reader of the debtor list against every way a debtor leaves it: what each one
// showed before is read again by a click, and reaches a live record or nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/DataFolder.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "app/options/OptionsApply.h"
#include "app/search/SearchDlg.h"
#include "app/search/SearchResult.h"
#include "app/SmallDialogs.h"
#include "app/tests/AppFixture.h"
#include "controls/ProgressWnd.h"
#include "controls/TreeList.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "model/EveryDebtor.h"
#include "model/Extra.h"
#include "schedule/ScheduleHost.h"
#include "schedule/dialogs/CourtView.h"
#include "schedule/dialogs/MonthView.h"
#include "schedule/dialogs/ToDoListView.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/billing/dialogs/BillingServices.h"
#include "workflows/billing/dialogs/MenuMain.h"

namespace {

constexpr int kLeaverId = 0x11, kTrusteeId = 0x55, kStayerId = 0x33;

class RebuiltViews : public ::testing::Test {
public:
    void SetUp() override {
        m_root = testing::TempDir() + "velto_rebuilt_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::system(("rm -rf '" + m_root + "' && mkdir -p '" + m_root + "/prog/DATA' '" + m_root + "/config'").c_str());
        SetProgramFolderForTest((m_root + "/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root + "/config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root + "/home/SCH").c_str());
        m_data = m_root + "/prog/DATA";
        OpenNoPostalDirectory();
        m_showAfter = CProgressWnd::s_showAfterMs;
        CProgressWnd::s_showAfterMs = 1 << 30;
        UserEnv().env.Name = "見本一郎";
        UserEnv().current = 0;
        CAppFolders saved = AppFolders();
        AppFolders().otherFolder = (m_root + "/prog").c_str();
        ASSERT_TRUE(UserEnv().SaveUserFile());
        AppFolders() = saved;
    }
    void TearDown() override {
        CProgressWnd::s_showAfterMs = m_showAfter;
        Stop();
        SetAppServices(nullptr);
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    // A bankruptcy with its hearing ahead: the court-date overview lists it, the to-do list has its
    // tasks, the calendar its date.
    void Debtor(const std::string& rel, int id, const CString& name, int stage = 4, DWORD extraFlags = 0) {
        CCust c;
        c.ID = id;
        c.Name = name;
        c.Yomi = "みほん";
        c.flags |= 0x80000000u | extraFlags;
        c.SetStage(stage);
        c.StartHensaiFlag = m_repaying;
        c.staffInCharge = "田中";
        c.Bankruptcy.hearingDate = CTime(SystemClock::Now() + 20 * 86400);
        c.CreditList.Add(new CSaikens);
        c.filePath = (m_data + "/" + rel).c_str();
        ASSERT_TRUE(c.SaveToFile());
    }
    void WriteOffice() {
        std::filesystem::create_directories(ToNativePath(CString(m_data.c_str()) + "/支店"));
        Debtor("11.CUS", kLeaverId, "見本一郎");
        Debtor("55.CUS", kTrusteeId, "管財五郎");
        Debtor("33.CUS", kStayerId, "山田三郎", 1);
        Debtor("支店/E5.CUS", 0xE5, "江藤五郎", 1);
    }
    void Start(bool fakeOpening = true) {
        Stop();
        m_app = std::make_unique<CVeltoApp>();
        char prog[] = "velto";
        char* argv[] = {prog};
        m_app->SetCommandLine(1, argv);
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        // The rules of the tasks are read as the list view's start-up reads them.
        if (auto* list = dynamic_cast<CVeltoView*>(m_frame->GetActiveView())) list->SendMessage(WM_TIMER, CVeltoView::kStartupTimer);
        if (!fakeOpening) return;
        m_programsOpening = ScheduleHost().openDebtorCase;
        m_programsOpeningAtScreen = ScheduleHost().openDebtorCaseAtScreen;
        // A click that opens a case records what it opened.
        ScheduleHost().openDebtorCase = [this](CCust* c, int) {
            m_opened.push_back(c ? c->Name : CString("(null)"));
            return true;
        };
        ScheduleHost().openDebtorCaseAtScreen = [this](int index, int) {
            const CCustPtrArray& list = m_frame->m_debtors.custList;
            m_opened.push_back(index >= 0 && index < list.GetSize() && list[index] ? list[index]->Name : CString("(hole)"));
            return true;
        };
    }
    void Stop() {
        if (!m_app) return;
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
        CUiDriver::Pump();
        m_app.reset();
        m_frame = nullptr;
        if (m_programsOpening) ScheduleHost().openDebtorCase = m_programsOpening;
        if (m_programsOpeningAtScreen) ScheduleHost().openDebtorCaseAtScreen = m_programsOpeningAtScreen;
    }
    std::string Native(const char* rel) const { return ToNativePath(CString((m_data + "/" + rel).c_str())); }
    // Another PC writes the case with other flags.
    void RewriteLeaver(const std::function<void(CCust&)>& change) {
        CCust c;
        c.filePath = (m_data + "/11.CUS").c_str();
        ASSERT_TRUE(c.ReloadIfNewer(true));
        change(c);
        c.SetModified();
        ASSERT_TRUE(c.SaveToFile());
    }
    CTreeListView* TreeView() { return dynamic_cast<CTreeListView*>(m_frame->GetActiveView()); }
    CToDoListView* ToDoView() { return dynamic_cast<CToDoListView*>(m_frame->GetActiveView()); }

    std::string m_root, m_data;
    std::unique_ptr<CVeltoApp> m_app;
    CMainFrame* m_frame = nullptr;
    int m_showAfter = 0;
    // The cases written are in repayment (the bulk window lists them).
    BYTE m_repaying = 0;
    std::vector<CString> m_opened;
    decltype(CScheduleHost::openDebtorCase) m_programsOpening;
    decltype(CScheduleHost::openDebtorCaseAtScreen) m_programsOpeningAtScreen;
};

// A way the debtor 見本一郎 leaves the list: what happens on disk first (another PC), then what
// this PC does while the view is shown.
struct Leaving {
    const char* name;
    std::function<void(RebuiltViews&)> onDisk;
    std::function<void(RebuiltViews&, CMainFrame&)> here;
};

// A holder of the list's records: the view it shows (-1 none), what it notes before, and the click
// into what it showed, with what that may reach.
struct Holder {
    const char* name;
    int view;
};

// A record whose file is still in the data folder (what left the office is read by nobody).
bool OnDisk(const CCust* c) { return c && std::filesystem::exists(ToNativePath(c->filePath)); }

void CollectTreeNodes(const CDataFolderArray& level, std::set<const void*>& out) {
    for (int i = 0; i < level.GetSize(); ++i) {
        out.insert(level[i]);
        CollectTreeNodes(level[i]->children, out);
    }
}

}  // namespace

TEST_F(RebuiltViews, EveryHolderReadsOnlyLiveRecordsAfterEveryWayADebtorLeaves) {
    const std::vector<Leaving> leavings = {
        // In the debtor list, before the view is shown.
        {"債務者削除 on this PC", {},
         [](RebuiltViews& t, CMainFrame& f) {
             const int view = t.m_app->m_nView;
             t.m_app->SwitchView(0);
             auto* list = dynamic_cast<CVeltoView*>(f.GetActiveView());
             ASSERT_NE(list, nullptr);
             for (int r = 0; r < list->GetListCtrl().GetItemCount(); ++r)
                 list->GetListCtrl().SetItemState(r, list->ItemOfRow(r)->texts[0] == "見本一郎" ? LVIS_SELECTED : 0,
                                                  LVIS_SELECTED);
             Ui().AnswerMessageBox(IDYES);
             list->SendMessage(WM_COMMAND, ID_DELETE_DEBTOR);
             t.m_app->SwitchView(view);
         }},
        {"another PC's delete, then a whole-list read",
         [](RebuiltViews& t) { std::filesystem::remove(t.Native("11.CUS")); },
         [](RebuiltViews&, CMainFrame& f) { f.m_debtors.LoadAllDebtors(FALSE); }},
        {"another PC's move to 処理済, then a whole-list read",
         [](RebuiltViews& t) {
             std::filesystem::create_directories(t.Native("処理済"));
             std::filesystem::rename(t.Native("11.CUS"), t.Native("処理済/11.CUS"));
         },
         [](RebuiltViews&, CMainFrame& f) { f.m_debtors.LoadAllDebtors(FALSE); }},
        {"another PC's 処理完了, then すべてを表示",
         [](RebuiltViews& t) { t.RewriteLeaver([](CCust& c) { c.SetStage(7); }); },
         [](RebuiltViews&, CMainFrame& f) { f.SendMessage(WM_COMMAND, ID_SHOW_ALL); }},
        {"another PC's 処理完了, then 未処理の債務者のみ",
         [](RebuiltViews& t) { t.RewriteLeaver([](CCust& c) { c.SetStage(7); }); },
         [](RebuiltViews&, CMainFrame& f) {
             OptionWords().flags |= 0x10;
             f.SendMessage(WM_COMMAND, ID_SHOW_UNPROCESSED);
         }},
        {"another PC's 処理完了, then 債務者検索 of the finished cases",
         [](RebuiltViews& t) { t.RewriteLeaver([](CCust& c) { c.SetStage(7); }); },
         [](RebuiltViews&, CMainFrame& f) {
             Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
                 d.Check(1581);
                 d.SetText(1787, "2000年1月1日");
                 d.SetText(1420, "2099年12月31日");
                 d.Click(IDOK);
             });
             Ui().OnDialog(CSearchResult::IDD, [](CDialogDriver& d) { d.Click(IDCANCEL); });
             f.SendMessage(WM_COMMAND, ID_SEARCH);
         }},
        {"another PC's delete, then the list read again twice",
         [](RebuiltViews& t) { std::filesystem::remove(t.Native("11.CUS")); },
         [](RebuiltViews&, CMainFrame& f) {
             f.RebuildDebtorList();
             f.RebuildDebtorList();
         }},
        {"another PC's move into a folder it then takes away, each followed by a whole-list read", {},
         [](RebuiltViews& t, CMainFrame& f) {
             std::filesystem::create_directories(t.Native("移管"));
             std::filesystem::rename(t.Native("11.CUS"), t.Native("移管/11.CUS"));
             f.m_debtors.LoadAllDebtors(FALSE);
             std::filesystem::remove_all(t.Native("移管"));
             f.m_debtors.LoadAllDebtors(FALSE);
         }},
        {"another PC's delete mark, then the list read again",
         [](RebuiltViews& t) { t.RewriteLeaver([](CCust& c) { c.flags |= CCust::flagWithdrawn; }); },
         [](RebuiltViews&, CMainFrame& f) { f.RebuildDebtorList(); }},
        {"another PC's 処理完了, then a restore of every debtor",
         [](RebuiltViews& t) { t.RewriteLeaver([](CCust& c) { c.SetStage(7); }); },
         [](RebuiltViews&, CMainFrame& f) { f.m_debtors.RebuildDebtorList(AppFolders().dataFolder, true); }},
        {"オプション: another data folder", {},
         [](RebuiltViews& t, CMainFrame& f) {
             const std::string other = t.m_root + "/prog/DATA2";
             std::filesystem::create_directories(other);
             t.Debtor("../DATA2/77.CUS", 0x77, "別所七郎");
             COptionRecord before;
             FillOptionRecord(*t.m_app, before);
             COptionRecord changed = before;
             changed.data = other.c_str();
             ApplyOptionRecord(*t.m_app, before, changed, &f);
         }},
    };
    const std::vector<Holder> holders = {
        {"the debtor list", 0}, {"the calendar", 1}, {"the progress chart", 2}, {"the to-do list", 3},
        {"裁判日程一覧", 0},     {"a case date opened from the calendar", 1}, {"読みの統一", 0},
        {"一括処理", 0},
    };
    for (const Leaving& leaving : leavings) {
        for (const Holder& holder : holders) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(leaving.name)) + " / " + CodePage::ToUtf8(CString(holder.name)));
            std::filesystem::remove_all(m_data);
            std::filesystem::remove_all(m_root + "/prog/DATA2");
            std::filesystem::create_directories(m_data);
            OptionWords().flags &= ~(DWORD)0x10;
            m_repaying = std::string(holder.name) == "一括処理" ? 1 : 0;
            CSettingsStore::Instance().WriteProfileString("env", "DATA", m_data.c_str());
            CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", 0);
            WriteOffice();
            Start();
            m_opened.clear();
            if (holder.view) m_app->SwitchView(holder.view);
            const CString holderName = holder.name;
            // What the holder shows before: the row of a task of 見本一郎 chosen in the to-do list.
            if (CToDoListView* todo = ToDoView()) {
                ASSERT_FALSE(todo->m_items.empty());
                for (size_t r = 0; r < todo->m_items.size(); ++r)
                    if (todo->m_items[r].set->m_nCaseId == kLeaverId) {
                        todo->m_list.SetItemState((int)r, LVIS_SELECTED, LVIS_SELECTED);
                        break;
                    }
            }
            if (leaving.onDisk) leaving.onDisk(*this);
            leaving.here(*this, *m_frame);
            if (HasFatalFailure()) {
                Stop();
                continue;
            }
            const auto trusteeListed = [&] {
                for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList))
                    if (d.cust->ID == kTrusteeId) return true;
                return false;
            };
            if (holder.view == 0 && holderName == "裁判日程一覧") {
                // Opened after the debtor left; each row opens the case it shows.
                size_t rows = 0;
                Ui().OnDialog(CCourtView::IDD, [&](CDialogDriver& d) {
                    auto& view = static_cast<CCourtView&>(d.Dialog());
                    rows = view.m_debtors.size();
                    for (const CCust* c : view.m_debtors) EXPECT_TRUE(OnDisk(c)) << CodePage::ToUtf8(c->filePath);
                    for (size_t r = 0; r < rows; ++r) {
                        view.m_grid.SetSelRow((int)r + 1);
                        d.DoubleClickRow(CCourtView::IDC_LIST, 0);
                    }
                    d.Click(IDOK);
                });
                m_frame->SendMessage(WM_COMMAND, ID_COURT_DATES);
                // The court cases still listed, each once; never the one that left.
                std::vector<CString> listed;
                for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList))
                    if (d.cust->GetStage() == 4 && OnDisk(d.cust)) listed.push_back(d.cust->Name);
                std::sort(listed.begin(), listed.end());
                std::sort(m_opened.begin(), m_opened.end());
                EXPECT_EQ(m_opened, listed);
            } else if (holderName == "読みの統一") {
                // Every case of the list is opened and written back; the slot a debtor left is none.
                Ui().OnDialog(424, [](CDialogDriver& d) { d.Click(IDOK); });
                const size_t boxes = Ui().MessageBoxes().size();
                m_frame->SendMessage(WM_COMMAND, 32855);
                for (size_t b = boxes; b < Ui().MessageBoxes().size(); ++b)
                    ADD_FAILURE() << CodePage::ToUtf8(Ui().MessageBoxes()[b].text);
                for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
                    if (const CCust* c = m_frame->m_debtors.custList[i]) {
                        EXPECT_FALSE(c->filePath.IsEmpty()) << i;
                    }
            } else if (holderName == "一括処理") {
                // Every record the bulk window lists is a record the list holds now.
                size_t shown = 0;
                Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
                    std::set<const CCust*> live;
                    for (const CListedDebtor& listed : ListedDebtors(m_frame->m_debtors.custList)) live.insert(listed.cust);
                    for (const CCust* c : static_cast<CMenuMain&>(d.Dialog()).Debtors()) {
                        EXPECT_TRUE(live.count(c));
                        EXPECT_TRUE(OnDisk(c)) << CodePage::ToUtf8(c->filePath);
                        ++shown;
                    }
                    d.End(IDCANCEL);
                });
                m_frame->SendMessage(WM_COMMAND, ID_BATCH);
                EXPECT_GT(shown, 0u);
            } else if (holderName == "a case date opened from the calendar") {
                // 管財五郎's hearing in the calendar, double-clicked: his case opens and his dates
                // are made again.
                CScheduleItem item;
                item.m_dwFlags = CScheduleItem::flagCaseDate;
                item.m_nOwnerDebtorID = kTrusteeId;
                EXPECT_EQ(m_frame->m_schedule.Ui().openCaseDate(item), trusteeListed());
                EXPECT_EQ(m_opened, trusteeListed() ? std::vector<CString>{"管財五郎"} : std::vector<CString>{});
                CUiDriver::Pump();
                item.m_nOwnerDebtorID = kLeaverId;
                EXPECT_FALSE(m_frame->m_schedule.Ui().openCaseDate(item));
            } else if (CToDoListView* todo = ToDoView()) {
                // Every row holds a set the frame still holds; the click reaches a listed debtor.
                std::set<const CCustToDo*> sets;
                for (const auto& s : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(s.get());
                for (const CToDoItem& item : todo->m_items) EXPECT_TRUE(sets.count(item.set));
                for (const CToDoItem& item : todo->m_items) EXPECT_NE(item.set->m_nCaseId, kLeaverId);
                // The tasks of the whole office stay: also those of the branch folder nobody opened.
                if (std::string(leaving.name) != "オプション: another data folder") {
                    const bool branchShown = std::any_of(todo->m_items.begin(), todo->m_items.end(),
                                                         [](const CToDoItem& item) { return item.set->m_nCaseId == 0xE5; });
                    EXPECT_TRUE(branchShown);
                }
                // A whole-list load that remade the rows on its way loaded each debtor once.
                std::set<const CCust*> loaded;
                for (INT_PTR i = 0; i < m_frame->m_debtors.loadedList.GetSize(); ++i)
                    EXPECT_TRUE(loaded.insert(m_frame->m_debtors.loadedList[i]).second) << i;
                if (todo->m_list.GetNextItem(-1, LVNI_SELECTED) >= 0) Ui().OnDialog(417, [](CDialogDriver& d) { d.Click(IDOK); });
                todo->OnDblClk();
                for (const CString& name : m_opened) EXPECT_NE(name, CString("(hole)"));
                for (const CString& name : m_opened) EXPECT_NE(name, CString("見本一郎"));
            } else if (CTreeListView* tree = TreeView()) {
                // Every row stands for a node of the tree and a listed record.
                std::set<const void*> nodes;
                CollectTreeNodes(m_frame->m_debtors.root, nodes);
                auto* rows = dynamic_cast<CTreeListBase*>(tree);
                for (int r = 0; rows && r < tree->GetListCtrl().GetItemCount(); ++r) {
                    const CTreeItem* item = rows->ItemOfRow(r);
                    if (!nodes.count(item->data)) {
                        ADD_FAILURE() << "row " << r << " stands for a node the tree no longer holds";
                        continue;
                    }
                    auto* node = static_cast<const CDataFolder*>(item->data);
                    if (node->isFolder) continue;
                    const CCustPtrArray& list = m_frame->m_debtors.custList;
                    const CCust* c = node->debtorIndex >= 0 && node->debtorIndex < list.GetSize() ? list[node->debtorIndex] : nullptr;
                    EXPECT_NE(c, nullptr) << "row " << r;
                    if (c) {
                        EXPECT_NE(c->Name, CString("見本一郎"));
                    }
                }
            } else if (auto* month = dynamic_cast<CMonthView*>(m_frame->GetActiveView())) {
                // The calendar makes the dates of the case last opened again from the list.
                m_frame->m_schedule.m_nLastOpenedDebtor = kTrusteeId;
                month->SendMessage(WM_COMMAND, 32831);
            }
            Stop();
        }
    }
}

// An open from a window other than the debtor list (the search results, a chart, 裁判日程一覧, the
// to-do list, the billing windows) of a case another PC deleted or moved tells where it went and makes
// the list current in the same call: the case leaves it, or is listed where it went when the list has
// read that folder. Then every row the view behind showed, and the case the opener still shows, is
// clicked again: each reaches a live record or nothing.
TEST_F(RebuiltViews, AnOpenerFindingACaseGoneMakesTheListCurrentInTheSameCall) {
    const struct {
        const char* name;
        const char* to;    // null: deleted
        const char* told;  // null: cannot be read
    } ways[] = {
        {"deleted", nullptr, nullptr},
        {"moved to 処理済", "処理済/11.CUS", "債務者'見本一郎'は'処理済'フォルダに移動されています"},
        {"moved into 支店, read by the list", "支店/11.CUS", "債務者'見本一郎'は'支店'フォルダに移動されています"},
    };
    // How each window opens the case it shows (its record and its slot in the list), the case leaving
    // (leave) once the window shows it; and again once it was found gone (a window that still shows
    // it). The view shown behind it.
    using Leave = std::function<void()>;
    const struct {
        const char* name;
        int view;
        std::function<void(RebuiltViews&, CCust&, int, const Leave& leave)> open;
    } openers[] = {
        {"search results", 0,
         [](RebuiltViews& t, CCust& c, int, const Leave& leave) {
             // Its rows are made again after an open: the one gone is no longer among them.
             if (!leave) return;
             for (const CListedDebtor& d : ListedDebtors(t.m_frame->m_debtors.custList)) d.cust->flags |= CCust::flagSearchMark;
             CSearchResult result(t.m_frame->m_debtors);
             Ui().OnDialog(CSearchResult::IDD, [&](CDialogDriver& d) {
                 for (INT_PTR r = 0; r < result.resultList.GetSize(); ++r)
                     if (result.resultList[r] == &c) result.grid.SetSelRow((int)r + 1);
                 ASSERT_GE(result.grid.GetSelRow(), 1);
                 leave();
                 d.DoubleClickRow(CSearchResult::IDC_LIST, 0);
                 // The rows left are the cases the list holds.
                 std::set<const CCust*> live;
                 for (const CListedDebtor& l : ListedDebtors(t.m_frame->m_debtors.custList)) live.insert(l.cust);
                 for (INT_PTR r = 0; r < result.resultList.GetSize(); ++r) EXPECT_TRUE(live.count(result.resultList[r])) << r;
                 d.Click(IDCANCEL);
             });
             result.DoModal();
             // The row chosen left: closing selects no other case in the list for it.
             EXPECT_EQ(result.selectedIndex, -1);
         }},
        {"chart", 2,
         [](RebuiltViews&, CCust& c, int, const Leave& leave) {
             if (leave) leave();
             ScheduleHost().openDebtorCase(&c, 2);
         }},
        {"裁判日程一覧", 3,
         [](RebuiltViews& t, CCust& c, int, const Leave& leave) {
             // Its rows stay as they were after an open that failed: the row is clicked twice in it.
             if (!leave) return;
             Ui().OnDialog(CCourtView::IDD, [&](CDialogDriver& d) {
                 auto& view = static_cast<CCourtView&>(d.Dialog());
                 for (size_t r = 0; r < view.m_debtors.size(); ++r)
                     if (view.m_debtors[r] == &c) view.m_grid.SetSelRow((int)r + 1);
                 ASSERT_GE(view.m_grid.GetSelRow(), 1);
                 leave();
                 d.DoubleClickRow(CCourtView::IDC_LIST, 0);
                 const size_t told = Ui().MessageBoxes().size();
                 d.DoubleClickRow(CCourtView::IDC_LIST, 0);
                 EXPECT_EQ(Ui().MessageBoxes().size(), told);
                 d.Click(IDOK);
             });
             t.m_frame->SendMessage(WM_COMMAND, ID_COURT_DATES);
         }},
        {"to-do list", 3,
         [](RebuiltViews&, CCust&, int index, const Leave& leave) {
             if (leave) leave();
             ScheduleHost().openDebtorCaseAtScreen(index, 0);
         }},
        {"billing menu", 0,
         [](RebuiltViews& t, CCust& c, int, const Leave& leave) {
             if (leave) leave();
             BillingServices().openCase(c, 1, 0, t.m_frame);
         }},
        {"alert list", 2,
         [](RebuiltViews& t, CCust& c, int, const Leave& leave) {
             if (leave) leave();
             BillingServices().openCaseAtAlerts(c, t.m_frame);
         }},
    };
    for (const auto& way : ways)
        for (const auto& opener : openers) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(opener.name)) + " / " + CodePage::ToUtf8(CString(way.name)));
            std::filesystem::remove_all(m_data);
            std::filesystem::create_directories(m_data);
            std::filesystem::create_directories(Native("処理済"));
            WriteOffice();
            Start(false);
            m_app->SwitchView(opener.view);
            CDebtorList& debtors = m_frame->m_debtors;
            // The list has read 支店 (its folder open in the tree).
            for (int i = 0; i < debtors.root.GetSize(); ++i)
                if (debtors.root[i]->isFolder && debtors.root[i]->name == "支店") {
                    debtors.BuildDebtorList(debtors.root[i]->GetPath(), debtors.root[i], false);
                    debtors.root[i]->expanded = TRUE;
                }
            m_frame->ShowRebuiltDebtorList();
            // Read in full, as the search and the billing windows read the cases they show.
            ASSERT_TRUE(debtors.LoadAllDebtors(FALSE));
            CCust* leaver = nullptr;
            int index = -1;
            for (const CListedDebtor& d : ListedDebtors(debtors.custList))
                if (d.cust->ID == kLeaverId) leaver = d.cust, index = d.index;
            ASSERT_NE(leaver, nullptr);
            const CString was = leaver->filePath;
            const Leave leave = [&] {
                if (way.to)
                    std::filesystem::rename(Native("11.CUS"), Native(way.to));
                else
                    std::filesystem::remove(Native("11.CUS"));
            };
            Ui().Reset();
            opener.open(*this, *leaver, index, leave);
            CUiDriver::Pump();
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            EXPECT_EQ(Ui().MessageBoxes()[0].text, way.told ? CString(way.told) : "'" + ShownPath(was) + "'が読み込めません");
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            // The list is current: every case it holds is on disk, and the one that left is listed
            // once where it went when the list has read that folder.
            int listed = 0;
            for (const CListedDebtor& d : ListedDebtors(debtors.custList)) {
                EXPECT_TRUE(OnDisk(d.cust)) << CodePage::ToUtf8(d.cust->filePath);
                if (d.cust->ID == kLeaverId) ++listed;
            }
            EXPECT_EQ(listed, std::string(way.name).find("read by the list") != std::string::npos ? 1 : 0);
            // The view behind was made again: each row stands for a node of the tree and a case on disk,
            // or for a to-do set the frame holds of a case on disk.
            if (CTreeListView* tree = TreeView()) {
                std::set<const void*> nodes;
                CollectTreeNodes(debtors.root, nodes);
                auto* rows = dynamic_cast<CTreeListBase*>(tree);
                ASSERT_NE(rows, nullptr);
                for (int r = 0; r < tree->GetListCtrl().GetItemCount(); ++r) {
                    const CTreeItem* item = rows->ItemOfRow(r);
                    if (!nodes.count(item->data)) {
                        ADD_FAILURE() << "row " << r << " stands for a node the tree no longer holds";
                        continue;
                    }
                    auto* node = static_cast<const CDataFolder*>(item->data);
                    if (node->isFolder) continue;
                    const CCust* c = node->debtorIndex >= 0 && node->debtorIndex < debtors.custList.GetSize()
                                         ? debtors.custList[node->debtorIndex]
                                         : nullptr;
                    EXPECT_TRUE(OnDisk(c)) << "row " << r;
                }
            }
            if (CToDoListView* todo = ToDoView()) {
                std::set<const CCustToDo*> sets;
                for (const auto& set : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(set.get());
                for (const CToDoItem& item : todo->m_items) {
                    EXPECT_TRUE(sets.count(item.set));
                    EXPECT_TRUE(std::filesystem::exists(ToNativePath(item.set->m_strCustPath)))
                        << CodePage::ToUtf8(item.set->m_strCustPath);
                }
            }
            // The case the opener still shows, clicked again: nothing opens, nothing freed is read.
            Ui().Reset();
            opener.open(*this, *leaver, index, {});
            CUiDriver::Pump();
            EXPECT_LE(Ui().MessageBoxes().size(), 1u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            EXPECT_FALSE(DebtorAccess().custLock->IsLocked());
            // A case the list view still shows opens.
            if (auto* list = dynamic_cast<CVeltoView*>(m_frame->GetActiveView())) {
                CString opened;
                for (int r = 0; r < list->GetListCtrl().GetItemCount() && opened.IsEmpty(); ++r) {
                    CTreeItem* item = list->ItemOfRow(r);
                    if (item->IsFolder()) continue;
                    const CString shown = item->texts[0];
                    Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& m) {
                        auto& menu = static_cast<CDlgMenu&>(m.Dialog());
                        opened = menu.m_pCust->Name;
                        menu.OnCancel();
                    });
                    list->OpenItem(item);
                    EXPECT_EQ(opened, shown);
                }
                EXPECT_FALSE(opened.IsEmpty());
            }
            Ui().ExpectNoLeftovers();
            Stop();
        }
}

// An open from the to-do list of a case another PC moved into a folder it made since (one no reading
// has reached yet): the list the to-do list is remade from is the whole office's, that folder too,
// so the case's tasks stay in it, at its new file.
TEST_F(RebuiltViews, ATaskOfACaseMovedIntoANewFolderStaysInTheToDoListAfterItsOpen) {
    WriteOffice();
    Start(false);
    m_app->SwitchView(3);
    CToDoListView* todo = ToDoView();
    ASSERT_NE(todo, nullptr);
    CDebtorList& debtors = m_frame->m_debtors;
    int index = -1;
    for (const CListedDebtor& d : ListedDebtors(debtors.custList))
        if (d.cust->ID == kLeaverId) index = d.index;
    ASSERT_GE(index, 0);
    const auto tasksAt = [&](const std::string& rel) {
        int n = 0;
        for (const CToDoItem& item : todo->m_items)
            if (ToNativePath(item.set->m_strCustPath) == Native(rel.c_str())) ++n;
        return n;
    };
    const int tasks = tasksAt("11.CUS");
    ASSERT_GT(tasks, 0);
    std::filesystem::create_directories(Native("新規"));
    std::filesystem::rename(Native("11.CUS"), Native("新規/11.CUS"));
    if (std::filesystem::exists(Native("11.TOD"))) std::filesystem::rename(Native("11.TOD"), Native("新規/11.TOD"));
    Ui().Reset();
    EXPECT_FALSE(ScheduleHost().openDebtorCaseAtScreen(index, 0));
    CUiDriver::Pump();
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << CodePage::ToUtf8(Ui().LastMessageBoxText());
    EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("債務者'見本一郎'は'新規'フォルダに移動されています"));
    ASSERT_EQ(ToDoView(), todo);
    EXPECT_EQ(tasksAt("新規/11.CUS"), tasks);
    EXPECT_EQ(tasksAt("11.CUS"), 0);
    Ui().ExpectNoLeftovers();
    Stop();
}

// A hearing moved in the case opened from 裁判日程一覧: the debtor list behind shows the new date
// when the case closes, not at the next rebuild.
TEST_F(RebuiltViews, AHearingMovedFromTheCourtDateOverviewShowsInTheDebtorListAtOnce) {
    WriteOffice();
    Start(false);
    auto* list = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
    ASSERT_NE(list, nullptr);
    const __time64_t moved = SystemClock::Now() + 40 * 86400;
    CString shown;
    Ui().OnDialog(CCourtView::IDD, [&](CDialogDriver& d) {
        auto& view = static_cast<CCourtView&>(d.Dialog());
        for (size_t r = 0; r < view.m_debtors.size(); ++r)
            if (view.m_debtors[r]->ID == kLeaverId) view.m_grid.SetSelRow((int)r + 1);
        ASSERT_GE(view.m_grid.GetSelRow(), 1) << view.m_debtors.size();
        Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& m) {
            auto& menu = static_cast<CDlgMenu&>(m.Dialog());
            menu.m_pCust->Bankruptcy.hearingDate = CTime(moved);
            menu.m_pCust->SetModified();
            shown = menu.m_pCust->GetKeyDateText();
            menu.OnCancel();
        });
        d.DoubleClickRow(CCourtView::IDC_LIST, 0);
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, ID_COURT_DATES);
    ASSERT_FALSE(shown.IsEmpty());
    const int column = list->DisplayPosition(12);
    ASSERT_GE(column, 0);
    bool found = false;
    for (int r = 0; r < list->GetListCtrl().GetItemCount(); ++r) {
        if (list->ItemOfRow(r)->texts[0] != "見本一郎") continue;
        found = true;
        EXPECT_EQ(list->GetListCtrl().GetItemText(r, column), shown);
    }
    EXPECT_TRUE(found);
}

// The list rebuilt while a task's click still runs (during its confirmation, or while the case it
// opened is open: the case's work, another command): the click touches no row the rebuild remade.
TEST_F(RebuiltViews, ATaskClickDuringARebuildLeavesTheRowsItHeldAlone) {
    for (const bool duringConfirmation : {true, false}) {
        SCOPED_TRACE(duringConfirmation ? "during the confirmation" : "while the case is open");
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        WriteOffice();
        Start();
        m_app->SwitchView(3);
        CToDoListView* todo = ToDoView();
        ASSERT_NE(todo, nullptr);
        ASSERT_FALSE(todo->m_items.empty());
        const size_t held = todo->m_items.capacity();
        // Cases registered meanwhile give the remade rows more tasks than the old ones had room for.
        const auto rebuild = [this] {
            for (int i = 0; i < 8; ++i)
                Debtor(std::to_string(0x60 + i) + ".CUS", 0x60 + i, "追加" + CString::Printf("%d", i));
            m_frame->RebuildDebtorList();
        };
        int opened = 0;
        ScheduleHost().openDebtorCaseAtScreen = [&](int, int) {
            ++opened;
            if (!duringConfirmation) rebuild();
            return true;
        };
        todo->m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        Ui().OnDialog(417, [&](CDialogDriver& d) {
            if (duringConfirmation) rebuild();
            d.Click(IDOK);
        });
        const int before = todo->m_rebuilds;
        todo->OnDblClk();
        EXPECT_GT(todo->m_rebuilds, before);
        EXPECT_EQ(opened, duringConfirmation ? 0 : 1);
        ASSERT_GT(todo->m_items.size(), held);
        std::set<const CCustToDo*> sets;
        for (const auto& s : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(s.get());
        for (const CToDoItem& item : todo->m_items) EXPECT_TRUE(sets.count(item.set));
        Stop();
    }
}

// The to-do list shows the tasks of the whole office, also of the debtors in folders nobody opened,
// and keeps showing them after every rebuild of the debtor list; the records loaded for it are each
// loaded once.
TEST_F(RebuiltViews, TheToDoListKeepsTheTasksOfTheWholeOfficeThroughARebuild) {
    std::filesystem::create_directories(ToNativePath(CString(m_data.c_str()) + "/支店"));
    Debtor("11.CUS", kLeaverId, "見本一郎");
    Debtor("支店/55.CUS", kTrusteeId, "管財五郎");
    Start();
    m_app->SwitchView(3);
    CToDoListView* todo = ToDoView();
    ASSERT_NE(todo, nullptr);
    const auto shownCases = [&] {
        std::set<int> ids;
        for (const CToDoItem& item : todo->m_items) ids.insert(item.set->m_nCaseId);
        return ids;
    };
    const std::set<int> office = {kLeaverId, kTrusteeId};
    ASSERT_EQ(shownCases(), office);
    const auto loadedOnce = [&] {
        std::set<const CCust*> seen;
        const CCustPtrArray& loaded = m_frame->m_debtors.loadedList;
        for (INT_PTR i = 0; i < loaded.GetSize(); ++i) EXPECT_TRUE(seen.insert(loaded[i]).second) << i;
        EXPECT_EQ(seen.size(), office.size());
    };
    loadedOnce();
    m_frame->RebuildDebtorList();
    EXPECT_EQ(shownCases(), office);
    // Every row still holds a set the frame holds.
    std::set<const CCustToDo*> sets;
    for (const auto& s : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(s.get());
    for (const CToDoItem& item : todo->m_items) EXPECT_TRUE(sets.count(item.set));
    loadedOnce();
    Stop();
}

// Another PC deletes a case while a rewrite of every case walks the list, and the list's folders
// are read again (once or twice) before the walk reaches it: the walk passes the slot it left,
// writes no file back where the case was, and rewrites every other case.
TEST_F(RebuiltViews, ARewriteOfEveryCasePassesACaseThatLeftInTheMiddleOfIt) {
    const struct {
        const char* name;
        UINT command;
        std::function<void()> answerItsDialog;
        std::function<bool(const CCust&)> rewritten;
    } rewrites[] = {
        {"読みの統一", ID_UNIFY_READINGS,
         [] { Ui().OnDialog(CYomiOption::IDD, [](CDialogDriver& d) { d.Click(IDOK); }); },
         [](const CCust& c) { return c.Yomi != CString("みほん"); }},
        {"担当者名の変更", ID_CHANGE_TANTOU,
         [] {
             Ui().OnDialog(CChangeTantou::IDD, [](CDialogDriver& d) {
                 d.SetText(CChangeTantou::IDC_OLD, "田中");
                 d.SetText(CChangeTantou::IDC_NEW, "鈴木");
                 d.Click(IDOK);
             });
         },
         [](const CCust& c) { return c.staffInCharge == CString("鈴木"); }},
    };
    for (const auto& rewrite : rewrites) {
        for (const int readings : {1, 2}) {
            SCOPED_TRACE(CodePage::ToUtf8(CString(rewrite.name)) + ", the folders read " + std::to_string(readings) + "x");
            std::filesystem::remove_all(m_data);
            std::filesystem::create_directories(m_data);
            WriteOffice();
            Start();
            // The walk's own progress (the one 中止 cannot stop): before its first case, the case
            // leaves on another PC and the folders are read again.
            auto programs = DebtorAccess().progress;
            ASSERT_TRUE(programs);
            bool left = false;
            DebtorAccess().progress = [&, programs](const char* text, bool canStop) {
                CDebtorStep shown = programs(text, canStop);
                if (canStop) return shown;
                return CDebtorStep([&, shown](int done, int total) {
                    if (!left && done == 1) {
                        left = true;
                        std::filesystem::remove(Native("11.CUS"));
                        for (int r = 0; r < readings; ++r) m_frame->m_debtors.ReadEveryFolder();
                    }
                    return shown(done, total);
                });
            };
            rewrite.answerItsDialog();
            const size_t boxes = Ui().MessageBoxes().size();
            m_frame->SendMessage(WM_COMMAND, rewrite.command);
            CUiDriver::Pump();
            DebtorAccess().progress = programs;
            EXPECT_TRUE(left);
            for (size_t b = boxes; b < Ui().MessageBoxes().size(); ++b)
                ADD_FAILURE() << CodePage::ToUtf8(Ui().MessageBoxes()[b].text);
            EXPECT_FALSE(std::filesystem::exists(Native("11.CUS")));
            for (const char* rel : {"55.CUS", "33.CUS", "支店/E5.CUS"}) {
                CCust c;
                c.filePath = (m_data + "/" + rel).c_str();
                ASSERT_TRUE(c.ReloadIfNewer(true)) << rel;
                EXPECT_TRUE(rewrite.rewritten(c)) << rel;
            }
            Stop();
        }
    }
}

// 債務者検索 finds two files of one case and moves the smaller to 削除済: whatever view is shown,
// the list lets the moved record go when the search ends, and no reader meets it afterwards.
TEST_F(RebuiltViews, ACopyTheSearchMovesAsideLeavesTheListUnderEveryView) {
    for (const int view : {0, 2, 3}) {
        SCOPED_TRACE(view);
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        WriteOffice();
        // Another PC's copy of 見本一郎 in the branch folder, with more in it than the original.
        Debtor("支店/11.CUS", kLeaverId, "見本一郎");
        {
            CCust big;
            big.filePath = (m_data + "/支店/11.CUS").c_str();
            ASSERT_TRUE(big.ReloadIfNewer(true));
            for (int i = 0; i < 200; ++i) big.caseLog += "追加の記録\r\n";
            big.SetModified();
            ASSERT_TRUE(big.SaveToFile());
        }
        Start();
        OptionWords().extFlags |= 0x100000;
        m_app->SwitchView(view);
        int found = 0;
        Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
            d.Check(1027);
            d.Click(IDOK);
        });
        Ui().OnDialog(CSearchResult::IDD, [&](CDialogDriver& d) {
            auto& result = static_cast<CSearchResult&>(d.Dialog());
            found = (int)result.resultList.GetSize();
            Ui().AnswerMessageBox(IDYES);
            UiInput::FireTimers(&result);
            EXPECT_TRUE(result.movedFiles);
            d.Click(IDCANCEL);
        });
        m_frame->SendMessage(WM_COMMAND, ID_SEARCH);
        CUiDriver::Pump();
        OptionWords().extFlags &= ~(DWORD)0x100000;
        EXPECT_GE(found, 2);
        EXPECT_TRUE(std::filesystem::exists(Native("削除済/11.CUS")));
        for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList))
            EXPECT_TRUE(OnDisk(d.cust)) << CodePage::ToUtf8(d.cust->filePath);
        if (CToDoListView* todo = ToDoView()) {
            std::set<const CCustToDo*> sets;
            for (const auto& s : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(s.get());
            for (const CToDoItem& item : todo->m_items) EXPECT_TRUE(sets.count(item.set));
            for (const CToDoItem& item : todo->m_items) EXPECT_EQ(item.set->m_strCustPath.Find("削除済"), -1);
        }
        Stop();
    }
}

// Another PC renames or moves the branch folder while 江藤五郎's case, read from it, is open here:
// the record stays while the case is open, and once it is closed the next whole-list read lets the
// record of the old place go (the list holds him once, from his file where it is now).
TEST_F(RebuiltViews, ACaseOpenHereWhileAnotherPCMovesItsFolderLeavesTheListOnceClosed) {
    const struct {
        const char* name;
        const char* folderAfter;
    } moves[] = {
        {"renamed", "本店"},
        {"moved into another folder", "移管/支店"},
        {"removed and made again under another name, then the name taken back", "支店"},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.name);
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        WriteOffice();
        Start();
        CDebtorList& debtors = m_frame->m_debtors;
        ASSERT_TRUE(debtors.LoadAllDebtors(FALSE));
        int index = -1;
        for (const CListedDebtor& d : ListedDebtors(debtors.custList))
            if (d.cust->ID == 0xE5) index = d.index;
        ASSERT_GE(index, 0);
        CCustLock* lock = DebtorAccess().custLock;
        ASSERT_NE(lock, nullptr);
        CCust* open = lock->Open(index, true);
        ASSERT_NE(open, nullptr);
        const std::string after = Native(move.folderAfter);
        std::filesystem::create_directories(std::filesystem::path(after).parent_path());
        if (std::string(move.folderAfter) == "支店") {
            // Away under another name while a read passes, then back.
            std::filesystem::rename(Native("支店"), Native("仮置き"));
            debtors.LoadAllDebtors(FALSE);
            std::filesystem::rename(Native("仮置き"), Native("支店"));
        } else {
            std::filesystem::rename(Native("支店"), after);
        }
        debtors.LoadAllDebtors(FALSE);
        EXPECT_TRUE(lock->Close());
        debtors.LoadAllDebtors(FALSE);
        int listed = 0;
        for (const CListedDebtor& d : ListedDebtors(debtors.custList)) {
            EXPECT_TRUE(OnDisk(d.cust)) << CodePage::ToUtf8(d.cust->filePath);
            if (d.cust->ID == 0xE5) ++listed;
        }
        EXPECT_EQ(listed, 1);
        for (INT_PTR i = 0; i < debtors.loadedList.GetSize(); ++i)
            EXPECT_TRUE(OnDisk(debtors.loadedList[i])) << CodePage::ToUtf8(debtors.loadedList[i]->filePath);
        Stop();
    }
}

// 債務者の取り込み (CSV) under each view: the debtors it registered show in the view shown (the
// to-do list makes its rows again from the whole office).
TEST_F(RebuiltViews, DebtorsImportedFromCsvShowInTheViewShown) {
    for (const int view : {0, 2, 3}) {
        SCOPED_TRACE(view);
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        WriteOffice();
        Start();
        m_app->SwitchView(view);
        const int rebuildsBefore = ToDoView() ? ToDoView()->m_rebuilds : 0;
        const std::string csv = m_root + "/debtors.csv";
        std::ofstream(csv, std::ios::binary) << (const char*)CString("債務者名,管理番号\r\n新規　太郎 ,900\r\n");
        Ui().AnswerFileDialog(csv.c_str());
        m_frame->SendMessage(WM_COMMAND, 32937);
        CUiDriver::Pump();
        if (CToDoListView* todo = ToDoView()) {
            EXPECT_GT(todo->m_rebuilds, rebuildsBefore);
            std::set<const CCustToDo*> sets;
            for (const auto& s : m_frame->m_schedule.m_toDoSets.m_sets) sets.insert(s.get());
            for (const CToDoItem& item : todo->m_items) EXPECT_TRUE(sets.count(item.set));
            Stop();
            continue;
        }
        CTreeListView* tree = TreeView();
        ASSERT_NE(tree, nullptr);
        auto* rows = dynamic_cast<CTreeListBase*>(tree);
        ASSERT_NE(rows, nullptr);
        bool shown = false;
        for (int r = 0; r < tree->GetListCtrl().GetItemCount(); ++r)
            if (const CTreeItem* item = rows->ItemOfRow(r); item && item->texts[0] == CString("新規　太郎")) shown = true;
        EXPECT_TRUE(shown);
        Stop();
    }
}

// 債務者検索 moves the smaller copy of a case to 削除済 and the clerk closes the result on
// another debtor: that debtor is the one selected in the list when the search ends.
TEST_F(RebuiltViews, TheDebtorChosenInTheSearchResultStaysSelectedAfterACopyWasMovedAside) {
    WriteOffice();
    Debtor("99.CUS", kLeaverId, "見本一郎");
    {
        CCust big;
        big.filePath = (m_data + "/99.CUS").c_str();
        ASSERT_TRUE(big.ReloadIfNewer(true));
        for (int i = 0; i < 200; ++i) big.caseLog += "追加の記録\r\n";
        big.SetModified();
        ASSERT_TRUE(big.SaveToFile());
    }
    Start();
    OptionWords().extFlags |= 0x100000;
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        d.Check(1027);
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [&](CDialogDriver& d) {
        auto& result = static_cast<CSearchResult&>(d.Dialog());
        Ui().AnswerMessageBox(IDYES);
        UiInput::FireTimers(&result);
        EXPECT_TRUE(result.movedFiles);
        for (int r = 0; r < result.resultList.GetSize(); ++r)
            if (result.resultList[r]->ID == kTrusteeId) result.grid.SetSelRow(r + 1);
        ASSERT_GE(result.grid.GetSelRow(), 1);
        d.Click(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, ID_SEARCH);
    CUiDriver::Pump();
    OptionWords().extFlags &= ~(DWORD)0x100000;
    EXPECT_TRUE(std::filesystem::exists(Native("削除済/11.CUS")));
    auto* list = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
    ASSERT_NE(list, nullptr);
    const std::vector<int> selected = list->SelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(list->ItemOfRow(selected[0])->texts[0], CString("管財五郎"));
}

// Three files of one case, each with more in it than the last: 債務者検索's duplicate check keeps
// the largest and moves the other two to 削除済, without a word about a file it cannot read (the
// copy it moved first is not compared again).
TEST_F(RebuiltViews, TheSearchKeepsTheLargestOfThreeCopiesOfACase) {
    WriteOffice();
    const struct {
        const char* rel;
        int extraLines;
    } copies[] = {{"支店/11.CUS", 100}, {"99.CUS", 200}};
    for (const auto& copy : copies) {
        Debtor(copy.rel, kLeaverId, "見本一郎");
        CCust big;
        big.filePath = (m_data + "/" + copy.rel).c_str();
        ASSERT_TRUE(big.ReloadIfNewer(true));
        for (int i = 0; i < copy.extraLines; ++i) big.caseLog += "追加の記録\r\n";
        big.SetModified();
        ASSERT_TRUE(big.SaveToFile());
    }
    const std::uintmax_t largest = std::filesystem::file_size(Native("99.CUS"));
    Start();
    OptionWords().extFlags |= 0x100000;
    Ui().OnDialog(CSearch::IDD, [](CDialogDriver& d) {
        d.Check(1027);
        d.Click(IDOK);
    });
    Ui().OnDialog(CSearchResult::IDD, [&](CDialogDriver& d) {
        auto& result = static_cast<CSearchResult&>(d.Dialog());
        int copiesFound = 0;
        for (int r = 0; r < result.resultList.GetSize(); ++r)
            if (result.resultList[r]->ID == kLeaverId) ++copiesFound;
        EXPECT_EQ(copiesFound, 3);
        Ui().AnswerMessageBox(IDYES);
        UiInput::FireTimers(&result);
        EXPECT_TRUE(result.movedFiles);
        d.Click(IDCANCEL);
    });
    const size_t before = Ui().MessageBoxes().size();
    m_frame->SendMessage(WM_COMMAND, ID_SEARCH);
    CUiDriver::Pump();
    OptionWords().extFlags &= ~(DWORD)0x100000;
    // The question, then nothing more.
    ASSERT_GT(Ui().MessageBoxes().size(), before);
    EXPECT_NE(Ui().MessageBoxes()[before].text.Find("同じ債務者が存在します"), -1);
    for (size_t b = before + 1; b < Ui().MessageBoxes().size(); ++b)
        ADD_FAILURE() << CodePage::ToUtf8(Ui().MessageBoxes()[b].text);
    // One file of the case stays in the office, the largest (the list may have given it the
    // case's own name meanwhile).
    std::vector<std::uintmax_t> staying;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_data)) {
        if (e.path().extension() != ".CUS" || e.path().parent_path() == std::filesystem::path(Native("削除済"))) continue;
        CCust c;
        c.filePath = FromNativePath(e.path().string());
        if (c.ReloadIfNewer(true) && c.ID == kLeaverId) staying.push_back(e.file_size());
    }
    EXPECT_EQ(staying, std::vector<std::uintmax_t>{largest});
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(Native("削除済")))
        if (e.path().extension() == ".CUS") ++aside;
    EXPECT_EQ(aside, 2);
}

// A whole-list load (the calendar's) leaves the frame's list of loaded cases holding every record;
// 債務者削除 then frees 見本一郎's. Every reader opened after it meets live records only: the
// court dates, the calendar and its case dates, the chart, the to-do list, 一括処理.
TEST_F(RebuiltViews, EveryReaderAfterADeleteThatFollowedAWholeListLoadMeetsLiveRecords) {
    m_repaying = 1;
    WriteOffice();
    Start();
    m_app->SwitchView(1);
    ASSERT_GT(m_frame->m_debtors.loadedList.GetSize(), 0);
    m_app->SwitchView(0);
    auto* list = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
    ASSERT_NE(list, nullptr);
    for (int r = 0; r < list->GetListCtrl().GetItemCount(); ++r)
        list->GetListCtrl().SetItemState(r, list->ItemOfRow(r)->texts[0] == "見本一郎" ? LVIS_SELECTED : 0, LVIS_SELECTED);
    Ui().AnswerMessageBox(IDYES);
    list->SendMessage(WM_COMMAND, ID_DELETE_DEBTOR);
    ASSERT_TRUE(std::filesystem::exists(Native("削除済/11.CUS")));
    Ui().OnDialog(CCourtView::IDD, [&](CDialogDriver& d) {
        for (const CCust* c : static_cast<CCourtView&>(d.Dialog()).m_debtors) EXPECT_TRUE(OnDisk(c));
        d.Click(IDOK);
    });
    m_frame->SendMessage(WM_COMMAND, ID_COURT_DATES);
    m_app->SwitchView(1);
    if (auto* month = dynamic_cast<CMonthView*>(m_frame->GetActiveView())) {
        m_frame->m_schedule.m_nLastOpenedDebtor = kLeaverId;
        month->SendMessage(WM_COMMAND, 32831);
    }
    m_app->SwitchView(2);
    m_app->SwitchView(3);
    if (CToDoListView* todo = ToDoView()) {
        for (const CToDoItem& item : todo->m_items) EXPECT_NE(item.set->m_nCaseId, kLeaverId);
    }
    m_app->SwitchView(0);
    size_t shown = 0;
    Ui().OnDialog(CMenuMain::IDD, [&](CDialogDriver& d) {
        for (const CCust* c : static_cast<CMenuMain&>(d.Dialog()).Debtors()) {
            EXPECT_TRUE(OnDisk(c));
            ++shown;
        }
        d.End(IDCANCEL);
    });
    m_frame->SendMessage(WM_COMMAND, ID_BATCH);
    EXPECT_GT(shown, 0u);
    for (const CListedDebtor& d : ListedDebtors(m_frame->m_debtors.custList)) EXPECT_TRUE(OnDisk(d.cust));
}
