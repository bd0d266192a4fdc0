// The office suite reads the settlement and rehabilitation tables: a template holding each of their
// table keywords once, filled in RTF and DOCX for a small case; the filled documents stay in the
// build folder (test-output/tables), and the disposable-income sheet is rendered to
// bin/screenshots/tables-disposable-income.png. Runs on its own (label "peer").
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/AllKeywordsTemplate.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/tests/TablesFixture.h"
#include "documents/tables/TableWriters.h"
#include "model/AppServices.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/HensaiPlan.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/Saikens.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each test fills a generated template for one invented debtor's case, has an installed office
// suite convert the result, and checks what that program read. The fixture rebuilds the case
// before each test. A test writes its template into the host's template folder, Fill runs the
// engine and keeps the document, and ConvertWithOfficeSuite turns it into text, HTML, CSV or PDF
// in the temporary folder. Without an office suite the tests skip. The names listed here lack the
// prefix 債務者の, which the first test adds before building its templates.
const char* const kTableKeywords[] = {
    "和解案一覧表１", "和解案一覧表２", "和解案一覧表３", "和解案一覧表４", "弁済案一覧表１", "家計状況",
    "家計収支１", "家計収支２", "可処分所得表", "可処分所得１", "可処分所得２", "可処分所得５", "可処分所得３",
    "可処分所得４", "可処分所得６", "再生返済一覧", "再生返済詳細４", "再生返済詳細５", "再生返済詳細Ａ", "再生返済詳細８",
    "再生返済詳細１", "再生返済詳細７", "再生返済詳細２", "再生返済詳細３", "再生返済詳細６", "再生返済詳細９",
    "再生振込先一覧", "再生返済表", "再生債権一覧表", "別除権付債権一覧",
};

fs::path OutputFolder() {
    return testsupport::OutputFolder("tables");
}

class SettlementRehabPeerTest : public tables_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UserEnv().env.Name = "弁護　一郎";
        MakeCase();
    }

    // Builds three family members and three creditors. A creditor's records sit in four lists
    // (creditor, settlement plan, rehabilitation claim, repayment schedule) and are joined by the
    // same claimId, so a creditor added here needs its id in each of them.
    void MakeCase() {
        cust.Name = "再生　太郎";
        CResche& r = cust.Reschedule;
        r.Moushitate = CDate(2024, 5, 10);
        r.startYear = 2024;
        r.startMonth = 7;
        r.IncomeTwoYear = 8000000;
        r.IncomeTax = 300000;
        r.CityTax = 400000;
        r.InsureTax = 900000;
        // The yearly figures agree with each other: (8,000,000 - 300,000 - 400,000 - 900,000) / 2
        // = 3,200,000, and less the 2,900,000 of costs that leaves 300,000 payable. Change them
        // together.
        r.RealIncome = 3200000;
        r.TotalCost = 2900000;
        r.Payable = 300000;
        const char* const names[] = {"再生　太郎", "再生　花子", "再生　一郎"};
        // k = 0, 1, 2 gives the debtor, wife and eldest son, born 1980, 1992 and 2004. Just the
        // son lives apart, which is why the form 3 test expects two people in the household and
        // one outside it.
        for (int k = 0; k < 3; ++k) {
            auto* p = new CPerson;
            p->Name = names[k];
            p->Relation = k == 0 ? "本人" : k == 1 ? "妻" : "長男";
            p->Birthday = CDate(1980 + 12 * k, 4, 2);
            p->Bekkyo = k == 2;
            p->Address = k == 2 ? "大阪府堺市1-1" : "大阪府大阪市北区1-1";
            p->Pref = "大阪府";
            p->City = "大阪市";
            p->Kubun = 1;
            p->CostPerson = 500000;
            p->CostFamily = 300000;
            p->YachinInLaw = 600000;
            p->YachinAsRent = 720000;
            // 500,000 + 300,000 + 600,000: the sum takes YachinInLaw, the lower of the two housing
            // figures, and not the 720,000 of YachinAsRent.
            p->CostSum = 1400000;
            r.persons.Add(p);
        }
        // Starts at 1 because k is both the claimId and the number in the creditor's name; the
        // first test looks for 株式会社債権者3, the last one made here.
        for (int k = 1; k <= 3; ++k) {
            auto* s = new CSaikens;
            s->claimId = k;
            s->credit.officialName.Format("株式会社債権者%d", k);
            s->credit.shortName.Format("債権者%d", k);
            cust.CreditList.Add(s);
            auto* plan = new CHensaiPlan;
            plan->claimId = k;
            plan->startYear = 2024;
            plan->startMonth = 6 + k;
            // The total equals 30 payments of 10,000 * k, so amount, monthlyPayment, times and the
            // monthAmounts filled below have to change together. For k = 2 that is 600,000 = 30 *
            // 20,000.
            plan->amount = 300000 * k;
            plan->monthlyPayment = 10000 * k;
            plan->times = 30;
            for (int m = 0; m < plan->times; ++m) plan->monthAmounts.Add(10000 * k);
            cust.PlanList.Add(plan);
            auto* claim = new CSaiItem;
            claim->claimId = k;
            claim->Val = claim->Iginashi = 500000 * k;
            claim->CreditNumber.Format("%d", k);
            r.claims.Add(claim);
            auto* schedule = new CHensaiPlan2;
            schedule->claimId = k;
            schedule->Credit = 100000 * k;
            // Integer division drops the remainder: 2,777, 5,555 and 8,333 a month. For k = 1 the
            // 36 payments come to 99,972, which is 28 short of the 100,000 in Credit.
            schedule->RepayOnMonth = 100000 * k / 36;
            for (int m = 0; m < 36; ++m) {
                schedule->amounts.Add(100000 * k / 36);
                // A zero bonus is added for each month so that both lists have 36 entries and a
                // month's index means the same in either.
                schedule->bonusAmounts.Add(0);
            }
            r.plans.Add(schedule);
        }
    }

    // Fills base.<ext> (already in the template folder) and keeps it as test-output/tables/<out>.
    std::string Fill(const std::string& base, const char* ext, const std::string& out) {
        // The definition file is named after base alone, so filling the same base in another
        // format overwrites it; the fills must run one after another. The result is empty unless
        // exactly one document was written, and callers check for that.
        return FillAndKeep(base + ".TXT", base + "." + ext, &cust, OutputFolder() / out);
    }

    CCust cust;
};

