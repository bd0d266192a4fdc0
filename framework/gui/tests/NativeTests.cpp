// The real message box, wait cursor and modal loop, with the UI test driver set aside: a timer stands in for
// the user's click inside the modal loop. Compiled with UTF-8 literals (it includes Qt).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "core/CodePage.h"
#include "gui/Dialog.h"
#include "gui/MessageBox.h"
#include "gui/TestHooks.h"
#include "gui/WinApp.h"
#include "testing/UiDriver.h"

namespace {
// Sets the driver aside while a real box is shown.
class NoHooks {
public:
    NoHooks() : m_saved(AfxGetUiTestHooks()), m_savedBoxes(AfxSetMessageBoxHandler(&QtMessageBoxHandler())) {
        AfxSetUiTestHooks(nullptr);
    }
    ~NoHooks() {
        AfxSetUiTestHooks(m_saved);
        AfxSetMessageBoxHandler(m_savedBoxes);
    }

private:
    CUiTestHooks* m_saved;
    CMessageBoxHandler* m_savedBoxes;
};

// Runs inspect on the box once it is up, then presses button (or closes it with Escape when NoButton).
void WhenBoxShows(std::function<void(QMessageBox*)> inspect, QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [inspect, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        inspect(box);
        if (button == QMessageBox::NoButton)
            box->reject();
        else
            box->button(button)->click();
    });
}
}  // namespace

TEST(NativeMessageBox, ButtonSetsIconsAndAnswers) {
    CWinApp app("Veltora");
    NoHooks off;
    using SB = QMessageBox::StandardButton;
    struct Case {
        UINT type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        SB press;
        int answer;
        SB defaultButton;
    } cases[] = {
        {MB_OK, SB::Ok, QMessageBox::NoIcon, SB::Ok, IDOK, SB::Ok},
        {MB_OK | MB_ICONEXCLAMATION, SB::Ok, QMessageBox::Warning, SB::NoButton, IDOK, SB::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, SB::Ok | SB::Cancel, QMessageBox::Information, SB::Cancel, IDCANCEL, SB::Ok},
        {MB_YESNO | MB_ICONQUESTION, SB::Yes | SB::No, QMessageBox::Question, SB::Yes, IDYES, SB::Yes},
        {MB_YESNO | MB_DEFBUTTON2, SB::Yes | SB::No, QMessageBox::NoIcon, SB::No, IDNO, SB::No},
        {MB_YESNOCANCEL | MB_ICONSTOP | MB_DEFBUTTON3, SB::Yes | SB::No | SB::Cancel, QMessageBox::Critical,
         SB::NoButton, IDCANCEL, SB::Cancel},
        {MB_RETRYCANCEL | MB_ICONERROR, SB::Retry | SB::Cancel, QMessageBox::Critical, SB::Retry, IDRETRY, SB::Retry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << std::hex << c.type);
        bool seen = false;
        WhenBoxShows(
            [&](QMessageBox* box) {
                seen = true;
                EXPECT_EQ(box->windowTitle(), QString("Veltora"));
                EXPECT_EQ(box->text(), QString::fromUtf8("保存しますか"));
                EXPECT_EQ(box->standardButtons(), c.buttons);
                EXPECT_EQ(box->icon(), c.icon);
                EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
            },
            c.press);
        EXPECT_EQ(AfxMessageBox(CodePage::FromUtf8("保存しますか"), c.type), c.answer);
        EXPECT_TRUE(seen);
    }
}

TEST(NativeMessageBox, WaitCursorGivesWayToTheArrowWhileABoxAsks) {
    NoHooks off;
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);  // the outer one still shows
        Qt::CursorShape during = Qt::WaitCursor;
        WhenBoxShows([&](QMessageBox*) { during = QApplication::overrideCursor()->shape(); }, QMessageBox::Ok);
        AfxMessageBox(CodePage::FromUtf8("処理中です"), MB_OK);
        EXPECT_EQ(during, Qt::ArrowCursor);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {
const UINT IDD_GONE = 9101;
const bool s_gone = AfxRegisterDialogTemplate(CDialogTemplate(IDD_GONE, "gone", 100, 40).DefPushButton(IDOK, "OK"));

class CGoneDlg : public CDialog {
public:
    CGoneDlg() : CDialog(IDD_GONE) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        DestroyWindow();  // gives up before it is shown
        return TRUE;
    }
};
}  // namespace

TEST(NativeDialog, DialogDestroyedWhileStartingIsNeverShown) {
    {
        NoHooks off;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                shown = true;
                w->close();
            }
        });
        CGoneDlg dlg;
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(shown);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        QApplication::processEvents();
    }
    // Nor does the test driver run a script against it.
    CGoneDlg dlg;
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(CUiDriver::Instance().DialogsShown().empty());
}
