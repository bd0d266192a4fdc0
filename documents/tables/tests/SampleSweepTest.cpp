// Every sample template of data/TEMPLATE made for every sample debtor of data/DATA, as the pages make
// them (a creditor letter for the first creditor offered): every table stays inside its paper and,
// read back by the office suite, every value a keyword wrote is there whole. The office-suite part
// runs on its own (label "peer") and skips without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "common/TemplateText.h"
#include "common/TextConvert.h"
#include "core/DesktopOpen.h"
#include "core/CodePage.h"
#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/DefinitionFile.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/Zip.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/TableWriters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "testing/MessageBoxDriver.h"
#include "testing/OfficePeer.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;

fs::path SweepSamples() {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    return fs::path(source ? source : "../../..") / "data";
}

// Every keyword asked for and every plain value the keywords give (a table is markup, not a value),
// passed on unchanged.
class CRecordingResolver : public IKeywordResolver {
public:
    explicit CRecordingResolver(IKeywordResolver* inner) : m_inner(inner) {}
    int ResolveKeyword(CReplaceDoc& engine, const CString& keyword, CString& value, CCust* cust) override {
        if (keywords) keywords->push_back(keyword);
        const int mode = m_inner->ResolveKeyword(engine, keyword, value, cust);
        if (mode && values) values->push_back(value);
        return mode;
    }
    bool EvaluateSzFunction(CReplaceDoc& engine, const CString& call, CString& value, CCust* cust) override {
        const bool ok = m_inner->EvaluateSzFunction(engine, call, value, cust);
        if (ok && values) values->push_back(value);
        return ok;
    }
    std::vector<CString>* values = nullptr;
    std::vector<CString>* keywords = nullptr;

private:
    IKeywordResolver* m_inner;
};

struct CMadeDocument {
    std::string debtor, definition;  // UTF-8 names
    std::string file;                // native path of the document made
    std::vector<CString> values;
    std::vector<CString> keywords;
    bool planned = false;            // the case holds a payment plan (its fee or a settlement) of some amount
};

std::string SweepWhere(const CMadeDocument& d) { return d.definition + " / " + d.debtor; }

// The office's folders below dir (copies of the samples), an engine with the program's keywords and
// tables, and the sample debtors.
class CSampleSweep {
public:
    explicit CSampleSweep(TempFolder& dir) {
        SetAppServices(&m_services);
        for (const char* f : {"TEMPLATE", "OTHER"})
            fs::copy(SweepSamples() / f, fs::path(dir / f), fs::copy_options::recursive);
        fs::create_directories(dir / "DOC");
        AppFolders().templateFolder = m_host.templateFolder = dir.Path("TEMPLATE");
        AppFolders().otherFolder = m_host.otherFolder = dir.Path("OTHER");
        AppFolders().docFolder = m_host.docFolder = dir.Path("DOC");
        AppFolders().dataFolder = FromNativePath((SweepSamples() / "DATA").string());
        UserEnv().env.Name = "弁護　一郎";
        UserEnv().env.Shokushu = "弁護士";
        m_host.shellExecute = [this](const CString& path, bool) {
            m_opened.push_back(path);
            return 42;
        };
        // 全てを選択 would make one letter per creditor; the first is enough for what is checked.
        m_host.selectCreditors = [](const CStringArray& names, std::vector<int>& selected, bool& print) {
            print = false;
            if (names.GetSize() > 0) selected.push_back(0);
            return true;
        };
        m_host.questions.inputString = [](const CString&, const CString& initial, CString& answer) {
            answer = initial;
            return true;
        };
        m_host.questions.inputNumber = m_host.questions.inputString;
        m_host.questions.inputSelect = [](const CString&, const CString& candidates, CString& answer) {
            answer = candidates.Left(candidates.Find('|') >= 0 ? candidates.Find('|') : candidates.GetLength());
            return true;
        };
        m_host.questions.select = [](const CString&, const CStringArray&, int& index) {
            index = 0;
            return true;
        };
        m_host.questions.multi = [](const CString&, const CString&, CString& result) {
            result.Empty();
            return true;
        };
        InstallTableWriters(m_engine, &m_families);
        m_recorder = std::make_unique<CRecordingResolver>(m_engine.Resolver());
        m_engine.SetResolver(m_recorder.get());
    }
    ~CSampleSweep() { SetAppServices(nullptr); }
    CSampleSweep(const CSampleSweep&) = delete;
    CSampleSweep& operator=(const CSampleSweep&) = delete;

