// Entry fields with a fixed input behaviour: the input method switched on focus, amounts and
// half-width text normalised when the field is left, and a field in its own colours.
#pragma once

#include "common/TypedNumber.h"
#include "model/Date.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

// A number of its field's kind (yen unless told otherwise): shown as the field reads it when the
// edit is left; a text the field cannot hold is left as typed, for the dialog to refuse when it is
// confirmed (DDX_TypedNumber).
class CNumEdit : public CEdit {
public:
    void SetKind(const CTypedNumber& kind) { m_kind = kind; }
    const CTypedNumber& Kind() const { return m_kind; }
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);

protected:
    DECLARE_MESSAGE_MAP()

private:
    CTypedNumber m_kind = kTypedYen;
};

class CZenEdit : public CEdit {
public:
    afx_msg void OnSetFocus(CWnd* old);

protected:
    DECLARE_MESSAGE_MAP()
};

class CHanEdit : public CEdit {
public:
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);

protected:
    DECLARE_MESSAGE_MAP()
};

// A half-width edit for mail addresses: every full-width printable character is made ASCII, the
// marks of an address (＠ ． ＿ …) included, which the plain half-width edit keeps for names.
class CMailEdit : public CHanEdit {
public:
    afx_msg void OnKillFocus(CWnd* next);

protected:
    DECLARE_MESSAGE_MAP()
};

class CHankakuEdit : public CEdit {
public:
    afx_msg void OnSetFocus(CWnd* old);

protected:
    DECLARE_MESSAGE_MAP()
};

class CColorEdit : public CEdit {
public:
    CColorEdit();
    void SetTextColor(COLORREF c);
    void SetBackColor(COLORREF c);
    COLORREF backColor;
    COLORREF textColor = 0;

private:
    void Apply();
};

// Opens (Japanese) or closes the input method of an edit unless the user turned the automatic
// switching off (FLAGS 0x40).
void SwitchInputMethod(CWnd* edit, bool open);

// A number typed into an edit (of any class). Load: the text is shown. Save: the text is read by rule
// into value; a text the field cannot hold is refused where it was typed: the rule's refusal is
// shown, the focus goes back to the edit and the exchange fails, so the dialog stays open and
// neither text nor value is stored.
void DDX_TypedNumber(CDataExchange* pDX, int nID, CString& text, int& value, const CTypedNumber& rule = CTypedNumber());
// The same where the caller reads the text itself (rule.Value): only the refusal.
void DDX_TypedNumber(CDataExchange* pDX, int nID, CString& text, const CTypedNumber& rule);
// The same for a decimal (a rate), refused when it is no number or no finite number holds it.
void DDX_TypedDecimal(CDataExchange* pDX, int nID, CString& text, double& value, bool negative = true);
// The same within a decimal field's range (rule, of the Decimal grammar): value takes every decimal typed.
void DDX_TypedDecimal(CDataExchange* pDX, int nID, CString& text, double& value, const CTypedNumber& rule);
// Refuses the number typed into edit outside a data exchange (pages that store fields themselves):
// the message, then the focus back on the edit with its text selected.
void RefuseTypedNumber(CWnd* edit, const char* message = kNumberTooLarge);
// Refuses edit's text with told, when a page's own rule gave a word against the value typed: false then.
bool CheckNotRefused(CWnd* edit, const CString& told);
// Refuses edit's text when rule cannot read it: false after the refusal.
bool CheckTypedNumber(CWnd* edit, const CTypedNumber& rule);
// Refuses a name box left empty or blank (full-width blanks too), where a row is known by its name:
// "<label>は必ず記載してください。", then the focus back on the box with its text kept. False after the refusal.
bool CheckNamed(CWnd* edit, const char* label);

// Whether a typed date (without a time of day) names a day of the calendar (2024/2/29, 令和6年3月31日):
// not 2023/2/29, 2024/4/31, 2024/13/1 or letters, which the date readers would move to another day.
bool TypedDateNamesADay(const char* text);
// Refuses edit's date unless it names a day, or is empty: "日付の指定が不正です", then the focus back on
// the edit with its text kept and selected. False after the refusal.
bool CheckTypedDate(CWnd* edit);
// Refuses a date kept as a moment unless it names a day a moment holds (from 1970-01-01 to the end of
// 3000) or is empty: "日付の指定が不正です", then the focus back on the edit with its text kept and
// selected. False after the refusal. What it lets through, ReadTypedMoment reads.
bool CheckTypedMoment(CWnd* edit);
// A note that may name a date (a deadline written as the court gave it): a text written as a date
// must name a day a moment holds (2027/13/5 and 2026/12/0 do not); any other note is kept as typed.
// False after the refusal, as CheckTypedMoment.
bool CheckTypedDateNote(CWnd* edit);
// A note that may name a day, any day a date shows (a birth date, a date before 1970): a text written
// as a date must name a day (2027/13/5 and 2026/12/0 do not); any other note is kept as typed. False
// after the refusal, as CheckTypedDate.
bool CheckTypedDayNote(CWnd* edit);
// Whether a date box still shows the text it was given (blanks around it aside): an older version's
// date that names no day, left so, is kept as it was; only a box the clerk changed is checked.
bool DateLeftAsLoaded(CWnd* edit, const char* loaded);
// A dialog's date field (without a time of day): on saving, a text that names no day is refused in
// the field ("日付の指定が不正です", the text kept); an empty field is no date. text takes the field.
void DDX_TypedDate(CDataExchange* pDX, int nID, CString& text);
// The date a field's text names, after DDX_TypedDate let it through: the empty date for an empty text.
CDate TypedDateOrNone(const char* text);
