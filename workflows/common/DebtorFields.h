// The debtor's particulars as the debtor page and the new-debtor dialog edit them, and their way
// into and out of the case, without any window.
#pragma once

#include "core/String.h"

class CCust;

struct CDebtorFields {
    CString name, desk, policy, reading, acceptDate, registered, staff, staffStart, birth, oldName, oldNameReading;
    // 0 "男", 1 "女", -1 none (a stored text that is neither stays as it is).
    int sex = 0;
    CString hearingStaff, mark, postcode, numberId, address1, address2, born, oldAddress, tel, mobile, email,
        introduce, attention, heirName, emergencyAddress, emergencyTel, office, officeTel, agreement, accountText,
        balance;
    int company = 0, trustee = 0, noNoticeYet = 0;
    CString president;
    // The registration date as loaded: an unchanged text keeps the stored moment with its time of day.
    CString registeredLoaded;
    // The acceptance date as loaded: a stored text that names no day is shown and kept as it was,
    // and refused only once it is changed.
    CString acceptLoaded;
    // The birth date as loaded: a stored note naming no day (2024/2/30) is kept until it is changed.
    CString birthLoaded;
    CString photo, remarks, caseEnd, resign, contract, checker, sendToPostcode, sendToAddress;

    // Every field from the case; the acceptance date read and written in the date style, or the
    // earliest acceptance-notice date of the claims when it is empty.
    void Load(const CCust& cust);
    // Every field into the case (version 12, marked modified). A registration date or a balance that
    // cannot be read is reported and the stored value kept.
    void Store(CCust& cust) const;
    // Address, second line, birth date, registered domicile, postal code and phone in half-width
    // letters and digits.
    void ToHalfWidth();
};

// The acceptance date a case without one shows: the earliest acceptance-notice time of its claims
// with flag 0x2 before 2034-12-31, date only; empty when there is none.
CString AcceptanceDateFromClaims(const CCust& cust);
// The 11 marks of the debtor list; the first, "なし", means none.
extern const char* const kListMarks[11];
