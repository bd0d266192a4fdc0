#include "controls/PaintedControls.h"

#include "controls/Drawing.h"
#include "model/Cust.h"

void CComboColorPicker::FillColors() {
    if (filled) return;
    filled = 1;
    for (COLORREF c : PickerColors()) {
        int i = AddString("");
        if (i < 0) break;
        SetItemData(i, (DWORD_PTR)c);
    }
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImageBox, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

bool CImageBox::LoadPicture(const char* fileName) {
    picture.Release();
    std::vector<BYTE> bytes;
    if (!ReadPictureFile(fileName, bytes)) return false;
    picture.Load(bytes);
    return true;
}

void CImageBox::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, 0x808080);
    if (!picture.IsEmpty()) {
        CSize size = ScalePictureSize(picture.Width(), picture.Height(), client.Width(), client.Height());
        picture.Draw(dc, CRect(0, 0, size.cx, size.cy));
        return;
    }
    dc.MoveTo(0, 0);
    dc.LineTo(client.right, client.bottom);
    dc.MoveTo(0, client.bottom);
    dc.LineTo(client.right, 0);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CStatusBox, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CStatusBox::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CRect inner = r;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, 0);
    if (!font.IsCreated()) font.CreatePointFont(120, "ＭＳ 明朝");
    dc.SelectObject(&font);
    dc.SetTextColor(textColor);
    dc.SetBkColor(0);
    CSize extent = dc.GetTextExtent(text);
    dc.TextOut(r.left + (r.Width() - extent.cx) / 2, r.top + (r.Height() - extent.cy) / 2, text);
    dc.Draw3dRect(&r, 0x808080, 0xFFFFFF);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTimeSlider, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CTimeSlider::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    CPen pen(PS_SOLID, 1, 0);
    CFont font;
    font.CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    dc.SelectObject(&pen);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(5, 16);
    dc.LineTo(W - 5, 16);
    for (int i = 0; i <= 24; ++i) {
        int x = i * (W - 10) / 24;
        dc.MoveTo(x + 5, 12);
        dc.LineTo(x + 5, 16);
        CString label;
        label.Format("%2d", i);
        dc.TextOut(x, 0, label);
    }
    CRect track(5, 20, W - 4, 36);
    dc.FillSolidRect(&track, 0x404040);
    dc.Draw3dRect(&track, 0xC0C0C0, 0xFFFFFF);
    CRect range(SliderStepX(SliderStepOf(startTime), W), 21, SliderStepX(SliderStepOf(endTime), W), 35);
    dc.FillSolidRect(&range, 0x0000FF);
}

void CTimeSlider::OnLButtonDown(UINT, CPoint p) {
    CRect client;
    GetClientRect(&client);
    if (!CRect(6, 20, client.Width() - 5, 36).PtInRect(p)) return;
    startTime = SliderStepTime(startTime, SliderStepAt(p.x, client.Width()));
    dragging = 1;
    if (startEdit) startEdit->SetWindowText(FormatHourMinute(startTime));
}

void CTimeSlider::DragTo(CPoint p) {
    CRect client;
    GetClientRect(&client);
    CSliderRange r{startTime, endTime, movingStart != 0};
    bool startMoved = SliderDragTo(r, SliderStepAt(p.x, client.Width()));
    startTime = r.startTime, endTime = r.endTime, movingStart = r.movingStart;
    CWnd* edit = startMoved ? startEdit : endEdit;
    if (edit) edit->SetWindowText(FormatHourMinute(startMoved ? startTime : endTime));
}

void CTimeSlider::OnMouseMove(UINT, CPoint p) {
    if (!dragging) return;
    DragTo(p);
    Invalidate();
}

void CTimeSlider::OnLButtonUp(UINT, CPoint p) {
    if (!dragging) return;
    DragTo(p);
    dragging = 0;
    if (endEdit) endEdit->SetWindowText(FormatHourMinute(endTime));
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumDisp, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CNumDisp::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CRect inner = r;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, active ? 0 : 0x008080);
    // Our own glyph row: each character in its cell of the display font, at the glyph positions.
    CFont font;
    font.CreateFont(16, 8, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    dc.SelectObject(&font);
    dc.SetTextColor(active ? 0x00FF00 : 0x00FFFF);
    dc.SetBkMode(TRANSPARENT);
    std::vector<int> xs = NumDispGlyphX(text, r.right - 2);
    int top = r.top + (r.Height() - 18) / 2;
    for (int i = 0; i < text.GetLength(); ++i) {
        CGlyph g = NumDispGlyph(text[i]);
        if (!g.width) continue;
        CRect cell(xs[(size_t)i], top, xs[(size_t)i] + g.width, top + 18);
        dc.DrawText(text.Mid(i, 1), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
}

void CNumDisp::OnLButtonDown(UINT, CPoint) {
    if (owner) {
        clicked = 1;
        owner->PostMessage(WM_COMMAND, IDC_NUMDISP_CLICK, 0);
    }
    Default();
}
