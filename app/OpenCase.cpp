#include "app/OpenCase.h"

// Filled in with the workflow menu.
bool OpenDebtorCase(CWnd*, const CString&, int, int) { return false; }
