// Moments broken down in Japan time whatever the machine's zone, the range that breaks down,
// calendar fields to moments, formatting, and the replaceable clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "core/TickCountForTest.h"
#include "core/Time.h"

namespace {

struct Fields {
    __time64_t t;
    int y, mo, d, h, mi, s, dow;
};

const Fields kMoments[] = {
    {0, 1970, 1, 1, 9, 0, 0, 5},                    // Thursday
    {54000, 1970, 1, 2, 0, 0, 0, 6},                // the Japan date turns at 15:00 UTC
    {1700000000, 2023, 11, 15, 7, 13, 20, 4},       // Wednesday
    {1709218799, 2024, 2, 29, 23, 59, 59, 5},       // leap day
    {4102412400, 2100, 1, 1, 0, 0, 0, 6},           // beyond 32 bits
    {32535215999LL, 3001, 1, 1, 8, 59, 59, 5},      // the last moment that breaks down
};

void ExpectFields(const Fields& f) {
    CTime t(f.t);
    EXPECT_EQ(f.y, t.GetYear());
    EXPECT_EQ(f.mo, t.GetMonth());
    EXPECT_EQ(f.d, t.GetDay());
    EXPECT_EQ(f.h, t.GetHour());
    EXPECT_EQ(f.mi, t.GetMinute());
    EXPECT_EQ(f.s, t.GetSecond());
    EXPECT_EQ(f.dow, t.GetDayOfWeek());
    EXPECT_EQ(f.t, CTime(f.y, f.mo, f.d, f.h, f.mi, f.s).GetTime()) << "round trip";
}

TEST(TimeTest, BreaksDownInJapanTimeAndBack) {
    for (const Fields& f : kMoments) {
        SCOPED_TRACE(f.t);
        ExpectFields(f);
    }
}

TEST(TimeTest, MachineZoneDoesNotMatter) {
    std::string old = getenv("TZ") ? getenv("TZ") : "";
    for (const char* zone : {"UTC", "America/New_York", "Europe/London"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        for (const Fields& f : kMoments) ExpectFields(f);
    }
    setenv("TZ", old.c_str(), 1);
    tzset();
}

TEST(TimeTest, MomentsOutsideTheRangeDoNotBreakDown) {
    for (__time64_t t : {(__time64_t)-1, (__time64_t)-86400 * 365, (__time64_t)32535216000LL}) {
        SCOPED_TRACE(t);
        CTime m(t);
        struct tm tm;
        EXPECT_EQ(nullptr, m.GetLocalTm(&tm));
        EXPECT_EQ(nullptr, m.GetGmtTm(&tm));
        EXPECT_FALSE(JapanBreakDown(t, &tm));
        EXPECT_EQ(0, m.GetYear());
        EXPECT_EQ(0, m.GetMonth());
        EXPECT_EQ(0, m.GetDay());
        EXPECT_EQ(0, m.GetDayOfWeek());
        EXPECT_EQ(CString(), m.Format("%Y/%m/%d"));
    }
}

TEST(TimeTest, CalendarFieldsCarryOverAsMktimeDoes) {
    const std::pair<CTime, CTime> same[] = {
        {CTime(2024, 13, 1, 0, 0, 0), CTime(2025, 1, 1, 0, 0, 0)},
        {CTime(2024, 3, 0, 12, 0, 0), CTime(2024, 2, 29, 12, 0, 0)},
        {CTime(2023, 1, 1, 24, 0, 0), CTime(2023, 1, 2, 0, 0, 0)},
        {CTime(2023, 1, 1, 0, -1, 0), CTime(2022, 12, 31, 23, 59, 0)},
        {CTime(2023, 0, 1, 0, 0, 0), CTime(2022, 12, 1, 0, 0, 0)},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(b.GetTime(), a.GetTime());
    EXPECT_EQ(-1, CTime(1899, 12, 31, 0, 0, 0).GetTime());
    EXPECT_EQ(-32400, JapanMakeTime(1970, 1, 1, 0, 0, 0));
}

TEST(TimeTest, FormatUsesJapanTimeAndTheCLocale) {
    CTime t(2023, 11, 15, 7, 13, 20);
    EXPECT_EQ(CString("2023/11/15 07:13:20"), t.Format("%Y/%m/%d %H:%M:%S"));
    EXPECT_EQ(CString("Wed Nov +0900 JST"), t.Format("%a %b %z %Z"));
    EXPECT_EQ(CString(), t.Format(""));
    // Code page 932 text around the codes passes through untouched.
    EXPECT_EQ(CodePage::FromUtf8(u8"2023年11月15日（表）"), t.Format(CodePage::FromUtf8(u8"%Y年%m月%d日（表）")));
    struct tm g;
    ASSERT_NE(nullptr, t.GetGmtTm(&g));
    EXPECT_EQ(22, g.tm_hour);
    EXPECT_EQ(14, g.tm_mday);
}

TEST(TimeTest, SpansSplitIntoFields) {
    CTimeSpan s = CTime(2024, 3, 1, 12, 30, 15) - CTime(2024, 2, 28, 10, 0, 0);
    EXPECT_EQ(2, s.GetDays());
    EXPECT_EQ(2, s.GetHours());
    EXPECT_EQ(30, s.GetMinutes());
    EXPECT_EQ(15, s.GetSeconds());
}

TEST(SystemClockTest, TestsReplaceNowAndSleep) {
    SystemClock::SetNowForTest([] { return (__time64_t)1700000000; });
    EXPECT_EQ(1700000000, CTime::GetCurrentTime().GetTime());
    std::vector<unsigned> slept;
    SystemClock::SetSleepForTest([&](unsigned ms) { slept.push_back(ms); });
    uint64_t before = SystemClock::TickCount();
    Sleep(3000);
    EXPECT_GE(SystemClock::TickCount() - before, 3000u) << "a wait loop on the tick count must end";
    EXPECT_EQ(std::vector<unsigned>{3000}, slept);
    SystemClock::SetNowForTest({});
    SystemClock::SetSleepForTest({});
    EXPECT_GT(CTime::GetCurrentTime().GetTime(), 1700000000);
}

TEST(SystemClockTest, TestsReplaceTheTickCountAndPutItBack) {
    uint64_t tick = 5;
    SystemClock::SetTickCountForTest([&tick] { return tick; });
    const uint64_t skipped = SystemClock::TickCount() - 5;  // what earlier replaced sleeps skipped
    tick = 12345;
    EXPECT_EQ(12345u + skipped, SystemClock::TickCount());
    SystemClock::SetSleepForTest([](unsigned) {});
    Sleep(700);
    EXPECT_EQ(12345u + skipped + 700u, SystemClock::TickCount()) << "a skipped sleep still moves the count";
    SystemClock::SetSleepForTest({});
    SystemClock::SetTickCountForTest({});
    const auto steadyMs = [] {
        return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    const uint64_t before = steadyMs();
    const uint64_t real = SystemClock::TickCount();
    EXPECT_GE(real, before + skipped + 700u) << "the real count again, with what the sleeps skipped";
    EXPECT_LE(real, steadyMs() + skipped + 700u);
}

}  // namespace
