// The liquidation-value statements 清算価値 and 清算価１ to ５: the property list category by
// category, each with its valuation, an arrow to its liquidation value and the court's note.
#pragma once

#include "core/String.h"
#include "documents/tables/TableFrame.h"

class CCust;
class CReplaceDoc;

// 清算価値, 清算価１ to ５ (in this order); any other name is not the writer's.
TableResult WriteLiquidationValueTable(CReplaceDoc& engine, const CString& name, CString& value, CCust* cust);

// Searches of the property list for the fixed-line sheet (indexes 0-based). The first category of a
// kind, -1 without one; count: the items of that kind after it.
int FindPropertyItemsOfKind(const CCust& cust, int kind, int& count);
// The detail items of the miscellaneous kinds 7, 11, 12, 13, 14 and 15.
int CountMiscPropertyItems(const CCust& cust);
int FindFirstMiscPropertyItem(const CCust& cust);
int FindNextMiscPropertyItem(const CCust& cust, int index);

// The category names of a list (0 A, 1 B, 2 C) for a kind; "その他" beyond the list.
const char* LiquidationItemNames(int list, int kind);
