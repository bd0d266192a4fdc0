// The sample document set of data/TEMPLATE: every built-in assignment has its definition file and
// template, they fill, and the script that makes them reproduces them byte for byte.
#include "EngineFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/MyTable.h"

namespace {

// Gives an empty string when the variable is unset, because building a std::string from a null
// pointer is undefined. The tests that rely on it to find the data assert first that it is not
// empty.
std::string SourceDir() {
    const char* s = getenv("VELTO_SOURCE_DIR");
    return s ? s : "";
}

TEST_F(EngineTest, EveryDefaultRowHasASampleThatFills) {
    ASSERT_FALSE(SourceDir().empty());
    // Reads the shipped samples in place instead of templates written by the test.
    host.templateFolder = FromNativePath(SourceDir() + "/data/TEMPLATE");
    int made = 0;
    for (const auto& row : DefaultAssignments()) {
        CString path = host.templateFolder + "/" + row.definitionFile;
        ASSERT_TRUE(PathExists(path)) << row.definitionFile;
        ASSERT_EQ(engine.LoadDefinitionFile(row.definitionFile, nullptr), 1) << row.definitionFile;
        EXPECT_FALSE(engine.m_script.documentName.IsEmpty());
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1) << row.definitionFile;
        ++made;
    }
    EXPECT_EQ(opened.size(), (size_t)made);
    std::string out = ReadOut(opened[0]);
    // RTF holds the text in escaped form, so both the value and the keyword are searched for as
    // escapes. The first document stands for all here; for the others, success and the number
    // opened are checked.
    EXPECT_NE(out.find(RtfEscape("山田太郎").str()), std::string::npos);
    EXPECT_EQ(out.find(RtfEscape("債務者の氏名").str()), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

TEST(SampleSet, RerunningTheScriptChangesNothing) {
    ASSERT_FALSE(SourceDir().empty());
    // One folder receives the templates, the other the label sheet and the regional lists,
    // matching data/TEMPLATE and data/OTHER.
    TempFolder dir, other;
    std::string script = SourceDir() + "/scripts/make-sample-templates.sh";
    std::string table = SourceDir() + "/scripts/sample-templates/documents.tsv";
    // The label files come from the program's writers, built beside this test.
    const std::string labelTool = ToNativePath(GetProgramFolder() + "/make_sample_label_files");
    const std::string assignTool = ToNativePath(GetProgramFolder() + "/make_sample_assign_files");
    pid_t pid = fork();
    // The variables are set in the child alone, so the environment of the test process stays as it
    // was. The script learns from them where the two writer programs are.
    if (pid == 0) {
        setenv("VELTO_SAMPLE_LABEL_TOOL", labelTool.c_str(), 1);
        setenv("VELTO_SAMPLE_ASSIGN_TOOL", assignTool.c_str(), 1);
        execl("/bin/bash", "bash", script.c_str(), table.c_str(), dir.Native().c_str(), other.Native().c_str(),
              (char*)nullptr);
        // Reached when bash could not be started. It ends the child at once, without the exit
        // handlers inherited from the test process, and the nonzero status fails the assertion in
        // the parent.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The loop finds files that differ from the shipped ones. Comparing the two counts afterwards
    // also finds shipped files that the script no longer makes.
    int compared = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Native())) {
        std::string name = e.path().filename().string();
        EXPECT_EQ(ReadBytes(e.path().string()), ReadBytes(SourceDir() + "/data/TEMPLATE/" + name)) << name;
        ++compared;
    }
    // Every file of data/TEMPLATE but its README is made by the script.
    int kept = 0;
    for (const auto& e : std::filesystem::directory_iterator(SourceDir() + "/data/TEMPLATE"))
        kept += e.path().filename() != "README.txt";
    EXPECT_EQ(compared, kept);
    // Each built-in row needs a definition and a template, 282 files for 141 rows, and the proper
    // samples come on top.
    EXPECT_GT(compared, 2 * (int)DefaultAssignments().size());
    // The default label sheet and the regional default assignment files of data/OTHER.
    EXPECT_EQ(ReadBytes(other.Native() + "/PAPER.LST"), ReadBytes(SourceDir() + "/data/OTHER/PAPER.LST"));
    int regional = 0;
    for (int region = 0; region < kRegionCount; ++region)
        for (const char* profession : {"弁護士", "司法書士"}) {
            const std::string name = RegionalDefaultName(region, profession).GetString();
            EXPECT_EQ(ReadBytes(other.Native() + "/" + name), ReadBytes(SourceDir() + "/data/OTHER/" + name)) << name;
            ++regional;
        }
    // Nine regions with two professions each; a new region changes this number and needs its two
    // files in data/OTHER.
    EXPECT_EQ(regional, 18);
}

// A regional default file read back is the built-in list, row for row.
TEST_F(EngineTest, TheShippedRegionalFilesHoldTheBuiltInList) {
    ASSERT_FALSE(SourceDir().empty());
    ASSERT_TRUE(std::filesystem::exists(SourceDir() + "/data/OTHER/KBASSGN.ORG"));
    TempFolder copy;
    // Load looks for ASSIGN.LST in the host's other folder, so the regional file is copied there
    // under that name. The copy also keeps the shipped file out of reach of a save.
    std::filesystem::copy_file(SourceDir() + "/data/OTHER/KBASSGN.ORG", copy.Native() + "/ASSIGN.LST");
    host.otherFolder = copy.Path();
    CAssignList list(host);
    ASSERT_TRUE(list.Load());
    const auto& rows = DefaultAssignments();
    ASSERT_EQ(list.GetSize(), (int)rows.size());
    for (int i = 0; i < list.GetSize(); ++i) {
        const CGenItem& g = *list.GetAt(i);
        const CDefaultAssignment& d = rows[(size_t)i];
        // Compares the five texts of a row in one step, so a failure prints both rows whole. Equal
        // positions are required, not just equal content.
        EXPECT_EQ(std::vector<CString>({g.screen, g.button, g.displayName, g.definitionFile, g.pattern}),
                  std::vector<CString>({d.screen, d.button, d.displayName, d.definitionFile, d.pattern}));
        EXPECT_EQ(g.flag, d.flag);
    }
}

TEST_F(EngineTest, ProperSamplesFillInEveryKind) {
    ASSERT_FALSE(SourceDir().empty());
    host.templateFolder = FromNativePath(SourceDir() + "/data/TEMPLATE");
    struct Case {
        const char* definition;
        const char* extension;
    } cases[] = {{"見本_受任通知.TXT", "rtf"},       {"見本_債権者一覧表.TXT", "docx"}, {"見本_取引履歴.TXT", "xlsx"},
                 {"見本_取引履歴マクロ.TXT", "xlsm"}, {"見本_ユーザー定義一覧.TXT", "rtf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        // Empties the record of the case before, so that opened[0] is the document of this
        // definition.
        opened.clear();
        ASSERT_EQ(engine.LoadDefinitionFile(c.definition, nullptr), 1);
        EXPECT_EQ(engine.m_script.templateName.Mid(engine.m_script.templateName.ReverseFind('.') + 1), c.extension);
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
        ASSERT_EQ(opened.size(), 1u);
        std::string text;
        if (CString(c.extension) == "rtf") {
            text = ReadOut(opened[0]);
            EXPECT_NE(text.find(RtfEscape("山田太郎").str()), std::string::npos);
            EXPECT_EQ(text.find(RtfEscape("債務者の氏名").str()), std::string::npos);
        } else {
            // The Office formats are zip packages with UTF-8 text. Joining all members spares the
            // test from knowing which part holds the value, for instance a sheet or a shared
            // string table.
            for (const auto& m : Unzip(opened[0])) text += m.second;
            EXPECT_NE(text.find(U8("山田太郎")), std::string::npos);
            EXPECT_EQ(text.find(U8("債務者の氏名")), std::string::npos);
        }
    }
    // The layout named by #USE_TBL reads as a header row and an item row of four cells.
    CString path = host.templateFolder + "/見本_ユーザー定義一覧.TBL";
    // The loader hands over a raw pointer, null on failure, and the unique_ptr deletes the table
    // at the end of the test.
    std::unique_ptr<CMyTable> table(LoadTableLayout(path));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->header.rows, 1);
    EXPECT_EQ(table->header.columns, 4);
    EXPECT_EQ(table->item.rows, 1);
    EXPECT_EQ(table->item.GetCell(1, 0)->text, "[会社名]");
    EXPECT_EQ(table->columnWidths.size(), 4u);
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace

namespace {
// 財産・清算価値 → 印刷 offers the documents of its three buttons in one choice: each by a name of its own,
// from the built-in rows and from the shipped regional files alike.
TEST_F(EngineTest, ThePropertyPagePrintChoiceNamesEachDocumentOnce) {
    const char* category = "個人再生/財産・清算価値";
    const char* titles = "印刷|清算価値算出シート|給与所得者財産目録|小規模個人財産目録";
    // Collects the rows for all four titles and compares the names in order, so a repeated,
    // missing or moved name fails. The trace tells which of the two sources was at fault.
    auto expectDistinct = [&](CAssignList& list, const char* what) {
        SCOPED_TRACE(what);
        list.CollectForButton(category, titles);
        std::vector<CString> names;
        for (INT_PTR i = 0; i < list.m_collectedNames.GetSize(); ++i) names.push_back(list.m_collectedNames[i]);
        EXPECT_EQ(names, (std::vector<CString>{"給与所得者財産目録（最高裁書式）", "小規模個人財産目録（最高裁書式）", "標準"}));
    };
    // Filled row by row from the table, so this half depends on no list file.
    CAssignList builtIn(host);
    for (const auto& d : DefaultAssignments())
        builtIn.Add(new CGenItem(d.screen, d.button, d.displayName, d.definitionFile, d.pattern, d.flag));
    expectDistinct(builtIn, "built-in rows");
    TempFolder copy;
    std::filesystem::copy_file(SourceDir() + "/data/OTHER/TBASSGN.ORG", copy.Native() + "/ASSIGN.LST");
    // Set before the second list is constructed and loaded, so that it reads the copied regional
    // file.
    host.otherFolder = copy.Path();
    CAssignList shipped(host);
    ASSERT_TRUE(shipped.Load());
    expectDistinct(shipped, "regional file");
}
}  // namespace
