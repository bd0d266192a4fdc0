// Debtor files under faults: a full disk on every save path, a saving process killed at random
// moments, a reader racing a saving process. Afterwards the file always reads as a whole case,
// the old one or the new one.
#include <gtest/gtest.h>
#include <errno.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/CustLock.h"
#include "model/tests/CustTestUtil.h"
#include "testing/TornWrite.h"

using namespace custtest;

namespace {

// A case of some hundreds of kilobytes whose first and last stored fields carry one version mark,
// so that a mix of two saves shows as a mismatch.
void MakeVersion(CCust& c, int version, int lines) {
    c.Comment.Format("版%d", version);
    CTrade* t = c.CreditList[0]->loans[0];
    while (t->lines.GetSize() < lines) {
        CTorihiki* l = new CTorihiki;
        l->date = CTime(2010, 1, 1, 12, 0, 0);
        t->lines.Add(l);
    }
    for (INT_PTR i = 0; i < t->lines.GetSize(); ++i) t->lines[i]->amount = version * 1000 + 1;
    c.sendToAddress.Format("版%d", version);
}

// The version a file holds, -1 when it cannot be read, -2 when its parts disagree.
int VersionOf(const CString& path) {
    CCust c;
    c.filePath = path;
    if (c.ReloadIfNewer(true) != 1) return -1;
    int first = -1, last = -1;
    std::sscanf(c.Comment.Mid(2).GetString(), "%d", &first);
    std::sscanf(c.sendToAddress.Mid(2).GetString(), "%d", &last);
    CTrade* t = c.CreditList[0]->loans[0];
    for (INT_PTR i = 0; i < t->lines.GetSize(); ++i)
        if (t->lines[i]->amount != first * 1000 + 1) return -2;
    return first == last ? first : -2;
}

class CustFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&app);
        CCust c;
        FillCase(c);
        c.filePath = dir.Path("5E1A2B3C.CUS");
        MakeVersion(c, 1, kLines);
        EXPECT_TRUE(c.SaveToFile());
        path = c.filePath;
        auto* entry = new CCust;
        EXPECT_TRUE(entry->LoadHeader(path));
        app.custList->Add(entry);
    }
    void TearDown() override {
        SetFileFaultForTest({});
        lock.file.Abort();
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        SetAppServices(nullptr);
    }
    static constexpr int kLines = 4000;
    TempFolder dir;
    CAppServices app;
    CCustLock lock;
    CString path;
};

// Fails the n-th write or reservation from now (1 = the reservation of room), once.
void FailOnce(int n, int err) {
    auto left = std::make_shared<int>(n);
    SetFileFaultForTest([left, err](size_t) { return --*left == 0 ? err : 0; });
}

enum class SavePath { saveToFile, lockAndClose, saveKeepingLock };

struct FullDiskCase {
    const char* what;
    SavePath how;
    int failAt;  // 1 reservation, 2 journal head, 3 journal image, 4 overwrite
};

const FullDiskCase kFullDisk[] = {
    {"save, no room to reserve", SavePath::saveToFile, 1},
    {"save, journal cannot be written", SavePath::saveToFile, 3},
    {"save, overwrite fails", SavePath::saveToFile, 4},
    {"close, no room to reserve", SavePath::lockAndClose, 1},
    {"close, journal head cannot be written", SavePath::lockAndClose, 2},
    {"close, overwrite fails", SavePath::lockAndClose, 4},
    {"save keeping the lock, no room", SavePath::saveKeepingLock, 1},
    {"save keeping the lock, overwrite fails", SavePath::saveKeepingLock, 4},
};

}  // namespace

