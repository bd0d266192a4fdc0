// One generated document per keyword family: a sample RTF template filled through the engine for
// a fixture case written and read back with the model's own writer, then read back as text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "documents/engine/MyTable.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/KeywordFamilies.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "testing/TempFolder.h"
#include "KeywordFixture.h"

namespace {

CTime FamilyNoon(int y, int m, int d) { return CTime(JapanMakeTime(y, m, d, 12, 0, 0)); }

// The fixture case as the debtor file would hold it.
std::unique_ptr<CCust> FixtureCase() {
    CCust c;
    c.Name = "山田　太郎";
    for (int i = 1; i <= 2; ++i) {
        auto* s = new CSaikens;
        s->claimId = i;
        s->credit.shortName = i == 1 ? "みなと" : "なにわ信販";
        s->credit.officialName = i == 1 ? "株式会社みなとファイナンス" : "なにわ信販株式会社";
        s->recalculatedPrincipal = i * 150000;
        s->claimedPrincipal = i * 200000;
        auto* t = new CTrade;
        t->description = "カードローン";
        for (auto [kind, d, amount] : {std::tuple{0, 1, 500000}, std::tuple{1, 31, 10000}}) {
            auto* l = new CTorihiki;
            l->kind = (BYTE)kind;
            l->date = FamilyNoon(2005, 1, d);
            l->amount = amount;
            l->rate = 29.2;
            t->lines.Add(l);
        }
        s->loans.Add(t);
        c.CreditList.Add(s);
        auto* item = new CItem;
        item->claimId = i;
        item->cause = "借入";
        item->currentAmount = i * 100000;
        c.Bankruptcy.debtItems.Add(item);
        auto* filed = new CSaiItem;
        filed->claimId = i;
        filed->Val = i * 100000;
        filed->Ninpi = 1;
        filed->Iginashi = i * 100000;
        c.Reschedule.claims.Add(filed);
    }
    auto* home = new CSaiHome;
    home->claimId = 2;
    home->Times = 24;
    c.Reschedule.homeLoans.Add(home);
    auto* plan = new CHensaiPlan;
    plan->claimId = 1;
    plan->amount = 120000;
    plan->downPayment = 36000;
    c.PlanList.Add(plan);
    auto* cost = new CCostItem;
    cost->name = "基本報酬";
    cost->amount = 50000;
    cost->flags = 1;
    c.FeeCalc.costItems.Add(cost);
    c.Demand.Azukarikin = 3000;

    CMemFile out;
    CArchive store(&out, CArchive::store);
    c.Serialize(store);
    store.Close();
    const std::vector<BYTE> bytes = out.Detach();
    CMemFile in(bytes.data(), bytes.size());
    CArchive load(&in, CArchive::load);
    auto read = std::make_unique<CCust>();
    read->Serialize(load);
    return read;
}

void Cells(CMySubTable& part, std::initializer_list<const char*> texts) {
    part.rows = 1;
    part.columns = (short)texts.size();
    for (const char* t : texts) {
        auto* c = new CMyCell;
        c->text = t;
        c->topBorder = c->bottomBorder = c->leftBorder = c->rightBorder = 1;
        part.cells.push_back(c);
    }
    part.rowHeights.assign(1, 0);
}

class FamilyDocumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        PrepareHost(host, dir, opened);
        InstallKeywordServices(engine, &families);
        SystemClock::SetNowForTest([] { return JapanMakeTime(2020, 1, 31, 23, 0, 0); });
        cust = FixtureCase();

