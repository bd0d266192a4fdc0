// The program as a clerk meets it, on the office's screens: the sample cases of data/DATA opened in
// the main window, every workflow page of every case in the case window, and the main window's
// dialogs, each walked at its run-time size on a 1920×1080 and a 1366×768 screen (panels taken
// off the work area). A window larger than the work area, a control cut at the edge of its page, a
// caption or list cell cut in its font, two controls over each other, a control the mouse cannot
// reach and a button left active beside a field a check box greys are faults; each page's picture
// is left in bin/screenshots/pages-<width>/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/DlgMenu.h"
#include "app/MainFrame.h"
#include "app/OpenCase.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "app/profile/UserInfo.h"
#include "common/TypedNumber.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "model/Cust.h"
#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "controls/TreeItem.h"
#include "gui/Controls.h"
#include "testing/DialogWalk.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/menu/WorkflowMenu.h"

namespace fs = std::filesystem;

namespace {

struct CScreen {
    int width, height, panel;  // the panel the window manager keeps at the bottom
};
const CScreen kScreens[] = {{1920, 1080, 40}, {1366, 768, 40}};

// Faults being mended while this walk stands guard; each says why it may stay for now. Empty: every
// page fits.
struct CKnownFault {
    UINT dialog;
    int control;
    const char* fault;  // the start of the fault's text
    const char* reason;
};
const std::vector<CKnownFault> kKnownFaults = {
    {128, 1002, "cut at the edge of its QDockWidget (1 px past)",
     "the schedule's month bar lies one pixel past its dock's frame: its buttons and month show whole"},
};

bool Known(const CLayoutFault& f) {
    for (const CKnownFault& k : kKnownFaults)
        if (*k.fault && k.dialog == f.dialog && k.control == f.control && f.fault.rfind(k.fault, 0) == 0) return true;
    return false;
}

// The commands of the main window that open a window of their own, walked with the main window.
struct CCommand {
    UINT id;
    const char* name;
};
const CCommand kCommands[] = {
    {ID_VIEW_NEWDEBTOR, "new-debtor"}, {ID_SEARCH, "search"},          {ID_BATCH, "batch"},
    {ID_MEMO_LIST, "memo-list"},       {ID_ALERT_LIST, "alert-list"},  {ID_COURT_DATES, "court-dates"},
    {ID_SORT_CONDITION, "sort"},       {32812, "options"},             {ID_APP_ABOUT, "about"},
};

// Dialogs that a page's button opens, walked as they open from the page of a sample case that shows
// the button: each comes up at the size the program gives it.
struct CPageButton {
    int workflow;
    int id;
    const char* name;
};
const CPageButton kPageButtons[] = {
    {4, 1500, "hearing-date-time"},  // 破産処理's 審尋期日: the date picker with a time of day
};
// The views the navigation bar switches the main window to.
const CCommand kViews[] = {{1001, "view-schedule"}, {1004, "view-progress"}, {1003, "view-todo"}};

class PageWalk : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        m_root = fs::path(testing::TempDir()) / "velto_page_walk";
        fs::remove_all(m_root);
        fs::create_directories(m_root / "prog");
        fs::create_directories(m_root / "config");
        const fs::path data = fs::path(source) / "data";
        fs::copy(data / "DATA", m_root / "prog/DATA", fs::copy_options::recursive);
        fs::copy(data / "TEMPLATE", m_root / "prog/TEMPLATE", fs::copy_options::recursive);
        fs::copy(data / "OTHER", m_root / "prog", fs::copy_options::recursive);
        SetProgramFolderForTest(m_root.string().append("/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root / "config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root / "SCH").c_str());
        CSettingsStore::Instance().WriteProfileString("env", "SCH_SHARE", (m_root / "SCH_SHARE").c_str());
        AfxSetFrameMarginsForTest(1, 27, 1, 1);
    }
    void TearDown() override {
        Stop();
        AfxSetScreenForTest(nullptr, nullptr);
        AfxSetFrameMarginsForTest(0, 0, 0, 0);
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
    }
    // fresh: the windows start from places of their own, as on a new machine; else from where the
    // last start left them.
    void Start(const CScreen& screen, bool fresh = true) {
        m_buttonsWalked.clear();
        m_screen = RECT{0, 0, screen.width, screen.height};
        m_work = RECT{0, 0, screen.width, screen.height - screen.panel};
        AfxSetScreenForTest(&m_screen, &m_work);
        if (fresh)
            for (const char* section : {"MAIN", "MENU"})
                for (const char* key : {"LEFT", "TOP", "RIGHT", "BOTTOM"}) CSettingsStore::Instance().WriteProfileInt(section, key, -1);
        m_app = std::make_unique<CVeltoApp>();
        char prog[] = "velto";
        char* argv[] = {prog};
        m_app->SetCommandLine(1, argv);
        // A first start asks who works here: those dialogs are walked as they come.
        for (int i = 0; i < 3; ++i)
            Ui().OnDialog(0, [this, i](CDialogDriver& d) {
                Walk(&d.Dialog(), "start" + std::to_string(i));
                // The first run takes the user only with a name.
                if (d.Dialog().GetTemplateId() == CUserInfo::IDD) d.SetText(CUserInfo::IDC_NAME, "見本　事務員");
                d.Click(IDOK);
            });
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        // The start-up steps run once the window is up (a first start asks who works here): run here,
        // not whenever their timer comes due.
        m_view->RunPendingStartup();
        CUiDriver::Pump();
        EXPECT_FALSE(m_view->IsStartupPending());
        EXPECT_FALSE(AfxIsQuitPosted()) << "the first run was not accepted";
        Ui().Reset();
    }
    void Stop() {
        if (!m_app) return;
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
        CUiDriver::Pump();
        m_app.reset();
    }
    // Walks a window, leaves its picture and keeps what is not known.
    void Walk(CWnd* window, const std::string& name) {
        // Beside the test program (the build's bin folder), not in the sample's program folder.
        const fs::path folder = fs::canonical("/proc/self/exe").parent_path() / "screenshots" /
                                ("pages-" + std::to_string(m_screen.right));
        std::vector<CLayoutFault> faults = DialogWalk::WalkWindow(window, m_work);
        fs::create_directories(folder);
        CUiDriver::SaveWindowImage(window, (folder / (name + ".png")).c_str());
        for (CLayoutFault& f : faults) {
            f.title = CodePage::FromUtf8((std::to_string(m_screen.right) + " " + name + " ").c_str()) + f.title;
            (Known(f) ? m_known : m_faults).push_back(f);
        }
        ++m_walked;
    }
    // Each check box of the window ticked and put back: no button stays active beside a field it greys.
    void Ticks(CWnd* window, const std::string& name) {
        for (CLayoutFault& f : DialogWalk::TickPairs(window)) {
            f.title = CodePage::FromUtf8((std::to_string(m_screen.right) + " " + name + " ").c_str()) + f.title;
            m_faults.push_back(f);
        }
    }
    // Every workflow and tab of a case window, walked page by page.
    void WalkCase(CDlgMenu& menu, const std::string& name) {
        for (int w = 0; w < CDlgMenu::kWorkflows; ++w) {
            CWnd* button = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + w);
            if (!button || !button->IsWindowEnabled()) continue;
            if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
            if (menu.m_nWorkflow != w || !menu.m_pHost) continue;
            CDialog& host = *menu.m_pHost;
            CTabCtrl* tabs = nullptr;
            int tabId = 0;
            for (int id : {1151, 1148, 1618})
                if ((tabs = dynamic_cast<CTabCtrl*>(host.GetDlgItem(id)))) {
                    tabId = id;
                    break;
                }
            const int count = tabs ? tabs->GetItemCount() : 1;
            for (int t = 0; t < count; ++t) {
                if (tabs && tabs->GetCurSel() != t) CDialogDriver(host).SelectTab(tabId, t);
                CUiDriver::Pump();
                const std::string page = name + "-w" + std::to_string(w) + "-t" + std::to_string(t);
                Walk(&menu, page);
                Ticks(&menu, page);
                WalkPageButtons(menu, w, page);
            }
        }
    }
    // The dialogs the page's buttons open, each walked once per screen.
    void WalkPageButtons(CWnd& window, int workflow, const std::string& page) {
        for (const CPageButton& b : kPageButtons) {
            if (b.workflow != workflow || m_buttonsWalked.count(b.id)) continue;
            CWnd* button = DialogWalk::FindShownControl(&window, b.id);
            if (!button) continue;
            m_buttonsWalked.insert(b.id);
            bool opened = false;
            Ui().OnDialog(0, [&](CDialogDriver& d) {
                opened = true;
                Walk(&d.Dialog(), page + "-" + b.name);
                d.End(IDCANCEL);
            });
            button->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(b.id, BN_CLICKED), (LPARAM)button->m_hWnd);
            CUiDriver::Pump();
            EXPECT_TRUE(opened) << b.name << " opened no dialog from " << page;
            Ui().Reset();
        }
    }
    // The other tabs of a window of its own (the bulk window's remittances), each page as it opens.
    void WalkOtherTabs(CWnd* window, const std::string& name) {
        auto* dialog = dynamic_cast<CDialog*>(window);
        if (!dialog) return;
        for (int id : {1151, 1148, 1618}) {
            auto* tabs = dynamic_cast<CTabCtrl*>(dialog->GetDlgItem(id));
            if (!tabs) continue;
            for (int t = 1; t < tabs->GetItemCount(); ++t) {
                CDialogDriver(*dialog).SelectTab(id, t);
                CUiDriver::Pump();
                Walk(window, name + "-t" + std::to_string(t));
                Ticks(window, name + "-t" + std::to_string(t));
            }
            return;
        }
    }
    std::string Report() const {
        std::string out = "Walked " + std::to_string(m_walked) + " windows and pages.\nFaults:\n" +
                          DialogWalk::FaultTable(m_faults) + "Known faults (being mended elsewhere):\n" +
                          DialogWalk::FaultTable(m_known);
        return out;
    }

    fs::path m_root;
    RECT m_screen{}, m_work{};
    std::unique_ptr<CVeltoApp> m_app;
    CMainFrame* m_frame = nullptr;
    CVeltoView* m_view = nullptr;
    std::vector<CLayoutFault> m_faults, m_known;
    int m_walked = 0;
    std::set<int> m_buttonsWalked;
};

