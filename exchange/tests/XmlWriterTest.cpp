// The XML writer in both forms: indentation, escapes, empty values, dates and moments, and output
// that an XML parser accepts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <fstream>
#include <vector>

#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/Time.h"
#include "exchange/XmlWriter.h"
#include "model/Date.h"
#include "testing/TempFolder.h"

namespace {

// Ordinary literals here hold code page 932 bytes, as the 0x5C cases below rely on, so text
// expected in UTF-8 has to come from a u8 literal whose char8_t bytes are viewed as char.
std::string XmlU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

TEST(XmlWriter, WritesNestedElementsWithTheirIndentation) {
    XmlWriter w;
    w.text = XmlWriter::Declaration(false);
    w.OpenElement("velto");
    w.OpenElementWithId("Cust", "1a2b");
    w.WriteComment("共通処理・債務者情報");
    w.WriteText("Name", "山田　太郎");
    w.WriteInt("Money", -5);
    w.WriteInt64("Big", 12345678901234LL);
    w.WriteDouble("Rate", 18.0);
    w.WriteBool("Flag", 0);
    w.CloseElement("Cust");
    w.CloseElement("velto");
    EXPECT_EQ(w.text, std::string("<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n"
                                  "<velto>\r\n"
                                  "  <Cust ID='1a2b'>\r\n"
                                  "    <!-- 共通処理・債務者情報 -->\r\n"
                                  "    <Name>山田　太郎</Name>\r\n"
                                  "    <Money>-5</Money>\r\n"
                                  "    <Big>12345678901234</Big>\r\n"
                                  "    <Rate>18.000000</Rate>\r\n"
                                  "    <Flag>false</Flag>\r\n"
                                  "  </Cust>\r\n"
                                  "</velto>\r\n"));
    // Balanced opens and closes must bring the indentation back to 0 and empty the list of open
    // names. One more close then has nothing to match and throws.
    EXPECT_EQ(w.indent, 0);
    EXPECT_TRUE(w.openNames.empty());
    EXPECT_THROW(w.CloseElement("velto"), CInvalidArgException);
    // These sizes include the closing CRLF: 42 characters and 2 for shift_jis, 38 and 2 for utf-8.
    EXPECT_EQ(std::string(XmlWriter::Declaration(false)).size(), 44u);
    EXPECT_EQ(std::string(XmlWriter::Declaration(true)).size(), 40u);
}

// A writer left part-way through a document (its writer threw) starts the next one afresh once reset,
// in its own form.
TEST(XmlWriter, AResetWriterStartsAFreshDocument) {
    for (const bool upload : {false, true}) {
        XmlWriter fresh(upload), used(upload);
        for (XmlWriter* w : {&fresh, &used}) {
            if (w == &used) {
                // The used writer is abandoned two elements deep, with Cust still open inside
                // velto. Without Reset its next document would start indented and with old names
                // on the list.
                used.text = "part of an earlier document";
                used.OpenElement("velto");
                used.OpenElementWithId("Cust", "1");
                used.Reset();
            }
            w->text = XmlWriter::Declaration(upload);
            w->OpenElement("velto");
            w->WriteText("Name", "甲");
            w->CloseElement("velto");
        }
        // Both writers had their text assigned anew, so a difference here would come from leftover
        // nesting or a changed form.
        EXPECT_EQ(used.text, fresh.text) << upload;
        EXPECT_EQ(used.uploadForm, upload);
        EXPECT_TRUE(used.openNames.empty());
        EXPECT_THROW(used.CloseElement("velto"), CInvalidArgException);
    }
}

TEST(XmlWriter, EscapesValuesByEachFormsRules) {
    // The upload form adds rules to the usual entities: a quote or apostrophe gets a backslash
    // before its entity, a backslash is doubled, and space, CR, LF and tab become the plain
    // characters #x20, #xD, #xA and #x9. So "< &'" gives &lt;#x20&amp;\&apos; there, while the
    // normal form keeps the space and adds no backslash.
    struct Case { const char* what; CString value; std::string normal, upload; } cases[] = {
        {"markup", "< &'", "&lt; &amp;&apos;", "&lt;#x20&amp;\\&apos;"},
        {"quote and backslash", "a\"b\\c", "a&quot;b\\c", "a\\&quot;b\\\\c"},
        {"line breaks and tab", "a\r\n\tb", "a\r\n\tb", "a#xD#xA#x9b"},
        {"control characters dropped", CString("a\x01\x1F" "b"), "ab", "ab"},
        // ソ and 表 end in 0x5C: never doubled, never taken for a backslash.
        {"trail byte 0x5C", "ソ表", "ソ表", XmlU8(u8"ソ表")},
        // Characters outside JIS X 0208 cannot stand in a Shift_JIS file.
        {"outside JIS X 0208", "①㈱髙", "&#x2460;&#x3231;&#x9AD9;", XmlU8(u8"①㈱髙")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XmlValueText(c.value, false), c.normal) << c.what;
        EXPECT_EQ(XmlValueText(c.value, true), c.upload) << c.what;
    }
    // No limit on the length of a value.
    CString memo(static_cast<char>('x'), 10000);
    // Nothing in a run of x needs escaping, so the length must come out unchanged.
    EXPECT_EQ(XmlValueText(memo, true).size(), 10000u);
}

// A value written whole where nothing in it needs escaping, escaped where anything does: the same
// line either way, at any indentation and for names of any length.
TEST(XmlWriter, AnElementIsItsValueEscapedWhereverTheEscapeStands) {
    // These include a lone lead byte (0x81), a character that needs a numeric reference, and one
    // long value.
    std::vector<CString> values = {"ab", "ｱｲ", "ソ表", "山田　太郎", CString("\x81"), "①", "a①", CString('x', 10000)};
    // Each mark is tried at the start, in the middle and at the end. In the middle it follows the
    // 0x5C trail byte of ソ, where a scan by single bytes could go astray.
    for (const char* mark : {"<", ">", "&", "'", "\"", "\x01", "\t", "\r\n"}) {
        values.push_back(CString(mark) + "ソ表");
        values.push_back(CString("ソ") + mark + "表");
        values.push_back(CString("ソ表") + mark);
    }
    for (const std::string name : {"N", "Age", "Name", "Address", "Comment1", "KeiyakuMethodName", "ReduceFeeRateOfTheCase"})
        for (int indent : {0, 3, 32, 33, 40})
            for (const CString& value : values) {
                XmlWriter w;
                // The indentation is set directly as a number of spaces, so no enclosing elements
                // have to be opened.
                w.indent = indent;
                w.WriteText(name, value);
                // The expected line uses XmlValueText itself; the escapes are checked against
                // fixed strings in the test above, and here only WriteText's agreement with them.
                EXPECT_EQ(w.text, std::string((size_t)indent, ' ') + "<" + name + ">" + XmlValueText(value, false) + "</" +
                                      name + ">\r\n")
                    << name << " " << indent << " " << value.GetString();
            }
}

TEST(XmlWriter, EmptyValuesAndUnsetDatesLeaveNoTraceInTheNormalForm) {
    for (bool upload : {false, true}) {
        XmlWriter w(upload);
        w.indent = 4;
        w.WriteText("Memo", "");
        w.WriteDate("Day", CDate());
        // A moment of 0 means unset, not the start of 1970.
        w.WriteTimestamp("When", 0);
        // Any nonzero value counts as true: 7 is written as true or 1, never as 7.
        w.WriteBool("Flag", 7);
        if (!upload) {
            // A flag is written in either case; the three empty values before it add not even a
            // blank line.
            EXPECT_EQ(w.text, "    <Flag>true</Flag>\r\n");
        } else {
            EXPECT_EQ(w.text, "    <Memo />\r\n"
                              "    <Day>0000-00-00</Day>\r\n"
                              "    <When>0000-00-00 00:00:00</When>\r\n"
                              "    <Flag>1</Flag>\r\n");
        }
    }
}

TEST(XmlWriter, AMomentAtMidnightIsWrittenAsADate) {
    XmlWriter w;
    // CTime takes local time, so this is midnight on the local clock. One second later the time
    // part must appear.
    const LONGLONG midnight = CTime(2024, 3, 5, 0, 0, 0).GetTime();
    w.WriteTimestamp("A", midnight);
    w.WriteTimestamp("B", midnight + 1);
    w.WriteTimestamp("C", CTime(2024, 3, 5, 12, 0, 0).GetTime());
    w.WriteDate("D", CDate(2023, 12, 31));
    EXPECT_EQ(w.text, "<A>2024-03-05</A>\r\n"
                      "<B>2024-03-05 00:00:01</B>\r\n"
                      "<C>2024-03-05 12:00:00</C>\r\n"
                      "<D>2023-12-31</D>\r\n");
}

// A date's fields are written as the C library's "%04d-%02d-%02d" writes them, whatever they hold
// (a damaged file may hold a month of 0, a year beyond four digits or below nothing).
TEST(XmlWriter, DateFieldsAreWrittenAsTheFormatterWould) {
    const struct {
        int year, month, day;
    } dates[] = {{2024, 3, 5}, {1, 1, 1}, {999, 12, 31}, {9999, 10, 10}, {12345, 0, 99},
                 {-5, -1, 7}, {32767, 100, -32768}, {0, 0, 0}, {INT_MAX, INT_MIN, 0}};
    for (const auto& d : dates) {
        char expected[128];
        // The width counts the minus sign and never cuts: a year of -5 gives -005, and 12345 keeps
        // its five digits.
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d", d.year, d.month, d.day);
        char written[128];
        const char* end = XmlPutDate(written, d.year, d.month, d.day);
        // The length comes from the returned end pointer, so the buffer needs no terminating zero.
        EXPECT_EQ(std::string(written, (size_t)(end - written)), expected);
        // Only the direct XmlPutDate check covers years and months beyond a short, and year 0. The
        // days listed all fit a short, so they need no test here.
        if (d.year < SHRT_MIN || d.year > SHRT_MAX || d.year == 0 || d.month < SHRT_MIN || d.month > SHRT_MAX) continue;
        XmlWriter w;
        w.WriteDate("D", CDate(d.year, d.month, d.day));
        EXPECT_EQ(w.text, std::string("<D>") + expected + "</D>\r\n");
    }
}

TEST(XmlWriter, BothFormsPassAnXmlParser) {
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    for (bool upload : {false, true}) {
        XmlWriter w(upload);
        w.text = XmlWriter::Declaration(upload);
        w.OpenElement("velto");
        w.OpenElementWithId("Cust", "ff");
        w.WriteComment("債務者");
        // One value mixes markup, quotes, a line break, a character outside JIS X 0208 and 0x5C
        // trail bytes.
        w.WriteText("Name", "<株>①ソ表 & \"'\r\n");
        w.WriteText("Empty", "");
        w.WriteDate("Day", CDate());
        w.CloseElement("Cust");
        w.CloseElement("velto");
        TempFolder dir;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before xmllint opens it. Binary mode keeps the bytes as written.
        std::ofstream(dir / "x.xml", std::ios::binary) << w.text;
        std::string cmd = "xmllint --noout '" + (dir / "x.xml") + "' 2>/dev/null";
        // Without a schema xmllint checks only that the document is well formed and its encoding
        // readable, so the upload form's 0000-00-00 passes.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << (upload ? "upload form" : "Shift_JIS form");
    }
}
