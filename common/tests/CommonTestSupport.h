// Small fixtures shared by the common helper tests.
#pragma once

#include <ctime>

#include "core/String.h"
#include "core/Time.h"
#include "model/AppServices.h"

// Restores the option words that a test changes.
class OptionsGuard {
public:
    OptionsGuard() : m_saved(Snapshot()) {}
    ~OptionsGuard() {
        CAppServices& a = AppServices();
        a.flags = m_saved.flags;
        a.extFlags = m_saved.extFlags;
        a.kugiri = m_saved.kugiri;
        a.moneyFormat = m_saved.moneyFormat;
        a.dateFormat = m_saved.dateFormat;
        a.dataFolder = m_saved.dataFolder;
    }

private:
    struct Saved {
        DWORD flags, extFlags;
        CString kugiri;
        int moneyFormat, dateFormat;
        CString dataFolder;
    };
    static Saved Snapshot() {
        CAppServices& a = AppServices();
        return {a.flags, a.extFlags, a.kugiri, a.moneyFormat, a.dateFormat, a.dataFolder};
    }
    Saved m_saved;
};

// Pins the program clock to noon of a local date.
class ClockGuard {
public:
    ClockGuard(int y, int m, int d) {
        __time64_t t = JapanMakeTime(y, m, d, 12, 0, 0);
        SystemClock::SetNowForTest([t] { return t; });
    }
    ~ClockGuard() { SystemClock::SetNowForTest({}); }
};

// A moment as local "YYYY-MM-DD hh:mm:ss"; "" for the empty moment, "-" for the invalid one.
inline CString LocalText(__time64_t t) {
    if (t == 0) return CString();
    if (t == -1) return CString("-");
    struct tm tm;
    if (!JapanBreakDown(t, &tm)) return CString("?");
    CString s;
    s.Format("%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
             tm.tm_sec);
    return s;
}
