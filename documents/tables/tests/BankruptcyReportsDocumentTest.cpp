// The bankruptcy, trustee and cross-debtor tables filled into whole documents of the three kinds.
// The filled documents stay in the build folder (test-output/tables) for the office-suite check,
// which runs on its own (label "peer") and skips without an office suite.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TablesFixture.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/Paths.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/DebtorReports.h"
#include "documents/tables/TableWriters.h"
#include "model/Env.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Shared by the fixture and the peer test so that both keep their documents in one place. The
// TablesOutput test below pins that neither the current folder nor TEST_TMPDIR moves it.
fs::path TablesOutputFolder() {
    return testsupport::OutputFolder("tables");
}

// Every keyword of the bankruptcy, trustee and cross-debtor tables once.
std::vector<CString> BankruptcyReportKeywords() {
    std::vector<CString> k;
    // Each of the four prefixes is joined to each of the 22 kinds of asset, as in 債務者の破産財産の簿価現金,
    // which gives 88 keywords.
    for (const char* m : {"簿価", "評価", "拡張", "換価"})
        for (const char* w : {"現金", "預貯金", "手形小切手", "売掛金", "在庫商品", "在庫類", "貸付金", "不動産", "機械工具",
                              "什器備品", "自動車", "電話加入権", "有価証券", "敷金保証金", "保険解約返戻金", "退職金",
                              "過払金", "非上場株式", "出資金", "会員権", "その他", "総額"})
            k.push_back(CString("債務者の破産財産の") + m + w);
    for (const char* t : {"自由財産表１", "自由財産表２"}) k.push_back(CString("債務者の破産財産の") + t);
    for (const char* c : {"債権額", "総額", "一般債権", "一般債権額", "優先債権", "財団債権", "借入金", "手形小切手",
                          "買掛金", "リース債権", "一般その他", "優先その他", "労働債権額", "公租公課額", "優先労働",
                          "優先公租", "優先債権額", "財団労働", "財団公租", "財団その他", "財団債権額", "件数",
                          "一般債権数", "優先債権数", "財団債権数", "優労件数", "優公件数", "財労件数", "財公件数",
                          "労働債権数", "公租公課数", "労働財団", "労働優先", "債務超過額"})
        k.push_back(CString("債務者の破産債権の") + c);
    for (const char* t : {"総括表", "総括列挙", "リース", "公租公課", "金融機関"})
        k.push_back(CString("債務者の管財債権一覧表の") + t);
    for (const char* t : {"目録", "財産目録"}) k.push_back(CString("債務者の管財財産の") + t);
    // 一覧表の振込予定 is left out here because it needs a payment list collected beforehand; MakeAll
    // fills it through a template of its own.
    for (const char* t : {"支払予定", "当月表題", "破産処理状況", "入金一覧１"}) k.push_back(CString("一覧表の") + t);
    return k;
}

// Returns the unpacked content of the package member with exactly this name, or an empty string
// when the package does not open or has no such member. A search for unwanted text would also
// succeed on an empty string, so check for emptiness before relying on one.
std::string PackageMember(const CString& path, const char* name) {
    CZipReader r;
    if (!r.Open(path)) return std::string();
    for (size_t i = 0; i < r.Members().size(); ++i)
        if (r.Members()[i].name == name) {
            std::string c;
            r.Read((int)i, c);
            return c;
        }
    return std::string();
}

// Builds three debtors in memory, writes templates in up to three formats and fills them. The peer
// test derives from it, so both check documents made by the same steps.
class BankruptcyReportsDocumentTest : public tables_test::DocumentTest {
protected:
    void SetUp() override {
        // The base class comes first: the steps below use dir, which it provides.
        DocumentTest::SetUp();
        UserEnv().env.Shokushu = "弁護士";
        root = dir.Native();
        MakeDebtors();
        // The services keep the address of the member array, through which the cross-debtor tables
        // find the three debtors.
        services.custList = &debtors;
    }

