/*
 * Runs the modal date pickers: a text is parsed into era, year, month and day when the dialog
 * opens, changed through the controls and a calendar painted on the dialog itself, and rebuilt as
 * text on OK. The members hold the state; the handlers change them and invalidate, and painting
 * reads them back. On OK the typed year is validated before the day is checked against the month.
 * The picker with a time reuses this path and appends the time to the text.
 */
#include "controls/DateChoice.h"

#include "controls/Drawing.h"
#include "controls/InputEdits.h"
#include "gui/DC.h"

namespace {

const char* const kMonths[12] = {"１月", "２月", "３月", "４月", "５月", "６月",
                                 "７月", "８月", "９月", "10月", "11月", "12月"};

// Both templates share the date part; the date-and-time one adds a row for the time.
CDialogTemplate DateTemplate(UINT id, int cy, int buttonsY) {
    CDialogTemplate t(id, "日付の入力", id == CDateChoice::IDD ? 138 : 139, cy);
    t.ComboBox(CDateChoice::IDC_ERA, 7, 7, 40, 12, CBS_DROPDOWNLIST)
        .EditText(CDateChoice::IDC_YEAR, 52, 7, 30, 12, ES_CENTER | ES_AUTOHSCROLL)
        .Spin(CDateChoice::IDC_YEAR_SPIN, 82, 7, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT)
        .LText(-1, "年", 96, 9, 12, 8)
        .ListBox(CDateChoice::IDC_MONTHS, 7, 24, 30, 104, LBS_NOTIFY)
        .LText(CDateChoice::IDC_CALENDAR, "", 40, 24, 92, 104);
    if (id == CDateChoice1::IDD) {
        // The row ends inside the dialog's margin, as the date part above it does: a control past
        // the edge would make the dialog scroll and hide its buttons.
        t.LText(-1, "時間：", 7, 135, 24, 8)
            .ComboBox(CDateChoice1::IDC_AMPM, 32, 133, 30, 12, CBS_DROPDOWNLIST)
            .EditText(CDateChoice1::IDC_HOUR, 64, 133, 16, 12, ES_RIGHT | ES_NUMBER)
            .Spin(CDateChoice1::IDC_HOUR_SPIN, 80, 133, 9, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT)
            .LText(-1, "時", 90, 135, 8, 8)
            .EditText(CDateChoice1::IDC_MINUTE, 99, 133, 16, 12, ES_RIGHT | ES_NUMBER)
            .Spin(CDateChoice1::IDC_MINUTE_SPIN, 115, 133, 9, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT)
            .LText(-1, "分", 125, 135, 8, 8);
    }
    t.DefPushButton(IDOK, "OK", 24, buttonsY, 42, 14).PushButton(IDCANCEL, "Cancel", 72, buttonsY, 42, 14);
    return t;
}

namespace {
void RegisterDateChoiceTemplates() {
    // Joined by &&, so the second template is registered only when the first registration
    // succeeds.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(DateTemplate(CDateChoice::IDD, 157, 136)) &&
                              AfxRegisterDialogTemplate(DateTemplate(CDateChoice1::IDD, 178, 156));
}
}  // namespace

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDateChoice, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_CONTROL(CBN_CLOSEUP, CDateChoice::IDC_ERA, &CDateChoice::OnEraCloseUp)
    ON_EN_CHANGE(CDateChoice::IDC_YEAR, &CDateChoice::OnYearChange)
    ON_LBN_SELCHANGE(CDateChoice::IDC_MONTHS, &CDateChoice::OnMonthSelChange)
END_MESSAGE_MAP()

CDateChoice::CDateChoice(CWnd* unused) : CDateChoice(IDD, unused) {}

// The parent argument is dropped: CDialog gets nullptr whatever the caller passes. Era index 0 has
// offset 0, so the year set here is a western one.
CDateChoice::CDateChoice(UINT idd, CWnd*) : CDialog(idd, nullptr) {
    CDate today = Today();
    year = today.GetYear();
    monthIndex = today.GetMonth() - 1;
    day = today.GetDay();
}

void CDateChoice::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MONTHS, monthList);
    DDX_Control(pDX, IDC_YEAR_SPIN, yearSpin);
    // The era is transferred before the year because YearKind takes its upper limit from eraIndex:
    // 32 is within the 999 of 令和 but beyond the 31 of 平成.
    DDX_CBIndex(pDX, IDC_ERA, eraIndex);
    // The year typed is read as a year of the era: one it has not is refused where it was typed.
    if (!pDX->m_bSaveAndValidate) m_yearText.Format("%d", year);
    DDX_TypedNumber(pDX, IDC_YEAR, m_yearText, year, YearKind());
    DDX_LBIndex(pDX, IDC_MONTHS, monthIndex);
}

