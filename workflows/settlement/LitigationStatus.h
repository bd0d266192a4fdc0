// The texts of the litigation pages that read a claim's procedure: the status label of the lawsuit
// list and the status panel of the documents page.
#pragma once

#include "core/String.h"
#include "model/Cust.h"

// The procedure kind of a claim (flag bits 28-30) and its marks.
inline int ClaimProcedureKind(const CSaikens& claim) {
    return (int)((claim.flags & CSaikens::procedureMask) >> CSaikens::procedureShift);
}
constexpr DWORD kSpecificConciliation = 0x08000000;  // bit 27
constexpr DWORD kConciliationFiled = 0x200;          // bit 9

// Column 事件名 of the lawsuit list.
CString LawsuitStatusLabel(const CCust& cust, const CSaikens& claim);

// One line per claim (specific conciliations left out): what is still missing for a conciliation or
// overpayment lawsuit, an empty line for the other kinds; each line ends with CR LF.
CString LitigationStatusText(const CCust& cust);
