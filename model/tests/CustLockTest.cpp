/*
 * Runs the debtor lock against real files: opening, holding, writing back and releasing a case,
 * and what the user is asked or told when a step fails. The fixture saves three cases and lists
 * them header-only; a test then opens one by its list index, edits the entry it gets back, closes
 * the lock and reads the file through a fresh record to see what reached the disk. Another PC is
 * played by a second write handle on the same file, or by a forked process. The lock's question is
 * answered from a queue shared by the fixture, so answers have to be queued before the call that
 * asks.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>

#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/CustLock.h"
#include "model/tests/CustTestUtil.h"

using namespace custtest;

namespace {

// A debtor list of three cases saved in a temporary data folder and read header-only, as the main
// frame holds them.
class CustLockTest : public ::testing::Test {
protected:
    // Each case is written from a temporary record and then listed through a second one that loads
    // just the header, so the list starts without any claims in memory. The ids 0x100 to 0x102
    // give the files 100.CUS, 101.CUS and 102.CUS. The list holds raw pointers, which TearDown
    // deletes.
    void SetUp() override {
        SetAppServices(&app);
        // The question the application asks while another PC holds a debtor, answered by a script.
        app.askWhenHeld = [this](const CString& name) {
            asked.push_back(name);
            // A question nobody expected fails the test, yet still gets Cancel, which makes the
            // lock give up; Retry here would make it ask again for as long as the file is held.
            if (answers.empty()) {
                ADD_FAILURE() << "the lock asked about " << CodePage::ToUtf8(name) << " with no answer queued";
                return (int)CCustLock::answerCancel;
            }
            // The answer is moved out before the pop, since pop_front destroys the queue's element
            // and the call would otherwise run a dead function object.
            std::function<int()> answer = std::move(answers.front());
            answers.pop_front();
            return answer();
        };
        const char* names[] = {"一郎", "二郎", "三郎"};
        for (int i = 0; i < 3; ++i) {
            CCust c;
            FillCase(c);
            c.ID = 0x100 + i;
            c.Name = names[i];
            // The odd branch of the third case lets a change aimed at one creditor and branch
            // match cases 0 and 1 and pass over case 2.
            c.CreditList[0]->credit.branchName = i == 2 ? "新宿支店" : "本店";
            CString path;
            path.Format("%X.CUS", c.ID);
            c.filePath = dir.Path(path);
            EXPECT_TRUE(c.SaveToFile());
            auto* entry = new CCust;
            EXPECT_TRUE(entry->LoadHeader(c.filePath));
            app.custList->Add(entry);
        }
    }
    void TearDown() override {
        EXPECT_TRUE(answers.empty()) << "answers to the lock's question left unused";
        // The handle is dropped first, without going through the lock's Close and its write back,
        // because a test may end while the lock still points at an entry that the loop below
        // deletes.
        lock.file.Abort();
        for (INT_PTR i = 0; i < app.custList->GetSize(); ++i) delete app.custList->GetAt(i);
        app.custList->RemoveAll();
        // The services object is a member of the fixture, so the global pointer to it is cleared
        // before it is destroyed.
        SetAppServices(nullptr);
    }
    CString Path(int i) const { return app.custList->GetAt(i)->filePath; }
    // Reads into a new record, so the result shows what is on disk and not what the listed entry
    // has in memory. It works while the lock is held as well, since the lock denies writers only.
    std::unique_ptr<CCust> ReadBack(int i) const {
        auto c = std::make_unique<CCust>();
        c->filePath = Path(i);
        c->ReloadIfNewer(true);
        return c;
    }

    // Queues an answer to the lock's question; step runs first (another PC letting go, say).
    void Answer(int answer, std::function<void()> step = nullptr) {
        answers.push_back([answer, step] {
            if (step) step();
            return answer;
        });
    }

    TempFolder dir;
    CAppServices app;
    CCustLock lock;
    std::deque<std::function<int()>> answers;
    std::vector<CString> asked;
};

// Holds a debtor file as another PC's lock would.
std::unique_ptr<CFile> HoldFile(const CString& path) {
    // The hold lasts as long as the returned pointer. A caller that discards the result opens and
    // releases the file at once, which serves as a check that nobody else holds it.
    auto f = std::make_unique<CFile>();
    EXPECT_TRUE(f->Open(path, CFile::modeWrite | CFile::shareDenyWrite));
    return f;
}

}  // namespace

TEST_F(CustLockTest, OpenLoadsInFullHoldsTheFileAndKeepsABackup) {
    // Taken before the lock, to compare both with the backup made at opening and with the file
    // after an unmodified close.
    std::vector<BYTE> atLock = ReadAll(Path(0));
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c, app.custList->GetAt(0));
    EXPECT_FALSE(c->IsHeaderOnly());
    EXPECT_EQ(c->CreditList.GetSize(), 2);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.lockedPath, Path(0));
    EXPECT_EQ(MakeBakPath(Path(0)), dir.Path("100.BAK"));
    EXPECT_EQ(ReadAll(MakeBakPath(Path(0))), atLock);
    // Another writer is kept out while readers still get the data.
    CFile other;
    CFileException fe;
    EXPECT_FALSE(other.Open(Path(0), CFile::modeWrite | CFile::shareDenyWrite, &fe));
    EXPECT_EQ(fe.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(ReadBack(0)->Name, "一郎");

    // Unmodified: the file keeps its bytes and its time.
    SetFileTime(Path(0), 1500000000);
    lock.Close();
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(ReadAll(Path(0)), atLock);
    // The time was set to a fixed moment long past while the lock was held, so a rewrite by Close
    // would show here even if it wrote identical bytes.
    EXPECT_EQ(FileTime(Path(0)), 1500000000);
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(CustLockTest, CloseWritesBackAndReleases) {
    CCust* c = lock.Open(1, true);
    ASSERT_NE(c, nullptr);
    c->PayableOnMonth = 777;
    c->SetModified();
    lock.Close();
    EXPECT_FALSE(c->IsModified());
    // The kept time runs three seconds ahead of the file's. With a file time of 1000 the record
    // keeps 1003, and an unforced reload reads again only from 1004 on, so a case does not reload
    // its own save.
    EXPECT_EQ(c->Modified.GetTime(), FileTime(Path(1)) + 3);
    EXPECT_EQ(lock.cust, nullptr);
    EXPECT_TRUE(lock.lockedPath.IsEmpty());
    EXPECT_EQ(ReadBack(1)->PayableOnMonth, 777);
    HoldFile(Path(1));  // released
}

TEST_F(CustLockTest, OpeningAnotherDebtorWritesTheFirstBack) {
    CCust* first = lock.Open(0, true);
    ASSERT_NE(first, nullptr);
    first->Comment = "一件目の変更";
    first->SetModified();
    // There is no Close in between: opening the second debtor has to write back and release the
    // first by itself.
    CCust* second = lock.Open(1, true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(lock.cust, second);
    EXPECT_EQ(ReadBack(0)->Comment, "一件目の変更");
    HoldFile(Path(0));
}

TEST_F(CustLockTest, OpenWithoutLockAndWithdrawnCases) {
    CCust* c = lock.Open(2, false);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsHeaderOnly());
    // Without the lock the case is still read in full, but no handle is kept and no backup is
    // made.
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(PathExists(MakeBakPath(Path(2))));

    auto w = ReadBack(2);
    // The mark is set on a separate record and saved, so the listed entry does not have it. Open
    // can refuse the case only by reading the file again before it decides.
    w->flags |= CCust::flagWithdrawn;
    w->SetModified();
    ASSERT_TRUE(w->SaveToFile());
    EXPECT_EQ(lock.Open(2, true), nullptr);
    EXPECT_FALSE(lock.IsLocked());
    // The list has the indexes 0 to 2; one past the end and a negative index both give null.
    EXPECT_EQ(lock.Open(3, true), nullptr);
    EXPECT_EQ(lock.Open(-1, false), nullptr);
}

TEST_F(CustLockTest, HeldByAnotherUserAsksRetryCancelOrReadOnly) {
    auto other = HoldFile(Path(0));
    std::vector<BYTE> before = ReadAll(Path(0));

    // The question names the debtor; Retry asks again, Cancel gives up.
    Answer(CCustLock::answerRetry);
    Answer(CCustLock::answerCancel);
    EXPECT_EQ(lock.Open(0, true), nullptr);
    // The file stays held throughout, so Retry leads to a second refusal and a second question.
    // Cancel answers that one, which leaves the debtor's name recorded twice.
    EXPECT_EQ(asked, (std::vector<CString>{"一郎", "一郎"}));
    EXPECT_FALSE(lock.readOnly);
    EXPECT_EQ(lock.cust, nullptr);

    Answer(CCustLock::answerReadOnly);
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(lock.readOnly);
    // A read-only open returns the case but holds no file, so a non-null result alone does not
    // mean the lock was taken.
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(c->CreditList.GetSize(), 2) << "read-only still shows the whole case";
    c->Name = "変更してはいけない";
    c->SetModified();
    // Close drops the edits of a read-only case without a message, although the case is marked
    // modified.
    lock.Close();
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    // The other user still holds the file: a save outside the lock is refused.
    Ui().AnswerMessageBox(IDCANCEL);
    EXPECT_FALSE(c->SaveToFile());
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(ReadAll(Path(0)), before);

    // Once the other user has let go, Retry gets the lock.
    Answer(CCustLock::answerRetry, [&] { other.reset(); });
    // The queued step lets the other handle go while the question is being answered, so the
    // attempt that follows Retry finds the file free.
    c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(c->openedReadOnly);
    EXPECT_EQ(c->Name, "一郎") << "the forced reload drops the read-only edits";
    lock.Close();
}

// Two processes: the child locks and edits a debtor; the parent gets dialog 461, opens read-only,
// then takes the lock once the child's Close has written back and released.
TEST_F(CustLockTest, SecondProcessWaitsForTheFirst) {
    // The two pipes keep the processes in step: the child sends L once it holds the file and
    // waits, the parent sends G when it has seen the read-only case, and the child sends C after
    // its Close. No sleeps are needed.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    // The child gets its own copy of the fixture, list entries included, so its edit can reach the
    // parent only through the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        CCustLock childLock;
        char b = 'x';
        CCust* c = childLock.Open(1, true);
        if (c) {
            c->AddLogLine("子プロセスで編集");
            b = 'L';
        }
        // The child leaves through _exit, so the copied fixture is not torn down and no
        // destructors run in it. The exit codes tell the failures apart: 2 and 3 for the pipes, 4
        // for a file still locked after Close.
        if (write(toParent[1], &b, 1) != 1 || read(toChild[0], &b, 1) != 1) _exit(2);
        childLock.Close();
        b = 'C';
        if (write(toParent[1], &b, 1) != 1) _exit(3);
        _exit(childLock.IsLocked() ? 4 : 0);
    }
    char b = 0;
    ASSERT_EQ(read(toParent[0], &b, 1), 1);
    ASSERT_EQ(b, 'L');

    Answer(CCustLock::answerReadOnly);
    CCust* c = lock.Open(1, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(lock.readOnly);
    // The child's line is in its memory only at this point; it reaches the file with the child's
    // Close.
    EXPECT_LT(c->caseLog.Find("子プロセスで編集"), 0);
    lock.Close();

    b = 'G';
    ASSERT_EQ(write(toChild[1], &b, 1), 1);
    ASSERT_EQ(read(toParent[0], &b, 1), 1);
    EXPECT_EQ(b, 'C');
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    c = lock.Open(1, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_GE(c->caseLog.Find("子プロセスで編集"), 0);
    lock.Close();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

TEST_F(CustLockTest, AHeaderOnlyCaseThatCannotBeReadIsNeverLocked) {
    std::vector<BYTE> good = ReadAll(Path(0));
    std::vector<BYTE> damaged(good.begin(), good.begin() + good.size() / 2);
    WriteAll(Path(0), damaged);
    EXPECT_EQ(lock.Open(0, true), nullptr);
    EXPECT_FALSE(lock.IsLocked());
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_GE(Ui().LastMessageBoxText().Find("の読み込みエラー:"), 0);
    EXPECT_EQ(ReadAll(Path(0)), damaged);
    // No backup is made from a file that could not be read, otherwise a damaged file could take
    // the place of a good copy.
    EXPECT_FALSE(PathExists(MakeBakPath(Path(0))));
    EXPECT_TRUE(app.custList->GetAt(0)->IsHeaderOnly());

    // A file that vanished is reported too.
    DeleteFile(Path(1));
    Ui().Reset();
    // The record's own reload passes over a missing file in silence; opening through the lock does
    // not, since the user asked for this very case.
    EXPECT_EQ(lock.Open(1, true), nullptr);
    EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
}

TEST_F(CustLockTest, CloseWithoutALock) {
    lock.Close();
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "ロックされていません");

    // A case whose re-lock was cancelled is saved through the case's own save, not dropped.
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    // Closing the handle directly leaves the lock pointing at a case it no longer holds, the state
    // after a re-lock was given up.
    lock.file.Close();
    c->Comment = "ロック喪失後の変更";
    c->SetModified();
    Ui().Reset();
    lock.Close();
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_EQ(ReadBack(0)->Comment, "ロック喪失後の変更");

    // When that save cannot be made either, the user is told the changes were not saved.
    c = lock.Open(1, true);
    ASSERT_NE(c, nullptr);
    lock.file.Close();
    auto other = HoldFile(Path(1));
    c->SetModified();
    Ui().Reset();
    Ui().AnswerMessageBox(IDCANCEL);
    lock.Close();
    // The first box is the save's own Retry or Cancel, answered with Cancel; the second is the
    // notice that the changes are not saved. The modified mark stays, so a later save can still
    // write them.
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債務者[二郎]の変更は保存されていません。");
    EXPECT_TRUE(c->IsModified());
}

TEST_F(CustLockTest, WriteErrorOnCloseReleasesTheHandleAndKeepsTheEdits) {
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    c->SetModified();
    Ui().AnswerMessageBox(IDCANCEL);
    // The fault makes the write back fail as on a full disk. It is cleared right after Close so
    // that it does not affect later file access.
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    lock.Close();
    SetFileFaultForTest({});
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(c->IsModified());
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().MessageBoxes()[0].Buttons(), (UINT)MB_RETRYCANCEL);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債務者[一郎]の変更は保存されていません。");
}

TEST_F(CustLockTest, SaveKeepingLock) {
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    c->PayableOnMonth = 5;
    c->SetModified();
    lock.SaveKeepingLock();
    // The edit is still only in memory here. SaveKeepingLock writes nothing until the bit
    // 0x1000000 is set in the application's flags.
    EXPECT_NE(ReadBack(0)->PayableOnMonth, 5) << "off without the option bit";
    app.flags = 0x1000000;
    lock.SaveKeepingLock();
    EXPECT_EQ(ReadBack(0)->PayableOnMonth, 5);
    EXPECT_FALSE(c->IsModified());
    EXPECT_TRUE(lock.IsLocked());
    // The save must not give the file up even though it writes it: another writer is still refused
    // afterwards.
    CFile other;
    EXPECT_FALSE(other.Open(Path(0), CFile::modeWrite | CFile::shareDenyWrite));
    lock.Close();
}

TEST_F(CustLockTest, CreditorReplacementAndLookups) {
    // The entries are header-only and have no claims in memory, so the answer has to come from the
    // case files themselves.
    EXPECT_TRUE(lock.IsCreditorUsedByOtherCase("プロミス", "新宿支店"));
    EXPECT_FALSE(lock.IsCreditorUsedByOtherCase("プロミス", "渋谷支店"));

    CCust* held = lock.Open(0, true);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(lock.IsCreditorUsedByOtherCase("プロミス", "本店")) << "case 1 has it";
    std::vector<BYTE> third = ReadAll(Path(2));

    CCredit repl;
    repl.shortName = "プロミス";
    repl.branchName = "本店";
    repl.phone = "0120-000-000";
    lock.ReplaceCreditorEverywhere("プロミス", "本店", repl);
    // The replacement visits other cases and has to come back to the debtor that was open, with
    // the same entry, the same path and the lock held again.
    EXPECT_EQ(lock.cust, held);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.lockedPath, Path(0));
    EXPECT_EQ(held->CreditList[0]->credit.phone, "0120-000-000");
    EXPECT_EQ(ReadBack(0)->CreditList[0]->credit.phone, "0120-000-000");
    EXPECT_EQ(ReadBack(1)->CreditList[0]->credit.phone, "0120-000-000");
    EXPECT_EQ(ReadAll(Path(2)), third) << "other branch: untouched";
    EXPECT_EQ(ReadBack(1)->CreditList[1]->credit.phone, "") << "other creditor: untouched";

    EXPECT_EQ(lock.FindCustListIndex(held), 0);
    CCust stranger;
    // The stranger has the path of a listed case but is a different object: the lookup goes by
    // pointer, so the answer is -1 and not 1.
    stranger.filePath = Path(1);
    EXPECT_EQ(lock.FindCustListIndex(&stranger), -1);
    lock.Close();
}

// A creditor renamed everywhere: the invoice lines billed under its old name take the new one;
// a line added by hand and an arrears line keep theirs.
TEST_F(CustLockTest, RenamedCreditorTakesItsInvoiceLines) {
    CCust* held = lock.Open(0, true);
    ASSERT_NE(held, nullptr);
    CBillMonth* bill = held->Demand.bills[0];
    // A line is renamed only if its name matches, its comment is empty and its DummyFlag is 0. Of
    // the four rows the first alone meets all three; the second fails on the comment, the third on
    // the flag and the fourth on the name.
    const struct {
        const char* name;
        const char* comment;
        BYTE dummy;
        const char* after;
    } lines[] = {{"プロミス", "", 0, "新プロミス"}, {"プロミス", "追加", 0, "プロミス"}, {"プロミス", "", 1, "プロミス"},
                 {"アコム", "", 0, "アコム"}};
    for (const auto& l : lines) {
        auto* line = new CBill;
        line->Name = l.name;
        line->Comment = l.comment;
        line->DummyFlag = l.dummy;
        line->Val = 15000;
        bill->lines.Add(line);
    }
    // The bill may already have lines from the filled case, so the four new ones are counted from
    // the end: with 2 lines before there are 6 now, and the first new one is at index 2.
    const INT_PTR first = bill->lines.GetSize() - 4;
    CCredit repl;
    repl.shortName = "新プロミス";
    repl.branchName = "本店";
    lock.ReplaceCreditorEverywhere("プロミス", "本店", repl);
    const auto saved = ReadBack(0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bill->lines[first + (INT_PTR)i]->Name, lines[i].after) << i;
        EXPECT_EQ(saved->Demand.bills[0]->lines[first + (INT_PTR)i]->Name, lines[i].after) << i;
    }
    lock.Close();
}

// Without a question installed by the application, the lock still asks: Retry or Cancel in a
// message box with the dialog's sentence.
TEST_F(CustLockTest, WithoutAnInstalledQuestionAMessageBoxAsks) {
    // With no question installed there is no read-only choice, so the lock can only be retried or
    // given up.
    app.askWhenHeld = nullptr;
    auto other = HoldFile(Path(0));
    Ui().AnswerMessageBox(IDRETRY);
    Ui().AnswerMessageBox(IDCANCEL);
    EXPECT_EQ(lock.Open(0, true), nullptr);
    EXPECT_FALSE(lock.readOnly);
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債務者一郎は，ネットワーク上の他のユーザーが処理中です。");
    EXPECT_EQ(Ui().MessageBoxes()[0].Buttons(), (UINT)MB_RETRYCANCEL);
}

// After a creditor replacement another user took the held file: the user is asked to retry.
TEST_F(CustLockTest, RelockAfterCreditorReplacementAsksToRetry) {
    CCust* held = lock.Open(0, true);
    ASSERT_NE(held, nullptr);
    auto holdsSecond = HoldFile(Path(1));
    std::unique_ptr<CFile> grabbed;
    // A question set on the lock itself is used ahead of the application's. The fixture's script
    // would fail the test here, since no answer is queued.
    lock.askWhenHeld = [&](const CString&) {
        // While debtor 1 is refused, someone else opens debtor 0 that the lock let go of.
        grabbed = HoldFile(Path(0));
        return (int)CCustLock::answerCancel;
    };
    CCredit repl;
    repl.shortName = "プロミス";
    repl.branchName = "本店";
    Ui().AnswerMessageBox(IDRETRY);
    {
        // The step runs when the box appears, so the file is free again by the time Retry takes
        // effect.
        StepOnMessageBox release([&](const CString&) { grabbed.reset(); });
        lock.ReplaceCreditorEverywhere("プロミス", "本店", repl);
    }
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "一郎は、他の人が利用中です。しばらく待って[再試行]を選んでください");
    EXPECT_EQ(Ui().MessageBoxes()[0].Buttons(), (UINT)MB_RETRYCANCEL);
    EXPECT_EQ(Ui().MessageBoxes()[0].Icon(), (UINT)MB_ICONERROR);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.cust, held);
    lock.Close();
}

// A forced reload that fails leaves nothing locked, so nothing older is written over the file.
TEST_F(CustLockTest, AFailedReloadLocksNothingAndWritesNothing) {
    struct {
        const char* what;
        bool removeFile;
    } cases[] = {{"file damaged after a full load", false}, {"file gone after a full load", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Ui().Reset();
        CCust* c = lock.Open(0, true);
        ASSERT_NE(c, nullptr);
        lock.Close();
        std::vector<BYTE> good = ReadAll(Path(0));
        std::vector<BYTE> damaged(good.begin(), good.begin() + good.size() / 2);
        if (k.removeFile)
            DeleteFile(Path(0));
        else
            WriteAll(Path(0), damaged);
        // Counts the questions about another user. A damaged or missing file is not a held one, so
        // the count has to stay 0 and only the read error is shown.
        int asked = 0;
        lock.askWhenHeld = [&](const CString&) {
            ++asked;
            return (int)CCustLock::answerCancel;
        };
        // The entry is complete in memory and now marked modified. If Open kept it after the
        // failed reload, the next write back would put this older content over the file.
        c->SetModified();
        EXPECT_EQ(lock.Open(0, true), nullptr);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_EQ(lock.cust, nullptr);
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_GE(Ui().LastMessageBoxText().Find("の読み込みエラー:"), 0);
        // Opening and closing another debtor would write back whatever the lock still kept, so the
        // file is checked only after this.
        lock.Open(1, true);
        lock.Close();
        if (k.removeFile)
            EXPECT_FALSE(PathExists(Path(0)));
        else
            EXPECT_EQ(ReadAll(Path(0)), damaged);
        // The next round starts with a full load of the same debtor and needs a readable file.
        WriteAll(Path(0), good);
    }
}

// Once a read-only open is closed, the case may be saved again outside the lock.
TEST_F(CustLockTest, TheReadOnlyMarkEndsWithTheLock) {
    auto other = HoldFile(Path(0));
    lock.askWhenHeld = [](const CString&) { return (int)CCustLock::answerReadOnly; };
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->openedReadOnly);
    lock.Close();
    EXPECT_FALSE(c->openedReadOnly);

    // Opening another debtor releases a read-only case just the same.
    c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->openedReadOnly);
    ASSERT_NE(lock.Open(1, true), nullptr);
    // The pointer is still good here because the list owns the entry; the lock only moves on to
    // another one and clears the mark on the way.
    EXPECT_FALSE(c->openedReadOnly);
    lock.Close();

    other.reset();
    c->Comment = "あとから保存";
    c->SetModified();
    EXPECT_TRUE(c->SaveToFile());
    EXPECT_EQ(ReadBack(0)->Comment, "あとから保存");
    EXPECT_TRUE(Ui().MessageBoxes().empty());
}

TEST_F(CustLockTest, AHeaderOnlyCaseRefusesToSaveAndSaysWhy) {
    CCust* entry = app.custList->GetAt(0);
    ASSERT_TRUE(entry->IsHeaderOnly());
    std::vector<BYTE> before = ReadAll(Path(0));
    entry->SetModified();
    // A header-only record has an empty claim list, so writing it would replace the stored claims
    // with nothing.
    EXPECT_FALSE(entry->SaveToFile());
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債務者[一郎]は内容がすべて読み込まれていないため保存できません。");
    EXPECT_EQ(ReadAll(Path(0)), before);
}

TEST_F(CustLockTest, CreditorReplacementWithoutAWritableCaseSaysTheOthersStay) {
    CCredit repl;
    repl.shortName = "プロミス";
    repl.branchName = "本店";
    repl.phone = "0120-000-000";
    std::vector<BYTE> second = ReadAll(Path(1));

    lock.ReplaceCreditorEverywhere("プロミス", "本店", repl);
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "債務者が開かれていないため、他の債務者の債権者は変更されていません。");

    auto other = HoldFile(Path(0));
    lock.askWhenHeld = [](const CString&) { return (int)CCustLock::answerReadOnly; };
    ASSERT_NE(lock.Open(0, true), nullptr);
    lock.ReplaceCreditorEverywhere("プロミス", "本店", repl);
    // The boxes are counted from the start of the test: one for the call with no case open, one
    // for this call with a read-only case.
    ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
    EXPECT_EQ(Ui().LastMessageBoxText(), "読取専用で開いているため、他の債務者の債権者は変更されていません。");
    EXPECT_EQ(ReadAll(Path(1)), second);
    lock.Close();
}

// A ".BAK" copy that cannot be made is reported; the case stays locked for editing.
TEST_F(CustLockTest, AFailedBackupIsReported) {
    // A folder standing at the backup's path makes the copy fail while the case file itself stays
    // usable.
    ASSERT_TRUE(CreateDirectory(MakeBakPath(Path(0))));
    CCust* c = lock.Open(0, true);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(lock.IsLocked());
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    CString expected = "債務者[一郎]のバックアップを作成できませんでした。\n理由：";
    EXPECT_EQ(Ui().LastMessageBoxText().Left(expected.GetLength()), expected);
    lock.Close();
}

// A creditor's change carried into the other cases of the office reaches every debtor file of the
// data folder as it is on disk, wherever the debtor list stands with it, and carries only the fields
// the clerk changed: what another PC corrected in the claim since stays.
TEST_F(CustLockTest, ACreditorChangeReachesEveryCaseOnDiskWithOnlyItsChangedFields) {
    enum class Where { listedInFull, headerOnly, folderNotRead };
    const struct {
        const char* what;
        Where where;
    } places[] = {{"listed in full", Where::listedInFull},
                  {"listed header-only", Where::headerOnly},
                  {"in a folder not read yet", Where::folderNotRead}};
    // Gives each of the six rounds, three places with and without a correction, its own file:
    // 200.CUS up to 205.CUS.
    int n = 0;
    for (const auto& place : places)
        for (bool otherPcCorrected : {false, true}) {
            SCOPED_TRACE(std::string(place.what) + (otherPcCorrected ? ", address corrected on the other PC" : ""));
            Ui().Reset();
            // The one case on this creditor.
            auto write = [&](const CString& path, const char* address, long long time) {
                CCust c;
                FillCase(c);
                c.ID = 0x200 + n;
                c.Name = "四郎";
                c.CreditList[0]->credit.shortName = "アイフル";
                c.CreditList[0]->credit.address1 = address;
                c.filePath = path;
                EXPECT_TRUE(c.SaveToFile());
                // The time is set by hand so that the two writes are clearly apart. An entry
                // loaded in full from the first keeps 1700000003, and the corrected file at
                // 1700000100 is newer than that.
                SetFileTime(path, time);
            };
            CString path;
            path.Format("%X.CUS", 0x200 + n++);
            path = dir.Path(path);
            write(path, "旧住所", 1700000000);
            auto* entry = new CCust;
            ASSERT_TRUE(entry->LoadHeader(path));
            if (place.where == Where::listedInFull) entry->ReloadIfNewer(true);
            const INT_PTR listed = app.custList->GetSize();
            if (place.where == Where::folderNotRead) {
                app.readEveryFolder = [&, entry](const auto&, const auto&) {
                    // The entry is added only while the list has its earlier size. A second call
                    // would otherwise list the same pointer twice, and the cleanup below would
                    // delete it twice.
                    if (app.custList->GetSize() == listed) app.custList->Add(entry);
                    return true;
                };
            } else {
                app.custList->Add(entry);
            }
            if (otherPcCorrected) write(path, "他PC住所", 1700000100);

            CCust* held = lock.Open(0, true);
            ASSERT_NE(held, nullptr);
            EXPECT_TRUE(lock.IsCreditorUsedByOtherCase("アイフル", "本店"));
            CCredit before;
            before.CopyFrom(ReadBack(0)->CreditList[0]->credit);
            before.shortName = "アイフル";
            before.address1 = "旧住所";
            CCredit after;
            // The two records differ in the fax alone, so the fax is the one field to carry over.
            // The old address is the same in both and must not overwrite the address corrected on
            // the other PC.
            after.CopyFrom(before);
            after.fax = "03-9999-9999";
            lock.ReplaceCreditorEverywhere("アイフル", "本店", before, after);
            lock.Close();
            CCust back;
            back.filePath = path;
            back.ReloadIfNewer(true);
            ASSERT_GT(back.CreditList.GetSize(), 0);
            EXPECT_EQ(back.CreditList[0]->credit.fax, "03-9999-9999");
            EXPECT_EQ(back.CreditList[0]->credit.address1, otherPcCorrected ? "他PC住所" : "旧住所");
            EXPECT_EQ(back.CreditList[1]->credit.shortName, "アコム") << "other creditor: untouched";
            // The function refers to variables of this round, so it is removed before they go out
            // of scope.
            app.readEveryFolder = nullptr;
            // The case leaves the list for the next row.
            for (INT_PTR i = app.custList->GetSize() - 1; i >= 3; --i) {
                // Goes from the end down to index 3, so removing an entry does not shift those
                // still to be visited and the fixture's three cases stay.
                delete app.custList->GetAt(i);
                app.custList->RemoveAt(i);
            }
        }
}
