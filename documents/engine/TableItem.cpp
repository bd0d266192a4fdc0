/*
 * Holds one table as a grid of cells and turns it into RTF rows, a WordprocessingML table or
 * spreadsheet cells. A caller runs Reset, then Create, sets the column edges, selects a cell by
 * column or row, and sets its value and then its look; Write renders the result. The setters work
 * on the selected cell and throw std::out_of_range when there is none, except SetFont. The output
 * kind must be known before values are set, because amounts and dates become text at that moment.
 * Shape and text box numbers are shared with the engine, so several tables in one document
 * continue one count.
 */
#include "documents/engine/TableItem.h"

#include <algorithm>
#include <stdexcept>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TemplateText.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/XlSheetModel.h"

CTableItem::CTableItem() = default;

// The table owns its cells through raw pointers, so pointers handed out by GetCell, SelectColumn
// and SelectRow die with it.
CTableItem::~CTableItem() {
    for (CCellItem* c : cells) delete c;
}

// Frees the old cells, so pointers to them must no longer be used. Default paddings, wrapping and
// font size carry over to the next table, while the default font returns to 0 so that the next
// SetFont can choose it. The old columns and rows values stay until Create.
void CTableItem::Reset(int kind) {
    for (CCellItem* c : cells) delete c;
    cells.clear();
    columnEdges.clear();
    rowHeights.clear();
    defaultFont = 0;
    m_current = nullptr;
    outputKind = kind;
}

// Expects an empty cell list, as Reset leaves it: new cells are appended, and GetCell would find
// older ones in front of them. No cell is selected yet, although the current position is set to 0,
// 0.
void CTableItem::Create(int cols, int rowCount) {
    if (cols <= 0 || rowCount <= 0 || cols > 1000 || rowCount > 100000) throw std::out_of_range("table size");
    columns = (short)cols;
    rows = (short)rowCount;
    for (int i = 0; i < cols * rowCount; ++i) {
        CCellItem* c = new CCellItem;
        // Font and size are copied now, so a default size changed later does not reach these
        // cells. The default font does, through the value setters.
        c->font = defaultFont;
        c->fontSize = defaultFontSize;
        cells.push_back(c);
    }
    for (int r = 0; r < rowCount; ++r) rowHeights.push_back(0);
    currentRow = 0;
    currentColumn = 0;
}

// Stores the right edge of a column, measured from the same origin as rowLeft. Edges may be set in
// any order; skipped ones are filled with 0.
void CTableItem::SetColumnEdge(int column, DWORD edge) {
    if (column < 0 || column > 1000) throw std::out_of_range("column");
    if ((size_t)column >= columnEdges.size()) columnEdges.resize((size_t)column + 1, 0);
    columnEdges[(size_t)column] = edge;
}

// Turns a width into an edge by adding the edge to its left, so columns are set from left to
// right. Widths 1000 and 500 for columns 0 and 1 give edges 1000 and 1500. Changing an earlier
// column later does not move the edges after it.
void CTableItem::SetColumnWidth(int column, DWORD width) {
    if (column == 0) {
        SetColumnEdge(0, width);
        return;
    }
    // Column may equal the number of edges, which appends one, but may not go past it, since the
    // edge to its left would not exist.
    if (column < 0 || (size_t)column > columnEdges.size()) throw std::out_of_range("column");
    SetColumnEdge(column, columnEdges[(size_t)column - 1] + width);
}

// Cells lie row after row: with 4 columns, column 2 of row 3 is cell 3 * 4 + 2 = 14.
CCellItem* CTableItem::GetCell(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) throw std::out_of_range("cell");
    return cells.at((size_t)row * (size_t)columns + (size_t)column);
}

CCellItem* CTableItem::SelectColumn(int column) {
    // GetCell throws on a bad position before anything is assigned to the selection, so a failed
    // call leaves the former one in place.
    m_current = GetCell(column, currentRow);
    currentColumn = (short)column;
    return m_current;
}

