#include "testing/DialogWalk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTreeWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/CodePage.h"
#include "gui/Controls.h"
#include "gui/GuiPrivate.h"
#include "testing/MessageBoxDriver.h"
#include "testing/UiDriver.h"

using namespace gui;

namespace {

// A template's dialog, built without the class that normally drives it.
class CWalkedDialog : public CDialog {
public:
    explicit CWalkedDialog(UINT id) : CDialog(id, nullptr) {}
};

struct Built {
    std::unique_ptr<CWalkedDialog> dlg;
    QWidget* widget = nullptr;
    CString title;
};

Built Build(UINT id) {
    Built b;
    b.dlg = std::make_unique<CWalkedDialog>(id);
    if (!b.dlg->Create(id, nullptr)) return b;
    b.widget = WidgetOf(b.dlg.get());
    if (!b.widget) return b;
    b.widget->show();
    CUiDriver::Pump();
    if (const CDialogTemplate* tpl = AfxFindDialogTemplate(id)) b.title = tpl->m_caption;
    return b;
}

// The template's controls that are shown: the dialog's own children that carry a control id.
std::vector<QWidget*> Controls(QWidget* dlg) {
    std::vector<QWidget*> out;
    for (QObject* o : dlg->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->property("velto.id").isValid() || w->isHidden()) continue;
        // A control the template gives no size (a dialog unit or less) is placed by its dialog
        // class when it opens, not by the template.
        if (w->width() <= 2 || w->height() <= 2) continue;
        out.push_back(w);
    }
    return out;
}

QString CaptionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return QString();
}

CLayoutFault Fault(UINT id, const CString& title, const QWidget* w, const QString& what) {
    CLayoutFault f;
    f.dialog = id;
    f.title = title;
    f.control = ControlId(w);
    f.caption = FromQ(CaptionOf(w));
    f.fault = what.toStdString();
    return f;
}

QString Describe(const QWidget* w) {
    if (!w) return QStringLiteral("nothing");
    QString kind = QString::fromLatin1(w->metaObject()->className());
    if (!w->property("velto.id").isValid()) return kind;
    QString text = CaptionOf(w);
    return QStringLiteral("%1 id %2%3").arg(kind).arg(ControlId(w)).arg(text.isEmpty() ? QString() : " \"" + text + "\"");
}

// Records the first widget a mouse press is delivered to, and keeps the press from doing anything.
class PressCatcher : public QObject {
public:
    QWidget* hit = nullptr;
    bool seen = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        if (!o->isWidgetType()) return false;  // the window hands it on to the widget under the mouse
        if (t != QEvent::MouseButtonRelease && !seen) {
            seen = true;
            hit = static_cast<QWidget*>(o);
        }
        return true;
    }
};

// The widget a press and release at a point of the window reach first (null when none).
QWidget* PressAt(PressCatcher& catcher, QWindow* window, const QPoint& at) {
    catcher.hit = nullptr;
    catcher.seen = false;
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    return catcher.hit;
}

// Two controls laid over each other: the fault's text, empty when they do not meet.
QString OverlapFault(const QWidget* x, const QWidget* y) {
    const QRect common = x->geometry().intersected(y->geometry());
    if (common.isEmpty()) return QString();
    return QStringLiteral("overlaps %1 by %2x%3 px").arg(Describe(y)).arg(common.width()).arg(common.height());
}

bool IsGroupBox(const QWidget* w) { return qobject_cast<const QGroupBox*>(w) != nullptr; }
// A static text without SS_NOTIFY lets the mouse through to what lies behind it.
bool LetsMouseThrough(const QWidget* w) {
    return IsGroupBox(w) || (ControlKind(w) == CtlKind::Static && !(ControlStyle(w) & SS_NOTIFY));
}
// An up-down control and an edit: it stands against the edit's right edge, as its buddy.
bool Buddies(const QWidget* a, const QWidget* b) {
    return (ControlKind(a) == CtlKind::Spin && ControlKind(b) == CtlKind::Edit) ||
           (ControlKind(b) == CtlKind::Spin && ControlKind(a) == CtlKind::Edit);
}
bool Frames(const QWidget* w) { return IsGroupBox(w) || ControlKind(w) == CtlKind::TabCtrl; }

