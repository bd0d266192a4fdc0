// The grid of a transaction history, shared by the history dialog, the combined history and the
// carried-over recalculation: the columns of the loan's type and the cells of a run.
#pragma once

#include <vector>

#include "controls/FlxGrid.h"
#include "recalc/HistoryCalc.h"

class CCust;
class CSaikens;
class CTrade;

// Grey background, whole-row selection over several rows, the 9 (12 for advance interest) columns.
void BuildHistoryGrid(CFlxGrid& grid, bool advance);

struct CHistoryGridStyle {
    // Rows the grid grows by when the history no longer fits (with two to spare).
    int growBy = 100;
    // The lawful-interest cell of an overpaid advance period is red.
    bool lawfulRed = true;
};
// Writes the run's rows of loan into the grid; rows past the history are cleared.
void FillHistoryGrid(CFlxGrid& grid, const CTrade& loan, const std::vector<CHistoryRowResult>& rows,
                     const CHistoryGridStyle& style = CHistoryGridStyle());
// The remark column takes the rest of the grid's rows, and at least what its caption and remarks need.
void FitHistoryRemarkColumn(CFlxGrid& grid);
// Fits the remark column again whenever the grid's rows change width (the grid resized, or its
// vertical scroll bar coming or going): the columns fill the rows, nothing to scroll sideways.
void KeepHistoryRemarkColumnFitted(CFlxGrid& grid);
// "取引履歴 （債務者名 <debtor>　債権者名　<creditor>）" and a suffix.
CString HistoryTitle(const CCust& cust, const CSaikens& claim, const char* suffix);
