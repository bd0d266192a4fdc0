/*
 * Turns the name of a relative date into text, counting from the day passed in and not from the
 * clock, so that one document keeps one date.
 */
#include "documents/keywords/DateKeywords.h"

#include "common/EraDate.h"

int ReplaceDateKeyword(const CString& field, CString& value, const CDate& today, const CReportPeriod& period) {
    value.Empty();
    // A working copy, as the month-end branch changes its day.
    CDate d = today;
    // The second argument 1 selects the year and month form.
    if (field == "今日") value = FormatDate(d);
    else if (field == "明日") value = FormatDate(d.AddDays(1));
    else if (field == "明後日") value = FormatDate(d.AddDays(2));
    else if (field == "来週") value = FormatDate(d.AddDays(7));
    else if (field == "再来週") value = FormatDate(d.AddDays(14));
    else if (field == "来月") value = FormatDate(d.AddOneMonth());
    else if (field == "今月") value = FormatDate(d, 1);
    else if (field == "１ヶ月後") value = FormatDate(d.AddOneMonth(), 1);
    else if (field == "２ヶ月後") value = FormatDate(d.AddOneMonth().AddOneMonth(), 1);
    else if (field == "月末") {
        // The month's length is its last day: 10 February 2024 becomes 29 February.
        d.day = (short)d.GetDaysInMonth();
        value = FormatDate(d);
    } else if (field == "十日後") value = FormatDate(d.AddDays(10));
    else if (field == "集計期間") {
        CString start = FormatDate(period.start);  // copied before the next call reuses the buffer
        value = start + "～" + FormatDate(period.end);
    }
    return 1;
}