TEST_F(PageWalk, EveryWindowAndPageOfTheSampleCasesFitsTheOfficeScreens) {
    // A case as a clerk fills it: the account the debtor pays the office from, of a long bank and
    // branch name and the holder's reading beside the name.
    {
        CCust c;
        c.filePath = FromNativePath((m_root / "prog/DATA/1001.CUS").string());
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        CAccount& a = c.transferAccount;
        a.BankName = "三井住友信託銀行";
        a.SubName = "新宿西口支店";
        a.Kind = "普通";
        a.Number = "1234567";
        a.Meigi = "見本　一郎";
        a.Yomi = "ﾐﾎﾝ ｲﾁﾛｳ";
        ASSERT_TRUE(c.SaveToFile());
    }
    for (const CScreen& screen : kScreens) {
        Start(screen);
        if (HasFatalFailure()) return;
        Walk(m_frame, "main");
        // Every case of the list, each in its case window.
        CListCtrl& list = m_view->GetListCtrl();
        std::set<std::string> seen;
        int cases = 0;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CTreeItem* item = m_view->ItemOfRow(row);
            if (!item || item->level > 1) continue;
            const std::string name = "case" + std::to_string(row);
            bool opened = false;
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                opened = true;
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                WalkCase(menu, name);
                menu.OnCancel();
            });
            m_view->OpenItem(item);
            CUiDriver::Pump();
            if (!opened) Ui().Reset();  // a folder row opens no case
            cases += opened;
        }
        EXPECT_GE(cases, 5) << "the sample cases did not open: the walk would see none of their pages";
        for (const CPageButton& b : kPageButtons)
            EXPECT_TRUE(m_buttonsWalked.count(b.id)) << "no sample case's page shows " << b.name;
        // The main window's own windows: a modal one is walked as it opens, one of its own after.
        for (const CCommand& c : kCommands) {
            // A command may open one dialog from another (who works here, before a list).
            for (int i = 0; i < 3; ++i)
                Ui().OnDialog(0, [&, i](CDialogDriver& d) {
                    const std::string name = std::string(c.name) + (i ? "-" + std::to_string(i) : std::string());
                    Walk(&d.Dialog(), name);
                    Ticks(&d.Dialog(), name);
                    WalkOtherTabs(&d.Dialog(), name);
                    d.End(IDCANCEL);
                });
            std::vector<CWnd*> before = DialogWalk::TopLevelWindows();
            m_frame->SendMessage(WM_COMMAND, c.id);
            CUiDriver::Pump();
            for (CWnd* w : DialogWalk::TopLevelWindows())
                if (std::find(before.begin(), before.end(), w) == before.end()) {
                    Walk(w, c.name);
                    WalkOtherTabs(w, c.name);
                    w->SendMessage(WM_CLOSE);
                    CUiDriver::Pump();
                }
            Ui().Reset();
            CUiDriver::Boxes().Reset();
        }
        // The list once a command has read every case whole: its cells hold the key dates and
        // texts the heads alone do not give.
        Walk(m_frame, "main-loaded");
        // The other views of the main window, each filled from the sample cases.
        for (const CCommand& v : kViews) {
            m_frame->SendMessage(WM_COMMAND, v.id);
            CUiDriver::Pump();
            Walk(m_frame, v.name);
            Ui().Reset();
            CUiDriver::Boxes().Reset();
        }
        m_frame->SendMessage(WM_COMMAND, 1000);
        CUiDriver::Pump();
        Stop();
    }
    std::printf("%s", Report().c_str());
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " layout faults (table above)";
}

