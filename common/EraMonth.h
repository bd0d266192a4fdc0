// Era years of a month, for tables that label their months: the era is the one in force on the
// month's last day, so April 2019 is still 平成 and May 2019 令和.
#pragma once

#include "common/EraDate.h"

// The era in force on the last day of a month.
const EraInfo& EraAtMonthEnd(int year, int month);
// FormatEraYear for one month: in the era style the era of its last day (2019-04 "平成31", 2019-05
// "令和 1"); the western styles as the year-only form.
CString FormatEraYear(int year, int month);
