// The creditor lists printed straight to the printer from a workflow page: the printer is asked
// for (A4 landscape), and the case is marked (creditor list made, modified) once the job ended well.
#pragma once

#include "printing/CreditorList.h"

class CCust;
class CWnd;

// 直接印刷 of the common creditor information page.
void PrintCommonCreditorListOfCase(CCust& cust, CWnd* parent);
// 直接印刷(東京地裁/大阪地裁/横浜地裁) of the bankruptcy creditor list page.
bool PrintCourtCreditorListOfCase(CCust& cust, CourtListLayout layout, CWnd* parent);
