// Controls over Qt widgets: creation from templates, notifications to the parent, and the
// control classes' operations.
#include "gui/Controls.h"
#include "gui/KeyRefusal.h"
#include "gui/ImageList.h"

#include <algorithm>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QApplication>
#include <QStyle>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QSpinBox>
#include <QTabBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QValidator>
#include <QVariant>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gui/Bitmap.h"
#include "gui/ControlRouting.h"
#include "gui/DC.h"
#include "gui/GuiPrivate.h"

using namespace gui;

namespace {
// Declared ahead of its definition because CreateControlWidget calls it for picture buttons, while
// the body stands beside the registry of pictures it reads.
void ShowRegisteredPicture(QAbstractButton* b, const CString& caption);
}  // namespace

namespace {

// Role under which a caller's data value is kept on combo and list box items, and on column 0 of
// list rows and tree items. The header item of a report list uses the same role for something
// else: the format of each column, which ColumnAlignment reads.
const int kDataRole = Qt::UserRole + 1;

// Programmatic changes that must not reach the parent as user notifications.
struct Quiet {
    QWidget* w;
    // The mark is a plain true or false, not a count: the end of an inner Quiet on the same widget
    // would also end the outer one, so scopes on one widget must not be nested.
    explicit Quiet(QWidget* widget) : w(widget) { w->setProperty("velto.quiet", true); }
    ~Quiet() { w->setProperty("velto.quiet", false); }
};
// A widget that never had the property reads as not quiet, since an invalid QVariant converts to
// false. The signal handlers ask this themselves; Qt still emits its signals during a Quiet.
bool IsQuiet(QWidget* w) { return w->property("velto.quiet").toBool(); }

// A read-only edit shows the dialog's face colour behind its text, as a box that takes no typing, and
// is reached by the mouse only: neither the first focus of its dialog nor a stop of the Tab key,
// where typed digits would go nowhere.
template <class Edit>
void ApplyReadOnly(Edit* e, bool readOnly) {
    e->setReadOnly(readOnly);
    QPalette pal = e->palette();
    // The colours are taken from the style and not from the edit, whose Base may have been
    // replaced by an earlier call; so turning read-only off brings back the true input colour.
    const QPalette standard = e->style()->standardPalette();
    // Per colour group, so that a disabled edit keeps the greyed face of its style.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(g, QPalette::Base, standard.brush(g, readOnly ? QPalette::Window : QPalette::Base));
    e->setPalette(pal);
    e->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}

// Takes out the marks that underline a shortcut letter: "&Save" becomes "Save", "A && B" becomes
// "A & B", and a single "&" at the very end is dropped.
CString StripMnemonic(const CString& s) {
    CString out;
    for (int i = 0; i < s.GetLength(); ++i) {
        // The text is walked by whole characters, so that a double-byte character is copied in one
        // piece and its second byte is never looked at as a character of its own.
        int n = s.CharLengthAt(i);
        if (n == 1 && s[i] == '&') {
            // Both the append and the step over the second "&" hang on this condition; without the
            // step the second mark would be met again as the start of a new one.
            if (i + 1 < s.GetLength() && s[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out.Append(s.GetString() + i, n);
        // Together with the loop's own increment this moves past the whole character: for a
        // two-byte character, one here and one there.
        i += n - 1;
    }
    return out;
}

// Tells a refused key beside `at` and keeps the words on `keeper` for EditKeyRefusal to read.
void ShowKeyRefusal(QWidget* keeper, const QString& told, QWidget* at) {
    // The words are kept on `keeper` even when the tip is shown at another widget, because
    // EditKeyRefusal looks at the control that refused and not at the place of the tip.
    keeper->setProperty("velto.keyRefusal", told);
    // The point is the bottom left corner of `at`, so the tip opens under the box and leaves its
    // text in sight.
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), told, at);
}

// Refuses input beyond a byte limit in code page 932, and non-digits in ES_NUMBER edits. A key or
// a paste refused is never dropped without a word: a tip beside the box says why, and stays on the
// edit (EditKeyRefusal) until the next text it takes.
class Cp932Validator : public QValidator {
public:
    // `edit` is the control that carries the style, the limit and the refusal. For an editable
    // combo box that is the combo itself, while the text followed is that of its inner line edit.
    Cp932Validator(QObject* parent, QWidget* edit) : QValidator(parent), m_edit(edit) {
        // The text the box shows, followed through every change (typed or set by the program): a
        // text checked again as it stands is no key typed.
        QLineEdit* line = qobject_cast<QLineEdit*>(edit);
        if (auto* c = qobject_cast<QComboBox*>(edit)) line = c->lineEdit();
        if (line) {
            m_shown = line->text();
            // With `this` as the context object the connection ends when the validator is
            // destroyed, so the lambda never writes to a dead m_shown.
            connect(line, &QLineEdit::textChanged, this, [this](const QString& t) { m_shown = t; });
        }
    }
    // Answers Acceptable or Invalid and never Intermediate, so a typed change is either taken or
    // refused at once. The input is passed by reference and may be rewritten on the way, as the
    // digits are below.
    State validate(QString& input, int&) const override {
        const char* refusal = nullptr;
        // The style is asked at each check and not remembered. In a digits-only box a typed U+FF13
        // gives 0xFF13 - 0xFF10 = 3 and so becomes the plain "3" before the limit and digit checks
        // see it.
        const bool digitsOnly = (ControlStyle(m_edit) & ES_NUMBER) != 0;
        // Full-width digits (an input method's, a paste's) are the digits they stand for: the box
        // holds them as the ASCII digits every reader of it reads.
        if (digitsOnly && input != m_shown)
            for (QChar& c : input)
                if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19) c = QChar(u'0' + (c.unicode() - 0xFF10));
        // An unset limit reads as 0 and means no limit. The length is that of the converted text,
        // in bytes: with a limit of 5, "abあ" takes 4 bytes and fits, and one more "あ" would make 6
        // and is refused.
        UINT limit = m_edit->property("velto.limit").toUInt();
        if (limit && (UINT)FromQ(input).GetLength() > limit)
            refusal = reinterpret_cast<const char*>(u8"これ以上は入力できません。");
        // Only the digits a text of the box can hold: other scripts' digits would be kept as '?'.
        if (!refusal && digitsOnly)
            for (QChar c : input)
                if (c < u'0' || c > u'9') {
                    refusal = reinterpret_cast<const char*>(u8"ここには数字だけを入力できます。");
                    break;
                }
        // The text already in the box gets its verdict here without side effects: no tip pops up,
        // and a refusal told earlier is neither repeated nor wiped out.
        if (input == m_shown) return refusal ? Invalid : Acceptable;
        // A key that only takes away is always taken: a box the program filled with what its keys
        // would refuse can still be emptied.
        if (refusal && input.size() < m_shown.size()) {
            // Checks that the new text is the old one with characters left out. From "12a4" to
            // "124": 1 and 2 match, "a" is passed over, 4 matches, so kept is 3 and the change is
            // taken. From "12a4" to "1x" only one character is found, and the refusal stands.
            qsizetype kept = 0;  // the new text's characters found in order in the old one
            for (qsizetype j = 0; j < m_shown.size() && kept < input.size(); ++j)
                if (input[kept] == m_shown[j]) ++kept;
            if (kept == input.size()) refusal = nullptr;
        }
        if (!refusal) {
            // A text that is taken ends the last refusal; EditKeyRefusal then gives an empty
            // string again.
            m_edit->setProperty("velto.keyRefusal", QVariant());
            return Acceptable;
        }
        ShowKeyRefusal(m_edit, QString::fromUtf8(refusal), m_edit);
        return Invalid;
    }

private:
    // The edit or combo box whose properties rule the check. It is not owned here; in
    // CreateControlWidget the validator is made a child of this same control.
    QWidget* m_edit;
    QString m_shown;
};

// The bytes a multi-line box's text takes where it is stored: each line end as CR LF.
UINT StoredBytes(const QString& text) { return (UINT)FromQ(text).GetLength() + (UINT)text.count('\n'); }

// A multi-line box's text after each change. A change that brings it past its limit (counted as it
// is stored) is refused whole and told beside the box, as a one-line box tells it: the box shows
// again what it held, never less. A change that only takes away is taken; so is every text the
// program puts in (SetWindowText notes it first).
void TakeMultiLineText(QPlainTextEdit* e) {
    // Runs from textChanged, when the box already holds the new text. What it held before is known
    // only from the "velto.shown" property, which this function writes at its end each time a text
    // is taken.
    const QString now = e->toPlainText();
    const QString held = e->property("velto.shown").toString();
    // The program's own text may be longer than the limit: what it held comes back whole (pasted
    // back, taken back by undo), never more.
    const UINT limit = std::max(e->property("velto.limit").toUInt(), e->property("velto.programBytes").toUInt());
    // SetWindowText raises "velto.programText" around its setPlainText, and the signal arrives
    // within that call. Anything else, ReplaceSel included, counts as typed and is held to the
    // limit.
    const bool typed = !e->property("velto.programText").toBool();
    // All parts must hold for a refusal. Say the limit is 100 and the program put in 140 bytes:
    // the user may cut down to 120 and paste back up to 140, but not to 141. A change that does
    // not grow the stored size is taken even while the text is over the limit.
    if (typed && now != held && e->property("velto.limit").toUInt() && StoredBytes(now) > limit &&
        StoredBytes(now) > StoredBytes(held)) {
        // The caret goes back before what was put in.
        const int caret = std::clamp(e->textCursor().position() - (int)(now.size() - held.size()), 0, (int)held.size());
        {
            // Taken back through the box's own history, so that ^Z still reaches what was typed before
            // (a text set anew would forget it all). Where the step taken back held more than the
            // refused change (letters typed run together), what the box held goes in as a step of its own.
            const QSignalBlocker quiet(e);
            // While the blocker above holds the box's signals, the undo and the insertion below do
            // not come back into this function through textChanged.
            QTextDocument* doc = e->document();
            if (doc->isUndoAvailable()) {
                doc->undo();
                // The refused change is no step to redo: ^Y would bring it in again, and taking it back
                // inside the box's own redo leaves the caret where the redone text ended.
                doc->clearUndoRedoStacks(QTextDocument::RedoStack);
            }
            if (e->toPlainText() != held) {
                // Replacing the whole text through a cursor is one step in the undo history.
                // setPlainText would clear that history.
                QTextCursor all(doc);
                all.select(QTextCursor::Document);
                all.insertText(held);
            }
        }
        // Position 4 in a text of 10 characters, 3 pasted: the caret stands at 7, and 7 - (13 -
        // 10) gives 4 again. The clamp above keeps the result inside the held text when the change
        // also replaced a selection.
        QTextCursor at = e->textCursor();
        at.setPosition(caret);
        e->setTextCursor(at);
        ShowKeyRefusal(e, QString::fromUtf8(reinterpret_cast<const char*>(u8"これ以上は入力できません。")), e);
        // Leaves without touching "velto.shown" and without EN_CHANGE: the box holds what the
        // parent already knows.
        return;
    }
    // Noted for the program's texts and during a Quiet as well, since the next change is measured
    // against it.
    e->setProperty("velto.shown", now);
    if (now != held && typed) e->setProperty("velto.keyRefusal", QVariant());
    // A text set by the program is also reported with EN_CHANGE, unless a Quiet is in force; only
    // the limit check tells the two apart.
    if (!IsQuiet(e)) NotifyCommand(e, EN_CHANGE);
}

// Sends focus notifications of edits and combo boxes.
class FocusNotifier : public QObject {
public:
    // The notifier is a child of the control it watches and so lives exactly as long. The two
    // codes are passed in because edits and combo boxes name their focus notifications
    // differently.
    FocusNotifier(QWidget* ctl, UINT in, UINT out) : QObject(ctl), m_ctl(ctl), m_in(in), m_out(out) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) NotifyCommand(m_ctl, m_in);
        if (e->type() == QEvent::FocusOut) NotifyCommand(m_ctl, m_out);
        // The filter only listens. Returning false lets the control handle its focus event as
        // usual, after the parent has been told.
        return false;
    }

private:
    QWidget* m_ctl;
    UINT m_in, m_out;
};

