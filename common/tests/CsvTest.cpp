#include <gtest/gtest.h>

#include <vector>

#include "common/Csv.h"
#include "testing/TempFolder.h"

namespace {

// Every field of one line (up to the first empty text after the line is used up).
std::vector<CString> Fields(const char* line, const char* delims, int count) {
    std::vector<CString> out;
    out.push_back(ParseCsvLine(line, delims));
    for (int i = 1; i < count; ++i) out.push_back(ParseCsvLine(nullptr, delims));
    return out;
}

}  // namespace

TEST(Csv, ParseCsvLineTable) {
    struct {
        const char* line;
        const char* delims;
        std::vector<CString> fields;
    } cases[] = {
        {"1,\"a,b\",3\n", ",", {"1", "a,b", "3", ""}},
        {"\"ab\"cd,e\n", ",", {"abcd", "e", ""}},
        {"\"say \"\"hi\"\"\",x\r\n", ",\r", {"say \"hi\"", "x", ""}},
        {"\"\",,\"\"\n", ",", {"", "", "", ""}},
        {"a,b\r\n", ",\r", {"a", "b", ""}},
        {"a\tb c\t表\n", "\t", {"a", "b c", "表", ""}},
        {"abc", ",", {"abc", ""}},
        {"表,ソ\\,x\n", ",", {"表", "ソ\\", "x", ""}},
        {"a,b\n", "", {"a,b", ""}},
    };
    for (auto& c : cases) {
        std::vector<CString> got = Fields(c.line, c.delims, (int)c.fields.size());
        EXPECT_EQ(c.fields, got) << CString(c.line);
    }
}

TEST(Csv, QuotedFieldContinuesOverTheLineEnd) {
    CCsvLineParser p;
    const char* first = "1,\"line one\n";
    EXPECT_EQ(CString("1"), p.Next(first, ","));
    EXPECT_EQ(CString(kCsvContinueNextLine), p.Next(nullptr, ","));
    // The caller joins the next line with a line feed and parses the row again.
    CString row = CString("1,\"line one\n") + "line two\",3\r\n";
    EXPECT_EQ(CString("1"), p.Next(row, ",\r"));
    EXPECT_EQ(CString("line one\nline two"), p.Next(nullptr, ",\r"));
    EXPECT_EQ(CString("3"), p.Next(nullptr, ",\r"));
    EXPECT_EQ(CString(), p.Next(nullptr, ",\r"));
}

TEST(Csv, WriterRoundTripsThroughTheReader) {
    CStringArray fields;
    for (const char* f : {"plain", "a,b", "say \"hi\"", "two\r\nlines", " pad ", "", "表示ソ"}) fields.Add(f);
    CString row = CsvRow(fields);
    EXPECT_EQ(CString("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\" pad \",,表示ソ"), row);
    CCsvLineParser p;
    CString line = row + "\n";
    for (INT_PTR i = 0; i < fields.GetSize(); ++i)
        EXPECT_EQ(fields[i], p.Next(i == 0 ? line.GetString() : nullptr, ",")) << i;
}

TEST(Csv, CsvFileSplitsEveryCommaAndStopsAtAnEmptyLine) {
    TempFolder tmp;
    CString path = tmp.Path("GINKOU.CSV");
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
        const char data[] = "a,b,,c\r\n\"x\",\"y,z\"\n,\n\"q\n\nlater\n";
        f.Write(data, sizeof(data) - 1);
    }
    CCsvFile csv;
    ASSERT_TRUE(csv.Open(path, CFile::modeRead | CFile::shareDenyNone));
    CString f;
    ASSERT_TRUE(csv.ReadLine());
    ASSERT_EQ(4, csv.GetFieldCount());
    const char* expect[] = {"a", "b", "", "c"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(csv.GetField(i, f));
        EXPECT_EQ(CString(expect[i]), f);
    }
    EXPECT_FALSE(csv.GetField(4, f));
    EXPECT_FALSE(csv.GetField(-1, f));

    ASSERT_TRUE(csv.ReadLine());
    ASSERT_EQ(3, csv.GetFieldCount());  // quotes are not interpreted here
    csv.GetField(0, f);
    EXPECT_EQ(CString("x"), f);
    csv.GetField(1, f);
    EXPECT_EQ(CString("y"), f);
    csv.GetField(2, f);
    EXPECT_EQ(CString("z"), f);

    ASSERT_TRUE(csv.ReadLine());
    EXPECT_EQ(2, csv.GetFieldCount());
    ASSERT_TRUE(csv.ReadLine());
    csv.GetField(0, f);
    EXPECT_EQ(CString("q"), f);  // a field that only begins with a quote
    EXPECT_FALSE(csv.ReadLine());  // the empty line ends the data
}
