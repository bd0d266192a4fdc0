#include "workflows/billing/dialogs/BillingPage.h"

#include "controls/FlxGrid.h"
#include "gui/DC.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/CommonPage.h"

void SetupGridColumns(CFlxGrid& grid, const CGridColumn* columns, int count, int rows) {
    grid.SetCols(count);
    grid.SetRows(rows < 1 ? 1 : rows);
    for (int c = 0; c < count; ++c) {
        grid.SetColWidth(c, (UINT)columns[c].twips);
        grid.SetRow(0);
        grid.SetCol(c);
        grid.SetCellAlignment(kAlignCentre);
        grid.SetText(columns[c].title);
    }
    grid.SetBkColor(RGB(128, 128, 128));
}

void SetGridCell(CFlxGrid& grid, int row, int col, const CString& text, int align, COLORREF back) {
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetCellAlignment(align);
    grid.SetCellBackColor(back);
    grid.SetCellForeColor(0);
    grid.SetText(text);
}

std::vector<int> SelectedGridRows(CFlxGrid& grid) {
    std::vector<int> rows;
    for (int r = 1; r < grid.rows; ++r) {
        grid.SetRow(r);
        grid.SetCol(0);
        if (grid.GetCell()->selected) rows.push_back(r);
    }
    if (rows.empty() && grid.GetSelRow() >= 1 && grid.GetSelRow() < grid.rows) rows.push_back(grid.GetSelRow());
    return rows;
}

void RefreshBillingButtonNames(CWnd& page, unsigned dialogId) { RefreshButtonCaptionsOf(&page, (int)dialogId); }

void RequestBillingDocument(CCust& cust, const char* category, const char* title, const char* pattern,
                            unsigned dialogId, unsigned controlId, int creditorFlag) {
    CHistoryPrintRequest r;
    r.category = category;
    r.buttonTitle = title;
    r.pattern = pattern;
    r.dialogId = dialogId;
    r.controlId = controlId;
    r.creditorFlag = creditorFlag;
    HistoryDocuments().CreateCaseDocument(cust, r);
}

void CLegendSwatch::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour);
    dc.Draw3dRect(&r, 0, 0);
}

BEGIN_MESSAGE_MAP(CLegendSwatch, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()
