#include "controls/TreeList.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "controls/Alignment.h"
#include "controls/Bitmaps.h"
#include "controls/Drawing.h"
#include "controls/ListKeys.h"
#include "controls/TreeDrop.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"

namespace {

const UINT_PTR kScrollTimer = 1;

COLORREF MaskBytes(COLORREF c, BYTE mask) {
    return (c & 0xFF & mask) | (((c >> 8) & 0xFF & mask) << 8) | (((c >> 16) & 0xFF & mask) << 16);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CTreeListBase

CTreeListBase::CTreeListBase() {
    CreateListFont(font, AppServices().viewPoint);
}

CTreeListBase::~CTreeListBase() {
    for (CTreeItem* t : topItems) delete t;
}

void CTreeListBase::DeleteItemTree(CTreeItem* item) { delete item; }

void CTreeListBase::DeleteRow(int row) {
    if (!List().DeleteItem(row)) return;
    m_rowHint = -1;
    if (row == currentRow) currentRow = -1;
    else if (row < currentRow) --currentRow;
}

void CTreeListBase::DeleteAllRows() {
    List().DeleteAllItems();
    m_rowHint = -1;
    currentRow = -1;
}

void CTreeListBase::InsertRowCopy(int s, int t) {
    CListCtrl& list = List();
    if (s < 0 || s >= list.GetItemCount()) return;
    const CString text = list.GetItemText(s, 0);
    const DWORD_PTR data = list.GetItemData(s);
    const UINT state = list.GetItemState(s, LVIS_SELECTED);
    const int image = list.GetItemImage(s);
    const bool wasCurrent = s == currentRow;
    list.SetItemState(s, 0, LVIS_SELECTED);
    t = list.InsertItem(t, text);
    if (t < 0) return;
    m_rowHint = -1;
    list.SetItemData(t, data);
    list.SetItemImage(t, image);
    const int sNow = s >= t ? s + 1 : s;
    for (int c = 1; c < list.GetColumnCount(); ++c) list.SetItemText(t, c, list.GetItemText(sNow, c));
    list.SetItemState(t, state, LVIS_SELECTED);
    if (wasCurrent) {
        currentRow = t;
        list.SetItemState(t, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (currentRow >= t) {
        ++currentRow;
    }
}

void CTreeListBase::InsertRow(int row, CTreeItem* item) {
    CListCtrl& list = List();
    row = list.InsertItem(row, item->texts[0]);
    if (row < 0) return;
    list.SetItemData(row, (DWORD_PTR)item);
    if (currentRow >= row) ++currentRow;
}

CTreeItem* CTreeListBase::ItemOfRow(int row) const {
    return reinterpret_cast<CTreeItem*>(List().GetItemData(row));
}

int CTreeListBase::GetItemRow(const CTreeItem* item) const {
    if (!item) return -1;
    const int count = List().GetItemCount();
    for (int guess : {m_rowHint, m_rowHint + 1, count - 1})
        if (guess >= 0 && guess < count && ItemOfRow(guess) == item) return m_rowHint = guess;
    return m_rowHint = TreeItemRow(topItems, item);
}

void CTreeListBase::AttachItem(CTreeItem* item, CTreeItem* parent) {
    item->parent = parent;
    item->level = parent ? parent->level + 1 : 1;
    (parent ? parent->children : topItems).push_back(item);
}

void CTreeListBase::ShowTreeRows() {
    DeleteAllRows();
    CListCtrl& list = List();
    const int columns = std::min(std::max(1, list.GetColumnCount()), kTreeColumns);
    std::vector<CListCtrl::CRow> rows;
    // Depth first through the expanded branches, as the rows show them.
    std::vector<std::pair<const CTreeItemList*, size_t>> stack{{&topItems, 0}};
    while (!stack.empty()) {
        auto& [level, next] = stack.back();
        if (next == level->size()) {
            stack.pop_back();
            continue;
        }
        CTreeItem* item = (*level)[next++];
        rows.push_back({item->texts, columns, (DWORD_PTR)item});
        if (item->expanded && !item->children.empty()) stack.push_back({&item->children, 0});
    }
    list.InsertItems(0, rows.data(), (int)rows.size());
}

void CTreeListBase::AddItem(CTreeItem* item, CTreeItem* parent) {
    item->parent = parent;
    item->level = parent ? parent->level + 1 : 1;
    // The new row comes after the parent's last visible descendant (before it is added); a top-level
    // row after every row of the list.
    CListCtrl& list = List();
    int row = -1;
    bool visible = !parent;
    if (parent && parent->expanded) {
        row = TreeLastRowOf(topItems, parent);
        visible = row >= 0;
    } else if (!parent) {
        row = list.GetItemCount() - 1;
    }
    (parent ? parent->children : topItems).push_back(item);
    if (!visible) return;
    InsertRow(row + 1, item);
}

void CTreeListBase::ExpandRows(CTreeItem* item) {
    CListCtrl& list = List();
    int row = GetItemRow(item);
    list.SetRedraw(FALSE);
    item->expanded = 1;
    if (row >= 0) {
        int at = row + 1;
        for (CTreeItem* child : item->children) {
            child->expanded = 0;
            InsertRow(at, child);
            for (int c = 1; c < list.GetColumnCount() && c < kTreeColumns; ++c) list.SetItemText(at, c, child->texts[c]);
            ++at;
        }
    }
    list.SetRedraw(TRUE);
}

namespace {
void ClearExpanded(CTreeItem* item) {
    for (CTreeItem* child : item->children)
        if (child->expanded) ClearExpanded(child);
    item->expanded = 0;
}
}  // namespace

void CTreeListBase::FlipRows(CTreeItem* item) {
    if (item->expanded)
        CollapseRows(item);
    else
        ExpandRows(item);
}

void CTreeListBase::CollapseRows(CTreeItem* item) {
    CListCtrl& list = List();
    list.SetRedraw(FALSE);
    // Every visible descendant's row goes, the last first; expanded sub-folders are collapsed too.
    int row = GetItemRow(item);
    if (row >= 0 && item->expanded) {
        int below = TreeVisibleRowCount(item->children);
        for (int r = row + below; r > row; --r) DeleteRow(r);
    }
    ClearExpanded(item);
    list.SetRedraw(TRUE);
}

CRect CTreeListBase::ExpandBox(const CRect& rowRect, const CTreeItem* item) const {
    int left = rowRect.left + Indent(item) - 8;
    int top = rowRect.top + (rowRect.Height() - 9) / 2;
    return CRect(left, top, left + 9, top + 9);
}

void CTreeListBase::DrawExpandBox(CDC& dc, const CRect& box, bool expanded) const {
    CPen grid(PS_SOLID, 1, 0xC6C6C6), sign(PS_SOLID, 1, 0);
    dc.FillSolidRect(&box, 0xFFFFFF);
    CBrush frame(0xC6C6C6);
    dc.FrameRect(&box, &frame);
    CPen* old = dc.SelectObject(&sign);
    dc.MoveTo(box.left + 2, box.top + 4);
    dc.LineTo(box.left + 7, box.top + 4);
    if (!expanded) {
        dc.MoveTo(box.left + 4, box.top + 2);
        dc.LineTo(box.left + 4, box.top + 7);
    }
    dc.SelectObject(old);
}

bool CTreeListBase::CreateSmallImages(UINT bitmapId, COLORREF mask) {
    RegisterControlBitmaps();
    if (!smallImages.Create(bitmapId, 16, 1, mask)) return false;
    CSize size = smallImages.GetImageSize();
    iconWidth = size.cx, iconHeight = size.cy;
    List().SetImageList(&smallImages, LVSIL_SMALL);
    return true;
}

void CTreeListBase::DrawImage(CDC& dc, int x, int y, int image, int overlay, bool blended) const {
    if (!smallImages.IsCreated()) return;
    UINT style = ILD_TRANSPARENT | INDEXTOOVERLAYMASK(overlay & 0x0F) | (blended ? ILD_BLEND50 : 0u);
    const_cast<CImageList&>(smallImages).Draw(&dc, image, CPoint(x, y), style);
}

void CTreeListBase::DrawBar(CDC& dc, CRect cell, const CString& text, COLORREF fill, COLORREF filledText,
                            COLORREF restText, COLORREF frameColor) const {
    // The text keeps the row's full height: where a low row's glyphs reach beyond the bar they are
    // drawn in the bar's colour, inside the filled part in the filled colour.
    const CRect row = cell;
    cell.DeflateRect(2, 2);
    int percent = std::atoi(text);
    percent = std::clamp(percent, 0, 100);
    int split = cell.left + cell.Width() * percent / 100;
    CRect filled(cell.left, cell.top, split, cell.bottom), rest(split, cell.top, cell.right, cell.bottom);
    dc.FillSolidRect(&filled, fill);
    dc.FillSolidRect(&rest, 0xFFFFFF);
    // The frame before the text: glyphs that reach its lines stay whole over it.
    CBrush frame(frameColor);
    dc.FrameRect(&cell, &frame);
    dc.SetBkMode(TRANSPARENT);
    UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    CRect textRect(cell.left, row.top, cell.right, row.bottom);
    int saved = dc.SaveDC();
    dc.SetTextColor(restText);
    dc.DrawText(text, &textRect, flags);
    dc.RestoreDC(saved);
    saved = dc.SaveDC();
    dc.IntersectClipRect(&filled);
    dc.SetTextColor(filledText);
    dc.DrawText(text, &textRect, flags);
    dc.RestoreDC(saved);
}

void CTreeListBase::DrawTextCell(CDC& dc, CRect cell, const CString& text, int code) const {
    cell.DeflateRect(6, 0);
    UINT flags = AlignmentDrawFlags(code);
    flags = (flags & ~(UINT)(DT_VCENTER | DT_BOTTOM)) | DT_VCENTER;
    if (code == 2 || code == 5 || code == 8) flags |= DT_BOTTOM;
    dc.DrawText(text, &cell, flags);
}

int CTreeListBase::CaptionWidth(int column) const {
    CDC dc;
    dc.CreateCompatibleDC();
    CFont* old = dc.SelectObject(const_cast<CFont*>(&font));
    const int width = dc.GetTextExtent(List().GetColumnText(column)).cx + 14;
    dc.SelectObject(old);
    return width;
}

std::vector<const CTreeItem*> CTreeListBase::ShownItems() const {
    CListCtrl& list = List();
    std::vector<const CTreeItem*> rows((size_t)list.GetItemCount());
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = ItemOfRow((int)row);
    return rows;
}

int CTreeListBase::ColumnTextWidth(int column) const { return ColumnTextWidth(column, ShownItems()); }

int CTreeListBase::ColumnTextWidth(int column, const std::vector<const CTreeItem*>& rows) const {
    CListCtrl& list = List();
    if (column < 0 || column >= std::min(list.GetColumnCount(), kTreeColumns)) return 0;
    int widest = column == list.GetColumnCount() - 1 ? CaptionWidth(column) : 0;
    // Shaping a text is what costs: each row's text is measured once and kept with the row, and
    // a text that many rows show (a stage, a date, a person) is shaped once for them all.
    CDC dc;
    CFont* old = nullptr;
    std::unordered_map<std::string_view, int> shaped;
    for (const CTreeItem* item : rows) {
        if (!item) continue;
        const CString& text = item->texts[column];
        if (text.IsEmpty()) continue;
        if (item->measuredTexts[column] != text) {
            auto [at, fresh] = shaped.try_emplace(std::string_view(text.str()), 0);
            if (fresh) {
                if (!old) {
                    dc.CreateCompatibleDC();
                    old = dc.SelectObject(const_cast<CFont*>(&font));
                }
                at->second = dc.GetTextExtent(text).cx;
            }
            item->measuredWidths[column] = at->second;
            item->measuredTexts[column] = text;
        }
        // As DrawItem lays a row out: column 0's text after the indent and image, two pixels in;
        // the others six pixels either side, and one more so that no text touches a grid line.
        const int pad = column == 0 ? 4 + (item->level + 1) * iconWidth : 14;
        widest = std::max(widest, item->measuredWidths[column] + pad);
    }
    if (old) dc.SelectObject(old);
    return widest;
}

void CTreeListBase::WidenCutColumns(int widthPx) {
    CListCtrl& list = List();
    const int count = std::min(list.GetColumnCount(), kTreeColumns);
    if (count < 2) return;
    int others = 0;
    for (int c = 0; c < count - 1; ++c) others += list.GetColumnWidth(c);
    const std::vector<const CTreeItem*> rows = ShownItems();
    // The last column gives up what it holds beyond its own texts. Where those are wider than the
    // room it has anyway, it scrolls whatever the others do: it keeps only its caption, and the
    // columns before it (the dates a clerk sorts by) show whole first.
    const int lastTexts = ColumnTextWidth(count - 1, rows);
    const int keep = others + lastTexts > widthPx ? CaptionWidth(count - 1) : lastTexts;
    int free = widthPx - others - keep;
    for (int c = 0; c < count - 1 && free > 0; ++c) {
        const int grow = std::min(free, ColumnTextWidth(c, rows) - list.GetColumnWidth(c));
        if (grow <= 0) continue;
        if ((int)m_widened.size() < count) m_widened.resize((size_t)count);
        std::pair<int, int>& w = m_widened[(size_t)c];
        if (w.second != list.GetColumnWidth(c)) w.first = list.GetColumnWidth(c);
        list.SetColumnWidth(c, list.GetColumnWidth(c) + grow);
        w.second = list.GetColumnWidth(c);
        free -= grow;
    }
}

int CTreeListBase::WidthToKeep(int column) const {
    const int width = List().GetColumnWidth(column);
    if (column < 0 || column >= (int)m_widened.size() || m_widened[(size_t)column].second != width) return width;
    return m_widened[(size_t)column].first;
}

CTreeItem* CTreeListBase::FindItemByData(const void* data) const {
    for (CTreeItem* top : topItems) {
        if (top->data == data) return top;
        if (CTreeItem* found = top->FindByData(data)) return found;
    }
    return nullptr;
}

CTreeItem* CTreeListBase::CurrentItem() const {
    return currentRow >= 0 && currentRow < List().GetItemCount() ? ItemOfRow(currentRow) : nullptr;
}

void CTreeListBase::SetCurrentRow(int row) {
    CListCtrl& list = List();
    if (row < 0 || row >= list.GetItemCount()) row = -1;
    // One highlighted row: whatever the list or a click selected besides goes.
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        if (r != row) list.SetItemState(r, 0, LVIS_SELECTED);
    currentRow = row;
    if (row < 0) return;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
}

void CTreeListBase::FollowListFocus() {
    CListCtrl& list = List();
    const int focused = list.GetNextItem(-1, LVNI_FOCUSED);
    // A focus the list gives its first row on its own, nothing selected, is no choice of the user's.
    if (focused >= 0 && list.GetItemState(focused, LVIS_SELECTED)) currentRow = focused;
}

int CTreeListBase::PageRows() const { return std::max(1, List().GetCountPerPage() - 1); }

bool CTreeListBase::TypedKey(UINT ch) {
    if (ch <= 0x20 || ch >= 0x80) return false;
    FollowListFocus();
    const int row = TypedRow((char)ch, currentRow, List().GetItemCount(), [this](int r) {
        const CTreeItem* item = ItemOfRow(r);
        return item ? item->texts[0] : CString();
    });
    if (row >= 0) SetCurrentRow(row);
    return true;
}

void CTreeListBase::ToggleRow(CTreeItem* item) {
    const void* key = item->data;
    int row = GetItemRow(item);
    ToggleItem(item);
    // The owner may have rebuilt every row: item is not looked at again.
    if (key) {
        const int again = FindRowByData(key);
        if (again >= 0) row = again;
    }
    SetCurrentRow(std::min(row, List().GetItemCount() - 1));
}

bool CTreeListBase::NavigationKey(UINT key) {
    // The current row is selected already: the list's own answer to a space would move it.
    if (key == VK_SPACE) return true;
    if (key != VK_LEFT && key != VK_RIGHT) {
        int row = -1;
        const int count = List().GetItemCount();
        FollowListFocus();
        if (currentRow >= count) currentRow = -1;
        if (!MovedRow(key, currentRow, count, PageRows(), row)) return false;
        if (row >= 0) SetCurrentRow(row);
        return true;
    }
    FollowListFocus();
    CTreeItem* item = CurrentItem();
    if (!item) return true;
    if (key == VK_RIGHT) {
        if (CanToggle(item) && !item->expanded) ToggleRow(item);
    } else if (CanToggle(item) && item->expanded) {
        ToggleRow(item);
    } else if (item->parent) {
        SetCurrentRow(GetItemRow(item->parent));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// CTreeListView

IMPLEMENT_DYNCREATE(CTreeListView, CListView)

BEGIN_MESSAGE_MAP(CTreeListView, CListView)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_NOTIFY_SELF(LVN_BEGINDRAG, &CTreeListView::OnBeginDrag)
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
    ON_WM_SIZE()
    ON_NOTIFY_SELF(HDN_ITEMCLICK, &CTreeListView::OnHeaderItemClick)
    ON_WM_TIMER()
    ON_NOTIFY_SELF(LVN_ITEMCHANGED, &CTreeListView::OnItemChanged)
END_MESSAGE_MAP()

CTreeListView::CTreeListView() { m_dwListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED; }

int CTreeListView::OnCreate(LPCREATESTRUCT) {
    if (!CreateSmallImages(IDB_TREE_IMAGES, kTreeImagesMask)) return -1;
    // The list measures its rows and header in the font the rows are drawn in (the ViewPoint size).
    GetListCtrl().SetFont(&font, FALSE);
    return 0;
}

void CTreeListCtrl::InitImageList() {
    if (!CreateSmallImages(IDB_TREECTRL_IMAGES, kTreeCtrlImagesMask)) return;
    smallImages.SetOverlayImage(5, 1);
    smallImages.SetOverlayImage(6, 2);
}

CTreeListView::~CTreeListView() {
    // The images go with this object's bases before the list: the list lets go of them first.
    GetListCtrl().SetImageList(nullptr, LVSIL_SMALL);
    if (scrollTimerOn && m_hWnd) KillTimer(kScrollTimer);
    if (dragImage) CImageList::EndDrag();
}

CTreeItem* CTreeListView::InsertItem(const char* text, int code, void* record, void* data, int icon, int expanded,
                                     COLORREF backColor, int, CTreeItem* parent) {
    auto* item = new CTreeItem;
    item->texts[0] = text ? text : "";
    item->formats[0] = (BYTE)code;
    item->record = record;
    item->data = data;
    item->icon = icon;
    item->expanded = expanded;
    item->backColor = backColor;
    AddItem(item, parent);
    return item;
}

int CTreeListView::SelectRow(int row) {
    CListCtrl& list = GetListCtrl();
    if (!list.EnsureVisible(row, FALSE)) return FALSE;
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Invalidate(FALSE);
    return TRUE;
}

int CTreeListView::SetItemText(CTreeItem* item, int column, const char* text, int code, int value) {
    if (column < 0 || column >= kTreeColumns) return -1;
    item->texts[column] = text ? text : "";
    item->formats[column] = (BYTE)code;
    item->values[column] = value;
    int row = GetItemRow(item);
    if (row < 0) return -1;
    return GetListCtrl().SetItemText(row, column, item->texts[column]);
}

void CTreeListView::Expand(CTreeItem* item) { ExpandRows(item); }
void CTreeListView::Collapse(CTreeItem* item) { CollapseRows(item); }

void CTreeListView::OnToggleItem(CTreeItem* item) { FlipRows(item); }

void CTreeListView::OnItemChanged(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    // A row selected and focused by other means than the view's own (the owner's choice of a
    // row, the list's own answer to a key) is the current one.
    // While a drag runs, the list's own answer to the held button (rows swept over as it scrolls) is
    // no choice of a row.
    if (dragging) return;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(hdr);
    if ((nm->uNewState & LVIS_FOCUSED) && !(nm->uOldState & LVIS_FOCUSED)) FollowListFocus();
}

void CTreeListView::DrawItem(LPDRAWITEMSTRUCT dis) {
    CListCtrl& list = GetListCtrl();
    int row = (int)dis->itemID;
    CTreeItem* item = ItemOfRow(row);
    if (!item) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    int saved = dc->SaveDC();
    dc->SelectObject(&font);
    CRect rowRect(dis->rcItem);
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    DWORD ext = AppServices().extFlags;
    COLORREF back, text = (COLORREF)item->values[0];
    if (selected && (ext & 0x8)) {
        back = 0xC56A31;
        text = 0xFFFFFF;
    } else if (selected) {
        back = MaskBytes(item->backColor, 0xD8);
    } else {
        back = row % 2 ? MaskBytes(item->backColor, 0xF6) : item->backColor;
    }
    int col0 = list.GetColumnWidth(0);
    int imageX = rowRect.left + 2 + Indent(item);
    int image = item->IsFolder() ? (item->expanded ? 0 : 1) : ((item->icon & 0xFF) == 1 || item->icon < 0 ? 2 : item->icon & 0xFF);
    if (list.GetItemImage(row) != image) list.SetItemImage(row, image);
    int restLeft = std::min(rowRect.left + 2 + (item->level + 1) * iconWidth, rowRect.left + col0);
    CRect lead(rowRect.left, rowRect.top, rowRect.left + col0, rowRect.bottom);
    dc->FillSolidRect(&lead, back);
    if (imageX < rowRect.left + col0 - 2) {
        int saved2 = dc->SaveDC();
        dc->IntersectClipRect(rowRect.left, rowRect.top, rowRect.left + col0 - 2, rowRect.bottom);
        DrawImage(*dc, imageX, rowRect.top + (rowRect.Height() - iconHeight) / 2, image, 0,
                  list.IsDropHighlighted(row) != FALSE);
        if (item->IsFolder()) DrawExpandBox(*dc, ExpandBox(rowRect, item), item->expanded != 0);
        dc->RestoreDC(saved2);
    }
    CRect label(restLeft, rowRect.top, rowRect.left + col0, rowRect.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    CRect labelText = label;
    labelText.left += 2;
    dc->DrawText(item->texts[0], &labelText, AlignmentDrawFlags(item->formats[0]));
    CPen gridPen(PS_SOLID, 1, 0xC0C0C0);
    auto gridLines = [&](const CRect& r) {
        if (!(ext & 0x8000)) return;
        CPen* old = dc->SelectObject(&gridPen);
        dc->MoveTo(r.left, r.bottom - 1);
        dc->LineTo(r.right - 1, r.bottom - 1);
        dc->LineTo(r.right - 1, r.top - 1);
        dc->SelectObject(old);
    };
    gridLines(label);
    if (row == dropRow) dc->DrawFocusRect(&rowRect);
    COLORREF cellText = text;
    int left = rowRect.left + col0;
    for (int c = 1; c < list.GetColumnCount() && c < kTreeColumns; ++c) {
        CRect cell(left, rowRect.top, left + list.GetColumnWidth(c), rowRect.bottom);
        left = cell.right;
        dc->FillSolidRect(&cell, back);
        const CString& t = item->texts[c];
        if (c == 4 && t.Find('%') >= 0) {
            COLORREF bar = (COLORREF)item->values[4];
            DrawBar(*dc, cell, t, bar, 0xFFFFFF, bar, bar);
            cellText = bar;
        } else {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(cellText);
            DrawTextCell(*dc, cell, t, item->formats[c]);
        }
        gridLines(cell);
    }
    dc->RestoreDC(saved);
}

void CTreeListView::OnLButtonDown(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    GetListCtrl().SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        CTreeItem* item = ItemOfRow(hit.iItem);
        CRect rowRect;
        GetListCtrl().GetItemRect(hit.iItem, &rowRect, LVIR_BOUNDS);
        if (item && item->IsFolder() && ExpandBox(rowRect, item).PtInRect(p)) {
            ToggleRow(item);
            return;
        }
    }
    Default();
}

void CTreeListView::OnLButtonDblClk(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    GetListCtrl().SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        if (CTreeItem* item = ItemOfRow(hit.iItem)) OpenItem(item);
    }
    Default();
}

void CTreeListView::OnRButtonUp(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    GetListCtrl().SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        OnItemRClick(p.x, p.y);
    } else {
        OnBlankRClick(p.x, p.y);
    }
}

void CTreeListView::OnHeaderItemClick(NMHDR* hdr, LRESULT* result) {
    OnHeaderClick(reinterpret_cast<NMHEADER*>(hdr)->iItem);
    *result = 0;
}

// The rows have the list's width less its frame and a vertical scroll bar that shows, not the view's.
void CTreeListView::OnSize(UINT, int, int) { FitColumns(); }

void CTreeListView::FitColumns() { FitColumns(GetListCtrl().GetViewWidth()); }

void CTreeListView::FitColumns(int cx) {
    CListCtrl& list = GetListCtrl();
    int n = list.GetColumnCount();
    if (n == 0) return;
    BeforeFittingColumns();
    WidenCutColumns(cx);
    int others = 0;
    for (int c = 0; c < n - 1; ++c) others += list.GetColumnWidth(c);
    // A last column whose texts the list has no room for scrolls sideways rather than cutting them.
    const int room = std::max(0, cx - others);
    const int width = std::max(room, ColumnTextWidth(n - 1));
    // The width the list gives the last column is not one the user set: the next start gets the
    // width it had before, as for the columns widened to their texts.
    if (n - 1 < kTreeColumns) {
        if ((int)m_widened.size() < n) m_widened.resize((size_t)n);
        std::pair<int, int>& w = m_widened[(size_t)(n - 1)];
        if (w.second != list.GetColumnWidth(n - 1)) w.first = list.GetColumnWidth(n - 1);
        w.second = width;
    }
    list.SetColumnWidth(n - 1, width);
    // Centred over a column that runs far past the view, its heading would stand off screen.
    list.SetHeadingFormat(n - 1, width > room ? LVCFMT_LEFT : list.GetColumnFormat(n - 1));
}

BOOL CTreeListView::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_KEYDOWN && NavigationKey((UINT)msg->wParam)) ||
        (msg->message == WM_CHAR && TypedKey((UINT)msg->wParam))) {
        Invalidate(FALSE);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && IsMenuKey((UINT)msg->wParam)) {
        OpenMenuFromKeyboard();
        return TRUE;
    }
    return CListView::PreTranslateMessage(msg);
}

// The menu key and Shift+F10 open the menu a right click opens, below the current row (the blank
// space's menu when there is none), so that the keyboard reaches every command the mouse does.
void CTreeListView::OpenMenuFromKeyboard() {
    FollowListFocus();
    CListCtrl& list = GetListCtrl();
    if (currentRow < 0 || currentRow >= list.GetItemCount()) {
        OnBlankRClick(0, 0);
        return;
    }
    // The menu acts on the rows selected: a current row outside them (Ctrl+click took it out)
    // becomes the selection first, as a right click on it makes it.
    if (!list.GetItemState(currentRow, LVIS_SELECTED)) SetCurrentRow(currentRow);
    list.EnsureVisible(currentRow, FALSE);
    CRect rowRect;
    list.GetItemRect(currentRow, &rowRect, LVIR_BOUNDS);
    OnItemRClick(rowRect.left + iconWidth, rowRect.bottom);
}

void CTreeListView::OnBeginDrag(NMHDR* hdr, LRESULT* result) {
    *result = 0;
    CListCtrl& list = GetListCtrl();
    highlightedRow = -1;
    highlightedRowState = 0;
    // Each drag starts without a target; a release outside the rows drops at the end of the list.
    dropRow = -1;
    draggedRows.clear();
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED))
        draggedRows.push_back((UINT)i);
    if (list.GetStyle() & LVS_SINGLESEL) {
        savedStyle = list.GetStyle();
        list.ModifyStyle(LVS_SINGLESEL, 0);
    }
    if (draggedRows.empty()) return;
    auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
    CPoint at(nm->ptAction), offset;
    dragImage.reset(CreateDragImage(at, offset));
    if (!dragImage) return;
    dragImage->BeginDrag(0, offset);
    CImageList::DragEnter(this, at);
    // The list inside the view takes the mouse; its messages reach the view first.
    GetListCtrl().SetCapture();
    dragging = 1;
}