// The number a box shows or a clerk typed, written plainly ("1,000" and "１２" are "1000" and "12",
// "-0.50" is "-0.5", nothing is "0"); empty when the text is no number. Commas stand only between
// groups of three: "1,00" is no number.
std::string PlainNumber(const CString& text) {
    CString t = TypedNumberText(text);
    t.Trim();
    std::string s = t.GetString();
    if (s.empty()) return "0";
    size_t p = 0;
    const bool negative = s[0] == '-';
    if (s[0] == '-' || s[0] == '+') ++p;
    std::string whole, fraction;
    int group = 0;
    bool grouped = false;
    for (; p < s.size() && s[p] != '.'; ++p) {
        if (s[p] == ',') {
            if (group == 0 || group > 3 || (grouped && group != 3)) return "";
            grouped = true;
            group = 0;
        } else if (s[p] >= '0' && s[p] <= '9') {
            whole += s[p];
            ++group;
        } else {
            return "";
        }
    }
    if (whole.empty() || (grouped && group != 3)) return "";
    if (p < s.size()) {
        fraction = s.substr(p + 1);
        if (fraction.empty() || fraction.find_first_not_of("0123456789") != std::string::npos) return "";
    }
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string out = whole + (fraction.empty() ? "" : "." + fraction);
    return negative && out != "0" ? "-" + out : out;
}

// What a clerk may type into any box: letters, a letter among digits, a number no field holds,
// full-width digits, spaces around a number, a sign, a fraction, a misplaced comma, nothing, 0, a
// day no month has (alone and in a date), a month no year has and a number of four figures.
const char* const kTypedTexts[] = {"abc", "1o0", "99999999999999", "１２", " 12 ", "-1", "1.5", "1,00", "", "0", "32",
                                   "1000", "令和8年2月30日", "2027/13/5"};

// Boxes being mended beside this walk, each with why it may stay for now: the box ("w1-t0 box 1234") and,
// where only some texts are taken wrongly, the text typed.
struct CKnownTyping {
    const char* box;
    const char* typed;  // nullptr: every text
    const char* reason;
};
const std::vector<CKnownTyping> kKnownTyping = {
    // Not faults: what the page shows again is the rule of the field.
    {"w1-t0 grid 1075 cell 2,0 editor 286", nullptr,
     "the state of every plan opens with no state chosen and an empty text: it shows nothing again"},
    {"w1-t0 grid 1075 cell 8,0 editor 463", nullptr,
     "the pay day of every claim opens empty on the proposal page; the grid's row shows what it stored"},
    {"w1-t0 grid 1075 cell 4,0 editor 260", nullptr,
     "a total over the plans is spread in thousands over the claims: the sum shown is of the shares"},
    {"w1-t0 grid 1075 cell 5,0 editor 260", nullptr,
     "a bonus total is spread over the claims and the editor shows the bonus the debtor can pay"},
    {"w1-t0 grid 1075 cell 6,0 editor 260", nullptr,
     "a bonus total is spread over the claims and the editor shows the bonus the debtor can pay"},
    {"w1-t0 grid 1075 cell 12,0 editor 262", nullptr,
     "the start of every plan moves only the plans not yet settled, and the editor shows the first plan's start"},
    {"w1-t0 grid 1075 cell 4,2 editor 260", "",
     "a monthly amount of nothing is laid out as the 36th of the claim in thousands, which the editor shows again"},
    {"w1-t0 grid 1075 cell 4,2 editor 260", "0",
     "a monthly amount of nothing is laid out as the 36th of the claim in thousands, which the editor shows again"},
    {"w0-t0 box 1755", nullptr,
     "the list mark shows only while the menu's check box 1148 is ticked, which has the last word on leaving"},
    {"w3-t3 box 1527", "", "an emptied petition date is unset, and an unset one opens as today's"},
};
// Date boxes whose reader rolled a day no month has into the next month (2月30日 read as 3月2日): none
// now, every date box reads through the one reader of typed dates.
const std::vector<const char*> kDateBoxes;
const CKnownTyping* FindKnownTyping(const std::string& fault) {
    static const std::vector<CKnownTyping> known = [] {
        std::vector<CKnownTyping> out = kKnownTyping;
        for (const char* box : kDateBoxes)
            out.push_back({box, "令和8年2月30日", "mended beside this walk: the date readers roll a day no month has into the next month"});
        return out;
    }();
    for (const CKnownTyping& k : known)
        if (fault.rfind(std::string(k.box) + " ", 0) == 0 &&
            (!k.typed || fault.find(" [" + CodePage::ToUtf8(k.typed) + "] ") != std::string::npos))
            return &k;
    return nullptr;
}

// The judgement of one text typed where a clerk types (a box of a page, or the editor a grid cell
// opens), with what came of it.
struct CTyped {
    CString typed;     // what the box took
    CString original;  // what it showed before
    size_t told = 0;   // messages from the commit on
    CString message;   // the last of them
    bool stayed = false;  // the page (or the cell's editor) stayed open on the box
    CString kept;         // the box's text while it stayed
    bool kindRefuses = false;  // a number edit whose kind cannot read the text
    CString shown;        // what the box shows once the page is opened again
    std::vector<CString> messages;  // every message from the commit on
};

// The first line of a message: the page's warnings name the value they are about below it.
CString FirstLine(const CString& message) {
    const int end = message.Find('\n');
    return end < 0 ? message : message.Left(end);
}

// Exactly one of: refused with one message, the text kept and nothing stored; or taken and shown
// again as typed (the same number however it is written). Empty when it holds.
std::string Judge(const std::string& where, const CTyped& t) {
    const std::string what = where + " [" + CodePage::ToUtf8(t.typed) + "] ";
    if (t.told > 1) return what + std::to_string(t.told) + " messages, the last \"" + CodePage::ToUtf8(t.message) + "\"";
    if (t.told == 1) {
        if (t.kept != t.typed)
            return what + "refused (\"" + CodePage::ToUtf8(t.message) + "\") without keeping the text: \"" +
                   CodePage::ToUtf8(t.kept) + "\"";
        if (t.shown != t.original)
            return what + "refused (\"" + CodePage::ToUtf8(t.message) + "\") yet shows \"" + CodePage::ToUtf8(t.shown) +
                   "\" for \"" + CodePage::ToUtf8(t.original) + "\"";
        return "";
    }
    if (!t.stayed && t.kindRefuses)
        return what + "not refused though its kind cannot read it; shown again as \"" + CodePage::ToUtf8(t.shown) + "\"";
    if (t.stayed) return what + "kept the page without a message";
    // A box that shows its number after a name of its own (an era year, 令和8) shows the number typed after it.
    CString shown = t.shown;
    int name = 0;
    while (name < t.original.GetLength() && (BYTE)t.original[name] >= 0x80) ++name;
    if (name > 0 && shown.Left(name) == t.original.Left(name) && t.typed.Left(name) != t.original.Left(name))
        shown = shown.Mid(name);
    if (t.shown != t.typed && (PlainNumber(t.typed).empty() || PlainNumber(shown) != PlainNumber(t.typed)))
        return what + "taken and shown again as \"" + CodePage::ToUtf8(t.shown) + "\"";
    return "";
}

// Whether a number edit's kind cannot read the text (an emptied box may stand for none where its
// kind has no 0, a day).
bool KindRefuses(CWnd* e, const CString& typed) {
    const auto* numEdit = dynamic_cast<CNumEdit*>(e);
    CString trimmed = typed;
    trimmed.Trim();
    return numEdit && !trimmed.IsEmpty() && !numEdit->Kind().Fits(typed);
}

