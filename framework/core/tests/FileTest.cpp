// Files: sharing between opens in this process and in another one, open errors and modes, text
// files, lengths, status, copies, deletes and moves, and the descriptions of file errors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "ChildProcess.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/FileTime.h"
#include "testing/TempFolder.h"

namespace {

const UINT R = CFile::modeRead, W = CFile::modeWrite, RW = CFile::modeReadWrite;
const UINT DenyNone = CFile::shareDenyNone, DenyWrite = CFile::shareDenyWrite, DenyRead = CFile::shareDenyRead,
           Excl = CFile::shareExclusive;

// One pair of opens: second is tried while first is still open, and allowed tells whether it may
// succeed. The flags join an access mode with a share mode.
struct ShareCase {
    const char* what;
    UINT first;
    UINT second;
    bool allowed;
};

// A pair is allowed when neither side's share mode denies the access of the other, so the check
// runs both ways. A deny-write writer admits a deny-none reader, but a deny-write reader that
// comes second is refused, because its own denial meets the writer that is already there.
const ShareCase kShareCases[] = {
    {"deny-write writer lets a deny-none reader in", W | DenyWrite, R | DenyNone, true},
    {"deny-write writer keeps a second deny-write writer out", W | DenyWrite, W | DenyWrite, false},
    {"deny-write writer keeps a deny-none writer out", W | DenyWrite, RW | DenyNone, false},
    {"exclusive keeps a reader out", RW | Excl, R | DenyNone, false},
    {"an open reader keeps an exclusive opener out", R | DenyNone, RW | Excl, false},
    {"two deny-write readers", R | DenyWrite, R | DenyWrite, true},
    {"deny-write reader keeps a writer out", R | DenyWrite, W | DenyNone, false},
    {"an open writer keeps a deny-write reader out", W | DenyNone, R | DenyWrite, false},
    {"deny-none reader and writer", R | DenyNone, W | DenyNone, true},
    {"deny-read keeps a reader out", R | DenyRead, R | DenyNone, false},
    {"deny-read lets a writer in", W | DenyRead, W | DenyNone, true},
    {"compatibility mode is exclusive", R, R | DenyNone, false},
};

// Gives the text that the "open" role of the child prints, so its wording must stay in step with
// RunChildRole.
std::string Expected(bool allowed) {
    return allowed ? "ok" : "fail " + std::to_string(CFileException::sharingViolation);
}

class FileTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so each starts with a 7-byte file; several tests count
    // on that length.
    void SetUp() override {
        m_file = m_dir / "case.CUS";
        WriteBytes(m_file, "content");
    }
    // Outlives the local variables of a test body, so files opened there are closed before the
    // folder object is destroyed.
    TempFolder m_dir;
    std::string m_file;
};

// Needs its own test beside the one with two processes: POSIX record locks, for example, do not
// conflict within one process, so a scheme resting on them alone would pass there and fail here.
TEST_F(FileTest, SharingWithinOneProcess) {
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(c.what);
        CFile first, second;
        ASSERT_TRUE(first.Open(m_file.c_str(), c.first));
        CFileException ex;
        // The cast turns the BOOL result into a bool, so that it compares with allowed as true or
        // false.
        EXPECT_EQ(c.allowed, (bool)second.Open(m_file.c_str(), c.second, &ex));
        if (!c.allowed) {
            EXPECT_EQ(CFileException::sharingViolation, ex.m_cause);
            EXPECT_EQ(CString(m_file.c_str()), ex.m_strFileName);
        }
        // In the refused cases second was never opened, so Close must also accept a file that is
        // not open.
        second.Close();
        first.Close();
        EXPECT_TRUE(second.Open(m_file.c_str(), c.second)) << "the lock must end with the first open";
    }
}

