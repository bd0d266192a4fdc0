// The nested data-folder rebuild on temporary trees: where each debtor file ends up, which of two
// duplicates is kept, and a data folder left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "exchange/RebuildData.h"
#include "model/Cust.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::string RebuildU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A debtor file at a native path below root; pad makes it larger.
void RebuildCase(const TempFolder& root, const std::string& rel, const char* name, int pad = 0, DWORD flags = 0) {
    fs::create_directories(fs::path(root / rel).parent_path());
    CCust c;
    c.Name = name;
    c.Comment = CString('x', pad);
    c.flags = flags;
    c.filePath = FromNativePath(root / rel);
    ASSERT_TRUE(c.SaveToFile());
}

// Relative path -> debtor name of every debtor file below a folder.
std::map<std::string, CString> RebuildTree(const std::string& folder) {
    std::map<std::string, CString> t;
    if (!fs::exists(folder)) return t;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".CUS" && ext != ".cus")) continue;
        CCust c;
        c.filePath = FromNativePath(e.path().string());
        c.ReloadIfNewer(true);
        t[fs::relative(e.path(), folder).string()] = c.Name;
    }
    return t;
}

}  // namespace

TEST(RebuildData, NestedFoldersAreLiftedAndDuplicatesWrittenOnce) {
    CMessageBoxDriver::Instance().Reset();
    TempFolder root;
    const std::string done = RebuildU8(u8"処理済");
    RebuildCase(root, "DATA/a.CUS", "上");
    RebuildCase(root, "DATA/data/data/x.CUS", "入れ子");
    RebuildCase(root, "DATA/data/" + done + "/y.CUS", "済");
    RebuildCase(root, "DATA/data/z.CUS", "残る");
    RebuildCase(root, "DATA/b/c/w.cus", "深い");
    // Two files of one name: the larger is written once, where the first one met lay.
    RebuildCase(root, "DATA/00000001.CUS", "小さい");
    RebuildCase(root, "DATA/data/data/00000001.CUS", "大きい", 100);
    RebuildCase(root, "DATA/gone.CUS", "削除", 0, CCust::flagWithdrawn);
    RebuildCase(root, "DATA/empty/gone2.CUS", "削除2", 0, CCust::flagWithdrawn);
    fs::create_directories(root / "DATA/nothing/inside");
    WriteBytes(root / "DATA/notes.txt", "not a case");
    const auto before = RebuildTree(root / "DATA");

    CDataFolderRebuild rebuild(root.Path("DATA"));
    rebuild.RebuildDataFolder(root.Path("out/new"));
    EXPECT_EQ(rebuild.failures.GetSize(), 0);
    EXPECT_EQ(rebuild.written, 6);
    // A top-level "data" stays; folders below the top level go up; b is left empty and not made.
    EXPECT_EQ(RebuildTree(root / "out/new"), (std::map<std::string, CString>{
                                                 {"a.CUS", "上"},
                                                 {"x.CUS", "入れ子"},
                                                 {done + "/y.CUS", "済"},
                                                 {"data/z.CUS", "残る"},
                                                 {"c/w.cus", "深い"},
                                                 {"00000001.CUS", "大きい"},
                                             }));
    for (const char* folder : {"b", "empty", "nothing", "data/data"}) EXPECT_FALSE(fs::exists(root / ("out/new/" + std::string(folder)))) << folder;
    EXPECT_EQ(RebuildTree(root / "DATA"), before);
    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes()) ADD_FAILURE() << box.text;
}

TEST(RebuildData, UnreadableFilesAreNamedNotWrittenEmpty) {
    CMessageBoxDriver::Instance().Reset();
    TempFolder root;
    RebuildCase(root, "DATA/good.CUS", "良い");
    fs::create_directories(root / "DATA");
    WriteBytes(root / "DATA/bad.CUS", "not a debtor file");
    CDataFolderRebuild rebuild(root.Path("DATA"));
    rebuild.RebuildDataFolder(root.Path("out"));
    EXPECT_EQ(rebuild.written, 1);
    ASSERT_EQ(rebuild.failures.GetSize(), 1);
    EXPECT_GE(rebuild.failures[0].Find("bad.CUS"), 0);
    EXPECT_FALSE(fs::exists(root / "out/bad.CUS"));
    EXPECT_TRUE(fs::exists(root / "out/good.CUS"));
}

TEST(RebuildData, OutputPlaces) {
    struct DefaultCase { const char* data; const char* want; } defaults[] = {
        {"C:\\office\\data", "C:\\office\\update"},
        {"C:\\office\\data\\", "C:\\office\\update"},
        {"data", "\\update"},
        // 表 ends in the byte of a backslash: no folder ends there.
        {"C:\\表\\data", "C:\\表\\update"},
    };
    for (const DefaultCase& c : defaults) EXPECT_EQ(DefaultRebuildOutput(c.data), CString(c.want)) << c.data;

    TempFolder root;
    fs::create_directories(root / "office/data");
    const CString data = root.Path("office/data");
    struct TouchCase { const char* output; bool touches; } outputs[] = {
        {"office/data", true}, {"office/data/", true}, {"office/data/new", true}, {"office/data/../data/x", true},
        {"office", true},      {"", true},             {"office/update", false}, {"office/data2", false},
    };
    for (const TouchCase& c : outputs) EXPECT_EQ(RebuildOutputTouchesData(data, root.Path(c.output)), c.touches) << c.output;
}
