// The places the client's money of a case sits once an invoice is paid: the deposit held (預り金),
// a claim's collected amount (an instalment with the transfer fee invoiced with it), an unsent
// remittance (its amount and fee) and, once sent, its lines in the cash ledger. Every step that
// moves money between them calls these operations; each moves amount and fee together, so that
// the ledger's balance = deposit + collected amounts + unsent remittances (amounts and fees) holds.
#pragma once

#include <memory>

#include "model/Cust.h"

// The transfer fee the invoice of a month billed with a claim's instalment of that amount, on the
// line a receipt settling it matches to the month; 0 when no line bills it. A month without an
// invoice goes at the claim's fee (0 when the claim is gone). With collected, the line is matched
// among the months collected (as when the invoice is reopened) rather than those billed.
int InvoicedFee(const CCust& cust, int claimId, int year, int month, int amount, bool collected = false);

// How a refused move is named to the clerk: a claim's money ("甲社 5,440"), a remittance's
// ("甲社(2024-1) 5,440").
CString ClaimMoveText(const CCust& cust, int claimId, LONGLONG money);
CString RemittanceMoveText(const CCust& cust, const CSendPlan& remittance);

// What the clerk is told when a claim's collected amount cannot take what is brought to it: it is
// kept in the case file as a whole number of that size, never cut.
extern const char kCollectedRefused[];
// Whether a claim's collected amount can take amount more (less when negative), telling nobody.
bool CollectedCanTake(const CCust& cust, int claimId, LONGLONG amount);
// The same; if not, tells the clerk kCollectedRefused (as HeldMoneyTakes tells).
bool CollectedTakes(const CCust& cust, int claimId, LONGLONG amount);
// An instalment and its fee collected for a claim from a settled invoice (the deposit paid the
// invoice); negative when the invoice is reopened. Refused and told, nothing moved, when the
// collected amount cannot take it: a step moving more asks before anything moves.
bool CollectMonth(CCust& cust, int claimId, LONGLONG amountAndFee);
// An unsent remittance made from a claim's collected money, amount and fee; null when the money
// collected does not cover both. A sent one (its money left with its ledger lines) takes nothing.
// Money below nothing the collected amount cannot take is refused and told (null).
CSendPlan* MakeRemittance(CCust& cust, int claimId, int year, int month, int amount, int fee, bool sent);
// The unsent remittance at index deleted, its amount and fee collected for its claim again (refused
// as CollectMonth).
bool RemittanceToCollected(CCust& cust, INT_PTR index);
// The unsent remittance at index deleted, its amount and fee back in the deposit.
// A move the deposit cannot take (its int range) is refused and told (HeldMoneyTakes): nothing
// moves and false is returned, here and in the moves below.
bool RemittanceToDeposit(CCust& cust, INT_PTR index);
// Up to limit of a claim's collected money back to the deposit (all of it when limit is below 0);
// returns what moved (0 when refused).
int CollectedToDeposit(CCust& cust, int claimId, LONGLONG limit);
// Money moved from the deposit to a claim's collected amount (a month taken up), or back (negative:
// a month no plan holds given back whole, the claim below zero by what it had spent ahead).
// what names the move where it is refused (ClaimMoveText when empty).
bool DepositToCollected(CCust& cust, int claimId, LONGLONG money, const CString& what = CString());
// What a claim no longer on the list spent ahead of its months (its collected amount below zero)
// is settled against the deposit: no month of it will be paid to pay it back.
bool DebtOfGoneClaimToDeposit(CCust& cust, int claimId);
// A claim's collected money goes over to another claim (refused as CollectMonth: it stays).
bool MoveCollected(CCust& cust, int fromId, int toId);
// A sent remittance's ledger lines follow it to another claim.
void MoveRemittanceLines(CCust& cust, const CSendPlan& remittance, int toId);