QString Plain(QString text) {
    // What the button draws: "&&" is one ampersand, a single "&" marks the mnemonic.
    text.replace(QLatin1String("&&"), QChar(0x1));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Whether a text must fit also in the fallback face: where the dialog face is missing or another
// machine matches fonts differently, Japanese text is drawn in it, with every full-width character
// a full em wide (the proportional dialog face draws brackets and kana narrower).
bool g_fallbackToo = false;

// The wider of the text's widths in the font and, when asked, in the fallback face at its size;
// the height is the font's own (the fallback's taller line is mostly leading, its glyphs are not
// taller).
QRect Need(const QFont& font, const QRect& room, int flags, const QString& text) {
    QRect need = QFontMetrics(font).boundingRect(room, flags, text);
    if (!g_fallbackToo) return need;
    QFont fallback(font);
    fallback.setFamilies({QStringLiteral("Noto Sans CJK JP")});
    QRect other = QFontMetrics(fallback).boundingRect(room, flags, text);
    return QRect(0, 0, std::max(need.width(), other.width()), need.height());
}

// Whether the text fits the rectangle in the widget's font: on one line when it is one, wrapped
// within it when the control wraps.
QString FitFault(const QWidget* w, const QString& text, const QRect& rect, bool wraps) {
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wraps ? Qt::TextWordWrap : 0);
    QRect need = Need(w->font(), QRect(0, 0, rect.width(), 100000), flags, text);
    if (need.width() <= rect.width() && need.height() <= rect.height()) return QString();
    return QStringLiteral("%1text %2x%3 px, room %4x%5")
        .arg(wraps ? QStringLiteral("wrapped ") : QString())
        .arg(need.width())
        .arg(need.height())
        .arg(rect.width())
        .arg(rect.height());
}

// A one-line edit box whose text is wider than its room shows only part of it.
QString EditFault(const QWidget* w) {
    auto* e = qobject_cast<const QLineEdit*>(w);
    if (!e || e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return QString();
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.rect = e->rect();
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    room = room.marginsRemoved(m);
    // A line edit keeps two pixels either side of its text.
    const int width = room.width() - 4;
    const int need = Need(e->font(), QRect(0, 0, 100000, 1000), Qt::AlignLeft | Qt::AlignTop, e->text()).width();
    if (need <= width) return QString();
    return QStringLiteral("edit text %1 px, room %2").arg(need).arg(width);
}

QString CaptionFault(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return QString();
        QRect r = l->contentsRect();
        int m = l->margin();
        r.adjust(m, m, -m, -m);
        return FitFault(w, l->text(), r, l->wordWrap());
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return QString();
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        opt.lineWidth = 1;
        QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        QRect room = g->rect().adjusted(0, 0, 0, 0);
        if (label.right() > room.right() - 4)
            return QStringLiteral("title %1 px wide, room %2").arg(label.width()).arg(room.width() - 4 - label.left());
        return QString();
    }
    auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->text().isEmpty() || !b->icon().isNull()) return QString();
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents = qobject_cast<const QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                                  : qobject_cast<const QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                         : QStyle::SE_PushButtonContents;
    QRect r = b->style()->subElementRect(contents, &opt, b);
    return FitFault(w, Plain(b->text()), r, false);
}

// The dialog or page a control lies on: its nearest ancestor that is a dialog widget.
const QWidget* HolderOf(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QDialog*>(p) || p->isWindow()) return p;
    return nullptr;
}

CLayoutFault LiveFault(const QWidget* w, const CString& title, const QString& what) {
    const QWidget* holder = HolderOf(w);
    CLayoutFault f = Fault(holder ? (UINT)ControlId(holder) : 0, title, w, what);
    return f;
}

// How far a dialog has scrolled its controls (null when it does not scroll).
QPoint ScrolledBy(const QWidget* dlg) {
    QPoint by;
    for (QObject* o : dlg->children())
        if (auto* bar = qobject_cast<QScrollBar*>(o); bar && bar->objectName() == QLatin1String("velto.dialogScroll"))
            (bar->orientation() == Qt::Horizontal ? by.rx() : by.ry()) = bar->isHidden() ? 0 : bar->value();
    return by;
}

// The room a dialog's controls have: the size they were placed for or the size it has, the larger.
QRect RoomOf(const QWidget* p) {
    const QVariant design = p->property("velto.designSize");
    return QRect(QPoint(0, 0), design.isValid() ? p->size().expandedTo(design.toSize()) : p->size());
}

// The part of w that shows: its rectangle clipped by every widget around it, in top's coordinates.
QRect ShownPart(const QWidget* w, const QWidget* top) {
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r & top->rect();
}

