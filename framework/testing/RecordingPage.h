// A page of fixed metrics that records what is drawn on it, for printouts tested without a printer.
// At 100 pixels per inch one pixel is one unit of 0.01 inch. A single-byte character is
// size / 20 units wide, a double-byte one size / 10 (size in tenths of a point); every text is
// size * 14 / 100 units high (10 pt: 5, 10 and 14 units).
#pragma once

#include <string>
#include <vector>

#include "core/PrintPage.h"

class CRecordingPage : public IPrintPage {
public:
    struct Text {
        int page, x, y, size;
        CString text;
    };
    struct Line {
        int page, x1, y1, x2, y2;
    };
    CRecordingPage(int printableWidth = 800, int printableHeight = 1130) : width(printableWidth), height(printableHeight) {}

    // What the device says.
    int width, height;
    int offsetX = 0, offsetY = 0;
    // EndPage answers this from the page with this number (1-based) on; 0 never fails.
    int failEndPageFrom = 0;

    // What was done.
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<std::string> events;  // "StartDoc name", "StartPage", "EndPage", "EndDoc", "AbortDoc"
    int pages = 0;
    int currentSize = 100;
    int mapMode = 0;

    std::vector<Text> TextsOnPage(int page) const {
        std::vector<Text> out;
        for (const Text& t : texts)
            if (t.page == page) out.push_back(t);
        return out;
    }
    bool HasText(const char* text) const {
        for (const Text& t : texts)
            if (t.text == text) return true;
        return false;
    }
    const Text* FindText(const char* text) const {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }

    void SelectFont(const char*, int pointSize) override {
        if (m_saved < 0) m_saved = currentSize;
        currentSize = pointSize;
    }
    void RestoreFont() override {
        if (m_saved >= 0) currentSize = m_saved;
        m_saved = -1;
    }
    int TextWidth(const CString& text) override {
        int w = 0;
        for (const char* p = text.GetString(); *p;) {
            const unsigned char c = (unsigned char)*p;
            const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
            if (lead && p[1]) {
                w += currentSize / 10;
                p += 2;
            } else {
                w += currentSize / 20;
                ++p;
            }
        }
        return w;
    }
    int TextHeight(const CString&) override { return currentSize * 14 / 100; }
    int MarginX() override { return 2; }

    void SetMapMode(int mode) override { mapMode = mode; }
    void TextOut(int x, int y, const CString& text) override { texts.push_back({pages, x, y, currentSize, text}); }
    void Line(int x1, int y1, int x2, int y2) override { lines.push_back({pages, x1, y1, x2, y2}); }
    void Frame(int l, int t, int r, int b) override {
        Line(l, t, r, t);
        Line(r, t, r, b);
        Line(r, b, l, b);
        Line(l, b, l, t);
    }
    void SelectSolidPen() override {}
    void RestorePen() override {}
    int StartDoc(const char* name) override {
        events.push_back(std::string("StartDoc ") + name);
        return 1;
    }
    int StartPage() override {
        ++pages;
        mapMode = 0;  // a new page resets the mapping, as a printer does
        events.push_back("StartPage");
        return 1;
    }
    int EndPage() override {
        events.push_back("EndPage");
        return failEndPageFrom > 0 && pages >= failEndPageFrom ? -1 : 1;
    }
    int EndDoc() override {
        events.push_back("EndDoc");
        return 1;
    }
    int AbortDoc() override {
        events.push_back("AbortDoc");
        return 1;
    }
    int PrintableWidthPixels() override { return width; }
    int PrintableHeightPixels() override { return height; }
    int PixelsPerInchX() override { return 100; }
    int PixelsPerInchY() override { return 100; }
    int PhysicalOffsetX() override { return offsetX; }
    int PhysicalOffsetY() override { return offsetY; }
    int PrintableWidthMm() override { return (int)(width * 254LL / 1000); }
    int PrintableHeightMm() override { return (int)(height * 254LL / 1000); }

private:
    int m_saved = -1;
};
