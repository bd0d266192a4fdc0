// Small helpers of the schedule tests: items, Japan-time moments and little-endian byte strings.
#pragma once

#include <string>

#include "core/Time.h"
#include "schedule/ScheduleItem.h"

inline __time64_t At(int y, int mo, int d, int h = 0, int mi = 0) { return JapanMakeTime(y, mo, d, h, mi, 0); }

inline CScheduleItem* MakeItem(int id, const char* title, __time64_t start, __time64_t end, DWORD flags = 0,
                               BYTE repeat = 0) {
    auto* item = new CScheduleItem;
    item->m_nID = id;
    item->m_strTitle = title;
    item->m_tStart = start;
    item->m_tEnd = end;
    item->m_dwFlags = flags;
    item->m_nRepeat = repeat;
    item->m_nAlarmLead = -1;
    return item;
}

struct Bytes {
    std::string s;
    Bytes& u8(unsigned v) { s.push_back((char)v); return *this; }
    Bytes& u32(uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back((char)(v >> (8 * i))); return *this; }
    Bytes& u64(uint64_t v) { for (int i = 0; i < 8; ++i) s.push_back((char)(v >> (8 * i))); return *this; }
    Bytes& str(const std::string& t) {
        if (t.size() < 255) u8((unsigned)t.size());
        else { u8(0xFF); s.push_back((char)(t.size() & 0xFF)); s.push_back((char)(t.size() >> 8)); }
        s += t;
        return *this;
    }
    Bytes& longTime(int64_t t) { return u32(0x8000000A).u64((uint64_t)t); }
    // An item in the files' form; the texts other than the title empty.
    Bytes& item(BYTE version, const std::string& title, int id, int source, DWORD flags, int64_t start, int64_t end,
                bool shortTimes = false, int64_t repeatEnd = 0, BYTE repeat = 0) {
        u8(version).str(title).u32(id).u32(source).u32(flags);
        if (shortTimes) u32((uint32_t)start).u32((uint32_t)end); else longTime(start).longTime(end);
        u32(0).u32(0).u32((uint32_t)-1).str("").u8(repeat).u8(0).str("").u32(0).u32(0).u32(0);
        u32(0).u32(0xFFFFFF).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).str("").str("").str("");
        if (version >= 2) longTime(repeatEnd);
        return *this;
    }
};
