// Controls that draw themselves: a colour chooser, a picture box, a status panel, a time-range
// slider and the keypad's digit display.
#pragma once

#include "controls/PaintedLayout.h"
#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/Picture.h"

class CComboColorPicker : public CComboBox {
public:
    // Adds the 21 colours once (the colour as each item's data).
    void FillColors();
    int filled = 0;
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
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint p);
    int clicked = 0;
    CWnd* owner = nullptr;
    int active = 0;
    CString text = "0";

protected:
    DECLARE_MESSAGE_MAP()
};