    // Three debtors paid by plan into two accounts and one claim without an account; the first in
    // bankruptcy with its claims and its inventory.
    void MakeDebtors() {
        const char* names[] = {"破産一郎", "返済二郎", "返済三郎"};
        for (int d = 0; d < 3; ++d) {
            CCust& c = cust[d];
            c.ID = 0x100 + d;
            c.Name = names[d];
            c.StartHensaiFlag = 1;
            for (int k = 1; k <= 2; ++k) {
                CSaikens& s = tables_test::AddClaim(c, k, k == 1 ? "株式会社みずほ銀行" : "アコム株式会社");
                s.credit.shortName = k == 1 ? "みずほ" : "アコム";
                // The third debtor's second claim gets no account; the payment table must show it
                // as 振込先不明.
                if (k == 1 || d < 2) {
                    s.account.BankName = k == 1 ? "みずほ銀行" : "三菱UFJ銀行";
                    s.account.SubName = "本店";
                    s.account.Kind = "普通";
                    s.account.Number = k == 1 ? "1234567" : "7654321";
                    s.account.Meigi = "カ）サイケン";
                }
                auto* plan = new CHensaiPlan;
                plan->claimId = k;
                plan->state = CHensaiPlan::stateSettled;
                plan->remittedByOffice = 1;
                plan->startYear = 2024;
                plan->startMonth = 1;
                // The amounts differ by claim and debtor, so a mixed-up row shows: the second
                // debtor pays 10,000 × 2 + 1,000 × 1 = 21,000 yen a month on claim 2. Twelve
                // months from January 2024 take in the June date used by MakeAll.
                for (int m = 0; m < 12; ++m) plan->monthAmounts.Add(10000 * k + 1000 * d);
                c.PlanList.Add(plan);
                CItem& item = tables_test::AddItem(c, k, "借入", 300000 * k);
                // The two claims get different classes and subjects, so that they do not fall
                // under the same heading.
                item.claimClass = k == 2 ? 0 : 1;
                item.subject = k == 2 ? 3 : 1;
                item.kindText = "住民税";
            }
            debtors.Add(&c);
        }
        // The inventory has to be built before its entries 0 and 2 are addressed by index.
        CStockItem2::BuildNewInventory(cust[0].stockItems);
        cust[0].stockItems[0]->appraisedValue.amount = 30000;
        cust[0].stockItems[0]->bookValue.amount = 30000;
        // The ampersand is special in XML and the braces are special in RTF, so this name shows
        // whether both writers escape cell text. The peer test looks for it unchanged in the
        // converted text.
        cust[0].stockItems[2]->name = "普通預金 & {定期}";
        cust[0].stockItems[2]->bookValue.amount = 120000;
        cust[0].stockItems[2]->appraisedValue.amount = 100000;
        cust[0].SetStage(4);
    }

    // Fills template name (already in the template folder) for the first debtor, copies the filled
    // document to test-output/tables/<output> and returns its path.
    CString Fill(const std::string& name, const std::string& output, CCust* c) {
        return CString(FillAndKeep("t.TXT", name, c, TablesOutputFolder() / output).c_str());
    }
    // Writes the same keywords as base.rtf, base.docx and base.xlsx into the template folder. The
    // fatal assertions need a function returning void, and a failure leaves this function but not
    // its caller.
    void WriteTemplates(const std::string& base, const std::vector<CString>& keywords) {
        WriteBytes((root / "T" / (base + ".rtf")).string(), AllKeywordsRtf(keywords).str());
        ASSERT_TRUE(WritePackage(host.templateFolder + "/" + base.c_str() + ".docx", AllKeywordsDocx(keywords)));
        ASSERT_TRUE(WritePackage(host.templateFolder + "/" + base.c_str() + ".xlsx", AllKeywordsXlsx(keywords)));
    }
    // Makes test-output/tables/bankruptcy-reports.{rtf,docx} and payments.{rtf,docx,xlsx}.
    std::vector<CString> MakeAll() {
        // The order is fixed, since the tests pick documents by index: 0 and 1 are the bankruptcy
        // reports in RTF and DOCX, 2 to 4 the payments in RTF, DOCX and XLSX.
        std::vector<CString> made;
        WriteTemplates("bankruptcy", BankruptcyReportKeywords());
        for (const char* ext : {"rtf", "docx"})
            made.push_back(Fill(std::string("bankruptcy.") + ext, std::string("bankruptcy-reports.") + ext, &cust[0]));
        WriteTemplates("payments", {CString("一覧表の振込予定")});
        // Filling a document uses up the payment list, so it is collected anew for each format:
        // three debtors with two claims give 6 entries before the fill and 0 after it.
        for (const char* ext : {"rtf", "docx", "xlsx"}) {
            engine.SetDocumentDate(CDate(2024, 6, 10));
            CollectMonthlyRemittances(engine, "すべて");
            EXPECT_EQ(engine.GetPaymentList().GetSize(), 6) << ext;
            // No debtor is passed, as this table runs across debtors and takes its rows from the
            // collected list.
            made.push_back(Fill(std::string("payments.") + ext, std::string("payments.") + ext, nullptr));
            EXPECT_EQ(engine.GetPaymentList().GetSize(), 0) << ext;
        }
        return made;
    }