TEST_F(SettlementRehabPeerTest, OfficeSuiteReadsEveryTable) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: the filled tables are not opened. "
                        "Install libreoffice-writer.";
    std::vector<CString> keywords;
    // The template keyword is the prefix plus the table's name, for example 債務者の家計状況.
    for (const char* k : kTableKeywords) keywords.push_back(CString("債務者の") + k);
    WriteBytes(ToNativePath(host.templateFolder + "/all.rtf"), AllKeywordsRtf(keywords).str());
    ASSERT_TRUE(WritePackage(host.templateFolder + "/all.docx", AllKeywordsDocx(keywords)));
    const std::vector<std::string> filled = {Fill("all", "rtf", "settlement-rehab.rtf"),
                                             Fill("all", "docx", "settlement-rehab.docx")};
    for (const std::string& f : filled) ASSERT_FALSE(f.empty());
    const std::vector<std::string> made = ConvertWithOfficeSuite(office, filled, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(made.size(), 2u);
    // The suite exports UTF-8, so the opening mark and the names are converted before the search.
    // A keyword that was not replaced would still stand in the text as mark plus name.
    const std::string open = CodePage::ToUtf8(kKeywordOpen);
    for (const std::string& m : made) {
        const std::string text = ReadBytes(m);
        ASSERT_FALSE(text.empty()) << m;
        for (const CString& k : keywords)
            EXPECT_EQ(text.find(open + CodePage::ToUtf8(k)), std::string::npos) << m << ": " << CodePage::ToUtf8(k);
        // RTF control words never reach the reader as text.
        EXPECT_EQ(text.find("\\trowd"), std::string::npos) << m;
        EXPECT_EQ(text.find("\\cell"), std::string::npos) << m;
        // Vanished keywords alone would also fit tables that came out empty, so a few headings and
        // the third creditor's name must be present too.
        for (const char* seen : {"株式会社債権者3", "再生債務者", "被扶養者", "政令の住居費の額", "合　　計"})
            EXPECT_NE(text.find(CodePage::ToUtf8(seen)), std::string::npos) << m << ": " << CodePage::ToUtf8(seen);
    }
}

