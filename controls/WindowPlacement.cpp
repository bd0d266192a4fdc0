#include "controls/WindowPlacement.h"

#include "core/Settings.h"
#include "gui/WinApp.h"

bool IsUsableStoredRect(int l, int t, int r, int b, const RECT& desk) {
    return l >= desk.left && t >= desk.top && l <= r && t <= b && r - l >= 100 && b - t >= 100 && r <= desk.right &&
           b <= desk.bottom;
}

CRect StoredWindowRect(const char* section, const RECT& desk) {
    // The settings store itself: the place is kept with or without an application object.
    CSettingsStore& store = CSettingsStore::Instance();
    int l = (int)store.GetProfileInt(section, "LEFT", -1), t = (int)store.GetProfileInt(section, "TOP", -1);
    int r = (int)store.GetProfileInt(section, "RIGHT", -1), b = (int)store.GetProfileInt(section, "BOTTOM", -1);
    if (IsUsableStoredRect(l, t, r, b, desk)) return CRect(l, t, r, b);
    // A place on another screen stays there; one outside every screen comes back onto the desktop.
    for (const CRect& screen : AfxGetScreenRects())
        if (IsUsableStoredRect(l, t, r, b, screen)) return CRect(l, t, r, b);
    return CRect(desk.left + 16, desk.top + 16, desk.right - 16, desk.bottom - 48);
}

void WriteWindowRect(const char* section, const CWnd& wnd) {
    CRect rc;
    wnd.GetWindowRect(&rc);
    CSettingsStore& store = CSettingsStore::Instance();
    store.WriteProfileInt(section, "LEFT", rc.left);
    store.WriteProfileInt(section, "TOP", rc.top);
    store.WriteProfileInt(section, "RIGHT", rc.right);
    store.WriteProfileInt(section, "BOTTOM", rc.bottom);
}