        // A creditor list definition, stored with the layout writer.
        CMyTable t;
        Cells(t.header, {"番号", "債権者"});
        Cells(t.item, {"[番号]", "[正式名称]"});
        Cells(t.footer, {"計", "[件数]社"});
        t.columnWidths = {800, 4000};
        t.itemsPerPage = 5;
        CFile f;
        ASSERT_TRUE(f.Open(host.templateFolder + "/一覧.TBL", CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&f, CArchive::store);
        t.Serialize(ar);
        ar.Close();
        f.Close();
    }
    void TearDown() override {
        SystemClock::SetNowForTest({});
        SetKeywordCatalogSource(nullptr);
        SetAppServices(nullptr);
    }
    // Fills a template of the given keywords; the document as text.
    std::string Generate(const char* name, const std::vector<const char*>& keywords, const char* script = "") {
        CString body;
        for (const char* k : keywords) body += RtfEscape(CString("《") + k + "》") + "\\par ";
        CString rtf = CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Century;}}{\\colortbl;\\red255\\green0\\blue0;}\r\n") + body + "}";
        WriteBytes(ToNativePath(host.templateFolder + "/" + name + ".rtf"), rtf.str());
        WriteBytes(ToNativePath(host.templateFolder + "/" + name + ".TXT"),
                   (CString("cat,doc,") + name + ".rtf\r\n" + script).str());
        opened.clear();
        EXPECT_EQ(engine.LoadDefinitionFile(CString(name) + ".TXT", cust.get()), 1) << name;
        EXPECT_EQ(engine.GenerateDocument(cust.get(), 0, nullptr), 1) << name;
        if (opened.size() != 1) return std::string();
        return ReadBytes(ToNativePath(opened[0]));
    }
    // Each value stands in the document where its keyword stood, in the template's order.
    static void Holds(const std::string& doc, std::initializer_list<const char*> values, const char* family) {
        CString expected;
        for (const char* v : values) expected += RtfEscape(v) + "\\par ";
        EXPECT_NE(doc.find(expected.str()), std::string::npos)
            << family << ": " << CodePage::ToUtf8(expected) << "\n" << CodePage::ToUtf8(CString(doc));
    }
    static void Contains(const std::string& doc, const char* text, const char* family) {
        EXPECT_NE(doc.find(RtfEscape(text).str()), std::string::npos) << family << ": " << CodePage::ToUtf8(CString(text));
    }

    TempFolder dir;
    CAppServices services;
    CDocumentHost host;
    CReplaceDoc engine{host};
    CKeywordFamilies families;
    std::unique_ptr<CCust> cust;
    std::vector<CString> opened;
};

TEST_F(FamilyDocumentsTest, EachFamilyFillsItsSampleTemplate) {
    std::string doc = Generate("user", {"利用者の氏名", "弁護士の氏名", "司法書士の氏名", "利用者の消費税率"});
    Holds(doc, {"《弁護　一郎》", "《弁護　一郎》", "《》", "《10》"}, "user");

    // The document's one day: 23:00 on 31 January.
    doc = Generate("date", {"日付の今日", "日付の来月"});
    Holds(doc, {"《令和2年1月31日》", "《令和2年2月29日》"}, "date");

    cust->rememberedClaimRow = 1;
    doc = Generate("creditor", {"債権者の正式名称", "債権者の番号", "債権者の取引説明", "債権者の取引履歴"});
    Holds(doc, {"《なにわ信販株式会社》", "《2》", "《カードローン》"}, "creditor");
    EXPECT_NE(doc.find("\\trowd"), std::string::npos);
    Contains(doc, "500,000", "creditor table");
    Contains(doc, "12,000", "creditor table");  // 500,000 x 29.2 % x 30 / 365

    cust->rememberedClaimRow = 0;
    doc = Generate("housing", {"住特債権者の債権者名", "住特債権者の条項"});
    Holds(doc, {"《なにわ信販》", "《１項》"}, "housing loan");
    EXPECT_EQ(cust->rememberedClaimRow, 0);  // the entry's claim held for that document only

    doc = Generate("claims", {"債務者の債権者列挙", "再生債務者の氏名"});
    Holds(doc, {"《株式会社みなとファイナンス，なにわ信販株式会社》", "《山田　太郎》"}, "claims");

    doc = Generate("bankruptcy", {"債務者の破産残金額", "債務者の破産事件番号"});
    Holds(doc, {"《300,000》", "《令和　年（フ）第　　　　　号》"}, "bankruptcy");
    doc = Generate("bankruptcy2", {"債務者の債権者合計"});
    Contains(doc, "債権者合計(公租公課含む)　2人", "bankruptcy");

    doc = Generate("rehab", {"債務者の債権認否一覧表"});
    Contains(doc, "なにわ信販株式会社", "rehabilitation");
    Contains(doc, "合　　計", "rehabilitation");

    doc = Generate("plans", {"債務者の配当率"});
    Holds(doc, {"《0.30》"}, "plans");

    doc = Generate("costs", {"債務者の報酬一般１の項目名", "債務者の報酬一般１の金額", "債務者の請求預り金"});
    Holds(doc, {"《基本報酬》", "《50,000》", "《預り金　3,000円》"}, "costs");

    doc = Generate("list", {"債務者の債権者一覧ユーザー定義１", "債務者の債権者一覧ユーザー定義２"},
                   "#USE_TBL \"一覧.TBL\"\r\n");
    Contains(doc, "株式会社みなとファイナンス", "user list");
    Contains(doc, "2社", "user list");
    Contains(doc, "《債権者一覧ユーザー定義２》", "user list");  // an empty slot keeps its own text
}

}  // namespace
