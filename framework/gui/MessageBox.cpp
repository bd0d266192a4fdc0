// Message boxes over QMessageBox; under the UI test driver the driver answers.
#include "gui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include "gui/GuiPrivate.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"

using namespace gui;

int AfxMessageBox(const char* text, UINT type, UINT) {
    CString message(text ? text : "");
    CString title(AfxGetAppName());
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) return hooks->OnMessageBox(message, title, type);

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
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    size_t def = (type & MB_DEFBUTTON3) == MB_DEFBUTTON3 ? 2 : (type & MB_DEFBUTTON2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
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
