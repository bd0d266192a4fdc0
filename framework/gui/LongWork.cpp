#include "gui/LongWork.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <deque>
#include <vector>

#include "core/CodePage.h"
#include "gui/GuiPrivate.h"
#include "gui/MessageBox.h"
#include "gui/Wnd.h"

namespace {

CString Text(const char8_t* utf8) { return CodePage::FromUtf8(reinterpret_cast<const char*>(utf8)); }

// A message held for a window: whether that window lies in the main window, and its stamp.
struct HeldMessage {
    std::function<void()> deliver;
    bool forMain;
    unsigned long long stamp;
    // The window it goes to (none for a timer's tick).
    QPointer<QWidget> top;
};

struct AdmittedWindow {
    QPointer<QWidget> widget;
    bool canStop;
};

struct GuardState {
    int depth = 0;
    // The windows open when the outermost work began: they take no input until it ends.
    std::vector<QPointer<QWidget>> closed;
    std::vector<AdmittedWindow> admitted;
    bool telling = false;
    std::function<void()> firstPumpForTest;
    // Messages posted to the closed windows, delivered when the outermost work ends.
    std::deque<HeldMessage> held;
    // Windows working on what the main window holds (CMainWindowInUse), and the last message
    // stamp given before the outermost of them began.
    int mainInUse = 0;
    unsigned long long posts = 0, mainInUseSince = 0;
    // Inside the delivery of a held message (it may open a modal window and wait there).
    int delivering = 0;
    // The windows of the held messages being delivered: their later held messages wait for that
    // delivery to return, also when a modal window it opened ends long work of its own.
    std::vector<QPointer<QWidget>> deliveringTo;
    // Works running now that have a 中止.
    int stoppable = 0;
};

GuardState& State() {
    static GuardState state;
    return state;
}

bool IsInput(QEvent::Type t) {
    switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::Close: return true;
        default: return false;
    }
}

const AdmittedWindow* FindAdmitted(const QWidget* top) {
    for (const AdmittedWindow& a : State().admitted)
        if (a.widget && a.widget == top) return &a;
    return nullptr;
}

bool IsMainWindow(const QWidget* top) {
    QWidget* main = AfxGetMainWnd() ? WidgetOf(AfxGetMainWnd()) : nullptr;
    return main && main->window() == top;
}

bool IsClosed(const QWidget* top) {
    if (FindAdmitted(top)) return false;
    for (const QPointer<QWidget>& w : State().closed)
        if (w && w == top) return true;
    return false;
}

// The desktop's close of a progress window: ask before stopping, or say it cannot stop.
void CloseProgressWindow(const AdmittedWindow& a) {
    GuardState& s = State();
    if (s.telling) return;
    s.telling = true;
    QPointer<QWidget> widget = a.widget;
    if (a.canStop) {
        if (AfxMessageBox(Text(u8"処理を中止しますか？"), MB_YESNO | MB_ICONQUESTION) == IDYES && widget)
            if (CWnd* wnd = WndOf(widget)) wnd->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    } else {
        AfxMessageBox(Text(u8"この処理は中止できません。処理が終わるまでお待ちください。"), MB_OK | MB_ICONINFORMATION);
    }
    s.telling = false;
}

void RaiseShownWindow() {
    CWnd* shown = CLongWork::ShownWindow();
    QWidget* w = shown ? WidgetOf(shown) : nullptr;
    if (!w) return;
    w->window()->raise();
    w->window()->activateWindow();
}

class InputGate : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (State().depth == 0 || !IsInput(e->type())) return false;
        auto* widget = qobject_cast<QWidget*>(obj);
        if (!widget) {
            // A shortcut goes to its action, not to a window: no command starts from the keyboard.
            return e->type() == QEvent::Shortcut;
        }
        QWidget* top = widget->window();
        if (e->type() == QEvent::Close && widget->isWindow()) {
            if (const AdmittedWindow* a = FindAdmitted(top)) {
                e->ignore();
                CloseProgressWindow(*a);
                return true;
            }
            if (!IsClosed(top)) return false;
            e->ignore();
            // Only the program's close is answered; any other window held takes no close at all.
            if (IsMainWindow(top)) CLongWork::RefuseClose();
            return true;
        }
        if (!IsClosed(top)) return false;
        // Claimed so that no shortcut of the window fires; then dropped with the key itself.
        if (e->type() == QEvent::ShortcutOverride) e->accept();
        // A click on a window the work holds brings the work's window to the front, as a click on
        // the owner of a modal window does: its progress and its 中止 are never hidden under it.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) RaiseShownWindow();
        return true;
    }
};

