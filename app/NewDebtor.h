// Registering a new debtor: the new-debtor dialog (404 "債務者情報") asked through a replaceable
// function, and the new case filled from what the user entered.
#pragma once

#include <functional>
#include <map>

#include "core/String.h"

class CCust;
class CWnd;

// Values of the dialog's controls by id: the text of an edit or combo box, "1" or "0" for a check
// box or radio button. photo is the dialog's image reference.
struct CNewDebtorValues {
    std::map<int, CString> controls;
    CString photo;
    // Set by a dialog that edits more of the case than these controls (the common workflow's debtor
    // dialog): stores every field it has into the new case, after the fields filled from controls.
    std::function<void(CCust&)> store;
    CString Get(int id) const;
    bool Checked(int id) const { return Get(id) == "1"; }
};

// Runs the dialog with the presets (acceptance date 1153, registration date 1186, person in charge
// 1127); true with the values after OK.
using NewDebtorDialog = std::function<bool(CWnd* parent, const CNewDebtorValues& presets, CNewDebtorValues& values)>;
// The common-processing workflow installs its dialog here; until then a plain form of the same
// controls is used.
void RegisterNewDebtorDialog(NewDebtorDialog dialog);
bool RunNewDebtorDialog(CWnd* parent, const CNewDebtorValues& presets, CNewDebtorValues& values);

// Fills a new case (id, flags, version, personal data, dates, log line) from the values; now is the
// moment taken at OK.
void FillNewDebtor(CCust& c, const CNewDebtorValues& values, LONGLONG now);
