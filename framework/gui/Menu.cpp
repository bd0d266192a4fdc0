// Menu model and its Qt form.
#include "gui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QVariant>

#include <map>

#include "gui/Frame.h"
#include "gui/GuiPrivate.h"
#include "gui/TestHooks.h"

using namespace gui;

// Keeps a menu as a tree in which an item owns its sub-menu, and builds Qt menus from that tree on
// demand. Edits that name an existing entry find it through Locate, by position in this menu or by
// command id at any depth, and then raise the version through Touch. LoadMenu empties the menu and
// lets a builder registered under the id fill it. FillQMenu copies the tree into a QMenu and sends
// chosen commands to a target window, while TrackPopupMenu passes no target and handles the choice
// itself.
CMenu::CMenu() = default;
CMenu::~CMenu() = default;

BOOL CMenu::CreateMenu() {
    m_items.clear();
    Touch();
    return TRUE;
}
BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }
BOOL CMenu::DestroyMenu() { return CreateMenu(); }

static std::map<UINT, AfxMenuBuilder>& MenuBuilders() {
    // Built on first use, so a registration made while other statics are being initialised already
    // finds the map.
    static std::map<UINT, AfxMenuBuilder> builders;
    return builders;
}
bool AfxRegisterMenu(UINT id, AfxMenuBuilder build) {
    // A second registration under the same id replaces the first.
    MenuBuilders()[id] = build;
    return true;
}
BOOL CMenu::LoadMenu(UINT id) {
    auto it = MenuBuilders().find(id);
    // An unknown id leaves the present items untouched; a known one clears them first, so loading
    // twice does not double the entries.
    if (it == MenuBuilders().end()) return FALSE;
    CreateMenu();
    it->second(*this);
    return TRUE;
}

void CMenu::Touch() {
    // Climbs to the root, so a change deep in a sub-menu also shows in the version of the menu bar
    // above it.
    for (CMenu* m = this; m; m = m->m_parentMenu) ++m->m_version;
}

CMenu::Item CMenu::MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    Item item;
    // MF_BYPOSITION says how the caller named the place and is no property of the item, so it is
    // not stored.
    item.flags = flags & ~MF_BYPOSITION;
    item.text = text ? text : "";
    if (flags & MF_POPUP) {
        auto sub = std::make_unique<CMenu>();
        // The new entry takes over the sub-menu's items.
        if (auto* src = reinterpret_cast<CMenu*>(idOrPopup)) {
            sub->m_items = std::move(src->m_items);
            src->m_items.clear();
            // The moved sub-menus still point to the source as their parent; without this, Touch
            // would climb into a menu that may be gone. The new sub-menu's own parent is set by
            // the caller, which knows where the item ends up.
            for (Item& it : sub->m_items)
                if (it.popup) it.popup->m_parentMenu = sub.get();
            src->Touch();
        }
        item.popup = std::move(sub);
    } else {
        item.id = (UINT)idOrPopup;
    }
    return item;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    m_items.push_back(MakeItem(flags, idOrPopup, text));
    if (m_items.back().popup) m_items.back().popup->m_parentMenu = this;
    Touch();
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCTSTR text) {
    CMenu* owner = this;
    int pos = (int)m_items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: with 3 items, position 7 leaves pos at 3.
        if (position < m_items.size()) pos = (int)position;
    } else if (!Locate(position, MF_BYCOMMAND, &owner, &pos)) {
        owner = this, pos = (int)m_items.size();
    }
    auto item = MakeItem(flags, idOrPopup, text);
    owner->m_items.insert(owner->m_items.begin() + pos, std::move(item));
    if (owner->m_items[pos].popup) owner->m_items[pos].popup->m_parentMenu = owner;
    owner->Touch();
    return TRUE;
}

// The returned pointer, like owner and pos, holds only until the items of that menu are next
// inserted or erased. On failure owner and pos are left as they were.
CMenu::Item* CMenu::Locate(UINT idOrPos, UINT flags, CMenu** owner, int* pos) {
    if (flags & MF_BYPOSITION) {
        if (idOrPos >= m_items.size()) return nullptr;
        if (owner) *owner = this;
        if (pos) *pos = (int)idOrPos;
        return &m_items[idOrPos];
    }
    int p = -1;
    CMenu* m = FindCommand(idOrPos, &p);
    if (!m) return nullptr;
    if (owner) *owner = m;
    if (pos) *pos = p;
    return &m->m_items[p];
}

