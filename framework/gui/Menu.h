// Menus: a tree of items (caption, command id, flags, sub-menus) kept without Qt; the layer
// turns it into a menu bar or a pop-up when shown, so a handler may change it just before.
#pragma once

#include <memory>
#include <vector>

#include "gui/Wnd.h"

#define MF_BYCOMMAND 0x0000u
#define MF_BYPOSITION 0x0400u
#define MF_STRING 0x0000u
#define MF_ENABLED 0x0000u
#define MF_GRAYED 0x0001u
#define MF_DISABLED 0x0002u
#define MF_UNCHECKED 0x0000u
#define MF_CHECKED 0x0008u
#define MF_POPUP 0x0010u
#define MF_SEPARATOR 0x0800u
#define TPM_LEFTALIGN 0x0000u
#define TPM_RIGHTBUTTON 0x0002u
#define TPM_NONOTIFY 0x0080u
#define TPM_RETURNCMD 0x0100u

class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The menu registered under id (AfxRegisterMenu), as a menu resource.
    BOOL LoadMenu(UINT id);
    BOOL DestroyMenu();
    // With MF_POPUP, idOrPopup is a CMenu* whose items are moved into the new sub-menu.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCTSTR text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags) { return DeleteMenu(position, flags); }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idNew = 0, LPCTSTR text = nullptr);
    UINT EnableMenuItem(UINT idOrPos, UINT enable);
    UINT CheckMenuItem(UINT idOrPos, UINT check);
    UINT GetMenuState(UINT idOrPos, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int pos) const;  // 0 for a separator, -1 for a sub-menu
    int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int pos) const;
    // Shows the menu at screen point (x, y). With TPM_RETURNCMD returns the chosen command (0 when
    // none); otherwise sends the chosen command to owner and returns TRUE when one was chosen.
    // Under the UI test driver the driver picks the command.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT = nullptr);
    HMENU GetSafeHmenu() const { return (HMENU)this; }
    BOOL IsEmpty() const { return m_items.empty(); }

    struct Item {
        CString text;
        UINT id = 0;
        UINT flags = 0;
        std::unique_ptr<CMenu> popup;
    };
    const std::vector<Item>& Items() const { return m_items; }
    // Finds the menu holding command id at any depth, with its position there.
    CMenu* FindCommand(UINT id, int* pos);
    // Bumped on every change, so a shown menu knows when to rebuild.
    unsigned Version() const { return m_version; }

private:
    static Item MakeItem(UINT flags, UINT_PTR idOrPopup, LPCTSTR text);
    Item* Locate(UINT idOrPos, UINT flags, CMenu** owner = nullptr, int* pos = nullptr);
    std::vector<Item> m_items;
    unsigned m_version = 0;
    CMenu* m_parentMenu = nullptr;
    void Touch();
};

// A menu bar or pop-up described in code, found by id (a menu resource).
typedef void (*AfxMenuBuilder)(CMenu& menu);
bool AfxRegisterMenu(UINT id, AfxMenuBuilder build);
