/*
 * Does the calendar arithmetic behind CDate, works out Japanese public holidays by rule and
 * expands two-digit years in stored date texts. The helpers in the unnamed namespace take plain
 * ints: day numbers give weekdays, weekdays give the n-th Monday, and these with the equinox
 * formulas and fixed dates give the named holidays. Substitute days and days between holidays are
 * then found by stepping to neighbouring dates and asking IsNamedHoliday again. CDate's members
 * pass their own fields to these helpers, and nothing is cached between calls.
 */
#include "model/Date.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/Time.h"

IMPLEMENT_SERIAL(CDate, CObject, 1)

void CDate::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The fields carry no tags on disk, so this order and the one in the load branch must stay
        // the same.
        ar << version << year << month << day;
    } else {
        // Any version byte is kept as read and written back unchanged.
        ar >> version >> year >> month >> day;
    }
}

namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month out of range has length 0, which is why AddDays and GetPreviousDay check the month
    // before they walk by month lengths.
    if (m < 1 || m > 12) return 0;
    if (m == 2 && IsLeap(y)) return 29;
    return len[m - 1];
}

int DayNumber(int y, int m, int d) {
    int a = y - 1601;
    // 1601 opens a 400-year leap cycle, so the divisions count the leap days of the whole years
    // passed. For 2024-03-01, a is 423 and n 154497; January and February add 60 and the day 1,
    // giving 154558, which is 5 modulo 7, a Friday.
    int n = 365 * a + a / 4 - a / 100 + a / 400;
    for (int i = 1; i < m && i <= 12; ++i) n += DaysIn(y, i);
    return n + d;
}

int Weekday(int y, int m, int d) {
    int w = DayNumber(y, m, d) % 7;
    // Dates far enough before 1601 have negative numbers and % keeps the sign; adding 7 holds the
    // result to 0 to 6.
    return w < 0 ? w + 7 : w;
}

// Day of the month of the n-th Monday.
int NthMonday(int y, int m, int n) {
    int w = Weekday(y, m, 1);
    // A month opening on a Sunday (w 0) has its first Monday on the 2nd, on a Monday (w 1) on the
    // 1st, on a Tuesday (w 2) on the 7th.
    int first = 1 + (8 - w) % 7;
    return first + 7 * (n - 1);
}

// Day of March in integer millionths of a day: the yearly drift is added and one day taken back
// per four years. For 2024 the sum is 20499636, so the 20th; the September formula gives 22905336,
// so the 22nd.
int SpringEquinox(int y) { return (242194 * y - 1000000 * (y >> 2) + 36298980) / 1000000; }
int AutumnEquinox(int y) { return (242194 * y - 1000000 * (y >> 2) + 38704680) / 1000000; }

struct Ymd {
    int y, m, d;
};

Ymd Next(Ymd t) {
    if (++t.d > DaysIn(t.y, t.m)) {
        t.d = 1;
        if (++t.m > 12) {
            t.m = 1;
            ++t.y;
        }
    }
    return t;
}

Ymd Prev(Ymd t) {
    if (--t.d < 1) {
        if (--t.m < 1) {
            t.m = 12;
            --t.y;
        }
        t.d = DaysIn(t.y, t.m);
    }
    return t;
}

// Packs a date as yyyymmdd, so 2019-05-01 is 20190501. For real dates these integers sort in date
// order, which the 1973 cut-off relies on.
int Key(int y, int m, int d) { return y * 10000 + m * 100 + d; }

