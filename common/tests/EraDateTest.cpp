#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/EraDate.h"
#include "common/EraMonth.h"
#include "common/TextConvert.h"
#include "common/tests/CommonTestSupport.h"
#include "core/Time.h"
#include "testing/MessageBoxDriver.h"
#include "model/AppServices.h"

namespace {

struct DateCase {
    const char* text;
    int y, m, d;  // y == -1: rejected
};

const DateCase kDateCases[] = {
    {"平成元年5月1日", 1989, 5, 1},
    {"令和元年5月1日", 2019, 5, 1},
    {"令和元年４月３０日", 2019, 4, 30},
    {"昭和64年1月7日", 1989, 1, 7},
    {"平成元年1月8日", 1989, 1, 8},
    {"平成31年4月30日", 2019, 4, 30},
    {"H1.5.1", 1989, 5, 1},
    {"R1/5/1", 2019, 5, 1},
    {"r1-5-1", 2019, 5, 1},
    {"h31/4/30", 2019, 4, 30},
    {"H31.4.30", 2019, 4, 30},
    {"S64.1.7", 1989, 1, 7},
    {"M45.7.29", 1912, 7, 29},
    {"T15.12.24", 1926, 12, 24},
    {"2019-5-1", 2019, 5, 1},
    {"2019/5/1", 2019, 5, 1},
    {"2019.5.1", 2019, 5, 1},
    {"2019:5:1", 2019, 5, 1},
    {" 2019/ 5/ 1", 2019, 5, 1},
    {"２０１９－５－１", 2019, 5, 1},
    {"2019年5月1日", 2019, 5, 1},
    {"２０１９年５月１日", 2019, 5, 1},
    {"2019年5月", 2019, 5, 1},
    {"2019/5/", 2019, 5, 1},
    {"2019年", 2019, 1, 1},
    {"2019/5", 2019, 1, 1},
    {"5月1日", 0, 5, 1},
    {"5月1", 0, 5, 1},
    {"5/1", 5, 1, 1},
    {"", 0, 1, 1},
    // A month or a day the calendar lacks is no date, never a neighbouring one.
    {"2019年2月30日", -1, 0, 0},
    {"2019年2月32日", -1, 0, 0},
    {"2019年13月5日", -1, 0, 0},
    {"R1.5", 2019, 1, 1},
    {"19/5/1", 19, 5, 1},
    {"19年5月1日", 19, 5, 1},
    {"平成32年1月1日", 2020, 1, 1},
    {"令和0年5月1日", 2018, 5, 1},
    {"令和 2年5月1日", 2020, 5, 1},
    {"令和2 5月1日", 2020, 5, 1},
    {"令和元年4月30日", 2019, 4, 30},
    {"s64.1.7", 1989, 1, 7},
    {"t15/12/24", 1926, 12, 24},
    {"m45-7-29", 1912, 7, 29},
    {"ｒ１－５－１", 2019, 5, 1},
    {"令和　2年5月1日", 2020, 5, 1},
    {"H1年5月1日", 1989, 5, 1},
    // Rejected texts.
    {"令和元年", -1, 0, 0},
    {"令和2年", -1, 0, 0},
    {"R1", -1, 0, 0},
    {"令和1/5/1", -1, 0, 0},
    {"昭和元年12月25日", -1, 0, 0},
    {"R元年5月1日", -1, 0, 0},
    {"令和 元年5月1日", -1, 0, 0},
    {"平成元年/5/1", -1, 0, 0},
    {"令和2 年5月1日", -1, 0, 0},
    {"2019年5月1日(水)", -1, 0, 0},
    {"2019 /5/1", -1, 0, 0},
    {"２０１９／５／１", -1, 0, 0},
    {"Ｈ３１．４．３０", -1, 0, 0},
    {"2019年 5月", 2019, 5, 1},
    {"2019 年", -1, 0, 0},
    {"abc", -1, 0, 0},
    {"99999999999年1月1日", -1, 0, 0},
    {"40000年1月1日", -1, 0, 0},
};

}  // namespace

TEST(EraDate, ParseDateToCDateTable) {
    for (const DateCase& c : kDateCases) {
        CDate date(1234, 5, 6);
        bool ok = ParseDateToCDate(c.text, date, false);
        if (c.y < 0) {
            EXPECT_FALSE(ok) << CString(c.text);
            EXPECT_TRUE(date.IsEqual(CDate(1234, 5, 6))) << CString(c.text);
        } else {
            EXPECT_TRUE(ok) << CString(c.text);
            EXPECT_EQ(c.y, date.GetYear()) << CString(c.text);
            EXPECT_EQ(c.m, date.GetMonth()) << CString(c.text);
            EXPECT_EQ(c.d, date.GetDay()) << CString(c.text);
        }
    }
}

TEST(EraDate, ParseKeepsTheVersionByte) {
    CDate date;
    date.version = 7;
    ParseDateToCDate("2020/1/2", date, false);
    EXPECT_EQ(7, date.version);
}

TEST(EraDate, TakeLeadingNumber) {
    struct {
        const char* in;
        int n;
        const char* rest;
    } cases[] = {{"  12ab", 12, "ab"}, {"  ", -1, ""}, {" x1", -1, "x1"}, {"007", 7, ""}, {"１", -1, "１"},
                 {"2147483647", 2147483647, ""}, {"2147483648", -1, "2147483648"}};
    for (auto& c : cases) {
        CString s(c.in);
        EXPECT_EQ(c.n, TakeLeadingNumber(s)) << c.in;
        EXPECT_EQ(CString(c.rest), s) << c.in;
    }
}

