/*
 * Turns a finished table model into stable text that can be compared line by line. The header
 * lines give size, gaps, edges and heights; the cells follow row by row. Text, alignment, font and
 * borders are written for each cell, while the other fields appear only when they differ from
 * their default, so a new optional field leaves existing dumps unchanged as long as it stays
 * unset.
 */
#include "documents/tables/TableDump.h"

#include "core/CodePage.h"
#include "documents/engine/TableItem.h"

namespace {

// Converts to UTF-8 first, so the escaping works on bytes: in UTF-8 no byte of a multi-byte
// character can equal a quote, a backslash or a line break.
std::string Quoted(const CString& text) {
    std::string out = "\"";
    for (char ch : CodePage::ToUtf8(text)) {
        // Dropping the carriage return makes "\r\n" and "\n" dump alike, and keeps each cell on
        // one line.
        if (ch == '\r') continue;
        if (ch == '\n') out += "\\n";
        else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

void Field(std::string& out, const char* name, long long value) {
    out += ' ';
    out += name;
    out += '=';
    out += std::to_string(value);
}

}  // namespace

std::string DumpTable(const CTableItem& t) {
    std::string out = "table " + std::to_string(t.columns) + "x" + std::to_string(t.rows);
    Field(out, "gap", t.cellGap);
    Field(out, "left", t.rowLeft);
    if (t.tabStop) Field(out, "tab", t.tabStop);
    out += "\nedges";
    for (DWORD e : t.columnEdges) out += " " + std::to_string(e);
    out += "\nheights";
    for (int h : t.rowHeights) out += " " + std::to_string(h);
    out += '\n';
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < t.columns; ++c) {
            // Cells lie row by row: with 5 columns, row 2 column 3 is index 13. The model must
            // hold rows x columns cells.
            const CCellItem& x = *t.cells[(size_t)r * t.columns + c];
            std::string line = std::to_string(r) + "," + std::to_string(c) + " " + Quoted(x.text);
            Field(line, "a", x.align);
            Field(line, "s", x.fontSize);
            Field(line, "f", x.font);
            // Borders run top, left, bottom, right.
            line += " b=" + std::to_string(x.top) + "/" + std::to_string(x.left) + "/" + std::to_string(x.bottom) + "/" +
                    std::to_string(x.right);
            if (x.style) Field(line, "st", x.style);
            if (x.hidden) line += " hidden";
            if (x.mergeStart) line += " vstart";
            if (x.mergeWithAbove) line += " vcont";
            if (x.valueType) Field(line, "k", x.valueType);
            if (x.leftPadding) Field(line, "pl", x.leftPadding);
            if (x.rightPadding) Field(line, "pr", x.rightPadding);
            if (x.lineSpacing) Field(line, "sl", x.lineSpacing);
            // The default here is 100, not 0, so a scale of 0 would be printed.
            if (x.charScale != 100) Field(line, "scale", x.charScale);
            if (x.valign) Field(line, "va", x.valign);
            if (x.shading) Field(line, "shade", x.shading);
            if (x.backColor) Field(line, "bg", x.backColor);
            if (x.textColor) Field(line, "fg", x.textColor);
            if (x.verticalText) line += " vtext";
            if (x.noWrap) line += " nowrap";
            // Either diagonal prints both, so the two directions stay distinguishable.
            if (x.diagonalUp || x.diagonalDown)
                line += " diag=" + std::to_string(x.diagonalUp) + "/" + std::to_string(x.diagonalDown);
            if (x.shapeKind)
                line += " shape=" + std::to_string(x.shapeKind) + "@" + std::to_string(x.shapeLeft) + "," +
                        std::to_string(x.shapeTop) + "," + std::to_string(x.shapeRight) + "," +
                        std::to_string(x.shapeBottom) + " m=" + std::to_string(x.boxMarginH) + "," +
                        std::to_string(x.boxMarginV);
            if (!x.shapeLabel.IsEmpty()) line += " label=" + Quoted(x.shapeLabel);
            out += line + '\n';
        }
    }
    return out;
}
