// List control: hit tests of cells, cell rectangles, scrolling, background, selection style,
// item images and the drop highlight.
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

#include "gui/Controls.h"
#include "gui/GuiPrivate.h"

using namespace gui;

namespace {

// Extends the list control with cell geometry, scrolling, colours, styles and per-row marks, all
// held on the QTreeWidget behind it. Methods fetch that widget first and return a neutral result
// when there is none. Rows are its top-level items and columns its header sections. Settings that
// must be read back are stored as item data or widget properties, so a setter and its getter have
// to use the same role or property name. Callers' cell coordinates are relative to the whole
// control, while Qt's are relative to the viewport, hence the offset conversions.
const int kImageRole = Qt::UserRole + 7;
const int kDropRole = Qt::UserRole + 8;

// Offset of the viewport inside the control (the header's height, the frame).
QPoint ViewportOffset(QTreeWidget* t) { return t->viewport()->mapTo(t, QPoint(0, 0)); }

}  // namespace

// Gives code outside this file the role under which SetItemImage stores the image index.
int gui::ListImageRole() { return kImageRole; }

// The result fields are set to a miss first, so each early return leaves info consistent.
int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
    info->flags = LVHT_NOWHERE;
    info->iItem = -1;
    info->iSubItem = -1;
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    QPoint p = QPoint(info->pt.x, info->pt.y) - ViewportOffset(t);
    // A negative y lies above the rows, on the header or frame, and counts as no cell.
    if (p.y() < 0 || p.x() < 0 || p.x() >= t->viewport()->width()) return -1;
    QTreeWidgetItem* it = t->itemAt(p);
    if (!it) return -1;
    int col = t->header()->logicalIndexAt(p.x());
    if (col < 0) return -1;
    info->iItem = t->indexOfTopLevelItem(it);
    info->iSubItem = col;
    int left = t->header()->sectionViewportPosition(col);
    // In column 0 the first 16 pixels, offsets 0 to 15 from the section's left edge, count as the
    // state icon; everything else is the label.
    info->flags = (col == 0 && p.x() - left < 16) ? LVHT_ONITEMSTATEICON : LVHT_ONITEMLABEL;
    return info->iItem;
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int, CRect& rect) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount() || subItem < 0 || subItem >= t->columnCount()) return FALSE;
    QRect r = t->visualItemRect(t->topLevelItem(item));
    QPoint off = ViewportOffset(t);
    int left = t->header()->sectionViewportPosition(subItem);
    // QRect's bottom is the last row of pixels inside, while CRect's is one past it. A row at top
    // 40 with height 20 has r.bottom() 59, so 60 is passed before the offset.
    rect = CRect(left + off.x(), r.top() + off.y(), left + off.x() + t->header()->sectionSize(subItem),
                 r.bottom() + 1 + off.y());
    return TRUE;
}

int CListCtrl::GetHeaderHeight() const {
    QTreeWidget* t = Tree(this);
    return t && !t->isHeaderHidden() ? t->header()->height() : 0;
}

BOOL CListCtrl::SetColumnText(int col, LPCTSTR heading) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    t->headerItem()->setText(col, ToQ(heading));
    return TRUE;
}

// Stores the full format on the header item for GetColumnFormat, then aligns the cells of the rows
// present now. The heading keeps its own alignment, which SetHeadingFormat sets.
BOOL CListCtrl::SetColumnFormat(int col, int format) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    t->headerItem()->setData(col, Qt::UserRole + 1, format);
    // The two low bits hold the alignment; other format bits are stored but do not affect it here.
    int fmt = format & 3;
    Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    for (int r = 0; r < t->topLevelItemCount(); ++r) t->topLevelItem(r)->setTextAlignment(col, a | Qt::AlignVCenter);
    return TRUE;
}

int CListCtrl::GetColumnFormat(int col) const {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return LVCFMT_LEFT;
    return t->headerItem()->data(col, Qt::UserRole + 1).toInt();
}

// Changes the heading's alignment only; neither the cells nor the format that GetColumnFormat
// returns are touched.
BOOL CListCtrl::SetHeadingFormat(int col, int format) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    int fmt = format & 3;
    Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    // Compares the horizontal part first, so an unchanged heading triggers no header update.
    if ((t->headerItem()->textAlignment(col) & Qt::AlignHorizontal_Mask) != (int)a)
        t->headerItem()->setTextAlignment(col, a | Qt::AlignVCenter);
    return TRUE;
}

