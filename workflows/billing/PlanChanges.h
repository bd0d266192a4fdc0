// Steps that remove, rebuild or re-tie a case's billing plans or move them to another claim, and
// the money they carry: the collected and remitted months, the collected amounts and the unsent
// remittances go over to what replaces them, or back to the deposit held.
#pragma once

#include <memory>
#include <vector>

#include "model/Cust.h"

using CPlanCopies = std::vector<std::unique_ptr<CHensaiPlan>>;

// Keeps the money of a case's plans through an edit of their month tables in place: a collected
// month the edit removed or changed gives its money back to the deposit held (a sent one's left).
class CPlanMonthsKept {
public:
    explicit CPlanMonthsKept(CCust& cust);
    ~CPlanMonthsKept();
    CPlanMonthsKept(const CPlanMonthsKept&) = delete;
    CPlanMonthsKept& operator=(const CPlanMonthsKept&) = delete;

private:
    CCust& m_cust;
    CPlanCopies m_before;
};

// 報酬の請求方法を変更 ended with 閉じる: the fee plans are made again from the edited fee plan.
// False (nothing changed) when the new ones would not hold a month already invoiced.
bool RebuildFeePlan(CCust& cust);
// A creditor plan that repeats the fee plan is deleted.
void DeleteDuplicateFeePlan(CCust& cust, INT_PTR index);
// 最新の返済計画案に置き換え: every billing plan is deleted and the pattern built again. False (nothing
// changed) when the new plans would not hold a month already invoiced of the fee or of a claim on
// the list.
// refusal, when given, names the month first refused: an invoiced month the new plans do not hold,
// or a line they cannot tie to one contract (kUntiedLineRefused).
bool ReplaceWithLatestPlans(CCust& cust, CString* refusal = nullptr);
extern const char* const kInvoicedMonthNotHeld;
// 請求予定をクリア: the creditor plans are deleted; the invoices and the remittances built stay,
// collected money not yet in a remittance goes back to the deposit.
void ClearCreditorPlans(CCust& cust);
// Whether a plan edited in place (a month's amount changed on the schedule page) still holds each
// month it had invoiced, in its place and at its amount.
bool KeepsInvoicedMonths(const CCust& cust, const CHensaiPlan& before, const CHensaiPlan& after);
// Whether any month of a plan carries a mark (billed, collected or remitted).
bool HasPlanBillingStarted(const CHensaiPlan& plan);
// A plan's total set on the schedule page (請求総額), from its end; the months already invoiced keep
// their amounts. False (nothing changed) when the total would reach them.
bool SetPlanTotal(CCust& cust, CHensaiPlan& plan, int total);
// Whether SetPlanTotal would take total, asked before anything changes (the dialog the total is
// typed into refuses it there).
bool PlanTakesTotal(CCust& cust, const CHensaiPlan& plan, int total);
// Ties a billing plan whose claim is gone to another claim: when no plan carries newId the plan's id
// simply changes (false); otherwise the plans of newId give way to those of the old id, which take
// newId (true: invoices already issued must be corrected by hand). A plan whose claim's collected
// money the new claim cannot take stays where it was (told, kCollectedRefused; false).
bool RetieBillingPlan(CCust& cust, CHensaiPlan& plan, int newId);
// A claim's id replaced (its creditor changed): its billing plans, collected amount and remittances
// follow it.
void MoveClaimBilling(CCust& cust, int oldId, int newId);
// A claim deleted from the creditor list; name is its creditor's short name, which its invoice
// lines carry.
void DropClaimBilling(CCust& cust, int claimId, const CString& name = CString());