TEST_F(FileTest, SharingBetweenProcesses) {
    for (const ShareCase& c : kShareCases) {
        SCOPED_TRACE(c.what);
        {
            // The other process holds the file; this one asks.
            ChildProcess holder("open", {{"VELTO_CHILD_PATH", m_file}, {"VELTO_CHILD_FLAGS", std::to_string(c.first)}});
            // Answer blocks until the child has tried its open. Without this wait the open below
            // could run before the file is held.
            ASSERT_EQ("ok", holder.Answer());
            CFile second;
            CFileException ex;
            EXPECT_EQ(c.allowed, (bool)second.Open(m_file.c_str(), c.second, &ex));
            if (!c.allowed) {
                EXPECT_EQ(CFileException::sharingViolation, ex.m_cause);
            }
            second.Close();
            // Returns after the child has been reaped, so its lock is gone by the next open.
            holder.Finish();
            // second stays open until the end of this block. The block has to end before first is
            // opened below, or the two would meet as a pair that the table does not describe.
            EXPECT_TRUE(second.Open(m_file.c_str(), c.second)) << "the lock must end with the other process";
        }
        // This process holds the file; the other one asks.
        CFile first;
        ASSERT_TRUE(first.Open(m_file.c_str(), c.first));
        // The child opens, answers and ends within this call, while first is still held here.
        EXPECT_EQ(Expected(c.allowed), OpenInOtherProcess(m_file, c.second));
    }
}

TEST_F(FileTest, RefusedCreateLeavesHeldFileIntact) {
    ChildProcess holder("open", {{"VELTO_CHILD_PATH", m_file}, {"VELTO_CHILD_FLAGS", std::to_string(W | DenyWrite)}});
    ASSERT_EQ("ok", holder.Answer());
    CFile f;
    CFileException ex;
    // modeCreate would empty the file, so the sharing check has to come before the truncation;
    // otherwise a refused open would still destroy what the holder wrote.
    EXPECT_FALSE(f.Open(m_file.c_str(), CFile::modeCreate | W | DenyWrite, &ex));
    EXPECT_EQ(CFileException::sharingViolation, ex.m_cause);
    EXPECT_EQ("content", ReadBytes(m_file));
}

TEST_F(FileTest, LockEndsWhenHolderDies) {
    ChildProcess holder("open", {{"VELTO_CHILD_PATH", m_file}, {"VELTO_CHILD_FLAGS", std::to_string(RW | Excl)}});
    ASSERT_EQ("ok", holder.Answer());
    CFile f;
    EXPECT_FALSE(f.Open(m_file.c_str(), R | DenyNone));
    // SIGKILL gives the child no chance to clean up, so the lock must be of a kind that the system
    // drops with the process. Kill also waits for the end, so the open below does not race with
    // it.
    holder.Kill();
    EXPECT_TRUE(f.Open(m_file.c_str(), R | DenyNone));
}

TEST_F(FileTest, OpenErrorsNameTheirCause) {
    std::filesystem::create_directory(m_dir / "folder");
    // A missing last part of the path gives fileNotFound, while a missing folder before it, or a
    // file used as a folder, gives badPath, even with modeCreate. For "FOLDER/missing.CUS" the
    // folder is found despite its case, so just the last part is missing.
    struct Case {
        std::string path;
        UINT flags;
        int cause;
    } cases[] = {
        {m_dir / "missing.CUS", R, CFileException::fileNotFound},
        {m_dir / "nofolder/x.CUS", R, CFileException::badPath},
        {m_dir / "nofolder/x.CUS", W | CFile::modeCreate, CFileException::badPath},
        {m_dir / "folder", R, CFileException::accessDenied},
        {"", R, CFileException::badPath},
        // Names looked up without regard to case when the path as written is not there.
        {m_dir / "FOLDER/missing.CUS", R, CFileException::fileNotFound},
        {m_file + "/x.CUS", R, CFileException::badPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CFile f;
        CFileException ex;
        EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &ex));
        EXPECT_EQ(c.cause, ex.m_cause);
        // The exception carries the path as the caller wrote it, not a form found by the lookup.
        EXPECT_EQ(CString(c.path.c_str()), ex.m_strFileName);
        EXPECT_FALSE(f.IsOpen());
    }
    // The constructor has no result to return, so it reports the same failure by throwing.
    try {
        CFile f((m_dir / "missing.CUS").c_str(), R);
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
    }
}

TEST_F(FileTest, CreateTruncatesUnlessNoTruncate) {
    {
        // With modeNoTruncate an existing file keeps its 7 bytes. The braces close f before the
        // bytes are read back and before the file is opened again.
        CFile f(m_file.c_str(), W | DenyWrite | CFile::modeCreate | CFile::modeNoTruncate);
        EXPECT_EQ(7u, f.GetLength());
    }
    EXPECT_EQ("content", ReadBytes(m_file));
    std::string fresh = m_dir / "new.CUS";
    {
        // The same flags still create a file that is not there yet.
        CFile f(fresh.c_str(), W | DenyWrite | CFile::modeCreate | CFile::modeNoTruncate);
        f.Write("ab", 2);
    }
    EXPECT_EQ("ab", ReadBytes(fresh));
    {
        // Without modeNoTruncate the file is emptied by the open itself, before any write.
        CFile f(m_file.c_str(), W | CFile::modeCreate);
        EXPECT_EQ(0u, f.GetLength());
    }
    EXPECT_EQ("", ReadBytes(m_file));
}

