#include "controls/Alignment.h"

#include "gui/Controls.h"
#include "gui/DC.h"

UINT AlignmentDrawFlags(int code) {
    if (code < 0 || code > 8) code = 0;
    static const UINT kHorizontal[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    static const UINT kVertical[3] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    // A text wider than its cell ends in an ellipsis: cut at either side it would read as another
    // text (a right-aligned amount cut on its left loses its sign).
    return kHorizontal[code / 3] | kVertical[code % 3] | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
}

int AlignmentHeaderFormat(int code) {
    if (code < 0 || code > 8) return LVCFMT_LEFT;
    static const int kFormats[3] = {LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_RIGHT};
    return kFormats[code / 3];
}
