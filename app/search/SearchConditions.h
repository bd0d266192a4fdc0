// The 24 conditions of the debtor search, GUI-free: the inputs of the condition dialog, the
// preparation of the chosen condition (which may end the search) and the test of one case; and the
// pass over the loaded cases with the two search marks.
#pragma once

#include "core/String.h"
#include "model/AppServices.h"
#include "model/Date.h"

class CCust;

// The inputs of dialog 408, one text or choice per control.
struct CSearchInputs {
    CString address;          // 11
    int recalcChoice = 0;     // 12: 0 終わった, 1 終わっていない
    CString creditor;         // 2
    CString acceptFrom;       // 10
    CString introducer;       // 13
    CString noticeDate;       // 4
    int overpayChoice = 0;    // 9
    CString data;             // 5
    CString desk;             // 10
    CString name;             // 1
    CString attention;        // 8
    CString account;          // 7
    CString policy;           // 6
    int condition = 0;        // 0..23
    CString person;           // 3
    CString acceptTo;         // 10
    CString reading;          // 0
    int claimStateChoice = 0; // 15
    CString number;           // 16
    CString otherSettlement;  // 17
    CString payDay;           // 18
    CString endFrom, endTo;   // 19
    CString docSent;          // 20
    CString repayFrom, repayTo;  // 14
    CString birthday;         // 21
    CString interviewer;      // 22
    CString registeredFrom, registeredTo;  // 23
};

// Byte-wise containment on whole double-byte characters; an empty pattern is in every text.
bool ContainsText(const CString& text, const CString& pattern);

// Conditions 15, 16 and 23 look at every case in every pass.
bool LooksAtEveryCase(int condition);

class CSearchCondition {
public:
    // Reads the chosen condition's inputs; false ends the search (after its message, if any).
    bool Prepare(const CSearchInputs& inputs);
    // Whether the case meets the condition; for condition 15 *counted gets the claims counted.
    bool Test(const CCust& cust, int* counted = nullptr) const;
    int Condition() const { return m_in.condition; }

private:
    CSearchInputs m_in;
    CString m_pattern;
    // Calendar days (local) of the prepared dates; 0 when not given.
    LONGLONG m_from = 0, m_to = 0;
    bool m_hasFrom = false, m_hasTo = false;
    LONGLONG m_notice = 0;
    int m_monthFrom = 0, m_monthTo = 0;
    bool m_monthRange = false;
    CDate m_birthday;
};

// The local calendar day of a moment, as a number that orders days.
LONGLONG CalendarDay(LONGLONG moment);

struct CSearchCounts {
    int found = 0;
    int creditors = 0;
};
// Marks (flag 0x800) the cases of the list that take part and meet the condition.
CSearchCounts RunSearchPass(const CCustPtrArray& cases, const CSearchCondition& condition, bool firstPass);
// Clears both marks (0x800 of flags and of flags2).
void ClearSearchMarks(const CCustPtrArray& cases);
// Before a narrowing pass: the previous-pass mark takes the current one, which is cleared.
void ShiftSearchMarks(const CCustPtrArray& cases);
// "%d件の債務者が見つかりました。" (with the creditor count for condition 15).
CString SearchMessage(int condition, const CSearchCounts& counts);
