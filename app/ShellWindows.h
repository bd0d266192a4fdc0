// The frame's smaller windows: the navigation bar (dialog 9) with the four view buttons and the
// about box (dialog 100).
#pragma once

#include "gui/Dialog.h"
#include "gui/Frame.h"

// The left bar: buttons 1000 債務者一覧, 1001 スケジュール, 1004 進捗管理, 1003 ToDo. Its commands go to the
// frame, as a dialog bar's do.
class CNavigationBar : public CDialog {
public:
    enum { IDD = 9, IDW_BAR = 1001 };
    CNavigationBar() : CDialog(IDD, nullptr) {}
    // Creates the bar on the frame's left edge; false when it cannot.
    BOOL CreateOn(CFrameWnd* frame);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The button of the view shown stays pressed; the others are raised.
    void ShowActiveView(int view);
    // The button of each view, in view order.
    static const int kViewButtons[4];

private:
    CFrameWnd* m_pFrame = nullptr;
};

// Dialog 100 "バージョン情報". The maker's texts are settings of section "env" with neutral defaults.
class CAboutDlg : public CDialog {
public:
    enum { IDD = 100, IDC_PRODUCT = 1807, IDC_HOMEPAGE = 1808, IDC_VERSION = 1811, IDC_MAKER = 1812, IDC_ICON = 1813 };
    CAboutDlg() : CDialog(IDD, nullptr) {}
    BOOL OnInitDialog() override;

    // The program's picture, painted from the icon theme.
    class CProgramIcon : public CStatic {
    public:
        afx_msg void OnPaint();

    protected:
        DECLARE_MESSAGE_MAP()
    };

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CProgramIcon m_icon;
};

// The toolbar's pictures: bitmaps 427 (normal), 431 (under the mouse) and 432 (disabled), seven 50 x 50
// cells on (204, 204, 204), which stands for the button face; each cell holds its 32 x 32 picture of
// the icon theme (kToolbarPictureNames; null: our own drawing) kToolbarInset pixels from its corner.
enum { IDB_TOOLBAR = 427, IDB_TOOLBAR_HOT = 431, IDB_TOOLBAR_DISABLED = 432 };
enum { kToolbarButtons = 7, kToolbarCell = 50, kToolbarInset = 9 };
const COLORREF kToolbarFace = 0xCCCCCC;
extern const char* const kToolbarPictureNames[kToolbarButtons];
void RegisterToolbarPictures();

// The view commands, the about box and the shell's other commands in the application's table.
void RegisterShellCommands();

// The captionless picture shown while the program starts: closed by its 750 ms timer or by the
// first key or mouse press (the application swallows that press).
class CSplashWnd : public CWnd {
public:
    enum { kWidth = 425, kHeight = 220, kTimer = 1 };
    // Asked for by the application's start-up.
    static bool s_wanted;
    static CSplashWnd* s_pSplash;
    // Shows the splash over the owner when it is wanted and none exists.
    static void ShowSplashScreen(CWnd* owner);
    // Closes the splash for a key or mouse press; true when the press is to be swallowed.
    static bool PreTranslateAppMessage(const MSG* msg);
    ~CSplashWnd() override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    void PostNcDestroy() override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void HideSplashScreen();
};
