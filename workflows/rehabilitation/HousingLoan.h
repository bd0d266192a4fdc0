// The housing-loan special clause: remaining instalments of the contract, the trial calculation of
// the chosen repayment method and the arrears with late damages up to the expected decision. Each
// works on the entry's own fields; a refusal shows its message and leaves the entry unchanged.
#pragma once

#include <functional>

#include "core/String.h"
#include "model/SaiHome.h"
#include "recalc/HistoryCalc.h"
#include "workflows/rehabilitation/PlanGrid.h"

// Counts the monthly and bonus payments left on the expected balance (remainingMonthlyPayments,
// remainingBonusPayments). False after "返済回数が多すぎます。" (more than 600 months).
bool CountRemainingPayments(CSaiHome& loan, const CAsker& ask);
// The page's text for a count of months: "残り返済期間(%d年%d月)".
CString RemainingPeriodText(int months);

// The bonus share (percent) a new sheet starts with: the entry's own, or, when that is 0, the
// contract bonus payments' share of a year's payments.
double DefaultBonusShare(const CSaiHome& loan);

// The trial calculation of the entry's method (Method 0 normal, 1 term extension, 2 reduced during
// the plan period): the payments during and after the plan period (NewMonthInSaisei,
// NewBonusInSaisei, RepayOnMonthAfter, RepayOnBonusAfter), for method 1 the period Times, for
// method 2 a desired amount Gengaku raised to the interest. chooseReduction answers the extension
// dialog (0 both reduced, 1 bonus only, 2 monthly only, -1 Cancel). False when refused or cancelled.
bool TrialCalculation(CSaiHome& loan, const std::function<int()>& chooseReduction, const CAsker& ask);

// Unpaid instalments with their interest and the late damages from the first missed due date
// (EntaiDate) to the expected decision (SaiseiKettei) on the balance at the start of the arrears.
// False after a message, the results unchanged.
bool ComputeLateDamages(const CSaiHome& loan, int& unpaid, int& damages, const CAsker& ask);

class CCust;
class CResche;
class CSaiItem;

// The entries of the housing-loan page come from the filed claims of class 住宅資金貸付債権 without a
// deletion mark: the claim's principal as the expected balance, the rest of the filed amount as the
// unpaid repayments and the interest before commencement as the late damages.
bool QualifiesForHomeEntry(const CSaiItem& claim);
CSaiHome* NewHomeEntry(const CSaiItem& claim);
// 初期化: every entry replaced by one per qualifying claim, in the claims' order; the number made. A
// claim filed twice qualifies by its later filing (LiveClaimsOnce), as in the plan.
int ReinitHomeEntries(CResche& r);
// 最新状態: an entry appended for each qualifying claim without one, then every entry removed whose
// claim is no longer a housing-loan claim (marked ones keep theirs); the number made and removed.
int UpdateHomeEntries(CResche& r);

// The housing-loan page's list: a header row, a row per entry and a totals row.
enum { kHomeListCols = 7 };
extern const int kHomeListColumnWidths[kHomeListCols];
CRehabPlanGrid BuildHomeLoanGrid(const CCust& cust);
