/*
 * The arithmetic behind the painted controls covers slider positions, digit glyphs and picture
 * scaling, and draws nothing itself. A day is cut into 96 steps of 15 minutes: SliderStepAt turns
 * a pixel into a step, SliderStepX a step into a pixel. SliderDragTo builds on SliderStepTime and
 * changes only the range it is given.
 */
#include "controls/PaintedLayout.h"

#include <algorithm>

int SliderStepAt(int x, int width) {
    int span = width - 10;
    if (span <= 0) return 0;
    // 480 is 5 x 96, for the 5-pixel left margin: at width 202, x 101 gives (9696 - 480) / 192 =
    // 48, noon.
    int k = (x * 96 - 480) / span;
    return std::clamp(k, 0, 95);
}

int SliderStepOf(__time64_t moment) {
    struct tm tm;
    if (!JapanBreakDown(moment, &tm)) return 0;
    // Rounds up to a quarter: 09:01 gives (541 + 14) / 15 = 37, while 09:00 stays at 36.
    return (tm.tm_hour * 60 + tm.tm_min + 14) / 15;
}

int SliderStepX(int step, int width) { return (width - 12) * step / 96 + 6; }

__time64_t SliderStepTime(__time64_t day, int step) {
    struct tm tm;
    if (!JapanBreakDown(day, &tm)) return day;
    return JapanMakeTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, step / 4, (step % 4) * 15, 0);
}

CString FormatHourMinute(__time64_t moment) {
    struct tm tm{};
    JapanBreakDown(moment, &tm);
    CString s;
    s.Format("%2d:%02d", tm.tm_hour, tm.tm_min);
    return s;
}

bool SliderDragTo(CSliderRange& r, int step) {
    __time64_t t = SliderStepTime(r.endTime, step);
    if (r.movingStart) {
        if (t > r.endTime) {
            r.movingStart = false;
            r.endTime = t;
            return false;
        }
        r.startTime = t;
        return true;
    }
    if (t < r.startTime) {
        r.movingStart = true;
        r.startTime = t;
        return true;
    }
    r.endTime = t;
    return false;
}

CGlyph NumDispGlyph(char c) {
    if (c >= '0' && c <= '9') return {10, 1 + 10 * (c - '0')};
    switch (c) {
        case ',': return {5, 142};
        case '.': return {5, 150};
        case '-': return {10, 121};
        case 'E': return {10, 131};
        case 'H': return {10, 101};
        case 'R': return {10, 111};
        default: return {0, 0};
    }
}

std::vector<int> NumDispGlyphX(const CString& text, int right) {
    std::vector<int> xs((size_t)text.GetLength());
    int x = right;
    // Laid out from the right edge: with right 100, the text 1,5 gets 90 for the 5, 85 for the
    // comma and 75 for the 1.
    for (int i = text.GetLength() - 1; i >= 0; --i) {
        x -= NumDispGlyph(text[i]).width;
        xs[(size_t)i] = x;
    }
    return xs;
}

CSize ScalePictureSize(int w, int h, int boxWidth, int boxHeight) {
    if (w <= 0 || h <= 0 || boxWidth <= 0 || boxHeight <= 0) return CSize(0, 0);
    double s = std::max((double)h / boxHeight, (double)w / boxWidth);
    return CSize((int)(w / s), (int)(h / s));
}

const std::vector<COLORREF>& PickerColors() {
    static const std::vector<COLORREF> colors = {
        0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xCC99FF, 0x663399, 0xFFCC00, 0x00FFFF, 0x00CCFF, 0x9900FF,
        0x3300FF, 0x800080, 0xFF6633, 0xCCCC33, 0x669933, 0x00CC99, 0x0099FF, 0x0066FF, 0x008080, 0x606060,
    };
    return colors;
}
