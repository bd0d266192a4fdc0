// Window and control extras that some controls need: always-on-top windows, progress colours.
#pragma once

#include "gui/Controls.h"

// Keeps a top-level window above all other windows.
void AfxSetWindowTopMost(CWnd* wnd);
// Colours of a progress bar: the filled part and the background.
void AfxSetProgressColors(CProgressCtrl& progress, COLORREF bar, COLORREF back);
