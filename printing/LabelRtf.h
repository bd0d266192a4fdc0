// The labels as an RTF document (DOC\ATENA.RTF): a table whose cells have the size of the labels,
// one label per cell, row after row, for the word processor to show and print.
#pragma once

#include <vector>

#include "core/String.h"
#include "printing/Label.h"
#include "printing/LabelDraw.h"

struct LabelRtfLayout {
    int columns = 0;       // cells per row
    int cellWidth = 0;     // twips
    int rowHeight = 0;     // twips, exact
    int leftMargin = 0;    // twips, left and right
    int topMargin = 0;     // twips, top and bottom
};
// The layout of a sheet on an A4 page, whatever its paper; all 0 for an unusable sheet.
LabelRtfLayout ComputeLabelRtfLayout(const CLabel& sheet);

// The whole document: empty cells up to the start place, each entry's labels copies times (an
// entry without labels one empty cell per copy), empty cells to the end of the last row.
CString BuildLabelRtf(const CLabel& sheet, const std::vector<LabelEntry>& entries, int copies, int startRow,
                      int startColumn, const LabelDrawOptions& options);
