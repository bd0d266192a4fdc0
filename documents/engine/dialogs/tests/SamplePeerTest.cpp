// A sample of data/TEMPLATE made through workflow 6 and opened by the office suite (converted
// headless to text and to a picture); skipped with a message without one.
#include "DialogFixture.h"

#include <map>

#include "core/DesktopOpen.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "testing/OfficePeer.h"

namespace {

// The whole route of one sample: the scan finds its definition file, a handler answers the
// creditor dialog, the document is made, and the office suite turns it into text that is searched
// for filled values and leftover keywords.
TEST_F(DialogTest, SamplePeerAcceptanceNoticeOpensInTheOfficeSuite) {
    std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the sample is not opened. Install libreoffice-writer.";
    const char* source = getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The sample's two files, as the office keeps them.
    for (const char* ext : {".TXT", ".rtf"}) {
        // The name is converted to UTF-8 for the file system; the extension is plain ASCII, the
        // same in both encodings, so it can be added afterwards.
        std::string name = CodePage::ToUtf8("共通処理_書類作成_受任通知（個人）_破産用") + ext;
        std::filesystem::copy_file(std::string(source) + "/data/TEMPLATE/" + name, dir / ("TEMPLATE/" + name));
    }
    UserEnv().env.Name = "弁護士　佐藤花子";
    cust.Address1 = "東京都千代田区霞が関1-1";
    cust.CreditList[0]->credit.address1 = "東京都港区芝浦1-2-3";

    // The test holds these pointers until DeleteCategories, so the document taken from
    // categories[0] has to be used before that call.
    std::vector<CDocMain*> categories = ScanTemplateCategories(session->host.templateFolder);
    ASSERT_EQ(categories.size(), 1u);
    ASSERT_EQ(categories[0]->documents.size(), 1u);
    // Registered before the document is made, since the dialog comes up inside that call and needs
    // an answer ready. The cast holds because the handler is keyed by the dialog's own IDD.
    CUiDriver::Instance().OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
        static_cast<CSelectCredit&>(d.Dialog()).m_list.SetSel(0);
        d.Click(IDOK);
    });
    EXPECT_EQ(CreateOtherDocument(session->engine, &cust, *categories[0]->documents[0]), CReplaceDoc::createMade);
    DeleteCategories(categories);
    ASSERT_EQ(opened.size(), 1u);

    std::string file = ToNativePath(opened[0]), out = dir / "out";
    const std::vector<std::string> made = ConvertWithOfficeSuite(office, {file}, "txt:Text (encoded):UTF8", out);
    ASSERT_EQ(made.size(), 1u);
    std::string text = ReadBytes(made[0]);
    // Creditor and user keywords fill once their keyword families land; they must not stay as keywords.
    for (const char* value : {"山田太郎", "東京都千代田区霞が関1-1", "受任通知（個人）（破産用）"})
        EXPECT_NE(text.find(CodePage::ToUtf8(value)), std::string::npos) << value << "\n" << text;
    for (const char* keyword : {"債務者の氏名", "債権者の会社名", "日付の今日"})
        EXPECT_EQ(text.find(CodePage::ToUtf8(keyword)), std::string::npos) << keyword;
    // The page as the office suite draws it (through PDF), for the eye.
    const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, {file}, "pdf", out);
    ASSERT_EQ(pdf.size(), 1u);
    std::string pdftoppm = FindProgramOnPath({"pdftoppm"});
    // The picture is an extra: without pdftoppm the test ends here with its text checks already
    // done.
    if (pdftoppm.empty()) return;
    std::string png = ToNativePath(CUiDriver::ScreenshotPath("sample-rendered"));
    EXPECT_TRUE(RunProgram({pdftoppm, "-png", "-r", "60", "-singlefile", pdf[0], png}, true));
}

TEST_F(DialogTest, SamplePeerWordAndExcelSamplesOpenInTheOfficeSuite) {
    std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the samples are not opened. Install "
                        "libreoffice-writer and libreoffice-calc.";
    const char* source = getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    session->host.templateFolder = FromNativePath(std::string(source) + "/data/TEMPLATE");
    // Three definitions share two conversions: the list goes to text, both 取引履歴 samples go through
    // the same CSV string, so the office suite is called twice instead of three times.
    struct Case {
        const char* definition;
        const char* to;
    } cases[] = {{"見本_債権者一覧表.TXT", "txt:Text (encoded):UTF8"},
                 {"見本_取引履歴.TXT", "csv:Text - txt - csv (StarCalc):44,34,76"},
                 {"見本_取引履歴マクロ.TXT", "csv:Text - txt - csv (StarCalc):44,34,76"}};
    // Made first, then opened with one start of the office suite per conversion.
    std::map<std::string, std::vector<std::string>> byConversion;
    std::vector<std::string> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        // Emptied per case, so that a size of 1 and opened[0] speak of this case's document.
        opened.clear();
        CDocSub doc;
        doc.definitionFile = c.definition;
        doc.documentName = "見本";
        // Find gives -1 when the name lacks 取引履歴: 見本_債権者一覧表.TXT gets mode 0 and no dialog handler,
        // the other two get mode 1 and a handler each.
        doc.selectMode = CString(c.definition).Find("取引履歴") >= 0 ? 1 : 0;
        if (doc.selectMode)
            CUiDriver::Instance().OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
                static_cast<CSelectCredit&>(d.Dialog()).m_list.SetSel(0);
                d.Click(IDOK);
            });
        ASSERT_EQ(CreateOtherDocument(session->engine, &cust, doc), CReplaceDoc::createMade);
        ASSERT_EQ(opened.size(), 1u);
        made.push_back(ToNativePath(opened[0]));
        byConversion[c.to].push_back(made.back());
    }
    std::map<std::string, std::string> converted;
    // The map runs in the order of the conversion strings, not of the cases, so results are filed
    // under the path of the made document to be found again below.
    for (const auto& [to, files] : byConversion) {
        const std::vector<std::string> out = ConvertWithOfficeSuite(office, files, to, dir / "out");
        ASSERT_EQ(out.size(), files.size()) << to;
        // Pairs by position: this relies on the outputs coming back in the order of the inputs,
        // and the size check above keeps out[k] in range.
        for (size_t k = 0; k < files.size(); ++k) converted[files[k]] = out[k];
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].definition);
        std::string text = ReadBytes(converted[made[i]]);
        EXPECT_NE(text.find(CodePage::ToUtf8("山田太郎")), std::string::npos) << text;
        EXPECT_EQ(text.find(CodePage::ToUtf8("債務者の氏名")), std::string::npos) << text;
    }
}

}  // namespace
