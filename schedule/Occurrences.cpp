#include "schedule/Occurrences.h"

#include <unordered_map>
#include <unordered_set>

#include "schedule/ScheduleDays.h"

bool RecursOnDay(const CScheduleItem& x, int64_t day, bool honourRepeatEnd) {
    const int64_t startDay = LocalDayOf(x.m_tStart);
    if (day <= startDay) return false;
    if (honourRepeatEnd && x.m_tRepeatEnd != 0 && day >= LocalDayOf(x.m_tRepeatEnd)) return false;
    const CYmd s = YmdOf(startDay);
    const CYmd d = YmdOf(day);
    switch (x.m_nRepeat) {
    case CScheduleItem::repeatDaily:
        return true;
    case CScheduleItem::repeatWeekly:
        return d.weekday == s.weekday;
    case CScheduleItem::repeatMonthly:
        return d.day == s.day;
    case CScheduleItem::repeatYearly:
        return d.month == s.month && d.day == s.day;
    case CScheduleItem::repeatNthWeekday:
        return d.weekday == x.m_nRepeatWeekday && (d.day - 1) / 7 + 1 == x.NthWeek();
    default:
        return false;
    }
}

CScheduleItem* MakeOccurrence(const CScheduleItem& x, int64_t day, int id) {
    auto* o = new CScheduleItem;
    o->CopyFrom(x);
    o->m_tStart = AtMinuteOfDay(day, MinuteOfDay(x.m_tStart));
    o->m_tEnd = AtMinuteOfDay(day, MinuteOfDay(x.m_tEnd));
    o->m_dwFlags |= CScheduleItem::flagOccurrence;
    o->m_nSourceID = x.m_nID;
    o->m_nID = id;
    return o;
}

std::vector<CScheduleItem*> CollectDayItems(CScheduleStore& store, __time64_t dayMidnight) {
    const int64_t day = LocalDayOf(dayMidnight);
    const std::vector<CScheduleItem*> items = store.Items();  // appends below are not visited
    std::vector<CScheduleItem*> result;
    // Series that already have an item on the day, and the earliest split of each series.
    std::unordered_set<int> onDay;
    std::unordered_map<int, __time64_t> earliestSplit;
    for (const CScheduleItem* item : items) {
        if (item->m_nSourceID == 0) continue;
        if (LocalDayOf(item->m_tStart) == day) onDay.insert(item->m_nSourceID);
        if (!item->IsOccurrence()) {
            auto it = earliestSplit.find(item->m_nSourceID);
            if (it == earliestSplit.end() || item->m_tStart < it->second) earliestSplit[item->m_nSourceID] = item->m_tStart;
        }
    }
    std::unordered_set<int> used;
    bool usedKnown = false;
    int from = 0;
    for (size_t i = items.size(); i-- > 0;) {
        CScheduleItem* x = items[i];
        if (LocalDayOf(x->m_tStart) == day) {
            result.push_back(x);
            continue;
        }
        if (x->IsOccurrence() || x->m_nRepeat == 0) continue;
        if (onDay.count(x->m_nID)) continue;
        auto split = earliestSplit.find(x->m_nID);
        if (split != earliestSplit.end() && split->second <= dayMidnight) continue;
        if (!RecursOnDay(*x, day)) continue;
        if (!usedKnown) {
            used = store.UsedIds();
            usedKnown = true;
        }
        CScheduleItem* o = MakeOccurrence(*x, day, CScheduleStore::NewIdAmong(used, from));
        used.insert(o->m_nID);
        store.Append(o);
        onDay.insert(x->m_nID);
        result.push_back(o);
    }
    for (size_t a = 0; a < result.size(); ++a)
        for (size_t b = a + 1; b < result.size(); ++b)
            if (result[b]->m_tStart < result[a]->m_tStart) std::swap(result[a], result[b]);
    return result;
}
