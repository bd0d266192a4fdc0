// Filling the options dialog's record from the application and applying it after OK.
#pragma once

#include "app/options/OptionDlg.h"

class CVeltoApp;
class CWnd;

// The record as the application stands; the option text files are read again first.
void FillOptionRecord(CVeltoApp& app, COptionRecord& rec);
// Applies the record the dialog ended with OK; before is what FillOptionRecord gave. frame (may be
// null) is the main frame whose debtor list follows a DATA change.
void ApplyOptionRecord(CVeltoApp& app, const COptionRecord& before, const COptionRecord& rec, CWnd* frame);
// True when a folder box names the folder held, however typed: "\\" or "/", one at the end or none,
// "." or "..", from the current folder, and the case of names the file layer finds without it.
bool SameFolderTyped(const CString& typed, const CString& held);
