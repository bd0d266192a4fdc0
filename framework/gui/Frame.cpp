// Frame windows over QMainWindow, documents, views and document templates.
#include "gui/Frame.h"
#include "gui/LongWork.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QResizeEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QImage>
#include <QPixmap>
#include <QIcon>
#include <QKeyEvent>

#include <algorithm>

#include "core/CodePage.h"
#include "gui/DC.h"
#include "gui/GuiPrivate.h"
#include "gui/WinApp.h"

using namespace gui;

namespace {

class FrameWidget : public QMainWindow {
public:
    // The central widget's box layout has no margins or spacing, so a single view fills the whole
    // client area; further views are stacked below it by the same layout.
    FrameWidget() {
        auto* central = new QWidget(this);
        central->setObjectName("velto.central");
        auto* layout = new QVBoxLayout(central);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        setCentralWidget(central);
    }

protected:
    // RouteEvent sees each event first; QMainWindow handles only those it does not claim.
    bool event(QEvent* e) override {
        if (RouteEvent(this, e, true)) return true;
        return QMainWindow::event(e);
    }
};

// Null when the window is not built on a QMainWindow; CView::Create then hosts the view directly
// in the parent's own widget.
QWidget* CentralOf(CWnd* frame) {
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(frame));
    return mw ? mw->centralWidget() : nullptr;
}

// Runs the update handler of a command (menu item or toolbar button); without one the command is
// enabled when some object handles it.
void QueryCommandUI(CWnd* target, CCmdUI& ui) {
    target->OnCmdMsg(ui.m_nID, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    if (!ui.m_bHandled) ui.m_bEnabled = target->OnCmdMsg(ui.m_nID, 0, nullptr, &ui) != FALSE;
}

CString Untitled() { return CodePage::FromUtf8(reinterpret_cast<const char*>(u8"無題")); }

// Keeps the lock keys' states from the keyboard's own events: on X11 each key event carries the
// lock state (Lock is the Caps Lock bit, Mod2 the Num Lock bit); a press of a lock key turns it over.
class LockKeyWatcher : public QObject {
public:
    // One watcher serves the whole process, as a child of the application object. Without an
    // application nothing is installed, and a later call tries again.
    static void Install() {
        static LockKeyWatcher* watcher = nullptr;
        if (watcher || !QCoreApplication::instance()) return;
        watcher = new LockKeyWatcher(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watcher);
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || e->spontaneous() == false) return QObject::eventFilter(o, e);
        auto* k = static_cast<QKeyEvent*>(e);
        // A held key repeats its press; a repeat is no new turn of a lock key.
        if (k->isAutoRepeat()) return false;
        const int lockKeys[3][2] = {{Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL}};
        for (const auto& lk : lockKeys)
            if (k->key() == lk[0]) {
                AfxSetKeyToggled(lk[1], !(GetKeyState(lk[1]) & 1));
                return false;
            }
        // X11 reports the modifiers as they stood before the event, so a lock key's own press must
        // have returned above or its old state would be written back. Any other key press brings
        // the caps and num states in line, for instance after they changed while another program
        // had the focus.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            AfxSetKeyToggled(VK_CAPITAL, (k->nativeModifiers() & 0x02) != 0);
            AfxSetKeyToggled(VK_NUMLOCK, (k->nativeModifiers() & 0x10) != 0);
        }
        return false;
    }
};

// Shows the idle text again when the mouse leaves the toolbar.
class PromptReset : public QObject {
public:
    // The filter belongs to the toolbar and holds the frame by plain pointer, so it keeps the
    // frame's alive token too and calls the frame only while that has not expired.
    PromptReset(QObject* parent, CFrameWnd* frame) : QObject(parent), m_frame(frame), m_alive(frame->Impl()->alive) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Leave && !m_alive.expired()) m_frame->SetMessageText((UINT)AFX_IDS_IDLEMESSAGE);
        return QObject::eventFilter(o, e);
    }

private:
    CFrameWnd* m_frame;
    std::weak_ptr<int> m_alive;
};