// The room a control's row leaves at the right edge of what holds it: the holder's width less a
// margin as wide as its controls' left one, less the right end of the control and of the shown
// controls beside it on its row.
int RoomBesideRow(const QWidget* c, const std::vector<QWidget*>& controls) {
    const QWidget* p = c->parentWidget();
    if (!p || qobject_cast<const QTreeWidget*>(p)) return 0;
    int left = p->width(), right = c->geometry().right() + 1;
    for (const QWidget* w : controls) {
        if (w->parentWidget() != p) continue;
        left = std::min(left, w->x());
        const QRect g = w->geometry();
        if (w != c && g.left() >= c->geometry().right() && g.top() <= c->geometry().bottom() && c->y() <= g.bottom())
            right = std::max(right, g.right() + 1);
    }
    return p->width() - std::max(4, std::min(left, 12)) - right;
}

// Cells and headers of a list: each text must fit its column (rows beyond the first 60 are alike).
void MeasureList(const QTreeWidget* t, const CString& title, std::vector<CLayoutFault>& faults) {
    const QHeaderView* header = t->header();
    const int pad = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const int headerPad = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int col = 0; col < t->columnCount(); ++col) {
        if (header->isSectionHidden(col) || header->sectionSize(col) <= 2) continue;
        const int room = header->sectionSize(col);
        const QString head = t->headerItem() ? t->headerItem()->text(col) : QString();
        if (!header->isHidden() && !head.isEmpty()) {
            const int need = QFontMetrics(header->font()).horizontalAdvance(head) + headerPad;
            if (need > room)
                faults.push_back(LiveFault(t, title, QStringLiteral("header \"%1\" %2 px, column %3").arg(head).arg(need).arg(room)));
        }
        for (int row = 0; row < std::min(60, t->topLevelItemCount()); ++row) {
            const QTreeWidgetItem* item = t->topLevelItem(row);
            const QString text = item->text(col);
            if (text.isEmpty()) continue;
            // An item without a font of its own is drawn in the list's font.
            const QFont font = item->data(col, Qt::FontRole).isValid() ? item->font(col) : t->font();
            int need = QFontMetrics(font).horizontalAdvance(text) + pad;
            if (!item->icon(col).isNull()) need += t->iconSize().width() + 4;
            if (col == 0) need += t->indentation() * (t->rootIsDecorated() ? 1 : 0);
            if (need > room) {
                faults.push_back(LiveFault(t, title, QStringLiteral("cell %1,%2 \"%3\" %4 px, column %5")
                                                         .arg(row).arg(col).arg(text).arg(need).arg(room)));
                break;  // one cut cell per column says it
            }
        }
    }
    // Cells the list's class draws itself, cut with an ellipsis while the list has room to the
    // right: past its last column, or in a last column wider than its texts (one that fills the
    // list). The cut column could have been as wide as its text.
    if (!(ControlStyle(t) & LVS_OWNERDRAWFIXED)) return;
    QWidget* viewport = t->viewport();
    int last = -1;
    for (int v = header->count() - 1; v >= 0 && last < 0; --v)
        if (!header->isSectionHidden(header->logicalIndex(v)) && header->sectionSize(header->logicalIndex(v)) > 2)
            last = header->logicalIndex(v);
    if (last < 0 || t->topLevelItemCount() == 0) return;
    int lastNeed = t->headerItem() ? QFontMetrics(header->font()).horizontalAdvance(t->headerItem()->text(last)) + headerPad : 0;
    for (int row = 0; row < std::min(60, t->topLevelItemCount()); ++row)
        lastNeed = std::max(lastNeed, QFontMetrics(t->font()).horizontalAdvance(t->topLevelItem(row)->text(last)) + 2 * pad);
    const int spare = viewport->width() - (header->length() - header->offset()) +
                      std::max(0, header->sectionSize(last) - lastNeed);
    if (spare <= 2) return;
    viewport->setProperty("velto.elided", QVariant());
    g_recordElisions = true;
    (void)viewport->grab();
    g_recordElisions = false;
    std::vector<int> said;
    for (const QVariant& v : viewport->property("velto.elided").toList()) {
        const QVariantList cut = v.toList();
        const int col = header->logicalIndexAt(cut.value(0).toInt());
        if (col == last || std::find(said.begin(), said.end(), col) != said.end()) continue;
        said.push_back(col);
        faults.push_back(LiveFault(t, title, QStringLiteral("cell \"%1\" ends in an ellipsis in column %2 (%3 px), %4 px of the list to the right")
                                                 .arg(cut.value(1).toString()).arg(col).arg(header->sectionSize(col)).arg(spare)));
    }
    viewport->setProperty("velto.elided", QVariant());
}

}  // namespace

