/*
 * Turns the finished proposal table into CSV text by walking its cells in order, rewriting just
 * the month labels and taking the other texts as they stand.
 */
#include "workflows/settlement/ProposalCsv.h"

#include "common/Csv.h"
#include "model/Date.h"

namespace {

// The pay day of the first plan that is to be paid and names one, else the month's last day.
CString PayDay(const CCust& cust, int year, int month) {
    // A plan whose claim is missing or has no pay day is passed over; year and month matter only
    // for the fallback, e.g. 30日 for April.
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan& p = *cust.PlanList[i];
        if (p.state == CHensaiPlan::stateNotNeeded) continue;
        const CSaikens* c = cust.FindSaikensById(p.claimId);
        if (c && !c->payDay.IsEmpty()) return c->payDay;
    }
    return CString::Printf("%d日", CDate(year, month, 1).GetDaysInMonth());
}

}  // namespace

CString ProposalCsvText(const CCust& cust, const CProposalTable& table) {
    CString text;
    for (int r = 0; r < table.rows; ++r) {
        if (r == CProposalTable::rowMemo) continue;
        for (int c = 0; c < table.cols; ++c) {
            CString cell = table.At(r, c).text;
            if (c == 0 && table.instalment && r >= CProposalTable::rowFirstMonth) {
                // The label 1(… 4月) loses its running number and parentheses; without a proper
                // pair the whole cell is kept.
                const int index = table.firstMonth + (r - CProposalTable::rowFirstMonth);
                const int open = cell.Find('('), close = cell.ReverseFind(')');
                const CString date = open >= 0 && close > open ? cell.Mid(open + 1, close - open - 1) : cell;
                cell = date + PayDay(cust, index / 12, index % 12 + 1);
            }
            if (c > 0) text += ",";
            text += CsvQuotedField(cell);
        }
        text += "\r\n";
    }
    return text;
}
