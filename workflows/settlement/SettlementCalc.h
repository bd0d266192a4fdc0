// The arithmetic of voluntary-settlement proposals: the initial proposal (lump sum, dividend split or
// instalments), schedule rebuilds, fixed repayment counts, spreading of monthly and bonus totals,
// single-month changes with tail rebalancing and the future-interest fit. Everything works in place
// on the case's plans and claims; the proposal page shows the dialogs and redraws its table after
// each call.
#pragma once

#include <functional>
#include <vector>

#include "core/String.h"
#include "model/Cust.h"
#include "model/Date.h"
#include "recalc/HistoryCalc.h"

struct CSettlementEnv {
    DWORD extFlags = 0;  // EXTFLAGS: 0x2 transfer agency by default, 0x10000 overpaid claims take part
    int defPay = 525;    // default transfer fee
    CDate today;
    CAsker ask;  // messages; AfxMessageBox when empty
    // The number prompt: shows prompt with amount as its value; false on Cancel. A refusal, where given,
    // tells why a number typed cannot be taken (empty: it can), and the prompt stays open on it.
    using Refusal = std::function<CString(int typed)>;
    std::function<bool(const CString& prompt, CString& amount, const Refusal& refusal)> input;
};

class CSettlementCalc {
public:
    // No schedule ever holds more entries: a longer one is refused and the plan kept as it was.
    static constexpr int kMaxEntries = 1000;
    static constexpr char kTooManyRepaymentsText[] = "返済回数が多すぎます";
    enum : DWORD { extAgencyDefault = 0x2, extOverpaidTakePart = 0x10000 };

    CSettlementCalc(CCust& cust, const CSettlementEnv& env);

    // The initial proposal. claimIndexes (indexes of the case's claims) count only with
    // selectedOnly. False when the operation ended without a change to show (a cancelled or
    // non-positive dividend prompt).
    bool MakeProposal(bool selectedOnly, bool instalments, const std::vector<int>& claimIndexes);
    // Every plan in state 0 becomes a lump-sum plan whose dividends add up to total.
    void SplitDividend(int total);
    // Regenerates one plan's months from its monthly amount, add-ons, down payment and rate; false when
    // refused (told), the plan then as it was.
    bool RebuildSchedule(int plan);
    // What op would tell if it ran on the plans now, in order: op runs on copies of them that stand in
    // the case's plan list meanwhile, with nothing asked (a prompt for a monthly amount above the
    // interest is left unanswered, as a cancelled one) and nothing kept. Empty when it tells nothing.
    // op neither adds nor removes plans.
    std::vector<CString> Trial(const std::function<void(CSettlementCalc&)>& op);
    // Whether a text told is a reminder told beside a change that is made all the same (a monthly
    // total too small, spread as four years of the basis; a month changed on a plan with a rate and no
    // monthly amount), rather than a refusal.
    static bool IsReminder(const CString& text);
    // Fixes the number of repayments; 0 turns the plan into a lump-sum plan.
    void SetRepaymentCount(int plan, int count);
    // Spreads a monthly total (fees of remitted plans included) over the plans sharing it
    // (as the dividends).
    void SpreadMonthlyTotal(int total);
    // Spreads a summer (winter) bonus total over the plans sharing it (as the dividends).
    void SpreadBonusTotal(bool winter, int total);
    // Shares the dividends of the plans sharing them again by their bases (after a claim change).
    void ResplitDividends();
    // A plan in state 0 whose claim shares the dividends and spread totals: an overpaid claim only
    // when overpaid claims take part.
    bool SharesDividends(const CHensaiPlan& plan) const;
    // Changes one month's amount (optionally the later months alike) and fits the tail. False when
    // refused (a message was shown, nothing changed).
    bool ChangeMonthAmount(int plan, int month, int amount, bool laterMonths);
    // Adds delta to one month; the tail takes the opposite change so the schedule's sum stays.
    void AdjustMonthAmount(int plan, int month, int delta);
    // Fits a schedule with a future rate to the interest it causes.
    void ReconcileInterest(int plan);

    bool InstalmentLayout() const { return m_instalment; }
    void SetInstalmentLayout(bool on) { m_instalment = on; }
    // Instalment layout when any plan has a repayment count of at least 1.
    static bool AnyInstalments(const CCust& cust);

    // Rounding of the proposals: to thousands ((x + 500) / 1000 * 1000, a negative x moves toward
    // zero) and to hundreds (away from zero by 50).
    static LONGLONG RoundThousands(LONGLONG x);
    static LONGLONG RoundHundreds(LONGLONG x);
    // Calendar month (1-12) of entry k of a plan starting in startMonth.
    static int EntryMonth(int startMonth, int k);

private:
    CHensaiPlan* Plan(int index) const;
    CSaikens* ClaimOf(const CHensaiPlan& plan) const;
    void Tell(const CString& text) const;
    bool HasOverpaid() const { return (m_env.extFlags & extOverpaidTakePart) != 0; }

    void MarkSpread(bool stood, DWORD marksBefore);
    bool TakeShares(const std::vector<INT_PTR>& open, const std::vector<LONGLONG>& shares, int CHensaiPlan::*field);
    CHensaiPlan* CreatePlan(CSaikens& claim);
    void ResetClaimForProposal(CSaikens& claim) const;
    void LumpSumProposal(CHensaiPlan& plan, CSaikens& claim);
    void InstalmentProposal(CHensaiPlan& plan, CSaikens& claim, bool allCreditors);
    void MakeClaimIdsDistinct();
    void DeleteOrphanPlans();
    // The sum of the claims a dividend split shares its total over, as SplitDividend takes them.
    LONGLONG DividendClaims() const;
    // Shares total over the plans sharing dividends by their bases (T their sum), each dividend at most its
    // claim while the total fits the claims.
    void ShareDividends(LONGLONG total, LONGLONG T);

    // The bodies; false when a schedule would pass kMaxEntries (the caller restores the plan).
    bool DoInstalment(CHensaiPlan& plan);
    bool DoRebuild(CHensaiPlan& plan);
    bool DoRepaymentCount(CHensaiPlan& plan, int count);
    bool DoAdjust(CHensaiPlan& plan, int month, LONGLONG delta);
    bool DoReconcile(CHensaiPlan& plan);
    // Runs body on the plan; when it reports an overlong schedule the plan is put back as it was
    // and "返済回数が多すぎます" is shown.
    bool Bounded(CHensaiPlan& plan, const std::function<bool()>& body);
    int StandardPayment(const CHensaiPlan& plan, int entry) const;
    int TransferFeeOf(const CHensaiPlan& plan) const;

    CCust& m_cust;
    CSettlementEnv m_env;
    bool m_instalment = false;
    bool m_promptCancelled = false;  // the last rebuild's interest prompt was cancelled
};