    // The sample debtors' case files (native paths), sorted.
    static std::vector<fs::path> Debtors() {
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(SweepSamples() / "DATA"))
            if (e.is_regular_file() && e.path().extension() == ".CUS") out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    // Every sample template that which accepts (all without it) for the debtor, each from the case as
    // read and then adjusted: the button's road for a template a button offers, the その他 page's road
    // for the others.
    std::vector<CMadeDocument> MakeAllFor(const fs::path& debtor, std::function<bool(const CDocSub&)> which = {},
                                          std::function<void(CCust&)> adjust = {}) {
        std::vector<CMadeDocument> made;
        std::vector<CDocMain*> categories = ScanTemplateCategories(m_host.templateFolder);
        for (CDocMain* category : categories) {
            for (CDocSub* doc : category->documents) {
                if (which && !which(*doc)) continue;
                CCust cust;
                cust.filePath = FromNativePath(debtor.string());
                if (cust.ReloadIfNewer(true) != 1) {
                    ADD_FAILURE() << debtor << " does not load";
                    continue;
                }
                cust.filePath.Empty();  // the sample stays as it is
                if (adjust) adjust(cust);
                CMadeDocument d;
                d.debtor = debtor.filename().string();
                d.definition = CodePage::ToUtf8(doc->definitionFile);
                d.planned = cust.Demand.hasFeePlan && cust.Demand.feePlan.amount > 0;
                for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) d.planned |= cust.PlanList[i]->amount > 0;
                m_recorder->values = &d.values;
                m_recorder->keywords = &d.keywords;
                m_opened.clear();
                CMessageBoxDriver::Instance().Reset();
                const CDefaultAssignment* row = nullptr;
                for (const CDefaultAssignment& a : DefaultAssignments())
                    if (a.definitionFile.CompareNoCase(doc->definitionFile) == 0) row = &a;
                int result = row ? m_engine.CreateFromDefinition(doc->definitionFile, row->screen, row->button, &cust,
                                                                 0, 0, 0, nullptr)
                                 : CReplaceDoc::createNone;
                // A case with no creditor in that procedure or in court: the その他 page makes it
                // for any creditor.
                if (result == CReplaceDoc::createNone && m_opened.empty())
                    result = CreateOtherDocument(m_engine, &cust, *doc);
                m_recorder->values = nullptr;
                m_recorder->keywords = nullptr;
                for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
                    messages[CodePage::ToUtf8(box.text)].insert(SweepWhere(d));
                if (result != CReplaceDoc::createMade || m_opened.size() != 1) {
                    notMade.push_back(SweepWhere(d));
                    continue;
                }
                d.file = ToNativePath(m_opened[0]);
                made.push_back(std::move(d));
            }
        }
        DeleteCategories(categories);
        return made;
    }

    // Message boxes shown, with the documents that showed them; documents not made.
    std::map<std::string, std::set<std::string>> messages;
    std::vector<std::string> notMade;

private:
    CAppServices m_services;
    CDocumentHost m_host;
    CReplaceDoc m_engine{m_host};
    CKeywordFamilies m_families;
    std::unique_ptr<CRecordingResolver> m_recorder;
    std::vector<CString> m_opened;
};

long RtfNumber(const std::string& text, const std::string& name, long fallback) {
    const std::regex re("\\\\" + name + "(-?[0-9]+)");
    std::smatch m;
    return std::regex_search(text, m, re) ? std::stol(m[1]) : fallback;
}

// The page of an RTF document (its width and the text width between the margins, twips) and the
// right edge of its widest table row (the cell edges count from the left margin).
struct CPageFit {
    long paper = 0, text = 0, widest = 0;
};

