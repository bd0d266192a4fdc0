// The UI test driver's hands: the mouse at a point of any window, keys, header clicks, and a
// window's running timers fired at once. Points are in the window's client coordinates.
#pragma once

#include <functional>

#include "gui/FolderChooser.h"
#include "gui/Wnd.h"

enum class MouseAction { Press, Move, Release, Click, DoubleClick, RightPress, RightRelease, RightClick };

namespace UiInput {
// keyFlags: MK_CONTROL, MK_SHIFT; MK_LBUTTON held during a Move drags.
void Mouse(CWnd* wnd, MouseAction action, CPoint point, UINT keyFlags = 0);
// A key press (and release) with the keyboard focus on wnd.
void Key(CWnd* wnd, UINT virtualKey, UINT keyFlags = 0);
// A key that types an ASCII character, as a keyboard sends it (the key, its modifiers and the
// character; Shift as the layout needs it), with the focus on wnd; numpad: a key of the numeric pad.
void TypeChar(CWnd* wnd, char ch, UINT keyFlags = 0, bool numpad = false);
// The desktop asks the window around wnd to close, as its close button or Alt+F4 does.
void CloseByDesktop(CWnd* wnd);
// A left (or right) click on a header section of a list control.
void ClickHeader(CWnd* list, int column, bool right = false);
// Sends WM_TIMER for every timer the window runs; returns how many ran.
int FireTimers(CWnd* wnd);
bool HasTimer(CWnd* wnd, UINT_PTR id);
// Folder choosers: scripts run in order against the next choosers (Choose, read IsOKEnabled,
// PressOK or PressCancel); a chooser without a script fails the test and is cancelled.
void OnFolderChooser(std::function<void(CFolderChooser&)> script);
// Another window becomes active: the window that was active (wnd) is told it lost activation.
void Deactivate(CWnd* wnd);
// The mouse rests on the menu item (of the window's menu bar, at any depth) or the toolbar button
// of command id; false when there is none.
bool HoverCommand(CWnd* frame, UINT id);
// A left click on the toolbar button of command id, as the mouse gives it; false when there is none.
bool ClickToolbarCommand(CWnd* frame, UINT id);
// The open menus close and the mouse leaves the toolbars.
void LeaveMenusAndBars(CWnd* frame);
}  // namespace UiInput

// A Qt application on the offscreen platform for programs without the test main (benchmarks).
class CHeadlessApplication {
public:
    CHeadlessApplication(int& argc, char** argv);
    ~CHeadlessApplication();
    CHeadlessApplication(const CHeadlessApplication&) = delete;
    CHeadlessApplication& operator=(const CHeadlessApplication&) = delete;

private:
    void* m_app;
};
