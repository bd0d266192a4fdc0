#include "gui/PopupWindows.h"

#include <QEvent>
#include <QWidget>

#include "gui/GuiPrivate.h"

using namespace gui;

namespace {

class ActivationWatcher : public QObject {
public:
    explicit ActivationWatcher(QWidget* w) : QObject(w), m_widget(w) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate && e->type() != QEvent::WindowDeactivate) return false;
        if (CWnd* wnd = WndOf(m_widget))
            wnd->SendMessage(WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    }

private:
    QWidget* m_widget;
};

}  // namespace

void AfxMakePopupWindow(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w = w->window();
    bool visible = w->isVisible();
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    w->installEventFilter(new ActivationWatcher(w));
    if (visible) w->show();
}

void AfxMakeNoteWindow(CWnd* wnd, int alpha) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w = w->window();
    const bool visible = w->isVisible();
    // A tool window has no taskbar entry; Wayland ignores the stacking hint and places it itself.
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setWindowOpacity(alpha / 255.0);
    if (visible) w->show();
}

void AfxRaiseWindow(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w = w->window();
    w->show();
    w->raise();
}
