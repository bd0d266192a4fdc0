// The claim list of a case as the creditors page changes it, without any window: claim ids and
// their references, derived flags, totals, the list's names and order.
#pragma once

#include <unordered_set>

#include "core/AfxTypes.h"
#include "core/String.h"

class CCust;
class CSaikens;

// The first of -1, -2, -3, ... that no claim of the case has as its id.
int FirstFreeClaimId(const CCust& cust);
// The free ids of a case in that order, each taken as it is handed out: one look at the claims
// however many new claims are given ids (an import of thousands of rows stays linear).
class CFreeClaimIds {
public:
    explicit CFreeClaimIds(const CCust& cust);
    int Take();

private:
    std::unordered_set<int> m_taken;
    int m_next = -1;
};
// Rewrites every reference to claim id oldId into newId (plans, bankruptcy debt items,
// rehabilitation claims and schedules, billing plans and collected amounts, success fees).
// False, told and nothing changed, when newId's collected amount cannot take oldId's, or the held
// money the unsent remittances of oldId that go back to it: the claim keeps its id.
bool ReplaceClaimIdInCase(CCust& cust, int oldId, int newId);
// Gives each claim whose id an earlier claim already has the first free negative id; true when
// one was changed.
bool RepairDuplicateClaimIds(CCust& cust);
// Brings the flags 0x10, 0x20, 0x40, 0x2000 and 0x100 of every claim up to date.
void UpdateDerivedClaimFlags(CCust& cust);
// The creditor's name as the claim grid lists it (with the remarks in parentheses).
CString ClaimListName(const CSaikens& claim);

struct CClaimTotals {
    LONGLONG heard = 0, claimed = 0, recalculated = 0;
    LONGLONG net = 0;       // recalculated principals of 1 yen or more
    LONGLONG overpaid = 0;  // recalculated principals of 0 or below
};
CClaimTotals SumClaims(const CCust& cust);

// The claims in ascending order of their creditors' company names (CompareNamesForSort), stable.
void SortClaimsByName(CCust& cust);
// Moves claim `from` to index `to` (the claims in between shift by one); false when out of range.
bool MoveClaim(CCust& cust, int from, int to);

// The id a claim for creditor code takes: the code, unless a claim of the case already answers to
// it (or it is 0); then the first free negative id.
int ClaimIdForCode(const CCust& cust, int code);
