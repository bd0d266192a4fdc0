// CBitmap over a QImage and the registry of drawn bitmaps.
#include "gui/Bitmap.h"

#include <QFile>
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

// ---------------------------------------------------------------------------------------------
// Built-in pictures

namespace {
QString ThemeResource(const char* name, int size) { return QString(":/pictures/%1/%2.png").arg(size).arg(name); }
}  // namespace

BOOL AfxDrawThemePicture(CDC& dc, const char* name, int size, int x, int y) {
    QImage picture(ThemeResource(name, size));
    QPainter* painter = gui::PainterOf(&dc);
    QImage* canvas = gui::CanvasOf(&dc);
    if (picture.isNull() || (!painter && !canvas)) return FALSE;
    if (painter) {
        painter->drawImage(QPoint(x, y), picture);
    } else {
        QPainter p(canvas);
        p.drawImage(QPoint(x, y), picture);
    }
    return TRUE;
}

CString AfxThemePictureFile(const char* name, int size) {
    if (!QFile::exists(ThemeResource(name, size))) return CString();
    for (const char* context : {"actions", "apps", "status", "mimetypes", "devices", "places", "categories"}) {
        QString file = QString(VELTO_ICON_THEME_DIR "/%1x%1/%2/%3.png").arg(size).arg(context).arg(name);
        if (QFile::exists(file)) return gui::FromQ(file);
    }
    return CString();
}

void AfxApplyPictureState(CDC& dc, const CRect& rect, UINT state, COLORREF face) {
    QImage* canvas = gui::CanvasOf(&dc);
    if (!canvas || state == PICTURE_NORMAL) return;
    const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
    QRect r = QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top).intersected(canvas->rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb px = canvas->pixel(x, y);
            if ((px & 0xFFFFFF) == (faceRgb & 0xFFFFFF)) continue;
            int red = qRed(px), green = qGreen(px), blue = qBlue(px);
            if (state == PICTURE_HOT) {
                // A quarter of the way to white: the picture lights up under the mouse.
                red += (255 - red) / 4, green += (255 - green) / 4, blue += (255 - blue) / 4;
            } else {
                // Grey, then half way to the face colour.
                int grey = (red * 11 + green * 16 + blue * 5) / 32;
                red = (grey + qRed(faceRgb)) / 2, green = (grey + qGreen(faceRgb)) / 2, blue = (grey + qBlue(faceRgb)) / 2;
            }
            // Never the face colour itself, which image lists take for transparent.
            if (qRgb(red, green, blue) == faceRgb) blue ^= 1;
            canvas->setPixel(x, y, qRgb(red, green, blue));
        }
}
