// The money of a case's fee billing: what falls due in a month, the monthly invoice, receipts that
// settle invoices oldest first and their cancellation, the cash ledger in date order, and the
// remittances made from collected instalments. Every change of those records goes through here.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "common/PayDay.h"
#include "common/TypedNumber.h"
#include "model/Cust.h"
#include "model/Demand.h"
#include "workflows/billing/InvoiceCounter.h"

// Index of year/month in a plan's months, -1 when the plan does not cover it.
int PlanMonthIndex(const CHensaiPlan& plan, int year, int month);
// Whether a billing plan of the claim covers the month (in both its tables).
bool PlanCoversMonth(const CCust& cust, int claimId, int year, int month);
// The due date of the invoice of a month: its year and month with the pay day; the month's last day
// for the month's end, a day past it, or a text naming no day (CMenuDemandReal tells the clerk).
CDate GetDueDate(const CDemand& demand, const CDate& month);
extern const char* const kPayDayRefused;
// Told as the schedule page opens on a stored pay day that names no day (%s: the text).
extern const char* const kPayDayUnread;
// The creditor's pay day (支払日) typed in CPayDayDialog or CRemitInfo, refused.
extern const char* const kClaimPayDayRefused;
// A date typed for an entry (a ledger line, a transfer day): read by the date reader with its year,
// month and day as typed. False for a text it cannot read, one without a year or a day, and one whose
// month or day it would have to move (13月, 2月30日, 2月29日 of a common year), and one whose year
// no record of the office can have (before 1901, past 9999: a year typed in two digits).
bool ReadEntryDate(const char* text, CDate& date);
// The transfer fee billed with a plan's instalment: 0 for the office fee, the claim's fee, 525 when
// the claim no longer exists.
int GetPlanFee(const CCust& cust, int claimId);
// The name of an instalment line: "債務整理の報酬", the creditor's name, or "不明".
CString GetPlanPayeeName(const CCust& cust, int claimId);
// Whether an invoice line's name is one an instalment is billed under now: the office fee, "不明" or
// a claim's creditor.
bool IsPlanPayeeName(const CCust& cust, const CString& name);

// The instalment line of a month's invoice that bills a claim's instalment of that amount, matched
// among the plan months holding mark as a receipt settling (kMonthBilled) or reopening
// (kMonthCollected) the invoice matches it; null when none does.
const CBill* InstalmentLineOf(const CCust& cust, int claimId, int year, int month, int amount, BYTE mark);
// The fee of the line a billing plan's collected month took, where its invoice holds other lines of
// its payee and amount that only their fees tell apart; -1 when none is kept. Kept in the plan's
// text (empty on billing plans before), one "YYYYMM=fee;" a month, so that a tie outlives the line
// order and the month's remittance.
int KeptLineFee(const CHensaiPlan& plan, int year, int month);
// Keeps the fee (or, with fee below zero, forgets it); whether the text changed.
bool KeepLineFee(CHensaiPlan& plan, int year, int month, int fee);
// Whether an invoice holds more than one instalment line of the name and amount.
bool HasLinesAlike(const CBillMonth& bill, const CString& name, int amount);
// The same, of one plan's month: a claim with two plans has a line for each.
const CBill* InstalmentLineOfPlan(const CCust& cust, const CHensaiPlan& plan, int year, int month, BYTE mark);
// The plan month (plan and index) a line of an invoice edited down to nothing bills, kept at nothing
// with it (and so never collected); a null plan when none. Lines of nothing of one name take the
// months of the name billed at nothing in the invoice's order, each its own, in the plans' order.
std::pair<const CHensaiPlan*, int> MonthAtNothingOfLine(const CCust& cust, const CBillMonth& bill, const CBill* line);
// A claim deleted from the creditor list while another contract keeps its creditor's name: the
// line of nothing each of its months billed at nothing holds, told as while the claim had the name,
// reads 不明 as the month's payee now does, so that it takes no other contract's month. Whether
// any line was renamed.
bool NameLinesAtNothingOfGoneClaim(CCust& cust, int claimId, const CString& name);
// Each plan month of an invoice's month holding mark (at an amount above nothing) with the line it is
// tied to, null when none: the ties InstalmentLineOfPlan reads, all at once.
std::vector<std::pair<const CHensaiPlan*, const CBill*>> TiedPlanMonths(const CCust& cust, const CBillMonth& bill, BYTE mark);
// The instalment lines of a month's invoice that no plan month holding mark is tied to, the months
// of except left out: each line tied once, as InstalmentLineOf ties them.
std::vector<const CBill*> UntiedInstalmentLines(const CCust& cust, const CBillMonth& bill, BYTE mark,
                                                const CHensaiPlan* except = nullptr);
