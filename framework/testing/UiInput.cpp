/*
 * Acts as mouse and keyboard for GUI tests by building Qt events and delivering them straight to
 * the widgets. Events are sent, not posted, so their handlers have run when a call returns. Mouse
 * actions go through one routine that picks the receiving widget and honours the capture, while
 * keys go to the given window after it takes the focus. Other calls reach timers, menus, tool bars
 * and the folder chooser without waiting for real time or a person. A CHeadlessApplication has to
 * exist before any widget is made.
 */
#include "testing/UiInput.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <cstdlib>
#include <ctime>
#include <deque>

#include <gtest/gtest.h>

#include "gui/GuiPrivate.h"

using namespace gui;

namespace {

// Only Ctrl and Shift are translated; a held left button in the same flags is read by Mouse
// itself.
Qt::KeyboardModifiers Mods(UINT flags) {
    Qt::KeyboardModifiers m;
    if (flags & MK_CONTROL) m |= Qt::ControlModifier;
    if (flags & MK_SHIFT) m |= Qt::ShiftModifier;
    return m;
}

// Takes p in top's coordinates and delivers the event to the deepest child there, in that child's
// own coordinates. button is the one that caused the event, buttons those held once it has
// happened.
void Send(QWidget* top, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers mods) {
    QWidget* target = top->childAt(p);
    // A window that holds the mouse capture gets the mouse wherever it is.
    if (CWnd* capture = CWnd::GetCapture())
        if (QWidget* c = WidgetOf(capture)) {
            // The point goes through screen coordinates and must be converted while top is still
            // the old window. With the capturing widget 100 right of and 50 below top, (120, 60)
            // becomes (20, 10). Clearing target keeps a child found under the mouse from getting
            // the event instead.
            p = c->mapFromGlobal(top->mapToGlobal(p));
            top = c;
            target = nullptr;
        }
    // Outside the children a scrolling control's viewport keeps the mouse, as the pressed widget does.
    if (!target) {
        auto* area = qobject_cast<QAbstractScrollArea*>(top);
        target = area ? area->viewport() : top;
    }
    // mapFrom needs top to be the target itself or one of its ancestors, which holds for a child,
    // a viewport and top alike.
    QPoint local = target->mapFrom(top, p);
    QMouseEvent e(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, mods);
    QApplication::sendEvent(target, &e);
}

// Translates the Win32 virtual keys whose Qt codes differ; the rest fall through to the default.
int QtKey(UINT vk) {
    switch (vk) {
        case VK_LEFT: return Qt::Key_Left;
        case VK_RIGHT: return Qt::Key_Right;
        case VK_UP: return Qt::Key_Up;
        case VK_DOWN: return Qt::Key_Down;
        case VK_RETURN: return Qt::Key_Return;
        case VK_ESCAPE: return Qt::Key_Escape;
        case VK_TAB: return Qt::Key_Tab;
        case VK_SPACE: return Qt::Key_Space;
        case VK_HOME: return Qt::Key_Home;
        case VK_END: return Qt::Key_End;
        case VK_PRIOR: return Qt::Key_PageUp;
        case VK_NEXT: return Qt::Key_PageDown;
        case VK_DELETE: return Qt::Key_Delete;
        case VK_BACK: return Qt::Key_Backspace;
        case VK_APPS: return Qt::Key_Menu;
        case VK_ADD: return Qt::Key_Plus;
        case VK_SUBTRACT: return Qt::Key_Minus;
        case VK_MULTIPLY: return Qt::Key_Asterisk;
        case VK_DIVIDE: return Qt::Key_Slash;
        case VK_DECIMAL:
        case VK_OEM_PERIOD: return Qt::Key_Period;
        default:
            // Digits of the numeric pad become the plain digit keys, so VK_NUMPAD0 + 3 gives
            // Qt::Key_3. Only the keypad modifier that Key adds tells them apart from the top row.
            if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + (int)(vk - VK_NUMPAD0);
            if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (int)(vk - VK_F1);
            // Letters and top-row digits have the same code in both systems, the upper-case ASCII
            // one, and pass unchanged.
            return (int)vk;
    }
}

}  // namespace

