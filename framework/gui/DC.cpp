// CDC over QPainter: windows, images and printers.
#include "gui/DC.h"
#include "gui/PrintDialog.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "gui/GuiPrivate.h"

using namespace gui;

// ---------------------------------------------------------------------------------------------
// Fonts

namespace {

// One row maps a requested face name to the family that replaces it, with two traits that QFontFor
// needs to turn a LOGFONT height and width into Qt sizes.
struct CFaceStandIn {
    const char* face;      // UTF-8
    const char* standIn;
    // The classic faces draw their characters over the whole cell (no internal leading) and their
    // half-width characters half the em wide: a cell height or average width asked of them is
    // met by the stand-in's em, whatever the stand-in's own line spacing.
    bool cellIsEm;
    // Whether the face's characters have widths of their own (the "P" and UI faces): an average
    // width asked of it is its real average, not half the em.
    bool proportional;
};

// The IPA faces share the metrics of the Windows Japanese faces the layouts were made for; Noto
// stands in when they are not installed, and for characters they lack.
const char* const kGothic = "IPAGothic";
const char* const kPGothic = "IPAPGothic";
const char* const kMincho = "IPAMincho";
const char* const kPMincho = "IPAPMincho";
const char* const kSerifFallback = "Noto Serif CJK JP";
const char* const kSansFallback = "Noto Sans CJK JP";

// The look-up compares whole names, so the spellings with an ASCII space and with a full-width
// space need rows of their own. The standIn column has to use the constants above, because
// IsMincho compares pointers.
const CFaceStandIn kStandIns[] = {
    {reinterpret_cast<const char*>(u8"ＭＳ 明朝"), kMincho, true, false},
    {reinterpret_cast<const char*>(u8"ＭＳ Ｐ明朝"), kPMincho, true, true},
    {"MS Mincho", kMincho, true, false},
    {"MS PMincho", kPMincho, true, true},
    {reinterpret_cast<const char*>(u8"ＭＳ　明朝"), kMincho, true, false},
    {reinterpret_cast<const char*>(u8"ＭＳ　Ｐ明朝"), kPMincho, true, true},
    {reinterpret_cast<const char*>(u8"ＭＳ ゴシック"), kGothic, true, false},
    {reinterpret_cast<const char*>(u8"ＭＳ Ｐゴシック"), kPGothic, true, true},
    {reinterpret_cast<const char*>(u8"ＭＳ ＵＩ ゴシック"), kPGothic, true, true},
    {reinterpret_cast<const char*>(u8"ＭＳ　ゴシック"), kGothic, true, false},
    {reinterpret_cast<const char*>(u8"ＭＳ　Ｐゴシック"), kPGothic, true, true},
    {"MS Gothic", kGothic, true, false},
    {"MS PGothic", kPGothic, true, true},
    {"MS UI Gothic", kPGothic, true, true},
    {reinterpret_cast<const char*>(u8"メイリオ"), kSansFallback, false, true},
    {"Meiryo", kSansFallback, false, true},
    {"MS Shell Dlg", kPGothic, true, true},
    {"MS Shell Dlg 2", kPGothic, true, true},
};

// Converts the name to UTF-8 before comparing it byte for byte, so case and spacing count. A null
// face is treated as an empty name. The result points into the static table, or is null when no
// row matches.
const CFaceStandIn* StandInOf(const char* face) {
    std::string f = CodePage::ToUtf8(CString(face ? face : ""));
    for (const CFaceStandIn& s : kStandIns)
        if (f == s.face) return &s;
    return nullptr;
}

// Compares addresses, not text: it holds only for pointers taken from kMincho and kPMincho, as the
// table's rows are.
bool IsMincho(const char* standIn) { return standIn == kMincho || standIn == kPMincho; }

// Asks the font database once per family and keeps the answer for the rest of the run, so a font
// installed after the first question about it is not noticed.
bool Installed(const char* family) {
    static std::map<std::string, bool> known;
    auto it = known.find(family);
    if (it == known.end()) {
        // Under a Japanese locale the database names the IPA faces in Japanese, and the first look-up
        // of the Latin name comes before the names are filled in: it answers "absent" and the
        // dialogs fall back to a taller face. Reading the list of families first fills them.
        static const bool s_filled = !QFontDatabase::families().isEmpty();
        (void)s_filled;
        it = known.emplace(family, QFontDatabase::hasFamily(QString::fromUtf8(family))).first;
    }
    return it->second;
}

}  // namespace

CString AfxSubstituteFontFace(const char* face) {
    if (const CFaceStandIn* s = StandInOf(face)) {
        if (Installed(s->standIn)) return CString(s->standIn);
        // The Noto faces are returned without asking whether they are installed; from there the
        // choice is left to Qt's own font matching.
        return CString(IsMincho(s->standIn) ? kSerifFallback : kSansFallback);
    }
    if (!face || !*face) return CString(Installed(kPGothic) ? kPGothic : kSansFallback);
    return CString(face);
}

namespace gui {
// The font of a face name as the system gives it: its stand-in first, then Noto for what it lacks.
QFont FaceFont(const char* face) {
    // The row is looked up a second time because the substituted name alone does not tell whether
    // the fallback should be the serif or the sans face.
    const CFaceStandIn* s = StandInOf(face);
    QString primary = ToQ(AfxSubstituteFontFace(face));
    QFont f(primary);
    QString fallback = QString::fromUtf8(s && IsMincho(s->standIn) ? kSerifFallback : kSansFallback);
    // When the primary is already the Noto face, as for Meiryo, the list would only repeat it.
    if (primary != fallback) f.setFamilies({primary, fallback});
    return f;
}
}  // namespace gui

// The font as it was asked for, in logical units. No Qt font is kept here: QFontFor builds one for
// the scale of each context.
struct CFontData {
    LOGFONT lf{};
    int pointSize10 = 0;  // set by CreatePointFont
};