    fs::path root;
    // debtors holds pointers into cust. Members are destroyed in reverse order, so the pointer
    // array goes before the debtors it refers to.
    CCust cust[3];
    CCustPtrArray debtors;
};

// The filled documents stay in the build tree wherever the run was started, never in the folder
// it was started from (the source tree, say).
TEST(TablesOutput, StaysInTheBuildTreeWhereverTheRunStarted) {
    TempFolder elsewhere;
    // The test program lies one folder below the build folder, so two steps up from its own path
    // lead there without using the current folder.
    const fs::path build = fs::canonical("/proc/self/exe").parent_path().parent_path();
    const fs::path before = fs::current_path();
    const char* tmp = std::getenv("TEST_TMPDIR");
    // The value is copied because the pointer from getenv may no longer hold once setenv or
    // unsetenv has run.
    const std::string saved = tmp ? tmp : "";
    fs::current_path(elsewhere.Native());
    unsetenv("TEST_TMPDIR");
    const fs::path folder = TablesOutputFolder();
    setenv("TEST_TMPDIR", "/tmp/a-folder-of-ones-own", 1);
    const fs::path chosen = TablesOutputFolder();
    // A variable that was unset is removed again rather than set to an empty text, so later tests
    // in this process find the environment as it was.
    if (tmp) setenv("TEST_TMPDIR", saved.c_str(), 1);
    else unsetenv("TEST_TMPDIR");
    // Back to the old folder before the comparisons and before elsewhere goes out of scope.
    fs::current_path(before);
    EXPECT_EQ(folder, build / "test-output" / "tables");
    EXPECT_EQ(chosen, build / "test-output" / "tables");
}

TEST_F(BankruptcyReportsDocumentTest, NoKeywordLeftAndNoRtfInsidePackages) {
    const std::vector<CString> made = MakeAll();
    ASSERT_EQ(made.size(), 5u);
    const std::string rtf = ReadBytes(ToNativePath(made[0]));
    // The keyword is searched for in its RTF-escaped form, as the template holds it; the plain
    // Japanese text would not be found even if the keyword were still there.
    for (const CString& k : BankruptcyReportKeywords())
        EXPECT_EQ(rtf.find(RtfEscape(CString(kKeywordOpen) + k + kKeywordClose).str()), std::string::npos)
            << CodePage::ToUtf8(k);
    EXPECT_NE(rtf.find("\\trowd"), std::string::npos);
    struct Package {
        size_t index;
        const char* part;
    } packages[] = {{1, "word/document.xml"}, {3, "word/document.xml"}, {4, "xl/worksheets/sheet1.xml"}};
    for (const Package& p : packages) {
        const std::string xml = PackageMember(made[p.index], p.part);
        // Without this the three searches below would pass on a member that could not be read.
        ASSERT_FALSE(xml.empty()) << p.index;
        EXPECT_EQ(xml.find("\\trowd"), std::string::npos) << p.index;
        EXPECT_EQ(xml.find("\\cell"), std::string::npos) << p.index;
        EXPECT_EQ(xml.find("\\page"), std::string::npos) << p.index;
    }
    EXPECT_NE(PackageMember(made[1], "word/document.xml").find("<w:tbl>"), std::string::npos);
    EXPECT_NE(PackageMember(made[3], "word/document.xml").find(CodePage::ToUtf8("返済三郎")), std::string::npos);
}

// The office suite reads the filled documents: no keyword left, the remittances in place; the
// trustee's summary inventory is rendered as a picture. Runs on its own (label "peer").
class BankruptcyReportsPeerTest : public BankruptcyReportsDocumentTest {};

