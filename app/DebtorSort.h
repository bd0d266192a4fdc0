// The debtor list's sort orders: eight keys in two directions, applied to runs of file nodes of the
// folder tree (a folder node ends a run; nothing crosses a folder). GUI-free; the view redraws after.
#pragma once

#include "app/DataFolder.h"
#include "core/AfxTypes.h"
#include "model/Date.h"

class CCust;

enum DebtorSortKey {
    sortReading,
    sortName,
    sortNumber,
    sortPerson,
    sortRegistration,
    sortUpdate,
    sortStage,
    sortAcceptance,
};

// The sort mode bits of FLAGS; 0 is no sort.
const DWORD kSortModeMask = 0x2f000;

struct CSortMode {
    DWORD mode;
    DebtorSortKey key;
    int direction;
};
// The fifteen modes.
extern const CSortMode kSortModes[15];
// The mode's key and direction; false for 0 and for values that are no mode.
bool FindSortMode(DWORD mode, DebtorSortKey& key, int& direction);

// Text order of the list: code page 932 characters, a double-byte character as its 16-bit value.
int CompareMbcs(const char* a, const char* b);
// True when a goes strictly before b under the key and direction (numbers as integers with
// numericNumbers).
bool DebtorSortsBefore(const CCust& a, const CCust& b, DebtorSortKey key, int direction, bool numericNumbers);

// Whether the direction puts smaller keys first, and the direction that gives ascending (smaller
// first) or descending order for a key.
bool SmallerFirst(DebtorSortKey key, int direction);
int DirectionFor(DebtorSortKey key, bool ascending);

// Fills every listed case's acceptance sort key from its acceptance date (or registration time).
void PrepareAcceptanceKeys(const CCustPtrArray& list, DWORD extFlags);

// Sorts each run of file nodes of level (stable) and, recursively, the children of expanded folders.
// Only the assignment of cases to the run's debtor indices changes.
void SortDebtorNodes(CDataFolderArray& level, CCustPtrArray& list, DebtorSortKey key, int direction,
                     DWORD extFlags);

// A header click on a column (its index in the column table, whatever columns are shown): the key,
// the direction and the new mode (0 when the column sorts nothing). A second click reverses.
DWORD HeaderSortMode(int column, DWORD currentMode, DebtorSortKey& key, int& direction);
