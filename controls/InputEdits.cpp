/*
 * Entry fields switch the input method when they gain the focus, and some tidy their text when
 * they lose it; the functions after them check typed numbers and dates and refuse bad text where
 * it was typed. Inside a data exchange the work runs through ExchangeTypedNumber, which stores
 * text and value only once the refusal message has come back empty. Outside one, the Check
 * functions ask the readers directly and report through RefuseTypedNumber.
 */
#include "controls/InputEdits.h"

#include "common/EraDate.h"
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
    // The status is read first so that an input method already in the wanted state is not set
    // again.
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
    // No word here: the focus also leaves for the box that refuses the number when the dialog is
    // confirmed, and a second box would follow it.
    CString out;
    // out is filled only on success; writing it regardless would blank a number that could not be
    // read.
    if (ReformatNumEditText(GetWindowText(), out, m_kind)) SetWindowText(out);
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

// Focus gain falls through to CHanEdit's handler. The entry for focus loss hides the one of
// CHanEdit, and Default() goes to the window procedure, not to the base class, so only
// ToHankakuAscii runs here.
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
    // Before the window exists the setters only store their colour. Both colours go out together,
    // so a call for one also carries the other's current value.
    if (m_hWnd) AfxSetControlColors(this, textColor, backColor);
}

namespace {

// refusal(text): the field's message for the text, empty when it reads; read(text, value) then reads it.
template <class T, class Refusal, class Read>
void ExchangeTypedNumber(CDataExchange* pDX, int nID, CString& text, T& value, Refusal refusal, Read read) {
    // PrepareEditCtrl also marks the edit as the one Fail() gives the focus back to.
    CWnd* edit = pDX->PrepareEditCtrl(nID);
    if (!pDX->m_bSaveAndValidate) {
        edit->SetWindowText(text);
        return;
    }
    const CString typed = edit->GetWindowText();
    const CString message = refusal(typed);
    if (!message.IsEmpty()) {
        AfxMessageBox(message, MB_OK);
        // Fail() leaves by an exception, so nothing below runs for a refused text.
        pDX->Fail();
    }
    // The result of read is not tested, because refusal has already accepted the text. number
    // begins at zero and stays so when read stores nothing, as in DDX_TypedDate.
    T number{};
    read(typed, number);
    text = typed;
    value = number;
}

}  // namespace

void DDX_TypedNumber(CDataExchange* pDX, int nID, CString& text, int& value, const CTypedNumber& rule) {
    ExchangeTypedNumber(
        pDX, nID, text, value, [&rule](const CString& t) { return rule.Refusal(t); },
        [&rule](const CString& t, int& v) { return rule.Read(t, v); });
}

void DDX_TypedNumber(CDataExchange* pDX, int nID, CString& text, const CTypedNumber& rule) {
    LONGLONG unused = 0;
    ExchangeTypedNumber(
        pDX, nID, text, unused, [&rule](const CString& t) { return rule.Refusal(t); },
        [&rule](const CString& t, LONGLONG& v) { return rule.Read(t, v); });
}

void DDX_TypedDecimal(CDataExchange* pDX, int nID, CString& text, double& value, bool negative) {
    ExchangeTypedNumber(
        pDX, nID, text, value, [negative](const CString& t) { return TypedDecimalRefusal(t, negative); },
        [negative](const CString& t, double& v) { return ReadTypedDecimal(t, v, negative); });
}

void DDX_TypedDecimal(CDataExchange* pDX, int nID, CString& text, double& value, const CTypedNumber& rule) {
    // The decimal reader learns from the rule's range whether negatives may come: false for a min
    // of 0, true for a min of -5.
    const bool negative = rule.min < 0;
    ExchangeTypedNumber(
        pDX, nID, text, value,
        [&rule, negative](const CString& t) {
            // A text has to pass both tests; the rule's message wins when it refuses, and the
            // decimal reader is asked only about what the rule accepts.
            const CString refusal = rule.Refusal(t);
            return refusal.IsEmpty() ? TypedDecimalRefusal(t, negative) : refusal;
        },
        [&rule, negative](const CString& t, double& v) { return rule.Fits(t) && ReadTypedDecimal(t, v, negative); });
}

