// The drop of dragged rows of the tree-list view, over the rows of a list: which rows move where
// and how the remaining indexes follow each move.
#pragma once

#include <vector>

#include "core/AfxTypes.h"

class ITreeDropList {
public:
    virtual ~ITreeDropList() = default;
    virtual int RowCount() const = 0;
    // 0 no folder, 1 collapsed folder, 2 expanded folder.
    virtual int FolderState(int row) const = 0;
    // > 0 refuses the whole drop.
    virtual int CanMoveItem(int source, int target) = 0;
    // Told before the list changes.
    virtual void OnMoveItem(int source, int target) = 0;
    // The row went into a collapsed folder: only its list row goes.
    virtual void DeleteRow(int row) = 0;
    // A copy of row source inserted at target (source is below the new row afterwards when source >= target).
    virtual void InsertCopy(int source, int target) = 0;
};

// Runs a drop. dropRow -1 (or any invalid row) drops at the end of the list. Returns false when
// refused. dropRow is left as the corrected target, as the view keeps it.
bool RunTreeDrop(ITreeDropList& list, std::vector<UINT> draggedRows, int& dropRow);