// The report list: rows of a tree widget without decoration; owner-drawn rows go to DrawItem.
// A spin button steps from the number its buddy shows, which the user may have typed over.
class SpinWidget : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Takes over the number in the buddy before stepping. With the position at 5 and 12 typed into
    // the buddy, one step up first moves to 12 in silence and then to 13, so the parent hears of
    // position 12 and a step of 1.
    void stepBy(int steps) override {
        if (auto* buddy = qvariant_cast<QWidget*>(property("velto.buddy")))
            if (CWnd* b = ControlWnd(buddy)) {
                long long v = 0;
                // A buddy whose text does not parse as a number leaves the spin button's own
                // position as the starting point.
                if (ParseInteger(b->GetWindowText(), true, v)) {
                    // Clamped while still a long long, so that a number too large for an int ends
                    // at the edge of the range instead of wrapping when it is narrowed.
                    int pos = (int)std::clamp<long long>(v, minimum(), maximum());
                    if (pos != value()) {
                        // This scope closes before the base class steps; if it lasted longer, the
                        // real step would be silent too, and neither the buddy nor the parent
                        // would learn of it.
                        Quiet q(this);
                        setValue(pos);
                    }
                }
            }
        QSpinBox::stepBy(steps);
    }
};

// The rows are all top-level items, so a row number and a top-level index are the same thing
// throughout CListCtrl. Painting is handed to the control class only when the style asks for it
// and a CListCtrl is attached.
class ListWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

    // Grid lines over the style's own row, so that a selected row keeps its highlight.
    void DrawGridLines(QPainter* painter, const QRect& row) const {
        painter->save();
        painter->setPen(QColor(0xd0, 0xd0, 0xd0));
        painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
        for (int c = 0; c < columnCount(); ++c) {
            // The last pixel column of the section: one that starts at 50 and is 80 wide gets its
            // line at 129. The viewport position already takes sideways scrolling into account.
            int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
            painter->drawLine(x, row.top(), x, row.bottom());
        }
        painter->restore();
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A list with no CListCtrl attached is painted by Qt even if its style says owner-drawn,
        // as there is nobody to call.
        auto* list = dynamic_cast<CListCtrl*>(WndOf(this));
        if (!list || !(ControlStyle(this) & LVS_OWNERDRAWFIXED)) {
            QTreeWidget::drawRow(painter, option, index);
            if (property("velto.exstyle").toUInt() & LVS_EX_GRIDLINES) DrawGridLines(painter, option.rect);
            return;
        }
        // The CDC must live until DrawItem returns, because the structure carries only its handle.
        std::unique_ptr<CDC> dc = DCForPainter(painter);
        QRect r = option.rect;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTVIEW;
        dis.CtlID = (UINT)ControlId(this);
        dis.itemID = (UINT)index.row();
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = selectionModel()->isRowSelected(index.row(), index.parent()) ? ODS_SELECTED : 0;
        if (currentIndex().row() == index.row()) dis.itemState |= ODS_FOCUS;
        dis.hwndItem = list->m_hWnd;
        dis.hDC = dc->GetSafeHdc();
        // The row as wide as its columns, moved with the header when the list is scrolled
        // sideways (the view hands every row the viewport's width from its left edge).
        const int left = -header()->offset();
        // RECT's right and bottom lie one past the last pixel, while QRect's lie on it. Scrolled
        // by 30 with columns 400 wide in a viewport of 300, the row runs from -30 to 370;
        // unscrolled with columns of 200 it runs from 0 to 300, so the space beside the columns is
        // painted as well.
        dis.rcItem = RECT{left, r.top(), std::max(left + header()->length(), r.right() + 1), r.bottom() + 1};
        dis.itemData = (uintptr_t)topLevelItem(index.row())->data(0, kDataRole).toULongLong();
        list->DrawItem(&dis);
    }
};

// The rows of an owner-drawn report list are as high as the control's MeasureItem makes them.
class ListRowDelegate : public QStyledItemDelegate {
public:
    // The control is kept apart from the option's widget because the style, the id and the
    // attached CListCtrl are all looked up from it.
    explicit ListRowDelegate(QWidget* control) : QStyledItemDelegate(control), m_control(control) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A report row is one line high whatever line ends its text holds (a note of many lines),
        // as a list view's rows are: the rows share the first row's height.
        QStyleOptionViewItem one = option;
        // Fills in the text, font and icon of this cell, as the base delegate would; the text is
        // then cut at its first line end before anything is measured.
        initStyleOption(&one, index);
        for (QChar end : {QChar('\n'), QChar('\r'), QChar(0x2028), QChar(0x2029)})
            if (const qsizetype at = one.text.indexOf(end); at >= 0) one.text.truncate(at);
        const QWidget* view = one.widget;
        // The style measures the shortened text directly. Calling the base sizeHint would fill the
        // option from the index again and bring the later lines back.
        QSize size = (view ? view->style() : QApplication::style())->sizeFromContents(QStyle::CT_ItemViewItem, &one, QSize(), view);
        auto* list = dynamic_cast<CListCtrl*>(WndOf(m_control));
        if (!list) return size;
        if (CImageList* images = list->GetImageList(LVSIL_SMALL); images && images->IsCreated())
            size.setHeight(std::max(size.height(), (int)images->GetImageSize().cy + 1));
        if (!(ControlStyle(m_control) & LVS_OWNERDRAWFIXED)) return size;
        // The structure starts with the height found so far, so a MeasureItem that changes nothing
        // leaves the row as the style would make it.
        MEASUREITEMSTRUCT mis{ODT_LISTVIEW, (UINT)ControlId(m_control), (UINT)index.row(), (UINT)size.width(),
                              (UINT)size.height(), 0};
        list->MeasureItem(&mis);
        // Only the height comes back from the control; the width stays that of the cell's
        // contents.
        return QSize(size.width(), (int)mis.itemHeight);
    }

private:
    QWidget* m_control;
};

// Items of owner-drawn combo and list boxes go to the control's DrawItem and MeasureItem.
DRAWITEMSTRUCT OwnerDrawItem(QWidget* control, UINT type, int item, QRect r, UINT state, uintptr_t data) {
    // Fills in what the owner-drawn combo box, list box and button have in common. hDC stays null
    // here, and the caller must set it before handing the structure to DrawItem.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = type;
    dis.CtlID = (UINT)ControlId(control);
    dis.itemID = (UINT)item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = WndOf(control) ? WndOf(control)->m_hWnd : nullptr;
    // QRect's right and bottom are the last pixels inside, RECT's the first ones outside: a box at
    // 0 that is 10 wide has right() 9 and becomes 10 here.
    dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    dis.itemData = data;
    return dis;
}

void CallDrawItem(CWnd* wnd, DRAWITEMSTRUCT* dis) {
    // The control class is found at run time; a window of another class, or none, is passed over
    // and the item stays unpainted.
    if (auto* combo = dynamic_cast<CComboBox*>(wnd)) combo->DrawItem(dis);
    else if (auto* list = dynamic_cast<CListBox*>(wnd)) list->DrawItem(dis);
}

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // One delegate class serves combo and list boxes. `type` goes unchanged into CtlType, which is
    // how a DrawItem handler knows what it is drawing for.
    OwnerDrawDelegate(QWidget* control, UINT type) : QStyledItemDelegate(control), m_control(control), m_type(type) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        CWnd* wnd = WndOf(m_control);
        // Until a C++ object is attached the items are painted by Qt as plain text.
        if (!wnd) return QStyledItemDelegate::paint(painter, option, index);
        UINT state = 0;
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
        std::unique_ptr<CDC> dc = DCForPainter(painter);
        DRAWITEMSTRUCT dis = OwnerDrawItem(m_control, m_type, index.row(), option.rect, state,
                                           (uintptr_t)index.data(kDataRole).toULongLong());
        dis.hDC = dc->GetSafeHdc();
        CallDrawItem(wnd, &dis);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Qt's own size goes in as the starting value, and it is also the result when no control
        // is attached. Unlike a report row, both the width and the height may be changed by
        // MeasureItem.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        MEASUREITEMSTRUCT mis{m_type, (UINT)ControlId(m_control), (UINT)index.row(), (UINT)size.width(),
                              (UINT)size.height(), (uintptr_t)index.data(kDataRole).toULongLong()};
        CWnd* wnd = WndOf(m_control);
        if (auto* combo = dynamic_cast<CComboBox*>(wnd)) combo->MeasureItem(&mis);
        else if (auto* list = dynamic_cast<CListBox*>(wnd)) list->MeasureItem(&mis);
        return QSize((int)mis.itemWidth, (int)mis.itemHeight);
    }

private:
    QWidget* m_control;
    UINT m_type;
};

// An owner-drawn combo box also draws its selected item in the closed box itself.
class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* e) override {
        // An editable box is left to Qt because its line edit covers the field and shows the text
        // itself.
        if (!(ControlStyle(this) & CBS_OWNERDRAWFIXED) || isEditable()) return QComboBox::paintEvent(e);
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        // With text and icon removed the style paints only the frame and the arrow; the field's
        // contents are left to the control's DrawItem.
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        CWnd* wnd = WndOf(this);
        if (!wnd) return;
        std::unique_ptr<CDC> dc = DCForPainter(&painter);
        // With nothing selected this is -1: itemID then becomes 0xFFFFFFFF and the data 0, so a
        // DrawItem must test the id before it looks up an item.
        int cur = currentIndex();
        UINT state = ODS_COMBOBOXEDIT | (hasFocus() ? ODS_FOCUS | ODS_SELECTED : 0);
        DRAWITEMSTRUCT dis = OwnerDrawItem(this, ODT_COMBOBOX, cur, edit, state,
                                           cur >= 0 ? (uintptr_t)itemData(cur, kDataRole).toULongLong() : 0);
        dis.hDC = dc->GetSafeHdc();
        CallDrawItem(wnd, &dis);
    }
};

// An owner-drawn push button: its class draws the face, pressed while the mouse holds it down.
class OwnerDrawButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        auto* button = dynamic_cast<CButton*>(WndOf(this));
        // Without an attached CButton nothing is painted at all, as the class is the only source
        // of the button's face.
        if (!button) return;
        QPainter painter(this);
        std::unique_ptr<CDC> dc = DCForPainter(&painter);
        UINT state = 0;
        if (isDown()) state |= ODS_SELECTED;
        if (hasFocus()) state |= ODS_FOCUS;
        if (!isEnabled()) state |= ODS_DISABLED;
        DRAWITEMSTRUCT dis = OwnerDrawItem(this, ODT_BUTTON, 0, rect(), state, 0);
        dis.hDC = dc->GetSafeHdc();
        button->DrawItem(&dis);
    }
};

// The size grip follows its parent's bottom-right corner.
class GripWidget : public QSizeGrip {
public:
    // Watching the parent's events is what keeps the grip in place: each resize of the parent
    // leads through eventFilter to PlaceInCorner.
    explicit GripWidget(QWidget* parent) : QSizeGrip(parent) {
        parent->installEventFilter(this);
        // A dialog's own grip would sit under this one.
        if (auto* dlg = qobject_cast<QDialog*>(parent)) dlg->setSizeGripEnabled(false);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == parentWidget() && e->type() == QEvent::Resize) PlaceInCorner();
        // The events still go on to QSizeGrip, which has an event filter of its own.
        return QSizeGrip::eventFilter(o, e);
    }
    void PlaceInCorner() {
        QWidget* p = parentWidget();
        setGeometry(p->width() - width(), p->height() - height(), width(), height());
    }
};

// A tab strip with a page area below it, as a tab control.
// A check box or radio button takes the mouse over its whole rectangle, not only over its box and
// label: a click beside a short caption still toggles it, as the user expects.
template <class Base>
class WholeRect : public Base {
public:
    WholeRect(const QString& text, QWidget* parent) : Base(text, parent) {}

protected:
    // The `this->` is needed because rect() comes from a base that depends on the template
    // parameter.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

// The side room of each tab, taken in only when the tabs would not fit their control otherwise.
class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) return 8;
        // The other measurements come from the underlying style, so only the room beside the
        // captions changes.
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A frame with the tab bar as its child. The host is the control as far as the rest of the code
// goes: the id, the style and the quiet mark are set on it and notifications are sent for it,
// while the tabs themselves are reached through `bar`.
class TabHost : public QWidget {
public:
    explicit TabHost(QWidget* parent) : QWidget(parent), bar(new QTabBar(this)) {}
    QTabBar* bar;
    // Made when the tabs first fail to fit, then used again. It is a child of the bar because
    // setStyle does not take ownership.
    CompactTabStyle* compact = nullptr;

