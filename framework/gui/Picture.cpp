#include "gui/Picture.h"

#include <QImage>
#include <QPainter>

#include "gui/GuiPrivate.h"

struct CPictureData {
    QImage image;
};

CPicture::CPicture() : m_data(std::make_unique<CPictureData>()) {}
CPicture::~CPicture() = default;

bool CPicture::Load(const std::vector<BYTE>& bytes) {
    m_data->image = QImage();
    if (bytes.empty()) return false;
    return m_data->image.loadFromData(bytes.data(), (int)bytes.size()) && !m_data->image.isNull();
}

void CPicture::Release() { m_data->image = QImage(); }
bool CPicture::IsEmpty() const { return m_data->image.isNull(); }
int CPicture::Width() const { return m_data->image.width(); }
int CPicture::Height() const { return m_data->image.height(); }

void CPicture::Draw(CDC& dc, const CRect& r) const {
    QPainter* p = gui::PainterOf(&dc);
    if (!p || IsEmpty()) return;
    p->drawImage(QRect(r.left, r.top, r.Width(), r.Height()), m_data->image);
}
