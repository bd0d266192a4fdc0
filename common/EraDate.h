// Japanese era dates: the one reader of date texts (era and western forms, with or without a time
// of day), the age reader, and the date writers that follow the date-output options.
#pragma once

#include "core/String.h"
#include "core/Time.h"
#include "model/Date.h"

// ---- Era table ----
struct EraInfo {
    const char* name;    // 令和 ...
    char letter;         // upper-case era letter
    int offset;          // western year = era year + offset
    int firstYear, firstMonth, firstDay;
    int gannenYear;      // the year 元年 reads as, 0 where 元年 is not read
};
// 令和, 平成, 昭和, 大正, 明治 in that order.
const EraInfo* EraTable();
int EraCount();

// ---- Readers ----
const __time64_t kInvalidMoment = -1;
const __time64_t kEmptyMoment = 0;

// Skips leading half-width spaces and reads a run of ASCII digits. -1 when no digit follows, or when
// the digits exceed an int (the digits are then left in text, so the reader rejects the text).
int TakeLeadingNumber(CString& text);

// A date text whose year opens it in the short western form ("'24/3/1", "' 5年…", as FormatDate
// writes it under the two-digit year option) with that year written in full, as the date box reads
// it today (the rest in half-width letters and digits, as the readers take it); any other text
// unchanged.
CString WithFullYear(const char* text);

// Reads a date text into date (year, month, day; the version is kept). On a text it cannot read the
// date is unchanged and, with showMessage, "日付の指定が不正です" is shown. Returns whether it was read.
bool ParseDateToCDate(const char* text, CDate& date, bool showMessage);
// A span of time written as a date's fields ("0/1/0" a month, "0/0/14" two weeks, "1年" a year): each
// field as written, 0 where it is 0 or not written, with no calendar to name. On a text with no such
// fields the span is unchanged and, with showMessage, "日付の指定が不正です" is shown.
bool ParseElapsedFields(const char* text, CDate& span, bool showMessage);

// ---- The reader of a date a clerk types ----
// A time of day typed after a date; hour -1 when none was typed.
struct CTypedTime {
    int hour = -1, minute = 0, second = 0;
};
// Reads the date typed into a field: every form of a real day the date reader reads (令和/平成 with
// 元年, era letters, 2024年3月1日, 2024/3/1, 2024-3-1, 2024.3.1, full-width digits and spaces),
// read exactly. Where time is given, a time of day may follow ("2024/3/1 10:00", "午後3時5分") and is
// put there; without it, any time is refused. False, with date and time unchanged, for a text naming
// no day of the calendar: a day its month lacks (2023/2/29, 2024/4/31), month 13, month or day 0, no
// year, a year no date shows (1900 and before), letters or anything left over. Shows nothing: the
// field says what it refuses.
bool ReadTypedDate(const char* text, CDate& date, CTypedTime* time = nullptr);
// A date text as it is kept: without the half-width or full-width blanks around it, which the date
// reader skips but the readers of stored dates (sorting, searching) do not.
CString TypedDateText(const char* text);
// Whether a text is written as a date the way ReadTypedDate reads one (a year, a month and a day, a
// time of day after it or not), whether or not the calendar has that day (2027/13/5, 2026/12/0).
bool WrittenAsADate(const char* text);
// The first day a date kept as a note names when it is a month alone (2026年6月, 令和8年6月, 2026/06, '26/06,
// as a month is written) or a year alone (2026年), read as every typed date is; false for any other
// text (a date written in full is ReadTypedDate's).
bool ReadStoredMonth(const char* text, CDate& first);
// The day a date a case keeps as text names, read as the debtor list sorts and the debtor search
// finds one: a date ReadTypedDate reads (its time of day dropped), else a month or a year alone as its
// first day. False, with day unchanged, for a text naming no day (2027/13/5, 2026/12/0, a free note);
// such a text is never read as a neighbouring day.
bool ReadStoredDate(const char* text, CDate& day);
// A key that sorts dates kept as text: an empty text first, then by the day ReadStoredDate reads
// (any year a date shows), then the texts naming no day.
long long StoredDateOrder(const char* text);
// ReadTypedDate with a time of day, as a moment (noon where no time is typed); false for a text it
// refuses or a day outside what a moment holds (before 1970).
bool ReadTypedMoment(const char* text, __time64_t& moment);

// A date with an optional time of day. The empty moment for a text without a date; the invalid
// moment after a message (caption, when given, is shown on the line before it). Given why, the
// message is put there and no box is shown (an import that tells its refused rows at once).
__time64_t ParseDateTimeChecked(const char* text, const char* caption = nullptr, CString* why = nullptr);
// The same grammar without messages: the empty moment for anything it cannot use.
__time64_t ParseDateTimeQuiet(const char* text);
// ParseDateTimeQuiet's calendar date; (0, 0, 0) for no date (also for 1970-01-01 and earlier).
CDate ParseDateQuietToCDate(const char* text);
// "h:m:s" on 2007-01-01 (local), or the invalid moment.
__time64_t ParseTimeOfDay(const char* text);

// The start year of a repayment plan as typed: 令和n / Rn / rn, 平成n / Hn / hn (元 counts as 1), the
// forms FormatEraYear writes (昭和n, 'nn), or a western year, where a number below 100 is a 令和 year.
// False for a result outside 1970..2100 (year is then unchanged).
bool ParsePlanYear(const char* text, int& year);
// The start year a plan's year box opens with: FormatEraYear's text where ParsePlanYear reads it back
// as that year, else the empty text (an unset year 0 would read as 2018), so that the box confirmed
// untouched is refused instead of moving the plan to a year nobody typed.
CString PlanYearBoxText(int year);

// Age in whole years today from a birth-date text, or the empty text.
CString AgeFromDateText(const char* text);

// ---- Writers (read the date-output options on every call) ----
// Era or western date by the options; the empty text for no date (also for 1970-01-01).
CString FormatDate(const CDate& date, int monthOnly = 0);
// The month form of a year and month whose day is not kept (stored months carry day 0 or any day).
CString FormatMonth(int year, int month);
CString FormatDateTime(__time64_t moment, int dateOnly = 0);
CString FormatCTimeDate(__time64_t moment);
// Era year for plan tables ("平成 1"), or the western year.
CString FormatEraYear(int year);
// Short forms: 令和2年5月1日 -> R2・5・1, 令2・5・1, R2.5.1.
CString AbbreviateEraLetters(const char* text);
CString AbbreviateEraKanji(const char* text);
CString ShortEraDate(const char* text);
// Age on 1 April of year.
int AgeOnApril1(const CDate& birth, int year);