// A day named by the national holiday law (祝日), one-off days included; no substitute days.
bool IsNamedHoliday(int y, int m, int d) {
    if (y <= 1943) return false;
    switch (Key(y, m, d)) {
    case 19590410:
    case 19890224:
    case 19901112:
    case 19930609:
    case 20190430:
    case 20190501:
    case 20190502:
    case 20191022:
        return true;
    default:
        break;
    }
    switch (m) {
    case 1:
        if (d == 1) return true;
        return y >= 2000 ? d == NthMonday(y, 1, 2) : d == 15;
    case 2:
        if (d == 11 && y >= 1967) return true;
        return d == 23 && y >= 2020;
    case 3:
        return d == SpringEquinox(y);
    case 4:
        return d == 29;
    case 5:
        if (d == 3 || d == 5) return true;
        return d == 4 && y >= 2007;
    case 7:
        // The two years with moved holidays are tested before the general rules; otherwise the
        // third Monday would count as well. August and October make the same exception.
        if (y == 2020) return d == 23 || d == 24;
        if (y == 2021) return d == 22 || d == 23;
        if (y >= 2003) return d == NthMonday(y, 7, 3);
        return y >= 1996 && d == 20;
    case 8:
        if (y == 2020) return d == 10;
        if (y == 2021) return d == 8;
        return y >= 2016 && d == 11;
    case 9:
        if (d == AutumnEquinox(y)) return true;
        if (y >= 2003) return d == NthMonday(y, 9, 3);
        return y >= 1966 && d == 15;
    case 10:
        if (y == 2020 || y == 2021) return false;
        if (y >= 2000) return d == NthMonday(y, 10, 2);
        return y >= 1966 && d == 10;
    case 11:
        return d == 3 || d == 23;
    case 12:
        return d == 23 && y >= 1989 && y <= 2018;
    default:
        return false;
    }
}

// 振替休日: from 1973-04-12 the Monday after a Sunday holiday; from 2007 the first following day
// that is not a holiday.
bool IsSubstituteHoliday(int y, int m, int d) {
    int key = Key(y, m, d);
    if (key < 19730412) return false;
    if (IsNamedHoliday(y, m, d)) return false;
    Ymd t = Prev({y, m, d});
    if (!IsNamedHoliday(t.y, t.m, t.d)) return false;
    if (y < 2007) return Weekday(t.y, t.m, t.d) == 0;
    // Walks back through an unbroken run of holidays looking for a Sunday. For 2020-05-06 it
    // passes Tuesday the 5th and Monday the 4th and reaches Sunday the 3rd, so the 6th is a
    // substitute day.
    for (;;) {
        if (Weekday(t.y, t.m, t.d) == 0) return true;
        t = Prev(t);
        if (!IsNamedHoliday(t.y, t.m, t.d)) return false;
    }
}

// 国民の休日: a day between two holidays (before 2007 not on a Sunday).
bool IsDayBetweenHolidays(int y, int m, int d) {
    if (y < 1988) return false;
    if (IsNamedHoliday(y, m, d)) return false;
    if (y < 2007 && Weekday(y, m, d) == 0) return false;
    // 2009-09-22 qualifies: the 21st was the third Monday and the 23rd the equinox. May 4
    // qualifies the same way from 1988 until it becomes a named day in 2007.
    Ymd p = Prev({y, m, d});
    Ymd n = Next({y, m, d});
    return IsNamedHoliday(p.y, p.m, p.d) && IsNamedHoliday(n.y, n.m, n.d);
}

}  // namespace

int CDate::GetDaysInMonth() const { return DaysIn(year, month); }

int CDate::GetDayNumber() const { return DayNumber(year, month, day); }

bool CDate::IsSecondMonday() const {
    return month >= 1 && month <= 12 && day == NthMonday(year, month, 2);
}

bool CDate::IsThirdMonday() const {
    return month >= 1 && month <= 12 && day == NthMonday(year, month, 3);
}