// What FormatDate writes, era and western, ParseDateToCDate reads back as the same date.
TEST(EraDate, EveryDayFrom1901To2100RoundTrips) {
    OptionsGuard guard;
    CDate day(1901, 1, 1);
    int checked = 0;
    while (day.GetYear() <= 2100) {
        if (!(day.GetYear() == 1970 && day.GetMonth() == 1 && day.GetDay() == 1)) {  // written as no date
            for (DWORD ext : {0u, 0x400000u}) {
                for (DWORD style : {0u, 1u}) {
                    AppServices().flags = style;
                    AppServices().extFlags = ext;
                    CString text = FormatDate(day);
                    CDate back;
                    ASSERT_TRUE(ParseDateToCDate(text, back, false)) << text;
                    ASSERT_TRUE(back.IsEqual(day)) << text;
                    CDate typed;
                    ASSERT_TRUE(ReadTypedDate(text, typed)) << text;
                    ASSERT_TRUE(typed.IsEqual(day)) << text;
                }
            }
            ++checked;
        }
        day = day.AddDays(1);
    }
    EXPECT_EQ(73048, checked);
}

// The one reader of a typed date: every form of a real day reads as exactly that day (and time,
// where the field has one); a text naming no day is refused, whatever the lax readers make of it.
TEST(EraDate, TypedDateReadsExactlyOrRefuses) {
    struct {
        const char* text;
        int y, m, d;        // y == 0: refused
        int h = -1, mi = 0;  // the time read where a time is allowed
        bool needsTime = false;
    } cases[] = {
        {"令和6年3月1日", 2024, 3, 1},
        {"令和元年5月1日", 2019, 5, 1},
        {"平成元年1月8日", 1989, 1, 8},
        {"昭和64年1月7日", 1989, 1, 7},
        {"R6.3.1", 2024, 3, 1},
        {"h31/4/30", 2019, 4, 30},
        {"2024/3/1", 2024, 3, 1},
        {"2024-3-1", 2024, 3, 1},
        {"2024.03.01", 2024, 3, 1},
        {"2024年3月1日", 2024, 3, 1},
        {"２０２４／３／１", 2024, 3, 1},
        {"　令和６年２月２９日　", 2024, 2, 29},
        {" 2024/12/31 ", 2024, 12, 31},
        {"2024/3/1 10:00", 2024, 3, 1, 10, 0, true},
        {"２０２４／３／１　１０：３０", 2024, 3, 1, 10, 30, true},
        {"2024/03/01 23:59:59", 2024, 3, 1, 23, 59, true},
        {"令和6年3月1日午前12時30分", 2024, 3, 1, 12, 30, true},
        {"令和6年3月1日午後1時5分", 2024, 3, 1, 13, 5, true},
        {"令和6年3月1日午前0時0分", 2024, 3, 1, 0, 0, true},
        {"令和6年3月1日午後12時30分", 2024, 3, 1, 0, 30, true},
        {"2024年3月1日10時5分", 2024, 3, 1, 10, 5, true},
        {"2024年3月1日 9時", 2024, 3, 1, 9, 0, true},
        // No day of the calendar: the lax readers put the 1st in place or roll into the next month.
        {"令和8年2月30日", 0, 0, 0},
        {"2023/2/29", 0, 0, 0},
        {"2024/4/31", 0, 0, 0},
        {"2024/13/1", 0, 0, 0},
        {"2024/3/45", 0, 0, 0},
        {"2024/0/5", 0, 0, 0},
        {"2024/3/0", 0, 0, 0},
        {"令和0年3月1日", 0, 0, 0},
        {"昭和元年12月25日", 0, 0, 0},
        {"3月1日", 0, 0, 0},
        {"3/1", 0, 0, 0},
        {"2024/3", 0, 0, 0},
        {"2024年3月", 0, 0, 0},
        {"1900/3/1", 0, 0, 0},
        {"24/3/1", 0, 0, 0},
        {"2024/3/1x", 0, 0, 0},
        {"2024/3/1/", 0, 0, 0},
        {"2024/3/99999999999", 0, 0, 0},
        {"1日3月2024年", 0, 0, 0},
        {"abc", 0, 0, 0},
        {"32", 0, 0, 0},
        {"1000", 0, 0, 0},
        {"12.5", 0, 0, 0},
        {"", 0, 0, 0},
        {"　", 0, 0, 0},
        {"2024/3/1 24:00", 0, 0, 0},
        {"2024/3/1 10:60", 0, 0, 0},
        {"令和6年3月1日午後13時", 0, 0, 0},
        {"令和6年3月1日午前13時", 0, 0, 0},
        {"2024/3/1 10", 0, 0, 0},
        {"2024/3/1 10:00 x", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Without a time of day: a typed time is refused like any other leftover.
        CDate date(1999, 9, 9);
        const bool dateOnly = c.y != 0 && !c.needsTime;
        EXPECT_EQ(dateOnly, ReadTypedDate(c.text, date)) << c.text;
        EXPECT_TRUE(date.IsEqual(dateOnly ? CDate(c.y, c.m, c.d) : CDate(1999, 9, 9))) << c.text;

        CDate withTime(1999, 9, 9);
        CTypedTime time;
        time.hour = 77;
        EXPECT_EQ(c.y != 0, ReadTypedDate(c.text, withTime, &time)) << c.text;
        EXPECT_TRUE(withTime.IsEqual(c.y ? CDate(c.y, c.m, c.d) : CDate(1999, 9, 9))) << c.text;
        if (c.y) {
            EXPECT_EQ(c.h, time.hour) << c.text;
            EXPECT_EQ(c.mi, time.minute) << c.text;
        }

        __time64_t moment = 5;
        EXPECT_EQ(c.y != 0, ReadTypedMoment(c.text, moment)) << c.text;
        EXPECT_EQ(c.y ? JapanMakeTime(c.y, c.m, c.d, c.h < 0 ? 12 : c.h, c.mi, c.needsTime && c.h == 23 ? 59 : 0) : 5,
                  moment)
            << c.text;
    }
    // Written as a date, naming no day: what a box that keeps any note refuses. Every other text of
    // the table is a day read, or no date at all (kept as a note).
    const std::set<std::string> writtenNoDay = {"令和8年2月30日", "2023/2/29", "2024/4/31", "2024/13/1", "2024/3/45",
                                                "2024/0/5", "2024/3/0", "1900/3/1", "24/3/1"};
    for (const auto& c : cases)
        EXPECT_EQ(c.y != 0 || writtenNoDay.count(c.text) != 0, WrittenAsADate(c.text)) << c.text;
    // A moment holds no day before 1970 and none after 3000, whatever the time of day.
    for (const char* beyond : {"1969/12/31", "3001/1/1", "3001/1/1 0:00", "3001/1/1 8:59", "3001/1/1 午前0時"}) {
        __time64_t moment = 5;
        EXPECT_FALSE(ReadTypedMoment(beyond, moment)) << beyond;
        EXPECT_EQ(5, moment) << beyond;
    }
    __time64_t last = 5;
    EXPECT_TRUE(ReadTypedMoment("3000/12/31 23:59", last));
    EXPECT_EQ(JapanMakeTime(3000, 12, 31, 23, 59, 0), last);
    // Nor is the first day cut: its hours before the first moment (Japan is 9 hours ahead) read at
    // noon, as the other date reader keeps that day; its later hours as typed.
    for (const char* first : {"1970/1/1", "1970/1/1 0:00", "1970/1/1 8:59", "1970/1/1 9:00", "1970/1/1 午前0時"}) {
        __time64_t moment = 5;
        EXPECT_TRUE(ReadTypedMoment(first, moment)) << first;
        EXPECT_EQ(JapanMakeTime(1970, 1, 1, 12, 0, 0), moment) << first;
    }
    __time64_t later = 5;
    EXPECT_TRUE(ReadTypedMoment("1970/1/1 9:30", later));
    EXPECT_EQ(JapanMakeTime(1970, 1, 1, 9, 30, 0), later);
}

// Every form the program shows in a date box reads back as the shown day (and time): a box shown
// and confirmed untouched keeps its date under every date-output option.
TEST(EraDate, EveryShownFormReadsBackUnchanged) {
    OptionsGuard guard;
    ClockGuard clock(2026, 12, 17);
    struct Style {
        DWORD flags, ext;
        const char* kugiri;
    };
    const Style styles[] = {
        {0, 0, "/"}, {1, 0, "/"}, {2, 0, "/"}, {1, 0x400000, "/"}, {2, 0x400000, "/"},
        {1, 0x400000, "."}, {2, 0x400000, "-"}, {2, 0x400000, "."},
    };
    // Days inside and outside the years two digits name today (the short form writes the latter in full).
    struct Day {
        int y, m, d;
    };
    const Day days[] = {
        {1901, 1, 1},  {1937, 1, 1},  {1989, 1, 7},  {1989, 1, 8},   {2000, 2, 29},  {2005, 5, 1},
        {2019, 4, 30}, {2019, 5, 1},  {2023, 2, 28}, {2024, 2, 29},  {2024, 3, 1},   {2036, 12, 31},
        {2037, 12, 31}, {2038, 1, 19}, {2100, 2, 28}, {9999, 12, 31},
    };
    for (const Style& st : styles) {
        AppServices().flags = st.flags;
        AppServices().extFlags = st.ext;
        AppServices().kugiri = st.kugiri;
        for (const Day& day : days) {
            const CDate shown(day.y, day.m, day.d);
            CString text = FormatDate(shown);
            CString zenkaku = text;
            ToZenkaku(zenkaku, 0);
            for (const CString& typed : {text, CString(" ") + text + "  ", CString("　") + zenkaku + "　"}) {
                CDate back(1999, 9, 9);
                EXPECT_TRUE(ReadTypedDate(typed, back) && back.IsEqual(shown))
                    << "style " << st.flags << " ext " << st.ext << " " << typed;
            }
        }
        // With a time of day, every hour of the clock (12:30 is 午前12時30分, 0:05 午前0時5分).
        for (int hour : {0, 9, 11, 12, 13, 23}) {
            for (const Day& day : days) {
                const __time64_t shown = JapanMakeTime(day.y, day.m, day.d, hour, hour == 0 ? 5 : 30, 0);
                if (day.y > 3000 || shown <= 0) continue;  // past what a moment of the readers holds
                const CString text = FormatDateTime(shown);
                __time64_t back = 5;
                EXPECT_TRUE(ReadTypedMoment(text, back) && back == shown)
                    << "style " << st.flags << " ext " << st.ext << " " << text;
            }
        }
    }
}

// Every writer that honours the date-output options writes a year its reader takes back as that
// same year: the two-digit form only where its two digits name that year today, the full year
// elsewhere. A year a reader holds reads back; any other is refused, never moved to another century.
TEST(EraDate, EveryWrittenYearReadsBackAsItself) {
    OptionsGuard guard;
    struct Style {
        DWORD flags, ext;
        const char* kugiri;
    };
    const Style styles[] = {{0, 0, "/"}, {1, 0, "/"}, {2, 0, "/"}, {2, 0x400000, "/"}, {2, 0x400000, "."}};
    // A writer, its reader and the years the reader holds.
    struct Form {
        const char* name;
        int first, last;
        CString (*write)(int year);
        bool (*read)(const CString& text, int& year);
        bool twoDigitsRead;  // whether its reader takes two digits as the date box window
    };
    const Form forms[] = {
        {"date", 1901, 9999, [](int y) { return FormatDate(CDate(y, 6, 1)); },
         [](const CString& t, int& y) {
             CDate d;
             const bool ok = ReadTypedDate(t, d) && d.GetMonth() == 6 && d.GetDay() == 1;
             y = d.GetYear();
             return ok;
         },
         true},
        {"month", 1901, 9999, [](int y) { return FormatMonth(y, 6); },
         [](const CString& t, int& y) {
             // As the billed-month box reads it: the month's first day.
             CDate d;
             const bool ok = ReadTypedDate(t + (t.Right(2) == "月" ? "1日" : "/1"), d) && d.GetMonth() == 6;
             y = d.GetYear();
             return ok;
         },
         true},
        {"moment", 1970, 3000, [](int y) { return FormatDateTime(JapanMakeTime(y, 6, 1, 14, 30, 0)); },
         [](const CString& t, int& y) {
             __time64_t m = 0;
             struct tm tm;
             if (!ReadTypedMoment(t, m) || !JapanBreakDown(m, &tm)) return false;
             y = tm.tm_year + 1900;
             return m == JapanMakeTime(y, 6, 1, 14, 30, 0);
         },
         true},
        {"moment's day", 1970, 3000, [](int y) { return FormatDateTime(JapanMakeTime(y, 6, 1, 14, 30, 0), 1); },
         [](const CString& t, int& y) {
             __time64_t m = 0;
             struct tm tm;
             if (!ReadTypedMoment(t, m) || !JapanBreakDown(m, &tm)) return false;
             y = tm.tm_year + 1900;
             return tm.tm_mon == 5 && tm.tm_mday == 1;
         },
         true},
        {"plan year", 1970, 2100, [](int y) { return FormatEraYear(y); },
         [](const CString& t, int& y) { return ParsePlanYear(t, y); }, false},
        {"plan month", 1970, 2100, [](int y) { return FormatEraYear(y, 6); },
         [](const CString& t, int& y) { return ParsePlanYear(t, y); }, false},
    };
    // Shown on one day and confirmed on another: the same day, and across New Year's night.
    struct Days {
        CDate shown, confirmed;
    };
    for (const Days& days : {Days{CDate(2026, 12, 17), CDate(2026, 12, 17)}, Days{CDate(2047, 3, 1), CDate(2047, 3, 1)},
                             Days{CDate(2026, 12, 31), CDate(2027, 1, 1)}}) {
        const int now = days.shown.GetYear();
        auto onDay = [](const CDate& day, auto step) {
            ClockGuard clock(day.GetYear(), day.GetMonth(), day.GetDay());
            return step();
        };
        for (const Style& st : styles) {
            AppServices().flags = st.flags;
            AppServices().extFlags = st.ext;
            AppServices().kugiri = st.kugiri;
            for (const Form& form : forms) {
                for (int year : {1900, 1936, 1937, now - 89, now - 88, now + 10, now + 11, 2037, 2999, 3001}) {
                    const CString text = onDay(days.shown, [&] { return form.write(year); });
                    SCOPED_TRACE(testing::Message() << "shown " << now << " confirmed " << days.confirmed.GetYear()
                                                    << " style " << st.flags << " ext " << st.ext << " "
                                                    << form.name << " " << year << " as " << text);
                    int back = -1;
                    const bool read = onDay(days.confirmed, [&] { return form.read(text, back); });
                    if (year >= form.first && year <= form.last) {
                        EXPECT_TRUE(read);
                        EXPECT_EQ(year, back);
                    } else if (read) {
                        EXPECT_EQ(year, back);
                    }
                    // The option keeps its two digits wherever they read back, today and after the
                    // coming New Year.
                    if (st.flags == 2 && !text.IsEmpty()) {
                        const bool twoDigits = form.twoDigitsRead ? year >= now - 88 && year <= now + 10
                                                                  : year >= 2000 && year <= 2099;
                        EXPECT_EQ(twoDigits, text[0] == '\'');
                    }
                }
            }
        }
    }
}

// A plan's year box opens with a year it reads back as that year, or empty: never with a text it
// would read as another year (an unset 0 as 2018, a stray 5 as 2023).
TEST(EraDate, PlanYearBoxOpensWithWhatReadsBackAsItself) {
    OptionsGuard guard;
    for (DWORD style : {0u, 1u, 2u}) {
        AppServices().flags = style;
        for (int year : {0, 5, 99, 100, 1969, 1970, 1988, 1989, 1999, 2000, 2019, 2099, 2100, 2101, 9999}) {
            const CString text = PlanYearBoxText(year);
            SCOPED_TRACE(testing::Message() << "style " << style << " year " << year << " as " << text);
            int back = -1;
            const bool read = ParsePlanYear(text, back);
            if (year >= 1970 && year <= 2100) {
                EXPECT_TRUE(read);
                EXPECT_EQ(year, back);
            } else {
                EXPECT_EQ(CString(), text);
            }
        }
    }
}

// The two-digit year of the short western form: the year with those digits from 89 years before
// this year to 10 after it; a text no such form has is refused.
TEST(EraDate, ShortYearReadsWithinItsCentury) {
    ClockGuard clock(2026, 12, 17);
    struct {
        const char* text;
        int y, m, d;  // y == 0: refused
    } cases[] = {
        {"'24/03/01", 2024, 3, 1},   {"' 5年5月1日", 2005, 5, 1}, {"'05/05/01", 2005, 5, 1},
        {"' 5/05/01", 2005, 5, 1},   {"'37.1.1", 1937, 1, 1},     {"'36-12-31", 2036, 12, 31},
        {"'99/1/1", 1999, 1, 1},     {"'00/2/29", 2000, 2, 29},   {"’24年3月1日", 2024, 3, 1},
        {"＇２４／０３／０１", 2024, 3, 1}, {"'23/2/29", 0, 0, 0}, {"'2024/3/1", 0, 0, 0},
        {"'/3/1", 0, 0, 0},          {"''24/3/1", 0, 0, 0},       {"24'/3/1", 0, 0, 0},
        {"'R6/3/1", 0, 0, 0},
    };
    for (const auto& c : cases) {
        CDate date(1999, 9, 9);
        EXPECT_EQ(c.y != 0, ReadTypedDate(c.text, date)) << c.text;
        EXPECT_TRUE(date.IsEqual(c.y ? CDate(c.y, c.m, c.d) : CDate(1999, 9, 9))) << c.text;
    }
    CDate date;
    ClockGuard later(2060, 1, 1);
    ASSERT_TRUE(ReadTypedDate("'36/12/31", date));
    EXPECT_EQ(2036, date.GetYear());
    ASSERT_TRUE(ReadTypedDate("'70/1/1", date));
    EXPECT_EQ(2070, date.GetYear());
    ASSERT_TRUE(ReadTypedDate("'71/1/1", date));
    EXPECT_EQ(1971, date.GetYear());
}

TEST(EraDate, DateTimeChecked) {
    struct {
        const char* text;
        const char* local;  // expected local time, "" for the empty moment, "-" for the invalid one
    } cases[] = {
        {"令和元年5月1日午後3時30分", "2019-05-01 15:30:00"},
        {"2019/5/1 12:30:45", "2019-05-01 12:30:45"},
        {"2019/5/1 9:05", "2019-05-01 09:05:00"},
        {"R1.5.1 10:20:30", "2019-05-01 10:20:30"},
        {"2019.5.1.10.20.30", "2019-05-01 10:20:30"},
        {"2019/5/1/10/20/30/40", "2019-05-01 10:20:30"},
        {"2019年5月1日 12時30分", "2019-05-01 12:30:00"},
        {"2019年5月1日12：30", "2019-05-01 12:30:00"},
        {"2019年5月1日午後3時", "2019-05-01 15:00:00"},
        {"2019年5月1日 午後3時", "2019-05-01 12:00:00"},
        {"2019/5/1 午後3時", "2019-05-01 15:00:00"},
        {"2019年5月1日午後12時30分", "2019-05-01 00:30:00"},
        {"2019年5月1日午前12時30分", "2019-05-01 12:30:00"},
        {"2019年5月1日25時", "2019-05-01 00:00:00"},
        {"2019年5月1日23時60分", "2019-05-01 23:00:00"},
        {"2019年5月1日(水)", "2019-05-01 12:00:00"},
        {"令和元年5月1日）", "2019-05-01 12:00:00"},
        {"２０１９年５月１日", "2019-05-01 12:00:00"},
        {")", ""},
        {"12時30分", ""},
        {"1970/1/1 8:00", "1970-01-01 12:00:00"},
        {"2037/12/31 23:59:59", "2037-12-31 23:59:59"},
        {"2019年2月30日", "-"},
        {"2019年", "2019-01-01 12:00:00"},
        {"1981年5月1日x", "1981-05-01 12:00:00"},
        {"平成31年4月30日", "2019-04-30 12:00:00"},
        {"", "-"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(CString(c.local), LocalText(ParseDateTimeChecked(c.text))) << CString(c.text);
    }
}

TEST(EraDate, DateTimeQuietAndCDate) {
    struct {
        const char* text;
        const char* local;
    } cases[] = {
        {"", ""},
        {"1970/1/1", ""},
        {"1969/12/31", ""},
        {"昭和40年1月1日", ""},
        {"2019年5月1日(水)", ""},
        {"令和元年", ""},
        {"2019/5/1 12:30", ""},
        {"2019年5月1日12:30", "2019-05-01 12:30:00"},
        {"2019年5月1日12時30分45", "2019-05-01 12:30:45"},
        {"令和元年5月1日午後3時", ""},
        {"令和元年5月1日午後3時30分", "2019-05-01 15:30:00"},
        {"3005/1/1", ""},
        {"2038/1/19", "2038-01-19 12:00:00"},
        {"2019年13月40日", ""},
        {"1970年", "1970-01-01 12:00:00"},
        {"令和元年5月1日）", ""},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.local), LocalText(ParseDateTimeQuiet(c.text))) << CString(c.text);

    EXPECT_TRUE(ParseDateQuietToCDate("令和元年5月1日").IsEqual(CDate(2019, 5, 1)));
    EXPECT_TRUE(ParseDateQuietToCDate("2019年2月30日").IsEmpty());
    for (const char* empty : {"1970/1/1", "昭和40年1月1日", ""}) EXPECT_TRUE(ParseDateQuietToCDate(empty).IsEmpty());
}

TEST(EraDate, TimeOfDay) {
    struct {
        const char* text;
        const char* local;
    } cases[] = {
        {"", "2007-01-01 12:00:00"},       {"12", "2007-01-01 12:00:00"},   {"12:", "2007-01-01 12:00:00"},
        {"12:30", "2007-01-01 12:30:00"},  {"9:05", "2007-01-01 09:05:00"}, {"23:59:59", "2007-01-01 23:59:59"},
        // A fourth field is no time of day; full-width digits and colons read as typed.
        {"1:2:3:4", "-"},                   {"24:00", "-"}, {"23:60", "-"}, {":30", "-"}, {"x", "-"},
        {"１２：３０", "2007-01-01 12:30:00"}, {"12 30", "-"},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.local), LocalText(ParseTimeOfDay(c.text))) << CString(c.text);
}

