#include "controls/InputEdits.h"

#include "common/TextConvert.h"
#include "controls/NumText.h"
#include "gui/MessageBox.h"
#include "gui/WndExtras.h"
#include "model/AppServices.h"

namespace {
const COLORREF kButtonFace = 0xF0F0F0;
}

void SwitchInputMethod(CWnd* edit, bool open) {
    if (AppServices().flags & 0x40) return;
    if ((AfxImmGetOpenStatus(edit) != FALSE) != open) AfxImmSetOpenStatus(edit, open);
}

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CNumEdit::OnSetFocus(CWnd*) {
    SwitchInputMethod(this, false);
    SetSel(0, -1);
    Default();
}

void CNumEdit::OnKillFocus(CWnd*) {
    CString out;
    if (ReformatNumEditText(GetWindowText(), out))
        SetWindowText(out);
    else
        AfxMessageBox("数値が大きすぎます", MB_OK);  // the text stays as typed
    Default();
}

BEGIN_MESSAGE_MAP(CZenEdit, CEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CZenEdit::OnSetFocus(CWnd*) {
    SwitchInputMethod(this, true);
    Default();
}

BEGIN_MESSAGE_MAP(CHanEdit, CEdit)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CHanEdit::OnSetFocus(CWnd*) {
    SwitchInputMethod(this, false);
    Default();
}

void CHanEdit::OnKillFocus(CWnd*) {
    CString text = GetWindowText();
    ToHankakuAlnum(text);
    SetWindowText(text);
    Default();
}

BEGIN_MESSAGE_MAP(CMailEdit, CHanEdit)
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CMailEdit::OnKillFocus(CWnd*) {
    CString text = GetWindowText();
    ToHankakuAscii(text);
    SetWindowText(text);
    Default();
}

BEGIN_MESSAGE_MAP(CHankakuEdit, CEdit)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

void CHankakuEdit::OnSetFocus(CWnd*) {
    SwitchInputMethod(this, false);
    Default();
}

CColorEdit::CColorEdit() : backColor(kButtonFace) {}

void CColorEdit::SetTextColor(COLORREF c) {
    textColor = c;
    Apply();
}

void CColorEdit::SetBackColor(COLORREF c) {
    backColor = c;
    Apply();
}

void CColorEdit::Apply() {
    if (m_hWnd) AfxSetControlColors(this, textColor, backColor);
}
