/*
 * Owns a tree of rows and converts between its items and the row numbers of a list that shows only
 * expanded branches. The row functions share one depth-first walk, WalkVisible, and differ only in
 * when they stop it.
 */
#include "controls/TreeItem.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CTreeItem, CObject)

CTreeItem::~CTreeItem() {
    for (CTreeItem* c : children) delete c;
}

CTreeItem* CTreeItem::FindByData(const void* key) const {
    for (CTreeItem* c : children) {
        if (c->data == key) return c;
        if (CTreeItem* d = c->FindByData(key)) return d;
    }
    return nullptr;
}

bool CTreeItem::RemoveChild(CTreeItem* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) return false;
    // Only the link from this side goes: child->parent is unchanged, and the caller now has to
    // delete the child.
    children.erase(it);
    return true;
}

namespace {

// Walks the visible rows in order; visit returns true to stop. Returns true when stopped.
template <class F>
bool WalkVisible(const CTreeItemList& items, int& row, F&& visit) {
    for (CTreeItem* it : items) {
        // Visited before row is raised, so a stop leaves row at the number of the item found.
        if (visit(it, row)) return true;
        ++row;
        if (it->expanded && WalkVisible(it->children, row, visit)) return true;
    }
    return false;
}

}  // namespace

int TreeItemRow(const CTreeItemList& top, const CTreeItem* item) {
    int row = 0;
    return WalkVisible(top, row, [item](CTreeItem* it, int) { return it == item; }) ? row : -1;
}

int TreeVisibleRowCount(const CTreeItemList& top) {
    int row = 0;
    WalkVisible(top, row, [](CTreeItem*, int) { return false; });
    return row;
}

CTreeItem* TreeItemAtRow(const CTreeItemList& top, int target) {
    CTreeItem* found = nullptr;
    int row = 0;
    WalkVisible(top, row, [&](CTreeItem* it, int r) {
        if (r != target) return false;
        found = it;
        return true;
    });
    return found;
}

int TreeRowByData(const CTreeItemList& top, const void* key) {
    int row = 0;
    return WalkVisible(top, row, [key](CTreeItem* it, int) { return it->data == key; }) ? row : -1;
}

int TreeLastRowOf(const CTreeItemList& top, const CTreeItem* parent) {
    // An empty tree gives -1, so a new row placed below it becomes row 0.
    if (!parent) return TreeVisibleRowCount(top) - 1;
    int row = TreeItemRow(top, parent);
    if (row < 0) return -1;
    int below = 0;
    if (parent->expanded) below = TreeVisibleRowCount(parent->children);
    // A parent at row 3 with two visible descendants gives 5, so its new child goes to row 6.
    return row + below;
}
