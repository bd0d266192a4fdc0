// Windows-style paths on this system: separators, drive C as the home folder, names found without
// regard to case, double-byte names, and the checks that keep data-built paths inside a folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/Paths.h"
#include "testing/TempFolder.h"

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_dir / "data/Sub");
        WriteBytes(m_dir / "data/Sub/ABC.CUS", "x");
        WriteBytes(m_dir / "data/Sub/abc.txt", "y");
    }
    TempFolder m_dir;
};

TEST_F(PathsTest, FindsExistingNamesWithoutRegardToCase) {
    const std::string root = m_dir.Native();
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {root + "\\DATA\\sub\\abc.cus", root + "/data/Sub/ABC.CUS"},
        {root + "/Data/SUB/ABC.TXT", root + "/data/Sub/abc.txt"},
        {root + "\\DATA\\new\\file.cus", root + "/data/new/file.cus"},  // missing parts stay as given
        {root + "\\DATA\\", root + "/data/"},
        {root + "\\\\data\\.\\sub", root + "/data/./Sub"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, ToNativePath(c.in.c_str())) << c.in;
    CFile f((root + "\\DATA\\SUB\\abc.CUS").c_str(), CFile::modeRead | CFile::shareDenyNone);
    EXPECT_EQ(1u, f.GetLength());
}

// A path that exists as written is taken as written, also where another spelling of a name exists
// beside it; only a path that is not there is looked up without regard to case.
TEST_F(PathsTest, ExistingPathsAreTakenAsWritten) {
    std::filesystem::create_directories(m_dir / "twice/Name");
    std::filesystem::create_directories(m_dir / "twice/NAME");
    WriteBytes(m_dir / "twice/NAME/a.CUS", "x");
    const std::string root = m_dir.Native();
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {root + "\\twice\\Name", root + "/twice/Name"},
        {root + "\\twice\\NAME\\a.CUS", root + "/twice/NAME/a.CUS"},
        {root + "/twice//NAME/./a.CUS", root + "/twice/NAME/./a.CUS"},
        {root + "\\twice\\NAME\\", root + "/twice/NAME/"},
        {root + "\\DATA\\SUB\\ABC.CUS", root + "/data/Sub/ABC.CUS"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.out, ToNativePath(c.in.c_str())) << c.in;
        EXPECT_EQ(std::filesystem::exists(c.out), true) << c.in;
    }
    EXPECT_EQ(root + "/twice/NAME/a.CUS", ToNativePathAsGiven((root + "\\twice\\NAME\\\\a.CUS").c_str()));
    EXPECT_EQ(root + "/DATA/new.cus", ToNativePathAsGiven((root + "\\DATA\\new.cus").c_str()));
    for (const std::string& plain : {root + "/a/./b.CUS", root + "/a/b/", std::string("a/b"), std::string("/")})
        EXPECT_EQ(plain, ToNativePathAsGiven(plain.c_str()));
}

TEST_F(PathsTest, DoubleByteNamesKeepTheirTrailBackslash) {
    // "表" is 0x95 0x5C: its second byte is not a separator.
    const CString name = CodePage::FromUtf8(u8"表ソ.txt");
    const std::string utf8 = "\xE8\xA1\xA8\xE3\x82\xBD.txt";
    EXPECT_EQ(m_dir / utf8, ToNativePath(m_dir.Native().c_str() + CString("\\") + name));
    EXPECT_EQ(name, FromNativePath(utf8));
    {
        CFile f((m_dir.Native().c_str() + CString("\\") + name).GetString(), CFile::modeWrite | CFile::modeCreate);
    }
    EXPECT_TRUE(std::filesystem::exists(m_dir / utf8));
    // A name that is not UTF-8 comes back byte for byte.
    EXPECT_EQ(CString("\xFF\x41"), FromNativePath("\xFF\x41"));
}

TEST_F(PathsTest, DriveLetterIsTheHomeFolder) {
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "/";
    setenv("HOME", m_dir.Native().c_str(), 1);
    EXPECT_EQ(m_dir / "data/Sub", ToNativePath("C:\\DATA\\SUB"));
    EXPECT_EQ(m_dir.Native() + "/", ToNativePath("C:\\"));
    EXPECT_EQ(CString(m_dir.Native().c_str()), GetHomeFolder());
    setenv("HOME", oldHome.c_str(), 1);
}

TEST(PathHelpersTest, SinglePathComponent) {
    const std::pair<const char*, bool> cases[] = {
        {"ABC.CUS", true}, {"...", true},  {"a b", true},   {"", false},     {".", false},
        {"..", false},     {"a/b", false}, {"a\\b", false}, {"C:x", false},  {"a\tb", false},
        {"\x95\x5C.txt", true},  // a double-byte character whose trail byte is 0x5C
        {"\x95", true},
        // A lead byte before a byte that cannot trail stands alone: the separator after it still counts.
        {"\x81/x", false}, {"\x81:x", false}, {"\x81\x01", false}, {"\x81\\x", true},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(ok, IsSinglePathComponent(name)) << name;
    EXPECT_FALSE(IsSinglePathComponent(nullptr));
}

TEST(PathHelpersTest, CharacterLengthTakesOnlyATrailByte) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},         {"a", 1},        {"\x95\x5C", 2}, {"\x81\x40", 2}, {"\xFC\xFC", 2},
        {"\x81", 1},    {"\x81\"", 1}, {"\x81,", 1},     {"\x81\x7F", 1}, {"\xE0\xFD", 1},
        {"\xA1\x40", 1},  // half-width katakana is one byte
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(length, SjisCharLength(text)) << text;
    EXPECT_EQ(0, SjisCharLength(nullptr));
}

