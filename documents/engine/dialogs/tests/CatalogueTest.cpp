// The template catalogue against a web server started on 127.0.0.1, and the document search.
#include "DialogFixture.h"

#include <fstream>

#include "core/File.h"
#include "core/HttpGet.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "testing/HttpFileServer.h"

namespace {

// Runs the session's downloads against a local web server whose root is a temporary folder. Tests
// put files there with Publish and Catalogue, and read back through Requests what the server was
// asked for.
class CatalogueTest : public DialogTest {
protected:
    // The base set-up comes first, as it creates the session whose hooks are replaced below.
    void SetUp() override {
        DialogTest::SetUp();
        // GTEST_SKIP returns from SetUp, so the hooks stay unset and the test body does not run.
        if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is missing: no test web server";
        std::filesystem::create_directories(web / "velto4/shorui");
        server = std::make_unique<HttpFileServer>(web.Native());
        // The hooks capture this and use server; the base TearDown resets the session before the
        // server member is destroyed.
        session->fetchVerified = [this](const char* path, std::string& bytes, const std::function<bool()>&) {
            HttpGetRequest r;
            r.url = server->Url(path);
            HttpGetResult result;
            if (!HttpGetToString(r, bytes, result)) return false;
            // The test's trust rule: a file whose text says it was tampered with fails the check.
            return bytes.find("TAMPERED") == std::string::npos;
        };
        session->serverUrl = [this](const char* path) { return CString(server->Url(path)); };
    }
    void Publish(const char* name, const std::string& bytes) { WriteBytes(web / ("velto4/shorui/" + std::string(name)), bytes); }
    void Catalogue(const CString& text) { WriteBytes(web / "velto4/shorui.csv", text.str()); }
    std::string Requests() { return ReadBytes(web / "requests.log"); }

