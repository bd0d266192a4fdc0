// GoogleTest main of the GUI tests: pins Japan time, starts a Qt application on the offscreen
// platform and installs the UI test driver (message boxes included) in place of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QFont>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/MessageBox.h"
#include "gui/GuiPrivate.h"
#include "gui/WinApp.h"
#include "testing/TestSupport.h"
#include "testing/UiDriver.h"

// A GUI test executable registers the templates of the libraries it tests by defining this with
// calls to their registrars (tests/Resources.cpp), as the program's main does.
__attribute__((weak)) void RegisterResourcesForTests() {}

namespace {

std::atomic<int> g_qtWarnings{0};

// A warning of Qt's is a fault of the code under test: it fails the running test (or the run,
// when no test is running) and is printed with where it came from.
void FailOnQtWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QByteArray text = message.toLocal8Bit();
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    // The headless platform has no window manager: Qt says so when a window asks one for its
    // place in the stacking order or passes on its size hints. That is the test platform
    // speaking, not the code under test.
    if (message.startsWith(QLatin1String("This plugin does not support")) &&
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    ++g_qtWarnings;
    std::fprintf(stderr, "Qt warning: %s (%s:%d)\n", text.constData(), context.file ? context.file : "?", context.line);
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt warning: " << text.constData();
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
    testsupport::PinJapanTime();
    testsupport::UsePrivateRuntimeFolder();
    testsupport::FindTheSources();
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's own runtime files go to the run's private folder (made mode 0700).
    if (!getenv("XDG_RUNTIME_DIR") && getenv("VELTO_RUNTIME_DIR")) setenv("XDG_RUNTIME_DIR", getenv("VELTO_RUNTIME_DIR"), 1);
    ::testing::InitGoogleTest(&argc, argv);
    qInstallMessageHandler(&FailOnQtWarning);
    QApplication app(argc, argv);
    // The program's own dialog font, so that tests measure what the user sees.
    gui::ApplyDialogLook();
    AfxLoadJapaneseQtTexts();
    CUiDriver& driver = CUiDriver::Instance();
    AfxSetUiTestHooks(&driver);
    AfxSetMessageBoxHandler(&CMessageBoxDriver::Instance());
    RegisterResourcesForTests();
    testsupport::WatchDriver([&driver] { driver.Reset(); }, [&driver] { return driver.Leftovers(); });
    int rc = RUN_ALL_TESTS();
    AfxSetMessageBoxHandler(nullptr);
    AfxSetUiTestHooks(nullptr);
    // Warnings outside any test (at start, between tests) fail the run as well.
    if (g_qtWarnings > 0) rc = 1;
    return rc;
}
