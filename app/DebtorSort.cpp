/*
 * Orders the cases of the debtor list by one key and direction, and translates between stored mode
 * values, header clicks and that pair. SortDebtorNodes gathers the list indices of neighbouring
 * file nodes into a run, and SortRun redistributes the cases over those same indices, so the tree
 * itself is not touched. The comparison works in two steps: CompareKeys gives the sign for
 * ascending order, and SmallerFirst tells whether the direction keeps or reverses it.
 * PrepareAcceptanceKeys has to run before a sort by sortAcceptance, because the comparison reads
 * only the stored sortKey.
 */
#include "app/DebtorSort.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "core/Time.h"
#include "model/Date.h"
#include "model/Cust.h"

// HeaderSortMode repeats some of these values with the same directions, so a change here must be
// made there too. sortUpdate has a mode for direction 0 only.
const CSortMode kSortModes[15] = {
    {0x1000, sortReading, 0},      {0x25000, sortReading, 1},  {0x23000, sortName, 0},
    {0xa000, sortName, 1},         {0x8000, sortNumber, 0},    {0x28000, sortNumber, 1},
    {0x2000, sortPerson, 0},       {0x9000, sortPerson, 1},    {0x3000, sortRegistration, 0},
    {0x26000, sortRegistration, 1}, {0x4000, sortUpdate, 0},   {0x5000, sortStage, 0},
    {0xb000, sortStage, 1},        {0x24000, sortAcceptance, 0}, {0x22000, sortAcceptance, 1},
};

bool FindSortMode(DWORD mode, DebtorSortKey& key, int& direction) {
    for (const CSortMode& m : kSortModes) {
        if (m.mode != mode) continue;
        key = m.key;
        direction = m.direction;
        return true;
    }
    return false;
}

namespace {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Joins a lead byte with the byte after it: 0x82 0xA0 becomes 0x82A0. A lead byte right before the
// terminator counts alone, so the terminator is not swallowed as a second half.
unsigned NextChar(const unsigned char*& p) {
    unsigned c = *p++;
    if (IsLead((unsigned char)c) && *p) c = (c << 8) | *p++;
    return c;
}

// Compares instead of subtracting, since a difference with a key of LLONG_MAX could overflow.
int CompareTimes(LONGLONG a, LONGLONG b) { return a < b ? -1 : a > b ? 1 : 0; }

// Negative when a's key is smaller.
int CompareKeys(const CCust& a, const CCust& b, DebtorSortKey key, bool numericNumbers) {
    switch (key) {
        case sortReading: return CompareMbcs(a.Yomi, b.Yomi);
        case sortName: return CompareMbcs(a.Name, b.Name);
        case sortPerson: return CompareMbcs(a.staffInCharge, b.staffInCharge);
        case sortNumber:
            // As integers 9 comes before 10, as text "10" comes before "9". atoi stops at the
            // first non-digit, so "12-3" counts as 12 and a number starting with a letter as 0.
            if (numericNumbers) {
                int x = std::atoi(a.NumberID), y = std::atoi(b.NumberID);
                return x < y ? -1 : x > y ? 1 : 0;
            }
            return CompareMbcs(a.NumberID, b.NumberID);
        case sortRegistration: return CompareTimes(a.Created.GetTime(), b.Created.GetTime());
        case sortUpdate: return CompareTimes(a.Modified.GetTime(), b.Modified.GetTime());
        case sortStage: {
            // The stage bits are compared in place; shifting both down would give the same order.
            DWORD x = a.flags & 0x70000000, y = b.flags & 0x70000000;
            return x < y ? -1 : x > y ? 1 : 0;
        }
        case sortAcceptance: return CompareTimes(a.sortKey, b.sortKey);
    }
    return 0;
}

void SortRun(const std::vector<int>& slots, CCustPtrArray& list, DebtorSortKey key, int direction, bool numeric) {
    std::vector<CCust*> cases;
    for (int s : slots) cases.push_back(list[s]);
    // Cases with equal keys keep their present order. The null rule below ignores the direction,
    // and two nulls count as equal, as the sort's ordering requires.
    std::stable_sort(cases.begin(), cases.end(), [&](const CCust* a, const CCust* b) {
        if (!a || !b) return a && !b;  // a removed slot goes last
        return DebtorSortsBefore(*a, *b, key, direction, numeric);
    });
    // With slots 4 and 1 holding X and Y, and Y sorting first, Y goes to list[4] and X to list[1];
    // the node shown first then shows Y.
    for (size_t i = 0; i < slots.size(); ++i) list[slots[i]] = cases[i];
}

}  // namespace

