// What the to-do views and dialogs compute without windows: the rows of the to-do list and their
// order, the texts of the cells and hints, a task's edit, and the value tables of the rule editors.
#pragma once

#include <functional>
#include <vector>

#include "schedule/ToDo.h"

// One row of the to-do list: an open leaf task of a debtor's set.
struct CToDoItem {
    CCustToDo* set = nullptr;
    int status = 0;
    // Days left to the deadline, or days the task has been left untouched.
    int days = 0;
    CToDoList* node = nullptr;
};

struct CToDoItemClock {
    __time64_t now = 0;
    int leftDay = 2;
    // The modification time of a set's debtor file (-1 when it cannot be read).
    std::function<__time64_t(const CCustToDo&)> custModified;
};

// Every debtor's set (made and generated when missing) and its open tasks, in debtor order.
void BuildToDoItems(std::vector<CToDoItem>& items, const std::vector<CCust*>& debtors, CToDoSets& sets,
                    const CToDoRule& rules, const CToDoItemClock& clock);
// The rows of one set's top nodes.
void AddTopToDoItems(std::vector<CToDoItem>& items, CCustToDo& set, const CToDoItemClock& clock);
// The rows of the leaves below node; a task definition already listed for the debtor is skipped.
void AddLeafToDoItems(std::vector<CToDoItem>& items, CCustToDo& set, CToDoList& node, const CToDoItemClock& clock);
// Rows with a deadline first, fewest days first; then the others, most days first; both stable.
void SortToDoItems(std::vector<CToDoItem>& items);
// "%d" with a deadline, "(%d)" without.
CString ToDoDaysText(const CToDoItem& item);
// The debtor's mark as the lists show it ("◎" for a mark without text), empty without the mark.
CString ToDoMarkText(const CCust& cust);

// The work-time hint of the task dialog for a number of 15-minute units.
CString ToDoUnitsHint(int units);
// The state index of the task dialog: 0 未着手, 1 着手待ち, 2 作業中, 3 作業完了.
int ToDoTaskState(const CToDoList& node);
// Stores a state change and a target date on a node: the start is set when work begins and kept
// while it goes on; an empty target of a finished task becomes now.
void ApplyToDoTaskEdit(CToDoList& node, int oldState, int newState, const CString& targetText, __time64_t now);

// The value tables of the rule editors.
struct CToDoNamedCode {
    int code;
    const char* text;
};
struct CToDoMaskEntry {
    const char* text;
    int word;  // 1 or 2
    DWORD mask;
};
extern const CToDoNamedCode kToDoScreens[30];
extern const char* const kToDoTargets[6];
extern const CToDoNamedCode kToDoClaimConditions[7];
extern const char* const kToDoMonthlyModes[3];
extern const char* const kToDoMonthlyRows[3];
extern const char* const kToDoConditionKinds[5];
extern const CToDoMaskEntry kToDoDebtorValues[31];
extern const CToDoMaskEntry kToDoCreditorValues[10];
extern const char* const kToDoThisMonthValues[3];
// The entry of a kind-0 or kind-1 condition's masks, -1 when none matches.
int ToDoConditionValueIndex(int kind, DWORD word1, DWORD word2);
