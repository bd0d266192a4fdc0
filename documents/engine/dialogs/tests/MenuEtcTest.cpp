// Workflow 6 "その他": the tab host, the page of every template and the page of the documents made
// for the debtor, on a fake workflow menu.
#include "DialogFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "common/EraDate.h"
#include "common/PathUtil.h"
#include "core/DesktopOpen.h"
#include "core/File.h"
#include "gui/LongWork.h"
#include "gui/MiniFrame.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "core/HttpGet.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "testing/DialogWalk.h"
#include "testing/HttpFileServer.h"
#include "testing/UiInput.h"
#include "model/HensaiPlan.h"

namespace {

// Drives the その他 host and its two pages with simulated clicks, keys and answered dialogs, then
// checks the case data, the case log and the files on disk. A test prepares the fake menu, the
// records, the templates and the fetch hook first and calls OpenHost afterwards, because the
// opening tab and the lists are settled while the host is created. Answers to message boxes and
// modal dialogs are queued before the click that raises them, since that click returns after the
// dialogs have closed. The template registered here is the one SetUp creates the menu window from.
const bool s_menuTemplate = AfxRegisterDialogTemplate(CDialogTemplate(60187, "業務メニュー", 600, 360));

// Stands in for the workflow menu: the tests write its plain fields and the host reads them back
// through the interface. Set request, initialising and tab before the host is created, as they
// decide which page opens.
class FakeMenu : public IWorkflowMenu {
public:
    CCust* cust = nullptr;
    bool request = false, initialising = true;
    int tab = 0;
    // Collects the key codes handed over by the pages, in order, so a test can tell which keys
    // were forwarded and which were kept back.
    std::vector<WPARAM> keys;
    CDialog window;
    CCust* GetCase() const override { return cust; }
    bool IsReadOnly() const override { return false; }
    bool IsInitialising() const override { return initialising; }
    bool HasOpenAtRequest() const override { return request; }
    int OpenAtTab() const override { return tab; }
    // Answers TRUE for whatever arrives, so a page that forwards a key sees it as handled; the
    // filtering of keys is therefore the page's work, not the menu's.
    BOOL HandleFunctionKey(MSG* msg) override {
        keys.push_back(msg->wParam);
        return TRUE;
    }
    CWnd* MenuWindow() override { return &window; }
};

class MenuEtcTest : public DialogTest {
protected:
    // The base SetUp comes first because cust and session belong to it. The case must be in the
    // menu before OpenHost runs, since the host reaches the case through the menu.
    void SetUp() override {
        DialogTest::SetUp();
        (void)s_menuTemplate;
        menu.cust = &cust;
        ASSERT_TRUE(menu.window.Create(60187, nullptr));
        menu.window.MoveWindow(0, 0, 960, 600);
    }
    // The order matters: the host is a child of the menu window and holds references to the menu
    // and the session, so it goes first, then the window, then what the base fixture owns.
    void TearDown() override {
        host.reset();
        menu.window.DestroyWindow();
        DialogTest::TearDown();
    }
    // Builds a new host from the current state of the menu. When a host already exists, the new
    // one is constructed before the assignment destroys the old one, so a test that opens several
    // in turn resets the host in between.
    CMenuEtc& OpenHost() {
        host = std::make_unique<CMenuEtc>(menu, *session);
        EXPECT_TRUE(host->Create(CMenuEtc::IDD, &menu.window));
        host->MoveWindow(0, 0, 960, 600);
        host->ShowWindow(SW_SHOW);
        return *host;
    }
    // Dereferences the cast without a check, so the page of documents must be the current one: set
    // request to true and tab to 1 before OpenHost, with initialising left at its default.
    CMenuEtcDoc& DocPage() { return *dynamic_cast<CMenuEtcDoc*>(host->CurrentPage()); }
    // The counterpart of DocPage for tab 0, which a host opens on when the menu makes no request.
    CMenuEtcFilter& FilterPage() { return *dynamic_cast<CMenuEtcFilter*>(host->CurrentPage()); }
    // Adds a record to the case and, unless onDisk is false, a one-byte file of the same name in
    // the case's folder. Passing false gives a record with no file of its own, or a second record
    // for a file that an earlier call wrote.
    void AddRecord(const char* file, const char* title, CDate date, bool onDisk = true) {
        auto* b = new CBunsho;
        b->fileName = file;
        b->title = title;
        b->madeOn = date;
        cust.documentsMade.Add(b);
        if (onDisk) {
            std::filesystem::create_directories(dir / "DOC/00001234");
            WriteBytes(dir / ("DOC/00001234/" + CodePage::ToUtf8(CString(file))), "x");
        }
    }
    // Copies the titles in the order of the case's array, which is not the order of the grid: row
    // 1 of the grid is the last element.
    std::vector<CString> Titles() {
        std::vector<CString> out;
        for (INT_PTR i = 0; i < cust.documentsMade.GetSize(); ++i) out.push_back(cust.documentsMade[i]->title);
        return out;
    }

