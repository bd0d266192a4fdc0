// Controls that draw themselves: a colour chooser, a size grip, a picture box, a status panel, a
// time-range slider, the keypad's digit display and the entry list of a calendar day cell.
#pragma once

#include <memory>
#include <vector>

#include "controls/PaintedLayout.h"
#include "gui/Bitmap.h"
#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/ImageList.h"
#include "gui/Picture.h"

// An owner-drawn combo box (CBS_OWNERDRAWFIXED) whose items are colour swatches.
class CComboColorPicker : public CComboBox {
public:
    // Adds the 21 colours once (the colour as each item's data).
    void FillColors();
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID);
    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    int filled = 0;
};

// The size grip of a resizable window: 11 x 11 pixels in the parent's bottom-right corner, kept
// there whenever the parent changes size.
class CGrippie : public CScrollBar {
public:
    BOOL CreateGrip(CWnd* parent);
    // Over the grip the diagonal sizing cursor shows.
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    CWnd* parentWnd = nullptr;
};

class CImageBox : public CStatic {
public:
    // Only a regular picture file of bounded size is read; false when it cannot be read. A file that
    // holds no picture Qt can decode leaves the box showing its cross.
    bool LoadPicture(const char* fileName);
    afx_msg void OnPaint();
    CPicture picture;

protected:
    DECLARE_MESSAGE_MAP()
};

class CStatusBox : public CStatic {
public:
    afx_msg void OnPaint();
    CString text;
    COLORREF textColor = 0xFFFFFF;
    CFont font;

protected:
    DECLARE_MESSAGE_MAP()
};

class CTimeSlider : public CStatic {
public:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    afx_msg void OnMouseMove(UINT flags, CPoint p);
    afx_msg void OnLButtonUp(UINT flags, CPoint p);

    __time64_t startTime = 0;
    __time64_t endTime = 0;
    int dragging = 0;
    CWnd* startEdit = nullptr;
    CWnd* endEdit = nullptr;
    int movingStart = 0;

protected:
    void DragTo(CPoint p);
    DECLARE_MESSAGE_MAP()
};

enum { IDC_NUMDISP_CLICK = 1340 };

class CNumDisp : public CStatic {
public:
    CNumDisp();
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    int clicked = 0;
    CWnd* owner = nullptr;
    int active = 0;
    CString text = "0";
    CBitmap digits;

protected:
    DECLARE_MESSAGE_MAP()
};

// Commands a day cell's list asks the main window for.
enum { ID_SCHEDULE_NEW = 32781, ID_SCHEDULE_EDIT = 32772 };

class CMyListItem : public CObject {
public:
    CString text;
    int icon = -1;
    __time64_t startTime = 0;
    __time64_t endTime = 0;
    COLORREF backColor = 0xFFFFFF;
    COLORREF textColor = 0;
    int scheduleId = 0;
    int allDay = 0;
};

// The entries of a calendar day cell: owner-drawn 16-pixel rows with an icon, small time digits
// and the entry's text in its colours. Item data is the index of the entry in entries.
class CMyListBox : public CListBox {
public:
    ~CMyListBox() override;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // hour tens, hour units, the colon (image 10), minute tens, minute units, 5 pixels apart.
    void DrawTime(CDC* dc, __time64_t moment, int x, int y);
    // Adds an entry (owned) as the last row.
    int AddEntry(CMyListItem* entry);
    void DeleteEntries();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint p);

    CImageList* iconImages = nullptr;
    CImageList* timeImages = nullptr;
    std::vector<CMyListItem*> entries;
    // The day cell's label, which shows the focus mark while the list has the focus.
    CWnd* label = nullptr;
    int focusMark = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