bool CDate::IsHoliday() const {
    int y = year, m = month, d = day;
    // Impossible dates such as April 31, and the empty date, are no holidays; the rules below rely
    // on a real date.
    if (y <= 1943 || m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return false;
    // Offices, banks and courts are closed on January 2 and 3 as well.
    if (m == 1 && (d == 2 || d == 3)) return true;
    return IsNamedHoliday(y, m, d) || IsSubstituteHoliday(y, m, d) || IsDayBetweenHolidays(y, m, d);
}

CDate CDate::AddDays(int n) const {
    CDate r(year, month, day);
    if (month < 1 || month > 12) return r;
    if (n < 0) {
        for (int i = 0; i < -n; ++i) r = r.GetPreviousDay();
        return r;
    }
    int d = day + n;
    int y = year, m = month;
    // Takes off whole months until the day fits, with the length worked out again after each step.
    // 2024-01-31 plus 30 starts at day 61, becomes 30 in February and 1 in March.
    for (int len = DaysIn(y, m); d > len; len = DaysIn(y, m)) {
        d -= len;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return CDate(y, m, d);
}

CDate CDate::GetPreviousDay() const {
    if (month < 1 || month > 12) return CDate(year, month, day);
    int y = year, m = month, d = day - 1;
    while (d <= 0) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d += DaysIn(y, m);
    }
    return CDate(y, m, d);
}

CDate& CDate::AddOneMonth() {
    if (++month > 12) {
        month = 1;
        ++year;
    }
    // The clamp is not undone later: January 31 becomes February 28 or 29, and a further call
    // gives March 28 or 29.
    int len = DaysIn(year, month);
    if (day > len) day = (short)len;
    return *this;
}

void CDate::SetToday() {
    struct tm t = {};
    if (JapanBreakDown(SystemClock::Now(), &t)) {
        year = (short)(t.tm_year + 1900);
        month = (short)(t.tm_mon + 1);
        day = (short)t.tm_mday;
    } else {
        year = month = day = 0;
    }
}

bool CDate::IsBefore(const CDate& o) const {
    // The first differing field decides, so an empty date comes before any date with a positive
    // year.
    if (year != o.year) return year < o.year;
    if (month != o.month) return month < o.month;
    return day < o.day;
}

int TwoDigitYearIn(int twoDigits, int thisYear) {
    const int last = thisYear + 10;
    // Steps back from the last year of the window by 0 to 99 years. In 2025 the window ends at
    // 2035: 35 gives 2035, while 37 gives a step of 98 and so 1937. The added 100 keeps the step
    // from going negative.
    return last - ((last - twoDigits) % 100 + 100) % 100;
}

bool WriteTwoDigitYearInFull(CString& text, int thisYear) {
    const std::string s = text.str();
    size_t pos = 0;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    const size_t start = pos;
    // The apostrophe in half or full width, as typed or as the writer puts it.
    bool mark = false;
    for (const char* apostrophe : {"'", "’", "＇"}) {
        const size_t n = std::strlen(apostrophe);
        if (s.compare(pos, n, apostrophe) == 0) {
            pos += n;
            mark = true;
            break;
        }
    }
    if (!mark) return false;
    while (pos < s.size() && s[pos] == ' ') ++pos;
    // One or two digits, half or full width (０ to ９ are 0x82 0x4F to 0x58).
    int value = 0, digits = 0;
    // Reads up to three digits, so that a third one is seen and refused below instead of being
    // left behind as part of the rest.
    while (digits <= 2 && pos < s.size()) {
        const unsigned char c = (unsigned char)s[pos];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            pos += 1;
        } else if (c == 0x82 && pos + 1 < s.size() && (unsigned char)s[pos + 1] >= 0x4F &&
                   (unsigned char)s[pos + 1] <= 0x58) {
            value = value * 10 + ((unsigned char)s[pos + 1] - 0x4F);
            pos += 2;
        } else {
            break;
        }
        ++digits;
    }
    // Three digits or none is no two-digit year: the text stays for its readers to refuse.
    if (digits < 1 || digits > 2) return false;
    char year[16];
    std::snprintf(year, sizeof year, "%d", TwoDigitYearIn(value, thisYear));
    // Leading spaces stay, while the apostrophe and any spaces after it go: "' 5年3月1日" read in
    // 2025 becomes "2005年3月1日".
    text = CString(s.substr(0, start) + year + s.substr(pos));
    return true;
}