// Keeps the current column, so moving to a new row selects the cell straight below or above unless
// SelectColumn follows.
CCellItem* CTableItem::SelectRow(int row) {
    m_current = GetCell(currentColumn, row);
    currentRow = (short)row;
    return m_current;
}

CCellItem* CTableItem::Cur() const {
    if (!m_current) throw std::out_of_range("no current cell");
    return m_current;
}

// Every value setter that calls this overwrites the cell's font, paddings and wrapping. Settings
// for a single cell must therefore come after its value. Size, alignment and borders are left
// alone.
void CTableItem::ApplyValueDefaults(CCellItem* c) {
    c->font = defaultFont;
    c->leftPadding = defaultLeftPadding;
    c->rightPadding = defaultRightPadding;
    c->noWrap = defaultNoWrap;
}

void CTableItem::SetText(const char* text) {
    CCellItem* c = Cur();
    c->text = text ? text : "";
    c->valueType = 0;
    ApplyValueDefaults(c);
}

void CTableItem::SetInt(int value) {
    CCellItem* c = Cur();
    c->text.Format("%d", value);
    c->valueType = 1;
    ApplyValueDefaults(c);
}

void CTableItem::SetAmount(LONGLONG amount) {
    CCellItem* c = Cur();
    // A spreadsheet gets bare digits so that the cell can hold a number; the other kinds get the
    // formatted amount as text.
    if (outputKind == 2) c->text.Format("%lld", (long long)amount);
    else c->text = FormatAmount(amount);
    c->valueType = 1;
    ApplyValueDefaults(c);
}

// Text to put between two tables for a new page, in the markup of the output kind. A spreadsheet
// gets an empty string.
const char* TablePageBreak(int outputKind) {
    if (outputKind == 0) return "\\pard \\par \r\n\\page \\par \r\n\\pard \\par \r\n";
    if (outputKind == 1) return "<w:p><w:r><w:br w:type=\"page\" /></w:r></w:p>";
    return "";
}

// The 2 is made of one for counting from 1 and one for 29 February 1900, a day spreadsheets count
// though it never existed. 1 March 1900 is 59 days after 1 January, giving 61. The result matches
// spreadsheet serials from that date on.
int SpreadsheetSerial(const CDate& date) { return date.GetDayNumber() - CDate(1900, 1, 1).GetDayNumber() + 2; }

void CTableItem::SetDate(const CDate& date, bool flag) {
    CCellItem* c = Cur();
    if (outputKind == 2) c->text.Format("%d", SpreadsheetSerial(date));
    else c->text = FormatDate(date);
    // The flag wins over eraDates. The type is stored for all output kinds, but the text of RTF
    // and DOCX cells comes from FormatDate whichever type is chosen.
    c->valueType = flag ? 12 : (eraDates ? 11 : 10);
    ApplyValueDefaults(c);
}

// Takes the calendar day in Japan time. A moment of 0 or below, or one that cannot be broken down,
// is passed on as the zero date.
void CTableItem::SetTime(__time64_t moment) {
    struct tm tm;
    CDate d(0, 0, 0);
    if (moment > 0 && JapanBreakDown(moment, &tm)) d = CDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    SetDate(d, false);
}

// Sets the label beside the cell's text without touching the text, its type or its wrapping. In
// RTF a text box cell prints this label in the cell itself, and the text inside the box.
void CTableItem::SetArrowText(const char* label) {
    CCellItem* c = Cur();
    c->shapeLabel = label ? label : "";
    c->font = defaultFont;
    c->leftPadding = defaultLeftPadding;
    c->rightPadding = defaultRightPadding;
}

// Works without a selected cell, to set the default alone. The first font given while the default
// is 0 becomes the default for values set afterwards; later calls change just the selected cell.
void CTableItem::SetFont(int font) {
    if (m_current) m_current->font = (short)font;
    if (defaultFont == 0) defaultFont = (short)font;
}

void CTableItem::SetRowHeight(int twips) {
    // Called for its exception: the height belongs to the row, but a cell must have been selected.
    // 0 means no height is written.
    Cur();
    rowHeights.at((size_t)currentRow) = twips;
}