CPageFit RtfPageFit(const std::string& rtf) {
    CPageFit f;
    f.paper = RtfNumber(rtf, "paperw", 12240);
    f.text = f.paper - RtfNumber(rtf, "margl", 1800) - RtfNumber(rtf, "margr", 1800);
    static const std::regex cellEdge("\\\\cellx(-?[0-9]+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), cellEdge); it != std::sregex_iterator(); ++it)
        f.widest = std::max(f.widest, std::stol((*it)[1]));
    return f;
}

// The same of a Word document: the section's page and margins, and the widest table grid.
CPageFit DocxPageFit(const std::string& file) {
    CPageFit f;
    CZipReader zip;
    if (!zip.OpenNative(file)) return f;
    std::string xml;
    for (int i = 0; i < (int)zip.Members().size(); ++i)
        if (zip.Members()[i].name == "word/document.xml" && zip.Read(i, xml) != 0) return f;
    std::smatch m;
    if (std::regex_search(xml, m, std::regex("<w:pgSz w:w=\"([0-9]+)\""))) f.paper = std::stol(m[1]);
    long left = 1440, right = 1440;
    if (std::regex_search(xml, m, std::regex("<w:pgMar [^>]*w:right=\"([0-9]+)\""))) right = std::stol(m[1]);
    if (std::regex_search(xml, m, std::regex("<w:pgMar [^>]*w:left=\"([0-9]+)\""))) left = std::stol(m[1]);
    f.text = f.paper - left - right;
    static const std::regex grid("<w:tblGrid>(.*?)</w:tblGrid>"), column("<w:gridCol w:w=\"([0-9]+)\"");
    for (auto g = std::sregex_iterator(xml.begin(), xml.end(), grid); g != std::sregex_iterator(); ++g) {
        const std::string cols = (*g)[1];
        long width = 0;
        for (auto c = std::sregex_iterator(cols.begin(), cols.end(), column); c != std::sregex_iterator(); ++c)
            width += std::stol((*c)[1]);
        f.widest = std::max(f.widest, width);
    }
    return f;
}

bool HasSuffix(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

fs::path SampleDebtor(const char* file) { return SweepSamples() / "DATA" / file; }

// The whole set is made once for the suite; the tests of one case make their own documents with the
// same engine.
class SampleSweep : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new TempFolder;
        s_sweep = new CSampleSweep(*s_dir);
        s_all = new std::vector<CMadeDocument>;
        for (const fs::path& debtor : CSampleSweep::Debtors())
            for (CMadeDocument& d : s_sweep->MakeAllFor(debtor)) s_all->push_back(std::move(d));
    }
    static void TearDownTestSuite() {
        delete s_all;
        delete s_sweep;
        delete s_dir;
        s_all = nullptr;
        s_sweep = nullptr;
        s_dir = nullptr;
    }
    static TempFolder* s_dir;
    static CSampleSweep* s_sweep;
    static std::vector<CMadeDocument>* s_all;
};

TempFolder* SampleSweep::s_dir = nullptr;
CSampleSweep* SampleSweep::s_sweep = nullptr;
std::vector<CMadeDocument>* SampleSweep::s_all = nullptr;

TEST_F(SampleSweep, EveryTableOfEverySampleFitsItsPaper) {
    ASSERT_GE(CSampleSweep::Debtors().size(), 9u);
    int checked = 0;
    std::map<std::string, std::pair<long, std::string>> tooWide;  // per template, the widest case
    for (const CMadeDocument& d : *s_all) {
        CPageFit f;
        if (HasSuffix(d.file, ".rtf")) f = RtfPageFit(ReadBytes(d.file));
        else if (HasSuffix(d.file, ".docx")) f = DocxPageFit(d.file);
        else continue;
        ++checked;
        EXPECT_GT(f.text, 0) << SweepWhere(d);
        auto& worst = tooWide[d.definition];
        if (f.widest > f.text && f.widest - f.text > worst.first)
            worst = {f.widest - f.text, d.debtor + ": table " + std::to_string(f.widest) + " twips, text width " +
                                            std::to_string(f.text) + " on paper " + std::to_string(f.paper)};
    }
    for (const auto& [definition, worst] : tooWide)
        if (worst.first > 0) ADD_FAILURE() << definition << " " << worst.second;
    EXPECT_TRUE(s_sweep->notMade.empty()) << ::testing::PrintToString(s_sweep->notMade);
    for (const auto& [text, where] : s_sweep->messages)
        std::cout << "message: " << text << " (" << where.size() << " documents, e.g. " << *where.begin() << ")\n";
    EXPECT_GE(checked, 140 * 9);
}

// No document of a case with a payment plan promises a payment of 0 yen ("金0円", "返済月額　0"): the
// plan's instalments are there.
TEST_F(SampleSweep, NoSampleDocumentPromisesZeroYen) {
    // Matched on UTF-8 text, so that no code page 932 trail byte is taken for a pattern character.
    const std::regex zero(CodePage::ToUtf8("金(?: |　)*(?:0|０)(?: |　)*円|返済月額(?: |　)*(?:0|０)\\\\par"));
    int checked = 0;
    for (const CMadeDocument& d : *s_all) {
        if (!HasSuffix(d.file, ".rtf") || !d.planned) continue;
        ++checked;
        const std::string text = CodePage::ToUtf8(RtfUnescapeText(CString(ReadBytes(d.file))));
        std::smatch m;
        if (std::regex_search(text, m, zero)) ADD_FAILURE() << SweepWhere(d) << ": " << m.str();
    }
    EXPECT_GE(checked, 140 * 3);
}

