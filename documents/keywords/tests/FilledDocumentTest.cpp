// The real catalogue and router behind the engine's RTF filler.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"

namespace {

// An engine on the real keyword families, its templates and documents in a temporary folder; the
// documents it makes are recorded instead of opened.
class FilledDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "TEMPLATE");
        std::filesystem::create_directories(dir / "DOC");
        host.templateFolder = dir.Path("TEMPLATE");
        host.docFolder = dir.Path("DOC");
        host.otherFolder = dir.Path("TEMPLATE");
        host.shellExecute = [this](const CString& path, bool) {
            opened.push_back(path);
            return 42;
        };
        InstallKeywordServices(engine, &families);
    }
    void TearDown() override {
        SetKeywordCatalogSource(nullptr);
        SystemClock::SetNowForTest(nullptr);
    }

    TempFolder dir;
    CDocumentHost host;
    std::vector<CString> opened;
    CReplaceDoc engine{host};
    CKeywordFamilies families;
};

TEST_F(FilledDocumentTest, RtfFilledThroughTheRealCatalogue) {
    CCust cust;
    cust.Name = "山田　太郎";
    auto* category = new CSeisanItem(0x11);
    auto* deposit = new CSeisanItem(1);
    deposit->Name = "普通預金";
    cust.Reschedule.liquidationItems.Add(category);
    cust.Reschedule.liquidationItems.Add(deposit);

    CString body = RtfEscape("再生債務者の氏名／債務者の氏名／債務者の苗字／債務者の破産債権の一般債権額／相続人の氏名／未知の氏名");
    CString rtf = CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Century;}}\r\n") + body + " $SZ(1, 1, 0)}";
    WriteBytes(ToNativePath(host.templateFolder + "/k.rtf"), rtf.str());
    WriteBytes(ToNativePath(host.templateFolder + "/k.TXT"), CString("cat,doc,k.rtf\r\n").str());

    ASSERT_EQ(engine.LoadDefinitionFile("k.TXT", &cust), 1);
    ASSERT_EQ(engine.GenerateDocument(&cust, 0, nullptr), 1);
    ASSERT_EQ(opened.size(), 1u);
    std::string out = ReadBytes(ToNativePath(opened[0]));
    CString expected = RtfEscape("山田　太郎／山田　太郎／山田／／／未知の氏名") + " " + RtfEscape("普通預金");
    EXPECT_NE(out.find(expected.str()), std::string::npos) << CodePage::ToUtf8(CString(out));
}

// A document made outside the billing pages (the その他 page, a workflow's document button) reads the
// invoice those pages show now: this month's, else the newest one; a month a billing page chose stays.
TEST_F(FilledDocumentTest, InvoiceKeywordsOutsideTheBillingPagesReadTheCurrentInvoice) {
    CString body = RtfEscape("債務者の請求表題／債務者の請求伝票番号／債務者の請求小計");
    CString rtf = CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Century;}}\r\n") + body + "}";
    WriteBytes(ToNativePath(host.templateFolder + "/b.rtf"), rtf.str());
    WriteBytes(ToNativePath(host.templateFolder + "/b.TXT"), CString("cat,doc,b.rtf\r\n").str());
    // The demo day: 15 December 2026, noon in Japan.
    SystemClock::SetNowForTest([] { return JapanMakeTime(2026, 12, 15, 12, 0, 0); });

    auto bill = [](CCust& c, int year, int month, const char* number, int amount) {
        auto* b = new CBillMonth;
        b->billMonth = CDate(year, month, 1);
        b->Number = number;
        auto* line = new CBill;
        line->Name = "甲信販";
        line->Val = amount;
        b->lines.Add(line);
        c.Demand.bills.Add(b);
    };
    struct Case {
        const char* name;
        std::vector<int> months;  // invoiced months of 2026
        CDate chosen;             // the billing document date a billing page set, or none
        const char* text;
    } cases[] = {
        {"past invoices only: the newest", {9, 10, 11}, CDate(0, 0, 0), "令和8年11月分／B-11／11,000"},
        {"this month invoiced", {10, 11, 12}, CDate(0, 0, 0), "令和8年12月分／B-12／12,000"},
        {"next month invoiced ahead", {11, 1}, CDate(0, 0, 0), "令和9年1月分／B-1／1,000"},
        {"no invoice: this month", {}, CDate(0, 0, 0), "令和8年12月分／／0"},
        {"a billing page's month stays", {9, 10, 11}, CDate(2026, 10, 20), "令和8年10月分／B-10／10,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCust cust;
        cust.Name = "請求七子";
        for (int m : c.months) bill(cust, m == 1 ? 2027 : 2026, m, CString::Printf("B-%d", m), 1000 * m);
        cust.receiptDate = c.chosen;
        opened.clear();
        ASSERT_EQ(engine.LoadDefinitionFile("b.TXT", &cust), 1);
        ASSERT_EQ(engine.GenerateDocument(&cust, 0, nullptr), 1);
        ASSERT_EQ(opened.size(), 1u);
        std::string out = ReadBytes(ToNativePath(opened[0]));
        EXPECT_NE(out.find(RtfEscape(c.text).str()), std::string::npos) << CodePage::ToUtf8(CString(out));
        // The month chosen for one document is not kept for the next.
        EXPECT_EQ(cust.receiptDate.year, c.chosen.year);
        EXPECT_EQ(cust.receiptDate.month, c.chosen.month);
    }
}

}  // namespace
