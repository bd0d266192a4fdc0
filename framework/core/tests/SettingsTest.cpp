// The settings store: typed values survive a reload from disk exactly, an empty text is not a
// missing one, names ignore case, and the file is private and replaced whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/CodePage.h"
#include "core/Settings.h"
#include "testing/TempFolder.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The subfolder does not exist when a test starts, so the first write has to create it; tests
    // that plant a file by hand create it themselves.
    std::string Folder() const { return m_dir / "ZEF"; }
    TempFolder m_dir;
};

TEST_F(SettingsTest, ValuesSurviveAReloadExactly) {
    const CString japanese = CodePage::FromUtf8(u8"債務者 ①\\表");
    // 0xED40 has a Unicode form that converts back to another code; a lone lead byte has none.
    const CString noExactForm("\xED\x40\x81", 3);
    // Holds what could break a file of lines: the name separator, line ends, the escape character,
    // section brackets, comment marks, a control character and a trailing space.
    const CString awkward("a=b\nc\\d\r[x];#\x01 ");
    std::vector<BYTE> binary;
    // Every byte value from 0 to 255, so zero bytes and line ends are covered too.
    for (int i = 0; i < 256; ++i) binary.push_back((BYTE)i);
    {
        CSettingsStore s(Folder());
        EXPECT_TRUE(s.WriteProfileInt("env", "FLAGS", -123456));
        // The top bit is set, so the value goes in as a negative int; below it must come back as
        // the same 32 bits in a UINT.
        EXPECT_TRUE(s.WriteProfileInt("env", "EXTFLAGS", (int)0x80000001u));
        EXPECT_TRUE(s.WriteProfileString("env", "Name", japanese));
        EXPECT_TRUE(s.WriteProfileString("env", "Raw", noExactForm));
        EXPECT_TRUE(s.WriteProfileString("env", "Awkward", awkward));
        EXPECT_TRUE(s.WriteProfileString("env", "Empty", ""));
        EXPECT_TRUE(s.WriteProfileBinary("pos", "Columns", binary));
        EXPECT_TRUE(s.WriteProfileBinary("pos", "None", nullptr, 0));
    }
    // A second store, built after the first is gone, has only the file to read from.
    CSettingsStore s(Folder());
    EXPECT_EQ((UINT)-123456, s.GetProfileInt("env", "FLAGS", 0));
    EXPECT_EQ(0x80000001u, s.GetProfileInt("env", "EXTFLAGS", 0));
    EXPECT_EQ(japanese, s.GetProfileString("env", "Name"));
    EXPECT_EQ(noExactForm, s.GetProfileString("env", "Raw"));
    EXPECT_EQ(awkward, s.GetProfileString("env", "Awkward"));
    std::vector<BYTE> got;
    ASSERT_TRUE(s.GetProfileBinary("pos", "Columns", got));
    EXPECT_EQ(binary, got);
    // The vector still holds the 256 bytes from the call before, so finding it empty shows that an
    // empty value clears the output.
    ASSERT_TRUE(s.GetProfileBinary("pos", "None", got));
    EXPECT_TRUE(got.empty());
}

TEST_F(SettingsTest, EmptyIsNotMissingAndTypesDoNotMix) {
    CSettingsStore s(Folder());
    s.WriteProfileString("env", "Empty", "");
    s.WriteProfileInt("env", "Number", 7);
    EXPECT_EQ(CString(""), s.GetProfileString("env", "Empty", "default"));
    EXPECT_EQ(CString("default"), s.GetProfileString("env", "Missing", "default"));
    EXPECT_EQ(CString("default"), s.GetProfileString("nosection", "Empty", "default"));
    // With no default given, a missing text reads as an empty one; only HasEntry or a default of
    // one's own tells the two apart.
    EXPECT_EQ(CString(), s.GetProfileString("env", "Missing"));
    EXPECT_EQ(5u, s.GetProfileInt("env", "Missing", 5));
    EXPECT_EQ(5u, s.GetProfileInt("env", "Empty", 5)) << "a text is not a number";
    EXPECT_EQ(CString("d"), s.GetProfileString("env", "Number", "d"));
    std::vector<BYTE> b;
    // The mix is refused in each direction: text as number, number as text, and number as binary.
    EXPECT_FALSE(s.GetProfileBinary("env", "Number", b));
    EXPECT_TRUE(s.HasEntry("env", "Empty"));
    EXPECT_FALSE(s.HasEntry("env", "Missing"));
}

TEST_F(SettingsTest, NamesIgnoreCaseAndEntriesCanBeRemoved) {
    CSettingsStore s(Folder());
    s.WriteProfileInt("MAIN", "Left", 10);
    // The same entry as the line before in other letters: it replaces 10 with 20 and adds no
    // second entry.
    s.WriteProfileInt("main", "LEFT", 20);
    s.WriteProfileInt("MAIN", "Top", 30);
    EXPECT_EQ(20u, s.GetProfileInt("Main", "left", 0));
    // A null value removes one entry and leaves its neighbour Top alone.
    EXPECT_TRUE(s.WriteProfileString("MAIN", "Left", nullptr));
    EXPECT_FALSE(s.HasEntry("MAIN", "Left"));
    EXPECT_EQ(30u, s.GetProfileInt("MAIN", "Top", 0));
    // A null entry name removes the whole section.
    EXPECT_TRUE(s.WriteProfileString("MAIN", nullptr, nullptr));
    EXPECT_FALSE(s.HasEntry("MAIN", "Top"));
    // Read from disk again, to show that the removal was written and not only made in memory.
    CSettingsStore again(Folder());
    EXPECT_FALSE(again.HasEntry("MAIN", "Top"));
}