// Neighbouring cells share a line, so the code is also stored as the bottom of the cell above and
// both describe the same border. The last call for a shared line wins, and 0 clears it on both
// sides. The other three sides work alike.
void CTableItem::SetTopBorder(int code) {
    Cur()->top = (BYTE)code;
    if (currentRow > 0) GetCell(currentColumn, currentRow - 1)->bottom = (BYTE)code;
}

void CTableItem::SetBottomBorder(int code) {
    Cur()->bottom = (BYTE)code;
    if (currentRow < rows - 1) GetCell(currentColumn, currentRow + 1)->top = (BYTE)code;
}

void CTableItem::SetLeftBorder(int code) {
    Cur()->left = (BYTE)code;
    if (currentColumn > 0) GetCell(currentColumn - 1, currentRow)->right = (BYTE)code;
}

void CTableItem::SetRightBorder(int code) {
    Cur()->right = (BYTE)code;
    if (currentColumn < columns - 1) GetCell(currentColumn + 1, currentRow)->left = (BYTE)code;
}

// 15 leaves a side as it is, while 0 removes its border. Borders(1, 15, 0, 15) sets the top,
// clears the bottom and keeps left and right.
void CTableItem::SetBorders(int top, int left, int bottom, int right) {
    if (top != 15) SetTopBorder(top);
    if (left != 15) SetLeftBorder(left);
    if (bottom != 15) SetBottomBorder(bottom);
    if (right != 15) SetRightBorder(right);
}

void CTableItem::SetDiagonals(int up, int down) {
    Cur()->diagonalUp = (BYTE)up;
    Cur()->diagonalDown = (BYTE)down;
}

void CTableItem::SetArrowShape(int l, int t, int r, int b) {
    CCellItem* c = Cur();
    c->shapeKind = 1;
    c->shapeLeft = l;
    c->shapeTop = t;
    c->shapeRight = r;
    c->shapeBottom = b;
}

// Stores the rectangle through SetArrowShape, which marks the cell as an arrow, so the kind has to
// be set to 2 afterwards. Margins of 0 are replaced by defaults when the RTF is written.
void CTableItem::SetTextBox(int l, int t, int r, int b, int marginH, int marginV) {
    SetArrowShape(l, t, r, b);
    CCellItem* c = Cur();
    c->shapeKind = 2;
    c->boxMarginH = marginH;
    c->boxMarginV = marginV;
}

// Colours the whole current row, whichever of its cells is selected. The first call just makes
// sure that there is a selection.
void CTableItem::FillBackColor(int color) {
    Cur();
    for (int c = 0; c < columns; ++c) GetCell(c, currentRow)->backColor = color;
}

// ---------------------------------------------------------------- RTF

namespace {

// The low four bits of a code choose the line style, the high four its width in steps of 15 twips.
// Code 17 is style 1 with width step 1: \brdrs\brdrw30. Styles 12 to 15 write a width without a
// style word.
void BorderWord(CString& out, int code) {
    static const char* const styles[] = {"",         "\\brdrs",      "\\brdrth",    "\\brdrsh",     "\\brdrdb",
                                         "\\brdrdot", "\\brdrdash",  "\\brdrhair",  "\\brdrdashsm", "\\brdrdashd",
                                         "\\brdrdashdd", "\\brdrtriple"};
    int style = code & 15;
    if (style < 12) out += styles[style];
    out.AppendFormat("\\brdrw%d", ((code >> 4) + 1) * 15);
}

}  // namespace

