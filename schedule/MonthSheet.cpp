#include "schedule/MonthSheet.h"

#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleEdit.h"

namespace {
constexpr COLORREF kDark = 0xD4D4D4;
constexpr COLORREF kLight = 0xF0F0F0;
constexpr COLORREF kWhite = 0xFFFFFF;
}  // namespace

int64_t GridStartDay(int year, int month) {
    const int64_t first = DayOfYmd(year, month, 1);
    return first - YmdOf(first).weekday;
}

void StepMonth(int& year, int& month, int delta) {
    month += delta;
    while (month < 1) {
        month += 12;
        --year;
    }
    while (month > 12) {
        month -= 12;
        ++year;
    }
}

CString DayLabelText(int64_t day) {
    const CYmd d = YmdOf(day);
    CString text;
    if (d.day == 1)
        text.Format("%d月%d日", d.month, d.day);
    else
        text.Format("%d日", d.day);
    return text;
}

bool IsHolidayDay(int64_t day) {
    const CYmd d = YmdOf(day);
    return CDate(d.year, d.month, d.day).IsHoliday();
}

COLORREF DayLabelColour(int64_t day) {
    const int weekday = YmdOf(day).weekday;
    if (weekday == 0 || IsHolidayDay(day)) return 0xC0C0FF;
    if (weekday == 6) return 0xFFC0C0;
    return 0xC8DCDC;
}

void BiorhythmMarks(const CDate& birthday, int64_t day, int marks[3]) {
    const CYmd d = YmdOf(day);
    const int e = 2 * (CDate(d.year, d.month, d.day).GetDayNumber() - birthday.GetDayNumber()) + 2;
    const int cycles[3] = {23, 28, 33};
    for (int i = 0; i < 3; ++i) {
        const int n = cycles[i];
        const int v = e % n;  // truncating: negative before the birthday
        bool near = false;
        if (n == 23) near = v < 3 || v > 20;
        if (n == 28) near = v < 4 || v == 26;
        if (n == 33) near = v < 3 || v > 30;
        marks[i] = v == 0 ? 2 : near ? 1 : 0;
    }
}

void PrintDayCell(IMonthPage& page, CScheduleStore& store, int64_t day, int left, int top, int width, int height) {
    const std::vector<CScheduleItem*> items = CollectDayItems(store, MidnightOf(day));
    const int n = (int)items.size();
    double points = 7;
    page.SetFont(points);
    int h = page.TextHeight();
    while (h > 5 && height < n * (h + 1)) {
        points -= 0.5;
        page.SetFont(points);
        h = page.TextHeight();
    }
    const int fit = h + 1 > 0 ? height / (h + 1) : n;
    // At the smallest font what still does not fit is counted on the cell's last line.
    const int shown = n <= fit ? n : (fit > 0 ? fit - 1 : 0);
    for (int k = 0; k < shown; ++k) {
        const CScheduleItem* item = items[k];
        const int s = MinuteOfDay(item->m_tStart), e = MinuteOfDay(item->m_tEnd);
        CString line;
        line.Format("%02d:%02d～%02d:%02d %s", s / 60, s % 60, e / 60, e % 60, (const char*)item->m_strTitle);
        const int y = top + k * (h + 1);
        page.Text(left + 2, y, left + width, y + h, line, 0);
    }
    if (shown < n && fit > 0) {
        CString more;
        more.Format("他%d件", n - shown);
        const int y = top + shown * (h + 1);
        page.Text(left + 2, y, left + width, y + h, more, 0);
    }
}

void PrintMonthPage(IMonthPage& page, CScheduleStore& store, int year, int month, int w, int h) {
    page.FillRect(47, 47, w - 47, 134, kLight);
    page.Line(47, 47, w - 47, 47, 2);
    page.Line(w - 47, 47, w - 47, 134, 2);
    page.Line(w - 47, 134, 47, 134, 2);
    page.Line(47, 134, 47, 47, 2);
    CString title;
    title.Format("%d年%d月", year, month);
    page.SetFont(24);
    page.Text(60, 47, w - 47, 134, title, 0);
    const int cw = (w - 94) / 7;
    const int rh = (h - 209) / 6;
    page.SetFont(9);
    for (int c = 0; c < 7; ++c) {
        const int x0 = c * cw + 47, x1 = x0 + cw;
        page.FillRect(x0, 147, x1, 162, kLight);
        if (c == 0) page.Line(x0, 147, x0, 162, 2);
        if (c == 6) page.Line(x1, 147, x1, 162, 2);
        page.Line(x0, 147, x1, 147, 2);
        page.SetFont(9);
        page.Text(x0, 147, x1, 162, kWeekdayNames[c], 1);
    }
    const int64_t start = GridStartDay(year, month);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int64_t d = start + r * 7 + c;
            const CYmd ymd = YmdOf(d);
            const int x0 = c * cw + 47, x1 = x0 + cw;
            const int top = r * rh + 162, bottom = top + rh;
            page.FillRect(x0, top, x1, top + 15, ymd.weekday == 0 || IsHolidayDay(d) ? kDark : ymd.weekday == 6 ? kLight : kWhite);
            page.Line(x0, top, x0, bottom, c == 0 ? 2 : 0);
            page.Line(x0, top, x1, top, 0);
            page.Line(x0, top + 15, x1, top + 15, 0);
            if (c == 6) page.Line(x1, top, x1, bottom, 2);
            if (r == 5) page.Line(x0, bottom, x1, bottom, 2);
            page.SetFont(9);
            page.Text(x0, top, x1, top + 15, DayLabelText(d), 1);
            if (ymd.month != month) page.FillRect(x0 + 1, top + 16, x1 - 1, bottom - 1, kLight);
            PrintDayCell(page, store, d, x0, top + 15, x1 - x0, bottom - top - 15);
        }
    }
}