// One workflow of the case window per test, so that ctest spreads the walk over the cores.
class PageTyping : public PageWalk, public ::testing::WithParamInterface<int> {
protected:
    using COpen = std::function<CDialog*()>;
    using CLeave = std::function<void()>;
    // Each sample case that shows workflow w, each tab of its page: page(t, open, leave), where open
    // opens the tab as a clerk does (from another workflow) and leave leaves it for another workflow
    // shown to every case. Returns the pages walked.
    int ForEachPage(int w, std::vector<std::string>& faults,
                    const std::function<void(int t, const std::function<CDialog*(int)>& open, const CLeave& leave)>& page) {
        int pages = 0;
        CListCtrl& list = m_view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CTreeItem* item = m_view->ItemOfRow(row);
            if (!item || item->level > 1) continue;
            bool opened = false;
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                opened = true;
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                m_menu = &menu;
                m_workflow = w;
                CWnd* button = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + w);
                int other = -1;
                for (int o = 0; o < CDlgMenu::kWorkflows && other < 0; ++o)
                    if (CWnd* b = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + o); o != w && b && b->IsWindowEnabled()) other = o;
                if (button && button->IsWindowEnabled() && other >= 0) {
                    auto open = [&](int t) -> CDialog* {
                        if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                        if (menu.m_nWorkflow != w || !menu.m_pHost) return nullptr;
                        for (int id : {1151, 1148, 1618})
                            if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(id))) {
                                if (tabs->GetCurSel() != t) CDialogDriver(*menu.m_pHost).SelectTab(id, t);
                                break;
                            }
                        CUiDriver::Pump();
                        return menu.m_pHost.get();
                    };
                    auto leave = [&] {
                        menu.SwitchWorkflow(other);
                        CUiDriver::Pump();
                    };
                    CDialog* host = open(0);
                    int count = 1;
                    for (int id : {1151, 1148, 1618})
                        if (auto* tabs = host ? dynamic_cast<CTabCtrl*>(host->GetDlgItem(id)) : nullptr) {
                            count = tabs->GetItemCount();
                            break;
                        }
                    for (int t = 0; t < count; ++t) {
                        if (!open(t)) continue;
                        ++pages;
                        page(t, open, leave);
                    }
                }
                menu.OnCancel();
                if (!menu.IsEnded()) {
                    faults.push_back("case " + std::to_string(row) + ": the menu kept its page on closing with every box as it was");
                    menu.EndDialog(IDCANCEL);
                }
                m_menu = nullptr;
            });
            m_view->OpenItem(item);
            CUiDriver::Pump();
            if (!opened) Ui().Reset();
        }
        return pages;
    }

    // Each text of kTypedTexts typed into box id of the page open() opens, the page left and opened
    // again; the box put back as it was at the end.
    void TypeEachText(const std::string& where, int id, const COpen& open, const CLeave& leave, std::vector<std::string>& faults) {
        CDialog* host = open();
        CWnd* e = host ? DialogWalk::FindShownControl(host, id) : nullptr;
        const CString first = e ? e->GetWindowText() : CString();
        for (const char* text : kTypedTexts) {
            host = open();
            e = host ? DialogWalk::FindShownControl(host, id) : nullptr;
            if (!e) break;
            CTyped t;
            t.original = e->GetWindowText();
            const size_t before = Ui().MessageBoxes().size();
            e->SetWindowText(text);
            const bool combo = dynamic_cast<CComboBox*>(e) != nullptr;
            if (combo) e->NotifyCommand(CBN_EDITCHANGE);
            // What the box took: a clerk types no further than the box's limit.
            t.typed = e->GetWindowText();
            e->SendMessage(WM_KILLFOCUS);
            e->NotifyCommand(combo ? CBN_KILLFOCUS : EN_KILLFOCUS);
            t.kindRefuses = KindRefuses(e, t.typed);
            // Left as a clerk leaves it: the page is asked, and stays when it refuses.
            leave();
            t.told = Ui().MessageBoxes().size() - before;
            t.message = t.told ? Ui().LastMessageBoxText() : CString();
            // The page stays when the menu still shows it.
            t.stayed = StillOnPage();
            t.kept = t.stayed ? e->GetWindowText() : CString("(left)");
            if (t.stayed) {
                // Corrected back, then left.
                e->SetWindowText(t.original);
                if (combo) e->NotifyCommand(CBN_EDITCHANGE);
                leave();
            }
            host = open();
            CWnd* again = host ? DialogWalk::FindShownControl(host, id) : nullptr;
            t.shown = again ? again->GetWindowText() : CString("(gone)");
            if (std::string f = Judge(where, t); !f.empty()) faults.push_back(f);
        }
        // The box back as it was and stored, for the next box.
        host = open();
        if (CWnd* again = host ? DialogWalk::FindShownControl(host, id) : nullptr) {
            again->SetWindowText(first);
            if (dynamic_cast<CComboBox*>(again)) again->NotifyCommand(CBN_EDITCHANGE);
            leave();
        }
    }
    // Whether the menu still shows the workflow walked (it refused to leave the page).
    bool StillOnPage() const { return m_menu && m_menu->m_nWorkflow == m_workflow; }

    void Finish(int w, const char* what, int count, int pages, const std::vector<std::string>& faults) {
        Stop();
        std::string table, knownTable;
        std::vector<std::string> unknown;
        for (const std::string& f : faults) {
            if (const CKnownTyping* known = FindKnownTyping(f)) {
                knownTable += f + " (" + known->reason + ")\n";
            } else {
                table += f + "\n";
                unknown.push_back(f);
            }
        }
        std::printf("Walked %d %s on %d pages of workflow %d.\nFaults:\n%sKnown faults (being mended elsewhere):\n%s", count,
                    what, pages, w, table.c_str(), knownTable.c_str());
        EXPECT_GT(pages, 0) << "no sample case opened workflow " << w << ": the walk saw none of its pages";
        EXPECT_TRUE(unknown.empty()) << unknown.size() << " " << what << " took or told what they should not (table above)";
    }

    CDlgMenu* m_menu = nullptr;
    int m_workflow = -1;
};

// Every box a clerk types into (an edit or an editable combo, empty or not, a text or a number), on
// every tab of the workflow's page in every sample case, is given each text of kTypedTexts, left as
// the workflow menu leaves a page, and the page opened again. Exactly one of: the text is refused
// with one message, kept in the box for correcting and nothing stored; the page shows the text as
// typed (a text field); the page shows the number typed ("１２" as 12, "1000" as 1,000). A number
// dropped to 0, letters, a sign or a fraction lost, a second message or a text gone are faults. A
// number edit of a known kind must refuse what its kind cannot read.
TEST_P(PageTyping, EveryBoxOfTheWorkflowRefusesOrStoresWhatIsTyped) {
    const int w = GetParam();
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    std::set<std::string> walked;
    int boxes = 0;
    const int pages = ForEachPage(w, faults, [&](int t, const std::function<CDialog*(int)>& open, const CLeave& leave) {
        std::vector<int> ids;
        for (CWnd* e : DialogWalk::ShownTypingEdits(open(t))) ids.push_back(e->GetDlgCtrlID());
        for (int id : ids) {
            const std::string where = "w" + std::to_string(w) + "-t" + std::to_string(t) + " box " + std::to_string(id);
            if (!walked.insert(where).second) continue;  // each box of each page once
            ++boxes;
            TypeEachText(where, id, [&] { return open(t); }, leave, faults);
        }
    });
    Finish(w, "boxes", boxes, pages, faults);
}

