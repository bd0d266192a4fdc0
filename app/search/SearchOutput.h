// The search results as a CSV file and as a ruled table printed on a device context.
#pragma once

#include <vector>

#include "app/search/SearchItems.h"
#include "model/AppServices.h"

class CDC;

// The header line: each chosen item's name in double quotes, comma separated (no line end).
CString SearchCsvHeader(const std::vector<int>& items);
// One line of the cases' chosen item texts, trimmed and quoted (RFC 4180), without line end. A
// damaged case reports itself and keeps the text produced so far.
CString SearchCsvLine(const std::vector<int>& items, const CCust& cust, CItemTextContext& context);

enum class CsvWriteResult { ok, cannotCreate, cannotWrite };
// Writes header and lines (CR LF) into path, replacing the file as a whole; the messages are the
// caller's.
CsvWriteResult WriteSearchCsv(const char* path, const std::vector<int>& items, const CCustPtrArray& cases,
                              CItemTextContext& context);

enum class PrintResult { printed, tooSmall, printerError };
// The table "Veltora：一覧印刷" on an A4 portrait printer context.
PrintResult PrintSearchResult(CDC& dc, const std::vector<int>& items, const CCustPtrArray& cases,
                              CItemTextContext& context);
