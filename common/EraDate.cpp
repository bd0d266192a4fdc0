#include "common/EraDate.h"

#include "common/TypedNumber.h"
#include "common/EraMonth.h"

#include <climits>
#include <cstring>

#include "common/Amount.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"

namespace {

const EraInfo kEras[] = {
    {"令和", 'R', 2018, 2019, 5, 1, 2019},
    {"平成", 'H', 1988, 1989, 1, 8, 1989},
    {"昭和", 'S', 1925, 1926, 12, 25, 0},
    {"大正", 'T', 1911, 1912, 7, 30, 0},
    {"明治", 'M', 1867, 1868, 9, 8, 0},
};
const int kEraCount = (int)(sizeof(kEras) / sizeof(kEras[0]));

const char kBadDate[] = "日付の指定が不正です";
const char kBadDateTime[] = "日時の指定が不正です";
const char kBadYear[] = "Windowsで扱える年は1970～2037年です";

// Latest moment a reader builds: 3000-12-31 23:59:59 UTC.
const __time64_t kLastMoment = 32535215999LL;

enum Field { None, Year, Month, Day, Hour, Minute, Second };

struct DateState {
    long long year = 0, month = 0, day = 0, hour = 12, minute = 0, second = 0;
    Field last = None;
    bool monthGiven = false, dayGiven = false;

    void Set(Field f, long long v) {
        if (f == Month) monthGiven = true;
        if (f == Day) dayGiven = true;
        switch (f) {
        case Year: year = v; break;
        case Month: month = v; break;
        case Day: day = v; break;
        case Hour: hour = v; break;
        case Minute: minute = v; break;
        case Second: second = v; break;
        case None: return;
        }
        last = f;
    }
    // A separated number goes to the field after the last one; after the second it is dropped.
    void SetNext(long long v) {
        if (last != Second) Set((Field)(last + 1), v);
    }
};

// Whether a month or a day the text gives is none the calendar has (month 13, day 0, 2 月 30 日): the
// lenient readers would move such a text onto a neighbouring day, so they take it as no date. A
// field the text leaves out (a month or a year alone) is no such field.
bool NamesNoDay(const DateState& st) {
    if (st.monthGiven && (st.month < 1 || st.month > 12)) return true;
    if (!st.dayGiven) return false;
    if (st.day < 1 || st.day > 31) return true;
    if (st.month < 1 || st.month > 12) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const long long y = st.year;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return st.day > kDays[st.month - 1] + (st.month == 2 && leap ? 1 : 0);
}

// Reading position over a normalised copy of the text.
struct Cursor {
    std::string s;
    size_t pos = 0;

    explicit Cursor(const char* text) {
        CString c(text);
        ToHankakuAlnum(c);
        s = c.str();
    }
    bool AtEnd() const { return pos >= s.size(); }
    char Peek() const { return AtEnd() ? '\0' : s[pos]; }
    bool Is(const char* lit) const { return s.compare(pos, std::strlen(lit), lit) == 0; }
    bool Eat(const char* lit) {
        if (!Is(lit)) return false;
        pos += std::strlen(lit);
        return true;
    }
    bool IsSeparator() const {
        char c = Peek();
        return c == ':' || c == '/' || c == '-' || c == '.';
    }
    int Number() {
        while (pos < s.size() && s[pos] == ' ') ++pos;
        if (AtEnd() || s[pos] < '0' || s[pos] > '9') return -1;
        size_t p = pos;
        long long v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
            v = v * 10 + (s[p] - '0');
            if (v > INT_MAX) return -1;
            ++p;
        }
        pos = p;
        return (int)v;
    }
};

// An era name with its year; true when a name was there (even when no year follows).
bool EraNameStep(Cursor& c, DateState& st) {
    for (const EraInfo& e : kEras) {
        if (!c.Eat(e.name)) continue;
        if (e.gannenYear && c.Eat("元年")) {
            st.Set(Year, e.gannenYear);
            return true;
        }
        int n = c.Number();
        if (n >= 0) {
            st.Set(Year, (long long)n + e.offset);
            c.Eat("年");
        }
        return true;
    }
    return false;
}

