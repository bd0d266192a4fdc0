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
#include "testing/UiDriver.h"

namespace {

enum { IDD_LONGWORK_TICKING = 9391 };

const bool s_tickingTemplate =
    AfxRegisterDialogTemplate(CDialogTemplate(IDD_LONGWORK_TICKING, "Ticking", 100, 40).PushButton(IDCANCEL, "Close", 25, 20, 50, 14));

class CTicking : public CDialog {
public:
    CTicking() : CDialog(IDD_LONGWORK_TICKING) {}
    int ticks = 0;
    std::vector<UINT> commands;
    std::function<void(UINT)> onCommand;

protected:
    afx_msg void OnTimer(UINT_PTR) { ++ticks; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) >= 100 && LOWORD(wParam) < 200) {
            commands.push_back(LOWORD(wParam));
            if (onCommand) onCommand(LOWORD(wParam));
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTicking, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A question the work asks itself: its timer and a message posted to it end it.
class CAskedByTheWork : public CDialog {
public:
    CAskedByTheWork(CWnd* parent) : CDialog(IDD_LONGWORK_TICKING, parent) {}
    int ticks = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetTimer(1, 1);
        return TRUE;
    }
    afx_msg void OnTimer(UINT_PTR) {
        // The timer stops at the third tick: a 1 ms timer may tick again before the posted OK arrives.
        if (++ticks == 3) {
            KillTimer(1);
            PostMessage(WM_COMMAND, IDOK);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CAskedByTheWork, CDialog)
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

TEST(LongWorkMessages, AMessagePostedAsTheWorkEndsComesAfterTheOnesItHeld) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    CTicking before;
    ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
    before.PostMessage(WM_COMMAND, 101);
    {
        CLongWork work(&before);
        QApplication::processEvents();
        // The work's last step posts to the window and ends with no pump in between.
        before.PostMessage(WM_COMMAND, 102);
    }
    EXPECT_TRUE(PumpUntil([&] { return before.commands.size() == 2; }));
    EXPECT_EQ(before.commands, (std::vector<UINT>{101, 102}));
    before.DestroyWindow();
}

TEST(LongWorkMessages, AHeldMessageThatStartsLongWorkHoldsTheRestUntilThatWorkEnds) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    CTicking before;
    ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
    std::vector<UINT> duringSecond;
    before.onCommand = [&](UINT id) {
        if (id != 101) return;
        CLongWork second(&before);
        CTicking progress;
        ASSERT_TRUE(progress.Create(IDD_LONGWORK_TICKING, nullptr));
        progress.SetTimer(1, 5);
        ASSERT_TRUE(PumpUntil([&] { return progress.ticks >= 3; }));
        duringSecond = before.commands;
        progress.DestroyWindow();
    };
    before.PostMessage(WM_COMMAND, 101);
    before.PostMessage(WM_COMMAND, 102);
    {
        CLongWork work(&before);
        QApplication::processEvents();
        EXPECT_EQ(before.commands, std::vector<UINT>{});
    }
    EXPECT_TRUE(PumpUntil([&] { return before.commands.size() == 2; }));
    EXPECT_EQ(duringSecond, std::vector<UINT>{101}) << "a held command ran in the middle of the work another one started";
    EXPECT_EQ(before.commands, (std::vector<UINT>{101, 102}));
    before.DestroyWindow();
}

namespace {

// What the work does to a window that was open when it began, and what that window gets once the
// work has ended: its held command, and one tick of its timer however often it came due.
struct WorkOnWindow {
    const char* name;
    std::function<void(CTicking*&)> work;
    bool command;
    bool tick;
};

}  // namespace

TEST(LongWorkTimers, AWindowGetsWhatTheWorkHeldOnceAndOnlyWhileItStillLives) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    const WorkOnWindow cases[] = {
        {"leaves it", [](CTicking*&) {}, true, true},
        {"kills its timer", [](CTicking*& w) { w->KillTimer(1); }, true, false},
        {"destroys its window", [](CTicking*& w) { w->DestroyWindow(); }, false, false},
        {"deletes it",
         [](CTicking*& w) {
             w->DestroyWindow();
             delete w;
             w = nullptr;
         },
         false, false},
        {"remakes its window",
         [](CTicking*& w) {
             w->DestroyWindow();
             ASSERT_TRUE(w->Create(IDD_LONGWORK_TICKING, nullptr));
         },
         false, false},
    };
    for (const WorkOnWindow& c : cases) {
        SCOPED_TRACE(c.name);
        auto* before = new CTicking;
        ASSERT_TRUE(before->Create(IDD_LONGWORK_TICKING, nullptr));
        before->SetTimer(1, 1);
        before->PostMessage(WM_COMMAND, 101);
        {
            CLongWork work(before);
            CTicking progress;
            ASSERT_TRUE(progress.Create(IDD_LONGWORK_TICKING, nullptr));
            progress.SetTimer(1, 5);
            // Several of the window's ticks come due while the work runs.
            ASSERT_TRUE(PumpUntil([&] { return progress.ticks >= 5; }));
            c.work(before);
            QApplication::processEvents();
            progress.DestroyWindow();
        }
        // What was held comes as the work ends, before any timer of the window ticks again.
        QCoreApplication::sendPostedEvents();
        if (before) {
            EXPECT_EQ(before->commands, c.command ? std::vector<UINT>{101} : std::vector<UINT>{});
            EXPECT_EQ(before->ticks, c.tick ? 1 : 0);
            before->DestroyWindow();
            delete before;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A work whose own steps take its window away (a rebuild of the views, a change of the data folder)
// ends without touching it.
TEST(LongWorkOwner, AWorkEndsWhoseWindowItsStepsDeleted) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    auto* owner = new CTicking;
    ASSERT_TRUE(owner->Create(IDD_LONGWORK_TICKING, nullptr));
    {
        CLongWork work(owner);
        EXPECT_FALSE(owner->IsWindowEnabled());
        owner->DestroyWindow();
        delete owner;
    }
    EXPECT_FALSE(CLongWork::Running());
}

TEST(LongWorkTimers, AQuestionTheWorkAsksOverAHeldWindowTicksAndTakesItsMessages) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    CTicking before;
    ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
    before.SetTimer(1, 1);
    CLongWork work(&before);
    CAskedByTheWork question(&before);
    // The clerk waits: the question's own tick and the message it posts end it.
    Ui().OnDialog(IDD_LONGWORK_TICKING, [&](CDialogDriver& d) { CUiDriver::PumpUntil([&] { return d.Dialog().IsEnded(); }); });
    EXPECT_EQ(question.DoModal(), IDOK);
    EXPECT_EQ(question.ticks, 3);
    EXPECT_EQ(before.ticks, 0);
}

// The first of two held commands opens a modal window (a double click queued on a grid): that
// window takes its own timer and the messages it posts, while the second command still waits
// behind the first, also when the modal window runs long work of its own (whose end lets held
// messages go).
TEST(LongWorkMessages, AHeldCommandThatOpensAModalWindowLeavesThatWindowItsMessages) {
    (void)s_tickingTemplate;
    CWinApp app("Veltora");
    for (const bool modalWorks : {false, true}) {
        SCOPED_TRACE(modalWorks ? "the modal window runs long work" : "the modal window waits");
        CTicking before;
        ASSERT_TRUE(before.Create(IDD_LONGWORK_TICKING, nullptr));
        bool ended = false;
        INT_PTR result = 0;
        std::vector<UINT> whileOpen;
        before.onCommand = [&](UINT id) {
            if (id != 101) return;
            CAskedByTheWork question(&before);
            Ui().OnDialog(IDD_LONGWORK_TICKING, [&](CDialogDriver& d) {
                if (modalWorks) {
                    CLongWork work(&d.Dialog());
                    QApplication::processEvents();
                }
                ended = CUiDriver::PumpUntil([&] { return d.Dialog().IsEnded(); }, 10000);
                whileOpen = before.commands;
            });
            result = question.DoModal();
        };
        before.PostMessage(WM_COMMAND, 101);
        before.PostMessage(WM_COMMAND, 102);
        {
            CLongWork work(&before);
            QApplication::processEvents();
        }
        EXPECT_TRUE(PumpUntil([&] { return before.commands.size() == 2; }));
        EXPECT_TRUE(ended) << "the modal window never got its own messages";
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(whileOpen, std::vector<UINT>{101});
        EXPECT_EQ(before.commands, (std::vector<UINT>{101, 102}));
        before.DestroyWindow();
    }
}
