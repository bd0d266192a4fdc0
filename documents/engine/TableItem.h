// The table model: a grid of cells with column edges, row heights, borders, merges, fonts and a
// value type per cell, filled by the table writers and written as RTF rows, a WordprocessingML
// table or into a worksheet.
#pragma once

#include <memory>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "model/Date.h"

class CReplaceDoc;
class CXlSheetModel;

class CCellItem {
public:
    virtual ~CCellItem() = default;

    BYTE top = 1, bottom = 1, left = 1, right = 1;
    BYTE diagonalUp = 0, diagonalDown = 0;
    BYTE align = 0;  // 0 left, 1 right, 2 justified, 3 centred
    BYTE style = 0;  // 1 bold, 2 italic, 4 underline
    short font = 0;
    short fontSize = 24;
    CString text;
    int hidden = 0;
    int mergeWithAbove = 0;
    int mergeStart = 0;
    int lineSpacing = 0;
    BYTE valign = 0;  // 0 centre, 1 top, 2 bottom
    short leftPadding = 0, rightPadding = 0;
    short charScale = 100;
    int shapeKind = 0;  // 0 none, 1 arrow line, 2 text box
    int shapeLeft = 0, shapeTop = 0, shapeRight = 0, shapeBottom = 0;
    BYTE shading = 0;
    int verticalText = 0;
    int backColor = 0;
    int textColor = 0;
    BYTE noWrap = 0;
    int valueType = 0;  // 0 text, 1 number, 2 yen, 3 number with unit, 4 yen with ▲, 10/11/12 dates
    int boxMarginH = 0, boxMarginV = 0;
    CString shapeLabel;
    BYTE absorbed = 0;
};

class CTableItem {
public:
    CTableItem();
    virtual ~CTableItem();
    CTableItem(const CTableItem&) = delete;
    CTableItem& operator=(const CTableItem&) = delete;

    void SetEngine(CReplaceDoc* engine) { m_engine = engine; }

    void Reset(int outputKind);
    void Create(int columns, int rows);
    void SetCellGap(int twips) { cellGap = (short)twips; }
    void SetRowLeft(int twips) { rowLeft = (short)twips; }
    void SetColumnEdge(int column, DWORD edge);
    void SetColumnWidth(int column, DWORD width);
    CCellItem* SelectColumn(int column);
    CCellItem* SelectRow(int row);
    CCellItem* GetCell(int column, int row) const;

    void SetText(const char* text);
    void SetInt(int value);
    void SetAmount(LONGLONG amount);
    void SetDate(const CDate& date, bool flag);
    void SetTime(__time64_t moment);
    void SetArrowText(const char* label);
    void SetFont(int font);
    void SetDefaultFontSize(int halfPoints) { defaultFontSize = (short)halfPoints; }
    void SetFontSize(int halfPoints) { Cur()->fontSize = (short)halfPoints; }
    void SetTextColor(int color) { Cur()->textColor = color; }
    void SetAlign(int align) { Cur()->align = (BYTE)align; }
    void SetBold() { Cur()->style |= 1; }
    void SetLineSpacing(int twips) { Cur()->lineSpacing = twips; }
    void SetVerticalAlign(int v) { Cur()->valign = (BYTE)v; }
    void SetRowHeight(int twips);
    void HideCell(int flag) { Cur()->hidden = flag; }
    void MergeWithAbove() { Cur()->mergeWithAbove = 1; }
    void StartVerticalMerge() { Cur()->mergeStart = 1; }
    void SetTopBorder(int code);
    void SetLeftBorder(int code);
    void SetBottomBorder(int code);
    void SetRightBorder(int code);
    void SetBorders(int top, int left, int bottom, int right);
    void SetDiagonals(int up, int down);
    void SetDefaultLeftPadding(int twips) { defaultLeftPadding = (short)twips; }
    void SetDefaultRightPadding(int twips) { defaultRightPadding = (short)twips; }
    void SetLeftPadding(int twips) { Cur()->leftPadding = (short)twips; }
    void SetRightPadding(int twips) { Cur()->rightPadding = (short)twips; }
    void SetCharScale(int percent) { Cur()->charScale = (short)percent; }
    void SetArrowShape(int l, int t, int r, int b);
    void SetTextBox(int l, int t, int r, int b, int marginH, int marginV);
    void SetShading(int percent) { Cur()->shading = (BYTE)percent; }
    void SetVerticalText(int flag) { Cur()->verticalText = flag; }
    void SetBackColor(int color) { Cur()->backColor = color; }
    void FillBackColor(int color);
    void SetTabStop() { tabStop = 3681; }
    void StartSheet() { locate = 1; }
    // Forgets where the pages of a spreadsheet table went (a new document begins).
    void ResetPages();

    // Appends the RTF rows or the WordprocessingML table to out; kind 2 writes into the worksheet.
    void Write(CString& out, int outputKind);
    void WriteDocxTable(CString& out);
    void ComputeOuterBorders();
    void WriteXlsxCells();
    void FlushXlsx();

    // --- fields ---
    short rows = 0, columns = 0;
    short currentRow = 0, currentColumn = 0;
    short cellGap = 99;
    short rowLeft = 200;
    short defaultLeftPadding = 0, defaultRightPadding = 0;
    short defaultFont = 0;
    short defaultFontSize = 24;
    short tabStop = 0;
    BYTE defaultNoWrap = 0;
    BYTE outer[6] = {0, 0, 0, 0, 0, 0};  // top, bottom, left, right, inside h, inside v
    int spanCount = 0;
    int outputKind = 0;
    BYTE locate = 1;
    CString sharedStrings, styles, worksheet;
    int worksheetSlot = -1;  // the sheet slot the last spreadsheet write went into
    std::vector<CCellItem*> cells;
    std::vector<DWORD> columnEdges;
    std::vector<int> rowHeights;
    BYTE eraDates = 0;

private:
    CCellItem* Cur() const;
    void ApplyValueDefaults(CCellItem* c);
    void WriteRtfRows(CString& out);
    void RtfRowDefinition(CString& out, int r);
    void RtfCharFormat(CString& out, const CCellItem& c);

    // The next page of a multi-page table in a worksheet starts below the previous one.
    CString m_lastKeyword;
    int m_lastSlot = -1;
    int m_nextRow = 0;
    int m_lastColumn = 0;
    CCellItem* m_current = nullptr;
    CReplaceDoc* m_engine = nullptr;
    std::unique_ptr<CXlSheetModel> m_model;
    // The parts as the last page left them, so that the next page of the same keyword need not
    // parse the growing worksheet again.
    std::unique_ptr<CXlSheetModel> m_keptModel;
};

// What separates the pages of a multi-page table in the text of an output kind: a page break in RTF,
// a page-break paragraph in WordprocessingML; nothing in a worksheet, where the next page is
// written below the previous one.
const char* TablePageBreak(int outputKind);

// The spreadsheet serial number of a date (1900-01-01 is 2).
int SpreadsheetSerial(const CDate& date);