// An era letter with its year and one following separator.
bool EraLetterStep(Cursor& c, DateState& st) {
    char ch = c.Peek();
    for (const EraInfo& e : kEras) {
        if (ch != e.letter && ch != e.letter + ('a' - 'A')) continue;
        ++c.pos;
        int n = c.Number();
        if (n >= 0) {
            st.Set(Year, (long long)n + e.offset);
            if (!c.Eat("年") && c.IsSeparator()) ++c.pos;
        }
        return true;
    }
    return false;
}

// A number followed by 年, 月 or 日 goes to that field; false when no such unit follows.
bool DateUnitStep(Cursor& c, DateState& st, long long n) {
    if (c.Eat("年"))
        st.Set(Year, n);
    else if (c.Eat("月"))
        st.Set(Month, n);
    else if (c.Eat("日"))
        st.Set(Day, n);
    else
        return false;
    return true;
}

void ShowDateMessage(const char* message, const char* caption) {
    CString text;
    if (caption && *caption) text = CString(caption) + "\n";
    text += message;
    AfxMessageBox(text, MB_OK);
}

// Local (Japan) date and time to a moment; false outside what a moment of the readers may be.
bool BuildMoment(long long y, long long mo, long long d, long long h, long long mi, long long s, __time64_t& out) {
    if (y < 1970 || y > 3001 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        s < 0 || s > 59)
        return false;
    __time64_t t = JapanMakeTime((int)y, (int)mo, (int)d, (int)h, (int)mi, (int)s);
    if (t < 0 || t > kLastMoment) return false;
    out = t;
    return true;
}

__time64_t ParseMoment(const char* text, bool quiet, const char* caption, CString* why = nullptr) {
    if (!text || !*text) return quiet ? kEmptyMoment : kInvalidMoment;
    const CString full = WithFullYear(text);
    Cursor c(full);
    DateState st;
    // The message goes to the caller that gathers it (an import's one report), or else to a box.
    const auto tell = [&](const char* message, const char* heading) {
        if (why)
            *why = message;
        else
            ShowDateMessage(message, heading);
    };
    auto reject = [&](const char* message) {
        if (quiet) return kEmptyMoment;
        tell(message, caption);
        return kInvalidMoment;
    };
    while (!c.AtEnd()) {
        if (!quiet && (c.Is(")") || c.Is("）"))) break;
        if (!EraNameStep(c, st) && !EraLetterStep(c, st)) {
            bool am = c.Eat("午前");
            if (am || c.Eat("午後")) {
                int n = c.Number();
                if (n >= 0) {
                    st.Set(Hour, am ? n : (long long)n + 12);
                    if (!c.Eat("時")) c.Eat("：");
                }
            }
        }
        int n = c.Number();
        if (n < 0) {
            if (quiet) return kEmptyMoment;
            // A complete date may be followed by text such as (水).
            if (st.year > 1980 && st.month >= 1 && st.day >= 1) {
                if (NamesNoDay(st)) return reject(kBadDate);
                __time64_t t;
                if (BuildMoment(st.year, st.month, st.day, st.hour, st.minute, st.second, t)) return t;
                return reject(kBadDateTime);
            }
            return reject(kBadDate);
        }
        if (DateUnitStep(c, st, n)) continue;
        if (c.Eat("時") || c.Eat("："))
            st.Set(Hour, n);
        else if (c.Eat("分"))
            st.Set(Minute, n);
        else if (c.Eat("秒"))
            st.Set(Second, n);
        else if (c.IsSeparator() || (!quiet && c.Peek() == ' ' && st.last == Month)) {
            ++c.pos;
            st.SetNext(n);
        } else if (!c.AtEnd()) {
            return reject(kBadDateTime);
        } else {
            st.SetNext(n);
        }
    }

    __time64_t t = kEmptyMoment;
    if (quiet) {
        if (NamesNoDay(st)) return kEmptyMoment;
        if (st.year == 1970 && st.month == 1 && st.day == 1) return kEmptyMoment;
        // A year past what a moment holds is no date, not the last year a moment holds.
        if (st.year > 3000) return kEmptyMoment;
        st.month = st.month < 1 ? 1 : (st.month > 12 ? 12 : st.month);
        st.day = st.day < 1 ? 1 : (st.day > 31 ? 31 : st.day);
        if (st.hour < 0 || st.hour > 23) st.hour = 0;
        if (st.minute < 0 || st.minute > 59) st.minute = 0;
        if (st.second < 0 || st.second > 59) st.second = 0;
        if (!BuildMoment(st.year, st.month, st.day, st.hour, st.minute, st.second, t)) return kEmptyMoment;
        return t;
    }
    if (st.year == 0) {
        if (st.month == 0 && st.day == 0) return kEmptyMoment;
        tell(kBadYear, nullptr);
        return kInvalidMoment;
    }
    if (st.year < 1970 || st.year > 2037) {
        tell(kBadYear, nullptr);
        return kInvalidMoment;
    }
    if (NamesNoDay(st)) return reject(kBadDate);
    if (st.month == 0 || st.month > 12) st.month = 1;
    if (st.day == 0 || st.day > 31) st.day = 1;
    if (st.hour >= 24) st.hour = 0;
    if (st.minute >= 60) st.minute = 0;
    if (st.second >= 60) st.second = 0;
    // Noon keeps 1970-01-01 after the start of moments whatever the time given.
    if (st.year == 1970 && st.month == 1 && st.day == 1) st.hour = 12;
    if (!BuildMoment(st.year, st.month, st.day, st.hour, st.minute, st.second, t)) return reject(kBadDateTime);
    return t;
}

