// Messages of subclassed controls: a control class with its own message map gets the mouse, key,
// focus and header messages of its window before the control's default processing runs. A handler
// that wants the default processing calls CWnd::Default(); without it the event stops there.
#pragma once

#include "gui/Controls.h"

#define WM_RBUTTONDBLCLK 0x0206
#define HDN_ITEMCLICK ((UINT)(0 - 302))
#define LVN_BEGINDRAG ((UINT)(0 - 109))

struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;  // 0 left, 1 right, 2 middle
};
typedef NMHEADER* LPNMHEADER;

// A notification that a control sends to itself first (reflected).
#define ON_NOTIFY_SELF(code, fn) ON_NOTIFY_RANGE(code, 0, 0xFFFF, fn)

#define ON_WM_RBUTTONUP() \
    {WM_RBUTTONUP, 0, 0, 0, AfxSig_v_upt, AFX_MSG_CAST_(void (ThisClass::*)(UINT, CPoint), &ThisClass::OnRButtonUp)},

// Installed on every control widget at creation.
class QWidget;
namespace gui {
void InstallControlRouting(QWidget* control);
}
