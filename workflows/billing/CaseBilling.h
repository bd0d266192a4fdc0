// The money of a case's fee billing: what falls due in a month, the monthly invoice, receipts that
// settle invoices oldest first and their cancellation, the cash ledger in date order, and the
// remittances made from collected instalments. Every change of those records goes through here.
#pragma once

#include "model/Cust.h"
#include "model/Demand.h"
#include "workflows/billing/InvoiceCounter.h"

// Index of year/month in a plan's months, -1 when the plan does not cover it.
int PlanMonthIndex(const CHensaiPlan& plan, int year, int month);
// The due date of the invoice of a month: its year and month with the pay day ("末", 0 or a day
// past the month's end: the month's last day).
CDate GetDueDate(const CDemand& demand, const CDate& month);
// The transfer fee billed with a plan's instalment: 0 for the office fee, the claim's fee, 525 when
// the claim no longer exists.
int GetPlanFee(const CCust& cust, int claimId);
// The name of an instalment line: "債務整理の報酬", the creditor's name, or "不明".
CString GetPlanPayeeName(const CCust& cust, int claimId);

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

// Posts money received: settles open invoices oldest first. 1 when an invoice was settled.
int PostReceipt(CCust& cust, const CDate& date, int amount, BYTE method, const CString& note, const CString& content);
// Takes back a receipt: its invoices reopen, their collected months and amounts go back, the
// deposit loses the amount and regains their dues, its ledger line and the receipt are removed.
// Months already remitted are reported. False when there is no such receipt.
bool CancelReceipt(CCust& cust, INT_PTR receiptIndex);
// The index of the cash-ledger line a receipt wrote, -1 when none is left.
INT_PTR FindReceiptLedgerLine(const CCust& cust, const CObvention& receipt);
// The receipt whose ledger line stands at ledgerIndex, -1 when the line is not a receipt's.
INT_PTR FindReceiptOfLedgerLine(const CCust& cust, INT_PTR ledgerIndex);

// Ledger lines, inserted after the lines of their date. A deposit raises the money held.
// False (nothing changed) when the money held would leave the int range.
bool AddLedgerDeposit(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                      const CString& title, const CString& counterparty);
void AddLedgerWithdrawal(CCust& cust, const CDate& date, int amount, const CString& comment, BYTE account,
                         int advance, const CString& title, const CString& counterparty);
void AddLedgerTransfer(CCust& cust, const CDate& date, int amount, const CString& comment, bool intoAccount);
void SortLedger(CCust& cust);
// Removes the first line with that text, and the transfer-fee line of the same date right after it.
// False when no line has that text.
bool DeleteLedgerEntry(CCust& cust, const CString& comment);
void NumberLedgerLinesPerDay(CDemand& demand);

CCreditAccount& GetCreditAccount(CCust& cust, int claimId);
CCreditAccount* FindCreditAccount(const CCust& cust, int claimId);
// Turns collected, unremitted months into remittances, then takes back unsent remittances that a
// negative collected amount no longer covers.
void BuildRemittances(CCust& cust);

// Bits of a plan month.
enum : BYTE { kMonthBilled = 1, kMonthCollected = 2, kMonthRemitted = 4 };
