#include "schedule/ScheduleItem.h"

#include "schedule/ScheduleDays.h"

IMPLEMENT_SERIAL(CScheduleItem, CObject, 1)

// The schedule files always carry the 12-byte form of a moment (marker, then 64-bit seconds), which
// every reader of them understands; the archive's own writer uses the short form where it fits.
void WriteLongTime(CArchive& ar, __time64_t t) { ar << (DWORD)0x8000000A << (LONGLONG)t; }

CScheduleItem::CScheduleItem() : m_crText(kWindowTextColour), m_crBack(kWindowColour) {}

void CScheduleItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_strTitle << m_nID << m_nSourceID << m_dwFlags;
        WriteLongTime(ar, m_tStart);
        WriteLongTime(ar, m_tEnd);
        ar << m_nDebtorID << m_nClaimID << m_nAlarmLead << m_strSound << m_nRepeat << m_nRepeatWeekday
           << m_strMemo << m_nCaseMarker << m_nOwnerDebtorID << m_nReserved1 << (DWORD)m_crText
           << (DWORD)m_crBack << m_rcNote.left << m_rcNote.top << m_rcNote.right << m_rcNote.bottom
           << m_nReserved2 << m_nReserved3 << m_nReserved4 << m_strReserved1 << m_strReserved2
           << m_strReserved3;
        if (m_nVersion >= 2) WriteLongTime(ar, m_tRepeatEnd);
        return;
    }
    DWORD text = 0, back = 0;
    ar >> m_nVersion >> m_strTitle >> m_nID >> m_nSourceID >> m_dwFlags;
    m_tStart = ar.ReadTime();
    m_tEnd = ar.ReadTime();
    ar >> m_nDebtorID >> m_nClaimID >> m_nAlarmLead >> m_strSound >> m_nRepeat >> m_nRepeatWeekday >> m_strMemo >>
        m_nCaseMarker >> m_nOwnerDebtorID >> m_nReserved1 >> text >> back >> m_rcNote.left >> m_rcNote.top >>
        m_rcNote.right >> m_rcNote.bottom >> m_nReserved2 >> m_nReserved3 >> m_nReserved4 >> m_strReserved1 >>
        m_strReserved2 >> m_strReserved3;
    m_crText = text;
    m_crBack = back;
    m_tRepeatEnd = m_nVersion >= 2 ? ar.ReadTime() : 0;
}

void CScheduleItem::CopyFrom(const CScheduleItem& o) {
    m_nVersion = o.m_nVersion;
    m_strTitle = o.m_strTitle;
    m_nID = o.m_nID;
    m_nSourceID = o.m_nSourceID;
    m_dwFlags = o.m_dwFlags;
    m_tStart = o.m_tStart;
    m_tEnd = o.m_tEnd;
    m_nDebtorID = o.m_nDebtorID;
    m_nClaimID = o.m_nClaimID;
    m_nAlarmLead = o.m_nAlarmLead;
    m_strSound = o.m_strSound;
    m_nRepeat = o.m_nRepeat;
    m_nRepeatWeekday = o.m_nRepeatWeekday;
    m_strMemo = o.m_strMemo;
    m_nCaseMarker = o.m_nCaseMarker;
    m_nOwnerDebtorID = o.m_nOwnerDebtorID;
    m_nReserved1 = o.m_nReserved1;
    m_crText = o.m_crText;
    m_crBack = o.m_crBack;
    m_rcNote = o.m_rcNote;
    m_nReserved2 = o.m_nReserved2;
    m_nReserved3 = o.m_nReserved3;
    m_nReserved4 = o.m_nReserved4;
    m_strReserved1 = o.m_strReserved1;
    m_strReserved2 = o.m_strReserved2;
    m_strReserved3 = o.m_strReserved3;
    m_tRepeatEnd = o.m_tRepeatEnd;
}

int CScheduleItem::NthWeek() const {
    if (m_nReserved1 >= 1 && m_nReserved1 <= 5) return m_nReserved1;
    return WeekOfMonth(LocalDayOf(m_tStart));
}
