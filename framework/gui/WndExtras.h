// Window and control extras that some controls need: always-on-top windows, progress colours.
#pragma once

#include <functional>
#include <vector>

#include "gui/Controls.h"

// Keeps a top-level window above all other windows.
void AfxSetWindowTopMost(CWnd* wnd);
// Whether a top-level window is shown maximised.
BOOL AfxIsWindowMaximized(const CWnd* wnd);
// Colours of a progress bar: the filled part and the background.
void AfxSetProgressColors(CProgressCtrl& progress, COLORREF bar, COLORREF back);

// Input method of a window: open (Japanese input) or closed (direct input). Where the platform has no
// input method the state is kept and only the input hints change.
BOOL AfxImmGetOpenStatus(CWnd* wnd);
void AfxImmSetOpenStatus(CWnd* wnd, BOOL open);
// Text and background colours of an edit (or any control).
void AfxSetControlColors(CWnd* wnd, COLORREF text, COLORREF back);

// Cursors a window shows while the mouse is over it.
#define IDC_ARROW 32512u
#define IDC_SIZENWSE 32642u
#define IDC_SIZENESW 32643u
#define IDC_SIZEWE 32644u
#define IDC_SIZENS 32645u
void AfxSetWindowCursor(CWnd* wnd, UINT cursor);
UINT AfxGetWindowCursor(CWnd* wnd);

// Widens the one-line edits of a dialog whose texts are cut into the room their rows leave at the
// dialog's right edge, moving the controls to their right along. The edits that start at one x
// widen together, so that the controls beside them stay in line. Each call starts from the places
// the controls had before the first one, so that a dialog made narrower again gives the room back.
// From the first call on, a change of an edit's text widens again.
void AfxWidenCutEdits(CWnd* dialog);

// Calls changed whenever a list's rows change width: the list resized, or its vertical scroll bar
// coming or going, which resizes the rows and not the list.
void AfxWatchRowsWidth(CListCtrl& list, std::function<void()> changed);

// Sets a static's text from pieces (its sentences) so that its lines break only between them: each
// line holds as many whole pieces as the static is wide (a piece wider than that wraps alone), laid
// out again whenever the static is resized: no word is broken where a sentence end could be.
void AfxSetTextBreakingBetween(CWnd* label, const std::vector<CString>& pieces);