// The remittance, sent or not, whose claim no plan covers the month that an instalment line of the
// month's invoice is tied to (no plan month holds the line); null when none is.
const CSendPlan* RemittanceTiedToLine(const CCust& cust, const CBillMonth& bill, const CBill& line);
// The instalment lines of a month's invoice tied to one contract: to a plan month holding mark, or
// to a remittance whose claim no plan covers the month (RemittanceTiedToLine).
std::vector<const CBill*> TiedInstalmentLines(const CCust& cust, const CBillMonth& bill, BYTE mark);

// Gives a claim's instalment lines its creditor's name after its creditor was replaced: the line
// each billed month matches, else (another claim keeps the old name) the line no other month
// takes, of the month's amount and the claim's fee.
bool NameInstalmentLinesOf(CCust& cust, int claimId);
// Gives the lines that bill a claim's months a new creditor's name, called before the claim is
// given to that creditor: another contract of the old creditor may bill the same amount, and only
// while the claim keeps its name are its own lines told from that one's.
void NameClaimLinesBeforeReplace(CCust& cust, int claimId, const CString& name);

// The amount to bill for a month (instalments, unbilled advances, arrears) and its due date; held
// to the int range.
int GetMonthlyBillAmount(const CCust& cust, const CDate& month, CDate& due);
// Makes the invoice of a month; null when none is made (completed case, one exists, no fee plan,
// nothing to bill, no number could be drawn, or a total beyond the int range).
CBillMonth* CreateMonthlyBill(CCust& cust, const CDate& issued, const CDate& month, CInvoiceCounter& counter);
// Every missing invoice from the earliest qualifying plan start up to last month (program clock);
// returns how many were made.
int CreateMissingBills(CCust& cust, CInvoiceCounter& counter);
bool HasAmountDue(const CCust& cust, int year, int month);
// Whether a voucher number typed for an invoice is held by another record of the case: another
// invoice, or a receipt naming it (its invoice deleted since, or another's). Numbers are compared
// by their value; the invoice's own number is its own.
bool IsVoucherNumberHeld(const CCust& cust, const CString& number, const CBillMonth& invoice);
// Whether a receipt names the invoice by its voucher number: the number is how a take-back finds
// what the receipt paid, so it stays as written.
bool IsInvoiceNamedByReceipts(const CCust& cust, const CBillMonth& invoice);

// What the clerk is told when the held money (預り金) cannot take what is brought to it.
extern const char* const kHeldMoneyRefused;
// Whether the held money can take amount more (less when negative), telling nobody.
bool HeldMoneyCanTake(const CCust& cust, LONGLONG amount);
// The same; if not, tells the clerk kHeldMoneyRefused. Every writer of the held money asks it
// before anything moves, so that a refusal leaves the case as it was. what names the move (a line
// such as "甲社(2024-1) 5,440") for a CHeldMoneyRefusals that gathers the refusals.
bool HeldMoneyTakes(const CCust& cust, LONGLONG amount, const CString& what = CString());
// A move of money that cannot be taken where it goes, told as HeldMoneyTakes tells (told alone when
// no CHeldMoneyRefusals gathers). Returns takes.
bool MoneyMoveTakes(bool takes, const char* told, const CString& what);
// While one lives, refusals of the held money are gathered rather than told one by one, so that a
// step moving money over several claims or months tells the clerk once. One inside another hands
// what it gathered to the outer one; the outermost tells, at its end, each reason (kHeldMoneyRefused,
// kCollectedRefused) with the moves it refused by name under it, and how many of the moves asked
// went through.
class CHeldMoneyRefusals {
public:
    CHeldMoneyRefusals();
    ~CHeldMoneyRefusals();
    CHeldMoneyRefusals(const CHeldMoneyRefusals&) = delete;
    CHeldMoneyRefusals& operator=(const CHeldMoneyRefusals&) = delete;