    FakeMenu menu;
    std::unique_ptr<CMenuEtc> host;
};

// The requested tab counts only when the menu both has a request and is still initialising. With
// tab 1, {false, true} and {true, false} both give page 378 on tab 0, while {true, true} gives
// page 377 on tab 1.
TEST_F(MenuEtcTest, HostOpensTheRequestedTabAndSwitchesPages) {
    struct Case {
        bool request, initialising;
        int tab, page;
    } cases[] = {{false, true, 1, 378}, {true, true, 1, 377}, {true, false, 1, 378}, {true, true, 0, 378}};
    for (const Case& c : cases) {
        menu.request = c.request;
        menu.initialising = c.initialising;
        menu.tab = c.tab;
        CMenuEtc& h = OpenHost();
        ASSERT_NE(h.CurrentPage(), nullptr);
        EXPECT_EQ((int)h.CurrentPage()->GetTemplateId(), c.page);
        EXPECT_EQ(h.CurrentTab(), c.page == 377 ? 1 : 0);
        // Destroys this host before the next case constructs its own, so two hosts never share the
        // menu window.
        host.reset();
    }
    // The last case left initialising true and tab 0, so this host starts on the first page and
    // the tab clicks below have to change the page.
    menu.request = false;
    CMenuEtc& h = OpenHost();
    CDialogDriver d(h);
    CDialog* first = h.CurrentPage();
    d.SelectTab(CMenuEtc::IDC_TAB, 1);
    EXPECT_EQ(h.CurrentTab(), 1);
    EXPECT_NE(dynamic_cast<CMenuEtcDoc*>(h.CurrentPage()), nullptr);
    d.SelectTab(CMenuEtc::IDC_TAB, 0);
    EXPECT_NE(dynamic_cast<CMenuEtcFilter*>(h.CurrentPage()), nullptr);
    (void)first;
    // F1 to F8 pressed on a page reach the workflow menu; other keys do not.
    MSG f3{nullptr, WM_KEYDOWN, VK_F3, 0}, enter{nullptr, WM_KEYDOWN, VK_RETURN, 0};
    // The page must report F3 as consumed. The result for Enter is not checked, only that it never
    // reaches the menu: keys holds VK_F3 alone.
    EXPECT_TRUE(h.CurrentPage()->PreTranslateMessage(&f3));
    h.CurrentPage()->PreTranslateMessage(&enter);
    EXPECT_EQ(menu.keys, (std::vector<WPARAM>{VK_F3}));
}

// The first field of a definition line is the category, then come the title, the file and the
// description. The lines for a.TXT and c.TXT share 申立書類, so the four files yield two categories,
// and choosing that one lists two documents.
TEST_F(MenuEtcTest, OtherDocumentsGroupsByCategoryAndMakesTheChosenOne) {
    Document("a.TXT", "申立書類,申立書,a.rtf,申立書の説明");
    Document("b.TXT", "連絡,お知らせ,b.rtf,お知らせの説明,0,0");
    Document("c.TXT", "申立書類,陳述書,c.rtf,陳述書の説明,0,0,0");
    // Three fields are too few for a document, so 壊れた must not appear as a category; a.TXT shows
    // that four are enough.
    Template("d.TXT", "壊れた,三つだけ,d.rtf\r\n");
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    CDialogDriver d(p);
    std::vector<CString> categories;
    for (int i = 0; i < p.m_categoryList.GetCount(); ++i) categories.push_back(p.m_categoryList.GetText(i));
    // Sorted because the test makes no claim about the order of the category list; the selections
    // below look up their positions by text for the same reason.
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (std::vector<CString>{"申立書類", "連絡"}));
    EXPECT_EQ(d.Text(CMenuEtcDoc::IDC_STATUS), "書類の分野を選択してください");
    // Creating stays disabled until a document is chosen. The status line leads through the steps:
    // choose a category, choose a document, then read that document's description.
    EXPECT_FALSE(d.IsEnabled(CMenuEtcDoc::IDC_CREATE));
    int category = p.m_categoryList.FindStringExact(-1, "申立書類");
    d.Select(CMenuEtcDoc::IDC_CATEGORIES, category);
    EXPECT_EQ(p.m_documentList.GetCount(), 2);
    EXPECT_EQ(d.Text(CMenuEtcDoc::IDC_STATUS), "右側の一覧から作成する書類を選択してください");
    int doc = p.m_documentList.FindStringExact(-1, "陳述書");
    d.Select(CMenuEtcDoc::IDC_DOCUMENTS, doc);
    EXPECT_EQ(d.Text(CMenuEtcDoc::IDC_STATUS), "陳述書の説明");
    EXPECT_TRUE(d.IsEnabled(CMenuEtcDoc::IDC_CREATE));
    d.Click(CMenuEtcDoc::IDC_CREATE);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(GetFileNameWithExt(opened[0]), "c.rtf");
    EXPECT_NE(cust.caseLog.Find("陳述書を作成しました"), -1) << cust.caseLog;
    ASSERT_EQ(cust.documentsMade.GetSize(), 1);
}

