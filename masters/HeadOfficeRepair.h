// Merges head offices that name the same company, removes unusable user entries, renumbers
// duplicate user ids, saves both lists and re-points everything that used a removed head office:
// the user creditors, the maker creditors and their index, and the claims of every debtor case.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "core/Collections.h"
#include "core/String.h"
#include "model/Credit.h"
#include "model/EveryDebtor.h"
#include "model/RecordList.h"

class CCreditDatabase;
class CCust;
class CHontenDatabase;

struct CHeadOfficeRepairResult {
    std::vector<std::pair<int, int>> merges;      // from-id, to-id in recording order
    std::vector<std::pair<int, int>> renumbered;  // duplicate id, new id
    CStringArray notChanged;                      // debtors whose cases could not be opened
    // False where a list could not be written: the clerk was told what the repair left undone.
    bool saved = true;
};

// Reads the case at a debtor-list index in full; when affects() holds, opens it locked, lets
// change() edit it and writes it back. False when a case to change could not be opened or locked
// (name: the debtor's name for the report).
using CaseTest = std::function<bool(const CCust&)>;
using CaseChange = std::function<void(CCust&)>;
using EditCaseFn = std::function<bool(int listIndex, const CaseTest& affects, const CaseChange& change, CString& name)>;

// step: the caller's progress window over the whole repair (the merge pass and the cases); without
// one the cases are read under the program's own.
CHeadOfficeRepairResult RepairHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits,
                                          const EditCaseFn& editCase = nullptr, const CDebtorStep& step = {});

// The head-office id after following every recorded merge in order.
int FollowMerges(const std::vector<std::pair<int, int>>& merges, int id);

// Moves the head office of every claim of every case of the office (the data folder on disk, folders
// never opened among them) from id to to(id), each case read in full and written through its lock.
// The head-office lists are written already when this runs: the reading runs to its end, a case left
// out would name a head office that is gone. Gives the debtors whose cases could not be changed (held
// by another PC).
// Moves the creditors of a list to the head offices `to` gives; true when one moved.
bool RepointCredits(CRecList<CCredit>& list, const std::function<int(int)>& to);
CStringArray RepointCaseHeadOffices(const std::function<int(int)>& to, const EditCaseFn& editCase = nullptr,
                                    const CDebtorStep& step = {});
// The warning naming the debtors whose cases still name the old head offices.
CString CasesNotChangedText(const CStringArray& names);
