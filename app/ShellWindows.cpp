#include "app/ShellWindows.h"

#include "app/AppCommands.h"
#include "app/VeltoApp.h"
#include "gui/Bitmap.h"
#include "gui/DC.h"
#include "gui/PopupWindows.h"
#include "gui/WinApp.h"

namespace {

namespace {
void RegisterHere() {
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(CDialogTemplate(CNavigationBar::IDD, "", 60, 200, WS_CHILD)
                                      .PushButton(1000, "債務者一覧", 4, 4, 52, 40)
                                      .PushButton(1001, "スケジュール", 4, 48, 52, 40)
                                      .PushButton(1004, "進捗管理", 4, 92, 52, 40)
                                      .PushButton(1003, "ToDo", 4, 136, 52, 40)) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CAboutDlg::IDD, "バージョン情報", 235, 120)
                                      .LText(CAboutDlg::IDC_PRODUCT, "", 40, 10, 180, 10)
                                      .LText(-1, "", 40, 24, 180, 10)
                                      .GroupBox(-1, "サポート情報", 7, 42, 221, 52)
                                      .LText(1809, "", 14, 54, 205, 10)
                                      .LText(CAboutDlg::IDC_HOMEPAGE, "", 14, 66, 205, 10)
                                      .LText(1810, "", 14, 78, 205, 10)
                                      .DefPushButton(IDOK, "OK", 178, 100, 50, 14));
}
}  // namespace

CString EnvText(const char* key, const char* def) { return AfxGetApp()->GetProfileString("env", key, def); }

const char* const kStandInTitles[4] = {"", "スケジュール", "進捗管理", "ToDo"};

}  // namespace

BOOL CNavigationBar::CreateOn(CFrameWnd* frame) {
    m_pFrame = frame;
    if (!Create(IDD, frame)) return FALSE;
    frame->AttachBar(this, CBRS_LEFT);
    return TRUE;
}

BOOL CNavigationBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_pFrame && m_pFrame->GetSafeHwnd()) {
        m_pFrame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

IMPLEMENT_DYNCREATE(CScheduleStandInView, CView)

void CScheduleStandInView::OnDraw(CDC* dc) {
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, 0xFFFFFF);
    int index = VeltoApp().m_nView;
    CString text;
    text.Format("%s：この画面は準備中です。", kStandInTitles[index >= 1 && index <= 3 ? index : 1]);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(text, text.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PRODUCT, EnvText("AboutProduct", "Veltora 債務整理事件管理システム"));
    SetDlgItemText(IDC_HOMEPAGE, "ホームページ：" + EnvText("AboutHomePage", "https://www.example.jp/"));
    SetDlgItemText(1809, "メール：" + EnvText("SUPPORT", "support@example.jp"));
    SetDlgItemText(1810, "電話：" + EnvText("AboutTel", "（未設定）"));
    return TRUE;
}

void RegisterToolbarPictures() {
    // New debtor, negotiation memos, batch, search, alerts, court dates, backup.
    static const char* const kGlyphs[7] = {"新", "メ", "括", "検", "警", "裁", "保"};
    const struct {
        UINT id;
        COLORREF ink;
        COLORREF plate;
    } kinds[] = {{IDB_TOOLBAR, 0x7A4A1E, 0xF4ECE4}, {IDB_TOOLBAR_HOT, 0x0060E0, 0xE0F4FF}, {IDB_TOOLBAR_DISABLED, 0x909090, 0xE4E4E4}};
    for (const auto& k : kinds) {
        if (AfxIsBitmapRegistered(k.id)) continue;
        COLORREF ink = k.ink, plate = k.plate;
        AfxRegisterBitmap(k.id, 352, 50, [ink, plate](CDC& dc) {
            dc.FillSolidRect(0, 0, 352, 50, kToolbarFace);
            CFont font;
            font.CreateFont(30, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
            CFont* old = dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(ink);
            for (int i = 0; i < 7; ++i) {
                CRect cell(i * 50 + 6, 6, i * 50 + 44, 44);
                dc.FillSolidRect(&cell, plate);
                CString glyph = kGlyphs[i];
                dc.DrawText(glyph, glyph.GetLength(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            dc.SelectObject(old);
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
    DestroyWindow();
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
}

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

void RegisterShellWindowsResources() { RegisterHere(); }
