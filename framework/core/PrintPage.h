// A page being printed, without the GUI: fonts and text extents, text at a point, lines and
// rectangles, the document's pages, and the device's printable area. Printouts that must be tested
// without a printer draw through it; the GUI layer answers it over a CDC, tests with a recording fake.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

// Fonts by face and size (tenths of a point), text extents in logical units: all the text fitting
// of printed cells needs of a device.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // Creates the font and makes it current; the first call after RestoreFont remembers the font
    // that RestoreFont selects again.
    virtual void SelectFont(const char* face, int pointSize) = 0;
    // Selects the remembered font again and deletes the fonts created since.
    virtual void RestoreFont() = 0;
    virtual int TextWidth(const CString& text) = 0;
    virtual int TextHeight(const CString& text) = 0;
    // 2 device pixels in logical units (x).
    virtual int MarginX() = 0;
};

// Mapping modes the printouts use (the values of the GUI layer's MM_ constants).
enum PrintMapMode { kMapLoMetric = 2, kMapLoEnglish = 4 };

class IPrintPage : public ITextMeasurer {
public:
    // Logical units of the mode; y grows upwards, so printouts draw at -y.
    virtual void SetMapMode(int mode) = 0;
    virtual void TextOut(int x, int y, const CString& text) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    // An unfilled frame.
    virtual void Frame(int left, int top, int right, int bottom) = 0;
    // Selects a solid black pen of width 0 until RestorePen.
    virtual void SelectSolidPen() = 0;
    virtual void RestorePen() = 0;
    // The print job; each returns a value > 0 on success.
    virtual int StartDoc(const char* name) = 0;
    virtual int StartPage() = 0;
    virtual int EndPage() = 0;
    virtual int EndDoc() = 0;
    virtual int AbortDoc() = 0;
    // The device: printable area in device pixels, pixels per inch, the printable area's offset
    // from the paper edge in pixels, its size in millimetres.
    virtual int PrintableWidthPixels() = 0;
    virtual int PrintableHeightPixels() = 0;
    virtual int PixelsPerInchX() = 0;
    virtual int PixelsPerInchY() = 0;
    virtual int PhysicalOffsetX() = 0;
    virtual int PhysicalOffsetY() = 0;
    virtual int PrintableWidthMm() = 0;
    virtual int PrintableHeightMm() = 0;

    // The printable area in 0.01 inch (always positive).
    int PrintableWidthLoEnglish() {
        const int dpi = PixelsPerInchX();
        return dpi > 0 ? (int)((LONGLONG)PrintableWidthPixels() * 100 / dpi) : 0;
    }
    int PrintableHeightLoEnglish() {
        const int dpi = PixelsPerInchY();
        return dpi > 0 ? (int)((LONGLONG)PrintableHeightPixels() * 100 / dpi) : 0;
    }
};