TEST_F(CustFaultTest, AFullDiskLeavesAReadableFileAndAModifiedCase) {
    for (const auto& k : kFullDisk) {
        SCOPED_TRACE(k.what);
        Ui().Reset();
        ASSERT_EQ(VersionOf(path), 1);
        CCust* c = lock.Open(0, true);
        ASSERT_NE(c, nullptr);
        MakeVersion(*c, 2, kLines);
        c->SetModified();
        FailOnce(k.failAt, ENOSPC);
        switch (k.how) {
        case SavePath::saveToFile:
            lock.file.Close();  // saved outside the lock
            EXPECT_THROW(c->SaveToFile(), CFileException);
            break;
        case SavePath::lockAndClose:
            Ui().AnswerMessageBox(IDCANCEL);
            lock.Close();
            break;
        case SavePath::saveKeepingLock:
            app.flags = 0x1000000;
            lock.SaveKeepingLock();
            app.flags = 0;
            break;
        }
        SetFileFaultForTest({});
        EXPECT_TRUE(c->IsModified());
        bool namesCause = false;
        for (const auto& box : Ui().MessageBoxes()) namesCause |= box.text.Find("ディスクがいっぱい") >= 0;
        if (k.how != SavePath::saveToFile) {
            EXPECT_TRUE(namesCause);
        }
        // Never neither: the old case, or (a failed overwrite after the journal) the new one put back.
        int v = VersionOf(path);
        EXPECT_TRUE(v == 1 || (v == 2 && k.failAt == 4)) << v;
        // Once there is room again the save goes through.
        Ui().Reset();
        if (lock.cust) lock.Close();
        c = lock.Open(0, true);
        ASSERT_NE(c, nullptr);
        MakeVersion(*c, 1, kLines);
        c->SetModified();
        lock.Close();
        EXPECT_EQ(VersionOf(path), 1);
        EXPECT_FALSE(c->IsModified());
    }
}

// A save killed at a random moment: afterwards the file reads whole, as one of the two versions.
TEST_F(CustFaultTest, ASaveKilledAtAnyMomentLeavesAWholeCase) {
    std::mt19937 rnd(12345);
    int recovered = 0;
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CCust c;
            c.filePath = path;
            if (c.ReloadIfNewer(true) != 1) _exit(2);
            CFile f;
            if (!f.Open(path, CFile::modeWrite | CFile::shareDenyWrite)) _exit(3);
            char b = 'R';
            if (write(ready[1], &b, 1) != 1) _exit(4);
            for (int v = 2;; v = v == 2 ? 3 : 2) {
                MakeVersion(c, v, kLines);
                c.WriteThrough(f);
            }
        }
        char b = 0;
        ASSERT_EQ(read(ready[0], &b, 1), 1);
        usleep(std::uniform_int_distribution<int>(0, 40000)(rnd));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
        Ui().Reset();
        int v = VersionOf(path);
        EXPECT_TRUE(v == 1 || v == 2 || v == 3) << v;
        if (!Ui().MessageBoxes().empty()) {
            ++recovered;
            EXPECT_GE(Ui().LastMessageBoxText().Find("保存の途中で中断されていた"), 0);
        }
        EXPECT_FALSE(PathExists(JournalPathOf(ToNativePath(path)).c_str())) << "put back and removed";
    }
    RecordProperty("recovered", recovered);
}

