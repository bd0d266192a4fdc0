// Small drawing pieces shared by the painted controls and lists.
#pragma once

#include "gui/DC.h"

// The lists' row font: "ＭＳ ゴシック", character set 128, height in pixels, half as wide.
void CreateListFont(CFont& font, int height);
