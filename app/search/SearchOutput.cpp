/*
 * Renders the found cases as CSV or as a ruled table on a printer. Both outputs take the chosen
 * items as indexes into kSearchItemNames and get each cell from GetItemText, passing the same
 * CItemTextContext along so that a period confirmed for one case serves the next. The CSV path
 * builds one line per case and streams the lines into a replacement file. The print path collects
 * all texts first, fits the column widths and font to the paper, and only then starts the
 * document.
 */
#include "app/search/SearchOutput.h"

#include <cerrno>

#include "app/DCTextMeasurer.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "gui/DC.h"
#include "model/Cust.h"

namespace {

// Every field in double quotes; a quote inside is doubled.
CString Quoted(const CString& text) {
    // Inner quotes must be doubled before the outer ones are added, or the outer ones would be
    // doubled too: a"b becomes "a""b".
    CString s = text;
    s.Replace("\"", "\"\"");
    return "\"" + s + "\"";
}

}  // namespace

// Each entry of items must be a valid index from 0 to 74. The result is also stored as the
// remembered item choice, so its format must stay readable for CSelectPrintItem::OnInitDialog.
CString SearchCsvHeader(const std::vector<int>& items) {
    CString line;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) line += ",";
        line += Quoted(kSearchItemNames[items[i]]);
    }
    return line;
}

CString SearchCsvLine(const std::vector<int>& items, const CCust& cust, CItemTextContext& context) {
    CString line;
    for (int item : items) {
        CString text;
        // A throw costs only this one field: whatever text holds by then is still written and the
        // loop goes on, so the line keeps its full number of columns.
        try {
            GetItemText(kSearchItemNames[item], text, &cust, context);
        } catch (...) {
            CString msg;
            msg.Format("%sのデータファイルに異常があると思われます。サポート係に相談してください", (const char*)cust.Name);
            AfxMessageBox(msg, MB_OK);
        }
        text.Trim();
        // An empty text still adds two quotes, so line is empty only before the first field and no
        // comma gets lost.
        if (!line.IsEmpty()) line += ",";
        line += Quoted(text);
    }
    return line;
}

CsvWriteResult WriteSearchCsv(const char* path, const std::vector<int>& items, const CCustPtrArray& cases,
                              CItemTextContext& context) {
    // The file is replaced as a whole: a failed write leaves an earlier file of that name as it was.
    bool filling = false;
    // The callback returns 0 or an error number. Reaching it sets filling, which later tells a
    // file that could not be created from one that failed while being written.
    const int err = ReplaceNativeFile(ToNativePath(path), [&](int fd) {
        filling = true;
        auto put = [fd](const CString& line) {
            const CString l = line + "\r\n";
            return WriteAllBytes(fd, l.GetString(), (size_t)l.GetLength());
        };
        // EIO stands in when errno is 0, since returning 0 would report the failed write as a
        // success.
        if (!put(SearchCsvHeader(items))) return errno ? errno : EIO;
        for (int i = 0; i < cases.GetSize(); ++i) {
            if (!cases[i]) continue;
            if (!put(SearchCsvLine(items, *cases[i], context))) return errno ? errno : EIO;
        }
        return 0;
    });
    if (err == 0) return CsvWriteResult::ok;
    return filling ? CsvWriteResult::cannotWrite : CsvWriteResult::cannotCreate;
}

