/*
 * Lays a grid of owned cell objects over a list control. Grid row 0 is the list's header and grid
 * row r is list item r - 1; the cells sit row by row in one array of rows * cols pointers, where
 * null is a cell not created yet. Texts go to both the cell and the list, while drawing reads the
 * cells. A selection is prepared in pendingSelected and becomes visible through CommitSelection.
 * Right clicks, header clicks and drops are posted to the parent, which finds the details in the
 * grid's members.
 */
#include "controls/FlxGrid.h"

#include <algorithm>
#include <thread>

#include "controls/Alignment.h"
#include "controls/Bitmaps.h"
#include "controls/Drawing.h"
#include "controls/ListKeys.h"
#include "core/Exception.h"
#include "core/Time.h"
#include "model/AppServices.h"

IMPLEMENT_DYNCREATE(CFlxCellItem, CObject)
IMPLEMENT_DYNAMIC(CFlxGrid, CWnd)

BEGIN_MESSAGE_MAP(CFlxGrid, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_NOTIFY_SELF(HDN_ITEMCLICK, &CFlxGrid::OnHeaderItemClick)
    ON_WM_LBUTTONUP()
    ON_NOTIFY_SELF(LVN_BEGINDRAG, &CFlxGrid::OnBeginDrag)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
const UINT_PTR kScrollTimer = 1;
// Pixels from a client edge within which a mouse selection steps on by one cell.
const int kEdgeMargin = 30;
const COLORREF kHighlight = 0xD77800;      // the system highlight colour (RGB 0,120,215)
const COLORREF kHighlightText = 0xFFFFFF;
}  // namespace

CFlxGrid::CFlxGrid() {
    // Comes first because the state images are created from one of these bitmaps.
    RegisterControlBitmaps();
    stateImages.Create(IDB_STATE_IMAGES, 16, 1, kStateImagesMask);
    CreateListFont(font, AppServices().gridPoint);
}

void CFlxGrid::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    SetFont(&font, FALSE);
}

CFlxGrid::~CFlxGrid() {
    // Slots never filled are null, and deleting null does nothing.
    for (CFlxCellItem* c : cells) delete c;
    cells.clear();
    if (scrollTimerOn && m_hWnd) KillTimer(kScrollTimer);
    if (dragImage) CImageList::EndDrag();
}

// Returns the slot by reference so that a caller can fill a null one in place. With 5 columns, row
// 2 and column 3 are index 13; anything outside the grid throws.
CFlxCellItem*& CFlxGrid::Slot(int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= cols) AfxThrowInvalidArgException();
    return cells[(size_t)r * (size_t)cols + (size_t)c];
}

void CFlxGrid::SetCols(int n) {
    if (n < 0) AfxThrowInvalidArgException();
    // The selected cell stays inside the grid: a key moves from where it can be.
    selCol = std::min(selCol, n - 1);
    // The index depends on the column count, so growing rebuilds the array: from 2 to 3 columns,
    // row 1 column 0 moves from index 2 to 3. The added cells are created at once, but their list
    // columns appear only when SetText writes row 0.
    if (n > cols) {
        std::vector<CFlxCellItem*> grown;
        grown.reserve((size_t)rows * (size_t)n);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) grown.push_back(cells[(size_t)r * (size_t)cols + (size_t)c]);
            for (int c = cols; c < n; ++c) grown.push_back(new CFlxCellItem);
        }
        cells.swap(grown);
        colWidths.resize((size_t)n, 0);
        cols = n;
        return;
    }
    std::vector<CFlxCellItem*> kept;
    kept.reserve((size_t)rows * (size_t)n);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)c];
            if (c < n)
                kept.push_back(cell);
            else
                delete cell;
        }
    cells.swap(kept);
    int old = cols;
    cols = n;
    // Right to left, so that a deletion does not shift the columns still to be deleted.
    for (int c = old - 1; c >= n; --c)
        if (c < GetColumnCount()) DeleteColumn(c);
    colWidths.resize((size_t)n);
}

void CFlxGrid::SetRows(int n) {
    if (n < 0) AfxThrowInvalidArgException();
    // Falls to 0, which is no list row, when only the header or nothing remains.
    selRow = std::min(selRow, std::max(n - 1, 0));
    if (n >= rows) {
        // New rows go at the end of the array, so existing indexes stay valid; their slots remain
        // null until something needs a cell.
        cells.resize((size_t)n * (size_t)cols, nullptr);
        rowChecked.resize((size_t)n, 0);
        rows = n;
        ShowAllRows();
        return;
    }
    // From the last row up, so that each resize cuts off just the row whose cells were deleted and
    // the items still to go keep their indexes. Row 0 has no list item to delete.
    for (int r = rows - 1; r >= n; --r) {
        for (int c = cols - 1; c >= 0; --c) delete cells[(size_t)r * (size_t)cols + (size_t)c];
        cells.resize((size_t)r * (size_t)cols);
        rowChecked.resize((size_t)r);
        if (r >= 1 && r - 1 < GetItemCount()) DeleteItem(r - 1);
    }
    rows = n;
}

