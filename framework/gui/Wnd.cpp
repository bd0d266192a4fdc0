// CWnd over QWidget, message maps and the text bridge.
#include "gui/Wnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <new>

#include "core/CodePage.h"
#include "gui/DC.h"
#include "gui/Dialog.h"
#include "gui/GuiPrivate.h"
#include "gui/LongWork.h"
#include "gui/SystemMenu.h"
#include "gui/Menu.h"
#include "gui/MessageBox.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"

// ---------------------------------------------------------------------------------------------
// Text bridge and widget bookkeeping

namespace gui {

QString ToQ(const char* cp932) { return QString::fromStdString(CodePage::ToUtf8(CString(cp932 ? cp932 : ""))); }
QString ToQ(const CString& cp932) { return QString::fromStdString(CodePage::ToUtf8(cp932)); }
CString FromQ(const QString& text) { return CodePage::FromUtf8(text.toStdString()); }

bool ParseInteger(const CString& text, bool isSigned, long long& out) {
    CString s = text;
    s.Trim();
    if (s.IsEmpty()) return false;
    if (!isSigned && s[0] == '-') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.GetString(), &end, 10);
    if (errno != 0 || !end || *end != 0) return false;
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > (long long)UINT32_MAX)) return false;
    out = v;
    return true;
}

static const char kWndProp[] = "velto.wnd";

CWnd* WndOf(const QWidget* widget) {
    if (!widget) return nullptr;
    return reinterpret_cast<CWnd*>(widget->property(kWndProp).value<quintptr>());
}

QWidget* WidgetOf(const CWnd* wnd) { return wnd && wnd->Impl() ? wnd->Impl()->widget : nullptr; }

void Attach(CWnd* wnd, QWidget* widget, bool owns) {
    TrackActiveWindows();
    CWndImpl* impl = wnd->Impl();
    // Rebinding lets go of the previous widget first: it no longer routes to this object, and the
    // timers that lived on it stop.
    if (impl->widget && impl->widget != widget) Detach(wnd);
    impl->widget = widget;
    impl->ownsWidget = owns;
    wnd->m_hWnd = reinterpret_cast<HWND>(impl);
    widget->setProperty(kWndProp, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(wnd)));
    std::weak_ptr<int> alive = impl->alive;
    QObject::connect(widget, &QObject::destroyed, [alive, wnd, widget] {
        if (alive.expired()) return;
        CWndImpl* im = wnd->Impl();
        if (im->widget != widget) return;
        im->widget = nullptr;
        im->timers.clear();
        wnd->m_hWnd = nullptr;
    });
}

void Detach(CWnd* wnd) {
    CWndImpl* impl = wnd->Impl();
    if (!impl->widget) return;
    if (WndOf(impl->widget) == wnd) impl->widget->setProperty(kWndProp, QVariant());
    impl->widget = nullptr;
    for (auto& [id, t] : impl->timers) {
        t->stop();
        t->deleteLater();
    }
    impl->timers.clear();
    wnd->m_hWnd = nullptr;
}

int ControlId(const QWidget* widget) { return widget ? widget->property("velto.id").toInt() : 0; }
CtlKind ControlKind(const QWidget* widget) {
    return static_cast<CtlKind>(widget ? widget->property("velto.kind").toInt() : (int)CtlKind::Custom);
}
DWORD ControlStyle(const QWidget* widget) { return widget ? widget->property("velto.style").toUInt() : 0; }

QWidget* FindControl(const QWidget* parent, int id) {
    if (!parent) return nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        if (w->property("velto.id").isValid() && ControlId(w) == id) return w;
    }
    // Controls inside an embedded area (the central area of a frame, a splitter) count too.
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || WndOf(w)) continue;
        if (QWidget* found = FindControl(w, id)) return found;
    }
    return nullptr;
}

void NotifyCommand(QWidget* control, UINT code) {
    QWidget* p = control->parentWidget();
    while (p && !WndOf(p)) p = p->parentWidget();
    CWnd* parent = WndOf(p);
    if (!parent) return;
    CWnd* ctl = ControlWnd(control);
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(ControlId(control), code), (LPARAM)(ctl ? ctl->m_hWnd : nullptr));
}

