#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "workflows/billing/InvoiceCounter.h"

namespace {

struct CounterCase {
    const char* name;
    bool exists;
    std::string before;
    int counter;
    int number;
    std::string after;
    std::set<int> held = {};  // numbers the case already holds
};

TEST(InvoiceCounterTest, NumbersFollowTheFileAndTheCounter) {
    using namespace std::string_literals;
    const CounterCase cases[] = {
        {"file ahead", true, "120\0"s, 50, 121, "121\0"s},
        {"counter ahead", true, "120\0"s, 130, 130, "130\0"s},
        {"no file", false, "", 1, 1, "1\0"s},
        {"empty file", true, "", 7, 7, "7\0"s},
        {"bytes after the zero kept", true, "99\0XYZ"s, 1, 100, "100\0XYZ"s},
        {"shorter number", true, "5\0abcdef"s, 1000, 1000, "1000\0abcdef"s},
        {"no zero byte", true, "41", 1, 42, "42\0"s},
        {"garbage", true, "abc\0"s, 3, 3, "3\0"s},
        // A case holding numbers of a counter set back (BILL.TXT lost, or restored from a backup).
        {"no file, the case holds 1 to 3", false, "", 1, 4, "4\0"s, {1, 2, 3}},
        {"file behind the case", true, "3\0"s, 1, 5, "5\0"s, {4, 6}},
        {"the case holds others only", true, "120\0"s, 50, 121, "121\0"s, {1, 2, 3, 120, 122}},
    };
    for (const CounterCase& c : cases) {
        TempFolder folder;
        if (c.exists) WriteBytes(folder / "BILL.TXT", c.before);
        CInvoiceCounter counter(folder.Path(), c.counter);
        int number = 0;
        ASSERT_TRUE(counter.Next(number, c.held)) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(counter.next, c.number + 1) << c.name;
        EXPECT_EQ(ReadBytes(folder / "BILL.TXT"), c.after) << c.name;
    }
}

// What follows the zero byte (another program's bytes, zeros among them) stays as it was however
// many numbers are drawn: the file never grows by more than the number's own digits.
TEST(InvoiceCounterTest, ManyDrawsKeepTheBytesAfterTheZeroAsTheyAre) {
    using namespace std::string_literals;
    const std::string tail = "X\0Y\r\n\0\0Z"s;
    TempFolder folder;
    WriteBytes(folder / "BILL.TXT", "1\0"s + tail);
    CInvoiceCounter counter(folder.Path(), 1);
    int number = 0;
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(counter.Next(number));
    EXPECT_EQ(number, 1001);
    EXPECT_EQ(ReadBytes(folder / "BILL.TXT"), "1001\0"s + tail);
}

TEST(InvoiceCounterTest, FailuresShowTheCauseAndIssueNothing) {
    TempFolder folder;
    CInvoiceCounter missing(folder.Path("no-such-folder"), 5);
    int number = 0;
    EXPECT_FALSE(missing.Next(number));
    EXPECT_EQ(missing.next, 5);
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
    EXPECT_NE(CMessageBoxDriver::Instance().LastMessageBoxText().Find("BILL.TXT"), -1);

    WriteBytes(folder / "BILL.TXT", std::string("99999999999\0", 12));
    CInvoiceCounter huge(folder.Path(), 5);
    EXPECT_FALSE(huge.Next(number));
    EXPECT_EQ(huge.next, 5);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "BILL.TXT の伝票番号が大きすぎるため、伝票番号を発行できません。");
}

// A case holding the last numbers there are: nothing is issued past them.
TEST(InvoiceCounterTest, NumbersHeldUpToTheLimitIssueNothing) {
    TempFolder folder;
    CInvoiceCounter counter(folder.Path(), INT_MAX - 2);
    int number = 0;
    EXPECT_FALSE(counter.Next(number, {INT_MAX - 2, INT_MAX - 1}));
    EXPECT_EQ(counter.next, INT_MAX - 2);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "伝票番号が上限に達したため、伝票番号を発行できません。");
}

// Draws `draws` numbers here while a child process draws as many from the same folder at once,
// skipping childHeld; mine gets this process's numbers, theirs the child's as it reported them
// (-1 for a draw that failed there).
void DrawInTwoProcesses(const TempFolder& folder, int draws, const std::set<int>& childHeld, std::vector<int>& mine,
                        std::vector<int>& theirs) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        CInvoiceCounter counter(folder.Path(), 1);
        for (int i = 0; i < draws; ++i) {
            int number = -1;
            if (!counter.Next(number, childHeld)) number = -1;
            if (write(fds[1], &number, sizeof number) != (ssize_t)sizeof number) break;
        }
        close(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    CInvoiceCounter counter(folder.Path(), 1);
    for (int i = 0; i < draws; ++i) {
        int number = 0;
        ASSERT_TRUE(counter.Next(number));
        mine.push_back(number);
    }
    int number = 0;
    while (read(fds[0], &number, sizeof number) == (ssize_t)sizeof number) theirs.push_back(number);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(InvoiceCounterTest, TwoProcessesNeverDrawOneNumber) {
    TempFolder folder;
    constexpr int kDraws = 40;
    std::vector<int> mine, theirs;
    ASSERT_NO_FATAL_FAILURE(DrawInTwoProcesses(folder, kDraws, {}, mine, theirs));
    std::set<int> seen;
    for (int number : mine) EXPECT_TRUE(seen.insert(number).second) << number;
    for (int number : theirs) {
        EXPECT_GT(number, 0);
        EXPECT_TRUE(seen.insert(number).second) << number << " drawn twice";
    }
    EXPECT_EQ((int)theirs.size(), kDraws);
    EXPECT_EQ(seen.size(), 2u * kDraws);
    EXPECT_EQ(std::stoi(ReadBytes(folder / "BILL.TXT")), *seen.rbegin());
}

// Two PCs drawing at once, one for a case holding every even number: it skips them under the same
// exclusive open that raises BILL.TXT, so the other PC never draws a number it skipped to, and it
// never draws one its case holds.
TEST(InvoiceCounterTest, TwoProcessesSkippingHeldNumbersNeverDrawOneNumber) {
    TempFolder folder;
    constexpr int kDraws = 40;
    std::set<int> evens;
    for (int n = 2; n <= 8 * kDraws; n += 2) evens.insert(n);
    std::vector<int> mine, theirs;
    ASSERT_NO_FATAL_FAILURE(DrawInTwoProcesses(folder, kDraws, evens, mine, theirs));
    std::set<int> seen;
    for (int number : mine) EXPECT_TRUE(seen.insert(number).second) << number;
    for (int number : theirs) {
        EXPECT_GT(number, 0);
        EXPECT_EQ(evens.count(number), 0u) << number << " is held by the case";
        EXPECT_TRUE(seen.insert(number).second) << number << " drawn twice";
    }
    EXPECT_EQ((int)theirs.size(), kDraws);
    EXPECT_EQ(seen.size(), 2u * kDraws);
    EXPECT_EQ(std::stoi(ReadBytes(folder / "BILL.TXT")), *seen.rbegin());
}

}  // namespace