namespace {

UINT IdOf(CWnd& wnd) {
    auto* d = dynamic_cast<CDialog*>(&wnd);
    return d ? d->GetTemplateId() : 0;
}

std::vector<CLayoutFault> HitTestWidget(QWidget* dlg, UINT dialogId, const CString& title) {
    std::vector<CLayoutFault> faults;
    QWidget* top = dlg->window();
    QWindow* window = top->windowHandle();
    if (!window) return faults;
    PressCatcher catcher;
    qApp->installEventFilter(&catcher);
    for (QWidget* c : Controls(dlg)) {
        if (LetsMouseThrough(c)) continue;
        QRect r = c->rect();
        if (r.width() <= 0 || r.height() <= 0) continue;
        QPoint at = c->mapTo(top, r.center());
        if (!top->rect().contains(at)) {
            faults.push_back(Fault(dialogId, title, c, QStringLiteral("centre lies outside the window")));
            continue;
        }
        QWidget* hit = PressAt(catcher, window, at);
        if (hit == c || (hit && c->isAncestorOf(hit))) continue;
        faults.push_back(Fault(dialogId, title, c, QStringLiteral("press at the centre reaches %1").arg(Describe(hit))));
    }
    qApp->removeEventFilter(&catcher);
    return faults;
}

// live: a window as the program shows it, where also the edit texts and the window's edges count.
std::vector<CLayoutFault> MeasureWidget(QWidget* dlg, UINT dialogId, const CString& title, bool live) {
    std::vector<CLayoutFault> faults;
    std::vector<QWidget*> controls = Controls(dlg);
    for (QWidget* c : controls) {
        QString fault = CaptionFault(c);
        if (fault.isEmpty() && live) fault = EditFault(c);
        if (!fault.isEmpty()) faults.push_back(Fault(dialogId, title, c, fault));
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            QWidget* x = controls[i];
            QWidget* y = controls[j];
            if (Frames(x) || Frames(y) || Buddies(x, y)) continue;
            const QString overlap = OverlapFault(x, y);
            if (!overlap.isEmpty()) faults.push_back(Fault(dialogId, title, x, overlap));
        }
    // A group box must still frame what lies inside it: one shrunk to its title frames nothing.
    for (QWidget* g : controls) {
        if (!IsGroupBox(g)) continue;
        QFontMetrics fm(g->font());
        if (g->height() < fm.height() * 2)
            faults.push_back(Fault(dialogId, title, g, QStringLiteral("group frame only %1 px high").arg(g->height())));
    }
    // A control that reaches past the window's edge is cut there.
    const QRect inside = dlg->rect();
    for (QWidget* c : controls)
        if (live && !inside.contains(c->geometry()))
            faults.push_back(Fault(dialogId, title, c,
                                   QStringLiteral("reaches past the window's edge (%1,%2 %3x%4 in %5x%6)")
                                       .arg(c->x())
                                       .arg(c->y())
                                       .arg(c->width())
                                       .arg(c->height())
                                       .arg(inside.width())
                                       .arg(inside.height())));
    return faults;
}

}  // namespace