// A process saving continuously while this one reads: every read is one whole save.
TEST_F(CustFaultTest, AReaderNeverSeesAMixOfTwoSaves) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CCust c;
        c.filePath = path;
        if (c.ReloadIfNewer(true) != 1) _exit(2);
        CFile f;
        if (!f.Open(path, CFile::modeWrite | CFile::shareDenyWrite)) _exit(3);
        char b = 'R';
        if (write(ready[1], &b, 1) != 1) _exit(4);
        for (int v = 2;; v = v == 2 ? 3 : 2) {
            MakeVersion(c, v, kLines);
            c.WriteThrough(f);
        }
    }
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    for (int i = 0; i < 30; ++i) {
        int v = VersionOf(path);
        EXPECT_TRUE(v == 1 || v == 2 || v == 3) << "read " << i << " gave " << v;
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(CustFaultTest, AnIncompleteJournalIsIgnoredAndRemoved) {
    std::string journal = JournalPathOf(ToNativePath(path));
    WriteBytes(journal, "VELTOJN1 cut short");
    EXPECT_EQ(VersionOf(path), 1);
    EXPECT_FALSE(PathExists(journal.c_str()));
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

// ---- a journal bound to the file it was written over ----

namespace {

// Files in the folder whose names start with prefix and end with suffix.
std::vector<std::string> FilesLike(const TempFolder& dir, const std::string& prefix, const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.Native())) {
        std::string n = e.path().filename().string();
        if (n.size() >= prefix.size() + suffix.size() && n.compare(0, prefix.size(), prefix) == 0 &&
            n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(n);
    }
    return out;
}

bool AnyBoxHas(const char* text) {
    for (const auto& box : Ui().MessageBoxes())
        if (box.text.Find(text) >= 0) return true;
    return false;
}

}  // namespace

class CustJournalTest : public CustFaultTest {
protected:
    // Two processes read the case at once, released together: each must read version 2 without a read
    // error (nor, when asked, a journal taken for another file's).
    void TwoProcessesRead(bool noForeignJournal) {
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        pid_t pids[2];
        for (pid_t& pid : pids) {
            pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                char b;
                if (read(go[0], &b, 1) != 1) _exit(3);
                Ui().Reset();
                int v = VersionOf(path);
                const bool clean = !AnyBoxHas("読み込みエラー") && !(noForeignJournal && AnyBoxHas("別のファイル"));
                _exit(v == 2 && clean ? 0 : 1);
            }
        }
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        for (pid_t pid : pids) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        close(go[0]);
        close(go[1]);
    }
    // A save of the given version killed after its journal was written, before the file changed.
    void LeaveJournal(int version) {
        CCust c;
        c.filePath = path;
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        MakeVersion(c, version, kLines);
        c.SetModified();
        FailOnce(4, EIO);
        EXPECT_THROW(c.SaveToFile(), CFileException);
        SetFileFaultForTest({});
        ASSERT_TRUE(PathExists(JournalPathOf(ToNativePath(path)).c_str()));
        Ui().Reset();
    }
    // The bytes of a case saved under another name.
    std::vector<BYTE> OtherFile(int id, int version) {
        CCust o;
        FillCase(o);
        if (id) o.ID = id;
        MakeVersion(o, version, kLines);
        o.filePath = dir.Path("other.CUS");
        EXPECT_TRUE(o.SaveToFile());
        std::vector<BYTE> bytes = ReadAll(o.filePath);
        std::remove(ToNativePath(o.filePath).c_str());
        return bytes;
    }
    std::string Journal() const { return JournalPathOf(ToNativePath(path)); }
};

