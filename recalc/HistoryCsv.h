// The transaction-history CSV "取引履歴.CSV": export of a history with its computed columns (what
// the dialog shows) and import of the rows of an ordinary loan.
#pragma once

#include "core/String.h"
#include "recalc/HistoryCalc.h"

extern const char kCsvCannotCreate[];
extern const char kCsvCannotWrite[];
extern const char kCsvCannotOpen[];
extern const char kCsvUnknownLayout[];
extern const char kCsvAdvanceNotReady[];

// The file text (code page 932, CR LF) of loan as the dialog shows it: the same engine, first-day
// setting, mode and rates, computed on a copy so that the loan's rows stay as they are.
// ceilingApplied: whether the dialog's last run applied the ceiling. Empty after a refused run.
CString HistoryCsvText(const CTrade& loan, const CCalcOptions& opt, int firstDay, const CHistoryMode& mode,
                       bool ceilingApplied, const CAsker& asker);
// Creates (or truncates) path and writes text; messages on failure.
bool WriteHistoryCsvFile(const char* path, const CString& text, const CAsker& asker);
// Reads a whole file; "ﾌｧｲﾙが開けません" on failure.
bool ReadHistoryCsvFile(const char* path, CString& text, const CAsker& asker);

// Adds the rows of a CSV text to an ordinary loan, each placed in date order, and marks the history
// changed (R6 with the entered mark). The dialog then recalculates. Returns the rows added, or -1
// when the file is refused (advance-interest loan, unknown header).
int ImportHistoryCsv(CTrade& loan, const CString& text, CSaikens* claim, CCust* cust, const CAsker& asker);
