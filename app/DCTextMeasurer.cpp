#include "app/DCTextMeasurer.h"

CDCTextMeasurer::~CDCTextMeasurer() {
    if (m_remembered) RestoreFont();
}

void CDCTextMeasurer::SelectFont(const char* face, int pointSize) {
    auto font = std::make_unique<CFont>();
    font->CreatePointFont(pointSize, face, &m_dc);
    CFont* old = m_dc.SelectObject(font.get());
    if (!m_remembered) {
        m_saved = old;
        m_remembered = true;
    }
    m_fonts.push_back(std::move(font));
}

void CDCTextMeasurer::RestoreFont() {
    if (!m_remembered) return;
    m_dc.SelectObject(m_saved);
    m_remembered = false;
    m_saved = nullptr;
    m_fonts.clear();  // no longer selected anywhere
}

int CDCTextMeasurer::MarginX() {
    CSize two(2, 0);
    m_dc.DPtoLP(&two);
    return two.cx;
}

TextDrawFn CDCTextMeasurer::Drawer() {
    return [this](int x, int y, const CString& text) { m_dc.TextOut(x, y, text); };
}
