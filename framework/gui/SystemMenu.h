// The system menu of a top-level window: the window system's own commands (move, minimise, close)
// and those a program adds. Alt+Space opens it under the window's top-left corner; the choice
// reaches the window as WM_SYSCOMMAND, and a command the window passes on to DefWindowProc is
// carried out by the window system.
#pragma once

#include "gui/Menu.h"
#include "gui/MiniFrame.h"

#define SC_MINIMIZE 0xF020u
#define SC_RESTORE 0xF120u

// The window's system menu, made with its own commands on first use and kept with the window.
CMenu* AfxGetSystemMenu(CWnd* wnd);
// Opens the system menu as Alt+Space does and sends the choice as WM_SYSCOMMAND; the command chosen
// (0: none).
UINT AfxTrackSystemMenu(CWnd* wnd);
// The window system's part of a system command: SC_CLOSE closes the window (a dialog as its
// キャンセル), SC_MINIMIZE, SC_MAXIMIZE and SC_RESTORE change its state, SC_MOVE and SC_SIZE let the
// window system move or size it; any other command does nothing.
void AfxDefaultSysCommand(CWnd* wnd, UINT id);
