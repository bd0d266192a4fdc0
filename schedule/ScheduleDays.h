// Calendar arithmetic of the schedule in Japan time, on whole day numbers (days since 1970-01-01
// local): the calendar and the alarm scan compare thousands of items per day, so they work on
// numbers instead of breaking every moment down.
#pragma once

#include <cstdint>

#include "core/Time.h"

struct CYmd {
    int year = 0, month = 0, day = 0;
    int weekday = 0;  // 0 Sunday .. 6 Saturday
};

int64_t LocalDayOf(__time64_t t);
__time64_t MidnightOf(int64_t day);
CYmd YmdOf(int64_t day);
int64_t DayOfYmd(int year, int month, int day);
// The moment of a minute (0..1439) of a day; the last moment there is when the day's end lies beyond it.
__time64_t AtMinuteOfDay(int64_t day, int minute);
// Minutes since local midnight.
int MinuteOfDay(__time64_t t);
// The week of the month (1..5) a day falls in: days 1-7 the first, 8-14 the second ...
int WeekOfMonth(int64_t day);
// The n-th (1..5) given weekday of a month; -1 when that month has none.
int64_t NthWeekdayOfMonth(int year, int month, int n, int weekday);