PrintResult PrintSearchResult(CDC& dc, const std::vector<int>& items, const CCustPtrArray& cases,
                              CItemTextContext& context) {
    // Layout in twips, y downwards; the mapping turns it upwards, so drawn y values are negated.
    dc.SetMapMode(MM_TWIPS);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    // There are 1440 twips to the inch: 300 pixels at 600 dpi give 720. The product is formed in
    // 64 bits, and a reported resolution of 0 is divided as 1.
    auto tx = [dpiX](int px) { return (int)((LONGLONG)px * 1440 / (dpiX ? dpiX : 1)); };
    auto ty = [dpiY](int px) { return (int)((LONGLONG)px * 1440 / (dpiY ? dpiY : 1)); };
    const int offX = tx(dc.GetDeviceCaps(PHYSICALOFFSETX)), offY = ty(dc.GetDeviceCaps(PHYSICALOFFSETY));
    const int physW = tx(dc.GetDeviceCaps(PHYSICALWIDTH)), physH = ty(dc.GetDeviceCaps(PHYSICALHEIGHT));
    const int printW = tx(dc.GetDeviceCaps(HORZRES));
    // Margins count from the paper edge, but drawing starts at the printable area, so the offset
    // comes off. With paper 11906 wide, offX 240 and printW 11426, left is 610, right 10816 and
    // available 10206.
    const int top = 850 - offY;
    const int left = std::max(0, 850 - offX);
    const int rightMargin = std::max(850, physW - printW - offX);
    const int right = physW - rightMargin - offX;
    const int available = right - left;
    const int bottomLimit = physH - 1700;

    // Cell texts once: the widths and the rows use the same texts.
    std::vector<std::vector<CString>> rows;
    for (int i = 0; i < cases.GetSize(); ++i) {
        if (!cases[i]) continue;
        std::vector<CString> row;
        for (int item : items) {
            CString text;
            GetItemText(kSearchItemNames[item], text, cases[i], context);
            row.push_back(text);
        }
        rows.push_back(std::move(row));
    }

    CDCTextMeasurer m(dc);
    // Widths are measured at size 100, so the percentage worked out below can serve directly as
    // the reduced size.
    int pointSize = 100;
    m.SelectFont("ＭＳ 明朝", pointSize);
    const size_t n = items.size();
    std::vector<LONGLONG> widths(n, 0);
    LONGLONG sum = 0;
    if (!rows.empty())
        for (size_t k = 0; k < n; ++k) {
            widths[k] = m.TextWidth(kSearchItemNames[items[k]]);
            for (const auto& row : rows) widths[k] = std::max<LONGLONG>(widths[k], m.TextWidth(row[k]));
            sum += widths[k];
        }
    // Spare width is shared equally: 10206 available and 9000 needed by three columns give each
    // 402 more.
    if (n > 0 && sum <= available) {
        const LONGLONG extra = (available - sum) / (LONGLONG)n;
        for (LONGLONG& w : widths) w += extra;
    } else if (n > 0) {
        // Too wide a table shrinks font and columns alike: a sum of 20412 for 10206 gives size 50
        // and halves each width. A scale of 0 is refused here, before any document is started.
        const LONGLONG scale = (LONGLONG)available * 100 / sum;
        if (scale == 0) return PrintResult::tooSmall;
        pointSize = (int)scale;
        m.SelectFont("ＭＳ 明朝", pointSize);
        for (LONGLONG& w : widths) w = w * available / sum;
    }
    std::vector<int> borders{left};
    for (LONGLONG w : widths) borders.push_back(borders.back() + (int)w);
    // Integer division leaves a few twips over; the last column takes them, so its border meets
    // the end of the horizontal lines.
    borders.back() = right - 1;

    const int M = m.TextHeight("あ");
    // A quarter of the text height is left above and below the text: height 200 gives a row of
    // 300.
    const int rowHeight = M + 2 * (M / 4);
    // Width 0 draws a line one pixel wide in any mapping mode.
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    if (dc.StartDoc("Veltora：一覧印刷") <= 0) {
        dc.SelectObject(oldPen);
        return PrintResult::printerError;
    }
    // The drawing helpers select and restore their own font (they take y downwards).
    CDCTextMeasurer drawer(dc);
    auto hline = [&](int y) {
        dc.MoveTo(left, -y);
        dc.LineTo(right - 1, -y);
    };
    // Neighbouring rows share a line, as the bottom of one is the top of the next. Both kinds of
    // row use the final pointSize the widths were fitted to.
    auto drawRow = [&](int y, const std::vector<CString>& texts, bool header) {
        hline(y);
        hline(y + rowHeight);
        for (int x : borders) {
            dc.MoveTo(x, -y);
            dc.LineTo(x, -(y + rowHeight));
        }
        for (size_t k = 0; k < n; ++k) {
            const int width = borders[k + 1] - borders[k];
            if (header)
                DrawTextCentered(drawer, drawer.Drawer(), borders[k], y + M / 4, width, texts[k], pointSize);
            else if (!texts[k].IsEmpty())
                DrawTextLeft(drawer, drawer.Drawer(), borders[k], y + M / 4, width, texts[k], pointSize);
        }
    };
    std::vector<CString> headers;
    for (int item : items) headers.push_back(kSearchItemNames[item]);
    bool ok = true;
    int y = top;
    bool pageOpen = false;
    for (size_t r = 0; r < rows.size() && ok; ++r) {
        // A page is opened only when a row is waiting for it, and starts with the header row
        // again.
        if (!pageOpen) {
            ok = dc.StartPage() > 0;
            pageOpen = true;
            y = top;
            drawRow(y, headers, true);
            y += rowHeight;
        }
        drawRow(y, rows[r], false);
        y += rowHeight;
        // Here y is the top of the next row, which must end by bottomLimit: at 15138 and row
        // height 300 it may start at 14838 at the latest. After the last row the page stays open
        // for the EndPage below the loop.
        if (y > bottomLimit - rowHeight && r + 1 < rows.size()) {
            ok = dc.EndPage() > 0;
            pageOpen = false;
        }
    }
    if (pageOpen && ok) ok = dc.EndPage() > 0;
    if (ok)
        ok = dc.EndDoc() > 0;
    else
        dc.AbortDoc();
    m.RestoreFont();
    // The old pen goes back before pen is destroyed at the end of the function, as a GDI object
    // must not be deleted while selected.
    dc.SelectObject(oldPen);
    return ok ? PrintResult::printed : PrintResult::printerError;
}