TEST_F(FileTest, AccessModeIsEnforced) {
    // Both files are opened with deny-none so that they can be open together; the refusals below
    // then come from the access mode, not from sharing.
    CFile reader(m_file.c_str(), R | DenyNone);
    EXPECT_THROW(reader.Write("x", 1), CFileException);
    EXPECT_THROW(reader.SetLength(0), CFileException);
    CFile writer(m_file.c_str(), W | DenyNone);
    char buf[4];
    try {
        writer.Read(buf, sizeof(buf));
        FAIL() << "read on a write-only file";
    } catch (const CFileException& e) {
        EXPECT_EQ(CFileException::accessDenied, e.m_cause);
    }
    // The refused Write and SetLength must have left the bytes alone.
    EXPECT_EQ("content", ReadBytes(m_file));
}

TEST_F(FileTest, ReadWriteSeekAndSetLength) {
    CFile f(m_file.c_str(), RW | Excl);
    EXPECT_EQ(7u, f.SeekToEnd());
    // The content goes from "content" to "content!", then to "cont" by the cut to 4, and to "cont"
    // with two zero bytes by the extension to 6.
    f.Write("!", 1);
    f.SetLength(4);
    EXPECT_EQ(4u, f.GetLength());
    f.SetLength(6);
    f.SeekToBegin();
    char buf[16] = {};
    // Asking for 16 bytes with 6 left gives a short count, not an error; at the end of the file
    // the count is 0.
    EXPECT_EQ(6u, f.Read(buf, sizeof(buf)));
    // Compares by length, because a string comparison would stop at the first zero byte.
    EXPECT_EQ(0, std::memcmp("cont\0\0", buf, 6));
    EXPECT_EQ(0u, f.Read(buf, sizeof(buf)));
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
    f.Flush();
    f.Close();
    EXPECT_FALSE(f.IsOpen());
    EXPECT_THROW(f.Read(buf, 1), CFileException);
}

TEST_F(FileTest, StatusGivesWholeSecondsAndKinds) {
    // The second entry is the modification time. Its fraction of 0.7 s must be dropped, not
    // rounded up to 1700000001.
    struct timespec times[2] = {{1700000000, 0}, {1700000000, 700000000}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, m_file.c_str(), times, 0));
    CFileStatus byName, byFile;
    ASSERT_TRUE(CFile::GetStatus(m_file.c_str(), byName));
    EXPECT_EQ(1700000000, byName.m_mtime.GetTime());
    EXPECT_EQ(7u, byName.m_size);
    // Bit 0x10 marks a folder: clear here, set for the folder below.
    EXPECT_EQ(0, byName.m_attribute & 0x10);
    CFile f(m_file.c_str(), R | DenyNone);
    ASSERT_TRUE(f.GetStatus(byFile));
    EXPECT_EQ(1700000000, byFile.m_mtime.GetTime());
    // The status by name and the status of an open file must agree on the full name.
    EXPECT_EQ(byName.m_szFullName, byFile.m_szFullName);

    CFileStatus dir;
    ASSERT_TRUE(CFile::GetStatus(m_dir.Native().c_str(), dir));
    EXPECT_EQ(0x10, dir.m_attribute & 0x10);
    EXPECT_FALSE(CFile::GetStatus((m_dir / "missing").c_str(), dir));
    EXPECT_EQ(CString("case.CUS"), f.GetFileName());
}

