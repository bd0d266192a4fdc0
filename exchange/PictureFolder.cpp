#include "exchange/PictureFolder.h"

bool ReplacePictureFolder(CString& path, const CString& oldFolder, const CString& newFolder) {
    // An empty old folder would match every path at its start: nothing is changed for it, and a
    // case without a picture keeps none.
    if (oldFolder.IsEmpty() || path.IsEmpty()) return false;
    int p = path.Find(oldFolder);
    if (p < 0) return false;
    path = path.Left(p) + newFolder + path.Mid(p + oldFolder.GetLength());
    return true;
}