// Writes the properties of row r and its visible cells. WriteRtfRows calls it twice for a row, so
// it must not change anything in the table.
void CTableItem::RtfRowDefinition(CString& out, int r) {
    out.AppendFormat("\\trowd \\trgaph%d", cellGap);
    if (rowHeights[(size_t)r] != 0) out.AppendFormat("\\trrh%d", rowHeights[(size_t)r]);
    out.AppendFormat("\\trleft%d", rowLeft);
    for (int c = 0; c < columns; ++c) {
        const CCellItem& cell = *GetCell(c, r);
        // A hidden cell gets no definition, so the next visible cell stretches over it. With edges
        // 1000, 2000 and 3000 and column 0 hidden, the first cell written ends at 2000.
        if (cell.hidden) continue;
        // Continuing a merge is tested first, so the middle cell of three merged rows continues it
        // rather than starting a new one. The top cell counts as the start even without mergeStart
        // when the cell below joins it.
        if (cell.mergeWithAbove) out += "\\clvmrg";
        else if (cell.mergeStart || (r < rows - 1 && GetCell(c, r + 1)->mergeWithAbove)) out += "\\clvmgf";
        static const char* const va[] = {"\\clvertalc", "\\clvertalt", "\\clvertalb"};
        if (cell.valign < 3) out += va[cell.valign];
        if (cell.top) { out += "\\clbrdrt"; BorderWord(out, cell.top); }
        if (cell.left) { out += "\\clbrdrl"; BorderWord(out, cell.left); }
        if (cell.bottom) { out += "\\clbrdrb"; BorderWord(out, cell.bottom); }
        if (cell.right) { out += "\\clbrdrr"; BorderWord(out, cell.right); }
        if (cell.noWrap) out += "\\clNoWrap";
        if (cell.diagonalUp) { out += "\\cldglu"; BorderWord(out, cell.diagonalUp); }
        if (cell.diagonalDown) { out += "\\cldgll"; BorderWord(out, cell.diagonalDown); }
        // RTF measures shading in hundredths of a percent, so 25 becomes 2500.
        if (cell.shading) out.AppendFormat("\\clshdng%d ", cell.shading * 100);
        if (cell.backColor) out.AppendFormat("\\clcbpatraw%d ", cell.backColor);
        if (cell.verticalText) out += "\\cltxtbrlv";
        if (cell.leftPadding) out.AppendFormat("\\clpadl%d", cell.leftPadding);
        if (cell.rightPadding) out.AppendFormat("\\clpadr%d", cell.rightPadding);
        // Declares the paddings to be in twips; without a unit RTF readers ignore them.
        if (cell.leftPadding || cell.rightPadding) out += "\\clpadft3\\clpadfr3";
        // \cellx closes the definition of a cell, so all its properties must stand before it. It
        // takes the absolute right edge, which is why edges are kept rather than widths.
        out.AppendFormat("\\cellx%u\r\n", c < (int)columnEdges.size() ? columnEdges[(size_t)c] : 0u);
    }
}

// Writes the alignment, character format and line spacing that precede a cell's text. The font
// comes last because its trailing space ends the control word; otherwise text starting with a
// digit would be read as part of it.
void CTableItem::RtfCharFormat(CString& out, const CCellItem& c) {
    static const char* const al[] = {"\\ql", "\\qr", "\\qj", "\\qc"};
    if (c.align < 4) out += al[c.align];
    if (c.textColor) out.AppendFormat("\\cf%d", c.textColor);
    if (c.style & 1) out += "\\b";
    if (c.lineSpacing) out.AppendFormat("\\sl%d", c.lineSpacing);
    // Sizes are in half points: 21 is 10.5 points. \fs without a number falls back to the RTF
    // default of 24.
    if (c.fontSize) out.AppendFormat("\\fs%d", c.fontSize);
    else out += "\\fs";
    if (c.charScale != 100) out.AppendFormat("\\charscalex%d ", c.charScale);
    if (c.font) out.AppendFormat("\\f%d ", c.font);
    else out += "\\f ";
}

