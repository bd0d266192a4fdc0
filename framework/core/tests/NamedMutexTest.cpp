// The named single-instance lock between processes: one holder at a time, visible to others
// without disturbing the holder, and gone when the holder ends.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "core/NamedMutex.h"

namespace {

// The spaces and the dot are deliberate: a lock name need not be a valid file name.
const char kName[] = "Veltora Ver 4.0 test";

// Asks from a fresh child, so the answer cannot come from state kept in this process. The child
// answers "held" or "free".
std::string IsHeldInOtherProcess(const char* name) {
    ChildProcess child("isheld", {{"VELTO_CHILD_NAME", name}});
    return child.Answer();
}

TEST(NamedMutexTest, OneHolderAcrossProcesses) {
    ASSERT_FALSE(CNamedMutex::IsHeld(kName));
    ChildProcess other("mutex", {{"VELTO_CHILD_NAME", kName}});
    ASSERT_EQ("ok", other.Answer());
    EXPECT_TRUE(CNamedMutex::IsHeld(kName));
    CNamedMutex mine;
    EXPECT_FALSE(mine.Create(kName));
    EXPECT_TRUE(CNamedMutex::IsHeld(kName)) << "a failed attempt leaves the holder alone";
    other.Kill();  // ends like a crash
    EXPECT_FALSE(CNamedMutex::IsHeld(kName));
    EXPECT_TRUE(mine.Create(kName));
    EXPECT_EQ("held", IsHeldInOtherProcess(kName));
    // The reverse of the first half: this process now holds the name and a child is refused.
    ChildProcess second("mutex", {{"VELTO_CHILD_NAME", kName}});
    EXPECT_EQ("fail", second.Answer());
    mine.Release();
    EXPECT_EQ("free", IsHeldInOtherProcess(kName));
}

TEST(NamedMutexTest, SecondHolderInOneProcessFailsAndDestructorReleases) {
    {
        // Two objects in one process must exclude each other as well. A lock owned by the process
        // as a whole, such as a classic fcntl record lock, would let b succeed.
        CNamedMutex a, b;
        ASSERT_TRUE(a.Create(kName));
        EXPECT_FALSE(b.Create(kName));
        EXPECT_TRUE(a.IsHeldByMe());
        EXPECT_FALSE(b.IsHeldByMe());
    }
    EXPECT_FALSE(CNamedMutex::IsHeld(kName));
}

TEST(NamedMutexTest, NamesBecomeSafeDistinctFileNames) {
    std::string plain = CNamedMutex::LockFilePath("Veltora Ver 4.0");
    std::string sneaky = CNamedMutex::LockFilePath("../../etc/x");
    // This is the first name with its spaces turned into underscores, so plain character
    // replacement would give both programs one lock.
    std::string similar = CNamedMutex::LockFilePath("Veltora_Ver_4.0");
    ASSERT_FALSE(plain.empty());
    std::string folder = plain.substr(0, plain.rfind('/'));
    EXPECT_EQ(folder, sneaky.substr(0, sneaky.rfind('/')));
    EXPECT_EQ(std::string::npos, sneaky.substr(folder.size() + 1).find('/'));
    EXPECT_NE(plain, similar);
    CNamedMutex a, b;
    // Holding both at once shows that the two names lock separate files, beyond having different
    // paths.
    EXPECT_TRUE(a.Create("Veltora Ver 4.0 x"));
    EXPECT_TRUE(b.Create("Veltora_Ver_4.0_x"));
}

}  // namespace