// Form 3 for the debtor, his wife and a son at another address: its lines and nine tables in order
// in every format, the worksheet's pieces below one another.
TEST_F(SettlementRehabPeerTest, DisposableForm3InEveryFormat) {
    const std::string office = FindOfficeSuite();
    if (office.empty())
        GTEST_SKIP() << "No office suite (soffice) installed: form 3 is not opened. "
                        "Install libreoffice-writer and libreoffice-calc.";
    const std::vector<CString> one = {CString("債務者の可処分所得３")};
    WriteBytes(ToNativePath(host.templateFolder + "/form3.rtf"), AllKeywordsRtf(one).str());
    ASSERT_TRUE(WritePackage(host.templateFolder + "/form3.docx", AllKeywordsDocx(one)));
    ASSERT_TRUE(WritePackage(host.templateFolder + "/form3.xlsx", AllKeywordsXlsx(one)));
    const std::vector<std::string> documents = {Fill("form3", "rtf", "disposable-form3.rtf"),
                                                Fill("form3", "docx", "disposable-form3.docx")};
    // The workbook is kept apart from the other two documents because it goes through the CSV
    // filter and has no part in the HTML table count.
    const std::string book = Fill("form3", "xlsx", "disposable-form3.xlsx");
    for (const std::string& f : documents) ASSERT_FALSE(f.empty());
    ASSERT_FALSE(book.empty());
    const std::vector<std::string> html = ConvertWithOfficeSuite(office, documents, "html", dir / "html");
    ASSERT_EQ(html.size(), 2u);
    for (const std::string& h : html) {
        const std::string page = ReadBytes(h);
        size_t tables = 0;
        // Counts opening tags; "</table" does not match because of its slash, and t + 1 moves the
        // search past the tag just found.
        for (size_t t = page.find("<table"); t != std::string::npos; t = page.find("<table", t + 1)) ++tables;
        EXPECT_EQ(tables, 9u) << h;
    }
    std::vector<std::string> texts;
    for (const std::string& t : ConvertWithOfficeSuite(office, documents, "txt:Text (encoded):UTF8", dir / "txt"))
        texts.push_back(ReadBytes(t));
    ASSERT_EQ(texts.size(), 2u);
    // The filter options are character codes and an encoding number: 44 is the comma, 34 the
    // double quote, 76 UTF-8. The CSV text can then join the two text exports in the same checks.
    const std::vector<std::string> csv =
        ConvertWithOfficeSuite(office, {book}, "csv:Text - txt - csv (StarCalc):44,34,76", dir / "csv");
    ASSERT_EQ(csv.size(), 1u);
    texts.push_back(ReadBytes(csv[0]));
    // The order matters, as each piece is searched from where the one before it was found. 別紙[ 1]
    // and 別紙[ 1 ] differ by a space and are two separate places in the form.
    const char* const inOrder[] = {"同居者（再生債務者＋被扶養者）合計［　2　］名", "別居者（被扶養者）の有無　□無　　■有",
                                   "再生債務者", "居住建物",  "法１９６Ⅲの住宅ローン該当性", "再生債務者の収入",
                                   "過去２年の", "該当期間の", "最低生活費", "同居者合計",
                                   "計画弁済総額の最低基準額", "別紙[ 1]", "別居者（被扶養者）合計［　1　］名",
                                   "再生　一郎", "賃料支払", "住居費", "別紙[ 1 ]"};
    const std::string open = CodePage::ToUtf8(kKeywordOpen);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        SCOPED_TRACE(i);
        ASSERT_FALSE(text.empty());
        size_t at = 0;
        for (const char* piece : inOrder) {
            const size_t found = text.find(CodePage::ToUtf8(piece), at);
            EXPECT_NE(found, std::string::npos) << CodePage::ToUtf8(piece) << "\n" << text;
            // A missing piece leaves the position alone, so one failure does not make the pieces
            // after it fail as well.
            if (found != std::string::npos) at = found;
        }
        EXPECT_EQ(text.find(open + CodePage::ToUtf8("債務者の可処分所得３")), std::string::npos);
        for (const char* rtf : {"\\pard", "\\fs18", "\\par", "\\trowd", "\\'"}) EXPECT_EQ(text.find(rtf), std::string::npos) << rtf;
    }
}

// Goes from DOCX to PDF to PNG, as pdftoppm reads PDF. The test checks that the picture exists,
// not how it looks.
TEST_F(SettlementRehabPeerTest, DisposableIncomeScreenshot) {
    const std::string office = FindOfficeSuite();
    if (office.empty()) GTEST_SKIP() << "No office suite (soffice) installed: no screenshot is rendered.";
    ASSERT_TRUE(WritePackage(host.templateFolder + "/sheet.docx", AllKeywordsDocx({CString("債務者の可処分所得表")})));
    const std::string docx = Fill("sheet", "docx", "disposable-income.docx");
    ASSERT_FALSE(docx.empty());
    const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, {docx}, "pdf", dir / "pdf");
    ASSERT_EQ(pdf.size(), 1u);
    // Resolves the running program's own path through Linux's /proc, so the picture lands beside
    // the test binary whatever the working directory is.
    const fs::path shots = fs::canonical("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(shots);
    const std::string png = (shots / "tables-disposable-income").string();
    // pdftoppm adds the extension itself, and -singlefile keeps it from adding a page number and
    // stops after the first page. That is why png carries no extension here and gets ".png" in the
    // check below.
    ASSERT_TRUE(RunProgram({"pdftoppm", "-png", "-r", "80", "-singlefile", pdf[0], png}, true));
    EXPECT_TRUE(fs::exists(png + ".png"));
}

}  // namespace
