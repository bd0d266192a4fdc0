// Where a key moves the one current row of a list: the grid and the tree lists move theirs alike.
#pragma once

#include <functional>

#include "core/AfxTypes.h"
#include "core/String.h"

// The row a moving key takes the current row to among count rows (0 … count-1; current -1 when
// there is none yet): up and down one row, Page Up and Page Down page rows, Home and End the first
// and the last. False for any other key. The row equals current where the key stops at an edge.
bool MovedRow(UINT key, int current, int count, int page, int& row);

// The row a typed character takes the current row to: the next row after current, from the top
// again after the last, whose text starts with the character (letters in either case); -1 when
// none does. Non-ASCII characters find nothing.
int TypedRow(char typed, int current, int count, const std::function<CString(int)>& textOf);

// Whether a key down asks for the menu of the current row, as the right button does: the menu key,
// or Shift+F10.
bool IsMenuKey(UINT key);