LRESULT NotifyParent(QWidget* control, NMHDR* hdr) {
    QWidget* p = control->parentWidget();
    while (p && !WndOf(p)) p = p->parentWidget();
    CWnd* parent = WndOf(p);
    if (!parent) return 0;
    CWnd* ctl = ControlWnd(control);
    hdr->hwndFrom = ctl ? ctl->m_hWnd : nullptr;
    hdr->idFrom = (UINT_PTR)ControlId(control);
    return parent->SendMessage(WM_NOTIFY, (WPARAM)hdr->idFrom, (LPARAM)hdr);
}

// Routes the events of a window object's own widget into its window procedure.
static bool HasHandler(CWnd* wnd, UINT message);

class PlainWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* e) override;
};

bool RouteEvent(QWidget* self, QEvent* e, bool paintByDefault);

bool PlainWidget::event(QEvent* e) {
    if (RouteEvent(this, e, false)) return true;
    return QWidget::event(e);
}

QWidget* NewPlainWidget(QWidget* parent) { return new PlainWidget(parent); }

UINT MouseKeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
    UINT f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

UINT VirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)) return (UINT)qtKey;
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;  // Shift+Tab arrives as the back-tab key, Shift held
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_End: return VK_END;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Menu: return VK_APPS;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        default: return 0;
    }
}

UINT VirtualKeyOf(const QKeyEvent* e) {
    const int k = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_NUMPAD0 + (UINT)(k - Qt::Key_0);
        switch (k) {
            case Qt::Key_Plus: return VK_ADD;
            case Qt::Key_Minus: return VK_SUBTRACT;
            case Qt::Key_Asterisk: return VK_MULTIPLY;
            case Qt::Key_Slash: return VK_DIVIDE;
            case Qt::Key_Period:
            case Qt::Key_Comma: return VK_DECIMAL;
            default: break;
        }
    }
    if (k == Qt::Key_Period) return VK_OEM_PERIOD;
    return VirtualKey(k);
}

bool RouteEvent(QWidget* self, QEvent* e, bool paintByDefault) {
    CWnd* wnd = WndOf(self);
    if (!wnd) return false;
    switch (e->type()) {
        case QEvent::Paint:
            if (paintByDefault && !HasHandler(wnd, WM_PAINT)) return false;
            wnd->SendMessage(WM_PAINT);
            return true;
        case QEvent::Resize: {
            auto* re = static_cast<QResizeEvent*>(e);
            wnd->SendMessage(WM_SIZE, 0, MAKELPARAM(re->size().width(), re->size().height()));
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            UINT msg = WM_MOUSEMOVE;
            if (e->type() == QEvent::MouseButtonPress)
                msg = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            else if (e->type() == QEvent::MouseButtonRelease)
                msg = me->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
            else if (e->type() == QEvent::MouseButtonDblClick)
                msg = WM_LBUTTONDBLCLK;
            QPoint p = me->position().toPoint();
            wnd->SendMessage(msg, MouseKeyFlags(me->modifiers(), me->buttons()), MAKELPARAM(p.x(), p.y()));
            return false;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            UINT vk = VirtualKeyOf(ke);
            if (vk && PreTranslateKey(self, wnd, ke)) return true;
            if (vk && HasHandler(wnd, WM_KEYDOWN)) {
                wnd->SendMessage(WM_KEYDOWN, vk, 1);
                return true;
            }
            return RouteTypedChar(self, wnd, ke);
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(e);
            if (!HasHandler(wnd, WM_CONTEXTMENU)) return false;
            wnd->SendMessage(WM_CONTEXTMENU, (WPARAM)wnd->m_hWnd, MAKELPARAM(ce->globalPos().x(), ce->globalPos().y()));
            return true;
        }
        case QEvent::Close:
            e->ignore();
            wnd->SendMessage(WM_CLOSE);
            return true;
        default: return false;
    }
}

}  // namespace gui

using namespace gui;

// ---------------------------------------------------------------------------------------------
// Test hooks