// The text an indicator pane shows when on.
CString IndicatorText(UINT id) {
    CString text = AfxLoadString(id);
    if (!text.IsEmpty()) return text;
    switch (id) {
        case ID_INDICATOR_CAPS: return "CAP";
        case ID_INDICATOR_NUM: return "NUM";
        case ID_INDICATOR_SCRL: return "SCRL";
        default: return CString();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bars

BOOL CToolBar::CreateEx(CWnd* parent, DWORD, DWORD style, CRect, UINT nID) {
    // Only a parent built on a QMainWindow can take a toolbar; any other makes the call fail
    // before a widget is created.
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(parent));
    if (!mw) return FALSE;
    auto* tb = new QToolBar(mw);
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tb->setProperty("velto.id", (int)nID);
    tb->setProperty("velto.kind", (int)CtlKind::Custom);
    Attach(this, tb, true);
    // As the menu's items, the buttons follow the command update handlers: checked while the program
    // runs, a few times a second (an idle pass of the event loop).
    std::weak_ptr<int> alive = Impl()->alive;
    // The timer is a child of the toolbar widget and stops with it. The alive token covers the
    // other order, where this object is gone while the widget still exists.
    auto* idle = new QTimer(tb);
    QObject::connect(idle, &QTimer::timeout, tb, [this, alive] {
        if (!alive.expired()) UpdateButtons();
    });
    idle->start(200);
    // A style without CBRS_BOTTOM puts the toolbar at the top, whatever other edge it names.
    mw->addToolBar(style & CBRS_BOTTOM ? Qt::BottomToolBarArea : Qt::TopToolBarArea, tb);
    if (!(style & WS_VISIBLE)) tb->hide();
    return TRUE;
}

// Replaces all buttons. Separators count as positions: the ids A, ID_SEPARATOR, B give GetCount()
// 3, and B has index 2 in SetButtonText and GetItemID. Until SetButtonText is called, a button
// shows its id as a number.
BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb) return FALSE;
    tb->clear();
    CWnd* frame = GetParent();
    auto* frameWnd = dynamic_cast<CFrameWnd*>(frame);
    // SetButtons may be called again on the same toolbar; the property keeps a second PromptReset
    // from being installed.
    if (frameWnd && !tb->property("velto.prompts").isValid()) {
        tb->setProperty("velto.prompts", true);
        tb->installEventFilter(new PromptReset(tb, frameWnd));
    }
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR) {
            // The zero makes GetItemID return 0 for a separator.
            tb->addSeparator()->setData(0u);
            continue;
        }
        QAction* a = tb->addAction(QString::number(ids[i]));
        UINT id = ids[i];
        a->setData(id);
        if (frame) {
            std::weak_ptr<int> alive = frame->Impl()->alive;
            // A click reaches the frame as a menu choice does: WM_COMMAND with the id in the low
            // word and 0 in the high word. The token guards against a frame that has gone.
            QObject::connect(a, &QAction::triggered, [frame, alive, id] {
                if (!alive.expired()) frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
            });
            if (frameWnd)
                QObject::connect(a, &QAction::hovered, [frameWnd, alive, id] {
                    if (!alive.expired()) frameWnd->SetMessageText(id);
                });
        }
    }
    return TRUE;
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text, LPCTSTR tip) {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb || index < 0 || index >= tb->actions().size()) return FALSE;
    QAction* a = tb->actions()[index];
    a->setText(ToQ(text));
    if (tip) a->setToolTip(ToQ(tip));
    return TRUE;
}

// Images are matched to buttons in order, leaving separators out: for A, separator, B the button B
// takes image 1, though its index elsewhere is 2. The normal list is required and sets the icon
// size; where a hot or disabled image is missing, Qt derives that state from the normal one.
BOOL CToolBar::SetImageLists(const CImageList* normal, const CImageList* hot, const CImageList* disabled) {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb || !normal || !normal->IsCreated()) return FALSE;
    CSize size = normal->GetImageSize();
    int image = 0;
    for (QAction* a : tb->actions()) {
        if (a->isSeparator()) continue;
        QIcon icon;
        QImage n = gui::ImageListImage(*normal, image);
        if (!n.isNull()) icon.addPixmap(QPixmap::fromImage(n), QIcon::Normal);
        if (hot) {
            QImage h = gui::ImageListImage(*hot, image);
            if (!h.isNull()) icon.addPixmap(QPixmap::fromImage(h), QIcon::Active);
        }
        if (disabled) {
            QImage d = gui::ImageListImage(*disabled, image);
            if (!d.isNull()) icon.addPixmap(QPixmap::fromImage(d), QIcon::Disabled);
        }
        a->setIcon(icon);
        ++image;
    }
    tb->setIconSize(QSize(size.cx, size.cy));
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return TRUE;
}

