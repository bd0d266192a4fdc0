// The schedule commands without their windows: what the item dialog shows of an item and writes
// back, and the new, edit and delete flows with every change of share.sch made under its lock.
#pragma once

#include <functional>

#include "schedule/ScheduleStore.h"

extern const char* const kWeekdayNames[7];

// The members of the item dialog that the commands fill and read.
struct CScheduleItemValues {
    CString dateText;
    CString title = "新規";
    CString memo;
    CString startText;
    CString endText;
    CString alarmLeadText;
    CString soundFile;
    BOOL alarm = FALSE;
    BOOL sticky = FALSE;
    BOOL shared = FALSE;
    BYTE repeat = 0;
    BYTE repeatWeekday = 0;
    int nthWeek = 0;  // repeat kind 5: 1..5; 0 the date's own week
    COLORREF colour = 0x99FFFF;
    BYTE occurrence = 0;
};

void FillValuesFromItem(const CScheduleItem& item, CScheduleItemValues& values);
// The day of the date text at the times of day of the start and end texts; false when one of the
// three cannot be read (the date reader shows its own message).
bool ReadValueTimes(const CScheduleItemValues& values, __time64_t& start, __time64_t& end);
void WriteValuesToItem(const CScheduleItemValues& values, __time64_t start, __time64_t end, CScheduleItem& item);
// True when the dialog changed anything an occurrence carries from its series.
bool ValuesDiffer(const CScheduleItem& item, const CScheduleItemValues& values, __time64_t start, __time64_t end);

// The description of a repetition; day is the local midnight of the item's date.
CString RepeatDescription(int kind, int weekday, int nthWeek, __time64_t day);
// The day a repetition chosen in the repeat dialog moves the item to (the same day when it fits).
__time64_t MoveDayForRepeat(__time64_t day, int kind, int weekday, int nthWeek);

// What the commands need of the windows around them.
struct CScheduleUi {
    // Runs the item dialog on the values; true on OK.
    std::function<bool(CScheduleItemValues& values)> runItemDialog;
    // Shows or refreshes the note of an item.
    std::function<void(CScheduleItem& item)> updateNote;
    // Closes the note of an item id (release: the item stops being sticky).
    std::function<void(int id, bool release)> closeNote;
    // Opens a case-date item's debtor; true when its workflow ran.
    std::function<bool(const CScheduleItem& item)> openCaseDate;
    // The calendar should refill its cells.
    std::function<void()> refill;
};

// Command 32781: a new item on the day (local midnight). A shared one is added under the lock; while
// another PC holds it the user is told and the dialog runs again with what was typed. False when
// nothing was added (the dialog cancelled).
bool NewScheduleItem(CScheduleStore& store, __time64_t day, const CScheduleUi& ui);
// Command 32772 on the store's current schedule id.
void EditScheduleItem(CScheduleStore& store, const CScheduleUi& ui);
// Command 32780 on the store's current schedule id (asks before it deletes).
bool DeleteScheduleItem(CScheduleStore& store, const CScheduleUi& ui);
// Command 32782's change of the items: the note's rectangle is kept, with release the sticky bit is
// cleared; a shared item's change is saved at once under the lock, a private one too.
void StoreNoteClosed(CScheduleStore& store, int id, const CNoteRect& rect, bool release);
// The sticky bit an alarm sets, saved at once.
void SaveStickyChange(CScheduleStore& store, const CScheduleItem& item);

// Where a point (client coordinates of a note w x h) lies: the close and edit buttons of the
// header, the header strip that moves the note, the body, or the 4-pixel border with its edge
// (0 right, 1 bottom, 2 left, 4 bottom-right, 5 bottom-left, 8 none).
enum class NoteHit { closeButton, editButton, caption, body, border };
NoteHit NoteHitTest(int x, int y, int w, int h, int& edge);
