// Fitting one text into one printed cell: on one line (centred, left or right), shrinking the font
// until it fits, or wrapped under the Japanese line-start rules, shrinking until the lines fit the
// cell's height. GUI-free: the device is reached through a measurer and a draw callback.
#pragma once

#include <functional>

#include "core/PrintPage.h"
#include "core/String.h"

// Draws text with the current font at a logical point (y already negated, as the printouts map it).
typedef std::function<void(int x, int y, const CString& text)> TextDrawFn;

// Smallest size the shrink loops go to (1 pt); a text that does not fit there is drawn there anyway.
const int kMinFitPointSize = 10;

// Each returns the point size it drew at.
int DrawTextCentered(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                     int pointSize);
int DrawTextLeft(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                 int pointSize);
int DrawTextRight(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text,
                  int pointSize);
// With the current font; returns the y below the last line.
int DrawTextWrapped(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, const CString& text);
// The same wrapping without drawing; returns the y below the last line plus 3.
int MeasureTextWrapped(ITextMeasurer& m, int y, int width, const CString& text);
int DrawTextWrappedShrink(ITextMeasurer& m, const TextDrawFn& draw, int x, int y, int width, int height,
                          const CString& text, int pointSize);
// Whether a character may not begin a line (。、 small kana ...).
bool IsLineStartForbidden(const char* ch);