// Fails for a separator or a button without an icon. The bitmap is created first so that out owns
// a valid object, and its pixels are then replaced by the icon's normal picture.
BOOL CToolBar::GetButtonPicture(int index, CBitmap& out) const {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb || index < 0 || index >= tb->actions().size()) return FALSE;
    QIcon icon = tb->actions()[index]->icon();
    if (icon.isNull()) return FALSE;
    QSize size = tb->iconSize();
    QImage image = icon.pixmap(size).toImage();
    if (!out.CreateCompatibleBitmap(nullptr, size.width(), size.height())) return FALSE;
    *gui::BitmapImage(&out) = image.convertToFormat(QImage::Format_ARGB32);
    return TRUE;
}

int CToolBar::GetCount() const {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    return tb ? (int)tb->actions().size() : 0;
}

UINT CToolBar::GetItemID(int index) const {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb || index < 0 || index >= tb->actions().size()) return 0;
    return tb->actions()[index]->data().toUInt();
}

// Reports the state left by the last UpdateButtons pass, so a change in a command's state can take
// up to about 200 ms to appear here.
BOOL CToolBar::IsButtonEnabled(UINT id) const {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    if (!tb) return FALSE;
    for (QAction* a : tb->actions())
        if (!a->isSeparator() && a->data().toUInt() == id) return a->isEnabled();
    return FALSE;
}

// The frame is the target, so an update handler in the active view or its document is found before
// one in the frame (see CFrameWnd::OnCmdMsg).
void CToolBar::UpdateButtons() {
    auto* tb = qobject_cast<QToolBar*>(WidgetOf(this));
    CWnd* frame = GetParent();
    if (!tb || !frame) return;
    for (QAction* a : tb->actions()) {
        UINT id = a->data().toUInt();
        if (!id || a->isSeparator()) continue;
        CCmdUI ui;
        ui.m_nID = id;
        QueryCommandUI(frame, ui);
        a->setEnabled(ui.m_bEnabled);
        // The check mark shows only on a checkable action, so that is set first. A click on a
        // checkable action flips its mark by itself; the next pass puts back the state the handler
        // reports.
        a->setCheckable(ui.m_nCheck != 0);
        a->setChecked(ui.m_nCheck != 0);
    }
}

BOOL CStatusBar::Create(CWnd* parent, DWORD, UINT nID) {
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(parent));
    if (!mw) return FALSE;
    auto* sb = new QStatusBar(mw);
    sb->setProperty("velto.id", (int)nID);
    sb->setProperty("velto.kind", (int)CtlKind::Custom);
    Attach(this, sb, true);
    mw->setStatusBar(sb);
    // The CAP, NUM and SCRL panes read the key states this watcher keeps, so it is installed with
    // the bar that shows them.
    LockKeyWatcher::Install();
    // The indicators follow the keyboard as the toolbar's buttons follow the commands: checked
    // whenever the program is idle.
    std::weak_ptr<int> alive = Impl()->alive;
    auto* idle = new QTimer(sb);
    QObject::connect(idle, &QTimer::timeout, sb, [this, alive] {
        if (!alive.expired()) UpdatePanes();
    });
    idle->start(200);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    auto* sb = qobject_cast<QStatusBar*>(WidgetOf(this));
    if (!sb) return FALSE;
    // The old labels are deleted at once, not later: the new ones reuse the names pane0, pane1 and
    // so on, and GetCount counts every label that is a direct child.
    for (QLabel* l : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) delete l;
    for (int i = 0; i < count; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QString("pane%1").arg(i));
        l->setProperty("velto.pane", i);
        l->setProperty("velto.paneId", (uint)ids[i]);
        if (ids[i] == ID_SEPARATOR) {
            // The stretch of 1 lets a separator pane take the free width, while the permanent
            // panes keep to the right end.
            sb->addWidget(l, 1);
        } else {
            // An indicator keeps the width of its text whether it shows it or not.
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setAlignment(Qt::AlignCenter);
            sb->addPermanentWidget(l);
            // The text's width plus 12 pixels, but at least 40: a text 20 wide gives 32 and so 40,
            // one 50 wide gives 62.
            l->setMinimumWidth(std::max(40, l->fontMetrics().horizontalAdvance(ToQ(IndicatorText(ids[i]))) + 12));
        }
    }
    UpdatePanes();
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const {
    QWidget* sb = WidgetOf(this);
    QLabel* l = sb ? sb->findChild<QLabel*>(QString("pane%1").arg(index)) : nullptr;
    return l ? l->property("velto.paneId").toUInt() : 0;
}