    // The moves refused so far, one line each, by the reason each was refused for in the order the
    // reasons were met; they are then no longer told or handed on.
    std::vector<std::pair<const char*, CString>> TakeByReason();
    int Refused() const { return refused_; }
    // Whether one lives: a step that would tell only its first refusal asks every move instead.
    static bool Gathering();

private:
    friend bool MoneyMoveTakes(bool takes, const char* told, const CString& what);
    CHeldMoneyRefusals* outer_;
    // Why the moves were refused (the held money's bound, a claim's collected amount's), each once,
    // with the moves refused for it, one line each.
    std::vector<std::pair<const char*, CString>> named_;
    int asked_ = 0, refused_ = 0;
};
// Posts money received: settles open invoices oldest first, each collected month's instalment and
// invoiced fee collected for its claim. 1 when an invoice was settled.
int PostReceipt(CCust& cust, const CDate& date, int amount, BYTE method, const CString& note, const CString& content);
// Takes back a receipt: its invoices reopen, their collected months and amounts go back, the
// deposit loses the amount and regains their dues, its ledger line and the receipt are removed.
// Money it left held that later receipts used reopens, newest first, the invoices they paid with
// it. Months already remitted are reported. False when there is no such receipt.
// warnSent false: what it does was told (and agreed to) before (TakeBackQuestion).
bool CancelReceipt(CCust& cust, INT_PTR receiptIndex, bool warnSent = true);
// The warning after a take-back whose months were already sent: this, a line "year年month月分 payee"
// for each such month, then the advice: kTakenBackSentAdvice when the client owes more than the
// deposit holds, kTakenBackHeldAdvice when the deposit pays every open invoice.
extern const char* const kTakenBackSentWarning;
extern const char* const kTakenBackSentAdvice;
extern const char* const kTakenBackHeldAdvice;
// The question before a receipt is taken back (keepLine: its ledger line kept as a plain deposit),
// saying all it will do before anything changes: the receipt, the months already sent that reopen
// (kTakenBackSentWarning, the months, whether the client must pay them again or the deposit pays
// them), the unsent remittances withdrawn
// (kTakenBackWithdrawn, "year年month月分 payee amount円" each), then "取り消してもよろしいですか？".
// Empty when there is no such receipt or it cannot be taken back (kTakeBackRefused).
// keptAmount: the amount the kept line is corrected to at once, held in its stead.
CString TakeBackQuestion(const CCust& cust, INT_PTR receiptIndex, bool keepLine = false,
                         std::optional<int> keptAmount = std::nullopt);
extern const char* const kTakenBackWithdrawn;
extern const char* const kTakeBackRefused;
// The same, its ledger line kept as a plain deposit: the deposit keeps the receipt's money.
// warnSent false: the months already sent were told (and agreed to) before, and are not told again.
bool CancelReceiptKeepingLine(CCust& cust, INT_PTR receiptIndex, bool warnSent = true);
// A receipt's amount corrected: the deposit follows. Money it no longer brings reopens its own
// invoices, newest first, then those a later receipt paid with what it left held; more money
// settles the open invoices it covers, oldest first. False when there is no such receipt or the
// held money cannot take the change (told, nothing changed).
bool CorrectReceiptAmount(CCust& cust, INT_PTR receiptIndex, int amount, bool warnSent = true);
// The months already sent that a receipt corrected to amount (takenBack: made a plain deposit, its
// line kept) would reopen, one line "year年month月分 payee" each, as the warning after it lists
// them; empty when none. Nothing changes: asked before the correction, to let the clerk stop it.
CString SentMonthsUndoneByReceipt(const CCust& cust, INT_PTR receiptIndex, int amount, bool takenBack);
// The question before such a correction: this, the months, then kCorrectedSentQuestion.
extern const char* const kCorrectedSentWarning;
extern const char* const kCorrectedSentQuestion;
// What a paid invoice took from the deposit when it was settled: its amount due less the
// instalments it left held.
LONGLONG SettledCost(const CCust& cust, const CBillMonth& bill);
// The money of paid invoices' instalment lines (with their fees) whose payees have no plan at all
// (請求予定をクリア took them away), left in the deposit for the plans built again to take up: the
// deposit without it is what pays invoices. except: an invoice left out.
LONGLONG MoneyAwaitingPlans(const CCust& cust, const CBillMonth* except = nullptr);
// Whether a remittance holds its line's money from a paid invoice while its claim has no plan
// (請求予定をクリア took them after the remittance was made).
bool HoldsLineWithoutPlan(const CCust& cust, const CSendPlan& remittance);
// The deposit that pays invoices: 預り金 without the money awaiting plans.
LONGLONG SpendableDeposit(const CCust& cust);
// The transfer fees a paid invoice's collected months hold in their claims' collected amounts, by claim.
std::map<int, LONGLONG> CollectedFees(const CCust& cust, const CBillMonth& bill);
// Settles an open invoice: its billed months collected, each instalment with the fee its line
// billed. Returns what it takes from the deposit; the deposit is the caller's.
LONGLONG SettleInvoice(CCust& cust, CBillMonth& bill);
// What settling open invoices brings to each claim's collected amount, as SettleInvoice collects it.
std::map<int, LONGLONG> SettlingCollects(const CCust& cust, const std::vector<CBillMonth*>& bills);
// What reopening paid invoices takes from each claim's collected amount before anything comes back
// to it (the unsent remittances it takes back): no step of it goes below that.
std::map<int, LONGLONG> ReopeningTakes(const CCust& cust, const std::vector<CBillMonth*>& bills);
// Whether every claim's collected amount can take its money; told (kCollectedRefused) when tell and not.
bool CollectedTakesAll(const CCust& cust, const std::map<int, LONGLONG>& money, bool tell = true);
// Reopens a paid invoice: its collected months and their money, instalment and invoiced fee, go back
// (a month whose remittance went out is owed by its claim), unsent remittances of them are taken
// back. The deposit is the
// caller's. Returns a line "year年month月 name" for each month already remitted.
CString ReopenInvoice(CCust& cust, CBillMonth& bill);
// The index of the cash-ledger line a receipt wrote (in an older ledger, a deposit of its date and
// amount without a kind), -1 when none is left.
INT_PTR FindReceiptLedgerLine(const CCust& cust, const CObvention& receipt);
// The receipt whose ledger line stands at ledgerIndex, -1 when the line is not a receipt's: the same
// pairing as FindReceiptLedgerLine, read the other way.
INT_PTR FindReceiptOfLedgerLine(const CCust& cust, INT_PTR ledgerIndex);
// The kind a receipt's ledger line names ("返済原資").
extern const char* const kReceiptLineKind;
// Whether a receipt's line whose kind is kind, corrected to corrected, names another item (its
// receipt is then taken back). A line of an older file names none: given the receipt's kind, it
// stays the receipt's.
bool IsOtherItemThanReceipt(const CString& kind, const CString& corrected);

