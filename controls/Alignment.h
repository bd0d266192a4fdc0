// Alignment codes of the owner-drawn lists: 0 left-top ... 8 right-bottom, others left-top.
#pragma once

#include "core/AfxTypes.h"

// DrawText flags (always single line, no prefix processing, an ellipsis where the text is cut) of a
// code.
UINT AlignmentDrawFlags(int code);
// List column format of a header cell: by the code's horizontal part.
int AlignmentHeaderFormat(int code);
