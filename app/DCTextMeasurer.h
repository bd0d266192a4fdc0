// The text-fitting helpers' device: fonts and text extents of a CDC, in its logical units.
#pragma once

#include <memory>
#include <vector>

#include "common/TextFit.h"
#include "gui/DC.h"

class CDCTextMeasurer : public ITextMeasurer {
public:
    explicit CDCTextMeasurer(CDC& dc) : m_dc(dc) {}
    ~CDCTextMeasurer() override;
    void SelectFont(const char* face, int pointSize) override;
    void RestoreFont() override;
    int TextWidth(const CString& text) override { return m_dc.GetTextExtent(text).cx; }
    int TextHeight(const CString& text) override { return m_dc.GetTextExtent(text).cy; }
    int MarginX() override;
    // Draws with TextOut at the logical point (the helpers pass y already negated for y-up modes).
    TextDrawFn Drawer();

private:
    CDC& m_dc;
    CFont* m_saved = nullptr;
    bool m_remembered = false;
    std::vector<std::unique_ptr<CFont>> m_fonts;
};
