// Whole-file replacement: links, modes, owners and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "core/File.h"
#include "core/Paths.h"
#include "core/PrivateFile.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "testing/TempFolder.h"
#include "ChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const TempFolder& dir) { return NamesIn(dir.Native()); }

// Follows links, and keeps the setuid, setgid and sticky bits along with the permissions. A
// missing file gives -1, which equals no mode.
int ModeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

// The writer callback returns 0 or an errno value, and ReplaceNativeFile passes a failure on as
// its own result. The tests below therefore compare plain errno numbers.
int Replace(const std::string& path, const std::string& bytes) {
    return ReplaceNativeFile(path, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno; });
}

// How the target is set up before it is replaced with "new".
enum class Setup { plain, absoluteLink, relativeLinkChain, danglingLink, hardLink };

struct LinkCase {
    const char* what;
    Setup setup;
};

const LinkCase kLinkCases[] = {
    {"plain file", Setup::plain},
    {"absolute symbolic link", Setup::absoluteLink},
    {"chain of relative symbolic links", Setup::relativeLinkChain},
    {"dangling symbolic link creates its target", Setup::danglingLink},
    {"hard link stays shared", Setup::hardLink},
};

}  // namespace

class SafeFileLinks : public ::testing::TestWithParam<LinkCase> {};

// Here real is the file whose bytes must change, and path is the name handed to the writer. They
// are the same only in the plain case.
TEST_P(SafeFileLinks, ReplacesTheRealFileAndKeepsTheLinks) {
    TempFolder dir;
    fs::create_directory(dir / "real");
    std::string real = dir / "real/case.CUS";
    std::string path = dir / "case.CUS";
    switch (GetParam().setup) {
    case Setup::plain: path = real; WriteBytes(real, "old"); break;
    case Setup::absoluteLink: WriteBytes(real, "old"); fs::create_symlink(real, path); break;
    case Setup::relativeLinkChain:
        WriteBytes(real, "old");
        // Relative targets resolve from the folder that holds the link: case.CUS leads to middle,
        // which leads to real/case.CUS.
        fs::create_symlink("real/case.CUS", dir / "middle");
        fs::create_symlink("middle", path);
        break;
    // The real file is not written here, so the replacement itself has to create it at the far end
    // of the link.
    case Setup::danglingLink: fs::create_symlink("real/case.CUS", path); break;
    case Setup::hardLink: WriteBytes(real, "old"); fs::create_hard_link(real, path); break;
    }
    auto before = Names(dir);
    ASSERT_EQ(0, Replace(path, "new"));
    EXPECT_EQ("new", ReadBytes(real));
    EXPECT_EQ("new", ReadBytes(path));
    // Renaming a new file over path would leave a regular file there while the content checks
    // still passed; is_symlink looks at the name itself without following it.
    if (GetParam().setup != Setup::plain && GetParam().setup != Setup::hardLink) {
        EXPECT_TRUE(fs::is_symlink(path));
    }
    if (GetParam().setup == Setup::hardLink) {
        // A rename would give one name a new file and leave the other with the old bytes, each
        // with a count of 1. The count must still be 2.
        EXPECT_EQ(2u, fs::hard_link_count(real));
    }
    EXPECT_EQ(before, Names(dir));
    // The temporary file may be made beside the real file rather than beside the link, so this
    // folder is checked for leftovers too.
    EXPECT_EQ(std::set<std::string>{"case.CUS"}, NamesIn(dir / "real"));
}

// Test names may hold only letters, digits and underscores, so the index is used instead of the
// descriptive text with its spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SafeFileLinks, ::testing::ValuesIn(kLinkCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(SafeFile, KeepsTheModeOfTheTarget) {
    TempFolder dir;
    std::string path = dir / "list.dat";
    WriteBytes(path, "old");
    chmod(path.c_str(), 0640);
    ASSERT_EQ(0, Replace(path, "new"));
    EXPECT_EQ(0640, ModeOf(path));
    // A second, unusual mode shows that the bits are copied from the target and not taken from a
    // fixed default.
    chmod(path.c_str(), 0604);
    ASSERT_EQ(0, Replace(path, "newer"));
    EXPECT_EQ(0604, ModeOf(path));
    struct stat st;
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(getuid(), st.st_uid);

    // A new file follows the umask; a forced mode wins over the target's.
    mode_t mask = umask(022);
    std::string fresh = dir / "fresh.dat";
    ASSERT_EQ(0, Replace(fresh, "x"));
    // 0666 without the umask's 022 leaves 0644.
    EXPECT_EQ(0644, ModeOf(fresh));
    // The umask belongs to the whole process, so it is put back before other tests create files.
    umask(mask);
    ReplaceOptions priv;
    priv.forceMode = 0600;
    // A writer that writes nothing and returns 0 has succeeded: the target becomes empty. Its mode
    // goes from 0604 to the forced 0600.
    ASSERT_EQ(0, ReplaceNativeFile(path, [](int) { return 0; }, priv));
    EXPECT_EQ(0600, ModeOf(path));
    EXPECT_EQ("", ReadBytes(path));
}

