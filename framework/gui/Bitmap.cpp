// CBitmap over a QImage and the registry of drawn bitmaps.
#include "gui/Bitmap.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <mutex>

#include "gui/GuiPrivate.h"

struct CBitmapData {
    QImage image;
};

namespace {
struct Drawing {
    int width, height;
    std::function<void(CDC&)> paint;
};
std::map<UINT, Drawing>& Registry() {
    static std::map<UINT, Drawing> drawings;
    return drawings;
}
std::mutex& RegistryLock() {
    static std::mutex m;
    return m;
}
}  // namespace

void AfxRegisterBitmap(UINT id, int width, int height, std::function<void(CDC& dc)> paint) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    Registry()[id] = Drawing{std::max(1, width), std::max(1, height), std::move(paint)};
}

BOOL AfxIsBitmapRegistered(UINT id) {
    std::lock_guard<std::mutex> lock(RegistryLock());
    return Registry().count(id) != 0;
}

QImage* gui::BitmapImage(CBitmap* bitmap) {
    if (!bitmap || !bitmap->IsCreated()) return nullptr;
    return &bitmap->Data()->image;
}

CBitmap::CBitmap() : m_data(std::make_unique<CBitmapData>()) {}
CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT id) {
    Drawing drawing;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        auto it = Registry().find(id);
        if (it == Registry().end()) return FALSE;
        drawing = it->second;
    }
    CDC dc;
    dc.CreateCompatibleDC(nullptr, 1, 1);
    CreateCompatibleBitmap(&dc, drawing.width, drawing.height);
    CBitmap* old = dc.SelectObject(this);
    if (drawing.paint) drawing.paint(dc);
    dc.SelectObject(old);
    return TRUE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
    if (width <= 0 || height <= 0) return FALSE;
    m_data->image = QImage(width, height, QImage::Format_RGB32);
    m_data->image.fill(Qt::white);
    return TRUE;
}

BOOL CBitmap::DeleteObject() {
    m_data->image = QImage();
    return TRUE;
}

BOOL CBitmap::IsCreated() const { return !m_data->image.isNull(); }

int CBitmap::GetBitmap(BITMAP* info) const {
    if (!IsCreated() || !info) return 0;
    *info = BITMAP{0, m_data->image.width(), m_data->image.height(), (LONG)m_data->image.bytesPerLine(), 1, 32, nullptr};
    return (int)sizeof(BITMAP);
}

CSize CBitmap::GetBitmapDimension() const { return CSize(m_data->image.width(), m_data->image.height()); }

COLORREF CBitmap::GetPixel(int x, int y) const {
    if (!m_data->image.valid(x, y)) return CLR_INVALID;
    QColor c = m_data->image.pixelColor(x, y);
    return RGB(c.red(), c.green(), c.blue());
}

BOOL CBitmap::SavePng(LPCTSTR path) const {
    return IsCreated() && m_data->image.save(gui::ToQ(path), "PNG");
}
