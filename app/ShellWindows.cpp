/*
 * Supplies the frame's small windows, the toolbar bitmaps and the commands behind the view
 * buttons. The dialogs are created by number, so their templates have to be registered first. A
 * click on the navigation bar is sent on to the frame as a command; the same ids are registered
 * here to call SwitchView, and the application's m_nView is then read back to set the buttons, so
 * the bar keeps no view state of its own. The splash stands apart: a single heap object, reachable
 * through s_pSplash, that deletes itself when its window goes.
 */
#include "app/ShellWindows.h"

#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "gui/Bitmap.h"
#include "gui/DC.h"
#include "gui/PopupWindows.h"
#include "gui/WinApp.h"
#include "online/UpdateList.h"

namespace {

namespace {
void RegisterShellWindowsTemplates() {
    // The function-local static makes the registration run once, however often the function is
    // called. The && registers the about box only after the navigation bar's template was
    // accepted.
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(CDialogTemplate(CNavigationBar::IDD, "", 60, 200, WS_CHILD)
                                      .PushButton(1000, "債務者一覧", 4, 4, 52, 40)
                                      .PushButton(1001, "スケジュール", 4, 48, 52, 40)
                                      .PushButton(1004, "進捗管理", 4, 92, 52, 40)
                                      .PushButton(1003, "ToDo", 4, 136, 52, 40)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CAboutDlg::IDD, "バージョン情報", 235, 120)
                                      .Custom(CAboutDlg::IDC_ICON, 10, 10, 22, 22)
                                      .LText(CAboutDlg::IDC_PRODUCT, "", 40, 8, 188, 10)
                                      .LText(CAboutDlg::IDC_VERSION, "", 40, 19, 188, 10)
                                      .LText(CAboutDlg::IDC_MAKER, "", 40, 30, 188, 10)
                                      .GroupBox(-1, "サポート情報", 7, 42, 221, 52)
                                      .LText(1809, "", 14, 54, 205, 10)
                                      .LText(CAboutDlg::IDC_HOMEPAGE, "", 14, 66, 205, 10)
                                      .LText(1810, "", 14, 78, 205, 10)
                                      .DefPushButton(IDOK, "OK", 178, 100, 50, 14));
}
}  // namespace

CString EnvText(const char* key, const char* def) { return AfxGetApp()->GetProfileString("env", key, def); }

}  // namespace

// The position is the view number, and the ids are not in numeric order: view 2 is button 1004 and
// view 3 is 1003. The table in RegisterShellCommands must keep the same pairs.
const int CNavigationBar::kViewButtons[4] = {1000, 1001, 1004, 1003};

BOOL CNavigationBar::CreateOn(CFrameWnd* frame) {
    m_pFrame = frame;
    if (!Create(IDD, frame)) return FALSE;
    frame->AttachBar(this, CBRS_LEFT);
    // The view may have been chosen before the bar exists, so the buttons take their first state
    // from the application.
    ShowActiveView(VeltoApp().m_nView);
    return TRUE;
}

