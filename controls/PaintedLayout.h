// Geometry and tables of the painted controls: the time slider's quarter-hour steps, the keypad
// display's glyphs, a picture scaled into a box, and the colour chooser's colours.
#pragma once

#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"
#include "core/Time.h"
#include "gui/Wnd.h"

// Time slider of client width W: ruler from x 5 to W - 5, 96 quarter-hour steps.
int SliderStepAt(int x, int width);
// The step of a moment's local time, rounded up to the next quarter hour (96 for times after 23:45).
int SliderStepOf(__time64_t moment);
// Left x of a step on the track.
int SliderStepX(int step, int width);
// The moment of a step on the local date of day (seconds 0).
__time64_t SliderStepTime(__time64_t day, int step);
// "%2d:%02d" of the local time of day.
CString FormatHourMinute(__time64_t moment);

// The range while the mouse drags: which end follows the mouse and the new times.
struct CSliderRange {
    __time64_t startTime = 0;
    __time64_t endTime = 0;
    bool movingStart = false;
};
// Applies a mouse step (on the end time's date); returns true when the start changed, false when the end did.
bool SliderDragTo(CSliderRange& range, int step);

// Keypad display glyphs in bitmap 221: width and source x; width 0 for a character without one.
struct CGlyph {
    int width;
    int srcX;
};
CGlyph NumDispGlyph(char c);
// Left x of each character of text drawn right-aligned with its right end at right.
std::vector<int> NumDispGlyphX(const CString& text, int right);

// A picture of w x h drawn from the top-left of a box, whole and keeping its aspect ratio.
CSize ScalePictureSize(int w, int h, int boxWidth, int boxHeight);

// The colour chooser's 21 colours in item order.
const std::vector<COLORREF>& PickerColors();