CImageList* CTreeListView::CreateDragImage(CPoint cursor, CPoint& offset) {
    CListCtrl& list = GetListCtrl();
    std::vector<std::pair<int, CRect>> rows;
    const CRect bounds = SelectedRowsBounds(list, rows);
    if (rows.empty() || bounds.IsRectEmpty()) return nullptr;
    const int rowHeight = rows.front().second.Height();
    CImageList* image = MakeDragImage(bounds.Size(), 0xFFFFFF, [&](CDC& mem) {
        mem.SelectObject(list.GetFont() ? list.GetFont() : &font);
        mem.SetBkMode(TRANSPARENT);
        for (size_t k = 0; k < rows.size(); ++k)
            if (CTreeItem* item = ItemOfRow(rows[k].first)) mem.TextOut(iconWidth + 4, (int)k * rowHeight, item->texts[0]);
    });
    if (image) offset = CPoint(cursor.x - bounds.left, cursor.y - bounds.top);
    return image;
}

void CTreeListView::SetDropTarget(int row) {
    CListCtrl& list = GetListCtrl();
    if (row < 0 || row >= list.GetItemCount()) return;
    if (highlightedRow >= 0 && highlightedRow < list.GetItemCount())
        list.SetDropHighlight(highlightedRow, highlightedRowState != 0);
    highlightedRowState = list.IsDropHighlighted(row);
    list.SetDropHighlight(row, TRUE);
    dropRow = highlightedRow = row;
    UpdateWindow();
}

