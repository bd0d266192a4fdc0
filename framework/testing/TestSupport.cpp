#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

void WatchDriver(std::function<void()> reset, std::function<std::vector<CString>()> leftovers) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DriverListener(std::move(reset), std::move(leftovers)));
}
}  // namespace testsupport
