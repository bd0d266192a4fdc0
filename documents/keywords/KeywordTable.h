// The one way the keyword resolvers start and finish a table of their own on the engine's table
// model.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

class CReplaceDoc;
class CTableItem;

// Starts the engine's table model afresh for the running output kind and the document font,
// dates in the era form when the date-output option asks for it, and creates the grid.
void PrepareKeywordTable(CReplaceDoc& engine, int columns, int rows);
// Writes the table into value for the running output kind; returns 0 (a table value).
int FinishKeywordTable(CReplaceDoc& engine, CString& value);

// How one cell is set: font size (half points), alignment, and the border codes of its four sides
// (-1 keeps the table model's default).
struct CCellStyle {
    int size = 18;
    int align = 0;
    int top = -1, left = -1, bottom = -1, right = -1;
};
// Sets the text (or an amount with comma groups) of cell (column, row) in the given style.
void PutText(CTableItem& table, int column, int row, const char* text, const CCellStyle& style);
void PutAmount(CTableItem& table, int column, int row, LONGLONG amount, const CCellStyle& style);