// A creditor who is a person is addressed by the full name with 様, a company by its official name
// with 御中, in every sample letter (made for the first creditor).
TEST_F(SampleSweep, LettersAddressCreditorsByOfficialNameAndHonorific) {
    struct Case {
        const char *shortName, *officialName, *right;
        std::vector<const char*> wrong;
    } cases[] = {{"甲野", "甲野一郎", "甲野一郎　様", {"甲野一郎　御中", "甲野　御中", "甲野　様"}},
                 {"乙商事", "乙商事株式会社", "乙商事株式会社　御中", {"乙商事株式会社　様", "乙商事　御中", "乙商事　様"}}};
    for (const Case& c : cases) {
        std::vector<CMadeDocument> made = s_sweep->MakeAllFor(SampleDebtor("1002.CUS"), {}, [&c](CCust& cust) {
            cust.CreditList[0]->credit.shortName = c.shortName;
            cust.CreditList[0]->credit.officialName = c.officialName;
        });
        int letters = 0;
        for (const CMadeDocument& d : made) {
            if (!HasSuffix(d.file, ".rtf")) continue;
            const std::string rtf = ReadBytes(d.file);
            auto has = [&rtf](const char* text) { return rtf.find(RtfEscape(text).str()) != std::string::npos; };
            letters += has(c.right);
            for (const char* wrong : c.wrong) EXPECT_FALSE(has(wrong)) << SweepWhere(d) << ": " << CodePage::ToUtf8(wrong);
        }
        EXPECT_GE(letters, 20) << CodePage::ToUtf8(c.right);
    }
}

// The user table sample lists the case's creditors under its header row.
TEST_F(SampleSweep, UserTableSampleListsTheCreditors) {
    CCust cust;
    cust.filePath = FromNativePath(SampleDebtor("1002.CUS").string());
    ASSERT_EQ(cust.ReloadIfNewer(true), 1);
    ASSERT_GE(cust.CreditList.GetSize(), 2);
    std::vector<CMadeDocument> made = s_sweep->MakeAllFor(SampleDebtor("1002.CUS"), [](const CDocSub& doc) {
        return doc.definitionFile == "見本_ユーザー定義一覧.TXT";
    });
    ASSERT_EQ(made.size(), 1u);
    const std::string rtf = ReadBytes(made[0].file);
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
        EXPECT_NE(rtf.find(RtfEscape(cust.CreditList[i]->credit.shortName).str()), std::string::npos)
            << CodePage::ToUtf8(cust.CreditList[i]->credit.shortName);
}

// A sample named for an asset inventory (財産目録) writes the case's asset tables and no creditor list,
// whose total a clerk would take for the assets'.
TEST_F(SampleSweep, InventorySamplesWriteAssetTablesAndNoCreditorList) {
    std::set<std::string> inventories;
    for (const CMadeDocument& d : *s_all) {
        if (d.definition.find(CodePage::ToUtf8("財産目録")) == std::string::npos) continue;
        inventories.insert(d.definition);
        int assetTables = 0;
        for (const CString& keyword : d.keywords) {
            EXPECT_LT(keyword.Find("債権者一覧"), 0) << SweepWhere(d) << ": " << CodePage::ToUtf8(keyword);
            EXPECT_LT(keyword.Find("債権者列挙"), 0) << SweepWhere(d) << ": " << CodePage::ToUtf8(keyword);
            assetTables += keyword.Find("再生財産の") >= 0 || keyword.Find("管財財産の") >= 0;
        }
        EXPECT_GE(assetTables, 2) << SweepWhere(d);
        const std::string rtf = ReadBytes(d.file);
        EXPECT_NE(rtf.find("\\trowd"), std::string::npos) << SweepWhere(d) << ": no table";
        for (const char* left : {"再生財産の", "管財財産の"})
            EXPECT_EQ(rtf.find(RtfEscape(left).str()), std::string::npos) << SweepWhere(d) << ": " << CodePage::ToUtf8(left);
    }
    const std::set<std::string> expected = {
        CodePage::ToUtf8("個人再生_財産・清算価値_給与所得者財産目録_最高裁書式.TXT"),
        CodePage::ToUtf8("個人再生_財産・清算価値_小規模個人財産目録_最高裁書式.TXT"),
        CodePage::ToUtf8("破産_財産目録_法人用_標準.TXT"),
        CodePage::ToUtf8("破産_財産目録_自然人用_標準.TXT"),
        CodePage::ToUtf8("破産_破産書類作成_財産目録_東京地裁用.TXT"),
        CodePage::ToUtf8("破産_その他_管財財産目録.TXT")};
    EXPECT_EQ(expected, inventories);
}