    // Tabs wider than the control give up their side room before Qt falls back to scroll arrows, so
    // that a host with many tabs (a workflow's) still shows every caption whole; when that is not
    // enough, the captions take a pixel or two less.
    void Fit() {
        // Each pass starts from the normal style and font, so that a host made wider, or one with
        // fewer tabs, gets its roomy tabs back.
        if (compact) bar->setStyle(nullptr);
        bar->setFont(QFont());
        if (bar->count() > 0 && bar->sizeHint().width() > width()) {
            if (!compact) {
                compact = new CompactTabStyle;
                compact->setParent(bar);
            }
            bar->setStyle(compact);
            QFont f = font();
            // Shrinks one pixel at a time and stops at the first size that fits: from 12 it tries
            // 11, then 10, and goes no lower. A font sized in points reports -1 and is left as it
            // is.
            for (int px = f.pixelSize() - 1; px >= 10 && bar->sizeHint().width() > width(); --px) {
                f.setPixelSize(px);
                bar->setFont(f);
            }
        }
        // The bar takes the full width of the host and its own preferred height; paintEvent draws
        // the page frame from the same height.
        bar->setGeometry(0, 0, width(), bar->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { Fit(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::Mid));
        // The frame's top lies on the last line of the bar. A host of 200 by 100 with a bar 25
        // high gives drawRect(0, 24, 199, 75), whose bottom line falls on 99, the last row of the
        // host.
        p.drawRect(0, bar->sizeHint().height() - 1, width() - 1, height() - bar->sizeHint().height());
    }
};

// This and the next two helpers give null when there is no widget or it is of another kind. The
// control methods below test that first and answer with their error value.
QListWidget* List(const CWnd* w) { return qobject_cast<QListWidget*>(WidgetOf(w)); }
QComboBox* Combo(const CWnd* w) { return qobject_cast<QComboBox*>(WidgetOf(w)); }
QTabBar* Tabs(const CWnd* w) {
    // dynamic_cast is used because TabHost declares no Q_OBJECT, which qobject_cast needs.
    auto* host = dynamic_cast<TabHost*>(WidgetOf(w));
    return host ? host->bar : nullptr;
}

// Searches in a circle, beginning after `startAfter` and looking at that item last. With 4 items
// and startAfter 2 the order is 3, 0, 1, 2; with -1 it is 0, 1, 2, 3.
int FindInStrings(const QStringList& items, int startAfter, const QString& text, bool exact) {
    int n = (int)items.size();
    if (n == 0) return -1;
    // A start outside the list is treated as -1, so the search begins at the first item instead of
    // failing.
    int start = (startAfter < -1 || startAfter >= n) ? -1 : startAfter;
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        bool hit = exact ? items[i].compare(text, Qt::CaseInsensitive) == 0
                         : items[i].startsWith(text, Qt::CaseInsensitive);
        if (hit) return i;
    }
    return -1;
}

QStringList ComboItems(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}
QStringList ListItems(QListWidget* lw) {
    QStringList l;
    for (int i = 0; i < lw->count(); ++i) l << lw->item(i)->text();
    return l;
}

// The place for a new text in a list that is already sorted, ignoring case. An equal text goes
// after those present: "BEE" into Ant, bee, cat gives 2. An empty list gives 0.
int SortedPos(const QStringList& items, const QString& text) {
    int i = 0;
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0) ++i;
    return i;
}

