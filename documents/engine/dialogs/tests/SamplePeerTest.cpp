// A sample of data/TEMPLATE made through workflow 6 and opened by the office suite (converted
// headless to text and to a picture); skipped with a message without one.
#include "DialogFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/DesktopOpen.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "documents/engine/dialogs/SelectCredit.h"

namespace {

bool Convert(const std::string& office, const std::string& file, const std::string& to, const std::string& outDir,
             const std::string& profile) {
    return RunProgram({office, "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", to, "--outdir",
                       outDir, file},
                      true);
}

TEST_F(DialogTest, SamplePeerAcceptanceNoticeOpensInTheOfficeSuite) {
    std::string office = FindProgramOnPath({"soffice", "libreoffice"});
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the sample is not opened. Install libreoffice-writer-nogui.";
    const char* source = getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    // The sample's two files, as the office keeps them.
    for (const char* ext : {".TXT", ".rtf"}) {
        std::string name = CodePage::ToUtf8("共通処理_書類作成_受任通知（個人）_破産用") + ext;
        std::filesystem::copy_file(std::string(source) + "/data/TEMPLATE/" + name, dir / ("TEMPLATE/" + name));
    }
    UserEnv().env.Name = "弁護士　佐藤花子";
    cust.Address1 = "東京都千代田区霞が関1-1";
    cust.CreditList[0]->credit.address1 = "東京都港区芝浦1-2-3";

    std::vector<CDocMain*> categories = ScanTemplateCategories(session->host.templateFolder);
    ASSERT_EQ(categories.size(), 1u);
    ASSERT_EQ(categories[0]->documents.size(), 1u);
    CUiDriver::Instance().OnDialog(CSelectCredit::IDD, [](CDialogDriver& d) {
        static_cast<CSelectCredit&>(d.Dialog()).m_list.SetSel(0);
        d.Click(IDOK);
    });
    EXPECT_EQ(CreateOtherDocument(session->engine, &cust, *categories[0]->documents[0]), CReplaceDoc::createMade);
    DeleteCategories(categories);
    ASSERT_EQ(opened.size(), 1u);

    std::string file = ToNativePath(opened[0]), out = dir / "out", profile = dir / "profile";
    ASSERT_TRUE(Convert(office, file, "txt:Text (encoded):UTF8", out, profile));
    std::string base = std::filesystem::path(file).stem().string();
    std::string text = ReadBytes(out + "/" + base + ".txt");
    // Creditor and user keywords fill once their keyword families land; they must not stay as keywords.
    for (const char* value : {"山田太郎", "東京都千代田区霞が関1-1", "受任通知（個人）（破産用）"})
        EXPECT_NE(text.find(CodePage::ToUtf8(value)), std::string::npos) << value << "\n" << text;
    for (const char* keyword : {"債務者の氏名", "債権者の会社名", "日付の今日"})
        EXPECT_EQ(text.find(CodePage::ToUtf8(keyword)), std::string::npos) << keyword;
    // The page as the office suite draws it (through PDF), for the eye.
    ASSERT_TRUE(Convert(office, file, "pdf", out, profile));
    std::string pdftoppm = FindProgramOnPath({"pdftoppm"});
    if (pdftoppm.empty()) return;
    std::string png = ToNativePath(CUiDriver::ScreenshotPath("sample-rendered"));
    EXPECT_TRUE(RunProgram({pdftoppm, "-png", "-r", "60", "-singlefile", out + "/" + base + ".pdf", png}, true));
}

}  // namespace