void CTreeListView::OnMouseMove(UINT flags, CPoint p) {
    if (!allowDrag) return;
    if (dragging) {
        if (dragImage) {
            CImageList::DragShowNolock(FALSE);
            CImageList::DragMove(p);
        }
        CRect client;
        GetClientRect(&client);
        if (p.y >= client.top && p.y < client.bottom) {
            LVHITTESTINFO hit{CPoint(8, p.y), 0, -1, -1};
            GetListCtrl().SubItemHitTest(&hit);
            if (hit.iItem >= 0) SetDropTarget(hit.iItem);
        }
        // Near an edge, inside the list, it scrolls toward the rows beyond: a list at the bottom of the
        // screen leaves no room below it for the cursor.
        CRect row;
        const int margin = GetListCtrl().GetItemRect(0, &row, LVIR_BOUNDS) && row.Height() > 0 ? row.Height() : 16;
        const int rowsTop = client.top + GetListCtrl().GetHeaderHeight();
        scrollDirection = p.y < rowsTop + margin ? 1 : p.y >= client.bottom - margin ? 2 : 0;
        if (scrollDirection && !scrollTimerOn) {
            SetTimer(kScrollTimer, 100);
            scrollTimerOn = 1;
        } else if (!scrollDirection && scrollTimerOn) {
            KillTimer(kScrollTimer);
            scrollTimerOn = 0;
        }
        if (dragImage) CImageList::DragShowNolock(TRUE);
        return;
    } else if (scrollTimerOn) {
        KillTimer(kScrollTimer);
        scrollTimerOn = 0;
    }
    // The list's own answer to a move with the button down would select every row swept over (and
    // go on sweeping as it scrolls by itself, after the drag began) and make the last one current: a
    // press chooses one row, a drag moves the dragged rows and nothing else.
    if (flags & MK_LBUTTON) return;
    Default();
}