void CTableItem::WriteRtfRows(CString& out) {
    // Numbering goes on from where the engine's last table stopped and is handed back after the
    // rows, so shapes of several tables keep distinct numbers. Without an engine it starts at the
    // fixed values.
    int shape = m_engine ? m_engine->m_shapeId : 1028;
    int box = m_engine ? m_engine->m_textBoxId : 65536;
    for (int r = 0; r < rows; ++r) {
        RtfRowDefinition(out, r);
        out += "\\pard\\plain\r\n\\intbl";
        if (tabStop) out.AppendFormat("\\tx%d", tabStop);
        CString carry;
        for (int c = 0; c < columns; ++c) {
            const CCellItem& cell = *GetCell(c, r);
            if (cell.hidden) {
                // Text of hidden cells is saved for the next visible cell, which covers their
                // width. A hidden run therefore needs a visible cell to its right in the same row.
                // "A" hidden before "B" prints "AB".
                carry += cell.text;
                continue;
            }
            out += "{";
            // The arrow is a line shape placed from the column and paragraph, so it is written
            // before \cell, inside the cell it belongs to.
            if (cell.shapeKind == 1) {
                out += carry;
                out.AppendFormat("{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d", cell.shapeLeft,
                                 cell.shapeTop, cell.shapeRight, cell.shapeBottom);
                out += "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr3\\shpwrk1\\shpfblwtxt0\\shpz0";
                out.AppendFormat("\\shplid%d", shape++);
                out += "{\\sp{\\sn shapeType}{\\sv 20}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}"
                       "{\\sp{\\sn shapePath}{\\sv 4}}{\\sp{\\sn fFillOK}{\\sv 0}}{\\sp{\\sn fFilled}{\\sv 0}}"
                       "{\\sp{\\sn lineEndArrowhead}{\\sv 1}}{\\sp{\\sn fArrowheadsOK}{\\sv 1}}"
                       "{\\sp{\\sn posrelh}{\\sv 3}}{\\sp{\\sn posrelv}{\\sv 3}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}}}";
                if (cell.lineSpacing) out.AppendFormat("\\sl%d", cell.lineSpacing);
                out += " \\cell }\r\n";
            } else if (cell.shapeKind == 2) {
                if (cell.lineSpacing) out.AppendFormat("\\sl%d", cell.lineSpacing);
                if (!cell.shapeLabel.IsEmpty()) {
                    RtfCharFormat(out, cell);
                    out += RtfEscape(cell.shapeLabel);
                }
                // The cell is closed before its text box is written, since the box is positioned
                // from the page margin and page rather than from the cell.
                out += " \\cell }\r\n";
                out.AppendFormat("{\\shp{\\*\\shpinst\\shpleft%d\\shptop%d\\shpright%d\\shpbottom%d", cell.shapeLeft,
                                 cell.shapeTop, cell.shapeRight, cell.shapeBottom);
                out += "\\shpfhdr0\\shpbxmargin\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz0"
                       "\\shplockanchor";
                out.AppendFormat("\\shplid%d", shape++);
                out += "{\\sp{\\sn shapeType}{\\sv 202}}{\\sp{\\sn fFlipH}{\\sv 0}}{\\sp{\\sn fFlipV}{\\sv 0}}";
                out.AppendFormat("{\\sp{\\sn lTxid}{\\sv %d}}", box++);
                int mh = cell.boxMarginH ? cell.boxMarginH : 74295, mv = cell.boxMarginV ? cell.boxMarginV : 8890;
                out.AppendFormat("{\\sp{\\sn dxTextLeft}{\\sv %d}}{\\sp{\\sn dyTextTop}{\\sv %d}}"
                                 "{\\sp{\\sn dxTextRight}{\\sv %d}}{\\sp{\\sn dyTextBottom}{\\sv %d}}",
                                 mh, mv, mh, mv);
                out += "{\\sp{\\sn fRecolorFillAsPicture}{\\sv 0}}{\\sp{\\sn fUseShapeAnchor}{\\sv 0}}"
                       "{\\sp{\\sn posrelh}{\\sv 0}}{\\sp{\\sn posrelv}{\\sv 1}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}"
                       "{\\sp{\\sn fAllowOverlap}{\\sv 0}}{\\sp{\\sn fLayoutInCell}{\\sv 1}}{\\shptxt \\pard\\plain\\ql \\li0\\ri0";
                RtfCharFormat(out, cell);
                out += RtfEscape(cell.text);
                out += "\\par }\r\n}}\r\n";
            } else {
                RtfCharFormat(out, cell);
                out += RtfEscape(carry + cell.text);
                out += " \\cell }\r\n";
            }
            carry.Empty();
        }
        // The row definition is repeated before \row, as Word itself writes it, so that readers
        // find it on either side of the cells.
        out += "\\pard\\intbl";
        RtfRowDefinition(out, r);
        out += "\\row\r\n";
    }
    if (m_engine) {
        m_engine->m_shapeId = shape;
        m_engine->m_textBoxId = box;
    }
}

