// Booking a bulk remittance row on cases reloaded from their files: the row's entries are named by
// what they are (claim, month, amount, fee), not by the records the list was built from, so that a
// case another PC changed since the bulk window opened is booked on its current records.
#pragma once

#include <memory>
#include <string>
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

// What the transfer files paid, kept as "TRANSFER.OUT" in the data folder (each case named by its path
// in that folder), so that the program started again and every other PC book by it too: a case a file
// left out (its file could not be read) has nothing booked and no remittance row but what an earlier
// file paid it, until a file made over a list holding it pays all it owes; a case a file paid has booked, while some of what it paid is still
// unsent, only what it paid (a remittance made since waits for the next file). A case the record does
// not name books as before, as does every case without a data folder or without the file (an older
// build made the last one). Read and written under an exclusive open of the file.
CString TransferRecordPath();
struct CTransferRecord {
    std::vector<CString> leftOut;
    std::vector<std::pair<CString, CRemittanceKey>> paid;
    // For each remittance paid, the copies alike in all of it its case held sent when the record was
    // written: those sent since are the ones booked by it, so that a twin made since is not.
    std::vector<std::pair<CString, CRemittanceKey>> sentBefore;
    bool LeftOut(const CCust& cust) const;
    std::vector<CRemittanceKey> PaidOf(const CCust& cust) const;
    // What the files paid the case (cust as it is now) and is not booked yet.
    std::vector<CRemittanceKey> UnbookedOf(const CCust& cust) const;
};
// False (out empty) when the record is there but cannot be read (another PC holds it too long, or a
// read fails).
bool ReadTransferRecord(CTransferRecord& out);
// The cases of debtors the record names left out; false as ReadTransferRecord.
bool CasesLeftOutByTransfer(const std::vector<CCust*>& debtors, std::vector<const CCust*>& out);
// A file made over covered (a window's list, each case read just now) that left out leftOut and paid
// paid: the record's cases of covered become what this file did to them (what an earlier file paid
// them and is still unsent stays theirs; one left out before stays so until a file pays all it owes),
// the others stay. before, when given, receives the record's
// bytes as they were, for PutBackTransferRecord. False, the record unchanged, when it cannot be
// written.
bool KeepTransferRecord(const std::vector<CCust*>& covered, const std::vector<const CCust*>& leftOut,
                        const std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>>& paid,
                        std::string* before = nullptr);
// A case file moved (another folder, its id's name): the record names it by its new path, so that
// what the files left out and paid of it stays its own. False when the record cannot be written:
// the move is then kept, every later read of the record names the case by its new path, and the
// next write of the record (a move, a transfer file) writes it.
bool MoveInTransferRecord(const CString& from, const CString& to);
// A move kept for the next write without trying the record now (a command whose earlier move found
// it held): every later read names the case by its new path, and the next write writes it.
void KeepTransferRecordMove(const CString& from, const CString& to);
// The moves kept are tried again now (the program ends): the record written with them, or found to
// name none of the cases moved, they are done. Returns the moves still not written, each as the
// paths it was given (from, to), the record's own or another data folder's.
std::vector<std::pair<CString, CString>> WritePendingTransferMoves();
// The moves still kept are let go (told, the program ends).
void ForgetPendingTransferMoves();
// Puts the record's bytes back as KeepTransferRecord found them.
bool PutBackTransferRecord(const std::string& before);
// Of keys to book on a case as it is now (cust), those the transfer files let be booked; the others
// go to notPaid. A case some of whose paid remittances are still unsent books only those; the
// office's own fee entries (claim 0) go by no file and are always let through.
// unbooked: what of paid is not booked yet (UnbookedOf), each letting one entry through; paid alone
// when not given.
std::vector<CRemittanceKey> KeysTheFilePaid(const CCust& cust, const std::vector<CRemittanceKey>& keys,
                                            const std::vector<CRemittanceKey>& paid,
                                            std::vector<CRemittanceKey>& notPaid,
                                            const std::vector<CRemittanceKey>* unbooked = nullptr);
// Of keys to book on a case the last file left out, those an earlier file paid it (paid, by the
// record), each as often as it was paid; the others, the office's own fees too, go to notPaid.
std::vector<CRemittanceKey> KeysAnEarlierFilePaid(const std::vector<CRemittanceKey>& keys,
                                                  const std::vector<CRemittanceKey>& paid,
                                                  std::vector<CRemittanceKey>& notPaid);
// Whether the transfer files let an unsent entry be marked sent by hand, as its row's booking would:
// not one of a case the last file left out that no earlier file paid, nor one made since a file
// that paid the case and waits for its booking (kNotPaid). Not either when the record cannot be
// read (kRecordUnread): it may say the case was left out.
enum class CTransferLet { kLet, kNotPaid, kRecordUnread };
CTransferLet TransferFilesLetSend(const CCust& cust, const CSendPlan& entry);
// What the clerk is told when the record cannot be read and nothing is marked sent.
extern const char kTransferRecordUnread[];
// Whether an entry is one of paid, which loses it (each remittance paid answers for one entry).
bool TakePaidEntry(std::vector<CRemittanceKey>& paid, const CSendPlan& entry);
