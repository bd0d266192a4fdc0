// Bank deposit statements: the data records of a statement file, their match to debtors by
// management number, their posting as receipts and the result file KESHIKOMI.CSV.
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"
#include "model/RecordList.h"

class CCust;

class CFbVirtDataRecord : public CObject {
public:
    CString field[20];
    CString status;
    BYTE done = 0;  // 1: could not be posted
    int statement = 0;  // which file read into the list it came from, counted from 1
};

// Appends the data records (first field 2) of a statement's text. Records equal in all fields are
// as many transfers: each is appended, but the n-th of them in this text only where the list held
// fewer than n before (the statement read again appends nothing). False with error set when a quoted
// field never closes; the records before it stay appended.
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
// A deposit whose receipt the case already holds (the statement loaded again, by this PC or another).
extern const char kDepositAlreadyPosted[];
// A deposit whose receipt was posted and then taken back by the clerk: not posted again by the run.
extern const char kDepositTakenBack[];

// What became of one posting: only a receipt recorded in the case marks the deposit done.
enum class CDepositPosting { kPosted, kLocked, kRefused, kAlreadyPosted, kTakenBack };
// One statement row as it is posted: the day of the transfer (empty when the row's date cannot be
// read), its amount and the remark that names it (DepositReceiptNote, with " 2件目" and so on).
struct CDepositRow {
    CDate date{0, 0, 0};
    int amount = 0;
    CString note;
};
// What the reconciliation needs of the debtor list: the management numbers in list order, and the
// posting of a row to the debtor at an index (reloaded, locked, posted and written); post says kLocked
// when the case could not be opened or locked, kRefused when the case refused the receipt, and as
// PostDeposit says otherwise.
struct CDepositTargets {
    std::vector<CString> numberIds;
    std::function<CDepositPosting(size_t debtor, const CDepositRow& row)> post;
    // Before each deposit of the statement (done of total): the work's progress.
    std::function<void(int done, int total)> step;
};
// The remark of a deposit's receipt: the statement row it came from, by its date, reference number
// and payer ("入金消込 20240301 照会0001 ﾔﾏﾀﾞ ﾀﾛｳ"). A statement naming no reference numbers may hold
// rows alike in all of these: ReconcileDeposits adds " 2件目" (and so on) to the second of one
// debtor's and the later ones of one file, in file order. The second of rows equal in every field is
// the first's remark with " 同じ明細の2件目" (and so on).
CString DepositReceiptNote(const CFbVirtDataRecord& record);
// The mark a posted row's receipt carries on its ledger line (CDaifuku::rowMark): its remark and the
// amount the statement gave, so that it finds the receipt however the clerk corrects its amount or
// remark, and tells the row from another of one remark and another amount.
CString DepositRowMark(const CDepositRow& row);
// The case log line of a take-back of a posted row's receipt (amount: the receipt's, mark: its line's):
// a statement loaded again finds it and leaves the row to the clerk.
CString DepositTakenBackLogLine(int amount, const CString& mark);
// Posts a row to a case as a receipt by transfer on date, its ledger line marked with the row, unless
// the case holds it already (kAlreadyPosted, nothing posted):
// - a ledger line with the row's mark (its receipt, whatever its amount now, or the plain deposit its
//   line was made);
// - a receipt with the row's remark whose line carries no mark (posted before receipts were marked);
// - a transfer receipt of the row's amount, dated on the row's day or later, with neither a mark nor
//   another row's remark (posted by an earlier program, which noted nothing): the earliest such.
// The last two are marked with the row, so that each stands for one row only. A row the held money
// cannot take is kRefused, nothing posted and nobody told (the run tells once). A row whose marked
// receipt was taken back (its log line) is kTakenBack: not posted again, for the clerk to decide.
// The remittances a posted receipt makes owed are made.
CDepositPosting PostDeposit(CCust& cust, const CDate& date, const CDepositRow& row);
// What the reconciliation reads of a debtor's case: the name it shows, the management number
// deposits name, and the newest invoice of a debtor waiting for a payment.
struct CReconcileCase {
    CString name;
    CString numberId;
    // Extended billing with a fee plan and at least one invoice: listed among those waiting.
    bool waiting = false;
    CDate payLimit;
    int amount = 0;
    bool paid = false;
    static CReconcileCase Of(const CCust& cust);
};

// A debtor a deposit may come from: the list's record, and what was read of its case.
struct CReconcileDebtor {
    CCust* cust = nullptr;
    CReconcileCase read;
    // The record's own data once it holds the whole case (a posted deposit reads it in full), else
    // what was read of its file.
    CReconcileCase Now() const;
};
// Debtors whose records hold their whole cases.
std::vector<CReconcileDebtor> ReconcileDebtorsOf(const std::vector<CCust*>& records);

// How far the search has read: the files read so far of those found so far; false stops it.
using CReconcileStep = std::function<bool(int done, int total)>;
// The debtors a deposit may come from: every debtor of the main debtor list, every folder level read
// first (DebtorAccess().readEveryFolder), in its order, then any of the bulk list the main list does
// not hold. A case the list knows only by its head is read from its file for its number and newest
// invoice (CCust::ReadWhole), and its record stays as it was. False when step stopped the search
// (out is then empty).
bool ReconcileDebtors(const std::vector<CCust*>& bulk, std::vector<CReconcileDebtor>& out,
                      const CReconcileStep& step = {});
// Posts every record not yet posted: exactly one debtor must match; withdrawals never post.
// Returns how many were posted; alreadyPosted gets the indexes of the records this run found posted
// in their cases, takenBack those whose receipts were taken back since. Rows the held money refused
// (kRefused) are told once, kHeldMoneyRefused, after the last row.
int ReconcileDeposits(CRecList<CFbVirtDataRecord>& list, const CDepositTargets& targets,
                      std::vector<INT_PTR>* alreadyPosted = nullptr, std::vector<INT_PTR>* takenBack = nullptr);
// What the clerk is told of the records a run found already posted: this, then a line each.
extern const char kDepositsAlreadyPostedTold[];
CString AlreadyPostedMessage(const CRecList<CFbVirtDataRecord>& list, const std::vector<INT_PTR>& indexes);
// What the clerk is told of the records whose receipts were taken back: this, then a line each.
extern const char kDepositsTakenBackTold[];
CString TakenBackMessage(const CRecList<CFbVirtDataRecord>& list, const std::vector<INT_PTR>& indexes);