// The structure lives on this function's stack, so a handler must copy what it wants to keep. Both
// states are combinations of LVIS flags, and uChanged says that only the state differs.
void SendListChanged(QWidget* w, int item, UINT newState, UINT oldState) {
    NMLISTVIEW nm{};
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = item;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = LVIF_STATE;
    NotifyParent(w, &nm.hdr);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

namespace gui {

// Serves both CListCtrl and CTreeCtrl, as each stands on a QTreeWidget. It is outside the unnamed
// namespace and can thus be linked from other sources.
QTreeWidget* Tree(const CWnd* w) { return qobject_cast<QTreeWidget*>(WidgetOf(w)); }

// Builds the Qt widget for one template item and ties its signals to the notifications a parent
// expects. The id, kind and style are put on the widget only after the switch, so the code inside
// works from the local `style`; the lambdas may ask ControlStyle because they run later. The
// position is left to the caller.
QWidget* CreateControlWidget(const CDlgItem& item, QWidget* parent) {
    QWidget* w = nullptr;
    DWORD style = item.style;
    switch (item.kind) {
        case CtlKind::Static: {
            auto* l = new QLabel(parent);
            l->setText(ToQ(style & SS_NOPREFIX ? item.caption : StripMnemonic(item.caption)));
            // The caption is kept with its "&" marks because the label itself shows the stripped
            // text; GetWindowText returns this one.
            l->setProperty("velto.text", ToQ(item.caption));
            Qt::Alignment h = (style & 3) == SS_CENTER ? Qt::AlignHCenter
                              : (style & 3) == SS_RIGHT ? Qt::AlignRight
                                                        : Qt::AlignLeft;
            l->setAlignment(h | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
            l->setWordWrap(true);
            if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w = l;
            break;
        }
        case CtlKind::Edit: {
            if (style & ES_MULTILINE) {
                auto* e = new QPlainTextEdit(parent);
                ApplyReadOnly(e, style & ES_READONLY);
                e->setTabChangesFocus(true);
                // EN_CHANGE is not sent from here: TakeMultiLineText first decides whether the
                // change stands, and tells the parent only if it does.
                QObject::connect(e, &QPlainTextEdit::textChanged, [e] { TakeMultiLineText(e); });
                e->installEventFilter(new FocusNotifier(e, EN_SETFOCUS, EN_KILLFOCUS));
                w = e;
            } else {
                auto* e = new QLineEdit(parent);
                ApplyReadOnly(e, style & ES_READONLY);
                if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
                if ((style & 3) == ES_RIGHT) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                if ((style & 3) == ES_CENTER) e->setAlignment(Qt::AlignCenter);
                // Set before the connection below on purpose. Qt calls slots in the order they
                // were connected, so the validator already knows the new text when the parent's
                // EN_CHANGE handler runs.
                e->setValidator(new Cp932Validator(e, e));
                QObject::connect(e, &QLineEdit::textChanged, [e] {
                    if (!IsQuiet(e)) NotifyCommand(e, EN_CHANGE);
                });
                e->installEventFilter(new FocusNotifier(e, EN_SETFOCUS, EN_KILLFOCUS));
                w = e;
            }
            break;
        }
        case CtlKind::Button: {
            UINT type = style & BS_TYPEMASK;
            QString text = ToQ(item.caption);
            if (type == BS_GROUPBOX) {
                // A group box is a frame only: the mouse goes to what lies in it or behind it.
                auto* g = new QGroupBox(text, parent);
                g->setAttribute(Qt::WA_TransparentForMouseEvents);
                g->setFocusPolicy(Qt::NoFocus);
                w = g;
                break;
            }
            QAbstractButton* b;
            if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE) {
                auto* c = new WholeRect<QCheckBox>(text, parent);
                c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
                b = c;
            } else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
                auto* r = new WholeRect<QRadioButton>(text, parent);
                // Qt would otherwise make all radio buttons under one parent exclude each other.
                // Here the groups follow the template and are made in GroupRadioButtons.
                r->setAutoExclusive(false);
                b = r;
            } else {
                auto* p = type == BS_OWNERDRAW ? new OwnerDrawButton(text, parent) : new QPushButton(text, parent);
                // In a dialog Qt lets any focused push button become the one Enter presses; only
                // the button marked BS_DEFPUSHBUTTON is to have that part.
                p->setAutoDefault(false);
                if (type == BS_DEFPUSHBUTTON) p->setDefault(true);
                if (style & (BS_BITMAP | BS_ICON)) ShowRegisteredPicture(p, item.caption);
                b = p;
            }
            QObject::connect(b, &QAbstractButton::clicked, [b] {
                // A radio button's group has its one checked button before the parent hears of the click.
                if (qobject_cast<QRadioButton*>(b) && b->group())
                    for (QAbstractButton* o : b->group()->buttons()) o->setChecked(o == b);
                // Tied to clicked and not to toggled, so SetCheck stays silent while a user's
                // click and CButton::Click both reach the parent.
                NotifyCommand(b, BN_CLICKED);
            });
            w = b;
            break;
        }
        case CtlKind::ComboBox: {
            auto* c = new ComboWidget(parent);
            if (style & CBS_OWNERDRAWFIXED) c->setItemDelegate(new OwnerDrawDelegate(c, ODT_COMBOBOX));
            UINT type = style & 3;
            c->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
            c->setMaxVisibleItems(20);
            // Qt emits activated only for a choice made by the user, also when the same item is
            // chosen again. SetCurSel therefore sends no CBN_SELCHANGE.
            QObject::connect(c, &QComboBox::activated, [c](int) { NotifyCommand(c, CBN_SELCHANGE); });
            // Connected second so that CBN_CLOSEUP follows CBN_SELCHANGE.
            QObject::connect(c, &QComboBox::activated, [c](int) { NotifyCommand(c, CBN_CLOSEUP); });
            if (c->lineEdit()) {
                // The combo box is passed as the edit because LimitText stores the limit on it and
                // the style is kept there, not on the inner line edit.
                c->lineEdit()->setValidator(new Cp932Validator(c, c));
                // textEdited reports typing only; a text put in by SetWindowText or by a choice
                // from the list raises no CBN_EDITCHANGE.
                QObject::connect(c->lineEdit(), &QLineEdit::textEdited, [c] { NotifyCommand(c, CBN_EDITCHANGE); });
            }
            c->installEventFilter(new FocusNotifier(c, CBN_SETFOCUS, CBN_KILLFOCUS));
            w = c;
            break;
        }
        case CtlKind::ListBox: {
            auto* l = new QListWidget(parent);
            if (style & LBS_OWNERDRAWFIXED) {
                l->setItemDelegate(new OwnerDrawDelegate(l, ODT_LISTBOX));
                // Lets the view take one item's size for all, which saves a MeasureItem call per
                // row; so the rows must be equally high.
                l->setUniformItemSizes(true);
            }
            // With neither style the widget keeps Qt's single selection, and CListBox::GetCurSel
            // goes by that mode. When both are given, the extended one wins.
            if (style & LBS_EXTENDEDSEL)
                l->setSelectionMode(QAbstractItemView::ExtendedSelection);
            else if (style & LBS_MULTIPLESEL)
                l->setSelectionMode(QAbstractItemView::MultiSelection);
            if (style & LBS_MULTICOLUMN) {
                // Items run down a column, then on into the next one to the right.
                l->setFlow(QListView::TopToBottom);
                l->setWrapping(true);
                l->setResizeMode(QListView::Adjust);
            }
            QObject::connect(l, &QListWidget::itemSelectionChanged, [l] {
                // The style is read when the signal comes, because "velto.style" is not yet set at
                // the time of connecting. Without LBS_NOTIFY the parent hears nothing of
                // selections.
                if (!IsQuiet(l) && (ControlStyle(l) & LBS_NOTIFY)) NotifyCommand(l, LBN_SELCHANGE);
            });
            QObject::connect(l, &QListWidget::itemDoubleClicked, [l](QListWidgetItem*) {
                if (ControlStyle(l) & LBS_NOTIFY) NotifyCommand(l, LBN_DBLCLK);
            });
            w = l;
            break;
        }
        case CtlKind::ListCtrl: {
            auto* t = new ListWidget(parent);
            t->setRootIsDecorated(false);
            // The view measures one row and uses its height for the others, which keeps long lists
            // quick to lay out.
            t->setUniformRowHeights(true);
            t->setItemDelegate(new ListRowDelegate(t));
            t->setAllColumnsShowFocus(true);
            t->setSelectionMode(style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
            t->setSelectionBehavior(QAbstractItemView::SelectRows);
            // A QTreeWidget starts with one column; a report list starts with none and gets them
            // from InsertColumn.
            t->setColumnCount(0);
            t->header()->setStretchLastSection(false);
            t->header()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
            t->setContextMenuPolicy(Qt::CustomContextMenu);
            // Shared by click, double click and right click, which differ only in their code. A
            // click that hits no row is reported with iItem -1.
            auto activate = [t](QTreeWidgetItem* it, int col, UINT code) {
                NMITEMACTIVATE nm{};
                nm.hdr.code = code;
                nm.iItem = it ? t->indexOfTopLevelItem(it) : -1;
                nm.iSubItem = col;
                NotifyParent(t, &nm.hdr);
            };
            QObject::connect(t, &QTreeWidget::itemClicked,
                             [activate](QTreeWidgetItem* it, int col) { activate(it, col, NM_CLICK); });
            QObject::connect(t, &QTreeWidget::itemDoubleClicked,
                             [activate](QTreeWidgetItem* it, int col) { activate(it, col, NM_DBLCLK); });
            QObject::connect(t, &QWidget::customContextMenuRequested, [t, activate](const QPoint& p) {
                QTreeWidgetItem* it = t->itemAt(p);
                activate(it, it ? t->columnAt(p.x()) : -1, NM_RCLICK);
            });
            // One move of the current row makes two notifications. From row 2 to row 5, row 2 is
            // told first, going from LVIS_FOCUSED to 0, then row 5, going from 0 to LVIS_FOCUSED |
            // LVIS_SELECTED. On the first or last move one side is missing and is left out.
            QObject::connect(t, &QTreeWidget::currentItemChanged, [t](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
                if (IsQuiet(t)) return;
                if (prev) SendListChanged(t, t->indexOfTopLevelItem(prev), 0, LVIS_FOCUSED);
                if (cur) SendListChanged(t, t->indexOfTopLevelItem(cur), LVIS_FOCUSED | LVIS_SELECTED, 0);
            });
            QObject::connect(t->header(), &QHeaderView::sectionClicked, [t](int col) {
                NMLISTVIEW nm{};
                nm.hdr.code = LVN_COLUMNCLICK;
                nm.iItem = -1;
                nm.iSubItem = col;
                NotifyParent(t, &nm.hdr);
            });
            w = t;
            break;
        }
        case CtlKind::TreeCtrl: {
            auto* t = new QTreeWidget(parent);
            t->setHeaderHidden(true);
            t->setColumnCount(1);
            t->setRootIsDecorated(style & TVS_LINESATROOT);
            QObject::connect(t, &QTreeWidget::currentItemChanged, [t](QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
                if (IsQuiet(t)) return;
                NMTREEVIEW nm{};
                nm.hdr.code = TVN_SELCHANGED;
                // A tree handle is the item's pointer itself, so it is good only as long as the
                // item exists.
                nm.itemOld = (HTREEITEM)prev;
                nm.itemNew = (HTREEITEM)cur;
                NotifyParent(t, &nm.hdr);
            });
            QObject::connect(t, &QTreeWidget::itemDoubleClicked, [t](QTreeWidgetItem*, int) {
                NMHDR nm{};
                nm.code = NM_DBLCLK;
                NotifyParent(t, &nm);
            });
            // Only the opening of a branch is reported, and it is reported for CTreeCtrl::Expand
            // too, since this handler does not ask for the quiet mark.
            QObject::connect(t, &QTreeWidget::itemExpanded, [t](QTreeWidgetItem* it) {
                NMTREEVIEW nm{};
                nm.hdr.code = TVN_ITEMEXPANDED;
                nm.action = TVE_EXPAND;
                nm.itemNew = (HTREEITEM)it;
                NotifyParent(t, &nm.hdr);
            });
            w = t;
            break;
        }
        case CtlKind::TabCtrl: {
            auto* host = new TabHost(parent);
            QTabBar* bar = host->bar;
            // A mouse press raises this while the old tab is still the current one, which is the
            // moment TCN_SELCHANGING stands for. A tab changed by the keyboard or by the program
            // comes only through currentChanged.
            QObject::connect(bar, &QTabBar::tabBarClicked, [host, bar](int index) {
                if (index < 0 || index == bar->currentIndex()) return;
                NMHDR nm{};
                nm.code = TCN_SELCHANGING;
                NotifyParent(host, &nm);
            });
            QObject::connect(bar, &QTabBar::currentChanged, [host](int) {
                // The mark is looked for on the host, where the CTabCtrl methods set it, not on
                // the bar that emits the signal.
                if (IsQuiet(host)) return;
                NMHDR nm{};
                nm.code = TCN_SELCHANGE;
                NotifyParent(host, &nm);
            });
            w = host;
            break;
        }
        case CtlKind::Progress: {
            auto* p = new QProgressBar(parent);
            p->setTextVisible(false);
            p->setRange(0, 100);
            p->setValue(0);
            w = p;
            break;
        }
        case CtlKind::Spin: {
            auto* s = new SpinWidget(parent);
            s->setRange(0, 100);
            // Remembers the last position, because valueChanged tells only the new one and the
            // parent is to hear the old one as well.
            s->setProperty("velto.pos", 0);
            QObject::connect(s, &QSpinBox::valueChanged, [s](int v) {
                int old = s->property("velto.pos").toInt();
                // Updated before the quiet test: a silent change must still move the remembered
                // position, or the next step would be reported with the wrong start and size.
                s->setProperty("velto.pos", v);
                if (IsQuiet(s)) return;
                // A buddy edit from the template has no member tied to it: reach it through its wrapper.
                if (auto* buddy = qvariant_cast<QWidget*>(s->property("velto.buddy")))
                    if (ControlStyle(s) & UDS_SETBUDDYINT) {
                        // The buddy's text is written before the notification goes out, so a
                        // handler of UDN_DELTAPOS that reads the buddy finds the new number.
                        if (CWnd* b = ControlWnd(buddy)) b->SetWindowText(CString::Printf("%d", v));
                    }
                // As the handlers expect: the position before the step and the step itself.
                NMUPDOWN nm{};
                nm.hdr.code = UDN_DELTAPOS;
                nm.iPos = old;
                // A step from 5 to 6 is told as position 5 and step 1; a step down gives a
                // negative number.
                nm.iDelta = v - old;
                NotifyParent(s, &nm.hdr);
            });
            w = s;
            break;
        }
        case CtlKind::Custom: w = NewPlainWidget(parent); break;
        case CtlKind::ScrollBar:
            if (style & SBS_SIZEGRIP)
                w = new GripWidget(parent);
            else
                w = new QScrollBar(style & SBS_VERT ? Qt::Vertical : Qt::Horizontal, parent);
            break;
    }
    // Visibility is not dealt with here, only the disabled state; CreateControl shows the widget
    // when its style has WS_VISIBLE.
    w->setProperty("velto.id", item.id);
    w->setProperty("velto.kind", (int)item.kind);
    w->setProperty("velto.style", (uint)style);
    if (style & WS_DISABLED) w->setEnabled(false);
    InstallControlRouting(w);
    return w;
}

// Makes groups from runs of neighbouring radio buttons in template order. Radio, radio, edit,
// radio gives two groups, the first two and the last one; WS_GROUP also starts a new group in the
// middle of a run. items[i] and widgets[i] must describe the same control.
void GroupRadioButtons(QWidget* dialog, const std::vector<CDlgItem>& items, const std::vector<QWidget*>& widgets) {
    QButtonGroup* group = nullptr;
    for (size_t i = 0; i < items.size() && i < widgets.size(); ++i) {
        const CDlgItem& it = items[i];
        UINT type = it.style & BS_TYPEMASK;
        bool radio = it.kind == CtlKind::Button && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
        if (!radio) {
            group = nullptr;
            continue;
        }
        if (!group || (it.style & WS_GROUP)) {
            group = new QButtonGroup(dialog);
            // In an exclusive group Qt refuses to uncheck the checked button, so SetCheck could
            // not clear a whole group. The rule of one checked button is kept by the click handler
            // below instead.
            group->setExclusive(false);
        }
        if (auto* b = qobject_cast<QAbstractButton*>(widgets[i])) {
            group->addButton(b);
            // One checked button per group, as the auto radio buttons keep it.
            QObject::connect(b, &QAbstractButton::clicked, [group, b] {
                // Because the group is not exclusive, a click on the button already checked
                // unchecks it first; this sets it again and clears the others.
                for (QAbstractButton* o : group->buttons()) o->setChecked(o == b);
            });
        }
    }
}

// Gives the C++ object of a control, making one of the fitting class if none is attached. The new
// object is owned by the nearest ancestor that has a CWnd. DDX_Control may replace it later, so
// the pointer should not be kept across data exchange.
CWnd* ControlWnd(QWidget* control) {
    if (!control) return nullptr;
    if (CWnd* w = WndOf(control)) return w;
    QWidget* p = control->parentWidget();
    while (p && !WndOf(p)) p = p->parentWidget();
    CWnd* owner = WndOf(p);
    // Without such an ancestor nobody could own the wrapper, so none is made.
    if (!owner) return nullptr;
    std::unique_ptr<CWnd> wrapper;
    switch (ControlKind(control)) {
        case CtlKind::Static: wrapper = std::make_unique<CStatic>(); break;
        case CtlKind::Edit: wrapper = std::make_unique<CEdit>(); break;
        case CtlKind::Button: wrapper = std::make_unique<CButton>(); break;
        case CtlKind::ComboBox: wrapper = std::make_unique<CComboBox>(); break;
        case CtlKind::ListBox: wrapper = std::make_unique<CListBox>(); break;
        case CtlKind::ListCtrl: wrapper = std::make_unique<CListCtrl>(); break;
        case CtlKind::TreeCtrl: wrapper = std::make_unique<CTreeCtrl>(); break;
        case CtlKind::TabCtrl: wrapper = std::make_unique<CTabCtrl>(); break;
        case CtlKind::Progress: wrapper = std::make_unique<CProgressCtrl>(); break;
        case CtlKind::Spin: wrapper = std::make_unique<CSpinButtonCtrl>(); break;
        case CtlKind::Custom: wrapper = std::make_unique<CWnd>(); break;
        case CtlKind::ScrollBar: wrapper = std::make_unique<CScrollBar>(); break;
    }
    Attach(wrapper.get(), control, false);
    // Taken before the move on the next line, after which `wrapper` is empty.
    CWnd* result = wrapper.get();
    owner->Impl()->wrappers[control] = std::move(wrapper);
    return result;
}

}  // namespace gui

// Ties a member object of the dialog to the widget with the given id, taking the place of whatever
// object was attached before.
void DDX_Control(CDataExchange* pDX, int nID, CWnd& control) {
    QWidget* w = FindControl(WidgetOf(pDX->m_pDlgWnd), nID);
    ASSERT(w);
    // Data exchange runs many times for one dialog. Once the member is attached this returns at
    // once, so PreSubclassWindow is called only on the first binding.
    if (!w || WidgetOf(&control) == w) return;
    CWnd* old = WndOf(w);
    if (old) {
        auto& wrappers = pDX->m_pDlgWnd->Impl()->wrappers;
        // An old object found in the dialog's map was made by ControlWnd and is destroyed with its
        // entry. Any other one belongs to somebody else and is only detached.
        auto it = wrappers.find(w);
        if (it != wrappers.end() && it->second.get() == old)
            wrappers.erase(it);
        else
            Detach(old);
    }
    Attach(&control, w, false);
    // Called after the attachment, so that an override can already work with its widget.
    control.PreSubclassWindow();
}

BOOL CControlBase::CreateControl(CtlKind kind, DWORD style, const RECT& rect, CWnd* parent, UINT nID,
                                 const char* caption) {
    QWidget* pw = WidgetOf(parent);
    if (!pw) return FALSE;
    // The four position fields stay 0; the rectangle is in pixels and is applied to the widget
    // directly on the next lines.
    CDlgItem item{kind, (int)nID, CString(caption), style, 0, 0, 0, 0};
    QWidget* w = CreateControlWidget(item, pw);
    w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // A group box made after the controls it frames would lie on top of them, so it goes to the
    // bottom of the stack.
    if (kind == CtlKind::Button && (style & BS_TYPEMASK) == BS_GROUPBOX) w->lower();
    Attach(this, w, true);
    if (auto* grip = dynamic_cast<GripWidget*>(w)) grip->resize(rect.right - rect.left, rect.bottom - rect.top);
    if (style & WS_VISIBLE) w->show();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Texts and check states of any window

void CWnd::SetWindowText(LPCTSTR text) {
    QWidget* w = WidgetOf(this);
    if (!w) return;
    CString s(text);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // One conversion where the shown text is the text itself (no mnemonic marks in it).
        const QString q = ToQ(s);
        l->setProperty("velto.text", q);
        // Only the shown text loses its marks; the property above keeps the text as given.
        l->setText(ControlStyle(w) & SS_NOPREFIX || s.Find('&') < 0 ? q : ToQ(StripMnemonic(s)));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // This raises textChanged, so the parent gets EN_CHANGE for a text set by the program if
        // it differs from the old one.
        e->setText(ToQ(s));
        // The caret goes before the first character, so a text longer than the box shows its start.
        e->setCursorPosition(0);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        // Qt keeps a bare line feed between lines. GetWindowText makes the opposite change, so a
        // text with CR LF comes back as it went in.
        s.Replace("\r\n", "\n");
        // The program's text is kept whole, past the box's limit too.
        pe->setProperty("velto.programText", true);
        // The flag set above has to cover this call, because TakeMultiLineText runs inside it and
        // would otherwise measure the text as typed.
        pe->setPlainText(ToQ(s));
        pe->setProperty("velto.programText", QVariant());
        // The size of the program's text raises the limit for later typing when it is the larger
        // of the two.
        pe->setProperty("velto.programBytes", StoredBytes(pe->toPlainText()));
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        if (b->property("velto.picture").toBool()) {
            // A picture button keeps its caption as its tooltip.
            b->setProperty("velto.caption", ToQ(s));
            b->setToolTip(ToQ(StripMnemonic(s)));
        } else {
            b->setText(ToQ(s));
        }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(ToQ(s));
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // A combo box without an edit field takes no text; its choice is changed with SetCurSel.
        if (c->isEditable()) c->setEditText(ToQ(s));
    } else {
        w->setWindowTitle(ToQ(s));
    }
}

void CWnd::GetWindowText(CString& text) const {
    QWidget* w = WidgetOf(this);
    // Emptied first, so that a window without a widget gives an empty text and not the caller's
    // old one.
    text.Empty();
    if (!w) return;
    if (auto* l = qobject_cast<QLabel*>(w)) {
        text = FromQ(l->property("velto.text").toString());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        text = FromQ(e->text());
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        text = FromQ(pe->toPlainText());
        text.Replace("\n", "\r\n");
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        // A picture button shows no text of its own, so its caption comes from the property that
        // ShowPicture and SetWindowText fill.
        text = FromQ(b->property("velto.picture").toBool() ? b->property("velto.caption").toString() : b->text());
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        text = FromQ(g->title());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        text = FromQ(c->currentText());
    } else {
        text = FromQ(w->windowTitle());
    }
}

void CWnd::CheckDlgButton(int nID, UINT check) {
    if (auto* b = dynamic_cast<CButton*>(GetDlgItem(nID))) b->SetCheck((int)check);
}
UINT CWnd::IsDlgButtonChecked(int nID) const {
    auto* b = dynamic_cast<CButton*>(GetDlgItem(nID));
    return b ? (UINT)b->GetCheck() : 0;
}
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Goes through each id of the range, so the ids of a group must follow one another; an id that
    // is not a button is passed over.
    for (int id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? BST_CHECKED : BST_UNCHECKED);
}
int CWnd::GetCheckedRadioButton(int firstId, int lastId) const {
    for (int id = firstId; id <= lastId; ++id)
        if (IsDlgButtonChecked(id)) return id;
    // 0 means that none is checked. With several checked, the lowest id is returned.
    return 0;
}

