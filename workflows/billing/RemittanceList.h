// The bulk remittance page's list: the pending remittances of every extended debtor grouped by the
// creditor's bank account (row 0: the office's own revenue), and a row recorded as remitted.
#pragma once

#include <functional>
#include <vector>

#include "model/Cust.h"
#include "model/RecordList.h"
#include "workflows/billing/TransferFile.h"

// One row of the page, or one item of a row.
class CSoukinList : public CObject {
public:
    CSoukinList() = default;
    CSoukinList(const CSoukinList&) = delete;
    CSoukinList& operator=(const CSoukinList&) = delete;

    CString name;
    CString debtorName;
    CString numberId;
    CAccount account;
    LONGLONG amount = 0;
    CString remark;
    CRecList<CSoukinList> items;  // of a row
    // The office's own revenue row: told by this mark, never by its name, which a creditor can share.
    bool revenue = false;
    // Of an item: borrowed from the bulk list.
    CCust* cust = nullptr;
    CSendPlan* entry = nullptr;
    bool transferFee = false;  // the fee collected with a creditor's entry, booked with that entry
};

// One transfer goes to one account: bank and branch codes, kind (by the transfer file's code) and
// number all agree; a bank or branch without a code on either side is told by its name.
bool SameTransferAccount(const CAccount& a, const CAccount& b);
// Fills rows (emptied first). filter "すべて" keeps row 0 and every pay day; any other text keeps
// only the creditors of the day it names, however each wrote it (SamePayDay). listed, when given,
// is asked of each unsent entry once, in order: an entry it refuses is not listed.
void BuildRemittanceList(const std::vector<CCust*>& debtors, const CAccount& office, const CString& filter,
                         CRecList<CSoukinList>& rows,
                         const std::function<bool(const CCust&, const CSendPlan&)>& listed = {});
// The distinct pay days of the creditors listed, in the order met: one text per day named (the
// first met), each text naming no day on its own.
std::vector<CString> CollectRemittancePayDays(const CRecList<CSoukinList>& rows);
// Records a row as remitted on date: each entry sent with its ledger lines. Returns the cases
// changed, each once, for the caller to write under their locks.
std::vector<CCust*> BookRemittanceRow(CSoukinList& row, const CDate& date);
// The transfer file's payees: each creditor row's account and whole amount (row 0 makes none).
// The entries of the cases in leftOut (files that could not be read again) are not paid: a row
// pays what its other cases owe, and one that holds no other case makes no payee.
std::vector<CTransferPayee> TransferPayeesOf(const CRecList<CSoukinList>& rows,
                                             const std::vector<const CCust*>& leftOut = {});
