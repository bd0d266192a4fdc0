// CCustLock: the one debtor this PC has open for editing. It reloads the case from its file, holds
// the debtor file open for writing with other writers denied, keeps a ".BAK" copy of the file as it
// was when locked, and writes the case back through the held file when the editing ends.
#pragma once

#include <functional>

#include "core/File.h"
#include "core/String.h"

class CCust;
class CCredit;

class CCustLock {
public:
    // Answers of the question asked when another PC holds the debtor file (dialog 461).
    enum { answerRetry = 1, answerCancel = 2, answerReadOnly = 1753 };

    CCustLock();
    ~CCustLock();
    CCustLock(const CCustLock&) = delete;
    CCustLock& operator=(const CCustLock&) = delete;

    // The case at listIndex of the debtor list, reloaded from its file (forced when locking) and,
    // with lock, held for writing or opened read-only. Null when the index is outside the list,
    // the case is withdrawn, it cannot be read in full for editing or the user cancelled.
    CCust* Open(int listIndex, bool lock);
    // Opens and holds the case's file; false when cancelled or opened read-only (readOnly set).
    bool Lock(CCust* cust);
    // Holds the case's file, then reads the case from it (forced), so that the locked case is what
    // the file holds even when another PC wrote it a moment before. False when the user did not
    // retry while another PC held it (readOnly set when read-only was chosen; nothing is read) or
    // the case cannot be read in full or is withdrawn.
    bool LockFresh(CCust* cust);
    // Writes the case back when modified and releases the lock. False when changes of the case did
    // not reach its file (a write that failed and was not retried, a case kept aside in a side file).
    bool Close();
    // With FLAGS bit 0x1000000: writes the modified case and keeps holding it.
    void SaveKeepingLock();
    // Gives every claim of every case of the office (every debtor file of the data folder on disk)
    // whose creditor has this name and branch a copy of newCredit.
    void ReplaceCreditorEverywhere(const CString& name, const CString& branch, const CCredit& newCredit);
    // The same, carrying only what the clerk changed (the fields where after differs from before):
    // what another PC corrected in a claim's other fields stays.
    void ReplaceCreditorEverywhere(const CString& name, const CString& branch, const CCredit& before,
                                   const CCredit& after);
    // True when a case of the office other than the held one has a claim on this creditor (name and
    // branch), as its file holds it now.
    bool IsCreditorUsedByOtherCase(const CString& name, const CString& branch);
    // Index in the debtor list of the entry for the same case (path, name, number, staff); -1 none.
    int FindCustListIndex(const CCust* cust) const;

    bool IsLocked() const { return file.IsOpen(); }

    int listIndex = -1;
    CFile file;
    CString lockedPath;
    CCust* cust = nullptr;
    bool readOnly = false;

    // Asked with the debtor's name while another PC holds the file; returns an answer above. The
    // default asks the question the application installed (DebtorAccess().askWhenHeld).
    std::function<int(const CString& name)> askWhenHeld;
    // Set by Open, Lock and LockFresh when the case's file left its path while the clerk was asked
    // (another PC deleted, moved or renamed it; with Open, also when another case was filed there
    // meanwhile): nothing is opened, and the case is told as gone, not as a file that cannot be read.
    bool left = false;
    // Tells the clerk of such a case (was as the caller knew it); the default says where it went or
    // that the list no longer has it. A caller that tells it in its own way empties this and reads left.
    std::function<void(const CCust& was)> tellLeft;

private:
    void ReplaceEverywhere(const CString& name, const CString& branch, const std::function<void(CCredit&)>& take,
                           const CString& newName);
    // Opens lockedPath again for writing; asks Retry/Cancel while another PC holds it.
    bool Relock();
    // Opens the case's file for writing with other writers denied, asking while another PC holds
    // it (readOnly set when the user chose so). False when not taken.
    bool TakeFile(CCust* c);
    // After the clerk was asked: true, and the case told as gone, when its file is no longer there.
    bool TellIfLeft(const CCust& c);
    // After the clerk was asked: true, and was told as gone, when c, read from was's path, holds
    // another case (was moved away and another filed there meanwhile).
    bool TellIfAnother(const CCust& c, const CCust& was);
    // Whether TakeFile asked the clerk while another PC held the file.
    bool asked = false;
    // While Open locks: the case the clerk chose, as the list knew it.
    const CCust* chosen = nullptr;
    // Copies the debtor file to its ".BAK" companion; a failure is reported.
    void MakeBackup(const CCust& c);
    void Forget();
    // Writes the held case after a failed write-back: Retry saves through the case's own save.
    bool OfferRetryAfterWriteError(const CString& description);
};