int CButton::GetCheck() const {
    auto* b = qobject_cast<QAbstractButton*>(WidgetOf(this));
    if (!b) return BST_UNCHECKED;
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
        Qt::CheckState s = c->checkState();
        return s == Qt::Checked ? BST_CHECKED : s == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
    }
    return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}
void CButton::SetCheck(int check) {
    auto* b = qobject_cast<QAbstractButton*>(WidgetOf(this));
    if (!b) return;
    if (auto* c = qobject_cast<QCheckBox*>(b)) {
        c->setCheckState(check == BST_CHECKED         ? Qt::Checked
                         : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                      : Qt::Unchecked);
        return;
    }
    // Qt ignores setChecked on a button that is not checkable, as push buttons are by default, so
    // it is made checkable first.
    b->setCheckable(true);
    b->setChecked(check == BST_CHECKED);
}

namespace {

struct ButtonPicture {
    UINT bitmapId;
    COLORREF mask;
};
std::map<std::string, ButtonPicture>& ButtonPictures() {
    // A local static is built at the first call, so pictures may be registered from the
    // initialisers of other sources, whatever their order.
    static std::map<std::string, ButtonPicture> pictures;
    return pictures;
}

bool ShowPicture(QAbstractButton* b, const CBitmap& bitmap, COLORREF mask) {
    QImage* picture = gui::BitmapImage(const_cast<CBitmap*>(&bitmap));
    if (!b || !picture) return false;
    // The conversion gives an image of its own, so making pixels transparent below leaves the
    // caller's bitmap as it was.
    QImage image = picture->convertToFormat(QImage::Format_ARGB32);
    if (mask != 0xFFFFFFFFu) {
        // Colours are compared without their alpha byte. A mask of RGB(255, 0, 255) gives the key
        // 0xFF00FF; a pixel 0xFFFF00FF matches it and becomes 0, fully transparent. A mask of
        // 0xFFFFFFFF skips this step.
        const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
        }
    }
    // The caption is saved only when the first picture is set. On a later call the button's text
    // is already empty, and saving it again would lose the caption. A tooltip set beforehand is
    // kept.
    if (!b->property("velto.picture").toBool()) {
        b->setProperty("velto.caption", b->text());
        if (b->toolTip().isEmpty()) b->setToolTip(ToQ(StripMnemonic(FromQ(b->text()))));
    }
    b->setText(QString());
    b->setIcon(QIcon(QPixmap::fromImage(image)));
    b->setIconSize(image.size());
    b->setProperty("velto.picture", true);
    return true;
}

// A BS_BITMAP / BS_ICON push button made from a template shows the picture registered for its caption.
void ShowRegisteredPicture(QAbstractButton* b, const CString& caption) {
    // The key is the caption exactly as the template has it, "&" marks included. Without an entry
    // the button simply keeps showing its caption.
    auto it = ButtonPictures().find(std::string((const char*)caption));
    if (it == ButtonPictures().end()) return;
    CBitmap bitmap;
    // The bitmap may go out of scope after this, as the button's icon holds its own copy of the
    // pixels.
    if (bitmap.LoadBitmap(it->second.bitmapId)) ShowPicture(b, bitmap, it->second.mask);
}

}  // namespace

void AfxRegisterButtonPicture(const char* caption, UINT bitmapId, COLORREF mask) {
    // A second registration for a caption replaces the first. Buttons look here once, when they
    // are created, so the entry must exist before the dialog is built.
    ButtonPictures()[caption ? caption : ""] = ButtonPicture{bitmapId, mask};
}

BOOL CButton::SetBitmap(const CBitmap& bitmap, COLORREF mask) {
    return ShowPicture(qobject_cast<QAbstractButton*>(WidgetOf(this)), bitmap, mask) ? TRUE : FALSE;
}

BOOL CButton::SetBitmap(UINT bitmapId, COLORREF mask) {
    CBitmap bitmap;
    return bitmap.LoadBitmap(bitmapId) && SetBitmap(bitmap, mask);
}

BOOL CButton::HasBitmap() const {
    QWidget* w = WidgetOf(this);
    return w && w->property("velto.picture").toBool();
}

CString CButton::GetToolTip() const {
    QWidget* w = WidgetOf(this);
    return w ? FromQ(w->toolTip()) : CString();
}

void CButton::Click() {
    if (auto* b = qobject_cast<QAbstractButton*>(WidgetOf(this))) {
        if (qobject_cast<QRadioButton*>(b)) b->setCheckable(true);
        // Goes the way of a real click: the check state changes, then clicked leads to BN_CLICKED.
        // Qt does nothing here for a disabled button.
        b->click();
    } else if (QWidget* w = WidgetOf(this)) {
        gui::NotifyCommand(w, BN_CLICKED);
    }
}

// ---------------------------------------------------------------------------------------------
// CEdit

void CEdit::SetLimitText(UINT maxBytes) {
    // 0 takes the limit away. The text already in the box is not cut; the number is looked at when
    // the text next changes.
    if (QWidget* w = WidgetOf(this)) w->setProperty("velto.limit", maxBytes);
}
CString EditKeyRefusal(const CWnd* edit) {
    QWidget* w = WidgetOf(edit);
    return w ? FromQ(w->property("velto.keyRefusal").toString()) : CString();
}
// Lets other code refuse a key in the same way as the edits do. An empty text withdraws the last
// refusal. The words are always kept on `window`, while the tip appears at `beside` when that is
// given and has a widget.
void TellKeyRefusal(CWnd* window, const CString& text, CWnd* beside) {
    QWidget* w = WidgetOf(window);
    if (!w) return;
    if (text.IsEmpty()) {
        w->setProperty("velto.keyRefusal", QVariant());
        return;
    }
    QWidget* at = beside ? WidgetOf(beside) : nullptr;
    ShowKeyRefusal(w, ToQ(text), at ? at : w);
}
UINT CEdit::GetLimitText() const {
    QWidget* w = WidgetOf(this);
    return w ? w->property("velto.limit").toUInt() : 0;
}
BOOL CEdit::SetReadOnly(BOOL readOnly) {
    QWidget* w = WidgetOf(this);
    if (auto* e = qobject_cast<QLineEdit*>(w)) ApplyReadOnly(e, readOnly);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) ApplyReadOnly(pe, readOnly);
    else return FALSE;
    return TRUE;
}

// Byte offsets of code page 932 text and character offsets of Qt text.
static int CharsToBytes(const QString& text, int chars) { return FromQ(text.left(chars)).GetLength(); }
// Finds how many whole characters fit into a number of bytes; a negative number means the end of
// the text. In "aあb", 3 bytes give 2 characters, and 2 bytes, which end inside "あ", give 1.
static int BytesToChars(const QString& text, int bytes) {
    if (bytes < 0) return (int)text.size();
    int chars = 0;
    while (chars < text.size() && CharsToBytes(text, chars + 1) <= bytes) ++chars;
    return chars;
}

