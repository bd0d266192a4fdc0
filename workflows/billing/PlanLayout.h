// The month tables of fee and billing plans: laid out from amounts or a count, rebalanced after
// one month changes, resized to a new total; the billing pattern built from the case's plans; the
// quick fee set-up's rules.
#pragma once

#include <set>
#include <tuple>

#include "model/Cust.h"

#include <set>
#include <vector>

// The regular amount of a calendar month: the monthly amount plus the bonus addition of that month.
LONGLONG RegularAmount(const CHensaiPlan& plan, int month, int summerMonth, int winterMonth);
// Spreads the total less the down payment over the months at the regular amounts, or, without any
// amount, in Times (default 5) equal parts.
void LayoutFromAmounts(CHensaiPlan& plan, int summerMonth, int winterMonth);
// Spreads it over count months, the bonus additions on their months.
void LayoutFromCount(CHensaiPlan& plan, int count, int summerMonth, int winterMonth);
// After entry k changed by difference, the end of the table takes the opposite change so that the
// total stays.
void RebalanceAfterChange(CHensaiPlan& plan, int entry, int difference, int summerMonth, int winterMonth);
// Caps the table at amount from its end: a last entry above it becomes the amount and the excess
// follows as a new last entry, until no entry at the end exceeds it.
void CapPlanAt(CHensaiPlan& plan, int amount);
// Grows or shrinks the table from its end to a new total.
void ChangePlanTotal(CHensaiPlan& plan, int newTotal);

// Adds the billing plans that are missing: rehabilitation items forwarded by the office, else the
// forwarded settlement plans (their down payment as a first month), and the office's fee plan.
// Existing plans are never changed. Returns how many were added. The plans added take up the
// months of invoices paid while no plan held them (TakeUpPaidMonths) and a plan whose billing had
// been moved to start earlier starts again at its invoiced month, unless takeUpPaid is false (the
// plans replaced by the latest ones, which must hold the invoiced months as they are).
// refusal, when given (the billing page): where the plans added cannot tie each invoiced line to one
// contract (LineTiesRefusal), none is added and refusal names the month (kUntiedLineRefused).
int BuildBillingPattern(CCust& cust, bool takeUpPaid = true, CString* refusal = nullptr);

// Which invoiced lines are tied to a contract, taken before a step that builds plans, and the
// refusal of the step where the plans it built leave one of them untied (LineTiesRefusal).
struct CLineTies {
    std::set<const CBill*> tied;
    std::set<std::tuple<int, int, int>> monthsWithoutLine;  // claim, year, month billed on no line
    std::set<CString> planned;                              // the payee names with a plan
};
CLineTies LineTiesOf(const CCust& cust);
// Empty when the plans now tie every line tied before, each line under the name of a creditor whose
// plans were all added since, every billed month to a line, and no line anew to a plan moved off its
// settlement to take a line of another fee that a contract ended before could have billed; else
// kUntiedLineRefused for the earliest month that fails (its month and payee).
CString LineTiesRefusal(const CCust& cust, const CLineTies& before);
extern const char* const kUntiedLineRefused;
// Said after it where the billing page does not build the plans.
extern const char* const kPlansNotBuilt;
// Its two halves: the plans added with the months their remittances show (totals: each added
// plan's total as built), then, from plan index from on, the months billed on invoice lines no
// other plan's month holds (a step that knows more months invoiced marks them in between), each
// plan brought back to no more than its total where its free months allow.
// With pastOnly, a forwarded settlement plan no longer paid through the office is added as well and
// its claim put there: KeepOnlyInvoicedMonths then keeps of it the months its invoices billed.
int AddBillingPlans(CCust& cust, std::vector<LONGLONG>& totals, std::set<int>* pastOnly = nullptr);
// The plans from index from on of the claims in pastOnly end with their last invoiced month; one
// without any is removed. Returns how many were removed.
int KeepOnlyInvoicedMonths(CCust& cust, INT_PTR from, const std::set<int>& pastOnly);
void MarkInvoicedMonths(CCust& cust, INT_PTR from, const std::vector<LONGLONG>& totals);
// The plans from index from on as they are (taken as built, before invoiced months shape them).
std::vector<CHensaiPlan> CopyPlansFrom(const CCust& cust, INT_PTR from);
// Each creditor plan from index from on, built again from its settlement plan (built, totals) whose
// billing plan had been moved on the schedule page, starts where its invoiced months are (see
// BringBackMovedStart); not those of the claims in kept, whose months the plans as they were tell.
void MoveStartsToInvoicedMonths(CCust& cust, INT_PTR from, const std::vector<CHensaiPlan>& built,
                                const std::vector<LONGLONG>& totals, const std::vector<int>& kept = {});