namespace DialogWalk {

std::vector<CLayoutFault> HitTest(UINT dialogId) {
    Built b = Build(dialogId);
    if (!b.widget) return {};
    std::vector<CLayoutFault> faults = HitTestWidget(b.widget, dialogId, b.title);
    b.dlg->DestroyWindow();
    CUiDriver::Pump();
    return faults;
}

std::vector<CLayoutFault> Measure(UINT dialogId) {
    Built b = Build(dialogId);
    if (!b.widget) return {};
    std::vector<CLayoutFault> faults = MeasureWidget(b.widget, dialogId, b.title, false);
    b.dlg->DestroyWindow();
    CUiDriver::Pump();
    return faults;
}

std::vector<CLayoutFault> Untitled(UINT dialogId) {
    const CDialogTemplate* tpl = AfxFindDialogTemplate(dialogId);
    if (!tpl || (tpl->m_style & WS_CHILD) || !(tpl->m_style & WS_CAPTION) || !tpl->m_caption.IsEmpty()) return {};
    CLayoutFault f;
    f.dialog = dialogId;
    f.fault = "opens without a title";
    return {f};
}

std::vector<CLayoutFault> UpDowns(UINT dialogId) {
    std::vector<CLayoutFault> faults;
    const CDialogTemplate* tpl = AfxFindDialogTemplate(dialogId);
    if (!tpl || std::none_of(tpl->m_items.begin(), tpl->m_items.end(), [](const CDlgItem& it) {
            return it.kind == CtlKind::Spin && (it.style & UDS_AUTOBUDDY);
        }))
        return faults;
    Built b = Build(dialogId);
    if (!b.widget) return faults;
    CDialogDriver driver(*b.dlg);
    for (size_t i = 0; i < tpl->m_items.size(); ++i) {
        const CDlgItem& it = tpl->m_items[i];
        if (it.kind != CtlKind::Spin || !(it.style & UDS_AUTOBUDDY)) continue;
        QWidget* spin = FindControl(b.widget, it.id);
        auto* upDown = dynamic_cast<CSpinButtonCtrl*>(ControlWnd(spin));
        if (!upDown) continue;
        auto fault = [&](const QString& what) { faults.push_back(Fault(dialogId, b.title, spin, what)); };
        if (i == 0 || tpl->m_items[i - 1].kind != CtlKind::Edit) {
            fault(QStringLiteral("no edit before it to take as its buddy"));
            continue;
        }
        QWidget* edit = WidgetOf(upDown->GetBuddy());
        if (!edit || ControlId(edit) != tpl->m_items[i - 1].id) {
            fault(QStringLiteral("not attached to the edit before it"));
            continue;
        }
        if ((it.style & UDS_ALIGNRIGHT) && (spin->x() != edit->x() + edit->width() || spin->y() != edit->y() ||
                                           spin->height() != edit->height()))
            fault(QStringLiteral("at %1,%2 %3x%4, not against its edit's right edge (%5,%6 %7x%8)")
                      .arg(spin->x()).arg(spin->y()).arg(spin->width()).arg(spin->height())
                      .arg(edit->x()).arg(edit->y()).arg(edit->width()).arg(edit->height()));
        if (it.style & UDS_SETBUDDYINT) {
            int lower = 0, upper = 0;
            upDown->GetRange32(lower, upper);
            const int from = lower + (upper - lower) / 2;
            ControlWnd(edit)->SetWindowText(CString::Printf("%d", from));
            driver.StepSpin(it.id, 1);
            const CString shown = ControlWnd(edit)->GetWindowText();
            if (shown != CString::Printf("%d", from + 1))
                fault(QStringLiteral("a step up from %1 leaves its edit showing \"%2\"").arg(from).arg(ToQ(shown)));
        }
    }
    b.dlg->DestroyWindow();
    CUiDriver::Pump();
    return faults;
}

std::vector<CLayoutFault> MeasureWindow(CWnd& wnd) {
    QWidget* w = WidgetOf(&wnd);
    if (!w) return {};
    CUiDriver::Pump();
    g_fallbackToo = true;
    std::vector<CLayoutFault> faults = MeasureWidget(w, IdOf(wnd), CString(), true);
    g_fallbackToo = false;
    return faults;
}

std::vector<CLayoutFault> HitTestWindow(CWnd& wnd) {
    QWidget* w = WidgetOf(&wnd);
    if (!w) return {};
    CUiDriver::Pump();
    return HitTestWidget(w, IdOf(wnd), CString());
}


bool Scrolls(CWnd& dialog) {
    QWidget* w = WidgetOf(&dialog);
    if (!w) return false;
    CUiDriver::Pump();
    for (QObject* o : w->children())
        if (auto* bar = qobject_cast<QScrollBar*>(o); bar && bar->objectName() == QLatin1String("velto.dialogScroll"))
            if (bar->isVisibleTo(w)) return true;
    return false;
}

CWnd* FindShownControl(CWnd* window, int id) {
    QWidget* top = WidgetOf(window);
    if (!top) return nullptr;
    for (QWidget* w : top->findChildren<QWidget*>())
        if (!w->isWindow() && w->property("velto.id").isValid() && ControlId(w) == id && w->isVisibleTo(top) &&
            w->isEnabled())
            return ControlWnd(w);
    return nullptr;
}

std::vector<CWnd*> ShownTypingEdits(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QLineEdit* e : top->findChildren<QLineEdit*>()) {
        if (e->isReadOnly() || !e->isEnabled() || !e->isVisibleTo(top)) continue;
        // An editable combo's line edit belongs to its combo, which carries the id.
        QWidget* control = e->property("velto.id").isValid() ? e : e->parentWidget();
        if (!control || !control->property("velto.id").isValid() || !control->isEnabled()) continue;
        if (CWnd* wnd = ControlWnd(control)) out.push_back(wnd);
    }
    return out;
}

std::vector<CWnd*> ShownMultiLineEdits(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QPlainTextEdit* e : top->findChildren<QPlainTextEdit*>()) {
        if (e->isReadOnly() || !e->isEnabled() || !e->isVisibleTo(top) || !e->property("velto.id").isValid()) continue;
        if (CWnd* wnd = ControlWnd(e)) out.push_back(wnd);
    }
    return out;
}

std::vector<CWnd*> ShownPushButtons(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QPushButton* b : top->findChildren<QPushButton*>()) {
        if (b->isWindow() || !b->property("velto.id").isValid() || !b->isEnabled() || !b->isVisibleTo(top)) continue;
        if (CWnd* wnd = ControlWnd(b)) out.push_back(wnd);
    }
    return out;
}