namespace UiInput {

void Mouse(CWnd* wnd, MouseAction action, CPoint point, UINT keyFlags) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    QPoint p(point.x, point.y);
    Qt::KeyboardModifiers mods = Mods(keyFlags);
    // Qt reports held buttons apart from the one that changed, so a Move counts as a drag only
    // when the caller passes MK_LBUTTON; an earlier Press is not remembered here.
    Qt::MouseButtons held = (keyFlags & MK_LBUTTON) ? Qt::LeftButton : Qt::NoButton;
    switch (action) {
        case MouseAction::Press: Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods); break;
        case MouseAction::Move: Send(w, QEvent::MouseMove, p, Qt::NoButton, held, mods); break;
        case MouseAction::Release: Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods); break;
        case MouseAction::Click:
            Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
            Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
            break;
        // The double-click event takes the place of the second press, as Qt delivers it. A handler
        // therefore sees a full single click first, and the last release ends the second one.
        case MouseAction::DoubleClick:
            Send(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
            Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
            Send(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, mods);
            Send(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, mods);
            break;
        case MouseAction::RightPress: Send(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton, mods); break;
        case MouseAction::RightRelease:
            Send(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton, mods);
            break;
        // No context menu event accompanies the right button, so only code that handles the mouse
        // events themselves responds.
        case MouseAction::RightClick:
            Send(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton, mods);
            Send(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton, mods);
            break;
    }
}

void CloseByDesktop(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    QCloseEvent close;
    // The close event goes to the top-level window, whose handler may refuse it. Unlike
    // QWidget::close, sending it does not hide the window by itself.
    QApplication::sendEvent(w->window(), &close);
}

// The events carry no text, so an edit inserts no character from them; TypeChar does that.
void Key(CWnd* wnd, UINT vk, UINT keyFlags) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w->setFocus();
    Qt::KeyboardModifiers mods = Mods(keyFlags);
    // The numeric pad's keys carry the keypad modifier, as a real keyboard sends them.
    if ((vk >= VK_NUMPAD0 && vk <= VK_DIVIDE)) mods |= Qt::KeypadModifier;
    // Shift+Tab comes from a real keyboard as the back-tab key.
    const int key = vk == VK_TAB && (mods & Qt::ShiftModifier) ? Qt::Key_Backtab : QtKey(vk);
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    // The release goes to the same widget even if the press moved the focus elsewhere.
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Sends a key with its text, which is what an edit inserts. 'a' goes out as key 0x41 with the text
// "a"; a capital does not bring Shift with it, so the caller passes MK_SHIFT if a handler looks at
// it.
void TypeChar(CWnd* wnd, char ch, UINT keyFlags, bool numpad) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w->setFocus();
    Qt::KeyboardModifiers mods = Mods(keyFlags);
    if (numpad) mods |= Qt::KeypadModifier;
    // Qt's key of an ASCII character is its upper-case code.
    const int key = ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch;
    const QString text(QChar::fromLatin1(ch));
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
    // Then Shift is let go, as fingers do, so that a later click sees no Shift held. Qt takes the
    // held modifiers from key presses only: a press of no key without Shift stands for the release.
    if (mods & Qt::ShiftModifier) {
        QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(w, &none);
    }
}

void ClickHeader(CWnd* list, int column, bool right) {
    auto* t = qobject_cast<QTreeWidget*>(WidgetOf(list));
    if (!t) return;
    QHeaderView* h = t->header();
    // The middle of the section keeps clear of its edges, where a press would start resizing the
    // column. A section at 80 with width 60 is clicked at 110; the position already allows for
    // horizontal scrolling.
    QPoint p(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    // A header is a scroll area, so its viewport is the widget that takes the mouse.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(h->viewport()->mapToGlobal(p)), b, b, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(h->viewport()->mapToGlobal(p)), b,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &release);
}

int FireTimers(CWnd* wnd) {
    // The ids are gathered first because a WM_TIMER handler may set or kill timers and so change
    // the map during the walk. The number returned is that of the timers active at the start.
    std::vector<UINT_PTR> ids;
    for (auto& [id, t] : wnd->Impl()->timers)
        if (t->isActive()) ids.push_back(id);
    for (UINT_PTR id : ids) wnd->SendMessage(WM_TIMER, id, 0);
    return (int)ids.size();
}

bool HasTimer(CWnd* wnd, UINT_PTR id) {
    auto it = wnd->Impl()->timers.find(id);
    // A stopped timer can still have its entry in the map, so finding the id is not enough.
    return it != wnd->Impl()->timers.end() && it->second->isActive();
}

}  // namespace UiInput

