// The table control: a report list that draws its rows itself and is addressed like a grid of
// cols x rows cells (row 0 the header). User actions reach the host as posted commands.
#pragma once

#include <initializer_list>
#include <memory>

#include <vector>

#include "core/Object.h"
#include "gui/ControlRouting.h"
#include "gui/Controls.h"
#include "gui/ImageList.h"
#include "gui/DC.h"

class CFlxCellItem : public CObject {
    DECLARE_DYNCREATE(CFlxCellItem)
public:
    int shown = 0;
    CString text;
    BYTE alignment = 9;
    COLORREF backColor = 0xFFFFFF;
    COLORREF foreColor = 0;
    BYTE pendingSelected = 0;
    BYTE selected = 0;
};

// Commands posted to the host.
enum {
    IDC_FLXGRID_RCLICK = 1134,
    IDC_FLXGRID_HEADER = 1754,
    IDC_FLXGRID_DROP = 1251,
};

// The cell alignment codes SetCellAlignment takes (left, centre and right, vertically centred; left
// at the top).
enum FlexAlign { alignLeftTop = 0, alignLeft = 1, alignCentre = 4, alignRight = 7 };

// The height every grid row has at least: the grid font size setting plus 5 pixels.
int GridRowHeight();

class CFlxGrid : public CListCtrl {
    DECLARE_DYNAMIC(CFlxGrid)
public:
    CFlxGrid();
    ~CFlxGrid() override;

    void SetCols(int n);
    void SetRows(int n);
    void CreateAllCells();
    CFlxCellItem* GetCell();
    void SetText(const char* text);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void EnsureColVisible(int column);
    void ClearSelection();
    void CommitSelection();
    int MoveSelRight(int extend) { return MoveSel(0, 1, extend); }
    int MoveSelLeft(int extend) { return MoveSel(0, -1, extend); }
    int MoveSelUp(int extend) { return MoveSel(-1, 0, extend); }
    int MoveSelDown(int extend) { return MoveSel(1, 0, extend); }
    void SetDropRow(int item);

    void SetCol(int c) { col = c, CreateAllCells(); }
    void SetRow(int r) { row = r, CreateAllCells(); }
    void SetColWidth(int column, UINT twips);
    // The last column takes what the others leave of widthPx, so that the columns fill it (the
    // columns' widths as the header shows them, 15 twips a pixel); set only when that comes to more
    // than minTwips. The other columns first widen to their texts, as far as the last keeps minTwips
    // and its own texts.
    void FitLastColumn(int widthPx, int minTwips = 0);
    // Widens the columns before `last` that are narrower than their texts, left to right, from the
    // room of widthPx that the columns leave (less keepPx, kept for the last column): an ellipsis
    // only where the room runs out. Returns the pixels still free.
    int WidenToContent(int widthPx, int last, int keepPx = 0);
    // The width a column needs to show its header and each of its cells whole, in pixels.
    int ContentWidth(int column);
    // Widens a column to its content (never narrows it below minTwips).
    void FitColumnToContent(int column, int minTwips = 0);
    // Widens each column that is narrower than its content.
    void FitColumnsToContent();
    // Whether the text of cell (r, c) shows whole in its column as the grid draws it.
    bool CellFits(int r, int c);
    void SetCellAlignment(int code);
    void SetCellBackColor(COLORREF c) { GetCell()->backColor = c; }
    void SetCellForeColor(COLORREF c) { GetCell()->foreColor = c; }
    CString GetText() { return GetCell()->text; }
    void SetSelectionMode(int mode) { selectionMode = (BYTE)mode; }
    void SetMultiSelect(int flag) { multiSelect = flag; }
    void SetAllowDrag(int flag) { allowDrag = flag; }
    void SetCheckBoxes(int flag) { checkBoxes = flag; }
    void SetRedraw(BOOL flag) { CWnd::SetRedraw(flag); }
    int GetSelRow() const { return selRow; }
    void SetSelRow(int r) { selRow = r; }
    int GetSelCol() const { return selCol; }
    void SetSelCol(int c) { selCol = c; }
    CPoint GetClickPoint() const { return clickPoint; }
    // When this grid last asked its host for a row's menu, in the order of every grid's asks (0:
    // never): a host of two grids knows which one asked, however alike their points are.
    unsigned GetMenuAskOrder() const { return menuAskOrder; }
    int GetDropRow() const { return dropRow; }
    const std::vector<UINT>& GetDraggedRows() const { return draggedRows; }
    // The selected rows drawn as one picture (window colour behind, green transparent); offset: the
    // cursor's client point less the picture's top-left. Null when it cannot be made.
    CImageList* CreateDragImage(CPoint cursor, CPoint& offset);
    UINT GetRowChecked(int r) const { return rowChecked.at((size_t)r); }

    int cols = 0;
    int rows = 0;
    std::vector<UINT> colWidths;
    int col = 0, row = 0;
    int selCol = 0;
    int selRow = 0;
    BYTE selectionMode = 0;
    int multiSelect = 0;
    std::vector<CFlxCellItem*> cells;
    int checkBoxes = 0;
    std::vector<UINT> rowChecked;
    CPoint clickPoint;
    unsigned menuAskOrder = 0;
    int allCellsCreated = 0;
    CFont font;
    // Bitmap 174: image 1 an empty box, image 2 a ticked box.
    CImageList stateImages;
    int mouseSelecting = 0;
    int allowDrag = 0;
    std::vector<UINT> draggedRows;
    int dropRow = -1;
    int dragging = 0;
    int highlightedRow = -1;
    UINT highlightedRowState = 0;
    UINT savedStyle = 0;
    int scrollDirection = 0;
    int scrollTimerOn = 0;
    std::unique_ptr<CImageList> dragImage;

    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnRButtonDown(UINT flags, CPoint p);
    afx_msg void OnMouseMove(UINT flags, CPoint p);
    afx_msg void OnLButtonUp(UINT flags, CPoint p);
    afx_msg void OnHeaderItemClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnBeginDrag(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);

protected:
    // The list shows its rows and header in the grid font, the font its columns are measured in.
    void PreSubclassWindow() override;
    DECLARE_MESSAGE_MAP()

private:
    CFlxCellItem*& Slot(int r, int c);
    // Adds the list rows the grid rows lack, filled from their cells.
    void ShowAllRows();
    // The text width of a cell text in the grid's font, and the pixels a cell of column c keeps
    // around its text.
    int TextWidth(const CString& text);
    int CellPadding(int c) const;
    // One step of the selected cell; 0 at the edge.
    int MoveSel(int dRow, int dCol, int extend);
    // The selected cell becomes (r, c), alone unless extend; sideways: scrolled to its column.
    void MoveSelTo(int r, int c, int extend, bool sideways);
    // Whether grid row r shows highlighted (its selected cells, or the row in row mode).
    bool RowHighlighted(int r);
    void PostToHost(UINT id);
    // The host's menu of the selected row, as the keyboard asks for it.
    void OpenMenuFromKeyboard();
    void SelectCurrentCell();
    void KillScrollTimer();
    void EndDrag();
};

// Of the grids one host serves with one menu handler, the one whose ask the handler takes now: the
// oldest ask after the last one taken (asks on two grids may wait together), else the grid that
// asked last (nullptr when none ever asked). taken: the host's own record of the last ask taken.
CFlxGrid* NextMenuAsk(std::initializer_list<CFlxGrid*> grids, unsigned& taken);