// Appends to out for RTF and DOCX and leaves it untouched for a spreadsheet, whose cells are
// written elsewhere. The kind is stored but does not reformat values already set, so it should
// match the one given to Reset.
void CTableItem::Write(CString& out, int kind) {
    outputKind = kind;
    if (kind == 2) {
        WriteXlsxCells();
        return;
    }
    // Written straight onto the end of out: a keyword of many pages appends page after page, and
    // a page built apart and copied over moved every byte twice and faulted in fresh memory each time.
    std::string& s = out.str();
    // A rough estimate of the final size: 10 rows and 5 columns reserve 3100 * 5 = 15500 bytes
    // beyond the present text.
    const size_t need = s.size() + (size_t)(rows * 300 + 100) * (size_t)(columns > 0 ? columns : 1);
    // At least doubling the capacity keeps repeated pages cheap; reserving just what one page
    // needs could copy the whole text again for each page.
    if (s.capacity() < need) s.reserve(std::max(need, s.capacity() * 2));
    if (kind == 1) WriteDocxTable(out);
    else WriteRtfRows(out);
}

// ---------------------------------------------------------------- WordprocessingML

void CTableItem::ComputeOuterBorders() {
    // Guards the lookups below, which read the first and last row and column.
    if (rows <= 0 || columns <= 0) throw std::out_of_range("empty table");
    // Gives the border code that all cells of a block share on one side, or 0 as soon as one
    // differs. WriteDocxTable writes borders for the table as a whole, so one differing cell drops
    // that line entirely.
    auto shared = [&](int r0, int r1, int c0, int c1, BYTE CCellItem::*side) -> BYTE {
        BYTE v = GetCell(c0, r0)->*side;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (GetCell(c, r)->*side != v) return 0;
        return v;
    };
    outer[0] = shared(0, 0, 0, columns - 1, &CCellItem::top);
    outer[1] = shared(rows - 1, rows - 1, 0, columns - 1, &CCellItem::bottom);
    outer[2] = shared(0, rows - 1, 0, 0, &CCellItem::left);
    outer[3] = shared(0, rows - 1, columns - 1, columns - 1, &CCellItem::right);
    // Inner lines are read from the cells that do not touch the rim. A table with fewer than three
    // rows or columns has no such cells and gets no inner lines.
    if (rows < 3 || columns < 3) {
        outer[4] = outer[5] = 0;
    } else {
        outer[4] = shared(1, rows - 2, 1, columns - 2, &CCellItem::top);
        outer[5] = shared(1, rows - 2, 1, columns - 2, &CCellItem::left);
    }
}

