// The debtor search command (32817): condition dialog, whole-list load, passes of narrowing and
// the result window; the marks are removed and the show-all option restored at the end.
#pragma once

class CDebtorList;
class CWnd;

// frame: the main frame (posts 32895 and 32853 to it); null in tests.
void RunDebtorSearch(CDebtorList& debtors, CWnd* frame);
