// The month sheet: the six-week grid of the calendar, its day labels and colours, the biorhythm
// marks, and the month printout drawn on a page that the caller supplies.
#pragma once

#include <cstdint>

#include "model/Date.h"
#include "schedule/ScheduleStore.h"

// The Sunday on or before the 1st of the month: the first of the grid's 42 days.
int64_t GridStartDay(int year, int month);
// One month forward or back (delta +1 / -1), across years.
void StepMonth(int& year, int& month, int delta);
// "%d月%d日" on the 1st of a month, else "%d日".
CString DayLabelText(int64_t day);
// Label background: Sundays and public holidays 0xC0C0FF, Saturdays 0xFFC0C0, else 0xC8DCDC.
COLORREF DayLabelColour(int64_t day);
bool IsHolidayDay(int64_t day);
// The three biorhythm marks (cycles 23, 28, 33) of a day: 2 on the cycle's turn, 1 near it, else 0.
void BiorhythmMarks(const CDate& birthday, int64_t day, int marks[3]);

// A page in units of 0.01 inch from the top left of the printable area, y downwards.
class IMonthPage {
public:
    virtual ~IMonthPage() = default;
    virtual void FillRect(int left, int top, int right, int bottom, COLORREF colour) = 0;
    // width 0: one device pixel; 2: the thick pen.
    virtual void Line(int x1, int y1, int x2, int y2, int width) = 0;
    // Selects the page's gothic face at a point size.
    virtual void SetFont(double points) = 0;
    // The height of "0" in the selected font, in page units.
    virtual int TextHeight() = 0;
    // One line, vertically centred in the rectangle; align 0 left, 1 centred; clipped to it.
    virtual void Text(int left, int top, int right, int bottom, const CString& text, int align) = 0;
};

// Prints the month on one page of printable width and height w and h (page units).
void PrintMonthPage(IMonthPage& page, CScheduleStore& store, int year, int month, int w, int h);
// The items of a day in a cell body; what does not fit at the smallest font ends in "他%d件".
void PrintDayCell(IMonthPage& page, CScheduleStore& store, int64_t day, int left, int top, int width, int height);