// Panes with id 0 are passed over, so text put there by SetPaneText stays. In every other pane the
// text belongs to the update handler and is rewritten on each pass.
void CStatusBar::UpdatePanes() {
    QWidget* sb = WidgetOf(this);
    CWnd* frame = GetParent();
    if (!sb || !frame) return;
    for (QLabel* l : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        UINT id = l->property("velto.paneId").toUInt();
        if (!id) continue;
        CCmdUI ui;
        ui.m_nID = id;
        // The frame is asked directly and not through QueryCommandUI: an indicator that no handler
        // answers must be off, not enabled because some object handles its command.
        frame->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
        bool on = ui.m_bHandled && ui.m_bEnabled;
        QString text = on ? ToQ(IndicatorText(id)) : QString();
        // Setting the text only when it differs spares the label a new layout and paint five times
        // a second.
        if (l->text() != text) l->setText(text);
        l->setProperty("velto.on", on);
    }
}

// Reads the state stored by the last UpdatePanes; a pane that was never updated, or does not
// exist, counts as off.
BOOL CStatusBar::IsPaneOn(int index) const {
    QWidget* sb = WidgetOf(this);
    QLabel* l = sb ? sb->findChild<QLabel*>(QString("pane%1").arg(index)) : nullptr;
    return l && l->property("velto.on").toBool();
}

static QLabel* Pane(QWidget* sb, int index) {
    return sb ? sb->findChild<QLabel*>(QString("pane%1").arg(index)) : nullptr;
}

BOOL CStatusBar::SetPaneText(int index, LPCTSTR text, BOOL update) {
    QLabel* l = Pane(WidgetOf(this), index);
    if (!l) return FALSE;
    l->setText(ToQ(text));
    // Paints at once, so a progress text is seen even when the caller does not return to the event
    // loop for a while.
    if (update) l->repaint();
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    QLabel* l = Pane(WidgetOf(this), index);
    return l ? FromQ(l->text()) : CString();
}

int CStatusBar::GetCount() const {
    QWidget* sb = WidgetOf(this);
    return sb ? (int)sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size() : 0;
}

// ---------------------------------------------------------------------------------------------
// CFrameWnd

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CLOSE()
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui) {
    // The low bit of GetKeyState is the toggle state. The message map sends just three ids here,
    // so whatever is not caps or num is the scroll lock. Enable(TRUE) is what makes UpdatePanes
    // show the text.
    int vk = ui->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : ui->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
    ui->Enable((GetKeyState(vk) & 1) != 0);
}

// A command's string may hold a prompt and a tip with a newline between them; only the prompt is
// wanted. "Open a file\nOpen" gives "Open a file", and a string without a newline is returned
// whole.
void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage = AfxLoadString(nID);
    int nl = rMessage.Find('\n');
    if (nl >= 0) rMessage = rMessage.Left(nl);
}

CStatusBar* CFrameWnd::GetMessageBar() const {
    QWidget* w = WidgetOf(this);
    // The bar is searched for among the children because QMainWindow::statusBar() would create one
    // where there is none.
    QStatusBar* sb = w ? w->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return sb ? dynamic_cast<CStatusBar*>(WndOf(sb)) : nullptr;
}

// Messages go to pane 0, so the first id given to SetIndicators should be ID_SEPARATOR: in an
// indicator pane UpdatePanes would soon overwrite the message. Without a status bar, or before it
// has panes, the text is dropped.
void CFrameWnd::SetMessageText(LPCTSTR text) {
    if (CStatusBar* bar = GetMessageBar()) bar->SetPaneText(0, text ? text : "");
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString text;
    GetMessageString(nID, text);
    // Only the idle message has a built-in text. Any other id without a string clears the pane.
    if (text.IsEmpty() && nID == AFX_IDS_IDLEMESSAGE) text = CodePage::FromUtf8(reinterpret_cast<const char*>(u8"レディ"));
    SetMessageText(text);
}

