// Trees of rows with columns in a report list: the view form (with row dragging and seven
// overridables) and the dialog-control form (with posted commands). Only rows of expanded
// branches are in the list; every visible row's item data is its CTreeItem.
#pragma once

#include <memory>

#include <utility>
#include <vector>

#include "controls/TreeItem.h"
#include "gui/ControlRouting.h"
#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/Frame.h"
#include "gui/ImageList.h"

// What the view and the control share: the tree over a list, rows and their drawing pieces.
class CTreeListBase {
public:
    CTreeListBase();
    virtual ~CTreeListBase();

    // The row showing item (-1 when hidden). The row found last and the last row are looked at
    // first: filling a row's columns right after adding it must not walk the whole tree each time.
    int GetItemRow(const CTreeItem* item) const;
    int FindRowByData(const void* data) const { return TreeRowByData(topItems, data); }
    // The item of data anywhere in the tree (shown or inside a collapsed branch); null when none.
    CTreeItem* FindItemByData(const void* data) const;
    CTreeItem* ItemOfRow(int row) const;
    // Makes row the current row, the one row every key, click and command of the owner acts on:
    // selected alone, focused and scrolled into view. A row beyond the list leaves none (-1).
    void SetCurrentRow(int row);
    // The current row's item; null when there is none.
    CTreeItem* CurrentItem() const;
    // Deletes the item's descendants depth first, then the item.
    static void DeleteItemTree(CTreeItem* item);
    // Removes one list row; the current row stays on its item (one up when a row above it went).
    // When it is the row removed there is none: a command still on its way to the owner (a double
    // click's open) must find no row rather than the one that moved into its place.
    void DeleteRow(int row);
    // Removes every list row, and the current row with them, for the same reason.
    void DeleteAllRows();
    // A copy of row source (its item, texts, image and selection) inserted at target, the first
    // half of a row moved by a drop: the current row goes with the copy when it was source, and
    // stays on its item otherwise, so that the source's removal after it leaves it where it belongs.
    void InsertRowCopy(int source, int target);