// ---- writers ----

int DateStyle() { return (int)(OptionWords().flags & 0x7); }
bool NumericWestern() { return (OptionWords().extFlags & 0x400000) != 0; }

const EraInfo& EraOf(int y, int m, int d, int eraCount) {
    for (int i = 0; i < eraCount - 1; ++i) {
        const EraInfo& e = kEras[i];
        if (y != e.firstYear ? y > e.firstYear : (m != e.firstMonth ? m > e.firstMonth : d >= e.firstDay)) return e;
    }
    return kEras[eraCount - 1];
}

CString EraDateText(int y, int m, int d, bool monthOnly, int eraCount) {
    const EraInfo& e = EraOf(y, m, d, eraCount);
    CString s;
    if (e.offset == 2018 && y == 2019)
        s.Format("%s元年%d月", e.name, m);
    else
        s.Format("%s%d年%d月", e.name, y - e.offset, m);
    if (!monthOnly) s.AppendFormat("%d日", d);
    return s;
}

// The year a two-digit year typed today names. The short form keeps no century, so a date outside
// those years is written with its full year.
long long ShortYearCentury(int twoDigits) {
    CDate today;
    today.SetToday();
    return TwoDigitYearIn(twoDigits, today.GetYear());
}

// Whether two digits name the year today and still do after the coming New Year, when the window
// moves on by a year: a box shown on 31 December and confirmed on 1 January keeps its century.
bool ShortYearHolds(int y) {
    CDate today;
    today.SetToday();
    return y >= today.GetYear() - 88 && y <= today.GetYear() + 10;
}

// Western date: four-digit year, or "'" and two digits where they read back as that year (today's
// window, also tomorrow's); a year outside it keeps its century.
CString WesternDateText(int y, int m, int d, bool monthOnly, bool shortYear) {
    CString s;
    const char* sep = OptionWords().kugiri.GetString();
    if (shortYear && ShortYearHolds(y))
        s.Format("'%2d", y % 100);
    else
        s.Format("%4d", y);
    if (NumericWestern()) {
        s.AppendFormat("%s%02d", sep, m);
        if (!monthOnly) s.AppendFormat("%s%02d", sep, d);
    } else if (monthOnly) {
        s.AppendFormat("年%2d月", m);
    } else {
        s.AppendFormat("年%d月%d日", m, d);
    }
    return s;
}