void CEdit::SetSel(int start, int end, BOOL) {
    QWidget* w = WidgetOf(this);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        int s = BytesToChars(e->text(), start), t = BytesToChars(e->text(), end);
        // A start of -1 removes the selection of a one-line edit. An end of -1 becomes the text's
        // length, so (0, -1) selects everything.
        if (start == -1) {
            e->deselect();
            return;
        }
        e->setSelection(s, t - s);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = pe->textCursor();
        QString text = pe->toPlainText();
        c.setPosition(BytesToChars(text, start));
        c.setPosition(BytesToChars(text, end), QTextCursor::KeepAnchor);
        pe->setTextCursor(c);
    }
}
void CEdit::GetSel(int& start, int& end) const {
    start = end = 0;
    QWidget* w = WidgetOf(this);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Qt gives -1 as the selection start when nothing is selected, hence the question first.
        // Without a selection both results are the caret's position.
        int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int len = e->hasSelectedText() ? (int)e->selectedText().size() : 0;
        start = CharsToBytes(e->text(), s);
        end = CharsToBytes(e->text(), s + len);
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        QTextCursor c = pe->textCursor();
        start = CharsToBytes(pe->toPlainText(), c.selectionStart());
        end = CharsToBytes(pe->toPlainText(), c.selectionEnd());
    }
}
void CEdit::ReplaceSel(LPCTSTR text, BOOL) {
    QWidget* w = WidgetOf(this);
    // The insertion passes the validator like typed input, so a text that would break the limit is
    // not put in. The multi-line branch is checked through textChanged in the same spirit.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->insert(ToQ(text));
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        CString s(text);
        s.Replace("\r\n", "\n");
        pe->insertPlainText(ToQ(s));
    }
}
int CEdit::GetLineCount() const {
    // Counts the lines divided by line ends, not the rows made by wrapping. An empty box has one.
    if (auto* pe = qobject_cast<QPlainTextEdit*>(WidgetOf(this))) return pe->document()->blockCount();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// CComboBox

int CComboBox::AddString(LPCTSTR text) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    QString t = ToQ(text);
    int pos = (ControlStyle(c) & CBS_SORT) ? SortedPos(ComboItems(c), t) : c->count();
    return InsertString(pos, text);
}
int CComboBox::InsertString(int index, LPCTSTR text) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    // An index of -1, or one past the end, appends. The value returned is the place actually used.
    if (index < 0 || index > c->count()) index = c->count();
    Quiet q(c);
    QString edit = c->isEditable() ? c->currentText() : QString();
    // The current item keeps its selection while its number may shift: with item 2 current, an
    // insertion at 1 makes it 3, and one at 3 leaves it 2. The typed text is saved too, because
    // setting the index overwrites it.
    int cur = c->currentIndex();
    c->insertItem(index, ToQ(text));
    // Windows leaves the selection alone while items are added; Qt would select the first one.
    c->setCurrentIndex(cur >= index && cur >= 0 ? cur + 1 : cur);
    if (c->isEditable()) c->setEditText(edit);
    return index;
}
int CComboBox::DeleteString(UINT index) {
    QComboBox* c = Combo(this);
    if (!c || (int)index >= c->count()) return CB_ERR;
    Quiet q(c);
    c->removeItem((int)index);
    return c->count();
}
void CComboBox::ResetContent() {
    if (QComboBox* c = Combo(this)) {
        Quiet q(c);
        c->clear();
    }
}
int CComboBox::GetCount() const {
    QComboBox* c = Combo(this);
    return c ? c->count() : 0;
}
int CComboBox::GetCurSel() const {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    // In an editable box the index can stay behind after the user types something else. The index
    // counts only while the text still equals that item.
    if (c->isEditable() && c->currentIndex() >= 0 && c->currentText() != c->itemText(c->currentIndex()))
        return CB_ERR;
    return c->currentIndex();
}
int CComboBox::SetCurSel(int index) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    // Any index outside the list, -1 included, clears the choice and the edit field and returns
    // CB_ERR.
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}
int CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    text = FromQ(c->itemText(index));
    // The length is in bytes of the converted text, so a double-byte character counts as two.
    return text.GetLength();
}
CString CComboBox::GetLBText(int index) const {
    CString s;
    // The error code is dropped in this form: an index outside the list comes back as an empty
    // string.
    GetLBText(index, s);
    return s;
}
int CComboBox::GetLBTextLen(int index) const { return GetLBText(index).GetLength(); }
int CComboBox::FindString(int startAfter, LPCTSTR prefix) const {
    QComboBox* c = Combo(this);
    return c ? FindInStrings(ComboItems(c), startAfter, ToQ(prefix), false) : CB_ERR;
}
int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const {
    QComboBox* c = Combo(this);
    return c ? FindInStrings(ComboItems(c), startAfter, ToQ(text), true) : CB_ERR;
}
int CComboBox::SelectString(int startAfter, LPCTSTR prefix) {
    int i = FindString(startAfter, prefix);
    // Without a match the present choice stays as it was and the result is negative.
    if (i >= 0) SetCurSel(i);
    return i;
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    // Stored as a 64-bit number under the role that the owner-draw code reads into itemData.
    c->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}