// What lies at the case's name when it is read again decides: the file the journal was written
// over (untouched or cut short) gets the save back; any other file is left alone and the journal
// kept aside under a name the user is told.
TEST_F(CustJournalTest, AJournalIsPutBackOnlyOntoTheFileItWasWrittenOver) {
    enum Then {
        nothing,
        overwriteCutShort,
        otherCaseCopiedOver,
        olderCopyOfTheCasePutBack,
        cutShortThenEdited,
        otherVersionInTheFirstSector,
    };
    const struct {
        const char* what;
        Then then;
        int expect;
    } kCases[] = {
        {"the save was killed before the overwrite", nothing, 2},
        {"the overwrite was cut short after a page", overwriteCutShort, 2},
        {"another case was copied over the file", otherCaseCopiedOver, 7},
        {"an older copy of the same case was put back", olderCopyOfTheCasePutBack, 9},
        // Looks like a write stopped inside a sector, but a later byte is neither old nor new.
        {"cut short inside a sector, then a byte after the cut changed", cutShortThenEdited, 0},
        // Its first bytes (version, id) are the save's too: still not a write cut short.
        {"another version of the case, differing from the old one in its first sector only", otherVersionInTheFirstSector, 0},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        std::vector<BYTE> other;
        if (k.then == otherCaseCopiedOver) other = OtherFile(0x77, 7);
        if (k.then == olderCopyOfTheCasePutBack) other = OtherFile(0, 9);
        LeaveJournal(2);
        if (k.then == cutShortThenEdited) {
            std::vector<BYTE> image;
            other = ReadAll(path);
            ASSERT_EQ(ReadJournal(ToNativePath(path), image), JournalState::complete);
            std::copy(image.begin(), image.begin() + 1000, other.begin());
            other[other.size() - 3000] ^= 0x55;
        }
        if (k.then == otherVersionInTheFirstSector) {
            other = ReadAll(path);
            other[300] ^= 0x55;
        }
        if (!other.empty()) WriteAll(path, other);
        if (k.then == overwriteCutShort) {
            std::vector<BYTE> image, file = ReadAll(path);
            ASSERT_EQ(ReadJournal(ToNativePath(path), image), JournalState::complete);
            std::copy(image.begin(), image.begin() + 4096, file.begin());
            WriteAll(path, file);
        }
        int v = VersionOf(path);
        if (k.expect)
            EXPECT_EQ(v, k.expect);
        else
            EXPECT_NE(v, 2) << "the save is not put back";
        EXPECT_FALSE(PathExists(Journal().c_str()));
        std::vector<std::string> kept = FilesLike(dir, "5E1A2B3C.CUS.", ".jnl");
        if (k.expect == 2) {
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(AnyBoxHas("保存しようとしていた内容に復元しました"));
        } else {
            EXPECT_EQ(ReadAll(path), other) << "the file is left alone";
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_TRUE(AnyBoxHas("別のファイルのものです"));
            EXPECT_TRUE(AnyBoxHas(kept[0].c_str())) << CodePage::ToUtf8(Ui().LastMessageBoxText());
            std::remove((dir / kept[0]).c_str());
        }
        // The next case for this test starts from version 1 again.
        CCust c;
        c.filePath = path;
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        MakeVersion(c, 1, kLines);
        ASSERT_TRUE(c.SaveToFile());
    }
}

// A damaged journal is the only copy of that save: it goes only when the file beside it is whole.
TEST_F(CustJournalTest, ADamagedJournalBesideATornFileIsKeptAndReported) {
    std::vector<BYTE> file = ReadAll(path);
    file.resize(file.size() / 2);
    WriteAll(path, file);
    WriteBytes(Journal(), "VELTOJN3 cut short by a crash");
    EXPECT_EQ(VersionOf(path), -1);
    EXPECT_FALSE(PathExists(Journal().c_str()));
    std::vector<std::string> kept = FilesLike(dir, "5E1A2B3C.CUS.", ".jnl");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(AnyBoxHas("保存の途中の記録は壊れています"));
    EXPECT_TRUE(AnyBoxHas(kept[0].c_str()));
    EXPECT_TRUE(AnyBoxHas("の読み込みエラー"));
}

// Two PCs read one journal at once: one puts it back, the other finds it gone and reads again.
TEST_F(CustJournalTest, TwoReadersOfOneJournalBothReadTheSave) {
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        LeaveJournal(2);
        TwoProcessesRead(false);
        EXPECT_FALSE(PathExists(Journal().c_str()));
        EXPECT_EQ(VersionOf(path), 2);
        CCust c;
        c.filePath = path;
        ASSERT_EQ(c.ReloadIfNewer(true), 1);
        MakeVersion(c, 1, kLines);
        ASSERT_TRUE(c.SaveToFile());
    }
}

// ---- a save killed inside its overwrite ----

namespace {

// The trade lines cut or grown to lines, so that a save changes the file's length.
void SetLines(CCust& c, int lines) {
    CTrade* t = c.CreditList[0]->loans[0];
    while (t->lines.GetSize() > lines) {
        delete t->lines[t->lines.GetSize() - 1];
        t->lines.RemoveAt(t->lines.GetSize() - 1);
    }
}

enum class AfterKill { read, move, twoReaders };

}  // namespace

