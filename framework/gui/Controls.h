// Controls: static text, edits, buttons, combo and list boxes, list and tree controls, tabs,
// progress bars and spin buttons. Each is made by a dialog template or by Create on a parent.
#pragma once

#include "gui/Dialog.h"
#include "core/Collections.h"
#include "gui/Wnd.h"

class CImageList;

#define CB_ERR (-1)
#define LB_ERR (-1)
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

#define BS_ICON 0x0040u
#define BS_BITMAP 0x0080u

class CDC;
class CBitmap;
struct DRAWITEMSTRUCT;

// Push buttons of style BS_BITMAP or BS_ICON whose template caption is caption show the picture of
// bitmap id (pixels of colour mask transparent) from their creation on, the caption as tooltip.
void AfxRegisterButtonPicture(const char* caption, UINT bitmapId, COLORREF mask = 0xFFFFFFFFu);
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

// Base of the controls: creation on a parent with a kind.
class CControlBase : public CWnd {
protected:
    BOOL CreateControl(CtlKind kind, DWORD style, const RECT& rect, CWnd* parent, UINT nID, const char* caption = "");
};

class CStatic : public CControlBase {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT nID = 0xFFFF) {
        return CreateControl(CtlKind::Static, style, rect, parent, nID, text);
    }
};

class CButton : public CControlBase {
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::Button, style, rect, parent, nID, text);
    }
    int GetCheck() const;
    // Sets the state without notifying the parent (as BM_SETCHECK).
    void SetCheck(int check);
    // Clicks as the user does: an auto check box or radio button changes state, the parent is told.
    void Click();
    // BS_OWNERDRAW push buttons: the whole face, normal or pressed (ODS_SELECTED), is drawn here.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    // A picture button (BS_BITMAP, BS_ICON): the picture shows in place of the caption, which
    // becomes the button's tooltip; pixels of colour mask are transparent (0xFFFFFFFF: none).
    BOOL SetBitmap(const CBitmap& bitmap, COLORREF mask = 0xFFFFFFFFu);
    // Loads registered bitmap id onto the button (false when none is registered).
    BOOL SetBitmap(UINT bitmapId, COLORREF mask = 0xFFFFFFFFu);
    BOOL HasBitmap() const;
    CString GetToolTip() const;
};

class CEdit : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::Edit, style, rect, parent, nID);
    }
    // Limit in code page 932 bytes (0 = none); longer input is refused.
    void SetLimitText(UINT maxBytes);
    void LimitText(int maxBytes = 0) { SetLimitText((UINT)maxBytes); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // Byte offsets of code page 932 text; (0, -1) selects all.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    int GetLineCount() const;
};

// What an edit (or an editable combo box) told the clerk of the last key or paste it refused (a
// text beyond its limit, a non-digit in an ES_NUMBER edit): the tip shown beside it, empty once it
// takes a text again.
CString EditKeyRefusal(const CWnd* edit);

// Owner-drawn combo and list boxes: the control's class paints each item (DrawItem) and gives the
// items' height (MeasureItem); the item's data travels with it.
#define CBS_OWNERDRAWFIXED 0x0010u
#define CBS_HASSTRINGS 0x0200u
#define LBS_OWNERDRAWFIXED 0x0010u
#define LBS_HASSTRINGS 0x0040u
#define LBS_USETABSTOPS 0x0080u
#define BS_OWNERDRAW 0x000Bu
#define ODT_BUTTON 4u
#define ODT_LISTBOX 2u
#define ODT_COMBOBOX 3u
#define ODA_SELECT 0x0002u
#define ODA_FOCUS 0x0004u
#define ODS_GRAYED 0x0002u
#define ODS_COMBOBOXEDIT 0x1000u
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    uintptr_t itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

class CComboBox : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::ComboBox, style, rect, parent, nID);
    }
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetLBText(int index, CString& text) const;
    CString GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, LPCTSTR prefix) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR prefix);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    BOOL LimitText(int maxBytes);
    int SetDroppedWidth(UINT) { return 0; }
    // CBS_OWNERDRAWFIXED: each item of the list and the selected item in the closed box.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};

class CListBox : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::ListBox, style, rect, parent, nID);
    }
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    int GetText(int index, CString& text) const;
    CString GetText(int index) const;
    int GetTextLen(int index) const;
    int FindString(int startAfter, LPCTSTR prefix) const;
    int FindStringExact(int startAfter, LPCTSTR text) const;
    int SelectString(int startAfter, LPCTSTR prefix);
    int SetItemData(int index, DWORD_PTR data);
    DWORD_PTR GetItemData(int index) const;
    int GetSel(int index) const;
    int SetSel(int index, BOOL select = TRUE);
    int GetSelCount() const;
    int GetSelItems(int maxItems, int* items) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    // LBS_MULTICOLUMN: the width of each column in pixels.
    void SetColumnWidth(int cx);
    int GetColumnWidth() const;
    // The rectangle of an item in client coordinates; the item under a client point (-1 none).
    int GetItemRect(int index, LPRECT rect) const;
    int ItemFromPoint(CPoint p) const;
    // LBS_OWNERDRAWFIXED: each item is painted here, MeasureItem gives the fixed height.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};

// Scroll bars; with SBS_SIZEGRIP a size grip that resizes the top-level window it sits in and
// stays in its parent's bottom-right corner whenever the parent changes size.
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u
#define SBS_SIZEGRIP 0x0010u
class CScrollBar : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::ScrollBar, style, rect, parent, nID);
    }
};

