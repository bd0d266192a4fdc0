#include "workflows/settlement/ProposalPrint.h"

#include <algorithm>
#include <vector>

#include "common/TextFit.h"

namespace {

const char kProposalPrintFont[] = "ＭＳ 明朝";

// The rows that are printed: every row but the negotiation memo.
std::vector<int> ProposalPrintRows(const CProposalTable& table) {
    std::vector<int> rows;
    for (int r = 0; r < table.rows; ++r)
        if (r != CProposalTable::rowMemo) rows.push_back(r);
    return rows;
}

// Column widths at the current font: the widest cell text plus 3.
std::vector<int> ProposalPrintWidths(IPrintPage& page, const CProposalTable& table, const std::vector<int>& rows) {
    std::vector<int> w((size_t)table.cols, 0);
    for (int r : rows)
        for (int c = 0; c < table.cols; ++c) w[(size_t)c] = std::max(w[(size_t)c], page.TextWidth(table.At(r, c).text) + 3);
    return w;
}

}  // namespace

bool PrintProposalTable(IPrintPage& page, const CCust& cust, const CProposalTable& table) {
    page.SetMapMode(kMapLoEnglish);
    const int pageWidth = page.PrintableWidthLoEnglish(), pageHeight = page.PrintableHeightLoEnglish();
    const std::vector<int> rows = ProposalPrintRows(table);

    // From 10 points down by half a point until the columns fit the width with 10 to spare; the
    // smallest size prints even when it does not fit.
    int size = 100;
    std::vector<int> w;
    int sum = 0;
    for (;;) {
        page.SelectFont(kProposalPrintFont, size);
        w = ProposalPrintWidths(page, table, rows);
        sum = 0;
        for (int x : w) sum += x;
        if (pageWidth >= sum + 10 || size - 5 < kMinFitPointSize) break;
        size -= 5;
    }
    int margin = (pageWidth - sum) / 2;
    if (margin > 60) {
        const int extra = (pageWidth - sum - 120) / 8;
        for (size_t c = 0; c < w.size() && c < 8; ++c) w[c] += extra;
        margin = 60;
    }
    int right = margin;
    for (int x : w) right += x;
    std::vector<int> heights;
    for (int r : rows) {
        int h = 0;
        for (int c = 0; c < table.cols; ++c) h = std::max(h, page.TextHeight(table.At(r, c).text));
        heights.push_back(h + 3);
    }

    const CString title =
        cust.Name + (table.instalment ? "：分割弁済案(全体)" : "：返済計画案(全体)");
    if (page.StartDoc("返済計画") <= 0) {
        page.RestoreFont();
        return false;
    }
    page.SelectSolidPen();
    bool failed = false;
    size_t next = 0;
    do {
        if (page.StartPage() <= 0) {
            failed = true;
            break;
        }
        page.SetMapMode(kMapLoEnglish);
        page.SelectFont(kProposalPrintFont, 120);
        page.TextOut(margin, -100, title);
        page.SelectFont(kProposalPrintFont, size);
        int top = 120;
        bool any = false;
        while (next < rows.size()) {
            const int h = heights[next];
            // A row that would end within an inch of the bottom goes to the next page; one that is
            // taller than a whole page stands alone on its page.
            if (any && top + h > pageHeight - 100) break;
            page.Line(margin, -top, right, -top);
            page.Line(margin, -(top + h), right, -(top + h));
            int x = margin;
            page.Line(x, -top, x, -(top + h));
            for (int c = 0; c < table.cols; ++c) {
                const CString& text = table.At(rows[next], c).text;
                const int tw = page.TextWidth(text);
                if (rows[next] == CProposalTable::rowName || c == CProposalTable::colLabel)
                    page.TextOut(x + (w[(size_t)c] - tw) / 2, -(top + 2), text);
                else
                    page.TextOut(x + w[(size_t)c] - tw - 1, -(top + 2), text);
                x += w[(size_t)c];
                page.Line(x, -top, x, -(top + h));
            }
            top += h;
            ++next;
            any = true;
        }
        if (page.EndPage() <= 0) failed = true;
    } while (!failed && next < rows.size());
    page.RestorePen();
    page.RestoreFont();
    if (failed) {
        page.AbortDoc();
        return false;
    }
    return page.EndDoc() > 0;
}