DWORD_PTR CComboBox::GetItemData(int index) const {
    QComboBox* c = Combo(this);
    // A stored value equal to CB_ERR looks the same as a bad index, so callers that keep such
    // values must check the index themselves.
    if (!c || index < 0 || index >= c->count()) return (DWORD_PTR)CB_ERR;
    return (DWORD_PTR)c->itemData(index, kDataRole).toULongLong();
}
BOOL CComboBox::LimitText(int maxBytes) {
    QComboBox* c = Combo(this);
    if (!c) return FALSE;
    // Stored on the combo box under the same property as an edit's limit, where the validator of
    // its line edit looks.
    c->setProperty("velto.limit", (uint)maxBytes);
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CListBox

int CListBox::AddString(LPCTSTR text) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    // The sorted place assumes that the rows are in order already; InsertString puts a row
    // wherever it is told and may break that.
    int pos = (ControlStyle(l) & LBS_SORT) ? SortedPos(ListItems(l), ToQ(text)) : l->count();
    return InsertString(pos, text);
}
int CListBox::InsertString(int index, LPCTSTR text) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    if (index < 0 || index > l->count()) index = l->count();
    Quiet q(l);
    l->insertItem(index, ToQ(text));
    return index;
}
int CListBox::DeleteString(UINT index) {
    QListWidget* l = List(this);
    if (!l || (int)index >= l->count()) return LB_ERR;
    Quiet q(l);
    // takeItem removes the row but hands it to the caller, who has to delete it.
    delete l->takeItem((int)index);
    return l->count();
}
void CListBox::ResetContent() {
    if (QListWidget* l = List(this)) {
        Quiet q(l);
        l->clear();
    }
}
int CListBox::GetCount() const {
    QListWidget* l = List(this);
    return l ? l->count() : 0;
}
int CListBox::GetCurSel() const {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    // With single selection the selected row counts, and LB_ERR means none. In the other modes the
    // result is the row with the focus, whether selected or not.
    if (l->selectionMode() == QAbstractItemView::SingleSelection) {
        auto sel = l->selectedItems();
        return sel.isEmpty() ? LB_ERR : l->row(sel.first());
    }
    return l->currentRow();
}
int CListBox::SetCurSel(int index) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    Quiet q(l);
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
        // -1 is the regular way to clear the selection and succeeds; another index outside the
        // list also clears it but is reported as an error.
        return index == -1 ? 0 : LB_ERR;
    }
    l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return index;
}
int CListBox::GetText(int index, CString& text) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    text = FromQ(l->item(index)->text());
    return text.GetLength();
}
CString CListBox::GetText(int index) const {
    CString s;
    GetText(index, s);
    return s;
}
int CListBox::GetTextLen(int index) const { return GetText(index).GetLength(); }
int CListBox::FindString(int startAfter, LPCTSTR prefix) const {
    QListWidget* l = List(this);
    return l ? FindInStrings(ListItems(l), startAfter, ToQ(prefix), false) : LB_ERR;
}
int CListBox::FindStringExact(int startAfter, LPCTSTR text) const {
    QListWidget* l = List(this);
    return l ? FindInStrings(ListItems(l), startAfter, ToQ(text), true) : LB_ERR;
}
int CListBox::SelectString(int startAfter, LPCTSTR prefix) {
    int i = FindString(startAfter, prefix);
    if (i >= 0) SetCurSel(i);
    return i;
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    l->item(index)->setData(kDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}
DWORD_PTR CListBox::GetItemData(int index) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return (DWORD_PTR)LB_ERR;
    return (DWORD_PTR)l->item(index)->data(kDataRole).toULongLong();
}
int CListBox::GetSel(int index) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    return l->item(index)->isSelected() ? 1 : 0;
}
int CListBox::SetSel(int index, BOOL select) {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    Quiet q(l);
    // -1 stands for the whole list. The Quiet above covers the loop, so the parent does not get a
    // notification per row.
    if (index == -1) {
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= l->count()) return LB_ERR;
    l->item(index)->setSelected(select);
    return 0;
}
int CListBox::GetSelCount() const {
    QListWidget* l = List(this);
    return l ? (int)l->selectedItems().size() : LB_ERR;
}
int CListBox::GetSelItems(int maxItems, int* items) const {
    QListWidget* l = List(this);
    if (!l) return LB_ERR;
    int n = 0;
    // Gives the selected rows in ascending order and stops when maxItems are written, so `items`
    // needs room for that many and no more.
    for (int i = 0; i < l->count() && n < maxItems; ++i)
        if (l->item(i)->isSelected()) items[n++] = i;
    return n;
}
int CListBox::GetTopIndex() const {
    QListWidget* l = List(this);
    if (!l || l->count() == 0) return 0;
    QListWidgetItem* it = l->itemAt(0, 0);
    return it ? l->row(it) : 0;
}
int CListBox::SetTopIndex(int index) {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

void CListBox::SetColumnWidth(int cx) {
    QListWidget* l = List(this);
    if (!l || cx <= 0) return;
    // The grid fixes both sides of a cell, so the row height has to be given along with the width:
    // one line of the font and 2 pixels.
    l->setGridSize(QSize(cx, l->fontMetrics().height() + 2));
}
int CListBox::GetColumnWidth() const {
    QListWidget* l = List(this);
    return l ? l->gridSize().width() : 0;
}

int CListBox::GetItemRect(int index, LPRECT rect) const {
    QListWidget* l = List(this);
    if (!l || index < 0 || index >= l->count()) return LB_ERR;
    QRect r = l->visualItemRect(l->item(index));
    // Qt gives the rectangle within the viewport. It is moved into the control's own coordinates,
    // which include the frame; ItemFromPoint goes the other way.
    QPoint tl = l->viewport()->mapTo(l, r.topLeft());
    *rect = RECT{tl.x(), tl.y(), tl.x() + r.width(), tl.y() + r.height()};
    return 0;
}

int CListBox::ItemFromPoint(CPoint p) const {
    QListWidget* l = List(this);
    if (!l) return -1;
    QListWidgetItem* it = l->itemAt(l->viewport()->mapFrom(l, QPoint(p.x, p.y)));
    return it ? l->row(it) : -1;
}

// ---------------------------------------------------------------------------------------------
// CListCtrl

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    DWORD old = t->property("velto.exstyle").toUInt();
    // The new set replaces the old one whole, so a caller who wants to add a flag must join it
    // with the present ones. LVS_EX_CHECKBOXES acts when a row is inserted and must be set before
    // the rows are.
    t->setProperty("velto.exstyle", (uint)exStyle);
    t->viewport()->update();
    return old;
}
DWORD CListCtrl::GetExtendedStyle() const {
    QTreeWidget* t = Tree(this);
    return t ? t->property("velto.exstyle").toUInt() : 0;
}
int CListCtrl::InsertColumn(int col, LPCTSTR heading, int format, int width, int) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    int n = t->columnCount();
    // A column number out of range adds the column at the right end.
    if (col < 0 || col > n) col = n;
    QStringList labels;
    // Labels, widths and formats are gathered first and then written back with the new column in
    // its place, since Qt's tree widget has no insertion of a column.
    for (int i = 0; i < n; ++i) labels << t->headerItem()->text(i);
    std::vector<int> widths, aligns;
    for (int i = 0; i < n; ++i) {
        widths.push_back(t->columnWidth(i));
        aligns.push_back(t->headerItem()->data(i, kDataRole).toInt());
    }
    labels.insert(col, ToQ(heading));
    widths.insert(widths.begin() + col, width < 0 ? 100 : width);
    aligns.insert(aligns.begin() + col, format);
    // Existing rows move their texts one column to the right of the new column.
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // Runs from the right so that no text is overwritten before it has moved: with 3 columns
        // and a new one at 1, column 3 takes 2, 2 takes 1, and 1 is emptied. The row's data and
        // check mark belong to column 0 and do not move.
        for (int c = n; c > col; --c) it->setText(c, it->text(c - 1));
        it->setText(col, QString());
    }
    t->setColumnCount(n + 1);
    t->setHeaderLabels(labels);
    for (int i = 0; i <= n; ++i) {
        t->setColumnWidth(i, widths[i]);
        // The format is kept on the header because rows inserted later take their alignment from
        // there, through ColumnAlignment.
        t->headerItem()->setData(i, kDataRole, aligns[i]);
        // A heading sits as its column's texts do.
        int fmt = aligns[i] & 3;
        t->headerItem()->setTextAlignment(i, (fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                              : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft) |
                                                 Qt::AlignVCenter);
    }
    return col;
}
BOOL CListCtrl::DeleteColumn(int col) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    int n = t->columnCount();
    QStringList labels;
    std::vector<int> widths;
    for (int i = 0; i < n; ++i)
        if (i != col) labels << t->headerItem()->text(i), widths.push_back(t->columnWidth(i));
    for (int r = 0; r < t->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = t->topLevelItem(r);
        // Runs from the left, the reverse of InsertColumn: with 4 columns and column 1 removed, 1
        // takes 2 and 2 takes 3. The last column then goes when the count is lowered.
        for (int c = col; c < n - 1; ++c) it->setText(c, it->text(c + 1));
    }
    t->setColumnCount(n - 1);
    t->setHeaderLabels(labels);
    for (int i = 0; i < n - 1; ++i) t->setColumnWidth(i, widths[i]);
    return TRUE;
}
int CListCtrl::GetColumnCount() const {
    QTreeWidget* t = Tree(this);
    return t ? t->columnCount() : 0;
}
int CListCtrl::GetColumnWidth(int col) const {
    QTreeWidget* t = Tree(this);
    return t && col >= 0 && col < t->columnCount() ? t->columnWidth(col) : 0;
}
int CListCtrl::GetViewWidth() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    // A list resized while hidden lays its rows out only when it shows: reckon them from its size.
    if (t->testAttribute(Qt::WA_PendingResizeEvent) || !t->isVisible()) {
        QScrollBar* bar = t->verticalScrollBar();
        bool barShows = bar->isVisibleTo(t);
        // Rows just filled are not laid out yet: the bar shows once they are taller than the room.
        if (!barShows && t->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && t->topLevelItemCount() > 0) {
            const int header = t->header()->isHidden() ? 0 : t->header()->sizeHint().height();
            const int rows = t->topLevelItemCount() * std::max(1, t->sizeHintForRow(0));
            // Height 200, a frame of 1 on each side and a header of 22 leave 176. Ten rows of 18
            // need 180, so the bar will show and its width is taken off; nine rows need 162 and
            // leave the full width.
            barShows = rows > t->height() - 2 * t->frameWidth() - header;
        }
        const int barWidth = barShows ? bar->sizeHint().width() : 0;
        return std::max(0, t->width() - 2 * t->frameWidth() - barWidth);
    }
    // Once the list is shown and laid out, the viewport's real width already accounts for the bar.
    return t->viewport()->width();
}
int CListCtrl::GetHorzScrollLimit() const {
    QTreeWidget* t = Tree(this);
    return t ? t->horizontalScrollBar()->maximum() : 0;
}
BOOL CListCtrl::SetColumnWidth(int col, int width) {
    QTreeWidget* t = Tree(this);
    if (!t || col < 0 || col >= t->columnCount()) return FALSE;
    t->setColumnWidth(col, width);
    return TRUE;
}
CString CListCtrl::GetColumnText(int col) const {
    QTreeWidget* t = Tree(this);
    return t && col >= 0 && col < t->columnCount() ? FromQ(t->headerItem()->text(col)) : CString();
}
// The alignment of a column's texts, from its format.
static Qt::Alignment ColumnAlignment(QTreeWidget* t, int col) {
    // The low two bits of the format hold the alignment; a column without a stored format reads as
    // 0.
    int fmt = t->headerItem()->data(col, kDataRole).toInt() & 3;
    Qt::Alignment a = fmt == LVCFMT_RIGHT ? Qt::AlignRight : fmt == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | Qt::AlignVCenter;
}
static void ApplyAlignment(QTreeWidget* t, QTreeWidgetItem* it, int col) { it->setTextAlignment(col, ColumnAlignment(t, col)); }
// An owner-drawn list draws its rows itself: its items carry no alignment of their own (ten
// thousand rows of eight columns held 5 MB of it).
static bool ItemsAligned(QTreeWidget* t) { return !(ControlStyle(t) & LVS_OWNERDRAWFIXED); }
int CListCtrl::InsertItem(int item, LPCTSTR text, int) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    if (item < 0 || item > t->topLevelItemCount()) item = t->topLevelItemCount();
    auto* it = new QTreeWidgetItem();
    it->setText(0, ToQ(text));
    // Qt draws a check box only for an item that has a check state, so "unchecked" must be set
    // explicitly.
    if (GetExtendedStyle() & LVS_EX_CHECKBOXES) it->setCheckState(0, Qt::Unchecked);
    // Aligned before it joins the list: each change of a listed row is a change the view repaints.
    if (ItemsAligned(t))
        for (int c = 0; c < t->columnCount(); ++c) ApplyAlignment(t, it, c);
    // Inserting can move the view's current row, which would otherwise go out as a change made by
    // the user.
    Quiet q(t);
    t->insertTopLevelItem(item, it);
    return item;
}
// Puts many rows in at once with the same result as InsertItem, texts, data and image included.
// The shared work, such as alignments and text conversion, is done once and not per row. The
// number of the first new row is returned.
int CListCtrl::InsertItems(int item, const CRow* rows, int count) {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    if (item < 0 || item > t->topLevelItemCount()) item = t->topLevelItemCount();
    // Column 0 is filled even in a list that has no columns yet, as InsertItem does.
    const int columns = std::max(1, t->columnCount());
    const bool checks = (GetExtendedStyle() & LVS_EX_CHECKBOXES) != 0;
    std::vector<Qt::Alignment> aligns;
    if (ItemsAligned(t))
        for (int c = 0; c < t->columnCount(); ++c) aligns.push_back(ColumnAlignment(t, c));
    // Rows share texts (a name, a state, a person in charge): each distinct text is converted once
    // and the rows hold the one string.
    std::unordered_map<std::string_view, QString> converted;
    const auto screenText = [&converted](const CString& text) -> const QString& {
        // The keys are views of the caller's texts and not copies, so the rows must stay unchanged
        // while this runs.
        auto [at, added] = converted.try_emplace(std::string_view(text.str()));
        if (added) at->second = ToQ(text);
        return at->second;
    };
    const int imageRole = ListImageRole();
    QList<QTreeWidgetItem*> items;
    items.reserve(count);
    for (int r = 0; r < count; ++r) {
        // Filled before it joins the list, as InsertItem does with its alignment.
        auto* it = new QTreeWidgetItem();
        // Texts beyond the last column are dropped; a row with fewer texts leaves its remaining
        // cells empty.
        const int texts = std::min(rows[r].count, columns);
        it->setText(0, texts > 0 ? screenText(rows[r].texts[0]) : QString());
        for (int c = 1; c < texts; ++c) it->setText(c, screenText(rows[r].texts[c]));
        if (checks) it->setCheckState(0, Qt::Unchecked);
        for (int c = 0; c < (int)aligns.size(); ++c) it->setTextAlignment(c, aligns[(size_t)c]);
        it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(rows[r].data));
        if (rows[r].image >= 0) it->setData(0, imageRole, rows[r].image);
        items.append(it);
    }
    Quiet q(t);
    // One insertion for the whole batch, so the view is told once. The items belong to the tree
    // from here on.
    t->insertTopLevelItems(item, items);
    return item;
}
BOOL CListCtrl::DeleteItem(int item) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    Quiet q(t);
    delete t->takeTopLevelItem(item);
    return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    Quiet q(t);
    t->clear();
    return TRUE;
}
int CListCtrl::GetItemCount() const {
    QTreeWidget* t = Tree(this);
    return t ? t->topLevelItemCount() : 0;
}
BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount() || subItem < 0 || subItem >= std::max(1, t->columnCount()))
        return FALSE;
    t->topLevelItem(item)->setText(subItem, ToQ(text));
    return TRUE;
}
CString CListCtrl::GetItemText(int item, int subItem) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return CString();
    return FromQ(t->topLevelItem(item)->text(subItem));
}
BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    t->topLevelItem(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}
DWORD_PTR CListCtrl::GetItemData(int item) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return 0;
    return (DWORD_PTR)t->topLevelItem(item)->data(0, kDataRole).toULongLong();
}
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    int first = item, last = item;
    // -1 means every row. In an empty list this gives the range 0 to -1, the loop does nothing and
    // the call succeeds, while item 0 in an empty list fails the test below.
    if (item == -1) first = 0, last = t->topLevelItemCount() - 1;
    if (item < -1 || item >= t->topLevelItemCount()) return FALSE;
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* it = t->topLevelItem(i);
        // The state is compared before and after the change, and the parent gets one notification
        // with both, or none if nothing changed. The Quiet in between holds back what Qt itself
        // would report.
        UINT old = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        {
            Quiet q(t);
            if (mask & LVIS_FOCUSED && state & LVIS_FOCUSED)
                t->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
            // Only bits named in the mask are touched. Focus is handled apart from selection:
            // moving it with NoUpdate leaves the selected rows alone, and it can only be given,
            // not taken away.
            if (mask & LVIS_SELECTED) it->setSelected(state & LVIS_SELECTED);
        }
        UINT now = GetItemState(i, LVIS_SELECTED | LVIS_FOCUSED);
        if (now != old) SendListChanged(t, i, now, old);
    }
    return TRUE;
}
UINT CListCtrl::GetItemState(int item, UINT mask) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return 0;
    QTreeWidgetItem* it = t->topLevelItem(item);
    UINT s = 0;
    if (it->isSelected()) s |= LVIS_SELECTED;
    if (t->currentItem() == it) s |= LVIS_FOCUSED;
    return s & mask;
}
// Looks only at rows after `start`, so -1 begins with the first. When several flags are given, a
// row must meet all of them.
int CListCtrl::GetNextItem(int start, UINT flags) const {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    for (int i = start + 1; i < t->topLevelItemCount(); ++i) {
        if (flags == LVNI_ALL) return i;
        if ((flags & LVNI_SELECTED) && !t->topLevelItem(i)->isSelected()) continue;
        if ((flags & LVNI_FOCUSED) && t->currentItem() != t->topLevelItem(i)) continue;
        return i;
    }
    return -1;
}
UINT CListCtrl::GetSelectedCount() const {
    QTreeWidget* t = Tree(this);
    return t ? (UINT)t->selectedItems().size() : 0;
}
int CListCtrl::GetSelectionMark() const {
    QTreeWidget* t = Tree(this);
    // The row with the focus serves as the selection mark; -1 when there is none.
    return t && t->currentItem() ? t->indexOfTopLevelItem(t->currentItem()) : -1;
}
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int i = GetNextItem(-1, LVNI_SELECTED);
    // A position is the row number plus one, so that row 0 does not look like the null that ends
    // the walk.
    return i < 0 ? nullptr : (POSITION)(intptr_t)(i + 1);
}
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    // With rows 0 and 3 selected, the walk starts at position 1: the first call returns 0 and sets
    // 4, the second returns 3 and sets null. The position must not be null on entry. The next row
    // is looked up at each call, so changing the selection or deleting rows inside the loop
    // changes the walk.
    int i = (int)(intptr_t)pos - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : (POSITION)(intptr_t)(next + 1);
    return i;
}
BOOL CListCtrl::EnsureVisible(int item, BOOL) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    t->scrollToItem(t->topLevelItem(item));
    return TRUE;
}
BOOL CListCtrl::SetCheck(int item, BOOL check) {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    t->topLevelItem(item)->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}
BOOL CListCtrl::GetCheck(int item) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    return t->topLevelItem(item)->checkState(0) == Qt::Checked;
}
int CListCtrl::GetTopIndex() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    // The row at the top edge of the viewport; an empty list gives 0 and not -1.
    QTreeWidgetItem* it = t->itemAt(0, 0);
    return it ? t->indexOfTopLevelItem(it) : 0;
}
BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT) const {
    QTreeWidget* t = Tree(this);
    if (!t || item < 0 || item >= t->topLevelItemCount()) return FALSE;
    QRect r = t->visualItemRect(t->topLevelItem(item));
    // The offset of the viewport within the control, made up of frame and header; HitTest takes it
    // off again. The rectangle's width is that of all columns together, not of the visible part.
    QPoint off = t->viewport()->mapTo(t, QPoint(0, 0));
    r.translate(off);
    *rect = RECT{r.left(), r.top(), r.left() + t->header()->length(), r.bottom() + 1};
    return TRUE;
}
int CListCtrl::HitTest(CPoint pt) const {
    QTreeWidget* t = Tree(this);
    if (!t) return -1;
    QPoint p = t->viewport()->mapFrom(t, QPoint(pt.x, pt.y));
    QTreeWidgetItem* it = t->itemAt(p);
    return it ? t->indexOfTopLevelItem(it) : -1;
}

