// The window of long work (a search, loading every debtor, rebuilding the list): what is being
// done, a progress bar and 中止. It shows only once the work has lasted a moment and keeps the
// program's windows painted while the work runs on; from its construction on the program takes no
// other input (gui/LongWork.h) and the owner stays disabled.
#pragma once

#include <functional>

#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "gui/LongWork.h"

class CProgressWnd : public CDialog {
public:
    enum { IDD = 3900, IDC_TEXT = 3901, IDC_BAR = 3902, kPumpEveryMs = 40 };
    // How long work runs before its window shows (tests set 0), and what a test does once it shows
    // (press 中止 as the user would).
    static int s_showAfterMs;
    static std::function<void(CProgressWnd&)> s_onShownForTest;
    // canStop false: work that must run to its end (a list rebuild) shows no 中止.
    CProgressWnd(CWnd* owner, const char* text, int total, bool canStop = true);
    ~CProgressWnd() override;
    // The work reached done of total (total may grow); false once 中止 was pressed. Cheap enough to
    // call for every item: it looks at the clock and pumps events only now and then.
    bool Step(int done, int total = -1);
    bool Cancelled() const { return m_bCancelled; }
    // Shows the window now whatever the time (tests, screenshots).
    void ShowNow();
    // What is being done, when it changes as the work goes (the item at hand).
    void SetText(const CString& text);
    void OnCancel() override;

private:
    void Pump();
    CWnd* m_pOwner;
    CString m_text;
    int m_total;
    long long m_startMs, m_lastPumpMs;
    bool m_bCancelled = false;
    bool m_bShown = false;
    bool m_bCanStop = true;
    // Last member: it ends after the window is gone.
    CLongWork m_work;
};

// The steps of long work in the layers below the windows: a step callback that a progress
// window answers; false stops the work.
using ProgressStep = std::function<bool(int done, int total)>;
