#include "workflows/rehabilitation/dialogs/RehabGridView.h"

namespace {
int RehabGridAlign(int align) {
    switch (align) {
        case CRehabGridCell::alignLeft: return alignLeft;
        case CRehabGridCell::alignRight: return alignRight;
        default: return alignCentre;
    }
}
}  // namespace

void CopyRehabGridCells(CFlxGrid& grid, const CRehabPlanGrid& g) {
    grid.SetRows(g.rows);
    for (int row = 0; row < g.rows; ++row)
        for (int c = 0; c < g.cols; ++c) {
            const CRehabGridCell& cell = g.At(row, c);
            grid.SetRow(row);
            grid.SetCol(c);
            grid.SetCellAlignment(RehabGridAlign(cell.align));
            grid.SetCellBackColor(cell.back);
            grid.SetCellForeColor(0);
            grid.SetText(cell.text);
        }
    grid.FitColumnsToContent();
}
