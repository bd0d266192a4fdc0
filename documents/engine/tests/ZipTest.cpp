#include <gtest/gtest.h>

#include <zip.h>

#include <cstdlib>

#include "testing/TempFolder.h"
#include <filesystem>
#include "documents/engine/Zip.h"

namespace {

TEST(Zip, WrittenPackageReadsBackByteForByte) {
    TempFolder dir;
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    {
        CZipWriter w;
        ASSERT_TRUE(w.Create(dir.Path("a.docx")));
        EXPECT_EQ(w.Add("word/document.xml", "<w:document/>"), 0);
        EXPECT_EQ(w.Add("word/media/image1.png", png), 0);
        EXPECT_EQ(w.Add("empty", ""), 0);
        EXPECT_EQ(w.Commit(), 0);
    }
    CZipReader r;
    ASSERT_TRUE(r.Open(dir.Path("a.docx")));
    ASSERT_EQ(r.Members().size(), 3u);
    EXPECT_EQ(r.Members()[1].name, "word/media/image1.png");
    std::string content;
    EXPECT_EQ(r.Read(1, content), 0);
    EXPECT_EQ(content, png);
    EXPECT_EQ(r.Read(2, content), 0);
    EXPECT_EQ(content, "");
}

TEST(Zip, AbandonedPackageLeavesNoFile) {
    TempFolder dir;
    {
        CZipWriter w;
        ASSERT_TRUE(w.Create(dir.Path("b.docx")));
        w.Add("x", "y");
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Native()));
}

TEST(Zip, NotAZipDoesNotOpen) {
    TempFolder dir;
    WriteBytes(dir / "c.docx", "plain text, no package");
    CZipReader r;
    EXPECT_FALSE(r.Open(dir.Path("c.docx")));
}

TEST(Zip, MemberLargerThanItsRecordedSizeIsRefused) {
    TempFolder dir;
    // A member whose headers claim fewer bytes than it holds.
    {
        CZipWriter w;
        ASSERT_TRUE(w.Create(dir.Path("d.zip")));
        w.Add("m", std::string(100000, 'a'));
        ASSERT_EQ(w.Commit(), 0);
    }
    std::string bytes = ReadBytes(dir / "d.zip");
    auto put32 = [&](size_t at, unsigned v) {
        for (int k = 0; k < 4; ++k) bytes[at + k] = (char)((v >> (8 * k)) & 0xFF);
    };
    put32(22, 10);  // local header
    size_t central = bytes.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    put32(central + 24, 10);
    WriteBytes(dir / "d.zip", bytes);
    CZipReader r;
    ASSERT_TRUE(r.Open(dir.Path("d.zip")));
    std::string content;
    EXPECT_NE(r.Read(0, content), 0);
    EXPECT_TRUE(content.empty());
}

std::string TestData(const char* name) {
    const char* dir = std::getenv("VELTO_TEST_DATA");
    return std::string(dir ? dir : "data") + "/" + name;
}

// The library ends a member name only when it fits the caller's buffer: a name of 1,204 bytes
// read into a fixed buffer was read past its end.
TEST(Zip, LongMemberNameIsReadWhole) {
    CZipReader r;
    ASSERT_TRUE(r.OpenNative(TestData("long-member-name.docx")));
    ASSERT_EQ(r.Members().size(), 2u);
    EXPECT_EQ(r.Members()[0].name, "word/" + std::string(1195, 'n') + ".xml");
    EXPECT_EQ(r.Members()[1].name, "word/document.xml");
    std::string content;
    EXPECT_EQ(r.Read(1, content), 0);
    EXPECT_EQ(content, "<w:document/>");
    EXPECT_EQ(r.Read(0, content), 0);
    EXPECT_EQ(content, "<long/>");
}

// Members are read in any order, each straight from where the listing found it.
TEST(Zip, MembersReadInAnyOrder) {
    TempFolder dir;
    {
        CZipWriter w;
        ASSERT_TRUE(w.CreateNative(dir / "many.docx"));
        for (int i = 0; i < 300; ++i) ASSERT_EQ(w.Add("m" + std::to_string(i), "content " + std::to_string(i)), 0);
        ASSERT_EQ(w.Commit(), 0);
    }
    CZipReader r;
    ASSERT_TRUE(r.OpenNative(dir / "many.docx"));
    ASSERT_EQ(r.Members().size(), 300u);
    for (int i : {299, 0, 150, 151, 7, 299}) {
        std::string content;
        EXPECT_EQ(r.Read(i, content), 0);
        EXPECT_EQ(content, "content " + std::to_string(i));
    }
}

// A path as the file system gives it (UTF-8) and a stored path (code page 932) of the same
// Japanese file name both open it: each crosses to the system in one conversion.
TEST(Zip, JapaneseFileNameOpensFromEitherForm) {
    TempFolder dir;
    const std::string native = dir / "\xE5\x92\x8C\xE8\xA7\xA3\xE6\x9B\xB8.docx";  // 和解書.docx in UTF-8
    {
        CZipWriter w;
        ASSERT_TRUE(w.CreateNative(native));
        ASSERT_EQ(w.Add("word/document.xml", "<w:document/>"), 0);
        ASSERT_EQ(w.Commit(), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(native));
    CZipReader r;
    EXPECT_TRUE(r.OpenNative(native));
    EXPECT_EQ(r.Members().size(), 1u);
    CZipReader stored;
    EXPECT_TRUE(stored.Open(dir.Path("\x98\x61\x89\xF0\x8F\x91.docx")));  // 和解書.docx in code page 932
    EXPECT_EQ(stored.Members().size(), 1u);
}

}  // namespace
