// Qt's message box, the handler of AfxMessageBox in the program.
#include "gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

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
    int OnMessageBox(const CString& message, const CString& title, UINT type) override;
};
}  // namespace

CMessageBoxHandler& QtMessageBoxHandler() {
    static CQtMessageBox box;
    return box;
}

int CQtMessageBox::OnMessageBox(const CString& message, const CString& title, UINT type) {
    QWidget* parent = QApplication::activeWindow();
    if (!parent) parent = WidgetOf(AfxGetMainWnd());
    QMessageBox box(parent);
    box.setWindowTitle(ToQ(title));
    box.setText(ToQ(message));
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct Button {
        QMessageBox::StandardButton qt;
        int id;
    };
    std::vector<Button> buttons;
    for (int id : MessageBoxAnswers(type)) buttons.push_back({QtButtonOf(id), id});
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    box.setDefaultButton(QtButtonOf(MessageBoxDefaultAnswer(type)));
    // A wait cursor left on by the caller must not stay over the question.
    bool busy = QApplication::overrideCursor() != nullptr;
    if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy) QApplication::restoreOverrideCursor();
    QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
        if (b.qt == chosen) return b.id;
    // Closed without a button: Cancel where there is one, else the only button.
    for (const Button& b : buttons)
        if (b.id == IDCANCEL) return IDCANCEL;
    return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
}
