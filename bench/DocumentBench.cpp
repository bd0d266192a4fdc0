// A 100-creditor document in each template format, and the preparation of a large RTF template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/KeywordCatalogSource.h"
#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/Zip.h"
#include "bench/NoMessageBoxes.h"

#include <cstdio>

namespace {

class Catalog : public IKeywordCatalogSource {
public:
    // Must match the number of rows in the table below, as GetEntry does not check its index.
    int GetEntryCount() const override { return 5; }
    KeywordCatalogEntry GetEntry(int i) const override {
        static const KeywordCatalogEntry e[] = {
            {0, "債務者", 0}, {1, "氏名", 1}, {1, "債権者一覧表１", 1}, {0, "日付", 0}, {1, "今日", 1}};
        return e[i];
    }
};

// 100 creditors, five columns, a heading row and a total row.
class Resolver : public IKeywordResolver {
public:
    // The list keyword builds a whole table through the engine and returns 0; any other keyword
    // gets one fixed name and returns 1. The cost measured is therefore the engine's and the
    // table's, not that of looking up case data.
    int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust*) override {
        if (keyword != "債務者の債権者一覧表１") {
            value = "山田太郎";
            return 1;
        }
        CTableItem& t = engine.m_table;
        t.StartSheet();
        // The engine's output kind goes to Reset here and to Write below, so one resolver serves
        // the RTF, DOCX and XLSX runs.
        t.Reset(engine.m_outputKind);
        t.SetFont(engine.m_defaultFont);
        // 102 rows are the heading, 100 creditors and the total. The loop below fills them all by
        // the same rule, so the heading and total rows cost as much as the others.
        t.Create(5, 102);
        t.SetRowLeft(5);
        for (int c = 0; c < 5; ++c) t.SetColumnWidth(c, 1500);
        for (int r = 0; r < 102; ++r) {
            t.SelectRow(r);
            for (int c = 0; c < 5; ++c) {
                t.SelectColumn(c);
                // Amounts run from 123,456 in row 0 to 12,592,512 in row 101. Days stay within 1
                // to 28, so each date exists in its month: row 101 gives 18 June 2021.
                if (c == 3) t.SetAmount(123456LL * (r + 1));
                else if (c == 4) t.SetDate(CDate(2021, 1 + r % 12, 1 + r % 28), false);
                else t.SetText(c == 0 ? "株式会社サンプル" : "東京都千代田区");
                t.SetBorders(1, 1, 1, 1);
            }
        }
        value.Empty();
        t.Write(value, engine.m_outputKind);
        t.FlushXlsx();
        return 0;
    }
    // Reports success with an empty value, so functions add no text to the document.
    bool EvaluateSzFunction(CReplaceDoc&, const CString&, CString& v, CCust*) override {
        v.Empty();
        return true;
    }
};