// The boxes a page greys until a check box or radio button is ticked (会社の場合, an option that
// opens its field): each switch of the page is ticked in turn, every box it makes active is walked
// as above with the tick held (ticked again where the page opens without it), and the switches are
// put back as they were.
TEST_P(PageTyping, EveryBoxATickOpensRefusesOrStoresWhatIsTyped) {
    const int w = GetParam();
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    std::set<std::string> walked;
    int boxes = 0;
    CUiDriver::Boxes().DeclineUnqueued(true);
    const int pages = ForEachPage(w, faults, [&](int t, const std::function<CDialog*(int)>& open, const CLeave& leave) {
        CDialog* host = open(t);
        std::set<int> greyed;
        for (CWnd* e : DialogWalk::ShownGreyedEdits(host)) greyed.insert(e->GetDlgCtrlID());
        if (greyed.empty()) return;
        std::vector<int> switches;
        for (CWnd* s : DialogWalk::ShownSwitches(host)) switches.push_back(s->GetDlgCtrlID());
        // The ticks of the page as it opened, to put back.
        auto ticks = [&](CDialog* h) {
            std::vector<std::pair<int, bool>> out;
            for (int id : switches)
                if (CWnd* s = h ? DialogWalk::FindShownControl(h, id) : nullptr) out.push_back({id, DialogWalk::IsTicked(s)});
            return out;
        };
        auto putBack = [&](const std::vector<std::pair<int, bool>>& was) {
            CDialog* h = open(t);
            // Radios first ticked back (a radio ticks, never unticks), then the boxes.
            for (int pass = 0; pass < 2; ++pass)
                for (const auto& [id, on] : was)
                    if (CWnd* s = h ? DialogWalk::FindShownControl(h, id) : nullptr; s && DialogWalk::IsTicked(s) != on) {
                        const bool radio = DialogWalk::IsRadio(s);
                        if ((pass == 0) == radio && (!radio || on)) DialogWalk::ClickSwitch(s);
                    }
            leave();
        };
        for (int sw : switches) {
            host = open(t);
            const auto was = ticks(host);
            CWnd* s = DialogWalk::FindShownControl(host, sw);
            if (!s) continue;
            const bool wasOn = DialogWalk::IsTicked(s);
            DialogWalk::ClickSwitch(s);
            if (DialogWalk::IsTicked(s) == wasOn) {  // a box that asked and was answered No
                putBack(was);
                continue;
            }
            const bool on = !wasOn;
            std::vector<int> opened;
            for (int id : greyed)
                if (DialogWalk::FindShownControl(host, id)) opened.push_back(id);
            leave();
            // The page with the switch as the walk holds it.
            auto openTicked = [&]() -> CDialog* {
                CDialog* h = open(t);
                if (CWnd* s2 = h ? DialogWalk::FindShownControl(h, sw) : nullptr; s2 && DialogWalk::IsTicked(s2) != on)
                    DialogWalk::ClickSwitch(s2);
                return h;
            };
            for (int id : opened) {
                const std::string where = "w" + std::to_string(w) + "-t" + std::to_string(t) + " box " + std::to_string(id) +
                                          " (switch " + std::to_string(sw) + ")";
                if (!walked.insert(where).second) continue;
                ++boxes;
                TypeEachText(where, id, openTicked, leave, faults);
            }
            putBack(was);
        }
    });
    CUiDriver::Boxes().DeclineUnqueued(false);
    Finish(w, "greyed boxes", boxes, pages, faults);
}

// The editors a page's grids open on a cell (an amount, a month, a count, a rate, a date of 返済案,
// 弁済計画 or a claims list): every cell of every grid of every tab is double-clicked as a clerk does,
// and each editor with a box a clerk types into is walked once per kind of cell (the editor's dialog
// and title): each text of kTypedTexts typed into each of its boxes, committed with OK, the page left
// and opened again, and the cell's editor opened again to read what it keeps. The same judgement as
// the page's boxes, the editor standing for the page: refused with one message, the editor left open
// on the text and nothing stored; or taken and shown again as typed.
// Two tests per workflow, the even tabs and the odd, so that no part of the walk runs long.
class PageCells : public PageTyping {};