// The modified time alone is the status's, however the stored path spells the file; none for a
// file that is not there.
TEST_F(FileTest, ModifiedTimeIsTheStatusTimeByAnySpellingOfThePath) {
    // The access time differs from the modification time by 123 s, so returning the wrong one
    // would show. The fraction of 0.4 s is dropped.
    struct timespec times[2] = {{1700000000, 0}, {1700000123, 400000000}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, m_file.c_str(), times, 0));
    std::string backslashes = m_file;
    std::replace(backslashes.begin(), backslashes.end(), '/', '\\');
    const struct {
        const char* what;
        std::string path;
        bool found;
    } cases[] = {
        {"as it is", m_file, true},
        {"with backslashes", backslashes, true},
        {"in other case", (m_dir / "CASE.cus"), true},
        {"missing", (m_dir / "missing.CUS"), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        // Starts at a value that none of the cases expects, so a call that reports success without
        // setting it is noticed.
        __time64_t moment = -1;
        EXPECT_EQ(c.found, GetFileModifiedTime(c.path.c_str(), moment)) << c.what;
        CFileStatus status;
        EXPECT_EQ(c.found, CFile::GetStatus(c.path.c_str(), status) != FALSE) << c.what;
        if (c.found) {
            EXPECT_EQ(1700000123, moment) << c.what;
            EXPECT_EQ(status.m_mtime.GetTime(), moment) << c.what;
        }
    }
}

// ---- text files ----

std::vector<std::string> ReadLines(const std::string& path, UINT flags = 0) {
    // Further flags are added to a shared read, so a caller can pass typeBinary to turn the text
    // handling off. The result holds the lines without their ends, and an empty file gives an
    // empty vector.
    CStdioFile f(path.c_str(), R | DenyNone | flags);
    std::vector<std::string> lines;
    CString line;
    while (f.ReadString(line)) lines.push_back(line.str());
    return lines;
}

TEST_F(FileTest, ReadStringStripsLineEnds) {
    // With 4095 letters the CR is byte 4096 and the LF the first byte of the next block, so the
    // pair has to be recognised across two reads.
    const std::string longLine(4095, 'a');  // its CR is the last byte of the first read-ahead
    // A CR without an LF is data, and a last line without a line end still counts as a line. The
    // byte 1A ends the text, so "y" is the last line and "z" is not seen.
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"", {}},
        {"a\rb\r\n", {"a\rb"}},
        {"x\r\ny\x1Az\r\n", {"x", "y"}},
        {longLine + "\r\nb", {longLine, "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        WriteBytes(m_file, c.bytes);
        EXPECT_EQ(c.lines, ReadLines(m_file));
    }
    // Binary mode keeps the end-of-file mark as data.
    WriteBytes(m_file, "y\x1Az\n");
    // Here 1A sits in the middle of a single line, whose line end is still removed.
    EXPECT_EQ(std::vector<std::string>{"y\x1Az"}, ReadLines(m_file, CFile::typeBinary));
}

TEST_F(FileTest, WriteStringWritesCrLf) {
    {
        CStdioFile f(m_file.c_str(), W | DenyWrite | CFile::modeCreate);
        // Each "\n" becomes CR LF, so 8 characters make 10 bytes. The next call adds no line end
        // of its own, and typeBinary below turns the change off.
        f.WriteString("one\ntwo\n");
        f.WriteString("three");
    }
    EXPECT_EQ("one\r\ntwo\r\nthree", ReadBytes(m_file));
    {
        CStdioFile f(m_file.c_str(), W | DenyWrite | CFile::modeCreate | CFile::typeBinary);
        f.WriteString("one\n");
    }
    EXPECT_EQ("one\n", ReadBytes(m_file));
}

TEST_F(FileTest, TextPositionFollowsWhatWasRead) {
    // "ab" starts at offset 0, "cd" at 4 and "ef" at 8; the offsets below follow from this.
    WriteBytes(m_file, "ab\r\ncd\r\nef");
    CStdioFile f(m_file.c_str(), RW | Excl);
    CString line;
    ASSERT_TRUE(f.ReadString(line));
    // The position counts the bytes on disk, two letters and both bytes of the line end, not what
    // was read ahead.
    EXPECT_EQ(4u, f.GetPosition());
    char buf[8];
    ASSERT_NE(nullptr, f.ReadString(buf, sizeof(buf)));
    // The buffer form keeps the line end as a single "\n", unlike the CString form, which removes
    // it.
    EXPECT_STREQ("cd\n", buf);
    // Reading stopped at offset 8, so "XY" replaces "ef" and the file still has three lines.
    f.WriteString("XY");  // lands where reading stopped, not after the read-ahead
    f.SeekToBegin();
    std::vector<std::string> lines;
    while (f.ReadString(line)) lines.push_back(line.str());
    EXPECT_EQ((std::vector<std::string>{"ab", "cd", "XY"}), lines);
    EXPECT_EQ(nullptr, f.ReadString(buf, sizeof(buf)));
}