// Searches depth first in item order, so of two entries with the same id the earlier one wins.
// Entries that open a sub-menu never match themselves and can be reached only by position.
CMenu* CMenu::FindCommand(UINT id, int* pos) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        Item& it = m_items[i];
        if (it.popup) {
            // Separators are passed over because their id is usually 0 and would answer a search
            // for 0.
            if (CMenu* m = it.popup->FindCommand(id, pos)) return m;
        } else if (!(it.flags & MF_SEPARATOR) && it.id == id) {
            if (pos) *pos = (int)i;
            return this;
        }
    }
    return nullptr;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    CMenu* owner = nullptr;
    int pos = -1;
    if (!Locate(position, flags, &owner, &pos)) return FALSE;
    // Erasing the item destroys its sub-menu too, so a pointer obtained from GetSubMenu is dead
    // afterwards.
    owner->m_items.erase(owner->m_items.begin() + pos);
    owner->Touch();
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idNew, LPCTSTR text) {
    CMenu* owner = nullptr;
    int pos = -1;
    if (!Locate(position, flags, &owner, &pos)) return FALSE;
    Item& it = owner->m_items[pos];
    // The flags are replaced as a whole: a check mark or greying that the caller does not pass
    // again is lost, whereas a null text keeps the caption.
    it.flags = flags & ~MF_BYPOSITION;
    if (!(flags & MF_POPUP)) it.id = (UINT)idNew;
    if (text) it.text = text;
    owner->Touch();
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT idOrPos, UINT enable) {
    Item* it = Locate(idOrPos, enable & MF_BYPOSITION);
    if (!it) return (UINT)-1;
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so both bits are cleared before the new ones are set. An item with flags
    // 0x0009 (checked, greyed) enabled this way returns 0x0001 and keeps 0x0008.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    Touch();
    return old;
}

UINT CMenu::CheckMenuItem(UINT idOrPos, UINT check) {
    Item* it = Locate(idOrPos, check & MF_BYPOSITION);
    if (!it) return (UINT)-1;
    UINT old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    Touch();
    return old;
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
    Item* it = const_cast<CMenu*>(this)->Locate(idOrPos, flags);
    // The value for a missing item has every bit set, so a caller must compare with it before
    // testing a single flag.
    return it ? it->flags : (UINT)-1;
}

int CMenu::GetMenuItemCount() const { return (int)m_items.size(); }

UINT CMenu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= (int)m_items.size()) return (UINT)-1;
    const Item& it = m_items[pos];
    if (it.popup) return (UINT)-1;
    if (it.flags & MF_SEPARATOR) return 0;
    return it.id;
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const {
    Item* it = const_cast<CMenu*>(this)->Locate(idOrPos, flags);
    // A missing item empties the text and gives 0, just as an empty caption does.
    text = it ? it->text : CString();
    return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= (int)m_items.size()) return nullptr;
    // The item keeps ownership; the result is null for an entry without a sub-menu.
    return m_items[pos].popup.get();
}

namespace gui {

void FillQMenu(QMenu* qmenu, CMenu* menu, CWnd* target) {
    qmenu->clear();
    if (auto* frame = dynamic_cast<CFrameWnd*>(target)) {
        frame->UpdateMenuItems(menu);
        // The status bar shows the prompt of the item under the mouse, the idle text once the menu closes.
        if (!qmenu->property("velto.prompts").isValid()) {
            // Clearing a QMenu leaves its signal connections in place, and a sub-menu is refilled
            // whenever it is about to show; this mark keeps the handlers from piling up.
            qmenu->setProperty("velto.prompts", true);
            std::weak_ptr<int> alive = frame->Impl()->alive;
            QObject::connect(qmenu, &QMenu::hovered, [frame, alive](QAction* a) {
                if (!alive.expired()) frame->SetMessageText(a->menu() ? 0u : a->data().toUInt());
            });
            QObject::connect(qmenu, &QMenu::aboutToHide, [frame, alive] {
                if (!alive.expired()) frame->SetMessageText((UINT)AFX_IDS_IDLEMESSAGE);
            });
        }
    }
    for (const CMenu::Item& it : menu->Items()) {
        if (it.flags & MF_SEPARATOR) {
            qmenu->addSeparator();
        } else if (it.popup) {
            QMenu* sub = qmenu->addMenu(ToQ(it.text));
            CMenu* model = it.popup.get();
            sub->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            // The model is captured as a plain pointer, so after its entry is deleted the parent
            // QMenu must be filled again before this sub-menu can show.
            QObject::connect(sub, &QMenu::aboutToShow, [sub, model, target] { FillQMenu(sub, model, target); });
            FillQMenu(sub, model, target);
        } else {
            QAction* a = qmenu->addAction(ToQ(it.text));
            // The hover prompt and TrackPopupMenu read the command id back from here.
            a->setData(it.id);
            a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
            if (it.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (target) {
                UINT id = it.id;
                std::weak_ptr<int> alive = target->Impl()->alive;
                // The id is copied and the window's life checked because the action may fire after
                // the item has changed or the window has gone.
                QObject::connect(a, &QAction::triggered, [target, alive, id] {
                    if (!alive.expired()) target->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
                });
            }
        }
    }
}

}  // namespace gui

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT) {
    UINT cmd = 0;
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) {
        cmd = hooks->OnPopupMenu(*this);
    } else {
        QMenu qm(WidgetOf(owner));
        // Called here because FillQMenu gets no target below and so skips its own frame update.
        if (auto* frame = dynamic_cast<CFrameWnd*>(owner)) frame->UpdateMenuItems(this);
        // With no target no action sends a command by itself; otherwise a choice would run once
        // from the action and again from the result handled below.
        FillQMenu(&qm, this, nullptr);
        QAction* a = qm.exec(QPoint(x, y));
        // Dismissing the menu gives no action and counts as command 0, so an entry with id 0
        // cannot be told from no choice.
        cmd = a ? a->data().toUInt() : 0;
    }
    if (flags & TPM_RETURNCMD) return (BOOL)cmd;
    // Posted rather than sent, so the command runs from the message queue and not inside this
    // call.
    if (cmd && owner) owner->PostMessage(WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
    return cmd != 0;
}