    // Declared before server, so the folder is destroyed after the server that serves it.
    TempFolder web;
    std::unique_ptr<HttpFileServer> server;
};

// The blank line stands after 書類B, so 書類C is not read and two rows remain. The quoted remark of
// 書類A holds a comma, which splits it; its first part then loses the one quote it has. 書類B has four
// fields, and its missing ones read as empty.
TEST(CatalogueFile, RowsEndAtTheFirstEmptyLineAndLoseOneQuotePair) {
    TempFolder dir;
    WriteBytes(dir / "c.csv", CString("\"書類A\",a.TXT,共通処理/書類作成,辞任通知,全国,2024/01/01,,4.1,,\"備考, 続き\"\r\n"
                                      "書類B,b.TXT,その他,全て\r\n\r\n書類C,c.TXT,その他,全て\r\n")
                                  .str());
    std::vector<CKouho*> rows;
    ASSERT_TRUE(ReadCatalogue(dir.Path("c.csv"), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->documentName, "書類A");
    EXPECT_EQ(rows[0]->version, "4.1");
    EXPECT_EQ(rows[0]->remark, "備考");  // a comma always splits; one quote goes
    EXPECT_EQ(rows[1]->button, "全て");
    EXPECT_EQ(rows[1]->remark, "");
    // The rows are handed over as plain pointers, and the test deletes them.
    for (CKouho* k : rows) delete k;
    EXPECT_FALSE(ReadCatalogue(dir.Path("none.csv"), rows));
}

// Folder separators of both kinds, a drive prefix, a bare parent folder and the empty name are
// refused. C:a.TXT shows that a colon is enough without any separator, and 受任通知.rtf that Japanese
// names pass.
TEST(CatalogueFile, FileNamesStayInsideTheTemplateFolder) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"a.TXT", true}, {"受任通知.rtf", true}, {"../a.TXT", false}, {"..", false},
                 {"C:a.TXT", false}, {"sub\\a.TXT", false}, {"/etc/passwd", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(IsCatalogueFileName(c.name), c.ok) << c.name;
}

TEST_F(CatalogueTest, MissingDefinitionDownloadsTheChosenFiles) {
    session->assign.Add(new CGenItem("共通処理/書類作成", "辞任通知", "辞任", "jinin.TXT", "*.TXT", 0));
    // No assignment names it: nothing is asked of the server.
    EXPECT_FALSE(DownloadDocumentList(*session, "other.TXT"));
    EXPECT_EQ(Requests(), "");

    // Four rows, the third for another screen, so the list shows three: row 0 is jinin.TXT, row 1
    // jinin.rtf and row 2 fake.rtf. The row numbers of the cases below count in this shortened
    // list and not in the catalogue.
    Catalogue("辞任通知,jinin.TXT,共通処理/書類作成,辞任通知,全国,2024/04/01,,4,,定義\r\n"
              "辞任通知の雛型,jinin.rtf,共通処理/書類作成,辞任通知,全国,2024/04/01,,4,,雛型\r\n"
              "別の画面,x.TXT,破産/破産書類作成,委任状,全国,2024/04/01,,4,,\r\n"
              "偽物,fake.rtf,共通処理/書類作成,辞任通知,全国,2024/04/01,,4,,\r\n");
    Publish("jinin.TXT", "共通処理,辞任通知,jinin.rtf,x\r\n");
    Publish("jinin.rtf", "{\\rtf1 }");
    Publish("fake.rtf", "TAMPERED");
    // Rows 0 and 2 fetch jinin.TXT and then fail on fake.rtf, which gives false and one message.
    // Rows 0 and 1 both arrive, without a message.
    struct Case {
        const char* name;
        std::vector<int> rows;  // list rows chosen
        bool result;
        std::vector<CString> boxes;
        bool rtfArrives;
    } cases[] = {
        {"a tampered second file stops the download", {0, 2}, false, {"ダウンロードに失敗しました"}, false},
        {"both files", {0, 1}, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ui().Reset();
        // Files left by the case before would satisfy the PathExists checks, so each case starts
        // without them.
        std::filesystem::remove(dir / "TEMPLATE/jinin.TXT");
        std::filesystem::remove(dir / "TEMPLATE/jinin.rtf");
        // The handler has to be set before DownloadDocumentList, which does not return until the
        // dialog it shows has ended.
        Ui().OnDialog(CDownloadable::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "ダウンロード可能な書類の一覧");
            auto& list = static_cast<CDownloadable&>(d.Dialog());
            // Only the rows of the assignment's screen and button were given.
            EXPECT_EQ(list.m_arrItems.size(), 3u);
            EXPECT_EQ(list.m_grid.GetItemCount(), 3);
            if (c.rtfArrives) {
                EXPECT_TRUE(Shot(&d.Dialog(), "downloadable.png"));
            }
            for (int r : c.rows) list.m_grid.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
            d.Click(IDOK);
        });
        EXPECT_EQ(DownloadDocumentList(*session, "jinin.TXT"), c.result);
        EXPECT_EQ(Boxes(), c.boxes);
        // Files are stored one by one: a later failure does not take back an earlier file.
        EXPECT_TRUE(PathExists(session->host.templateFolder + "/jinin.TXT"));  // the first file stays
        EXPECT_EQ(PathExists(session->host.templateFolder + "/jinin.rtf"), c.rtfArrives);
        // A file that fails the check is not written, in neither case.
        EXPECT_FALSE(PathExists(session->host.templateFolder + "/fake.rtf"));
    }
    EXPECT_NE(Requests().find("GET /velto4/shorui.csv"), std::string::npos);
}

// Nothing was published, so the server has no catalogue to give. The fetch returns false and shows
// exactly one message.
TEST_F(CatalogueTest, CatalogueFailuresAreReported) {
    // No catalogue on the server.
    std::vector<CKouho*> rows;
    EXPECT_FALSE(FetchCatalogue(*session, nullptr, rows));
    EXPECT_EQ(Boxes(), (std::vector<CString>{"情報の取得に失敗しました。"}));
}