void CTreeListView::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer || !dragging) return;
    CImageList::DragShowNolock(FALSE);
    GetListCtrl().Scroll(CSize(0, scrollDirection == 1 ? -1 : 1));
    SetDropTarget(scrollDirection == 1 ? dropRow - 1 : dropRow + 1);
    CImageList::DragShowNolock(TRUE);
}

void CTreeListView::OnLButtonUp(UINT, CPoint) {
    if (dragging) {
        if (scrollTimerOn) KillTimer(kScrollTimer);
        scrollTimerOn = 0;
        ReleaseCapture();
        CImageList::DragLeave(this);
        CImageList::EndDrag();
        dragImage.reset();
        if (allowDrag) Drop();
        // The list ends its own handling of the held button with the release: whatever it selected
        // meanwhile goes, and the current row the drop left is the one row shown selected.
        const int current = currentRow;
        Default();
        dragging = 0;
        SetCurrentRow(current);
        return;
    }
    Default();
}

namespace {

// The drop over the rows of the view's list.
class ViewDropList : public ITreeDropList {
public:
    explicit ViewDropList(CTreeListView& v) : m_view(v), m_list(v.GetListCtrl()) {}
    int RowCount() const override { return m_list.GetItemCount(); }
    int FolderState(int row) const override {
        CTreeItem* it = m_view.ItemOfRow(row);
        if (!it || !it->IsFolder()) return 0;
        return it->expanded ? 2 : 1;
    }
    int CanMoveItem(int s, int t) override { return m_view.CanMoveItem(s, t, 1); }
    void OnMoveItem(int s, int t) override { m_view.OnMoveItem(s, t); }
    // Both through the tree: the current row stays on its debtor (or none when its row left the
    // list), so that an open still posted or the next key never reaches the one moved into its row.
    void DeleteRow(int row) override { m_view.DeleteRow(row); }
    void InsertCopy(int s, int t) override { m_view.InsertRowCopy(s, t); }

private:
    CTreeListView& m_view;
    CListCtrl& m_list;
};

}  // namespace

