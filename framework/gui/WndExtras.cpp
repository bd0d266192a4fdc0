/*
 * Gives framework windows extra behaviour by acting on the Qt widget that WidgetOf finds for them.
 * State that must outlive a call is kept as dynamic properties on the widget, such as the input
 * method flag, geometry before widening and a label's text pieces; mouse capture is instead one
 * shared pointer. Text fitting is computed from font metrics and run again when something changes:
 * a text signal for edits, event filters for labels and list viewports. These hooks belong to the
 * widgets they serve, so they end with them.
 */
#include "gui/WndExtras.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "gui/GuiPrivate.h"

using namespace gui;

BOOL AfxIsWindowMaximized(const CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    return w && w->isWindow() && (w->windowState() & Qt::WindowMaximized) ? TRUE : FALSE;
}

// Changing a window flag makes Qt hide the window, so visibility is read first and a window that
// was showing is shown again. A hidden one stays hidden. For a child control the flag goes to its
// top-level window.
void AfxSetWindowTopMost(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w = w->window();
    bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) w->show();
}

void AfxSetProgressColors(CProgressCtrl& progress, COLORREF bar, COLORREF back) {
    auto* p = qobject_cast<QProgressBar*>(WidgetOf(&progress));
    if (!p) return;
    // A COLORREF keeps red in its lowest byte while a style sheet wants red first: 0x00FF8000
    // becomes #0080ff.
    auto css = [](COLORREF c) { return QString::asprintf("#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    p->setStyleSheet(QString("QProgressBar { background: %1; border: 1px solid #808080; }"
                             " QProgressBar::chunk { background: %2; }")
                         .arg(css(back), css(bar)));
}

// A widget whose status was never set counts as open; only a missing widget gives FALSE at once.
BOOL AfxImmGetOpenStatus(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return FALSE;
    QVariant v = w->property("velto.imeopen");
    return v.isValid() ? v.toBool() : TRUE;
}

void AfxImmSetOpenStatus(CWnd* wnd, BOOL open) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    w->setProperty("velto.imeopen", open != FALSE);
    // This replaces the widget's whole set of hints, so hints given to it elsewhere are lost on
    // either path.
    w->setInputMethodHints(open ? Qt::ImhNone : (Qt::ImhPreferLatin | Qt::ImhNoPredictiveText));
    if (w->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

void AfxSetControlColors(CWnd* wnd, COLORREF text, COLORREF back) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    auto q = [](COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, q(text));
    pal.setColor(QPalette::Base, q(back));
    w->setPalette(pal);
}

// ---------------------------------------------------------------------------------------------
// Mouse capture. The window is held by its widget, so a destroyed window never stays the capture.

namespace {
QPointer<QWidget>& CaptureWidget() {
    static QPointer<QWidget> widget;
    return widget;
}
}  // namespace

// Returns the window that held the capture before, even when this one has no widget, in which case
// the capture stays as it was. The old widget's grab is released only if Qt still names it as the
// grabber.
CWnd* CWnd::SetCapture() {
    CWnd* previous = GetCapture();
    QWidget* w = WidgetOf(this);
    if (!w) return previous;
    if (QWidget* old = CaptureWidget(); old && old != w && QWidget::mouseGrabber() == old) old->releaseMouse();
    CaptureWidget() = w;
    // The offscreen platform has no pointer to grab; the recorded capture is what counts there.
    if (w->isVisible() && QGuiApplication::platformName() != "offscreen") w->grabMouse();
    return previous;
}

CWnd* CWnd::GetCapture() {
    QWidget* w = CaptureWidget();
    return w ? WndOf(w) : nullptr;
}

BOOL ReleaseCapture() {
    QWidget* w = CaptureWidget();
    // The record is cleared before the grab is released, so code that runs during the release
    // already finds no capture.
    CaptureWidget() = nullptr;
    if (w && QWidget::mouseGrabber() == w) w->releaseMouse();
    return TRUE;
}

void AfxSetWindowCursor(CWnd* wnd, UINT cursor) {
    QWidget* w = WidgetOf(wnd);
    if (!w) return;
    switch (cursor) {
        case IDC_SIZENWSE: w->setCursor(Qt::SizeFDiagCursor); break;
        case IDC_SIZENESW: w->setCursor(Qt::SizeBDiagCursor); break;
        case IDC_SIZEWE: w->setCursor(Qt::SizeHorCursor); break;
        case IDC_SIZENS: w->setCursor(Qt::SizeVerCursor); break;
        default: w->unsetCursor(); break;
    }
}

UINT AfxGetWindowCursor(CWnd* wnd) {
    QWidget* w = WidgetOf(wnd);
    // Without a cursor of its own a widget reports the one inherited from its parent; the
    // attribute test keeps that from being taken for this window's cursor.
    if (!w || !w->testAttribute(Qt::WA_SetCursor)) return IDC_ARROW;
    switch (w->cursor().shape()) {
        case Qt::SizeFDiagCursor: return IDC_SIZENWSE;
        case Qt::SizeBDiagCursor: return IDC_SIZENESW;
        case Qt::SizeHorCursor: return IDC_SIZEWE;
        case Qt::SizeVerCursor: return IDC_SIZENS;
        default: return IDC_ARROW;
    }
}

namespace {
// The pixels a line edit's text needs beyond what it has (0 when it shows whole).
int EditShortfall(const QLineEdit* e) {
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return 0;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    // Two pixels either side of the text, as the edit draws it; the drawn glyphs can reach a pixel
    // past the advance.
    const QFontMetrics fm = e->fontMetrics();
    const int text = std::max(fm.horizontalAdvance(e->text()),
                              fm.boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft | Qt::AlignTop, e->text()).width());
    // The 4 is the two pixels on either side: a text 100 wide in a room of 90 has 86 usable and
    // falls short by 14.
    return std::max(0, text - (room.width() - 4));
}

// Widens edits whose text is cut, pushing the controls to their right along. Edits starting at the
// same x grow by the same amount so the column stays aligned. Each run first restores the
// remembered geometry, so repeated runs don't add up and an edit shrinks back once its text is
// short again.
void WidenCutEditsOf(QWidget* d) {
    std::vector<QWidget*> controls;
    for (QObject* o : d->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->property("velto.id").isValid()) continue;
        // Back to where the template put it.
        const QVariant first = w->property("velto.unwidened");
        if (first.isValid()) w->setGeometry(first.toRect());
        if (!w->isHidden() && w->width() > 2 && w->height() > 2) controls.push_back(w);
    }
    // The edits by the x they start at.
    std::map<int, std::vector<QLineEdit*>> columns;
    for (QWidget* w : controls)
        if (auto* e = qobject_cast<QLineEdit*>(w)) columns[e->x()].push_back(e);
    // A margin at the right edge as wide as the one at the left.
    int left = d->width();
    for (QWidget* w : controls) left = std::min(left, w->x());
    // The left margin is held between 4 and 12: in a dialog 300 wide, a leftmost control at 7
    // gives an edge of 293, one at 30 gives 288.
    const int edge = d->width() - std::max(4, std::min(left, 12));
    // Controls that start at or past the edit's last pixel column and share at least one pixel row
    // with it. An edit at y 10, 20 high, covers rows 10 to 29, so a control at y 29 counts and one
    // at y 30 doesn't.
    auto beside = [&](const QWidget* e) {
        std::vector<QWidget*> out;
        for (QWidget* w : controls)
            if (w != e && w->x() >= e->geometry().right() && w->y() < e->geometry().bottom() + 1 &&
                e->y() < w->geometry().bottom() + 1)
                out.push_back(w);
        return out;
    };
    // The map runs from left to right, so a column further left takes the spare room first; later
    // columns measure against the positions already shifted.
    for (auto& [x, edits] : columns) {
        int grow = 0;
        for (QLineEdit* e : edits) grow = std::max(grow, EditShortfall(e));
        if (grow <= 0) continue;
        for (QLineEdit* e : edits) {
            int right = e->geometry().right() + 1;
            for (QWidget* w : beside(e)) right = std::max(right, w->geometry().right() + 1);
            // The tightest row limits the whole column: with a shortfall of 40, an edge of 293 and
            // a row ending at 270, it grows by 23. Zero or less leaves the column alone.
            grow = std::min(grow, edge - right);
        }
        if (grow <= 0) continue;
        // Gathered without duplicates before anything moves, since a tall control beside two edits
        // would otherwise shift twice.
        std::vector<QWidget*> moved;
        for (QLineEdit* e : edits)
            for (QWidget* w : beside(e))
                if (std::find(moved.begin(), moved.end(), w) == moved.end()) moved.push_back(w);
        auto remember = [](QWidget* w) {
            // Only the first geometry is kept. A control shifted by two columns in one run must
            // still return to where it stood before the first shift.
            if (!w->property("velto.unwidened").isValid()) w->setProperty("velto.unwidened", w->geometry());
        };
        for (QWidget* w : moved) {
            remember(w);
            w->move(w->x() + grow, w->y());
        }
        for (QLineEdit* e : edits) {
            remember(e);
            e->resize(e->width() + grow, e->height());
        }
    }
}
}  // namespace

