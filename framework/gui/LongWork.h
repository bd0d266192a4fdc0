// Long work (reading every debtor, a backup or restore, an export, a merge, an update) keeps the
// program's windows painted by letting waiting events through now and then. While it runs the
// program takes no other command: the one guard below closes the input of every window that was
// open when the work began (keys, clicks, the desktop's close), so that nothing runs in the middle
// on rows or a frame the work still holds. Windows the work opens itself (its progress window, a
// question it asks) take input as usual.
#pragma once

#include <functional>

class CWnd;

class CLongWork {
public:
    // owner: the window the work belongs to; it is disabled from now until the work ends.
    explicit CLongWork(CWnd* owner = nullptr);
    ~CLongWork();
    CLongWork(const CLongWork&) = delete;
    CLongWork& operator=(const CLongWork&) = delete;

    // A progress window of the work. The desktop's close of it (its close box, Alt+F4) asks whether
    // to stop when the work can stop (Yes is a click on its IDCANCEL button) and says the work
    // cannot stop otherwise.
    void Admit(CWnd* window, bool canStop);

    // Whether any long work runs now.
    static bool Running();
    // The close of the program while work runs: refused, and the clerk is told why.
    static void RefuseClose();

    // The one pump of long work (AfxPumpWaitingMessages) calls this before it lets events through.
    static void BeforePump();
    // Tests: what the clerk does while work runs (keys, clicks, the close), done once at the first
    // pump of the next long work, before any window of the work shows.
    static void OnFirstPumpForTest(std::function<void()> act);

private:
    CWnd* m_pOwner;
    bool m_bOwnerDisabled = false;
};
