// The output items of the search results (CSV columns and printed columns) and the text of one
// item for one case, GUI-free.
#pragma once

#include <functional>

#include "core/String.h"
#include "model/Date.h"

class CCust;

// The 75 item names in output order, ended by an empty entry.
extern const char* const kSearchItemNames[76];
const int kSearchItemCount = 75;

// State of one result window that the item texts share: the period of 期間報酬請求額, asked on its
// first use (and again for each case while none was confirmed).
struct CItemTextContext {
    CDate from, to;  // today at first
    bool periodChosen = false;
    // Asks the period; true when confirmed (from and to then set). Unset: never confirmed.
    std::function<bool(CDate& from, CDate& to)> askPeriod;
    CItemTextContext();
};

// The text of the named item for the case (empty for an unknown name or no case); 0 for no case.
int GetItemText(const char* itemName, CString& text, const CCust* cust, CItemTextContext& context);
