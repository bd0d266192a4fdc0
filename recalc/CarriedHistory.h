// The carried-over recalculation (横飛ばし計算): each loan of a creditor recalculated under the
// ceiling, and every overpayment carried as a borrowing out of its loan and a repayment into a
// loan still owing, until none is left to carry. Works on copies of the loans.
#pragma once

#include <set>
#include <vector>

#include "model/Trade.h"
#include "recalc/HistoryCalc.h"

extern const char kNoOverpaidLoan[];
// Told when carrying stops with overpayments left: the loans follow ("取引1，取引2").
extern const char kCarryNotSettled[];

class CCarriedHistory {
public:
    // loans: the copies in tab order (not owned).
    CCarriedHistory(std::vector<CTrade*> loans, const CCalcOptions& opt);
    void SetAsker(CAsker asker) { m_asker = std::move(asker); }

    int LoanCount() const { return (int)m_loans.size(); }
    CTrade& Loan(int i) { return *m_loans[(size_t)i]; }
    // The loan last recalculated (the selected tab) and its rows.
    int Current() const { return m_current; }
    const std::vector<CHistoryRowResult>& Rows() const { return m_rows; }

    // Recalculates loan i with the ceiling, without late damages or first-day inclusion.
    bool Recalculate(int i);
    // 横飛ばし計算. False when no overpaid row before now was found at the first search (told).
    bool CarryOverpayments();
    // The sum of every loan's last stored balance.
    LONGLONG GetTotalBalance() const;
    // The earliest overpaid row not yet handled, dated before now.
    bool FindEarliestOverpaidRow(int& loan, int& row) const;
    // 0 none; 1 a loan running on date (row S before it); 2 a loan whose owing starts after date (row L).
    int FindCarryTarget(int overpaidLoan, CTime date, int& loan, int& row) const;
    // The last borrowing of loan dated strictly before date, or -1.
    int FindLastBorrowingBefore(int loan, CTime date) const;
    bool IsHandled(const CTorihiki* row) const { return m_handled.count(row) != 0; }

private:
    int Balance(int loan, int row) const { return m_loans[(size_t)loan]->lines[row]->remainingPrincipal; }
    CTorihiki* InsertAfter(int loan, int row, int kind, CTime date, const CTorihiki& rates, int amount,
                           const CString& remark);
    // What a pass starting at the overpaid row sees; a repeat means the carrying goes round in a circle.
    std::vector<LONGLONG> PassState(int loan, int row) const;
    // The loans that still hold an overpaid row not carried.
    std::vector<int> UnsettledLoans() const;

    std::vector<CTrade*> m_loans;
    CCalcOptions m_opt;
    CAsker m_asker;
    std::set<const CTorihiki*> m_handled;
    std::vector<CHistoryRowResult> m_rows;
    int m_current = 0;
};
