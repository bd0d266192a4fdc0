/*
 * Plain index arithmetic turns a key or a typed character into a new current row; nothing is
 * selected or scrolled here, so the calling list acts on the result.
 */
#include "controls/ListKeys.h"

#include <algorithm>

#include "gui/WinApp.h"
#include "gui/Wnd.h"

bool MovedRow(UINT key, int current, int count, int page, int& row) {
    const int last = count - 1;
    page = std::max(1, page);
    switch (key) {
        // The min brings a current row beyond the end back into range: with count 5 and current 9,
        // Up gives 4.
        case VK_UP: row = current > 0 ? std::min(current - 1, last) : current; break;
        case VK_DOWN: row = current < last ? current + 1 : current; break;
        case VK_PRIOR: row = current < 0 ? current : std::max(0, std::min(current, last) - page); break;
        case VK_NEXT: row = current < last ? std::min(last, std::max(0, current + page)) : current; break;
        case VK_HOME: row = count > 0 ? 0 : current; break;
        case VK_END: row = count > 0 ? last : current; break;
        default: return false;
    }
    return true;
}

namespace {
char Folded(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }
}  // namespace

int TypedRow(char typed, int current, int count, const std::function<CString(int)>& textOf) {
    if ((unsigned char)typed < 0x20 || (unsigned char)typed >= 0x80 || count <= 0) return -1;
    const int from = current < 0 || current >= count ? -1 : current;
    // The current row itself is tried last: with count 3 and current 1 the order is 2, 0, 1.
    for (int step = 1; step <= count; ++step) {
        const int row = (from + step) % count;
        const CString text = textOf(row);
        if (!text.IsEmpty() && Folded(text[0]) == Folded(typed)) return row;
    }
    return -1;
}

bool IsMenuKey(UINT key) { return key == VK_APPS || (key == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)); }
