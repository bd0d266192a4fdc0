// The creditor lists printed straight to the printer: the common-processing page's list of the
// case's creditors, and the court layouts of the bankruptcy petition's creditor list.
#pragma once

#include "core/PrintPage.h"
#include "core/String.h"

class CCust;

// Prints the claims of the case on A4 landscape; true when the job ended well. The caller marks
// the case (the creditor list made, modified) only then.
bool PrintCommonCreditorList(IPrintPage& page, const CCust& cust);

// The court layouts of the bankruptcy creditor list.
enum class CourtListLayout { tokyo, osaka, yokohama };
// Prints the case's debt items in the court's layout; true when the job ended well.
bool PrintCourtCreditorList(IPrintPage& page, const CCust& cust, CourtListLayout layout, DWORD optionFlags);

// Marks the case after a creditor list was printed: modified, and the creditor list made.
void MarkCreditorListMade(CCust& cust);
