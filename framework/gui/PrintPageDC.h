// The page interface of printouts (core/PrintPage.h) over a device context: a printer's, or a canvas
// for measuring. It creates and owns the fonts it selects and gives the context its earlier font back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/PrintPage.h"
#include "gui/DC.h"

class CDCPrintPage : public IPrintPage {
public:
    explicit CDCPrintPage(CDC& dc) : m_dc(dc) {}
    ~CDCPrintPage() override;
    CDCPrintPage(const CDCPrintPage&) = delete;
    CDCPrintPage& operator=(const CDCPrintPage&) = delete;
    CDC& DC() { return m_dc; }

    void SelectFont(const char* face, int pointSize) override;
    void RestoreFont() override;
    int TextWidth(const CString& text) override { return m_dc.GetTextExtent(text).cx; }
    int TextHeight(const CString& text) override { return m_dc.GetTextExtent(text).cy; }
    int MarginX() override;
    // Draws with TextOut at the logical point (the fitting helpers pass y already negated).
    std::function<void(int, int, const CString&)> Drawer();

    void SetMapMode(int mode) override { m_dc.SetMapMode(mode); }
    void TextOut(int x, int y, const CString& text) override { m_dc.TextOut(x, y, text); }
    void Line(int x1, int y1, int x2, int y2) override;
    void Frame(int left, int top, int right, int bottom) override;
    void SelectSolidPen() override;
    void RestorePen() override;
    int StartDoc(const char* name) override { return m_dc.StartDoc(name); }
    int StartPage() override { return m_dc.StartPage(); }
    int EndPage() override { return m_dc.EndPage(); }
    int EndDoc() override { return m_dc.EndDoc(); }
    int AbortDoc() override { return m_dc.AbortDoc(); }
    int PrintableWidthPixels() override { return m_dc.GetDeviceCaps(HORZRES); }
    int PrintableHeightPixels() override { return m_dc.GetDeviceCaps(VERTRES); }
    int PixelsPerInchX() override { return m_dc.GetDeviceCaps(LOGPIXELSX); }
    int PixelsPerInchY() override { return m_dc.GetDeviceCaps(LOGPIXELSY); }
    int PhysicalOffsetX() override { return m_dc.GetDeviceCaps(PHYSICALOFFSETX); }
    int PhysicalOffsetY() override { return m_dc.GetDeviceCaps(PHYSICALOFFSETY); }
    int PrintableWidthMm() override { return m_dc.GetDeviceCaps(HORZSIZE); }
    int PrintableHeightMm() override { return m_dc.GetDeviceCaps(VERTSIZE); }

private:
    CDC& m_dc;
    CFont* m_saved = nullptr;
    bool m_remembered = false;
    std::vector<std::unique_ptr<CFont>> m_fonts;
    CPen m_pen{PS_SOLID, 0, 0};
    CPen* m_oldPen = nullptr;
    bool m_penSelected = false;
};