// A save killed while it wrote the new image over the old one leaves the image's first pages, the
// old file after them and, when the case grew, the zeroed room reserved past the old end; a save
// that shrank the case may be killed after the whole image, before the file was cut to it. Every
// step that reads or moves the case afterwards puts that save back.
TEST_F(CustJournalTest, ASaveKilledInsideItsOverwriteIsPutBackByEveryLaterStep) {
    // Where the overwrite stopped: bytes from the start, a share of the new image, or bytes from the old end.
    enum Cut { fromStart, share, fromOldEnd };
    const struct {
        const char* what;
        int lines;  // of the new save (the old file has kLines)
        Cut from;
        double at;
        bool refused = false;  // the file system refuses to reserve room: the file grows as it is written
    } kSaves[] = {
        {"grown, killed before the first byte", kLines + 600, fromStart, 0},
        {"grown, killed after 100 bytes", kLines + 600, fromStart, 100},
        {"grown, killed after one page", kLines + 600, fromStart, 4096},
        {"grown, killed halfway, inside a sector", kLines + 600, share, 0.5},
        {"grown, killed inside the old file's last sector", kLines + 600, fromOldEnd, -7},
        {"grown, killed past the old end", kLines + 600, fromOldEnd, 3000},
        {"grown, killed one byte before the end", kLines + 600, share, 0.999999},
        {"grown, everything written", kLines + 600, share, 1},
        {"grown by a few bytes, killed halfway", kLines + 1, share, 0.5},
        {"shrunk, killed after one page", kLines - 600, fromStart, 4096},
        {"shrunk, killed halfway, inside a sector", kLines - 600, share, 0.5},
        {"shrunk, everything written but not cut", kLines - 600, share, 1},
        {"grown without reserved room, killed before the old end", kLines + 600, share, 0.5, true},
        {"grown without reserved room, killed 3000 bytes past the old end", kLines + 600, fromOldEnd, 3000, true},
        {"grown without reserved room, killed one byte before the end", kLines + 600, share, 0.999999, true},
        {"shrunk without reserved room, killed halfway", kLines - 600, share, 0.5, true},
    };
    const struct {
        const char* what;
        AfterKill then;
    } kThen[] = {
        {"opened", AfterKill::read},
        {"moved by the program", AfterKill::move},
        {"read by two PCs at once", AfterKill::twoReaders},
    };
    for (const auto& then : kThen) {
        for (const auto& k : kSaves) {
            SCOPED_TRACE(std::string(then.what) + ": " + k.what);
            const std::vector<BYTE> oldBytes = ReadAll(path);
            {
                CCust c;
                c.filePath = path;
                ASSERT_EQ(c.ReloadIfNewer(true), 1);
                SetLines(c, k.lines);
                MakeVersion(c, 2, k.lines);
                c.SetModified();
                // The overwrite fails: the reservation (made or refused) and the journal are in place.
                auto call = std::make_shared<int>(0);
                const bool refused = k.refused;
                SetFileFaultForTest([call, refused](size_t) {
                    ++*call;
                    return *call == 1 && refused ? EOPNOTSUPP : *call == 4 ? EIO : 0;
                });
                EXPECT_THROW(c.SaveToFile(), CFileException);
                SetFileFaultForTest({});
            }
            std::vector<BYTE> image;
            ASSERT_EQ(ReadJournal(ToNativePath(path), image), JournalState::complete);
            ASSERT_EQ(ReadAll(path), tornwrite::TornOverwrite(oldBytes, image, 0, !k.refused));
            double cutAt = k.from == fromStart ? k.at
                        : k.from == share   ? k.at * (double)image.size()
                                            : (double)oldBytes.size() + k.at;
            size_t written = std::min((size_t)cutAt, image.size());
            WriteAll(path, tornwrite::TornOverwrite(oldBytes, image, written, !k.refused));
            Ui().Reset();
            CString at = path;
            switch (then.then) {
            case AfterKill::read: break;
            case AfterKill::move: {
                EXPECT_TRUE(RepairBeforeMove(path));
                at = dir.Path("moved.CUS");
                ASSERT_EQ(rename(ToNativePath(path).c_str(), ToNativePath(at).c_str()), 0);
                break;
            }
            case AfterKill::twoReaders: {
                TwoProcessesRead(true);
                break;
            }
            }
            EXPECT_EQ(VersionOf(at), 2);
            EXPECT_EQ(ReadAll(at), image) << "the file is the save's image, cut to its length";
            EXPECT_FALSE(AnyBoxHas("別のファイルのものです"));
            EXPECT_FALSE(PathExists(Journal().c_str()));
            EXPECT_TRUE(FilesLike(dir, "5E1A2B3C.CUS.", ".jnl").empty());
            // The next case starts from the old file again.
            if (at != path) std::remove(ToNativePath(at).c_str());
            WriteAll(path, oldBytes);
        }
    }
}