TEST_F(BankruptcyReportsPeerTest, OfficeSuiteReadsTheTables) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the filled tables are not opened. "
                        "Install libreoffice-writer and libreoffice-calc.";
    const std::vector<CString> made = MakeAll();
    ASSERT_EQ(made.size(), 5u);
    const std::string out = (root / "out").string();
    const std::string open = CodePage::ToUtf8(kKeywordOpen), close = CodePage::ToUtf8(kKeywordClose);
    // files keeps the order of made, while texts and books group the same paths by the filter they
    // need, so the suite is called once for each group.
    std::vector<std::string> files, texts, books;
    for (const CString& m : made) {
        files.push_back(ToNativePath(m));
        (fs::path(files.back()).extension() == ".xlsx" ? books : texts).push_back(files.back());
    }
    const std::vector<std::string> textsOut = ConvertWithOfficeSuite(office, texts, "txt:Text (encoded):UTF8", out);
    const std::vector<std::string> booksOut =
        ConvertWithOfficeSuite(office, books, "csv:Text - txt - csv (StarCalc):44,34,76", out);
    ASSERT_EQ(textsOut.size(), texts.size());
    ASSERT_EQ(booksOut.size(), books.size());
    // The two counters join the results back to files: documents 0 to 3 take the text results in
    // turn, document 4 the first workbook result. This relies on a conversion returning its
    // results in the order given.
    size_t nextText = 0, nextBook = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        const bool book = fs::path(file).extension() == ".xlsx";
        const std::string converted = book ? booksOut[nextBook++] : textsOut[nextText++];
        const std::string text = ReadBytes(converted);
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find("\\trowd"), std::string::npos) << file;
        EXPECT_EQ(text.find("\\cell"), std::string::npos) << file;
        // The first two documents are the bankruptcy reports, the other three the payments.
        if (i < 2) {
            for (const CString& k : BankruptcyReportKeywords())
                EXPECT_EQ(text.find(open + CodePage::ToUtf8(k) + close), std::string::npos)
                    << file << " " << CodePage::ToUtf8(k);
            EXPECT_NE(text.find(CodePage::ToUtf8("普通預金 & {定期}")), std::string::npos) << file;
        } else {
            EXPECT_EQ(text.find(CodePage::ToUtf8("一覧表の振込予定")), std::string::npos) << file;
            EXPECT_NE(text.find(CodePage::ToUtf8("返済二郎")), std::string::npos) << file;
            EXPECT_NE(text.find(CodePage::ToUtf8("振込先不明")), std::string::npos) << file;
        }
        // Overwriting lets a repeated run replace the texts kept by the last one.
        fs::copy_file(converted, TablesOutputFolder() / (fs::path(file).filename().string() + (book ? ".csv" : ".txt")),
                      fs::copy_options::overwrite_existing);
    }

    // The trustee's summary inventory as a picture.
    WriteBytes((root / "T" / "inventory.rtf").string(),
               AllKeywordsRtf({CString("債務者の管財財産の目録")}).str());
    const std::string doc = ToNativePath(Fill("inventory.rtf", "tables-trustee-inventory.rtf", &cust[0]));
    // The office suite prints it to PDF; the poppler tools make the picture.
    ASSERT_EQ(ConvertWithOfficeSuite(office, {doc}, "pdf", out).size(), 1u);
    // The suite names the PDF after the document, so this name must follow the one given to Fill
    // above.
    const fs::path pdf = fs::path(out) / "tables-trustee-inventory.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string pdftoppm = FindProgramOnPath({"pdftoppm"});
    // The document checks above have already run at this point; a missing pdftoppm leaves out the
    // picture alone.
    if (pdftoppm.empty()) GTEST_SKIP() << "No pdftoppm (poppler-utils): the inventory is not rendered as a picture.";
    const fs::path shots = fs::canonical("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(shots);
    // With -singlefile pdftoppm writes one page without a page number and adds .png itself, so the
    // path is given without an extension.
    ASSERT_TRUE(RunProgram({pdftoppm, "-png", "-r", "80", "-singlefile", pdf.string(),
                            (shots / "tables-trustee-inventory").string()},
                           true));
    EXPECT_TRUE(fs::exists(shots / "tables-trustee-inventory.png"));
}

}  // namespace