static CUiTestHooks* g_hooks = nullptr;
void AfxSetUiTestHooks(CUiTestHooks* hooks) { g_hooks = hooks; }
CUiTestHooks* AfxGetUiTestHooks() { return g_hooks; }

// ---------------------------------------------------------------------------------------------
void CRect::NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

// ---------------------------------------------------------------------------------------------
// Message maps

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", (int)sizeof(CCmdTarget), 0xFFFF, nullptr,
                                                   RUNTIME_CLASS(CObject)};
const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return RUNTIME_CLASS(CCmdTarget); }
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* map, UINT nMessage, UINT nCode, UINT nID) {
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
            if (e->nMessage != nMessage) continue;
            if (nMessage == WM_COMMAND || nMessage == WM_NOTIFY) {
                if (e->nCode == nCode && nID >= e->nID && nID <= e->nLastID) return e;
            } else {
                return e;
            }
        }
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    UINT message = WM_COMMAND;
    UINT code = (UINT)nCode;
    AFX_NOTIFY* notify = nullptr;
    // WM_NOTIFY arrives as (WM_NOTIFY << 16 | low word of the code) with pExtra = AFX_NOTIFY*.
    if (nCode != (int)CN_UPDATE_COMMAND_UI && HIWORD((DWORD)nCode) == WM_NOTIFY) {
        message = WM_NOTIFY;
        notify = (AFX_NOTIFY*)pExtra;
        code = notify->pNMHDR->code;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, code, nID);
    if (!e) return FALSE;
    // A handler lookup only asks whether one exists.
    if (pHandlerInfo) return TRUE;
    switch (e->nSig) {
        case AfxSig_v_v: (this->*e->pfn)(); break;
        case AfxSig_v_u: (this->*AfxMsgFn<void (CCmdTarget::*)(UINT)>(e->pfn))(nID); break;
        case AfxSig_cmdui: {
            auto* ui = (CCmdUI*)pExtra;
            ui->m_bHandled = true;
            (this->*AfxMsgFn<void (CCmdTarget::*)(CCmdUI*)>(e->pfn))(ui);
            break;
        }
        case AfxSig_notify:
            (this->*AfxMsgFn<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(notify->pNMHDR,
                                                                                     notify->pResult);
            break;
        default: return FALSE;
    }
    return TRUE;
}

void CCmdTarget::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CCmdTarget::EndWaitCursor() {
    if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
void CCmdTarget::RestoreWaitCursor() {
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
}

namespace gui {
static bool HasHandler(CWnd* wnd, UINT message) { return wnd->HasMessageHandler(message); }
}  // namespace gui

bool CWnd::HasMessageHandler(UINT message) const { return FindEntry(GetMessageMap(), message, 0, 0) != nullptr; }

// ---------------------------------------------------------------------------------------------
// CWnd

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() : m_pImpl(std::make_unique<CWndImpl>()) { m_pImpl->owner = this; }

CWnd::~CWnd() {
    for (auto& [id, t] : m_pImpl->timers) t->stop();
    QWidget* w = m_pImpl->widget;
    if (w) {
        if (m_pImpl->ownsWidget) {
            Detach(this);
            delete w;
        } else {
            Detach(this);
        }
    }
    m_pImpl->alive.reset();
}

CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd ? reinterpret_cast<CWndImpl*>(hWnd)->owner : nullptr; }

BOOL CWnd::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT nID) {
    return gui::CreateWindowOn(this, NewPlainWidget(WidgetOf(parent)), windowName, style, rect, nID);
}

namespace gui {
BOOL CreateWindowOn(CWnd* wnd, QWidget* w, LPCTSTR windowName, DWORD style, const RECT& rect, UINT nID) {
    w->setProperty("velto.id", (int)nID);
    w->setProperty("velto.kind", (int)CtlKind::Custom);
    w->setProperty("velto.style", (uint)style);
    Attach(wnd, w, true);
    if (windowName && *windowName) w->setWindowTitle(ToQ(windowName));
    w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    CREATESTRUCT cs{nullptr, (int)(rect.bottom - rect.top), (int)(rect.right - rect.left), (int)rect.top,
                    (int)rect.left, (LONG)style, windowName};
    if (wnd->SendMessage(WM_CREATE, 0, (LPARAM)&cs) == -1) {
        wnd->DestroyWindow();
        return FALSE;
    }
    if (style & WS_VISIBLE) w->show();
    return TRUE;
}
}  // namespace gui