CFrameWnd::CFrameWnd() = default;
// Covers a frame deleted without DestroyWindow, so that the application is not left with a pointer
// to it.
CFrameWnd::~CFrameWnd() {
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD style, CWnd*, CCreateContext* context) {
    m_nIDHelp = nIDResource;
    // The height comes before the width, so the default is 800 wide and 600 high. PreCreateWindow
    // may change cs, and the resize below uses what it leaves there.
    CREATESTRUCT cs{nullptr, 600, 800, 0, 0, (LONG)style, nullptr};
    if (!PreCreateWindow(cs)) return FALSE;
    auto* w = new FrameWidget();
    w->setProperty("velto.id", (int)nIDResource);
    w->setProperty("velto.kind", (int)CtlKind::Custom);
    Attach(this, w, true);
    w->resize(cs.cx, cs.cy);
    // A menu put into m_menu beforehand is kept; the resource's menu is loaded only when there is
    // none.
    if (m_menu.IsEmpty()) m_menu.LoadMenu(nIDResource);
    DrawMenuBar();
    CString title = AfxGetAppName();
    w->setWindowTitle(ToQ(title));
    // WM_CREATE comes before the view is made, so bars created in its handler already exist when
    // the view starts. If the handler returns -1, DestroyWindow ends in PostNcDestroy, which
    // deletes the frame: neither this method nor its caller may touch it afterwards.
    if (SendMessage(WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (context && context->m_pNewViewClass && !CreateView(context)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// Rebuilds the whole menu bar from m_menu. Call it again after the top-level items change, since
// each submenu keeps a plain pointer to its popup in m_menu.
void CFrameWnd::DrawMenuBar() {
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(this));
    if (!mw) return;
    QMenuBar* bar = mw->menuBar();
    bar->clear();
    for (const CMenu::Item& it : m_menu.Items()) {
        if (it.popup) {
            QMenu* sub = bar->addMenu(ToQ(it.text));
            CMenu* model = it.popup.get();
            std::weak_ptr<int> alive = Impl()->alive;
            QObject::connect(sub, &QMenu::aboutToShow, [this, alive, sub, model] {
                if (alive.expired()) return;
                // The handlers of WM_INITMENU may alter the menu, so the submenu is filled again
                // only after they have run.
                SendMessage(WM_INITMENU, (WPARAM)&m_menu, 0);
                FillQMenu(sub, model, this);
            });
            FillQMenu(sub, model, this);
        } else if (!(it.flags & MF_SEPARATOR)) {
            QAction* a = bar->addAction(ToQ(it.text));
            UINT id = it.id;
            QObject::connect(a, &QAction::triggered, [this, id] { SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0); });
        }
    }
}

// Brings one popup in line with the update handlers. Items are addressed by position, and the
// frame is the target, so the active view and its document are asked first.
void CFrameWnd::UpdateMenuItems(CMenu* menu) {
    if (!menu) return;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        UINT id = menu->GetMenuItemID(i);
        // Separators report 0 and submenus -1; neither has a command to ask about.
        if (id == 0 || id == (UINT)-1) continue;
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_pMenu = menu;
        QueryCommandUI(this, ui);
        menu->EnableMenuItem((UINT)i, MF_BYPOSITION | (ui.m_bEnabled ? MF_ENABLED : MF_GRAYED));
        // Without an update handler the check mark is left alone, so one set directly with
        // CheckMenuItem survives.
        if (ui.m_bHandled) menu->CheckMenuItem((UINT)i, MF_BYPOSITION | (ui.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
        // ModifyMenu replaces the item's flags along with its text. The grayed and checked bits
        // just set are therefore read back and passed on, which is why this step comes last.
        if (ui.m_bHandled && ui.m_bHasText) menu->ModifyMenu((UINT)i, MF_BYPOSITION | MF_STRING | (menu->GetMenuState(i, MF_BYPOSITION) & (MF_GRAYED | MF_CHECKED)), id, ui.m_strText);
    }
}

// Commands and update queries travel from the active view, which passes them on to its document
// and that to its template, then to the frame itself and last to the application. The first to
// handle one ends the search, so a view can override a command of the frame.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (m_pActiveView && m_pActiveView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWinApp* app = AfxGetApp()) return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

void CFrameWnd::OnClose() {
    // Long work, or a window working on the frame's rows, still holds the frame, its views and
    // their rows: the close waits for no one.
    if (CLongWork::CloseRefused(this)) return;
    // The document is fetched while the active view is still set, since it is reached only through
    // that view; DestroyWindow clears it. CanCloseFrame may refuse, and nothing has been changed
    // by then.
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    if (doc) doc->OnCloseDocument();
    DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // Views go first so that their OnDestroy still sees the frame.
    std::vector<CView*> views;
    // The views are collected before any is destroyed, because destroying one changes the list of
    // children being walked.
    if (QWidget* central = CentralOf(this))
        for (QObject* o : central->children())
            if (auto* v = dynamic_cast<CView*>(WndOf(qobject_cast<QWidget*>(o)))) views.push_back(v);
    // Cleared before the views go, so that a command or GetActiveDocument during their destruction
    // does not reach a dying view.
    m_pActiveView = nullptr;
    for (CView* v : views) v->DestroyWindow();
    CWinApp* app = AfxGetApp();
    // Kept in a local because the frame may no longer exist after CWnd::DestroyWindow. The loss of
    // the main window ends the event loop.
    bool wasMain = app && app->m_pMainWnd == this;
    if (wasMain) app->m_pMainWnd = nullptr;
    BOOL ok = CWnd::DestroyWindow();  // may delete this
    if (wasMain) QCoreApplication::quit();
    return ok;
}

// The frame deletes itself with its window, so it must be made with new and not be used after
// DestroyWindow.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::SetActiveView(CView* view) { m_pActiveView = view; }

CDocument* CFrameWnd::GetActiveDocument() const { return m_pActiveView ? m_pActiveView->GetDocument() : nullptr; }

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT nID) {
    if (!context || !context->m_pNewViewClass) return nullptr;
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view) return nullptr;
    CRect r;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, nID, context)) return nullptr;
    // The first view created becomes the active one; later views leave it as it is until
    // SetActiveView is called.
    if (!m_pActiveView) m_pActiveView = view;
    return view;
}

