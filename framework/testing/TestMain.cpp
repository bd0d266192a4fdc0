// GoogleTest main of the GUI tests: pins Japan time, starts a Qt application on the offscreen
// platform and installs the UI test driver (message boxes included) in place of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>

#include "core/MessageBox.h"
#include "gui/WinApp.h"
#include "testing/TestSupport.h"
#include "testing/UiDriver.h"

// A GUI test executable registers the templates of the libraries it tests by defining this with
// calls to their registrars (tests/Resources.cpp), as the program's main does.
__attribute__((weak)) void RegisterResourcesForTests() {}

int main(int argc, char** argv) {
    testsupport::PinJapanTime();
    testsupport::UsePrivateRuntimeFolder();
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(12);
    QApplication::setFont(font);
    AfxLoadJapaneseQtTexts();
    CUiDriver& driver = CUiDriver::Instance();
    AfxSetUiTestHooks(&driver);
    AfxSetMessageBoxHandler(&CMessageBoxDriver::Instance());
    RegisterResourcesForTests();
    testsupport::WatchDriver([&driver] { driver.Reset(); }, [&driver] { return driver.Leftovers(); });
    int rc = RUN_ALL_TESTS();
    AfxSetMessageBoxHandler(nullptr);
    AfxSetUiTestHooks(nullptr);
    return rc;
}
