/*
 * Builds, shows and drives the three on-screen keypads used to type rows into a loan's transaction
 * history. Keys, clicks and characters go to the window's CKeypadEntry, and Refresh then copies
 * the entry's state back to the displays and buttons. A checked entry goes to the CKeypadOwner
 * through AddRow or AddSeparateLoan, and closing is left to that owner too. CKeypadHolder keeps
 * one keypad at a time, sets it up before Create and drops its pointer before DestroyWindow,
 * because the window deletes itself. RegisterKeypadResources has to run before the first keypad
 * opens, since the templates and the key bitmap are built in code.
 */
#include "recalc/dialogs/Keypad.h"

#include <algorithm>

#include "gui/DialogTemplates.h"
#include "gui/KeyRefusal.h"

#include "core/Settings.h"
#include "gui/Bitmap.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Trade.h"
#include "recalc/InterestCalc.h"
#include "recalc/dialogs/CalcSettingDlg.h"

namespace {

using E = CKeypadEntry;

// What differs between the three keypads: caption, kind captions, the date rows and the amounts.
struct CKeypadLayout {
    UINT idd;
    E::Variant variant;
    const char* caption;
    // The letter after "&" is also what PressesAKeypadButton looks for, so changing a caption
    // changes which typed characters are accepted.
    const char* borrowKind;
    const char* secondDateLabel;  // null: no second date
};
const CKeypadLayout kLayouts[] = {
    {206, E::plain, "取引履歴の登録", "借入(&R)", nullptr},
    {207, E::agreedDate, "取引履歴の登録", "借入(&R)", "約定返済日："},
    {210, E::advance, "取引履歴の登録（利息天引）", "借返(&R)", "返済日："},
};

// Indexed by the field numbers of CKeypadEntry, so the order here must follow that enum. Slot 0
// stands for "no field"; Active() returns 0 in that case.
const int kFieldIds[E::fieldCount] = {0,
                                      CKeypad::IDC_DISP_RATE,
                                      CKeypad::IDC_DISP_YEAR,
                                      CKeypad::IDC_DISP_MONTH,
                                      CKeypad::IDC_DISP_DAY,
                                      CKeypad::IDC_DISP_YEAR2,
                                      CKeypad::IDC_DISP_MONTH2,
                                      CKeypad::IDC_DISP_DAY2,
                                      CKeypad::IDC_DISP_AMOUNT,
                                      CKeypad::IDC_DISP_REPAYMENT,
                                      CKeypad::IDC_DISP_ADVANCE};

// Tells which displays a variant has. It must agree with the controls KeypadTemplate creates,
// because DoDataExchange binds a display for each field accepted here. The range tests rely on the
// enum order: rate, first date, second date, amount, then the two fields of the advance variant.
bool HasField(E::Variant v, int f) {
    switch (v) {
        case E::plain: return f == E::rate || f == E::year || f == E::month || f == E::day || f == E::amount;
        case E::agreedDate: return f >= E::rate && f <= E::amount;
        default: return f >= E::rate && f < E::fieldCount;
    }
}

// A date row: label, then year, month and day displays with their units.
void DateRow(CDialogTemplate& t, int y, const char* label, int yearId, int monthId, int dayId) {
    t.LText(-1, label, 5, y + 3, 48, 10)
        .LText(yearId, "", 55, y, 34, 14, SS_NOTIFY)
        .LText(-1, "年", 91, y + 3, 10, 10)
        .LText(monthId, "", 102, y, 22, 14, SS_NOTIFY)
        .LText(-1, "月", 126, y + 3, 10, 10)
        .LText(dayId, "", 137, y, 22, 14, SS_NOTIFY)
        .LText(-1, "日", 161, y + 3, 10, 10);
}

// Lays the dialog out from top to bottom, with y as the running position in dialog units. The
// height is passed as 0 and set at the end, once the lengths of the key block and the right column
// are known.
CDialogTemplate KeypadTemplate(const CKeypadLayout& l) {
    const bool advance = l.variant == E::advance;
    int y = 5;
    CDialogTemplate t(l.idd, l.caption, 250, 0, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    // The three kind buttons need consecutive ids in this order: Refresh and OnKind convert
    // between a button and the entry's kind by the distance from IDC_KIND_BORROW.
    t.RadioButton(CKeypad::IDC_KIND_BORROW, l.borrowKind, 5, y, 44, 12, WS_GROUP)
        .RadioButton(CKeypad::IDC_KIND_REPAY, "返済(&P)", 52, y, 44, 12)
        .RadioButton(CKeypad::IDC_KIND_CALC, "計算(&C)", 99, y, 44, 12)
        .CheckBox(CKeypad::IDC_WESTERN, "西暦を使用(&S)", 160, y, 85, 12);
    y += 17;
    t.LText(-1, "利率：", 5, y + 3, 48, 10).LText(CKeypad::IDC_DISP_RATE, "", 55, y, 60, 14, SS_NOTIFY).LText(-1, "％", 117, y + 3, 10, 10);
    y += 18;
    DateRow(t, y, advance ? "取引日：" : "年月日：", CKeypad::IDC_DISP_YEAR, CKeypad::IDC_DISP_MONTH, CKeypad::IDC_DISP_DAY);
    y += 18;
    if (l.secondDateLabel) {
        DateRow(t, y, l.secondDateLabel, CKeypad::IDC_DISP_YEAR2, CKeypad::IDC_DISP_MONTH2, CKeypad::IDC_DISP_DAY2);
        y += 18;
    }
    if (advance) {
        t.LText(-1, "借入金額：", 5, y + 3, 48, 10).LText(CKeypad::IDC_DISP_AMOUNT, "", 55, y, 104, 14, SS_NOTIFY);
        y += 18;
        t.LText(-1, "返済額：", 5, y + 3, 48, 10).LText(CKeypad::IDC_DISP_REPAYMENT, "", 55, y, 104, 14, SS_NOTIFY);
        y += 18;
        t.LText(-1, "前取額：", 5, y + 3, 48, 10).LText(CKeypad::IDC_DISP_ADVANCE, "", 55, y, 104, 14, SS_NOTIFY);
        y += 18;
    } else {
        // This label has an id of its own, unlike the fixed ones with -1, because Refresh replaces
        // its text with the entry's AmountLabel.
        t.LText(CKeypad::IDC_AMOUNT_LABEL, "借入金額：", 5, y + 3, 48, 10)
            .LText(CKeypad::IDC_DISP_AMOUNT, "", 55, y, 104, 14, SS_NOTIFY);
        y += 18;
        t.LText(-1, "備考：", 5, y, 48, 10).LText(CKeypad::IDC_REMARK, "", 55, y, 190, 10, SS_NOPREFIX);
        y += 14;
    }
    // The keys: digits in calculator order, then CE, ←, 次 and 決定 on the right of them.
    const int keyW = 30, keyH = 18, gap = 3;
    const char* digitCaptions[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    // The top row holds 7, 8 and 9. A key's id is IDC_DIGIT0 plus its digit, from which OnCommand
    // gets the digit back. For r = 0 and c = 1 the digit is 8, placed at x = 5 + 33 = 38.
    const int grid[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.PushButton(CKeypad::IDC_DIGIT0 + grid[r][c], digitCaptions[grid[r][c]], 5 + c * (keyW + gap),
                         y + r * (keyH + gap), keyW, keyH, BS_OWNERDRAW);
    const int lastRow = y + 3 * (keyH + gap);
    t.PushButton(CKeypad::IDC_DIGIT0, digitCaptions[0], 5, lastRow, keyW, keyH, BS_OWNERDRAW)
        .PushButton(CKeypad::IDC_DOUBLE_ZERO, "００", 5 + (keyW + gap), lastRow, keyW, keyH, BS_OWNERDRAW)
        .PushButton(CKeypad::IDC_POINT, "．", 5 + 2 * (keyW + gap), lastRow, keyW, keyH, BS_OWNERDRAW);
    const int x4 = 5 + 3 * (keyW + gap);
    t.PushButton(CKeypad::IDC_CE, "CE(&*)", x4, y, keyW + 8, keyH, BS_OWNERDRAW)
        .PushButton(CKeypad::IDC_BACK, "←(&-)", x4, y + (keyH + gap), keyW + 8, keyH, BS_OWNERDRAW)
        .PushButton(CKeypad::IDC_NEXT, "次(&+)", x4, y + 2 * (keyH + gap), keyW + 8, keyH, BS_OWNERDRAW)
        .DefPushButton(IDOK, "決定", x4, lastRow, keyW + 8, keyH);
    // With x4 = 5 + 3 * 33 = 104, the right column starts at 104 + 38 + 10 = 152 and is 250 - 5 -
    // 152 = 93 wide.
    const int x5 = x4 + keyW + 8 + 10, w5 = 250 - 5 - x5;
    int ry = y;
    if (!advance) {
        t.PushButton(CKeypad::IDC_TOGGLE, "切替(&/)", x5, ry, w5, 14);
        ry += 16;
        t.PushButton(CKeypad::IDC_SIGN, "+/-", x5, ry, w5, 14);
        ry += 16;
        t.PushButton(CKeypad::IDC_SEPARATE, "別口登録", x5, ry, w5, 14);
        ry += 16;
        t.PushButton(CKeypad::IDC_COMMENT, "備考記入", x5, ry, w5, 14);
        ry += 16;
    } else {
        t.PushButton(CKeypad::IDC_COMMENT, "備考記入...", x5, ry, w5, 14);
        ry += 16;
    }
    t.PushButton(CKeypad::IDC_OPTIONS, "オプション...", x5, ry, w5, 14);
    ry += 16;
    // 閉じる closes the column level with the keys' last row, below オプション... when the column is
    // longer than the keys.
    const int closeY = std::max(ry, lastRow + keyH - 14);
    t.PushButton(IDCANCEL, "閉じる", x5, closeY, w5, 14);
    // The taller of the two columns sets the height. In the plain keypad y is 90 at the keys, so
    // they end at 171, while 閉じる starts at 170 and ends at 184, giving 190. In the advance keypad
    // both columns end at 211, giving 217.
    t.m_cy = std::max(lastRow + keyH, closeY + 14) + 6;
    return t;
}

// Bitmap 213, our own drawing: the normal face on the left, the pressed one on the right.
void DrawKeyFaces(CDC& dc) {
    const int w = CKeyButton::kFaceWidth, h = CKeyButton::kFaceHeight;
    for (int pressed = 0; pressed < 2; ++pressed) {
        // The pressed face begins at x = w, the source offset CKeyButton::DrawItem uses for a
        // pressed key.
        CRect face(pressed * w, 0, pressed * w + w, h);
        dc.FillSolidRect(&face, pressed ? 0xC8C8C8 : 0xE8E8E8);
        CRect edge = face;
        // Light and dark edges change places for the pressed face, which makes it look sunken.
        dc.Draw3dRect(&edge, pressed ? 0x404040 : 0xFFFFFF, pressed ? 0xFFFFFF : 0x404040);
        edge.DeflateRect(1, 1);
        dc.Draw3dRect(&edge, pressed ? 0x808080 : 0xF8F8F8, pressed ? 0xF0F0F0 : 0x808080);
    }
}

namespace {
void RegisterKeypadTemplates() {
    // The initializer of the static runs once, so later calls register nothing a second time.
    [[maybe_unused]] const bool s_templates = [] {
        AfxRegisterBitmap(CKeyButton::IDB_KEY_FACES, 2 * CKeyButton::kFaceWidth, CKeyButton::kFaceHeight, DrawKeyFaces);
        // The agreed-date variant shares its id with the head-office search: its key names it.
        for (const CKeypadLayout& l : kLayouts)
            AfxRegisterDialogTemplate(KeypadTemplate(l), l.variant == E::agreedDate ? CCalc1::kTemplateKey : "");
        AfxRegisterDialogTemplate(CDialogTemplate(CEnterComment::IDD, "備考記入", 220, 50)
                                      .LText(-1, "備考：", 5, 9, 25, 10)
                                      .EditText(CEnterComment::IDC_COMMENT_TEXT, 32, 7, 183, 12)
                                      .DefPushButton(IDOK, "OK", 105, 30, 50, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 160, 30, 55, 14));
        return true;
    }();
}
}  // namespace

// Whether a character presses a shown, enabled button of the keypad as its mnemonic ("p" 返済(&P),
// "-" ←(&-)): such a character is a key the keypad takes.
bool PressesAKeypadButton(CWnd& keypad, char typed) {
    static const int kButtons[] = {CKeypad::IDC_KIND_BORROW, CKeypad::IDC_KIND_REPAY, CKeypad::IDC_KIND_CALC,
                                   CKeypad::IDC_WESTERN,     CKeypad::IDC_CE,        CKeypad::IDC_BACK,
                                   CKeypad::IDC_NEXT,        CKeypad::IDC_TOGGLE,    CKeypad::IDC_SIGN,
                                   CKeypad::IDC_SEPARATE,    CKeypad::IDC_COMMENT,   CKeypad::IDC_OPTIONS,
                                   IDOK,                     IDCANCEL};
    // Folds ASCII letters only; the bytes of double-byte characters stay as they are.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; };
    for (int id : kButtons) {
        CWnd* b = keypad.GetDlgItem(id);
        // A control the variant lacks, such as 切替 in the advance keypad, gives null here. A hidden
        // +/- key or a disabled button does not count either, so its character is refused.
        if (!b || !b->IsWindowVisible() || !b->IsWindowEnabled()) continue;
        // "&" is never a trail byte of a double-byte character.
        const CString caption = b->GetWindowText();
        // Stopping one short of the end keeps caption[i + 1] inside the text when a caption ends
        // in "&".
        for (int i = 0; i + 1 < caption.GetLength(); ++i) {
            if (caption[i] != '&') continue;
            if (caption[i + 1] != '&' && lower(caption[i + 1]) == lower(typed)) return true;
            // Steps over the character after "&", so that in "&&", a literal ampersand, the second
            // one is not taken for the start of a mnemonic.
            ++i;
        }
    }
    return false;
}

// Read from the settings at each call, so a rate stored by OnOptions is seen the next time; 1800
// applies when the key is absent.
int RateSetting() { return (int)CSettingsStore::Instance().GetProfileInt("env", "RATE", 1800); }

// GetKeyState sets the high bit of its short result while the key is down, which makes the value
// negative.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// Paints one owner-drawn key: the face stretched to the button, then caption and focus frame on
// top. The bitmap is static, loaded at the first paint and shared by the keys.
void CKeyButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    static CBitmap faces;
    if (!faces.IsCreated()) faces.LoadBitmap(IDB_KEY_FACES);
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect r(dis->rcItem);
    const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    CDC mem;
    if (mem.CreateCompatibleDC(dc)) {
        CBitmap* old = mem.SelectObject(&faces);
        dc->StretchBlt(r.left, r.top, r.Width(), r.Height(), &mem, pressed ? kFaceWidth : 0, 0, kFaceWidth, kFaceHeight,
                       SRCCOPY);
        // The shared bitmap must be deselected before mem goes away; a bitmap can be selected into
        // only one device context at a time.
        mem.SelectObject(old);
    }
    CString caption = GetWindowText();
    // Removes the mnemonic mark from the painted copy only. The window text keeps it, and
    // PressesAKeypadButton reads it there.
    caption.Replace("&", "");
    // The caption moves one pixel with the pressed face; the focus frame below starts again from
    // the unmoved rectangle.
    if (pressed) r.OffsetRect(1, 1);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor((dis->itemState & ODS_DISABLED) ? GetSysColor(COLOR_GRAYTEXT) : 0);
    dc->DrawText(caption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (dis->itemState & ODS_FOCUS) {
        CRect focus(dis->rcItem);
        focus.DeflateRect(3, 3);
        dc->DrawFocusRect(&focus);
    }
}

// Gives 0 for field 0 and for numbers outside the table, so a caller can pass Active() unchecked.
int CKeypad::DisplayId(int field) { return field > 0 && field < E::fieldCount ? kFieldIds[field] : 0; }

CKeypad::CKeypad(UINT idd, CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent)
    : CDialog(idd, parent), entry(variant), m_owner(owner) {
}

CCalculator::CCalculator(CKeypadOwner& owner, CWnd* parent) : CKeypad(IDD, E::plain, owner, parent) {}
CCalc1::CCalc1(CKeypadOwner& owner, CWnd* parent) : CKeypad(IDD, E::agreedDate, owner, parent) {
    // Must be the same key RegisterKeypadTemplates gives the agreed-date template, since the id
    // does not identify it alone.
    AfxSetDialogTemplateKey(this, kTemplateKey);
}
CCalc2::CCalc2(CKeypadOwner& owner, CWnd* parent) : CKeypad(IDD, E::advance, owner, parent) {}

// Digits, 00, the point, CE, ← and 次 are missing here because OnCommand handles them before the
// map is consulted. The same goes for 切替 and +/- outside the advance keypad.
BEGIN_MESSAGE_MAP(CKeypad, CDialog)
ON_BN_CLICKED(CKeypad::IDC_KIND_BORROW, &CKeypad::OnKind)
ON_BN_CLICKED(CKeypad::IDC_KIND_REPAY, &CKeypad::OnKind)
ON_BN_CLICKED(CKeypad::IDC_KIND_CALC, &CKeypad::OnKind)
ON_BN_CLICKED(CKeypad::IDC_WESTERN, &CKeypad::OnWestern)
ON_BN_CLICKED(CKeypad::IDC_SEPARATE, &CKeypad::OnSeparate)
ON_BN_CLICKED(CKeypad::IDC_COMMENT, &CKeypad::OnComment)
ON_BN_CLICKED(CKeypad::IDC_OPTIONS, &CKeypad::OnOptions)
ON_COMMAND(IDC_NUMDISP_CLICK, &CKeypad::OnDisplayClicked)
END_MESSAGE_MAP()

BOOL CKeypad::Create() { return CDialog::Create(m_nIDTemplate, m_pParentWnd); }

void CKeypad::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const int keys[16] = {IDC_DIGIT0,     IDC_DIGIT0 + 1, IDC_DIGIT0 + 2, IDC_DIGIT0 + 3, IDC_DIGIT0 + 4, IDC_DIGIT0 + 5,
                          IDC_DIGIT0 + 6, IDC_DIGIT0 + 7, IDC_DIGIT0 + 8, IDC_DIGIT0 + 9, IDC_DOUBLE_ZERO, IDC_POINT,
                          IDC_CE,         IDC_BACK,       IDC_NEXT,       IDOK};
    // Stops before IDOK: 決定 is created without BS_OWNERDRAW and stays an ordinary default button.
    for (size_t i = 0; i < 15; ++i) DDX_Control(pDX, keys[i], m_keys[i]);
    // Binds just the displays the variant's template contains, as DDX_Control fails on a control
    // that does not exist.
    for (int f = E::rate; f < E::fieldCount; ++f)
        if (HasField(entry.GetVariant(), f)) DDX_Control(pDX, kFieldIds[f], m_disp[(size_t)f]);
}

BOOL CKeypad::OnInitDialog() {
    CDialog::OnInitDialog();
    // For a row being changed, CKeypadHolder::Open has already called Preset on the entry, so
    // Start runs after it and must leave those values usable.
    entry.Start(OptionWords().flags, RateSetting());
    for (int f = E::rate; f < E::fieldCount; ++f) m_disp[(size_t)f].owner = this;
    // The advance template has no +/- key, hence the null test.
    if (CWnd* sign = GetDlgItem(IDC_SIGN)) sign->ShowWindow(signShown ? SW_SHOW : SW_HIDE);
    if (entry.GetVariant() != E::advance) SetDlgItemText(IDC_REMARK, entry.remark);
    Refresh();
    return TRUE;
}

// Copies the entry's state to the window and never the other way. Handlers that change the entry
// call it afterwards, or the screen would show old values.
void CKeypad::Refresh() {
    const int active = entry.Active();
    for (int f = E::rate; f < E::fieldCount; ++f) {
        if (!HasField(entry.GetVariant(), f)) continue;
        CNumDisp& d = m_disp[(size_t)f];
        d.text = entry.Text(f);
        d.active = f == active ? 1 : 0;
        d.Invalidate();
    }
    // Kind 0 is the borrow button, 1 repay and 2 calculate.
    CheckRadioButton(IDC_KIND_BORROW, IDC_KIND_CALC, IDC_KIND_BORROW + entry.Kind());
    CheckDlgButton(IDC_WESTERN, entry.Western() ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* point = GetDlgItem(IDC_POINT)) point->EnableWindow(entry.PointEnabled());
    // A key the fields did not take is told beside the field it was meant for.
    CWnd* field = active ? static_cast<CWnd*>(&m_disp[(size_t)active]) : GetDlgItem(IDC_NEXT);
    TellKeyRefusal(this, entry.Refusal(), field);
    if (entry.GetVariant() == E::advance) {
        // Only a 借返 row has a rate, a repayment date, a borrowing and an advance.
        const BOOL borrowing = entry.Kind() == 0;
        for (int f : {E::rate, E::year2, E::month2, E::day2, E::amount, E::advanceAmount})
            m_disp[(size_t)f].EnableWindow(borrowing);
    } else {
        SetDlgItemText(IDC_AMOUNT_LABEL, entry.AmountLabel());
    }
}

// Called on a keypad that is already open. Unlike OnInitDialog it hands the entry no rate setting,
// just FLAGS and whether Shift is down at this moment.
void CKeypad::PrepareNextRow() {
    entry.PrepareNextRow(OptionWords().flags, ShiftHeld());
    Refresh();
    if (CWnd* next = GetDlgItem(IDC_NEXT)) next->SetFocus();
}

BOOL CKeypad::PreTranslateMessage(MSG* msg) {
    // "+" typed on the main keys (Shift held on most layouts) moves on, as the pad's "+" does; the
    // other characters press the key of their mnemonic.
    if (msg->message == WM_CHAR && msg->wParam == '+') {
        // Passes false rather than ShiftHeld(): Shift is usually down just to type the "+", and
        // must not be taken as the Shift that 次 passes on.
        entry.Next(false);
        Refresh();
        // Active() is 0 when no field is being entered; focus then goes to the kind buttons
        // instead of 次.
        if (CWnd* focus = GetDlgItem(entry.Active() ? IDC_NEXT : IDC_KIND_BORROW)) focus->SetFocus();
        return TRUE;
    }
    // A character that presses no key of the keypad is told, not dropped. A blank presses the
    // button that has the focus.
    if (msg->message == WM_CHAR && msg->wParam > ' ' && msg->wParam < 0x7F &&
        !PressesAKeypadButton(*this, (char)msg->wParam)) {
        entry.RefuseCharacter();
        Refresh();
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
    const UINT vk = (UINT)msg->wParam;
    // Zero means a key the keypad does not map. Main and number-pad digits both become the
    // character, so VK_NUMPAD0 + 7 gives '7'.
    int key = 0;
    if (vk >= '0' && vk <= '9') key = (int)vk;
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) key = '0' + (int)(vk - VK_NUMPAD0);
    else if (vk == VK_DECIMAL || vk == VK_OEM_PERIOD) key = '.';
    else if (vk == VK_BACK) key = E::keyBack;
    else if (vk == VK_TAB) key = E::keyTab;
    else if (vk == VK_ADD) key = E::keyNumpadPlus;
    else if (vk == VK_DELETE) key = E::keyDelete;
    // A key the entry declines goes on to the base class, which leaves Tab, for example, to the
    // dialog's own handling.
    if (!key || !entry.PressKey(key, ShiftHeld())) return CDialog::PreTranslateMessage(msg);
    Refresh();
    // Tab and the pad's "+" can change the field, so focus follows them; digits and deletions
    // leave it where it is.
    if (key == E::keyTab || key == E::keyNumpadPlus)
        if (CWnd* focus = GetDlgItem(entry.Active() ? IDC_NEXT : IDC_KIND_BORROW)) focus->SetFocus();
    return TRUE;
}

// Turns key buttons into calls on the entry. Ids it does not know go to the base class and from
// there to the message map, whose handlers refresh the window themselves.
BOOL CKeypad::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const bool advance = entry.GetVariant() == E::advance;
    if (id >= IDC_DIGIT0 && id <= IDC_DIGIT0 + 9) {
        entry.Digit((int)(id - IDC_DIGIT0));
    } else if (id == IDC_DOUBLE_ZERO) {
        // The 00 key counts as two separate zeros, so the entry applies its digit rules to each.
        entry.Digit(0);
        entry.Digit(0);
    } else if (id == IDC_POINT) {
        entry.Point();
    } else if (id == IDC_CE) {
        entry.ClearEntry();
    } else if (id == IDC_BACK) {
        entry.BackSpace();
    } else if (id == IDC_NEXT) {
        entry.Next(ShiftHeld());
        Refresh();
        if (CWnd* focus = GetDlgItem(entry.Active() ? IDC_NEXT : IDC_KIND_BORROW)) focus->SetFocus();
        return TRUE;
    } else if (id == IDC_TOGGLE && !advance) {
        entry.Toggle();
    } else if (id == IDC_SIGN && !advance) {
        entry.Sign();
    } else {
        return CDialog::OnCommand(wParam, lParam);
    }
    Refresh();
    return TRUE;
}

// The command does not say which display was clicked; the display marks itself, and the scan finds
// the mark. Clearing it first keeps the next click from selecting this field again.
void CKeypad::OnDisplayClicked() {
    for (int f = E::rate; f < E::fieldCount; ++f) {
        CNumDisp& d = m_disp[(size_t)f];
        if (!d.clicked) continue;
        d.clicked = 0;
        entry.ClickField(f);
    }
    Refresh();
    if (!entry.Active())
        if (CWnd* first = GetDlgItem(IDC_KIND_BORROW)) first->SetFocus();
}

void CKeypad::OnKind() {
    // One handler serves the three buttons, so it asks which is checked. A checked repay button
    // gives IDC_KIND_BORROW + 1, that is kind 1.
    entry.SetKind(GetCheckedRadioButton(IDC_KIND_BORROW, IDC_KIND_CALC) - IDC_KIND_BORROW);
    Refresh();
}

void CKeypad::OnWestern() {
    const bool western = IsDlgButtonChecked(IDC_WESTERN) != 0;
    entry.SetWestern(western);
    if (entry.GetVariant() != E::advance) {
        DWORD& flags = OptionWords().flags;
        // Bit 0x8 means era years, the opposite of the checkbox: with western checked, 0xC becomes
        // 0x4; unchecked, 0x4 becomes 0xC. The advance keypad changes its own entry and leaves the
        // shared flags alone.
        flags = western ? (flags & ~(DWORD)0x8) : (flags | 0x8);
    }
    Refresh();
}

// Shows the entry's message when validation fails; the window stays open with the input unchanged
// by this method.
bool CKeypad::Check() {
    CString message;
    if (entry.Validate(message)) return true;
    AfxMessageBox(message);
    return false;
}

// The base OnOK is not called: this window is modeless, and whether it stays for another row is up
// to the owner.
void CKeypad::OnOK() {
    if (!Check()) return;
    Refresh();
    // The owner may destroy this window (a changed row): nothing here touches it afterwards.
    m_owner.AddRow(*this);
}

void CKeypad::OnSeparate() {
    if (!Check()) return;
    // While entering for a combined calculation the input is still checked, but no separate loan
    // is made from it.
    if (!forCombined) m_owner.AddSeparateLoan(*this);
}

// Closing goes through the owner so that a CKeypadHolder can forget its pointer before the window
// deletes itself.
void CKeypad::OnCancel() { m_owner.CloseKeypad(*this); }

void CKeypad::OnComment() {
    CEnterComment dlg(this);
    dlg.comment = entry.remark;
    if (dlg.DoModal() != IDOK) return;
    entry.remark = dlg.comment;
    // The advance template has no remark line, so there the text is kept in the entry without
    // being shown.
    if (entry.GetVariant() != E::advance) SetDlgItemText(IDC_REMARK, entry.remark);
}

void CKeypad::OnOptions() {
    DWORD& flags = OptionWords().flags;
    int rateSetting = RateSetting();
    // The loan's own overpayment rate code comes before the general one, which serves when no loan
    // is attached.
    int code = loan ? loan->overpaymentRateCode : OptionWords().kabaraiRate;
    CCalcOption dlg(this);
    const bool advance = entry.GetVariant() == E::advance;
    dlg.Load(flags, rateSetting, code, signShown);
    if (advance) {
        // The advance keypad offers neither the overpayment rate nor the sign key, so both are
        // blanked before the dialog opens.
        dlg.overpaymentRate.Empty();
        dlg.signKey = 0;
    }
    if (dlg.DoModal() != IDOK) return;
    // Store writes into copies, which lets the lines below choose what is really taken over.
    DWORD newFlags = flags;
    bool sign = signShown;
    dlg.Store(newFlags, rateSetting, code, sign);
    // Takes a single bit from the dialog's result and keeps the other bits of the shared flags,
    // among them the year form set by OnWestern.
    flags = (flags & ~(DWORD)CCalcOptions::flagNoAutoRepayment) | (newFlags & CCalcOptions::flagNoAutoRepayment);
    // The blanked overpayment rate must not reach the loan, so the advance keypad ends here with
    // just the flag stored.
    if (advance) return;
    CSettingsStore::Instance().WriteProfileInt("env", "RATE", rateSetting);
    if (loan) loan->overpaymentRateCode = code;
    signShown = sign;
    if (CWnd* key = GetDlgItem(IDC_SIGN)) key->ShowWindow(signShown ? SW_SHOW : SW_HIDE);
}

// The object frees itself with its window, so a keypad must be created with new, and no pointer to
// it may be used after DestroyWindow.
void CKeypad::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------------------------

CEnterComment::CEnterComment(CWnd* parent) : CDialog(IDD, parent) {}

void CEnterComment::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_COMMENT_TEXT, comment);
}

