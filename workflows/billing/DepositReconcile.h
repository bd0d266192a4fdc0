// Bank deposit statements: the data records of a statement file, their match to debtors by
// management number, their posting as receipts and the result file KESHIKOMI.CSV.
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "model/RecordList.h"

class CCust;

class CFbVirtDataRecord : public CObject {
public:
    CString field[20];
    CString status;
    BYTE done = 0;  // 1: could not be posted
};

// Appends the data records (first field 2) of a statement's text; a record already in the list
// (all fields equal) is not appended again. False with error set when a quoted field never
// closes; the records before it stay appended.
bool ReadDepositStatement(const CString& text, CRecList<CFbVirtDataRecord>& list, CString& error);
// A debtor's management number against a payer code: both trimmed (full-width blanks too), made
// half width, their last 7 characters compared, as numbers when both are digits.
bool MatchesManagementNumber(const CString& numberId, const CString& payerCode);
// One line of KESHIKOMI.CSV without its line end.
CString BuildKeshikomiLine(const CFbVirtDataRecord& record);
// The whole KESHIKOMI.CSV of a run.
CString BuildKeshikomiFile(const CRecList<CFbVirtDataRecord>& list);

// Status texts of a record.
extern const char kDepositPosted[];

// What became of one posting: only a receipt recorded in the case marks the deposit done.
enum class CDepositPosting { kPosted, kLocked, kRefused };
// What the reconciliation needs of the debtor list: the management numbers in list order, and the
// posting of an amount to the debtor at an index (reloaded, locked, posted and written); post says
// kLocked when the case could not be opened or locked, kRefused when the case refused the receipt.
struct CDepositTargets {
    std::vector<CString> numberIds;
    std::function<CDepositPosting(size_t debtor, int amount)> post;
};
// The debtors a deposit may come from: every debtor of the main debtor list, every folder level read
// first (DebtorAccess().readEveryFolder), in its order (a case
// known only by its head read in full, so that its invoices show), then any of the bulk list the
// main list does not hold.
std::vector<CCust*> ReconcileDebtors(const std::vector<CCust*>& bulk);
// Posts every record not yet posted: exactly one debtor must match; withdrawals never post.
// Returns how many were posted.
int ReconcileDeposits(CRecList<CFbVirtDataRecord>& list, const CDepositTargets& targets);
