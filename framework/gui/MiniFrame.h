// Small top-level frames such as sticky notes: a window at screen coordinates whose own hit test
// (WM_NCHITTEST) decides what the mouse does there.
#pragma once

#include <memory>

#include "gui/Wnd.h"

// Extended styles of CMiniFrameWnd::CreateEx.
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_TOOLWINDOW 0x00000080u
#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_LAYERED 0x00080000u
#define WS_CLIPCHILDREN 0x02000000u
#define LWA_ALPHA 0x00000002u

// The system commands a frame receives (WM_SYSCOMMAND).
#define SC_SIZE 0xF000u
#define SC_MOVE 0xF010u
#define SC_MAXIMIZE 0xF030u
#define SC_CLOSE 0xF060u

class CMiniFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    ~CMiniFrameWnd() override;

    // A top-level window at rect (screen coordinates) without frame or caption. WS_EX_TOOLWINDOW
    // keeps it off the taskbar, WS_EX_TOPMOST above ordinary windows. Where the desktop decides
    // placement and stacking itself (Wayland) it is an ordinary framed window instead.
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent = nullptr, UINT nID = 0);
    // A constant opacity of alpha / 255 over the whole window (LWA_ALPHA).
    BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);
    // The opacity set (255 when none).
    BYTE GetLayeredAlpha() const;
    // Raises the window above all others without moving or sizing it.
    void BringWindowToTop();
    // Whether the desktop lets a program place and stack its windows (not on Wayland).
    static bool DesktopPlacesWindows();

    // Default processing: WM_NCHITTEST answers HTCLIENT; WM_SETCURSOR shows the arrow or the
    // size cursor of a border code; WM_NCLBUTTONDOWN on HTCAPTION moves the window with the mouse,
    // on HTLEFT ... HTBOTTOMRIGHT sizes it by that border; WM_SYSCOMMAND SC_CLOSE sends WM_CLOSE.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Whether the default processing moves or sizes the window now.
    bool IsTracking() const { return m_track != nullptr; }

protected:
    DECLARE_MESSAGE_MAP()
    // The base processing of the frame's system commands and cursor, for handlers that pass on.
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) { DefWindowProc(WM_SYSCOMMAND, id, lParam); }
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
        return (BOOL)DefWindowProc(WM_SETCURSOR, (WPARAM)(wnd ? wnd->m_hWnd : nullptr), MAKELPARAM(hitTest, message));
    }

private:
    struct Track;
    std::unique_ptr<Track> m_track;
    bool m_bInNonClient = false;
    BYTE m_nAlpha = 255;
    void BeginTrack(int hit, CPoint screen);
    void TrackTo(CPoint screen);
    void EndTrack();
    friend struct CMiniFrameRouting;
};
