// Long work (reading every debtor, a backup or restore, an export, a merge, an update) keeps the
// program's windows painted by letting waiting events through now and then. While it runs the
// program takes no other command: the one guard below closes the input of every window that was
// open when the work began (keys, clicks, the desktop's close), so that nothing runs in the middle
// on rows or a frame the work still holds. Windows the work opens itself (its progress window, a
// question it asks) take input as usual.
#pragma once

#include <functional>
#include <memory>

class CWnd;

class CLongWork {
public:
    // owner: the window the work belongs to; it is disabled from now until the work ends. canStop:
    // the work has a 中止 (also given by Admit); the refused close of the program says so only then.
    explicit CLongWork(CWnd* owner = nullptr, bool canStop = false);
    ~CLongWork();
    CLongWork(const CLongWork&) = delete;
    CLongWork& operator=(const CLongWork&) = delete;

    // A progress window of the work. The desktop's close of it (its close box, Alt+F4) asks whether
    // to stop when the work can stop (Yes is a click on its IDCANCEL button) and says the work
    // cannot stop otherwise.
    void Admit(CWnd* window, bool canStop);

    // Whether any long work runs now.
    static bool Running();
    // The system menu's 閉じる (Alt+F4) on a window while work runs: asked or refused as the
    // desktop's close is. False when no work runs or the window is none of the work's.
    static bool SystemClose(CWnd* window);
    // Whether the window (or the window it lies in) was open when the work began and so takes
    // nothing until the work ends: no input, and no tick of its timers (a timer of such a window
    // would start a command in the middle of the work).
    static bool Holds(CWnd* window);
    // A message posted to such a window (a command a key queued before the work began, a close)
    // is delivered once the work has ended, in the order posted. A timer that came due while held
    // ticks once then, however often it came due. window and stamp: the message's window and
    // PostStamp (none for a timer's tick).
    static void AfterWork(std::function<void()> deliver, CWnd* window = nullptr, unsigned long long stamp = 0);
    // Whether the work has ended and messages it held still wait to be delivered: a message
    // posted now goes behind them.
    static bool Holding();
    // The stamp of a message posted now, in the order of posting.
    static unsigned long long PostStamp();
    // Whether a message posted to the window (stamp: PostStamp when posted) waits now (AfterWork):
    // the window is held by long work, held messages still wait, or it is the main window and the
    // message was posted before a window began to work on its rows (CMainWindowInUse: a command the
    // clerk queued before, 最新の状態に更新, would free those rows under it). What the windows
    // opened meanwhile post to the main window (a schedule entry of a case) goes as usual. While a
    // held message is delivered and waits in a modal window it opened, only the windows with
    // messages still held wait; the modal window takes its own.
    static bool HoldsMessages(CWnd* window, unsigned long long stamp);
    // The work's own window that shows now (the newest), or none: a question asked while the work
    // runs belongs to it, so that the work's window stays above its owner.
    static CWnd* ShownWindow();
    // The close of the program while work runs: refused, and the clerk is told why.
    static void RefuseClose();
    // The one check of a window's close (WM_CLOSE, the close box, Alt+F4): true when it must not
    // go through now. The main window's close is refused, and the clerk told why, while work runs
    // or a window works on what the main window holds (CMainWindowInUse); any other window held
    // by the work takes no close, as a disabled window takes none, and says nothing.
    static bool CloseRefused(CWnd* window);

    // While one lives, a window works on rows the main window owns (the bulk window on the loaded
    // debtors): the program's close waits for that window as it waits for long work, and messages
    // posted to the main window before it began wait until the last one ends.
    class CMainWindowInUse {
    public:
        CMainWindowInUse();
        ~CMainWindowInUse();
        CMainWindowInUse(const CMainWindowInUse&) = delete;
        CMainWindowInUse& operator=(const CMainWindowInUse&) = delete;
    };

    // The one pump of long work (AfxPumpWaitingMessages) calls this before it lets events through.
    static void BeforePump();
    // Tests: what the clerk does while work runs (keys, clicks, the close), done once at the first
    // pump of the next long work, before any window of the work shows.
    static void OnFirstPumpForTest(std::function<void()> act);

private:
    CWnd* m_pOwner;
    // Whether the owner still lives when the work ends: a step of the work may delete it.
    std::weak_ptr<int> m_ownerAlive;
    bool m_bOwnerDisabled = false;
    bool m_bCanStop = false;
    void MarkCanStop();
};