CString AbbreviateWith(const char* text, const char* reiwa, const char* heisei, const char* showa) {
    CString s(text);
    if (s.IsEmpty()) return s;
    ReplaceFirst(s, "令和", reiwa);
    ReplaceFirst(s, "平成", heisei);
    ReplaceFirst(s, "昭和", showa);
    ReplaceFirst(s, "年", "・");
    ReplaceFirst(s, "月", "・");
    ReplaceFirst(s, "日", "");
    const char dot[] = "・";
    int n = (int)std::strlen(dot);
    if (s.GetLength() >= n && s.IsCharBoundary(s.GetLength() - n) && s.Right(n) == dot) s = s.Left(s.GetLength() - n);
    return s;
}

}  // namespace

const EraInfo* EraTable() { return kEras; }
int EraCount() { return kEraCount; }

int TakeLeadingNumber(CString& text) {
    Cursor c("");
    c.s = text.str();
    int n = c.Number();
    text = CString(c.s.substr(c.pos));
    return n;
}

CString WithFullYear(const char* text) {
    const CString given(text ? text : "");
    CString s = given;
    ToHankakuAlnum(s);
    CDate today;
    today.SetToday();
    // The one rewrite of the short form that the case files use serves here too, in today's window.
    return WriteTwoDigitYearInFull(s, today.GetYear()) ? s : given;
}

namespace {

// The year, month and day fields a date text writes, each as written (0 where the text gives none).
bool ReadDateFields(const char* text, DateState& st) {
    Cursor c(text);
    bool ok = true;
    while (ok && !c.AtEnd()) {
        if (!EraNameStep(c, st)) EraLetterStep(c, st);
        int n = c.Number();
        if (n < 0) {
            ok = false;
            break;
        }
        if (DateUnitStep(c, st, n)) continue;
        if (c.IsSeparator()) {
            ++c.pos;
            if (st.last == Year)
                st.Set(Month, n);
            else if (st.last == Month)
                st.Set(Day, n);
            else
                st.Set(Year, n);
        } else if (st.last == Month) {
            st.day = n;  // the last field stays the month
            st.dayGiven = true;
        }
    }
    // Each field must fit the 16-bit field of a date.
    return ok && st.year >= -32768 && st.year <= 32767 && st.month <= 32767 && st.day <= 32767;
}

}  // namespace

bool ParseDateToCDate(const char* text, CDate& date, bool showMessage) {
    DateState st;
    // A month or a day the calendar lacks is no date.
    if (!ReadDateFields(WithFullYear(text), st) || NamesNoDay(st)) {
        if (showMessage) ShowDateMessage(kBadDate, nullptr);
        return false;
    }
    if (st.month == 0 || st.month > 12) st.month = 1;
    if (st.day == 0 || st.day > 31) st.day = 1;
    date.year = (short)st.year;
    date.month = (short)st.month;
    date.day = (short)st.day;
    return true;
}

bool ParseElapsedFields(const char* text, CDate& span, bool showMessage) {
    DateState st;
    if (!ReadDateFields(text, st) || st.year < 0) {
        if (showMessage) ShowDateMessage(kBadDate, nullptr);
        return false;
    }
    span.year = (short)st.year;
    span.month = (short)st.month;
    span.day = (short)st.day;
    return true;
}

