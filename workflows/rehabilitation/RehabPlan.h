// The arithmetic of an individual-rehabilitation plan: the statutory minimum repayment, the
// repayment ratio, the initial plan and every rebuild and hand edit of the per-claim schedules. All
// operations work in place on the open case; the plan page shows its dialogs, calls these and redraws
// its grid afterwards. Messages and questions go through the environment's asker.
#pragma once

#include <functional>
#include <vector>

#include "core/Collections.h"
#include "core/MessageBox.h"
#include "core/String.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "model/Resche.h"
#include "recalc/HistoryCalc.h"

class CGappeiList;

// What the rehabilitation engine needs of the program around it.
struct CRehabEnv {
    DWORD extFlags = 0;  // EXTFLAGS: 0x4000 deducts 990,000 yen from the liquidation total
    CDate today;         // the plan start is counted from this month (empty: the system's today)
    CAsker ask;          // messages and questions; AfxMessageBox when empty
    // The ambiguous-address dialog: the former municipality names and the address after its
    // prefecture; the chosen index, or -1 on Cancel. Empty: every question is cancelled.
    std::function<int(const CStringArray& names, const CString& rest)> chooseCity;
    // The municipal-merger list, loaded when empty; nullptr: no mergers and no question.
    CGappeiList* mergers = nullptr;
};


// Shows text through ask (AfxMessageBox without one) and returns the answer.
int RehabAsk(const CAsker& ask, const CString& text, UINT type = MB_OK | MB_ICONEXCLAMATION);

// The sum of the acknowledged amounts of the planned claims.
LONGLONG AcknowledgedSum(const CResche& r);

// The claim base amount of the filed claims: filed amounts of the ordinary claims plus the filed
// amounts less the expected recovery of the secured ones; housing-loan and deleted claims, and
// claims filed with a negative amount (marked or not), add nothing. The claims list stores it into
// CResche::CreditSum where that field can hold it.
LONGLONG ClaimBaseAmount(const CResche& r);

// Minimum repayment from the claim base amount held in CreditSum (the statutory bands), the
// disposable-income minimum (wage earners) and the liquidation total.
LONGLONG MinimumRepayment(const CResche& r, DWORD extFlags);
// Stores MinimumRepayment and raises the total repayment to it. Does not mark the case modified.
void UpdateMinimumRepayment(CResche& r, DWORD extFlags);

// The ratio (percent, two decimals rounded up) that makes the acknowledged amounts yield the
// minimum repayment; 0 when nothing is acknowledged. Warns over 50,000,000 yen and goes on.
double ComputeRepaymentRatio(const CResche& r, const CAsker& ask);

// The totals of the initial plan by ratio: each active claim's (claim id, total) in list order, and
// the total repayment, which counts every one of them. False where a figure is too large for the plan.
struct CPlanTotals {
    std::vector<std::pair<int, int>> totals;
    LONGLONG sum = 0;
    bool capped = false;  // a ratio over 100 % met a claim: its total is the claim
};
bool InitialPlanTotals(const CResche& r, double ratio, CPlanTotals& out);

// Why the initial plan the plan page builds with ratio does not repay minimum (or, where the minimum
// passes the acknowledged claims, all of them): empty where it does. The settings dialog keeps a
// typed ratio by it, so that the plan built from the ratio kept always carries the minimum.
CString RatioRefusal(const CResche& r, double ratio, LONGLONG minimum);
// Why a hand edit that moves the plan's total repayment from total to changed is refused by the same
// rule: empty where the total does not fall, or falls no lower than the minimum (or, where the minimum
// passes the acknowledged claims, all of them); with no minimum nothing is refused. A total already
// short may still be raised.
CString TotalRefusal(const CResche& r, LONGLONG total, LONGLONG changed, LONGLONG minimum);

// The plan page's operations. index is a position in CResche::plans; -1 means the whole plan (the
// grid's total column).
class CRehabPlanCalc {
public:
    // No schedule ever holds more entries: a longer one is refused and the schedule kept.
    static constexpr int kMaxEntries = 1000;

    CRehabPlanCalc(CCust& cust, const CRehabEnv& env);

    // The initial plan: start month, totals by the ratio, equal instalments over 3 or 5 years. A ratio
    // whose plan falls short of the minimum as it now stands is refused as the settings dialog refuses
    // it (RatioRefusal). False after a message: whatever refuses it (nothing acknowledged, no ratio, a
    // total too large, a refused ratio), the schedules, the start month, the frequency and the case's
    // modified state stay as they were.
    bool BuildInitialPlan();
    // Brings the schedules in line with the active claims as the page opens: with no schedule yet the
    // initial plan is built, or, with nothing acknowledged or no ratio, the initial plan's message given
    // and the start and frequency left as the clerk set them; otherwise a claim filed since gets a schedule of its own as the initial
    // plan would give it, a claim no longer active loses its schedule, and every other schedule, with
    // the plan's start and frequency, stays as it was. The schedules follow the claims' list order.
    // A plan so changed that falls short of the minimum is told as the page's edits are refused, and
    // left for the clerk to raise. False after a message, nothing changed.
    bool FitPlansToClaims();
    // Rebuilds one schedule under the plan options; fromTotal derives the payment from its total.
    // -1 rebuilds the schedule of every active claim.
    void RecalcClaimSchedule(int index, bool fromTotal);

