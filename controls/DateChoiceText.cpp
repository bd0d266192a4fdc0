/*
 * Reads and writes date texts, converts years between eras by way of the western year, and works
 * out the month calendar's cells and colours from plain numbers. Reading consumes the text from
 * the front as era, year, separator, month, separator, day, and stops at the first missing
 * separator with the later fields left as they came in. Painting and hit testing both build on the
 * day number of the first cell and on the layout, which keeps them in step.
 */
#include "controls/DateChoiceText.h"

#include <climits>
#include <cstring>

#include "common/EraDate.h"

namespace {

const CPickerEra kEras[kPickerEraCount] = {
    {"", 0, 2099}, {"令和", 2018, 999}, {"平成", 1988, 31}, {"昭和", 1925, 64}, {"大正", 1911, 15}, {"明治", 1867, 45},
};
// The letter at e - 1 belongs to era e of kEras, whose index 0 has no letter; both must keep the
// same order.
const char* const kEraLetters = "RHSTM";

bool EatPrefix(CString& text, const char* prefix) {
    int n = (int)std::strlen(prefix);
    if (text.GetLength() < n || std::memcmp(text.GetString(), prefix, (size_t)n) != 0) return false;
    text = text.Mid(n);
    return true;
}

// 0..9 of the digit at the start of p and its byte length; -1 when none.
int DigitAt(const char* p, int& len) {
    static const char* const kFull[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
    static const char* const kKanji[] = {"元", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (*p >= '0' && *p <= '9') {
        len = 1;
        return *p - '0';
    }
    len = 2;
    for (int d = 0; d < 10; ++d)
        if (std::strncmp(p, kFull[d], 2) == 0) return d;
    // 元 has index 0 in this table but counts as 1, so 元年 reads as year 1.
    for (int d = 0; d < 10; ++d)
        if (std::strncmp(p, kKanji[d], 2) == 0) return d == 0 ? 1 : d;
    return -1;
}

}  // namespace

const CPickerEra& PickerEra(int index) { return kEras[index >= 0 && index < kPickerEraCount ? index : 0]; }
const char* PickerEraListText(int index) { return index == 0 ? "西暦" : PickerEra(index).name; }

int ParseDateNumbers(CString& text) {
    int i = 0;
    while (i < text.GetLength()) {
        if (text[i] == ' ') {
            ++i;
        } else if (std::strncmp(text.GetString() + i, "　", 2) == 0) {
            i += 2;
        } else {
            break;
        }
    }
    long long value = 0;
    bool tooLong = false;
    int len = 0, d;
    while (i < text.GetLength() && (d = DigitAt(text.GetString() + i, len)) >= 0) {
        // Past INT_MAX the value stops growing, so it cannot overflow, yet the remaining digits
        // are still consumed and the text goes on at its separator.
        if (!tooLong) value = value * 10 + d;
        if (value > INT_MAX) tooLong = true;
        i += len;
    }
    text = text.Mid(i);
    return tooLong ? 0 : (int)value;
}

void ParseDateText(CString text, CDateChoiceValues& v, const CDate& today) {
    v.eraIndex = 0;
    if (text.IsEmpty()) text = FormatDate(today);
    // A year written short reads as the year it names.
    text = WithFullYear(text);
    bool named = false;
    // Starts at 1 because the name at index 0 is empty and would match any text.
    for (int e = 1; e < kPickerEraCount && !named; ++e) {
        if (EatPrefix(text, kEras[e].name)) {
            v.eraIndex = e, named = true;
        } else if (!text.IsEmpty() && (text[0] == kEraLetters[e - 1] || text[0] == kEraLetters[e - 1] + 32)) {
            text = text.Mid(1);
            v.eraIndex = e, named = true;
        }
    }
    v.year = ParseDateNumbers(text);
    // An era without a year, read in 2024, gives 6 for 令和; for 平成 the result 36 is cut to 31.
    if (v.year < 1) {
        // Today's year in the era read; limited to the era's range.
        v.year = v.eraIndex == 0 ? today.GetYear() : ConvertEraYear(today.GetYear(), 0, v.eraIndex);
    }
    // Ending here keeps the month and day passed in, whereas a separator without a valid number
    // after it takes today's month.
    if (!EatPrefix(text, "年") && !EatPrefix(text, "/") && !EatPrefix(text, "-")) return;
    int month = ParseDateNumbers(text);
    v.monthIndex = (month >= 1 && month <= 12) ? month - 1 : today.GetMonth() - 1;
    if (!EatPrefix(text, "月") && !EatPrefix(text, "/") && !EatPrefix(text, "-")) return;
    int day = ParseDateNumbers(text);
    v.day = (day >= 1 && day <= 31) ? day : today.GetDay();
}

int ConvertEraYear(int year, int oldEra, int newEra) {
    long long western = (long long)year + PickerEra(oldEra).offset;
    if (newEra == 0) return western < 0 ? 1 : (int)western;
    long long y = western - PickerEra(newEra).offset;
    // Both ends are limited so that the year fits the spin's range for the new era.
    if (y < 1) return 1;
    if (y > PickerEra(newEra).lastYear) return PickerEra(newEra).lastYear;
    return (int)y;
}

CString BuildDateChoiceText(const CDateChoiceValues& v) {
    CString s;
    s.Format("%s%d年%d月%d日", PickerEra(v.eraIndex).name, v.year, v.monthIndex + 1, v.day);
    return s;
}

// ---------------------------------------------------------------------------------------------

int CalendarMonthLength(int y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

int CalendarWeekdayOfFirst(int y, int m) {
    // Days from 0001-01-01 (a Monday in the proleptic Gregorian calendar) to the 1st.
    long long e = (long long)y - 1;
    // For January 2024, e is 2023 and days is 738395 + 505 - 20 + 5 = 738885; one more, modulo 7,
    // is 1, a Monday. The added one is what makes Sunday 0.
    long long days = 365 * e + e / 4 - e / 100 + e / 400;
    for (int i = 1; i < m; ++i) days += CalendarMonthLength(y, i);
    long long w = (days + 1) % 7;
    return (int)(w < 0 ? w + 7 : w);
}

int CalendarFirstCellDay(int y, int m) {
    int w = CalendarWeekdayOfFirst(y, m);
    // A 1st on a Sunday gives -6 instead of 1, which leaves week row 1 blank and puts day 1 in row
    // 2.
    return w == 0 ? -6 : 1 - w;
}

int CalendarWeekRows(int y, int m) {
    int rows = 0;
    // A month of 31 days beginning on a Sunday runs through -6, 1, 8, 15, 22 and 29, the full six
    // rows.
    for (int first = CalendarFirstCellDay(y, m); rows < 6 && first <= CalendarMonthLength(y, m); first += 7) ++rows;
    return rows;
}

CCalendarLayout CalendarLayout(const CRect& area) {
    CCalendarLayout l;
    l.inner = area;
    l.inner.DeflateRect(2, 2);
    // Seven rows are one of weekdays and six of weeks. Pixels left over by the division stay at
    // the bottom and right, outside the cells.
    l.rowHeight = l.inner.Height() / 7;
    l.colWidth = l.inner.Width() / 7;
    return l;
}

int CalendarDayAt(const CCalendarLayout& l, int y, int m, CPoint p) {
    if (l.rowHeight <= 0 || l.colWidth <= 0) return 0;
    int first = CalendarFirstCellDay(y, m);
    for (int row = 1; row <= 6; ++row)
        for (int col = 0; col < 7; ++col) {
            int d = first + (row - 1) * 7 + col;
            if (d >= 1 && d <= CalendarMonthLength(y, m) && l.Cell(row, col).PtInRect(p)) return d;
        }
    return 0;
}

CDayColors CalendarDayColors(int y, int m, int d, bool chosen) {
    int weekday = (CalendarWeekdayOfFirst(y, m) + d - 1) % 7;
    // The year is tested first, so no CDate is built for years before 1601 and only their Sundays
    // are red.
    bool red = weekday == 0 || (y >= 1601 && CDate(y, m, d).IsHoliday());
    bool blue = !red && weekday == 6;
    const COLORREF white = 0xFFFFFF;
    // COLORREF keeps red in its lowest byte: 0x000080 is dark red, 0x800000 dark blue. Chosen
    // ordinary weekdays get the same dark blue as Saturdays.
    if (chosen) return {white, red ? (COLORREF)0x000080 : (COLORREF)0x800000};
    return {red ? (COLORREF)0x0000FF : blue ? (COLORREF)0xFF0000 : (COLORREF)0, white};
}
