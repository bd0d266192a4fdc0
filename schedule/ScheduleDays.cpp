#include "schedule/ScheduleDays.h"

#include <limits>

namespace {
constexpr int64_t kJapanOffset = 9 * 3600;
constexpr int64_t kDay = 86400;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// A moment as whole UTC days and the seconds into the day. Item times come from shared files and
// may be any 64-bit value: nothing is added to the moment itself, so none of them overflows.
void SplitDays(__time64_t t, int64_t& days, int64_t& seconds) {
    days = t / kDay;
    seconds = t % kDay;
    if (seconds < 0) {
        seconds += kDay;
        --days;
    }
}
}  // namespace

int64_t LocalDayOf(__time64_t t) {
    int64_t days, seconds;
    SplitDays(t, days, seconds);
    return days + (seconds + kJapanOffset >= kDay ? 1 : 0);
}

__time64_t MidnightOf(int64_t day) {
    // The day before plus the part of a day Japan is not ahead: the last day a moment can fall on
    // still has its midnight. Days beyond every moment stop at the ends of the range.
    int64_t before;
    if (day == std::numeric_limits<int64_t>::min() || __builtin_mul_overflow(day - 1, kDay, &before))
        return day < 0 ? std::numeric_limits<__time64_t>::min() : std::numeric_limits<__time64_t>::max();
    __time64_t midnight;
    if (__builtin_add_overflow(before, kDay - kJapanOffset, &midnight)) return std::numeric_limits<__time64_t>::max();
    return midnight;
}

__time64_t AtMinuteOfDay(int64_t day, int minute) {
    __time64_t t;
    if (__builtin_add_overflow(MidnightOf(day), (__time64_t)minute * 60, &t)) return std::numeric_limits<__time64_t>::max();
    return t;
}

int MinuteOfDay(__time64_t t) {
    int64_t days, seconds;
    SplitDays(t, days, seconds);
    return (int)((seconds + kJapanOffset) % kDay / 60);
}

CYmd YmdOf(int64_t z) {
    // Days to the civil date (proleptic Gregorian).
    CYmd r;
    r.weekday = (int)((z % 7 + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    r.day = (int)(doy - (153 * mp + 2) / 5 + 1);
    r.month = (int)(mp < 10 ? mp + 3 : mp - 9);
    r.year = (int)(yoe + era * 400 + (r.month <= 2 ? 1 : 0));
    return r;
}

int64_t DayOfYmd(int year, int month, int day) {
    int64_t y = year - (month <= 2 ? 1 : 0);
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int WeekOfMonth(int64_t day) { return (YmdOf(day).day - 1) / 7 + 1; }

int64_t NthWeekdayOfMonth(int year, int month, int n, int weekday) {
    if (n < 1 || n > 5 || weekday < 0 || weekday > 6) return -1;
    const int64_t first = DayOfYmd(year, month, 1);
    const int shift = (weekday - YmdOf(first).weekday + 7) % 7;
    const int64_t day = first + shift + 7 * (n - 1);
    return YmdOf(day).month == month ? day : -1;
}
