// The spreadsheet form of the table model: the table goes into the worksheet at the keyword's cell.
#include "documents/engine/ReplaceDoc.h"
#include "documents/engine/TableItem.h"
#include "documents/engine/XlSheetModel.h"
#include "core/MessageBox.h"

#include <algorithm>

namespace {

bool Thick(int code) { return code == 2 || code == 4 || code == 17; }

// The anchor takes the texts of the cells it absorbs and some of their formatting.
void Absorb(CCellItem& anchor, CCellItem& cell, bool fromBelow) {
    // Text is joined in call order, while the formatting is overwritten each time, so the cell
    // absorbed last decides alignment, font size and right edge.
    anchor.text += cell.text;
    cell.text.Empty();
    cell.absorbed = 1;
    anchor.align = cell.align;
    anchor.fontSize = cell.fontSize;
    anchor.charScale = cell.charScale;
    anchor.right = cell.right;
    // Cells to the right in the anchor's own row leave its bottom edge alone.
    if (fromBelow) anchor.bottom = cell.bottom;
}

}  // namespace

// Gets a model of the sheet parts, kept or freshly parsed, and fills it row by row. That order
// matters: an anchor is met before the cells it absorbs, so these already carry the absorbed flag
// when their turn comes. The result stays in m_model until FlushXlsx turns it into text.
void CTableItem::WriteXlsxCells() {
    if (!m_engine || rows <= 0 || columns <= 0) return;
    int slot = 0, kwRow = 0, kwCol = 0;
    const CString keyword = m_engine->GetCurrentKeyword();
    if (!keyword.IsEmpty() && keyword == m_lastKeyword && m_lastSlot >= 0) {
        // A further page of the same table: the keyword's cell holds the first page by now.
        slot = m_lastSlot;
        kwRow = m_nextRow;
        kwCol = m_lastColumn;
    } else if (!m_engine->FindKeywordCell(slot, kwRow, kwCol)) {
        return;
    }
    // Styles are required, shared strings optional. The return below comes before the page
    // position is updated, so that stays as it was.
    int st = m_engine->FindMember("xl/styles.xml");
    int ss = m_engine->FindMember("xl/sharedStrings.xml");
    if (st < 0) {
        AfxMessageBox("XLSXファイルには\"xl/styles.xml\"がありません");
        return;
    }
    const CTableOptions& opt = m_engine->m_script.tableOptions;
    // A further page whose parts nobody touched since the last one goes on with that page's model:
    // parsing the worksheet again for every page made a long table quadratic in its pages.
    const bool unchanged = m_keptModel && slot == m_lastSlot && slot == worksheetSlot &&
                           m_engine->m_sheets[slot] == worksheet && m_engine->m_memberContents[(size_t)st] == styles.str() &&
                           (ss >= 0 ? m_engine->m_memberContents[(size_t)ss] == sharedStrings.str() : sharedStrings.IsEmpty());
    if (unchanged && keyword == m_lastKeyword) {
        m_model = std::move(m_keptModel);
    } else {
        m_keptModel.reset();
        m_model = std::make_unique<CXlSheetModel>();
        CXlSheetModel& m = *m_model;
        m.minchoFont = m_engine->m_minchoFont;
        m.gothicFont = m_engine->m_gothicFont;
        m.noBorders = opt.noBorders != 0;
        styles = CString(m_engine->m_memberContents[(size_t)st]);
        m.ParseStyles(styles);
        sharedStrings = ss >= 0 ? CString(m_engine->m_memberContents[(size_t)ss]) : CString();
        m.ParseSharedStrings(sharedStrings);
        worksheet = m_engine->m_sheets[slot];
        m.ParseSheet(worksheet);
        worksheetSlot = slot;
    }
    CXlSheetModel& m = *m_model;

    if (!opt.keepWidths) {
        for (int i = 0; i < columns && i < (int)columnEdges.size(); ++i) {
            // The edges are running totals, so a width is the difference of two. Edges 1200 and
            // 3000 make the second column 1800 wide, and 1800 / 120 + 0.625 gives 15.625; the
            // integer division drops any remainder.
            long width = i == 0 ? (long)columnEdges[0] : (long)columnEdges[(size_t)i] - (long)columnEdges[(size_t)i - 1];
            long w = width / 120;
            m.SetColumnWidth((double)w + 0.625, kwCol + i);
        }
    }
    int lastRow = rows - opt.bottom, lastCol = columns - opt.right;
    m_lastKeyword = keyword;
    m_lastSlot = slot;
    m_lastColumn = kwCol;
    // Ten rows with top 1 and bottom 2 write rows 1 to 7, so the next page starts 7 rows below
    // kwRow.
    m_nextRow = kwRow + std::max(0, lastRow - opt.top);
    for (int r = opt.top; r < lastRow; ++r) {
        bool thickTop = false, thickBottom = false;
        for (int c = opt.left; c < lastCol; ++c) {
            int sheetRow = kwRow + r - opt.top, sheetCol = kwCol + c - opt.left;
            CCellItem& cell = *GetCell(c, r);
            if ((cell.hidden || cell.mergeStart) && !cell.absorbed) {
                int endCol = c, endRow = r;
                // A hidden cell is joined to its right neighbour. With columns 0 and 1 hidden and
                // 2 not, a run from 0 absorbs 1 and 2 and returns 2.
                auto runRight = [&](int row, int from) {
                    int last = from;
                    for (int k = from + 1; k < columns; ++k) {
                        CCellItem& next = *GetCell(k, row);
                        CCellItem& prev = *GetCell(k - 1, row);
                        if (!prev.hidden) break;
                        Absorb(cell, next, row != r);
                        last = k;
                    }
                    return last;
                };
                if (cell.hidden) endCol = runRight(r, c);
                if (cell.mergeStart) {
                    for (int k = r + 1; k < rows && GetCell(c, k)->mergeWithAbove; ++k) {
                        CCellItem& below = *GetCell(c, k);
                        Absorb(cell, below, true);
                        endRow = k;
                        if (below.hidden) endCol = std::max(endCol, runRight(k, c));
                    }
                }
                // A lone cell gets no merge entry. With kwRow 4, kwCol 2 and nothing trimmed,
                // columns 0 to 1 of rows 1 to 2 become sheet rows 5 to 6, columns 2 to 3.
                if (endCol > c || endRow > r)
                    m.merges.push_back({sheetRow, sheetCol, kwRow + endRow - opt.top, kwCol + std::min(endCol, lastCol - 1) - opt.left});
            }
            if (cell.absorbed) {
                int h = -1;
                // Searches backwards through the row-by-row grid for the nearest cell that was not
                // absorbed and passes on its alignment, or -1 if there is none.
                for (int k = r * columns + c - 1; k >= 0; --k) {
                    const CCellItem& prev = *cells[(size_t)k];
                    if (!prev.absorbed) {
                        h = prev.align;
                        break;
                    }
                }
                m.SetCell(sheetCol, sheetRow, cell, h, cell.valign);
            } else {
                m.SetCell(sheetCol, sheetRow, cell, -1, -1);
            }
            if (Thick(cell.top)) thickTop = true;
            if (Thick(cell.bottom)) thickBottom = true;
            CXlRow& row = m.RowAt(sheetRow);
            // The sign is dropped, so -300 and 300 both give 15.0; zero keeps the height the row
            // has.
            if (rowHeights[(size_t)r] != 0) {
                row.height = (rowHeights[(size_t)r] < 0 ? -rowHeights[(size_t)r] : rowHeights[(size_t)r]) / 20.0;
                row.customHeight = true;
            }
            // The flags on the rows keep the 0.75 from being added again for every further cell. A
            // row above without a height starts from the default: 13.5 becomes 14.25.
            if (thickTop && !row.thickTop) {
                row.thickTop = true;
                if (sheetRow > 0) {
                    CXlRow& above = m.RowAt(sheetRow - 1);
                    if (!above.thickBot) {
                        above.thickBot = true;
                        above.height = (above.height > 0 ? above.height : m.defaultRowHeight) + 0.75;
                    }
                }
            }
            if (thickBottom) {
                // If RowAt has to add a row to the vector, earlier references into it dangle, so
                // the row is fetched anew.
                CXlRow& again = m.RowAt(sheetRow);
                if (!again.thickBot) again.thickBot = true;
                CXlRow& below = m.RowAt(sheetRow + 1);
                if (!below.thickTop) {
                    below.thickTop = true;
                    below.height = (below.height > 0 ? below.height : m.defaultRowHeight) + 0.75;
                }
            }
        }
    }
}