BOOL CWnd::DestroyWindow() {
    QWidget* w = m_pImpl->widget;
    if (!w || m_pImpl->destroying) return FALSE;
    m_pImpl->destroying = true;
    std::weak_ptr<int> alive = m_pImpl->alive;
    SendMessage(WM_DESTROY);
    if (alive.expired()) return TRUE;
    for (auto& [id, t] : m_pImpl->timers) t->stop();
    bool owns = m_pImpl->ownsWidget;
    // The windows inside go with it: a child window object that made its widget is destroyed (its
    // WM_DESTROY after this one's), an object only tied to a control (DDX_Control) lets go of it.
    // Shown again, the same objects bind to the new window's controls, never to these.
    QList<QPointer<QWidget>> children;
    for (QWidget* child : w->findChildren<QWidget*>()) children.append(child);
    for (const QPointer<QWidget>& child : children) {
        CWnd* bound = child ? WndOf(child) : nullptr;
        if (!bound || bound == this || bound->Impl()->widget != child) continue;
        if (bound->Impl()->ownsWidget)
            bound->DestroyWindow();
        else
            Detach(bound);
    }
    if (alive.expired()) return TRUE;
    Detach(this);
    if (owns) {
        w->hide();
        w->deleteLater();
    }
    m_pImpl->wrappers.clear();
    m_pImpl->destroying = false;
    PostNcDestroy();
    return TRUE;
}

int CWnd::GetDlgCtrlID() const { return ControlId(WidgetOf(this)); }
void CWnd::SetDlgCtrlID(int id) {
    if (QWidget* w = WidgetOf(this)) w->setProperty("velto.id", id);
}

CWnd* CWnd::GetParent() const {
    QWidget* w = WidgetOf(this);
    if (!w) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (CWnd* pw = WndOf(p)) return pw;
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    QWidget* w = WidgetOf(this);
    return w ? WndOf(w->window()) : nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    QWidget* c = FindControl(WidgetOf(this), nID);
    return c ? ControlWnd(c) : nullptr;
}