void AfxWidenCutEdits(CWnd* dialog) {
    QWidget* d = WidgetOf(dialog);
    if (!d) return;
    WidenCutEditsOf(d);
    // A text typed or set later widens its edit as well, not only the next time the dialog lays out.
    if (d->property("velto.widenOnText").isValid()) return;
    // The mark keeps later calls from connecting the same edits again. Edits added after the first
    // call are therefore not connected.
    d->setProperty("velto.widenOnText", true);
    for (QObject* o : d->children())
        if (auto* e = qobject_cast<QLineEdit*>(o); e && e->property("velto.id").isValid())
            QObject::connect(e, &QLineEdit::textChanged, d, [d] { WidenCutEditsOf(d); });
}

namespace {
// Fills lines greedily, breaking only between pieces. With room for 100 and pieces 60, 30 and 20
// wide, the first two share a line and the third starts the next. A piece wider than the room gets
// its own line, uncut, with no blank line before it.
void LayOutPieces(QLabel* l) {
    const QStringList pieces = l->property("velto.pieces").toStringList();
    const int m = l->margin();
    // A pixel of slack: the label lays its text out a little differently from the metrics.
    const int room = l->contentsRect().width() - 2 * m - 1;
    const QFontMetrics fm(l->font());
    QString text, line;
    for (const QString& piece : pieces) {
        if (!line.isEmpty() && fm.horizontalAdvance(line + piece) > room) {
            text += line + QLatin1Char('\n');
            line.clear();
        }
        line += piece;
    }
    text += line;
    // Setting the text can make the label resize and bring the event filter back here; skipping an
    // unchanged text lets that settle.
    if (l->text() != text) l->setText(text);
}

class PieceLayoutWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // A static resized while hidden hears of it when it shows.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            if (auto* l = qobject_cast<QLabel*>(o)) LayOutPieces(l);
        return QObject::eventFilter(o, e);
    }
};
}  // namespace