CTypedNumber CDateChoice::YearKind() const {
    return CTypedNumber{CTypedNumber::Digits, 1.0, false, 0, 1, PickerEra(eraIndex).lastYear, true};
}

void CDateChoice::KeepDayInMonth() {
    // A length of 0 means a month out of range and leaves the day alone. Day 31 with February 2023
    // becomes 28, and stays 28 when a longer month is shown afterwards.
    const int length = CalendarMonthLength(WesternYear(), monthIndex + 1);
    if (length > 0 && day > length) day = length;
}

void CDateChoice::ParseDateText() {
    // The current members go in as presets: when reading stops for want of a separator after the
    // year, month and day come back unchanged.
    CDateChoiceValues v{eraIndex, year, monthIndex, day};
    ::ParseDateText(dateText, v, Today());
    eraIndex = v.eraIndex, year = v.year, monthIndex = v.monthIndex, day = v.day;
}

BOOL CDateChoice::OnInitDialog() {
    CDialog::OnInitDialog();
    // The static only marks the place. Hidden, it leaves its rectangle to the calendar painted by
    // the dialog, and clicks there reach the dialog.
    GetDlgItem(IDC_CALENDAR)->ShowWindow(SW_HIDE);
    auto* era = static_cast<CComboBox*>(GetDlgItem(IDC_ERA));
    for (int i = 0; i < kPickerEraCount; ++i) era->AddString(PickerEraListText(i));
    // Read before the spin gets its range, which depends on the era found, and before UpdateData
    // puts the values into the controls.
    ParseDateText();
    yearSpin.SetBuddy(GetDlgItem(IDC_YEAR));
    yearSpin.SetRange32(1, PickerEra(eraIndex).lastYear);
    monthList.ResetContent();
    for (const char* m : kMonths) monthList.AddString(m);
    UpdateData(FALSE);
    // Set last, so that OnYearChange ignores a change notice raised while the year edit is being
    // filled.
    initialised = 1;
    return TRUE;
}

CRect CDateChoice::CalendarRect() {
    CRect r;
    GetDlgItem(IDC_CALENDAR)->GetWindowRect(&r);
    ScreenToClient(&r);
    return r;
}

void CDateChoice::OnPaint() {
    CPaintDC dc(this);
    PaintCalendar(dc);
}

