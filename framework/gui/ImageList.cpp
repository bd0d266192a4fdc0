// CImageList over a strip of ARGB images; the drag image is a frameless window that ignores the mouse.
#include "gui/ImageList.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "gui/GuiPrivate.h"

// Keeps equal-sized images as separate ARGB pictures, paints them through a device context and
// shows one of them as a floating picture during a drag. Each list owns its images, overlay slots
// and background colour. Create must succeed before Add accepts a bitmap, and Draw and BeginDrag
// then pick images by index. The drag state is shared by the whole program, so there is one drag
// at a time, whichever list began it. BeginDrag copies the image, DragEnter makes it visible, and
// EndDrag discards it.
struct CImageListData {
    int cx = 0, cy = 0;
    bool masked = false;
    int grow = 1;
    COLORREF bkColor = CLR_NONE;
    std::vector<QImage> images;  // ARGB, transparent where the mask colour was
    int overlays[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool created = false;
};

namespace {
// The window shows only while on, entered and shown are all true. The image is a copy, so the drag
// does not depend on the list that began it, and the QPointer turns null if the lock widget is
// destroyed.
struct DragState {
    QImage image;
    QPoint hotSpot;
    QPointer<QWidget> lock;
    QPoint at;  // the cursor, in the lock window's coordinates (the screen without one)
    bool on = false, entered = false, shown = false;
    QLabel* window = nullptr;
};
DragState& Drag() {
    static DragState state;
    return state;
}

// With the cursor at screen point (100, 80) and a hot spot of (10, 5), the picture's corner lies
// at (90, 75), which keeps the grabbed pixel under the cursor.
QPoint DragScreenTopLeft() {
    DragState& s = Drag();
    QPoint p = s.lock ? s.lock->mapToGlobal(s.at) : s.at;
    return p - s.hotSpot;
}

// Brings the window in line with the state, so callers change the flags or the position first and
// then call this. The window is made on first need and reused until EndDrag.
void ShowDragWindow() {
    DragState& s = Drag();
    bool visible = s.on && s.entered && s.shown;
    if (!visible) {
        if (s.window) s.window->hide();
        return;
    }
    if (!s.window) {
        s.window = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
        s.window->setAttribute(Qt::WA_TranslucentBackground);
        // Showing the picture must not take the activation from the window in which the drag runs.
        s.window->setAttribute(Qt::WA_ShowWithoutActivating);
    }
    QImage faded = s.image;
    {
        // Half see-through, as a drag image shows what lies under it.
        QImage out(faded.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is blended onto it.
        out.fill(Qt::transparent);
        QPainter p(&out);
        p.setOpacity(0.6);
        p.drawImage(0, 0, faded);
        faded = out;
    }
    s.window->setPixmap(QPixmap::fromImage(faded));
    s.window->resize(faded.size());
    s.window->move(DragScreenTopLeft());
    s.window->show();
}
}  // namespace

CImageList::CImageList() : m_data(std::make_unique<CImageListData>()) {}
CImageList::~CImageList() = default;

// The size is checked before the reset, so a refused call leaves the existing list as it was,
// while a valid one drops all earlier images, overlays and colours.
BOOL CImageList::Create(int cx, int cy, UINT flags, int, int grow) {
    if (cx <= 0 || cy <= 0) return FALSE;
    *m_data = CImageListData{};
    m_data->cx = cx, m_data->cy = cy, m_data->masked = (flags & ILC_MASK) != 0, m_data->grow = std::max(1, grow);
    m_data->created = true;
    return TRUE;
}

// The image height is the bitmap's full height. A mask colour also sets ILC_MASK, without which
// Add would ignore that colour.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
    BITMAP info;
    bitmap.GetBitmap(&info);
    if (!Create(cx, info.bmHeight, mask == CLR_NONE ? ILC_COLOR : ILC_MASK, 0, grow)) return FALSE;
    // Add fails when the bitmap is narrower than one image; the list is then emptied rather than
    // left created without images.
    if (Add(&bitmap, mask) < 0) {
        DeleteImageList();
        return FALSE;
    }
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    *m_data = CImageListData{};
    return TRUE;
}

BOOL CImageList::IsCreated() const { return m_data->created; }

// Works on a converted copy, so the caller's bitmap keeps its mask colour.
int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    QImage* source = gui::BitmapImage(bitmap);
    if (!m_data->created || !source) return -1;
    int first = (int)m_data->images.size();
    QImage argb = source->convertToFormat(QImage::Format_ARGB32);
    if (m_data->masked && mask != CLR_NONE) {
        // A COLORREF has red in its low byte and a QRgb has blue there, so the key is rebuilt by
        // channel. The comparison leaves out alpha.
        QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
        for (int y = 0; y < argb.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
    }
    // Only full widths are cut: with cx 16 and a bitmap 40 wide, x takes 0 and 16, and the last 8
    // columns are dropped.
    for (int x = 0; x + m_data->cx <= argb.width(); x += m_data->cx) {
        QImage piece(m_data->cx, m_data->cy, QImage::Format_ARGB32);
        piece.fill(Qt::transparent);
        QPainter p(&piece);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // A taller bitmap is cropped to the list's height; a shorter one leaves the rows below it
        // transparent.
        p.drawImage(0, 0, argb, x, 0, m_data->cx, std::min(m_data->cy, argb.height()));
        p.end();
        m_data->images.push_back(piece);
    }
    return (int)m_data->images.size() > first ? first : -1;
}

int CImageList::GetImageCount() const { return (int)m_data->images.size(); }
CSize CImageList::GetImageSize() const { return CSize(m_data->cx, m_data->cy); }

// Slot 0 is refused because a zero overlay field in Draw's style means no overlay.
BOOL CImageList::SetOverlayImage(int image, int overlay) {
    if (overlay < 1 || overlay > 15 || image < 0 || image >= GetImageCount()) return FALSE;
    m_data->overlays[overlay] = image;
    return TRUE;
}

int CImageList::GetOverlayImage(int overlay) const {
    return overlay >= 1 && overlay <= 15 ? m_data->overlays[overlay] : -1;
}

COLORREF CImageList::SetBkColor(COLORREF color) {
    COLORREF old = m_data->bkColor;
    m_data->bkColor = color;
    return old;
}
COLORREF CImageList::GetBkColor() const { return m_data->bkColor; }

BOOL CImageList::Draw(CDC* dc, int image, POINT pt, UINT style) {
    QPainter* p = gui::PainterOf(dc);
    if (!p || image < 0 || image >= GetImageCount()) return FALSE;
    // QImage copies on write, so the overlay and tint below change this local picture and not the
    // stored one.
    QImage picture = m_data->images[(size_t)image];
    // INDEXTOOVERLAYMASK(3) is 0x300, which gives 3 here. The mask limits the result to 0..15,
    // within the overlays array.
    int overlay = (int)((style & ILD_OVERLAYMASK) >> 8);
    if (overlay > 0 && m_data->overlays[overlay] >= 0) {
        QPainter op(&picture);
        op.drawImage(0, 0, m_data->images[(size_t)m_data->overlays[overlay]]);
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Mix the opaque pixels with the highlight colour.
        QImage tint(picture.size(), QImage::Format_ARGB32);
        tint.fill(Qt::transparent);
        QPainter tp(&tint);
        tp.drawImage(0, 0, picture);
        // SourceAtop keeps the alpha already in the tint image, so transparent pixels stay
        // transparent.
        tp.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tp.setOpacity((style & ILD_BLEND50) ? 0.5 : 0.25);
        tp.fillRect(tint.rect(), QC(GetSysColor(COLOR_HIGHLIGHT)));
        tp.end();
        picture = tint;
    }
    // Device position through the context's mapping.
    CPoint at(pt);
    dc->LPtoDP(&at);
    p->save();
    if (!(style & ILD_TRANSPARENT) && m_data->bkColor != CLR_NONE)
        p->fillRect(QRect(at.x, at.y, m_data->cx, m_data->cy), QC(m_data->bkColor));
    p->drawImage(at.x, at.y, picture);
    p->restore();
    return TRUE;
}

BOOL CImageList::BeginDrag(int image, CPoint hotSpot) {
    if (image < 0 || image >= GetImageCount()) return FALSE;
    // Ends any earlier drag, but only after the index check, so a bad index leaves a running drag
    // alone.
    EndDrag();
    DragState& s = Drag();
    s.image = m_data->images[(size_t)image];
    s.hotSpot = QPoint(hotSpot.x, hotSpot.y);
    s.on = true;
    return TRUE;
}

BOOL CImageList::DragEnter(CWnd* lock, CPoint point) {
    DragState& s = Drag();
    if (!s.on) return FALSE;
    s.lock = gui::WidgetOf(lock);
    s.at = QPoint(point.x, point.y);
    s.entered = s.shown = true;
    ShowDragWindow();
    return TRUE;
}

BOOL CImageList::DragMove(CPoint point) {
    DragState& s = Drag();
    if (!s.on) return FALSE;
    s.at = QPoint(point.x, point.y);
    ShowDragWindow();
    return TRUE;
}

// Hides or shows the picture without ending the drag; DragMove still records the position while it
// is hidden.
BOOL CImageList::DragShowNolock(BOOL show) {
    DragState& s = Drag();
    if (!s.on) return FALSE;
    s.shown = show != FALSE;
    ShowDragWindow();
    return TRUE;
}

// The drag itself stays on, and the picture returns with the next DragEnter.
BOOL CImageList::DragLeave(CWnd*) {
    DragState& s = Drag();
    if (!s.on) return FALSE;
    s.entered = false;
    ShowDragWindow();
    return TRUE;
}

void CImageList::EndDrag() {
    DragState& s = Drag();
    s.on = s.entered = s.shown = false;
    s.image = QImage();
    s.lock = nullptr;
    if (s.window) {
        delete s.window;
        s.window = nullptr;
    }
}

BOOL CImageList::IsDragging() { return Drag().on; }
BOOL CImageList::IsDragShown() { return Drag().on && Drag().entered && Drag().shown; }
CPoint CImageList::GetDragTopLeft() {
    QPoint p = DragScreenTopLeft();
    return CPoint(p.x(), p.y());
}

namespace gui {
// An index out of range gives a null QImage, which callers can test with isNull.
QImage ImageListImage(const CImageList& list, int index) {
    const CImageListData* d = list.Data();
    if (!d || index < 0 || index >= (int)d->images.size()) return QImage();
    return d->images[(size_t)index];
}
}  // namespace gui