CFont::CFont() : m_data(std::make_unique<CFontData>()) {}
CFont::~CFont() = default;

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) {
    m_data->lf = *lf;
    // Clears what an earlier CreatePointFont left, so a point size does not outlive the font it
    // described.
    m_data->pointSize10 = 0;
    m_created = TRUE;
    return TRUE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    // Filled by position, so the values must follow the order of LOGFONT's fields. The face name
    // starts as zeros, and copying at most LF_FACESIZE - 1 characters leaves the last one as the
    // terminator.
    LOGFONT lf{height,    width,        escapement,    orientation, weight,         italic, underline,
               strikeOut, charSet,      outPrecision,  clipPrecision, quality,      pitchAndFamily, {}};
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Declared ahead because it needs the complete CDCImpl, which is defined further down.
static double DeviceUnitsPerLogicalY(const CDC* dc);

// The size is in tenths of a point. The height is made negative, which means the em height and not
// the cell height.
BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
    LOGFONT lf{};
    // Without a context the screen's 96 dots per inch apply. For 9 points, 90 * 96 / 72 is 120,
    // and (120 + 5) / 10 gives 12, so the height is -12; adding 5 rounds to the nearest pixel.
    lf.lfHeight = -((pointSize * 96 / 72 + 5) / 10);
    if (dc) {
        // Tenths of a point at the context's resolution, in its logical units.
        double device = pointSize * (double)dc->GetDeviceCaps(LOGPIXELSY) / 720.0;
        // On a 600 dpi printer in MM_LOMETRIC, 9 points are 90 * 600 / 720 = 75 device units;
        // divided by 2.362 units per tenth of a millimetre that is 31.75, so the height is -32.
        // The lower bound of 1 keeps a tiny font from becoming height 0, which QFontFor reads as
        // "use the default".
        lf.lfHeight = -std::max(1L, (long)std::lround(device / DeviceUnitsPerLogicalY(dc)));
    }
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    CreateFontIndirect(&lf);
    // Set after CreateFontIndirect, which resets it to 0.
    m_data->pointSize10 = pointSize;
    return TRUE;
}

// Only the flag changes. The LOGFONT stays, so GetLogFont still reports the last font described.
BOOL CFont::DeleteObject() {
    m_created = FALSE;
    return TRUE;
}

int CFont::GetLogFont(LOGFONT* lf) const {
    *lf = m_data->lf;
    return (int)sizeof(LOGFONT);
}

namespace gui {

// For use outside a context, where one logical unit is one pixel.
QFont QFontFor(const CFont* font) { return QFontFor(font, 1.0, 1.0); }

// Builds the Qt font for a LOGFONT at a given scale in device units per logical unit. The scales
// must be positive, since the sign of lfHeight carries meaning; ApplyFont passes absolute values
// for that reason.
QFont QFontFor(const CFont* font, double scaleX, double scaleY) {
    // A missing or deleted font gives the dialog font, to which the scales are not applied.
    if (!font || !font->IsCreated()) return DialogFont();
    LOGFONT lf = font->Data()->lf;
    lf.lfHeight = (LONG)std::lround(lf.lfHeight * scaleY);
    // A height that rounds away keeps its sign and becomes one pixel: -1 at scale 0.3 would be 0
    // and then be taken for the 12 pixel default below.
    if (lf.lfHeight == 0 && font->Data()->lf.lfHeight != 0) lf.lfHeight = font->Data()->lf.lfHeight < 0 ? -1 : 1;
    lf.lfWidth = (LONG)std::lround(lf.lfWidth * scaleX);
    QFont f = FaceFont(lf.lfFaceName);
    const CFaceStandIn* standIn = StandInOf(lf.lfFaceName);
    const bool cellIsEm = standIn && standIn->cellIsEm;
    // A face without a row counts as proportional, so its width is measured below.
    const bool proportional = !standIn || standIn->proportional;
    int h = lf.lfHeight;
    // A negative height is the em itself. A positive one is a cell height, which for the classic
    // faces equals the em, so both go straight to the pixel size.
    if (h < 0 || (h > 0 && cellIsEm)) {
        f.setPixelSize(std::abs(h));
    } else if (h > 0) {
        // A positive height is the cell height: scale the em so the line fits it.
        f.setPixelSize(h);
        // Measures the face at em h to learn its line height, then scales by h / cell. If h is 20
        // and the line comes to 29, the em becomes 20 * 20 / 29 = 13.
        QFontMetrics fm(f);
        int cell = fm.ascent() + fm.descent();
        if (cell > 0) f.setPixelSize(std::max(1, h * h / cell));
    } else {
        // Height 0 asks for a default size.
        f.setPixelSize(12);
    }
    // Weights are reduced to two: FW_BOLD and above are bold, anything lower is normal, so a
    // semibold of 600 comes out normal. Weight 0 leaves Qt's default.
    if (lf.lfWeight > 0) f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic);
    f.setUnderline(lf.lfUnderline);
    f.setStrikeOut(lf.lfStrikeOut);
    if (lf.lfWidth > 0) {
        // Measured only now, because size, weight and slant all affect the average width.
        QFontMetrics fm(f);
        // A fixed-pitch classic face is taken to average half its em. With height 16 the average
        // is 8, so a width of 6 gives a stretch of 75 percent.
        int avg = cellIsEm && !proportional ? std::max(1, f.pixelSize() / 2) : fm.averageCharWidth();
        // Qt takes a stretch from 1 to 4000 percent, hence the limits.
        if (avg > 0) f.setStretch(std::clamp(lf.lfWidth * 100 / avg, 1, 4000));
    }
    return f;
}

}  // namespace gui

// ---------------------------------------------------------------------------------------------
// CDC

