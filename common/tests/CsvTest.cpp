#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "common/Csv.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "testing/MessageBoxDriver.h"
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
    CString f = "x";
    const char* first = "1,\"line one\n";
    EXPECT_TRUE(p.NextField(first, ",", f));
    EXPECT_EQ(CString("1"), f);
    EXPECT_FALSE(p.NextField(nullptr, ",", f));
    EXPECT_EQ(CString(), f);
    // The caller joins the next line with a line feed and parses the row again.
    CString row = CString("1,\"line one\n") + "line two\",3\r\n";
    EXPECT_EQ(CString("1"), p.Next(row, ",\r"));
    EXPECT_EQ(CString("line one\nline two"), p.Next(nullptr, ",\r"));
    EXPECT_EQ(CString("3"), p.Next(nullptr, ",\r"));
    EXPECT_EQ(CString(), p.Next(nullptr, ",\r"));
    // Next gives a quote left open as the empty text.
    EXPECT_EQ(CString(), p.Next("\"open,b", ","));
}

// Whatever a field holds, it is data: no text stands for "the record goes on".
TEST(Csv, NoFieldTextMeansTheRecordContinues) {
    for (const char* text : {"CONTINUE_NEXT_LINE", "\"CONTINUE_NEXT_LINE\"", "", "\"\""}) {
        CString line = CString("a,") + text + ",c";
        CCsvLineParser p;
        CString f;
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.NextField(i ? nullptr : line.GetString(), ",", f)) << line << " " << i;
        CCsvRecordEnd end(",", 20);
        EXPECT_TRUE(end.Feed(line)) << line;
    }
}

TEST(Csv, RecordEndFollowsTheQuotesOfTheFirstFields) {
    struct {
        std::vector<const char*> lines;
        int maxFields;
        int endsAfter;  // how many lines the record takes; 0: still open after the last
    } cases[] = {
        {{"a,b,c"}, 20, 1},
        {{"a,\"b", "c\",d"}, 20, 2},
        {{"a,\"b", "", "c", "d\""}, 20, 4},
        {{"\"a\"\"", "b\""}, 20, 2},           // a doubled quote does not close
        {{"\"a\"", "next"}, 20, 1},              // a quote at the line end closes
        {{"\"a\"x\"y,\"z", "w\""}, 20, 2},     // after the close, quotes are plain up to the comma
        {{"a,b\"c", "d"}, 20, 1},                 // a quote inside an unquoted field
        {{"\"a", "b\",\"c", "d\""}, 20, 3},      // a second field opens on the continued line
        {{"a,b,\"c", "d"}, 2, 1},                 // the open quote lies past the fields looked at
        {{"a,b,\"c", "d\""}, 3, 2},
        {{"\"表\"", "x"}, 20, 1},
        {{"\"open", "still"}, 20, 0},
    };
    for (auto& c : cases) {
        CCsvRecordEnd end(",", c.maxFields);
        int took = 0;
        for (size_t i = 0; i < c.lines.size() && !took; ++i)
            if (end.Feed(c.lines[i])) took = (int)i + 1;
        EXPECT_EQ(c.endsAfter, took) << c.lines[0];
        // What the parser makes of the joined record agrees.
        if (took) {
            CString record = c.lines[0];
            for (int i = 1; i < took; ++i) record += CString("\r\n") + c.lines[(size_t)i];
            CCsvLineParser p;
            CString f;
            bool closed = true;
            for (int i = 0; i < c.maxFields && closed; ++i) closed = p.NextField(i ? nullptr : record.GetString(), ",", f);
            EXPECT_TRUE(closed) << record;
        }
    }
    // After a record ends, the next line starts a new one.
    CCsvRecordEnd end(",", 20);
    EXPECT_FALSE(end.Feed("\"a"));
    EXPECT_TRUE(end.Feed("b\""));
    EXPECT_TRUE(end.Feed("plain"));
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

// An export is written whole or not at all; when it fails, the message says whether the file could
// not be made or the data could not be written into it.
TEST(Csv, ExportFailureTellsWhichStepFailed) {
    TempFolder dir;
    const CString path = dir.Path("出力.CSV");
    ASSERT_TRUE(WriteCsvExport(path, "earlier\r\n"));
    struct {
        const char* name;
        CString path;
        int fault;
        bool ok;
        const char* message;
        std::string left;
    } cases[] = {
        {"written", path, 0, true, "", "a,b\r\n"},
        {"no folder", dir.Path("無い/出力.CSV"), 0, false, "ファイルが作成できません", ""},
        {"disk full", path, ENOSPC, false, "データが書きこめません", "a,b\r\n"},
        {"I/O error", path, EIO, false, "データが書きこめません", "a,b\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMessageBoxDriver::Instance().Reset();
        const int fault = c.fault;
        if (fault) SetFileFaultForTest([fault](size_t) { return fault; });
        EXPECT_EQ(WriteCsvExport(c.path, "a,b\r\n"), c.ok);
        SetFileFaultForTest({});
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString(c.message));
        // A failed write leaves the file as it was.
        EXPECT_EQ(ReadBytes(ToNativePath(c.path)), c.left);
    }
}
