// Moments (64-bit seconds since 1970 UTC) and spans. Breaking a moment down into a calendar date
// uses Japan time (Asia/Tokyo) whatever the machine's zone; a moment before 1970 or after the year
// 3000 cannot be broken down and the field accessors then return 0.
#pragma once

#include <ctime>
#include <functional>

#include "core/AfxTypes.h"
#include "core/String.h"

typedef int64_t __time64_t;

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(LONGLONG seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((LONGLONG)days * 24 * 3600) + (LONGLONG)hours * 3600 + (LONGLONG)minutes * 60 + seconds) {}
    LONGLONG GetDays() const { return m_span / (24 * 3600); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
    LONGLONG GetTotalSeconds() const { return m_span; }
    LONG GetSeconds() const { return (LONG)(m_span - GetTotalMinutes() * 60); }
    LONGLONG GetTimeSpan() const { return m_span; }
    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_span + o.m_span); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_span - o.m_span); }
    bool operator==(CTimeSpan o) const { return m_span == o.m_span; }
    bool operator!=(CTimeSpan o) const { return m_span != o.m_span; }
    bool operator<(CTimeSpan o) const { return m_span < o.m_span; }
    bool operator>(CTimeSpan o) const { return m_span > o.m_span; }
    bool operator<=(CTimeSpan o) const { return m_span <= o.m_span; }
    bool operator>=(CTimeSpan o) const { return m_span >= o.m_span; }

private:
    LONGLONG m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(__time64_t t) : m_time(t) {}
    // Local (Japan) calendar time. Fields out of range are normalised as mktime does; a year before
    // 1900 gives the moment -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);

    static CTime GetCurrentTime();
    __time64_t GetTime() const { return m_time; }

    // Breaks the moment down in Japan time; returns nullptr when it cannot (before 1970, after 3000).
    struct tm* GetLocalTm(struct tm* out) const;
    struct tm* GetGmtTm(struct tm* out) const;
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
    // strftime-style format in Japan time; the empty text when the moment cannot be broken down.
    CString Format(const char* fmt) const;

    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
    CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
    CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
    CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
    bool operator==(CTime o) const { return m_time == o.m_time; }
    bool operator!=(CTime o) const { return m_time != o.m_time; }
    bool operator<(CTime o) const { return m_time < o.m_time; }
    bool operator>(CTime o) const { return m_time > o.m_time; }
    bool operator<=(CTime o) const { return m_time <= o.m_time; }
    bool operator>=(CTime o) const { return m_time >= o.m_time; }

private:
    __time64_t m_time = 0;
};

// The program's clock and sleep; tests replace them.
namespace SystemClock {
__time64_t Now();
// Milliseconds since an arbitrary start (GetTickCount).
uint64_t TickCount();
void Sleep(unsigned milliseconds);
// Test hooks: pass an empty function to restore the real clock / sleep.
void SetNowForTest(std::function<__time64_t()> now);
void SetSleepForTest(std::function<void(unsigned)> sleep);
}  // namespace SystemClock

inline void Sleep(unsigned milliseconds) { SystemClock::Sleep(milliseconds); }
inline DWORD GetTickCount() { return (DWORD)SystemClock::TickCount(); }

// Local (Japan) calendar fields <-> moment, shared by CTime and callers that need them.
bool JapanBreakDown(__time64_t t, struct tm* out);
__time64_t JapanMakeTime(int year, int month, int day, int hour, int minute, int second);
