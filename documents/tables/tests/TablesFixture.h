// The cases the table tests fill: F25 (25 claims with a debt item each) and a small case with the
// awkward records, an engine over them, and the golden dumps of the pages a keyword writes.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/CreditorKeywords.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/DebtLists.h"
#include "documents/tables/TableDump.h"
#include "documents/tables/TableFrame.h"
#include "documents/tables/TableWriters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/HensaiPlan.h"
#include "model/Item.h"
#include "model/MasterRecords.h"
#include "model/Saikens.h"
#include "testing/TempFolder.h"

namespace tables_test {

inline __time64_t Noon(int y, int m, int d) { return JapanMakeTime(y, m, d, 12, 0, 0); }

inline CSaikens& AddClaim(CCust& c, int id, const char* name) {
    auto* s = new CSaikens;
    s->claimId = id;
    s->credit.officialName = name;
    c.CreditList.Add(s);
    return *s;
}

inline CItem& AddItem(CCust& c, int claimId, const char* cause, int current) {
    auto* item = new CItem;
    item->claimId = claimId;
    item->cause = cause;
    item->currentAmount = current;
    c.Bankruptcy.debtItems.Add(item);
    return *item;
}

inline void AddBorrowing(CSaikens& s, __time64_t moment, int amount, int kind = 0) {
    if (s.loans.GetSize() == 0) s.loans.Add(new CTrade);
    auto* line = new CTorihiki;
    line->kind = (BYTE)kind;
    line->date = CTime(moment);
    line->amount = amount;
    s.loans[s.loans.GetSize() - 1]->lines.Add(line);
}

// Claims k = 1..n: creditor 債権者%02d, 〒100-00%02d, 東京都千代田区%d番, heard k × 10,000; debt item k on
// claim k: 借入 (5 保証, 7 公租公課 of 所得税, 12 物品購入), current k × 10,000, initial k × 20,000; item
// 3 excluded.
inline void MakeF25(CCust& c, int n = 25) {
    for (int k = 1; k <= n; ++k) {
        CString name, postal, address;
        name.Format("債権者%02d", k);
        postal.Format("100-00%02d", k);
        address.Format("東京都千代田区%d番", k);
        CSaikens& s = AddClaim(c, k, name);
        s.credit.postalCode = postal;
        s.credit.address1 = address;
        s.heardAmount = k * 10000;
        const char* cause = k == 5 ? "保証" : k == 7 ? "公租公課" : k == 12 ? "物品購入" : "借入";
        CItem& item = AddItem(c, k, cause, k * 10000);
        item.initialAmount = k * 20000;
        if (k == 7) item.kindText = "所得税";
        if (k == 3) item.excluded = 1;
    }
}

// Three claims and four debt items that reach the corners: an overpaid claim with a plan, a claim
// in specified conciliation before a court, a plain one; an excluded item, an item of no claim.
inline void MakeSmallCase(CCust& c) {
    CSaikens& a = AddClaim(c, 1, "アコム株式会社");
    a.credit.shortName = "アコム";
    a.credit.branchName = "新宿";
    a.credit.postalCode = "160-0022";
    a.credit.address1 = "東京都新宿区新宿1-1";
    a.credit.address2 = "新宿ビル3階";
    a.credit.phone = "03-1111-2222";
    a.claimedPrincipal = 500000;
    a.recalculatedPrincipal = -120000;
    a.flags = 0x10;
    AddBorrowing(a, Noon(2005, 1, 10), 300000);
    AddBorrowing(a, Noon(2006, 3, 1), 204999);
    auto* plan = new CHensaiPlan;
    plan->claimId = 1;
    plan->state = CHensaiPlan::stateSettled;
    plan->monthlyPayment = 15000;
    c.PlanList.Add(plan);
    CSaikens& b = AddClaim(c, 2, "株式会社プロミス");
    b.credit.shortName = "プロミス";
    b.credit.postalCode = "100-0004";
    b.credit.address1 = "東京都千代田区大手町1-2-4";
    b.claimedPrincipal = 800000;
    b.recalculatedPrincipal = 400000;
    b.flags = 0x08000000u | (2u << 28) | 0x10;
    b.courtId = 7;
    b.caseNumber = "令和6年（ノ）第12号";
    AddBorrowing(b, Noon(2010, 7, 20), 14999);
    CSaikens& d = AddClaim(c, 3, "三井住友銀行");
    d.heardAmount = 5000;
    CItem& i1 = AddItem(c, 1, "借入", 480000);
    i1.borrowDate = "平成17年1月10日";
    i1.purpose = "生活費";
    i1.initialAmount = 300000;
    i1.totalBorrowed = 504999;
    i1.lastRepaymentDate = "令和6年3月27日";
    i1.guarantorName = "山田花子";
    i1.security = "なし";
    i1.remarks = "過払い";
    CItem& i2 = AddItem(c, 2, "保証", 1200000);
    i2.excluded = 1;
    CItem& i3 = AddItem(c, 2, "購入", 100000000);
    i3.borrowDate = "平成22年7月20日";
    AddItem(c, 99, "公租公課", 45000);
}

// An engine for RTF output with the document's moment fixed; the court of claim 2 is 7.
class TablesTest : public ::testing::Test {
protected:
    class Courts : public ICreditorMasters {
    public:
        CCourt court;
        const CHonten* FindHeadOffice(const CSaikens&) override { return nullptr; }
        const CCourt* FindCourt(int id) override { return id == court.id ? &court : nullptr; }
    };