std::vector<CWnd*> ShownGreyedEdits(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QLineEdit* e : top->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(top)) continue;
        QWidget* control = e->property("velto.id").isValid() ? e : e->parentWidget();
        if (!control || !control->property("velto.id").isValid() || control->isEnabled()) continue;
        if (CWnd* wnd = ControlWnd(control)) out.push_back(wnd);
    }
    return out;
}

std::vector<CWnd*> ShownControls(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QWidget* w : top->findChildren<QWidget*>())
        if (!w->isWindow() && w->property("velto.id").isValid() && w->isVisibleTo(top) && w->isEnabled())
            if (CWnd* wnd = ControlWnd(w)) out.push_back(wnd);
    return out;
}

std::vector<CWnd*> ShownControls(CWnd* window, CtlKind kind) {
    std::vector<CWnd*> out;
    for (CWnd* wnd : ShownControls(window))
        if (ControlKind(WidgetOf(wnd)) == kind) out.push_back(wnd);
    return out;
}

std::vector<CWnd*> ShownSwitches(CWnd* window) {
    std::vector<CWnd*> out;
    QWidget* top = WidgetOf(window);
    if (!top) return out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
        if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->property("velto.id").isValid() &&
            b->isVisibleTo(top) && b->isEnabled())
            if (CWnd* wnd = ControlWnd(b)) out.push_back(wnd);
    return out;
}

bool IsTicked(CWnd* button) {
    auto* b = qobject_cast<QAbstractButton*>(WidgetOf(button));
    return b && b->isChecked();
}

bool IsRadio(CWnd* button) { return qobject_cast<QRadioButton*>(WidgetOf(button)) != nullptr; }

void ClickSwitch(CWnd* button) {
    if (auto* b = qobject_cast<QAbstractButton*>(WidgetOf(button))) b->click();
    CUiDriver::Pump();
}

std::vector<CWnd*> TopLevelWindows() {
    std::vector<CWnd*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (CWnd* wnd = WndOf(w); wnd && w->isVisible()) out.push_back(wnd);
    return out;
}

namespace {

// The push button standing against the field's right end on its row, if any.
QWidget* ButtonBeside(QWidget* field, QWidget* top, const std::vector<QWidget*>& buttons) {
    const QRect f(field->mapTo(top, QPoint(0, 0)), field->size());
    for (QWidget* b : buttons) {
        if (b->parentWidget() != field->parentWidget()) continue;
        const QRect r(b->mapTo(top, QPoint(0, 0)), b->size());
        const int gap = r.left() - f.right() - 1;
        const int centre = r.center().y();
        if (gap >= -1 && gap <= 8 && centre >= f.top() && centre <= f.bottom()) return b;
    }
    return nullptr;
}

void GreyedPairFaults(QWidget* top, const CString& title, const QString& state, std::vector<CLayoutFault>& faults) {
    std::vector<QWidget*> fields, buttons;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->property("velto.id").isValid() || !w->isVisibleTo(top)) continue;
        const CtlKind kind = ControlKind(w);
        if (kind == CtlKind::Edit || kind == CtlKind::ComboBox) fields.push_back(w);
        else if (qobject_cast<QPushButton*>(w)) buttons.push_back(w);
    }
    for (QWidget* f : fields) {
        QWidget* b = ButtonBeside(f, top, buttons);
        if (!b || f->isEnabled() || !b->isEnabled()) continue;
        CLayoutFault fault = LiveFault(b, title, QStringLiteral("active beside greyed field id %1 %2").arg(ControlId(f)).arg(state));
        faults.push_back(fault);
    }
}

}  // namespace

