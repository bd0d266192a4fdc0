// Qt's message box, the handler of AfxMessageBox in the program: buttons as on a Japanese desktop,
// text wrapped without a lone character.
#include "gui/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <vector>

#include "core/CodePage.h"
#include "gui/LongWork.h"

#include "gui/GuiPrivate.h"
#include "gui/WinApp.h"

using namespace gui;

namespace {
QMessageBox::StandardButton QtButtonOf(int answer) {
    switch (answer) {
        case IDCANCEL: return QMessageBox::Cancel;
        case IDABORT: return QMessageBox::Abort;
        case IDRETRY: return QMessageBox::Retry;
        case IDIGNORE: return QMessageBox::Ignore;
        case IDYES: return QMessageBox::Yes;
        case IDNO: return QMessageBox::No;
        default: return QMessageBox::Ok;
    }
}

class CQtMessageBox : public CMessageBoxHandler {
public:
    int OnMessageBox(const CString& message, const CString& title, UINT type) override {
        return gui::ShowQtMessageBox(message, title, type);
    }
};
}  // namespace

CMessageBoxHandler& QtMessageBoxHandler() {
    static CQtMessageBox box;
    return box;
}

namespace gui {

QString MessageBoxButtonText(int answer) {
    // As on a Japanese desktop, whatever language the machine speaks.
    const char* t;
    switch (answer) {
        case IDCANCEL: t = reinterpret_cast<const char*>(u8"キャンセル"); break;
        case IDABORT: t = reinterpret_cast<const char*>(u8"中止(&A)"); break;
        case IDRETRY: t = reinterpret_cast<const char*>(u8"再試行(&R)"); break;
        case IDIGNORE: t = reinterpret_cast<const char*>(u8"無視(&I)"); break;
        case IDYES: t = reinterpret_cast<const char*>(u8"はい(&Y)"); break;
        case IDNO: t = reinterpret_cast<const char*>(u8"いいえ(&N)"); break;
        default: t = "OK"; break;
    }
    return QString::fromUtf8(t);
}

namespace {
bool IsLineStartForbidden(QChar c) {
    static const QString forbidden = QString::fromUtf8(
        u8"。、．，.,ー！？!?」』）)】〉》゛゜‐’”ぁぃぅぇぉっゃゅょァィゥェォッャュョヵヶ・：；:;");
    return forbidden.contains(c);
}
bool IsWordChar(QChar c) { return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == '_' || c == '-'); }

// Breaks one paragraph into lines of at most width pixels: never before a character that may not begin a
// line, not inside a run of ASCII letters when a line can break elsewhere.
QStringList BreakParagraph(const QString& text, const QFontMetrics& fm, int width) {
    QStringList lines;
    QString rest = text;
    while (!rest.isEmpty()) {
        if (fm.horizontalAdvance(rest) <= width) {
            lines << rest;
            break;
        }
        int n = 1;
        while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= width) ++n;
        int cut = n;
        // Pull back so that the next line does not start with a forbidden character or split a word.
        while (cut > 1 && cut < rest.size() &&
               (IsLineStartForbidden(rest[cut]) || (IsWordChar(rest[cut - 1]) && IsWordChar(rest[cut]))))
            --cut;
        if (cut <= 1) cut = n;  // nothing better: break where it fills
        if (rest[cut - 1].isHighSurrogate()) --cut;
        lines << rest.left(cut);
        rest = rest.mid(cut);
        if (rest.startsWith(' ')) rest = rest.mid(1);
    }
    return lines;
}

int VisibleLength(const QString& line) { return line.trimmed().size(); }
}  // namespace

QString WrapMessageText(const QString& text, const QFontMetrics& fm, int width) {
    QStringList out;
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& para : plain.split('\n')) {
        QStringList lines = BreakParagraph(para, fm, width);
        // A lone character on the last line: narrow the lines until it has company.
        const int step = std::max(1, fm.horizontalAdvance(QChar(0x3042)) / 2);
        for (int w = width - step; lines.size() > 1 && VisibleLength(lines.back()) <= 1 && w > width / 2; w -= step) {
            QStringList narrower = BreakParagraph(para, fm, w);
            if (narrower.size() == lines.size() && VisibleLength(narrower.back()) > 1) lines = narrower;
        }
        if (lines.isEmpty()) lines << QString();
        out << lines;
    }
    return out.join('\n');
}

