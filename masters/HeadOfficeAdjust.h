// Maintenance passes over the maker's creditor database and its head offices: the adjustment
// (creditors attached to head offices by name, unused head offices dropped, ids above 4000
// renumbered) and the rebuild from the lenders' roster ("日本貸金業協会名簿.TXT" in OTHER).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "masters/HeadOfficeRepair.h"
#include "masters/HontenDatabase.h"
#include "model/Credit.h"

class CCreditDatabase;


// One registered lender of the roster.
class CMeiboMember : public CObject {
    DECLARE_DYNAMIC(CMeiboMember)
public:
    CString registrationNumber;
    CString companyName;
    CString postalCode;
    CString address1;
    CString address2;
    CString phone;
};
typedef CTypedPtrArray<CObArray, CMeiboMember*> CMeiboMemberArray;

struct CHeadOfficeAdjustHooks {
    // A progress line for the user (may be empty).
    std::function<void(const CString&)> status;
    // "Does this lender still exist?" for a creditor whose head office is unknown; false removes
    // every creditor of that formal name.
    std::function<bool(const CString& officialName)> stillExists;
};

// Ids up to this value are the maker's numbering; above it a creditor's head office is unresolved.
constexpr int kMakerHontenIdLimit = 4000;

// Gives the head offices of the main list it numbered anew: old id -> new id.
std::map<int, int> AdjustHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits, const CHeadOfficeAdjustHooks& hooks);
// The head offices, the maker's creditors and their changed marks as a pass found them, taken before
// it changes them in memory.
struct CAdjustStart {
    CHontenDatabase::CKept honten;
    std::vector<std::unique_ptr<CCredit>> credits;
    DWORD creditDirty = 0;
};
CAdjustStart AdjustStart(const CHontenDatabase& honten, CCreditDatabase& credits);

// Writes both lists after a pass, then moves the claims of every case of the office from each head
// office numbered anew to its new id (a claim whose id a user head office holds shows that one and
// stays). Gives the debtors whose cases could not be changed (held by another PC); saved, when
// given, tells whether both lists were written. A list not written is named to the clerk; the
// cases follow only a HONTEN.LST that was written. While another PC holds CREDIT.LST the write
// tries again a while later through wait (CCreditDatabase::WriteCreditList). Where HONTEN.LST
// refuses the first write the clerk hears that nothing changed: memory goes back to start (when
// given), so no later save of either list by any writer sends what the pass made.
CStringArray SaveAdjustedHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits, const std::map<int, int>& moved,
                                     const EditCaseFn& editCase = nullptr, bool* saved = nullptr,
                                     const std::function<bool(unsigned)>& wait = nullptr, CAdjustStart* start = nullptr);

// The roster's file name in the OTHER folder.
extern const char kRosterFileName[];
// Reads the roster's members (header and blank-key lines dropped) and appends the built-in member;
// false when the file cannot be opened (members then untouched).
bool ReadRoster(const char* path, CMeiboMemberArray& members);
// Splits a roster address (already half-width) into its two lines: at the first blank, else
// before the first double-byte character that follows a single-byte one.
void SplitRosterAddress(const CString& address, CString& line1, CString& line2);
// Rebuilds the head offices and the lenders among the creditors from the members.
void ApplyRoster(CHontenDatabase& honten, CCreditDatabase& credits, const CMeiboMemberArray& members);
