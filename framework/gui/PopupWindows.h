// Popup windows: captionless, borderless modeless dialogs, told when they lose activation.
#pragma once

#include "gui/Wnd.h"

#define WM_ACTIVATE 0x0006
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define ON_WM_ACTIVATE() \
    {WM_ACTIVATE, 0, 0, 0, AfxSig_v_uuu, AFX_MSG_CAST_(void (ThisClass::*)(UINT, UINT, UINT), &ThisClass::OnActivate)},

// Makes a created top-level window a popup without caption and border; from then on it gets
// WM_ACTIVATE (WA_ACTIVE or WA_INACTIVE in the low word of wParam) when it gains or loses activation.
void AfxMakePopupWindow(CWnd* wnd);

