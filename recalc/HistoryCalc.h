// The recalculation of one loan's transaction history: row by row the days, the interest of the
// period, the unpaid interest U and the remaining principal B, optionally under the statutory
// ceiling; and the rules by which rows enter a history. GUI-free: the dialogs show Rows().
#pragma once

#include <functional>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "core/Time.h"
#include "recalc/InterestCalc.h"

class CTrade;
class CTorihiki;
class CSaikens;
class CCust;

// Carries every message or question met mid-computation: a message box in the program, scripted
// answers in tests. Returns the button chosen (IDOK, IDYES, IDNO, ...).
using CAsker = std::function<int(const CString& text, UINT mbType)>;
// Asks through asker; without one, an OK box is answered OK and a question No.
int AskUser(const CAsker& asker, const CString& text, UINT mbType);

// Ceiling band of a principal: 15, 18 or 20 percent.
double CeilingBand(LONGLONG principal);

// How one run differs by caller.
struct CHistoryMode {
    // Rows whose time is 23:00 move to the next day, then every date to noon.
    bool repairDates = true;
    // Late damages of the loan's flag (never in the what-if histories).
    bool lateDamages = true;
    // The combined history's own rate step after a borrowing.
    bool combinedRateStep = false;
    // Combined history: later rows take the ceiling whatever their entered rates.
    bool ignoreEnteredRates = false;
    // Combined history: the overpayment rate comes from this code (0: the loan's own rate).
    int overpaymentCode = 0;
    // The loan keeps its interest total (not in the combined history).
    bool storeInterestTotal = true;
    // A ceiling run first puts every row back at its entered rate (the loan's own run). The combined
    // history keeps the applied rates its rows were copied with: its step never sets a borrowing's own.
    bool fromEnteredRates = true;
};

// What a run gives for one row, as the grid and the export show it.
struct CHistoryRowResult {
    CTime date;
    int kind = 0;
    bool hasPeriod = false;     // the day count and interest are shown
    LONGLONG days = 0;          // after the first-day changes
    bool interestShown = false;
    LONGLONG interest = 0;      // I of the period, late damages included
    LONGLONG shownInterest = 0; // I + E
    bool interestRed = false;   // I < 0
    LONGLONG damages = 0;       // late damages inside I
    bool rateShown = false;
    double rate = 0.0;          // the rate of the period (or the row's own for 計算 rows)
    bool rateRed = false;       // an overpayment rate
    LONGLONG held = 0;          // E after the row (simple overpayment mode)
    bool lawfulShown = false;   // advance-interest loans: L
    LONGLONG lawful = 0;
    bool lawfulRed = false;
    LONGLONG totalBorrowed = 0; // running totals (shown on 計算 rows)
    LONGLONG totalPaid = 0;
    LONGLONG totalAdvance = 0;
    LONGLONG balance = 0;       // B after the row
    LONGLONG unpaid = 0;        // U after the row
    CString note;               // the late-damages note when the remark is empty
};

class CHistoryCalc {
public:
    // firstDay: the dialog's copy of the first-day flag; -1 reads the loan's own bit.
    CHistoryCalc(CTrade& loan, const CCalcOptions& opt, int firstDay = -1);
    CHistoryCalc(CTrade& loan, const CCalcOptions& opt, int firstDay, const CHistoryMode& mode);

    void SetAsker(CAsker asker) { m_asker = std::move(asker); }
    void SetMode(const CHistoryMode& mode) { m_mode = mode; }
    const CHistoryMode& Mode() const { return m_mode; }
    void SetFirstDay(int firstDay) { m_firstDay = firstDay; }

    // Works on the loan's rows in place: their dates, B, U and (with the ceiling) applied rates,
    // which a ceiling run of the loan's own derives from the entered rates alone, so that it repeats
    // whatever ran before;
    // the loan's interest total and, with the ceiling, its recalculated principal and unpaid
    // interest. False when an amount left the 32-bit range (told through the asker; the run stops).
    bool Recalculate(bool applyCeiling);

    const std::vector<CHistoryRowResult>& Rows() const { return m_rows; }
    LONGLONG TotalBorrowed() const { return m_totalBorrowed; }
    LONGLONG TotalPaid() const { return m_totalPaid; }
    LONGLONG TotalAdvance() const { return m_totalAdvance; }
    LONGLONG InterestTotal() const { return m_interestTotal; }
    CTrade& Loan() { return m_loan; }

    // The overpayment rate of the run on date.
    double OverpaymentRate(CTime date);

private:
    bool RunOrdinary(bool applyCeiling);
    bool RunAdvance(bool applyCeiling);
    void RateStepAfterBorrowing(int k, double rc, LONGLONG bPrev, LONGLONG b, CHistoryRowResult& res);
    bool FirstDayOn() const;
    bool Fail();

    CTrade& m_loan;
    CCalcOptions m_opt;
    int m_firstDay;
    CHistoryMode m_mode;
    CAsker m_asker;
    std::vector<CHistoryRowResult> m_rows;
    LONGLONG m_totalBorrowed = 0, m_totalPaid = 0, m_totalAdvance = 0, m_interestTotal = 0;
};

// Text of an amount that left the range a file keeps.
extern const char kAmountOutOfRange[];
extern const char kRowAfterCalcRow[];
extern const char kBorrowingInAdvancePeriod[];

// ---- Rules by which rows enter a history ----
// R1: inserts row (owned by the loan from then on) before the first row dated strictly later;
// returns its index.
int InsertRowInOrder(CTrade& loan, CTorihiki* row);
// R2: false, after its message, when date lies on a later day than a 計算 row of the loan (a 計算
// row being changed counts as it stands).
bool CheckNotAfterCalcRow(const CTrade& loan, CTime date, const CAsker& asker);
// R3 (advance-interest loans): false, after its message, when a new borrowing or advance amount
// falls inside the prepaid period of the borrowing before it. changing is left out of the search.
bool CheckNotInAdvancePeriod(const CTrade& loan, const CTorihiki& row, const CTorihiki* changing,
                             const CAsker& asker);
// R4: every borrowing gets a 返済 row at its prepaid-period end unless one is dated there.
void AddPeriodEndRows(CTrade& loan);
// R5: an empty 返済 row directly followed by a borrowing of the same day is removed.
void RemoveEmptyRepaymentsBeforeBorrowing(CTrade& loan);
// R6: the loan is no longer recalculated, the claim's recalculated mark goes, the case is modified;
// setEntered also marks the claim's history as entered. Claim and case may be null.
void MarkHistoryChanged(CTrade& loan, CSaikens* claim, CCust* cust, bool setEntered);
// Same local calendar day.
bool SameDay(CTime a, CTime b);
