#include "core/Time.h"
#include "core/TickCountForTest.h"

#include <locale.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Japan has kept UTC+9 without daylight saving since 1952; moments before 1970 are not broken
// down at all, so a fixed offset is exact for every moment that is.
const __time64_t kJapanOffset = 9 * 3600;
// 3000-12-31 23:59:59 UTC, the last moment the calendar functions accept.
const __time64_t kMaxTime = 32535215999LL;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    int64_t era = FloorDiv(y, 400);
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    int64_t era = FloorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = (int)(doy - (153 * mp + 2) / 5 + 1);
    m = (int)(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2) ++y;
}

bool BreakDown(__time64_t t, __time64_t offset, const char* zone, struct tm* out) {
    if (!out || t < 0 || t > kMaxTime) return false;
    __time64_t local = t + offset;
    int64_t days = FloorDiv(local, 86400);
    int64_t secs = local - days * 86400;
    int64_t y;
    int m, d;
    CivilFromDays(days, y, m, d);
    std::memset(out, 0, sizeof(*out));
    out->tm_year = (int)(y - 1900);
    out->tm_mon = m - 1;
    out->tm_mday = d;
    out->tm_hour = (int)(secs / 3600);
    out->tm_min = (int)(secs / 60 % 60);
    out->tm_sec = (int)(secs % 60);
    out->tm_wday = (int)((days % 7 + 11) % 7);  // 1970-01-01 was a Thursday
    out->tm_yday = (int)(days - DaysFromCivil(y, 1, 1));
    out->tm_isdst = 0;
    out->tm_gmtoff = (long)offset;
    out->tm_zone = zone;
    return true;
}

locale_t CLocale() {
    // Month and weekday names stay in the C locale whatever the desktop sets.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

struct ClockHooks {
    std::mutex mutex;
    std::function<__time64_t()> now;
    std::function<void(unsigned)> sleep;
    std::function<uint64_t()> tick;
    // Whether `tick` is set, read without the lock: the real tick count is asked for often (every
    // report of a long export) and must not copy a function under a lock each time.
    std::atomic<bool> tickSet{false};
    std::atomic<uint64_t> sleptForTest{0};  // milliseconds the replaced sleep skipped, added to the tick count
};

ClockHooks& Hooks() {
    static ClockHooks hooks;
    return hooks;
}

}  // namespace

bool JapanBreakDown(__time64_t t, struct tm* out) { return BreakDown(t, kJapanOffset, "JST", out); }

__time64_t JapanMakeTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1900) return -1;
    // Out-of-range fields carry over as mktime does.
    int64_t m0 = (int64_t)month - 1;
    int64_t y = year + FloorDiv(m0, 12);
    int mon = (int)(m0 - FloorDiv(m0, 12) * 12) + 1;
    int64_t days = DaysFromCivil(y, mon, 1) + (int64_t)day - 1;
    return days * 86400 + (int64_t)hour * 3600 + (int64_t)minute * 60 + second - kJapanOffset;
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int /*dst*/)
    : m_time(JapanMakeTime(year, month, day, hour, minute, second)) {}

CTime CTime::GetCurrentTime() { return CTime(SystemClock::Now()); }

struct tm* CTime::GetLocalTm(struct tm* out) const { return JapanBreakDown(m_time, out) ? out : nullptr; }

struct tm* CTime::GetGmtTm(struct tm* out) const { return BreakDown(m_time, 0, "GMT", out) ? out : nullptr; }

namespace {
// One field of the Japan-time breakdown plus add; 0 for a moment that cannot be broken down.
int LocalField(const CTime& t, int tm::*field, int add) {
    struct tm parts;
    return t.GetLocalTm(&parts) ? parts.*field + add : 0;
}
}  // namespace

int CTime::GetYear() const { return LocalField(*this, &tm::tm_year, 1900); }
int CTime::GetMonth() const { return LocalField(*this, &tm::tm_mon, 1); }
int CTime::GetDay() const { return LocalField(*this, &tm::tm_mday, 0); }
int CTime::GetHour() const { return LocalField(*this, &tm::tm_hour, 0); }
int CTime::GetMinute() const { return LocalField(*this, &tm::tm_min, 0); }
int CTime::GetSecond() const { return LocalField(*this, &tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return LocalField(*this, &tm::tm_wday, 1); }

CString CTime::Format(const char* fmt) const {
    struct tm t;
    if (!fmt || !*fmt || !GetLocalTm(&t)) return CString();
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::vector<char> buf(size);
        size_t n = strftime_l(buf.data(), size, fmt, &t, CLocale());
        if (n > 0) return CString(buf.data(), (int)n);
    }
    return CString();  // the result was empty or too long
}

namespace SystemClock {

__time64_t Now() {
    std::function<__time64_t()> now;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        now = Hooks().now;
    }
    return now ? now() : (__time64_t)time(nullptr);
}

uint64_t TickCount() {
    ClockHooks& hooks = Hooks();
    if (hooks.tickSet.load(std::memory_order_acquire)) {
        uint64_t skipped;
        std::function<uint64_t()> tick;
        {
            std::lock_guard<std::mutex> lock(hooks.mutex);
            skipped = hooks.sleptForTest.load(std::memory_order_relaxed);
            tick = hooks.tick;
        }
        if (tick) return tick() + skipped;  // else restored since the flag was read
    }
    const uint64_t skipped = hooks.sleptForTest.load(std::memory_order_acquire);
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return (uint64_t)std::chrono::duration_cast<std::chrono::milliseconds>(since).count() + skipped;
}

void Sleep(unsigned milliseconds) {
    std::function<void(unsigned)> sleep;
    {
        std::lock_guard<std::mutex> lock(Hooks().mutex);
        sleep = Hooks().sleep;
        // A loop that waits for the tick count to move must still end when tests skip the sleep.
        if (sleep) Hooks().sleptForTest.fetch_add(milliseconds, std::memory_order_acq_rel);
    }
    if (sleep) {
        sleep(milliseconds);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

void SetNowForTest(std::function<__time64_t()> now) {
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().now = std::move(now);
}

void SetSleepForTest(std::function<void(unsigned)> sleep) {
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    Hooks().sleep = std::move(sleep);
}

void SetTickCountForTest(std::function<uint64_t()> tick) {
    std::lock_guard<std::mutex> lock(Hooks().mutex);
    const bool set = (bool)tick;
    Hooks().tick = std::move(tick);
    Hooks().tickSet.store(set, std::memory_order_release);
}

}  // namespace SystemClock
