#include "common/PayDay.h"

#include "common/TypedNumber.h"

namespace {

// A pay day's text as typed: half width, without the spaces around it.
CString PayDayText(const CString& text) {
    CString day = TypedNumberText(text);
    day.Trim();
    return day;
}

bool IsMonthEndText(const CString& day) { return day == "末" || day == "月末" || day == "末日"; }

// The day a pay day names through the day field's reader, a closing 日 allowed ("15日", as the
// creditors' pay days are written); false when it names no day.
bool ReadPayDayNumber(const CString& day, int& n) {
    CString digits = day;
    const int len = digits.GetLength();
    if (len > 2 && digits.Right(2) == "日" && digits.LeftWhole(len - 2).GetLength() == len - 2)
        digits = digits.Left(len - 2).Trim();
    return !digits.IsEmpty() && kTypedDay.Read(digits, n);
}

}  // namespace

int PayDayNumber(const CString& text) {
    const CString day = PayDayText(text);
    int n = 0;
    if (day.IsEmpty() || IsMonthEndText(day)) return 0;
    if (ReadPayDayNumber(day, n)) return n;
    // An older case's 0 stands for the month's end.
    return kTypedCount.Read(day, n) && n == 0 ? 0 : -1;
}

bool SamePayDay(const CString& a, const CString& b) {
    const int x = PayDayNumber(a), y = PayDayNumber(b);
    return x < 0 || y < 0 ? a == b : x == y;
}

bool IsPayDayText(const CString& text) {
    const CString day = PayDayText(text);
    int n = 0;
    return day.IsEmpty() || IsMonthEndText(day) || ReadPayDayNumber(day, n);
}

CString StoredPayDay(const CString& typed) {
    const CString day = PayDayText(typed);
    if (day.IsEmpty() || day == "末") return day;
    if (IsMonthEndText(day)) return "末";
    int n = 0;
    return ReadPayDayNumber(day, n) ? CString::Printf("%d", n) : CString(typed);
}
