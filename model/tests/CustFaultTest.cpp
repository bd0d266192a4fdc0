// Debtor files under faults: a full disk on every save path, a saving process killed at random
// moments, a reader racing a saving process. Afterwards the file always reads as a whole case,
// the old one or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "model/AppServices.h"
#include "model/CustLock.h"
#include "model/tests/CustTestUtil.h"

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
        if (k.how != SavePath::saveToFile) EXPECT_TRUE(namesCause);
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