// Takes the first row's height for all rows and counts whole rows only: a viewport of 210 with
// rows of 20 gives 10.
int CListCtrl::GetCountPerPage() const {
    QTreeWidget* t = Tree(this);
    if (!t || t->topLevelItemCount() == 0) return 0;
    int h = t->visualItemRect(t->topLevelItem(0)).height();
    return h > 0 ? t->viewport()->height() / h : 0;
}

// size.cx is added to the horizontal bar's value as it is, while size.cy is a pixel distance
// turned into whole rows. With rows of 20, a cy of 50 moves 2 rows: 2 steps in item mode, 40 in
// pixel mode.
BOOL CListCtrl::Scroll(CSize size) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    if (size.cx) t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->value() + size.cx);
    if (size.cy && t->topLevelItemCount() > 0) {
        int h = std::max(1, t->visualItemRect(t->topLevelItem(0)).height());
        int lines = size.cy / h;
        // A distance shorter than one row still moves one row in its direction, so a small scroll
        // is not lost.
        if (lines == 0) lines = size.cy > 0 ? 1 : -1;
        QScrollBar* v = t->verticalScrollBar();
        // Item scrolling moves one step per row; pixel scrolling by the rows' height.
        int step = t->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : h;
        v->setValue(v->value() + lines * step);
    }
    return TRUE;
}

BOOL CListCtrl::SetBkColor(COLORREF color) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    // The exact value is kept as a property because GetBkColor reads it from there, not from the
    // palette.
    t->setProperty("velto.bkcolor", (uint)color);
    QPalette pal = t->viewport()->palette();
    // COLORREF has red in the low byte, so 0x0000FF becomes QColor(255, 0, 0).
    pal.setColor(QPalette::Base, QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF));
    t->viewport()->setPalette(pal);
    t->viewport()->setAutoFillBackground(true);
    return TRUE;
}

COLORREF CListCtrl::GetBkColor() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0xFFFFFF;
    QVariant v = t->property("velto.bkcolor");
    return v.isValid() ? (COLORREF)v.toUInt() : 0xFFFFFF;
}

DWORD CListCtrl::GetStyle() const { return ControlStyle(WidgetOf(this)); }

BOOL CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    // Bits are removed before others are added, so a bit named in both ends up set.
    DWORD style = (GetStyle() & ~remove) | add;
    t->setProperty("velto.style", (uint)style);
    // The selection mode is derived from the resulting style on each call, so clearing
    // LVS_SINGLESEL brings back extended selection.
    t->setSelectionMode(style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                              : QAbstractItemView::ExtendedSelection);
    return TRUE;
}

BOOL CListCtrl::SetItemImage(int item, int image) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    t->topLevelItem(item)->setData(0, kImageRole, image);
    return TRUE;
}

// Returns -1 both for a bad row and for a row that was never given an image.
int CListCtrl::GetItemImage(int item) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return -1;
    QVariant v = t->topLevelItem(item)->data(0, kImageRole);
    return v.isValid() ? v.toInt() : -1;
}

// Marks this row only and repaints just its rectangle. Other marked rows stay marked, so a caller
// moving the highlight must clear the old row itself.
BOOL CListCtrl::SetDropHighlight(int item, BOOL on) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    t->topLevelItem(item)->setData(0, kDropRole, on != FALSE);
    t->viewport()->update(t->visualItemRect(t->topLevelItem(item)));
    return TRUE;
}

BOOL CListCtrl::IsDropHighlighted(int item) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    return t->topLevelItem(item)->data(0, kDropRole).toBool();
}

// Only the pointer is stored and nothing is deleted here; the previous list is handed back to the
// caller. An unsupported kind returns null and changes nothing.
CImageList* CListCtrl::SetImageList(CImageList* images, int which) {
    if (which != LVSIL_SMALL && which != LVSIL_STATE) return nullptr;
    CImageList*& slot = which == LVSIL_STATE ? m_stateImages : m_smallImages;
    CImageList* old = slot;
    slot = images;
    // Rows take their new height at once.
    if (QTreeWidget* t = Tree(this)) t->doItemsLayout();
    return old;
}

CImageList* CListCtrl::GetImageList(int which) const {
    return which == LVSIL_SMALL ? m_smallImages : which == LVSIL_STATE ? m_stateImages : nullptr;
}
