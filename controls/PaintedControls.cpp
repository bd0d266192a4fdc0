/*
 * Small controls paint themselves from their own members and turn mouse actions into new times or
 * commands. The paint code reads members such as text, startTime or active directly, so whoever
 * changes one has to invalidate the window to see it. Pixel positions and time steps come from the
 * functions of PaintedLayout. Edits, owner, label and image lists are borrowed pointers tested for
 * null before use, whereas the calendar list owns its entries and deletes them.
 */
#include "controls/PaintedControls.h"

#include "controls/Bitmaps.h"
#include "controls/ControlServices.h"
#include "controls/Drawing.h"
#include "gui/ControlRouting.h"
#include "gui/WinApp.h"
#include "gui/WndExtras.h"
#include "model/Cust.h"

void CComboColorPicker::FillColors() {
    // Create and PreSubclassWindow both come here; the flag keeps a control that passes through
    // both from getting the colours twice.
    if (filled) return;
    filled = 1;
    for (COLORREF c : PickerColors()) {
        int i = AddString("");
        if (i < 0) break;
        SetItemData(i, (DWORD_PTR)c);
    }
}

BOOL CComboColorPicker::Create(DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
    if (!CComboBox::Create(style | CBS_OWNERDRAWFIXED, rect, parent, nID)) return FALSE;
    FillColors();
    return TRUE;
}

void CComboColorPicker::PreSubclassWindow() { FillColors(); }

void CComboColorPicker::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    COLORREF oldText = dc->GetTextColor(), oldBack = dc->GetBkColor();
    CRect r(dis->rcItem);
    // DrawFocusRect inverts pixels, so the same call draws the rectangle when the focus comes and
    // removes it when the focus goes.
    if (dis->itemAction & ODA_FOCUS) {
        dc->DrawFocusRect(&r);
    } else if (dis->itemAction & ODA_DRAWENTIRE) {
        if (dis->itemState & ODS_FOCUS)
            dc->DrawFocusRect(&r);
        else
            dc->FillSolidRect(&r, dc->GetBkColor());
    }
    if ((int)dis->itemID >= 0) {
        CRect swatch = r;
        // The inset keeps the swatch off the border, where the focus rectangle lies; painting over
        // it would break the inverting above.
        swatch.DeflateRect(2, 2);
        dc->FillSolidRect(&swatch, (COLORREF)dis->itemData);
        CBrush black(0);
        dc->FrameRect(&swatch, &black);
    }
    // FillSolidRect changes the DC's background colour, so both colours are put back before the DC
    // returns to its owner.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
}

// ---------------------------------------------------------------------------------------------

BOOL CGrippie::CreateGrip(CWnd* parent) {
    parentWnd = parent;
    if (!parent) return FALSE;
    CRect client;
    parent->GetClientRect(&client);
    CRect r(client.right - 11, client.bottom - 11, client.right, client.bottom);
    if (!Create(WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, r, parent, 0)) return FALSE;
    OnSetCursor(this, HTCLIENT, WM_MOUSEMOVE);
    return TRUE;
}

BOOL CGrippie::OnSetCursor(CWnd* wnd, UINT hitTest, UINT) {
    if (wnd != this || hitTest != HTCLIENT) return FALSE;
    AfxSetWindowCursor(this, IDC_SIZENWSE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImageBox, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

bool CImageBox::LoadPicture(const char* fileName) {
    // Released before the read, so that a file that cannot be read empties the box instead of
    // leaving the previous picture.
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
    DrawEmptyPictureBox(dc, client);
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
    // Made at the first paint and kept for later ones; 120 is in tenths of a point, so 12 points.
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
        // The scale leaves 5 pixels at each side: at W 250 an hour is 10 pixels and the mark for 6
        // stands at 65. The label starts 5 pixels left of its mark, so two digits 5 pixels wide
        // are centred on it.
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
    // Only the time of day changes; the day of startTime is kept.
    startTime = SliderStepTime(startTime, SliderStepAt(p.x, client.Width()));
    // With the capture, moves and the release still arrive here when the mouse leaves the control.
    SetCapture();
    dragging = 1;
    if (startEdit) startEdit->SetWindowText(FormatHourMinute(startTime));
}

void CTimeSlider::DragTo(CPoint p) {
    CRect client;
    GetClientRect(&client);
    // r carries the drag state in and out: SliderDragTo may swap the end that follows the mouse
    // when one end passes the other, so all three fields are copied back.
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
    ReleaseCapture();
    dragging = 0;
    // DragTo wrote only the edit of the end it moved; this fills the end edit also after a drag
    // that moved the start.
    if (endEdit) endEdit->SetWindowText(FormatHourMinute(endTime));
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNumDisp, CStatic)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CNumDisp::CNumDisp() {
    RegisterControlBitmaps();
    digits.LoadBitmap(IDB_NUMDISP);
}

void CNumDisp::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CRect inner = r;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, active ? 0 : 0x008080);
    CDC glyphs;
    if (!glyphs.CreateCompatibleDC(&dc)) return;
    CBitmap* old = glyphs.SelectObject(&digits);
    // The bitmap has two rows of 18-pixel glyphs, the active one at y 27 and the other at y 3.
    const int row = active ? 27 : 3;
    std::vector<int> xs = NumDispGlyphX(text, r.right - 2);
    int top = r.top + (r.Height() - 18) / 2;
    for (int i = text.GetLength() - 1; i >= 0; --i) {
        CGlyph g = NumDispGlyph(text[i]);
        if (g.width) dc.BitBlt(xs[(size_t)i], top, g.width, 18, &glyphs, g.srcX, row, SRCCOPY);
    }
    glyphs.SelectObject(old);
}

