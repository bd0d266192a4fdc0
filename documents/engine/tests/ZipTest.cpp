#include <gtest/gtest.h>

#include <zip.h>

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

}  // namespace
