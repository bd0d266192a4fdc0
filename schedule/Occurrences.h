// Repeating items: on which days they recur, and the day collection that makes their occurrences.
#pragma once

#include <cstdint>
#include <vector>

#include "schedule/ScheduleStore.h"

// True when a repeating item recurs on the day by its kind alone (after its start day, before its
// repeat end when honourRepeatEnd). Kind 5 recurs on the n-th repeat weekday of each month.
bool RecursOnDay(const CScheduleItem& item, int64_t day, bool honourRepeatEnd = true);

// The items of a day (local midnight), ordered by start, making the missing occurrences of the
// repeating items on the way (appended to the store). The list refers to the store's items.
std::vector<CScheduleItem*> CollectDayItems(CScheduleStore& store, __time64_t dayMidnight);

// A new occurrence of a repeating item on a day (not added anywhere).
CScheduleItem* MakeOccurrence(const CScheduleItem& series, int64_t day, int id);