// The width a message box's text wraps at: about thirty full-width characters, narrower on a small
// screen, and always below the width at which the box would wrap the lines again by itself
// (half the screen, at most 500 pixels, less the icon and margins).
int MessageWrapWidth(const QFontMetrics& fm) {
    int width = fm.horizontalAdvance(QChar(0x3042)) * 30;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        width = std::min(width, std::min(screen->availableGeometry().width() / 2, 500) - 100);
    return std::max(width, fm.horizontalAdvance(QChar(0x3042)) * 10);
}

void PrepareMessageBox(QMessageBox& box, const CString& text, const CString& caption, UINT type) {
    // A message box has a close box and nothing else in its title bar.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::MSWindowsFixedSizeDialogHint);
    box.setWindowTitle(ToQ(caption));
    box.setTextFormat(Qt::PlainText);
    QFontMetrics fm(box.font());
    box.setText(WrapMessageText(ToQ(text), fm, MessageWrapWidth(fm)));
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons set;
    for (int id : MessageBoxAnswers(type)) set |= QtButtonOf(id);
    box.setStandardButtons(set);
    for (int id : MessageBoxAnswers(type))
        if (QAbstractButton* b = box.button(QtButtonOf(id))) b->setText(MessageBoxButtonText(id));
    box.setDefaultButton(QtButtonOf(MessageBoxDefaultAnswer(type)));
}

int MessageBoxAnswerOf(const QMessageBox& box, UINT type) {
    std::vector<int> answers = MessageBoxAnswers(type);
    QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (int id : answers)
        if (QtButtonOf(id) == chosen) return id;
    // Closed without a button: Cancel where there is one, else the only button.
    for (int id : answers)
        if (id == IDCANCEL) return IDCANCEL;
    return answers.size() == 1 ? answers[0] : IDCANCEL;
}

namespace {
// The program's windows in the order they were last active, the most recent last.
class CActiveWindows : public QObject {
public:
    CActiveWindows() : QObject(qApp) {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) { Note(w); });
        Note(QGuiApplication::focusWindow());
    }
    QWidget* LastUsable() const {
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it)
            if (*it && Usable(*it)) return *it;
        return nullptr;
    }
    static bool Usable(QWidget* w) {
        if (!w->isVisible() || !w->isEnabled() || qobject_cast<QMessageBox*>(w)) return false;
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) return false;
        // A window below a running modal dialog takes no input; one the dialog owns does.
        QWidget* modal = QApplication::activeModalWidget();
        for (QWidget* p = w; modal && p; p = p->parentWidget())
            if (p == modal) return true;
        return !modal;
    }

private:
    void Note(QWindow* window) {
        if (!window) return;
        QWidget* widget = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->windowHandle() == window) widget = t;
        if (!widget) return;
        std::erase_if(m_order, [widget](const QPointer<QWidget>& p) { return !p || p == widget; });
        m_order.emplace_back(widget);
    }
    std::vector<QPointer<QWidget>> m_order;
};
QPointer<CActiveWindows> s_activeWindows;
}  // namespace

void TrackActiveWindows() {
    if (!s_activeWindows && qApp) s_activeWindows = new CActiveWindows;
}

QWidget* OwnerForNewBox() {
    // Raised again once answered, the box's owner must not cover the window of the work that runs.
    if (CWnd* work = CLongWork::ShownWindow())
        if (QWidget* w = WidgetOf(work)) return w->window();
    QWidget* active = QApplication::activeWindow();
    if (active && CActiveWindows::Usable(active)) return active;
    if (QWidget* last = s_activeWindows ? s_activeWindows->LastUsable() : nullptr) return last;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return WidgetOf(AfxGetMainWnd());
}

int ShowQtMessageBox(const CString& text, const CString& caption, UINT type) {
    // The box belongs to the window the user is working in, also where the window manager has not yet
    // given the activation back after a dialog closed; once answered, that window is in front again.
    QPointer<QWidget> parent = OwnerForNewBox();
    QMessageBox box(parent);
    PrepareMessageBox(box, text, caption, type);
    // A wait cursor left on by the caller must not stay over the question.
    bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    if (parent && parent->isVisible()) {
        parent->raise();
        parent->activateWindow();
    }
    return MessageBoxAnswerOf(box, type);
}

}  // namespace gui
