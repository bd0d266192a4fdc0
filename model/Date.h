// CDate: a calendar date (year, month, day) with day numbers, weekdays and the Japanese
// public-holiday test. 7 bytes on disk: version byte, int16 year, month, day.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"

class CDate : public CObject {
    DECLARE_SERIAL(CDate)
public:
    CDate() = default;
    CDate(int year, int month, int day) : year((short)year), month((short)month), day((short)day) {}
    // A copy always carries version 1.
    CDate(const CDate& o) : CObject(), year(o.year), month(o.month), day(o.day) {}
    CDate& operator=(const CDate& o) {
        CopyFrom(o);
        return *this;
    }
    ~CDate() override = default;

    void CopyFrom(const CDate& o) {
        version = o.version;
        year = o.year;
        month = o.month;
        day = o.day;
    }
    void Serialize(CArchive& ar) override;

    int GetYear() const { return year; }
    int GetMonth() const { return month; }
    int GetDay() const { return day; }
    bool IsEmpty() const { return year == 0 && month == 0 && day == 0; }

    int GetDaysInMonth() const;
    // 1 for 1601-01-01; weekday = number % 7 (0 Sunday).
    int GetDayNumber() const;
    int GetWeekday() const { return GetDayNumber() % 7; }
    bool IsSecondMonday() const;
    bool IsThirdMonday() const;
    bool IsHoliday() const;
    // The date n (>= 0) days later; this date is unchanged.
    CDate AddDays(int n) const;
    CDate GetPreviousDay() const;
    // Same day of the next month, clamped to its length; changes this date.
    CDate& AddOneMonth();
    // Today's date in Japan time from the program clock; a field that cannot be had is 0.
    void SetToday();
    bool IsBefore(const CDate& o) const;
    bool IsEqual(const CDate& o) const { return year == o.year && month == o.month && day == o.day; }

    BYTE version = 1;
    short year = 0;
    short month = 0;
    short day = 0;
};

// The year a two-digit year names when read in thisYear: the one with those digits from 89 years
// before thisYear to 10 after it, which holds the birth dates and the deadlines a box shows.
int TwoDigitYearIn(int twoDigits, int thisYear);
// A stored date text opening with a two-digit year ("'37/01/05", "' 5年3月1日", as the date writer
// puts it under the two-digit year option) gets that year in full, read in the window of thisYear (the
// year the text was written in); the rest of the text is kept byte for byte. True when it changed.
bool WriteTwoDigitYearInFull(CString& text, int thisYear);
