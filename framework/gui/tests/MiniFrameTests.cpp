// Mini frames: a tool window on top at screen coordinates whose own hit test moves and sizes it,
// picks the cursor and sorts the mouse into client and non-client messages; the desktop's close is
// the frame's system command. Compiled with UTF-8 literals (it includes Qt).
#include <gtest/gtest.h>

#include <QWidget>

#include <utility>
#include <vector>

#include "gui/GuiPrivate.h"
#include "gui/MiniFrame.h"
#include "gui/WndExtras.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {

// Caption strip 20 pixels high with a 16-pixel button at its right; 4-pixel borders elsewhere.
class CTestMiniFrame : public CMiniFrameWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> seen;  // what passed PreTranslateMessage, mouse moves aside
    int closes = 0;
    bool keepOnSystemClose = false;

    BOOL PreTranslateMessage(MSG* m) override {
        if (m->message != WM_MOUSEMOVE && m->message != WM_NCMOUSEMOVE) seen.push_back({m->message, m->wParam});
        return FALSE;
    }
    bool Saw(UINT message, WPARAM wParam) const {
        for (const auto& s : seen)
            if (s.first == message && s.second == wParam) return true;
        return false;
    }
    afx_msg LRESULT OnNcHitTest(CPoint screen) {
        CPoint p = screen;
        ScreenToClient(&p);
        CRect r;
        GetClientRect(&r);
        if (p.y < 20) return p.x >= r.right - 16 ? HTSYSMENU : HTCAPTION;
        if (p.x >= r.right - 4 && p.y >= r.bottom - 4) return HTBOTTOMRIGHT;
        if (p.x >= r.right - 4) return HTRIGHT;
        if (p.x < 4) return HTLEFT;
        if (p.y >= r.bottom - 4) return HTBOTTOM;
        return HTCLIENT;
    }
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
        if ((id & 0xFFF0) == SC_CLOSE && keepOnSystemClose) return;
        CMiniFrameWnd::OnSysCommand(id, lParam);
    }
    afx_msg void OnClose() { ++closes; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestMiniFrame, CMiniFrameWnd)
    ON_WM_NCHITTEST()
    ON_WM_SYSCOMMAND()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CRect WindowRect(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    return r;
}

}  // namespace

TEST(MiniFrame, ToolWindowOnTopAtScreenCoordinatesWithItsOpacity) {
    CTestMiniFrame frame;
    ASSERT_TRUE(frame.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE,
                               CRect(300, 200, 500, 300)));
    ASSERT_TRUE(frame.SetLayeredWindowAttributes(0, 178, LWA_ALPHA));
    CUiDriver::Pump();
    QWidget* w = gui::WidgetOf(&frame);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isWindow());
    if (CMiniFrameWnd::DesktopPlacesWindows()) {
        EXPECT_EQ(w->windowType(), Qt::Tool);  // no taskbar entry
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    EXPECT_NEAR(w->windowOpacity(), 178 / 255.0, 0.01);
    EXPECT_EQ(frame.GetLayeredAlpha(), 178);
    EXPECT_EQ(WindowRect(frame), CRect(300, 200, 500, 300));
    frame.DestroyWindow();
}

TEST(MiniFrame, HitTestMovesSizesAndSortsTheMouse) {
    CTestMiniFrame frame;
    ASSERT_TRUE(frame.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(300, 200, 500, 300)));
    CUiDriver::Pump();

    // The caption drags the window; letting go ends it.
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(50, 10));
    EXPECT_EQ(AfxGetWindowCursor(&frame), IDC_ARROW);
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(50, 10));
    EXPECT_TRUE(frame.IsTracking());
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(80, 30), MK_LBUTTON);
    EXPECT_EQ(WindowRect(frame), CRect(330, 220, 530, 320));
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(80, 30));
    EXPECT_FALSE(frame.IsTracking());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A border shows its size cursor and sizes the window by that border alone.
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(198, 50));
    EXPECT_EQ(AfxGetWindowCursor(&frame), IDC_SIZEWE);
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(198, 50));
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(218, 70), MK_LBUTTON);
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(218, 70));
    EXPECT_EQ(WindowRect(frame), CRect(330, 220, 550, 320));
    // The corner sizes both ways; the left border moves the left edge only.
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(218, 98));
    EXPECT_EQ(AfxGetWindowCursor(&frame), IDC_SIZENWSE);
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(218, 98));
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(208, 118), MK_LBUTTON);
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(208, 118));
    EXPECT_EQ(WindowRect(frame), CRect(330, 220, 540, 340));
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(1, 50));
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(-9, 50), MK_LBUTTON);
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(-9, 50));
    EXPECT_EQ(WindowRect(frame), CRect(320, 220, 540, 340));

    // Other codes arrive as non-client messages with their code; leaving them for the client says so.
    frame.seen.clear();
    UiInput::Mouse(&frame, MouseAction::Move, CPoint(212, 8));
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(212, 8));
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(212, 8));
    EXPECT_TRUE(frame.Saw(WM_NCLBUTTONDOWN, HTSYSMENU));
    EXPECT_FALSE(frame.IsTracking());
    UiInput::Mouse(&frame, MouseAction::Press, CPoint(100, 60));
    EXPECT_TRUE(frame.Saw(WM_NCMOUSELEAVE, 0));
    EXPECT_TRUE(frame.Saw(WM_LBUTTONDOWN, MK_LBUTTON));
    UiInput::Mouse(&frame, MouseAction::Release, CPoint(100, 60));
    EXPECT_EQ(WindowRect(frame), CRect(320, 220, 540, 340));
    frame.DestroyWindow();
}

TEST(MiniFrame, TheDesktopsCloseIsTheSystemCommand) {
    CTestMiniFrame frame;
    ASSERT_TRUE(frame.CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(10, 10, 110, 60)));
    frame.keepOnSystemClose = true;
    UiInput::CloseByDesktop(&frame);
    EXPECT_EQ(frame.closes, 0);
    EXPECT_NE(frame.GetSafeHwnd(), nullptr);
    frame.keepOnSystemClose = false;
    UiInput::CloseByDesktop(&frame);
    EXPECT_EQ(frame.closes, 1);
    frame.DestroyWindow();
}