TEST_F(CatalogueTest, ListFiltersByScreenAndButton) {
    // Items are numbered from 0 in this order, A to E. A and E have an empty button, B has 全て; E
    // names a file as its preview, D a web address and A nothing.
    Catalogue("A,a.TXT,闘う書式,,全国,1,,4,,\r\nB,b.TXT,闘う書式,全て,全国,1,,4,,\r\nC,c.TXT,独自の画面,x,全国,1,,4,,\r\n"
              "D,d.TXT,その他,全て,全国,1,,4,https://example.jp/d.html,\r\nE,e.TXT,闘う書式,,全国,1,,4,e.pdf,\r\n");
    std::vector<CKouho*> rows;
    ASSERT_TRUE(FetchCatalogue(*session, nullptr, rows));
    CDownloadable dlg(*session);
    dlg.m_arrItems = rows;
    dlg.m_strScreenFilter = "闘う書式";
    Ui().OnDialog(CDownloadable::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(dlg.m_grid.GetItemCount(), 2);  // A and E: an empty button
        // Grid rows and items differ once a filter applies: row 0 is item 0 (A) and row 1 is item
        // 4 (E), which RowToItem translates.
        EXPECT_EQ(dlg.RowToItem(1), 4);
        Ui().AnswerMessageBox(IDOK);
        d.DoubleClickRow(CDownloadable::IDC_LIST, 0);  // A has no preview
        d.DoubleClickRow(CDownloadable::IDC_LIST, 1);  // E's preview is a file on the server
        // With the button 全て only B is left of this screen.
        d.Select(CDownloadable::IDC_BUTTON, 0);       // 全て
        EXPECT_EQ(dlg.m_grid.GetItemCount(), 1);
        d.Select(CDownloadable::IDC_SCREEN, 25);      // その他: screens outside the table
        EXPECT_EQ(dlg.m_grid.GetItemCount(), 1);
        // The one row left is C, whose screen is 独自の画面; D, which names その他 itself, is not listed.
        EXPECT_EQ(dlg.RowToItem(0), 2);
        // OK without a selection shows a message and keeps the dialog open, so it takes the cancel
        // below to end it.
        d.Click(IDOK);  // nothing selected
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"プレビューは現在用意されていません", "選択されていません"}));
    // Only E reached the opener, as an address in the server's document folder; A ended in the
    // message box.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], CString(server->Url("/velto4/shorui/e.pdf")));
}

TEST_F(CatalogueTest, SearchOffersUnassignedFullDefinitionsAndAssignsTheChoice) {
    Template("full.TXT", "共通処理,完全な書類,full.rtf,説明,0,0,1\r\n");
    Template("six.TXT", "共通処理,六項目,six.rtf,説明,0,0\r\n");
    Template("used.TXT", "共通処理,割当済み,used.rtf,説明,0,0,0\r\n");
    Template("long.TXT", "とても長い分類名の書類とても長い分類名,長い,long.rtf,説明,0,0,0\r\n");
    // Two assignments share the screen and button of the search, and a third has another button.
    // The new one must therefore land at position 2, before FAX送付状 and not at the end.
    session->assign.Add(new CGenItem("共通処理/書類作成", "辞任通知", "割当済み", "used.TXT", "*.TXT", 0));
    session->assign.Add(new CGenItem("共通処理/書類作成", "辞任通知", "二つ目", "second.TXT", "*.TXT", 0));
    session->assign.Add(new CGenItem("共通処理/書類作成", "FAX送付状", "別", "fax.TXT", "*.TXT", 0));
    CSearchDoc dlg(*session);
    dlg.m_screen = "共通処理/書類作成";
    dlg.m_titles = "辞任通知|辞任";
    dlg.m_patterns = "*.TXT";
    Ui().OnDialog(CSearchDoc::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "書類の追加");
        ASSERT_EQ(dlg.m_list.GetCount(), 1);
        EXPECT_EQ(dlg.m_list.GetText(0), "完全な書類 (full.TXT)");
        EXPECT_TRUE(Shot(&d.Dialog(), "searchdoc.png"));
        dlg.m_list.SetCurSel(-1);
        d.Click(IDOK);
        EXPECT_FALSE(d.Dialog().IsEnded());
        d.Select(CSearchDoc::IDC_LIST, 0);
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Boxes(), (std::vector<CString>{"選択されていません。"}));
    ASSERT_EQ(session->assign.GetSize(), 4);
    // Right after the run of the same screen and button.
    const CGenItem* g = session->assign.GetAt(2);
    EXPECT_EQ(g->displayName, "完全な書類");
    // The first of the titles 辞任通知|辞任 becomes the button.
    EXPECT_EQ(g->button, "辞任通知");
    EXPECT_EQ(g->definitionFile, "full.TXT");
    EXPECT_EQ(g->note, "説明");
    // A second list loaded from the files shows that the choice was saved and not only added in
    // memory.
    CAssignList reread(session->host);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetSize(), 4);
}

