// The tab host the billing pages live in, and what every billing page shares.
#pragma once

#include <vector>

#include "gui/Controls.h"
#include "workflows/common/WorkflowTabHost.h"

using CBillingTabHost = CWorkflowTabHost;
using CBillingTabPage = CWorkflowTabPage;

class CFlxGrid;

// One swatch of a page's colour legend: the colour a grid cell or row is painted in.
class CLegendSwatch : public CStatic {
public:
    COLORREF colour = 0xFFFFFF;
    afx_msg void OnPaint();

protected:
    DECLARE_MESSAGE_MAP()
};

// Header cells of a grid: titles centred, widths in twips.
struct CGridColumn {
    const char* title;
    int twips;
    int align;  // of the cells below the header
};
enum { kAlignLeft = 1, kAlignCentre = 4, kAlignRight = 7 };
void SetupGridColumns(CFlxGrid& grid, const CGridColumn* columns, int count, int rows);
// One cell: text, alignment and background.
void SetGridCell(CFlxGrid& grid, int row, int col, const CString& text, int align, COLORREF back);
// The rows whose first cell is selected, top first; the selected row alone when none is.
std::vector<int> SelectedGridRows(CFlxGrid& grid);
// Puts the stored captions of the dialog's buttons on the page.
void RefreshBillingButtonNames(CWnd& page, unsigned dialogId);
// Creates a case document of a page button through the document engine.
void RequestBillingDocument(CCust& cust, const char* category, const char* title, const char* pattern,
                            unsigned dialogId, unsigned controlId, int creditorFlag = 0);