std::vector<CLayoutFault> TickPairs(CWnd* window) {
    std::vector<CLayoutFault> faults;
    QWidget* top = WidgetOf(window);
    if (!top) return faults;
    CUiDriver::Pump();
    const CString title = FromQ(top->window()->windowTitle());
    GreyedPairFaults(top, title, QStringLiteral("as it opens"), faults);
    std::vector<QPointer<QCheckBox>> boxes;
    for (QCheckBox* box : top->findChildren<QCheckBox*>())
        if (box->property("velto.id").isValid() && box->isVisibleTo(top) && box->isEnabled()) boxes.push_back(box);
    // A box that asks (clear the data?) is answered No: the walk changes nothing.
    CMessageBoxDriver::Instance().DeclineUnqueued(true);
    // Which controls are active, to see that a box put back gives back what it greyed.
    auto activeStates = [top] {
        std::vector<std::pair<QPointer<QWidget>, bool>> states;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (!w->isWindow() && w->property("velto.id").isValid() && w->isVisibleTo(top)) states.push_back({w, w->isEnabled()});
        return states;
    };
    for (const QPointer<QCheckBox>& box : boxes) {
        if (!box || !box->isEnabled() || !box->isVisibleTo(top)) continue;
        const QString name = QStringLiteral("with box id %1 \"%2\" ").arg(ControlId(box)).arg(box->text());
        const auto before = activeStates();
        const bool wasChecked = box->isChecked();
        box->click();
        CUiDriver::Pump();
        GreyedPairFaults(top, title, name + (box && box->isChecked() ? "ticked" : "unticked"), faults);
        if (box && box->isEnabled()) box->click();
        CUiDriver::Pump();
        // A box that refused its change (a question answered No) was not put back: nothing to compare.
        if (!box || box->isChecked() != wasChecked) continue;
        for (const auto& [w, enabled] : before)
            if (w && w->isVisibleTo(top) && w->isEnabled() != enabled)
                faults.push_back(LiveFault(w, title, QStringLiteral("%1 after %2put back").arg(enabled ? "greyed" : "active").arg(name)));
    }
    CMessageBoxDriver::Instance().DeclineUnqueued(false);
    return faults;
}

std::vector<CLayoutFault> WalkWindow(CWnd* window, const RECT& workArea) {
    std::vector<CLayoutFault> faults;
    QWidget* top = WidgetOf(window);
    if (!top) return faults;
    top = top->window();
    if (!top->isVisible()) top->show();
    CUiDriver::Pump();
    const CString title = FromQ(top->windowTitle());
    const QRect area(workArea.left, workArea.top, workArea.right - workArea.left, workArea.bottom - workArea.top);
    const QRect outer = top->frameGeometry();
    if (!area.contains(outer)) {
        CLayoutFault f;
        f.dialog = (UINT)ControlId(top);
        f.title = title;
        f.fault = QStringLiteral("window %1x%2 at %3,%4 outside the work area %5x%6")
                      .arg(outer.width()).arg(outer.height()).arg(outer.x()).arg(outer.y()).arg(area.width()).arg(area.height())
                      .toStdString();
        faults.push_back(f);
    }
    // A window that shows scroll bars at its run-time size hides part of itself: it must fit.
    if (qobject_cast<QDialog*>(top) && Scrolls(*window)) {
        CLayoutFault f;
        f.dialog = (UINT)ControlId(top);
        f.title = title;
        QRect extent;
        for (QWidget* w : top->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (!w->isWindow() && w->property("velto.id").isValid() && w->isVisibleTo(top)) extent |= w->geometry().translated(ScrolledBy(top));
        f.fault = QStringLiteral("window %1x%2 scrolls: its controls reach %3,%4")
                      .arg(top->width()).arg(top->height()).arg(extent.right() + 1).arg(extent.bottom() + 1)
                      .toStdString();
        faults.push_back(f);
    }
    // The shown controls at every depth, child dialogs (pages) with them.
    std::vector<QWidget*> controls;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->property("velto.id").isValid() || !w->isVisibleTo(top)) continue;
        if (w->width() <= 2 || w->height() <= 2) continue;
        controls.push_back(w);
    }
    // Placement: inside what holds it, unless that scrolls.
    for (QWidget* c : controls) {
        QWidget* p = c->parentWidget();
        if (!p || qobject_cast<QTreeWidget*>(p)) continue;
        const QRect g = c->geometry().translated(ScrolledBy(p));
        const QRect room = RoomOf(p);
        if (room.contains(g)) continue;
        const int right = std::max(0, g.right() - room.right()), bottom = std::max(0, g.bottom() - room.bottom());
        const int left = std::max(0, -g.left()), up = std::max(0, -g.top());
        faults.push_back(LiveFault(c, title, QStringLiteral("cut at the edge of its %1 (%2 px past)")
                                                 .arg(qobject_cast<QDialog*>(p) ? QStringLiteral("page") : Describe(p))
                                                 .arg(std::max({right, bottom, left, up}))));
    }
    std::vector<QWidget*> plain;
    for (QWidget* c : controls)
        if (!qobject_cast<QDialog*>(c)) plain.push_back(c);
    // Captions, read-only values and lists.
    for (QWidget* c : plain) {
        QString fault = CaptionFault(c);
        if (auto* e = qobject_cast<QLineEdit*>(c); fault.isEmpty() && e && e->isReadOnly()) fault = EditFault(e);
        // An edit one may type in is cut only where its row has no room left to widen it into.
        if (auto* e = qobject_cast<QLineEdit*>(c); fault.isEmpty() && e && !e->isReadOnly()) {
            const int free = RoomBesideRow(e, controls);
            if (free > 2 && !EditFault(e).isEmpty()) fault = EditFault(e) + QStringLiteral(", %1 px free beside its row").arg(free);
        }
        if (!fault.isEmpty()) faults.push_back(LiveFault(c, title, fault));
        if (auto* t = qobject_cast<QTreeWidget*>(c)) MeasureList(t, title, faults);
    }
    // Siblings overlapping, but a frame and what it frames.
    for (size_t i = 0; i < plain.size(); ++i)
        for (size_t j = i + 1; j < plain.size(); ++j) {
            QWidget* x = plain[i];
            QWidget* y = plain[j];
            if (x->parentWidget() != y->parentWidget() || Frames(x) || Frames(y) || Buddies(x, y)) continue;
            const QString overlap = OverlapFault(x, y);
            if (!overlap.isEmpty()) faults.push_back(LiveFault(x, title, overlap));
        }
    // Presses at the centre of the part that shows.
    if (QWindow* handle = top->windowHandle()) {
        PressCatcher catcher;
        qApp->installEventFilter(&catcher);
        for (QWidget* c : plain) {
            // A tab control's middle is its page's: its tabs are pressed, not its middle.
            if (LetsMouseThrough(c) || Frames(c) || !c->isEnabled()) continue;
            const QRect shown = ShownPart(c, top);
            if (shown.width() <= 2 || shown.height() <= 2) continue;
            const QPoint at = shown.center();
            QWidget* hit = PressAt(catcher, handle, at);
            if (hit == c || (hit && c->isAncestorOf(hit))) continue;
            faults.push_back(LiveFault(c, title, QStringLiteral("press at the centre reaches %1").arg(Describe(hit))));
        }
        qApp->removeEventFilter(&catcher);
    }
    return faults;
}


