// The field merge of USER.LST's creditors: what two PCs changed of one creditor meets field by field
// against what this PC last read. CCreditDatabase's merge, its clash notes and the lookup of a claim's
// creditor live in CreditMerge.cpp; these helpers serve the list's reading and its keep file too.
#pragma once

#include <utility>
#include <vector>

#include "core/String.h"
#include "model/Credit.h"
#include "model/ListMerge.h"
#include "model/RecordList.h"

namespace masters {

// One creditor by its names (short, branch, official).
bool SameCreditor(const CCredit& a, const CCredit& b);
// The same particulars but for the names, a telephone or fax number among them: an address alone
// is shared by the firms of one building.
bool AlikeButNames(const CCredit& a, const CCredit& b);
// u is a live registered record of the creditor c describes: the same company and branch.
bool IsLiveAlike(const CCredit& u, const CCredit& c);
// A record's place among the records of its code: (code, how many of that code came before it).
using RecordKey = std::pair<int, int>;
std::vector<RecordKey> RecordKeys(const CRecList<CCredit>& list);
// As the clerk reads it: "甲 本店".
CString CreditorName(const CCredit& c);
// A record from the bytes a list file holds for it.
void ReadRecord(const std::vector<BYTE>& bytes, CCredit& into);
// The fields of a record that differ from base: (label of the creditor form, value).
std::vector<std::pair<const char*, CString>> ChangedFields(const CCredit& now, const CCredit& base);
// The creditors of CREDIT.LST as the shared-list merge knows them: by code, with the fields of the
// creditor form and the head office; the rest (the flags) merges as one.
const CListIdentity<CCredit>& MakerCreditIdentity();

}  // namespace masters
