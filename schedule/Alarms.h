// The minute alarm scan's rules and the sticky notes' default places.
#pragma once

#include <memory>
#include <vector>

#include "schedule/ScheduleStore.h"

// "%d時間前" for a lead that is a whole number of hours, else "%d分前".
CString AlarmLeadText(int lead);
// The lead in minutes of a typed text: minutes ("45分前", "45"), or whole hours ("2時間前"). Empty
// when read into lead; else what the clerk is told, lead untouched.
CString ReadAlarmLead(const char* text, int& lead);
// The lead of a text ReadAlarmLead reads, 0 for a text it refused.
int AlarmLeadFromText(const char* text);

// True when the item's alarm (start less its lead) falls in the minute of now.
bool IsAlarmMinute(const CScheduleItem& item, __time64_t now);

// The items whose alarm rings in now's minute, list order. Today's and tomorrow's occurrences of
// the repeating items are made first, so that a series rings on every day it recurs.
std::vector<CScheduleItem*> DueAlarms(CScheduleStore& store, __time64_t now);

// What names a due alarm across a reload of share.sch. The scan's own save of an alarm's sticky bit
// may reload the shared items and free every pointer DueAlarms handed out, so the scan walks keys
// and finds each item again just before it uses it.
struct CAlarmKey {
    int id = 0;
    int sourceId = 0;
    __time64_t start = 0;
    bool occurrence = false;
};
std::vector<CAlarmKey> DueAlarmKeys(CScheduleStore& store, __time64_t now);
// The item a key names while its alarm still rings in now's minute; null when another PC's write
// removed or moved it. An occurrence the reload dropped is made again.
CScheduleItem* FindDueAlarm(CScheduleStore& store, const CAlarmKey& key, __time64_t now);

// A note's place when its item has none: columns of 200 x 100 from the desktop's top right
// corner downwards, then the next column to the left.
CNoteRect DefaultNotePlacement(const CNoteRect& desktop, int openNotes);

// Copies of today's items and of today's occurrences of the repeating items.
std::vector<std::unique_ptr<CScheduleItem>> BuildTodayItems(const CScheduleStore& store, __time64_t now);

// Only an existing regular ".wav" file is played: a stored path from a shared file must not make
// the program open a device or a pipe.
bool IsPlayableSound(const CString& path);
