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