// Call this once the document has its contents. It picks the first view when none is active, gives
// only the active view its OnInitialUpdate, and then sets the title and shows the frame.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, BOOL makeVisible) {
    if (!m_pActiveView) {
        if (QWidget* central = CentralOf(this))
            for (QObject* o : central->children())
                if (auto* v = dynamic_cast<CView*>(WndOf(qobject_cast<QWidget*>(o)))) {
                    m_pActiveView = v;
                    break;
                }
    }
    if (m_pActiveView) m_pActiveView->OnInitialUpdate();
    if (doc) {
        CString appTitle;
        if (!doc->GetDocTemplate() || !doc->GetDocTemplate()->GetDocString(appTitle, CDocTemplate::windowTitle) ||
            appTitle.IsEmpty())
            appTitle = AfxGetAppName();
        // A document "Report" in a program "Editor" gives "Report - Editor"; without a document
        // title the program's stands alone. The template's window title is preferred, with the
        // application's name as the fallback.
        SetWindowText(doc->GetTitle().IsEmpty() ? appTitle : doc->GetTitle() + " - " + appTitle);
    }
    if (makeVisible) ShowWindow(SW_SHOW);
    RecalcLayout();
}

void CFrameWnd::RecalcLayout() {
    // Applies a pending layout now instead of on the next pass of the event loop.
    if (QWidget* central = CentralOf(this))
        if (central->layout()) central->layout()->activate();
}

void CFrameWnd::AttachBar(CWnd* bar, DWORD align) {
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(this));
    QWidget* w = WidgetOf(bar);
    if (!mw || !w) return;
    // A bar laid out by its template (a dialog bar) keeps the template's size in the dock.
    if (!w->layout() && w->width() > 0 && w->height() > 0) w->setMinimumSize(w->size());
    auto* dock = new QDockWidget(mw);
    // An empty widget as title bar removes the dock's own caption, so the bar looks fixed to the
    // frame.
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(w);
    // Left is tested before bottom, and any style with neither docks at the top.
    Qt::DockWidgetArea area = align & CBRS_LEFT     ? Qt::LeftDockWidgetArea
                              : align & CBRS_BOTTOM ? Qt::BottomDockWidgetArea
                                                    : Qt::TopDockWidgetArea;
    mw->addDockWidget(area, dock);
}

// Searches the docks made by AttachBar only, so a CToolBar or CStatusBar is not found here. Null
// when no docked bar has the id.
CWnd* CFrameWnd::GetControlBar(UINT nID) const {
    auto* mw = qobject_cast<QMainWindow*>(WidgetOf(this));
    if (!mw) return nullptr;
    for (QDockWidget* dock : mw->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (CWnd* bar = dock->widget() ? WndOf(dock->widget()) : nullptr)
            if ((UINT)bar->GetDlgCtrlID() == nID) return bar;
    return nullptr;
}

void CFrameWnd::ShowControlBar(CWnd* bar, BOOL show, BOOL) {
    QWidget* w = WidgetOf(bar);
    if (!w) return;
    auto* dock = qobject_cast<QDockWidget*>(w->parentWidget());
    // The bar and its dock are switched together; hiding the bar alone would leave an empty dock.
    // A bar that is not in a dock is switched by itself.
    w->setVisible(show != FALSE);
    if (dock) dock->setVisible(show != FALSE);
}

// ---------------------------------------------------------------------------------------------
// CDocument

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument() = default;
// The views outlive the document here, so their pointers are cleared; otherwise ~CView would call
// RemoveView on a deleted document. The template drops it from its list for the same reason.
CDocument::~CDocument() {
    for (CView* v : m_views) v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR title) { m_strTitle = title ? title : ""; }

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    // The flag is cleared after DeleteContents, so that a mark made while emptying the document
    // does not remain.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

// Works on a copy of the list, so an OnUpdate may add or remove views without upsetting the loop.
// It must not delete a view that is still waiting its turn. A null sender updates every view.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

// A position is the view's index plus one, so that null can mean the end: two views give 1, then
// 2, then null. GetNextView must not be called with null, and the list must not change during the
// walk.
POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? nullptr : (POSITION)(intptr_t)1; }
CView* CDocument::GetNextView(POSITION& pos) const {
    size_t i = (size_t)(intptr_t)pos - 1;
    CView* v = m_views[i];
    pos = i + 1 < m_views.size() ? (POSITION)(intptr_t)(i + 2) : nullptr;
    return v;
}
// Adding a view twice keeps a single entry, so UpdateAllViews calls it once.
void CDocument::AddView(CView* view) {
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
    view->m_pDocument = this;
}
void CDocument::RemoveView(CView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    // The pointer is cleared only if it still names this document; the view may have been added to
    // another meanwhile.
    if (view->m_pDocument == this) view->m_pDocument = nullptr;
}