namespace {

// The year of a typed date: a leading era name (with 元年) or era letter, or a number followed by 年
// or a separator. Era year 0 names no year. False when no year opens the text.
bool TypedYear(Cursor& c, long long& year) {
    for (const EraInfo& e : kEras) {
        if (!c.Eat(e.name)) continue;
        if (e.gannenYear && c.Eat("元年")) {
            year = e.gannenYear;
            return true;
        }
        const int n = c.Number();
        if (n <= 0 || !c.Eat("年")) return false;
        year = (long long)n + e.offset;
        return true;
    }
    const char ch = c.Peek();
    for (const EraInfo& e : kEras) {
        if (ch != e.letter && ch != e.letter + ('a' - 'A')) continue;
        ++c.pos;
        const int n = c.Number();
        if (n <= 0) return false;
        if (!c.Eat("年")) {
            if (!c.IsSeparator() || c.Peek() == ':') return false;
            ++c.pos;
        }
        year = (long long)n + e.offset;
        return true;
    }
    // The short western form writes the year's last two digits after an apostrophe (' 5, '24).
    const bool shortYear = c.Eat("'") || c.Eat("’") || c.Eat("＇");
    const int n = c.Number();
    if (n < 0) return false;
    if (shortYear) {
        size_t digits = 0;
        while (digits < c.pos && c.s[c.pos - 1 - digits] >= '0' && c.s[c.pos - 1 - digits] <= '9') ++digits;
        if (digits > 2) return false;
    }
    if (!c.Eat("年")) {
        if (!c.IsSeparator() || c.Peek() == ':') return false;
        ++c.pos;
    }
    year = shortYear ? ShortYearCentury(n) : n;
    return true;
}

// A month or day number followed by its unit, or (the month) by a separator, or (the day) by the
// end or a space before a time.
bool TypedMonthDay(Cursor& c, long long& month, long long& day) {
    int n = c.Number();
    if (n < 0) return false;
    if (!c.Eat("月")) {
        if (!c.IsSeparator() || c.Peek() == ':') return false;
        ++c.pos;
    }
    month = n;
    n = c.Number();
    if (n < 0) return false;
    if (!c.Eat("日") && !c.AtEnd() && c.Peek() != ' ' && !c.Is("午前") && !c.Is("午後")) return false;
    day = n;
    return true;
}

void SkipSpaces(Cursor& c) {
    while (c.Peek() == ' ') ++c.pos;
}

// A time of day: 10:05(:30), 10時(5分(30秒)), with 午前 or 午後 before the hour (午前12時 is noon,
// as the date-time writer puts it; 午後12時, which the time picker offers, is the start of that day,
// as the date-time reader has always taken it).
bool TypedTimeOfDay(Cursor& c, CTypedTime& time) {
    const bool am = c.Eat("午前");
    const bool pm = !am && c.Eat("午後");
    long long h = c.Number(), mi = 0, s = 0;
    if (h < 0) return false;
    if (c.Eat("時")) {
        if (!c.AtEnd() && c.Peek() != ' ') {
            if ((mi = c.Number()) < 0 || !c.Eat("分")) return false;
            if (!c.AtEnd() && c.Peek() != ' ' && ((s = c.Number()) < 0 || !c.Eat("秒"))) return false;
        }
    } else if (c.Eat(":")) {
        if ((mi = c.Number()) < 0) return false;
        if (c.Eat(":") && (s = c.Number()) < 0) return false;
    } else {
        return false;
    }
    if (((am || pm) && h > 12) || h > 23 || mi > 59 || s > 59) return false;
    time.hour = (int)(pm ? (h + 12) % 24 : h);
    time.minute = (int)mi;
    time.second = (int)s;
    return true;
}

}  // namespace

bool ReadTypedDate(const char* text, CDate& date, CTypedTime* time) {
    Cursor c(TypedNumberText(text));
    SkipSpaces(c);
    long long y = 0, m = 0, d = 0;
    if (!TypedYear(c, y) || !TypedMonthDay(c, m, d)) return false;
    CTypedTime typedTime;
    SkipSpaces(c);
    if (!c.AtEnd()) {
        if (!time || !TypedTimeOfDay(c, typedTime)) return false;
        SkipSpaces(c);
        if (!c.AtEnd()) return false;
    }
    // FormatDate shows no year before 1901; a date no field can show is no date typed.
    if (y <= 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > CDate((int)y, (int)m, 1).GetDaysInMonth())
        return false;
    date.year = (short)y;
    date.month = (short)m;
    date.day = (short)d;
    if (time) *time = typedTime;
    return true;
}

