// What the schedule needs of the application shell, which it cannot link: the shell fills these
// hooks from its registrar; tests fill them with fakes. Empty hooks are skipped.
#pragma once

#include <functional>
#include <vector>

#include "model/Cust.h"

struct CScheduleHost {
    // Loads every debtor of the list in full and returns the list (the frame's records).
    std::function<std::vector<CCust*>()> loadAllDebtors;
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
};
CScheduleHost& ScheduleHost();