    void SetUp() override {
        engine.m_outputKind = 0;
        engine.m_defaultFont = 1;
        engine.m_documentNow = Noon(2024, 6, 1);
        OptionWords().flags = 0;
        courts.court.id = 7;
        courts.court.name = "東京簡易裁判所";
        SetTablePageObserver([this](const CTableItem& t) { pages.push_back(DumpTable(t)); });
    }
    void TearDown() override { SetTablePageObserver({}); }

    // The result and the dumps of the pages the creditor-list writer writes for name.
    TableResult Write(const char* name, CString& value) {
        pages.clear();
        value.Empty();
        return WriteCreditorList(engine, name, value, &cust, &courts);
    }
    std::string Dump(const char* name) {
        CString value;
        Write(name, value);
        std::string out;
        for (size_t k = 0; k < pages.size(); ++k) out += "--- page " + std::to_string(k + 1) + "\n" + pages[k];
        return out;
    }
    // The cell text of the last page, its line breaks as "\n".
    CString Cell(int column, int row) {
        std::string s = engine.m_table.GetCell(column, row)->text.str();
        for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at, 1);
        return CString(s.c_str());
    }

    // Whether a dump (UTF-8) holds a text of the system's code page.
    static bool Has(const std::string& dump, const char* text) {
        return dump.find(CodePage::ToUtf8(CString(text))) != std::string::npos;
    }

    // Compares with tests/data/<file>; VELTO_UPDATE_GOLDEN=1 rewrites the file instead.
    static void ExpectGolden(const std::string& file, const std::string& actual) {
        const char* dir = std::getenv("VELTO_TEST_DATA");
        ASSERT_NE(dir, nullptr);
        const std::filesystem::path path = std::filesystem::path(dir) / file;
        if (std::getenv("VELTO_UPDATE_GOLDEN")) {
            std::ofstream(path, std::ios::binary) << actual;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing golden file " << path;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(expected.str(), actual) << "golden " << file;
    }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
    Courts courts;
    std::vector<std::string> pages;
};

// The document engine with the table writers over a host whose templates (T) and documents (D) lie
// in a temporary folder; the documents it writes are recorded in opened, not opened.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        std::filesystem::create_directories(dir / "T");
        std::filesystem::create_directories(dir / "D");
        host.templateFolder = dir.Path("T");
        host.docFolder = dir.Path("D");
        host.otherFolder = host.templateFolder;
        host.shellExecute = [this](const CString& path, bool) {
            opened.push_back(path);
            return 42;
        };
        InstallTableWriters(engine, &families);
    }
    void TearDown() override { SetAppServices(nullptr); }

    // Writes the definition file <definition> (template folder) naming templateFile, fills it for cust
    // and copies the written document to kept; kept, or empty when no document was written.
    std::string FillAndKeep(const std::string& definition, const std::string& templateFile, CCust* cust,
                            const std::filesystem::path& kept) {
        WriteBytes(ToNativePath(host.templateFolder + ("/" + definition).c_str()), "cat,doc," + templateFile + "\r\n");
        opened.clear();
        EXPECT_EQ(engine.LoadDefinitionFile(definition.c_str(), cust), 1);
        EXPECT_EQ(engine.GenerateDocument(cust, 0, nullptr), 1);
        if (opened.size() != 1) return std::string();
        std::filesystem::create_directories(kept.parent_path());
        std::filesystem::copy_file(ToNativePath(opened[0]), kept, std::filesystem::copy_options::overwrite_existing);
        return kept.string();
    }

    TempFolder dir;
    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    std::vector<CString> opened;
};

}  // namespace tables_test