bool WrittenAsADate(const char* text) {
    Cursor c(TypedNumberText(text));
    SkipSpaces(c);
    long long y = 0, m = 0, d = 0;
    if (!TypedYear(c, y) || !TypedMonthDay(c, m, d)) return false;
    SkipSpaces(c);
    CTypedTime time;
    if (!c.AtEnd() && !TypedTimeOfDay(c, time)) return false;
    SkipSpaces(c);
    return c.AtEnd();
}

CString TypedDateText(const char* text) {
    CString kept(text);
    kept.Trim(" \t　");
    return kept;
}

bool ReadStoredMonth(const char* text, CDate& first) {
    CString kept = TypedNumberText(TypedDateText(text));
    kept.Trim();
    if (kept.IsEmpty()) return false;
    // Completed with the first day (and month) in the text's own form.
    CString whole;
    if (EndsWith(kept, "月")) {
        whole = kept + "1日";
    } else if (EndsWith(kept, "年")) {
        whole = kept + "1月1日";
    } else if (const char last = kept[kept.GetLength() - 1]; last >= '0' && last <= '9') {
        int seps = 0;
        char sep = 0;
        for (int i = 0; i < kept.GetLength(); ++i)
            if (kept[i] == '/' || kept[i] == '-' || kept[i] == '.') ++seps, sep = kept[i];
        if (seps == 1) whole = kept + sep + "1";
    }
    return !whole.IsEmpty() && ReadTypedDate(whole, first);
}

bool ReadStoredDate(const char* text, CDate& day) {
    CTypedTime time;
    CDate read;
    if (!ReadTypedDate(text, read, &time) && !ReadStoredMonth(text, read)) return false;
    day = read;
    return true;
}

long long StoredDateOrder(const char* text) {
    if (TypedDateText(text).IsEmpty()) return 0;
    CDate day;
    if (!ReadStoredDate(text, day)) return LLONG_MAX;
    return (long long)day.year * 512 + day.month * 32 + day.day;
}

bool ReadTypedMoment(const char* text, __time64_t& moment) {
    CDate date;
    CTypedTime time;
    if (!ReadTypedDate(text, date, &time)) return false;
    // The last day a moment holds is 3000-12-31, whatever the time of day (the first hours of 3001 in
    // Japan are still within the last moment).
    if (date.year > 3000) return false;
    __time64_t t;
    if (time.hour < 0) time.hour = 12;
    // The first day's hours before the first moment (Japan is 9 hours ahead) keep the day at noon, as
    // the other reader keeps it: the day is within what a moment holds.
    const bool firstDay = date.year == 1970 && date.month == 1 && date.day == 1;
    if (!BuildMoment(date.year, date.month, date.day, time.hour, time.minute, time.second, t) || t <= 0) {
        if (!firstDay || !BuildMoment(1970, 1, 1, 12, 0, 0, t)) return false;
    }
    moment = t;
    return true;
}

__time64_t ParseDateTimeChecked(const char* text, const char* caption, CString* why) {
    return ParseMoment(text, false, caption, why);
}

__time64_t ParseDateTimeQuiet(const char* text) { return ParseMoment(text, true, nullptr); }

CDate ParseDateQuietToCDate(const char* text) {
    CDate date;
    __time64_t t = ParseDateTimeQuiet(text);
    struct tm tm;
    if (t != kEmptyMoment && t != kInvalidMoment && JapanBreakDown(t, &tm)) {
        date.year = (short)(tm.tm_year + 1900);
        date.month = (short)(tm.tm_mon + 1);
        date.day = (short)tm.tm_mday;
    }
    return date;
}