TEST(MemFileTest, GrowsSeeksAndRefusesNegativeSeek) {
    CMemFile f;
    f.Write("abc", 3);
    // Seeking past the end is allowed; the write at 5 then fills bytes 3 and 4 with zeros and
    // makes the size 6.
    f.Seek(5, CFile::begin);
    f.Write("z", 1);
    EXPECT_EQ(6u, f.GetLength());
    EXPECT_EQ(std::vector<BYTE>({'a', 'b', 'c', 0, 0, 'z'}), f.Data());
    // Two back from the end of 6 is position 4, which leaves one zero byte and the "z" to read.
    f.Seek(-2, CFile::end);
    char buf[8];
    EXPECT_EQ(2u, f.Read(buf, sizeof(buf)));
    EXPECT_EQ(0u, f.Read(buf, sizeof(buf)));
    // 6 - 7 = -1 lies before the start of the file.
    EXPECT_THROW(f.Seek(-7, CFile::end), CFileException);
    CMemFile in("xy", 2);
    EXPECT_EQ(2u, in.Read(buf, 8));
}

// ---- copies, deletes, moves ----

TEST_F(FileTest, CopyKeepsTimeAndWorksFromALockedSource) {
    struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, m_file.c_str(), times, 0));
    std::string bak = m_dir / "case.BAK";
    // Longer than the new content, so a copy that did not cut the target would leave a tail
    // behind.
    WriteBytes(bak, "older backup that is longer");
    // Deny-write still admits readers, so CopyFile can read the source while this open holds it.
    CFile lock(m_file.c_str(), W | DenyWrite);  // the debtor lock, then the backup copy
    ASSERT_TRUE(CopyFile(m_file.c_str(), bak.c_str(), FALSE));
    EXPECT_EQ("content", ReadBytes(bak));
    CFileStatus st;
    ASSERT_TRUE(CFile::GetStatus(bak.c_str(), st));
    // The copy takes the modification time of its source, not the time of copying.
    EXPECT_EQ(1600000000, st.m_mtime.GetTime());

    // TRUE forbids replacing an existing target. errno is checked straight after, before another
    // call can change it.
    EXPECT_FALSE(CopyFile(m_file.c_str(), bak.c_str(), TRUE));
    EXPECT_EQ(EEXIST, errno);
    EXPECT_FALSE(CopyFile((m_dir / "missing").c_str(), (m_dir / "other").c_str(), FALSE));
    // The exact set of names shows that the failed copy left neither a target nor a work file.
    EXPECT_EQ((std::set<std::string>{"case.BAK", "case.CUS"}), NamesIn(m_dir.Native()));
}

TEST_F(FileTest, HeldFilesAreNotReplacedDeletedOrMoved) {
    std::string target = m_dir / "target.LST";
    WriteBytes(target, "held");
    {
        // Even a reader that denies nothing is enough to block replacing, deleting and moving the
        // file. The braces end its hold before the same operations are tried again.
        CFile reader(target.c_str(), R | DenyNone);
        EXPECT_FALSE(CopyFile(m_file.c_str(), target.c_str(), FALSE));
        EXPECT_FALSE(DeleteFile(target.c_str()));
        EXPECT_FALSE(MoveFile(target.c_str(), (m_dir / "moved").c_str()));
        EXPECT_THROW(CFile::Remove(target.c_str()), CFileException);
    }
    EXPECT_EQ("held", ReadBytes(target));
    // The refused copy must not leave a work file in the folder either.
    EXPECT_EQ((std::set<std::string>{"case.CUS", "target.LST"}), NamesIn(m_dir.Native()));
    EXPECT_TRUE(CopyFile(m_file.c_str(), target.c_str(), FALSE));
    EXPECT_EQ("content", ReadBytes(target));
    EXPECT_TRUE(DeleteFile(target.c_str()));
    EXPECT_FALSE(PathExists(target.c_str()));
}

TEST_F(FileTest, MoveNeverReplacesAndMayChangeCase) {
    std::string other = m_dir / "other.CUS";
    WriteBytes(other, "other");
    EXPECT_FALSE(MoveFile(m_file.c_str(), other.c_str()));
    EXPECT_EQ("other", ReadBytes(other));
    // The names differ in case alone, so a lookup that ignores case finds the file itself as the
    // target; that must not count as a name already taken.
    EXPECT_TRUE(MoveFile(m_file.c_str(), (m_dir / "Case.cus").c_str()));
    EXPECT_EQ((std::set<std::string>{"Case.cus", "other.CUS"}), NamesIn(m_dir.Native()));
    // Rename reports failure by throwing, where MoveFile returns FALSE.
    EXPECT_NO_THROW(CFile::Rename((m_dir / "Case.cus").c_str(), (m_dir / "renamed").c_str()));
    EXPECT_EQ("content", ReadBytes(m_dir / "renamed"));
}