// Text as compared: half-width forms, no spaces or alignment marks.
std::string ComparableText(CString text) {
    ToHankaku(text);
    for (const char* gone : {" ", "　", "⊂", "⊃", "\r"}) text.Replace(gone, "");
    return text.str();
}

// The cell texts of each table row of an RTF document, in UTF-8, blanks dropped.
std::vector<std::vector<std::string>> RtfTableRows(const std::string& rtf) {
    static const std::regex row("\\\\trowd([\\s\\S]*?)\\\\row(?![a-z])"), cell("\\\\cell(?![a-z])"),
        control("\\\\[a-z]+-?[0-9]* ?|[{}\\r\\n]");
    std::vector<std::vector<std::string>> rows;
    for (auto r = std::sregex_iterator(rtf.begin(), rtf.end(), row); r != std::sregex_iterator(); ++r) {
        const std::string body = (*r)[1];
        std::vector<std::string> cells;
        for (auto c = std::sregex_token_iterator(body.begin(), body.end(), cell, -1); c != std::sregex_token_iterator(); ++c) {
            const std::string raw = std::regex_replace(std::string(*c), control, "");
            cells.push_back(ComparableText(RtfUnescapeText(CString(raw))));
        }
        if (!cells.empty()) cells.pop_back();  // what follows the last cell
        rows.push_back(std::move(cells));
    }
    return rows;
}

// An asset table lists what the debtor owns: a row without a name (or mark) shows no amount either.
// The empty detail the liquidation page keeps for the next entry is a blank line, not a 0-yen asset.
TEST_F(SampleSweep, AssetTablesShowNoNamelessZeroYenRow) {
    const std::vector<CString> assetKeywords = {"再生財産の", "管財財産の", "破産財産の", "清算価値"};
    std::set<std::string> definitions;
    int documents = 0, rows = 0;
    for (const CMadeDocument& d : *s_all) {
        const bool assets = std::any_of(d.keywords.begin(), d.keywords.end(), [&](const CString& keyword) {
            return std::any_of(assetKeywords.begin(), assetKeywords.end(),
                               [&](const CString& k) { return keyword.Find(k) >= 0; });
        });
        if (!assets || !HasSuffix(d.file, ".rtf")) continue;
        ++documents;
        definitions.insert(d.definition);
        for (const std::vector<std::string>& cells : RtfTableRows(ReadBytes(d.file))) {
            ++rows;
            if (cells.empty() || !cells[0].empty() || std::find(cells.begin(), cells.end(), "0円") == cells.end()) continue;
            std::string shown;
            for (const std::string& text : cells) shown += "|" + CodePage::ToUtf8(CString(text.c_str()));
            ADD_FAILURE() << SweepWhere(d) << ": " << shown;
        }
    }
    EXPECT_GE(definitions.size(), 8u) << ::testing::PrintToString(definitions);
    EXPECT_GE(documents, 8 * 9);
    EXPECT_GT(rows, documents * 10);
}

// ---------------------------------------------------------------- office suite

class SampleSweepPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        office = FindOfficeSuite();
        if (office.empty())
            GTEST_SKIP() << "No office suite (soffice) installed: the sample documents are not read back. "
                            "Install libreoffice-writer and libreoffice-calc.";
    }
    std::string office;
};