    CTreeItemList topItems;
    int iconWidth = 16;
    int iconHeight = 16;
    int currentRow = -1;
    CFont font;
    CImageList smallImages;

protected:
    mutable int m_rowHint = -1;
    // Per column: the width before widening to its texts and the width it was widened to (0: none).
    std::vector<std::pair<int, int>> m_widened;
    virtual CListCtrl& List() const = 0;
    // Adds item under parent (null: top level) and its list row when visible.
    void AddItem(CTreeItem* item, CTreeItem* parent);
    // Puts item into the tree under parent (null: top level) without a list row, for a host that
    // builds its whole tree first and then shows it with ShowTreeRows.
    void AttachItem(CTreeItem* item, CTreeItem* parent);
    // Inserts item's row at row; the current row stays on its item.
    void InsertRow(int row, CTreeItem* item);
    // The list's rows become those of the tree's expanded branches, added as one change of the
    // list (thousands of rows added one by one each tell the list's view).
    void ShowTreeRows();
    void ExpandRows(CTreeItem* item);
    void CollapseRows(CTreeItem* item);
    // Collapses an expanded item's rows, expands a collapsed one's.
    void FlipRows(CTreeItem* item);
    // The 9 x 9 plus/minus box of a row.
    CRect ExpandBox(const CRect& rowRect, const CTreeItem* item) const;
    void DrawExpandBox(CDC& dc, const CRect& box, bool expanded) const;
    // Makes smallImages of 16 x 16 images from a bitmap; false when it cannot.
    bool CreateSmallImages(UINT bitmapId, COLORREF mask);
    // One image of smallImages with an overlay (0 none), blended with the highlight when asked.
    void DrawImage(CDC& dc, int x, int y, int image, int overlay, bool blended) const;
    // A progress bar cell: the leading number of text is the percentage.
    void DrawBar(CDC& dc, CRect cell, const CString& text, COLORREF fill, COLORREF filledText, COLORREF restText,
                 COLORREF frame) const;
    void DrawTextCell(CDC& dc, CRect cell, const CString& text, int code) const;
    int Indent(const CTreeItem* item) const { return iconWidth * item->level; }
public:
    // Widens each column whose row texts are cut to its widest text, as far as widthPx leaves room
    // beyond the other columns and the last column's own widest text (only its caption where those
    // texts have no room anyway); never narrows one. The caller gives the last column what is left.
    void WidenCutColumns(int widthPx);
    // The width the row texts of a column need as drawn (the header's caption counts for the last).
    int ColumnTextWidth(int column) const;
    // The same over the items of the rows shown, in row order (ShownItems).
    int ColumnTextWidth(int column, const std::vector<const CTreeItem*>& rows) const;
    std::vector<const CTreeItem*> ShownItems() const;
    // The width the header's caption of a column needs.
    int CaptionWidth(int column) const;
    // A column's width to keep for the next start: the one it had before it was widened to its
    // texts, unless the user has set another since.
    int WidthToKeep(int column) const;
protected:
    // The keys that move over the rows: up, down, Home, End, Page Up and Page Down move the current
    // row; left and right collapse and expand a row that can toggle, or left goes to the parent's
    // row. False for other keys, which the list handles itself.
    bool NavigationKey(UINT key);
    // Expands or collapses the row of item: the one way a key, a click on its box or the owner's
    // open command toggles a row. The toggled row is the current row afterwards, found again by its
    // data: the owner may have rebuilt every row, item with them.
    void ToggleRow(CTreeItem* item);
    virtual bool CanToggle(const CTreeItem* item) const = 0;
    // Changes the rows of a toggle and tells the owner: the view's OnToggleItem does both (its
    // owner takes the whole change), the control changes the rows itself and then tells its host.
    // item may be freed when it returns.
    virtual void ToggleItem(CTreeItem* item) = 0;
    // A typed character: the next row whose first column starts with it becomes current. False for
    // characters that are no search (space, control characters).
    bool TypedKey(UINT ch);
    // The list's focused row when the list moved its selection there by itself; currentRow
    // otherwise.
    void FollowListFocus();
    // The rows Page Up and Page Down move: a page less one, so that a row of the last page stays.
    int PageRows() const;
};

class CTreeListView : public CListView, public CTreeListBase {
    DECLARE_DYNCREATE(CTreeListView)
public:
    CTreeListView();
    ~CTreeListView() override;
    // The menu of the current row (or of the blank space), as the keyboard asks for it.
    void OpenMenuFromKeyboard();

    CTreeItem* InsertItem(const char* text, int code, void* record, void* data, int icon, int expanded,
                          COLORREF backColor, int unused, CTreeItem* parent);
    int SelectRow(int row);
    int SetItemText(CTreeItem* item, int column, const char* text, int code, int value);
    void Expand(CTreeItem* item);
    void Collapse(CTreeItem* item);
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // A folder row expanded or collapsed (a key, its box, or the owner's own open). The default
    // shows or hides the children's rows; an owner that overrides it changes the rows itself.
    virtual void OnToggleItem(CTreeItem* item);
    virtual void OpenItem(CTreeItem*) {}
    virtual void OnItemRClick(int, int) {}
    virtual void OnMoveItem(int, int) {}
    virtual int CanMoveItem(int, int, int) { return 0; }
    virtual void OnBlankRClick(int, int) {}
    virtual void OnHeaderClick(int) {}

    std::vector<UINT> draggedRows;
    int dropRow = -1;
    int dragging = 0;
    int highlightedRow = -1;
    UINT highlightedRowState = 0;
    UINT savedStyle = 0;
    int allowDrag = 0;
    int scrollDirection = 0;
    int scrollTimerOn = 0;
    std::unique_ptr<CImageList> dragImage;