TEST_F(FileTest, FoldersAndExistence) {
    std::string sub = m_dir / "SUB";
    EXPECT_FALSE(IsDirectory(sub.c_str()));
    EXPECT_TRUE(CreateDirectory(sub.c_str()));
    // Creating a folder that exists is a failure, so a caller that just needs the folder has to
    // test with IsDirectory.
    EXPECT_FALSE(CreateDirectory(sub.c_str()));
    EXPECT_TRUE(IsDirectory(sub.c_str()));
    EXPECT_TRUE(PathExists(m_file.c_str()));
    EXPECT_FALSE(IsDirectory(m_file.c_str()));
    // DeleteFile removes files and refuses folders, even empty ones.
    EXPECT_FALSE(DeleteFile(sub.c_str()));
}

// ---- error descriptions ----

TEST(FileExceptionTest, DescribesCauseAndFile) {
    struct Case {
        int cause;
        const char* name;
        const char8_t* text;
    } cases[] = {
        // A stored path joined to the program's folder is shown as one path of this machine.
        {CFileException::sharingViolation, "/srv/office/DATA\\USER.LST",
         u8"ファイル /srv/office/DATA/USER.LST は他のアプリケーションが使用中です。"},
        {CFileException::fileNotFound, "x.LST", u8"ファイル x.LST が見つかりません。"},
        {CFileException::diskFull, nullptr, u8"ファイルを書き込めません。ディスクがいっぱいです。"},
        {CFileException::none, "x", u8"エラーはありません。"},
    };
    for (const Case& c : cases) {
        // Messages are in code page 932, so the expected UTF-8 text is converted first. A null
        // name, as in the diskFull case, gives a sentence that names no file.
        EXPECT_EQ(CodePage::FromUtf8(c.text), CFileException(c.cause, -1, c.name).GetErrorMessage());
    }
    EXPECT_EQ(CodePage::FromUtf8(u8"ファイル a.CUS が途中で終わっています。"),
              CArchiveException(CArchiveException::endOfFile, "a.CUS").GetErrorMessage());
    EXPECT_EQ(CodePage::FromUtf8(u8"ファイル /srv/office/bin/DATA/9999.CUS が途中で終わっています。"),
              CArchiveException(CArchiveException::endOfFile, "/srv/office/bin/DATA\\9999.CUS").GetErrorMessage());
    // The "C:" of a stored path gives way to the home folder, and the backslashes become slashes,
    // so the message shows a path that exists on this machine.
    EXPECT_EQ(CodePage::FromUtf8(u8"ファイル ") + GetHomeFolder() + CodePage::FromUtf8(u8"/DATA/1A.CUS が見つかりません。"),
              CFileException(CFileException::fileNotFound, -1, "C:\\DATA\\1A.CUS").GetErrorMessage());
}

TEST(FileExceptionTest, BufferFormCutsAtWholeCharacters) {
    CFileException e(CFileException::fileNotFound, -1, "x");
    CString full = e.GetErrorMessage();
    // One of the 6 bytes is for the terminator, which leaves 5. Two double-byte characters take 4,
    // and a cut at 5 would split the third.
    char buf[6];
    ASSERT_TRUE(e.GetErrorMessage(buf, sizeof(buf)));
    EXPECT_EQ(full.Left(4), CString(buf));  // two double-byte characters; a third would not fit
    char big[256];
    ASSERT_TRUE(e.GetErrorMessage(big, sizeof(big)));
    EXPECT_EQ(full, CString(big));
    // A size of 0 has no room even for the terminator, so the call must fail without writing.
    EXPECT_FALSE(e.GetErrorMessage(big, 0));
}

