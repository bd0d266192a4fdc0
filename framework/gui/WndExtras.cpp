#include "gui/WndExtras.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include "gui/GuiPrivate.h"

using namespace gui;

BOOL AfxIsWindowMaximized(const CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    return w && w->isWindow() && (w->windowState() & Qt::WindowMaximized) ? TRUE : FALSE;
}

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

// ---------------------------------------------------------------------------------------------
// Mouse capture. The window is held by its widget, so a destroyed window never stays the capture.

namespace {
QPointer<QWidget>& CaptureWidget() {
    static QPointer<QWidget> widget;
    return widget;
}
}  // namespace

CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    QWidget* w = WidgetOf(this);
    if (!w) return previous;
    if (QWidget* old = CaptureWidget(); old && old != w && QWidget::mouseGrabber() == old) old->releaseMouse();
    CaptureWidget() = w;
    // The offscreen platform has no pointer to grab; the recorded capture is what counts there.
    if (w->isVisible() && QGuiApplication::platformName() != "offscreen") w->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() {
    QWidget* w = CaptureWidget();
    return w ? WndOf(w) : nullptr;
}

BOOL ReleaseCapture() {
    QWidget* w = CaptureWidget();
    CaptureWidget() = nullptr;
    if (w && QWidget::mouseGrabber() == w) w->releaseMouse();
    return TRUE;
}

void AfxSetWindowCursor(CWnd* wnd, UINT cursor) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    switch (cursor) {
        case IDC_SIZENWSE: w->setCursor(Qt::SizeFDiagCursor); break;
        case IDC_SIZENESW: w->setCursor(Qt::SizeBDiagCursor); break;
        case IDC_SIZEWE: w->setCursor(Qt::SizeHorCursor); break;
        case IDC_SIZENS: w->setCursor(Qt::SizeVerCursor); break;
        default: w->unsetCursor(); break;
    }
}

UINT AfxGetWindowCursor(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w || !w->testAttribute(Qt::WA_SetCursor)) return IDC_ARROW;
    switch (w->cursor().shape()) {
        case Qt::SizeFDiagCursor: return IDC_SIZENWSE;
        case Qt::SizeBDiagCursor: return IDC_SIZENESW;
        case Qt::SizeHorCursor: return IDC_SIZEWE;
        case Qt::SizeVerCursor: return IDC_SIZENS;
        default: return IDC_ARROW;
    }
}
