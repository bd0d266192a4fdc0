// The 日付の keywords: dates relative to the day a document is made, and the report period.
#pragma once

#include "core/String.h"
#include "model/Date.h"

// The report period that the deposit-list report sets; both zero dates until then.
struct CReportPeriod {
    CDate start;
    CDate end;
};

// field is the keyword less 日付の; today the day the document is made. Always plain text (1);
// a field it does not know leaves value empty.
int ReplaceDateKeyword(const CString& field, CString& value, const CDate& today, const CReportPeriod& period);