void CTreeListView::Drop() {
    CListCtrl& list = GetListCtrl();
    if (highlightedRow >= 0 && highlightedRow < list.GetItemCount())
        list.SetDropHighlight(highlightedRow, highlightedRowState != 0);
    ViewDropList rows(*this);
    RunTreeDrop(rows, draggedRows, dropRow);
    if (savedStyle) {
        list.ModifyStyle(0, LVS_SINGLESEL);
        savedStyle = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// CTreeListCtrl

IMPLEMENT_DYNAMIC(CTreeListCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTreeListCtrl, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

CTreeListCtrl::CTreeListCtrl() = default;
CTreeListCtrl::~CTreeListCtrl() { SetImageList(nullptr, LVSIL_SMALL); }

CTreeItem* CTreeListCtrl::NewItem(const char* text, void* record, void* data, BYTE icon, int expanded,
                                  int hasChildren) {
    auto* item = new CTreeItem;
    item->texts[0] = text ? text : "";
    item->record = record;
    item->data = data;
    item->icon = icon;
    item->expanded = expanded;
    item->hasChildren = hasChildren;
    item->backColor = 0xFFFFFF;
    return item;
}

CTreeItem* CTreeListCtrl::InsertItem(const char* text, int, void* record, void* data, BYTE icon, int expanded,
                                     int hasChildren, int, CTreeItem* parent) {
    CTreeItem* item = NewItem(text, record, data, icon, expanded, hasChildren);
    AddItem(item, parent);
    int row = GetItemRow(item);
    if (row >= 0) SetItemImage(row, icon & 0x0F);
    return item;
}

void CTreeListCtrl::AddTopItems(const CTreeItemList& items) {
    // The list holds the texts of its columns only, as SetItemText leaves it.
    const int columns = std::min(std::max(1, GetColumnCount()), kTreeColumns);
    std::vector<CListCtrl::CRow> rows;
    rows.reserve(items.size());
    for (CTreeItem* item : items) {
        AttachItem(item, nullptr);
        rows.push_back({item->texts, columns, (DWORD_PTR)item, item->icon & 0x0F});
    }
    CListCtrl::InsertItems(GetItemCount(), rows.data(), (int)rows.size());
}

int CTreeListCtrl::SetItemText(CTreeItem* item, int column, const char* text, int code) {
    if (column < 0 || column >= kTreeColumns) return -1;
    item->texts[column] = text ? text : "";
    item->formats[column] = (BYTE)code;
    int row = GetItemRow(item);
    if (row < 0) return -1;
    return CListCtrl::SetItemText(row, column, item->texts[column]);
}

int CTreeListCtrl::MarkItemByData(CTreeItem* item, const void* data, int& count) {
    if (item->data == data) {
        markedRows.push_back((UINT)count);
        return 1;
    }
    if (item->expanded && !item->children.empty()) {
        for (size_t i = 0; i < item->children.size(); ++i) {
            ++count;
            CTreeItem* child = item->children[i];
            if (MarkItemByData(child, data, count)) {
                item->children.erase(item->children.begin() + (long)i);
                delete child;
                break;
            }
        }
    }
    return 0;
}

void CTreeListCtrl::DeleteMarkedRows() {
    std::sort(markedRows.begin(), markedRows.end());
    for (auto it = markedRows.rbegin(); it != markedRows.rend(); ++it) DeleteRow((int)*it);
    markedRows.clear();
}

BOOL CTreeListCtrl::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount()) return FALSE;
    DeleteRow(row);
    return TRUE;
}

BOOL CTreeListCtrl::DeleteAllItems() {
    DeleteAllRows();
    return TRUE;
}

void CTreeListCtrl::ToggleItem(CTreeItem* item) {
    FlipRows(item);
    OnToggleItem(item);
}

void CTreeListCtrl::OnToggleItem(CTreeItem*) { PostToHost(IDC_TREELIST_TOGGLE); }

void CTreeListCtrl::PostToHost(UINT id) {
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, id, 0);
}