TEST(SafeFile, FailureLeavesTheTargetAndNoTemporaryFile) {
    TempFolder dir;
    std::string path = dir / "case.CUS";
    WriteBytes(path, "good");
    // Part of the content written, then the disk is full.
    int err = ReplaceNativeFile(path, [](int fd) {
        // Real bytes reach the temporary file before the error, so the test covers a half-written
        // file and not just an unopened one.
        WriteAllBytes(fd, "half", 4);
        return ENOSPC;
    });
    EXPECT_EQ(ENOSPC, err);
    EXPECT_EQ("good", ReadBytes(path));
    EXPECT_EQ(std::set<std::string>{"case.CUS"}, Names(dir));

    ReplaceOptions once;
    once.failIfExists = true;
    // This writer would succeed, so EEXIST can come only from the option.
    EXPECT_EQ(EEXIST, ReplaceNativeFile(path, [](int) { return 0; }, once));
    fs::create_directory(dir / "folder");
    EXPECT_EQ(EISDIR, Replace(dir / "folder", "x"));
    // A missing parent folder is reported, not created.
    EXPECT_EQ(ENOENT, Replace(dir / "missing/x", "x"));
    EXPECT_EQ((std::set<std::string>{"case.CUS", "folder"}), Names(dir));

    // The system form reports the cause with the file name.
    try {
        // The same missing folder that gave ENOENT above arrives here as an exception whose cause
        // is badPath, carrying the name in the form the caller passed.
        ReplaceFileContents(dir.Path("missing/x"), "x", 1);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(CFileException::badPath, e.m_cause);
        EXPECT_EQ(dir.Path("missing/x"), e.m_strFileName);
    }
}

