// The sample document set of data/TEMPLATE: every built-in assignment has its definition file and
// template, they fill, and the script that makes them reproduces them byte for byte.
#include "EngineFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include "core/Paths.h"
#include "documents/engine/AssignList.h"

namespace {

std::string SourceDir() {
    const char* s = getenv("VELTO_SOURCE_DIR");
    return s ? s : "";
}

TEST_F(EngineTest, EveryDefaultRowHasASampleThatFills) {
    ASSERT_FALSE(SourceDir().empty());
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
    EXPECT_NE(out.find(RtfEscape("山田太郎").str()), std::string::npos);
    EXPECT_EQ(out.find(RtfEscape("債務者の氏名").str()), std::string::npos);
    EXPECT_TRUE(Boxes().empty());
}

TEST(SampleSet, RerunningTheScriptChangesNothing) {
    ASSERT_FALSE(SourceDir().empty());
    TempFolder dir;
    std::string script = SourceDir() + "/scripts/make-sample-templates.sh";
    std::string table = SourceDir() + "/scripts/sample-templates/documents.tsv";
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/bash", "bash", script.c_str(), table.c_str(), dir.Native().c_str(), (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int compared = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Native())) {
        std::string name = e.path().filename().string();
        EXPECT_EQ(ReadBytes(e.path().string()), ReadBytes(SourceDir() + "/data/TEMPLATE/" + name)) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 2 * (int)DefaultAssignments().size());
}

}  // namespace