    // Spreads a total instalment (bonus: bonus addition) over the active claims by their
    // acknowledged amounts, rounded up to the unit, then rebuilds all. False after a message (nothing
    // acknowledged, a share too large, a schedule that cannot be laid out with its share), nothing changed.
    bool SpreadTotal(bool bonus, int total);
    // The bonus addition spread as SpreadTotal with the plan's bonus months (calendar months, 0 none):
    // the months are stored with the spread, and a refused spread stores neither.
    bool SpreadBonus(int total, int summerMonth, int winterMonth);
    // A claim's instalment (bonus: bonus addition), then its rebuild; -1 spreads the value. A value
    // whose schedule cannot be laid out is refused with its message, the claim left as it was.
    void SetClaimValue(int index, bool bonus, int value);
    // A claim's total, then its rebuild (the number of payments changes); refused as SetClaimValue,
    // the plan's total kept too. -1 is refused with a message: the plan's total is the sum of the claims'.
    void SetClaimTotal(int index, int total);
    // Why SetClaimTotal(index, total) is refused for the minimum (TotalRefusal); empty where it passes.
    // The total's box asks it before it closes, so that the figure is corrected where it was typed.
    CString ClaimTotalRefusal(int index, int total) const;
    // -1: the plan's frequency, every schedule rebuilt from its total. A claim: rebuilt under the
    // frequency without the small-claim rule, the plan's settings kept.
    void ChangeFrequency(int index, int months);
    // -1: the plan start, all rebuilt. A claim: its first month (no rebuild); never before the plan.
    void ChangeStart(int index, const char* year, const char* month);
    // Sets entry (a position in the schedule's month amounts: plan month - start offset) to amount;
    // laterMonths changes the following entries alike. False when nothing changed.
    bool ChangeMonthAmount(int index, int entry, int amount, bool laterMonths);
    // Why ChangeMonthAmount(index, entry, amount) is refused for the minimum: only the last entry moves
    // the schedule's total. Empty where it passes.
    CString MonthAmountRefusal(int index, int entry, int amount) const;
    // Adds diff to one entry and takes or gives the difference at the end, so the total stays.
    // False after a message, the schedule unchanged.
    bool AdjustScheduleEntry(int index, int entry, int diff);
    // Rebuilds the chosen schedules for a period of months, a payment every everyMonths months and
    // optionally with bonus additions.
    void ReinitClaims(const std::vector<int>& indexes, int period, int everyMonths, bool bonus);

    // Plan months: 60 with the five-year option, else 36.
    int PlanMonths() const;
    // Calendar month (1-12) that is offset months after the plan start month.
    int MonthAt(int offset) const;

private:
    struct Schedule;
    CResche& R() const { return m_cust.Reschedule; }
    CHensaiPlan2* Plan(int index) const;
    void Tell(const CString& text) const;
    bool IsBonusMonth(int month) const;
    int Unit() const;
    LONGLONG RoundToUnit(LONGLONG v, bool down) const;
    // Builds a schedule into out; false after a message.
    bool BuildSchedule(const CHensaiPlan2& plan, bool fromTotal, int frequency, bool smallClaim, Schedule& out) const;
    void Commit(CHensaiPlan2& plan, const Schedule& s);
    bool Rebuild(CHensaiPlan2& plan, bool fromTotal, int frequency, bool smallClaim);
    void RebuildAll(bool fromTotal);
    // Rebuilds a claim's schedule worked on apart from the plan under the plan's settings: false after
    // a message, where the edit that made it is refused.
    bool RebuildKept(CHensaiPlan2& work);
    // Stores each share (bonus: as the bonus addition) with its schedule rebuilt, all of them or,
    // where one schedule cannot be laid out, none (false after its message; the case's modified state
    // as it was).
    bool RebuildShares(bool bonus, const std::vector<std::pair<CHensaiPlan2*, int>>& shares);
    bool AdjustEntry(CHensaiPlan2& plan, int entry, LONGLONG diff);
    // Moves a schedule's total, the plan's total repayment brought to the schedules' sum; false after a message.
    bool MoveScheduleTotal(CHensaiPlan2& plan, LONGLONG diff);
    // TotalRefusal of moving the schedules' sum by diff, against the minimum as it now stands.
    CString MoveRefusal(LONGLONG diff) const;
    // The initial total of an active claim by the ratio; false after a message.
    bool InitialTotal(const CSaiItem& claim, int& total, bool& capped) const;
    // Each schedule's share of a total spread by the acknowledged amounts; false after a message.
    bool SpreadShares(int total, std::vector<std::pair<CHensaiPlan2*, int>>& shares) const;
    // Equal instalments over the plan months, the remainder placed by the plan's setting.
    void LayOutEqually(CHensaiPlan2& p) const;

    CCust& m_cust;
    CRehabEnv m_env;
};