void CNavigationBar::ShowActiveView(int view) {
    // A view outside 0 to 3 matches no button and leaves all four raised.
    for (int i = 0; i < 4; ++i)
        if (auto* b = dynamic_cast<CButton*>(GetDlgItem(kViewButtons[i]))) b->SetCheck(i == view ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CNavigationBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_pFrame && m_pFrame->GetSafeHwnd()) {
        // SendMessage returns only after the command has run, so m_nView is already the new view
        // below. The command may also have closed the bar, hence the second window check.
        m_pFrame->SendMessage(WM_COMMAND, wParam, lParam);
        // A click on the view already shown leaves its button pressed.
        if (GetSafeHwnd()) ShowActiveView(VeltoApp().m_nView);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BEGIN_MESSAGE_MAP(CAboutDlg::CProgramIcon, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CAboutDlg::CProgramIcon::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // Centres the 32-pixel picture in the control: a width of 44 gives an offset of (44 - 32) / 2
    // = 6. A smaller control gives a negative offset and crops the picture evenly.
    AfxDrawThemePicture(dc, kToolbarPictureNames[1], 32, r.left + (r.Width() - 32) / 2, r.top + (r.Height() - 32) / 2);
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ICON, m_icon);
}

BOOL CAboutDlg::OnInitDialog() {
    // The base class runs the data exchange, which ties m_icon to its control so that it paints
    // itself.
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PRODUCT, EnvText("AboutProduct", "Veltora 債務整理事件管理システム"));
    CString version;
    version.Format("Version 1.0  (ビルド %d)", CompiledBuildNumber());
    SetDlgItemText(IDC_VERSION, version);
    SetDlgItemText(IDC_MAKER, EnvText("AboutMaker", "Copyright (C) Veltora 開発チーム"));
    SetDlgItemText(IDC_HOMEPAGE, "ホームページ：" + EnvText("AboutHomePage", "https://www.example.jp/"));
    SetDlgItemText(1809, "メール：" + EnvText("SUPPORT", "support@example.jp"));
    SetDlgItemText(1810, "電話：" + EnvText("AboutTel", "（未設定）"));
    return TRUE;
}

namespace {

// 一括処理 has no picture in the icon theme: our own, a stack of three sheets with a tick.
void DrawBatchPicture(CDC& dc, int x, int y) {
    CPen outline(PS_SOLID, 1, RGB(85, 87, 83));
    CPen* oldPen = dc.SelectObject(&outline);
    // Drawn from back to front so that the white sheet, i = 0, ends on top. The rearmost sheet
    // spans x + 11 to x + 29 and y + 8 to y + 29, inside the 32 x 32 picture.
    for (int i = 2; i >= 0; --i) {
        CRect sheet(x + 3 + i * 4, y + 2 + i * 3, x + 21 + i * 4, y + 23 + i * 3);
        dc.FillSolidRect(&sheet, i == 0 ? RGB(255, 255, 255) : RGB(238, 238, 236));
        dc.MoveTo(sheet.left, sheet.top);
        dc.LineTo(sheet.right - 1, sheet.top);
        dc.LineTo(sheet.right - 1, sheet.bottom - 1);
        dc.LineTo(sheet.left, sheet.bottom - 1);
        dc.LineTo(sheet.left, sheet.top);
    }
    CPen lines(PS_SOLID, 1, RGB(136, 138, 133));
    dc.SelectObject(&lines);
    for (int row = 0; row < 4; ++row) {
        dc.MoveTo(x + 6, y + 7 + row * 4);
        dc.LineTo(x + 18, y + 7 + row * 4);
    }
    CPen tick(PS_SOLID, 3, RGB(78, 154, 6));
    dc.SelectObject(&tick);
    dc.MoveTo(x + 15, y + 22);
    dc.LineTo(x + 20, y + 27);
    dc.LineTo(x + 29, y + 15);
    // The old pen goes back before the three local pens are destroyed, so none is still selected
    // at that point.
    dc.SelectObject(oldPen);
}

}  // namespace

const char* const kToolbarPictureNames[kToolbarButtons] = {
    "contact-new", "accessories-text-editor", nullptr, "edit-find", "dialog-warning", "x-office-calendar", "media-floppy"};

void RegisterToolbarPictures() {
    const struct {
        UINT id;
        UINT state;
    } kinds[] = {{IDB_TOOLBAR, PICTURE_NORMAL}, {IDB_TOOLBAR_HOT, PICTURE_HOT}, {IDB_TOOLBAR_DISABLED, PICTURE_DISABLED}};
    for (const auto& k : kinds) {
        // Skipping registered ids lets this be called again without harm.
        if (AfxIsBitmapRegistered(k.id)) continue;
        UINT state = k.state;
        // The state is captured by value, since the drawing function can outlive the loop.
        AfxRegisterBitmap(k.id, 352, kToolbarCell, [state](CDC& dc) {
            // Seven cells take 350 of the 352 pixels; filling the full width also covers the last
            // two.
            dc.FillSolidRect(0, 0, 352, kToolbarCell, kToolbarFace);
            for (int i = 0; i < kToolbarButtons; ++i) {
                int x = i * kToolbarCell + kToolbarInset, y = kToolbarInset;
                // A null name and a picture the theme fails to draw both fall back to our own
                // drawing.
                if (!kToolbarPictureNames[i] || !AfxDrawThemePicture(dc, kToolbarPictureNames[i], 32, x, y))
                    DrawBatchPicture(dc, x, y);
            }
            AfxApplyPictureState(dc, CRect(0, 0, 352, kToolbarCell), state, kToolbarFace);
        });
    }
}

