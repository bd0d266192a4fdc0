// What the cash ledger and remittance pages do to the money of a case: deleting, correcting, marking
// and reordering ledger lines; remittances marked sent or not sent with their ledger lines,
// rebuilt per creditor, and the collected amount corrected.
#pragma once

#include "workflows/billing/CaseBilling.h"

#include <vector>

// Deletes a ledger line. A receipt's line cancels the receipt; a plain deposit lowers the money
// held (refused with kTakeBackRefused, nothing changed, when the held money cannot take it); a sent remittance's line takes the remittance back to not sent (its fee's line goes with
// it), never touching the money held, and takes it back when its month is no longer collected. A
// sent remittance's fee line alone goes as a fee of 0: the remittance stays sent, its fee held.
bool DeleteLedgerLine(CCust& cust, INT_PTR index, bool warnSent = true);
// The ledger lines DeleteLedgerLine removes with the line at index (that one first).
std::vector<INT_PTR> LinesDeletedWith(CCust& cust, INT_PTR index);
// What a refused change of a sent remittance's line to an advance says.
extern const char* const kSentAdvanceRefused;
// Corrects a line from values (date, amount, text, account, counterparty; the account title of a
// deposit; the advance mark of a payment; the direction of a transfer through its kind). A deposit's
// changed amount moves the money held; a receipt's line moves its receipt with it, its invoices
// settled again against the new amount, and corrected to another item it is a plain deposit, the
// receipt taken back. A sent remittance's line or its fee's keeps its amount, item and advance
// mark (refused with "既に送金しているため，金額は変更できません", or kSentAdvanceRefused, false),
// except back to what the remittance wrote (a line changed by hand before), and stays the
// remittance's whatever its text. Its fee's line takes any amount, what the bank charged: the
// remittance's fee follows and the difference is held (or owed) in the deposit.
// The ledger is sorted again.
// warnSent false: the months already sent it reopens were told before (SentMonthsUndoneByCorrection).
bool CorrectLedgerLine(CCust& cust, INT_PTR index, const CDaifuku& values, bool warnSent = true);
// The months already sent that correcting a receipt's line to values would reopen (as
// SentMonthsUndoneByReceipt), asked before anything changes; empty for any other line or change.
CString SentMonthsUndoneByCorrection(const CCust& cust, INT_PTR index, const CDaifuku& values);
// The billed (TenkiFlag) or settled (Liquidation) mark of a payment line.
void SetLedgerMark(CCust& cust, INT_PTR index, bool billedMark, bool on);
// Swaps a line with its neighbour of the same date; false when there is none.
bool MoveLedgerLineWithinDay(CCust& cust, INT_PTR index, bool up);

// A sent remittance of a claim's month made unsent again (its ledger lines already gone); taken
// back when its month is no longer collected.
void ReturnToUnsent(CCust& cust, int claimId, int year, int month);
// The ledger text of a remittance: "name(year-month)", "債務整理の報酬(year-month)" for the fee.
CString RemittanceLedgerText(const CCust& cust, int claimId, int year, int month);
// Marks a remittance sent: its ledger lines (and its transfer fee's) dated on date, its plan month
// remitted. Nothing when it is already sent.
void MarkRemittanceSent(CCust& cust, CSendPlan& remittance, const CDate& date);
// What flips by hand left as they were, each remittance a line "name(year-month) amount", and how
// many of the remittances asked were flipped: one click tells the clerk once, naming them.
struct CFlipRefusals {
    CString unpaid;  // the transfer files did not pay it
    CString unread;  // the transfer files' record could not be read: it may say the case was left out
    CString held;       // the held money could not take the move
    CString collected;  // a claim's collected amount could not take the remittance's money back
    int asked = 0, flipped = 0;
    // What the click learnt on the way: the record could not be read (not waited for again), and the
    // clerk's answer to kUnsendUntilFilePays (0 until asked).
    bool recordUnread = false;
    int unsendAnswer = 0;
    bool Any() const { return !unpaid.IsEmpty() || !unread.IsEmpty() || !held.IsEmpty() || !collected.IsEmpty(); }
    // The money refusals a click gathered, each put with its own reason.
    void TakeMoneyRefusals(CHeldMoneyRefusals& gathered);
    // The one message: a remittance asked alone by its reason; several by each reason with the
    // remittances it kept, and how many of them were flipped.
    CString Message() const;
};
// What a remittance the transfer files did not pay, asked alone, tells.
extern const char kTransferFilesDidNotPay[];
// Flips the sent mark of the remittance of a claim and month: sent writes its ledger lines dated
// today, not sent deletes them (and takes it back when its month is no longer collected). False
// when there is no such remittance, when the held money cannot give up what of its fee the bank did
// not charge, or when the transfer files did not pay it or their record cannot be read: it stays as
// it was. Refusals go to refused when given (not told), else the held money's are told. A sent one
// the files would not let be marked sent again is unsent only when the clerk says so (asked,
// kUnsendUntilFilePays; No: false, it stays sent). With refused, the record found unreadable is not
// read again, and the question is asked once, its answer standing for the rest of the click.
bool FlipRemittance(CCust& cust, int claimId, int year, int month, const CDate& today,
                    CFlipRefusals* refused = nullptr);
// Asked before a sent remittance is unsent by hand when the transfer files would not let it be marked
// sent again (No: it stays sent).
extern const char kUnsendUntilFilePays[];
// The same for every plan's remittance of the month, in plan order; returns how many flipped.
// Without refused, what the held money refused is told once for the month.
int FlipRemittanceMonth(CCust& cust, int year, int month, const CDate& today, CFlipRefusals* refused = nullptr);
// Makes a claim's unsent remittances again from its plans' collected months and the money held for
// it; sent remittances stay, and a remitted month that lost its remittance gets a sent one back.
// Nothing changes, told once, when the collected amount cannot take the unsent ones back.
void RebuildClaimRemittances(CCust& cust, int claimId);
// Sets the instalments collected for a claim and not yet remitted (as CollectedInstalments shows
// them), the invoiced fees of its months held kept with them; unsent remittances it no longer covers
// are taken back.
// Refused and told (kCollectedRefused), nothing changed, when the amount with the fees held does not fit.
bool CorrectCollected(CCust& cust, int claimId, int amount);
