// What the invoice page and its dialogs do to the money of a case: deleting and marking invoices,
// a receipt that pays later months ahead, the lines of an invoice, and the remark that says what a
// payment covers.
#pragma once

#include <vector>

#include "workflows/billing/CaseBilling.h"

// Deletes an open invoice: the months it billed are billed again later and its advances go onto the
// next invoice. A paid invoice is refused with a message (false).
bool DeleteInvoice(CCust& cust, INT_PTR index);
// Posts a receipt of its amount due, dated on its due date, for every open invoice among the rows;
// paid ones are skipped. Those the held money cannot take get no receipt; those of them still open
// at the end are named in one message (kHeldMoneyRefused, then a line with each one's name).
// Returns how many receipts were posted.
int MarkInvoicesPaid(CCust& cust, const std::vector<INT_PTR>& indexes);
// A payment from the invoice page: an invoice for this month is made when none is open, the payment
// settles what it can, and a deposit left over pays the following months ahead while it covers
// them. Returns PostReceipt's result; 0 and nothing made when the held money cannot take it (told).
int PostReceiptPayingAhead(CCust& cust, const CDate& date, int amount, BYTE method, const CString& remark,
                           CInvoiceCounter& counter);
// Invoice lines: the invoice's total follows every change; a paid invoice is settled again against
// what it took from the money held, and is open again when that no longer covers it. Arrears lines
// cannot be edited ("ダミーの請求項目は訂正できません。"); a payee's line of nothing keeps no transfer
// fee ("既に請求しているため，金額は変更できません").
bool AddInvoiceLine(CCust& cust, CBillMonth& bill, const CString& name, int amount, int fee, const CString& comment);
bool EditInvoiceLine(CCust& cust, CBillMonth& bill, INT_PTR line, const CString& name, int amount, int fee,
                     const CString& comment);
// Why EditInvoiceLine would refuse the same change, without a word; empty when it would take it.
CString EditInvoiceLineRefusal(CCust& cust, CBillMonth& bill, INT_PTR line, const CString& name, int amount, int fee,
                               const CString& comment);
void DeleteInvoiceLine(CCust& cust, CBillMonth& bill, INT_PTR line);
// The remark of a receipt of amount: the invoices and months it covers, or what part of them.
CString ComposeReceiptRemark(const CCust& cust, int amount);