TEST(FileExceptionTest, OsErrorsMapToCauses) {
    const std::pair<int, int> cases[] = {
        {ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
        {ENOSPC, CFileException::diskFull},     {EMFILE, CFileException::tooManyOpenFiles},
        {EIO, CFileException::hardIO},          {ENOTDIR, CFileException::badPath},
        {EINVAL, CFileException::genericException},
    };
    // EINVAL has no cause of its own and stands for the codes that fall back to genericException.
    for (const auto& [err, cause] : cases) EXPECT_EQ(cause, CFileException::OsErrorToCause(err)) << err;
    try {
        CFileException::ThrowOsError(ENOENT, "f");
    } catch (const CFileException& e) {
        EXPECT_EQ(CFileException::fileNotFound, e.m_cause);
        // The original error number is kept beside the cause, since several numbers may map to the
        // same cause.
        EXPECT_EQ(ENOENT, e.m_lOsError);
        EXPECT_EQ(CString("f"), e.m_strFileName);
    }
}

}  // namespace

// Two processes opening one file for writing at the same moment: exactly one wins, every round.
TEST_F(FileTest, RacingOpenersNeverBothBackOff) {
    // neither counts rounds in which both openers gave up, both counts rounds in which the two got
    // in; either one breaks the rule of a single winner.
    int neither = 0, both = 0;
    for (int round = 0; round < 20; ++round) {
        // go starts the child's attempt, result brings its outcome back, and release tells it that
        // it may let go of the file.
        int go[2], result[2], release[2];
        ASSERT_EQ(0, pipe(go));
        ASSERT_EQ(0, pipe(result));
        ASSERT_EQ(0, pipe(release));
        // The fork comes before either Open, so each process makes its own. A descriptor inherited
        // over the fork would refer to the same open file and could not compete with itself.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            char b;
            // Waits for the parent's byte, which brings the two attempts close together in time.
            if (read(go[0], &b, 1) != 1) _exit(2);
            CFile f;
            b = f.Open(m_file.c_str(), W | DenyWrite) ? '1' : '0';
            // The child keeps f open until release is read. If it ended at once, the parent could
            // open the file afterwards and the round would wrongly count as won by both.
            if (write(result[1], &b, 1) != 1 || read(release[0], &b, 1) != 1) _exit(3);
            // _exit skips the destructors of the forked copies, among them that of m_dir, whose
            // folder the parent still uses.
            _exit(0);
        }
        char b = 'g';
        ASSERT_EQ(1, write(go[1], &b, 1));
        CFile f;
        bool mine = f.Open(m_file.c_str(), W | DenyWrite);
        // The parent keeps its own f open until the child's result has arrived, for the same
        // reason that the child waits for release.
        ASSERT_EQ(1, read(result[0], &b, 1));
        bool theirs = b == '1';
        ASSERT_EQ(1, write(release[1], &b, 1));
        // Runs whether or not the open succeeded, so it must also accept a file that is not open.
        f.Abort();
        // Reaping the child before the next round makes sure that its hold on the file has ended.
        waitpid(pid, nullptr, 0);
        // Each round opens six descriptors, so without this the 20 rounds would leave 120 of them
        // open.
        for (int fd : {go[0], go[1], result[0], result[1], release[0], release[1]}) close(fd);
        neither += !mine && !theirs;
        both += mine && theirs;
    }
    EXPECT_EQ(0, neither);
    EXPECT_EQ(0, both);
}

// A pipe, a device or a folder named like a data file is refused at once, never waited on.
TEST_F(FileTest, OnlyRegularFilesOpen) {
    std::string fifo = m_dir / "fifo.CUS";
    // A blocking open of a FIFO waits for its other end, which nobody opens here, so a mistake
    // would make the test hang rather than fail.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    for (const std::string& path : {fifo, std::string("/dev/null"), m_dir.Native()}) {
        SCOPED_TRACE(path);
        // Reading and writing are both tried, because the system treats them differently on a FIFO
        // or a folder, while the cause must be the same.
        for (UINT mode : {R | DenyNone, W | DenyWrite}) {
            CFile f;
            CFileException e;
            EXPECT_FALSE(f.Open(path.c_str(), mode, &e));
            EXPECT_EQ(CFileException::accessDenied, e.m_cause);
        }
    }
    CFileException e;
    CFile f;
    EXPECT_FALSE(f.Open(fifo.c_str(), R | DenyNone, &e));
    // Find gives the index of the match, or -1 when there is none, so 0 also counts as found. The
    // message must say that this is not a regular file, although the cause is just accessDenied.
    EXPECT_GE(e.GetErrorMessage().Find(CodePage::FromUtf8("通常のファイルではない")), 0);
}