    // The selected rows' column-0 texts on the window colour (white transparent), one row height
    // apart; offset: the cursor's distance from the picture's top-left. Null without selected rows.
    CImageList* CreateDragImage(CPoint cursor, CPoint& offset);

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnBeginDrag(NMHDR* hdr, LRESULT* result);
    afx_msg void OnLButtonUp(UINT flags, CPoint p);
    afx_msg void OnMouseMove(UINT flags, CPoint p);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint p);
    afx_msg void OnRButtonUp(UINT flags, CPoint p);
    afx_msg void OnSize(UINT type, int cx, int cy);
    // Widens cut columns within cx, the width the rows are shown in, then the last column takes
    // the rest, and at least its texts' width. Without cx: the list's own row width.
    void FitColumns(int cx);
    void FitColumns();
    // Called before the columns are fitted to the rows' texts: the owner completes the texts of
    // the rows in view first.
    virtual void BeforeFittingColumns() {}
    afx_msg void OnHeaderItemClick(NMHDR* hdr, LRESULT* result);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnItemChanged(NMHDR* hdr, LRESULT* result);

protected:
    CListCtrl& List() const override { return GetListCtrl(); }
    bool CanToggle(const CTreeItem* item) const override { return item->IsFolder(); }
    void ToggleItem(CTreeItem* item) override { OnToggleItem(item); }
    void SetDropTarget(int row);
    void Drop();
    DECLARE_MESSAGE_MAP()
};

enum {
    IDC_TREELIST_TOGGLE = 1133,
    IDC_TREELIST_OPEN = 1130,
    IDC_TREELIST_RCLICK = 1134,
};

class CTreeListCtrl : public CListCtrl, public CTreeListBase {
    DECLARE_DYNAMIC(CTreeListCtrl)
public:
    CTreeListCtrl();
    ~CTreeListCtrl() override;

    // Called by the host once the control exists: the images of bitmap 181, overlays 1 and 2.
    void InitImageList();
    CTreeItem* InsertItem(const char* text, int unused1, void* record, void* data, BYTE icon, int expanded,
                          int hasChildren, int unused2, CTreeItem* parent);
    // An item as InsertItem makes it, in no tree yet: the caller sets its other columns' texts and
    // formats (texts, formats) as SetItemText would and adds it with AddTopItems.
    static CTreeItem* NewItem(const char* text, void* record, void* data, BYTE icon, int expanded, int hasChildren);
    // Adds childless items of NewItem at the top level below the last row, each row as InsertItem
    // and SetItemText leave it, as one change of the list: thousands of rows added one by one each
    // tell the list's view, and each text set finds its row again. The control owns the items.
    void AddTopItems(const CTreeItemList& items);
    int SetItemText(CTreeItem* item, int column, const char* text, int code);
    void Expand(CTreeItem* item) { ExpandRows(item); }
    void Collapse(CTreeItem* item) { CollapseRows(item); }
    int MarkItemByData(CTreeItem* item, const void* data, int& count);
    // The list's own removals, through the tree's: they keep the current row on its item.
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    void DeleteMarkedRows();
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The host's menu of the current row, as the keyboard asks for it.
    void OpenMenuFromKeyboard();
    // Told once a row has been expanded or collapsed (the host sees the new state). Default: tells
    // the host (1133).
    virtual void OnToggleItem(CTreeItem* item);

    std::vector<UINT> markedRows;
    CPoint clickPoint;

    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint p);
    afx_msg void OnRButtonUp(UINT flags, CPoint p);

protected:
    CListCtrl& List() const override { return const_cast<CTreeListCtrl&>(*this); }
    bool CanToggle(const CTreeItem* item) const override { return item->hasChildren != 0; }
    void ToggleItem(CTreeItem* item) override;
    void PostToHost(UINT id);
    DECLARE_MESSAGE_MAP()
};