namespace {
std::vector<CLayoutFault> All(std::vector<CLayoutFault> (*check)(UINT)) {
    // Templates are walked at the size they were laid out for, on a screen that holds them all:
    // how they fit a smaller one is the run-time walk's to say.
    const RECT roomy{0, 0, 4096, 4096};
    AfxSetScreenForTest(&roomy, nullptr);
    struct Restore {
        ~Restore() { AfxSetScreenForTest(nullptr, nullptr); }
    } restore;
    std::vector<CLayoutFault> faults;
    for (UINT id : DialogTemplateIds()) {
        std::vector<CLayoutFault> f = check(id);
        faults.insert(faults.end(), f.begin(), f.end());
    }
    return faults;
}
}  // namespace

size_t TemplateCount() { return DialogTemplateIds().size(); }

std::vector<CLayoutFault> HitTestAll() { return All(&HitTest); }
std::vector<CLayoutFault> MeasureAll() { return All(&Measure); }
std::vector<CLayoutFault> UpDownsAll() { return All(&UpDowns); }
std::vector<CLayoutFault> UntitledAll() { return All(&Untitled); }

std::string FaultTable(const std::vector<CLayoutFault>& faults) {
    if (faults.empty()) return "(none)\n";
    std::string out = "dialog | title | control | caption | fault\n";
    for (const CLayoutFault& f : faults) {
        char head[32];
        std::snprintf(head, sizeof head, "%u", f.dialog);
        out += std::string(head) + " | " + CodePage::ToUtf8(f.title) + " | " + std::to_string(f.control) + " | " +
               CodePage::ToUtf8(f.caption) + " | " + f.fault + "\n";
    }
    return out;
}

bool Screenshot(UINT dialogId, const char* fileName) {
    Built b = Build(dialogId);
    if (!b.widget) return false;
    bool ok = CUiDriver::SaveWindowImage(b.dlg.get(), CUiDriver::ScreenshotPath(fileName).GetString());
    b.dlg->DestroyWindow();
    CUiDriver::Pump();
    return ok;
}

struct ShownWindowWatch::Filter : QObject {
    std::function<void(CWnd*)> shown;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType())
            if (auto* w = static_cast<QWidget*>(o); w->isWindow())
                if (CWnd* wnd = WndOf(w)) shown(wnd);
        return false;
    }
};

ShownWindowWatch::ShownWindowWatch(std::function<void(CWnd*)> shown) : m_filter(std::make_unique<Filter>()) {
    m_filter->shown = std::move(shown);
    qApp->installEventFilter(m_filter.get());
}

ShownWindowWatch::~ShownWindowWatch() { qApp->removeEventFilter(m_filter.get()); }

}  // namespace DialogWalk
