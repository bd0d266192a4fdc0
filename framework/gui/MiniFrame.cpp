#include "gui/MiniFrame.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "gui/GuiPrivate.h"
#include "gui/WndExtras.h"

using namespace gui;

struct CMiniFrameWnd::Track {
    int hit = 0;
    QPoint start;
    QRect geometry;
};

// The mouse over a mini frame: the frame's hit test sorts each event into a client message
// (client coordinates) or a non-client one (hit code, screen coordinates); both pass through
// PreTranslateMessage before the message map, as the message loop would route them.
struct CMiniFrameRouting {
    static void Deliver(CMiniFrameWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
        MSG msg{wnd->m_hWnd, message, wParam, lParam};
        std::weak_ptr<int> alive = wnd->Impl()->alive;
        if (wnd->PreTranslateMessage(&msg) || alive.expired() || !wnd->m_hWnd) return;
        wnd->SendMessage(message, wParam, lParam);
    }

    static LPARAM PointParam(QPoint p) { return MAKELPARAM(p.x(), p.y()); }

    static UINT ClientMessage(const QMouseEvent* me) {
        const bool right = me->button() == Qt::RightButton;
        switch (me->type()) {
            case QEvent::MouseButtonPress: return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            case QEvent::MouseButtonRelease: return right ? WM_RBUTTONUP : WM_LBUTTONUP;
            case QEvent::MouseButtonDblClick: return WM_LBUTTONDBLCLK;
            default: return WM_MOUSEMOVE;
        }
    }

    static UINT NonClientMessage(const QMouseEvent* me) {
        const bool right = me->button() == Qt::RightButton;
        switch (me->type()) {
            case QEvent::MouseButtonPress: return right ? WM_NCRBUTTONDOWN : WM_NCLBUTTONDOWN;
            case QEvent::MouseButtonRelease: return right ? WM_NCRBUTTONUP : WM_NCLBUTTONUP;
            case QEvent::MouseButtonDblClick: return WM_NCLBUTTONDBLCLK;
            default: return WM_NCMOUSEMOVE;
        }
    }

    static void Left(CMiniFrameWnd* wnd) {
        if (!wnd->m_bInNonClient) return;
        wnd->m_bInNonClient = false;
        Deliver(wnd, WM_NCMOUSELEAVE, 0, 0);
    }

    // overChild: the event went to a child window, which keeps it where the frame's hit test
    // answers HTCLIENT; elsewhere (the frame's borders over the child) the frame takes it.
    // True when the frame took the event.
    static bool Mouse(CMiniFrameWnd* wnd, QWidget* self, const QMouseEvent* me, bool overChild) {
        const QPoint screen = me->globalPosition().toPoint();
        // The frame moved or sized by the default processing follows the mouse until it is let go.
        if (wnd->m_track) {
            if (me->type() == QEvent::MouseMove)
                wnd->TrackTo(CPoint(screen.x(), screen.y()));
            else if (me->type() == QEvent::MouseButtonRelease)
                wnd->EndTrack();
            return true;
        }
        const UINT client = ClientMessage(me);
        const UINT keys = MouseKeyFlags(me->modifiers(), me->buttons());
        const QPoint local = self->mapFromGlobal(screen);
        if (CWnd::GetCapture() == wnd) {
            Deliver(wnd, client, keys, PointParam(local));
            return true;
        }
        const LRESULT hit = wnd->SendMessage(WM_NCHITTEST, 0, PointParam(screen));
        if (!wnd->m_hWnd) return true;
        if (hit == HTCLIENT && overChild) {
            Left(wnd);
            return false;
        }
        wnd->SendMessage(WM_SETCURSOR, (WPARAM)wnd->m_hWnd, MAKELPARAM((UINT)hit, client));
        if (hit == HTCLIENT) {
            Left(wnd);
            Deliver(wnd, client, keys, PointParam(local));
        } else {
            wnd->m_bInNonClient = true;
            Deliver(wnd, NonClientMessage(me), (WPARAM)hit, PointParam(screen));
        }
        return true;
    }

    // The pointer entering a child window is tested against the frame too, so that a frame that
    // reacts to the pointer's place (a note that stops blinking) sees it over its children.
    static void EnteredChild(CMiniFrameWnd* wnd, QPoint screen) {
        if (wnd->m_track || CWnd::GetCapture() == wnd) return;
        if (wnd->SendMessage(WM_NCHITTEST, 0, PointParam(screen)) == HTCLIENT) Left(wnd);
    }
};