TEST_F(SettingsTest, FileIsPrivateReplacedWholeAndSharedWithOtherStores) {
    // Both stores are opened before any file exists, so neither can have the other's values from
    // its start.
    CSettingsStore a(Folder()), b(Folder());
    ASSERT_TRUE(a.WriteProfileInt("env", "A", 1));
    struct stat st;
    ASSERT_EQ(0, stat(a.GetFilePath().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // b was built before a wrote, so a read has to pick up changes made to the file by others.
    EXPECT_EQ(1u, b.GetProfileInt("env", "A", 0));
    ASSERT_TRUE(b.WriteProfileInt("env", "B", 2));
    ASSERT_TRUE(a.WriteProfileInt("env", "C", 3));  // must not drop what b wrote
    CSettingsStore c(Folder());
    EXPECT_EQ(2u, c.GetProfileInt("env", "B", 0));
    EXPECT_EQ(3u, c.GetProfileInt("env", "C", 0));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) {
        // The comparison adds 1 for each name other than the lock file, so only velto.ini itself
        // may be counted.
        files += e.path().filename() != "velto.ini.lock";  // the writers' lock stays
    }
    EXPECT_EQ(1u, files) << "no temporary files are left behind";
}

TEST_F(SettingsTest, DamagedLinesAreSkipped) {
    std::filesystem::create_directories(Folder());
    // One fault a line: trailing text after a number, three hex digits where bytes need pairs, no
    // type, an unknown type, an unknown escape. Orphan follows a section without a name and must
    // not fall into env. The last section ends its lines with CR LF.
    WriteBytes(Folder() + "/velto.ini",
               "[env]\nGood=int:5\nBadInt=int:5x\nBadHex=bin:abc\nNoType=7\nUnknown=float:1.5\n"
               "BadEscape=str:\\q\n[]\nOrphan=int:1\n[pos]\r\nCrLf=str:ok\r\n");
    CSettingsStore s(Folder());
    EXPECT_EQ(5u, s.GetProfileInt("env", "Good", 0));
    for (const char* name : {"BadInt", "BadHex", "NoType", "Unknown", "BadEscape", "Orphan"}) {
        EXPECT_FALSE(s.HasEntry("env", name)) << name;
    }
    // The carriage return belongs to the line end; kept, it would make the value "ok\r".
    EXPECT_EQ(CString("ok"), s.GetProfileString("pos", "CrLf"));
}

// A settings file that is there but cannot be read whole (far past any settings file of ours, a folder
// in its place) gives no values: what little was read is nobody's settings. No write replaces it with
// that: each write says the file was not written (the value lives on in memory), and the file stays
// byte for byte. Read whole again, it is written as ever.
TEST_F(SettingsTest, AFileNotReadWholeIsNeverWrittenOver) {
    std::filesystem::create_directories(Folder());
    const std::string path = Folder() + "/velto.ini";
    // Valid entries stand before and after a comment line of 16 MiB and 10 bytes. Good lies within
    // easy reach of a partial read, so its absence below shows that such a read is dropped
    // entirely.
    const std::string big = "[env]\nGood=int:5\n;" + std::string(16 * 1024 * 1024 + 10, 'x') + "\n[pos]\nTail=int:7\n";
    WriteBytes(path, big);
    {
        CSettingsStore s(Folder());
        EXPECT_TRUE(s.NotReadWhole());
        EXPECT_FALSE(s.HasEntry("env", "Good"));
        EXPECT_FALSE(s.WriteProfileInt("env", "New", 1));
        EXPECT_EQ(1u, s.GetProfileInt("env", "New", 0));
        // Removing an entry or a section is a write as well, and is refused in the same way.
        EXPECT_FALSE(s.WriteProfileString("env", "New", nullptr));
        EXPECT_FALSE(s.WriteProfileString("env", nullptr, nullptr));
    }
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(ReadBytes(path) == big);
    std::filesystem::remove(path);
    // Now a folder stands under the file's name, the other way in which reading fails.
    std::filesystem::create_directories(path);
    {
        CSettingsStore s(Folder());
        EXPECT_TRUE(s.NotReadWhole());
        EXPECT_FALSE(s.WriteProfileInt("env", "New", 1));
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    std::filesystem::remove(path);
    // The path is now free. A file that is missing counts as an empty store, not as one that was
    // not read whole, so writing works again.
    CSettingsStore s(Folder());
    EXPECT_FALSE(s.NotReadWhole());
    EXPECT_TRUE(s.WriteProfileInt("env", "New", 1));
    EXPECT_EQ(1u, CSettingsStore(Folder()).GetProfileInt("env", "New", 0));
}

TEST_F(SettingsTest, AnotherFileBesideVeltoIniKeepsItsOwnValues) {
    // The second argument picks the file name; without it the store uses velto.ini. Both files get
    // the same section and entry below, so any mixing would show.
    CSettingsStore own(Folder(), "download.ini");
    EXPECT_EQ(Folder() + "/download.ini", own.GetFilePath());
    EXPECT_TRUE(own.WriteProfileString("env", "WebServer", "https://example.test"));
    EXPECT_TRUE(CSettingsStore(Folder()).WriteProfileString("env", "WebServer", "http://other.test"));
    EXPECT_EQ(CString("https://example.test"), CSettingsStore(Folder(), "download.ini").GetProfileString("env", "WebServer"));
    EXPECT_EQ(CString("http://other.test"), CSettingsStore(Folder()).GetProfileString("env", "WebServer"));
}

TEST(SettingsDefaultTest, DefaultFolderFollowsXdgConfigHome) {
    // Copied into a string, because the pointer from getenv may no longer hold the old value after
    // setenv.
    std::string old = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ("/somewhere/config/ZEF", CSettingsStore::DefaultFolder());
    unsetenv("XDG_CONFIG_HOME");
    // The fallback is built from HOME, so it can be checked only where HOME is set.
    if (getenv("HOME")) {
        EXPECT_EQ(std::string(getenv("HOME")) + "/.config/ZEF", CSettingsStore::DefaultFolder());
    }
    if (!old.empty()) setenv("XDG_CONFIG_HOME", old.c_str(), 1);
}

TEST(SettingsDefaultTest, InstanceCanBePointedAtAFolder) {
    TempFolder dir;
    CSettingsStore& s = CSettingsStore::Instance();
    // The instance is shared by the whole process; its path is kept so that the folder can be put
    // back at the end.
    std::string before = s.GetFilePath();
    s.SetFolder(dir / "ZEF");
    EXPECT_TRUE(s.WriteProfileString("env", "DataFolder", "C:\\DATA"));
    EXPECT_EQ(dir / "ZEF/velto.ini", s.GetFilePath());
    EXPECT_EQ(CString("C:\\DATA"), CSettingsStore(dir / "ZEF").GetProfileString("env", "DataFolder"));
    // SetFolder takes a folder, so the file name is cut off the saved path at its last slash.
    s.SetFolder(before.substr(0, before.rfind('/')));
}

}  // namespace

// Two processes writing the store at once lose no update; a killed writer's temporary file goes
// at the next write, a live writer's stays.
TEST(SettingsStoreProcesses, ConcurrentWritersLoseNothingAndStaleTempsGo) {
    TempFolder dir;
    const int kKeys = 100;
    // Forks before either store is built, so each process opens its own and they share only the
    // file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CSettingsStore child(dir.Native());
        bool ok = true;
        // The &= does not stop at a failure: the remaining keys are still written, and the exit
        // code reports the result.
        for (int i = 0; i < kKeys; ++i) ok &= child.WriteProfileInt("child", ("k" + std::to_string(i)).c_str(), i);
        // Leaves without running the destructors copied from the parent, dir's among them, or the
        // rest of the test program.
        _exit(ok ? 0 : 1);
    }
    CSettingsStore store(dir.Native());
    // Both processes rewrite the same file under different sections. A writer that saved an older
    // copy of it would drop the other's latest keys.
    for (int i = 0; i < kKeys; ++i) EXPECT_TRUE(store.WriteProfileInt("parent", ("k" + std::to_string(i)).c_str(), i));
    int status = 0;
    // The child must have finished before the file is read, or keys not yet written would count as
    // lost.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CSettingsStore reader(dir.Native());
    // Counts wrong values as well as missing ones: the default of -1 becomes the largest UINT,
    // which no key from 0 to 99 holds.
    int lost = 0;
    for (const char* section : {"parent", "child"})
        for (int i = 0; i < kKeys; ++i)
            lost += reader.GetProfileInt(section, ("k" + std::to_string(i)).c_str(), -1) != (UINT)i;
    EXPECT_EQ(0, lost);

    // Both names have the form of a replacement's temporary file for velto.ini; only the lock
    // taken below tells them apart.
    std::string stale = dir / ".velto.ini.abc123.tmp", live = dir / ".velto.ini.xyz789.tmp";
    WriteBytes(stale, "half");
    WriteBytes(live, "busy");
    int fd = open(live.c_str(), O_RDWR);
    // Zeroed because a length of 0 locks to the end of the file, and the open-file-description
    // lock below requires l_pid to be 0.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // This kind of lock belongs to the open file, not to the process, so the store meets it as a
    // conflict although it runs in the same process. A classic F_SETLK lock would not conflict
    // here.
    ASSERT_EQ(0, fcntl(fd, F_OFD_SETLK, &fl));
    // The write itself sets off the clean-up: the unlocked file goes and the locked one stays.
    EXPECT_TRUE(store.WriteProfileInt("env", "FLAGS", 1));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(live));
    // Closing the descriptor also releases the lock, so it must stay open until the checks are
    // done.
    close(fd);
}
