#include "gui/SystemMenu.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <QWindow>

#include <map>
#include <memory>
#include <string_view>

#include "core/CodePage.h"
#include "gui/Dialog.h"
#include "gui/GuiPrivate.h"
#include "gui/LongWork.h"

using namespace gui;

namespace {

std::map<CWnd*, std::unique_ptr<CMenu>>& SystemMenus() {
    static std::map<CWnd*, std::unique_ptr<CMenu>> menus;
    return menus;
}

CString SystemMenuText(std::u8string_view utf8) { return CodePage::FromUtf8(utf8); }

}  // namespace

CMenu* AfxGetSystemMenu(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return nullptr;
    auto& menus = SystemMenus();
    auto found = menus.find(wnd);
    if (found != menus.end()) return found->second.get();
    auto menu = std::make_unique<CMenu>();
    menu->CreatePopupMenu();
    menu->AppendMenu(MF_STRING, SC_MOVE, SystemMenuText(u8"移動(&M)"));
    menu->AppendMenu(MF_STRING, SC_MINIMIZE, SystemMenuText(u8"最小化(&N)"));
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, SC_CLOSE, SystemMenuText(u8"閉じる(&C)"));
    CMenu* result = menu.get();
    menus[wnd] = std::move(menu);
    // The menu lives as long as the window's widget; Alt+Space opens it, as on the desktop the
    // office's windows were made for.
    QObject::connect(w, &QObject::destroyed, [wnd] { SystemMenus().erase(wnd); });
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), w);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [wnd] { AfxTrackSystemMenu(wnd); });
    return result;
}

UINT AfxTrackSystemMenu(CWnd* wnd) {
    CMenu* menu = AfxGetSystemMenu(wnd);
    QWidget* w = WidgetOf(wnd);
    if (!menu || !w) return 0;
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const UINT id = (UINT)menu->TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), wnd);
    if (id) wnd->SendMessage(WM_SYSCOMMAND, id, 0);
    return id;
}

void AfxDefaultSysCommand(CWnd* wnd, UINT id) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    QWidget* top = w->window();
    switch (id & 0xFFF0) {
        case SC_CLOSE:
            if (CLongWork::SystemClose(wnd)) break;
            // A dialog's close presses its Cancel only when it has one to press, and once.
            wnd->SendMessage(WM_CLOSE);
            break;
        case SC_MINIMIZE: top->showMinimized(); break;
        case SC_MAXIMIZE: top->showMaximized(); break;
        case SC_RESTORE: top->showNormal(); break;
        case SC_MOVE:
            if (QWindow* handle = top->windowHandle()) handle->startSystemMove();
            break;
        case SC_SIZE:
            if (QWindow* handle = top->windowHandle()) handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
            break;
        default: break;
    }
}