void CTreeListCtrl::DrawItem(LPDRAWITEMSTRUCT dis) {
    int row = (int)dis->itemID;
    CTreeItem* item = ItemOfRow(row);
    if (!item) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    int saved = dc->SaveDC();
    dc->SelectObject(&font);
    CRect rowRect(dis->rcItem);
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    COLORREF back = selected ? 0xD8D8D8 : (row % 2 ? MaskBytes(item->backColor, 0xF6) : item->backColor);
    int col0 = GetColumnWidth(0);
    CRect lead(rowRect.left, rowRect.top, rowRect.left + col0, rowRect.bottom);
    dc->FillSolidRect(&lead, back);
    if (item->icon != -1 && GetItemImage(row) != (item->icon & 0x0F)) SetItemImage(row, item->icon & 0x0F);
    int imageX = rowRect.left + 2 + Indent(item);
    if (imageX < rowRect.left + col0 - 2) {
        int saved2 = dc->SaveDC();
        dc->IntersectClipRect(rowRect.left, rowRect.top, rowRect.left + col0 - 2, rowRect.bottom);
        int image = GetItemImage(row);
        DrawImage(*dc, imageX, rowRect.top + (rowRect.Height() - iconHeight) / 2, image < 0 ? 2 : image,
                  (item->icon >> 4) & 0x0F, IsDropHighlighted(row) != FALSE);
        if (item->hasChildren) DrawExpandBox(*dc, ExpandBox(rowRect, item), item->expanded != 0);
        dc->RestoreDC(saved2);
    }
    int restLeft = std::min(rowRect.left + 2 + (item->level + 1) * iconWidth, rowRect.left + col0);
    CRect label(restLeft + 2, rowRect.top, rowRect.left + col0, rowRect.bottom);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    dc->DrawText(item->texts[0], &label, AlignmentDrawFlags(item->formats[0]));
    int left = rowRect.left + col0;
    for (int c = 1; c < GetColumnCount() && c < kTreeColumns; ++c) {
        CRect cell(left, rowRect.top, left + GetColumnWidth(c), rowRect.bottom);
        left = cell.right;
        dc->FillSolidRect(&cell, back);
        const CString& t = item->texts[c];
        if (c >= 2 && t.Find('%') >= 0) {
            DrawBar(*dc, cell, t, 0xFF0000, 0x00FFFF, 0xFF0000, 0xFF0000);
        } else {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(0);
            DrawTextCell(*dc, cell, t, item->formats[c]);
        }
    }
    dc->RestoreDC(saved);
}

