// Opening one debtor's case for work: lock the file, run the workflow menu (dialog 187) on it, then
// save and unlock. Used by the debtor list, the search results and the schedule and billing views.
#pragma once

#include "core/String.h"
#include "model/GoneCase.h"

class CCust;
class CWnd;

// openAtCode < 0: the menu opens at the case's stage; otherwise the menu's open-at workflow code
// (0–4 workflows 0–4, 6 billing) with openAtTab inside that workflow. Returns false when the case
// could not be opened (the reason has been shown).
// was, when the window holds the case's record (the billing windows), tells the case apart from
// another case's file of its name where its file is gone.
bool OpenDebtorCase(CWnd* parent, const CString& path, int openAtCode = -1, int openAtTab = 0,
                    const CCust* was = nullptr);

// The same for the entry at listIndex of the debtor list; false when it was not opened.
bool OpenDebtorCaseAt(CWnd* parent, int listIndex, int openAtCode = -1, int openAtTab = 0);

// An open of a case whose file left path, from any window: the clerk is told where it went, its to-do
// set follows it, and the debtor list and the views showing it are made current in this call.
void TellCaseGoneAtOpen(const CString& path, const CCust* was);