__time64_t ParseTimeOfDay(const char* text) {
    // Full-width digits and colons read as typed; a fourth field is no time of day.
    Cursor c(TypedNumberText(text));
    long long fields[3] = {12, 0, 0};
    int index = 0;
    while (!c.AtEnd()) {
        int n = c.Number();
        if (n < 0 || index >= 3) return kInvalidMoment;
        fields[index] = n;
        if (c.Peek() == ':') {
            ++c.pos;
            ++index;
        }
    }
    if (fields[0] > 23 || fields[1] > 59 || fields[2] > 59) return kInvalidMoment;
    __time64_t t;
    if (!BuildMoment(2007, 1, 1, fields[0], fields[1], fields[2], t)) return kInvalidMoment;
    return t;
}

CString AgeFromDateText(const char* text) {
    if (!text || !*text) return CString();
    const CString full = WithFullYear(text);
    Cursor c(full);
    DateState st;
    while (!c.AtEnd()) {
        if (!EraNameStep(c, st)) {
            bool clock = c.Eat("午前") || c.Eat("午後");
            if (clock && c.Number() >= 0) {
                st.last = Hour;
                if (!c.Eat("時")) c.Eat("：");
            }
        }
        int n = c.Number();
        if (n < 0) return CString();
        if (DateUnitStep(c, st, n)) continue;
        if (c.Eat("時") || c.Eat("："))
            st.last = Hour;
        else if (c.Eat("分"))
            st.last = Minute;
        else if (c.Eat("秒"))
            st.last = Second;
        else if (c.Peek() == ':' || c.Peek() == '/' || c.Peek() == '-') {
            ++c.pos;
            if (st.last == Year)
                st.Set(Month, n);
            else if (st.last == Month)
                st.Set(Day, n);
        } else if (!c.AtEnd()) {
            return CString();
        }
    }
    if (st.year < 1 || st.year > 2037 || st.month < 1 || st.month > 12 || st.day < 1 || NamesNoDay(st)) return CString();
    CDate today;
    today.SetToday();
    long long age = today.GetYear() - st.year;
    if (today.GetMonth() < st.month || (today.GetMonth() == st.month && today.GetDay() < st.day)) --age;
    CString s;
    s.Format("%lld", age);
    return s;
}

CString FormatDate(const CDate& date, int monthOnly) {
    int y = date.GetYear(), m = date.GetMonth(), d = date.GetDay();
    if (y <= 1900 || m == 0 || d == 0 || (y == 1970 && m == 1 && d == 1)) return CString();
    int style = DateStyle();
    if (OptionWords().dateFormat != 0 || style == 0) return EraDateText(y, m, d, monthOnly != 0, kEraCount);
    return WesternDateText(y, m, d, monthOnly != 0, style == 2);
}

CString FormatMonth(int year, int month) { return FormatDate(CDate(year, month, 1), 1); }

CString FormatDateTime(__time64_t moment, int dateOnly) {
    struct tm tm;
    if (moment <= 0 || !JapanBreakDown(moment, &tm)) return CString();
    int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday, h = tm.tm_hour, mi = tm.tm_min;
    int style = DateStyle();
    CString s;
    if (style == 0) {
        s = EraDateText(y, m, d, false, 3);  // 令和, 平成, else 昭和
        if (!dateOnly) {
            if (h <= 12)
                s.AppendFormat("午前%d時%d分", h, mi);
            else
                s.AppendFormat("午後%d時%d分", h - 12, mi);
        }
        return s;
    }
    s = WesternDateText(y, m, d, false, style == 2);
    if (!dateOnly) {
        if (NumericWestern())
            s.AppendFormat(" %02d:%02d", h, mi);
        else
            s.AppendFormat("%d時%d分", h, mi);
    }
    return s;
}

CString FormatCTimeDate(__time64_t moment) {
    struct tm tm;
    if (moment <= 0 || !JapanBreakDown(moment, &tm)) return CString();
    int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
    if (DateStyle() == 0) return EraDateText(y, m, d, false, 3);
    return WesternDateText(y, m, d, false, false);
}