void CFlxGrid::CreateAllCells() {
    // The work is done once per grid. Rows added later bring null slots again, so code that reads
    // cells must still expect null.
    if (allCellsCreated) return;
    allCellsCreated = 1;
    for (CFlxCellItem*& c : cells)
        if (!c) c = new CFlxCellItem;
}

CFlxCellItem* CFlxGrid::GetCell() {
    CFlxCellItem*& c = Slot(row, col);
    if (!c) c = new CFlxCellItem;
    return c;
}

void CFlxGrid::SetText(const char* text) {
    CFlxCellItem* cell = GetCell();
    cell->text = text ? text : "";
    if (row == 0) {
        // Widths are stored in twips, 15 to a pixel: 1500 gives 100 pixels. A stored 0 means no
        // width was set and gives 100 as well.
        int width = colWidths[(size_t)col] ? (int)(colWidths[(size_t)col] / 15) : 100;
        // The first header text creates the list column; later ones only change its text and
        // width.
        if (!cell->shown) {
            InsertColumn(col, cell->text, AlignmentHeaderFormat(cell->alignment == 9 ? 1 : cell->alignment), width);
            cell->shown = 1;
        } else {
            SetColumnText(col, cell->text);
            SetColumnWidth(col, width);
        }
        return;
    }
    // The list item has to exist before its text can be set, and rows may have been added before
    // the window was there.
    ShowAllRows();
    SetItemText(row - 1, col, cell->text);
}

// Every grid row below the header is a list row in its place, whichever of its cells is written
// first: a row whose column 0 stays empty must not drop from view and shift the rows after it.
void CFlxGrid::ShowAllRows() {
    const int have = GetItemCount();
    // Without a window the texts wait in the cells, and a later call inserts them.
    if (!m_hWnd || have >= rows - 1) return;
    std::vector<std::vector<CString>> texts;
    std::vector<CListCtrl::CRow> added;
    texts.reserve((size_t)(rows - 1 - have));
    added.reserve((size_t)(rows - 1 - have));
    // The items present cover grid rows 1 to have. With 5 rows and 1 item, rows 2 to 4 are
    // inserted from item 1 on.
    for (int r = have + 1; r < rows; ++r) {
        std::vector<CString>& t = texts.emplace_back((size_t)cols);
        for (int c = 0; c < cols; ++c)
            if (const CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)c]) t[(size_t)c] = cell->text;
    }
    // The pointers are taken once texts has stopped growing, and texts outlives the InsertItems
    // call that reads them.
    for (std::vector<CString>& t : texts) added.push_back(CListCtrl::CRow{t.data(), (int)t.size(), 0});
    InsertItems(have, added.data(), (int)added.size());
}

void CFlxGrid::SetColWidth(int column, UINT twips) {
    if (column < 0 || column >= cols) AfxThrowInvalidArgException();
    colWidths[(size_t)column] = twips;
    SetColumnWidth(column, (int)(twips / 15));
}

// Hands spare width to the columns before last, from the left, each up to its content width, and
// returns what remains; no column is narrowed. With 50 pixels spare and shortfalls of 30 and 40,
// the first column gets 30, the second 20, and 0 is returned. A negative keepPx adds to the spare
// width.
int CFlxGrid::WidenToContent(int widthPx, int last, int keepPx) {
    const int count = std::min(cols, GetColumnCount());
    int free = widthPx - keepPx;
    for (int c = 0; c < count; ++c) free -= GetColumnWidth(c);
    for (int c = 0; c < std::min(last, count) && free > 0; ++c) {
        const int grow = std::min(free, ContentWidth(c) - GetColumnWidth(c));
        if (grow <= 0) continue;
        SetColWidth(c, (UINT)((GetColumnWidth(c) + grow) * 15));
        free -= grow;
    }
    return free;
}

