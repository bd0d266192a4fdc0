/*
 * Paints the controls' small pictures with GDI calls instead of loading image files, and registers
 * each painter under a bitmap id. RegisterControlBitmaps ties it together: strips are filled with
 * their mask colour first and then drawn cell by cell, 16 pixels apart, so whatever stays
 * unpainted can be made transparent. DrawTreePicture supplies single images to both tree strips.
 * Pens, brushes and fonts are locals, so each painter selects the old object back before its own
 * is destroyed.
 */
#include "controls/Bitmaps.h"

#include <mutex>

#include "controls/PaintedLayout.h"
#include "gui/Bitmap.h"
#include "gui/Controls.h"

// Paints the shape alone; the background is the caller's. The hex colours are COLORREFs, 0xBBGGRR:
// folder 0x30B0E8 is red E8, green B0, blue 30, an amber.
void DrawTreePicture(CDC& dc, int x, int y, int image) {
    // Sheets are a shade off white so that white can be a mask colour.
    const COLORREF folder = 0x30B0E8, sheet = 0xF8F8F8, line = 0x606060;
    CBrush frame(line);
    if (image == 0 || image == 1) {
        CRect tab(x + 1, y + 3, x + 7, y + 5);
        dc.FillSolidRect(&tab, folder);
        CRect body(x + 1, y + 5, x + 15, y + 14);
        dc.FillSolidRect(&body, folder);
        dc.FrameRect(&body, &frame);
        if (image == 0) {
            // Drawn after the frame, so the lighter front flap covers the frame's lower right part
            // and the folder looks open.
            CRect open(x + 3, y + 8, x + 15, y + 14);
            dc.FillSolidRect(&open, 0x80D8F8);
        }
    } else if (image == 5 || image == 6) {
        // An overlay fills just the lower right 7 x 7 pixels, red for 5 and green for 6, so the
        // image beneath stays visible.
        CRect mark(x + 9, y + 9, x + 16, y + 16);
        dc.FillSolidRect(&mark, image == 5 ? 0x0000F0 : 0x00A000);
    } else {
        CRect page(x + 3, y + 1, x + 13, y + 15);
        dc.FillSolidRect(&page, sheet);
        dc.FrameRect(&page, &frame);
        // Three text lines, at y + 4, y + 7 and y + 10: blue for image 3, orange for 4, grey for
        // the others.
        for (int ly = y + 4; ly < y + 13; ly += 3) {
            CRect l(x + 5, ly, x + 11, ly + 1);
            dc.FillSolidRect(&l, image == 3 ? 0xC08040 : image == 4 ? 0x4080C0 : 0x909090);
        }
    }
}

