// A plain-text picture of the table model for golden files: the geometry, then a line per cell
// with its text and every format field a layout sets.
#pragma once

#include <string>

class CTableItem;

// UTF-8; texts with their line breaks written as "\n". Fields at their defaults are left out, so
// a line shows what the layout set.
std::string DumpTable(const CTableItem& table);