void CFlxGrid::FitLastColumn(int widthPx, int minTwips) {
    const int count = std::min(cols, GetColumnCount());
    if (count < 1) return;
    // The last column gives up what it holds beyond its minimum and its own texts.
    const int lastKeeps = std::max((minTwips + 14) / 15, ContentWidth(count - 1)) - GetColumnWidth(count - 1);
    // lastKeeps is what the last column needs beyond its present width, negative when it can give
    // some up. At 200 pixels, with a minimum of 1200 twips (80 pixels) and content of 90, it is
    // -110, so the other columns may take 110 more.
    WidenToContent(widthPx, count - 1, lastKeeps);
    int sum = 0;
    for (int c = 0; c < count; ++c) sum += GetColumnWidth(c);
    // The last column takes whatever makes the sum equal widthPx, unless that would leave it no
    // wider than minTwips.
    const int last = (GetColumnWidth(count - 1) + widthPx - sum) * 15;
    if (last > minTwips) SetColWidth(count - 1, (UINT)last);
}

int CFlxGrid::TextWidth(const CString& text) {
    if (text.IsEmpty()) return 0;
    CDC dc;
    dc.CreateCompatibleDC();
    // Measured in the font that DrawItem draws with; another font would give widths that cut texts
    // off.
    CFont* old = dc.SelectObject(&font);
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    return width;
}

// As DrawItem lays a cell out: column 0 two pixels either side (after the check box) and one more
// so that its text never touches the frame, the others six; one more for the cell's frame.
int CFlxGrid::CellPadding(int c) const { return (c == 0 ? 5 + (checkBoxes ? 16 : 0) : 12) + 1; }

int CFlxGrid::ContentWidth(int column) {
    if (column < 0 || column >= cols) AfxThrowInvalidArgException();
    int widest = 0;
    // The header counts too, with its own padding, and cells not created add nothing.
    for (int r = 0; r < rows; ++r)
        if (const CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)column])
            widest = std::max(widest, TextWidth(cell->text) + (r == 0 ? 13 : CellPadding(column)));
    return widest;
}

void CFlxGrid::FitColumnToContent(int column, int minTwips) {
    // Only widens: content of 90 pixels (1350 twips) enlarges a column of 80 pixels and leaves one
    // of 100 as it is. minTwips can ask for more than the content does.
    const int twips = std::max(ContentWidth(column) * 15, minTwips);
    if (twips > GetColumnWidth(column) * 15) SetColWidth(column, (UINT)twips);
}

void CFlxGrid::FitColumnsToContent() {
    for (int c = 0; c < std::min(cols, GetColumnCount()); ++c) FitColumnToContent(c);
}

bool CFlxGrid::CellFits(int r, int c) {
    if (r < 0 || r >= rows || c < 0 || c >= cols) AfxThrowInvalidArgException();
    const CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)c];
    if (!cell || cell->text.IsEmpty()) return true;
    // Uses the same padding as ContentWidth; the two must change together, or a column fitted to
    // its content could be reported as too narrow.
    return TextWidth(cell->text) + (r == 0 ? 13 : CellPadding(c)) <= GetColumnWidth(c);
}

int GridRowHeight() { return AppServices().gridPoint + 5; }

void CFlxGrid::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    // The height is raised but not lowered: a gridPoint of 12 asks for 17 pixels, and a row
    // already 20 high stays so.
    mis->itemHeight = std::max<UINT>(mis->itemHeight, (UINT)std::max(GridRowHeight(), 1));
}

void CFlxGrid::SetCellAlignment(int code) {
    GetCell()->alignment = (BYTE)code;
    // The header is drawn by the list from its column format, so an alignment set on row 0 has to
    // be passed on.
    if (row == 0) SetColumnFormat(col, AlignmentHeaderFormat(code));
}

// Tells which grid a queued menu request came from when several grids post the same command. It
// picks the lowest request number above taken and moves taken up to it. With requests 3 and 5 and
// taken at 2, the calls return the grid of 3, then that of 5; after that the latest asker is
// returned again. Null means that none of the grids has asked.
CFlxGrid* NextMenuAsk(std::initializer_list<CFlxGrid*> grids, unsigned& taken) {
    CFlxGrid *next = nullptr, *last = nullptr;
    for (CFlxGrid* g : grids) {
        const unsigned asked = g->GetMenuAskOrder();
        if (asked > taken && (!next || asked < next->GetMenuAskOrder())) next = g;
        if (asked && (!last || asked > last->GetMenuAskOrder())) last = g;
    }
    if (!next) return last;
    taken = next->GetMenuAskOrder();
    return next;
}