TEST(PathHelpersTest, NameStartsAfterTheLastSeparator) {
    const std::pair<const char*, int> cases[] = {
        {"ABC.CUS", 0}, {"C:\\DATA\\ABC.CUS", 8}, {"/srv/doc/a.rtf", 9}, {"a\\b/c", 4}, {"DATA\\", 5},
        {"\x95\x5C.txt", 0},  // the trail byte 0x5C of a double-byte character is no separator
    };
    for (const auto& [path, start] : cases) EXPECT_EQ(start, PathNameStart(path)) << path;
}

// One file named in two forms: the debtor list joins names with "\\", a folder read from disk with
// "/", and the letters may differ in case. A double-byte character only equals itself, whatever
// its second byte: 0x5C there is no separator.
TEST(PathHelpersTest, SamePathWhicheverSeparatorAndCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"/home/u/DATA\\B2.CUS", "/home/u/DATA/B2.CUS", true},
        {"/home/u/DATA\\sub\\b2.cus", "/home/u/data/SUB/B2.CUS", true},
        {"C:\\DATA\\\x95\x5C\\B2.CUS", "C:/DATA/\x95\x5C/B2.CUS", true},  // 表 on both sides
        {"C:\\DATA\\\x95\x5C\\B2.CUS", "C:\\DATA\\\x95/\\B2.CUS", false},  // 表's trail byte is no "/"
        {"C:\\DATA\\\x83\x41.CUS", "C:\\DATA\\\x83\x61.CUS", false},  // a trail byte in the letters' range keeps its case
        {"/home/u/DATA/B2.CUS", "/home/u/DATA/B2.CUS.BAK", false},
        {"/home/u/DATA/B2.CUS", "/home/u/DATA2/B2.CUS", false},
        {"", "", true},
        {"/a", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, IsSamePath(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.same, IsSamePath(c.b, c.a)) << c.b << " " << c.a;
    }
}

// A folder with its separator: one is added only where none ends it, of the kind the folder uses
// ("/" in a path of this system, which a file dialog must see as a folder, "\\" in a Windows path);
// the trail byte of 表 is no separator, at the end or inside.
TEST(PathHelpersTest, WithSeparatorAddsOneOnlyWhereNoneEnds) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/DATA", "/home/u/DATA/"},
        {"/home/u/DATA/", "/home/u/DATA/"},
        {"/home/u/\x95\x5C", "/home/u/\x95\x5C/"},
        {"/home/u/\x95\x5C/TEMPLATE", "/home/u/\x95\x5C/TEMPLATE/"},
        {"/home/u/DATA\\sub", "/home/u/DATA\\sub\\"},
        {"C:\\DATA\\", "C:\\DATA\\"},
        {"C:\\\x95\x5C", "C:\\\x95\x5C\\"},
        {"DATA", "DATA\\"},
        {"", "\\"},
    };
    for (const auto& [folder, with] : cases) {
        EXPECT_EQ(CString(with), WithSeparator(folder)) << folder;
        EXPECT_TRUE(EndsWithPathSeparator(WithSeparator(folder))) << folder;
    }
    EXPECT_FALSE(EndsWithPathSeparator("C:\\\x95\x5C"));
    // A file in a folder: one separator between, none before a name in the current folder.
    EXPECT_EQ(CString("C:\\\x95\x5C\\PAPER.LST"), FileInFolder("C:\\\x95\x5C", "PAPER.LST"));
    EXPECT_EQ(CString("C:\\OTHER\\PAPER.LST"), FileInFolder("C:\\OTHER\\", "PAPER.LST"));
    EXPECT_EQ(CString("PAPER.LST"), FileInFolder("", "PAPER.LST"));
    EXPECT_EQ(CString("/srv/OTHER/PAPER.LST"), FileInFolder("/srv/OTHER", "PAPER.LST"));
    EXPECT_FALSE(EndsWithPathSeparator(""));
}

TEST(PathHelpersTest, InsideFolder) {
    const struct {
        const char* folder;
        const char* path;
        bool inside;
    } cases[] = {
        {"/srv/doc", "/srv/doc/a.rtf", true},
        {"/srv/doc", "/srv/doc/sub/../a.rtf", true},
        {"/srv/doc", "/srv/doc/../other/a.rtf", false},
        {"/srv/doc", "/srv/doc\\..\\..\\etc\\passwd", false},
        {"/srv/doc", "/srv/document/a.rtf", false},
        {"/srv/doc", "/srv/doc", false},
        {"/srv/doc/", "/srv/doc/./", false},
        {"\\srv\\DOC", "/srv/doc/A.RTF", true},
        {"C:\\SCH", "C:\\sch\\x.txt", true},
        {"C:\\SCH", "C:\\SCH\\..\\x.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.inside, IsInsideFolder(c.folder, c.path)) << c.folder << " " << c.path;
}

TEST(PathHelpersTest, ProgramFolderHoldsTheExecutable) {
    CString folder = GetProgramFolder();
    EXPECT_TRUE(std::filesystem::exists(std::string(folder.GetString()) + "/core_tests"));
    SetProgramFolderForTest("/opt/velto");
    EXPECT_EQ(CString("/opt/velto"), GetProgramFolder());
    SetProgramFolderForTest("");
    EXPECT_EQ(folder, GetProgramFolder());
}

}  // namespace