bool UiInput::HoverCommand(CWnd* frame, UINT id) {
    QWidget* w = WidgetOf(frame);
    if (!w) return false;
    // Menus are filled as they open: open each of the bar's menus once, as the user would.
    QMenuBar* bar = w->findChild<QMenuBar*>();
    if (bar)
        for (QMenu* m : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) emit m->aboutToShow();
    // Menus come before tool bars and the first match wins. Submenus are searched too, but an item
    // that only opens one is passed over, as are separators.
    for (QMenu* m : w->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->menu() && !a->isSeparator() && a->data().toUInt() == id) {
                a->hover();
                return true;
            }
    for (QToolBar* tb : w->findChildren<QToolBar*>())
        for (QAction* a : tb->actions())
            if (!a->isSeparator() && a->data().toUInt() == id) {
                a->hover();
                return true;
            }
    return false;
}

// Clicks the button's widget instead of triggering the action, so that a disabled button ignores
// it as it would a user's click. The result says that a button was found, not that its command
// ran.
bool UiInput::ClickToolbarCommand(CWnd* frame, UINT id) {
    QWidget* w = WidgetOf(frame);
    if (!w) return false;
    for (QToolBar* tb : w->findChildren<QToolBar*>())
        for (QAction* a : tb->actions())
            if (!a->isSeparator() && a->data().toUInt() == id)
                if (QWidget* button = tb->widgetForAction(a)) {
                    const QPoint p = button->rect().center();
                    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                        // On the press the left button counts as held, on the release no longer,
                        // as Qt reports it.
                        QMouseEvent e(type, QPointF(p), QPointF(button->mapToGlobal(p)), Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                        QApplication::sendEvent(button, &e);
                    }
                    return true;
                }
    return false;
}

// The counterpart of HoverCommand: each menu announces that it is closing, whether or not it was
// open, and each tool bar is told that the mouse has left.
void UiInput::LeaveMenusAndBars(CWnd* frame) {
    QWidget* w = WidgetOf(frame);
    if (!w) return;
    for (QMenu* m : w->findChildren<QMenu*>()) emit m->aboutToHide();
    for (QToolBar* tb : w->findChildren<QToolBar*>()) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(tb, &leave);
    }
}

void UiInput::Deactivate(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    QEvent e(QEvent::WindowDeactivate);
    // Activation concerns the top-level window, so the event goes there. Only the handlers run;
    // Qt's own idea of the active window stays as it was.
    QApplication::sendEvent(w->window(), &e);
}

CHeadlessApplication::CHeadlessApplication(int& argc, char** argv) {
    // The last argument 0 keeps a platform chosen in the shell, while the 1 for TZ replaces
    // whatever is set. Both come before the QApplication, which picks its platform on
    // construction, and tzset makes the C library take up the new zone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    // QApplication keeps a reference to argc and uses argv as long as it lives, so the caller's
    // variables must outlast this object.
    m_app = new QApplication(argc, argv);
}

CHeadlessApplication::~CHeadlessApplication() { delete static_cast<QApplication*>(m_app); }

void UiInput::OnFolderChooser(std::function<void(CFolderChooser&)> script) {
    // The queue is shared by all calls: each adds one script and installs the same runner again,
    // and choosers take the scripts in the order given.
    static std::deque<std::function<void(CFolderChooser&)>> scripts;
    scripts.push_back(std::move(script));
    AfxSetFolderChooserRunner([](CFolderChooser& chooser) {
        if (scripts.empty()) {
            ADD_FAILURE() << "folder chooser without a script";
            return false;
        }
        auto next = std::move(scripts.front());
        // Taken off the queue before it runs, so a script that opens another chooser gets the next
        // script and not itself.
        scripts.pop_front();
        next(chooser);
        return true;
    });
}
