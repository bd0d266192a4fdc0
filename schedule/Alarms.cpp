/*
 * Converts alarm leads between text and minutes, finds the schedule items that ring in a given
 * minute, and builds the day's item list and default note places. The alarm functions rest on
 * IsAlarmMinute, which compares whole minutes of Japan time. DueAlarms and FindDueAlarm may add
 * occurrences to the store they are given, while BuildTodayItems leaves its store unchanged and
 * returns copies the caller owns.
 */
#include "schedule/Alarms.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "core/Paths.h"
#include "schedule/Occurrences.h"
#include "schedule/ScheduleDays.h"

CString AlarmLeadText(int lead) {
    CString text;
    if (lead > 0 && lead % 60 == 0)
        text.Format("%d時間前", lead / 60);
    else
        text.Format("%d分前", lead);
    return text;
}

// The unit is cut off only when something stands before it, so a bare "分前" goes whole to the
// number reader. "2時間前" leaves "2" with perUnit 60 and gives 120.
CString ReadAlarmLead(const char* text, int& lead) {
    CString t = TypedNumberText(text);
    t.Trim();
    int perUnit = 1;
    for (const auto& [unit, minutes] : {std::pair<const char*, int>{"時間前", 60}, {"分前", 1}}) {
        if (t.GetLength() <= (int)strlen(unit) || t.Right((int)strlen(unit)) != unit) continue;
        t = t.Left(t.GetLength() - (int)strlen(unit));
        perUnit = minutes;
        break;
    }
    if (perUnit > 1 && t.IsEmpty()) return kNotWholeNumber;
    // Dividing the limit by the unit keeps n * perUnit within the minute limit.
    const CTypedNumber units{CTypedNumber::Digits, 1.0, false, 0, 0, kTypedMinutes.max / perUnit};
    int n;
    if (!units.Read(t, n)) return units.Refusal(t);
    lead = n * perUnit;
    return CString();
}

int AlarmLeadFromText(const char* text) {
    int lead = 0;
    ReadAlarmLead(text, lead);
    return lead;
}

namespace {
// Minutes since 1970-01-01 00:00 Japan time, for any moment a file can hold.
int64_t MinuteNumber(__time64_t t) { return LocalDayOf(t) * 1440 + MinuteOfDay(t); }
}  // namespace

// A lead of -1 means no alarm. Seconds don't count: a 10:00 start with lead 120 rings at any
// second of 08:00.
bool IsAlarmMinute(const CScheduleItem& item, __time64_t now) {
    if (item.m_nAlarmLead == -1) return false;
    __time64_t alarm;
    // An alarm before the first moment there is never rings.
    if (__builtin_sub_overflow(item.m_tStart, (__time64_t)item.m_nAlarmLead * 60, &alarm)) return false;
    return MinuteNumber(alarm) == MinuteNumber(now);
}

std::vector<CScheduleItem*> DueAlarms(CScheduleStore& store, __time64_t now) {
    const int64_t today = LocalDayOf(now);
    CollectDayItems(store, MidnightOf(today));
    // Tomorrow is needed because a lead can cross midnight: an occurrence at 00:30 with lead 60
    // rings at 23:30 today.
    CollectDayItems(store, MidnightOf(today + 1));
    std::vector<CScheduleItem*> due;
    for (CScheduleItem* item : store.Items())
        if (IsAlarmMinute(*item, now)) due.push_back(item);
    return due;
}

std::vector<CAlarmKey> DueAlarmKeys(CScheduleStore& store, __time64_t now) {
    std::vector<CAlarmKey> keys;
    for (const CScheduleItem* item : DueAlarms(store, now))
        keys.push_back(CAlarmKey{item->m_nID, item->m_nSourceID, item->m_tStart, item->IsOccurrence()});
    return keys;
}

CScheduleItem* FindDueAlarm(CScheduleStore& store, const CAlarmKey& key, __time64_t now) {
    auto find = [&]() -> CScheduleItem* {
        for (CScheduleItem* item : store.Items()) {
            if (item->IsOccurrence() != key.occurrence || item->m_tStart != key.start) continue;
            // Occurrences are matched by series and start, not by their own id. The first match
            // decides, so a changed lead gives null.
            if (key.occurrence ? item->m_nSourceID == key.sourceId : item->m_nID == key.id)
                return IsAlarmMinute(*item, now) ? item : nullptr;
        }
        return nullptr;
    };
    CScheduleItem* item = find();
    if (!item && key.occurrence) {
        CollectDayItems(store, MidnightOf(LocalDayOf(key.start)));
        item = find();
    }
    return item;
}

CNoteRect DefaultNotePlacement(const CNoteRect& desktop, int n) {
    // A height of 1040 gives 10 rows, so n = 12 lands one column left, 200 below the top.
    int rows = (desktop.bottom - desktop.top) / 100;
    if (rows < 1) rows = 1;
    CNoteRect r;
    r.right = desktop.right - (n / rows) * 200;
    r.left = r.right - 200;
    r.top = desktop.top + (n % rows) * 100;
    r.bottom = r.top + 100;
    return r;
}

std::vector<std::unique_ptr<CScheduleItem>> BuildTodayItems(const CScheduleStore& store, __time64_t now) {
    const int64_t today = LocalDayOf(now);
    std::vector<std::unique_ptr<CScheduleItem>> list;
    // Series that already have an item today, so that no second occurrence is made for them.
    std::unordered_set<int> onDay;
    for (const CScheduleItem* item : store.Items())
        if (LocalDayOf(item->m_tStart) == today && item->m_nSourceID) onDay.insert(item->m_nSourceID);
    // A local set: each new id joins it, which keeps ids distinct within the list without touching
    // the store.
    std::unordered_set<int> used = store.UsedIds();
    for (const CScheduleItem* item : store.Items()) {
        if (LocalDayOf(item->m_tStart) == today) {
            auto copy = std::make_unique<CScheduleItem>();
            copy->CopyFrom(*item);
            list.push_back(std::move(copy));
        } else if (!item->IsOccurrence() && item->m_nRepeat && !onDay.count(item->m_nID) &&
                   RecursOnDay(*item, today)) {
            const int id = CScheduleStore::NewIdAmong(used);
            used.insert(id);
            list.emplace_back(MakeOccurrence(*item, today, id));
        }
    }
    return list;
}

bool IsPlayableSound(const CString& path) {
    if (path.GetLength() < 5) return false;
    if (path.Right(4).CompareNoCase(".wav") != 0) return false;
    struct stat st;
    return stat(ToNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