// 請求予定をクリア keeps on each settlement plan where its claim's billing plan stood when it had been
// moved off the start it is built at and had billed a month: the invoices alone cannot tell such a
// plan from a contract added late. The entry ("S" built start ">" moved start, both YYYYMM, ";")
// reads as no line fee, and a settlement plan whose start changed since has none.
void KeepMovedStarts(CCust& cust);
// The month (year * 12 + month - 1) the billing plan built at builtStart had been moved to, -1 when none.
int KeptMovedStart(const CHensaiPlan& settlement, int builtStart);
// The text with no moved start kept in it.
CString WithoutMovedStart(const CString& text);
// 請求予定をクリア keeps on each settlement plan the amount each month its claim's billing plan billed
// on an invoice went out at ("B" YYYYMM "=" amount ";"), where another contract of the payee's name
// holds the month too, at any fee: such lines are otherwise told apart by their amounts as the plans
// are built again, before their fees; and the fee a month billed at nothing kept ("F" YYYYMM "=" fee ";"). A settlement
// plan whose billing plan is gone keeps what it holds. The entries read as no line fee, and the plans
// built from the settlement plan do not carry them.
void KeepBilledAmounts(CCust& cust);
// The text with no billed amount or fee at nothing kept in it.
CString WithoutBilledAmounts(const CString& text);
// The creditor plans from index from on, built again from their settlement plans, take the amount
// kept for a month not billed yet (kept only where another plan of the payee's name shares the
// month, at any fee) where the month's invoice bills a line of the name at the amount kept; not those of the
// claims in kept, whose months the plans as they were tell.
void TakeKeptBilledAmounts(CCust& cust, INT_PTR from, const std::vector<int>& kept = {});
// The creditor plans from index from on, built again from their settlement plans, keep for a month
// billed at nothing the fee its line held before it went down to nothing, as 請求予定をクリア kept it on
// the settlement plan ("F" YYYYMM "=" fee ";"); not those of the claims in kept.
void TakeKeptFeesAtNothing(CCust& cust, INT_PTR from, const std::vector<int>& kept = {});
// A month billed on an invoice paid while no plan held it (paid after 請求予定をクリア, before the
// plans were built again): its instalment line's money, left in the deposit, is collected for it.
// A claim that cannot take the money (told) leaves its months not collected.
void TakeUpPaidMonths(CCust& cust);

// Lays a billing plan out from a rehabilitation plan item: its claim, the plan's start moved by the
// item's offset, the item's amounts and one entry per item month (both month tables added).
void FillPlanFromRehabItem(CHensaiPlan& plan, const CResche& resche, const CHensaiPlan2& item);

// True when a creditor plan repeats the fee plan (same total, down payment, count and months): the
// fee entered twice by mistake.
bool IsCopyOfFeePlan(const CHensaiPlan& plan, const CHensaiPlan& feePlan);

// The quick fee set-up: total, down payment, monthly amount and count kept consistent as the
// user leaves each field. A non-empty result is the message of a refused value.
struct CPayTerms {
    int total = 0, down = 0, monthly = 0, count = 0;
};
CString PayTermsAfterCount(CPayTerms& t);
CString PayTermsAfterMonthly(CPayTerms& t);
void PayTermsAfterDown(CPayTerms& t);
// The OK check: empty when the terms may be taken.
CString CheckPayTerms(const CPayTerms& t, bool startDateRead);
// Takes the terms into the case's fee plan: count entries of the monthly amount from the start
// month (the month after today's when start is empty).
void ApplyPayTerms(CDemand& demand, const CPayTerms& t, const CString& downDateText, const CString& startText,
                   const CDate& start);
