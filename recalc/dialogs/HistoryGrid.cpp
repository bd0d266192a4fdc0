#include "recalc/dialogs/HistoryGrid.h"

#include <algorithm>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "gui/WndExtras.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/Trade.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);

struct CColumn {
    const char* title;
    int width;
    int align;
};
const CColumn kOrdinary[] = {
    {"年月日", 98, alignCentre}, {"借入額", 77, alignRight},    {"支払額", 77, alignRight},
    {"日数", 44, alignRight},    {"発生利息", 77, alignRight},  {"未払残利息計", 77, alignRight},
    {"未払残元本", 77, alignRight}, {"年利", 38, alignRight}, {"備考", 1000, alignLeft},
};
const CColumn kAdvance[] = {
    {"年月日", 98, alignCentre},   {"借入額", 77, alignRight},     {"支払額", 77, alignRight},
    {"前取利息", 77, alignRight},  {"前取期間", 98, alignCentre},  {"日数", 44, alignRight},
    {"制限利息", 77, alignRight},  {"発生利息", 77, alignRight},   {"未払残利息計", 77, alignRight},
    {"未払残元本", 77, alignRight}, {"利率", 38, alignRight},      {"備考", 1000, alignLeft},
};


CString Amount(LONGLONG v) { return FormatAmountInt((int)v); }
CString DateText(CTime t) { return FormatDateTime(t.GetTime(), 1); }

void SetCell(CFlxGrid& grid, int row, int col, const CString& text, int align, bool red = false) {
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetCellAlignment(align);
    grid.SetCellForeColor(red ? kRed : 0);
    grid.SetText(text);
}

}  // namespace

void BuildHistoryGrid(CFlxGrid& grid, bool advance) {
    const CColumn* cols = advance ? kAdvance : kOrdinary;
    const int n = advance ? (int)std::size(kAdvance) : (int)std::size(kOrdinary);
    grid.SetBkColor(RGB(128, 128, 128));
    grid.SetSelectionMode(1);
    grid.SetMultiSelect(1);
    grid.SetCols(n);
    grid.SetRows(1);
    grid.SetRow(0);
    for (int c = 0; c < n; ++c) {
        grid.SetCol(c);
        grid.SetColWidth(c, (UINT)(cols[c].width * 1440 / 92));
        grid.SetCellAlignment(alignCentre);
        grid.SetText(cols[c].title);
    }
}

void FillHistoryGrid(CFlxGrid& grid, const CTrade& loan, const std::vector<CHistoryRowResult>& rows,
                     const CHistoryGridStyle& style) {
    const int n = (int)loan.lines.GetSize();
    const bool adv = (loan.loanFlags & CTrade::flagAdvanceInterest) != 0;
    const int cols = adv ? (int)std::size(kAdvance) : (int)std::size(kOrdinary);
    grid.SetRedraw(FALSE);
    if (grid.rows < n + 2) grid.SetRows(n + 2 + style.growBy);
    for (int r = 1; r < grid.rows; ++r) {
        const int k = r - 1;
        const CHistoryRowResult* res = k < n && k < (int)rows.size() ? &rows[(size_t)k] : nullptr;
        if (!res) {
            for (int c = 0; c < cols; ++c) SetCell(grid, r, c, CString(), c == 0 ? alignCentre : alignRight);
            continue;
        }
        const CTorihiki& row = *loan.lines[k];
        const bool calcRow = row.kind == CTorihiki::kindEnd;
        CString borrowed, paid;
        if (calcRow) {
            borrowed = Amount(res->totalBorrowed);
            paid = Amount(res->totalPaid);
        } else if (row.kind == CTorihiki::kindBorrowing) {
            borrowed = Amount(row.amount);
        } else {
            paid = Amount(row.amount);
        }
        CString days, interest, rate;
        if (res->hasPeriod) days.Format("%lld", (long long)res->days);
        if (res->interestShown) interest = Amount(res->shownInterest);
        if (res->rateShown) rate = FormatRate(res->rate);
        const CString remark = row.remark.IsEmpty() ? res->note : row.remark;
        int c = 0;
        SetCell(grid, r, c++, DateText(row.date), alignCentre);
        SetCell(grid, r, c++, borrowed, alignRight);
        SetCell(grid, r, c++, paid, alignRight);
        if (adv) {
            CString advance, period, lawful;
            if (calcRow)
                advance = Amount(res->totalAdvance);
            else if (row.advanceInterest)
                advance = Amount(row.advanceInterest);
            if (row.kind == CTorihiki::kindBorrowing && row.dueDate.GetTime() > 0) period = DateText(row.dueDate);
            if (res->lawfulShown) lawful = Amount(res->lawful);
            SetCell(grid, r, c++, advance, alignRight);
            SetCell(grid, r, c++, period, alignCentre);
            SetCell(grid, r, c++, days, alignRight);
            SetCell(grid, r, c++, lawful, alignRight, style.lawfulRed && res->lawfulRed);
        } else {
            SetCell(grid, r, c++, days, alignRight);
        }
        SetCell(grid, r, c++, interest, alignRight, res->interestRed);
        SetCell(grid, r, c++, Amount(res->unpaid), alignRight);
        SetCell(grid, r, c++, Amount(res->balance), alignRight);
        SetCell(grid, r, c++, rate, alignRight, res->rateRed);
        SetCell(grid, r, c++, remark, alignLeft);
    }
    grid.SetRedraw(TRUE);
    grid.Invalidate();
}

void FitHistoryRemarkColumn(CFlxGrid& grid) {
    const int last = grid.GetColumnCount() - 1;
    if (last < 1 || !grid.GetSafeHwnd()) return;
    // The rows' width: the grid less its frame and the vertical scroll bar its rows bring.
    int others = 0;
    for (int c = 0; c < last; ++c) others += grid.GetColumnWidth(c);
    // Never narrower than its caption and remarks: the grid scrolls sideways only when they do not fit.
    const int rest = std::max(grid.GetViewWidth() - others, grid.ContentWidth(last));
    grid.SetColWidth(last, (UINT)(rest * 15));
}

void KeepHistoryRemarkColumnFitted(CFlxGrid& grid) {
    AfxWatchRowsWidth(grid, [&grid] { FitHistoryRemarkColumn(grid); });
}

CString HistoryTitle(const CCust& cust, const CSaikens& claim, const char* suffix) {
    CString title = "取引履歴 （債務者名 ";
    title += cust.Name;
    title += "　債権者名　";
    title += claim.credit.shortName;
    title += "）";
    title += suffix;
    return title;
}