void CDateChoice::PaintCalendar(CDC& dc) {
    CFont font;
    font.CreatePointFont(90, "ＭＳ Ｐゴシック");
    CFont* oldFont = dc.SelectObject(&font);
    CRect area = CalendarRect();
    dc.Draw3dRect(&area, RGB(128, 128, 128), RGB(255, 255, 255));

    // OnLButtonDown uses the same layout for hit testing; changing the geometry only here would
    // make clicks miss the painted days.
    CCalendarLayout l = CalendarLayout(area);
    CRect header(l.inner.left, l.inner.top, l.inner.right, l.inner.top + l.rowHeight);
    dc.FillSolidRect(&header, RGB(128, 128, 128));
    CRect body(l.inner.left, header.bottom, l.inner.right, l.inner.bottom);
    dc.FillSolidRect(&body, RGB(255, 255, 255));
    static const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(RGB(128, 128, 128));
    for (int c = 0; c < 7; ++c) {
        dc.SetTextColor(c == 0 ? RGB(255, 0, 0) : c == 6 ? RGB(0, 0, 255) : RGB(0, 0, 0));
        CRect cell = l.Cell(0, c);
        dc.DrawText(kWeekdays[c], -1, &cell, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    int y = WesternYear(), m = monthIndex + 1;
    int first = CalendarFirstCellDay(y, m), length = CalendarMonthLength(y, m);
    for (int d = 1; d <= length; ++d) {
        // Counts cells from the start of week row 1. With the 1st on a Wednesday, first is -2: day
        // 1 has index 3 (row 1, column 3) and day 5 has index 7 (row 2, column 0).
        int index = d - first;
        CRect cell = l.Cell(1 + index / 7, index % 7);
        CDayColors colors = CalendarDayColors(y, m, d, d == day);
        dc.SetTextColor(colors.text);
        dc.SetBkColor(colors.back);
        CString text;
        text.Format("%2d", d);
        // Opaque text: a highlight covers the two characters, not the whole cell.
        CSize size = dc.GetTextExtent(text);
        dc.TextOut(cell.left + (cell.Width() - size.cx) / 2, cell.top, text);
    }
    // The old font goes back before the local one is destroyed, since a font must not be deleted
    // while selected in a device context.
    dc.SelectObject(oldFont);
}

void CDateChoice::OnLButtonDown(UINT, CPoint point) {
    int d = CalendarDayAt(CalendarLayout(CalendarRect()), WesternYear(), monthIndex + 1, point);
    // The weekday row, blank cells and points outside the grid give 0 and keep the day chosen.
    if (d == 0) return;
    day = d;
    Invalidate(TRUE);
}

void CDateChoice::OnEraCloseUp() {
    // Taken while eraIndex still names the old era. 平成31 gives 1988 + 31 = 2019, which in 令和 is
    // 2019 - 2018 = 1; 昭和60 gives 1985, too early for 令和, and is raised to 1.
    int western = WesternYear();
    // The era alone is taken here: a year being typed is read when it reads (OnYearChange).
    if (auto* era = static_cast<CComboBox*>(GetDlgItem(IDC_ERA)); era && era->GetCurSel() >= 0)
        eraIndex = era->GetCurSel();
    // The 0 marks the input as a western year; the old era's offset is already in it.
    year = ConvertEraYear(western, 0, eraIndex);
    yearSpin.SetRange32(1, PickerEra(eraIndex).lastYear);
    UpdateData(FALSE);
    Invalidate(TRUE);
}

void CDateChoice::OnYearChange() {
    if (!initialised) return;
    // Read while it is typed without a word: a whole number is taken (the era's close-up brings it
    // within the era, OK refuses it beyond), anything else (none yet) keeps the last year.
    CString text;
    GetDlgItemText(IDC_YEAR, text);
    int typed = 0;
    if (CTypedNumber().Read(text, typed)) year = typed;
    // A new year can shorten February: day 29 of 2020 becomes 28 when 2021 is typed.
    KeepDayInMonth();
    Invalidate(TRUE);
}

void CDateChoice::OnMonthSelChange() {
    // With nothing selected GetCurSel gives -1, which must not reach monthIndex.
    if (monthList.GetCurSel() >= 0) monthIndex = monthList.GetCurSel();
    KeepDayInMonth();
    Invalidate(TRUE);
}

// A day the month shown has not (2月30日 handed in) is refused: the clerk picks one on the calendar.
bool CDateChoice::DayInMonth() {
    // A month out of range has length 0, so no day passes and a month left unselected is refused
    // here too.
    if (day >= 1 && day <= CalendarMonthLength(WesternYear(), monthIndex + 1)) return true;
    AfxMessageBox("日付の指定が不正です", MB_OK);
    return false;
}

void CDateChoice::OnOK() {
    // UpdateData must come first, as DayInMonth reads the members it fills. Either refusal returns
    // with the dialog still open.
    if (!UpdateData(TRUE) || !DayInMonth()) return;
    dateText = BuildDateChoiceText({eraIndex, year, monthIndex, day});
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------

CDateChoice1::CDateChoice1(CWnd* unused) : CDateChoice(IDD, unused) {}

void CDateChoice1::DoDataExchange(CDataExchange* pDX) {
    CDateChoice::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HOUR_SPIN, hourSpin);
    DDX_Control(pDX, IDC_MINUTE_SPIN, minuteSpin);
    DDX_CBIndex(pDX, IDC_AMPM, ampmIndex);
    // The numbers become texts only when the controls are loaded; when saving, the edits are the
    // source.
    if (!pDX->m_bSaveAndValidate) {
        m_hourText.Format("%d", hour);
        m_minuteText.Format("%d", minute);
    }
    DDX_TypedNumber(pDX, IDC_HOUR, m_hourText, hour, kTypedHour12);
    DDX_TypedNumber(pDX, IDC_MINUTE, m_minuteText, minute, kTypedMinuteOfHour);
}

BOOL CDateChoice1::OnInitDialog() {
    auto* ampm = static_cast<CComboBox*>(GetDlgItem(IDC_AMPM));
    // Filled before the base call, whose transfer already selects ampmIndex in this list; an empty
    // list would have no entry to select.
    ampm->AddString("午前");
    ampm->AddString("午後");
    // The date part initialises the controls; the time spins get their ranges before the show.
    initialised = 0;
    CDateChoice::OnInitDialog();
    hourSpin.SetBuddy(GetDlgItem(IDC_HOUR));
    hourSpin.SetRange32(0, 12);
    minuteSpin.SetBuddy(GetDlgItem(IDC_MINUTE));
    minuteSpin.SetRange32(0, 59);
    // The base has transferred the time once, before the spins had buddies and ranges; this
    // repeats it with them in place.
    UpdateData(FALSE);
    return TRUE;
}

void CDateChoice1::OnOK() {
    if (!UpdateData(TRUE) || !DayInMonth()) return;
    CString text = BuildDateChoiceText({eraIndex, (int)year, monthIndex, day});
    CString time;
    // Numbers are written without padding: index 1 with hour 2 and minute 5 gives 午後2時5分.
    time.Format("%s%d時%d分", ampmIndex == 0 ? "午前" : "午後", hour, minute);
    dateText = text + time;
    // Goes straight to CDialog, because CDateChoice::OnOK would rebuild dateText without the time.
    CDialog::OnOK();
}

void RegisterDateChoiceResources() { RegisterDateChoiceTemplates(); }