namespace {
// The number of a typed year (元 is 1, a closing 年 is allowed); false for letters or a number no
// year holds.
bool ReadYearNumber(const char* text, LONGLONG& value) {
    CString t = TypedNumberText(text);
    t.Trim();
    if (t.GetLength() > 2 && t.Right(2) == "年") t = t.Left(t.GetLength() - 2);
    if (t == "元") {
        value = 1;
        return true;
    }
    static constexpr CTypedNumber kYearNumber{CTypedNumber::Digits, 1.0, false, 0, 0, INT_MAX};
    return !t.IsEmpty() && kYearNumber.Read(t, value);
}
}  // namespace

bool ParsePlanYear(const char* text, int& year) {
    const CString typed = TypedNumberText(text);  // Ｒ８ is R8
    const char* t = typed;
    while (*t == ' ') ++t;
    struct Prefix {
        const char* text;
        int offset;
    };
    static const Prefix kPrefixes[] = {{"令和", 2018}, {"R", 2018}, {"r", 2018}, {"平成", 1988},
                                       {"H", 1988},    {"h", 1988}, {"昭和", 1925}, {"'", 2000}};
    LONGLONG value = -1;
    for (const Prefix& p : kPrefixes) {
        if (StartsWith(t, p.text)) {
            const char* rest = t + strlen(p.text);
            while (*rest == ' ') ++rest;
            if (!*rest) return false;
            if (!ReadYearNumber(rest, value)) return false;
            value += p.offset;
            break;
        }
    }
    if (value < 0) {
        if (!*t) return false;
        if (!ReadYearNumber(t, value)) return false;
        if (value < 100) value += 2018;
    }
    if (value < 1970 || value > 2100) return false;
    year = (int)value;
    return true;
}

CString PlanYearBoxText(int year) {
    const CString text = FormatEraYear(year);
    int back = year;
    if (!ParsePlanYear(text, back) || back != year) return CString();
    return text;
}

CString FormatEraYear(int year) {
    CString s;
    int style = DateStyle();
    if (style == 0) {
        // By the year alone: 令和 from 2019, 平成 from 1989, else 昭和.
        const EraInfo& e = year >= kEras[0].firstYear ? kEras[0] : year >= kEras[1].firstYear ? kEras[1] : kEras[2];
        s.Format("%s%2d", e.name, year - e.offset);
    } else if (style == 2 && year >= 2000 && year <= 2099) {
        // The plan year reader takes "'nn" as 20nn: another century keeps its full year.
        s.Format("'%2d", year % 100);
    } else {
        s.Format("%d", year);
    }
    return s;
}

const EraInfo& EraAtMonthEnd(int year, int month) {
    return EraOf(year, month, CDate(year, month, 1).GetDaysInMonth(), kEraCount);
}

CString FormatEraYear(int year, int month) {
    if (DateStyle() != 0 || month < 1 || month > 12) return FormatEraYear(year);
    // April 2019 is still 平成, May 2019 令和.
    const EraInfo& era = EraAtMonthEnd(year, month);
    CString s;
    s.Format("%s%2d", era.name, year - era.offset);
    return s;
}

CString AbbreviateEraLetters(const char* text) { return AbbreviateWith(text, "R", "H", "S"); }

CString AbbreviateEraKanji(const char* text) { return AbbreviateWith(text, "令", "平", "昭"); }

CString ShortEraDate(const char* text) {
    CString s(text);
    ReplaceFirst(s, "令和", "R");
    ReplaceFirst(s, "平成", "H");
    ReplaceFirst(s, "昭和", "S");
    ReplaceFirst(s, "大正", "T");
    ReplaceFirst(s, "年", ".");
    ReplaceFirst(s, "月", ".");
    ReplaceFirst(s, "日", "");
    // Unlike the abbreviations above, the mark a year-and-month date ends with stays (H10.5.).
    return s;
}

int AgeOnApril1(const CDate& birth, int year) {
    int age = year - birth.GetYear();
    if (birth.GetMonth() > 4 || (birth.GetMonth() == 4 && birth.GetDay() > 1)) --age;
    return age;
}