void CTreeListCtrl::OnLButtonDown(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        CTreeItem* item = ItemOfRow(hit.iItem);
        CRect rowRect;
        GetItemRect(hit.iItem, &rowRect, LVIR_BOUNDS);
        if (item && item->hasChildren && ExpandBox(rowRect, item).PtInRect(p)) {
            ToggleRow(item);
            return;
        }
    }
    Default();
}

void CTreeListCtrl::OnLButtonDblClk(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        PostToHost(IDC_TREELIST_OPEN);
    }
    Default();
}

void CTreeListCtrl::OnRButtonUp(UINT, CPoint p) {
    LVHITTESTINFO hit{p, 0, -1, -1};
    SubItemHitTest(&hit);
    if (hit.iItem >= 0) {
        currentRow = hit.iItem;
        clickPoint = p;
        PostToHost(IDC_TREELIST_RCLICK);
    }
    Default();
}

BOOL CTreeListCtrl::PreTranslateMessage(MSG* msg) {
    if ((msg->message == WM_KEYDOWN && NavigationKey((UINT)msg->wParam)) ||
        (msg->message == WM_CHAR && TypedKey((UINT)msg->wParam))) {
        Invalidate(FALSE);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && IsMenuKey((UINT)msg->wParam)) {
        OpenMenuFromKeyboard();
        return TRUE;
    }
    return CListCtrl::PreTranslateMessage(msg);
}

// The menu key and Shift+F10 ask the host for the menu a right click on the current row asks for,
// below the row, the row the one selected as the click leaves it; none without a current row.
void CTreeListCtrl::OpenMenuFromKeyboard() {
    FollowListFocus();
    if (currentRow < 0 || currentRow >= GetItemCount()) return;
    if (!GetItemState(currentRow, LVIS_SELECTED)) SetCurrentRow(currentRow);
    EnsureVisible(currentRow, FALSE);
    CRect rowRect;
    GetItemRect(currentRow, &rowRect, LVIR_BOUNDS);
    clickPoint = CPoint(rowRect.left + iconWidth, rowRect.bottom);
    PostToHost(IDC_TREELIST_RCLICK);
}
