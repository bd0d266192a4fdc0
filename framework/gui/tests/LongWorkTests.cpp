// While long work runs, the windows open when it began take nothing: their timers hold their ticks
// (a tick would start a command in the middle of the work: a start-up step, an alarm scan, a reload)
// and a message posted to them (a command a key queued just before the work, a close) waits for the
// work's end. The windows the work opens itself tick and take messages as usual.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "gui/LongWork.h"
#include "gui/WinApp.h"

namespace {

enum { IDD_LONGWORK_TICKING = 9391 };

const bool s_tickingTemplate =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_LONGWORK_TICKING, "Ticking", 100, 40).PushButton(IDCANCEL, "Close", 25, 20, 50, 14));

class CTicking : public CDialog {
public:
    CTicking() : CDialog(IDD_LONGWORK_TICKING) {}
    int ticks = 0;
    std::vector<UINT> commands;

protected:
    afx_msg void OnTimer(UINT_PTR) { ++ticks; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) >= 100 && LOWORD(wParam) < 200) {
            commands.push_back(LOWORD(wParam));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTicking, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

// Lets events through until the condition holds, for at most ten seconds.
bool PumpUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

}  // namespace

TEST(LongWorkTimers, TheTimersOfTheWindowsOpenWhenTheWorkBeganWaitForItsEnd) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    CTicking before;
    ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
    before.SetTimer(1, 1);
    {
        CLongWork work(&before);
        CTicking during;
        ASSERT_TRUE(during.Create(IDD_LONGWORK_TICKING, nullptr));
        during.SetTimer(1, 5);
        ASSERT_TRUE(PumpUntil([&] { return during.ticks >= 3; }));
        EXPECT_EQ(before.ticks, 0) << "a window open before the work ticked in its middle";
        during.DestroyWindow();
    }
    EXPECT_TRUE(PumpUntil([&] { return before.ticks > 0; }));
    before.DestroyWindow();
}

TEST(LongWorkMessages, AMessagePostedToAWindowOpenWhenTheWorkBeganWaitsForItsEnd) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    CTicking before;
    ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
    before.PostMessage(WM_COMMAND, 101);
    {
        CLongWork work(&before);
        CTicking during;
        ASSERT_TRUE(during.Create(IDD_LONGWORK_TICKING, nullptr));
        before.PostMessage(WM_COMMAND, 102);
        during.PostMessage(WM_COMMAND, 103);
        ASSERT_TRUE(PumpUntil([&] { return !during.commands.empty(); }));
        EXPECT_EQ(during.commands, std::vector<UINT>{103});
        // Posted before the work began too: it would run in the middle of the work.
        EXPECT_EQ(before.commands, std::vector<UINT>{}) << "a command reached a window the work holds";
        during.DestroyWindow();
    }
    EXPECT_TRUE(PumpUntil([&] { return before.commands.size() == 2; }));
    EXPECT_EQ(before.commands, (std::vector<UINT>{101, 102}));
    before.DestroyWindow();
}
