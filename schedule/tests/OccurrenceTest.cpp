#include <gtest/gtest.h>

#include <limits>

#include "schedule/Alarms.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"

namespace {
std::vector<CString> TitlesOn(CScheduleStore& store, int y, int m, int d) {
    std::vector<CString> titles;
    for (CScheduleItem* item : CollectDayItems(store, At(y, m, d))) {
        CString t;
        t.Format("%s%s %02d:%02d", (const char*)item->m_strTitle, item->IsOccurrence() ? "*" : "",
                 MinuteOfDay(item->m_tStart) / 60, MinuteOfDay(item->m_tStart) % 60);
        titles.push_back(t);
    }
    return titles;
}

bool Has(CScheduleStore& store, const char* title, int y, int m, int d) {
    for (CScheduleItem* item : CollectDayItems(store, At(y, m, d)))
        if (item->m_strTitle == title) return true;
    return false;
}
}  // namespace

TEST(ScheduleDays, CivilDatesAndNthWeekdays) {
    for (int64_t day : {DayOfYmd(1970, 1, 1), DayOfYmd(2024, 2, 29), DayOfYmd(2000, 12, 31)}) {
        const CYmd ymd = YmdOf(day);
        EXPECT_EQ(DayOfYmd(ymd.year, ymd.month, ymd.day), day);
    }
    EXPECT_EQ(YmdOf(DayOfYmd(2024, 3, 1)).weekday, 5);  // a Friday
    EXPECT_EQ(LocalDayOf(At(2024, 3, 1, 23, 59)), DayOfYmd(2024, 3, 1));
    EXPECT_EQ(LocalDayOf(At(2024, 3, 1, 0, 0)), DayOfYmd(2024, 3, 1));
    EXPECT_EQ(NthWeekdayOfMonth(2024, 3, 1, 2), DayOfYmd(2024, 3, 5));  // first Tuesday
    EXPECT_EQ(NthWeekdayOfMonth(2024, 3, 5, 0), DayOfYmd(2024, 3, 31)); // fifth Sunday
    EXPECT_EQ(NthWeekdayOfMonth(2024, 2, 5, 0), -1);                    // February has four
}

TEST(ScheduleDays, MomentsAtTheEndsOfTheRangeKeepTheirDayAndMinute) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t t;
        int64_t day;
        int minute;
    } cases[] = {
        {kMax, kMax / 86400 + 1, 30},          // 55807 s into its UTC day, past midnight in Japan
        {kMax - 55807 - 32401, kMax / 86400 - 1, 1439},
        {kMin, kMin / 86400 - 1, 1049},        // 30592 s into its UTC day
        {kMin + 1, kMin / 86400 - 1, 1049},
        {At(2024, 3, 1, 23, 59), DayOfYmd(2024, 3, 1), 1439},
        {-1, 0, 539},                          // 1970-01-01 08:59:59 in Japan
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocalDayOf(c.t), c.day) << c.t;
        EXPECT_EQ(MinuteOfDay(c.t), c.minute) << c.t;
        const __time64_t midnight = MidnightOf(LocalDayOf(c.t));
        EXPECT_LE(midnight, c.t) << c.t;
        EXPECT_EQ(LocalDayOf(midnight), c.day) << c.t;
    }
    // Days past every moment stop at the ends of the range.
    EXPECT_EQ(MidnightOf(kMax / 86400 + 2), kMax);
    EXPECT_EQ(MidnightOf(kMin / 86400 - 2), kMin);
    EXPECT_EQ(MidnightOf(kMin), kMin);

    // A file's items at the ends of the range are listed and scanned like any other.
    CScheduleStore store;
    store.Append(MakeItem(1, "far", kMax, kMax, 0, 1));
    store.Append(MakeItem(2, "early", kMin, kMin, 0, 1));
    store.Items()[1]->m_nAlarmLead = 60;
    const std::vector<CScheduleItem*> last = CollectDayItems(store, MidnightOf(LocalDayOf(kMax)));
    ASSERT_EQ(last.size(), 2u);  // the far item and the early series' occurrence, held at the end
    EXPECT_EQ(last[1]->m_tStart, kMax);
    EXPECT_EQ(TitlesOn(store, 2024, 3, 1), std::vector<CString>{"early* 17:29"});
    const std::vector<CScheduleItem*> due = DueAlarms(store, At(2024, 3, 1, 16, 29));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_TRUE(due[0]->IsOccurrence());
}