namespace {

// Compares the whole code, width bits included, unlike BorderWord. Codes without a case here
// become a thin single line. Sizes are in eighths of a point, so 4 is half a point and 8 one
// point.
void DocxBorder(CString& out, const char* name, int code) {
    const char* val = "single";
    const char* sz = "4";
    if (code == 3 || code == 4) val = "double";
    else if (code == 5) val = "dotted";
    else if (code == 11 || code == 17) sz = "8";
    else if (code == 6 || code == 8) val = "dashed";
    else if (code == 7) val = "single";  // a hairline has no line style of its own
    else if (code == 9) val = "dotDash";
    else if (code == 10) val = "dotDotDash";
    out.AppendFormat("<w:%s w:val=\"%s\" w:sz=\"%s\" w:space=\"0\" w:color=\"auto\" />", name, val, sz);
}

// Cell text for w:t: XML reserved characters escaped, line breaks as w:br.
CString DocxRunText(const CString& text) {
    CString out;
    // Escaping comes before the break tags are added, or those tags would be escaped as well.
    CString escaped = XmlEscape(text);
    for (int i = 0; i < escaped.GetLength();) {
        // The pair is tested before the lone line feed so that a Windows line end yields one break
        // and leaves no carriage return in the text.
        if (escaped[i] == '\r' && i + 1 < escaped.GetLength() && escaped[i + 1] == '\n') {
            out += "</w:t><w:br /><w:t xml:space=\"preserve\">";
            i += 2;
        } else if (escaped[i] == '\n') {
            out += "</w:t><w:br /><w:t xml:space=\"preserve\">";
            ++i;
        } else {
            // Copies a whole character at a time, so a double-byte character is never split.
            int n = escaped.CharLengthAt(i);
            out.Append(escaped.GetString() + i, n);
            i += n;
        }
    }
    return out;
}

}  // namespace

