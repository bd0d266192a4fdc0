// GoogleTest main shared by every test executable: pins Japan time, starts a Qt application on the
// offscreen platform and installs the UI test driver in place of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <ctime>
#include <iostream>

#include "core/CodePage.h"
#include "testing/UiDriver.h"

namespace {
class DriverListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { CUiDriver::Instance().Reset(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (const CString& left : CUiDriver::Instance().Leftovers())
            std::cerr << "[ warning  ] " << info.test_suite_name() << "." << info.name() << ": unused "
                      << CodePage::ToUtf8(left) << "\n";
        CUiDriver::Instance().Reset();
    }
};
}  // namespace

int main(int argc, char** argv) {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    // Named locks of the tests live apart from a running program's (children inherit the folder).
    std::string runtime;
    if (!getenv("VELTO_RUNTIME_DIR")) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "velto-run-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            runtime = tmpl;
            setenv("VELTO_RUNTIME_DIR", runtime.c_str(), 1);
        }
    }
    if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(12);
    QApplication::setFont(font);
    AfxSetUiTestHooks(&CUiDriver::Instance());
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverListener);
    int rc = RUN_ALL_TESTS();
    AfxSetUiTestHooks(nullptr);
    std::error_code ec;
    if (!runtime.empty()) std::filesystem::remove_all(runtime, ec);
    return rc;
}