bool SmallerFirst(DebtorSortKey key, int direction) {
    // Direction 0 is the order the first menu caption names: texts in syllabary (code) order,
    // numbers from small, stages with common processing on top, times newest first.
    switch (key) {
        case sortRegistration:
        case sortUpdate:
        case sortAcceptance: return direction == 1;
        default: return direction == 0;
    }
}

// Ascending gives 0 for sortName, but 1 for the three time keys, whose direction 0 is newest
// first.
int DirectionFor(DebtorSortKey key, bool ascending) { return SmallerFirst(key, 0) == ascending ? 0 : 1; }

int CompareMbcs(const char* a, const char* b) {
    auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*p || *q) {
        // When a has ended, x is 0 and y is not, so the loop returns before p is read again; a
        // shorter text thus sorts before its extension.
        unsigned x = NextChar(p), y = *q ? NextChar(q) : 0;
        if (x != y) return x < y ? -1 : 1;
        if (!x) break;
    }
    return 0;
}

bool DebtorSortsBefore(const CCust& a, const CCust& b, DebtorSortKey key, int direction, bool numericNumbers) {
    int c = CompareKeys(a, b, key, numericNumbers);
    // Reversing tests c > 0 rather than negating c < 0, so equal keys give false both ways and the
    // ordering stays strict.
    return SmallerFirst(key, direction) ? c < 0 : c > 0;
}

void PrepareAcceptanceKeys(const CCustPtrArray& list, DWORD extFlags) {
    for (int i = 0; i < list.GetSize(); ++i) {
        CCust* c = list[i];
        if (!c) continue;
        if (!c->Juninbi.IsEmpty()) {
            // Read as every typed date is (the two-digit year the date options write, a year after
            // 3000 too); a month or a year alone is its first day; a text naming no day comes after
            // every date, as the filed claims and the debts sort theirs.
            CDate day;
            CTypedTime time;
            if (ReadTypedDate(c->Juninbi, day, &time))
                c->sortKey = JapanMakeTime(day.year, day.month, day.day, time.hour < 0 ? 0 : time.hour, time.minute, time.second);
            else
                c->sortKey = ReadStoredMonth(c->Juninbi, day) ? JapanMakeTime(day.year, day.month, day.day, 0, 0, 0) : LLONG_MAX;
        } else {
            // With the flag, cases without an acceptance date share the key 0; otherwise their
            // registration time stands in for it.
            c->sortKey = (extFlags & 0x800000) ? 0 : c->Created.GetTime();
        }
    }
}

void SortDebtorNodes(CDataFolderArray& level, CCustPtrArray& list, DebtorSortKey key, int direction,
                     DWORD extFlags) {
    const bool numeric = (extFlags & 0x2000000) != 0;
    std::vector<int> run;
    auto flush = [&] {
        if (run.size() > 1) SortRun(run, list, key, direction, numeric);
        run.clear();
    };
    for (int i = 0; i < level.GetSize(); ++i) {
        CDataFolder* node = level[i];
        if (node->isFolder) {
            flush();
            // Collapsed folders keep their old order, so their children need a sort after the
            // folder is opened.
            if (node->expanded) SortDebtorNodes(node->children, list, key, direction, extFlags);
            continue;
        }
        if (node->debtorIndex >= 0 && node->debtorIndex < list.GetSize()) run.push_back(node->debtorIndex);
    }
    flush();
}

// currentMode must hold the sort bits alone, as it is compared whole. For column 0, mode 0x23000
// gives 0xa000 with direction 1, and any other mode gives 0x23000 with direction 0. When 0 is
// returned, key and direction are left unset.
DWORD HeaderSortMode(int column, DWORD currentMode, DebtorSortKey& key, int& direction) {
    struct Column {
        int column;
        DebtorSortKey key;
        DWORD forward, reverse;
    };
    static const Column kColumns[] = {
        // 債務者名, 管理番号, 担当者, 種別, 受任日
        {0, sortName, 0x23000, 0xa000},  {2, sortNumber, 0x8000, 0x28000},     {6, sortPerson, 0x2000, 0x9000},
        {9, sortStage, 0x5000, 0xb000},  {10, sortAcceptance, 0x24000, 0x22000},
    };
    for (const Column& c : kColumns) {
        if (c.column != column) continue;
        key = c.key;
        bool again = currentMode == c.forward;
        direction = again ? 1 : 0;
        return again ? c.reverse : c.forward;
    }
    return 0;
}
