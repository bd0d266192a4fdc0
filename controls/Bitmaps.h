// The controls' own bitmaps, registered by id for CBitmap::LoadBitmap: 131 and 181 the tree lists'
// small images, 174 the grid's check boxes, 221 the keypad display's glyph rows.
#pragma once

#include "gui/DC.h"

enum {
    IDB_TREE_IMAGES = 131,     // five 16 x 16 images on 0xFFFF00
    IDB_STATE_IMAGES = 174,    // three 16 x 16 images on red: none, an empty box, a ticked box
    IDB_TREECTRL_IMAGES = 181, // eight 16 x 16 images on white: task states 0-4, 5 and 6 the overlays
    IDB_NUMDISP = 221,         // glyph rows at y 3 (plain) and y 27 (active), 18 high
    // The small pictures of the buttons beside fields, 16 x 16 on kButtonPictureMask:
    IDB_DATE_BUTTON = 138,     // a date picker: a calendar
    IDB_POSTAL_BUTTON = 173,   // a postal-code search: the postal mark
    IDB_LIST_BUTTON = 199,     // a list of candidates: a drop-down arrow
    IDB_MEMO_ADD = 3101,       // a new memo line: a plus
    IDB_MEMO_FIND = 3102,      // a memo search: a magnifier
};
// The button face the small pictures stand on, transparent on the button.
const COLORREF kButtonPictureMask = RGB(239, 239, 239);
const COLORREF kTreeImagesMask = 0xFFFF00;
const COLORREF kStateImagesMask = 0x0000FF;
const COLORREF kTreeCtrlImagesMask = 0xFFFFFF;

// Registers the drawings once; safe to call from every constructor that loads one. Push buttons
// of style BS_BITMAP captioned with a mark (kPostalMark "〒", "▼", ">>", "＋", "検索") show their picture.
void RegisterControlBitmaps();
// The empty picture box: a light face with a camera in the middle.
void DrawEmptyPictureBox(CDC& dc, const CRect& r);
// One 16 x 16 tree picture at x, y: 0 open folder, 1 closed folder, 2 sheet, 3 and 4 marked sheets,
// 5 and 6 the overlay marks, 7 a plain sheet.
void DrawTreePicture(CDC& dc, int x, int y, int image);
