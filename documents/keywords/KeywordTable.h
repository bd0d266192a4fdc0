// The one way the keyword resolvers start and finish a table of their own on the engine's table
// model.
#pragma once

#include "core/String.h"

class CReplaceDoc;

// Starts the engine's table model afresh for the running output kind and the document font,
// dates in the era form when the date-output option asks for it, and creates the grid.
void PrepareKeywordTable(CReplaceDoc& engine, int columns, int rows);
// Writes the table into value for the running output kind; returns 0 (a table value).
int FinishKeywordTable(CReplaceDoc& engine, CString& value);