// A message to the main window posted before a window began to work on its rows waits for it.
bool WaitsForMainWindow(bool forMain, unsigned long long stamp) {
    const GuardState& s = State();
    return forMain && s.mainInUse > 0 && stamp <= s.mainInUseSince;
}

// Whether a held message may go now: none while work runs.
bool Deliverable(const HeldMessage& m) { return State().depth == 0 && !WaitsForMainWindow(m.forMain, m.stamp); }

// Whether a message for the window waits to be delivered.
bool HoldingFor(const QWidget* top) {
    if (!top) return false;
    for (const HeldMessage& m : State().held)
        if (m.top && m.top == top && Deliverable(m)) return true;
    return false;
}

// One at a time, in the order posted. A held message that starts long work of its own leaves the
// rest held until that work ends too; a message posted meanwhile queues behind them. Messages to
// the main window stay held, in their order, while a window works on its rows.
void DeliverHeld() {
    GuardState& s = State();
    auto behindDelivery = [&s](const HeldMessage& m) {
        return m.top && std::find(s.deliveringTo.begin(), s.deliveringTo.end(), m.top) != s.deliveringTo.end();
    };
    for (size_t i = 0; s.depth == 0 && i < s.held.size();) {
        if (!Deliverable(s.held[i]) || behindDelivery(s.held[i])) {
            ++i;
            continue;
        }
        std::function<void()> deliver = std::move(s.held[i].deliver);
        QPointer<QWidget> top = s.held[i].top;
        s.held.erase(s.held.begin() + (std::ptrdiff_t)i);
        struct Delivering {
            GuardState& s;
            Delivering(GuardState& state, QPointer<QWidget> top) : s(state) {
                ++s.delivering;
                s.deliveringTo.push_back(top);
            }
            ~Delivering() {
                --s.delivering;
                s.deliveringTo.pop_back();
            }
        } delivering(s, top);
        deliver();
    }
}

void DeliverHeldLater() {
    if (!State().held.empty() && QCoreApplication::instance())
        QMetaObject::invokeMethod(qApp, DeliverHeld, Qt::QueuedConnection);
}

void InstallGate() {
    static InputGate* gate = nullptr;
    if (gate || !QCoreApplication::instance()) return;
    gate = new InputGate;
    QCoreApplication::instance()->installEventFilter(gate);
}

}  // namespace

CLongWork::CLongWork(CWnd* owner, bool canStop) : m_pOwner(owner) {
    if (canStop) MarkCanStop();
    GuardState& s = State();
    InstallGate();
    if (s.depth++ == 0) {
        s.closed.clear();
        s.admitted.clear();
        if (QCoreApplication::instance())
            for (QWidget* w : QApplication::topLevelWidgets()) s.closed.emplace_back(w);
    }
    // As a modal window would: the owner takes no input from the first step on, yet stays painted.
    if (m_pOwner) m_ownerAlive = m_pOwner->Impl()->alive;
    if (m_pOwner && m_pOwner->GetSafeHwnd() && m_pOwner->IsWindowEnabled()) {
        m_pOwner->EnableWindow(FALSE);
        m_bOwnerDisabled = true;
    }
}

void CLongWork::MarkCanStop() {
    if (m_bCanStop) return;
    m_bCanStop = true;
    ++State().stoppable;
}

CLongWork::~CLongWork() {
    if (m_bCanStop) --State().stoppable;
    if (m_bOwnerDisabled && !m_ownerAlive.expired() && m_pOwner->GetSafeHwnd()) m_pOwner->EnableWindow(TRUE);
    GuardState& s = State();
    if (--s.depth == 0) {
        s.closed.clear();
        s.admitted.clear();
        DeliverHeldLater();
    }
}

