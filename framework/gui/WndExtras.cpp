#include "gui/WndExtras.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QProgressBar>
#include <QWidget>

#include "gui/GuiPrivate.h"

using namespace gui;

void AfxSetWindowTopMost(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w = w->window();
    bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) w->show();
}

void AfxSetProgressColors(CProgressCtrl& progress, COLORREF bar, COLORREF back) {
    auto* p = qobject_cast<QProgressBar*>(WidgetOf(&progress));
    if (!p) return;
    auto css = [](COLORREF c) { return QString::asprintf("#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    p->setStyleSheet(QString("QProgressBar { background: %1; border: 1px solid #808080; }"
                             " QProgressBar::chunk { background: %2; }")
                         .arg(css(back), css(bar)));
}

BOOL AfxImmGetOpenStatus(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return FALSE;
    QVariant v = w->property("velto.imeopen");
    return v.isValid() ? v.toBool() : TRUE;
}

void AfxImmSetOpenStatus(CWnd* wnd, BOOL open) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w->setProperty("velto.imeopen", open != FALSE);
    w->setInputMethodHints(open ? Qt::ImhNone : (Qt::ImhPreferLatin | Qt::ImhNoPredictiveText));
    if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

void AfxSetControlColors(CWnd* wnd, COLORREF text, COLORREF back) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    auto q = [](COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, q(text));
    pal.setColor(QPalette::Base, q(back));
    w->setPalette(pal);
}
