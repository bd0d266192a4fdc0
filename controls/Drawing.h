// Small drawing pieces shared by the painted controls and lists.
#pragma once

#include <utility>
#include <vector>

#include "gui/Controls.h"
#include "gui/DC.h"

// The lists' row font: "ＭＳ ゴシック", character set 128, height in pixels, half as wide.
void CreateListFont(CFont& font, int height);

// The selected rows of a list with their rectangles, and the rectangle around them all (empty
// when none): the picture a row drag shows.
CRect SelectedRowsBounds(const CListCtrl& list, std::vector<std::pair<int, CRect>>& rows);
