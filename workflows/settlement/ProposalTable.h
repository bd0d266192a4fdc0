// The settlement proposal as one table, creditors across and plan items and months down, in the
// instalment or the lump-sum layout: texts, alignments and colours of every cell. The page's grid,
// the direct print and the proposal CSV all read it.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "model/Cust.h"
#include "model/Date.h"

struct CProposalCell {
    enum { alignLeft = 0, alignRight = 1, alignCentre = 2 };
    CString text;
    int align = alignCentre;
    COLORREF back = RGB(255, 255, 255);
    COLORREF fore = RGB(0, 0, 0);
};

class CProposalTable {
public:
    // Row indexes of the instalment layout (the lump-sum layout uses rows 0 to 3, then its own 4, 5).
    enum {
        rowName = 0, rowMemo = 1, rowState = 2, rowBasis = 3, rowMonthly = 4, rowSummer = 5, rowWinter = 6,
        rowTimes = 7, rowPayDay = 8, rowDown = 9, rowRate = 10, rowReceipt = 11, rowYearMonth = 12, rowFirstMonth = 13,
    };
    enum { rowDividend = 4, rowLumpReceipt = 5 };
    enum { colLabel = 0, colTotal = 1, colFirstPlan = 2 };

    int cols = 0, rows = 0;
    bool instalment = false;
    // The first month row's month, as year * 12 + month - 1.
    int firstMonth = 0;
    std::vector<CProposalCell> cells;

    CProposalCell& At(int row, int col) { return cells[(size_t)row * cols + col]; }
    const CProposalCell& At(int row, int col) const { return cells[(size_t)row * cols + col]; }
};

// Repairs that the table needs before it is built: a plan without start takes the first plan's start
// (or today's month), and a repayment count above the plan's entries is lowered to them. True when a
// plan changed.
bool PrepareProposalPlans(CCust& cust, const CDate& today);

// The table of the case's plans in the given layout.
CProposalTable BuildProposalTable(const CCust& cust, bool instalment);

// A plan's start as year * 12 + month - 1.
inline int PlanStartIndex(const CHensaiPlan& p) { return p.startYear * 12 + p.startMonth - 1; }

// The transfer fee a plan adds to an amount: the claim's fee with transfer agency and a positive
// amount, else 0 (also without a claim).
int PlanTransferFee(const CCust& cust, const CHensaiPlan& plan, int amount);
