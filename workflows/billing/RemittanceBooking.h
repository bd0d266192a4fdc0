// Booking a bulk remittance row on cases reloaded from their files: the row's entries are named by
// what they are (claim, month, amount, fee), not by the records the list was built from, so that a
// case another PC changed since the bulk window opened is booked on its current records.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "workflows/billing/RemittanceList.h"

struct CRemittanceKey {
    int claimId = 0;
    int year = 0, month = 0;
    int val = 0, fee = 0;
    // The account the row paid (a creditor's entry only): the claim must still pay there.
    std::shared_ptr<const CAccount> account;
};

// The unsent entries of a row to book, per case in the order met. Transfer-fee items of the revenue
// row are left out: their creditor's entry books the fee.
std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> RemittanceKeysOfRow(const CSoukinList& row);
// Marks sent, with their ledger lines dated date, the unsent entries of the case that match the keys
// (each key its first match, its claim still paying the key's account). Returns how many were booked;
// notBooked, when given, receives the keys the case no longer holds unsent (taken back, sent, made
// again at another amount, or its claim now paying another account).
int BookRemittanceKeys(CCust& cust, const std::vector<CRemittanceKey>& keys, const CDate& date,
                       std::vector<CRemittanceKey>* notBooked = nullptr);
