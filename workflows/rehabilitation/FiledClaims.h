// The filed rehabilitation claims of a case as the 債権者情報 page works on them: entries made from
// the case's claims and kept in step with them, the order and deletion marks, the claim base amount,
// the list's grid, the creditor and claim numbers and the example sentences of the claim sheet.
#pragma once

#include <functional>
#include <optional>

#include "core/String.h"
#include "workflows/rehabilitation/PlanGrid.h"

class CCust;
class CResche;
class CSaiItem;
class CSaikens;

// A new filed claim for the case claim: kind "貸付金", the claim's id and, as filed amount, the principal
// the creditor claims or, when that is 0, the recalculated principal plus the unpaid interest. A
// negative amount (an overpayment) enters with the deletion mark, so that no sum counts it.
CSaiItem* NewFiledClaim(const CSaikens& claim);
// Appends a new filed claim for the case claim at claimIndex.
void AddFiledClaimFromCase(CCust& cust, int claimIndex);
// Deletes every filed claim and makes one for each case claim in order.
void ReinitFiledClaims(CCust& cust);
// Appends a filed claim for every case claim no filed claim refers to, then removes every filed claim
// whose case claim is gone. True when anything changed.
bool RefreshFiledClaims(CCust& cust);

// Swaps the claims at from and to (both inside the list); false otherwise.
bool SwapFiledClaims(CResche& r, int from, int to);
// Moves the claim at from so that it stands at to; false when either is outside the list.
bool MoveFiledClaim(CResche& r, int from, int to);
// Oldest initial contract date first; unreadable and empty dates first, equal dates keep their order.
void SortFiledClaimsByContractDate(CResche& r);

// The list's grid: a header row, one row per filed claim and a total row. A deleted claim shows its
// number and creditor; one with a negative amount also that amount in brackets and the reason.
enum { kFiledListCols = 8 };
extern const int kFiledListColumnWidths[kFiledListCols];
CRehabPlanGrid BuildFiledClaimsGrid(const CCust& cust);

// Numbers of the claim at index from the claims before it (the claim sheet's 番号自動割当). The caller
// has checked that both of its numbers are empty.
void NumberFiledClaim(CResche& r, int index);
// Numbers every claim without deletion mark in list order; filled numbers are kept and carry on.
void NumberRemainingFiledClaims(CResche& r);

// The example cause of the claim; empty with *unknownKind set when the kind has no sentence. ask answers
// the question for a housing-loan 貸付金 (true: the guarantee company repaid it all).
CString ExampleCauseSentence(const CString& kind, int klass, const CString& contractDate,
                             const CString& principalText, const CString& debtorName,
                             const std::function<bool()>& guarantorRepaid, bool* unknownKind);
// The example objection reason: the repayments of the case claim's histories up to the filing date (or
// the latest repayment).
CString ExampleObjectionReason(const CSaikens* claim, const CString& filingDate, int acknowledged);

// The date text of the case claim's first borrowing line (loans and lines in order); empty when none.
CString FirstBorrowingDateText(const CSaikens& claim);