void AfxSetTextBreakingBetween(CWnd* label, const std::vector<CString>& pieces) {
    auto* l = qobject_cast<QLabel*>(WidgetOf(label));
    if (!l) return;
    QStringList list;
    for (const CString& piece : pieces) list << ToQ(piece);
    l->setProperty("velto.pieces", list);
    // One watch per label is enough: it reads the pieces from the property at each event, so a
    // later call only has to replace them.
    if (!l->property("velto.piecesWatched").isValid()) {
        l->setProperty("velto.piecesWatched", true);
        l->installEventFilter(new PieceLayoutWatch(l));
    }
    LayOutPieces(l);
}

namespace {
// Calls back when the watched widget's width changes, ignoring changes of height alone. The weak
// pointer doesn't prolong the list's life token, and once that has expired the callback is no
// longer run, even if the widget still gets events.
class RowsWidthWatch : public QObject {
public:
    RowsWidthWatch(QObject* parent, CWnd* list, std::function<void()> changed)
        : QObject(parent), m_alive(list->Impl()->alive), m_changed(std::move(changed)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize && !m_alive.expired()) {
            auto* r = static_cast<QResizeEvent*>(e);
            if (r->size().width() != r->oldSize().width()) m_changed();
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::weak_ptr<int> m_alive;
    std::function<void()> m_changed;
};
}  // namespace

// An empty callback is ignored. Each call adds a further watch, so earlier callbacks keep running
// beside the new one. The viewport is watched rather than the tree because its width also changes
// when a vertical scroll bar takes up room.
void AfxWatchRowsWidth(CListCtrl& list, std::function<void()> changed) {
    QTreeWidget* t = Tree(&list);
    if (!t || !changed) return;
    t->viewport()->installEventFilter(new RowsWidthWatch(t->viewport(), &list, std::move(changed)));
}
