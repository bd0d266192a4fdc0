/*
 * Exercises path, folder, XML, encoding, fee and trash helpers, comparing their results with fixed
 * tables or with real files under temporary folders. Many names contain 表 or ソ, whose second byte
 * in code page 932 is 0x5C, the backslash, so a bytewise search for separators would split them
 * wrongly. The relative-folder test works through the shared data folder setting, and the trash
 * test through an environment variable that it puts back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/PathUtil.h"
#include "common/tests/CommonTestSupport.h"
#include "core/File.h"
#include "testing/TempFolder.h"

namespace {

// The one-byte file only has to exist. A failed ASSERT here returns from this helper, not from the
// test that called it.
void Touch(const CString& path) {
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    f.Write("x", 1);
    f.Close();
}

}  // namespace

// The last dot divides title from extension, so "a.b.rtf" gives "a.b" and "rtf". Text without a
// dot counts wholly as extension: "abc" has an empty title, which is why GetFileNameWithExt
// returns ".abc" for it.
TEST(PathUtil, SplitPath) {
    struct {
        const char* path;
        const char* folder;
        const char* title;
        const char* ext;
    } cases[] = {
        {"C:\\ソフト\\表示.rtf", "C:\\ソフト\\", "表示", "rtf"},
        {"C:\\DOC\\a.b.rtf", "C:\\DOC\\", "a.b", "rtf"},
        {"表.ソ", "", "表", "ソ"},
        {"abc", "", "", "abc"},
        {"b.", "", "b", ""},
        {"/tmp/x/a.txt", "/tmp/x/", "a", "txt"},
        {"", "", "", ""},
    };
    for (auto& c : cases) {
        // The "?" values show that each output is overwritten even when its part is empty.
        CString folder("?"), title("?"), ext("?");
        SplitPath(c.path, folder, title, ext);
        EXPECT_EQ(CString(c.folder), folder) << CString(c.path);
        EXPECT_EQ(CString(c.title), title) << CString(c.path);
        EXPECT_EQ(CString(c.ext), ext) << CString(c.path);
    }
    EXPECT_EQ(CString("表示.rtf"), GetFileNameWithExt("C:\\ソフト\\表示.rtf"));
    EXPECT_EQ(CString(".abc"), GetFileNameWithExt("abc"));
    EXPECT_EQ(CString("表示"), GetFileBaseName("C:\\ソフト\\表示.rtf"));
}

// Below the data folder the result is relative, without a trailing separator and matched
// regardless of case. A file elsewhere gets its full folder with the separator. "C:\DATA2" shares
// only leading characters with "C:\DATA", so it must count as elsewhere.
TEST(PathUtil, RelativeFolder) {
    OptionsGuard guard;
    AppServices().dataFolder = "C:\\DATA";
    struct {
        const char* path;
        const char* rel;
    } cases[] = {{"C:\\DATA\\IMG\\a.png", "IMG"},     {"c:\\data\\IMG\\a.png", "IMG"},  {"C:\\DATA\\a.png", ""},
                 {"D:\\X\\a.png", "D:\\X\\"},         {"C:\\DATA2\\a.png", "C:\\DATA2\\"}, {"a.png", ""},
                 {"C:\\DATA\\IMG\\ソ\\a.png", "IMG\\ソ"}};
    for (auto& c : cases) EXPECT_EQ(CString(c.rel), GetRelativeFolder(c.path)) << CString(c.path);
    AppServices().dataFolder = "C:\\DATA\\";  // a trailing separator still marks the boundary
    EXPECT_EQ(CString("IMG"), GetRelativeFolder("C:\\DATA\\IMG\\a.png"));
    AppServices().dataFolder = "C:\\ソ";
    EXPECT_EQ(CString("表"), GetRelativeFolder("C:\\ソ\\表\\a.png"));
}

TEST(PathUtil, FreeNamesAndFolders) {
    TempFolder tmp;
    CString path = tmp.Path("見積書.rtf");
    CString same = path;
    // Nothing exists yet, so the wanted name is kept as it is.
    FindFreeFileName(same);
    EXPECT_EQ(path, same);
    Touch(path);
    Touch(tmp.Path("見積書2.rtf"));
    Touch(tmp.Path("見積書3.rtf"));
    // The plain name and the numbers 2 and 3 are taken, so the search ends at 4.
    FindFreeFileName(path);
    EXPECT_EQ(tmp.Path("見積書4.rtf"), path);

    EXPECT_TRUE(EnsureFolder(tmp.Path()));
    EXPECT_TRUE(EnsureFolder(tmp.Path("表示")));
    EXPECT_TRUE(IsDirectory(tmp.Path("表示")));
    // Only the last folder of a path is created, so a missing parent fails; so does a name already
    // held by a file.
    EXPECT_FALSE(EnsureFolder(tmp.Path("no/such")));
    EXPECT_FALSE(EnsureFolder(tmp.Path("見積書2.rtf")));
}

TEST(PathUtil, PathsFromDataStayInsideTheirFolder) {
    CString out("unchanged");
    EXPECT_TRUE(MakePathInFolder("C:\\TEMPLATE", "見積書.rtf", out));
    EXPECT_EQ(CString("C:\\TEMPLATE\\見積書.rtf"), out);
    EXPECT_TRUE(MakePathInFolder("C:\\TEMPLATE\\", "sub\\a.rtf", out));
    EXPECT_EQ(CString("C:\\TEMPLATE\\sub\\a.rtf"), out);
    out = "unchanged";
    // The second entry enters one folder and climbs two, ending above the base. An empty name and
    // "." name no file below it. A refusal must leave out untouched.
    for (const char* bad : {"..\\a.rtf", "sub\\..\\..\\a.rtf", "../a.rtf", "", "."})
        EXPECT_FALSE(MakePathInFolder("C:\\TEMPLATE", bad, out)) << bad;
    EXPECT_EQ(CString("unchanged"), out);
}

TEST(PathUtil, XmlAttributeAndUtf8) {
    EXPECT_EQ(CString("rId5"), GetXmlAttribute("<Relationship r:id=\"rId5\"/>", "r:id"));
    // An attribute name must match whole: "id" is not found inside "r:id". A value without its
    // closing quote also yields an empty string.
    EXPECT_EQ(CString(), GetXmlAttribute("<Relationship r:id=\"rId5\"/>", "id"));
    EXPECT_EQ(CString(), GetXmlAttribute("<a b=\"open", "b"));
    EXPECT_EQ(std::string((const char*)u8"表示"), AnsiToUtf8("表示"));
    EXPECT_EQ(CString("表示"), Utf8ToAnsi((const char*)u8"表示"));
}

// Each started step costs its full fee: 1000 per 100,000 up to 1 million, then 1000 per 200,000 up
// to 5 million. So 1,200,001 gives 10,000 plus two steps, 12,000. Pairs such as 5,000,000 and
// 5,000,001 pin the points where the step changes, and zero or negative amounts pay the minimum.
TEST(PathUtil, CourtStampFee) {
    struct {
        LONGLONG amount, fee;
    } cases[] = {{-5, 1000},          {0, 1000},          {100000, 1000},         {100001, 2000},
                 {1000000, 10000},    {1000001, 11000},   {1200000, 11000},       {1200001, 12000},
                 {5000000, 30000},    {5000001, 32000},   {5500001, 34000},       {10000000, 50000},
                 {10000001, 53000},   {100000000, 320000}, {100000001, 323000},   {1000000000, 3020000},
                 {1000000001, 3030000}, {5000000000LL, 11020000}, {5000000001LL, 11030000}};
    for (auto& c : cases) EXPECT_EQ(c.fee, CourtStampFee(c.amount)) << c.amount;
}

TEST(PathUtil, DeleteAllObjectsAndShortPaths) {
    // Static because a member function of a local class cannot use an automatic variable of the
    // enclosing function.
    static int destroyed = 0;
    struct Counted : CObject {
        ~Counted() override { ++destroyed; }
    };
    CObArray list;
    list.Add(new Counted);
    list.Add(nullptr);
    list.Add(new Counted);
    DeleteAllObjects(list);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0, list.GetSize());

    EXPECT_EQ(CString("C:\\short"), ShortenPathText("C:\\short"));
    CString longPath = "A";
    for (int i = 0; i < 20; ++i) longPath += "表";  // 41 bytes
    // "A" and 17 double-byte characters fill exactly 35 bytes, so this cut falls between
    // characters.
    EXPECT_EQ(longPath.Left(35) + "...", ShortenPathText(longPath));
    CString even;
    for (int i = 0; i < 20; ++i) even += "表";  // the 35th byte is a lead byte
    EXPECT_EQ(even.Left(34) + "...", ShortenPathText(even));
}

TEST(PathUtil, DeleteToRecycleBinMovesToTheTrash) {
    TempFolder tmp, data;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the string getenv returned; afterwards old serves
    // only as a null test.
    std::string saved = old ? old : "";
    // Points the trash into a temporary folder, so the test leaves the user's own trash alone.
    setenv("XDG_DATA_HOME", data.Native().c_str(), 1);
    CString a = tmp.Path("表示.rtf"), b = tmp.Path("sub");
    Touch(a);
    ASSERT_TRUE(EnsureFolder(b));
    CStringArray list;
    list.Add(a);
    list.Add(b);
    EXPECT_TRUE(DeleteToRecycleBin(list));
    EXPECT_FALSE(PathExists(a));
    EXPECT_FALSE(PathExists(b));
    namespace fs = std::filesystem;
    fs::path trash = fs::path(data.Native()) / "Trash";
    EXPECT_TRUE(fs::exists(trash / "files" / (const char*)u8"表示.rtf"));
    EXPECT_TRUE(fs::is_directory(trash / "files" / "sub"));
    std::ifstream info(trash / "info" / (const char*)u8"表示.rtf.trashinfo");
    std::string first, path;
    std::getline(info, first);
    std::getline(info, path);
    EXPECT_EQ("[Trash Info]", first);
    // The info file records the original path as percent-encoded UTF-8, three bytes for each of
    // the two characters.
    EXPECT_EQ("Path=" + tmp.Native() + "/%E8%A1%A8%E7%A4%BA.rtf", path);

    // A second file of the same name gets a name of its own.
    Touch(a);
    CStringArray again;
    again.Add(a);
    EXPECT_TRUE(DeleteToRecycleBin(again));
    EXPECT_TRUE(fs::exists(trash / "files" / (const char*)u8"表示.rtf.2"));
    // A variable that was unset must become unset again, not empty.
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