// A Word file gets a new definition beside it, and a definition with seven fields is taken as it
// is. One with three fields adds nothing and leaves the dialog open. The display name comes from
// the file name: standard, not the header's 標準.
TEST_F(CatalogueTest, NamedFilesBecomeAssignments) {
    Template("X.docx", "zip");
    Template("standard.TXT", "共通処理,標準,s.rtf,説明,0,0,1\r\n");
    Template("short.TXT", "共通処理,短い,s.rtf\r\n");
    struct Case {
        const char* file;
        bool ends;
        const char* name;
        const char* definition;
    } cases[] = {{"X.docx", true, "X", "X.txt"}, {"standard.TXT", true, "standard", "standard.TXT"},
                 {"short.TXT", false, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The session is shared by the cases, so the assignment of the one before has to go.
        session->assign.Clear();
        CSearchDoc dlg(*session);
        dlg.m_screen = "共通処理/書類作成";
        dlg.m_titles = "辞任通知";
        dlg.m_patterns = "*.TXT";
        Ui().AnswerFileDialog(session->host.templateFolder + "/" + c.file);
        Ui().OnDialog(CSearchDoc::IDD, [&](CDialogDriver& d) {
            d.Click(CSearchDoc::IDC_NAMED);
            // Only the refused file leaves the dialog open; without this cancel DoModal would not
            // return.
            if (!d.Dialog().IsEnded()) d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), c.ends ? IDOK : IDCANCEL);
        if (!c.ends) {
            EXPECT_EQ(session->assign.GetSize(), 0);
            continue;
        }
        ASSERT_EQ(session->assign.GetSize(), 1);
        EXPECT_EQ(session->assign.GetAt(0)->displayName, c.name);
        EXPECT_EQ(session->assign.GetAt(0)->definitionFile, c.definition);
    }
    // The new definition has all seven fields, with X as document name and as description and
    // X.docx as template.
    EXPECT_EQ(CString(ReadTemplate("X.txt")), "共通処理,X,X.docx,X,0,0,0\r\n");
}

TEST_F(CatalogueTest, SearchDownloadEndsWithItsCode) {
    Catalogue("新書式,new.TXT,共通処理/書類作成,辞任通知,全国,1,,4,,\r\n");
    Publish("new.TXT", "共通処理,新書式,new.rtf,x,0,0,0\r\n");
    CSearchDoc dlg(*session);
    dlg.m_screen = "共通処理/書類作成";
    dlg.m_titles = "辞任通知";
    dlg.m_patterns = "*.TXT";
    Ui().OnDialog(CSearchDoc::IDD, [&](CDialogDriver& d) {
        // The inner handler is set before the click, because the click runs the download list
        // inside the search dialog.
        Ui().OnDialog(CDownloadable::IDD, [](CDialogDriver& l) {
            static_cast<CDownloadable&>(l.Dialog()).m_grid.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
            l.Click(IDOK);
        });
        d.Click(CSearchDoc::IDC_DOWNLOAD);
    });
    // No button is pressed after the download: the search ends by itself, with the code that
    // CSelectDoc::OnNew accepts next to IDOK.
    EXPECT_EQ(dlg.DoModal(), CSearchDoc::IDC_DOWNLOAD);
    EXPECT_TRUE(PathExists(session->host.templateFolder + "/new.TXT"));
}

}  // namespace