// ---------------------------------------------------------------------------------------------
// CTreeCtrl

static QTreeWidgetItem* TI(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }

// Returns the new item's address as its handle. TVI_ROOT, TVI_FIRST and TVI_LAST are marks and no
// items, so they are compared before anything is treated as a pointer.
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
    QTreeWidget* t = Tree(this);
    if (!t) return nullptr;
    auto* it = new QTreeWidgetItem();
    it->setText(0, ToQ(text));
    Quiet q(t);
    if (parent == TVI_ROOT || !parent) {
        // After the sibling at index 2 the new item goes to 3. An `after` that is not among these
        // siblings has index -1, which gives 0, so the item becomes the first.
        int pos = after == TVI_FIRST ? 0 : after == TVI_LAST ? t->topLevelItemCount() : t->indexOfTopLevelItem(TI(after)) + 1;
        t->insertTopLevelItem(pos, it);
    } else {
        QTreeWidgetItem* p = TI(parent);
        int pos = after == TVI_FIRST ? 0 : after == TVI_LAST ? p->childCount() : p->indexOfChild(TI(after)) + 1;
        p->insertChild(pos, it);
    }
    return reinterpret_cast<HTREEITEM>(it);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int, int, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(text, parent, after);
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!Tree(this) || !item) return FALSE;
    // Must come before the delete below, as TVI_ROOT does not point to an item.
    if (item == TVI_ROOT) return DeleteAllItems();
    Quiet q(Tree(this));
    // Deleting an item takes it out of its tree together with its whole branch; all handles into
    // that branch are dead afterwards.
    delete TI(item);
    return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    Quiet q(t);
    t->clear();
    return TRUE;
}
CString CTreeCtrl::GetItemText(HTREEITEM item) const { return item ? FromQ(TI(item)->text(0)) : CString(); }
BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
    if (!item) return FALSE;
    TI(item)->setText(0, ToQ(text));
    return TRUE;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    if (!item) return FALSE;
    TI(item)->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    return item ? (DWORD_PTR)TI(item)->data(0, kDataRole).toULongLong() : 0;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
    QTreeWidget* t = Tree(this);
    return t && t->topLevelItemCount() ? reinterpret_cast<HTREEITEM>(t->topLevelItem(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!item || item == TVI_ROOT) return GetRootItem();
    return TI(item)->childCount() ? reinterpret_cast<HTREEITEM>(TI(item)->child(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    QTreeWidget* t = Tree(this);
    if (!t || !item) return nullptr;
    QTreeWidgetItem* it = TI(item);
    // A top-level item has no parent item, so its siblings are counted on the tree itself.
    QTreeWidgetItem* p = it->parent();
    int i = p ? p->indexOfChild(it) : t->indexOfTopLevelItem(it);
    int n = p ? p->childCount() : t->topLevelItemCount();
    if (i + 1 >= n) return nullptr;
    return reinterpret_cast<HTREEITEM>(p ? p->child(i + 1) : t->topLevelItem(i + 1));
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return item ? reinterpret_cast<HTREEITEM>(TI(item)->parent()) : nullptr;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    QTreeWidget* t = Tree(this);
    return t ? reinterpret_cast<HTREEITEM>(t->currentItem()) : nullptr;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    QTreeWidget* t = Tree(this);
    if (!t) return FALSE;
    // No Quiet here: a change made by the program reaches the parent as TVN_SELCHANGED, unlike
    // CListBox::SetCurSel. A null item leaves the tree without a current one.
    t->setCurrentItem(TI(item));
    return TRUE;
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item) return FALSE;
    QTreeWidgetItem* it = TI(item);
    // Any code other than TVE_EXPAND, or TVE_TOGGLE on a closed branch, closes the item.
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !it->isExpanded());
    it->setExpanded(expand);
    return TRUE;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const { return item && TI(item)->childCount() > 0; }
UINT CTreeCtrl::GetCount() const {
    QTreeWidget* t = Tree(this);
    if (!t) return 0;
    UINT n = 0;
    // The iterator visits every level, so children in closed branches are counted too.
    for (QTreeWidgetItemIterator it(t); *it; ++it) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// CTabCtrl

int CTabCtrl::InsertItem(int item, LPCTSTR text) {
    QTabBar* b = Tabs(this);
    if (!b) return -1;
    // Qt makes the first tab inserted the current one by itself; the mark keeps that from reaching
    // the parent as TCN_SELCHANGE.
    Quiet q(WidgetOf(this));
    const int at = b->insertTab(item, ToQ(text));
    // The tabs may need the narrow style now that there is one more. The cast is sound because
    // Tabs() above found a TabHost.
    static_cast<TabHost*>(WidgetOf(this))->Fit();
    return at;
}
BOOL CTabCtrl::DeleteItem(int item) {
    QTabBar* b = Tabs(this);
    if (!b || item < 0 || item >= b->count()) return FALSE;
    Quiet q(WidgetOf(this));
    b->removeTab(item);
    return TRUE;
}
BOOL CTabCtrl::DeleteAllItems() {
    QTabBar* b = Tabs(this);
    if (!b) return FALSE;
    Quiet q(WidgetOf(this));
    while (b->count()) b->removeTab(0);
    return TRUE;
}
int CTabCtrl::GetItemCount() const {
    QTabBar* b = Tabs(this);
    return b ? b->count() : 0;
}
int CTabCtrl::GetCurSel() const {
    QTabBar* b = Tabs(this);
    return b ? b->currentIndex() : -1;
}
int CTabCtrl::SetCurSel(int item) {
    QTabBar* b = Tabs(this);
    if (!b || item < 0 || item >= b->count()) return -1;
    int old = b->currentIndex();
    // A change made by the program is silent, so the caller must switch the page itself. The
    // former tab is returned.
    Quiet q(WidgetOf(this));
    b->setCurrentIndex(item);
    return old;
}
CString CTabCtrl::GetItemText(int item) const {
    QTabBar* b = Tabs(this);
    return b ? FromQ(b->tabText(item)) : CString();
}
BOOL CTabCtrl::GetItemRect(int item, LPRECT rect) const {
    QTabBar* b = Tabs(this);
    if (!b || !rect || item < 0 || item >= b->count()) return FALSE;
    // tabRect is relative to the bar; the bar's position is added to make it relative to the
    // control.
    const QRect r = b->tabRect(item).translated(b->pos());
    rect->left = r.left();
    rect->top = r.top();
    rect->right = r.left() + r.width();
    rect->bottom = r.top() + r.height();
    return TRUE;
}
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) {
    QTabBar* b = Tabs(this);
    // With a bar 24 high, the control's rectangle (0, 0, 200, 100) becomes the page area (2, 26,
    // 198, 98). With `larger` set the signs turn and the page area gives back the control's
    // rectangle.
    int h = b ? b->sizeHint().height() : 0;
    int sign = larger ? -1 : 1;
    rect->left += sign * 2;
    rect->right -= sign * 2;
    rect->top += sign * (h + 2);
    rect->bottom -= sign * 2;
}

// ---------------------------------------------------------------------------------------------
// CProgressCtrl, CSpinButtonCtrl

void CProgressCtrl::SetRange32(int lower, int upper) {
    if (auto* p = qobject_cast<QProgressBar*>(WidgetOf(this))) p->setRange(lower, upper);
}
int CProgressCtrl::SetPos(int pos) {
    auto* p = qobject_cast<QProgressBar*>(WidgetOf(this));
    if (!p) return 0;
    int old = p->value();
    // QProgressBar ignores a value outside its range, so it is brought to the nearest end first.
    p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
    return old;
}
int CProgressCtrl::GetPos() const {
    auto* p = qobject_cast<QProgressBar*>(WidgetOf(this));
    return p ? p->value() : 0;
}
int CProgressCtrl::SetStep(int step) {
    int old = m_nStep;
    m_nStep = step;
    return old;
}
int CProgressCtrl::StepIt() {
    auto* p = qobject_cast<QProgressBar*>(WidgetOf(this));
    if (!p) return 0;
    int old = p->value();
    // In a range of 0 to 100, a position of 95 and a step of 10 make 105, which is 5 past the end
    // and becomes 5. A position reached exactly, 100, stays.
    int next = old + m_nStep;
    // Stepping past the end starts again at the beginning.
    p->setValue(next > p->maximum() ? p->minimum() + (next - p->maximum()) : next);
    return old;
}
// Stops at the ends of the range because SetPos clamps, unlike StepIt, which starts over.
int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (auto* s = qobject_cast<QSpinBox*>(WidgetOf(this))) {
        // A narrower range can pull the value in, which would otherwise go out as a step made by
        // the user.
        Quiet q(s);
        // The bounds may be given in either order, as spin controls often are; the smaller one
        // becomes the minimum.
        s->setRange(std::min(lower, upper), std::max(lower, upper));
    }
}
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    auto* s = qobject_cast<QSpinBox*>(WidgetOf(this));
    lower = s ? s->minimum() : 0;
    upper = s ? s->maximum() : 0;
}
int CSpinButtonCtrl::SetPos(int pos) {
    auto* s = qobject_cast<QSpinBox*>(WidgetOf(this));
    if (!s) return 0;
    int old = s->value();
    {
        Quiet q(s);
        s->setValue(pos);
    }
    // The silent change above makes the valueChanged handler return before it reaches the buddy,
    // so the buddy is written here. It gets the value after clamping: SetPos(150) in a range of 0
    // to 100 writes 100.
    auto* buddy = qvariant_cast<QWidget*>(s->property("velto.buddy"));
    if (buddy && (ControlStyle(s) & UDS_SETBUDDYINT))
        if (CWnd* b = ControlWnd(buddy)) b->SetWindowText(CString::Printf("%d", s->value()));
    return old;
}
int CSpinButtonCtrl::GetPos() const {
    auto* s = qobject_cast<QSpinBox*>(WidgetOf(this));
    return s ? s->value() : 0;
}
namespace gui {
// Ties the edit `b` to the spin button `s`, or unties it when `b` is null. The tie is one-way:
// only the spin button knows of it.
void AttachBuddy(QWidget* s, QWidget* b) {
    s->setProperty("velto.buddy", QVariant::fromValue<QWidget*>(b));
    if (!b) return;
    // Forget a buddy that goes away first, so no step writes into a destroyed edit.
    QObject::connect(b, &QObject::destroyed, s, [s, b] {
        // The comparison matters when another buddy has been set since: the end of the former one
        // must not cut the present tie.
        if (qvariant_cast<QWidget*>(s->property("velto.buddy")) == b) s->setProperty("velto.buddy", QVariant());
    });
    // Placed only when both have a size and share a parent, as the coordinates would not agree
    // otherwise. An edit at x 10 that is 50 wide puts the spin button at 60, with its own width
    // and the edit's height.
    if ((ControlStyle(s) & UDS_ALIGNRIGHT) && s->width() > 0 && b->width() > 0 && s->parentWidget() == b->parentWidget())
        s->setGeometry(b->x() + b->width(), b->y(), s->width(), b->height());
}
}  // namespace gui

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    // Asked before the tie is changed, since afterwards the former buddy could no longer be found.
    CWnd* old = GetBuddy();
    if (QWidget* s = qobject_cast<QSpinBox*>(WidgetOf(this))) AttachBuddy(s, WidgetOf(buddy));
    return old;
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    auto* s = qobject_cast<QSpinBox*>(WidgetOf(this));
    // A spin button without a buddy gives a null widget here, for which ControlWnd returns null.
    return s ? ControlWnd(qvariant_cast<QWidget*>(s->property("velto.buddy"))) : nullptr;
}
