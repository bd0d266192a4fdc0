// GoogleTest main of the engines' tests: no Qt application. Message boxes are answered by the
// message-box driver; a box with no answer queued fails the test.
#include <gtest/gtest.h>

#include "core/MessageBox.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TestSupport.h"

int main(int argc, char** argv) {
    testsupport::PinJapanTime();
    testsupport::UsePrivateRuntimeFolder();
    testsupport::FindTheSources();
    ::testing::InitGoogleTest(&argc, argv);
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    AfxSetMessageBoxHandler(&boxes);
    testsupport::WatchDriver([&boxes] { boxes.Reset(); }, [&boxes] { return boxes.Leftovers(); });
    int rc = RUN_ALL_TESTS();
    AfxSetMessageBoxHandler(nullptr);
    return rc;
}
