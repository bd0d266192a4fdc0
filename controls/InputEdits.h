// Entry fields with a fixed input behaviour: the input method switched on focus, amounts and
// half-width text normalised when the field is left, and a field in its own colours.
#pragma once

#include "gui/Controls.h"

class CNumEdit : public CEdit {
public:
    afx_msg void OnSetFocus(CWnd* old);
    afx_msg void OnKillFocus(CWnd* next);

protected:
    DECLARE_MESSAGE_MAP()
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
