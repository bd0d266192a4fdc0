#include "schedule/ScheduleDays.h"

namespace {
constexpr int64_t kJapanOffset = 9 * 3600;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
}  // namespace

int64_t LocalDayOf(__time64_t t) { return FloorDiv(t + kJapanOffset, 86400); }

__time64_t MidnightOf(int64_t day) { return day * 86400 - kJapanOffset; }

int MinuteOfDay(__time64_t t) { return (int)((t + kJapanOffset - LocalDayOf(t) * 86400) / 60); }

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
