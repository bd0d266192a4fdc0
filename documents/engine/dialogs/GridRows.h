// The grid set-up the document dialogs share: a header row of titled columns and rows of texts on
// white.
#pragma once

#include <initializer_list>

#include "controls/FlxGrid.h"

struct CGridColumn {
    const char* title;
    UINT twips;
};

// Header row 0 with the titles centred, the grid holding just it.
inline void SetGridHeader(CFlxGrid& grid, std::initializer_list<CGridColumn> columns, COLORREF headerColor = 0xFFFFFFFF) {
    grid.SetCols((int)columns.size());
    grid.SetRows(1);
    grid.SetRow(0);
    int c = 0;
    for (const CGridColumn& col : columns) {
        grid.SetCol(c);
        grid.SetColWidth(c, col.twips);
        grid.SetCellAlignment(4);
        if (headerColor != 0xFFFFFFFF) grid.SetCellBackColor(headerColor);
        grid.SetText(col.title);
        ++c;
    }
}

// One data row of texts, black on white.
inline void SetGridRow(CFlxGrid& grid, int row, std::initializer_list<CString> texts) {
    grid.SetRow(row);
    int c = 0;
    for (const CString& t : texts) {
        grid.SetCol(c++);
        grid.SetCellBackColor(RGB(255, 255, 255));
        grid.SetCellForeColor(RGB(0, 0, 0));
        grid.SetText(t);
    }
}
