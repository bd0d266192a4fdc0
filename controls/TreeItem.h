// One row of the tree lists and the mapping between a tree of rows and the rows of a list that
// shows only expanded branches.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/Object.h"
#include "core/String.h"

const int kTreeColumns = 15;

class CTreeItem : public CObject {
    DECLARE_DYNCREATE(CTreeItem)
public:
    CTreeItem() = default;
    CTreeItem(const CTreeItem&) = delete;
    CTreeItem& operator=(const CTreeItem&) = delete;
    // Owns its children: deleting an item deletes its subtree.
    ~CTreeItem() override;

    // Depth-first search of all descendants (expanded or not) for data.
    CTreeItem* FindByData(const void* key) const;
    bool IsFolder() const { return (icon & 0xFF) == 0; }
    // Removes child from the children without deleting it; false when it is no child.
    bool RemoveChild(CTreeItem* child);

    std::vector<CTreeItem*> children;
    CTreeItem* parent = nullptr;
    int icon = 0;
    int expanded = 0;
    int hasChildren = 0;
    int level = 0;
    CString texts[kTreeColumns];
    BYTE formats[kTreeColumns] = {};
    int values[kTreeColumns] = {};
    COLORREF backColor = 0xFFFFFF;
    void* record = nullptr;
    void* data = nullptr;
    // Each column's text width in its list's font, with the text it was measured for: a list fits
    // its columns again and again, and a text changed in any way is measured anew.
    mutable CString measuredTexts[kTreeColumns];
    mutable int measuredWidths[kTreeColumns] = {};
};

typedef std::vector<CTreeItem*> CTreeItemList;

// Row of item counted in display order through expanded branches; -1 when it lies in a collapsed
// branch or is not in the tree.
int TreeItemRow(const CTreeItemList& top, const CTreeItem* item);
// Number of rows shown (expanded branches only).
int TreeVisibleRowCount(const CTreeItemList& top);
// The item shown at row, null when none.
CTreeItem* TreeItemAtRow(const CTreeItemList& top, int row);
// Row of the first visible item whose data is key, -1 when none.
int TreeRowByData(const CTreeItemList& top, const void* key);
// The row below which a new child of parent appears (its last visible descendant's row), -1 when
// parent is hidden; for a top-level item (parent null) the row count minus one.
int TreeLastRowOf(const CTreeItemList& top, const CTreeItem* parent);
