/*
 * Checks tables from the cell model up to the finished document. CTableItem is filled through a
 * current row and column, then written as RTF for kind 0 or WordprocessingML for kind 1; for kind
 * 2 its pages are flushed into a workbook. CXlSheetModel parses the workbook's styles, strings and
 * sheets and writes them back, keeping markup it does not model. The last tests run the whole
 * engine on small packages and look into the zipped parts of the result. A table has to be reset,
 * created and given a current cell before its values can be set.
 */
#include "EngineFixture.h"

#include <stdexcept>

#include "documents/engine/TableItem.h"
#include "documents/engine/XlSheetModel.h"

namespace {

// ---------------------------------------------------------------- model

TEST(TableModel, FacingBordersFollowAndCode15LeavesASideAlone) {
    CTableItem t;
    t.Reset(0);
    t.Create(2, 2);
    // Create makes the cells but selects none, so a value setter has nothing to write to and
    // throws.
    EXPECT_THROW(t.SetText("x"), std::out_of_range);  // no current cell yet
    t.SetFont(5);                                     // tolerated: only the default
    EXPECT_EQ(t.defaultFont, 5);
    t.SelectRow(0);
    t.SelectColumn(0);
    // 15 means "leave this side as it is", so only the third argument, the bottom border, changes.
    t.SetBorders(15, 15, 4, 15);
    EXPECT_EQ(t.GetCell(0, 0)->bottom, 4);
    // GetCell takes the column first, then the row. This is the cell below, whose top must follow
    // the bottom border just set, since both describe the same line.
    EXPECT_EQ(t.GetCell(0, 1)->top, 4);
    // Still the 1 that the cell had from Create, because 15 was passed for this side.
    EXPECT_EQ(t.GetCell(0, 0)->left, 1);
    t.SetLeftBorder(0);  // column 0: no neighbour
    EXPECT_EQ(t.GetCell(1, 0)->left, 1);
    // The line between columns 0 and 1 belongs to both cells, so the right border set here also
    // becomes the left border of column 1.
    t.SetRightBorder(17);
    EXPECT_EQ(t.GetCell(1, 0)->left, 17);
    // This sets the font of the current cell, but SetText then puts the table default, 5, back. A
    // font meant for one cell has to be set after its value.
    t.SetFont(9);
    t.SetText("a");
    EXPECT_EQ(t.GetCell(0, 0)->font, 5);  // the value setter takes the table default
    EXPECT_THROW(t.GetCell(2, 0), std::out_of_range);
}

TEST(TableModel, ValuesByOutputKind) {
    AppServices().moneyFormat = 0;
    CTableItem t;
    // Kind 0 stores text ready to print, while kind 2 stores bare digits, because the number
    // format of the spreadsheet cell does the formatting.
    for (int kind : {0, 2}) {
        t.Reset(kind);
        t.Create(1, 1);
        // Selecting a row is enough to have a current cell here; the column is then 0.
        t.SelectRow(0);
        t.SetAmount(1234567);
        EXPECT_EQ(t.GetCell(0, 0)->text, kind == 2 ? "1234567" : "1,234,567");
        t.SetDate(CDate(2000, 1, 1), false);
        if (kind == 2) {
            // Spreadsheets count dates as days, and 1 January 2000 is day 36526.
            EXPECT_EQ(t.GetCell(0, 0)->text, "36526");
        }
        // An all-zero date stands for no date: the cell still gets its value type, but a printed
        // table shows nothing.
        t.SetDate(CDate(0, 0, 0), true);
        EXPECT_EQ(t.GetCell(0, 0)->valueType, 12);
        if (kind == 0) {
            EXPECT_EQ(t.GetCell(0, 0)->text, "");
        }
    }
    // Days are counted from 30 December 1899, which makes this day 2. That start fits the usual
    // spreadsheet numbering from March 1900 on, as that numbering includes a 29 February 1900 that
    // did not exist.
    EXPECT_EQ(SpreadsheetSerial(CDate(1900, 1, 1)), 2);
    // Widths are stored as running right edges: 500, then 500 + 300 = 800. A column's width
    // therefore needs the edge of the column before it.
    t.SetColumnWidth(0, 500);
    t.SetColumnWidth(1, 300);
    EXPECT_EQ(t.columnEdges, (std::vector<DWORD>{500, 800}));
}

// The heading table of the output tests: a 3-cell row whose first two cells are hidden, under a
// two-row merge in column 0.
void Heading(CTableItem& t, int kind) {
    t.Reset(kind);
    t.Create(3, 3);
    t.SetRowLeft(-99);
    // Edges are positions, not widths: 1000, 2000 and 3000.
    for (int c = 0; c < 3; ++c) t.SetColumnEdge(c, 1000u * (c + 1));
    t.SelectRow(0);
    t.SelectColumn(0);
    t.SetText("見出し");
    // The merge is opened in row 0 and continued by MergeWithAbove in row 1 of the same column;
    // the writers mark the two cells differently.
    t.StartVerticalMerge();
    // Applies to the current row only. In RTF a negative height means exactly that height, and the
    // Word output below carries the plain 595.
    t.SetRowHeight(-595);
    t.SelectRow(1);
    t.MergeWithAbove();
    t.SelectRow(2);
    t.SetText("債権");
    // A hidden cell gives up its text and width to the next visible cell in the row, so 債権, 者 and
    // the last text print as one.
    t.HideCell(1);
    t.SelectColumn(1);
    t.SetText("者");
    t.HideCell(1);
    t.SelectColumn(2);
    t.SetText("合計 a&b");
    t.SetAlign(1);
    // A percentage; RTF counts in hundredths of a percent, so 25 is written as 2500.
    t.SetShading(25);
}

TEST(TableOutput, RtfRowsGolden) {
    CTableItem t;
    Heading(t, 0);
    CString out;
    t.Write(out, 0);
    // Worked by hand from the row rules: row 0 and row 2 shown.
    const char* row0 =
        "\\trowd \\trgaph99\\trrh-595\\trleft-99\\clvmgf\\clvertalc\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
        "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15\\cellx1000\r\n";
    // Position 0, so nothing may come before the first row.
    EXPECT_EQ(out.Find(row0), 0) << out;
    // The texts of the two hidden cells stand in front of the visible one, and \qr comes from the
    // alignment 1 of that last cell.
    CString row2 = CString("{\\qr\\fs24\\f ") + RtfEscape("債権者合計 a&b") + " \\cell }\r\n";
    EXPECT_GE(out.Find(row2), 0) << out;
    EXPECT_GE(out.Find("\\clshdng2500 \\cellx3000"), 0);
    EXPECT_GE(out.Find("\\clvmrg"), 0);
    // Row 2 defines one visible cell only.
    int r2 = out.Find("\\trowd \\trgaph99\\trleft-99\\clvertalc", out.Find("\\clvmrg"));
    // The search starts at the merge mark of row 1, so it finds the start of row 2, which has no
    // \trrh because only row 0 was given a height.
    ASSERT_GE(r2, 0);
    // The edges of hidden cells are left out, so the one remaining cell runs from the row's left
    // to 3000.
    EXPECT_EQ(out.Mid(r2).Find("\\cellx1000"), -1);
}

TEST(TableOutput, WordprocessingTableGolden) {
    CTableItem t;
    Heading(t, 1);
    CString out;
    t.Write(out, 1);
    EXPECT_EQ(out.Find("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\" /><w:tblInd w:w=\"99\" w:type=\"dxa\" />"
                       "<w:tblLayout w:type=\"fixed\" />"),
              0);
    // Word wants widths instead of edges: the first is 1000 - (-99) = 1099, the others 2000 - 1000
    // and 3000 - 2000.
    EXPECT_GE(out.Find("<w:gridCol w:w=\"1099\" /><w:gridCol w:w=\"1000\" /><w:gridCol w:w=\"1000\" />"), 0);
    EXPECT_GE(out.Find("<w:trPr><w:trHeight w:val=\"595\" /></w:trPr>"), 0);
    EXPECT_GE(out.Find("<w:vMerge w:val=\"restart\" />"), 0);
    EXPECT_GE(out.Find("<w:vMerge /><w:vAlign"), 0);
    // Two hidden cells and the visible one make a single cell that spans three grid columns.
    EXPECT_GE(out.Find("<w:gridSpan w:val=\"3\" />"), 0);
    EXPECT_GE(out.Find(CString("<w:t xml:space=\"preserve\">") + "債権者合計 a&amp;b</w:t>"), 0);
    // All cells single: the six table borders (three rows, three columns).
    EXPECT_GE(out.Find("<w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\" />"), 0);
    // The same object is used again; Reset and Create must clear the three-column heading first.
    t.Reset(1);
    t.Create(2, 2);
    t.SelectRow(0);
    t.SelectColumn(0);
    t.SetText("1\r\n2");
    CString two;
    t.Write(two, 1);
    EXPECT_EQ(two.Find("insideH"), -1);
    // A line break cannot stay inside a w:t element, so the text is closed, a w:br is written and
    // a new w:t is opened.
    EXPECT_GE(two.Find("1</w:t><w:br /><w:t xml:space=\"preserve\">2"), 0);
}

// ---------------------------------------------------------------- sheet model

TEST(SheetModel, ColumnWidthSplitsRanges) {
    CXlSheetModel m;
    CXlCol c;
    c.first = 2;
    c.last = 9;
    c.width = 8.5;
    c.style = 3;
    m.cols.push_back(c);
    // Takes the width first, then the column, counted from 1 as in the file. The range 2 to 9
    // splits into 2 to 4, 5, and 6 to 9; the outer parts keep the old width.
    m.SetColumnWidth(12.625, 5);
    ASSERT_EQ(m.cols.size(), 3u);
    EXPECT_EQ(m.cols[0].last, 4);
    EXPECT_EQ(m.cols[0].style, 3);
    EXPECT_EQ(m.cols[1].first, 5);
    EXPECT_EQ(m.cols[1].width, 12.625);
    EXPECT_EQ(m.cols[2].first, 6);
    EXPECT_EQ(m.cols[2].last, 9);
    EXPECT_EQ(m.cols[2].width, 8.5);
    EXPECT_TRUE(m.cols[2].customWidth);
}

TEST(SheetModel, NumberFormatIdsReferencesAndRanges) {
    CXlSheetModel m;
    m.numFmts.push_back({5, "x"});
    // The first new id is 176 although 5 is the highest in use, since lower ids are kept for
    // built-in formats. Asking for the same code again returns the same id instead of a second
    // entry.
    EXPECT_EQ(m.AddNumFmt("#,##0\"円\""), 176);
    EXPECT_EQ(m.AddNumFmt("#,##0\"円\""), 176);
    m.numFmts.push_back({180, "y"});
    // Once 180 is taken, the next id is one above the highest.
    EXPECT_EQ(m.AddNumFmt("z"), 181);
    // Row and column count from 0. Columns 0 to 25 have one letter, so 27 is AB; 26 + 676 = 702 is
    // the first with three letters, AAA.
    EXPECT_EQ(CellRef(0, 27), "AB1");
    EXPECT_EQ(CellRef(4, 702), "AAA5");
    int a, b, c, d;
    // The results come as row, column, row, column, counted from 0: B2 gives 1 and 1, AA10 gives 9
    // and 26.
    ParseRangeRef("B2:AA10", a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(d, 26);
    // A single cell without a colon is refused, so callers must handle a one-cell reference
    // themselves.
    EXPECT_THROW(ParseRangeRef("B2", a, b, c, d), std::invalid_argument);
}

TEST(SheetModel, StylesRoundTripKeepsUnknownSectionsAfterCellStyles) {
    CString in =
        "<?xml version=\"1.0\"?><styleSheet xmlns=\"x\"><numFmts count=\"1\"><numFmt numFmtId=\"5\" "
        "formatCode=\"&quot;a&quot;\"/></numFmts><fonts count=\"2\"><font><sz val=\"11\"/><color theme=\"1\"/>"
        "<name val=\"A\"/><family val=\"2\"/></font><font><sz val=\"10.5\"/><name val=\"B\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border>"
        "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
        "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle name=\"標準\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><extLst><ext uri=\"u\"/></extLst></styleSheet>";
    CXlSheetModel m;
    EXPECT_EQ(m.ParseStyles(in), 1);
    ASSERT_EQ(m.fonts.size(), 2u);
    // The colour is kept as its raw attribute text, so theme, index or RGB forms can be written
    // back without being understood.
    EXPECT_EQ(m.fonts[0].color, "theme=\"1\"");
    CString out;
    m.WriteStyles(out);
    EXPECT_GE(out.Find("<sz val=\"10.5\"/>"), 0);
    EXPECT_GE(out.Find("<sz val=\"11\"/><color theme=\"1\"/>"), 0);
    // What follows cellStyles is carried over as it was read, up to and including the closing root
    // tag.
    EXPECT_GE(out.Find("builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/><extLst><ext uri=\"u\"/></extLst></styleSheet>"), 0);
    EXPECT_GE(out.Find("formatCode=\"&quot;a&quot;\""), 0);
    // In memory the code holds real quotation marks. They are escaped again on writing, so code
    // that adds a format must pass plain characters.
    EXPECT_EQ(m.numFmts[0].code, "\"a\"");
    // Reading the written text back shows that it is still well formed enough for the same parser.
    CXlSheetModel again;
    EXPECT_EQ(again.ParseStyles(out), 1);
    EXPECT_EQ(again.cellStyles[0].builtinId, 0);
}

TEST(SheetModel, SheetKeepsOtherMarkupWithItsTextAndEmptyRowsWithHeights) {
    CString in =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"x\"><sheetFormatPr defaultRowHeight=\"13.5\"/><cols><col min=\"1\" "
        "max=\"3\" width=\"9\" customWidth=\"1\"/></cols><sheetData><row r=\"2\" ht=\"30\" customHeight=\"1\"/>"
        "<row r=\"3\"><c r=\"B3\" s=\"1\"><f t=\"shared\" si=\"0\">A1+1</f><v>2</v></c></row></sheetData>"
        "<mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells><headerFooter><oddHeader>&amp;P 頁</oddHeader>"
        "</headerFooter></worksheet>";
    CXlSheetModel m;
    EXPECT_EQ(m.ParseSheet(in), 1);
    EXPECT_EQ(m.defaultRowHeight, 13.5);
    CString out;
    // Done before writing, so that the spans match the cells the rows hold now.
    m.UpdateRowSpans();
    m.WriteSheet(out);
    // An empty row has to survive because its height is part of the layout. The match stops before
    // the end of the tag, leaving room for further attributes.
    EXPECT_GE(out.Find("<row r=\"2\" ht=\"30\" customHeight=\"1\""), 0) << out;
    EXPECT_GE(out.Find("<c r=\"B3\" s=\"1\"><f t=\"shared\" si=\"0\">A1+1</f><v>2</v></c>"), 0) << out;
    // The merge list is rebuilt from the model, without a count. The header text goes through as
    // raw markup, so &amp; is neither decoded nor escaped twice.
    EXPECT_GE(out.Find("<mergeCells><mergeCell ref=\"A1:B1\"/></mergeCells><headerFooter><oddHeader>&amp;P 頁</oddHeader>"), 0)
        << out;
}

TEST(SheetModel, SharedStringsWithDoubleByteTextSplitAtTheirOwnTags) {
    // 表 and ソ end in the byte of '\\'; the parser searches bytes from its position.
    CString in = "<?xml version=\"1.0\"?><sst count=\"3\"><si><t>債権者一覧表</t></si>"
                 "<si><r><t>ソ</t></r><t>表</t></si><si><t>a</t></si></sst>";
    CXlSheetModel m;
    ASSERT_EQ(m.ParseSharedStrings(in), 1);
    ASSERT_EQ(m.strings.size(), 3u);
    EXPECT_TRUE(m.strings[0].isPlain);
    EXPECT_EQ(m.strings[0].plain, "債権者一覧表");
    EXPECT_FALSE(m.strings[1].isPlain);
    // A string with formatted runs is kept as raw markup, since reducing it to plain text would
    // lose the runs.
    EXPECT_EQ(m.strings[1].raw, "<r><t>ソ</t></r><t>表</t>");
    EXPECT_EQ(m.strings[2].plain, "a");
    int pos = 0;
    // Elements in braces are evaluated from left to right, so the second call continues from the
    // position the first one left.
    CString tags[] = {XmlNextTag("表<x>", pos), XmlNextTag("表<x>", pos)};
    EXPECT_EQ(tags[0], "<x>");
    EXPECT_TRUE(tags[1].IsEmpty());
    // The character takes two bytes in code page 932 and the tag three. A search that finds
    // nothing leaves the position at the end.
    EXPECT_EQ(pos, 5);
}

// ---------------------------------------------------------------- end to end

TEST_F(EngineTest, XlsxTableIsWrittenAtTheKeywordCellWithMergesAndStyles) {
    std::string sst = "<?xml version=\"1.0\"?><sst count=\"2\"><si><t>a</t></si><si><t>" + U8("債権者一覧表") +
                      "</t></si></sst>";
    std::string styles =
        "<?xml version=\"1.0\"?><styleSheet><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"A\"/></font></fonts>"
        "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border>"
        "<left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" "
        "fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
        "fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>";
    // C5 has t="s", so its 1 is an index into the shared strings, namely the keyword. F5 holds the
    // plain number 1 and must not be mistaken for the keyword.
    std::string sheet2 = "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"5\"><c r=\"C5\" t=\"s\"><v>1</v></c>"
                         "<c r=\"F5\"><v>1</v></c></row></sheetData></worksheet>";
    Zip("x.xlsx", {{"xl/sharedStrings.xml", sst},
                   {"xl/styles.xml", styles},
                   {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"},
                   {"xl/worksheets/sheet2.xml", sheet2}});
    Template("x.TXT", "cat,doc,x.xlsx\r\n#TABLEOPTION K\r\n");
    ASSERT_EQ(engine.LoadDefinitionFile("x.TXT", nullptr), 1);
    ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    auto parts = Unzip(opened[0]);
    const std::string& s2 = parts["xl/worksheets/sheet2.xml"];
    // Column C row 5 is the table's first cell: the heading merge goes down two rows, the last row
    // merges its hidden cell with the next.
    EXPECT_NE(s2.find("<mergeCell ref=\"C5:C6\"/>"), std::string::npos) << s2;
    // The table starts in C5, so its third row is row 7. The hidden middle cell D7 is merged with
    // E7 instead of being left out as in RTF.
    EXPECT_NE(s2.find("<mergeCell ref=\"D7:E7\"/>"), std::string::npos) << s2;
    EXPECT_NE(s2.find("<c r=\"F5\"><v>1</v></c>"), std::string::npos) << s2;
    const std::string& strings = parts["xl/sharedStrings.xml"];
    // Cell texts are added to the shared strings as UTF-8, with markup characters escaped.
    EXPECT_NE(strings.find("<t>A&amp;B&lt;" + U8("株") + "&gt;</t>"), std::string::npos) << strings;
    EXPECT_NE(strings.find("<t>" + U8("合計") + "</t>"), std::string::npos) << strings;
    EXPECT_NE(parts["xl/styles.xml"].find("<name val=\"" + U8("ＭＳ 明朝") + "\"/><family val=\"2\"/><charset val=\"128\"/>"), std::string::npos);
}

}  // namespace

namespace {

// Two pages of one table keyword: in a worksheet the second starts below the first.
class TwoPages : public IKeywordResolver {
public:
    int ResolveKeyword(CReplaceDoc& engine, const CString&, CString& value, CCust*) override {
        CTableItem& t = engine.m_table;
        // Emptied once, before the loop: Write appends, so both pages collect in the same value.
        value.Empty();
        for (int page = 0; page < 2; ++page) {
            if (page) value += TablePageBreak(engine.m_outputKind);
            // Called for each page before the table is reset, so that a page is placed below the
            // one before it.
            t.StartSheet();
            t.Reset(engine.m_outputKind);
            t.Create(2, 2);
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 2; ++c) {
                    t.SelectRow(r);
                    t.SelectColumn(c);
                    if (c == 1) {
                        // Run for its side effects, as the value setter gives the cell its
                        // defaults. The text and the value type are then put in directly to form a
                        // number with a unit.
                        t.SetText("");
                        // Page and row can be read off the number: the second row of page one is
                        // 1000 * 1 + 1 = 1001, that of page two is 1000 * 2 + 1 = 2001.
                        t.GetCell(c, r)->text.Format("%d件", 1000 * (page + 1) + r);
                        t.GetCell(c, r)->valueType = 3;
                    } else {
                        t.SetText(page ? "二頁" : "一頁");
                    }
                }
            t.Write(value, engine.m_outputKind);
            // Has to run before the next pass resets the table. The resolver makes the same calls
            // for every output kind.
            t.FlushXlsx();
        }
        return 0;
    }
    bool EvaluateSzFunction(CReplaceDoc&, const CString&, CString&, CCust*) override { return true; }
};

TEST_F(EngineTest, PagesOfATableFollowEachOtherInEveryFormat) {
    TwoPages pages;
    // The engine is given the address of a local object, which must live until both documents are
    // generated.
    engine.SetResolver(&pages);
    // There are no number formats, fonts or cellXfs here, so the styles the cells need have to be
    // added to a nearly empty part.
    std::string styles =
        "<?xml version=\"1.0\"?><styleSheet><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs></styleSheet>";
    Zip("p.xlsx", {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst><si><t>" + U8("債権者一覧表") + "</t></si></sst>"},
                   {"xl/styles.xml", styles},
                   {"xl/worksheets/sheet1.xml",
                    "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c></row>"
                    "</sheetData></worksheet>"}});
    Template("p.TXT", "c,d,p.xlsx\r\n");
    Zip("p.docx", {{"word/document.xml", "<w:p w:x=\"1\"><w:t>" + U8("債権者一覧表") + "</w:t></w:p>"}});
    Template("q.TXT", "c,d,p.docx\r\n");
    for (const char* def : {"p.TXT", "q.TXT"}) {
        ASSERT_EQ(engine.LoadDefinitionFile(def, nullptr), 1);
        ASSERT_EQ(engine.GenerateDocument(nullptr, 0, nullptr), 1);
    }
    auto sheet = Unzip(opened[0])["xl/worksheets/sheet1.xml"];
    // Page 1 in rows 3 and 4, page 2 in rows 5 and 6; the unit went to the number format.
    EXPECT_NE(sheet.find("<c r=\"C4\" s=\"1\"><v>1001</v></c>"), std::string::npos) << sheet;
    // The keyword is in B3, so the second column is C; two rows of page one put the last row of
    // page two at 3 + 2 + 1 = 6.
    EXPECT_NE(sheet.find("<c r=\"C6\" s=\"1\"><v>2001</v></c>"), std::string::npos) << sheet;
    auto styleOut = Unzip(opened[0])["xl/styles.xml"];
    EXPECT_NE(styleOut.find("formatCode=\"#,##0&quot;" + U8("件") + "&quot;\""), std::string::npos) << styleOut;
    auto doc = Unzip(opened[1])["word/document.xml"];
    size_t br = doc.find("<w:br w:type=\"page\" />");
    ASSERT_NE(br, std::string::npos);
    // One table must come before the page break and, by the search that starts at br, another
    // after it.
    EXPECT_LT(doc.find("<w:tbl>"), br);
    EXPECT_NE(doc.find("<w:tbl>", br), std::string::npos);
}

}  // namespace