void RefuseTypedNumber(CWnd* edit, const char* message) {
    // The box takes the focus while it is open, so the focus is set after it has closed.
    AfxMessageBox(message, MB_OK);
    if (!edit) return;
    edit->SetFocus();
    if (auto* e = dynamic_cast<CEdit*>(edit)) e->SetSel(0, -1);
}

bool CheckNamed(CWnd* edit, const char* label) {
    if (!edit) return true;
    // Blanks anywhere (a tab between full-width blanks too) name nothing.
    if (!IsBlankText(edit->GetWindowText())) return true;
    RefuseTypedNumber(edit, CString(label) + "は必ず記載してください。");
    return false;
}

bool CheckTypedNumber(CWnd* edit, const CTypedNumber& rule) {
    if (!edit) return true;
    const CString message = rule.Refusal(edit->GetWindowText());
    if (message.IsEmpty()) return true;
    RefuseTypedNumber(edit, message);
    return false;
}

bool TypedDateNamesADay(const char* text) {
    CDate date;
    return ReadTypedDate(text, date);
}

void DDX_TypedDate(CDataExchange* pDX, int nID, CString& text) {
    LONGLONG unused = 0;
    ExchangeTypedNumber(
        pDX, nID, text, unused,
        [](const CString& t) {
            // Trim changes the string it is called on, hence the copy. A field of blanks counts as
            // empty and passes.
            const bool reads = CString(t).Trim().IsEmpty() || TypedDateNamesADay(t);
            return reads ? CString() : CString("日付の指定が不正です");
        },
        [](const CString&, LONGLONG&) { return true; });
}

namespace {
// Written as a date, yet naming no day of the calendar.
bool NoteNamesNoDay(const CString& text) {
    CDate day;
    CTypedTime time;
    return WrittenAsADate(text) && !ReadTypedDate(text, day, &time);
}
}  // namespace

CDate TypedDateOrNone(const char* text) {
    CDate date(0, 0, 0);
    ReadTypedDate(text, date);
    return date;
}

bool CheckTypedDate(CWnd* edit) {
    if (!edit) return true;
    const CString text = CString(edit->GetWindowText()).Trim();
    if (text.IsEmpty() || TypedDateNamesADay(text)) return true;
    RefuseTypedNumber(edit, "日付の指定が不正です");
    return false;
}

bool CheckTypedMoment(CWnd* edit) {
    if (!edit) return true;
    const CString text = CString(edit->GetWindowText()).Trim();
    __time64_t moment = 0;
    if (text.IsEmpty() || ReadTypedMoment(text, moment)) return true;
    RefuseTypedNumber(edit, "日付の指定が不正です");
    return false;
}

bool CheckNotRefused(CWnd* edit, const CString& told) {
    if (told.IsEmpty()) return true;
    RefuseTypedNumber(edit, told);
    return false;
}

bool CheckTypedDayNote(CWnd* edit) {
    if (!edit) return true;
    const CString text = edit->GetWindowText();
    if (!NoteNamesNoDay(text)) return true;
    RefuseTypedNumber(edit, "日付の指定が不正です");
    return false;
}

bool DateLeftAsLoaded(CWnd* edit, const char* loaded) {
    return edit && TypedDateText(edit->GetWindowText()) == TypedDateText(loaded);
}

bool CheckTypedDateNote(CWnd* edit) {
    if (!edit) return true;
    const CString text = CString(edit->GetWindowText()).Trim();
    // Written as a date: it names a day, it has a date's shape (2027/13/5, 2026/12/0 among them), or
    // the lenient reader finds a day in it.
    CDate day;
    // The note is free text only if all three tests find no date. Otherwise CheckTypedMoment
    // decides, and it takes fewer days than ReadTypedDate: 1965/4/1 is recognised as a date and
    // refused, where CheckTypedDayNote would let it through.
    if (!WrittenAsADate(text) && ParseDateTimeQuiet(TypedNumberText(text)) == kEmptyMoment && !ReadTypedDate(text, day))
        return true;
    return CheckTypedMoment(edit);
}