TEST(Occurrences, RepeatKindsRecurOnTheirDays) {
    struct Case {
        const char* name;
        BYTE kind;
        __time64_t start;
        int y, m, d;
        bool recurs;
    } cases[] = {
        {"daily, day after", 1, At(2024, 3, 5, 10), 2024, 3, 6, true},
        {"daily, day before start", 1, At(2024, 3, 5, 10), 2024, 3, 4, false},
        {"weekly on a Wednesday", 2, At(2024, 3, 6, 10), 2024, 3, 13, true},
        {"weekly, a Thursday", 2, At(2024, 3, 6, 10), 2024, 3, 14, false},
        {"monthly 31st, April has none", 3, At(2024, 1, 31, 9), 2024, 4, 30, false},
        {"monthly 31st, March", 3, At(2024, 1, 31, 9), 2024, 3, 31, true},
        {"monthly 31st, February", 3, At(2024, 1, 31, 9), 2024, 2, 29, false},
        {"yearly 29 February, leap year", 4, At(2020, 2, 29), 2024, 2, 29, true},
        {"yearly 29 February, 1 March of a common year", 4, At(2020, 2, 29), 2023, 3, 1, false},
        {"n-th weekday: second Tuesday", 5, At(2024, 1, 9, 10), 2024, 3, 12, true},
        {"n-th weekday: first Tuesday is not the second", 5, At(2024, 1, 9, 10), 2024, 3, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScheduleItem item;
        item.m_tStart = item.m_tEnd = c.start;
        item.m_nRepeat = c.kind;
        item.m_nRepeatWeekday = 2;
        EXPECT_EQ(RecursOnDay(item, DayOfYmd(c.y, c.m, c.d)), c.recurs);
    }
}

TEST(Occurrences, FifthWeekdayMonthsWithoutOneHaveNone) {
    CScheduleItem item;
    item.m_tStart = At(2024, 1, 29, 10);  // the fifth Monday of January
    item.m_nRepeat = 5;
    item.m_nRepeatWeekday = 1;
    item.m_nReserved1 = 0;  // read as the start day's own week
    EXPECT_EQ(item.NthWeek(), 5);
    EXPECT_FALSE(RecursOnDay(item, DayOfYmd(2024, 2, 26)));  // the fourth Monday
    EXPECT_TRUE(RecursOnDay(item, DayOfYmd(2024, 4, 29)));
}

TEST(Occurrences, CollectionMakesEachOccurrenceOnceAndHonoursRepeatEnd) {
    CScheduleStore store;
    CScheduleItem* daily = MakeItem(1, "朝会", At(2024, 3, 5, 10), At(2024, 3, 5, 11), 0, 1);
    daily->m_tRepeatEnd = At(2024, 3, 20, 10);
    daily->m_nVersion = 2;
    store.Append(daily);
    store.Append(MakeItem(2, "late", At(2024, 3, 6, 15), At(2024, 3, 6, 16)));
    EXPECT_TRUE(TitlesOn(store, 2024, 3, 4).empty());
    EXPECT_EQ(TitlesOn(store, 2024, 3, 5), std::vector<CString>{"朝会 10:00"});
    EXPECT_EQ(TitlesOn(store, 2024, 3, 6), (std::vector<CString>{"朝会* 10:00", "late 15:00"}));
    const size_t after = store.Items().size();
    TitlesOn(store, 2024, 3, 6);
    EXPECT_EQ(store.Items().size(), after);
    EXPECT_TRUE(Has(store, "朝会", 2024, 3, 19));
    EXPECT_FALSE(Has(store, "朝会", 2024, 3, 20));
    EXPECT_FALSE(Has(store, "朝会", 2024, 3, 21));
}

TEST(Occurrences, AnEditedOccurrenceSplitsTheSeries) {
    CScheduleStore store;
    store.Append(MakeItem(1, "daily", At(2024, 3, 1, 9), At(2024, 3, 1, 10), 0, 1));
    CScheduleItem* edited = MakeItem(2, "moved", At(2024, 3, 10, 8), At(2024, 3, 10, 9), 0, 1);
    edited->m_nSourceID = 1;
    store.Append(edited);
    EXPECT_TRUE(Has(store, "daily", 2024, 3, 9));
    EXPECT_EQ(TitlesOn(store, 2024, 3, 10), std::vector<CString>{"moved 08:00"});
    EXPECT_FALSE(Has(store, "daily", 2024, 3, 11));
    EXPECT_TRUE(Has(store, "moved", 2024, 3, 11));
}

TEST(Occurrences, SharedSeriesOccurrencesAreNeverSaved) {
    CScheduleStore store;
    store.Append(MakeItem(1, "s", At(2024, 3, 1, 9), At(2024, 3, 1, 9), CScheduleItem::flagShared, 1));
    auto day = CollectDayItems(store, At(2024, 3, 2));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0]->m_dwFlags, (DWORD)(CScheduleItem::flagShared | CScheduleItem::flagOccurrence));
    EXPECT_EQ(day[0]->m_nSourceID, 1);
    std::vector<BYTE> image = CScheduleStore::FileImage(store.Items(), true);
    EXPECT_EQ(image[0], 1);  // only the series itself
}
