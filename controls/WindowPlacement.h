// Window rectangles kept in the settings store ("MAIN" for the frame, "MENU" for the workflow menu and
// the bulk window): LEFT, TOP, RIGHT, BOTTOM in screen pixels.
#pragma once

#include "gui/Wnd.h"

// True when a stored rectangle lies inside the desktop (or one screen) and is at least 100 x 100.
bool IsUsableStoredRect(int l, int t, int r, int b, const RECT& desktop);
// The stored rectangle of a section when usable on the desktop or on another screen, else the
// desktop less 16 pixels left, top and right and 48 at the bottom. Rectangles are outer ones, frame
// included, as GetWindowRect gives and MoveWindow takes them.
CRect StoredWindowRect(const char* section, const RECT& desktop);
void WriteWindowRect(const char* section, const CWnd& wnd);
