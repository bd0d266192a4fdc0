#include "controls/Drawing.h"

void CreateListFont(CFont& font, int height) {
    font.CreateFont(height, height / 2, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
}

void DrawFrame3d(CDC& dc, const CRect& r, COLORREF topLeft, COLORREF bottomRight) {
    CPen first(PS_SOLID, 1, topLeft), second(PS_SOLID, 1, bottomRight);
    CPen* old = dc.SelectObject(&first);
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.left, r.top);
    dc.LineTo(r.right - 1, r.top);
    dc.SelectObject(&second);
    dc.LineTo(r.right - 1, r.bottom - 1);
    dc.LineTo(r.left, r.bottom - 1);
    dc.SelectObject(old);
}