namespace {
// count must agree with the registered width: 5 images need 80 pixels.
void DrawStrip(CDC& dc, int count, COLORREF mask) {
    dc.FillSolidRect(0, 0, 16 * count, 16, mask);
    for (int i = 0; i < count; ++i) DrawTreePicture(dc, 16 * i, 0, i);
}

// The task states of the to-do trees: 0 no deadline (grey), 1 on schedule (green), 2 little time
// left (amber), 3 late (red), 4 done (a tick); 5 and 6 the waiting and working overlays; 7 a page.
void DrawTaskStateStrip(CDC& dc, COLORREF mask) {
    dc.FillSolidRect(0, 0, 16 * 8, 16, mask);
    static const COLORREF kStateColours[4] = {0xA0A0A0, 0x30A030, 0x20A8F0, 0x2020E0};
    CPen outline(PS_SOLID, 1, 0x404040);
    for (int i = 0; i < 4; ++i) {
        CBrush fill(kStateColours[i]);
        CBrush* oldBrush = dc.SelectObject(&fill);
        CPen* oldPen = dc.SelectObject(&outline);
        dc.Ellipse(16 * i + 3, 3, 16 * i + 13, 13);
        // fill is destroyed at the end of each turn, so it must not still be selected into the DC
        // then.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    CPen tick(PS_SOLID, 2, 0x008000);
    CPen* old = dc.SelectObject(&tick);
    // State 4 occupies the fifth cell, which starts at x = 64.
    dc.MoveTo(64 + 3, 8);
    dc.LineTo(64 + 6, 12);
    dc.LineTo(64 + 13, 3);
    dc.SelectObject(old);
    // Cells 5 to 7 use the tree picture of the same number; 7 has no branch of its own there and
    // comes out as the grey-lined page.
    for (int i = 5; i < 8; ++i) DrawTreePicture(dc, 16 * i, 0, i);
}

void DrawCheckBoxes(CDC& dc) {
    // Cell 0 is left as bare mask, which makes it the "no check box" image; the loop starts at 1.
    dc.FillSolidRect(0, 0, 48, 16, kStateImagesMask);
    for (int i = 1; i <= 2; ++i) {
        CRect box(16 * i + 2, 2, 16 * i + 15, 15);
        dc.FillSolidRect(&box, 0xFFFFFF);
        dc.Draw3dRect(&box, 0x808080, 0xE0E0E0);
    }
    // The tick: two strokes inside the second box.
    CPen pen(PS_SOLID, 2, 0x000000);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(32 + 5, 8);
    dc.LineTo(32 + 7, 11);
    dc.LineTo(32 + 12, 5);
    dc.SelectObject(old);
}

void DrawDisplayGlyphs(CDC& dc) {
    CFont font;
    font.CreateFont(16, 8, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    CFont* oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    const char glyphs[] = "0123456789HR-E,.";
    struct Row {
        int top;
        COLORREF back, text;
    };
    for (Row row : {Row{3, 0x008080, 0x00FFFF}, Row{27, 0x000000, 0x00FF00}}) {
        dc.FillSolidRect(0, row.top, 160, 18, row.back);
        dc.SetTextColor(row.text);
        for (const char* g = glyphs; *g; ++g) {
            // The cell comes from NumDispGlyph, so a glyph's place on this sheet follows the same
            // table as its lookup. A character added to glyphs needs a cell there, within the 160
            // pixels of the sheet.
            CGlyph glyph = NumDispGlyph(*g);
            CRect cell(glyph.srcX, row.top, glyph.srcX + glyph.width, row.top + 18);
            dc.DrawText(CString(*g), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        }
    }
    dc.SelectObject(oldFont);
}
}  // namespace

namespace {

// 〒: two bars and a stem, in the post's red.
void DrawPostalMark(CDC& dc) {
    const COLORREF red = RGB(204, 0, 0);
    dc.FillSolidRect(3, 2, 10, 2, red);
    dc.FillSolidRect(3, 6, 10, 2, red);
    dc.FillSolidRect(7, 6, 2, 8, red);
}

// ▼: a drop-down arrow.
void DrawListArrow(CDC& dc) {
    // Each row is two pixels narrower and starts one further right: row 0 is 9 wide at x = 4, row
    // 4 is 1 wide at x = 8.
    for (int row = 0; row < 5; ++row) dc.FillSolidRect(4 + row, 6 + row, 9 - 2 * row, 1, RGB(46, 52, 54));
}

}  // namespace

void DrawEmptyPictureBox(CDC& dc, const CRect& r) {
    dc.FillSolidRect(&r, RGB(246, 246, 244));
    CBrush edge(RGB(186, 189, 182));
    CRect frame = r;
    dc.FrameRect(&frame, &edge);
    // Centres the 32-pixel picture: in a box 100 wide it starts 34 from the left. A box under 32
    // gives a negative offset, so the picture starts outside it.
    AfxDrawThemePicture(dc, "camera-photo", 32, r.left + (r.Width() - 32) / 2, r.top + (r.Height() - 32) / 2);
}

void RegisterControlBitmaps() {
    static std::once_flag once;
    // A concurrent first call waits here until the registration is complete.
    std::call_once(once, [] {
        const struct {
            UINT id;
            const char* caption;
            const char* picture;  // of the icon theme; null: our own drawing
            void (*draw)(CDC&);
        } buttons[] = {
            {IDB_DATE_BUTTON, ">>", "x-office-calendar", nullptr},
            {IDB_POSTAL_BUTTON, "〒", nullptr, DrawPostalMark},
            {IDB_LIST_BUTTON, "▼", nullptr, DrawListArrow},
            {IDB_MEMO_ADD, "＋", "list-add", nullptr},
            {IDB_MEMO_FIND, "検索", "edit-find", nullptr},
        };
        for (const auto& b : buttons) {
            // Copied into locals and captured by value, because the buttons table is gone once
            // this block ends while the registered painter may run later.
            const char* picture = b.picture;
            void (*draw)(CDC&) = b.draw;
            AfxRegisterBitmap(b.id, 16, 16, [picture, draw](CDC& dc) {
                dc.FillSolidRect(0, 0, 16, 16, kButtonPictureMask);
                if (picture) AfxDrawThemePicture(dc, picture, 16, 0, 0);
                if (draw) draw(dc);
            });
            // Buttons are matched by caption, so the text here must equal the button's caption
            // exactly.
            AfxRegisterButtonPicture(b.caption, b.id, kButtonPictureMask);
        }
        // Each width is 16 times the number of images its painter draws: 5, 3 and 8.
        AfxRegisterBitmap(IDB_TREE_IMAGES, 80, 16, [](CDC& dc) { DrawStrip(dc, 5, kTreeImagesMask); });
        AfxRegisterBitmap(IDB_STATE_IMAGES, 48, 16, DrawCheckBoxes);
        AfxRegisterBitmap(IDB_TREECTRL_IMAGES, 128, 16, [](CDC& dc) { DrawTaskStateStrip(dc, kTreeCtrlImagesMask); });
        AfxRegisterBitmap(IDB_NUMDISP, 160, 48, DrawDisplayGlyphs);
    });
}