void CFlxGrid::PostToHost(UINT id) {
    // One counter for all grids makes their numbers comparable in NextMenuAsk. The number is
    // stored before the message is posted, so it is there when the parent handles it.
    static unsigned menuAsks = 0;
    if (id == IDC_FLXGRID_RCLICK) menuAskOrder = ++menuAsks;
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, id, 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CFlxGrid::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    // The device context belongs to the caller, so each way out of the method restores its font
    // and colours.
    int saved = dc->SaveDC();
    dc->SetTextColor(0);
    dc->SetBkColor(0xFFFFFF);
    dc->SelectObject(&font);
    int item = (int)dis->itemID;
    bool itemSelected = GetItemState(item, LVIS_SELECTED) != 0;
    bool listSelected = (itemSelected && (CWnd::GetFocus() == this || (GetStyle() & LVS_SHOWSELALWAYS))) ||
                        IsDropHighlighted(item);
    CRect rowRect(dis->rcItem);
    if (checkBoxes && item + 1 < rows)
        stateImages.Draw(dc, rowChecked[(size_t)item + 1] ? 2 : 1, rowRect.TopLeft(), ILD_TRANSPARENT);
    // An item with no grid row behind it is not painted: with 3 columns and 2 rows there are 6
    // cells, and item 1 would begin at index 6.
    if ((size_t)cols * (size_t)(item + 1) >= cells.size() || cols == 0) {
        dc->RestoreDC(saved);
        return;
    }
    int left = rowRect.left;
    int columnCount = GetColumnCount();
    for (int c = 0; c < columnCount && c < cols; ++c) {
        int width = GetColumnWidth(c);
        CRect cellRect(left, rowRect.top, left + width, rowRect.bottom);
        // Column 0: the label area (2 pixels in, after the check box) widened 2 pixels to the left.
        if (c == 0 && checkBoxes) cellRect.left += 16;
        left += width;
        CFlxCellItem* cell = cells[(size_t)(item + 1) * (size_t)cols + (size_t)c];
        // A missing cell is drawn from a default one on the stack, so painting does not fill the
        // array.
        CFlxCellItem temp;
        if (!cell) cell = &temp;
        bool highlighted;
        // Mode 0 highlights single cells, 1 rows, 2 the selected column; other values follow the
        // list's own selection.
        switch (selectionMode) {
            case 0: highlighted = cell->selected != 0; break;
            case 1:
                if (multiSelect)
                    highlighted = (dis->itemState & ODS_SELECTED) != 0;
                else
                    highlighted = item + 1 == selRow || (c == 0 && listSelected);
                break;
            case 2: highlighted = c == selCol; break;
            default: highlighted = listSelected;
        }
        // The highlight is masked by the cell's background: white leaves 0xD77800 as it is, while
        // 0x00FFFF turns it into 0x007800, so coloured cells stay distinguishable when selected.
        dc->FillSolidRect(&cellRect, highlighted ? (kHighlight & cell->backColor) : cell->backColor);
        dc->SetTextColor(highlighted ? kHighlightText : cell->foreColor);
        dc->SetBkMode(TRANSPARENT);
        CRect textRect = cellRect;
        UINT flags = AlignmentDrawFlags(cell->alignment);
        if (c == 0) {
            textRect.left += 2;
            textRect.right -= 2;
            flags |= DT_NOCLIP;
        } else {
            textRect.DeflateRect(6, 0);
        }
        dc->DrawText(cell->text, &textRect, flags);
        CRect frame = cellRect;
        // The frame reaches one pixel down and, after column 0, one to the left, so that
        // neighbouring cells share a line instead of showing two.
        frame.bottom += 1;
        if (c > 0) frame.left -= 1;
        dc->Draw3dRect(&frame, 0xC0C0C0, 0);
    }
    dc->RestoreDC(saved);
}

// ---------------------------------------------------------------------------------------------
// Selection

void CFlxGrid::ClearSelection() {
    // Only the pending flags are cleared. The cells keep their painted state until
    // CommitSelection, which lets a caller mark new cells in between and show the result in one
    // repaint.
    for (CFlxCellItem*& c : cells) {
        if (!c) c = new CFlxCellItem;
        c->pendingSelected = 0;
    }
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
        SetItemState(i, 0, LVIS_SELECTED);
}

void CFlxGrid::CommitSelection() {
    if (rows < 2) return;
    CRect update;
    bool any = false;
    // Starts below the header. A pass that changes no flag asks for no repaint, which matters
    // because OnMouseMove comes here on every move over a row while selecting.
    for (int r = 1; r < rows; ++r) {
        bool changed = false;
        for (int c = 0; c < cols; ++c) {
            CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)c];
            if (cell && cell->pendingSelected != cell->selected) {
                cell->selected = cell->pendingSelected;
                changed = true;
            }
        }
        CRect bounds;
        if (changed && GetItemRect(r - 1, &bounds, LVIR_BOUNDS)) {
            if (!any)
                update = bounds;
            else
                update = CRect(std::min(update.left, bounds.left), std::min(update.top, bounds.top),
                               std::max(update.right, bounds.right), std::max(update.bottom, bounds.bottom));
            any = true;
        }
    }
    if (any) Invalidate(FALSE);
}

