// The spreadsheet parts a table is written into: the styles, the shared strings and one worksheet,
// parsed tag by tag into what a table needs and written back. Markup the model does not take
// apart is kept as it stands.
#pragma once

#include <vector>

#include "core/String.h"

class CCellItem;
struct CTableOptions;

struct CXlNumFmt {
    int id = 0;
    CString code;
};
struct CXlFont {
    double size = 11.0;
    CString color, name;
    int family = 0, charset = 0;
    CString scheme;
};
struct CXlFill {
    CString patternType, fgColor, bgColor;
};
struct CXlBorderItem {
    CString style, color;
};
struct CXlBorder {
    CXlBorderItem side[5];  // left, right, top, bottom, diagonal
};
struct CXlXf {
    int numFmtId = -1, fontId = -1, fillId = -1, borderId = -1, xfId = -1;
    bool applyNumberFormat = false, applyFont = false, applyFill = false, applyBorder = false, applyAlignment = false;
    CString horizontal, vertical;
    bool wrapText = false;
};
struct CXlCellStyle {
    CString name;
    int xfId = -1, builtinId = -1;
};
struct CXlShareItem {
    CString raw;    // the item's inner markup as read, written back unchanged
    CString plain;  // the text of an item that is one plain t element
    bool isPlain = false;
};
struct CXlCell {
    CString formula;  // the whole f element as read
    CString value;
    CString inlineMarkup;  // the whole is element as read
    bool phonetic = false;
    int column = 0;
    int style = -1;
    int type = 4;  // 0 b, 1 d, 2 e, 3 inlineStr, 4 n, 5 s, 6 str, 7 empty
    int cm = 0, vm = 0;
};
struct CXlRow {
    bool collapsed = false, customFormat = false, customHeight = false, hidden = false;
    double height = 0;
    int outlineLevel = 0;
    bool phonetic = false;
    int row = 0;
    int style = -1;
    CString spans;
    bool thickBot = false, thickTop = false;
    std::vector<CXlCell> cells;
};
struct CXlCol {
    bool bestFit = false, collapsed = false, customWidth = false, hidden = false;
    int last = 0, first = 0;
    int outlineLevel = 0;
    bool phonetic = false;
    int style = 0;
    double width = 0;
};
struct CXlMergeCell {
    int firstRow = -1, firstColumn = -1, lastRow = -1, lastColumn = -1;
};

class CXlSheetModel {
public:
    virtual ~CXlSheetModel() = default;

    int ParseStyles(const CString& text);
    int ParseSharedStrings(const CString& text);
    int ParseSheet(const CString& text);
    void WriteStyles(CString& out) const;
    void WriteSharedStrings(CString& out) const;
    void UpdateRowSpans();
    void WriteSheet(CString& out) const;
    void SetColumnWidth(double width, int column);
    int AddNumFmt(const CString& code);

    // Table output
    void SetCell(int column, int row, const CCellItem& cell, int hAlign, int vAlign);
    int GetStyleIndex(const CCellItem& cell, int hAlign, int vAlign);
    int GetNumFmtId(const CCellItem& cell);
    int GetFontId(const CCellItem& cell);
    int GetFillId(const CCellItem& cell);
    int GetBorderId(const CCellItem& cell);
    CXlRow& RowAt(int row);

    std::vector<CXlNumFmt> numFmts;
    std::vector<CXlFont> fonts;
    std::vector<CXlFill> fills;
    std::vector<CXlBorder> borders;
    std::vector<CXlXf> cellStyleXfs, cellXfs;
    std::vector<CXlCellStyle> cellStyles;
    CString stylesHead, stylesTail;
    std::vector<CXlShareItem> strings;
    CString stringsHead, stringsTail;
    std::vector<CXlRow> rows;
    std::vector<CXlMergeCell> merges;
    std::vector<CXlCol> cols;
    double defaultRowHeight = 0;
    CString sheetHead, sheetTail, sheetMiddle;

    // The engine's font numbers and the no-borders switch, set by the table output.
    int minchoFont = -1, gothicFont = -1;
    bool noBorders = false;
};

// The next tag from pos (counting nested < >); the empty text at the end. pos moves past it.
CString XmlNextTag(const CString& text, int& pos);
bool XmlStartsWith(const CString& tag, const char* prefix);
bool XmlIsSelfClosing(const CString& tag);
CString XmlEscapeQuotes(const CString& text);
// A1 reference of a zero-based row and column.
CString CellRef(int row, int column);
// A1:B2 into zero-based corners; throws std::invalid_argument when it is no range.
void ParseRangeRef(const CString& ref, int& firstRow, int& firstColumn, int& lastRow, int& lastColumn);
// The border style name of a table border code.
const char* BorderStyleName(int code);