// With m_lastSlot at -1 the next write looks for the keyword's cell again, and without a kept
// model it parses the parts anew.
void CTableItem::ResetPages() {
    m_lastKeyword.Empty();
    m_lastSlot = -1;
    m_nextRow = 0;
    m_lastColumn = 0;
    m_keptModel.reset();
}

// Moving m_model out makes a second call without new cells do nothing. Spans are updated first
// because WriteSheet is const and cannot do it.
void CTableItem::FlushXlsx() {
    if (outputKind != 2 || !m_model) return;
    m_model->WriteSharedStrings(sharedStrings);
    m_model->WriteStyles(styles);
    m_model->UpdateRowSpans();
    m_model->WriteSheet(worksheet);
    m_keptModel = std::move(m_model);
    // The next page of the same table reads the parts as this one left them.
    if (m_engine && worksheetSlot >= 0 && worksheetSlot < CReplaceDoc::kSheetSlots) {
        int ss = m_engine->FindMember("xl/sharedStrings.xml"), st = m_engine->FindMember("xl/styles.xml");
        if (ss >= 0) m_engine->m_memberContents[(size_t)ss] = sharedStrings.str();
        if (st >= 0) m_engine->m_memberContents[(size_t)st] = styles.str();
        m_engine->m_sheets[worksheetSlot] = worksheet;
    }
}
