// CScheduleItem: one appointment of local.sch or share.sch, or an item made at run time (an
// occurrence of a repeating item, a court date of a case). Its archive form is the files' record.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"

struct CNoteRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return left == right || top == bottom; }
    bool operator==(const CNoteRect&) const = default;
};

// Writes a moment in the 12-byte form (marker, then 64-bit seconds) every schedule and to-do file uses.
void WriteLongTime(CArchive& ar, __time64_t t);

class CScheduleItem : public CObject {
    DECLARE_SERIAL(CScheduleItem)
public:
    enum : DWORD {
        flagOccurrence = 0x4,  // made from a repeating item; never saved
        flagSticky = 0x8,      // shown as a sticky note
        flagShared = 0x10,     // belongs to share.sch
        flagCaseDate = 0x20,   // made from a debtor's case; never saved
    };
    enum : BYTE { repeatNone = 0, repeatDaily = 1, repeatWeekly = 2, repeatMonthly = 3, repeatYearly = 4,
                  repeatNthWeekday = 5 };

    CScheduleItem();
    CScheduleItem(const CScheduleItem&) = delete;
    CScheduleItem& operator=(const CScheduleItem&) = delete;
    ~CScheduleItem() override = default;

    void Serialize(CArchive& ar) override;
    // Every field, version and repeat end included.
    void CopyFrom(const CScheduleItem& other);

    // local.sch holds items without the occurrence, shared and case-date bits; share.sch those with
    // the shared bit alone of the three.
    bool IsLocal() const { return (m_dwFlags & (flagOccurrence | flagShared | flagCaseDate)) == 0; }
    bool IsShared() const { return (m_dwFlags & (flagOccurrence | flagShared | flagCaseDate)) == flagShared; }
    bool IsOccurrence() const { return (m_dwFlags & flagOccurrence) != 0; }
    bool IsSticky() const { return (m_dwFlags & flagSticky) != 0; }
    bool IsCaseDate() const { return (m_dwFlags & flagCaseDate) != 0; }
    // The n-th weekday (1..5) of a "every month on the n-th weekday" item: reserved 1, or the start
    // day's own week of the month when 0.
    int NthWeek() const;

    BYTE m_nVersion = 1;
    CString m_strTitle;
    int m_nID = 0;
    int m_nSourceID = 0;
    DWORD m_dwFlags = 0;
    __time64_t m_tStart = 0;
    __time64_t m_tEnd = 0;
    int m_nDebtorID = 0;
    int m_nClaimID = 0;
    int m_nAlarmLead = 0;  // minutes before the start; -1 no alarm
    CString m_strSound;
    BYTE m_nRepeat = 0;
    BYTE m_nRepeatWeekday = 0;  // 0 Sunday .. 6 Saturday
    CString m_strMemo;
    int m_nCaseMarker = 0;
    int m_nOwnerDebtorID = 0;
    int m_nReserved1 = 0;  // the week of the month (1..5) of repeat kind 5
    COLORREF m_crText;
    COLORREF m_crBack;
    CNoteRect m_rcNote;
    int m_nReserved2 = 0, m_nReserved3 = 0, m_nReserved4 = 0;
    CString m_strReserved1, m_strReserved2, m_strReserved3;
    __time64_t m_tRepeatEnd = 0;  // no occurrence on this day or later; 0 none (version 2)

    // The least bytes one item takes in a file (all texts empty, short times).
    static constexpr int kMinDiskSize = 1 + 1 + 4 * 3 + 4 * 2 + 4 * 3 + 1 + 1 + 1 + 1 + 4 * 5 + 16 + 12 + 3;
};

// The colours of a fresh item: the system's window text and window colours.
constexpr COLORREF kWindowTextColour = 0x000000;
constexpr COLORREF kWindowColour = 0xFFFFFF;
