#include "controls/Drawing.h"

void CreateListFont(CFont& font, int height) {
    font.CreateFont(height, height / 2, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
}
