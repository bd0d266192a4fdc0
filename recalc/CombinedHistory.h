// The combined history (一本化試算): the rows of several loans of one claim merged into one history
// in date order and recalculated as one loan. The loans themselves never change.
#pragma once

#include <memory>
#include <vector>

#include "model/Trade.h"
#include "recalc/HistoryCalc.h"
#include "recalc/HistoryEntry.h"

extern const char kCombineTypeMismatch[];
extern const char kCombineBorrowingInAdvancePeriod[];
extern const char kCombineIgnoreEnteredQuestion[];

class CCombinedHistory {
public:
    explicit CCombinedHistory(const CCalcOptions& opt);

    // Merges the loans of claim at the given positions (all when empty). A loan of another type or a
    // borrowing inside a prepaid period stops the combination after its message: false.
    bool Build(const CSaikens& claim, const std::vector<int>& selection, const CAsker& asker);

    CTrade& Trade() { return m_trade; }
    // The sum of the merged loans' own last balances, as each was last recalculated.
    LONGLONG SumOfLoanBalances() const { return m_sumOfBalances; }

    // The run of the combined history: dates as stored, no late damages, the dialog's overpayment
    // code and its own rate step.
    CHistoryMode Mode() const;
    bool Recalculate(bool applyCeiling, const CAsker& asker);
    // 再計算: asks whether to ignore the entered rates, recalculates with the ceiling and leaves the
    // overpayment in claim (the claim's combined-calculation overpayment).
    bool RunCeiling(CSaikens& claim, const CAsker& asker);
    // A row changed on a keypad; the history is recalculated without the ceiling.
    bool EditRow(const CKeyedRow& keyed, CTorihiki* changing, CSaikens* claim, CCust* cust, const CAsker& asker);

    double GetOverpaymentRate(CTime date);
    const std::vector<CHistoryRowResult>& Rows() const { return m_calc.Rows(); }
    LONGLONG TotalBorrowed() const { return m_calc.TotalBorrowed(); }
    LONGLONG TotalPaid() const { return m_calc.TotalPaid(); }

    int firstDay = 0;             // copy of the combined history's first-day bit
    int overpaymentCode = 501;    // 1 none, 501 5 %, 601 6 %
    bool ignoreEnteredRates = false;

private:
    CCalcOptions m_opt;
    CTrade m_trade;
    CHistoryCalc m_calc;
    LONGLONG m_sumOfBalances = 0;
};