// The amount of a cash-ledger line (a receipt, a payment, a transfer): yen, never below nought. The
// ledger dialogs and every import of a ledger line read it by this one field.
inline constexpr const CTypedNumber& kLedgerAmount = kTypedYenPositive;

// Ledger lines, inserted after the lines of their date. A deposit raises the money held.
// False (nothing changed) when the money held would leave the int range.
bool AddLedgerDeposit(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                      const CString& title, const CString& counterparty);
void AddLedgerWithdrawal(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                         int advance, const CString& title, const CString& counterparty);
void AddLedgerTransfer(CCust& cust, const CDate& date, int amount, const CString& comment, bool intoAccount);
void SortLedger(CCust& cust);
// Removes the first line with that text, and the transfer-fee line of the same date right after it
// (not one typed by hand).
// False when no line has that text.
bool DeleteLedgerEntry(CCust& cust, const CString& comment);
void NumberLedgerLinesPerDay(CDemand& demand);

CCreditAccount& GetCreditAccount(CCust& cust, int claimId);
CCreditAccount* FindCreditAccount(const CCust& cust, int claimId);
// Takes back, at once, unsent remittances of a claim whose collected amount is below zero (those of
// months no longer collected first, then the newest) until it is not. Their amounts are held for
// their claims again. Every step that lowers collected money calls it.
void TakeBackUncoveredRemittances(CCust& cust);
// Gives back the unsent remittance at index: deleted, its amount and fee held for its claim again,
// its month no longer marked remitted. False, told and nothing changed, when the collected amount
// cannot take it (kCollectedRefused).
bool TakeBackRemittance(CCust& cust, INT_PTR index);
// The same for the remittance of a claim's month; false when it has none or it was sent.
bool TakeBackMonthRemittance(CCust& cust, int claimId, int year, int month);
// Takes back what is no longer covered, then turns collected months without a remittance into
// unsent remittances, each with the fee its invoice billed, where the collected amount covers both
// (a fee month is marked remitted when its remittance is made, a creditor's when it is sent).
// Nothing is marked sent here; nothing is made for a creditor no longer on the list.
void BuildRemittances(CCust& cust);
// The same for one plan; with remakeSent a remitted month that lost its remittance gets a sent one
// back where its ledger line shows it went out.
void RemitPlanMonths(CCust& cust, CHensaiPlan& plan, bool remakeSent);
// Sets or clears the remitted mark of a claim's month in each of its plans; whether any mark changed.
bool SetMonthRemitted(CCust& cust, int claimId, int year, int month, bool on);
// Whether a plan month's remittance went out: its remittance's sent mark; without one, a creditor
// month's remitted mark, a fee month's ledger line.
bool IsMonthRemittanceSent(const CCust& cust, const CHensaiPlan& plan, int index, int year, int month);

// Bits of a plan month.
enum : BYTE { kMonthBilled = 1, kMonthCollected = 2, kMonthRemitted = 4 };
