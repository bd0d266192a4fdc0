// The content of the rehabilitation plan grid: one column per claim schedule (after the label and
// total columns), one row per plan month below five heading rows. The page only copies it into its
// grid; the benchmark and the tests read it directly.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCust;

struct CRehabGridCell {
    enum { alignLeft = 0, alignRight = 1, alignCentre = 2 };
    CString text;
    int align = alignCentre;
    COLORREF back = RGB(255, 255, 255);
};

class CRehabPlanGrid {
public:
    enum { rowName = 0, rowTotal = 1, rowInstalment = 2, rowBonus = 3, rowFrequency = 4, rowYearMonth = 5,
           rowFirstMonth = 6 };
    enum { colLabel = 0, colTotal = 1, colFirstClaim = 2 };

    int rows = 0, cols = 0;
    std::vector<CRehabGridCell> cells;

    CRehabGridCell& At(int row, int col) { return cells[(size_t)row * (size_t)cols + (size_t)col]; }
    const CRehabGridCell& At(int row, int col) const { return cells[(size_t)row * (size_t)cols + (size_t)col]; }
};

// The grid of the case's plan as it stands (no schedule is built here).
CRehabPlanGrid BuildRehabPlanGrid(const CCust& cust);

// The bonus-month choices of the bonus dialog: summer "なし", "4月" … "9月"; winter "なし", "10月",
// "11月", "12月", "1月", "2月", "3月". A month outside its season opens as "なし" (0).
int SummerBonusChoice(int month);
int SummerBonusMonth(int choice);
int WinterBonusChoice(int month);
int WinterBonusMonth(int choice);