namespace {
// A handler's exception is shown to the user and the program goes on, as a window procedure does.
LRESULT CallWindowProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CString cause;
    try {
        return wnd->WindowProc(message, wParam, lParam);
    } catch (const CUserException&) {
        return 0;  // already told
    } catch (const CException& e) {
        cause = e.GetErrorMessage();
    } catch (const std::bad_alloc&) {
        cause = CMemoryException().GetErrorMessage();
    } catch (const std::exception& e) {
        cause = CodePage::FromUtf8(reinterpret_cast<const char*>(u8"予期しないエラーが発生しました。"));
        if (*e.what()) cause += CString("\n") + e.what();
    } catch (...) {
        cause = CodePage::FromUtf8(reinterpret_cast<const char*>(u8"予期しないエラーが発生しました。"));
    }
    AfxMessageBox(cause, MB_OK | MB_ICONEXCLAMATION);
    return message == WM_CREATE ? -1 : 0;
}
}  // namespace

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return CallWindowProc(this, message, wParam, lParam); }

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return FALSE;
    std::weak_ptr<int> alive = m_pImpl->alive;
    QWidget* w = m_pImpl->widget;
    std::function<void()> deliver = [alive, this, w, message, wParam, lParam] {
        if (alive.expired() || m_pImpl->widget != w) return;
        CallWindowProc(this, message, wParam, lParam);
    };
    QMetaObject::invokeMethod(
        qApp,
        [alive, this, deliver, stamp = CLongWork::PostStamp()] {
            // A window that takes nothing while long work runs gets the message once the work ends;
            // the main window gets one posted before a window took its rows once that window closes.
            if (!alive.expired() && CLongWork::HoldsMessages(this, stamp))
                CLongWork::AfterWork(deliver, this, stamp);
            else
                deliver();
        },
        Qt::QueuedConnection);
    return TRUE;
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
    return AfxShowMessageBox(CString(text ? text : ""), caption ? CString(caption) : CString(), type);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow();
    if (message == WM_SYSCOMMAND) AfxDefaultSysCommand(this, (UINT)wParam);
    return 0;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = (NMHDR*)lParam;
    AFX_NOTIFY notify{pResult, hdr};
    return OnCmdMsg((UINT)hdr->idFrom, (int)(((DWORD)WM_NOTIFY << 16) | (hdr->code & 0xFFFF)), &notify, nullptr);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) return OnNotify(wParam, lParam, pResult);
    const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), message, 0, 0);
    if (!e) return FALSE;
    switch (e->nSig) {
        case AfxSig_v_v: (this->*e->pfn)(); break;
        case AfxSig_l_wl:
            *pResult = (this->*AfxMsgFn<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(e->pfn))(wParam, lParam);
            break;
        case AfxSig_i_cs:
            *pResult = (this->*AfxMsgFn<int (CCmdTarget::*)(LPCREATESTRUCT)>(e->pfn))((LPCREATESTRUCT)lParam);
            break;
        case AfxSig_v_up: (this->*AfxMsgFn<void (CCmdTarget::*)(UINT_PTR)>(e->pfn))((UINT_PTR)wParam); break;
        case AfxSig_v_uii:
            (this->*AfxMsgFn<void (CCmdTarget::*)(UINT, int, int)>(e->pfn))((UINT)wParam, (short)LOWORD(lParam),
                                                                                  (short)HIWORD(lParam));
            break;
        case AfxSig_v_wpt:
            (this->*AfxMsgFn<void (CCmdTarget::*)(CWnd*, CPoint)>(e->pfn))(
                FromHandle((HWND)wParam), CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_v_menu: (this->*AfxMsgFn<void (CCmdTarget::*)(CMenu*)>(e->pfn))((CMenu*)wParam); break;
        case AfxSig_v_mmi: (this->*AfxMsgFn<void (CCmdTarget::*)(MINMAXINFO*)>(e->pfn))((MINMAXINFO*)lParam); break;
        case AfxSig_v_ul: (this->*AfxMsgFn<void (CCmdTarget::*)(UINT, LPARAM)>(e->pfn))((UINT)wParam, lParam); break;
        case AfxSig_v_upt:
            (this->*AfxMsgFn<void (CCmdTarget::*)(UINT, CPoint)>(e->pfn))(
                (UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_v_uuu:
            (this->*AfxMsgFn<void (CCmdTarget::*)(UINT, UINT, UINT)>(e->pfn))((UINT)wParam, LOWORD(lParam),
                                                                                    HIWORD(lParam));
            break;
        case AfxSig_v_w: (this->*AfxMsgFn<void (CCmdTarget::*)(CWnd*)>(e->pfn))(FromHandle((HWND)wParam)); break;
        case AfxSig_l_pt:
            *pResult = (this->*AfxMsgFn<LRESULT (CCmdTarget::*)(CPoint)>(e->pfn))(
                CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
            break;
        case AfxSig_b_wuu:
            *pResult = (this->*AfxMsgFn<BOOL (CCmdTarget::*)(CWnd*, UINT, UINT)>(e->pfn))(
                FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
            break;
        default: return FALSE;
    }
    return TRUE;
}

void CWnd::OnPaint() {}
// What the window does with a close when its handler passes it on (a dialog cancels).
void CWnd::OnClose() { DefWindowProc(WM_CLOSE, 0, 0); }

void CWnd::NotifyCommand(UINT code) {
    if (QWidget* w = WidgetOf(this)) gui::NotifyCommand(w, code);
}
void CWnd::NotifyParent(NMHDR* hdr) {
    if (QWidget* w = WidgetOf(this)) gui::NotifyParent(w, hdr);
}

CString CWnd::GetWindowText() const {
    CString s;
    GetWindowText(s);
    return s;
}
int CWnd::GetWindowTextLength() const { return GetWindowText().GetLength(); }

void CWnd::SetDlgItemText(int nID, LPCTSTR text) {
    if (CWnd* c = GetDlgItem(nID)) c->SetWindowText(text);
}
int CWnd::GetDlgItemText(int nID, CString& text) const {
    text.Empty();
    if (CWnd* c = GetDlgItem(nID)) c->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT value, BOOL bSigned) {
    CString s;
    if (bSigned)
        s.Format("%d", (int)value);
    else
        s.Format("%u", value);
    SetDlgItemText(nID, s);
}
UINT CWnd::GetDlgItemInt(int nID, BOOL* pTranslated, BOOL bSigned) const {
    CString s;
    GetDlgItemText(nID, s);
    long long v = 0;
    bool ok = ParseInteger(s, bSigned != FALSE, v);
    if (pTranslated) *pTranslated = ok;
    return ok ? (UINT)v : 0;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* w = WidgetOf(this);
    if (!w) return FALSE;
    BOOL wasDisabled = !w->isEnabled();
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}
BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = WidgetOf(this);
    return w && w->isEnabled();
}
BOOL CWnd::ShowWindow(int cmd) {
    QWidget* w = WidgetOf(this);
    if (!w) return FALSE;
    BOOL wasVisible = !w->isHidden();
    switch (cmd) {
        case SW_HIDE: w->hide(); break;
        case SW_SHOWMAXIMIZED: w->showMaximized(); break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED: w->showMinimized(); break;
        case SW_RESTORE: w->showNormal(); break;
        default: w->show(); break;
    }
    return wasVisible;
}
BOOL CWnd::IsWindowVisible() const {
    QWidget* w = WidgetOf(this);
    return w && !w->isHidden();
}

namespace {

QMargins& AssumedFrameMargins() {
    static QMargins margins;
    return margins;
}

bool DrawsNoFrame(const QWidget* w) {
    Qt::WindowFlags f = w->windowFlags();
    return (f & Qt::FramelessWindowHint) || w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
           w->windowType() == Qt::SplashScreen;
}

// The frame around a top-level window once the window manager has drawn it (null before).
QMargins DrawnFrameMargins(const QWidget* w) {
    QRect f = w->frameGeometry(), g = w->geometry();
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

// The frame of a top-level window: as drawn, or, before the window manager has drawn it, the
// frame it drew last (it draws every window's frame alike).
QMargins FrameMargins(const QWidget* w) {
    if (DrawsNoFrame(w)) return QMargins();
    QMargins drawn = DrawnFrameMargins(w);
    if (!drawn.isNull()) {
        AssumedFrameMargins() = drawn;
        return drawn;
    }
    return AssumedFrameMargins();
}

// Puts a window placed before it had its frame back to the outer rectangle asked for, once the
// window manager has framed it with other margins than were assumed.
class OuterRectKeeper : public QObject {
public:
    OuterRectKeeper(QWidget* w, QRect outer, QMargins assumed) : QObject(w), m_outer(outer), m_assumed(assumed) {
        w->installEventFilter(this);
        // Some window managers frame a window without moving it: look once more a moment after it shows.
        QTimer::singleShot(0, this, [this] { Check(); });
    }
    void Reset(QRect outer, QMargins assumed) { m_outer = outer, m_assumed = assumed; }
    // Once the window has its frame: the outer rectangle asked for, with the frame it really has.
    void Check() {
        auto* w = static_cast<QWidget*>(parent());
        if (m_done || !w->isVisible()) return;
        QMargins drawn = DrawnFrameMargins(w);
        if (drawn.isNull()) {
            if (++m_looks > 20) Finish(w);
            else QTimer::singleShot(50, this, [this] { Check(); });
            return;
        }
        AssumedFrameMargins() = drawn;
        if (drawn != m_assumed && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            w->resize(m_outer.width() - drawn.left() - drawn.right(), m_outer.height() - drawn.top() - drawn.bottom());
            w->move(m_outer.topLeft());
        }
        Finish(w);
    }
    // The keeper of a window, if it still waits for the frame.
    static OuterRectKeeper* Of(const QWidget* w) {
        for (QObject* child : w->children())
            if (auto* keeper = dynamic_cast<OuterRectKeeper*>(child); keeper && !keeper->m_done) return keeper;
        return nullptr;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { Check(); });
        return false;
    }

private:
    void Finish(QWidget* w) {
        m_done = true;
        w->removeEventFilter(this);
        deleteLater();
    }
    QRect m_outer;
    QMargins m_assumed;
    int m_looks = 0;
    bool m_done = false;
};

}  // namespace

void AfxSetFrameMarginsForTest(int left, int top, int right, int bottom) {
    AssumedFrameMargins() = QMargins(left, top, right, bottom);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    if (w->isWindow()) {
        // Top-level windows are placed by their outer rectangle, frame included, as GetWindowRect
        // gives it: a saved place restores to the same place and size.
        QMargins m = FrameMargins(w);
        w->move(x, y);
        w->resize(std::max(1, width - m.left() - m.right()), std::max(1, height - m.top() - m.bottom()));
        if (!DrawsNoFrame(w) && DrawnFrameMargins(w).isNull()) {
            QRect outer(x, y, width, height);
            if (OuterRectKeeper* keeper = OuterRectKeeper::Of(w))
                keeper->Reset(outer, m);
            else
                new OuterRectKeeper(w, outer, m);
        }
    } else {
        w->setGeometry(x, y, width, height);
    }
}
void CWnd::MoveWindow(LPCRECT r, BOOL repaint) {
    MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    QWidget* w = WidgetOf(this);
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    QRect g;
    if (w->isWindow()) {
        // A window placed before it had its frame takes its place now if it has the frame.
        if (OuterRectKeeper* keeper = OuterRectKeeper::Of(w)) keeper->Check();
        QMargins m = FrameMargins(w);
        g = QRect(w->frameGeometry().topLeft(), w->size().grownBy(m));
    } else {
        g = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
void CWnd::GetClientRect(LPRECT rect) const {
    QWidget* w = WidgetOf(this);
    if (w && w->isWindow())
        if (OuterRectKeeper* keeper = OuterRectKeeper::Of(w)) keeper->Check();
    *rect = w ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
}
void CWnd::ScreenToClient(POINT* p) const {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    QPoint q = w->mapFromGlobal(QPoint(p->x, p->y));
    p->x = q.x(), p->y = q.y();
}
void CWnd::ScreenToClient(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ScreenToClient(&a), ScreenToClient(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}
void CWnd::ClientToScreen(POINT* p) const {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    QPoint q = w->mapToGlobal(QPoint(p->x, p->y));
    p->x = q.x(), p->y = q.y();
}
void CWnd::ClientToScreen(LPRECT r) const {
    POINT a{r->left, r->top}, b{r->right, r->bottom};
    ClientToScreen(&a), ClientToScreen(&b);
    *r = RECT{a.x, a.y, b.x, b.y};
}
void CWnd::CenterWindow(CWnd* alternateOwner) {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    QWidget* owner = alternateOwner ? WidgetOf(alternateOwner) : w->parentWidget();
    QRect area = owner ? QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size())
                       : DesktopWorkArea();
    QSize s = w->frameGeometry().size();
    QPoint topLeft(area.center().x() - s.width() / 2, area.center().y() - s.height() / 2);
    if (!w->isWindow() && w->parentWidget()) topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    w->move(topLeft);
}
void CWnd::Invalidate(BOOL) {
    if (QWidget* w = WidgetOf(this)) w->update();
}
void CWnd::UpdateWindow() {
    if (QWidget* w = WidgetOf(this)) w->repaint();
}
void CWnd::RedrawWindow() { UpdateWindow(); }
void CWnd::SetRedraw(BOOL redraw) {
    if (QWidget* w = WidgetOf(this)) w->setUpdatesEnabled(redraw != FALSE);
}
CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (QWidget* w = WidgetOf(this)) w->setFocus(Qt::OtherFocusReason);
    return old;
}
CWnd* CWnd::GetFocus() {
    QWidget* f = QApplication::focusWidget();
    while (f && !WndOf(f) && !f->property("velto.id").isValid()) f = f->parentWidget();
    if (!f) return nullptr;
    if (CWnd* w = WndOf(f)) return w;
    return ControlWnd(f);
}
void CWnd::SetFont(CFont* font, BOOL) {
    m_pImpl->font = font;
    if (QWidget* w = WidgetOf(this)) w->setFont(QFontFor(font));
}
CFont* CWnd::GetFont() const { return m_pImpl->font; }

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT elapse, void*) {
    QWidget* w = WidgetOf(this);
    if (!w) return 0;
    QTimer*& t = m_pImpl->timers[nIDEvent];
    if (!t) {
        t = new QTimer(w);
        std::weak_ptr<int> alive = m_pImpl->alive;
        QPointer<QTimer> timer = t;
        auto due = std::make_shared<bool>(false);
        QObject::connect(t, &QTimer::timeout, [this, alive, nIDEvent, timer, due] {
            if (alive.expired() || !m_hWnd) return;
            if (!CLongWork::Holds(this)) {
                SendMessage(WM_TIMER, nIDEvent, 0);
                return;
            }
            // Held while long work runs: one tick once the work has ended, however often it came
            // due, and none if the timer was killed or its window went meanwhile.
            if (*due) return;
            *due = true;
            CLongWork::AfterWork([this, alive, nIDEvent, timer, due] {
                *due = false;
                if (alive.expired() || !m_hWnd || !timer) return;
                auto it = m_pImpl->timers.find(nIDEvent);
                if (it != m_pImpl->timers.end() && it->second == timer) SendMessage(WM_TIMER, nIDEvent, 0);
            });
        });
    }
    t->start((int)elapse);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    auto it = m_pImpl->timers.find(nIDEvent);
    if (it == m_pImpl->timers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    m_pImpl->timers.erase(it);
    return TRUE;
}

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

namespace {
// The screen tests lay windows out on (its whole rectangle and its work area), in place of the
// headless platform's; empty when the real screen counts.
QRect& ScreenForTest() {
    static QRect r;
    return r;
}
QRect& WorkAreaForTest() {
    static QRect r;
    return r;
}
}  // namespace

void AfxSetScreenForTest(const RECT* screen, const RECT* workArea) {
    auto q = [](const RECT* r) { return r ? QRect(r->left, r->top, r->right - r->left, r->bottom - r->top) : QRect(); };
    ScreenForTest() = q(screen);
    WorkAreaForTest() = workArea ? q(workArea) : q(screen);
}

std::vector<CRect> AfxGetScreenRects() {
    std::vector<CRect> rects;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&rects](QRect g) { rects.emplace_back(g.left(), g.top(), g.left() + g.width(), g.top() + g.height()); };
    if (!ScreenForTest().isEmpty()) {
        add(ScreenForTest());
        return rects;
    }
    if (primary) add(primary->geometry());
    for (QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s->geometry());
    return rects;
}

namespace gui {
QRect DesktopWorkArea() {
    if (!WorkAreaForTest().isEmpty()) return WorkAreaForTest();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void FitWindowToDesktop(QWidget* w) {
    if (!w || !w->isWindow() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const QRect area = DesktopWorkArea();
    const QMargins m = FrameMargins(w);
    const QSize room(std::max(1, area.width() - m.left() - m.right()), std::max(1, area.height() - m.top() - m.bottom()));
    const QSize min = w->minimumSize();
    if (min.width() > room.width() || min.height() > room.height()) w->setMinimumSize(min.boundedTo(room));
    const bool tooLarge = w->width() > room.width() || w->height() > room.height();
    if (tooLarge) w->resize(w->size().boundedTo(room));
    // A window its code has not placed is placed by the window system (over its owner), but one
    // that fills the work area is centred in it; a placed one keeps its place as far as it can.
    if (!w->testAttribute(Qt::WA_Moved) && !tooLarge) return;
    QRect outer(w->pos(), w->size().grownBy(m));
    if (!w->testAttribute(Qt::WA_Moved)) outer.moveCenter(area.center());
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    if (outer.topLeft() != w->pos()) w->move(outer.topLeft());
}
}  // namespace gui

void AfxGetDesktopRect(LPRECT rect) {
    const QRect r = gui::DesktopWorkArea();
    rect->left = r.left();
    rect->top = r.top();
    rect->right = r.left() + r.width();
    rect->bottom = r.top() + r.height();
}
