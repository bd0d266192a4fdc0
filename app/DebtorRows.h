// The rows of the debtor list view, built from the main frame's debtor list without any window:
// the column table, the cell texts of a case, the order of the top-level folders.
#pragma once

#include <vector>

#include "app/DataFolder.h"
#include "core/String.h"

class CCust;

struct CDebtorColumn {
    const char* caption;
    int width;       // default width in pixels
    const char* key; // section "pos"
    int align;       // 1 left, 4 centred
};
// The fifteen columns; bit k of the column mask selects entry k.
extern const CDebtorColumn kDebtorColumns[15];
const int kDefaultColumnMask = 0x5665;

// The text of column k (0..14) for a case.
CString GetDebtorCellText(const CCust& cust, int column);

struct CDebtorRow {
    CDataFolder* node = nullptr;
    CCust* cust = nullptr;  // null for a folder row
    int depth = 0;
    int icon = 0;           // 0 folder, 1 男, 4 otherwise
    COLORREF color = 0xFFFFFF;
    std::vector<CString> cells;  // one per shown column, in display order
};

// Top-level folders newest first; file nodes keep their positions.
void OrderTopFolders(CDataFolderArray& root);
// File nodes take the file name of their case's path.
void UpdateNodeNames(CDataFolderArray& level, const CCustPtrArray& list);
// Every row: top-level nodes in order, expanded folders followed by their children.
std::vector<CDebtorRow> BuildDebtorRows(const CDataFolderArray& root, const CCustPtrArray& list, int columnMask);
