/*
 * Runs the engine from template to finished document for RTF, DOCX and XLSX and checks what comes
 * out. A typical test writes a template and a definition file into the fixture's template folder,
 * loads the definition, which has to come first because it names the template, generates, and
 * reads back the file handed to the shellExecute hook. Values come from a resolver that stands in
 * for the real keywords. A few helpers are tested alone on short strings, and the last test feeds
 * random tokens to the fillers and the script reader.
 */
#include "EngineFixture.h"

#include "core/Paths.h"

#include <iterator>
#include <random>

namespace {

// Wraps a body in a small RTF file. The font numbers 0 and 3 leave a gap, so a test can tell a
// font's number from its position in the table. The empty first colour is RTF's automatic one, and
// \blue255 leaves red and green at 0.
CString Rtf(const char* body) {
    return CString("{\\rtf1\\ansi{\\fonttbl{\\f0 Century;}{\\f3 ") + RtfEscape("ＭＳ ゴシック") +
           ";}}{\\colortbl;\\red255\\green0\\blue0;\\blue255;}\r\n" + body + "}";
}

TEST_F(EngineTest, RtfOnePassLongestKeywordWinsAndValuesAreNotSearchedAgain) {
    resolver.values["債務者の氏名"] = "債務者の住所";  // a value that is itself a keyword
    // 〇〇 is not in the catalogue: the definition's #INPUT_STR makes it a keyword, while #IGNORE
    // takes 日付の今日 out.
    CString body = RtfEscape("再生債務者の氏名／債務者の氏名／債務者の住所／〇〇／日付の今日");
    Template("a.rtf", Rtf(body + " $SZ(1,2,3) $SZ(4,5,6) $SZ(unclosed"));
    Template("a.TXT", "その他,通知,a.rtf\r\n#INPUT_STR \"〇〇\",\"q\",\"\"\r\n#IGNORE \"日付の今日\"\r\n");
    host.questions.inputString = [](const CString&, const CString&, CString& a) {
        a = "{x}\\";
        return true;
    };
    ASSERT_EQ(engine.LoadDefinitionFile("a.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], host.docFolder + "/全体/a.rtf");
    std::string out = ReadOut(opened[0]);
    // 再生債務者の氏名 becomes 再生山田, not 再生 followed by the value of its tail 債務者の氏名. The second value
    // reads 債務者の住所 and stays so, although the same text in the template is filled with the
    // address.
    CString expected = RtfEscape("再生山田／債務者の住所／東京都 <1-2> & \"3\"／") + "\\{x\\}\\\\" +
                       RtfEscape("／日付の今日");
    EXPECT_NE(out.find(expected.str()), std::string::npos) << out;
    EXPECT_NE(out.find("[$SZ(1,2,3)] [$SZ(4,5,6)] $SZ(unclosed"), std::string::npos);
    // Each keyword present was resolved once, in catalogue order; the ignored one not at all.
    std::vector<CString> asked = {"債務者の氏名", "債務者の住所", "再生債務者の氏名"};
    EXPECT_EQ(resolver.asked, asked);
    // The automatic colour is not counted. Red is the lowest byte and blue the third, so \blue255
    // gives 255 * 65536 = 16711680.
    EXPECT_EQ(engine.m_colors.size(), 2u);
    EXPECT_EQ(engine.m_colors[0], 255u);
    EXPECT_EQ(engine.m_colors[1], 255u * 65536);
    EXPECT_EQ(engine.m_minchoFont, 3);  // only the gothic font: it serves for both
    EXPECT_EQ(engine.m_defaultFont, 3);
}

TEST_F(EngineTest, RtfKeywordSplitByMarkupAndLibreOfficeUnicodeStillFill) {
    // Split keyword: a run boundary inside 債務者の氏名.
    CString split = RtfEscape("債務者") + "}{\\f3 " + RtfEscape("の氏名");
    // LibreOffice writes 氏名 as \uN with \'xx fallbacks.
    CString lo = RtfEscape("再生債務者の") + "\\uc2 \\u27663\\'8e\\'81\\u21517\\'96\\'bc";
    Template("b.rtf", Rtf(CString("{") + split + "} / " + lo));
    Template("b.TXT", "cat,doc,b.rtf\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("b.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    std::string out = ReadOut(opened[0]);
    EXPECT_NE(out.find(RtfEscape("山田太郎").str()), std::string::npos) << out;
    EXPECT_NE(out.find(RtfEscape("再生山田").str()), std::string::npos) << out;
}

// The fake resolver refuses a call containing bad, and the engine then gives up without leaving a
// file or opening one.
TEST_F(EngineTest, MalformedSzCallStopsTheDocument) {
    Template("c.rtf", Rtf("$SZ(bad)"));
    Template("c.TXT", "cat,doc,c.rtf\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("c.TXT", nullptr), 1);
    EXPECT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / ("DOC/" + U8("全体") + "/c.rtf")));
}

TEST_F(EngineTest, RtfTableMarkupGoesInUnchangedAndTwoRequestsGetNumberedNames) {
    Template("t.rtf", Rtf(RtfEscape("債権者一覧表")));
    Template("t.TXT", "cat,doc,t.rtf,,1\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("t.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], host.docFolder + "/全体/t2.rtf");
    std::string out = ReadOut(opened[0]);
    EXPECT_NE(out.find("\\clvmgf"), std::string::npos);
    EXPECT_NE(out.find("\\clvmrg"), std::string::npos);
    EXPECT_NE(out.find("\\row"), std::string::npos);
    // Full width applies to plain values only: the table's digits stay as written.
    EXPECT_NE(out.find("1 \\cell"), std::string::npos);
}

std::string DocumentXml(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
           body + "</w:body></w:document>";
}

TEST_F(EngineTest, DocxFillsTheDocumentPartOnlyEscapesValuesAndPlacesTablesBeforeTheirParagraph) {
    // The length is given because the bytes contain NULs, at which the plain string constructor
    // would stop.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18);
    // The en space and ∂ differ in the middle byte only, 80 against 88, so taking one for the
    // other would show.
    std::string enSpace = "\xE2\x80\x82", partial = "\xE2\x88\x82", emoji = "\xF0\x9F\x98\x80";
    std::string body = "<w:p w:rsidR=\"1\"><w:r><w:t>" + U8("債務者の住所") + enSpace + partial + emoji +
                       "</w:t></w:r></w:p><w:p w:rsidR=\"2\"><w:r><w:t>" + U8("前債権者一覧表後") +
                       "</w:t></w:r></w:p>";
    std::string header = "<w:hdr>" + U8("債務者の氏名") + "</w:hdr>";
    Zip("d.docx", {{"[Content_Types].xml", "<Types/>"},
                   {"word/document.xml", DocumentXml(body)},
                   {"word/header1.xml", header},
                   {"word/media/image1.png", png}});
    Template("d.TXT", "cat,doc,d.docx\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("d.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    auto parts = Unzip(opened[0]);
    EXPECT_EQ(parts["word/media/image1.png"], png);
    EXPECT_EQ(parts["word/header1.xml"], header);
    const std::string& doc = parts["word/document.xml"];
    // EN SPACE has no code page 932 form: it comes back as a character reference; ∂ stays ∂.
    EXPECT_NE(doc.find(U8("東京都 &lt;1-2&gt; &amp; &quot;3&quot;") + "&#x2002;" + partial), std::string::npos) << doc;
    // One reference for the whole code point, not one for each half of a UTF-16 surrogate pair.
    EXPECT_NE(doc.find("&#x1F600;"), std::string::npos);
    size_t table = doc.find("<w:tbl>"), para = doc.find("<w:p w:rsidR=\"2\">");
    ASSERT_NE(table, std::string::npos);
    EXPECT_LT(table, para);
    EXPECT_NE(doc.find(U8("前後"), para), std::string::npos);
    EXPECT_NE(doc.find("A&amp;B&lt;" + U8("株") + "&gt;"), std::string::npos);
    EXPECT_NE(doc.find("<w:gridSpan w:val=\"2\" />"), std::string::npos);
    EXPECT_NE(doc.find("<w:vMerge w:val=\"restart\" />"), std::string::npos);
}

// The paragraph tag has no attributes, so no opening is found to place the table before, and it
// goes to the start of the part. rfind from position 0 can match there only.
TEST_F(EngineTest, DocxWithoutParagraphAttributesGetsTheTableAtTheStart) {
    Zip("e.docx", {{"word/document.xml", "<w:p><w:t>" + U8("債権者一覧表") + "</w:t></w:p>"}});
    Template("e.TXT", "cat,doc,e.docx\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("e.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    auto parts = Unzip(opened[0]);
    EXPECT_EQ(parts["word/document.xml"].rfind("<w:tbl>", 0), 0u);
}

TEST_F(EngineTest, PackagesThatCannotBeReadMakeNothing) {
    Template("f.docx", "not a zip");
    Template("f.TXT", "cat,doc,f.docx\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("f.TXT", nullptr), 1);
    EXPECT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 0);
    Zip("g.docx", {{"word/other.xml", "x"}});
    Template("g.TXT", "cat,doc,g.docx\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("g.TXT", nullptr), 1);
    EXPECT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 0);
    // The first package fails when it is opened, the second when its document part is looked up;
    // the messages pile up in that order because nothing resets the driver in between.
    std::vector<CString> expected = {CString("雛型文書'") + ShownPath(host.templateFolder + "\\f.docx") + "'が開けません",
                                     "DOCXファイルには'word/document.xml'は存在しません"};
    EXPECT_EQ(Boxes(), expected);
    // is_empty throws for a missing folder, so this also shows that 全体 was made although both
    // templates failed.
    EXPECT_TRUE(std::filesystem::is_empty(dir / ("DOC/" + U8("全体"))));
}

std::string Sheet(const std::string& cells) {
    return "<?xml version=\"1.0\"?><worksheet><sheetData>" + cells + "</sheetData></worksheet>";
}

TEST_F(EngineTest, XlsxReplacesSharedStringsDropsCalcChainKeepsMacros) {
    // Strings are numbered from 0, so the cell with the value 1 shows the second one. Its rPh part
    // is the reading of the old text, which would be wrong beside the filled name.
    std::string sst = "<?xml version=\"1.0\"?><sst count=\"3\"><si><t>x</t></si><si><t>" + U8("  債務者の氏名  様") +
                      "</t><rPh sb=\"0\" eb=\"1\"><t>ｻｲﾑｼｬ</t></rPh><phoneticPr fontId=\"1\"/></si><si><t>" +
                      U8("債務者の住所") + "</t></si></sst>";
    resolver.values["債務者の氏名"] = "  山田  ";
    std::string vba("\x01\x02\x00\x03", 4);
    Zip("h.xlsm", {{"xl/workbook.xml", "<workbook/>"},
                   {"xl/sharedStrings.xml", sst},
                   {"xl/styles.xml", "<styleSheet/>"},
                   {"xl/calcChain.xml", "<calcChain/>"},
                   {"xl/vbaProject.bin", vba},
                   {"xl/worksheets/sheet1.xml", Sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>")}});
    Template("h.TXT", "cat,doc,h.xlsm\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("h.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    EXPECT_EQ(opened[0], host.docFolder + "/全体/h.xlsm");
    auto parts = Unzip(opened[0]);
    // The calculation chain lists formula cells, and Excel builds it anew when it is missing, so a
    // workbook can do without it.
    EXPECT_EQ(parts.count("xl/calcChain.xml"), 0u);
    EXPECT_EQ(parts["xl/vbaProject.bin"], vba);
    const std::string& out = parts["xl/sharedStrings.xml"];
    EXPECT_NE(out.find(U8("  山田  様")), std::string::npos) << out;  // the value's own blanks are trimmed
    EXPECT_EQ(out.find("rPh"), std::string::npos);
    EXPECT_EQ(out.find("phoneticPr"), std::string::npos);
    EXPECT_NE(out.find(U8("東京都 &lt;1-2&gt;")), std::string::npos);
}

// The keyword is shared string 2, so a cell points to it only with the type s and the value 2. Row
// and column count from 0: C5 is row 4, column 2, and AA1 is column 1 * 26 + 1 - 1 = 26.
TEST_F(EngineTest, KeywordCellIsFoundOnItsSheetByReference) {
    std::string sst = "<sst><si><t>5</t></si><si><t>a</t></si><si><t>" + U8("債権者一覧表") + "</t></si></sst>";
    struct Case {
        std::string sheet2;
        bool found;
        int row, column;
    } cases[] = {
        {Sheet("<row r=\"5\"><c r=\"C5\" t=\"s\"><v>2</v></c></row>"), true, 4, 2},
        {Sheet("<row r=\"1\"><c r=\"AA1\" s=\"3\" t=\"s\"><v>2</v></c></row>"), true, 0, 26},
        {Sheet("<row r=\"1\"><c r=\"B1\"><v>2</v></c></row>"), false, 0, 0},  // a number, not the string
    };
    for (const auto& c : cases) {
        Zip("k.xlsx", {{"xl/sharedStrings.xml", sst},
                       {"xl/worksheets/sheet1.xml", Sheet("")},
                       {"xl/worksheets/sheet2.xml", c.sheet2}});
        // Load the package the way the filler does and look the keyword up.
        struct Probe : IKeywordResolver {
            // Asks for the cell while the engine is resolving the keyword, which is when the
            // package is loaded and the keyword is the current one.
            bool found = false;
            int slot = -1, row = -1, column = -1;
            int ResolveKeyword(CReplaceDoc& e, const CString&, CString& v, CCust*) override {
                found = e.FindKeywordCell(slot, row, column);
                v = "x";
                return 1;
            }
            bool EvaluateSzFunction(CReplaceDoc&, const CString&, CString&, CCust*) override { return true; }
        } probe;
        engine.SetResolver(&probe);
        Template("k.TXT", "cat,doc,k.xlsx\r\n");
        ASSERT_EQ(engine.LoadDefinitionFile("k.TXT", nullptr), 1);
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
        EXPECT_EQ(probe.found, c.found) << c.sheet2;
        if (c.found) {
            EXPECT_EQ(probe.slot, 1);
            EXPECT_EQ(probe.row, c.row);
            EXPECT_EQ(probe.column, c.column);
        }
    }
}

// The text ends inside an rPh opener that is never closed; that rest is removed as well, so the
// result stops at the closing si.
TEST(StripPhoneticRuns, RemovesGuidesAndLonelyOpeners) {
    CString t = "<si><t>a</t><rPh sb=\"0\"><t>x</t></rPh><phoneticPr fontId=\"1\"/></si><rPh";
    StripPhoneticRuns(t);
    EXPECT_EQ(t, "<si><t>a</t></si>");
}

// A match has to end at or before the position. The second one covers 7 to 11: it fits before 14,
// but 10 cuts it, and the first one, at 0, is taken. With 4 not even the first fits, being 5
// characters long.
TEST(FindLast, LastWholeOccurrenceBeforeAPosition) {
    CString t = "<w:p a><w:p b>xy";
    EXPECT_EQ(FindLast(t, "<w:p ", 14), 7);
    EXPECT_EQ(FindLast(t, "<w:p ", 10), 0);
    EXPECT_EQ(FindLast(t, "<w:p ", 4), -1);
}

TEST(ReadDefinitionHeader, FieldsQuotedMissingAndTheOneByteFlag) {
    // The quoted comma does not split the first field. The seventh field is kept in one byte, so
    // 256 becomes 0 while 3 below stays 3.
    CDefinitionHeader h = ReadDefinitionHeader("\"大,分類\",書類,x.rtf,備考,1,0,256");
    EXPECT_EQ(h.category, "大,分類");
    EXPECT_EQ(h.templateName, "x.rtf");
    EXPECT_EQ(h.fullWidth, 1);
    EXPECT_EQ(h.selectCreditors, 0);
    h = ReadDefinitionHeader("a,b,c");
    EXPECT_EQ(h.remark, "");
    EXPECT_EQ(ReadDefinitionHeader("a,b,c,,,,3").selectCreditors, 3);
}

TEST_F(EngineTest, ADocumentNoProgramCanOpenIsNamedWithItsFolder) {
    Template("a.rtf", Rtf("x"));
    Template("a.TXT", "その他,通知,a.rtf\r\n");
    // ShellExecute reports failure with 32 or less. The file is already written by then, so the
    // result is 0 though the document exists, and the message has to say where.
    host.shellExecute = [](const CString&, bool) { return 31; };
    ASSERT_EQ(engine.LoadDefinitionFile("a.TXT", nullptr), 1);
    EXPECT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 0);
    const CString made = FromNativePath(ToNativePath(host.docFolder + "\\全体\\a.rtf"));
    EXPECT_TRUE(std::filesystem::exists(ToNativePath(made)));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], CString("RTFが編集できるワープロが存在しません\n\n文書は次の場所に作成しました。\n") + made);
}

// Templates and definition files of random tokens, NULs, a lone lead byte, truncated control words and
// a lone backslash, ends included, through the RTF, DOCX and XLSX fillers and the script reader: each
// document is filled or refused and the engine moves on.
TEST_F(EngineTest, TemplatesOfStrayBytesAreWalkedToTheirEnd) {
    // NUL tokens are built with a length, since a plain literal would end at the NUL. 83 5c is one
    // double-byte character whose second byte looks like a backslash, and 82 alone is a lead byte
    // without its second.
    static const std::string kTokens[] = {
        "{", "}", "\\u12354", "\\u", "\\uc1", "\\ul", "\\'", "\\'8", "\\'82", "\\", "\\\\", "\r\n", " ", "\"",
        ",", "(", ")", "$SZ(", "$SZ(1)", "<", ">", "&", "<w:p>", "</si>", "<si><t>", "#", "_",
        std::string(1, '\0'), std::string("\\\0", 2), "\x82", "\x82\xa0", "\x83\x5c", "\xff", "\x81",
        "債務者の氏名", "債務者", "の住所", "債権者一覧表", "}{\\f3 ", "\\colortbl;", "\\red",
    };
    host.questions.inputString = [](const CString&, const CString&, CString& a) {
        a = "x";
        return true;
    };
    // The seed is fixed and the standard lays down the sequence of mt19937, so each run draws the
    // same numbers and a failing round can be repeated.
    std::mt19937 random(20261216);
    auto randomBytes = [&](const std::string& tail) {
        std::string bytes;
        const int count = (int)(random() % 16);
        for (int k = 0; k < count; ++k) bytes += kTokens[random() % std::size(kTokens)];
        return bytes + tail;
    };
    const std::string kEnds[] = {"", "\\", "\x82", std::string(1, '\0'), "\\'8", "\\u"};
    for (int round = 0; round < 120; ++round) {
        const std::string& end = kEnds[(size_t)round % std::size(kEnds)];
        const std::string body = randomBytes(end);
        SCOPED_TRACE(::testing::PrintToString(body));
        CString name;
        switch (round % 3) {
            case 0:
                name = "z.rtf";
                // Odd rounds put the bytes after the closing brace of a complete file, even ones
                // inside its group. The size goes along because the bytes may hold NULs.
                Template("z.rtf", (round % 2 ? Rtf("") + CString(body.data(), (int)body.size())
                                             : Rtf(CString(body.data(), (int)body.size()))));
                break;
            case 1:
                name = "z.docx";
                Zip("z.docx", {{"word/document.xml", DocumentXml("<w:p><w:t>" + body + "</w:t></w:p>") + end}});
                break;
            default:
                name = "z.xlsx";
                Zip("z.xlsx", {{"xl/workbook.xml", "<workbook/>"},
                               {"xl/sharedStrings.xml", "<sst><si><t>" + body + "</t></si>" + end},
                               {"xl/worksheets/sheet1.xml", "<worksheet>" + body}});
                break;
        }
        const std::string script = "cat,doc," + std::string(name.GetString()) + "\r\n#DIM v\r\n#LET v = " +
                                   randomBytes(end) + "\r\n#IGNORE " + randomBytes(end) + "\r\n#COLOR " +
                                   randomBytes(end) + "\r\n#INPUT_STR " + randomBytes(end) + "\r\n" +
                                   randomBytes(end);
        Template("z.TXT", CString(script.data(), (int)script.size()));
        // Both results are allowed, so neither is a failure; a document is only asked for when the
        // definition was accepted.
        if (engine.LoadDefinitionFile("z.TXT", nullptr) == 1) (void)engine.GenerateDocument(nullptr, 0, nullptr);
        CMessageBoxDriver::Instance().Reset();
    }
}

}  // namespace