void CFlxGrid::SelectCurrentCell() {
    // Slot throws for a position outside the grid, so MoveSelTo clamps and OnLButtonDown tests the
    // position before calling.
    CFlxCellItem*& cell = Slot(selRow, selCol);
    if (!cell) cell = new CFlxCellItem;
    cell->pendingSelected = 1;
    // The list's own focus goes with it: what the list does by itself starts from this row.
    if (selRow > 0) SetItemState(selRow - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CFlxGrid::MoveSel(int dRow, int dCol, int extend) {
    int r = selRow + dRow, c = selCol + dCol;
    // Only the side moved towards is tested, and a column step takes precedence over a row step.
    // Moving up ends at row 1, since row 0 is the header. The 0 returned at an edge lets
    // OnMouseMove go on to its hit test.
    if (dCol > 0 ? c > GetColumnCount() - 1 : dCol < 0 ? c < 0 : dRow < 0 ? r < 1 : r > rows - 1) return 0;
    MoveSelTo(r, c, extend, dCol != 0);
    return 1;
}

bool CFlxGrid::RowHighlighted(int r) {
    if (r < 1 || r >= rows) return false;
    // In mode 1 a row counts when it is selRow and the list has its item selected. In the other
    // modes one cell with the committed flag is enough; pending flags are not looked at.
    if (selectionMode == 1) return r == selRow && GetItemState(r - 1, LVIS_SELECTED);
    for (int c = 0; c < cols; ++c)
        if (const CFlxCellItem* cell = cells[(size_t)r * (size_t)cols + (size_t)c]; cell && cell->selected) return true;
    return false;
}

void CFlxGrid::MoveSelTo(int r, int c, int extend, bool sideways) {
    if (rows < 2 || cols < 1) return;
    // The test above guarantees that neither range is empty, as std::clamp requires.
    r = std::clamp(r, 1, rows - 1), c = std::clamp(c, 0, cols - 1);
    // When extending, the earlier pending flags stay and the target cell joins them.
    if (!extend) ClearSelection();
    selRow = r, selCol = c;
    SelectCurrentCell();
    if (sideways) {
        EnsureColVisible(selCol);
        CommitSelection();
        Invalidate(TRUE);
        UpdateWindow();
    } else {
        EnsureVisible(selRow - 1, FALSE);
        CommitSelection();
    }
}

void CFlxGrid::EnsureColVisible(int column) {
    if (column < 0 || column >= GetColumnCount()) return;
    CRect client;
    GetClientRect(&client);
    CRect cell;
    // With the header as current row, item 0 serves to measure the column.
    int item = std::max(0, selRow - 1);
    if (!GetSubItemRect(item, column, LVIR_BOUNDS, cell)) return;
    if (cell.right > client.right + 2) {
        Scroll(CSize(cell.right - client.right, 0));
        // The scroll has moved the cell, so it is measured again. Testing the left edge last means
        // that a column wider than the view ends up showing its beginning.
        GetSubItemRect(item, column, LVIR_BOUNDS, cell);
    }
    if (cell.left < 0) Scroll(CSize(cell.left, 0));
}

BOOL CFlxGrid::PreTranslateMessage(MSG* msg) {
    // Every key that would move the list's selection moves the selected cell instead, so that the
    // row a command acts on is the one row shown highlighted.
    const UINT key = (UINT)msg->wParam;
    if (msg->message == WM_KEYDOWN) {
        if (key == VK_LEFT || key == VK_RIGHT) {
            // In mode 1 the whole row is selected and a sideways key has nothing to move; it is
            // consumed all the same, so the list does not react to it.
            if (selectionMode != 1) key == VK_LEFT ? MoveSelLeft(0) : MoveSelRight(0);
            return TRUE;
        }
        // The row is selected already: the list's own answer to a space would move it.
        if (key == VK_SPACE) return TRUE;
        if (IsMenuKey(key)) {
            OpenMenuFromKeyboard();
            return TRUE;
        }
        int row = -1;
        // MovedRow works in list items, hence selRow - 1 going in and row + 1 coming out. A page
        // is one row less than fits the view, but at least one.
        if (MovedRow(key, selRow - 1, rows - 1, std::max(1, GetCountPerPage() - 1), row)) {
            if (selectionMode != 2 && row >= 0 && (row + 1 != selRow || !RowHighlighted(selRow))) MoveSelTo(row + 1, std::max(selCol, 0), 0, false);
            return TRUE;
        }
    } else if (msg->message == WM_CHAR && key > 0x20 && key < 0x80) {
        // Typing searches the texts of column 0, with a missing cell read as empty. In mode 2 no
        // row is looked for, yet the character is still consumed.
        const int row = selectionMode == 2 ? -1 : TypedRow((char)key, selRow - 1, rows - 1, [this](int r) {
            const CFlxCellItem* cell = cols > 0 ? cells[(size_t)(r + 1) * (size_t)cols] : nullptr;
            return cell ? cell->text : CString();
        });
        if (row >= 0 && (row + 1 != selRow || !RowHighlighted(selRow))) MoveSelTo(row + 1, std::max(selCol, 0), 0, false);
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(msg);
}

// The menu key and Shift+F10 ask the host for the menu a right click on the selected row asks for,
// below its selected cell, so that the keyboard reaches every command the mouse does. Without a
// row chosen there is none, as a click on no row opens none.
void CFlxGrid::OpenMenuFromKeyboard() {
    if (selRow < 1 || selRow >= rows) return;
    if (!multiSelect && selectionMode != 2 && !RowHighlighted(selRow))
        MoveSelTo(selRow, std::clamp(selCol, 0, std::max(cols - 1, 0)), 0, false);
    // Where the list keeps the rows selected, the row chosen last outside them (Ctrl+click took it
    // out) becomes the selection, as a right click on it makes it.
    if (multiSelect && !GetItemState(selRow - 1, LVIS_SELECTED)) {
        // Item -1 addresses all items, so the old selection is gone before this row is selected.
        SetItemState(-1, 0, LVIS_SELECTED);
        SetItemState(selRow - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    EnsureVisible(selRow - 1, FALSE);
    CRect cell;
    // When the cell has no rectangle, that of the row is used; with neither there is no place for
    // a menu and nothing is posted.
    if (!GetSubItemRect(selRow - 1, std::clamp(selCol, 0, std::max(cols - 1, 0)), LVIR_BOUNDS, cell) &&
        !GetItemRect(selRow - 1, &cell, LVIR_BOUNDS))
        return;
    // Stored before posting, because the message carries only the command id.
    clickPoint = CPoint(cell.left, cell.bottom);
    PostToHost(IDC_FLXGRID_RCLICK);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CFlxGrid::OnLButtonDown(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem < 0) {
        Default();
        return;
    }
    // Here the list manages the selection itself, including Ctrl and Shift clicks; the grid only
    // notes the row.
    if (multiSelect) {
        selRow = hit.iItem + 1;
        Default();
        return;
    }
    bool anySelected = false;
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) {
        SetItemState(i, 0, LVIS_SELECTED);
        anySelected = true;
    }
    selCol = hit.iSubItem;
    selRow = hit.iItem + 1;
    if (checkBoxes && (hit.flags & LVHT_ONITEMSTATEICON) && selRow < rows) {
        // Indexed by grid row, like the cells: the mark of list item 0 is rowChecked[1].
        UINT& checked = rowChecked[(size_t)selRow];
        checked = checked ? 0 : 1;
    }
    if (selectionMode == 2) {
        // Mode 2 highlights by selCol alone, so no cell flags change and a repaint is enough.
        Invalidate(FALSE);
    } else {
        ClearSelection();
        if (selRow < rows && selCol < cols) {
            SelectCurrentCell();
            CommitSelection();
        }
        // From now on OnMouseMove spans a block of cells from the cell just pressed.
        if (selectionMode == 0) mouseSelecting = 1;
        if (anySelected) Invalidate(FALSE);
    }
    Default();
}

void CFlxGrid::OnRButtonDown(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem < 0 || !(hit.flags & LVHT_ONITEM)) {
        Default();
        return;
    }
    const int r = hit.iItem + 1;
    clickPoint = p;
    if (multiSelect || selectionMode == 2) {
        // The list keeps the selection of rows itself; columns are not chosen by rows. A row inside
        // the selection keeps it (the list's own answer to the press would leave that row alone, and
        // a command on the rows selected would meet one).
        selRow = r;
        PostToHost(IDC_FLXGRID_RCLICK);
        if (GetItemState(hit.iItem, LVIS_SELECTED)) {
            SetItemState(hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
            SetFocus();
            return;
        }
        Default();
        return;
    }
    // The menu acts on what is highlighted: a row outside the selection becomes the selection
    // first, as a left click makes it; a row inside keeps the selection as it is. The grid keeps
    // its selection itself, so the list's own answer to the press does not run.
    if (RowHighlighted(r)) {
        selRow = r;
        if (selRow < rows) SetItemState(selRow - 1, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (r < rows) {
        MoveSelTo(r, std::clamp(hit.iSubItem, 0, std::max(cols - 1, 0)), 0, false);
    } else {
        selRow = r;
    }
    SetFocus();
    PostToHost(IDC_FLXGRID_RCLICK);
}

void CFlxGrid::OnMouseMove(UINT flags, CPoint p) {
    if (mouseSelecting) {
        // A release outside the window may not arrive as WM_LBUTTONUP, so the button state carried
        // by the move ends the selecting as well.
        if (!(flags & MK_LBUTTON)) {
            mouseSelecting = 0;
            return;
        }
        CRect client;
        GetClientRect(&client);
        // The sides are tested before top and bottom. In a client area 400 wide, an x above 370
        // steps right, even in a corner.
        int moved = 0;
        if (p.x > client.right - kEdgeMargin)
            moved = MoveSelRight(1);
        else if (p.x < client.left + kEdgeMargin)
            moved = MoveSelLeft(1);
        else if (p.y < client.top + kEdgeMargin)
            moved = MoveSelUp(1);
        else if (p.y > client.bottom - kEdgeMargin)
            moved = MoveSelDown(1);
        if (moved) {
            // Holds the stepping to about five cells a second while the mouse keeps moving near an
            // edge.
            Sleep(200);
            return;
        }
        LVHITTESTINFO hit{p, 0, -1, -1};
        SubItemHitTest(&hit);
        if (hit.iItem >= 0) {
            EnsureVisible(hit.iItem, FALSE);
            EnsureColVisible(hit.iSubItem);
            if (selectionMode == 0) {
                // The block is rebuilt on each move, so it can shrink as well as grow. selRow and
                // selCol are its fixed corner here: from row 2 column 1 to row 4 column 3 it marks
                // nine cells.
                ClearSelection();
                int r0 = std::min(selRow, hit.iItem + 1), r1 = std::max(selRow, hit.iItem + 1);
                int c0 = std::min(selCol, hit.iSubItem), c1 = std::max(selCol, hit.iSubItem);
                for (int r = std::max(r0, 0); r <= r1 && r < rows; ++r) {
                    for (int c = std::max(c0, 0); c <= c1 && c < cols; ++c) Slot(r, c)->pendingSelected = 1;
                    if (r > 0) SetItemState(r - 1, LVIS_SELECTED, LVIS_SELECTED);
                }
            }
            CommitSelection();
        }
    }
    if (dragging && dragImage) {
        // The picture is hidden while rows beneath it are redrawn and shown again at the end;
        // drawing under a visible one would leave traces.
        CImageList::DragShowNolock(FALSE);
        CImageList::DragMove(p);
        // The x is fixed near the left edge so that the pointer's height alone chooses the row.
        LVHITTESTINFO hit{CPoint(8, p.y), 0, -1, -1};
        CRect client;
        GetClientRect(&client);
        if (p.y >= client.top && p.y < client.bottom) {
            SubItemHitTest(&hit);
            if (hit.iItem >= 0) SetDropRow(hit.iItem);
        }
        // Over the header or above it the list scrolls up, below the client area down. The timer
        // does the scrolling, because a pointer held still sends no moves.
        if (p.y < client.top + GetHeaderHeight()) {
            scrollDirection = 1;
        } else if (p.y >= client.bottom) {
            scrollDirection = 2;
        } else {
            scrollDirection = 0;
            KillScrollTimer();
        }
        if (scrollDirection && !scrollTimerOn) {
            SetTimer(kScrollTimer, 100);
            scrollTimerOn = 1;
        }
        CImageList::DragShowNolock(TRUE);
    } else {
        KillScrollTimer();
    }
    Default();
}

void CFlxGrid::KillScrollTimer() {
    if (!scrollTimerOn) return;
    KillTimer(kScrollTimer);
    scrollTimerOn = 0;
}

void CFlxGrid::OnLButtonUp(UINT, CPoint) {
    mouseSelecting = 0;
    if (dragging) EndDrag();
    Default();
}

void CFlxGrid::EndDrag() {
    KillScrollTimer();
    ReleaseCapture();
    dragging = 0;
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    // Released only after EndDrag has finished with the picture.
    dragImage.reset();
    // dropRow and draggedRows are left as they are, since the parent reads them when the posted
    // message arrives.
    PostToHost(IDC_FLXGRID_DROP);
    // SetDropRow selected the target only to show it, so the state it had before is put back.
    if (highlightedRow >= 0 && highlightedRow < GetItemCount()) {
        SetDropHighlight(highlightedRow, FALSE);
        SetItemState(highlightedRow, highlightedRowState, LVIS_SELECTED);
    }
    highlightedRow = -1;
    if (savedStyle) {
        ModifyStyle(0, LVS_SINGLESEL);
        savedStyle = 0;
    }
}

void CFlxGrid::OnHeaderItemClick(NMHDR* hdr, LRESULT* result) {
    auto* nm = reinterpret_cast<NMHEADER*>(hdr);
    if (nm->iButton == 0) {
        // Row 0 tells the host that the header was clicked, and selCol names the column.
        selRow = 0;
        selCol = nm->iItem;
        PostToHost(IDC_FLXGRID_HEADER);
    }
    *result = 0;
}

void CFlxGrid::OnBeginDrag(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    if (!allowDrag) return;
    highlightedRow = -1;
    highlightedRowState = 0;
    // A drag starts without a target: a release outside every row reports -1, never an earlier target.
    dropRow = -1;
    draggedRows.clear();
    // The rows are noted before the drag begins, because SetDropRow selects target rows along the
    // way.
    for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED)) draggedRows.push_back((UINT)i);
    // In a single-selection list, selecting a target would deselect the dragged row. The style is
    // therefore taken off for the drag, and savedStyle tells EndDrag to put it back.
    if (GetStyle() & LVS_SINGLESEL) {
        savedStyle = GetStyle();
        ModifyStyle(LVS_SINGLESEL, 0);
    }
    if (draggedRows.empty()) return;
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    CPoint at(nm->ptAction), offset;
    dragImage.reset(CreateDragImage(at, offset));
    if (!dragImage) {
        // Without a picture the drag does not start.
        if (savedStyle) {
            ModifyStyle(0, LVS_SINGLESEL);
            savedStyle = 0;
        }
        return;
    }
    dragImage->BeginDrag(0, offset);
    CImageList::DragEnter(this, at);
    // With the capture, moves and the release still arrive when the pointer is outside the grid,
    // which scrolling past the edges depends on.
    SetCapture();
    dragging = 1;
}

CImageList* CFlxGrid::CreateDragImage(CPoint cursor, CPoint& offset) {
    std::vector<std::pair<int, CRect>> items;
    const CRect bounds = SelectedRowsBounds(*this, items);
    if (items.empty() || bounds.IsRectEmpty()) return nullptr;
    CImageList* image = MakeDragImage(bounds.Size(), 0x00FF00, [&](CDC& mem) {
        for (const auto& [item, r] : items) {
            DRAWITEMSTRUCT dis{};
            dis.itemID = (UINT)item;
            dis.hDC = mem.GetSafeHdc();
            // Shifted so that the corner of the bounds lands on 0,0 of the picture; DrawItem then
            // paints the rows as it does on screen.
            dis.rcItem = CRect(r.left - bounds.left, r.top - bounds.top, r.right - bounds.left, r.bottom - bounds.top);
            DrawItem(&dis);
        }
    });
    // The offset keeps the picture where it was grabbed: a cursor at 50,70 over bounds starting at
    // 10,60 gives 40,10.
    if (image) offset = CPoint(cursor.x - bounds.left, cursor.y - bounds.top);
    return image;
}

void CFlxGrid::SetDropRow(int item) {
    // A row outside the list keeps the earlier target, so OnTimer can step past either end without
    // a test of its own.
    if (item < 0 || item >= GetItemCount()) return;
    if (highlightedRow >= 0 && highlightedRow < GetItemCount()) {
        SetDropHighlight(highlightedRow, FALSE);
        SetItemState(highlightedRow, highlightedRowState, LVIS_SELECTED);
    }
    highlightedRow = item;
    // Saved after the former target was restored and before this row is selected, so that naming
    // the same row twice still keeps its true state.
    highlightedRowState = GetItemState(item, LVIS_SELECTED);
    SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    SetDropHighlight(item, TRUE);
    dropRow = item;
    UpdateWindow();
}

void CFlxGrid::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer || !dragging) return;
    // Each tick scrolls and moves the target one row the same way, so the highlight advances
    // without mouse moves.
    if (scrollDirection == 1) {
        Scroll(CSize(0, -1));
        SetDropRow(dropRow - 1);
    } else if (scrollDirection == 2) {
        Scroll(CSize(0, 1));
        SetDropRow(dropRow + 1);
    }
}