void CTableItem::WriteDocxTable(CString& out) {
    // Throws for an empty table before anything is appended, so out stays unchanged in that case.
    ComputeOuterBorders();
    out += "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\" />";
    if (cellGap) out.AppendFormat("<w:tblInd w:w=\"%d\" w:type=\"dxa\" />", cellGap);
    out += "<w:tblLayout w:type=\"fixed\" /><w:tblCellMar><w:left w:w=\"57\" w:type=\"dxa\" />"
           "<w:right w:w=\"57\" w:type=\"dxa\" /></w:tblCellMar><w:tblBorders>";
    static const char* const names[] = {"top", "left", "bottom", "right", "insideH", "insideV"};
    // The codes are reordered to match the names: outer holds top, bottom, left, right, while the
    // names run top, left, bottom, right.
    const BYTE codes[] = {outer[0], outer[2], outer[1], outer[3], outer[4], outer[5]};
    for (int i = 0; i < 6; ++i)
        if (codes[i]) DocxBorder(out, names[i], codes[i]);
    out += "</w:tblBorders><w:tblLook w:val=\"0000\" /></w:tblPr><w:tblGrid>";
    for (int c = 0; c < columns; ++c) {
        long edge = c < (int)columnEdges.size() ? (long)columnEdges[(size_t)c] : 0;
        long prev = c == 0 ? rowLeft : (c - 1 < (int)columnEdges.size() ? (long)columnEdges[(size_t)c - 1] : 0);
        // The grid wants widths, so they are taken back from the edges, the first one from
        // rowLeft. Edges 1000 and 2500 with rowLeft -100 give 1100 and 1500. Every column needs
        // its edge set.
        long w = edge - prev;
        // An empty width is written as 0: an empty w:w is no valid measure.
        out.AppendFormat("<w:gridCol w:w=\"%ld\" />", w);
    }
    out += "</w:tblGrid>";
    for (int r = 0; r < rows; ++r) {
        out += "<w:tr>";
        // A negative height is an exact one in RTF. w:trHeight takes no negative value, so the
        // sign is dropped here.
        if (rowHeights[(size_t)r] != 0)
            out.AppendFormat("<w:trPr><w:trHeight w:val=\"%d\" /></w:trPr>",
                             rowHeights[(size_t)r] < 0 ? -rowHeights[(size_t)r] : rowHeights[(size_t)r]);
        CString carry;
        int span = 0;
        for (int c = 0; c < columns; ++c) {
            const CCellItem& cell = *GetCell(c, r);
            // Counts the hidden cells together with the visible cell that ends the run. Two hidden
            // cells and a visible one make one cell with a gridSpan of 3 that carries all three
            // texts.
            ++span;
            if (cell.hidden) {
                carry += cell.text;
                continue;
            }
            spanCount = span;
            out += "<w:tc><w:tcPr>";
            if (cell.leftPadding || cell.rightPadding) {
                out += "<w:tcMar>";
                if (cell.leftPadding) out.AppendFormat("<w:left w:w=\"%d\" w:type=\"dxa\" />", cell.leftPadding);
                if (cell.rightPadding) out.AppendFormat("<w:right w:w=\"%d\" w:type=\"dxa\" />", cell.rightPadding);
                out += "</w:tcMar>";
            }
            if (span > 1) out.AppendFormat("<w:gridSpan w:val=\"%d\" />", span);
            // A cell that continues a vertical merge is still written, since each row must fill
            // the grid. The start is recognised as in RtfRowDefinition.
            if (cell.mergeWithAbove) out += "<w:vMerge />";
            else if (cell.mergeStart || (r < rows - 1 && GetCell(c, r + 1)->mergeWithAbove))
                out += "<w:vMerge w:val=\"restart\" />";
            static const char* const va[] = {"center", "top", "bottom"};
            out.AppendFormat("<w:vAlign w:val=\"%s\" />", cell.valign < 3 ? va[cell.valign] : "");
            out += "</w:tcPr><w:p><w:pPr>";
            // The sign chooses the rule: -240 is exactly 240 twips, 240 is at least that much. 0
            // leaves the spacing to the document.
            if (cell.lineSpacing)
                out.AppendFormat("<w:spacing w:line=\"%d\" w:lineRule=\"%s\" />",
                                 cell.lineSpacing < 0 ? -cell.lineSpacing : cell.lineSpacing,
                                 cell.lineSpacing < 0 ? "exact" : "atLeast");
            static const char* const jc[] = {"left", "right", "both", "center"};
            out.AppendFormat("<w:jc w:val=\"%s\" />", cell.align < 4 ? jc[cell.align] : "");
            out += "</w:pPr><w:r><w:rPr>";
            // Font numbers have meaning through the engine's settings, which must be filled before
            // writing. Without an engine, -1 stands for both, so ordinary font numbers get just
            // the East Asian hint.
            int mincho = m_engine ? m_engine->m_minchoFont : -1;
            int gothic = m_engine ? m_engine->m_gothicFont : -1;
            if (cell.font == mincho)
                out += "<w:rFonts w:ascii=\"ＭＳ 明朝\" w:eastAsia=\"ＭＳ 明朝\" w:hAnsi=\"ＭＳ 明朝\" />";
            else if (cell.font == gothic)
                out += "<w:rFonts w:ascii=\"ＭＳ ゴシック\" w:eastAsia=\"ＭＳ ゴシック\" w:hAnsi=\"ＭＳ ゴシック\" />";
            else
                out += "<w:rFonts w:hint=\"eastAsia\" />";
            if (cell.charScale != 100) out.AppendFormat("<w:w w:val=\"%d\" />", cell.charScale);
            out.AppendFormat("<w:sz w:val=\"%d\" /><w:szCs w:val=\"%d\" />", cell.fontSize, cell.fontSize);
            // The colour is written as a six-digit hex value here, but RtfCharFormat uses the same
            // field as a colour table index, so callers must set it to suit the output kind.
            if (cell.textColor) out.AppendFormat("<w:color w:val=\"%06X\" />", cell.textColor);
            if (cell.style & 1) out += "<w:b />";
            if (cell.style & 2) out += "<w:i />";
            if (cell.style & 4) out += "<w:u w:val=\"single\" />";
            out += "</w:rPr>";
            CString text = carry + cell.text;
            // An empty cell still gets a run with an empty text element. Text with blanks or line
            // breaks needs xml:space, as Word otherwise drops blanks at its ends.
            if (text.IsEmpty()) out += "<w:t xml:space=\"preserve\"></w:t>";
            else if (text.Find(' ') >= 0 || text.Find('\n') >= 0)
                out += "<w:t xml:space=\"preserve\">" + DocxRunText(text) + "</w:t>";
            else
                out += "<w:t>" + DocxRunText(text) + "</w:t>";
            out += "</w:r></w:p></w:tc>";
            carry.Empty();
            span = 0;
        }
        out += "</w:tr>";
    }
    out += "</w:tbl>";
}