// The document's own handlers come before those of its template.
BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------------------------
// CView

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;
CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
    return nullptr;
}

BOOL CView::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT& rect, CWnd* parent, UINT nID, CCreateContext* context) {
    QWidget* host = CentralOf(parent);
    if (!host) host = WidgetOf(parent);
    if (!host) return FALSE;
    QWidget* w = NewPlainWidget(host);
    w->setProperty("velto.id", (int)nID);
    w->setProperty("velto.kind", (int)CtlKind::Custom);
    w->setProperty("velto.style", (uint)style);
    w->setAutoFillBackground(true);
    Attach(this, w, true);
    // In a frame the central layout decides the view's place and rect is ignored; rect counts only
    // where the host has no layout.
    if (host->layout())
        host->layout()->addWidget(w);
    else
        w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // The view joins the document before WM_CREATE, so its handler can already use GetDocument.
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    CREATESTRUCT cs{context, (int)(rect.bottom - rect.top), (int)(rect.right - rect.left), (int)rect.top,
                    (int)rect.left, (LONG)style, nullptr};
    if (SendMessage(WM_CREATE, 0, (LPARAM)&cs) == -1) {
        // This ends in PostNcDestroy, which deletes the view; after a FALSE from here the caller
        // must not use it.
        DestroyWindow();
        return FALSE;
    }
    OnCreated();
    if (style & WS_VISIBLE) w->show();
    return TRUE;
}

// The first update has no sender and no hint, so a view that overrides only OnUpdate is filled at
// the start as well.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(); }

void CView::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// As with the frame, a view is made with new and goes with its window; its destructor takes it off
// the document's list.
void CView::PostNcDestroy() { delete this; }

// ---------------------------------------------------------------------------------------------
// CListView

IMPLEMENT_DYNAMIC(CListView, CView)

class CListView::CInnerList : public CListCtrl {
public:
    explicit CInnerList(CListView* view) : m_view(view) {}
    // Owner drawing is handed to the view, so a class derived from CListView overrides DrawItem
    // there and needs no list class of its own.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { m_view->DrawItem(dis); }

private:
    CListView* m_view;
};

namespace {
// Where the view is the list, its client area is the list's rows: the frame and scroll bars lie
// outside. A scroll bar coming or going resizes the rows without resizing the view, so the view
// hears of it as a size change of its own.
class ListClientWatch : public QObject {
public:
    ListClientWatch(QObject* parent, CWnd* view) : QObject(parent), m_view(view), m_alive(view->Impl()->alive) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && !m_alive.expired()) {
            const QSize size = static_cast<QResizeEvent*>(e)->size();
            // The width is in the low word and the height in the high word, as in any WM_SIZE. The
            // event still goes on to the list itself.
            m_view->SendMessage(WM_SIZE, 0, MAKELPARAM(size.width(), size.height()));
        }
        return QObject::eventFilter(o, e);
    }

private:
    CWnd* m_view;
    std::weak_ptr<int> m_alive;
};
}  // namespace

// The list object exists from here on, but its window only from OnCreated.
CListView::CListView() : m_pList(new CInnerList(this)) {}
CListView::~CListView() { delete m_pList; }

CListCtrl& CListView::GetListCtrl() const { return *m_pList; }