TEST_P(PageCells, EveryGridCellEditorRefusesOrStoresWhatIsTyped) {
    const int w = GetParam() / 2, half = GetParam() % 2;
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    std::set<std::string> walked;
    int editors = 0;
    // A double-click as a clerk gives it, on grid cell (r, c) (row 0 the header), the editor's dialog
    // run by script; every other window it may open answered as cancelled.
    auto doubleClick = [](CFlxGrid& grid, int r, int c, CUiDriver::Script script) {
        Ui().OnDialog(0, std::move(script));
        for (int i = 0; i < 3; ++i) Ui().OnDialog(0, [](CDialogDriver& d) { d.End(IDCANCEL); });
        Ui().AnswerPopupMenu(0);
        Ui().AnswerFileDialog(CString());
        grid.SetSelRow(r);
        grid.SetSelCol(c);
        grid.SetItemState(-1, 0, LVIS_SELECTED);
        grid.SetItemState(r - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMITEMACTIVATE nm{};
        nm.hdr.code = NM_DBLCLK;
        nm.iItem = r - 1;
        nm.iSubItem = c;
        grid.NotifyParent(&nm.hdr);
        CUiDriver::Pump();
        // The page fills its grid again a moment after an edit (a clerk sees it at once).
        if (CWnd* page = grid.GetParent()) UiInput::FireTimers(page);
        CUiDriver::Pump();
    };
    auto findGrid = [](CDialog* host, int id) -> CFlxGrid* {
        return host ? dynamic_cast<CFlxGrid*>(DialogWalk::FindShownControl(host, id)) : nullptr;
    };
    const int pages = ForEachPage(w, faults, [&](int t, const std::function<CDialog*(int)>& open, const CLeave& leave) {
        if (t % 2 != half) return;
        CDialog* host = open(t);
        std::vector<int> grids;
        for (CWnd* g : DialogWalk::ShownControls(host))
            if (dynamic_cast<CFlxGrid*>(g)) grids.push_back(g->GetDlgCtrlID());
        for (int gid : grids) {
            // The cells of the grid, each kind of editor once: (dialog, title) → the cell and its boxes.
            // A box of a cell's editor, and the switch of the editor held while it is walked (0: none).
            struct CBox {
                int id;
                int sw = 0;
                bool on = false;
            };
            struct CCell {
                int r, c;
                UINT dialog;
                CString title;
                std::vector<CBox> boxes;
                std::vector<std::pair<int, bool>> ticks;  // the editor's switches as it opens
            };
            std::vector<CCell> cells;
            CFlxGrid* grid = findGrid(open(t), gid);
            const int rows = grid ? grid->rows : 0, cols = grid ? grid->cols : 0;
            for (int r = 1; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    grid = findGrid(open(t), gid);
                    if (!grid || r >= grid->rows || c >= grid->cols) continue;
                    CCell cell{r, c, 0, CString(), {}, {}};
                    std::set<int> greyed;
                    doubleClick(*grid, r, c, [&](CDialogDriver& d) {
                        cell.dialog = d.Id();
                        cell.title = d.Caption();
                        for (CWnd* e : DialogWalk::ShownTypingEdits(&d.Dialog())) cell.boxes.push_back({e->GetDlgCtrlID()});
                        for (CWnd* e : DialogWalk::ShownGreyedEdits(&d.Dialog())) greyed.insert(e->GetDlgCtrlID());
                        for (CWnd* s : DialogWalk::ShownSwitches(&d.Dialog())) cell.ticks.push_back({s->GetDlgCtrlID(), DialogWalk::IsTicked(s)});
                        d.End(IDCANCEL);
                    });
                    Ui().Reset();
                    CUiDriver::Boxes().DeclineUnqueued(true);
                    // The boxes each switch opens, found with the editor opened afresh for each.
                    if (!greyed.empty())
                        for (const auto& [sw, was] : cell.ticks) {
                            if (CFlxGrid* g = findGrid(open(t), gid))
                                doubleClick(*g, r, c, [&, sw = sw, was = was](CDialogDriver& d) {
                                    CWnd* s = d.Id() == cell.dialog ? DialogWalk::FindShownControl(&d.Dialog(), sw) : nullptr;
                                    if (s) DialogWalk::ClickSwitch(s);
                                    // Each box once, with the first switch that opens it.
                                    std::vector<int> opened;
                                    if (s && DialogWalk::IsTicked(s) != was)
                                        for (int id : greyed)
                                            if (DialogWalk::FindShownControl(&d.Dialog(), id)) opened.push_back(id);
                                    for (int id : opened) {
                                        cell.boxes.push_back({id, sw, !was});
                                        greyed.erase(id);
                                    }
                                    d.End(IDCANCEL);
                                });
                            Ui().Reset();
                            CUiDriver::Boxes().DeclineUnqueued(true);
                        }
                    if (cell.boxes.empty()) continue;
                    const std::string key = "w" + std::to_string(w) + "-t" + std::to_string(t) + " grid " + std::to_string(gid) +
                                            " editor " + std::to_string(cell.dialog) + " \"" + CodePage::ToUtf8(cell.title) + "\"";
                    if (walked.insert(key).second) cells.push_back(cell);
                }
            // The claims' own columns before the totals: a total typed is spread over the claims, which
            // then no longer hold what the walk put back into them.
            std::stable_sort(cells.begin(), cells.end(), [](const CCell& a, const CCell& b) { return a.c > b.c; });
            for (const CCell& cell : cells) {
                ++editors;
                for (const CBox& box : cell.boxes) {
                    const std::string where = "w" + std::to_string(w) + "-t" + std::to_string(t) + " grid " + std::to_string(gid) +
                                              " cell " + std::to_string(cell.r) + "," + std::to_string(cell.c) + " editor " +
                                              std::to_string(cell.dialog) + " \"" + CodePage::ToUtf8(cell.title) + "\" box " +
                                              std::to_string(box.id) + (box.sw ? " (switch " + std::to_string(box.sw) + ")" : "");
                    // The editor of the cell as the walk holds it (its switch ticked); null when the cell opens another.
                    auto editorBox = [&](CDialogDriver& d) -> CWnd* {
                        if (d.Id() != cell.dialog || d.Caption() != cell.title) return nullptr;
                        if (CWnd* s = box.sw ? DialogWalk::FindShownControl(&d.Dialog(), box.sw) : nullptr; s && DialogWalk::IsTicked(s) != box.on)
                            DialogWalk::ClickSwitch(s);
                        return DialogWalk::FindShownControl(&d.Dialog(), box.id);
                    };
                    // What the cell's editor shows in the box now; "(gone)" when the cell opens no such editor.
                    auto read = [&]() {
                        CString out("(gone)");
                        if (CFlxGrid* g = findGrid(open(t), gid); g && cell.r < g->rows && cell.c < g->cols)
                            doubleClick(*g, cell.r, cell.c, [&](CDialogDriver& d) {
                                if (CWnd* e = editorBox(d)) out = e->GetWindowText();
                                d.End(IDCANCEL);
                            });
                        Ui().Reset();
                        CUiDriver::Boxes().DeclineUnqueued(true);
                        return out;
                    };
                    // Types text into the box and commits it with OK; what came of it.
                    auto commit = [&](const CString& text, CTyped& out) {
                        bool opened = false;
                        size_t before = 0;
                        if (CFlxGrid* g = findGrid(open(t), gid); g && cell.r < g->rows && cell.c < g->cols)
                            doubleClick(*g, cell.r, cell.c, [&](CDialogDriver& d) {
                                CWnd* e = editorBox(d);
                                if (!e) {
                                    d.End(IDCANCEL);
                                    return;
                                }
                                opened = true;
                                out.original = e->GetWindowText();
                                e->SetWindowText(text);
                                const bool combo = dynamic_cast<CComboBox*>(e) != nullptr;
                                if (combo) e->NotifyCommand(CBN_EDITCHANGE);
                                out.typed = e->GetWindowText();
                                out.kindRefuses = KindRefuses(e, out.typed);
                                before = Ui().MessageBoxes().size();
                                d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                CUiDriver::Pump();
                                out.stayed = !d.Dialog().IsEnded();
                                out.kept = out.stayed ? e->GetWindowText() : CString("(closed)");
                                if (out.stayed) d.End(IDCANCEL);
                            });
                        // Messages the page gives once its editor closed count with the editor's.
                        if (opened) {
                            const auto& boxes = Ui().MessageBoxes();
                            for (size_t i = before; i < boxes.size(); ++i) out.messages.push_back(boxes[i].text);
                        }
                        Ui().Reset();
                        CUiDriver::Boxes().DeclineUnqueued(true);
                        return opened;
                    };
                    const CString first = read();
                    if (first == "(gone)") continue;
                    // The editor committed as it opens: what the page tells of any commit (a plan it
                    // cannot compute, an address without its region) is not about the text typed. An
                    // editor that refuses even what it shows is the page's rule, not the box's.
                    CTyped base;
                    commit(first, base);
                    leave();
                    if (base.stayed) {
                        std::printf("%s: not walked, the editor refuses what it shows (\"%s\")\n", where.c_str(),
                                    base.messages.empty() ? "" : CodePage::ToUtf8(base.messages.back()).c_str());
                    } else {
                        std::set<CString> baseline;
                        for (const CString& m : base.messages) baseline.insert(FirstLine(m));
                        for (const char* text : kTypedTexts) {
                            CTyped typed;
                            if (!commit(text, typed)) {
                                faults.push_back(where + " [" + text + "] the cell opened no such editor");
                                break;
                            }
                            for (const CString& m : typed.messages)
                                if (!baseline.count(FirstLine(m))) {
                                    ++typed.told;
                                    typed.message = m;
                                }
                            leave();
                            typed.shown = read();
                            // The page told of this commit only what it tells of any (it computes nothing
                            // for this case) and kept the figure: its rule, not the box's.
                            const bool pageRule = typed.told == 0 && !typed.messages.empty() && typed.shown == first;
                            if (std::string f = pageRule ? std::string() : Judge(where, typed); !f.empty()) faults.push_back(f);
                            // Back as it was, for the next text.
                            if (typed.shown != first) {
                                CTyped back;
                                commit(first, back);
                                leave();
                            }
                        }
                    }
                    // The switch put back as the editor first showed it.
                    if (box.sw) {
                        if (CFlxGrid* g = findGrid(open(t), gid); g && cell.r < g->rows && cell.c < g->cols)
                            doubleClick(*g, cell.r, cell.c, [&](CDialogDriver& d) {
                                if (d.Id() == cell.dialog && d.Caption() == cell.title) {
                                    for (const auto& [id, on] : cell.ticks)
                                        if (CWnd* s = DialogWalk::FindShownControl(&d.Dialog(), id); s && DialogWalk::IsTicked(s) != on &&
                                                                                                   (!DialogWalk::IsRadio(s) || on))
                                            DialogWalk::ClickSwitch(s);
                                    d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                    CUiDriver::Pump();
                                }
                                if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
                            });
                        Ui().Reset();
                        CUiDriver::Boxes().DeclineUnqueued(true);
                        leave();
                    }
                }
            }
        }
    });
    CUiDriver::Boxes().DeclineUnqueued(false);
    Finish(w, "grid cell editors", editors, pages, faults);
}

// Every grid of every tab of the workflow's page in every sample case shows each of its rows: a row
// whose first column stays empty is a row on screen all the same, in its place.
class PageGridRows : public PageTyping {};

TEST_P(PageGridRows, EveryGridShowsEachOfItsRows) {
    const int w = GetParam();
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    int grids = 0;
    const int pages = ForEachPage(w, faults, [&](int t, const std::function<CDialog*(int)>& open, const CLeave&) {
        CDialog* host = open(t);
        for (CWnd* c : DialogWalk::ShownControls(host)) {
            auto* grid = dynamic_cast<CFlxGrid*>(c);
            if (!grid) continue;
            ++grids;
            if (grid->GetItemCount() != std::max(grid->rows - 1, 0))
                faults.push_back("w" + std::to_string(w) + "-t" + std::to_string(t) + " grid " + std::to_string(grid->GetDlgCtrlID()) +
                                 ": " + std::to_string(grid->GetItemCount()) + " rows shown of " + std::to_string(grid->rows - 1));
        }
    });
    Finish(w, "grids", grids, pages, faults);
}

INSTANTIATE_TEST_SUITE_P(Workflows, PageTyping, ::testing::Range(0, CDlgMenu::kWorkflows));
INSTANTIATE_TEST_SUITE_P(Workflows, PageGridRows, ::testing::Range(0, CDlgMenu::kWorkflows));
INSTANTIATE_TEST_SUITE_P(Workflows, PageCells, ::testing::Range(0, 2 * CDlgMenu::kWorkflows));

// The walk's own reading of a number: the same number however it is written, and no number where a
// comma stands out of its place.
TEST(PageTypingNumbers, PlainNumberTellsTheSameNumberAndNoNumber) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"1,000", "1000"}, {"１２", "12"},  {" 12 ", "12"}, {"-0.50", "-0.5"}, {"007", "7"},   {"", "0"},
        {"1,00", ""},      {"1,0000", ""}, {",100", ""},   {"abc", ""},       {"1o0", ""},    {"12.", ""},
        {"-", ""},         {"12,345,678", "12345678"},     {"1234,567", ""},  {"0.0", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainNumber(c.text), c.plain) << c.text;
}