// The mode decides which claims are offered as addressees. No candidate gives a message box, a
// single one is used without asking, and several open the selection dialog. The claims' flags are
// the input, and the opened files, the log and the boxes are the outcome.
TEST_F(MenuEtcTest, CreditorModesPickTheirCandidates) {
    // In the mode 2 cases a claim with the court bit is a candidate unless the flagged bit is set
    // too: {0, court, court | flagged} leaves just the second claim. The values 0x30000000 and
    // 0x60000000 both contain the court bit, so the last case has three candidates.
    const DWORD court = 0x20000000, flagged = 0x8000000;
    struct Case {
        const char* name;
        int mode;
        std::vector<DWORD> flags;          // per claim
        std::vector<int> choose;           // positions chosen in dialog 160; empty: no dialog expected
        std::vector<CString> listed;       // names the dialog lists
        std::vector<CString> logNames;     // addressees logged
        std::vector<CString> boxes;
    } cases[] = {
        {"mode 1 lists every claim, an individual by name", 1, {0, 0, 0}, {1}, {"アコム", "鈴木一郎", "プロミス"},
         {"鈴木一郎"}, {}},
        {"mode 2 without a court creditor", 2, {0, 0, 0}, {}, {}, {},
         {"「状況」タブで、調停を行う債権者の裁判所と事件名を選択してください"}},
        {"mode 2 with one candidate makes it at once", 2, {0, court, court | flagged}, {}, {}, {"鈴木一郎"}, {}},
        {"mode 3 lists company names", 3, {court | flagged, court | flagged, 0x60000000 | flagged}, {1},
         {"アコム", "個人", "プロミス"}, {"鈴木一郎"}, {}},
        {"mode 2 picks the second of three", 2, {0x30000000, court, 0x60000000}, {1},
         {"アコム", "鈴木一郎", "プロミス"}, {"鈴木一郎"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        opened.clear();
        cust.caseLog.Empty();
        // Overwrites the flags of the fixture's claims, so nothing carries over from the case
        // before. Each case gives three values, and the list must hold at least that many claims.
        for (size_t i = 0; i < c.flags.size(); ++i) cust.CreditList[(INT_PTR)i]->flags = c.flags[i];
        CString header;
        // The mode is the seventh field of the definition line. It is also set on the CDocSub
        // below, so both sources agree.
        header.Format("分野,通知書,m.rtf,説明,0,0,%d", c.mode);
        Document("m.TXT", header);
        // A dialog is announced only where one is expected; the other cases must finish without
        // it.
        if (!c.choose.empty()) {
            Ui().OnDialog(CSelectCredit::IDD, [&](CDialogDriver& d) {
                auto& dlg = static_cast<CSelectCredit&>(d.Dialog());
                std::vector<CString> listed;
                for (int i = 0; i < dlg.m_list.GetCount(); ++i) listed.push_back(dlg.m_list.GetText(i));
                EXPECT_EQ(listed, c.listed);
                // Positions count from 0, so {1} picks the second line. In mode 3 that line reads
                // 個人, the company name, while the log still names the addressee 鈴木一郎.
                for (int pos : c.choose) dlg.m_list.SetSel(pos);
                d.Click(IDOK);
            });
        }
        CDocSub doc;
        doc.documentName = "通知書";
        doc.definitionFile = "m.TXT";
        doc.selectMode = (BYTE)c.mode;
        // Called directly, without host or page, so the case depends on the mode and the claims
        // alone.
        CreateOtherDocument(session->engine, &cust, doc);
        // One document is opened per logged addressee, which makes it zero when there was no
        // candidate.
        EXPECT_EQ(opened.size(), c.logNames.size());
        for (const CString& n : c.logNames) EXPECT_NE(cust.caseLog.Find(n + "宛てに通知書を作成しました"), -1) << cust.caseLog;
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

// The five records and one extra file cover the cases of synchronising: three records for a.rtf,
// one whose file is gone, one dated 1980 and one file without a record. Three records must remain,
// and the later steps sort, annotate and delete those same three.
TEST_F(MenuEtcTest, FolderPageSynchronisesSortsAndDeletes) {
    AddRecord("a.rtf", "受任通知", CDate(2024, 5, 1));
    AddRecord("a.rtf", "重複1", CDate(2024, 5, 2), false);
    AddRecord("a.rtf", "重複2", CDate(2024, 5, 3), false);
    AddRecord("gone.rtf", "消えた書類", CDate(2024, 6, 1), false);
    AddRecord("b.docx", "債権者一覧", CDate(1980, 1, 1));
    WriteBytes(dir / "DOC/00001234/hand.pdf", "pdf");
    OpenHost();
    CMenuEtcFilter& page = FilterPage();
    EXPECT_EQ(page.m_grid.GetItemCount(), 5);
    // Row 1 shows the last record.
    page.m_grid.SetRow(1);
    page.m_grid.SetCol(1);
    EXPECT_EQ(page.m_grid.GetText(), "債権者一覧");
    CDialogDriver d(page);
    d.Click(CMenuEtcFilter::IDC_SYNC);
    std::vector<CString> titles = Titles();
    // hand.pdf gains a record titled 不明, gone.rtf loses its record, and of the three for a.rtf the
    // first one survives with its title 受任通知.
    std::vector<CString> expected = {"不明", "債権者一覧", "受任通知"};
    std::sort(titles.begin(), titles.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(titles, expected);
    // The record for b.docx started with a date in 1980, so this fails if synchronising leaves
    // that date as it was.
    for (INT_PTR i = 0; i < cust.documentsMade.GetSize(); ++i) EXPECT_GT(cust.documentsMade[i]->madeOn.year, 1980);
    EXPECT_TRUE(cust.IsModified());

    // Header clicks: descending first, then ascending.
    cust.documentsMade[0]->title = "イ";
    cust.documentsMade[1]->title = "ア";
    cust.documentsMade[2]->title = "ウ";
    // Column 1 holds the title. The column is set before the header message is sent, because the
    // handler has to find out from the grid which column was clicked. SendMessage returns after
    // the handler, so the new order can be read at once.
    page.m_grid.SetSelCol(1);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_HEADER, 0);
    page.m_grid.SetRow(1);
    page.m_grid.SetCol(1);
    EXPECT_EQ(page.m_grid.GetText(), "ウ");
    page.m_grid.SetSelCol(1);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_HEADER, 0);
    page.m_grid.SetRow(1);
    page.m_grid.SetCol(1);
    EXPECT_EQ(page.m_grid.GetText(), "ア");

    // Remark through the context menu.
    Ui().AnswerPopupMenu(CMenuEtcFilter::IDC_NOTE);
    Ui().OnDialog(161, [](CDialogDriver& b) {
        b.SetText(1084, "原本は郵送済み");
        b.Click(IDOK);
    });
    page.m_grid.SetSelRow(1);
    page.SendMessage(WM_COMMAND, IDC_FLXGRID_RCLICK, 0);
    // Grid row 1 is the last element of the array, so this is the record that was right-clicked.
    // Storing the remark must also bring its version to 2.
    CBunsho* first = cust.documentsMade[cust.documentsMade.GetSize() - 1];
    EXPECT_EQ(first->note, "原本は郵送済み");
    EXPECT_EQ(first->version, 2);

    // Two rows chosen, No for one of them.
    page.m_grid.SetItemState(-1, 0, LVIS_SELECTED);
    page.m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    page.m_grid.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // The names are copied before the deletion, while both records still exist. Item 0 is the last
    // element and item 1 the one before it; the questions come in that order, so No keeps the
    // first and Yes deletes the second.
    CString keep = cust.documentsMade[cust.documentsMade.GetSize() - 1]->fileName;
    CString drop = cust.documentsMade[cust.documentsMade.GetSize() - 2]->fileName;
    Ui().AnswerMessageBox(IDNO);
    Ui().AnswerMessageBox(IDYES);
    EXPECT_TRUE(Shot(&menu.window, "menuetc-folder.png"));
    d.Click(CMenuEtcFilter::IDC_DELETE);
    EXPECT_EQ(cust.documentsMade.GetSize(), 2);
    EXPECT_TRUE(PathExists(dir.Path("DOC/00001234/") + keep));
    EXPECT_FALSE(PathExists(dir.Path("DOC/00001234/") + drop));
    EXPECT_NE(cust.caseLog.Find(CString("書類'") + drop + "'を削除しました"), -1);
}

// Refused names leave the dialog open and the case unchanged, an accepted one closes it. The
// accepted name comes last because each round expects 00001234 as the current folder, which would
// no longer hold after a change.
TEST_F(MenuEtcTest, FolderNameSettingMovesTheFolder) {
    std::filesystem::create_directories(dir / "DOC/00001234");
    std::filesystem::create_directories(dir / ("DOC/" + CodePage::ToUtf8("使用中")));
    // A plain file blocks a name just as a folder does, with the same message.
    WriteBytes(dir / ("DOC/" + CodePage::ToUtf8("書類一覧")), "a file, not a folder");
    OpenHost();
    CDialogDriver d(FilterPage());
    struct Case {
        const char* name;
        const char* box;
        const char* folder;
        bool refusedInBox;  // told in the dialog, which stays open on the name typed
    } cases[] = {{"使用中", "同じ名前のファイルまたはフォルダが既に存在します。", "", true},
                 {"書類一覧", "同じ名前のファイルまたはフォルダが既に存在します。", "", true},
                 {"a/b", "フォルダ名には、\\ / : などの記号は使えません。", "", true},
                 {"a:b", "フォルダ名には、\\ / : などの記号は使えません。", "", true},
                 // A name holding ".." is one the case would not read its documents from.
                 {"a..b", "フォルダ名には、\\ / : などの記号は使えません。", "", true},
                 {"山田太郎", "変更しました", "山田太郎", false}};
    for (const Case& c : cases) {
        Ui().Reset();
        Ui().OnDialog(CUserDocFolderDlg::IDD, [&](CDialogDriver& f) {
            EXPECT_EQ(f.Caption(), "この債務者の書類を保存するフォルダ名の設定");
            EXPECT_EQ(f.Text(CUserDocFolderDlg::IDC_CURRENT), "00001234");
            f.SetText(CUserDocFolderDlg::IDC_NEW, c.name);
            f.Click(IDOK);
            EXPECT_EQ(f.Dialog().IsEnded(), !c.refusedInBox) << c.name;
            if (!f.Dialog().IsEnded()) {
                EXPECT_EQ(f.Text(CUserDocFolderDlg::IDC_NEW), CString(c.name));
                // A refused dialog must be ended here, or the modal loop started by the click on
                // the setting would not return.
                f.End(IDCANCEL);
            }
        });
        d.Click(CMenuEtcFilter::IDC_SETTING);
        EXPECT_EQ(Boxes(), std::vector<CString>{c.box});
        // The name stays empty until a change succeeds, even though the dialog shows 00001234 as
        // the current folder.
        EXPECT_EQ(cust.docFolderName, c.folder);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / ("DOC/" + CodePage::ToUtf8("山田太郎"))));
    EXPECT_NE(cust.caseLog.Find("書類の保存先フォルダ名を変更しました"), -1);
}

// Runs the download over HTTP against a local folder: the catalogue is fetched, a row is chosen,
// its file arrives in the template folder and the page lists the new category without being
// reopened.
TEST_F(MenuEtcTest, DownloadFetchesTemplatesAndListsThem) {
    if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is missing: no test web server";
    TempFolder web;
    std::filesystem::create_directories(web / "velto4/shorui");
    WriteBytes(web / "velto4/shorui.csv", CString("闘う書式,fight.TXT,闘う書式,,全国,2024/01/01,,4,,\r\n"
                                                  "他の画面,other.TXT,破産/破産書類作成,委任状,全国,2024/01/01,,4,,\r\n")
                                              .str());
    WriteBytes(web / "velto4/shorui/fight.TXT", CString("闘う書式,反論書,fight.rtf,反論の説明,0,0,0\r\n").str());
    HttpFileServer server(web.Native());
    // Maps the path the page asks for onto the test server, so the folder layout under web must
    // match those paths, such as /velto4/shorui/fight.TXT.
    session->fetchVerified = [&](const char* path, std::string& bytes, const std::function<bool()>&) {
        HttpGetRequest r;
        r.url = server.Url(path);
        HttpGetResult result;
        return HttpGetToString(r, bytes, result);
    };
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    EXPECT_EQ(p.m_categoryList.GetCount(), 0);
    Ui().OnDialog(CDownloadable::IDD, [](CDialogDriver& d) {
        auto& list = static_cast<CDownloadable&>(d.Dialog());
        // Opened on the screen 闘う書式 with no button: the rows without a button.
        EXPECT_EQ(list.m_strScreenFilter, "闘う書式");
        // The catalogue has two rows, but the one for 破産/破産書類作成 belongs to another screen and is
        // filtered out.
        ASSERT_EQ(list.m_grid.GetItemCount(), 1);
        list.m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        d.Click(IDOK);
    });
    CDialogDriver(p).Click(CMenuEtcDoc::IDC_DOWNLOAD);
    EXPECT_TRUE(PathExists(session->host.templateFolder + "/fight.TXT"));
    ASSERT_EQ(p.m_categoryList.GetCount(), 1);
    EXPECT_EQ(p.m_categoryList.GetText(0), "闘う書式");
    EXPECT_TRUE(Boxes().empty());
}

// The catalogue and its files are fetched under the long work guard: the window of the fetch is
// the work's own, and the page that asked takes no input until the fetch ends.
TEST_F(MenuEtcTest, TheCatalogueFetchRunsAsLongWork) {
    std::vector<std::string> seen;
    // The state is recorded from inside the hook because the window of the fetch and the disabled
    // page exist only while the work runs; the click below returns when both are over.
    session->fetchVerified = [&](const char* path, std::string& bytes, const std::function<bool()>&) {
        CWnd* shown = CLongWork::ShownWindow();
        CString caption;
        if (shown) shown->GetWindowText(caption);
        CWnd* page = &DocPage();
        seen.push_back(std::string(path) + (CLongWork::Running() ? " guarded " : " open ") + caption.GetString() +
                       (page->IsWindowEnabled() ? " page enabled" : " page disabled"));
        bytes = std::string(path).ends_with(".csv")
                    ? CString("闘う書式,fight.TXT,闘う書式,,全国,2024/01/01,,4,,\r\n").str()
                    : CString("闘う書式,反論書,fight.rtf,反論の説明,0,0,0\r\n").str();
        return true;
    };
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    Ui().OnDialog(CDownloadable::IDD, [](CDialogDriver& d) {
        auto& list = static_cast<CDownloadable&>(d.Dialog());
        ASSERT_EQ(list.m_grid.GetItemCount(), 1);
        list.m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        d.Click(IDOK);
    });
    CDialogDriver(p).Click(CMenuEtcDoc::IDC_DOWNLOAD);
    // The order of the entries matters too: the catalogue comes first, and the file follows once
    // its row has been chosen.
    EXPECT_EQ(seen, (std::vector<std::string>{"/velto4/shorui.csv guarded 追加・変更された書式の確認 page disabled",
                                              "/velto4/shorui/fight.TXT guarded 追加・変更された書式の確認 page disabled"}));
    EXPECT_FALSE(CLongWork::Running());
    EXPECT_TRUE(p.IsWindowEnabled());
    EXPECT_TRUE(PathExists(session->host.templateFolder + "/fight.TXT"));
}

// The fetch's window stops it like any long work's: 中止, Esc or the close box answered Yes while
// the catalogue or a file arrives, or just as it had arrived. Nothing of the stopped fetch is
// written, nothing is said to have failed, and the page takes input again.
TEST_F(MenuEtcTest, TheCatalogueFetchStopsWithNothingWritten) {
    const std::vector<std::pair<const char*, std::function<void(CWnd&)>>> stops = {
        {"中止", [](CWnd& w) { CDialogDriver(static_cast<CDialog&>(w)).Click(CConnectShorui::IDC_STOP); }},
        {"Esc", [](CWnd& w) { UiInput::Key(&w, VK_ESCAPE); }},
        {"the close box, Yes",
         [](CWnd& w) {
             // The answer is queued before the close, as closing asks for confirmation.
             Ui().AnswerMessageBox(IDYES);
             UiInput::CloseByDesktop(&w);
         }},
    };
    const CString catalogue = "闘う書式,fight.TXT,闘う書式,,全国,2024/01/01,,4,,\r\n";
    const CString file = "闘う書式,反論書,fight.rtf,反論の説明,0,0,0\r\n";
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    const std::string catalogueFile = dir / "OTHER/shorui.csv";
    for (const char* stoppedAt : {"/velto4/shorui.csv", "/velto4/shorui/fight.TXT"}) {
        for (bool arrived : {false, true}) {
            for (const auto& [how, stop] : stops) {
                SCOPED_TRACE(std::string(how) + " at " + stoppedAt + (arrived ? ", arrived" : ", arriving"));
                Ui().Reset();
                std::filesystem::remove(dir / "TEMPLATE/fight.TXT");
                // The catalogue of an earlier fetch, which a stopped fetch leaves as it was.
                WriteBytes(catalogueFile, "old");
                // Installed anew each round because it captures that round's loop variables by
                // reference. Paths other than the stopping point succeed, which lets the second
                // path be reached through a complete catalogue.
                session->fetchVerified = [&](const char* path, std::string& bytes, const std::function<bool()>& goOn) {
                    bytes = std::string(path).ends_with(".csv") ? catalogue.str() : file.str();
                    if (std::string(path) != stoppedAt) return true;
                    CWnd* window = CLongWork::ShownWindow();
                    EXPECT_NE(window, nullptr);
                    if (window) stop(*window);
                    // A transfer asks whether to go on between its pieces.
                    const bool goesOn = goOn && goOn();
                    EXPECT_FALSE(goesOn);
                    // With arrived true the hook reports success although the stop came, so the
                    // caller has to notice the stop by itself and discard the bytes.
                    return arrived || goesOn;
                };
                // A stopped catalogue offers no list to choose from.
                if (!std::string(stoppedAt).ends_with(".csv"))
                    Ui().OnDialog(CDownloadable::IDD, [](CDialogDriver& d) {
                        auto& list = static_cast<CDownloadable&>(d.Dialog());
                        list.m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                        d.Click(IDOK);
                    });
                CDialogDriver(p).Click(CMenuEtcDoc::IDC_DOWNLOAD);
                // Fails if a queued answer or dialog went unused, for example when the close box
                // did not ask its question.
                Ui().ExpectNoLeftovers();
                EXPECT_FALSE(CLongWork::Running());
                EXPECT_TRUE(p.IsWindowEnabled());
                EXPECT_FALSE(PathExists(session->host.templateFolder + "/fight.TXT"));
                // Compared only when the catalogue itself was stopped; in the other rounds a new
                // catalogue had arrived in full before the file was asked for.
                if (std::string(stoppedAt).ends_with(".csv")) {
                    EXPECT_EQ(ReadBytes(catalogueFile), "old");
                }
                // The question about stopping is the one box allowed. Rounds that raise no box
                // pass as well.
                for (const CString& box : Boxes()) EXPECT_EQ(box, "処理を中止しますか？");
            }
        }
    }
}

// 中止 clicked while the last piece is checked (no piece arrives after it to ask whether to go on):
// the stop still comes before anything is written, and the catalogue or the file is not used.
TEST_F(MenuEtcTest, AStopClickedWhileTheSignatureIsCheckedWritesNothing) {
    const CString catalogue = "闘う書式,fight.TXT,闘う書式,,全国,2024/01/01,,4,,\r\n";
    const CString file = "闘う書式,反論書,fight.rtf,反論の説明,0,0,0\r\n";
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    const std::string catalogueFile = dir / "OTHER/shorui.csv";
    for (const char* stoppedAt : {"/velto4/shorui.csv", "/velto4/shorui/fight.TXT"}) {
        SCOPED_TRACE(stoppedAt);
        Ui().Reset();
        std::filesystem::remove(dir / "TEMPLATE/fight.TXT");
        WriteBytes(catalogueFile, "old");
        session->fetchVerified = [&](const char* path, std::string& bytes, const std::function<bool()>&) {
            bytes = std::string(path).ends_with(".csv") ? catalogue.str() : file.str();
            CWnd* window = std::string(path) == stoppedAt ? CLongWork::ShownWindow() : nullptr;
            // Posted, not sent: the click waits in the queue while the hook returns success
            // without asking goOn. The stop therefore takes effect only if the caller handles
            // pending messages before it uses the bytes.
            if (window) window->PostMessage(WM_COMMAND, MAKEWPARAM(CConnectShorui::IDC_STOP, BN_CLICKED), 0);
            return true;
        };
        if (!std::string(stoppedAt).ends_with(".csv"))
            Ui().OnDialog(CDownloadable::IDD, [](CDialogDriver& d) {
                static_cast<CDownloadable&>(d.Dialog()).m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                d.Click(IDOK);
            });
        CDialogDriver(p).Click(CMenuEtcDoc::IDC_DOWNLOAD);
        // Delivers whatever is still queued, so that a late click cannot spill into the next round
        // or past the checks.
        CUiDriver::Pump();
        Ui().ExpectNoLeftovers();
        EXPECT_FALSE(PathExists(session->host.templateFolder + "/fight.TXT"));
        if (std::string(stoppedAt).ends_with(".csv")) {
            EXPECT_EQ(ReadBytes(catalogueFile), "old");
        }
        EXPECT_TRUE(Boxes().empty());
    }
}

TEST_F(MenuEtcTest, SampleTemplatesListedOnTheOtherDocumentsPage) {
    const char* source = getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The folder is set in both the session and the services, before OpenHost, because the page
    // reads its templates as it opens.
    session->host.templateFolder = FromNativePath(std::string(source) + "/data/TEMPLATE");
    services.templateFolder = session->host.templateFolder;
    menu.request = true;
    menu.tab = 1;
    OpenHost();
    CMenuEtcDoc& p = DocPage();
    CDialogDriver d(p);
    EXPECT_GT(p.m_categoryList.GetCount(), 3);
    int category = p.m_categoryList.FindStringExact(-1, "共通処理");
    // FindStringExact gives -1 when the category is absent, so this stops the test before a
    // meaningless position is selected.
    ASSERT_GE(category, 0);
    d.Select(CMenuEtcDoc::IDC_CATEGORIES, category);
    d.Select(CMenuEtcDoc::IDC_DOCUMENTS, 0);
    EXPECT_TRUE(Shot(&menu.window, "menuetc.png"));
}

}  // namespace

// The list of documents made, on the page as the case window shows it on a 1366×768 screen: the
// name and the file name of each document show whole while the remark column has room to give
// (a 任意整理用 and a 破産用 document must not read alike), on opening, after a refill and after
// the window grows.
TEST_F(MenuEtcTest, MadeDocumentsShowTheirNamesWholeWhileTheRemarksHaveRoom) {
    // The first two names differ only near their end, so a column that cuts them off would make
    // the two documents look the same.
    AddRecord("共通処理_書類作成_受任通知（個人）_任意整理用.rtf", "受任通知（個人） 任意整理用", CDate(2026, 12, 1));
    AddRecord("共通処理_書類作成_受任通知（個人）_破産用.rtf", "受任通知（個人） 破産用", CDate(2026, 12, 2));
    AddRecord("破産_破産書類作成_委任状_破産用.rtf", "委任状 破産用", CDate(2026, 12, 3));
    menu.window.MoveWindow(0, 0, 1330, 660);
    OpenHost();
    const RECT work{0, 0, 1366, 728};
    // The width shrinks and then returns to 1290, so the columns are checked after opening, after
    // narrowing and after growing again. Pumping lets the resize take effect before the layout is
    // walked.
    for (int width : {1290, 1100, 1290}) {
        SCOPED_TRACE(width);
        host->MoveWindow(0, 0, width, 560);
        CUiDriver::Pump();
        std::vector<CLayoutFault> faults = DialogWalk::WalkWindow(&menu.window, work);
        EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
        if (width == 1100) {
            // A refill of the list keeps them whole.
            CDialogDriver(FilterPage()).Click(CMenuEtcFilter::IDC_REFRESH);
            faults = DialogWalk::WalkWindow(&menu.window, work);
            EXPECT_TRUE(faults.empty()) << DialogWalk::FaultTable(faults);
        }
    }
    EXPECT_TRUE(Shot(&menu.window, "menuetc-made-1366.png"));
}

// Reading every template (the list of その他の書類 as its page opens, the list 書類の追加 offers)
// is long work on a large or far folder: the case window takes nothing while it runs, its close
// box and Alt+F4 among them, and the list is whole afterwards.
TEST_F(MenuEtcTest, TheTemplateScansHoldTheCaseWindowWhileTheyRun) {
    // All 40 lines share the category 共通処理 and differ in title, for example 書類07 with t7.rtf in
    // t7.TXT. A whole scan therefore gives one category with 40 documents.
    for (int i = 0; i < 40; ++i)
        WriteBytes(dir / ("TEMPLATE/t" + std::to_string(i) + ".TXT"),
                   CString::Printf("共通処理,書類%02d,t%d.rtf,説明,0,0,0\r\n", i, i).str());
    const std::vector<std::pair<const char*, std::function<void()>>> scans = {
        {"その他の書類's list",
         [&] {
             menu.request = true;
             menu.tab = 1;
             OpenHost();
             EXPECT_EQ(DocPage().m_categories.size(), 1u);
             if (!DocPage().m_categories.empty()) {
                 EXPECT_EQ(DocPage().m_categories[0]->documents.size(), 40u);
             }
             // Closes the host so the next round opens it again and repeats the scan.
             host.reset();
         }},
        {"書類の追加's list",
         [&] {
             CSearchDoc dlg(*session, &menu.window);
             dlg.m_screen = "共通処理/書類作成";
             // None of the templates carries this title, yet the dialog is expected to list all
             // 40.
             dlg.m_titles = "辞任通知";
             dlg.m_patterns = "*.TXT";
             Ui().OnDialog(CSearchDoc::IDD, [&](CDialogDriver& d) {
                 EXPECT_EQ(dlg.m_list.GetCount(), 40);
                 d.End(IDCANCEL);
             });
             dlg.DoModal();
         }},
    };
    const std::vector<std::pair<const char*, std::function<void(CWnd&)>>> acts = {
        {"the close box", [](CWnd& w) { UiInput::CloseByDesktop(&w); }},
        {"Alt+F4", [](CWnd& w) { w.SendMessage(WM_SYSCOMMAND, SC_CLOSE); }},
    };
    for (const auto& [scan, run] : scans) {
        for (const auto& [how, act] : acts) {
            SCOPED_TRACE(std::string(scan) + " x " + how);
            Ui().Reset();
            bool acted = false, held = false;
            // Runs at the scan's first handling of events, the moment a user's close could get in.
            // The guard is read before the close is tried, and pumping afterwards delivers a close
            // that was merely posted while the scan is still under way.
            CLongWork::OnFirstPumpForTest([&, act = act] {
                acted = true;
                held = CLongWork::Holds(&menu.window);
                act(menu.window);
                CUiDriver::Pump();
            });
            run();
            // The callback refers to acted and held, which end with this round, so it must be
            // removed before they do.
            CLongWork::OnFirstPumpForTest(nullptr);
            // Handles anything the scan held back, so a close that was delayed instead of dropped
            // shows up in the checks below.
            CUiDriver::Pump();
            EXPECT_TRUE(acted) << "the scan let no event through";
            EXPECT_TRUE(held);
            EXPECT_FALSE(CLongWork::Running());
            // Stops the whole test, since the remaining rounds need this same window.
            ASSERT_NE(menu.window.GetSafeHwnd(), nullptr) << "the case window closed in the middle of the scan";
            EXPECT_TRUE(menu.window.IsWindowEnabled());
            Ui().ExpectNoLeftovers();
        }
    }
}