// ---- a lock that was lost ----

// The holder's locks dropped (a file server restarted), another PC saved: the holder's write finds
// a file it never read, writes nothing over it and keeps its changes beside it.
TEST_F(CustJournalTest, AWriteAfterTheLocksWereDroppedNeverOverwritesAnotherSave) {
    enum How { closeAfterInPlaceSave, keepLockAfterInPlaceSave, closeAfterReplacement };
    const struct {
        const char* what;
        How how;
    } kCases[] = {
        {"close after the other PC saved in place", closeAfterInPlaceSave},
        {"periodic save after the other PC saved in place", keepLockAfterInPlaceSave},
        {"close after the file was replaced by a copy of itself", closeAfterReplacement},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        Ui().Reset();
        CCust* c = lock.Open(0, true);
        ASSERT_NE(c, nullptr);
        MakeVersion(*c, 2, kLines);
        c->SetModified();
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(lock.file.GetNativeHandle(), F_OFD_SETLK, &fl), 0);
        int expect = 1;
        if (k.how == closeAfterReplacement) {
            std::vector<BYTE> same = ReadAll(path);
            ReplaceFileContents(path, same.data(), same.size());
        } else {
            CCust other;
            other.filePath = path;
            ASSERT_EQ(other.ReloadIfNewer(true), 1);
            MakeVersion(other, 3, kLines);
            other.SetModified();
            ASSERT_TRUE(other.SaveToFile());
            expect = 3;
        }
        if (k.how == keepLockAfterInPlaceSave) {
            app.flags = 0x1000000;
            lock.SaveKeepingLock();
            app.flags = 0;
            lock.file.Abort();
            lock.cust = nullptr;
        } else {
            lock.Close();
        }
        EXPECT_EQ(VersionOf(path), expect);
        std::vector<std::string> side = FilesLike(dir, "5E1A2B3C.", ".SAV");
        ASSERT_EQ(side.size(), 1u);
        EXPECT_EQ(VersionOf(FromNativePath(dir / side[0])), 2) << "the changes are kept";
        CString told;
        told.Format("債務者[%s]のファイルは、このPCが読み書きした後に他で変更されたか置き換えられたため、上書きしませんでした。変更は%sに保存しました。",
                    (const char*)c->Name, (const char*)FromNativePath(dir / side[0]));
        EXPECT_EQ(BoxTexts(), std::vector<CString>{told});
        std::remove((dir / side[0]).c_str());
        CCust reset;
        reset.filePath = path;
        ASSERT_EQ(reset.ReloadIfNewer(true), 1);
        MakeVersion(reset, 1, kLines);
        ASSERT_TRUE(reset.SaveToFile());
    }
}

