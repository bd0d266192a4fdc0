#include "controls/TreeDrop.h"

bool RunTreeDrop(ITreeDropList& list, std::vector<UINT> dragged, int& dropRow) {
    auto valid = [&list](long long r) { return r >= 0 && r < list.RowCount(); };
    int target = valid(dropRow) ? dropRow : list.RowCount();
    for (UINT s : dragged)
        if (valid(s) && list.CanMoveItem((int)s, target) > 0) return false;
    // Once the first row went below an expanded folder, the rest follow it in their order.
    bool intoFolder = false;
    for (size_t i = 0; i < dragged.size(); ++i) {
        int s = (int)dragged[i];
        if (!valid(s)) continue;
        list.OnMoveItem(s, target);
        int folder = valid(target) ? list.FolderState(target) : 0;
        if (folder == 1) {
            // Into a collapsed folder: the row leaves the list; later rows move up by one.
            list.DeleteRow(s);
            for (size_t j = i + 1; j < dragged.size(); ++j)
                if ((int)dragged[j] > s && dragged[j] > 0) --dragged[j];
            if (s < target) --target;
            dropRow = target;
            continue;
        }
        if (folder == 2 && i == 0) {
            ++target;
            intoFolder = true;
        }
        list.InsertCopy(s, target);
        int sNow = s >= target ? s + 1 : s;
        list.DeleteRow(sNow);
        for (size_t j = i + 1; j < dragged.size(); ++j) {
            int e = (int)dragged[j];
            if (e > sNow && e < target) {
                if (e > 0) --dragged[j];
            } else if (e >= target && e < sNow) {
                ++dragged[j];
            }
        }
        if (sNow <= target)
            --target;
        else if (intoFolder)
            ++target;
        dropRow = target;
    }
    return true;
}