// Sends an unsent remittance: its ledger line and its fee's, dated on date, each naming it.
void SendRemittance(CCust& cust, CSendPlan& remittance, const CDate& date);
// A sent remittance's ledger lines removed and the remittance unsent again. What the bank did not
// charge leaves the held money: callers ask HeldMoneyTakes for FeeHeldOfSentRemittance first.
void UnsendRemittance(CCust& cust, CSendPlan& remittance);
// What of a sent remittance's fee the bank did not charge and the deposit holds (ChargeSentFee):
// unsent, the remittance takes it back from the deposit. Negative when it charged more.
int FeeHeldOfSentRemittance(const CCust& cust, const CSendPlan& remittance);
// Whether a ledger line is the line of a sent remittance: told by claim, month and amount. A line
// of a file written before lines named their remittance is told by its text and amount, and when
// its creditor was changed or deleted since, by its month and amount where no other remittance's
// text is its own.
bool IsLineOfRemittance(const CCust& cust, const CDaifuku& line, const CSendPlan& remittance);
// The index of a sent remittance's transfer-fee line, -1 when it has none.
INT_PTR FeeLineOfRemittance(const CCust& cust, const CSendPlan& remittance);
// The sent remittance whose ledger line or transfer-fee line this is; null when it is neither. A fee
// line without a key that no remittance tells alone keys the lines of the sent remittances of its fee.
CSendPlan* SentRemittanceOfLine(CCust& cust, const CDaifuku& line);
// A sent remittance's line and its fee's line made to name it (lines of a file written before
// lines named their remittance are told by their text): they stay its own whatever text a clerk
// gives them.
void KeyRemittanceLines(CCust& cust, const CSendPlan& remittance);
// What the bank charged for a sent remittance set on its fee line (the line deleted when it charged
// nothing): the remittance stays sent with its fee, and what was not charged is the client's money
// held (more charged: owed by it) until the remittance is unsent. False (nothing changed) when it has
// no line, or when the money held cannot take it (told, HeldMoneyTakes).
bool ChargeSentFee(CCust& cust, CSendPlan& remittance, int charged, bool deleteLine);
// The ledger lines of a case's sent remittances, worked out once for many questions: the lines
// without a key (a file written before lines named their remittance) are given their remittances in
// one pass. What was worked out is kept while the case's ledger lines, remittances and creditor
// names stay as they were, and worked out again at the next question once one of them changed.
// The answers are those of the functions above.
class CSentRemittanceLines {
public:
    explicit CSentRemittanceLines(const CCust& cust);
    ~CSentRemittanceLines();
    CSentRemittanceLines(const CSentRemittanceLines&) = delete;
    CSentRemittanceLines& operator=(const CSentRemittanceLines&) = delete;

    // The index of a remittance's own line, -1 when it has none.
    INT_PTR LineOf(const CSendPlan& remittance) const;
    // The index of a sent remittance's transfer-fee line, -1 when it has none.
    INT_PTR FeeLineOf(const CSendPlan& remittance) const;
    // As IsLineOfRemittance.
    bool IsLineOf(const CDaifuku& line, const CSendPlan& remittance) const;
    // The sent remittance whose line or fee line this is as the lines stand (no line is keyed for
    // it, unlike SentRemittanceOfLine); null when it is neither.
    CSendPlan* RemittanceOf(const CDaifuku& line) const;
    // As FeeHeldOfSentRemittance.
    int FeeHeld(const CSendPlan& remittance) const;

    // What was worked out (defined where it is worked out).
    struct CWorked;

private:
    CWorked& Worked() const;

    const CCust& cust_;
    mutable std::unique_ptr<CWorked> worked_;
};

// Whether the ledger holds a remittance line of a claim's month.
bool HasRemittanceLine(const CCust& cust, int claimId, int year, int month);
// A withdrawal line written otherwise than by sending a remittance (typed by hand, read in) marked so:
// it is never taken for a remittance's transfer fee, wherever it stands and whatever its text.
// The mark is stored in the line's spare fields, which earlier builds read and keep.
void MarkLineOfNoRemittance(CDaifuku& line);
// Whether a line carries that mark (lines of files written before it carry none).
bool IsLineOfNoRemittance(const CDaifuku& line);
// Whether a ledger line names the remittance of a claim's month (written since lines name it).
bool LineNamesRemittance(const CDaifuku& line, int& claimId, int& year, int& month);

// The share of a claim's collected amount that is transfer fees: the invoiced fees of its months
// collected and not yet made into a remittance, less those of months remitted and no longer
// collected. Accounts written before collected amounts held their fees lack it.
LONGLONG CollectedFeeShare(const CCust& cust, int claimId);
// A claim's collected amount as the clerk sees and corrects it (預り金 of the remittance page): the
// instalments held, its fee share left out; an account not yet brought up holds no fees.
int CollectedInstalments(const CCust& cust, int claimId);
// Accounts written before collected amounts held their fees (version 1) get, once, their fee share,
// and become version 2. Every billing step calls it before it moves money.
void UpgradeCollectedFees(CCust& cust);
