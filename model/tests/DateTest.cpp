/*
 * Checks CDate's calendar arithmetic, Japanese holiday rules and byte form, and CMoney's byte
 * form, against fixed tables or a separate calculation. HolidaysOf walks a year through AddDays
 * and IsHoliday, so the whole-year lists also rely on the day stepping that the first test proves
 * against Zeller. Store and Load pass records through an in-memory archive. One test replaces the
 * shared SystemClock and has to undo that before it ends.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/File.h"
#include "core/Time.h"
#include "model/Date.h"
#include "model/Money.h"
#include "model/tests/RecordIo.h"

using recio::Load;
using recio::Store;

namespace {

// Weekday by Zeller's congruence (0 Sunday), independent of the day number.
int Zeller(int y, int m, int d) {
    // The formula counts January and February as months 13 and 14 of the year before, so a leap
    // day comes last in its year.
    if (m < 3) {
        m += 12;
        --y;
    }
    // Here 0 is Saturday, and the return line shifts it to make Sunday 0. For 2019-05-01 the sum
    // is 1 + 15 + 19 + 4 + 5 + 100 = 144, h is 4 and the result is 3, a Wednesday.
    int h = (d + 13 * (m + 1) / 5 + y % 100 + y % 100 / 4 + y / 100 / 4 + 5 * (y / 100)) % 7;
    return (h + 6) % 7;
}

// Keys are month * 100 + day, so November 3 becomes 1103. The loop ends only when AddDays carries
// d into another year.
std::set<int> HolidaysOf(int year) {
    std::set<int> out;
    for (CDate d(year, 1, 1); d.GetYear() == year; d = d.AddDays(1))
        if (d.IsHoliday()) out.insert(d.GetMonth() * 100 + d.GetDay());
    return out;
}

}  // namespace

TEST(DateTest, DayNumbersAndWeekdaysAgreeWithIndependentCalendar) {
    EXPECT_EQ(CDate(1601, 1, 1).GetDayNumber(), 1);
    EXPECT_EQ(CDate(2019, 5, 1).GetWeekday(), 3);
    // Walk 1900..2100 one day at a time: numbers step by one and weekdays match Zeller.
    CDate d(1900, 1, 1);
    int n = d.GetDayNumber();
    // The range takes in 1900 and 2100, which have no leap day, and 2000, which has one. ASSERT
    // stops at the first wrong day instead of repeating the failure for the days after it.
    while (d.GetYear() <= 2100) {
        ASSERT_EQ(d.GetDayNumber(), n) << d.GetYear() << "-" << d.GetMonth() << "-" << d.GetDay();
        ASSERT_EQ(d.GetWeekday(), Zeller(d.GetYear(), d.GetMonth(), d.GetDay()));
        CDate next = d.AddDays(1);
        ASSERT_TRUE(next.GetPreviousDay().IsEqual(d));
        d = next;
        ++n;
    }
}

TEST(DateTest, DaysInMonth) {
    struct {
        int y, m, expected;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {2024, 2, 29}, {2023, 2, 28},
                 {2023, 4, 30}, {2023, 12, 31}, {0, 0, 0},     {2023, 13, 0}};
    for (auto& c : cases) EXPECT_EQ(CDate(c.y, c.m, 1).GetDaysInMonth(), c.expected) << c.y << "/" << c.m;
}

TEST(DateTest, MonthArithmetic) {
    CDate r = CDate(2019, 12, 25).AddDays(14);
    EXPECT_TRUE(r.IsEqual(CDate(2020, 1, 8)));
    EXPECT_TRUE(CDate(2019, 12, 25).AddDays(0).IsEqual(CDate(2019, 12, 25)));
    EXPECT_TRUE(CDate(2019, 1, 1).AddDays(365 + 366).IsEqual(CDate(2021, 1, 1)));
    EXPECT_TRUE(CDate(2020, 3, 1).GetPreviousDay().IsEqual(CDate(2020, 2, 29)));
    EXPECT_TRUE(CDate(2019, 1, 1).GetPreviousDay().IsEqual(CDate(2018, 12, 31)));

    // AddOneMonth changes the date itself as well as returning one, which is why c is checked
    // after a call whose result is dropped. A day missing from the next month is cut to that
    // month's last day.
    CDate a(2019, 1, 31);
    EXPECT_TRUE(a.AddOneMonth().IsEqual(CDate(2019, 2, 28)));
    CDate b(2020, 1, 31);
    EXPECT_TRUE(b.AddOneMonth().IsEqual(CDate(2020, 2, 29)));
    CDate c(2019, 12, 15);
    c.AddOneMonth();
    EXPECT_TRUE(c.IsEqual(CDate(2020, 1, 15)));

    // The operand is never changed and an empty date stays put instead of looping.
    CDate e;
    EXPECT_TRUE(e.AddDays(10).IsEmpty());
    EXPECT_TRUE(e.GetPreviousDay().IsEmpty());
}

TEST(DateTest, CompareCopyAndVersion) {
    CDate x(2020, 5, 1), y(2020, 5, 1);
    EXPECT_FALSE(x.IsBefore(y));
    EXPECT_TRUE(CDate(2020, 4, 30).IsBefore(x));
    EXPECT_TRUE(CDate(2019, 12, 31).IsBefore(x));
    EXPECT_FALSE(CDate(2020, 5, 2).IsBefore(x));
    // The version takes no part in IsEqual. The copy constructor starts again at version 1 while
    // CopyFrom carries the 7 across, so the two are not interchangeable.
    y.version = 7;
    EXPECT_TRUE(x.IsEqual(y));
    CDate copy(y);
    EXPECT_EQ(copy.version, 1);
    CDate assigned;
    assigned.CopyFrom(y);
    EXPECT_EQ(assigned.version, 7);
}

// A second Monday falls on day 8 to 14 and a third on day 15 to 21; July 15, 2019 and September
// 21, 2026 are the two ends of the latter range.
TEST(DateTest, NthMonday) {
    EXPECT_TRUE(CDate(2000, 1, 10).IsSecondMonday());
    EXPECT_FALSE(CDate(2000, 1, 17).IsSecondMonday());
    EXPECT_TRUE(CDate(2000, 1, 17).IsThirdMonday());
    EXPECT_TRUE(CDate(2019, 7, 15).IsThirdMonday());  // month starting on a Monday
    EXPECT_TRUE(CDate(2019, 9, 16).IsThirdMonday());  // month starting on a Sunday
    EXPECT_TRUE(CDate(2026, 9, 21).IsThirdMonday());
}

TEST(DateTest, SerializedForm) {
    CDate d(2019, 5, 1);
    EXPECT_EQ(Store(d), (std::vector<BYTE>{0x01, 0xE3, 0x07, 0x05, 0x00, 0x01, 0x00}));
    // A foreign version byte and negative fields survive a round trip.
    std::vector<BYTE> odd = {0x05, 0xFF, 0xFF, 0x0D, 0x00, 0x20, 0x00};
    // Loading makes no range check: month 13 and day 32 in these bytes also come back unchanged.
    CDate r;
    Load(r, odd);
    EXPECT_EQ(r.version, 5);
    EXPECT_EQ(r.GetYear(), -1);
    EXPECT_EQ(Store(r), odd);
    std::vector<BYTE> cut = {0x01, 0xE3, 0x07, 0x05};
    try {
        Load(r, cut);
        FAIL() << "no error on a cut date";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(DateTest, SetTodayUsesJapanTime) {
    // 2020-02-29 15:30 UTC is already March 1 in Japan.
    SystemClock::SetNowForTest([] { return (__time64_t)1582990200; });
    CDate d;
    d.SetToday();
    // The clock override is shared state, so it is cleared before the check and cannot carry into
    // later tests.
    SystemClock::SetNowForTest({});
    EXPECT_TRUE(d.IsEqual(CDate(2020, 3, 1)));
}

TEST(DateTest, EquinoxDays) {
    EXPECT_TRUE(CDate(2015, 3, 21).IsHoliday());
    EXPECT_FALSE(CDate(2015, 3, 20).IsHoliday());
    EXPECT_TRUE(CDate(2020, 3, 20).IsHoliday());
    EXPECT_TRUE(CDate(2012, 9, 22).IsHoliday());
    EXPECT_TRUE(CDate(2020, 9, 22).IsHoliday());
    EXPECT_TRUE(CDate(2019, 9, 23).IsHoliday());
    EXPECT_FALSE(CDate(2019, 9, 22).IsHoliday());
}

// Complete holiday lists of whole years, including January 2 and 3 on which offices are closed.
TEST(DateTest, WholeYearsFollowTheHolidayLaw) {
    struct {
        int year;
        std::set<int> days;  // month * 100 + day
    } years[] = {
        {1989, {101, 102, 103, 115, 116, 211, 224, 321, 429, 503, 504, 505, 915, 923, 1010, 1103, 1123, 1223}},
        {1997, {101, 102, 103, 115, 211, 320, 429, 503, 505, 720, 721, 915, 923, 1010, 1103, 1123, 1124, 1223}},
        {2008, {101, 102, 103, 114, 211, 320, 429, 503, 504, 505, 506, 721, 915, 923, 1013, 1103, 1123, 1124, 1223}},
        {2019, {101, 102, 103, 114, 211, 321, 429, 430, 501, 502, 503, 504, 505, 506, 715, 811, 812, 916, 923,
                1014, 1022, 1103, 1104, 1123}},
        {2020, {101, 102, 103, 113, 211, 223, 224, 320, 429, 503, 504, 505, 506, 723, 724, 810, 921, 922, 1103,
                1123}},
        {2021, {101, 102, 103, 111, 211, 223, 320, 429, 503, 504, 505, 722, 723, 808, 809, 920, 923, 1103, 1123}},
        {2026, {101, 102, 103, 112, 211, 223, 320, 429, 503, 504, 505, 506, 720, 811, 921, 922, 923, 1012, 1103,
                1123}},
    };
    // Comparing whole sets catches extra holidays as well as missing ones. In 2019, for example,
    // August 11 is a Sunday, which adds 812, and 430 and 502 count because each lies between two
    // holidays.
    for (auto& y : years) EXPECT_EQ(HolidaysOf(y.year), y.days) << y.year;
}

TEST(DateTest, SingleHolidays) {
    struct {
        int y, m, d;
        bool holiday;
    } cases[] = {
        {2009, 9, 22, true},   {2015, 9, 22, true},  {2018, 12, 24, true},  {2024, 5, 6, true},
        {2025, 5, 6, true},    {2000, 1, 10, true},  {1999, 1, 15, true},   {2002, 7, 20, true},
        {2003, 7, 21, true},   {1944, 1, 1, true},   {2016, 8, 11, true},   {2019, 5, 1, true},
        {2020, 2, 24, true},   {2020, 7, 23, true},  {1959, 4, 10, true},   {1990, 11, 12, true},
        {1993, 6, 9, true},    {1973, 4, 30, true},  {1988, 5, 4, true},    {1966, 9, 15, true},
        {1967, 2, 11, true},   {1988, 4, 29, true},  {2007, 4, 29, true},
        {1943, 1, 1, false},   {1969, 5, 6, false},  {2000, 1, 15, false},  {2019, 12, 23, false},
        {1973, 2, 12, false},  {1985, 5, 4, false},  {1966, 2, 11, false},  {1995, 7, 20, false},
        {1965, 9, 15, false},  {2020, 10, 12, false}, {2021, 10, 11, false}, {2015, 8, 11, false},
        {2018, 6, 15, false},  {2019, 2, 23, false},
    };
    // Many rows sit on either side of a rule's start. April 30, 1973 is a holiday because the 29th
    // was a Sunday, but February 12 of that year is not, although the 11th was a Sunday too: the
    // substitute day came in between.
    for (auto& c : cases)
        EXPECT_EQ(CDate(c.y, c.m, c.d).IsHoliday(), c.holiday) << c.y << "-" << c.m << "-" << c.d;
    for (int d = 1; d <= 30; ++d) EXPECT_FALSE(CDate(2023, 6, d).IsHoliday());
    EXPECT_FALSE(CDate().IsHoliday());
}

// An amount is eight little-endian bytes with no version byte. 4294967296 is 2^32, so its only set
// byte is the fifth, which a 32-bit write would lose.
TEST(MoneyTest, SerializedForm) {
    struct {
        LONGLONG v;
        std::vector<BYTE> bytes;
    } cases[] = {
        {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {4294967296LL, {0, 0, 0, 0, 1, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        CMoney m(c.v);
        EXPECT_EQ(Store(m), c.bytes);
        // Starting from 123 shows that Load really overwrites the amount, even when the stored
        // value is 0.
        CMoney r(123);
        Load(r, c.bytes);
        EXPECT_EQ(r.amount, c.v);
    }
    CMoney r;
    try {
        Load(r, {1, 2, 3});
        FAIL();
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}
