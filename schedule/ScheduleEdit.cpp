#include "schedule/ScheduleEdit.h"

#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "schedule/Alarms.h"
#include "schedule/ScheduleDays.h"

const char* const kWeekdayNames[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

namespace {
// Seconds since midnight of a time-of-day reading (it answers on 2007-01-01).
__time64_t SecondsOfDay(__time64_t t) { return t - JapanMakeTime(2007, 1, 1, 0, 0, 0); }

CString TimeText(__time64_t t) {
    const int m = MinuteOfDay(t);
    CString text;
    text.Format("%2d:%02d", m / 60, m % 60);
    return text;
}

const char kSharedBusyEdit[] = "他のユーザーが共有のスケジュールを操作中です";
const char kSharedBusyDelete[] = "他の人が共有のスケジュールを編集中です。";

bool SaveFileOf(CScheduleStore& store, bool shared) { return shared ? store.SaveShared() : store.SaveLocal(); }
}  // namespace

void FillValuesFromItem(const CScheduleItem& item, CScheduleItemValues& v) {
    v.title = item.m_strTitle;
    v.sticky = item.IsSticky();
    v.shared = (item.m_dwFlags & CScheduleItem::flagShared) != 0;
    v.dateText = FormatDateTime(item.m_tStart, 1);
    v.startText = TimeText(item.m_tStart);
    v.endText = TimeText(item.m_tEnd);
    v.alarm = item.m_nAlarmLead != -1;
    if (v.alarm) {
        v.alarmLeadText = AlarmLeadText(item.m_nAlarmLead);
        v.soundFile = item.m_strSound;
    }
    v.repeat = item.m_nRepeat;
    v.repeatWeekday = item.m_nRepeatWeekday;
    v.nthWeek = item.m_nRepeat == CScheduleItem::repeatNthWeekday ? item.NthWeek() : 0;
    v.memo = item.m_strMemo;
    v.colour = item.m_crBack;
    v.occurrence = item.IsOccurrence() ? 1 : 0;
}

bool ReadValueTimes(const CScheduleItemValues& v, __time64_t& start, __time64_t& end) {
    // The day as the item dialog checked it: every day a moment holds, none moved onto another.
    __time64_t date = 0;
    if (!ReadTypedMoment(v.dateText, date)) return false;
    const __time64_t s = ParseTimeOfDay(v.startText);
    const __time64_t e = ParseTimeOfDay(v.endText);
    if (s == kInvalidMoment || e == kInvalidMoment) return false;
    const __time64_t midnight = MidnightOf(LocalDayOf(date));
    start = midnight + SecondsOfDay(s);
    end = midnight + SecondsOfDay(e);
    return true;
}

void WriteValuesToItem(const CScheduleItemValues& v, __time64_t start, __time64_t end, CScheduleItem& item) {
    item.m_strTitle = v.title;
    item.m_dwFlags = (v.sticky ? (DWORD)CScheduleItem::flagSticky : 0u) | (v.shared ? (DWORD)CScheduleItem::flagShared : 0u);
    item.m_tStart = start;
    item.m_tEnd = end;
    item.m_nDebtorID = 0;
    item.m_nAlarmLead = -1;
    if (v.alarm) {
        item.m_nAlarmLead = AlarmLeadFromText(v.alarmLeadText);
        item.m_strSound = v.soundFile;
    }
    item.m_nRepeat = v.repeat;
    const bool nth = v.repeat == CScheduleItem::repeatNthWeekday;
    item.m_nRepeatWeekday = nth ? v.repeatWeekday : 0;
    item.m_nReserved1 = nth ? v.nthWeek : 0;
    item.m_strMemo = v.memo;
    item.m_crBack = v.colour;
    item.m_crText = 0;
}

bool ValuesDiffer(const CScheduleItem& item, const CScheduleItemValues& v, __time64_t start, __time64_t end) {
    if (v.title != item.m_strTitle) return true;
    if ((v.sticky != 0) != item.IsSticky()) return true;
    if ((v.shared != 0) != ((item.m_dwFlags & CScheduleItem::flagShared) != 0)) return true;
    if (start != item.m_tStart || end != item.m_tEnd) return true;
    if (v.alarm && (AlarmLeadFromText(v.alarmLeadText) != item.m_nAlarmLead || v.soundFile != item.m_strSound))
        return true;
    if (v.repeat != item.m_nRepeat) return true;
    if (v.memo != item.m_strMemo) return true;
    return v.colour != item.m_crBack;
}

CString RepeatDescription(int kind, int weekday, int nthWeek, __time64_t day) {
    const CYmd d = YmdOf(LocalDayOf(day));
    CString text;
    switch (kind) {
    case 0: return "なし";
    case 1: return "毎日";
    case 2: text.Format("毎週 %s", kWeekdayNames[d.weekday]); return text;
    case 3: return "毎月";
    case 4: return "毎年";
    case 5:
        text.Format("毎月 第%d週の%s", nthWeek >= 1 && nthWeek <= 5 ? nthWeek : (d.day - 1) / 7 + 1,
                    kWeekdayNames[weekday >= 0 && weekday <= 6 ? weekday : d.weekday]);
        return text;
    default: return "";
    }
}

__time64_t MoveDayForRepeat(__time64_t day, int kind, int weekday, int nthWeek) {
    const int64_t d = LocalDayOf(day);
    const CYmd ymd = YmdOf(d);
    if (kind == CScheduleItem::repeatNthWeekday) {
        const int64_t target = NthWeekdayOfMonth(ymd.year, ymd.month, nthWeek, weekday);
        return target < 0 ? day : MidnightOf(target) + (day - MidnightOf(d));
    }
    if (weekday == ymd.weekday) return day;
    return day + (__time64_t)(weekday - ymd.weekday) * 86400;
}

bool NewScheduleItem(CScheduleStore& store, __time64_t day, const CScheduleUi& ui) {
    if (store.CheckShared() && ui.refill) ui.refill();
    CScheduleItemValues v;
    const CYmd d = YmdOf(LocalDayOf(day));
    v.dateText.Format("%d年%d月%d日", d.year, d.month, d.day);
    __time64_t start = 0, end = 0;
    // What was typed is never dropped: while another PC holds share.sch the dialog comes back with
    // it, to be tried again or cancelled.
    for (;;) {
        if (!ui.runItemDialog(v)) return false;
        if (!ReadValueTimes(v, start, end)) continue;
        if (!v.shared || store.LockShared()) break;
        if (store.m_bLockBusy) AfxMessageBox(kSharedBusyEdit, MB_OK);
    }
    auto* item = new CScheduleItem;
    WriteValuesToItem(v, start, end, *item);
    item->m_nID = store.NewId();
    item->m_nSourceID = 0;
    store.Append(item);
    SaveFileOf(store, v.shared);
    if (v.shared) store.ReleaseShared();
    if (item->IsSticky() && ui.updateNote) ui.updateNote(*item);
    if (ui.refill) ui.refill();
    return true;
}

void EditScheduleItem(CScheduleStore& store, const CScheduleUi& ui) {
    store.CheckShared();
    if (store.m_bEditing) return;
    store.m_bEditing = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{store.m_bEditing};
    const int id = store.m_nCurScheduleId;
    CScheduleItem* item = id == -1 ? nullptr : store.Find(id);
    if (!item) return;
    if (item->IsCaseDate()) {
        if (ui.openCaseDate) ui.openCaseDate(*item);
        return;
    }
    bool locked = false;
    if (item->m_dwFlags & CScheduleItem::flagShared) {
        if (!store.LockShared()) {
            AfxMessageBox(kSharedBusyEdit, MB_OK);
            return;
        }
        locked = true;
        // The lock reloads a file another PC wrote: the item is looked up again.
        item = store.Find(id);
        if (!item) {
            store.ReleaseShared();
            return;
        }
    }
    const bool wasSticky = item->IsSticky();
    CScheduleItemValues v;
    FillValuesFromItem(*item, v);
    for (;;) {
        if (!ui.runItemDialog(v)) {
            if (locked) store.ReleaseShared();
            break;
        }
        __time64_t start = 0, end = 0;
        if (!ReadValueTimes(v, start, end)) continue;
        if (item->IsOccurrence() && !ValuesDiffer(*item, v, start, end)) {
            if (locked) store.ReleaseShared();
            return;
        }
        if (item->IsSticky() && (item->m_dwFlags & CScheduleItem::flagShared) && !v.shared) {
            v.shared = TRUE;
            AfxMessageBox("先に付箋化を解除してください。", MB_OK);
            continue;
        }
        // A private item that becomes shared joins share.sch under the lock. The lock comes before
        // the item carries the shared bit: a reload under the lock drops every item that carries it.
        // The private item itself is not reloaded, so the pointer stays good.
        if (!locked && v.shared) {
            if (!store.LockShared()) {
                if (store.m_bLockBusy) AfxMessageBox(kSharedBusyEdit, MB_OK);
                return;
            }
            locked = true;
        }
        if (item->IsOccurrence()) {
            const int series = item->m_nSourceID;
            store.DeleteWhere([&](const CScheduleItem& other) {
                return &other != item && other.IsOccurrence() && other.m_nSourceID == series && other.m_tStart > start;
            });
        }
        const bool wasShared = (item->m_dwFlags & CScheduleItem::flagShared) != 0;
        WriteValuesToItem(v, start, end, *item);
        const int itemId = item->m_nID;
        store.DeleteWhere([&](const CScheduleItem& other) { return other.IsOccurrence() && other.m_nSourceID == itemId; });
        store.SaveLocal();
        if (locked || wasShared || v.shared) store.SaveShared();
        if (locked) store.ReleaseShared();
        // The private save takes in what another PC changed in local.sch: the item is looked up again.
        item = store.Find(itemId);
        if (ui.refill) ui.refill();
        break;
    }
    if (!item) return;
    if (item->IsSticky()) {
        if (ui.updateNote) ui.updateNote(*item);
    } else if (wasSticky) {
        store.m_nCurScheduleId = item->m_nID;
        store.m_nReleaseFlag = 1;
        if (ui.closeNote) ui.closeNote(item->m_nID, true);
    }
}

bool DeleteScheduleItem(CScheduleStore& store, const CScheduleUi& ui) {
    if (store.CheckShared() && ui.refill) ui.refill();
    const int id = store.m_nCurScheduleId;
    CScheduleItem* item = id == -1 ? nullptr : store.Find(id);
    if (!item) {
        AfxMessageBox("削除したい項目が選択されていません。", MB_OK);
        return false;
    }
    const bool shared = (item->m_dwFlags & CScheduleItem::flagShared) != 0;
    if (shared) {
        if (!store.LockShared()) {
            AfxMessageBox(kSharedBusyDelete, MB_OK);
            return false;
        }
        item = store.Find(id);
        if (!item) {
            store.ReleaseShared();
            return false;
        }
    }
    CString question;
    question.Format("件名 '%s' を削除してもよろしいですか？", (const char*)item->m_strTitle);
    if (AfxMessageBox(question, MB_YESNO) != IDYES) {
        if (shared) store.ReleaseShared();
        return false;
    }
    if (item->IsOccurrence()) {
        if (CScheduleItem* series = store.Find(item->m_nSourceID)) {
            series->m_tRepeatEnd = item->m_tStart;
            series->m_nVersion = 2;
        }
    }
    const bool sticky = item->IsSticky();
    store.DeleteWhere([&](const CScheduleItem& other) {
        return &other == item || (other.IsOccurrence() && other.m_nSourceID == id);
    });
    SaveFileOf(store, shared);
    if (shared) store.ReleaseShared();
    // A note of a deleted item has nothing left to show.
    if (sticky && ui.closeNote) ui.closeNote(id, false);
    if (ui.refill) ui.refill();
    return true;
}

void StoreNoteClosed(CScheduleStore& store, int id, const CNoteRect& rect, bool release) {
    CScheduleItem* item = store.Find(id);
    if (!item) return;
    const bool shared = item->IsShared();
    const bool local = item->IsLocal();
    if (shared && !store.LockShared()) {
        if (store.m_bLockBusy) AfxMessageBox(kSharedBusyEdit, MB_OK);
        return;
    }
    for (CScheduleItem* each : store.Items()) {
        if (each->m_nID != id) continue;
        each->m_rcNote = rect;
        if (release) each->m_dwFlags &= ~(DWORD)CScheduleItem::flagSticky;
    }
    if (store.IsSharedLocked()) {
        store.SaveShared();
        store.ReleaseShared();
    } else if (local) {
        store.SaveLocal();
    }
}

void SaveStickyChange(CScheduleStore& store, const CScheduleItem& item) {
    if (item.IsLocal()) {
        store.SaveLocal();
        return;
    }
    if (!item.IsShared()) return;
    const int id = item.m_nID;
    const __time64_t start = item.m_tStart;
    if (!store.LockShared()) return;
    // A reload under the lock may have replaced the item: set the bit on the one in the list.
    for (CScheduleItem* each : store.Items())
        if (each->m_nID == id && each->m_tStart == start) each->m_dwFlags |= CScheduleItem::flagSticky;
    store.SaveShared();
    store.ReleaseShared();
}

NoteHit NoteHitTest(int x, int y, int w, int h, int& edge) {
    const int r = w, b = h;
    edge = 8;
    if (x >= r - 15 && x < r - 3 && y >= 3 && y < 15) return NoteHit::closeButton;
    if (x >= r - 15 && x < r - 3 && y >= 20 && y < 32) return NoteHit::editButton;
    if (x >= 0 && x < r && y >= 0 && y < 32) return NoteHit::caption;
    if (x >= 4 && x < r - 4 && y >= 4 && y < b - 4) return NoteHit::body;
    if (x >= r - 4 && y >= b - 4)
        edge = 4;
    else if (x <= 4)
        edge = y >= b - 4 ? 5 : 2;
    else if (x >= r - 4)
        edge = 0;
    else if (y >= b - 4)
        edge = 1;
    return NoteHit::border;
}