void RegisterShellCommands() {
    RegisterAppCommand(ID_APP_ABOUT, [](CWnd*) {
        CAboutDlg dlg;
        dlg.DoModal();
    });
    const struct {
        UINT id;
        int view;
    } views[] = {{1000, 0}, {1001, 1}, {1004, 2}, {1003, 3}};
    for (const auto& v : views) {
        int index = v.view;
        RegisterAppCommand(v.id, [index](CWnd*) { VeltoApp().SwitchView(index); });
    }
}

// ---------------------------------------------------------------------------------------------
// Splash

bool CSplashWnd::s_wanted = false;
// Set by ShowSplashScreen and cleared by the destructor, so it never outlasts the object.
CSplashWnd* CSplashWnd::s_pSplash = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

void CSplashWnd::ShowSplashScreen(CWnd* owner) {
    if (!s_wanted || s_pSplash) return;
    auto* splash = new CSplashWnd;
    s_pSplash = splash;
    CRect r(0, 0, kWidth, kHeight);
    if (owner && owner->GetSafeHwnd()) {
        CRect o;
        owner->GetWindowRect(&o);
        r.OffsetRect(o.left + (o.Width() - kWidth) / 2, o.top + (o.Height() - kHeight) / 2);
    }
    if (!splash->Create(nullptr, "", WS_POPUP, r, nullptr, 0)) {
        delete splash;
        return;
    }
    AfxMakePopupWindow(splash);
    splash->MoveWindow(&r);
    splash->ShowWindow(SW_SHOW);
    // Paints at once, without waiting for the message loop, which may not be running yet during
    // start-up.
    splash->UpdateWindow();
}

CSplashWnd::~CSplashWnd() {
    if (s_pSplash == this) s_pSplash = nullptr;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT) {
    SetTimer(kTimer, 750);
    return 0;
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    CRect r(0, 0, kWidth, kHeight);
    // COLORREF holds blue in the high byte: 0x7A4A1E is red 0x1E, green 0x4A, blue 0x7A.
    dc.FillSolidRect(&r, 0x7A4A1E);  // deep blue
    CRect band(0, kHeight - 48, kWidth, kHeight);
    dc.FillSolidRect(&band, 0xF0E8E0);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
    CRect title(0, 40, kWidth, 120);
    CString product = AfxGetApp()->GetProfileString("env", "AboutProduct", "Veltora 債務整理事件管理システム");
    dc.DrawText(product, product.GetLength(), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SetTextColor(0x404040);
    CString starting = "起動しています・・・";
    dc.DrawText(starting, starting.GetLength(), &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CSplashWnd::OnTimer(UINT_PTR) { HideSplashScreen(); }

void CSplashWnd::HideSplashScreen() {
    KillTimer(kTimer);
    // This leads to PostNcDestroy, which deletes the object; no member may be used after it.
    DestroyWindow();
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

// Requires that the splash was created with new.
void CSplashWnd::PostNcDestroy() { delete this; }

bool CSplashWnd::PreTranslateAppMessage(const MSG* msg) {
    if (!s_pSplash || !s_pSplash->GetSafeHwnd()) return false;
    switch (msg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            s_pSplash->HideSplashScreen();
            return true;
        default: return false;
    }
}

void RegisterShellWindowsResources() { RegisterShellWindowsTemplates(); }
