// Dialog templates, CDialog over QDialog, and data exchange.
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/LongWork.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "core/CodePage.h"
#include "core/Numbers.h"
#include "gui/Controls.h"
#include "gui/DC.h"
#include "gui/GuiPrivate.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"

using namespace gui;

// ---------------------------------------------------------------------------------------------
// Templates

CDialogTemplate::CDialogTemplate(UINT id, const char* caption, int cx, int cy, DWORD style)
    : m_id(id), m_caption(caption), m_cx(cx), m_cy(cy), m_style(style) {}

CDialogTemplate& CDialogTemplate::Add(CtlKind kind, int id, const char* caption, DWORD style, int x, int y, int cx,
                                      int cy) {
    m_items.push_back(CDlgItem{kind, id, CString(caption), style, x, y, cx, cy});
    return *this;
}
CDialogTemplate& CDialogTemplate::LText(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Static, id, t, s | SS_LEFT, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::CText(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Static, id, t, s | SS_CENTER, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::RText(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Static, id, t, s | SS_RIGHT, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::EditText(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Edit, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::PushButton(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Button, id, t, s | BS_PUSHBUTTON, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::DefPushButton(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Button, id, t, s | BS_DEFPUSHBUTTON, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::CheckBox(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Button, id, t, (s & BS_TYPEMASK ? s : s | BS_AUTOCHECKBOX), x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::RadioButton(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Button, id, t, (s & BS_TYPEMASK ? s : s | BS_AUTORADIOBUTTON), x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::GroupBox(int id, const char* t, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Button, id, t, s | BS_GROUPBOX, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::ComboBox(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::ComboBox, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::ListBox(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::ListBox, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::ListCtrl(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::ListCtrl, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::TreeCtrl(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::TreeCtrl, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::TabCtrl(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::TabCtrl, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::Progress(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Progress, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::Spin(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Spin, id, "", s, x, y, cx, cy);
}
CDialogTemplate& CDialogTemplate::Custom(int id, int x, int y, int cx, int cy, DWORD s) {
    return Add(CtlKind::Custom, id, "", s, x, y, cx, cy);
}

namespace {
std::map<std::pair<UINT, std::string>, CDialogTemplate>& Templates() {
    static std::map<std::pair<UINT, std::string>, CDialogTemplate> templates;
    return templates;
}
std::vector<CString>& DoubleTemplates() {
    static std::vector<CString> doubles;
    return doubles;
}
// The key of each dialog that opens a keyed template (few: those whose id another dialog shares).
std::map<const CDialog*, std::string>& DialogKeys() {
    static std::map<const CDialog*, std::string> keys;
    return keys;
}
const char* KeyOf(const CDialog* dialog) {
    auto it = DialogKeys().find(dialog);
    return it == DialogKeys().end() ? "" : it->second.c_str();
}
}  // namespace

bool AfxRegisterDialogTemplate(const CDialogTemplate& tpl) { return AfxRegisterDialogTemplate(tpl, ""); }
bool AfxRegisterDialogTemplate(const CDialogTemplate& tpl, const char* key) {
    const std::string k = key ? key : "";
    if (Templates().insert_or_assign({tpl.m_id, k}, tpl).second) return true;
    CString name;
    name.Format("%u", tpl.m_id);
    if (!k.empty()) name += CString("/") + k.c_str();
    DoubleTemplates().push_back(name);
    return false;
}
const CDialogTemplate* AfxFindDialogTemplate(UINT id) { return AfxFindDialogTemplate(id, ""); }
const CDialogTemplate* AfxFindDialogTemplate(UINT id, const char* key) {
    auto it = Templates().find({id, std::string(key ? key : "")});
    return it == Templates().end() ? nullptr : &it->second;
}
void AfxSetDialogTemplateKey(CDialog* dialog, const char* key) {
    if (key && *key)
        DialogKeys()[dialog] = key;
    else
        DialogKeys().erase(dialog);
}
std::vector<CString> AfxDoubleDialogTemplates() { return DoubleTemplates(); }
std::vector<std::pair<UINT, CString>> AfxRegisteredDialogTemplates() {
    std::vector<std::pair<UINT, CString>> out;
    for (const auto& [k, t] : Templates()) out.push_back({k.first, CString(k.second.c_str())});
    return out;
}
std::vector<UINT> gui::DialogTemplateIds() {
    std::vector<UINT> ids;
    for (const auto& [key, tpl] : Templates())
        if (ids.empty() || ids.back() != key.first) ids.push_back(key.first);
    return ids;
}

// ---------------------------------------------------------------------------------------------
// Dialog font and units

namespace gui {

namespace {
// The look of the dialog controls: a check box or radio button keeps its caption as close to its
// box as the layouts assume (a wider gap pushes the caption against the next control).
class DialogStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
}  // namespace

void ApplyDialogLook() {
    QApplication::setStyle(new DialogStyle);
    QApplication::setFont(DialogFont());
}

QFont DialogFont() {
    QFont f = FaceFont("MS UI Gothic");
    f.setPixelSize(12);
    return f;
}

// The dialog base units of the dialog font, as a dialog measures them: the average width of the
// Latin letters (rounded) and the cell height. Dialog units are quarters and eighths of these, so
// positions follow the font the controls are drawn in.
void DialogBaseUnits(int& baseX, int& baseY) {
    static int s_x = 0, s_y = 0;
    if (!s_x) {
        QFontMetrics fm(DialogFont());
        const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        s_x = std::max(1, (letters / 26 + 1) / 2);
        s_y = std::max(1, fm.ascent() + fm.descent());
    }
    baseX = s_x;
    baseY = s_y;
}

}  // namespace gui

namespace {

// A dialog laid out at fixed places that is made smaller than its controls need (a window capped to
// the screen's work area, a page in a shrunk host) shows scroll bars and moves its controls under
// them, as a scrolled window does: every control stays reachable, by the bars, the wheel or the
// keyboard focus.
class DialogScroller : public QObject {
public:
    explicit DialogScroller(QWidget* dlg) : QObject(dlg), m_dlg(dlg) {
        for (QScrollBar*& bar : m_bars) {
            bar = new QScrollBar(&bar == &m_bars[0] ? Qt::Horizontal : Qt::Vertical, dlg);
            bar->setObjectName(QStringLiteral("velto.dialogScroll"));
            bar->hide();
            connect(bar, &QScrollBar::valueChanged, this, [this] { ScrollTo(QPoint(m_bars[0]->value(), m_bars[1]->value())); });
        }
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Reveal(now); });
    }
    // Puts the controls back at the places their dialog gave them (before it lays them out again).
    void Unscroll() { ScrollTo(QPoint(0, 0)); }
    // Shows the bars the controls' extent needs and keeps the scrolled offset within their range.
    void Update() {
        if (m_dlg->layout()) return;
        QRect extent;
        for (QWidget* w : Content())
            if (!w->isHidden()) extent |= w->geometry().translated(m_offset);
        const int bar = m_dlg->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_dlg);
        const int margin = 4;
        QSize view = m_dlg->size();
        bool needX = false, needY = false;
        for (int pass = 0; pass < 2; ++pass) {
            needX = extent.right() >= view.width() - (needY ? bar : 0);
            needY = extent.bottom() >= view.height() - (needX ? bar : 0);
        }
        const bool grip = m_dlg->findChild<QSizeGrip*>() != nullptr;
        const int w = view.width() - (needY ? bar : 0), h = view.height() - (needX ? bar : 0);
        const int corner = (needX && needY) || grip ? bar : 0;
        m_bars[0]->setVisible(needX);
        m_bars[1]->setVisible(needY);
        m_bars[0]->setGeometry(0, view.height() - bar, view.width() - corner, bar);
        m_bars[1]->setGeometry(view.width() - bar, 0, bar, view.height() - corner);
        const QSize range(needX ? std::max(0, extent.right() + 1 + margin - w) : 0,
                          needY ? std::max(0, extent.bottom() + 1 + margin - h) : 0);
        const QSize page(std::max(1, w), std::max(1, h));
        for (int i = 0; i < 2; ++i) {
            QScrollBar* b = m_bars[i];
            const QSignalBlocker block(b);
            b->setRange(0, i ? range.height() : range.width());
            b->setPageStep(i ? page.height() : page.width());
            b->setSingleStep(16);
            b->raise();
        }
        ScrollTo(QPoint(m_bars[0]->value(), m_bars[1]->value()));
    }
    bool Wheel(QWheelEvent* e) {
        QScrollBar* b = m_bars[1]->isVisible() ? m_bars[1] : m_bars[0];
        if (!b->isVisible()) return false;
        QCoreApplication::sendEvent(b, e);
        return true;
    }

private:
    std::vector<QWidget*> Content() const {
        std::vector<QWidget*> out;
        for (QObject* o : m_dlg->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || w == m_bars[0] || w == m_bars[1] || qobject_cast<QSizeGrip*>(w)) continue;
            out.push_back(w);
        }
        return out;
    }
    void ScrollTo(QPoint to) {
        const QPoint by = m_offset - to;
        if (by.isNull()) return;
        m_offset = to;
        for (QWidget* w : Content()) w->move(w->pos() + by);
        for (int i = 0; i < 2; ++i) {
            const QSignalBlocker block(m_bars[i]);
            m_bars[i]->setValue(i ? to.y() : to.x());
        }
    }
    // Brings a control that takes the focus into view.
    void Reveal(QWidget* now) {
        if (!now || (!m_bars[0]->isVisible() && !m_bars[1]->isVisible())) return;
        QWidget* c = now;
        while (c && c->parentWidget() != m_dlg) c = c->isWindow() ? nullptr : c->parentWidget();
        if (!c || c == m_bars[0] || c == m_bars[1]) return;
        const QRect r = c->geometry();
        const int w = m_dlg->width() - (m_bars[1]->isVisible() ? m_bars[1]->width() : 0);
        const int h = m_dlg->height() - (m_bars[0]->isVisible() ? m_bars[0]->height() : 0);
        QPoint to = m_offset;
        if (r.bottom() >= h) to.ry() += r.bottom() + 1 - h;
        if (r.top() < 0) to.ry() += r.top();
        if (r.right() >= w) to.rx() += r.right() + 1 - w;
        if (r.left() < 0) to.rx() += r.left();
        to.setX(std::clamp(to.x(), 0, m_bars[0]->maximum()));
        to.setY(std::clamp(to.y(), 0, m_bars[1]->maximum()));
        ScrollTo(to);
    }

    QWidget* m_dlg;
    QScrollBar* m_bars[2] = {nullptr, nullptr};
    QPoint m_offset;
};

// The dialog's Cancel, pressed from outside its button (the close box, Escape). A disabled dialog,
// or one whose Cancel is disabled just now (a step that must not be left half done), has no Cancel
// to press; while the dialog answers one such press (its question up), a second asks nothing more.
void PressCancelOnce(CWnd* dlg) {
    if (!dlg->IsWindowEnabled()) return;
    if (CWnd* cancel = dlg->GetDlgItem(IDCANCEL); cancel && !cancel->IsWindowEnabled()) return;
    static std::set<const CWnd*> s_pressing;
    if (!s_pressing.insert(dlg).second) return;
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    s_pressing.erase(dlg);  // by address only: the dialog may have deleted itself
}

class DialogWidget : public QDialog {
public:
    DialogWidget(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags), m_scroller(new DialogScroller(this)) {}
    void reject() override {
        // Escape acts as the Cancel button does, and only when that could be pressed.
        if (CWnd* w = WndOf(this)) PressCancelOnce(w);
    }
    void accept() override {
        if (CWnd* w = WndOf(this)) w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Close) {
            // The close box is the dialog's close: a disabled Cancel is not pressed, nor one whose
            // question is up already.
            e->ignore();
            if (CWnd* w = WndOf(this)) w->SendMessage(WM_CLOSE);
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            // Enter without a default button still means OK, as in a dialog box.
            auto* ke = static_cast<QKeyEvent*>(e);
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !findChild<QPushButton*>()) {
                accept();
                return true;
            }
        }
        DialogScroller* scroller = m_scroller;
        if (e->type() == QEvent::Resize && scroller) {
            // The dialog lays its controls out at their own places; the scroll comes back after.
            scroller->Unscroll();
            const bool done = RouteEvent(this, e, true) || QDialog::event(e);
            scroller->Update();
            return done;
        }
        if (e->type() == QEvent::Show && scroller) scroller->Update();
        if (e->type() == QEvent::Wheel && scroller && scroller->Wheel(static_cast<QWheelEvent*>(e))) return true;
        if (RouteEvent(this, e, true)) return true;
        return QDialog::event(e);
    }

private:
    DialogScroller* m_scroller;
};

bool IsPushButton(const CDlgItem& it) {
    UINT t = it.style & BS_TYPEMASK;
    return it.kind == CtlKind::Button && (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON);
}
// A one-line field that stands beside its label; a multi-line edit takes a row of its own below it.
bool IsField(const CDlgItem& it) {
    return (it.kind == CtlKind::Edit && !(it.style & ES_MULTILINE)) || it.kind == CtlKind::ComboBox ||
           it.kind == CtlKind::Spin || it.kind == CtlKind::Progress;
}

// An up-down control that takes the control before it as its buddy.
bool IsAutoBuddy(const CDlgItem& it) { return it.kind == CtlKind::Spin && (it.style & UDS_AUTOBUDDY); }

bool IsGroupBoxItem(const CDlgItem& it) {
    return it.kind == CtlKind::Button && (it.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// Rows for templates without positions: a label beside the field after it, other controls on
// rows of their own, push buttons together in a row at the bottom. A group box frames the rows
// that follow it, up to the next group box or the end: it spans them, with room for its title
// above and its edge around them.
void AutoLayout(QWidget* dlg, const CDialogTemplate& tpl, const std::vector<QWidget*>& widgets) {
    auto* outer = new QVBoxLayout(dlg);
    auto* grid = new QGridLayout();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    outer->addLayout(grid);
    outer->addStretch(1);
    outer->addLayout(buttons);
    const auto& items = tpl.m_items;
    const bool framed = std::any_of(items.begin(), items.end(), IsGroupBoxItem);
    // With frames, columns 0 and 3 hold the frames' edges; the controls use columns 1 and 2.
    const int first = framed ? 1 : 0;
    const int span = framed ? 4 : 2;
    if (framed) {
        grid->setColumnMinimumWidth(0, 8);
        grid->setColumnMinimumWidth(3, 8);
    }
    int row = 0;
    QWidget* group = nullptr;
    int groupRow = 0;
    // A field with the up-down control that follows it as its buddy: the two on one line, the
    // up-down against the field's right edge (i then stands on the up-down).
    auto WithUpDown = [&](size_t& i) -> QLayout* {
        if (i + 1 >= items.size() || !IsAutoBuddy(items[i + 1])) return nullptr;
        QWidget* field = widgets[i];
        QWidget* spin = widgets[++i];
        auto* pair = new QHBoxLayout();
        pair->setSpacing(0);
        pair->addWidget(field);
        const int height = field->sizeHint().height();
        field->setFixedHeight(height);
        spin->setFixedSize(spin->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2, height);
        pair->addWidget(spin);
        pair->addStretch(1);
        return pair;
    };
    auto closeGroup = [&] {
        if (!group) return;
        grid->setRowMinimumHeight(row++, 4);
        grid->addWidget(group, groupRow, 0, row - groupRow, span);
        group = nullptr;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        QWidget* w = widgets[i];
        // Without a given rectangle a label takes the width of its text; wrapping would make Qt
        // guess a narrow width and break a one-line message.
        if (auto* label = qobject_cast<QLabel*>(w)) label->setWordWrap(false);
        if (IsGroupBoxItem(items[i])) {
            closeGroup();
            group = w;
            groupRow = row;
            grid->setRowMinimumHeight(row++, QFontMetrics(w->font()).height() + 2);
        } else if (IsPushButton(items[i])) {
            buttons->addWidget(w);
        } else if (items[i].kind == CtlKind::Static && i + 1 < items.size() && IsField(items[i + 1])) {
            grid->addWidget(w, row, first);
            ++i;
            if (QLayout* pair = WithUpDown(i)) grid->addLayout(pair, row, first + 1);
            else grid->addWidget(widgets[i], row, first + 1);
            ++row;
        } else if (QLayout* pair = WithUpDown(i)) {
            grid->addLayout(pair, row++, first, 1, 2);
        } else {
            grid->addWidget(w, row++, first, 1, 2);
        }
    }
    closeGroup();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() {
    DialogKeys().erase(this);
    if (m_hWnd) CWnd::DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(BOOL modal) {
    const CDialogTemplate* tpl = AfxFindDialogTemplate(m_nIDTemplate, KeyOf(this));
    ASSERT(tpl && "dialog template not registered");
    if (!tpl) return FALSE;
    bool child = !modal && (tpl->m_style & WS_CHILD);
    QWidget* parent = WidgetOf(m_pParentWnd);
    if (!parent && !child) {
        CWnd* main = AfxGetMainWnd();
        parent = main && main != this ? WidgetOf(main) : nullptr;
    }
    if (parent && !child) parent = parent->window();
    // A dialog's title bar has its close box only; a size grip only where the dialog can be resized.
    Qt::WindowFlags flags = child ? Qt::Widget
                                  : (Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* dlg = new DialogWidget(parent, flags);
    if (child) dlg->setWindowFlags(Qt::Widget);  // QDialog makes itself a window otherwise
    dlg->setFont(DialogFont());
    dlg->setWindowTitle(ToQ(tpl->m_caption));
    dlg->setProperty("velto.id", (int)m_nIDTemplate);
    dlg->setProperty("velto.kind", (int)CtlKind::Custom);
    dlg->setProperty("velto.style", (uint)tpl->m_style);
    if (modal) dlg->setModal(true);
    dlg->setSizeGripEnabled(!child && (tpl->m_style & WS_THICKFRAME));
    Attach(this, dlg, true);

    int bx, by;
    DialogBaseUnits(bx, by);
    auto px = [bx](int dlu) { return (dlu * bx + 2) / 4; };
    auto py = [by](int dlu) { return (dlu * by + 4) / 8; };
    bool positioned = false;
    QFontMetrics fm(dlg->font());
    std::vector<QWidget*> widgets;
    for (size_t i = 0; i < tpl->m_items.size(); ++i) {
        const CDlgItem& it = tpl->m_items[i];
        QWidget* w = CreateControlWidget(it, dlg);
        widgets.push_back(w);
        if (it.cx > 0) {
            positioned = true;
            int h = py(it.cy);
            if (it.kind == CtlKind::ComboBox) {
                // cy is the height with the list dropped: the box is one line, the rest is the list's.
                auto* combo = static_cast<QComboBox*>(w);
                int box = combo->sizeHint().height();
                int row = std::max(1, QFontMetrics(combo->font()).height() + 2);
                combo->setMaxVisibleItems(std::max(5, (h - box) / row));
                h = box;
            }
            if (it.kind == CtlKind::Static && !(it.style & SS_CENTERIMAGE)) h = std::max(h, fm.height());
            w->setGeometry(px(it.x), py(it.y), px(it.cx), h);
            w->lower();
        }
    }
    // Group boxes stay behind the controls drawn on them. Their ids are shared (-1, as every label's),
    // so they are found by their place in the template, never by id.
    for (size_t i = 0; i < tpl->m_items.size(); ++i) {
        const CDlgItem& it = tpl->m_items[i];
        if (it.kind == CtlKind::Button && (it.style & BS_TYPEMASK) == BS_GROUPBOX) widgets[i]->lower();
    }
    GroupRadioButtons(dlg, tpl->m_items, widgets);
    for (size_t i = 1; i < tpl->m_items.size(); ++i)
        if (IsAutoBuddy(tpl->m_items[i])) AttachBuddy(widgets[i], widgets[i - 1]);
    if (!positioned) AutoLayout(dlg, *tpl, widgets);
    if (tpl->m_cx > 0) {
        dlg->resize(px(tpl->m_cx), py(tpl->m_cy));
        // The size the controls were placed for: checks of the layout measure against it.
        dlg->setProperty("velto.designSize", dlg->size());
    }
    else
        dlg->adjustSize();
    return TRUE;
}

// Asks the dialog for the limits of its size (WM_GETMINMAXINFO) once it is initialised; a resizable
// dialog then cannot be dragged below the minimum or above the maximum it gave.
void CDialog::ApplySizeLimits() {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    MINMAXINFO info{};
    SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
    if (info.ptMinTrackSize.x > 0 && info.ptMinTrackSize.y > 0)
        w->setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
    if (info.ptMaxTrackSize.x > 0 && info.ptMaxTrackSize.y > 0)
        w->setMaximumSize(info.ptMaxTrackSize.x, info.ptMaxTrackSize.y);
}

INT_PTR CDialog::DoModal() {
    m_bModal = TRUE;
    m_bEnded = FALSE;
    m_nModalResult = -1;
    if (!CreateFromTemplate(TRUE)) return -1;
    QWidget* w = WidgetOf(this);
    std::weak_ptr<int> alive = Impl()->alive;
    OnInitDialog();
    // A dialog that destroyed itself while starting is neither shown nor driven.
    if (alive.expired()) return -1;
    if (m_hWnd) {
        ApplySizeLimits();
        FitWindowToDesktop(w);
    }
    bool gone = !m_hWnd;
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) {
        if (!gone && !m_bEnded) {
            w->show();
            hooks->OnModalDialog(*this);
            if (!alive.expired() && !m_bEnded) EndDialog(IDCANCEL);
        }
    } else {
        if (!gone && !m_bEnded) static_cast<QDialog*>(w)->exec();
    }
    // A dialog object that deleted itself on the way leaves no result to read.
    if (alive.expired()) return -1;
    INT_PTR result = m_nModalResult;
    // Through the virtual, so that a dialog that stores its state as its window goes sees the close.
    DestroyWindow();
    m_bModal = FALSE;
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDTemplate = nIDTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    m_bEnded = FALSE;
    if (!CreateFromTemplate(FALSE)) return FALSE;
    OnInitDialog();
    if (m_hWnd) {
        FitWindowToDesktop(WidgetOf(this));
        ShowWindow(SW_SHOW);
    }
    return m_hWnd != nullptr;
}

BOOL CDialog::DestroyWindow() { return CWnd::DestroyWindow(); }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CLOSE) return CWnd::DefWindowProc(message, wParam, lParam);
    // A dialog held by long work takes no close, as a disabled one takes none.
    if (CLongWork::CloseRefused(this)) return 0;
    PressCancelOnce(this);
    return 0;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    auto* dlg = qobject_cast<QDialog*>(WidgetOf(this));
    if (!dlg) return;
    if (m_bModal)
        dlg->done(nResult);
    else
        dlg->hide();
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::GotoDlgCtrl(CWnd* ctrl) {
    if (!ctrl) return;
    ctrl->SetFocus();
    if (auto* e = dynamic_cast<CEdit*>(ctrl)) e->SetSel(0, -1);
}

void CDialog::SetDefID(UINT nID) {
    QWidget* dlg = WidgetOf(this);
    if (!dlg) return;
    for (QPushButton* b : dlg->findChildren<QPushButton*>()) b->setDefault(ControlId(b) == (int)nID);
}

// ---------------------------------------------------------------------------------------------
// Data exchange

CWnd* CDataExchange::PrepareCtrl(int nID) {
    m_idLastControl = nID;
    CWnd* c = m_pDlgWnd->GetDlgItem(nID);
    ASSERT(c && "no control with this id");
    return c;
}

void CDataExchange::Fail() {
    if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
        c->SetFocus();
        if (auto* e = dynamic_cast<CEdit*>(c)) e->SetSel(0, -1);
    }
    throw CUserException();
}

static CString FrameworkText(const char* utf8) { return CodePage::FromUtf8(utf8); }

void DDX_Text(CDataExchange* pDX, int nID, CString& value) {
    CWnd* c = pDX->PrepareEditCtrl(nID);
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nID, int& value) {
    CWnd* c = pDX->PrepareEditCtrl(nID);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(c->GetWindowText(), true, v)) {
            AfxMessageBox(FrameworkText(reinterpret_cast<const char*>(u8"整数を入力してください。")),
                          MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (int)v;
    } else {
        c->SetWindowText(CString::Printf("%d", value));
    }
}

void DDX_Text(CDataExchange* pDX, int nID, UINT& value) {
    CWnd* c = pDX->PrepareEditCtrl(nID);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(c->GetWindowText(), false, v)) {
            AfxMessageBox(FrameworkText(reinterpret_cast<const char*>(u8"正の整数を入力してください。")),
                          MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = (UINT)v;
    } else {
        c->SetWindowText(CString::Printf("%u", value));
    }
}

void DDX_Text(CDataExchange* pDX, int nID, double& value) {
    CWnd* c = pDX->PrepareEditCtrl(nID);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        CString s = c->GetWindowText();
        s.Trim();
        errno = 0;
        const char* end = nullptr;
        double v = s.IsEmpty() ? 0 : ParseDoubleClassic(s.GetString(), &end);
        if (s.IsEmpty() || errno != 0 || !end || *end != 0 || !std::isfinite(v)) {
            AfxMessageBox(FrameworkText(reinterpret_cast<const char*>(u8"数値を入力してください。")),
                          MB_OK | MB_ICONEXCLAMATION);
            pDX->Fail();
        }
        value = v;
    } else {
        c->SetWindowText(CString::Printf("%.15g", value));
    }
}

void DDX_Check(CDataExchange* pDX, int nID, int& value) {
    auto* b = dynamic_cast<CButton*>(pDX->PrepareCtrl(nID));
    if (!b) return;
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_Radio(CDataExchange* pDX, int nID, int& value) {
    QWidget* dlg = WidgetOf(pDX->m_pDlgWnd);
    pDX->PrepareCtrl(nID);
    const CDialogTemplate* tpl =
        AfxFindDialogTemplate(ControlId(dlg), KeyOf(dynamic_cast<const CDialog*>(pDX->m_pDlgWnd)));
    // The group: the radio buttons that follow nID in the template up to the next group start.
    std::vector<int> ids;
    if (tpl) {
        bool in = false;
        for (const CDlgItem& it : tpl->m_items) {
            UINT t = it.style & BS_TYPEMASK;
            bool radio = it.kind == CtlKind::Button && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
            if (in && (!radio || (it.style & WS_GROUP))) break;
            if (it.id == nID) in = true;
            if (in) ids.push_back(it.id);
        }
    }
    if (ids.empty()) ids.push_back(nID);
    if (pDX->m_bSaveAndValidate) {
        value = -1;
        for (size_t i = 0; i < ids.size(); ++i)
            if (pDX->m_pDlgWnd->IsDlgButtonChecked(ids[i])) {
                value = (int)i;
                break;
            }
    } else {
        for (size_t i = 0; i < ids.size(); ++i)
            pDX->m_pDlgWnd->CheckDlgButton(ids[i], (int)i == value ? BST_CHECKED : BST_UNCHECKED);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nID, int& value) {
    auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nID));
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        value = c->GetCurSel();
    else
        c->SetCurSel(value);
}

void DDX_CBString(CDataExchange* pDX, int nID, CString& value) {
    auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nID));
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
    } else {
        // Selects the first item starting with the text; an editable box shows the text itself.
        if (c->SelectString(-1, value) < 0) c->SetCurSel(-1);
        c->SetWindowText(value);
    }
}

void DDX_CBStringExact(CDataExchange* pDX, int nID, CString& value) {
    auto* c = dynamic_cast<CComboBox*>(pDX->PrepareCtrl(nID));
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
    } else {
        c->SetCurSel(c->FindStringExact(-1, value));
        c->SetWindowText(value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nID, int& value) {
    auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nID));
    if (!l) return;
    if (pDX->m_bSaveAndValidate)
        value = l->GetCurSel();
    else
        l->SetCurSel(value);
}

void DDX_LBString(CDataExchange* pDX, int nID, CString& value) {
    auto* l = dynamic_cast<CListBox*>(pDX->PrepareCtrl(nID));
    if (!l) return;
    if (pDX->m_bSaveAndValidate) {
        int i = l->GetCurSel();
        value = i >= 0 ? l->GetText(i) : CString();
    } else {
        if (l->SelectString(-1, value) < 0) l->SetCurSel(-1);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
    if (!pDX->m_bSaveAndValidate || (value >= minValue && value <= maxValue)) return;
    CString msg;
    msg.Format("%d", minValue);
    CString upper;
    upper.Format("%d", maxValue);
    msg += FrameworkText(reinterpret_cast<const char*>(u8" から ")) + upper +
           FrameworkText(reinterpret_cast<const char*>(u8" までの整数を入力してください。"));
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}

void DDV_MaxChars(CDataExchange* pDX, const CString&, int maxChars) {
    if (pDX->m_bSaveAndValidate) return;
    if (auto* e = dynamic_cast<CEdit*>(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))) e->SetLimitText((UINT)maxChars);
    else if (auto* c = dynamic_cast<CComboBox*>(pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl))) c->LimitText(maxChars);
}
