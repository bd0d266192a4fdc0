// What the schedule needs of the application shell, which it cannot link: the shell fills these
// hooks from its registrar; tests fill them with fakes. Empty hooks are skipped.
#pragma once

#include <functional>
#include <vector>

#include "model/Cust.h"

class CToDoRuleStore;

// The shell's folder tree of debtors as the progress chart walks it; the nodes are the shell's own.
class IDebtorFolders {
public:
    virtual ~IDebtorFolders() = default;
    // The child nodes of a folder (null: the top level), in order.
    virtual std::vector<void*> Children(void* folder) = 0;
    virtual bool IsFolder(void* node) = 0;
    virtual CString Name(void* node) = 0;
    virtual bool IsExpanded(void* node) = 0;
    virtual void SetExpanded(void* node, bool expanded) = 0;
    // A debtor node's index in the debtor list.
    virtual int DebtorIndex(void* node) = 0;
    // Forgets the folder's child nodes and reads the folder again: its debtors join the debtor
    // list and its to-do files the frame's sets.
    virtual void ReadFolder(void* folder) = 0;
};

struct CScheduleHost {
    // Loads every debtor of the list in full and returns the list (the frame's records).
    std::function<std::vector<CCust*>()> loadAllDebtors;
    // Whether the last loadAllDebtors was stopped by 中止 (its list then holds a part of the debtors);
    // false when it loaded nothing because another reading of every folder goes on.
    std::function<bool()> loadStopped;
    // The frame's debtor records as they are (the court-date overview's rows).
    std::function<std::vector<CCust*>()> loadedList;
    // Opens a debtor's case in its workflow menu (workflow code), saves and unlocks it; false when
    // the case could not be opened.
    std::function<bool(CCust* cust, int workflow)> openDebtorCase;
    // The minute step of the views before the alarm scan (the payment-alert rules' load).
    std::function<void()> minuteStep;
    // Settings of the application object.
    std::function<CString()> schFolder;
    std::function<CString()> shareFolder;
    std::function<CString()> birthday;
    std::function<int()> biorhythm;
    std::function<CString()> csvFolder;
    // Whether an amount falls due for the case in a month (the billing engine); empty: never.
    std::function<bool(const CCust& cust, int year, int month)> hasAmountDue;
    // The margin in working days below which a task has little time left ("LeftDay").
    std::function<int()> leftDay;
    // The to-do half: the folder tree, the rule store of the application, every debtor loaded with
    // the to-do files of the folders not read yet, and a case opened at a screen code (low byte the
    // workflow, high byte the page; false when it could not be opened).
    IDebtorFolders* folders = nullptr;
    std::function<CToDoRuleStore*()> toDoRules;
    std::function<void()> loadAllDebtorsWithToDo;
    std::function<bool(int listIndex, int screen)> openDebtorCaseAtScreen;
};
CScheduleHost& ScheduleHost();
