#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <ctime>

#include "core/CodePage.h"

namespace {
class DriverListener : public ::testing::EmptyTestEventListener {
public:
    DriverListener(std::function<void()> reset, std::function<std::vector<CString>()> leftovers)
        : m_reset(std::move(reset)), m_leftovers(std::move(leftovers)) {}
    void OnTestStart(const ::testing::TestInfo&) override { m_reset(); }
    // A queued answer left unused means the test did not see what it expected: it fails.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const CString& left : m_leftovers()) ADD_FAILURE() << "unused " << CodePage::ToUtf8(left);
        m_reset();
    }

private:
    std::function<void()> m_reset;
    std::function<std::vector<CString>()> m_leftovers;
};
}  // namespace

namespace testsupport {
void PinJapanTime() {
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
}

void UsePrivateRuntimeFolder() {
    if (getenv("VELTO_RUNTIME_DIR")) return;
    static struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } folder;
    std::string tmpl = (std::filesystem::temp_directory_path() / "velto-run-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return;
    folder.path = tmpl;
    setenv("VELTO_RUNTIME_DIR", tmpl.c_str(), 1);
}

void WatchDriver(std::function<void()> reset, std::function<std::vector<CString>()> leftovers) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverListener(std::move(reset), std::move(leftovers)));
}
}  // namespace testsupport