// A case opened on 請求入金 just after another case's window closed on it, each way round, the timers of
// every window left to run between and after, as a clerk's quick double click lets them.
TEST_F(PageWalk, ACaseOpensJustAfterAnotherCasesWindowClosed) {
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    auto rowOf = [this](const char* name) {
        CListCtrl& list = m_view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (CTreeItem* item = m_view->ItemOfRow(row); item && item->texts[0] == name) return item;
        return static_cast<CTreeItem*>(nullptr);
    };
    auto fireAll = [this] {
        UiInput::FireTimers(m_frame);
        UiInput::FireTimers(m_view);
        CUiDriver::Pump();
    };
    const int billing = 5;  // 請求入金
    const char* pairs[2][2] = {{"計画八郎", "請求七子"}, {"請求七子", "計画八郎"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        for (int k = 0; k < 2; ++k) {
            CTreeItem* item = rowOf(pair[k]);
            ASSERT_NE(item, nullptr) << pair[k];
            bool opened = false;
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                opened = true;
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                d.Click(CDlgMenu::IDC_WORKFLOW0 + billing);
                CUiDriver::Pump();
                EXPECT_EQ(menu.m_nWorkflow, billing);
                // The page's own refresh, due a moment after it opened.
                if (menu.m_pHost) {
                    UiInput::FireTimers(menu.m_pHost.get());
                    if (auto* tabs = dynamic_cast<IWorkflowHost*>(menu.m_pHost.get()))
                        if (CWnd* page = tabs->CurrentPage()) UiInput::FireTimers(page);
                    CUiDriver::Pump();
                }
                menu.OnCancel();
                if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
            });
            // Double-clicked as a clerk does.
            CListCtrl& list = m_view->GetListCtrl();
            const int row = m_view->GetItemRow(item);
            ASSERT_GE(row, 0);
            CRect bounds;
            list.GetItemRect(row, &bounds, LVIR_BOUNDS);
            list.EnsureVisible(row, FALSE);
            list.GetItemRect(row, &bounds, LVIR_BOUNDS);
            UiInput::Mouse(&list, MouseAction::DoubleClick, CPoint(bounds.left + 40, bounds.CenterPoint().y));
            CUiDriver::Pump();
            EXPECT_TRUE(opened) << pair[k];
            if (k == 1) fireAll();
        }
        fireAll();
    }
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << CodePage::ToUtf8(Ui().LastMessageBoxText());
}