// A writer that throws (a full memory, a record that cannot be written) leaves the target whole,
// its handle closed and no temporary file: for a new file, a plain target and a hard-linked one.
TEST(SafeFile, AWriterThatThrowsLeavesNoHandleAndNoTemporaryFile) {
    // hardLink needs exists: link() below can only add a second name to a file that is there.
    struct Case {
        const char* what;
        bool exists, hardLink;
    };
    const Case cases[] = {{"new file", false, false}, {"plain target", true, false}, {"hard-linked target", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "case.CUS";
        // Collects the names the set-up makes. It stays empty for the new-file case, where even a
        // single leftover would show.
        std::set<std::string> names;
        if (c.exists) {
            WriteBytes(path, "good");
            names.insert("case.CUS");
        }
        if (c.hardLink) {
            ASSERT_EQ(0, link(path.c_str(), (dir / "link.CUS").c_str()));
            names.insert("link.CUS");
        }
        // Stays -1 if the writer is never called, which the ASSERT_GE below reports before the
        // handle is looked at.
        int seen = -1;
        EXPECT_THROW(ReplaceNativeFile(path,
                                       [&](int fd) -> int {
                                           seen = fd;
                                           WriteAllBytes(fd, "half", 4);
                                           throw std::runtime_error("the writer failed");
                                       }),
                     std::runtime_error);
        ASSERT_GE(seen, 0);
        // F_GETFD fails with -1 on a closed descriptor. The check must come before anything opens
        // another file, since the system hands out the lowest free number again.
        EXPECT_EQ(-1, fcntl(seen, F_GETFD)) << "the temporary file's handle is still open";
        EXPECT_EQ(names, Names(dir));
        if (c.exists) {
            EXPECT_EQ("good", ReadBytes(path));
        }
    }
}

TEST(SafeFile, TemporaryNamesAreRecognised) {
    // The accepted names have a leading dot, the target's name, six letters or digits, and .tmp.
    // Of the refused ones, 100.tmp lacks the dot and .100.CUS.tmp lacks the six characters.
    EXPECT_TRUE(IsReplacementTempName(".100.CUS.a1B2c3.tmp"));
    EXPECT_TRUE(IsReplacementTempName(".velto.ini.zzzzzz.tmp"));
    EXPECT_FALSE(IsReplacementTempName("100.CUS"));
    EXPECT_FALSE(IsReplacementTempName("100.tmp"));
    EXPECT_FALSE(IsReplacementTempName(".100.CUS.tmp"));
}

TEST(SafeFile, CopyAndSettingsWriteThroughLinksKeepingModes) {
    TempFolder dir;
    std::string src = dir / "src.CUS", real = dir / "real.BAK", link = dir / "link.BAK";
    WriteBytes(src, "case");
    chmod(src.c_str(), 0640);
    WriteBytes(real, "old");
    fs::create_symlink("real.BAK", link);
    // FALSE for the last argument allows an existing target to be overwritten.
    ASSERT_TRUE(CopyFile(dir.Path("src.CUS"), dir.Path("link.BAK"), FALSE));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ("case", ReadBytes(real));
    // The mode comes from the source, set to 0640 above; the target was never given one here.
    EXPECT_EQ(0640, ModeOf(real));

    fs::create_directory(dir / "conf");
    fs::create_directory(dir / "shared");
    WriteBytes(dir / "shared/velto.ini", "");
    // The link's target is relative to conf, hence the step up before shared.
    fs::create_symlink("../shared/velto.ini", dir / "conf/velto.ini");
    CSettingsStore store(dir / "conf");
    ASSERT_TRUE(store.WriteProfileInt("env", "FLAGS", 7));
    EXPECT_TRUE(fs::is_symlink(dir / "conf/velto.ini"));
    EXPECT_NE(std::string::npos, ReadBytes(dir / "shared/velto.ini").find("FLAGS=int:7"));
    // Unlike the copy above, the settings store forces 0600 even on a file that already existed.
    EXPECT_EQ(0600, ModeOf(dir / "shared/velto.ini"));
    // Neither a temporary file nor the writers' lock file may appear beside the real file.
    EXPECT_EQ(std::set<std::string>{"velto.ini"}, NamesIn(dir / "shared"));
}

// A clean-up running between a writer's creation of its temporary file and its lock takes that
// file; the writer then works under another name, and a clean-up during the write takes nothing.
TEST(SafeFile, ACleanUpNeverTakesALiveWritersTemporaryFile) {
    TempFolder dir;
    std::string path = dir / "case.CUS";
    WriteBytes(path, "old");
    int created = 0;
    // The hook runs after a temporary file is created and before it is locked. Only the first call
    // cleans up: file one is lost, file two survives, so created ends at 2.
    SetTempCreatedHookForTest([&](const std::string&) {
        if (++created == 1) RemoveStaleReplacementTemps(dir.Native());
    });
    int err = ReplaceNativeFile(path, [&](int fd) {
        // By now the temporary file is locked, so neither form of the call, with the folder or
        // with the target's path, may remove it.
        RemoveStaleReplacementTemps(dir.Native());
        RemoveStaleReplacementTemps(path);
        return WriteAllBytes(fd, "new", 3) ? 0 : errno;
    });
    // The hook is global and its lambda refers to locals of this test, so it must be cleared
    // before they go out of scope.
    SetTempCreatedHookForTest({});
    EXPECT_EQ(0, err);
    EXPECT_EQ(2, created);
    EXPECT_EQ("new", ReadBytes(path));
    EXPECT_EQ(std::set<std::string>{"case.CUS"}, Names(dir));
}

// A run's private folder goes with the run; one a killed run left goes at the next start, while the
// folder of a run still going, on the same machine, stays. A link of the folder's name is no folder.
TEST(PrivateFile, AKilledRunsFolderGoesAtTheNextStartAndARunningOnesStays) {
    // The process id keeps test runs going on at the same time from sweeping each other's folders.
    const std::string prefix = "velto-sweep" + std::to_string(getpid());
    auto folderOf = [](const std::string& file) { return fs::path(ToNativePath(file.c_str())).parent_path(); };
    ChildProcess killed("private", {{"VELTO_CHILD_PREFIX", prefix}});
    // Waiting for the answer makes sure the child has created its file before it is killed.
    const std::string killedFile = killed.Answer();
    ChildProcess running("private", {{"VELTO_CHILD_PREFIX", prefix}});
    const std::string runningFile = running.Answer();
    ASSERT_NE(killedFile.find("memo.txt"), std::string::npos) << killedFile;
    ASSERT_NE(runningFile.find("memo.txt"), std::string::npos) << runningFile;
    killed.Kill();
    // Without this the later check would prove nothing: the folder has to survive the kill for the
    // sweep to be what removes it.
    ASSERT_TRUE(fs::exists(ToNativePath(killedFile.c_str()))) << "a killed run leaves its folder";
    // The third case: the process doing the sweep has a private folder of its own, which must
    // stay.
    const CString mine = WritePrivateTempFile(prefix.c_str(), "memo.txt", "mine");
    ASSERT_FALSE(mine.IsEmpty());
    std::error_code ec;
    const fs::path elsewhere = fs::temp_directory_path() / (prefix + "-elsewhere");
    fs::create_directories(elsewhere);
    // If the sweep followed the link, this file would be deleted.
    std::fclose(std::fopen((elsewhere / "kept.txt").c_str(), "w"));
    const fs::path link = fs::temp_directory_path() / (prefix + "-LINK00");
    fs::create_directory_symlink(elsewhere, link);

    RemoveLeftPrivateFolders(prefix.c_str());
    EXPECT_FALSE(fs::exists(folderOf(killedFile))) << "the killed run's folder";
    EXPECT_TRUE(fs::exists(ToNativePath(runningFile.c_str()))) << "the running run's file";
    EXPECT_TRUE(fs::exists(ToNativePath(mine))) << "this run's file";
    EXPECT_TRUE(fs::exists(elsewhere / "kept.txt"));
    EXPECT_TRUE(fs::is_symlink(link));

    running.Finish();
    EXPECT_FALSE(fs::exists(folderOf(runningFile))) << "a run that ends takes its folder";
    // This process goes on after the test, so its folder is removed by an explicit call instead of
    // at exit.
    RemoveRunPrivateFolders();
    EXPECT_FALSE(fs::exists(folderOf(mine.GetString())));
    // Removes the link itself, not what it points to. The error_code forms keep the tidying from
    // throwing.
    fs::remove(link, ec);
    fs::remove_all(elsewhere, ec);
}
