// The controls' own bitmaps, registered by id for CBitmap::LoadBitmap: 131 and 181 the tree lists'
// small images, 174 the grid's check boxes, 221 the keypad display's glyph rows.
#pragma once

#include "gui/DC.h"

enum {
    IDB_TREE_IMAGES = 131,     // five 16 x 16 images on 0xFFFF00
    IDB_STATE_IMAGES = 174,    // three 16 x 16 images on red: none, an empty box, a ticked box
    IDB_TREECTRL_IMAGES = 181, // eight 16 x 16 images on white, 5 and 6 the overlays
    IDB_NUMDISP = 221,         // glyph rows at y 3 (plain) and y 27 (active), 18 high
};
const COLORREF kTreeImagesMask = 0xFFFF00;
const COLORREF kStateImagesMask = 0x0000FF;
const COLORREF kTreeCtrlImagesMask = 0xFFFFFF;

// Registers the drawings once; safe to call from every constructor that loads one.
void RegisterControlBitmaps();
// One 16 x 16 tree picture at x, y: 0 open folder, 1 closed folder, 2 sheet, 3 and 4 marked sheets,
// 5 and 6 the overlay marks, 7 a plain sheet.
void DrawTreePicture(CDC& dc, int x, int y, int image);
