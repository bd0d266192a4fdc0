// A dialog taller than the screen's work area (a laptop's 1366×768 less its panel) comes up inside
// the work area, its minimum size brought down with it, and its controls scroll: the buttons at its
// bottom are reached by the scroll bar and by the keyboard focus. A page made smaller than its
// controls scrolls the same way and puts them back when it grows again.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWidget>

#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/GuiPrivate.h"
#include "testing/UiDriver.h"

namespace {

enum { IDD_TALL = 9171, IDD_PAGE = 9172, IDC_FIRST = 1001, IDC_LAST = 1002 };

const bool s_templates =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_TALL, "Tall", 200, 500, WS_POPUP | WS_CAPTION | WS_THICKFRAME)
                                  .EditText(IDC_FIRST, 7, 7, 100, 12)
                                  .DefPushButton(IDOK, "OK", 90, 480, 50, 14)
                                  .PushButton(IDCANCEL, "Cancel", 144, 480, 50, 14)) &&
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_PAGE, "", 200, 200, WS_CHILD)
                                  .EditText(IDC_FIRST, 7, 7, 100, 12)
                                  .EditText(IDC_LAST, 7, 180, 100, 12));

// Never smaller than its template, as a window that grows its page area asks.
class CTallDlg : public CDialog {
public:
    CTallDlg() : CDialog(IDD_TALL) { (void)s_templates; }
    CRect initial;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        GetWindowRect(&initial);
        return TRUE;
    }
    void OnGetMinMaxInfo(MINMAXINFO* info) { info->ptMinTrackSize = {initial.Width(), initial.Height()}; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTallDlg, CDialog)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

QScrollBar* VerticalBar(QWidget* dlg) {
    for (QScrollBar* b : dlg->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->orientation() == Qt::Vertical) return b;
    return nullptr;
}

class Fit : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetScreenForTest(&screen, &work);
        AfxSetFrameMarginsForTest(1, 27, 1, 1);
    }
    void TearDown() override {
        AfxSetScreenForTest(nullptr, nullptr);
        AfxSetFrameMarginsForTest(0, 0, 0, 0);
    }
    const RECT screen{0, 0, 1366, 768};
    const RECT work{0, 0, 1366, 728};
};

TEST_F(Fit, ATallDialogFitsTheWorkAreaAndScrollsToItsButtons) {
    RECT desk;
    AfxGetDesktopRect(&desk);
    EXPECT_EQ(desk.bottom, 728) << "the desktop is the work area, the panel taken off";
    CTallDlg dlg;
    Ui().OnDialog(IDD_TALL, [](CDialogDriver& d) {
        QWidget* w = gui::WidgetOf(&d.Dialog());
        CRect outer;
        d.Dialog().GetWindowRect(&outer);
        EXPECT_GE(outer.top, 0);
        EXPECT_LE(outer.bottom, 728);
        EXPECT_LE(w->minimumHeight(), 728 - 28) << "the minimum comes down to the work area";
        QWidget* ok = gui::WidgetOf(d.Item(IDOK));
        EXPECT_GT(ok->geometry().bottom(), w->height()) << "the button lies below the fold at first";
        QScrollBar* bar = VerticalBar(w);
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisibleTo(w));
        bar->setValue(bar->maximum());
        EXPECT_LE(ok->geometry().bottom(), w->height() - 1) << "scrolled, the button shows";
        bar->setValue(0);
        // The keyboard brings a control that takes the focus into view.
        w->activateWindow();
        ok->setFocus();
        CUiDriver::Pump();
        EXPECT_GE(ok->geometry().top(), 0);
        EXPECT_LE(ok->geometry().bottom(), w->height() - 1);
        d.End(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(Fit, AShrunkPageScrollsAndComesBackWhole) {
    CDialog parent(IDD_TALL);
    ASSERT_TRUE(parent.Create(IDD_TALL, nullptr));
    CDialog page(IDD_PAGE, &parent);
    ASSERT_TRUE(page.Create(IDD_PAGE, &parent));
    QWidget* p = gui::WidgetOf(&page);
    const QSize whole = p->size();
    QWidget* last = gui::FindControl(p, IDC_LAST);
    ASSERT_NE(last, nullptr);
    const QPoint placed = last->pos();
    page.MoveWindow(0, 0, whole.width(), whole.height() / 2);
    QScrollBar* bar = VerticalBar(p);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(p));
    bar->setValue(bar->maximum());
    EXPECT_LE(last->geometry().bottom(), p->height() - 1);
    page.MoveWindow(0, 0, whole.width(), whole.height());
    EXPECT_FALSE(bar->isVisibleTo(p));
    EXPECT_EQ(last->pos(), placed) << "grown again, the controls stand where the page put them";
    page.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
