// The menu commands of 補助 ▸ 債権者データベース that move master lists to and from CSV files:
// the file dialog, then the list holder's conversion. The application's handlers forward here.
#pragma once

#include "core/AfxTypes.h"

class CWnd;

enum : UINT {
    ID_CREDIT_LST_TO_CSV = 32878,
    ID_HONTEN_LST_TO_CSV = 32880,
    ID_USER_LST_TO_CSV = 32881,
    ID_UHONTEN_LST_TO_CSV = 32882,
    ID_CSV_TO_CREDIT_LST = 32884,
    ID_CSV_TO_HONTEN_LST = 32886,
    ID_CSV_TO_USER_LST = 32888,
    ID_CSV_TO_UHONTEN_LST = 32889,
    ID_CSV_TO_TERASU_LST = 32921,
    ID_AUTO_FIX_HEAD_OFFICES = 32891,
};

// The menu text of a conversion command; null for another id.
const char* ListCommandText(UINT id);
// Runs a conversion command; false for another id, when cancelled or when it failed.
bool RunListCommand(UINT id, CWnd* owner);