// Another PC moves the folder of a case open here away: the case's own folder is gone, so its
// changes are kept in a side file at the data folder's top and the clerk is told where.
TEST_F(CustJournalTest, ChangesToACaseWhoseFolderWasMovedAwayAreKeptAtTheDataFolderTop) {
    AppFolders().dataFolder = dir.Path();
    std::filesystem::create_directories(dir / "branch");
    CCust moving;
    FillCase(moving);
    moving.ID = 0x5E1A2B3D;
    moving.filePath = dir.Path("branch/5E1A2B3D.CUS");
    MakeVersion(moving, 1, kLines);
    ASSERT_TRUE(moving.SaveToFile());
    auto* entry = new CCust;
    ASSERT_TRUE(entry->LoadHeader(moving.filePath));
    app.custList->Add(entry);
    for (const bool lockLost : {false, true}) {
        SCOPED_TRACE(lockLost ? "the lock was lost before" : "the lock held");
        Ui().Reset();
        CCust* c = lock.Open(1, true);
        ASSERT_NE(c, nullptr);
        MakeVersion(*c, 2, kLines);
        c->SetModified();
        if (lockLost) lock.file.Abort();
        std::filesystem::rename(dir / "branch", dir / "moved");
        lock.Close();
        std::vector<std::string> side = FilesLike(dir, "5E1A2B3D.", ".SAV");
        ASSERT_EQ(side.size(), 1u);
        EXPECT_EQ(VersionOf(FromNativePath(dir / side[0])), 2) << "the changes are kept";
        EXPECT_EQ(VersionOf(FromNativePath(dir / "moved/5E1A2B3D.CUS")), 1) << "the moved file is left alone";
        CString told;
        told.Format("変更は%sに保存しました。", (const char*)FromNativePath(dir / side[0]));
        EXPECT_TRUE(AnyBoxHas(told));
        std::remove((dir / side[0]).c_str());
        std::filesystem::rename(dir / "moved", dir / "branch");
    }
}

// Another PC saved a case open here after this PC's lock was lost, and the case's own folder takes
// no side file (no right to make files there, its quota spent): the changes are kept at the data
// folder's top and the clerk is told where, the other PC's save left alone.
TEST_F(CustJournalTest, ChangesKeptAsideGoToTheDataFolderTopWhereTheCaseFolderTakesNoFile) {
    const struct {
        const char* what;
        int err;
    } refusals[] = {{"no right to make files", EACCES}, {"quota spent", EDQUOT}};
    AppFolders().dataFolder = dir.Path();
    std::filesystem::create_directories(dir / "branch");
    CCust kept;
    FillCase(kept);
    kept.ID = 0x5E1A2B3F;
    kept.filePath = dir.Path("branch/5E1A2B3F.CUS");
    MakeVersion(kept, 1, kLines);
    ASSERT_TRUE(kept.SaveToFile());
    auto* entry = new CCust;
    ASSERT_TRUE(entry->LoadHeader(kept.filePath));
    app.custList->Add(entry);
    const std::string branch = ToNativePath(dir.Path("branch/"));
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        Ui().Reset();
        CCust* c = lock.Open(1, true);
        ASSERT_NE(c, nullptr);
        MakeVersion(*c, 2, kLines);
        c->SetModified();
        lock.file.Abort();
        CCust other;
        other.filePath = kept.filePath;
        ASSERT_EQ(other.ReloadIfNewer(true), 1);
        MakeVersion(other, 3, kLines);
        other.SetModified();
        ASSERT_TRUE(other.SaveToFile());
        // Writes into the case's folder fail from here on.
        std::string lastMade;
        SetTempCreatedHookForTest([&lastMade](const std::string& name) { lastMade = name; });
        SetFileFaultForTest([&](size_t) { return lastMade.rfind(branch, 0) == 0 ? r.err : 0; });
        lock.Close();
        SetFileFaultForTest({});
        SetTempCreatedHookForTest({});
        EXPECT_EQ(VersionOf(kept.filePath), 3) << "the other PC's save is left alone";
        for (const auto& e : std::filesystem::directory_iterator(dir / "branch"))
            EXPECT_NE(e.path().extension().string(), ".SAV") << e.path().filename().string();
        std::vector<std::string> side = FilesLike(dir, "5E1A2B3F.", ".SAV");
        ASSERT_EQ(side.size(), 1u);
        EXPECT_EQ(VersionOf(FromNativePath(dir / side[0])), 2) << "the changes are kept";
        CString told;
        told.Format("変更は%sに保存しました。", (const char*)FromNativePath(dir / side[0]));
        EXPECT_TRUE(AnyBoxHas(told));
        EXPECT_FALSE(AnyBoxHas("変更は保存されていません"));
        std::remove((dir / side[0]).c_str());
    }
}

