// Payment alerts: the alert rules of ALART.LST (or the four built in), a case's alert text and the
// alert list export.
#pragma once

#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Cust.h"
#include "model/Demand.h"
#include "model/ListMerge.h"
#include "model/RecordList.h"

class CPenaltyRule : public CObject {
public:
    void Serialize(CArchive& ar) override;
    static constexpr int kMinDiskSize = 8;

    BYTE version = 1;
    BYTE Kind = 0;  // CDemand::kAlert*
    int Days = 0;
    CString AlertText;
    CString Description;
};

class CPenaltyRuleList {
public:
    // Appends the four built-in rules.
    void SetDefaults();
    // Reads ALART.LST of the folder: 1 when read. A missing file is silent; another open error
    // shows its cause; a damaged file is reported and leaves no rule from it.
    int Load(const CString& otherFolder);
    // Writes ALART.LST: the rules another PC added, changed or removed since this PC read the file
    // (or, where it read none, since the built-in rules it started from) join this PC's, field by
    // field (where both changed one, this PC's value stays and both PCs are told). 1 when written,
    // else the cause is shown and 0: a file that cannot be read as rules is not written over.
    int Save(const CString& otherFolder);
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void Release(const CString& otherFolder);
    // The OTHER folder changed from otherFolder: its rules go with all that was known of its file, once
    // what its savers must hear is told; the next use reads the new folder's (or starts from the built-in).
    void Forget(const CString& otherFolder);
    // Makes the rules present before a use: the file when it can be read, else the built-in rules.
    void EnsurePresent(const CString& otherFolder);
    // The rules in the file's form: the count, then each rule.
    CString ToBytes() const;

    CRecList<CPenaltyRule> rules;
    CTime fileTime = CTime(0);
    int defaultsSet = 0;

private:
    void KeepAsRead(std::vector<BYTE> bytes);

    // The file as last read or written (or the built-in rules this PC started from), the base of
    // the merge.
    CListBase m_base;
};

// The alert text of a case (flags 1: rules and arrears, 2: promises and resignation); 1 when an
// alert applies. An applying arrears rule sets the case's alert (kind 0) in memory.
int GetAlertText(CDemand& demand, const CPenaltyRuleList& rules, CString& text, int flags);
// The largest number of days an unpaid invoice is past its due date; 0 when none is.
int GetOverdueDays(const CDemand& demand, const CDate& today);

// The alert page's commands. Clearing or changing with no alert set shows
// "アラートは設定されていません。\n通常の滞納関係は自動で設定されます。" and returns false.
// Clearing gives the log line "<now>にアラートを解除\r\n" for the page to put before its log text.
bool ClearAlert(CDemand& demand, const CString& nowText, CString& logLine);
bool RequireAlertSet(const CDemand& demand);
// What the debtor promised: pay (choice 0, kind 2) or get in touch (choice 1, kind 1) by date (as
// dateText shows it), or with no date (null: the alert keeps none), with the memo. The line
// "★[債務者](<now>)<date>まで<memo>支払う。" becomes the newest line of the case log.
void RecordPromise(CCust& cust, const CString& nowText, const CString& dateText, const CDate* date,
                   const CString& memo, int choice);
// The resignation warning: the alert waits the first kind-3 rule's days from today. False without
// such a rule (the alert is not changed).
bool SetResignationNotice(CDemand& demand, const CPenaltyRuleList& rules, const CDate& today);

// The alert list export: the header line, then one line per listed case (each ends with CR LF).
extern const char kAlertListHeader[];
CString BuildAlertListLine(const CCust& cust, const CString& alertText, const CDate& today);
