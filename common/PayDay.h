// The pay day of a month (a creditor's 支払日, a case's invoice day) as typed or stored: one reader that
// the billing pages, the remittance page and the printed remittance list all use.
#pragma once

#include "core/String.h"

// The one reader of a pay day: the day a text names, 1 to 31 (full-width digits and a closing 日
// read: "15日", "１５"), 0 for the month's end ("末", "月末", "末日", nothing, or the 0 an older case
// stored), -1 when it names no day (an older program's text, kept as it is).
int PayDayNumber(const CString& text);
// Whether two pay-day texts name one day as PayDayNumber reads them ("15日" and "１５日", "末" and
// "月末"); texts naming no day agree only when they are the same text.
bool SamePayDay(const CString& a, const CString& b);
// Whether a typed pay day can be stored: "末" (月末, 末日), a day 1 to 31, or nothing.
bool IsPayDayText(const CString& text);
// The pay day as the case stores it: "末", the day's digits, or nothing; the text itself when it is
// none of them (IsPayDayText refuses it first).
CString StoredPayDay(const CString& typed);