void CLongWork::AfterWork(std::function<void()> deliver, CWnd* window, unsigned long long stamp) {
    QWidget* w = window ? WidgetOf(window) : nullptr;
    State().held.push_back({std::move(deliver), w && IsMainWindow(w->window()), stamp, w ? w->window() : nullptr});
}

bool CLongWork::Holding() {
    for (const HeldMessage& m : State().held)
        if (Deliverable(m)) return true;
    return false;
}

unsigned long long CLongWork::PostStamp() { return ++State().posts; }

bool CLongWork::HoldsMessages(CWnd* window, unsigned long long stamp) {
    if (Holds(window)) return true;
    QWidget* w = window ? WidgetOf(window) : nullptr;
    // While a held message is being delivered (a modal window it opened waits for the clerk), only
    // the windows that still have messages waiting keep their order; the others, the modal window
    // among them, take theirs as usual.
    if (State().delivering > 0 ? HoldingFor(w ? w->window() : nullptr) : Holding()) return true;
    return w && WaitsForMainWindow(IsMainWindow(w->window()), stamp);
}

void CLongWork::Admit(CWnd* window, bool canStop) {
    QWidget* w = window ? WidgetOf(window) : nullptr;
    if (!w) return;
    State().admitted.push_back({w->window(), canStop});
    if (canStop) MarkCanStop();
    // Disabled with its owner, a window of the work must still take its 中止.
    window->EnableWindow(TRUE);
}

bool CLongWork::Running() { return State().depth > 0; }

bool CLongWork::SystemClose(CWnd* window) {
    QWidget* w = window ? WidgetOf(window) : nullptr;
    if (State().depth == 0 || !w) return false;
    QWidget* top = w->window();
    if (const AdmittedWindow* a = FindAdmitted(top)) {
        CloseProgressWindow(*a);
        return true;
    }
    if (!IsClosed(top)) return false;
    if (IsMainWindow(top)) CLongWork::RefuseClose();
    return true;
}

bool CLongWork::CloseRefused(CWnd* window) {
    QWidget* w = window ? WidgetOf(window) : nullptr;
    if (!w) return false;
    QWidget* top = w->window();
    GuardState& s = State();
    if (IsMainWindow(top)) {
        if (s.depth == 0 && s.mainInUse == 0) return false;
        RefuseClose();
        return true;
    }
    return s.depth > 0 && IsClosed(top);
}

CLongWork::CMainWindowInUse::CMainWindowInUse() {
    GuardState& s = State();
    if (s.mainInUse++ == 0) s.mainInUseSince = s.posts;
}

CLongWork::CMainWindowInUse::~CMainWindowInUse() {
    if (--State().mainInUse == 0 && State().depth == 0) DeliverHeldLater();
}

bool CLongWork::Holds(CWnd* window) {
    QWidget* w = window ? WidgetOf(window) : nullptr;
    return State().depth > 0 && w && IsClosed(w->window());
}

CWnd* CLongWork::ShownWindow() {
    const std::vector<AdmittedWindow>& admitted = State().admitted;
    for (auto a = admitted.rbegin(); a != admitted.rend(); ++a)
        if (a->widget && a->widget->isVisible()) return WndOf(a->widget);
    return nullptr;
}

void CLongWork::RefuseClose() {
    GuardState& s = State();
    if (s.telling) return;
    s.telling = true;
    // Only a work with a 中止 (or a window the clerk closes) is said to end by a stop.
    AfxMessageBox(s.stoppable > 0 || (s.depth == 0 && s.mainInUse > 0) ? Text(u8"処理中のため終了できません。処理が終わるか中止されるまでお待ちください。")
                                  : Text(u8"処理中のため終了できません。処理が終わるまでお待ちください。"),
                  MB_OK | MB_ICONINFORMATION);
    s.telling = false;
}

void CLongWork::BeforePump() {
    GuardState& s = State();
    if (s.depth == 0 || !s.firstPumpForTest) return;
    std::function<void()> act = std::move(s.firstPumpForTest);
    s.firstPumpForTest = nullptr;
    act();
}

void CLongWork::OnFirstPumpForTest(std::function<void()> act) { State().firstPumpForTest = std::move(act); }