// A case opened just after another case's window closed, whichever way the window closed (its close
// box, Esc, its system menu, its own 閉じる), with the main window on the debtor list, the to-do list
// or the progress chart, the same case again or one of another folder, and with nothing run between
// (the closed window's parts still queued for deletion) or every timer of the main window fired first.
TEST_F(PageWalk, ACaseOpensJustAfterAnotherCasesWindowClosedWhicheverWay) {
    Start(kScreens[1]);
    if (HasFatalFailure()) return;
    auto pathOf = [this](const char* rel) { return FromNativePath((m_root / "prog/DATA" / rel).string()); };
    using Close = std::function<void(CDlgMenu&, CDialogDriver&)>;
    const Close closeBox = [](CDlgMenu& m, CDialogDriver&) { UiInput::CloseByDesktop(&m); };
    const Close esc = [](CDlgMenu& m, CDialogDriver&) {
        // Where the clerk's focus is, when it is in the window.
        CWnd* focus = CWnd::GetFocus();
        CWnd* up = focus;
        while (up && up != &m) up = up->GetParent();
        UiInput::Key(up ? focus : &m, VK_ESCAPE);
    };
    const Close systemMenu = [](CDlgMenu& m, CDialogDriver&) { m.SendMessage(WM_SYSCOMMAND, SC_CLOSE); };
    const Close closeButton = [](CDlgMenu&, CDialogDriver& d) { d.Click(IDOK); };
    const struct {
        const char* name;
        const char* first;
        const char* second;
        UINT view;  // the main window's view command; 0: the debtor list
        Close close;
        bool firedBetween;
        // The second case asked for on the debtor list while the first's window was still open (a
        // quick double click queued): it comes as the window closes.
        bool queued = false;
    } rows[] = {
        {"close box", "1001.CUS", "1002.CUS", 0, closeBox, false},
        {"Esc", "1002.CUS", "1003.CUS", 0, esc, false},
        {"system menu", "1003.CUS", "1006.CUS", 0, systemMenu, true},
        {"閉じる", "1006.CUS", "1007.CUS", 0, closeButton, false},
        {"the same case again", "1007.CUS", "1007.CUS", 0, closeBox, false},
        {"the same case again, timers fired", "1008.CUS", "1008.CUS", 0, esc, true},
        {"a case of another folder", "1001.CUS", "支店/1004.CUS", 0, esc, false},
        {"from another folder back", "支店/1004.CUS", "処理済/1005.CUS", 0, closeBox, true},
        {"to-do list shown", "1002.CUS", "101.CUS", 1003, closeBox, false},
        {"to-do list shown, the same case", "101.CUS", "101.CUS", 1003, esc, true},
        {"progress chart shown", "1003.CUS", "1001.CUS", 1004, systemMenu, false},
        {"progress chart shown, another folder", "処理済/1005.CUS", "1006.CUS", 1004, closeButton, true},
        {"queued, close box", "1001.CUS", "1002.CUS", 0, closeBox, false, true},
        {"queued, Esc", "1002.CUS", "1003.CUS", 0, esc, false, true},
        {"queued, system menu", "1006.CUS", "1001.CUS", 0, systemMenu, false, true},
        {"queued, 閉じる", "1007.CUS", "1008.CUS", 0, closeButton, false, true},
        {"queued, the same case", "1008.CUS", "1008.CUS", 0, esc, false, true},
    };
    const int billingCode = 6;  // 請求入金
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Ui().Reset();
        if (row.view) {
            m_frame->SendMessage(WM_COMMAND, row.view);
            CUiDriver::Pump();
        }
        int opened = 0;
        auto script = [&](CDialogDriver& d) {
            ++opened;
            auto& menu = static_cast<CDlgMenu&>(d.Dialog());
            CUiDriver::Pump();
            // The page's own refresh, due a moment after it opened.
            if (menu.m_pHost) {
                UiInput::FireTimers(menu.m_pHost.get());
                if (auto* tabs = dynamic_cast<IWorkflowHost*>(menu.m_pHost.get()))
                    if (CWnd* page = tabs->CurrentPage()) UiInput::FireTimers(page);
            }
            UiInput::FireTimers(&menu);
            if (row.queued && opened == 1) {
                const CString second = pathOf(row.second);
                CCust* record = nullptr;
                for (INT_PTR i = 0; i < m_frame->m_debtors.custList.GetSize(); ++i)
                    if (CCust* c = m_frame->m_debtors.custList[i]; c && IsSamePath(c->filePath, second)) record = c;
                ASSERT_NE(record, nullptr) << row.second;
                ASSERT_TRUE(m_view->SelectDebtor(record)) << row.second;
                m_view->PostMessage(WM_COMMAND, ID_OPEN_DEBTOR);
            }
            row.close(menu, d);
            EXPECT_TRUE(menu.IsEnded()) << "the case's window stayed open";
            if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
        };
        Ui().OnDialog(CDlgMenu::IDD, script);
        Ui().OnDialog(CDlgMenu::IDD, script);
        OpenDebtorCase(m_frame, pathOf(row.first), billingCode, 0);
        if (row.firedBetween) {
            UiInput::FireTimers(m_frame);
            if (CWnd* view = m_frame->GetActiveView()) UiInput::FireTimers(view);
        }
        if (!row.queued) OpenDebtorCase(m_frame, pathOf(row.second), billingCode, 0);
        CUiDriver::PumpUntil([&] { return opened == 2; });
        UiInput::FireTimers(m_frame);
        if (CWnd* view = m_frame->GetActiveView()) UiInput::FireTimers(view);
        CUiDriver::Pump();
        EXPECT_EQ(opened, 2);
        EXPECT_EQ(CDlgMenu::Running(), nullptr);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CodePage::ToUtf8(Ui().LastMessageBoxText());
        if (row.view) {
            m_app->SwitchView(0);
            CUiDriver::Pump();
            m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
            ASSERT_NE(m_view, nullptr);
        }
    }
}

// The debtor list as a clerk meets it start after start on a 1366×768 screen, the cases carrying
// the dates they are taken on (a hearing with its time among them) and one a log line wider than
// the list: each column shows the same width at every start (as the list first shows, and once every
// case is read whole), none cuts a text while the last column has room, and the columns before the
// last show their texts whole even where the log line makes the list scroll sideways.
TEST_F(PageWalk, DebtorListColumnsKeepTheirWidthsFromOneStartToTheNext) {
    bool first = true;
    for (const auto& e : fs::recursive_directory_iterator(m_root / "prog/DATA")) {
        if (e.path().extension() != ".CUS") continue;
        CCust c;
        c.filePath = FromNativePath(e.path().string());
        ASSERT_EQ(c.ReloadIfNewer(true), 1) << e.path();
        c.Juninbi = "令和8年12月16日";
        if (first) {
            c.AddLogLine("債権者一覧表（破産用）を作成しました。提出先：東京地方裁判所民事第20部　担当書記官あて、"
                         "追加資料の送付予定あり、家計の状況と財産目録は次回の面談で確認する。債権者一覧表（破産用）を"
                         "作成しました。提出先：東京地方裁判所民事第20部　担当書記官あて、追加資料の送付予定あり");
            first = false;
        }
        ASSERT_TRUE(c.SaveToFile()) << e.path();
    }
    auto wholeBeforeTheLast = [this] {
        CListCtrl& list = m_view->GetListCtrl();
        for (int c = 0; c + 1 < list.GetColumnCount(); ++c)
            EXPECT_GE(list.GetColumnWidth(c), m_view->ColumnTextWidth(c)) << list.GetColumnText(c);
    };
    auto widths = [this] {
        std::vector<int> out;
        CListCtrl& list = m_view->GetListCtrl();
        for (int c = 0; c < list.GetColumnCount(); ++c) out.push_back(list.GetColumnWidth(c));
        return out;
    };
    std::vector<std::vector<int>> shown, loaded;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Start(kScreens[1], start == 0);
        if (HasFatalFailure()) return;
        CUiDriver::Pump();
        shown.push_back(widths());
        wholeBeforeTheLast();
        Walk(m_frame, "restart" + std::to_string(start));
        ASSERT_TRUE(m_frame->m_debtors.LoadAllDebtors(FALSE));
        m_view->RefreshCaseRows();
        CUiDriver::Pump();
        loaded.push_back(widths());
        wholeBeforeTheLast();
        Walk(m_frame, "restart" + std::to_string(start) + "-loaded");
        Stop();
    }
    for (int start = 1; start < 3; ++start) {
        EXPECT_EQ(shown[0], shown[(size_t)start]) << "as the list first shows, start " << start;
        EXPECT_EQ(loaded[0], loaded[(size_t)start]) << "once every case is read whole, start " << start;
    }
    std::printf("%s", Report().c_str());
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " layout faults (table above)";
}

}  // namespace