struct Fixture {
    Fixture() {
        root = std::filesystem::temp_directory_path() / "velto-bench";
        // The folder name is fixed, so what an interrupted run left behind is cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "T");
        std::filesystem::create_directories(root / "D");
        host.templateFolder = FromNativePath((root / "T").string());
        host.docFolder = FromNativePath((root / "D").string());
        // Stands in for opening the finished document. ShellExecute reports success by a value
        // above 32, hence 42.
        host.shellExecute = [](const CString&, bool) { return 42; };
        CBenchMessageBoxes::Install();
        SetKeywordCatalogSource(&catalog);
        engine.SetResolver(&resolver);
        // The keywords are escaped as a word processor would store them, so the engine has to
        // decode the text before it can find them.
        Write("b.rtf", CString("{\\rtf1{\\fonttbl{\\f1 ") + RtfEscape("ＭＳ 明朝") + ";}}" + RtfEscape("債務者の氏名") +
                           "\\par " + RtfEscape("債務者の債権者一覧表１") + "}");
        // Each definition file names its template in the third field; Make is given the
        // definition, not the template.
        Write("r.TXT", "c,d,b.rtf\r\n");
        // XML parts hold UTF-8, so the keyword is converted from the program's own code page.
        Zip("b.docx", {{"word/document.xml", "<w:document><w:body><w:p w:x=\"1\"><w:r><w:t>" +
                                                 CodePage::ToUtf8("債務者の債権者一覧表１") + "</w:t></w:r></w:p></w:body></w:document>"}});
        Write("d.TXT", "c,d,b.docx\r\n");
        // Cell B2 has type "s" and value 0, so its text is the first shared string, which is the
        // table keyword.
        Zip("b.xlsx",
            {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst><si><t>" + CodePage::ToUtf8("債務者の債権者一覧表１") + "</t></si></sst>"},
             {"xl/styles.xml",
              "<?xml version=\"1.0\"?><styleSheet><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"A\"/></font></fonts>"
              "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border>"
              "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
              "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" "
              "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>"},
             {"xl/worksheets/sheet1.xml",
              "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>"}});
        Write("x.TXT", "c,d,b.xlsx\r\n");
    }
    ~Fixture() {
        // Runs before the members are destroyed, so the global source never points at a dead
        // catalog.
        SetKeywordCatalogSource(nullptr);
        std::filesystem::remove_all(root);
    }
    void Write(const char* name, const CString& text) {
        // Binary mode keeps the "\r\n" of the definition files as written.
        std::ofstream((root / "T" / CodePage::ToUtf8(CString(name))).string(), std::ios::binary) << text.str();
    }
    void Zip(const char* name, const std::vector<std::pair<std::string, std::string>>& members) {
        CZipWriter w;
        w.Create(host.templateFolder + "/" + name);
        for (const auto& m : members) w.Add(m.first, m.second);
        w.Commit();
    }
    // Generates one document, then empties the output folder so that files do not pile up from
    // pass to pass. The emptying is part of the measured time.
    void Make(const char* definition) {
        engine.LoadDefinitionFile(definition, nullptr);
        engine.GenerateDocument(nullptr, 0, nullptr);
        std::filesystem::remove_all(root / "D");
        std::filesystem::create_directories(root / "D");
    }
    std::filesystem::path root;
    Catalog catalog;
    Resolver resolver;
    CDocumentHost host;
    // Takes host by reference, so it must stay declared after it: members are built in this order
    // and destroyed in reverse.
    CReplaceDoc engine{host};
};

void BM_Document(benchmark::State& state, const char* definition) {
    // Built outside the loop, so writing the templates is not timed, and one engine serves all the
    // passes.
    Fixture f;
    for (auto _ : state) f.Make(definition);
}
BENCHMARK_CAPTURE(BM_Document, rtf_100_creditors, "r.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, docx_100_creditors, "d.TXT")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Document, xlsx_100_creditors, "x.TXT")->Unit(benchmark::kMillisecond);

// A 2 MB template prepared (unescaped, keywords rejoined, escaped) as the first request does.
void BM_PrepareLargeRtf(benchmark::State& state) {
    Catalog catalog;
    SetKeywordCatalogSource(&catalog);
    // The keyword 債務者の氏名 is split by a group boundary, which the preparation has to join. Each
    // copy closes one group and opens another, so the depth stays at one and the single brace
    // after the loop closes the document.
    CString body = RtfEscape("債務者") + "}{\\f1 " + RtfEscape("の氏名") + "\\par ";
    CString rtf = "{\\rtf1 ";
    while (rtf.GetLength() < 2 * 1024 * 1024) rtf += body;
    rtf += "}";
    for (auto _ : state) {
        // PrepareRtfTemplate rewrites its argument, so each pass needs an unprepared copy; the
        // copying is timed too.
        CString text = rtf;
        PrepareRtfTemplate(text);
        benchmark::DoNotOptimize(text);
    }
    SetKeywordCatalogSource(nullptr);
}
BENCHMARK(BM_PrepareLargeRtf)->Unit(benchmark::kMillisecond);

// A DOCX of N members (N - 1 of them empty, as the hostile package had) opened and filled.
void BM_DocxManyMembers(benchmark::State& state) {
    Fixture f;
    const int members = (int)state.range(0);
    std::vector<std::pair<std::string, std::string>> parts;
    // Counting from 1 leaves room for the document part: 2,500 members are 2,499 empty ones and
    // word/document.xml, which comes last.
    for (int i = 1; i < members; ++i) parts.push_back({"word/empty" + std::to_string(i) + ".xml", ""});
    parts.push_back({"word/document.xml", "<w:document><w:body><w:p><w:r><w:t>" + CodePage::ToUtf8("債務者の氏名") +
                                              "</w:t></w:r></w:p></w:body></w:document>"});
    f.Zip("many.docx", parts);
    f.Write("m.TXT", "c,d,many.docx\r\n");
    for (auto _ : state) f.Make("m.TXT");
    // Lets the library fit the times against the member count, so growth worse than linear shows
    // in the reported fit.
    state.SetComplexityN(members);
}
BENCHMARK(BM_DocxManyMembers)->Arg(2500)->Arg(5000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
