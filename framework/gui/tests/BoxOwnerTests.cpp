// A message box belongs to the window the user was working in: a modeless dialog over a modal one (a
// registration window beside its workflow window) that asked something in a dialog of its own and then
// tells the outcome in a box. Between the closed dialog and the box no window is active yet (the window
// manager gives the activation back later); the box must still come up over the registration window and
// hand the activation back to it, or the window sinks behind its owner with its buttons out of reach.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/CodePage.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/GuiPrivate.h"
#include "gui/LongWork.h"
#include "gui/MessageBox.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"
#include "testing/UiInput.h"

namespace {

enum { IDD_BOX_OWNER = 9191, IDD_BOX_MODELESS = 9192, IDD_BOX_INNER = 9193, IDC_BOX_RUN = 1001 };

const bool s_boxTemplates =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_BOX_OWNER, "Owner", 200, 100)
                                  .DefPushButton(IDOK, "OK", 90, 80, 50, 14)) &&
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_BOX_MODELESS, "Registration", 160, 60)
                                  .PushButton(IDC_BOX_RUN, "New", 7, 40, 50, 14)
                                  .DefPushButton(IDOK, "OK", 100, 40, 50, 14)) &&
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_BOX_INNER, "New", 120, 40).DefPushButton(IDOK, "OK", 60, 20, 50, 14));

class CBoxHooksOff {
public:
    CBoxHooksOff() : m_saved(AfxGetUiTestHooks()), m_savedBoxes(AfxSetMessageBoxHandler(&QtMessageBoxHandler())) {
        AfxSetUiTestHooks(nullptr);
    }
    ~CBoxHooksOff() {
        AfxSetUiTestHooks(m_saved);
        AfxSetMessageBoxHandler(m_savedBoxes);
    }

private:
    CUiTestHooks* m_saved;
    CMessageBoxHandler* m_savedBoxes;
};

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

TEST(BoxOwner, ABoxAfterAClosedDialogComesUpOverTheLastActiveWindowAndGivesTheActivationBack) {
    (void)s_boxTemplates;
    CWinApp app("Veltora");
    CBoxHooksOff off;
    CDialog owner(IDD_BOX_OWNER);
    CDialog registration(IDD_BOX_MODELESS);
    QWidget* regWidget = nullptr;
    QWidget* boxParent = nullptr;
    QWidget* activeAfter = nullptr;
    bool enabledAfter = false, boxSeen = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(registration.Create(IDD_BOX_MODELESS, &owner));
        QWidget* reg = regWidget = gui::WidgetOf(&registration);
        reg->activateWindow();
        Settle();
        ASSERT_EQ(QApplication::activeWindow(), reg);
        // The registration window's own dialog, closed by the user.
        CDialog inner(IDD_BOX_INNER, &registration);
        QTimer::singleShot(0, [&] { inner.EndDialog(IDOK); });
        EXPECT_EQ(inner.DoModal(), IDOK);
        // No window is active until the window manager says which one is.
        QApplication::setActiveWindow(nullptr);
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            boxSeen = true;
            boxParent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            box->button(QMessageBox::Ok)->click();
        });
        AfxMessageBox(CodePage::FromUtf8("債権者コード7001は他のPCでも別の債権者に使われました。"), MB_ICONEXCLAMATION);
        Settle();
        activeAfter = QApplication::activeWindow();
        enabledAfter = gui::WidgetOf(registration.GetDlgItem(IDOK))->isEnabled() && reg->isEnabled();
        registration.DestroyWindow();
        owner.EndDialog(IDOK);
    });
    EXPECT_EQ(owner.DoModal(), IDOK);
    EXPECT_TRUE(boxSeen);
    // The windows are gone by now: their addresses as recorded are compared.
    EXPECT_EQ(boxParent, regWidget) << "the box did not come up over the registration window";
    EXPECT_EQ(activeAfter, regWidget) << "the activation did not go back to the registration window";
    EXPECT_TRUE(enabledAfter);
}

// Long work in a modal window (the bulk window's read of every debtor): its progress window never
// took the activation and the owner is disabled. A question asked meanwhile comes up over the
// work's window and gives the activation back to it: raised over it, the owner would hide 中止.
TEST(BoxOwner, ABoxWhileLongWorkRunsComesUpOverTheWorksWindow) {
    (void)s_boxTemplates;
    CWinApp app("Veltora");
    CBoxHooksOff off;
    CDialog owner(IDD_BOX_OWNER);
    QWidget* workWidget = nullptr;
    QWidget* boxParent = nullptr;
    QWidget* activeAfter = nullptr;
    QTimer::singleShot(0, [&] {
        {
            CLongWork work(&owner);
            CDialog progress(IDD_BOX_MODELESS);
            ASSERT_TRUE(progress.Create(IDD_BOX_MODELESS, &owner));
            work.Admit(&progress, true);
            workWidget = gui::WidgetOf(&progress);
            QApplication::setActiveWindow(nullptr);
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(box, nullptr);
                boxParent = box->parentWidget() ? box->parentWidget()->window() : nullptr;
                box->button(QMessageBox::Ok)->click();
            });
            AfxMessageBox(CodePage::FromUtf8("債務者のファイルが読めませんでした。"), MB_ICONEXCLAMATION);
            Settle();
            activeAfter = QApplication::activeWindow();
            progress.DestroyWindow();
        }
        owner.EndDialog(IDOK);
    });
    EXPECT_EQ(owner.DoModal(), IDOK);
    EXPECT_EQ(boxParent, workWidget) << "the box came up over the work's owner";
    EXPECT_EQ(activeAfter, workWidget) << "the owner was raised over the work's window";
}

// A work started from a window (a fetch from the case window): a click on that window, which the
// work holds, brings the work's window back to the front with its progress and 中止.
TEST(BoxOwner, AClickOnAWindowTheWorkHoldsBringsTheWorksWindowToTheFront) {
    (void)s_boxTemplates;
    CWinApp app("Veltora");
    CDialog caseWindow(IDD_BOX_OWNER);
    ASSERT_TRUE(caseWindow.Create(IDD_BOX_OWNER, nullptr));
    caseWindow.ShowWindow(SW_SHOW);
    QWidget* caseWidget = gui::WidgetOf(&caseWindow);
    {
        CLongWork work;
        CDialog progress(IDD_BOX_MODELESS);
        ASSERT_TRUE(progress.Create(IDD_BOX_MODELESS, nullptr));
        progress.ShowWindow(SW_SHOW);
        work.Admit(&progress, true);
        caseWidget->raise();
        caseWidget->activateWindow();
        Settle();
        ASSERT_EQ(QApplication::activeWindow(), caseWidget);
        UiInput::Mouse(&caseWindow, MouseAction::Click, CPoint(10, 10));
        Settle();
        EXPECT_EQ(QApplication::activeWindow(), gui::WidgetOf(&progress)) << "the work's window stayed under the window it holds";
        progress.DestroyWindow();
    }
    caseWindow.DestroyWindow();
}