// Advance interest is tested first and wins when a loan carries both flags.
CKeypadEntry::Variant KeypadVariantOf(const CTrade& loan) {
    if (loan.loanFlags & CTrade::flagAdvanceInterest) return E::advance;
    if (loan.loanFlags & CTrade::flagLateDamages) return E::agreedDate;
    return E::plain;
}

// Returns a heap object without a window; loan and the other settings must be filled in before
// Create, which runs OnInitDialog.
CKeypad* NewKeypad(CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent) {
    switch (variant) {
        case E::agreedDate: return new CCalc1(owner, parent);
        case E::advance: return new CCalc2(owner, parent);
        default: return new CCalculator(owner, parent);
    }
}

bool CKeypadHolder::Open(CKeypadEntry::Variant variant, CKeypadOwner& owner, CWnd* parent, CTrade& loan,
                         CTorihiki* changing, bool forCombined, CKeypadEntry::PresetRate shown) {
    // An open keypad is brought forward and the arguments are ignored, even if they name another
    // loan or row. False therefore means that no new keypad was opened, not necessarily an error.
    if (m_keypad) {
        m_keypad->ShowWindow(SW_SHOW);
        m_keypad->SetFocus();
        return false;
    }
    CKeypad* keypad = NewKeypad(variant, owner, parent);
    // Kept as a pointer, so the loan must stay at its address while the keypad is open; OnOptions
    // reads and writes it.
    keypad->loan = &loan;
    keypad->forCombined = forCombined;
    // The keypad keeps the year form it reads from FLAGS (bit 0x8: era years).
    if (changing) keypad->entry.Preset(*changing, (OptionWords().flags & 0x8) != 0, shown);
    if (!keypad->Create()) {
        delete keypad;
        return false;
    }
    // Set after Create has succeeded, so a failed attempt leaves the holder empty and a later Open
    // can try again.
    m_keypad = keypad;
    m_changing = changing;
    m_keypad->ShowWindow(SW_SHOW);
    return true;
}

void CKeypadHolder::Close(CKeypad& keypad) {
    // The pointer must be cleared before DestroyWindow, which deletes the keypad; otherwise the
    // next Open would use a dead object. The row being changed is forgotten with it.
    if (&keypad == m_keypad) m_keypad = nullptr;
    m_changing = nullptr;
    keypad.DestroyWindow();
}

// Closes whatever keypad is open without the owner's part in it; with none open it does nothing.
void CKeypadHolder::Destroy() {
    if (!m_keypad) return;
    CKeypad* k = m_keypad;
    m_keypad = nullptr;
    m_changing = nullptr;
    k->DestroyWindow();
}

// Makes the file-local registration callable from outside. Calling it again has no effect.
void RegisterKeypadResources() { RegisterKeypadTemplates(); }