namespace {

class MiniFrameWidget : public QWidget {
public:
    MiniFrameWidget() : QWidget(nullptr) { setMouseTracking(true); }

protected:
    bool event(QEvent* e) override {
        auto* wnd = dynamic_cast<CMiniFrameWnd*>(WndOf(this));
        if (wnd) {
            switch (e->type()) {
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonRelease:
                case QEvent::MouseButtonDblClick:
                case QEvent::MouseMove:
                    CMiniFrameRouting::Mouse(wnd, this, static_cast<QMouseEvent*>(e), false);
                    return true;
                case QEvent::Leave: CMiniFrameRouting::Left(wnd); break;
                // Children and the widgets inside them (a multi-line edit's viewport) are watched
                // for the pointer, which the frame's borders take over them; a filter installed
                // twice still runs once.
                case QEvent::ChildAdded:
                case QEvent::ChildPolished:
                    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) {
                        QList<QWidget*> watched = child->findChildren<QWidget*>();
                        watched.append(child);
                        for (QWidget* inner : watched) {
                            inner->installEventFilter(this);
                            inner->setMouseTracking(true);
                        }
                    }
                    break;
                // The desktop's close (Alt+F4, the window menu) is the system command, as on the
                // window's own menu: the frame decides whether it closes.
                case QEvent::Close:
                    e->ignore();
                    wnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                    return true;
                default: break;
            }
        }
        if (RouteEvent(this, e, false)) return true;
        return QWidget::event(e);
    }

    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* wnd = dynamic_cast<CMiniFrameWnd*>(WndOf(this));
        if (!wnd || watched == this) return false;
        switch (e->type()) {
            case QEvent::Enter:
                CMiniFrameRouting::EnteredChild(wnd, static_cast<QEnterEvent*>(e)->globalPosition().toPoint());
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return CMiniFrameRouting::Mouse(wnd, this, static_cast<QMouseEvent*>(e), true);
            default: return false;
        }
    }
};

UINT SizeCursorOf(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return IDC_SIZEWE;
        case HTTOP:
        case HTBOTTOM: return IDC_SIZENS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return IDC_SIZENWSE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return IDC_SIZENESW;
        default: return IDC_ARROW;
    }
}

Qt::Edges EdgesOf(int hit) {
    switch (hit) {
        case HTLEFT: return Qt::LeftEdge;
        case HTRIGHT: return Qt::RightEdge;
        case HTTOP: return Qt::TopEdge;
        case HTBOTTOM: return Qt::BottomEdge;
        case HTTOPLEFT: return Qt::TopEdge | Qt::LeftEdge;
        case HTTOPRIGHT: return Qt::TopEdge | Qt::RightEdge;
        case HTBOTTOMLEFT: return Qt::BottomEdge | Qt::LeftEdge;
        case HTBOTTOMRIGHT: return Qt::BottomEdge | Qt::RightEdge;
        default: return {};
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CMiniFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CWnd)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() = default;

CMiniFrameWnd::~CMiniFrameWnd() {
    if (m_track && CWnd::GetCapture() == this) ReleaseCapture();
}

bool CMiniFrameWnd::DesktopPlacesWindows() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

BOOL CMiniFrameWnd::CreateEx(DWORD exStyle, LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd*,
                             UINT nID) {
    auto* w = new MiniFrameWidget;
    Qt::WindowFlags flags = Qt::Window;
    if (DesktopPlacesWindows()) {
        if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
        if ((style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
    }
    w->setWindowFlags(flags);
    // A note must not take the focus from the window the user types in when it appears.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    return CreateWindowOn(this, w, windowName, style, rect, nID);
}

BOOL CMiniFrameWnd::SetLayeredWindowAttributes(COLORREF, BYTE alpha, DWORD flags) {
    QWidget* w = WidgetOf(this);
    if (!w || !(flags & LWA_ALPHA)) return FALSE;
    m_nAlpha = alpha;
    w->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

BYTE CMiniFrameWnd::GetLayeredAlpha() const { return m_nAlpha; }

void CMiniFrameWnd::BringWindowToTop() {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    w->show();
    w->raise();
}

LRESULT CMiniFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: return HTCLIENT;
        case WM_SETCURSOR:
            AfxSetWindowCursor(this, SizeCursorOf((short)LOWORD(lParam)));
            return TRUE;
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION || EdgesOf((int)wParam))
                BeginTrack((int)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            return 0;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
            return 0;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CMiniFrameWnd::BeginTrack(int hit, CPoint screen) {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    // Where the desktop places windows itself, it moves and sizes them too.
    if (!DesktopPlacesWindows()) {
        if (QWindow* handle = w->windowHandle()) {
            if (hit == HTCAPTION)
                handle->startSystemMove();
            else
                handle->startSystemResize(EdgesOf(hit));
        }
        return;
    }
    m_track = std::make_unique<Track>(Track{hit, QPoint(screen.x, screen.y), w->geometry()});
    SetCapture();
}

void CMiniFrameWnd::TrackTo(CPoint screen) {
    QWidget* w = WidgetOf(this);
    if (!w || !m_track) return;
    const QPoint d = QPoint(screen.x, screen.y) - m_track->start;
    QRect g = m_track->geometry;
    const int minW = std::max(w->minimumWidth(), 8), minH = std::max(w->minimumHeight(), 8);
    if (m_track->hit == HTCAPTION) {
        g.translate(d);
    } else {
        const Qt::Edges edges = EdgesOf(m_track->hit);
        if (edges & Qt::LeftEdge) g.setLeft(std::min(g.left() + d.x(), g.right() + 1 - minW));
        if (edges & Qt::RightEdge) g.setRight(std::max(g.right() + d.x(), g.left() - 1 + minW));
        if (edges & Qt::TopEdge) g.setTop(std::min(g.top() + d.y(), g.bottom() + 1 - minH));
        if (edges & Qt::BottomEdge) g.setBottom(std::max(g.bottom() + d.y(), g.top() - 1 + minH));
    }
    MoveWindow(g.left(), g.top(), g.width(), g.height());
}

void CMiniFrameWnd::EndTrack() {
    m_track.reset();
    if (CWnd::GetCapture() == this) ReleaseCapture();
}
