// What every table writer of the document tables shares: its result, the start and end of one
// table page on the engine's table model, the break between pages for each output kind, and the
// 10,000-yen unit of the court forms.
#pragma once

#include <functional>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "documents/keywords/KeywordTable.h"

class CReplaceDoc;
class CTableItem;

// A writer's answer: the value holds its table, the name is none of its keywords, or the value is
// a plain text. Only IDebtorWriters::Write turns it into the resolvers' 0 (table) or 1.
enum class TableResult { table, notMine, text };
inline int ToResolverResult(TableResult r) { return r == TableResult::table ? 0 : 1; }

// The geometry of one table page: cell gap, row left offset and the right edges of the columns.
struct CTableGeometry {
    int cellGap = 99;
    int rowLeft = -99;
    const DWORD* edges = nullptr;
    int columns = 0;
};

// Resets the model for the running output kind with the layout's defaults, creates columns x rows
// cells and sets the geometry.
void StartTablePage(CReplaceDoc& engine, const CTableGeometry& geometry, int rows, const CTableDefaults& defaults = {});
// Writes the page into value (and the worksheet) and tells the page observer.
void FinishTablePage(CReplaceDoc& engine, CString& value);
// Between two pages: a layout's own break text in RTF output (null: the usual one), otherwise
// what separates pages in the running output kind.
void AppendPageBreak(CReplaceDoc& engine, CString& value, const char* rtfBreak = nullptr);

// Sees every table page as it is written (the golden dumps of the tests); empty: none.
void SetTablePageObserver(std::function<void(const CTableItem&)> observer);

// An amount in 10,000-yen units, rounded at 5,000 and truncated toward zero; empty for 0.
LONGLONG TenThousands(LONGLONG yen);
CString TenThousandsText(LONGLONG yen);
