#include "gui/ClientDC.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "gui/GuiPrivate.h"

struct CClientDCImage {
    QImage image;
};

CClientDC::CClientDC(CWnd* wnd) : m_pWnd(wnd), m_image(std::make_unique<CClientDCImage>()) {
    QWidget* w = gui::WidgetOf(wnd);
    // Qt paints a widget only inside its paint event: this context draws on a canvas of the client's size.
    m_image->image = QImage(w ? std::max(1, w->width()) : 1, w ? std::max(1, w->height()) : 1, QImage::Format_RGB32);
    m_image->image.fill(Qt::white);
    gui::PaintOnImage(this, &m_image->image);
    if (w) {
        if (CFont* f = wnd->GetFont()) SelectObject(f);
        else if (QPainter* p = gui::PainterOf(this)) p->setFont(w->font());
    }
}

CClientDC::~CClientDC() { DeleteDC(); }
