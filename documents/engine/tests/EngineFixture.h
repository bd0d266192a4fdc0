// A template folder, a document folder, a small keyword catalogue and a fake resolver for the
// engine tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/Zip.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"
#include "testing/MessageBoxDriver.h"

// 債務者の氏名, 債務者の住所, 再生債務者の氏名 (its tail is 債務者の氏名), 債権者一覧表 (a table), 日付の今日.
class TestCatalog : public IKeywordCatalogSource {
public:
    // The count takes in the closing entry with the null name: 9 here.
    int GetEntryCount() const override { return (int)entries().size(); }
    KeywordCatalogEntry GetEntry(int i) const override { return entries()[(size_t)i]; }
    static const std::vector<KeywordCatalogEntry>& entries() {
        // The first number is the depth, and the last marks an entry that completes a keyword. A
        // depth 1 entry is joined by の to the depth 0 entry before it: 債務者 and 氏名 make 債務者の氏名,
        // while 債務者 alone, marked 0, is no keyword.
        static const std::vector<KeywordCatalogEntry> e = {
            {0, "債務者", 0}, {1, "氏名", 1},     {1, "住所", 1},       {0, "再生債務者", 0},
            {1, "氏名", 1},   {0, "債権者一覧表", 1}, {0, "日付", 0}, {1, "今日", 1},
            {0, nullptr, 0}};
        return e;
    }
};

// Plain values from a map; 債権者一覧表 writes a 3 × 3 table with a hidden cell and a vertical merge.
class FakeResolver : public IKeywordResolver {
public:
    std::map<CString, CString> values;
    // Keywords in the order the engine asked for them, repeats included, so a test can prove that
    // each was resolved once.
    std::vector<CString> asked;
    // Returns 0 for the table, whose markup goes in as it is, and 1 for a plain value, which the
    // engine still escapes and may widen.
    int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust*) override {
        asked.push_back(keyword);
        if (keyword == "債権者一覧表") {
            CTableItem& t = engine.m_table;
            t.StartSheet();
            // The output kind comes from the engine, so the same calls serve RTF, DOCX and XLSX.
            t.Reset(engine.m_outputKind);
            t.SetFont(engine.m_defaultFont);
            t.Create(3, 3);
            t.SetRowLeft(0);
            for (int c = 0; c < 3; ++c) t.SetColumnWidth(c, 1000);
            const char* texts[3][3] = {{"番号", "債権者", "金額"}, {"1", "A&B<株>", "100"}, {"", "合", "計"}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) {
                    // SetText writes to the selected cell, hence both selections before it.
                    t.SelectRow(r);
                    t.SelectColumn(c);
                    t.SetText(texts[r][c]);
                }
            // Column 0 stays selected while the row moves on, so the cell of 番号 merges downwards
            // with the one holding 1.
            t.SelectRow(0);
            t.SelectColumn(0);
            t.StartVerticalMerge();
            t.SelectRow(1);
            t.MergeWithAbove();
            t.SelectRow(2);
            t.SelectColumn(1);
            t.HideCell(1);
            value.Empty();
            t.Write(value, engine.m_outputKind);
            t.FlushXlsx();
            return 0;
        }
        auto it = values.find(keyword);
        // A keyword without a value shows as ? in the output, where an empty text would go
        // unnoticed.
        value = it == values.end() ? CString("?") : it->second;
        return 1;
    }
    // Gives back the call it received in brackets, $SZ(1,2,3) as [$SZ(1,2,3)], so the output shows
    // exactly which text the engine cut out. A call containing bad is refused.
    bool EvaluateSzFunction(CReplaceDoc&, const CString& call, CString& value, CCust*) override {
        if (call.Find("bad") >= 0) return false;
        value = "[" + call + "]";
        return true;
    }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageBoxDriver::Instance().Reset();
        // The source is set globally but lives in this fixture, so TearDown takes it back before
        // the member is destroyed.
        SetKeywordCatalogSource(&catalog);
        std::filesystem::create_directories(dir / "TEMPLATE");
        std::filesystem::create_directories(dir / "DOC");
        std::filesystem::create_directories(dir / "OTHER");
        host.templateFolder = dir.Path("TEMPLATE");
        host.docFolder = dir.Path("DOC");
        host.otherFolder = dir.Path("OTHER");
        host.shellExecute = [this](const CString& path, bool print) {
            opened.push_back(path);
            printed.push_back(print);
            // ShellExecute reports success with a value above 32.
            return 42;
        };
        resolver.values["債務者の氏名"] = "山田太郎";
        resolver.values["再生債務者の氏名"] = "再生山田";
        resolver.values["債務者の住所"] = "東京都 <1-2> & \"3\"";
        resolver.values["日付の今日"] = "令和3年1月1日";
        engine.SetResolver(&resolver);
        savedDirty = AppServices().dirtyMask;
        savedExt = AppServices().extFlags;
    }
    // The two masks get their saved values back; the formats are set to 0 whatever they were.
    void TearDown() override {
        SetKeywordCatalogSource(nullptr);
        AppServices().dirtyMask = savedDirty;
        AppServices().extFlags = savedExt;
        AppServices().moneyFormat = 0;
        AppServices().dateFormat = 0;
    }
    // A file of the template folder in code page 932 text (written as given).
    void Template(const char* name, const CString& bytes) {
        WriteBytes(dir / ("TEMPLATE/" + CodePage::ToUtf8(CString(name))), bytes.str());
    }
    void Zip(const char* name, const std::vector<std::pair<std::string, std::string>>& members) {
        CZipWriter w;
        ASSERT_TRUE(w.Create(host.templateFolder + "/" + name));
        for (const auto& m : members) ASSERT_EQ(w.Add(m.first, m.second), 0);
        ASSERT_EQ(w.Commit(), 0);
    }
    // Uses EXPECT because ASSERT needs a function that returns void.
    std::map<std::string, std::string> Unzip(const CString& path) {
        std::map<std::string, std::string> out;
        CZipReader r;
        EXPECT_TRUE(r.Open(path));
        for (size_t i = 0; i < r.Members().size(); ++i) {
            std::string c;
            EXPECT_EQ(r.Read((int)i, c), 0);
            out[r.Members()[i].name] = c;
        }
        return out;
    }
    std::string ReadOut(const CString& path) { return ReadBytes(ToNativePath(path)); }
    std::vector<CString> Boxes() const {
        std::vector<CString> out;
        for (const auto& b : CMessageBoxDriver::Instance().MessageBoxes()) out.push_back(b.text);
        return out;
    }
    static std::string U8(const char* cp932) { return CodePage::ToUtf8(CString(cp932)); }

    TempFolder dir;
    TestCatalog catalog;
    FakeResolver resolver;
    CDocumentHost host;
    // Built after host, which it takes, and destroyed before resolver, whose address it is given:
    // keep this order of members.
    CReplaceDoc engine{host};
    std::vector<CString> opened;
    std::vector<bool> printed;
    DWORD savedDirty = 0, savedExt = 0;
};
