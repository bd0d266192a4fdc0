// The date pickers' own reading and writing of date texts, the era list and the month calendar's
// layout and colours. No window is needed for any of it.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"
#include "gui/Wnd.h"
#include "model/Date.h"

// The era list of the pickers: 0 西暦, 1 令和, 2 平成, 3 昭和, 4 大正, 5 明治.
struct CPickerEra {
    const char* name;  // empty for 西暦
    int offset;        // added to an era year to give the western year
    int lastYear;      // top of the year spin's range
};
const int kPickerEraCount = 6;
const CPickerEra& PickerEra(int index);
// List text of an era ("西暦" for index 0).
const char* PickerEraListText(int index);

// Values of a picker that a text is read into.
struct CDateChoiceValues {
    int eraIndex = 0;
    int year = 0;
    int monthIndex = 0;  // 0 = January
    int day = 1;
};

// Reads one number from the start of text and removes it: blanks skipped, then full-width digits,
// the kanji numerals 一 to 九, 元 (1) and ASCII digits. 0 when no digit, and when the number does
// not fit an int (read as unreadable).
int ParseDateNumbers(CString& text);

// Reads a date text as the pickers do. values hold the presets (today's month and day); today gives
// the fallbacks. An empty text reads today as FormatDate writes it. dateTimePicker: a year of 0
// (instead of below 1) falls back on today's year; both give the same for what the reader can read.
// An era without a year takes today converted into that era, limited to its range.
void ParseDateText(CString text, CDateChoiceValues& values, const CDate& today);

// The year shown after the era list closes: western year from the old era's year, into newEra.
int ConvertEraYear(int year, int oldEra, int newEra);

// 令和2年3月5日 / 2020年3月5日 (year 1 written 1).
CString BuildDateChoiceText(const CDateChoiceValues& values);

// ---------------------------------------------------------------------------------------------
// Month calendar: row 0 the weekdays, rows 1..6 the weeks, column 0 Sunday.
int CalendarMonthLength(int westernYear, int month);
// Weekday (0 Sunday) of the 1st, proleptic Gregorian, for every year from 1.
int CalendarWeekdayOfFirst(int westernYear, int month);
// Day number in the first cell of week row 1 (1 - w, or -6 when the 1st is a Sunday).
int CalendarFirstCellDay(int westernYear, int month);
// Week rows painted (first day of the row not beyond the month's length, at most six).
int CalendarWeekRows(int westernYear, int month);

// Layout over the calendar area (the hidden static's rectangle, before the 2-pixel inset).
struct CCalendarLayout {
    CRect inner;  // area less 2 pixels on every side
    int rowHeight;
    int colWidth;
    CRect Cell(int row, int col) const {
        return CRect(inner.left + col * colWidth, inner.top + row * rowHeight, inner.left + (col + 1) * colWidth,
                     inner.top + (row + 1) * rowHeight);
    }
};
CCalendarLayout CalendarLayout(const CRect& area);
// The day (1..month length) whose cell holds the point, 0 when none.
int CalendarDayAt(const CCalendarLayout& layout, int westernYear, int month, CPoint point);

struct CDayColors {
    COLORREF text;
    COLORREF back;
};
// Sundays and public holidays red, Saturdays blue, a chosen day white on dark red or dark blue.
CDayColors CalendarDayColors(int westernYear, int month, int day, bool chosen);
