// Checks over every registered dialog template, each dialog built as the layer builds it: where a
// real mouse press at each visible control's centre lands, whether each caption fits its
// rectangle in the font it is drawn in, and which controls overlap. Each check gives its failures,
// one row per control; FaultTable prints them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/String.h"
#include "gui/Dialog.h"

struct CLayoutFault {
    UINT dialog = 0;
    CString title;
    int control = 0;
    CString caption;
    std::string fault;  // UTF-8
};

namespace DialogWalk {
// A press at the centre of each visible control must reach the control (or a child of it).
std::vector<CLayoutFault> HitTest(UINT dialogId);
// Every static text, button, check box and radio button caption must fit its rectangle (a caption
// that needs several lines must wrap within it); no two controls overlap, except a group box or a
// tab control and what it frames.
std::vector<CLayoutFault> Measure(UINT dialogId);
// The same checks over a window as the program shows it (a page laid out or resized by its class,
// filled with a case): captions, and the text of each edit box, must fit; no two shown controls
// overlap; none reaches past the window's edge. Controls hidden by the class are left out. Each text
// must fit also in the fallback face, as a machine that draws it there shows it.
std::vector<CLayoutFault> MeasureWindow(CWnd& wnd);
std::vector<CLayoutFault> HitTestWindow(CWnd& wnd);
// Each up-down control that takes the control before it as its buddy: attached to that edit,
// standing against its right edge on its line, and a step moves the number the edit shows.
std::vector<CLayoutFault> UpDowns(UINT dialogId);
// A dialog that opens as a window of its own (not a page or a child) has a title: one without
// shows the program's name in its title bar.
std::vector<CLayoutFault> Untitled(UINT dialogId);
// How many templates are registered.
size_t TemplateCount();
// Both over every registered template.
std::vector<CLayoutFault> HitTestAll();
std::vector<CLayoutFault> MeasureAll();
std::vector<CLayoutFault> UpDownsAll();
std::vector<CLayoutFault> UntitledAll();
// The failures as a table of UTF-8 text lines ("(none)" when empty).
std::string FaultTable(const std::vector<CLayoutFault>& faults);
// A window as the program shows it, its child dialogs and pages with it, filled and placed at run
// time: the window lies inside the work area; every shown control lies inside the window or page
// that holds it (or scrolls into it), takes a press at its centre, overlaps no sibling but a frame;
// every caption, read-only value, list header and list cell fits its control in the font it is
// drawn in, and an edit one types in shows its text whole unless its row has no room beside it. Faults name the dialog or page that holds the control and the window's title.
std::vector<CLayoutFault> WalkWindow(CWnd* window, const RECT& workArea);
// Every shown check box of the window (its pages with it) ticked, then put back, one at a time: a
// field a tick greys takes the button beside it (its list, date or search button) with it, so that
// no button stays active beside a greyed field, in either state of the box; and a box put back gives
// back every control's state as it found it.
std::vector<CLayoutFault> TickPairs(CWnd* window);
// Whether a dialog shows scroll bars, being smaller than the room its controls were placed in.
bool Scrolls(CWnd& dialog);
// The shown, enabled control of that id at any depth of the window (its pages with it); null when none.
CWnd* FindShownControl(CWnd* window, int id);
// The shown, enabled one-line edits a clerk can type into, at any depth of the window, in the order
// of their pages.
std::vector<CWnd*> ShownTypingEdits(CWnd* window);
// The shown, enabled multi-line edits a clerk can type into (memos, notes, addresses), at any depth
// of the window, in the order of their pages.
std::vector<CWnd*> ShownMultiLineEdits(CWnd* window);
// The shown, enabled push buttons a clerk can click, at any depth of the window, in the order of
// their pages.
std::vector<CWnd*> ShownPushButtons(CWnd* window);
// The shown, enabled controls of a kind (tab controls, tree controls), at any depth of the window.
std::vector<CWnd*> ShownControls(CWnd* window, CtlKind kind);
// The shown one-line edits a clerk cannot type into now, greyed by the window (a check box or a
// radio button not ticked), at any depth of the window.
std::vector<CWnd*> ShownGreyedEdits(CWnd* window);
// The shown, enabled controls of the window at any depth (its pages with it), in the order of their pages.
std::vector<CWnd*> ShownControls(CWnd* window);
// The shown, enabled check boxes and radio buttons of the window at any depth.
std::vector<CWnd*> ShownSwitches(CWnd* window);
// Whether a check box or radio button is ticked; clicks it as the mouse does (a radio ticks, a box turns).
bool IsTicked(CWnd* button);
bool IsRadio(CWnd* button);
void ClickSwitch(CWnd* button);
// The shown top-level windows of the program (the windows a command may add to them).
std::vector<CWnd*> TopLevelWindows();
// Builds the template's dialog and saves its picture into the build's screenshot folder.
bool Screenshot(UINT dialogId, const char* fileName);
// While it lives, each window of the program that shows (a progress window that is gone again before
// the click that showed it returns) is handed to shown as it shows.
class ShownWindowWatch {
public:
    explicit ShownWindowWatch(std::function<void(CWnd*)> shown);
    ~ShownWindowWatch();
    ShownWindowWatch(const ShownWindowWatch&) = delete;
    ShownWindowWatch& operator=(const ShownWindowWatch&) = delete;

private:
    struct Filter;
    std::unique_ptr<Filter> m_filter;
};
}  // namespace DialogWalk
