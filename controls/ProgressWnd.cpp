/*
 * Shows a progress window for work that would otherwise keep waiting messages from being handled.
 * The work calls Step as it advances; Step moves the bar, opens the window once s_showAfterMs has
 * passed and pumps waiting messages, which is how the window gets painted and a press of 中止
 * reaches OnCancel. OnCancel only sets a flag, and Step's return value carries it back to the
 * work, which must then stop by itself.
 */
#include "controls/ProgressWnd.h"

#include <time.h>

#include "gui/WinApp.h"

namespace {

long long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

// Once, whether the controls' registrar or the first progress window comes first.
void RegisterProgressWndResources() {
    static const bool registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CProgressWnd::IDD, "処理中", 220, 62)
                                      .LText(CProgressWnd::IDC_TEXT, "", 8, 8, 204, 10, SS_NOPREFIX)
                                      .Progress(CProgressWnd::IDC_BAR, 8, 22, 204, 12)
                                      .PushButton(IDCANCEL, "中止", 85, 40, 50, 14));
    (void)registered;
}

int CProgressWnd::s_showAfterMs = 300;
std::function<void(CProgressWnd&)> CProgressWnd::s_onShownForTest;

CProgressWnd::CProgressWnd(CWnd* owner, const char* text, int total, bool canStop)
    : CDialog(IDD, owner), m_pOwner(owner), m_text(text), m_total(total), m_startMs(NowMs()), m_lastPumpMs(m_startMs - kPumpEveryMs),
      m_bCanStop(canStop), m_work(owner, canStop) {
    RegisterProgressWndResources();
}

CProgressWnd::~CProgressWnd() {
    if (GetSafeHwnd()) DestroyWindow();
}

void CProgressWnd::ShowNow() {
    if (m_bShown) return;
    // Set before Create, so a window that fails to open is not tried again; the work then goes on
    // without one.
    m_bShown = true;
    if (!Create(IDD, m_pOwner)) return;
    SetDlgItemText(IDC_TEXT, m_text);
    if (!m_bCanStop)
        if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->ShowWindow(SW_HIDE);
    // A total of 0 or less gets the range 0 to 1.
    if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))) bar->SetRange32(0, m_total > 0 ? m_total : 1);
    CenterWindow(m_pOwner);
    ShowWindow(SW_SHOW);
    m_work.Admit(this, m_bCanStop);
    UpdateWindow();
}

void CProgressWnd::SetText(const CString& text) {
    m_text = text;
    if (GetSafeHwnd()) SetDlgItemText(IDC_TEXT, m_text);
}

bool CProgressWnd::Step(int done, int total) {
    if (total >= 0 && total != m_total) {
        m_total = total;
        if (auto* bar = GetSafeHwnd() ? dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR)) : nullptr)
            bar->SetRange32(0, m_total > 0 ? m_total : 1);
    }
    if (GetSafeHwnd())
        if (auto* bar = dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR))) bar->SetPos(done);
    const long long now = NowMs();
    if (m_bShown && now - m_lastPumpMs < kPumpEveryMs) return !m_bCancelled;
    m_lastPumpMs = now;
    if (!m_bShown && now - m_startMs >= s_showAfterMs) {
        ShowNow();
        // The SetPos above ran before this bar existed, so the position is set again.
        if (auto* bar = GetSafeHwnd() ? dynamic_cast<CProgressCtrl*>(GetDlgItem(IDC_BAR)) : nullptr) bar->SetPos(done);
        if (s_onShownForTest) s_onShownForTest(*this);
    }
    Pump();
    // Read after Pump, so a press handled in that pump is reported by this very step.
    return !m_bCancelled;
}

void CProgressWnd::Pump() { AfxPumpWaitingMessages(); }

void CProgressWnd::OnCancel() {
    // 中止 ends the work; the window goes when the work has stopped. Esc does nothing to work
    // that cannot stop.
    if (!m_bCanStop) return;
    // CDialog's own handler is not called: the window has to stay until the work has seen the
    // flag.
    m_bCancelled = true;
    if (CWnd* stop = GetDlgItem(IDCANCEL)) stop->EnableWindow(FALSE);
}
