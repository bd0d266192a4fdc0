#include "gui/PrintPageDC.h"

CDCPrintPage::~CDCPrintPage() {
    if (m_remembered) RestoreFont();
    if (m_penSelected) RestorePen();
}

void CDCPrintPage::SelectFont(const char* face, int pointSize) {
    auto font = std::make_unique<CFont>();
    font->CreatePointFont(pointSize, face, &m_dc);
    CFont* old = m_dc.SelectObject(font.get());
    if (!m_remembered) {
        m_saved = old;
        m_remembered = true;
    }
    m_fonts.push_back(std::move(font));
}

void CDCPrintPage::RestoreFont() {
    if (!m_remembered) return;
    m_dc.SelectObject(m_saved);
    m_remembered = false;
    m_saved = nullptr;
    m_fonts.clear();  // no longer selected anywhere
}

int CDCPrintPage::MarginX() {
    CSize two(2, 0);
    m_dc.DPtoLP(&two);
    return two.cx;
}

std::function<void(int, int, const CString&)> CDCPrintPage::Drawer() {
    return [this](int x, int y, const CString& text) { m_dc.TextOut(x, y, text); };
}

void CDCPrintPage::Line(int x1, int y1, int x2, int y2) {
    m_dc.MoveTo(x1, y1);
    m_dc.LineTo(x2, y2);
}

void CDCPrintPage::Frame(int left, int top, int right, int bottom) {
    Line(left, top, right, top);
    Line(right, top, right, bottom);
    Line(right, bottom, left, bottom);
    Line(left, bottom, left, top);
}

void CDCPrintPage::SelectSolidPen() {
    CPen* old = m_dc.SelectObject(&m_pen);
    if (!m_penSelected) m_oldPen = old;
    m_penSelected = true;
}

void CDCPrintPage::RestorePen() {
    if (!m_penSelected) return;
    m_dc.SelectObject(m_oldPen);
    m_penSelected = false;
}