struct CDCImpl {
    // What all drawing goes through. It points at owned, or at a caller's painter in a PainterDC;
    // null means there is nothing to draw on, and the drawing methods then do nothing or report
    // failure.
    QPainter* painter = nullptr;
    // Members are destroyed in reverse order, so the image and printer would go before this
    // painter. CDC's destructor calls DeleteDC first, which ends the painter while its device
    // still exists.
    std::unique_ptr<QPainter> owned;
    std::unique_ptr<QImage> image;
    QImage* canvas = nullptr;      // the image drawn on: image, a selected bitmap's, a client copy
    CBitmap* bitmap = nullptr;     // the selected bitmap
    std::unique_ptr<QPrinter> printer;
    // True from StartDoc to EndDoc.
    bool docStarted = false;
    // True from StartPage to EndPage; it stops a second StartPage before the first page is ended.
    bool pageStarted = false;
    // Pages begun in this document. While it is 0, StartPage still has to open the painter.
    int pages = 0;
    // The pen position for MoveTo and LineTo, in logical units; it is converted only when a line
    // is drawn.
    QPoint cur;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    // The font, pen and brush are borrowed, not owned. They must live as long as they are
    // selected, because a change of mapping reads them again. Null selects the defaults: dialog
    // font, black pen, white brush.
    CFont* font = nullptr;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    // Kept as one struct so that SaveDC and RestoreDC copy the whole mapping at once. The extents
    // are not zero: they start at 1, and the setters refuse 0, so Scale can divide by them and
    // DPtoLP can divide by Scale.
    struct Mapping {
        int mode = MM_TEXT;
        QPoint windowOrg, viewportOrg;
        QSize windowExt{1, 1}, viewportExt{1, 1};
    } map;
    // Device units per logical unit on each axis (negative: the axis runs the other way).
    double ScaleX() const { return Scale(true); }
    double ScaleY() const { return Scale(false); }
    double Scale(bool x) const {
        double dpi = x ? DpiX() : DpiY();
        switch (map.mode) {
            // In the metric, English and twips modes y grows upwards while device y grows
            // downwards, hence the minus. The divisor is the number of units in an inch: at 96
            // dpi, 100 tenths of a millimetre are 37.8 pixels.
            case MM_LOMETRIC: return x ? dpi / 254.0 : -dpi / 254.0;
            case MM_HIMETRIC: return x ? dpi / 2540.0 : -dpi / 2540.0;
            case MM_LOENGLISH: return x ? dpi / 100.0 : -dpi / 100.0;
            case MM_HIENGLISH: return x ? dpi / 1000.0 : -dpi / 1000.0;
            case MM_TWIPS: return x ? dpi / 1440.0 : -dpi / 1440.0;
            case MM_ANISOTROPIC:
            case MM_ISOTROPIC: {
                double sx = (double)map.viewportExt.width() / map.windowExt.width();
                double sy = (double)map.viewportExt.height() / map.windowExt.height();
                if (map.mode == MM_ISOTROPIC) {
                    // The same scale both ways: the smaller one, each axis keeping its direction.
                    double m = std::min(std::abs(sx), std::abs(sy));
                    // With sx = 2 and sy = -1 the common size is 1, giving 1 and -1: the larger
                    // scale shrinks, and y stays reversed.
                    sx = sx < 0 ? -m : m;
                    sy = sy < 0 ? -m : m;
                }
                return x ? sx : sy;
            }
            // MM_TEXT: one unit is one device pixel, y downwards.
            default: return 1.0;
        }
    }
    double DpiX() const;
    double DpiY() const;
    // The window origin is in logical units and comes off before scaling; the viewport origin is
    // in device units and is added after it.
    QPointF ToDevice(double x, double y) const {
        return QPointF((x - map.windowOrg.x()) * ScaleX() + map.viewportOrg.x(),
                       (y - map.windowOrg.y()) * ScaleY() + map.viewportOrg.y());
    }
    QPoint ToDevicePoint(int x, int y) const {
        QPointF p = ToDevice(x, y);
        return QPoint((int)std::lround(p.x()), (int)std::lround(p.y()));
    }
    // A logical rectangle (either corner order) as a device rectangle whose right and bottom edges are
    // outside it, as the framework's rectangles are.
    QRect ToDeviceRect(int l, int t, int r, int b) const {
        // Both corners are rounded as points, not an origin and a size. Two rectangles that share
        // a logical edge therefore share the device edge, with no gap or overlap from rounding.
        QPoint a = ToDevicePoint(l, t), c = ToDevicePoint(r, b);
        return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                     QSize(std::abs(c.x() - a.x()), std::abs(c.y() - a.y())));
    }
    // For lengths, not positions: no origin is applied, and the absolute scale keeps widths
    // positive on a reversed axis.
    int ToLogicalX(double dx) const { return (int)std::lround(dx / std::abs(ScaleX())); }
    int ToLogicalY(double dy) const { return (int)std::lround(dy / std::abs(ScaleY())); }
    // The state that SaveDC records on this side while the painter's own save() keeps its pen,
    // brush, font and clip. The selected bitmap is not included, so RestoreDC leaves it selected.
    struct Saved {
        COLORREF textColor, bkColor;
        int bkMode;
        UINT textAlign;
        CFont* font;
        CPen* pen;
        CBrush* brush;
        QPoint cur;
        Mapping map;
    };
    // A level returned by SaveDC is the one-based position in this stack.
    std::vector<Saved> saved;
};

