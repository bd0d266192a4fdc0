#include "gui/ControlRouting.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include "gui/GuiPrivate.h"

namespace gui {
namespace {

// Set while a handler runs; Default() sets the answer.
struct Dispatch {
    bool wantDefault = false;
};
thread_local Dispatch* t_dispatch = nullptr;

// Runs the window's handler; true when the event should stop (handled without Default()).
bool Run(CWnd* wnd, UINT message, WPARAM wp, LPARAM lp) {
    Dispatch d;
    Dispatch* outer = t_dispatch;
    t_dispatch = &d;
    wnd->SendMessage(message, wp, lp);
    t_dispatch = outer;
    return !d.wantDefault;
}

class Router : public QObject {
public:
    enum Kind { Keys, Mouse, Header };
    Router(QWidget* control, QWidget* source, Kind kind) : QObject(source), m_control(control), m_kind(kind) {}

    bool eventFilter(QObject*, QEvent* e) override {
        // Only keys, the mouse, painting and focus are routed: every other event (a property or a
        // text set thousands of times by long work) passes without the window looked up.
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Paint:
            case QEvent::FocusIn:
            case QEvent::FocusOut: break;
            default: return false;
        }
        CWnd* wnd = WndOf(m_control);
        if (wnd)
            if (CWnd* target = wnd->Impl()->messageTarget) wnd = target;
        // A key reaches the windows around the control even when no object is tied to the control.
        if (e->type() == QEvent::KeyPress && m_kind == Keys) return KeyEvent(wnd, static_cast<QKeyEvent*>(e));
        if (!wnd) return false;
        if (m_kind == Header) return HeaderEvent(wnd, e);
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                if (m_kind != Mouse) return false;
                auto* me = static_cast<QMouseEvent*>(e);
                bool right = me->button() == Qt::RightButton;
                UINT msg = WM_MOUSEMOVE;
                if (e->type() == QEvent::MouseButtonPress) msg = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
                if (e->type() == QEvent::MouseButtonRelease) msg = right ? WM_RBUTTONUP : WM_LBUTTONUP;
                if (e->type() == QEvent::MouseButtonDblClick) msg = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
                // Client coordinates of the control (the header lies inside the client area).
                auto* src = static_cast<QWidget*>(parent());
                QPoint p = src->mapTo(m_control, me->position().toPoint());
                bool stop = wnd->HasMessageHandler(msg) &&
                            Run(wnd, msg, MouseKeyFlags(me->modifiers(), me->buttons()), MAKELPARAM(p.x(), p.y()));
                TrackDrag(wnd, e->type(), me, p);
                return stop;
            }
            case QEvent::Paint: {
                // A control class that paints itself replaces the control's own painting. Only the
                // control's own window paints here: the window its messages go to (the view around
                // a list) has a widget of its own, which cannot be painted inside this event.
                CWnd* own = WndOf(m_control);
                if (m_kind != Keys || !own || !own->HasMessageHandler(WM_PAINT)) return false;
                own->SendMessage(WM_PAINT);
                return true;
            }
            case QEvent::FocusIn:
                if (m_kind == Keys && wnd->HasMessageHandler(WM_SETFOCUS)) Run(wnd, WM_SETFOCUS, 0, 0);
                return false;
            case QEvent::FocusOut:
                if (m_kind == Keys && wnd->HasMessageHandler(WM_KILLFOCUS)) Run(wnd, WM_KILLFOCUS, 0, 0);
                return false;
            default: return false;
        }
    }

