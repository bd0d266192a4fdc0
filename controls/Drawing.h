// Small drawing pieces shared by the painted controls and lists.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/ImageList.h"

// The lists' row font: "ＭＳ ゴシック", character set 128, height in pixels, half as wide.
void CreateListFont(CFont& font, int height);

// The selected rows of a list with their rectangles, and the rectangle around them all (empty
// when none): the picture a row drag shows.
CRect SelectedRowsBounds(const CListCtrl& list, std::vector<std::pair<int, CRect>>& rows);
// The drag picture of a list: a canvas of size on the window colour, drawn by paint, made into a
// one-image list with mask as its transparent colour. Null when it cannot be made.
CImageList* MakeDragImage(CSize size, COLORREF mask, const std::function<void(CDC& dc)>& paint);
