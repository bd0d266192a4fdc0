#include "gui/WndExtras.h"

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