// List control
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVIS_FOCUSED 0x0001u
#define LVIS_SELECTED 0x0002u
#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
#define LVS_EX_GRIDLINES 0x0001u
#define LVS_EX_CHECKBOXES 0x0004u
#define LVS_EX_FULLROWSELECT 0x0020u
#define LVIF_STATE 0x0008u
#define ODA_DRAWENTIRE 0x0001u
#define ODS_SELECTED 0x0001u
#define ODS_FOCUS 0x0010u
#define ODT_LISTVIEW 102u


struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIS_DROPHILITED 0x0008u
#define ODS_DISABLED 0x0004u
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

class CListCtrl : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::ListCtrl, style, rect, parent, nID);
    }
    DWORD SetExtendedStyle(DWORD exStyle);
    DWORD GetExtendedStyle() const;
    int InsertColumn(int col, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int col);
    int GetColumnCount() const;
    int GetColumnWidth(int col) const;
    BOOL SetColumnWidth(int col, int width);
    // The width the rows are shown in: inside the frame, less a vertical scroll bar that shows.
    int GetViewWidth() const;
    CString GetColumnText(int col) const;
    int InsertItem(int item, LPCTSTR text, int image = -1);
    // A row of InsertItems: its texts from column 0 on, its item data and its image (-1: none set).
    struct CRow {
        const CString* texts;
        int count;
        DWORD_PTR data;
        int image = -1;
    };
    // Rows inserted at item as one change of the list, each as InsertItem, SetItemText,
    // SetItemData and SetItemImage would leave it: a list filled row by row tells its view of every
    // row and text. A text that many rows share is converted for the screen once.
    // The index of the first row, -1 when there is no list.
    int InsertItems(int item, const CRow* rows, int count);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int item, int subItem, LPCTSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, UINT flags) const;
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;
    BOOL EnsureVisible(int item, BOOL partialOK);
    BOOL SetCheck(int item, BOOL check = TRUE);
    BOOL GetCheck(int item) const;
    int GetTopIndex() const;
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    int HitTest(CPoint pt) const;
    // Owner-drawn lists (LVS_OWNERDRAWFIXED) paint each row here; MeasureItem may raise the rows'
    // height (every row has the one height it gives).
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}

    // Rows and columns under a point of the client area (the header lies inside it).
    int SubItemHitTest(LVHITTESTINFO* info) const;
    // A cell's rectangle in client coordinates (area LVIR_BOUNDS or LVIR_LABEL).
    BOOL GetSubItemRect(int item, int subItem, int area, CRect& rect) const;
    int GetHeaderHeight() const;
    int GetCountPerPage() const;
    BOOL SetColumnText(int col, LPCTSTR heading);
    // LVCFMT_LEFT, LVCFMT_CENTER or LVCFMT_RIGHT of a column (its header and cells).
    BOOL SetColumnFormat(int col, int format);
    // The format a column was given (LVCFMT_*), and the alignment of its heading alone.
    int GetColumnFormat(int col) const;
    BOOL SetHeadingFormat(int col, int format);
    // Scrolls by pixels sideways and by rows (size.cy / row height) up or down.
    BOOL Scroll(CSize size);
    // How far the rows scroll sideways, in pixels: 0 when the columns fit the view width.
    int GetHorzScrollLimit() const;
    // The colour of the area outside the rows.
    BOOL SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    DWORD GetStyle() const;
    // LVS_SINGLESEL switches between single and multiple selection.
    BOOL ModifyStyle(DWORD remove, DWORD add);
    BOOL SetItemImage(int item, int image);
    int GetItemImage(int item) const;
    // Drawing stays with the owner; the list keeps the state for it.
    BOOL SetDropHighlight(int item, BOOL on);
    BOOL IsDropHighlighted(int item) const;
    // The owner draws the images; a small-image list (LVSIL_SMALL) makes every row at least one
    // pixel taller than its images, so that the images of two rows never touch.
    CImageList* SetImageList(CImageList* images, int which);
    CImageList* GetImageList(int which) const;

private:
    CImageList* m_smallImages = nullptr;
    CImageList* m_stateImages = nullptr;
};

// Tree control
typedef struct TREEITEM__* HTREEITEM;
#define TVI_ROOT ((HTREEITEM)(intptr_t)-0x10000)
#define TVI_FIRST ((HTREEITEM)(intptr_t)-0x0FFFF)
#define TVI_LAST ((HTREEITEM)(intptr_t)-0x0FFFE)
#define TVE_COLLAPSE 0x0001u
#define TVE_EXPAND 0x0002u
#define TVE_TOGGLE 0x0003u

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    HTREEITEM itemOld;
    HTREEITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

class CTreeCtrl : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::TreeCtrl, style, rect, parent, nID);
    }
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    BOOL ItemHasChildren(HTREEITEM item) const;
    UINT GetCount() const;
};

class CTabCtrl : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::TabCtrl, style, rect, parent, nID);
    }
    int InsertItem(int item, LPCTSTR text);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    // Selects without notifying (as TCM_SETCURSEL).
    int SetCurSel(int item);
    CString GetItemText(int item) const;
    // The tab's rectangle in the control's client coordinates; FALSE for no such tab.
    BOOL GetItemRect(int item, LPRECT rect) const;
    // The area below the tabs, in the tab control's client coordinates.
    void AdjustRect(BOOL larger, LPRECT rect);
};

class CProgressCtrl : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::Progress, style, rect, parent, nID);
    }
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    int SetPos(int pos);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();
    int OffsetPos(int delta);

private:
    int m_nStep = 10;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;

class CSpinButtonCtrl : public CControlBase {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
        return CreateControl(CtlKind::Spin, style, rect, parent, nID);
    }
    void SetRange(int lower, int upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    // With UDS_SETBUDDYINT the buddy edit shows the position.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};
