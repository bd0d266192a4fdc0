// The claim dialogs' work without windows: what a claim's transaction histories say, the copies
// into empty fields, the guarantor offer, the walk to the next editable item and the unpaid wages.
#pragma once

#include <functional>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Time.h"
#include "core/String.h"

class CCust;
class CItem;
class CSaikens;
class CMibarai;

// One walk over a claim's loans and their lines, in order.
struct CClaimHistory {
    int firstAmount = 0;  // the first borrowing of a non-zero amount
    __time64_t firstDate = 0;
    int lastBorrowAmount = 0;
    __time64_t lastBorrowDate = 0;
    int lastPayAmount = 0;  // a loan paying interest in advance counts the agreed repayment
    __time64_t lastPayDate = 0;
    LONGLONG totalBorrowed = 0;
    LONGLONG current = 0;         // the loans' remaining principal and interest
    int highestPrincipal = 0;     // the highest running principal on a borrowing line, at least 0
};
CClaimHistory WalkClaimHistory(const CSaikens& claim);

// The texts of the claim information dialog that the history copy fills when not filled in (an
// amount "0", a date empty).
struct CItemHistoryTexts {
    CString firstBorrowing, borrowing, totalBorrowing, monthly, balance;
    CString lastPayDate, lastPayVal, lastBorrowDate, lastBorrowVal;
};
// 取引履歴から転記 of the claim information dialog; the message to show, or empty when filled.
CString CopyHistoryIntoItemTexts(const CCust& cust, int claimId, CItemHistoryTexts& texts);
// The same for the loan page: 借入総額, 現在の金額, 最後の弁済日 and 借入の年月日.
CString CopyHistoryIntoLoanTexts(const CCust& cust, int claimId, CString& firstBorrowing, CString& totalBorrowing,
                                 CString& lastPayDate, CString& balance);

// Asks, per guarantor of an item with FlagGuarantor that is not yet a creditor, whether to register
// it; each accepted one becomes a claim and a "将来の求償権" item at position, position + 1, ...
// ask: Yes/No question; null asks through a message box.
void OfferGuarantorsAsCreditors(CItem& item, CCust& cust, int position,
                                const std::function<bool(const CString&)>& ask = {});

// The next (step 1) or previous (step -1) item from index, wrapping, that is not marked deleted and
// whose claim exists; index itself when no other qualifies.
int NextEditableItem(const CCust& cust, int index, int step);

// SPEND.TXT's lines for the usage list: an empty first entry, then every non-empty line.
std::vector<CString> SpendCandidates(const CString& text);

// Puts an unpaid-wage entry in date order: before the first entry on or after its date.
void InsertUnpaidWage(CItem& item, CMibarai* entry);
// Whether the unpaid entry lies in the estate window of the reference date (three months or less).
bool InEstateWindow(const CMibarai& entry, int refYear, int refMonth, int refDay);