void CNumDisp::OnLButtonDown(UINT, CPoint) {
    if (owner) {
        // The command does not say which display sent it, so clicked marks the one pressed; it is
        // set before posting.
        clicked = 1;
        owner->PostMessage(WM_COMMAND, IDC_NUMDISP_CLICK, 0);
    }
    Default();
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyListBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CMyListBox::~CMyListBox() { DeleteEntries(); }

int CMyListBox::AddEntry(CMyListItem* entry) {
    entries.push_back(entry);
    int i = AddString(entry->text);
    // The index into entries, not the row, is stored; DrawItem and the double click find the entry
    // through it.
    if (i >= 0) SetItemData(i, (DWORD_PTR)(entries.size() - 1));
    return i;
}

void CMyListBox::DeleteEntries() {
    // Rows go before the entries their data refers to. The destructor can run when the window is
    // already gone, hence the test.
    if (IsWindow()) ResetContent();
    for (CMyListItem* e : entries) delete e;
    entries.clear();
}

void CMyListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { mis->itemHeight = 16; }

void CMyListBox::DrawTime(CDC* dc, __time64_t moment, int x, int y) {
    if (!timeImages) return;
    CTime t(moment);
    int h = t.GetHour(), m = t.GetMinute();
    // 14:05 gives the images 1, 4, 10, 0, 5.
    const int images[5] = {h / 10, h % 10, 10, m / 10, m % 10};
    for (int i = 0; i < 5; ++i) timeImages->Draw(dc, images[i], CPoint(x + 5 * i, y), ILD_TRANSPARENT);
}

void CMyListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect r(dis->rcItem);
    size_t index = (size_t)dis->itemData;
    if ((int)dis->itemID < 0 || index >= entries.size()) {
        if (dis->itemAction & ODA_FOCUS) dc->DrawFocusRect(&r);
        return;
    }
    CFont font;
    font.CreateFont(10, 5, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    CFont* oldFont = dc->SelectObject(&font);
    const CMyListItem& e = *entries[index];
    int textLeft = r.left;
    if (iconImages && e.icon >= 0) textLeft += 16;
    const int timeLeft = textLeft;
    // True also when just one of the two is set; the drawing below then leaves out the one that is
    // 0.
    const bool twoTimes = (e.startTime || e.endTime) && e.startTime != e.endTime;
    const bool timedStart = !e.allDay && e.startTime && CTime(e.startTime).GetHour() != 0;
    // With an icon and two times in a row starting at 0, the times stand at 16 and the text at 16
    // + 25 + 2 = 43; 25 is five images of 5 pixels.
    if ((timeImages && twoTimes) || timedStart) textLeft += 25;
    textLeft += 2;
    const bool highlighted = (dis->itemState & ODS_SELECTED) && focusMark;
    dc->FillSolidRect(&r, highlighted ? GetSysColor(COLOR_HIGHLIGHT) : e.backColor);
    if (dis->itemAction & ODA_FOCUS) dc->DrawFocusRect(&r);
    COLORREF oldText = dc->SetTextColor(highlighted                      ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                        : (dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT)
                                                                          : e.textColor);
    int oldMode = dc->SetBkMode(TRANSPARENT);
    if (iconImages && e.icon >= 0) iconImages->Draw(dc, e.icon, r.TopLeft(), ILD_TRANSPARENT);
    if (timeImages) {
        if (twoTimes) {
            if (e.startTime) DrawTime(dc, e.startTime, timeLeft, r.top);
            if (e.endTime) DrawTime(dc, e.endTime, timeLeft, r.top + 8);
        } else if (timedStart) {
            DrawTime(dc, e.startTime, timeLeft, r.top);
        }
    }
    CRect textRect(textLeft, r.top, r.right, r.bottom);
    dc->DrawText(e.text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CMyListBox::OnSetFocus(CWnd*) {
    Default();
    focusMark = 1;
    if (label) label->Invalidate();
    Invalidate();
}

void CMyListBox::OnKillFocus(CWnd*) {
    Default();
    focusMark = 0;
    if (label) label->Invalidate();
    Invalidate();
}

void CMyListBox::OnLButtonDblClk(UINT, CPoint) {
    int sel = GetCurSel();
    // No selected row gives an index past the end, thus a scheduleId of -1, which asks for a new
    // entry.
    size_t index = sel >= 0 ? (size_t)GetItemData(sel) : entries.size();
    int scheduleId = index < entries.size() ? entries[index]->scheduleId : -1;
    // Set before the command is posted, since the main window handles that later.
    if (IScheduleSelection* s = ControlServices().schedule) s->SetSelection(scheduleId, GetDlgCtrlID());
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, scheduleId < 0 ? ID_SCHEDULE_NEW : ID_SCHEDULE_EDIT, 0);
}