private:
    // As the message loop does: the control's window sees the key first, then each window it sits
    // in up to its dialog or frame (a dialog's PreTranslateMessage sees its controls' keys); then
    // the control's own WM_KEYDOWN.
    bool KeyEvent(CWnd* wnd, QKeyEvent* ke) {
        UINT vk = VirtualKeyOf(ke);
        if (vk && PreTranslateKey(m_control, wnd, ke)) return true;
        if (vk && wnd && wnd->HasMessageHandler(WM_KEYDOWN)) return Run(wnd, WM_KEYDOWN, vk, 1);
        return RouteTypedChar(m_control, wnd, ke);
    }

    // A list row pressed and moved further than the drag distance begins a drag (LVN_BEGINDRAG),
    // told to the list itself first, then to its parent.
    void TrackDrag(CWnd* wnd, QEvent::Type type, QMouseEvent* me, QPoint p) {
        auto* list = qobject_cast<QTreeWidget*>(m_control);
        if (!list || ControlKind(m_control) != CtlKind::ListCtrl) return;
        if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            QTreeWidgetItem* it = list->itemAt(static_cast<QWidget*>(parent())->mapFrom(m_control, p));
            m_pressItem = it ? list->indexOfTopLevelItem(it) : -1;
            m_press = p;
            m_dragSent = false;
        } else if (type == QEvent::MouseButtonRelease) {
            m_pressItem = -1;
        } else if (type == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && m_pressItem >= 0 && !m_dragSent &&
                   (p - m_press).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragSent = true;
            NMLISTVIEW nm{};
            nm.hdr.hwndFrom = wnd->m_hWnd;
            nm.hdr.idFrom = (UINT_PTR)ControlId(m_control);
            nm.hdr.code = LVN_BEGINDRAG;
            nm.iItem = m_pressItem;
            nm.ptAction = POINT{m_press.x(), m_press.y()};
            LRESULT result = 0;
            if (!wnd->OnNotify(0, (LPARAM)&nm, &result)) NotifyParent(m_control, &nm.hdr);
        }
    }

    bool HeaderEvent(CWnd* wnd, QEvent* e) {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* header = qobject_cast<QHeaderView*>(static_cast<QWidget*>(parent())->parentWidget());
        if (!header) return false;
        int section = header->logicalIndexAt(me->position().toPoint());
        if (section < 0) return false;
        NMHEADER nm{};
        nm.hdr.hwndFrom = nullptr;
        nm.hdr.idFrom = 0;
        nm.hdr.code = HDN_ITEMCLICK;
        nm.iItem = section;
        nm.iButton = me->button() == Qt::RightButton ? 1 : me->button() == Qt::MiddleButton ? 2 : 0;
        LRESULT result = 0;
        wnd->OnNotify(0, (LPARAM)&nm, &result);
        return false;
    }

    QWidget* m_control;
    Kind m_kind;
    int m_pressItem = -1;
    QPoint m_press;
    bool m_dragSent = false;
};

}  // namespace

int g_keyModifiers = -1;

namespace {
bool PreTranslateOne(QWidget* control, CWnd* wnd, const QKeyEvent* e, UINT message, WPARAM wParam) {
    MSG msg{wnd ? wnd->m_hWnd : nullptr, message, wParam, 1};
    const int outer = g_keyModifiers;
    g_keyModifiers = (int)e->modifiers();
    bool taken = wnd && wnd->PreTranslateMessage(&msg);
    // Then every window around the control up to its top-level window (a dialog sees its
    // controls' keys first).
    for (QWidget* p = control->isWindow() ? nullptr : control->parentWidget(); p && !taken;
         p = p->isWindow() ? nullptr : p->parentWidget()) {
        CWnd* around = WndOf(p);
        if (!around || around == wnd || around->Impl()->widget != p) continue;
        msg.hwnd = around->m_hWnd;
        taken = around->PreTranslateMessage(&msg) != FALSE;
    }
    g_keyModifiers = outer;
    return taken;
}

// The mnemonic of a caption: the character after a single "&" (0 when none).
QChar MnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == '&') {
            if (caption[i + 1] != '&') return caption[i + 1];
            ++i;
        }
    return QChar();
}

bool PressMnemonic(QWidget* window, QChar typed) {
    const QChar want = typed.toLower();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled()) continue;
        const QChar m = MnemonicOf(b->text());
        if (m.isNull() || m.toLower() != want) continue;
        // A check box or radio button takes the focus as it is pressed; a push button leaves it.
        if (b->isCheckable()) b->setFocus(Qt::ShortcutFocusReason);
        b->click();
        return true;
    }
    return false;
}
}  // namespace

bool PreTranslateKey(QWidget* control, CWnd* wnd, const QKeyEvent* e) {
    return PreTranslateOne(control, wnd, e, WM_KEYDOWN, VirtualKeyOf(e));
}

bool RouteTypedChar(QWidget* control, CWnd* wnd, const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = e->text();
    if (text.size() != 1 || !text[0].isPrint() || text[0].unicode() >= 0x80) return false;
    if (PreTranslateOne(control, wnd, e, WM_CHAR, (WPARAM)text[0].unicode())) return true;
    if (!qobject_cast<QAbstractButton*>(control)) return false;
    return PressMnemonic(control->window(), text[0]);
}

void InstallControlRouting(QWidget* control) {
    control->installEventFilter(new Router(control, control, Router::Keys));
    // Mouse events of a scrolling control arrive at its viewport; the rest at the control itself.
    auto* area = qobject_cast<QAbstractScrollArea*>(control);
    QWidget* mouseSource = area ? area->viewport() : control;
    // Moves without a button reach a control as they do on Windows.
    mouseSource->setMouseTracking(true);
    mouseSource->installEventFilter(new Router(control, mouseSource, Router::Mouse));
    if (auto* tree = qobject_cast<QTreeView*>(control))
        tree->header()->viewport()->installEventFilter(new Router(control, tree->header()->viewport(), Router::Header));
}

}  // namespace gui

LRESULT CWnd::Default() {
    if (gui::t_dispatch) gui::t_dispatch->wantDefault = true;
    return 0;
}