QColor QC(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
static COLORREF ToColorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

namespace {
// A context over a painter that someone else owns. Since owned stays empty, destroying the context
// does not end that painter.
class PainterDC : public CDC {
public:
    explicit PainterDC(QPainter* p) {
        m_pImpl->painter = p;
        // The caller's pen colour becomes the text colour, because PrepareText sets the pen from
        // textColor before drawing text. The painter's own font stays until something calls
        // ApplyFont.
        m_pImpl->textColor = ToColorRef(p->pen().color());
    }
};

// Has to run again whenever the font or the scale changes, because the Qt font is built in device
// pixels. Without a painter nothing is lost: PaintOnImage and StartPage apply everything when they
// attach one.
void ApplyFont(CDCImpl* d) {
    if (d->painter) d->painter->setFont(QFontFor(d->font, std::abs(d->ScaleX()), std::abs(d->ScaleY())));
}
void ApplyPen(CDCImpl* d) {
    if (!d->painter) return;
    CPen* p = d->pen;
    if (!p) {
        d->painter->setPen(QPen(Qt::black, 1));
        return;
    }
    if (p->m_style == PS_NULL) {
        d->painter->setPen(Qt::NoPen);
        return;
    }
    // A pen's width is in logical units; 0 or 1 is one device pixel.
    int width = p->m_width <= 1 ? 1 : std::max(1, (int)std::lround(p->m_width * std::abs(d->ScaleX())));
    // The width is in device pixels by now: a pen 3 units wide in MM_LOMETRIC on a 600 dpi printer
    // is 3 * 2.362, rounded to 7.
    QPen qp(QC(p->m_color), width);
    // Styles other than dash and dot are drawn solid.
    qp.setStyle(p->m_style == PS_DASH ? Qt::DashLine : p->m_style == PS_DOT ? Qt::DotLine : Qt::SolidLine);
    d->painter->setPen(qp);
}
void ApplyBrush(CDCImpl* d) {
    if (!d->painter) return;
    // A null brush object means no fill, while no brush selected at all means white fill.
    if (d->brush && d->brush->m_null)
        d->painter->setBrush(Qt::NoBrush);
    else
        d->painter->setBrush(QC(d->brush ? d->brush->m_color : 0xFFFFFF));
}
void ApplyAll(CDCImpl* d) {
    ApplyFont(d);
    ApplyPen(d);
    ApplyBrush(d);
}

// A negative count takes the text up to its terminator; otherwise exactly count characters are
// used.
QString TextOf(LPCTSTR text, int count) {
    if (!text) return QString();
    return ToQ(count < 0 ? CString(text) : CString(text, count));
}
}  // namespace

namespace gui {
// While set, DrawText notes on the widget each text it had to shorten.
bool g_recordElisions = false;
std::unique_ptr<CDC> DCForPainter(QPainter* painter) { return std::make_unique<PainterDC>(painter); }
}  // namespace gui

CDC::CDC() : m_pImpl(std::make_unique<CDCImpl>()) {}
CDC::~CDC() { DeleteDC(); }

// The context argument is not used: the image has the same format whatever it is to be compatible
// with. Fonts, colours and mapping set on this object earlier stay in force, as DeleteDC does not
// reset them.
BOOL CDC::CreateCompatibleDC(CDC*, int width, int height) {
    DeleteDC();
    // At least one pixel each way, because a QImage with a zero side is null and cannot be painted
    // on.
    m_pImpl->image = std::make_unique<QImage>(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    m_pImpl->image->fill(Qt::white);
    gui::PaintOnImage(this, m_pImpl->image.get());
    return TRUE;
}

// Moves the context to another image, or to none when target is null. The image is borrowed and
// must outlive the painter opened on it.
void gui::PaintOnImage(CDC* dc, QImage* target) {
    CDCImpl* d = dc->Impl();
    // The old painter is ended before the new one begins, since an image accepts only one active
    // painter at a time and target may be the same image.
    if (d->owned && d->owned->isActive()) d->owned->end();
    d->owned.reset();
    d->painter = nullptr;
    d->canvas = target;
    if (!target) return;
    d->owned = std::make_unique<QPainter>(target);
    d->painter = d->owned.get();
    // A new QPainter starts with Qt's defaults, so the selected font, pen and brush have to be set
    // on it again.
    ApplyAll(d);
}

QImage* gui::CanvasOf(const CDC* dc) { return dc && dc->Impl() ? dc->Impl()->canvas : nullptr; }

// Prepares the printer but opens no painter; that waits for StartPage. On failure the context is
// left with neither printer nor painter, as DeleteDC has already run.
BOOL CDC::CreatePrinterDC(LPCTSTR printerName, LPCTSTR outputPdf, BOOL landscape) {
    DeleteDC();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (outputPdf && *outputPdf) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(ToQ(outputPdf));
    } else {
        if (printerName && *printerName) printer->setPrinterName(ToQ(printerName));
        // Checked only for a real printer; PDF output goes to a file and needs none.
        if (!printer->isValid()) return FALSE;
    }
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_pImpl->printer = std::move(printer);
    return TRUE;
}

// Relies on the other overload for the printer or PDF choice, then refines what it set. The order
// matters, because that call puts the page size to A4.
BOOL CDC::CreatePrinterDC(const CPrinterSettings& settings) {
    const CString pdf = settings.outputPdf;
    if (!CreatePrinterDC(settings.printerName, pdf.IsEmpty() ? nullptr : pdf.GetString(),
                         settings.orientation == DMORIENT_LANDSCAPE))
        return FALSE;
    QPrinter* p = m_pImpl->printer.get();
    // Other paper sizes keep the A4 already set.
    if (settings.paperSize == DMPAPER_B4) p->setPageSize(QPageSize(QPageSize::JisB4));
    p->setPageOrientation(settings.orientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    // A copy count of 0 or less is printed as one copy.
    p->setCopyCount(settings.copies > 0 ? settings.copies : 1);
    return TRUE;
}

// Ends the painter before freeing the image or printer it draws on, as Qt requires. It can be
// called repeatedly. The selected objects, colours, mapping and saved levels are left alone.
BOOL CDC::DeleteDC() {
    if (m_pImpl->owned) {
        if (m_pImpl->owned->isActive()) m_pImpl->owned->end();
        m_pImpl->owned.reset();
    }
    m_pImpl->painter = nullptr;
    m_pImpl->canvas = nullptr;
    m_pImpl->bitmap = nullptr;
    m_pImpl->image.reset();
    m_pImpl->printer.reset();
    m_pImpl->docStarted = m_pImpl->pageStarted = false;
    return TRUE;
}

// True as soon as a printer is set up, not only while a document is open.
BOOL CDC::IsPrinting() const { return m_pImpl->printer != nullptr; }

int CDC::StartDoc(LPCTSTR docName) {
    DOCINFO di{(int)sizeof(DOCINFO), docName, nullptr, nullptr, 0};
    return StartDoc(&di);
}

// Records the document's name and output but does not begin printing. The output file has to be
// set before the painter begins, and StartPage does that later.
int CDC::StartDoc(DOCINFO* info) {
    CDCImpl* d = m_pImpl.get();
    if (!d->printer || d->docStarted) return -1;
    if (info && info->lpszDocName) d->printer->setDocName(ToQ(info->lpszDocName));
    // An output name in the DOCINFO turns the job into a PDF, even on a context created for a real
    // printer.
    if (info && info->lpszOutput && *info->lpszOutput) {
        d->printer->setOutputFormat(QPrinter::PdfFormat);
        d->printer->setOutputFileName(ToQ(info->lpszOutput));
    }
    d->docStarted = true;
    d->pages = 0;
    return 1;
}

// The first page opens the painter, which brings its own page; only later pages call newPage, or
// the document would start with a blank sheet. When it fails, neither the page flag nor the count
// changes.
int CDC::StartPage() {
    CDCImpl* d = m_pImpl.get();
    if (!d->docStarted || d->pageStarted) return -1;
    if (d->pages == 0) {
        // A file that cannot be written is a failed start, told to the caller (not a painter that
        // would not begin).
        const QString file = d->printer->outputFileName();
        if (!file.isEmpty()) {
            // Opening for writing creates the file or empties an existing one. The probe closes at
            // the end of this block, before the painter begins on the same file.
            QFile probe(file);
            if (!probe.open(QIODevice::WriteOnly)) return -1;
        }
        d->owned = std::make_unique<QPainter>();
        if (!d->owned->begin(d->printer.get())) {
            d->owned.reset();
            return -1;
        }
        d->painter = d->owned.get();
    } else if (!d->printer->newPage()) {
        return -1;
    }
    // Needed on the first page because the painter is new; on later ones it sets the selected
    // objects again.
    ApplyAll(d);
    d->pageStarted = true;
    ++d->pages;
    return 1;
}

// Only marks the page as finished. The sheet is completed by the next StartPage or by EndDoc, so
// no empty page follows the last one.
int CDC::EndPage() {
    CDCImpl* d = m_pImpl.get();
    if (!d->pageStarted) return -1;
    d->pageStarted = false;
    return 1;
}

// Ending the painter is what finishes the job. The printer stays, so another StartDoc can follow
// on the same context. A document without pages has no painter to end.
int CDC::EndDoc() {
    CDCImpl* d = m_pImpl.get();
    if (!d->docStarted) return -1;
    if (d->owned) {
        d->owned->end();
        d->owned.reset();
    }
    d->painter = nullptr;
    d->docStarted = d->pageStarted = false;
    return 1;
}

int CDC::AbortDoc() {
    CDCImpl* d = m_pImpl.get();
    // The job is aborted while the painter is still active; EndDoc then clears up, and its result
    // is returned.
    if (d->printer) d->printer->abort();
    return EndDoc();
}

// Returns the previous font, which is null if the default was in use. Passing that null back
// restores the default, so the usual select and put back pairs work.
CFont* CDC::SelectObject(CFont* font) {
    CFont* old = m_pImpl->font;
    m_pImpl->font = font;
    ApplyFont(m_pImpl.get());
    return old;
}
CPen* CDC::SelectObject(CPen* pen) {
    CPen* old = m_pImpl->pen;
    m_pImpl->pen = pen;
    ApplyPen(m_pImpl.get());
    return old;
}
CBrush* CDC::SelectObject(CBrush* brush) {
    CBrush* old = m_pImpl->brush;
    m_pImpl->brush = brush;
    ApplyBrush(m_pImpl.get());
    return old;
}
// Stored only: PrepareText reads the colour each time text is drawn, so the painter needs no
// update. The background colour and mode work the same way.
COLORREF CDC::SetTextColor(COLORREF color) {
    COLORREF old = m_pImpl->textColor;
    m_pImpl->textColor = color;
    return old;
}
COLORREF CDC::GetTextColor() const { return m_pImpl->textColor; }
COLORREF CDC::GetBkColor() const { return m_pImpl->bkColor; }
COLORREF CDC::SetBkColor(COLORREF color) {
    COLORREF old = m_pImpl->bkColor;
    m_pImpl->bkColor = color;
    return old;
}
int CDC::SetBkMode(int mode) {
    int old = m_pImpl->bkMode;
    m_pImpl->bkMode = mode;
    return old;
}
// Used by TextOut alone; DrawText takes its alignment from its format argument.
UINT CDC::SetTextAlign(UINT align) {
    UINT old = m_pImpl->textAlign;
    m_pImpl->textAlign = align;
    return old;
}

// For a printer the figures come from the page layout, so they can be read before StartDoc. The
// printable area gives HORZRES and VERTRES, and the whole sheet gives the PHYSICAL values.
int CDC::GetDeviceCaps(int index) const {
    CDCImpl* d = m_pImpl.get();
    if (d->printer) {
        QPrinter* p = d->printer.get();
        int res = p->resolution();
        QRect paint = p->pageLayout().paintRectPixels(res);
        QRect full = p->pageLayout().fullRectPixels(res);
        switch (index) {
            case HORZRES: return paint.width();
            case VERTRES: return paint.height();
            case LOGPIXELSX:
            case LOGPIXELSY: return res;
            // Pixels to millimetres, rounded down: 4800 pixels at 600 dpi are 203.2, so 203.
            case HORZSIZE: return (int)(paint.width() * 25.4 / res);
            case VERTSIZE: return (int)(paint.height() * 25.4 / res);
            case PHYSICALWIDTH: return full.width();
            case PHYSICALHEIGHT: return full.height();
            // The margin between the sheet's edge and the printable area, in device pixels.
            case PHYSICALOFFSETX: return paint.left() - full.left();
            case PHYSICALOFFSETY: return paint.top() - full.top();
            default: return 0;
        }
    }
    QPaintDevice* dev = d->painter ? d->painter->device() : nullptr;
    switch (index) {
        case HORZRES: return dev ? dev->width() : 0;
        case VERTRES: return dev ? dev->height() : 0;
        case LOGPIXELSX:
        // A fixed figure, the same that DpiX and a CreatePointFont without a context use, so fonts
        // and mapping agree whatever the screen reports.
        case LOGPIXELSY: return 96;
        default: return 0;
    }
}

// Every physical mapping mode scales by this value, so on a printer the same logical length covers
// more pixels.
double CDCImpl::DpiX() const {
    if (printer) return printer->resolution();
    return 96.0;
}
double CDCImpl::DpiY() const { return DpiX(); }

static double DeviceUnitsPerLogicalY(const CDC* dc) { return std::abs(dc->Impl()->ScaleY()); }

namespace {
CPoint ToCPoint(const QPoint& p) { return CPoint(p.x(), p.y()); }
CSize ToCSize(const QSize& s) { return CSize(s.width(), s.height()); }
}  // namespace

int CDC::SetMapMode(int mode) {
    CDCImpl* d = m_pImpl.get();
    int old = d->map.mode;
    // An unknown mode returns 0 and changes nothing.
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    d->map.mode = mode;
    // The fixed modes drop the extents, so a later change to an extent mode starts at scale 1.
    // Changing between the two extent modes keeps them.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) d->map.windowExt = d->map.viewportExt = QSize(1, 1);
    // The scale may have changed, and the font size and pen width on the painter are in device
    // pixels.
    ApplyAll(d);
    return old;
}
int CDC::GetMapMode() const { return m_pImpl->map.mode; }

// Moving an origin changes no scale, so the font and pen need no refresh, unlike in the extent
// setters.
CPoint CDC::SetWindowOrg(int x, int y) {
    CPoint old = ToCPoint(m_pImpl->map.windowOrg);
    m_pImpl->map.windowOrg = QPoint(x, y);
    return old;
}
CPoint CDC::GetWindowOrg() const { return ToCPoint(m_pImpl->map.windowOrg); }
CPoint CDC::SetViewportOrg(int x, int y) {
    CPoint old = ToCPoint(m_pImpl->map.viewportOrg);
    m_pImpl->map.viewportOrg = QPoint(x, y);
    return old;
}
CPoint CDC::GetViewportOrg() const { return ToCPoint(m_pImpl->map.viewportOrg); }

CSize CDC::SetWindowExt(int cx, int cy) {
    CDCImpl* d = m_pImpl.get();
    CSize old = ToCSize(d->map.windowExt);
    // Only the two extent modes take extents; a zero extent is refused.
    if ((d->map.mode != MM_ISOTROPIC && d->map.mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    // Set the mapping mode first, or the call is ignored. A window extent of 1000 with a viewport
    // extent of 500 makes one unit half a pixel.
    d->map.windowExt = QSize(cx, cy);
    ApplyAll(d);
    return old;
}
CSize CDC::GetWindowExt() const { return ToCSize(m_pImpl->map.windowExt); }
CSize CDC::SetViewportExt(int cx, int cy) {
    CDCImpl* d = m_pImpl.get();
    CSize old = ToCSize(d->map.viewportExt);
    // Zero is refused here too: it would make the scale 0, and DPtoLP divides by it.
    if ((d->map.mode != MM_ISOTROPIC && d->map.mode != MM_ANISOTROPIC) || cx == 0 || cy == 0) return old;
    d->map.viewportExt = QSize(cx, cy);
    ApplyAll(d);
    return old;
}
CSize CDC::GetViewportExt() const { return ToCSize(m_pImpl->map.viewportExt); }

void CDC::LPtoDP(LPPOINT points, int count) const {
    for (int i = 0; i < count; ++i) {
        QPoint p = m_pImpl->ToDevicePoint(points[i].x, points[i].y);
        points[i].x = p.x(), points[i].y = p.y();
    }
}
// The corners are converted as they stand and not sorted, so in a mode with y upwards the top can
// come out greater than the bottom.
void CDC::LPtoDP(LPRECT rect) const {
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}
// A size has no position, so the origins are left out and the result is positive for positive
// input.
void CDC::LPtoDP(LPSIZE size) const {
    size->cx = (LONG)std::lround(size->cx * std::abs(m_pImpl->ScaleX()));
    size->cy = (LONG)std::lround(size->cy * std::abs(m_pImpl->ScaleY()));
}
// Undoes ToDevice step by step: take off the viewport origin, divide by the scale, add the window
// origin.
void CDC::DPtoLP(LPPOINT points, int count) const {
    const CDCImpl* d = m_pImpl.get();
    for (int i = 0; i < count; ++i) {
        double x = (points[i].x - d->map.viewportOrg.x()) / d->ScaleX() + d->map.windowOrg.x();
        double y = (points[i].y - d->map.viewportOrg.y()) / d->ScaleY() + d->map.windowOrg.y();
        points[i].x = (LONG)std::lround(x), points[i].y = (LONG)std::lround(y);
    }
}
void CDC::DPtoLP(LPRECT rect) const {
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    DPtoLP(p, 2);
    *rect = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}
void CDC::DPtoLP(LPSIZE size) const {
    size->cx = (LONG)std::lround(size->cx / std::abs(m_pImpl->ScaleX()));
    size->cy = (LONG)std::lround(size->cy / std::abs(m_pImpl->ScaleY()));
}

// Sets the pen and background for text after saving the painter. The caller must call restore()
// when done, or the text pen would go on to outline shapes.
static void PrepareText(CDCImpl* d) {
    QPainter* p = d->painter;
    p->save();
    p->setPen(QC(d->textColor));
    if (d->bkMode == OPAQUE) {
        p->setBackgroundMode(Qt::OpaqueMode);
        p->setBackground(QBrush(QC(d->bkColor)));
    } else {
        p->setBackgroundMode(Qt::TransparentMode);
    }
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) {
    CDCImpl* d = m_pImpl.get();
    if (!d->painter) return FALSE;
    QString s = TextOf(text, count);
    PrepareText(d);
    QFontMetrics fm = d->painter->fontMetrics();
    // Measured in device pixels, so the alignment below works on the converted point, not on
    // logical coordinates.
    int w = fm.horizontalAdvance(s);
    QPoint at = d->ToDevicePoint(x, y);
    UINT a = d->textAlign;
    // The flags share bits: TA_CENTER is 6 and contains TA_RIGHT, which is 2, so the whole of
    // TA_CENTER must be tested first. For a text 50 wide at 200, left is 175 when centred and 150
    // when right aligned.
    int left = (a & TA_CENTER) == TA_CENTER ? at.x() - w / 2 : (a & TA_RIGHT) ? at.x() - w : at.x();
    // TA_BASELINE contains TA_BOTTOM in the same way and is tested first. drawText wants the
    // baseline, so a top position moves down by the ascent.
    int base = (a & TA_BASELINE) == TA_BASELINE ? at.y() : (a & TA_BOTTOM) ? at.y() - fm.descent() : at.y() + fm.ascent();
    if (d->bkMode == OPAQUE) d->painter->fillRect(QRect(left, base - fm.ascent(), w, fm.height()), QC(d->bkColor));
    // The background has just been filled for the whole line height, so the glyphs are drawn
    // without one of their own.
    d->painter->setBackgroundMode(Qt::TransparentMode);
    d->painter->drawText(QPoint(left, base), s);
    d->painter->restore();
    return TRUE;
}

namespace {
// Qt's alignment and wrapping flags of a DrawText format.
int TextFlags(UINT format) {
    int flags = 0;
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for a single line; other text starts at
    // the top.
    if (format & DT_SINGLELINE)
        flags |= Qt::TextSingleLine | ((format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop);
    else
        flags |= Qt::AlignTop;
    if (format & DT_WORDBREAK) flags |= Qt::TextWordWrap;
    // An ampersand underlines the next character unless DT_NOPREFIX is given.
    if (!(format & DT_NOPREFIX)) flags |= Qt::TextShowMnemonic;
    return flags;
}
}  // namespace

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
    CDCImpl* d = m_pImpl.get();
    if (!d->painter) return 0;
    QString s = TextOf(text, count);
    if (!(format & DT_SINGLELINE)) {
        // The pairs go first: replacing single carriage returns first would turn each CR LF into
        // two line breaks.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(QChar('\r'), QChar('\n'));
    }
    int flags = TextFlags(format);
    QRect r = d->ToDeviceRect(rect->left, rect->top, rect->right, rect->bottom);
    QFontMetrics fm = d->painter->fontMetrics();
    // Measures and draws nothing; only right and bottom of the rectangle change, and the height is
    // returned.
    if (format & DT_CALCRECT) {
        int measureFlags = flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom);
        // Wrapped text is measured against the rectangle's width with height to spare, other text
        // without a width limit.
        QRect bound = fm.boundingRect((format & DT_WORDBREAK) ? QRect(r.left(), r.top(), std::max(1, r.width()), 100000)
                                                              : QRect(r.topLeft(), QSize(0, 0)),
                                      measureFlags, s);
        int w = d->ToLogicalX(bound.width()), h = d->ToLogicalY(bound.height());
        // The measured size is laid off in the axis's direction: in MM_LOMETRIC with top 0 and
        // height 50, bottom becomes -50.
        rect->right = rect->left + (d->ScaleX() < 0 ? -w : w);
        rect->bottom = rect->top + (d->ScaleY() < 0 ? -h : h);
        return h;
    }
    if (format & DT_END_ELLIPSIS && (format & DT_SINGLELINE)) {
        QString shown = fm.elidedText(s, Qt::ElideRight, r.width());
        if (gui::g_recordElisions && shown != s)
            if (auto* w = dynamic_cast<QWidget*>(d->painter->device())) {
                // The property is read, extended and written back, because toList() returns a
                // copy. Each entry holds the device x and the full text.
                QVariantList cut = w->property("velto.elided").toList();
                cut.append(QVariant(QVariantList{r.x(), s}));
                w->setProperty("velto.elided", cut);
            }
        s = shown;
    }
    PrepareText(d);
    // Set inside the save made by PrepareText, so the restore below removes it again. It can only
    // narrow a clip that is already there.
    if (!(format & DT_NOCLIP)) d->painter->setClipRect(r, Qt::IntersectClip);
    QRect used;
    if (d->bkMode == OPAQUE) {
        // Measured with the same flags as the drawing, so the fill covers just the place where the
        // text falls, not the whole rectangle.
        used = d->painter->boundingRect(r, flags, s);
        d->painter->fillRect(used, QC(d->bkColor));
    }
    d->painter->setBackgroundMode(Qt::TransparentMode);
    d->painter->drawText(r, flags, s, &used);
    d->painter->restore();
    return d->ToLogicalY(used.height());
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
    CDCImpl* d = m_pImpl.get();
    QString s = TextOf(text, count);
    // Without a painter the font is built just as ApplyFont would build it, so measuring gives
    // figures before a page or image is attached.
    QFontMetrics fm = d->painter ? d->painter->fontMetrics()
                                 : QFontMetrics(QFontFor(d->font, std::abs(d->ScaleX()), std::abs(d->ScaleY())));
    return CSize(d->ToLogicalX(fm.horizontalAdvance(s)), d->ToLogicalY(fm.height()));
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* tm) const {
    CDCImpl* d = m_pImpl.get();
    QFontMetrics fm = d->painter ? d->painter->fontMetrics()
                                 : QFontMetrics(QFontFor(d->font, std::abs(d->ScaleX()), std::abs(d->ScaleY())));
    // Each figure is converted and rounded by itself from device pixels to logical units.
    tm->tmHeight = d->ToLogicalY(fm.height());
    tm->tmAscent = d->ToLogicalY(fm.ascent());
    tm->tmDescent = d->ToLogicalY(fm.descent());
    tm->tmInternalLeading = 0;
    tm->tmExternalLeading = d->ToLogicalY(fm.leading());
    tm->tmAveCharWidth = d->ToLogicalX(fm.averageCharWidth());
    tm->tmMaxCharWidth = d->ToLogicalX(fm.maxWidth());
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old(m_pImpl->cur.x(), m_pImpl->cur.y());
    m_pImpl->cur = QPoint(x, y);
    return old;
}

BOOL CDC::LineTo(int x, int y) {
    CDCImpl* d = m_pImpl.get();
    if (!d->painter) return FALSE;
    // The start is converted now, with the current mapping, not with the one in force at MoveTo.
    d->painter->drawLine(d->ToDevicePoint(d->cur.x(), d->cur.y()), d->ToDevicePoint(x, y));
    d->cur = QPoint(x, y);
    return TRUE;
}

namespace {
// The outline of a shape drawn inside a rectangle: Qt's outline covers one pixel more.
QRect Outline(const QRect& r) { return QRect(r.left(), r.top(), std::max(0, r.width() - 1), std::max(0, r.height() - 1)); }
}  // namespace

BOOL CDC::Rectangle(int l, int t, int r, int b) {
    CDCImpl* d = m_pImpl.get();
    if (!d->painter) return FALSE;
    // The painter's pen draws the outline and its brush the inside. A rectangle 10 pixels wide
    // goes to Qt as 9, and the one pixel pen then covers 10.
    d->painter->drawRect(Outline(d->ToDeviceRect(l, t, r, b)));
    return TRUE;
}

BOOL CDC::Ellipse(int l, int t, int r, int b) {
    CDCImpl* d = m_pImpl.get();
    if (!d->painter) return FALSE;
    d->painter->drawEllipse(Outline(d->ToDeviceRect(l, t, r, b)));
    return TRUE;
}

// Reads from the image behind the context. Windows and printers have no canvas here and give
// CLR_INVALID, as does a point outside the image.
COLORREF CDC::GetPixel(int x, int y) const {
    QPoint p = m_pImpl->ToDevicePoint(x, y);
    const QImage* img = m_pImpl->canvas;
    if (!img || !img->rect().contains(p)) return CLR_INVALID;
    return ToColorRef(img->pixelColor(p));
}
void CDC::FillSolidRect(LPCRECT r, COLORREF color) { FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, color); }
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
    if (m_pImpl->painter) m_pImpl->painter->fillRect(m_pImpl->ToDeviceRect(x, y, x + cx, y + cy), QC(color));
    m_pImpl->bkColor = color;  // as the framework's FillSolidRect leaves it
}
void CDC::FillRect(LPCRECT r, CBrush* brush) {
    // Takes the colour straight from the given brush, so the selected brush and the background
    // colour stay as they are.
    if (m_pImpl->painter && brush && !brush->m_null)
        m_pImpl->painter->fillRect(m_pImpl->ToDeviceRect(r->left, r->top, r->right, r->bottom), QC(brush->m_color));
}
void CDC::FrameRect(LPCRECT r, CBrush* brush) {
    if (!m_pImpl->painter || !brush) return;
    QPainter* p = m_pImpl->painter;
    p->save();
    // One device pixel wide, whatever the mapping; save and restore keep the selected pen and
    // brush.
    p->setPen(QPen(QC(brush->m_color), 1));
    p->setBrush(Qt::NoBrush);
    p->drawRect(Outline(m_pImpl->ToDeviceRect(r->left, r->top, r->right, r->bottom)));
    p->restore();
}
void CDC::DrawFocusRect(LPCRECT r) {
    if (!m_pImpl->painter) return;
    QPainter* p = m_pImpl->painter;
    p->save();
    // An ordinary dotted pen and not an inverting one, so drawing the same rectangle again does
    // not remove it.
    p->setPen(QPen(Qt::black, 1, Qt::DotLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(Outline(m_pImpl->ToDeviceRect(r->left, r->top, r->right, r->bottom)));
    p->restore();
}

// Saves on both sides, the painter's stack and this one, so that RestoreDC can unwind the two
// together.
int CDC::SaveDC() {
    CDCImpl* d = m_pImpl.get();
    d->saved.push_back({d->textColor, d->bkColor, d->bkMode, d->textAlign, d->font, d->pen, d->brush, d->cur, d->map});
    if (d->painter) d->painter->save();
    return (int)d->saved.size();
}

BOOL CDC::RestoreDC(int saved) {
    CDCImpl* d = m_pImpl.get();
    // A negative number counts back from the newest level: with three saved, -1 is 3 and -2 is 2.
    // A positive one is the level SaveDC returned.
    int target = saved < 0 ? (int)d->saved.size() + saved + 1 : saved;
    if (target < 1 || target > (int)d->saved.size()) return FALSE;
    // Unwinds down to and including the target level, restoring the painter once for each, so
    // newer levels are discarded as well.
    while ((int)d->saved.size() >= target) {
        CDCImpl::Saved s = d->saved.back();
        d->saved.pop_back();
        if (d->painter) d->painter->restore();
        d->textColor = s.textColor, d->bkColor = s.bkColor, d->bkMode = s.bkMode, d->textAlign = s.textAlign;
        d->font = s.font, d->pen = s.pen, d->brush = s.brush, d->cur = s.cur, d->map = s.map;
    }
    ApplyFont(d);
    return TRUE;
}

int CDC::IntersectClipRect(int l, int t, int r, int b) {
    // The clip can only shrink; bracket the call with SaveDC and RestoreDC to get the wider one
    // back.
    if (m_pImpl->painter) m_pImpl->painter->setClipRect(m_pImpl->ToDeviceRect(l, t, r, b), Qt::IntersectClip);
    return 1;
}

// ---------------------------------------------------------------------------------------------
CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {
    QWidget* w = WidgetOf(wnd);
    // Without a widget there is no painter, and the drawing methods then draw nothing.
    if (!w) return;
    // Qt allows a painter on a widget only during its paint event, so this object belongs inside
    // the paint handler.
    m_pImpl->owned = std::make_unique<QPainter>(w);
    m_pImpl->painter = m_pImpl->owned.get();
    m_pImpl->painter->setFont(w->font());
    if (CFont* f = wnd->GetFont()) m_pImpl->font = f;
    ApplyAll(m_pImpl.get());
    // ApplyAll has set the dialog font for lack of a selected one; a window without a font of its
    // own should draw with its widget's.
    if (!wnd->GetFont()) m_pImpl->painter->setFont(w->font());
}
// The base destructor ends the painter through DeleteDC.
CPaintDC::~CPaintDC() = default;

QPainter* gui::PainterOf(CDC* dc) { return dc && dc->Impl() ? dc->Impl()->painter : nullptr; }

// ---------------------------------------------------------------------------------------------
// System colours, frames, edges, copies

COLORREF GetSysColor(int index) {
    // A fixed palette, independent of the desktop's theme. The values are COLORREFs with red in
    // the lowest byte; an unlisted index gives black.
    switch (index) {
        case COLOR_WINDOW: return 0xFFFFFF;
        case COLOR_WINDOWTEXT: return 0x000000;
        case COLOR_HIGHLIGHT: return 0xD77800;  // RGB 0,120,215
        case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
        case COLOR_BTNFACE: return 0xF0F0F0;
        case COLOR_BTNSHADOW: return 0xA0A0A0;
        case COLOR_GRAYTEXT: return 0x6D6D6D;
        case COLOR_BTNTEXT: return 0x000000;
        case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
        case COLOR_3DDKSHADOW: return 0x696969;
        case COLOR_3DLIGHT: return 0xE3E3E3;
        default: return 0x000000;
    }
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
    if (cx <= 0 || cy <= 0) return;
    COLORREF bk = m_pImpl->bkColor;  // a frame leaves the text background as it was
    // The top and left lines stop one unit short, so the top right and bottom left corners belong
    // to the bottomRight colour.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
    m_pImpl->bkColor = bk;
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) {
    // Works on a copy; the caller's rectangle changes only with BF_ADJUST.
    CRect r(*rect);
    // Outer border first, then the inner one inside it.
    auto border = [&](UINT raised, UINT sunken, COLORREF raisedTL, COLORREF raisedBR, COLORREF sunkenTL,
                      COLORREF sunkenBR) {
        // A ring that the edge does not ask for is skipped and takes no space. If both forms are
        // given, raised wins.
        if (!(edge & (raised | sunken))) return;
        COLORREF tl = (edge & raised) ? raisedTL : sunkenTL, br = (edge & raised) ? raisedBR : sunkenBR;
        COLORREF bk = m_pImpl->bkColor;
        if (flags & BF_TOP) FillSolidRect(r.left, r.top, r.Width(), 1, tl);
        if (flags & BF_LEFT) FillSolidRect(r.left, r.top, 1, r.Height(), tl);
        if (flags & BF_BOTTOM) FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, br);
        if (flags & BF_RIGHT) FillSolidRect(r.right - 1, r.top, 1, r.Height(), br);
        m_pImpl->bkColor = bk;
        // Only the sides drawn move inwards, so the next ring lies inside this one. With both
        // rings and all four sides, 0,0,100,20 ends as 2,2,98,18.
        if (flags & BF_LEFT) r.left++;
        if (flags & BF_TOP) r.top++;
        if (flags & BF_RIGHT) r.right--;
        if (flags & BF_BOTTOM) r.bottom--;
    };
    border(BDR_RAISEDOUTER, BDR_SUNKENOUTER, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW),
           GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
    border(BDR_RAISEDINNER, BDR_SUNKENINNER, GetSysColor(COLOR_3DHILIGHT), GetSysColor(COLOR_3DSHADOW),
           GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    if ((flags & BF_MIDDLE) && r.Width() > 0 && r.Height() > 0) {
        COLORREF bk = m_pImpl->bkColor;
        FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        m_pImpl->bkColor = bk;
    }
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop) {
    return StretchBlt(x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                     DWORD rop) {
    CDCImpl* d = m_pImpl.get();
    QImage* from = CanvasOf(src);
    // The source needs an image behind it, so a window or printer context cannot be copied from.
    if (!d->painter || !from || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;
    QRect target = d->ToDeviceRect(x, y, x + width, y + height);
    // Each rectangle goes through its own context's mapping; where the device sizes differ,
    // drawImage stretches.
    QRect source = src->Impl()->ToDeviceRect(xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight);
    QImage piece = from->copy(source);  // a copy: the source may be this context's own canvas
    QPainter* p = d->painter;
    p->save();
    switch (rop) {
        case SRCAND: p->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
        case SRCPAINT: p->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
        case SRCINVERT: p->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
        // SRCCOPY, and any operation not listed, simply replaces the target.
        default: p->setCompositionMode(QPainter::CompositionMode_Source); break;
    }
    p->drawImage(target, piece);
    p->restore();
    return TRUE;
}

int CDC::GetClipBox(LPRECT rect) const {
    CDCImpl* d = m_pImpl.get();
    QRect box;
    if (d->painter && d->painter->hasClipping()) {
        // This is already in device pixels, since the mapping is worked out here and not set on
        // the painter.
        box = d->painter->clipBoundingRect().toAlignedRect();
    } else if (d->painter && d->painter->device()) {
        box = QRect(0, 0, d->painter->device()->width(), d->painter->device()->height());
    }
    // Uses left plus width because QRect's right() is the last pixel inside, one less than the
    // exclusive edge wanted here.
    POINT p[2] = {{box.left(), box.top()}, {box.left() + box.width(), box.top() + box.height()}};
    // On a reversed axis the converted corners change places, so they are sorted below.
    DPtoLP(p, 2);
    *rect = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x), std::max(p[0].y, p[1].y)};
    return box.isEmpty() ? NULLREGION : SIMPLEREGION;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    CDCImpl* d = m_pImpl.get();
    CBitmap* old = d->bitmap;
    // A null bitmap returns to the context's own image, if CreateCompatibleDC made one.
    QImage* target = bitmap ? BitmapImage(bitmap) : d->image.get();
    // Tested before anything changes, so after a failure the earlier bitmap is still selected.
    // Null is also the normal result when no bitmap was selected before.
    if (bitmap && !target) return nullptr;
    PaintOnImage(this, target);
    d->bitmap = bitmap;
    return old;
}
