// Every debtor of the office: the debtor files of the data folder on disk, in every folder,
// whether the list has shown their folder yet or not. Commands meant for the whole office walk
// these, never the entries read so far.
#pragma once

#include <functional>
#include <vector>

class CCust;

// A debtor file as the debtor list holds it (header-only where the list reads so), with its index
// there (what CCustLock::Open takes).
struct CListedDebtor {
    int index;
    CCust* cust;
};

// The progress of reading them: the files reached so far and the files known so far (the second
// grows as folders are listed); false stops the reading.
using CDebtorStep = std::function<bool(int done, int total)>;

// The program's progress window over long work on the debtors (DebtorAccess().progress), shown
// while the step lives; a step that only goes on where the program has none.
CDebtorStep DebtorProgress(const char* text, bool canStop = true);

// Makes the debtor list hold every debtor file of the data folder (the folder levels nobody has
// opened yet are read into it) and gives its records in the list's order. Without a step the
// program shows its own progress. False when the reading was stopped; debtors is then empty.
bool EveryDebtor(std::vector<CListedDebtor>& debtors, const CDebtorStep& step = {});
