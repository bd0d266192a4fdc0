// Small drawing pieces shared by the painted controls and lists.
#pragma once

#include "gui/DC.h"

// The lists' row font: "ＭＳ ゴシック", character set 128, height in pixels, half as wide.
void CreateListFont(CFont& font, int height);
// A 3-D frame: top and left in one colour, bottom and right in the other (sunken: dark, then light).
void DrawFrame3d(CDC& dc, const CRect& rect, COLORREF topLeft, COLORREF bottomRight);
