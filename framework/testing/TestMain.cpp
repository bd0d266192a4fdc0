// GoogleTest main shared by every test executable: pins Japan time, starts a Qt application on the
// offscreen platform and installs the UI test driver in place of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>
#include <ctime>

#include "gui/WinApp.h"
#include "testing/UiDriver.h"

namespace {
class DriverListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { CUiDriver::Instance().Reset(); }
    // A queued answer left unused means the test did not see what it expected: it fails.
    void OnTestEnd(const ::testing::TestInfo&) override {
        CUiDriver::Instance().ExpectNoLeftovers();
        CUiDriver::Instance().Reset();
    }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(12);
    QApplication::setFont(font);
    AfxLoadJapaneseQtTexts();
    AfxSetUiTestHooks(&CUiDriver::Instance());
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverListener);
    int rc = RUN_ALL_TESTS();
    AfxSetUiTestHooks(nullptr);
    return rc;
}