// Runs after WM_CREATE has been handled, so m_dwListStyle can still be set in that handler, while
// calls that need the list's window must wait until later, for instance OnInitialUpdate.
void CListView::OnCreated() {
    QWidget* w = WidgetOf(this);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList->Create(m_dwListStyle | WS_CHILD | WS_VISIBLE, CRect(), this, (UINT)GetDlgCtrlID());
    // The view is the list: its message map sees the list's mouse, keys and header first.
    m_pList->Impl()->messageTarget = this;
    layout->addWidget(WidgetOf(m_pList));
    if (auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(m_pList)))
        area->viewport()->installEventFilter(new ListClientWatch(area->viewport(), this));
}

// ---------------------------------------------------------------------------------------------
// Document templates

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(nIDResource), m_pDocClass(docClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

// The template owns its documents. Each one's template pointer is cleared before the delete, so
// that ~CDocument does not call RemoveDocument on a template that is itself being destroyed.
CDocTemplate::~CDocTemplate() {
    std::vector<CDocument*> docs = m_docs;
    m_docs.clear();
    for (CDocument* d : docs) {
        d->m_pDocTemplate = nullptr;
        delete d;
    }
}

// Null when there is no document class or its object is not a CDocument. A new document is listed
// at once and from then on belongs to the template.
CDocument* CDocTemplate::CreateNewDocument() {
    auto* doc = m_pDocClass ? dynamic_cast<CDocument*>(m_pDocClass->CreateObject()) : nullptr;
    if (doc) AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd* other) {
    auto* frame = m_pFrameClass ? dynamic_cast<CFrameWnd*>(m_pFrameClass->CreateObject()) : nullptr;
    if (!frame) return nullptr;
    // LoadFrame hands this context to CreateView, which makes the view from it and ties the view
    // to doc.
    CCreateContext ctx;
    ctx.m_pNewViewClass = m_pViewClass;
    ctx.m_pCurrentDoc = doc;
    ctx.m_pNewDocTemplate = this;
    ctx.m_pCurrentFrame = other;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, nullptr, &ctx)) return nullptr;  // deleted itself
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
    frame->InitialUpdateFrame(doc, makeVisible);
}

void CDocTemplate::SetDefaultTitle(CDocument* doc) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) title = Untitled();
    doc->SetTitle(title);
}

// Positions work as in CDocument: index plus one, null at the end, and no change to the list
// during the walk.
POSITION CDocTemplate::GetFirstDocPosition() const { return m_docs.empty() ? nullptr : (POSITION)(intptr_t)1; }
CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const {
    size_t i = (size_t)(intptr_t)pos - 1;
    CDocument* d = m_docs[i];
    pos = i + 1 < m_docs.size() ? (POSITION)(intptr_t)(i + 2) : nullptr;
    return d;
}
void CDocTemplate::AddDocument(CDocument* doc) {
    m_docs.push_back(doc);
    doc->m_pDocTemplate = this;
}
void CDocTemplate::RemoveDocument(CDocument* doc) {
    m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), doc), m_docs.end());
}

// The resource string holds fields separated by newlines, and index counts them from 0. With
// "Editor\nReport\n", index 0 gives "Editor", 1 gives "Report", 2 gives TRUE with an empty text,
// and 3 gives FALSE. Callers therefore test for an empty text as well as for FALSE.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    CString all = AfxLoadString(m_nIDResource);
    text.Empty();
    int start = 0;
    for (int i = 0; i <= (int)index; ++i) {
        int nl = all.Find('\n', start);
        CString field = nl < 0 ? all.Mid(start) : all.Mid(start, nl - start);
        if (i == (int)index) {
            text = field;
            return !all.IsEmpty();
        }
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    return FALSE;
}

CDocument* CDocTemplate::OpenDocumentFile(LPCTSTR, BOOL makeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        // The destructor also takes the document off m_docs.
        delete doc;
        return nullptr;
    }
    // The default title is set before OnNewDocument, so an override can replace it. The views
    // exist by now but get their first update only in InitialUpdateFrame, when the document is
    // ready.
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
        frame->DestroyWindow();
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    // The first frame opened becomes the main window; destroying it ends the program's event loop.
    if (app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible) {
    // With a document already open, the same object is emptied and used again, and its frame and
    // views stay. SaveModified is asked first; if it refuses, null is returned before the title or
    // contents are reset.
    if (!m_docs.empty()) {
        CDocument* doc = m_docs.front();
        if (!doc->SaveModified()) return nullptr;
        SetDefaultTitle(doc);
        doc->OnNewDocument();
        return doc;
    }
    return CDocTemplate::OpenDocumentFile(path, makeVisible);
}