// The share holding the data folder drops away while a case is open: no side file can be written
// anywhere, so the clerk is offered the save again, and once the share is back it goes to the case's file.
TEST_F(CustJournalTest, ChangesToACaseOnAShareThatDroppedAwaySaveOnceTheShareIsBack) {
    std::filesystem::create_directories(dir / "share/branch");
    AppFolders().dataFolder = dir.Path("share");
    CCust dropping;
    FillCase(dropping);
    dropping.ID = 0x5E1A2B3E;
    dropping.filePath = dir.Path("share/branch/5E1A2B3E.CUS");
    MakeVersion(dropping, 1, kLines);
    ASSERT_TRUE(dropping.SaveToFile());
    auto* entry = new CCust;
    ASSERT_TRUE(entry->LoadHeader(dropping.filePath));
    app.custList->Add(entry);
    Ui().Reset();
    CCust* c = lock.Open(1, true);
    ASSERT_NE(c, nullptr);
    MakeVersion(*c, 2, kLines);
    c->SetModified();
    lock.file.Abort();
    std::filesystem::rename(dir / "share", dir / "offline");
    Ui().AnswerMessageBox(IDRETRY);
    Ui().OnEachMessageBox([&](const CString&) {
        if (std::filesystem::exists(dir / "offline")) std::filesystem::rename(dir / "offline", dir / "share");
    });
    EXPECT_TRUE(lock.Close()) << "the save went once the share was back";
    Ui().OnEachMessageBox(nullptr);
    EXPECT_EQ(VersionOf(dropping.filePath), 2);
    EXPECT_TRUE(FilesLike(dir, "5E1A2B3E.", ".SAV").empty());
    EXPECT_FALSE(AnyBoxHas("変更は保存されていません"));
}

// A save under way elsewhere keeps its mark past the wait: neither a write nor a read goes past it.
TEST_F(CustJournalTest, NothingIsWrittenOrReadPastAnotherSavesMark) {
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    MakeVersion(*c, 2, kLines);
    c->SetModified();
    // Another PC's save under way: its descriptor holds the mark (the lock byte beyond the share bytes).
    int other = open(ToNativePath(path).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    struct flock mark = {};
    mark.l_type = F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = ((off_t)1 << 62) + 4;
    mark.l_len = 1;
    ASSERT_EQ(fcntl(other, F_OFD_SETLK, &mark), 0);
    Ui().Reset();
    Ui().AnswerMessageBox(IDCANCEL);  // the wait for the mark
    Ui().AnswerMessageBox(IDCANCEL);  // the offer to save again
    lock.Close();
    std::vector<CString> boxes = BoxTexts();
    ASSERT_GE(boxes.size(), 1u);
    CString asked;
    asked.Format("ファイル%sは他のPCで保存中です。しばらく待って[再試行]を選んでください。", (const char*)path);
    EXPECT_EQ(boxes[0], asked);
    EXPECT_TRUE(c->IsModified());

    CCust reader;
    reader.filePath = path;
    Ui().Reset();
    Ui().AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(reader.ReloadIfNewer(true), 0);
    EXPECT_EQ(BoxTexts(), std::vector<CString>{asked}) << "no read error after a cancel";
    close(other);
    Ui().Reset();
    EXPECT_EQ(VersionOf(path), 1);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}