// Every RTF and Word document of every sample debtor, read back as text: each line of each value a
// keyword gave is there whole (a value that begins a template line is not cut).
TEST_F(SampleSweepPeerTest, EverySampleDocumentReadsBackWithItsValuesWhole) {
    TempFolder dir;
    CSampleSweep sweep(dir);
    int documents = 0, values = 0;
    for (const fs::path& debtor : CSampleSweep::Debtors()) {
        std::vector<CMadeDocument> made = sweep.MakeAllFor(debtor);
        std::vector<std::string> files;
        std::vector<const CMadeDocument*> of;
        for (const CMadeDocument& d : made)
            if (HasSuffix(d.file, ".rtf") || HasSuffix(d.file, ".docx")) {
                files.push_back(d.file);
                of.push_back(&d);
            }
        const std::vector<std::string> text =
            ConvertWithOfficeSuite(office, files, "txt:Text (encoded):UTF8", dir / ("out/" + debtor.stem().string()));
        ASSERT_EQ(text.size(), files.size()) << debtor;
        for (size_t k = 0; k < files.size(); ++k) {
            const std::string read = ComparableText(CodePage::FromUtf8(ReadBytes(text[k])));
            EXPECT_FALSE(read.empty()) << SweepWhere(*of[k]);
            ++documents;
            for (const CString& value : of[k]->values) {
                CString all = value;
                all.Replace("\r\n", "\n");
                all.Replace("\t", "\n");
                for (int from = 0, to; from <= all.GetLength(); from = to + 1) {
                    to = all.Find('\n', from);
                    if (to < 0) to = all.GetLength();
                    const CString line = all.Mid(from, to - from);
                    const std::string want = ComparableText(line);
                    if (want.empty()) continue;
                    ++values;
                    EXPECT_NE(read.find(want), std::string::npos)
                        << SweepWhere(*of[k]) << ": " << CodePage::ToUtf8(line) << " is not read whole";
                }
            }
        }
    }
    EXPECT_GE(documents, 130 * 9);
    EXPECT_GT(values, documents * 3);
}

// 見本花子's acceptance notice (共通処理 → 書類作成 → 受任通知 → 破産用) as the office suite draws it, with
// the creditor's postal code whole; the picture goes to the build's screenshots.
TEST_F(SampleSweepPeerTest, SampleAcceptanceNoticeShowsThePostalCodeWhole) {
    TempFolder dir;
    CSampleSweep sweep(dir);
    CString postalCode;
    std::vector<CMadeDocument> made = sweep.MakeAllFor(
        SampleDebtor("1002.CUS"),
        [](const CDocSub& doc) { return doc.definitionFile == "共通処理_書類作成_受任通知（個人）_破産用.TXT"; },
        [&postalCode](CCust& cust) { postalCode = cust.CreditList[0]->credit.postalCode; });
    ASSERT_EQ(made.size(), 1u);
    ASSERT_FALSE(postalCode.IsEmpty());
    const std::vector<std::string> text =
        ConvertWithOfficeSuite(office, {made[0].file}, "txt:Text (encoded):UTF8", dir / "out");
    ASSERT_EQ(text.size(), 1u);
    const std::string read = ReadBytes(text[0]);
    EXPECT_NE(read.find("\n" + CodePage::ToUtf8(postalCode)), std::string::npos) << read;
    const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, {made[0].file}, "pdf", dir / "out");
    ASSERT_EQ(pdf.size(), 1u);
    const std::string pdftoppm = FindProgramOnPath({"pdftoppm"});
    if (pdftoppm.empty()) return;
    const std::string shots = ToNativePath(GetProgramFolder() + "/screenshots");
    fs::create_directories(shots);
    EXPECT_TRUE(RunProgram({pdftoppm, "-png", "-r", "80", "-singlefile", pdf[0], shots + "/sample-acceptance-notice"}, true));
}

// The transaction-history books print one page wide: the last column stands on the first page with
// the first.
TEST_F(SampleSweepPeerTest, TransactionHistoryBooksPrintOnePageWide) {
    const std::string pdftotext = FindProgramOnPath({"pdftotext"});
    if (pdftotext.empty()) GTEST_SKIP() << "No pdftotext (poppler-utils): the printout is not read.";
    TempFolder dir;
    CSampleSweep sweep(dir);
    std::vector<CMadeDocument> made = sweep.MakeAllFor(SampleDebtor("1002.CUS"), [](const CDocSub& doc) {
        return doc.definitionFile.Find("見本_取引履歴") == 0;
    });
    ASSERT_EQ(made.size(), 2u);
    for (const CMadeDocument& d : made) {
        const std::vector<std::string> pdf = ConvertWithOfficeSuite(office, {d.file}, "pdf", dir / "out");
        ASSERT_EQ(pdf.size(), 1u);
        const std::string page = dir / "page1.txt";
        ASSERT_TRUE(RunProgram({pdftotext, "-f", "1", "-l", "1", "-layout", pdf[0], page}, true));
        const std::string first = ReadBytes(page);
        for (const char* head : {"年月日", "未払残元本", "備考"})
            EXPECT_NE(first.find(CodePage::ToUtf8(head)), std::string::npos) << SweepWhere(d) << ": " << CodePage::ToUtf8(head) << "\n" << first;
    }
}

}  // namespace
