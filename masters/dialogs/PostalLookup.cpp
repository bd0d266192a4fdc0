#include "masters/dialogs/PostalLookup.h"

#include "common/Prefecture.h"
#include "core/MessageBox.h"
#include "gui/FileDialog.h"
#include "gui/Wnd.h"
#include "masters/Masters.h"

bool PostalCodeFromAddress(CString& postalCode, CString& address, const CString& building, const char* emptyMessage,
                           UINT emptyIcon) {
    CString text = address + building;
    if (text.IsEmpty()) {
        AfxMessageBox(emptyMessage, emptyIcon);
        return false;
    }
    CPostCodeDirectory& dir = Masters().postCodes;
    dir.queryAddress = text;
    dir.FindPostCode();
    if (dir.resultCode.IsEmpty()) {
        // An empty answer would silently lose a code the user may have checked.
        AfxMessageBox("郵便番号が見つかりませんでした", MB_ICONINFORMATION);
        return false;
    }
    postalCode = dir.resultCode;
    EnsurePrefecturePrefix(address, dir.resultPrefCity);
    return true;
}

CString ChoosePostalDirectoryFile(const char* filter, const char* defaultExt) {
    CFileDialog dlg(TRUE, defaultExt, nullptr, OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter,
                    AfxGetMainWnd());
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}
