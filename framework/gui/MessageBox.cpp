// Placeholder until the Qt message box lands.
#include "gui/MessageBox.h"

int AfxMessageBox(const char*, UINT type, UINT) {
    UINT set = type & MB_TYPEMASK;
    return set == MB_YESNO || set == MB_YESNOCANCEL ? IDYES : IDOK;
}