TEST(EraDate, AgeFromDateText) {
    ClockGuard clock(2019, 10, 15);
    struct {
        const char* text;
        const char* age;
    } cases[] = {
        {"昭和45年10月15日", "49"}, {"昭和45年10月16日", "48"}, {"1970年10月16日", "48"},
        {"平成元年1月8日", "30"},    {"明治30年1月1日", "122"},  {"令和元年5月1日", "0"},
        {"2020年1月1日", "-1"},      {"1970年2月30日", ""},    {"昭和45年10/16/", "48"},
        {"1970/10/16", ""},          {"昭和45/10/16", ""},       {"昭和45年10/16", ""},
        {"S45.10.16", ""},           {"", ""},                   {"0年1月1日", ""},
        {"2038年1月1日", ""},        {"1970年1月1日午前9時", ""}, {"1970年1月1日午前9時0分", "49"},
    };
    for (auto& c : cases) EXPECT_EQ(CString(c.age), AgeFromDateText(c.text)) << CString(c.text);
}

// Each reader of stored dates takes a date the two-digit year option wrote as it takes the same
// date written with its full year: a box, a search or a document reads what the program wrote.
TEST(EraDate, EveryReaderTakesTheShortYearAsItsFullYear) {
    OptionsGuard guard;
    struct Style {
        DWORD ext;
        const char* kugiri;
    };
    const Style styles[] = {{0, "/"}, {0x400000, "/"}, {0x400000, "."}, {0x400000, "-"}};
    // What a reader makes of a text, as one comparable line (with any message it showed).
    struct Reader {
        const char* name;
        CString (*read)(const CString& text);
    };
    const Reader readers[] = {
        {"date", [](const CString& t) {
             CDate d(1999, 9, 9);
             const bool ok = ParseDateToCDate(t, d, true);
             return CString::Printf("%d %04d-%02d-%02d", ok, d.GetYear(), d.GetMonth(), d.GetDay());
         }},
        {"checked moment", [](const CString& t) { return LocalText(ParseDateTimeChecked(t, "見出し")); }},
        {"quiet moment", [](const CString& t) { return LocalText(ParseDateTimeQuiet(t)); }},
        {"quiet day", [](const CString& t) {
             const CDate d = ParseDateQuietToCDate(t);
             return CString::Printf("%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
         }},
        {"age", [](const CString& t) { return AgeFromDateText(t); }},
    };
    for (const CDate& today : {CDate(2026, 12, 17), CDate(2047, 3, 1)}) {
        ClockGuard clock(today.GetYear(), today.GetMonth(), today.GetDay());
        const int now = today.GetYear();
        struct Day {
            int y, m, d;
        };
        const Day days[] = {{now - 88, 1, 1}, {now - 76, 10, 16}, {1989, 1, 8}, {2005, 5, 1}, {2024, 2, 29},
                            {now + 10, 12, 31}};
        for (const Style& st : styles) {
            AppServices().extFlags = st.ext;
            AppServices().kugiri = st.kugiri;
            for (const Day& day : days) {
                // The date, the month and the moment writers, each short and in full.
                auto written = [&](DWORD flags) {
                    AppServices().flags = flags;
                    std::vector<CString> texts = {FormatDate(CDate(day.y, day.m, day.d)), FormatMonth(day.y, day.m)};
                    if (day.y >= 1971) {
                        texts.push_back(FormatDateTime(JapanMakeTime(day.y, day.m, day.d, 14, 30, 0)));
                        texts.push_back(FormatDateTime(JapanMakeTime(day.y, day.m, day.d, 9, 5, 0), 1));
                    }
                    return texts;
                };
                const std::vector<CString> shortTexts = written(2), fullTexts = written(1);
                for (size_t i = 0; i < shortTexts.size(); ++i) {
                    ASSERT_EQ(CString("'"), shortTexts[i].Left(1)) << shortTexts[i];
                    for (const Reader& reader : readers) {
                        SCOPED_TRACE(testing::Message() << "today " << now << " " << reader.name << " "
                                                        << shortTexts[i] << " beside " << fullTexts[i]);
                        CMessageBoxDriver::Instance().Reset();
                        const CString full = reader.read(fullTexts[i]);
                        const CString fullBox = CMessageBoxDriver::Instance().LastMessageBoxText();
                        CMessageBoxDriver::Instance().Reset();
                        EXPECT_EQ(full, reader.read(shortTexts[i]));
                        EXPECT_EQ(fullBox, CMessageBoxDriver::Instance().LastMessageBoxText());
                    }
                }
            }
        }
    }
    CMessageBoxDriver::Instance().Reset();
}

TEST(EraDate, FormatDateEraAndWestern) {
    OptionsGuard guard;
    struct {
        int y, m, d;
        const char* full;
        const char* month;
    } era[] = {
        {2019, 4, 30, "平成31年4月30日", "平成31年4月"}, {2019, 5, 1, "令和元年5月1日", "令和元年5月"},
        {2020, 1, 1, "令和2年1月1日", "令和2年1月"},     {2019, 4, 15, "平成31年4月15日", "平成31年4月"},
        {1989, 1, 7, "昭和64年1月7日", "昭和64年1月"},   {1989, 1, 8, "平成1年1月8日", "平成1年1月"},
        {1926, 12, 24, "大正15年12月24日", "大正15年12月"}, {1926, 12, 25, "昭和1年12月25日", "昭和1年12月"},
        {1912, 7, 29, "明治45年7月29日", "明治45年7月"}, {1912, 7, 30, "大正1年7月30日", "大正1年7月"},
        {1901, 1, 1, "明治34年1月1日", "明治34年1月"},   {1900, 12, 31, "", ""},
        {2020, 0, 1, "", ""},                             {2020, 1, 0, "", ""},
        {1970, 1, 1, "", ""},
    };
    for (auto& c : era) {
        EXPECT_EQ(CString(c.full), FormatDate(CDate(c.y, c.m, c.d))) << c.full;
        EXPECT_EQ(CString(c.month), FormatDate(CDate(c.y, c.m, c.d), 1)) << c.month;
    }

    AppServices().flags = 1;
    EXPECT_EQ(CString("2020年5月1日"), FormatDate(CDate(2020, 5, 1)));
    EXPECT_EQ(CString("2020年 5月"), FormatDate(CDate(2020, 5, 1), 1));
    AppServices().extFlags = 0x400000;
    EXPECT_EQ(CString("2020/05/01"), FormatDate(CDate(2020, 5, 1)));
    EXPECT_EQ(CString("2020/05"), FormatDate(CDate(2020, 5, 1), 1));
    AppServices().kugiri = ".";
    EXPECT_EQ(CString("2020.05.01"), FormatDate(CDate(2020, 5, 1)));
    AppServices().kugiri = "/";
    AppServices().flags = 2;
    EXPECT_EQ(CString("' 5/05/01"), FormatDate(CDate(2005, 5, 1)));
    AppServices().extFlags = 0;
    EXPECT_EQ(CString("' 5年5月1日"), FormatDate(CDate(2005, 5, 1)));
    EXPECT_EQ(CString("' 5年 5月"), FormatDate(CDate(2005, 5, 1), 1));
    AppServices().flags = 1;
    AppServices().dateFormat = 3;
    EXPECT_EQ(CString("令和2年5月1日"), FormatDate(CDate(2020, 5, 1)));
}

TEST(EraDate, MonthFormTakesTheEraOfTheMonthsFirstDay) {
    EXPECT_EQ(CString("令和2年1月"), FormatMonth(2020, 1));
    EXPECT_EQ(CString("令和元年5月"), FormatMonth(2019, 5));
    EXPECT_EQ(CString(""), FormatMonth(2020, 0));
}

TEST(EraDate, FormatDateTimeAndYears) {
    OptionsGuard guard;
    __time64_t t = JapanMakeTime(2020, 5, 1, 12, 30, 0);
    EXPECT_EQ(CString("令和2年5月1日午前12時30分"), FormatDateTime(t));
    EXPECT_EQ(CString("令和2年5月1日午後1時5分"), FormatDateTime(JapanMakeTime(2020, 5, 1, 13, 5, 0)));
    EXPECT_EQ(CString("令和元年5月1日午前0時0分"), FormatDateTime(JapanMakeTime(2019, 5, 1, 0, 0, 0)));
    EXPECT_EQ(CString("平成31年4月30日"), FormatDateTime(JapanMakeTime(2019, 4, 30, 23, 59, 0), 1));
    EXPECT_EQ(CString("昭和64年1月7日"), FormatDateTime(JapanMakeTime(1989, 1, 7, 9, 0, 0), 1));
    EXPECT_EQ(CString(), FormatDateTime(0));
    EXPECT_EQ(CString(), FormatCTimeDate(-1));
    EXPECT_EQ(CString("令和2年5月1日"), FormatCTimeDate(t));

    AppServices().flags = 1;
    EXPECT_EQ(CString("2020年5月1日12時30分"), FormatDateTime(t));
    AppServices().flags = 2;
    EXPECT_EQ(CString("'20年5月1日12時30分"), FormatDateTime(t));
    EXPECT_EQ(CString("2020年5月1日"), FormatCTimeDate(t));
    AppServices().extFlags = 0x400000;
    EXPECT_EQ(CString("'20/05/01 12:30"), FormatDateTime(t));
    EXPECT_EQ(CString("'20/05/01"), FormatDateTime(t, 1));
    EXPECT_EQ(CString("2020/05/01"), FormatCTimeDate(t));

    AppServices().flags = 0;
    EXPECT_EQ(CString("昭和63"), FormatEraYear(1988));
    EXPECT_EQ(CString("平成 1"), FormatEraYear(1989));
    EXPECT_EQ(CString("令和 1"), FormatEraYear(2019));
    EXPECT_EQ(CString("令和12"), FormatEraYear(2030));
    // By the month: the era of its last day.
    EXPECT_EQ(CString("平成31"), FormatEraYear(2019, 4));
    EXPECT_EQ(CString("令和 1"), FormatEraYear(2019, 5));
    EXPECT_EQ(CString("平成 1"), FormatEraYear(1989, 1));
    EXPECT_EQ(CString("昭和63"), FormatEraYear(1988, 12));
    EXPECT_EQ(CString("令和 3"), FormatEraYear(2021, 2));
    AppServices().flags = 1;
    EXPECT_EQ(CString("2030"), FormatEraYear(2030));
    EXPECT_EQ(CString("2019"), FormatEraYear(2019, 4));
    AppServices().flags = 2;
    EXPECT_EQ(CString("' 5"), FormatEraYear(2005));
    EXPECT_EQ(CString("'19"), FormatEraYear(2019, 4));
}

TEST(EraDate, ShortFormsAndAprilAge) {
    EXPECT_EQ(CString("R2・5・1"), AbbreviateEraLetters("令和2年5月1日"));
    EXPECT_EQ(CString("R2・5"), AbbreviateEraLetters("令和2年5月"));
    EXPECT_EQ(CString("2020・5・1"), AbbreviateEraLetters("2020年5月1日"));
    EXPECT_EQ(CString(), AbbreviateEraLetters(""));
    EXPECT_EQ(CString("平30・12"), AbbreviateEraKanji("平成30年12月"));
    EXPECT_EQ(CString("H10.5.1"), ShortEraDate("平成10年5月1日"));
    EXPECT_EQ(CString("H10.5."), ShortEraDate("平成10年5月"));
    EXPECT_EQ(CString("T3.1.1"), ShortEraDate("大正3年1月1日"));
    EXPECT_EQ(20, AgeOnApril1(CDate(2000, 4, 1), 2020));
    EXPECT_EQ(19, AgeOnApril1(CDate(2000, 4, 2), 2020));
    EXPECT_EQ(19, AgeOnApril1(CDate(2000, 5, 1), 2020));
    EXPECT_EQ(20, AgeOnApril1(CDate(2000, 3, 31), 2020));
}

// A plan year with more digits than any number holds is no year: refused like any year out of
// range, for the caller to say so once, and never taken as 令和0年.
TEST(EraDate, PlanYearBeyondEveryNumberIsRefused) {
    for (const char* typed : {"99999999999", "令和99999999999", "Ｒ９９９９９９９９９９９", "H4294967297"}) {
        SCOPED_TRACE(typed);
        CMessageBoxDriver::Instance().Reset();
        int year = 1999;
        EXPECT_FALSE(ParsePlanYear(typed, year));
        EXPECT_EQ(year, 1999);
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    }
}

// A plan year as a clerk types it: an era and its year (元 too), a western year or two digits; letters
// where the year's number stands are no year, never 令和0年.
TEST(EraDate, PlanYearAsTyped) {
    struct {
        const char* typed;
        int year;  // 0: refused
    } cases[] = {{"令和8", 2026}, {"令和 8", 2026}, {"Ｒ８", 2026}, {"令和元", 2019}, {"H30", 2018}, {"２０２５", 2025},
                 {"8", 2026},     {" 2024 ", 2024}, {"abc", 0},    {"令和abc", 0}, {"20x5", 0},   {"-5", 0},
                 {"令和8.5", 0}};
    for (const auto& c : cases) {
        int year = 1999;
        EXPECT_EQ(ParsePlanYear(c.typed, year), c.year != 0) << CString(c.typed);
        EXPECT_EQ(year, c.year ? c.year : 1999) << CString(c.typed);
    }
}

// Every reader of a stored date text either reads the day the text names or no day at all: a month
// 13, a day 0 or a day its month lacks is never moved onto a neighbouring day, and a year past what a
// reader holds is not taken as its last year.
TEST(EraDate, NoReaderMovesADate) {
    ClockGuard clock(2026, 12, 17);
    auto day = [](int y, int m, int d) { return CString::Printf("%04d-%02d-%02d", y, m, d); };
    auto momentDay = [&](__time64_t t) {
        struct tm tm;
        if (t == kEmptyMoment || t == kInvalidMoment || !JapanBreakDown(t, &tm)) return CString();
        return day(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    };
    auto dateDay = [&](bool read, const CDate& d) { return read ? day(d.year, d.month, d.day) : CString(); };
    const struct {
        const char* name;
        std::function<CString(const char*)> read;  // the day read, empty for none
    } readers[] = {
        {"ParseDateTimeChecked", [&](const char* t) { return momentDay(ParseDateTimeChecked(t)); }},
        {"ParseDateTimeQuiet", [&](const char* t) { return momentDay(ParseDateTimeQuiet(t)); }},
        {"ParseDateQuietToCDate",
         [&](const char* t) {
             const CDate d = ParseDateQuietToCDate(t);
             return dateDay(!d.IsEmpty(), d);
         }},
        {"ParseDateToCDate",
         [&](const char* t) {
             CDate d;
             return dateDay(ParseDateToCDate(t, d, false), d);
         }},
        {"ReadTypedDate",
         [&](const char* t) {
             CDate d;
             return dateDay(ReadTypedDate(t, d), d);
         }},
        {"ReadStoredDate",
         [&](const char* t) {
             CDate d;
             return dateDay(ReadStoredDate(t, d), d);
         }},
        {"AgeFromDateText", [](const char* t) { return AgeFromDateText(t); }},
    };
    // Per reader, in the order above: the day read ("" none), or for the age reader the age.
    const struct {
        const char* text;
        const char* read[7];
    } rows[] = {
        {"2027/13/5", {"", "", "", "", "", "", ""}},
        {"2026/12/0", {"", "", "", "", "", "", ""}},
        {"R9.2.30", {"", "", "", "", "", "", ""}},
        {"令和9年2月30日", {"", "", "", "", "", "", ""}},
        {"2019年2月29日(金)", {"", "", "", "", "", "", ""}},
        {"'89/1/1", {"1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", ""}},
        {"'89年1月1日", {"1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", "1989-01-01", "37"}},
        // ParseDateToCDate gives year 0 for an empty text, which its callers take as no date.
        {"", {"", "", "", "0000-01-01", "", "", ""}},
        {"２０２６／１２／１", {"", "", "", "", "2026-12-01", "2026-12-01", ""}},
        {"9999/12/31", {"", "", "", "9999-12-31", "9999-12-31", "9999-12-31", ""}},
        {"2024年2月29日", {"2024-02-29", "2024-02-29", "2024-02-29", "2024-02-29", "2024-02-29", "2024-02-29", "2"}},
        // A month alone is its first day wherever it was read so.
        {"2026年6月", {"2026-06-01", "2026-06-01", "2026-06-01", "2026-06-01", "", "2026-06-01", ""}},
    };
    for (const auto& row : rows) {
        for (size_t r = 0; r < std::size(readers); ++r) {
            SCOPED_TRACE(std::string(readers[r].name) + " " + row.text);
            CMessageBoxDriver::Instance().Reset();
            EXPECT_EQ(readers[r].read(row.text), CString(row.read[r]));
        }
    }
    CMessageBoxDriver::Instance().Reset();
}
