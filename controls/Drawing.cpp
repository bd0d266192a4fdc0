/*
 * Supplies the list font and the drag picture of rows: the bounds of the selected rows give the
 * size, a caller's function paints a bitmap, and that bitmap becomes a masked image list.
 */
#include "controls/Drawing.h"

#include <algorithm>
#include <memory>

void CreateListFont(CFont& font, int height) {
    font.CreateFont(height, height / 2, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
}

CRect SelectedRowsBounds(const CListCtrl& list, std::vector<std::pair<int, CRect>>& rows) {
    CRect bounds;
    rows.clear();
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) {
        CRect r;
        if (!list.GetItemRect(i, &r, LVIR_BOUNDS)) continue;
        rows.push_back({i, r});
        // The first rectangle is taken whole, since merging it with the empty one would stretch
        // the bounds to the origin.
        bounds = bounds.IsRectEmpty() ? r : CRect(std::min(bounds.left, r.left), std::min(bounds.top, r.top),
                                                  std::max(bounds.right, r.right), std::max(bounds.bottom, r.bottom));
    }
    return bounds;
}

CImageList* MakeDragImage(CSize size, COLORREF mask, const std::function<void(CDC& dc)>& paint) {
    CDC mem;
    CBitmap picture;
    if (!mem.CreateCompatibleDC(nullptr, 1, 1) || !picture.CreateCompatibleBitmap(&mem, size.cx, size.cy)) return nullptr;
    CBitmap* old = mem.SelectObject(&picture);
    mem.FillSolidRect(0, 0, size.cx, size.cy, GetSysColor(COLOR_WINDOW));
    paint(mem);
    // The bitmap leaves the device context before Add, which needs it unselected.
    mem.SelectObject(old);
    auto images = std::make_unique<CImageList>();
    if (!images->Create(size.cx, size.cy, ILC_COLOR24 | ILC_MASK, 0, 1) || images->Add(&picture, mask) < 0) return nullptr;
    // The caller owns the list from here.
    return images.release();
}
