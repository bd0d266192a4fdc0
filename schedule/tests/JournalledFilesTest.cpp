// share.sch and a debtor's .TOD are rewritten in place under their locks. A save killed inside its
// overwrite leaves a torn file beside the journal of that save: every later read or lock puts the
// save back first (under the lock a save takes), so what is read is the save whole, never the torn
// file; a journal that does not fit the file is kept aside and the user told.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "model/CaseFiles.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ToDo.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/TornWrite.h"

namespace {

std::vector<BYTE> JournalledBytes(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    return std::vector<BYTE>(s.begin(), s.end());
}

void JournalledPut(const std::string& native, const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(tornwrite::WriteInPlace(native, bytes));
}

bool JournalledBoxHas(const char* text) {
    for (const auto& box : CMessageBoxDriver::Instance().MessageBoxes())
        if (box.text.Find(text) >= 0) return true;
    return false;
}

// The files in the folder whose names start and end so (journals kept aside).
std::vector<std::string> JournalledFilesLike(const std::string& folder, const std::string& head, const std::string& tail) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string n = e.path().filename().string();
        if (n.size() > head.size() + tail.size() && n.compare(0, head.size(), head) == 0 &&
            n.compare(n.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(n);
    }
    return out;
}

// The save of the next state fails at its overwrite (the first write once its journal is in place):
// room reserved, journal written, file unchanged.
void FailTheOverwrite(const std::string& native) {
    const std::string journal = JournalPathOf(native);
    SetFileFaultForTest([journal](size_t) { return std::filesystem::exists(journal) ? EIO : 0; });
}

// One of the files: how a state is saved, and what a fresh reader (a later run) reads of it.
struct JournalledFile {
    virtual ~JournalledFile() = default;
    virtual std::string Native() const = 0;
    // Saves version v (items or tasks as many as size, texts of v); false when the save failed.
    virtual bool Save(int size, int v) = 0;
    // The file's image of what a fresh reader holds after reading it, or after taking its lock.
    virtual std::vector<BYTE> ReadFresh(bool lock) = 0;
};

struct SharedSchedule : JournalledFile {
    explicit SharedSchedule(const TempFolder& dir) : folder(dir.Path("SHARE")) {
        std::filesystem::create_directories(ToNativePath(folder.GetString()));
    }
    std::string Native() const override { return ToNativePath(CScheduleStore::FilePath(folder, "share.sch").GetString()); }
    bool Save(int size, int v) override {
        CScheduleStore store;
        store.m_strShareFolder = folder;
        // As the edits do: the lock first (it reads what the file holds), then the change.
        if (!store.LockShared()) return false;
        store.Clear();
        for (int i = 0; i < size; ++i) {
            CString title;
            title.Format("打合せ %d 版%d", i, v);
            store.Append(MakeItem(1000 + i, title, At(2024, 3, 5, 9) + i * 3600, At(2024, 3, 5, 10) + i * 3600,
                                  CScheduleItem::flagShared));
        }
        const bool saved = store.SaveShared();
        store.ReleaseShared();
        return saved;
    }
    std::vector<BYTE> ReadFresh(bool lock) override {
        CScheduleStore store;
        store.m_strShareFolder = folder;
        if (lock) {
            // A lock on a file never read reads it.
            EXPECT_TRUE(store.LockShared());
            store.ReleaseShared();
        } else {
            store.LoadShared();
        }
        return CScheduleStore::FileImage(store.Items(), true);
    }
    CString folder;
};

// local.sch, which PCs reach all the same where its folder lies on the share: a save holds it from
// its read to its write and rewrites it through a journal.
struct PrivateSchedule : JournalledFile {
    explicit PrivateSchedule(const TempFolder& dir) : folder(dir.Path("SCH")) {
        std::filesystem::create_directories(ToNativePath(folder.GetString()));
    }
    std::string Native() const override { return ToNativePath(CScheduleStore::FilePath(folder, "local.sch").GetString()); }
    bool Save(int size, int v) override {
        CScheduleStore store;
        store.m_strSchFolder = folder;
        store.LoadLocal();
        store.Clear();
        for (int i = 0; i < size; ++i) {
            CString title;
            title.Format("私用 %d 版%d", i, v);
            store.Append(MakeItem(2000 + i, title, At(2024, 3, 5, 9) + i * 3600, At(2024, 3, 5, 10) + i * 3600));
        }
        return store.SaveLocal();
    }
    std::vector<BYTE> ReadFresh(bool lock) override {
        CScheduleStore store;
        store.m_strSchFolder = folder;
        if (lock) {
            // A PC that never read the file saves: it takes in every item the file holds.
            EXPECT_TRUE(store.SaveLocal());
        } else {
            store.LoadLocal();
        }
        return CScheduleStore::FileImage(store.Items(), false);
    }
    CString folder;
};

struct DebtorToDo : JournalledFile {
    explicit DebtorToDo(const TempFolder& dir) : data(dir.Path("DATA")) {
        std::filesystem::create_directories(ToNativePath(data.GetString()));
        cust.ID = 42;
        cust.Name = "山田太郎";
        cust.filePath = data + "/2A.CUS";
    }
    std::string Native() const override { return ToNativePath(GetToDoPath(cust.filePath).GetString()); }
    bool Save(int size, int v) override {
        CToDoSets sets;
        CCustToDo* set = sets.AddCustToDo(cust);
        set->m_strFilePath = GetToDoPath(cust.filePath);
        for (int i = 0; i < size; ++i) {
            auto node = std::make_unique<CToDoList>();
            node->m_strTitle.Format("追加資料収集 %d 版%d", i, v);
            node->m_strAssignee = v % 2 ? "山田" : "鈴木";
            node->m_dwFlags = i % 3 == 0 ? (DWORD)CToDoList::flagDone : 0;
            node->m_nUnits = (short)(i % 7);
            set->m_nodes[0]->m_children.push_back(std::move(node));
        }
        CToDoRuleStore store;
        return store.SaveToDoFile(*set);
    }
    std::vector<BYTE> ReadFresh(bool lock) override {
        CToDoSets sets;
        CCustToDo* set = nullptr;
        CToDoRuleStore store;
        if (lock) {
            set = sets.AddCustToDo(cust);
            set->m_strFilePath = GetToDoPath(cust.filePath);
            EXPECT_EQ(store.LockToDoSet(sets, 0), set);
        } else {
            sets.LoadToDoFiles(data, "");
            EXPECT_TRUE(sets.m_strLoadError.IsEmpty()) << CodePage::ToUtf8(sets.m_strLoadError);
            set = sets.FindCustToDo(cust.ID, cust.filePath);
        }
        if (!set) return {};
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            set->Serialize(ar);
            ar.Close();
        }
        if (lock) store.UnlockToDoSet();
        return mem.Detach();
    }
    CString data;
    CCust cust;
};

class JournalledFilesTest : public ::testing::Test {
protected:
    void SetUp() override { CMessageBoxDriver::Instance().Reset(); }
    void TearDown() override { SetFileFaultForTest({}); }
    std::vector<std::unique_ptr<JournalledFile>> Files() {
        std::vector<std::unique_ptr<JournalledFile>> files;
        files.push_back(std::make_unique<SharedSchedule>(dir));
        files.push_back(std::make_unique<PrivateSchedule>(dir));
        files.push_back(std::make_unique<DebtorToDo>(dir));
        return files;
    }
    // Saves version 1 of the given size, then fails the save of version 2 at its overwrite: the old
    // bytes, and the image and bytes of the journal left beside them.
    void LeaveJournal(JournalledFile& f, int oldSize, int newSize, std::vector<BYTE>& old, std::vector<BYTE>& image,
                      std::vector<BYTE>& journalBytes) {
        ASSERT_TRUE(f.Save(oldSize, 1));
        old = JournalledBytes(f.Native());
        FailTheOverwrite(f.Native());
        EXPECT_FALSE(f.Save(newSize, 2));
        SetFileFaultForTest({});
        ASSERT_EQ(ReadJournal(f.Native(), image), JournalState::complete);
        ASSERT_EQ(JournalledBytes(f.Native()), tornwrite::TornOverwrite(old, image, 0, true));
        journalBytes = JournalledBytes(JournalPathOf(f.Native()));
        CMessageBoxDriver::Instance().Reset();
    }
    TempFolder dir;
};

}  // namespace

// Killed at sampled bytes of its overwrite, grown or shrunk: a fresh reader, or a fresh holder of
// the lock, reads the save whole and finds the file put back and the journal gone.
TEST_F(JournalledFilesTest, ASaveKilledInsideItsOverwriteIsReadWholeByTheNextRun) {
    const struct {
        const char* what;
        int oldSize, newSize;
    } kSaves[] = {
        {"grown", 12, 40},
        {"shrunk", 40, 12},
    };
    for (auto& f : Files()) {
        for (const auto& k : kSaves) {
            for (bool lock : {false, true}) {
                SCOPED_TRACE(f->Native() + ": " + k.what + (lock ? ", then locked" : ", then read"));
                std::vector<BYTE> old, image, journal;
                LeaveJournal(*f, k.oldSize, k.newSize, old, image, journal);
                size_t wrong = 0;
                for (size_t cut : tornwrite::CutPoints(old.size(), image.size(), image.size() / 23 + 1)) {
                    JournalledPut(f->Native(), tornwrite::TornOverwrite(old, image, cut, true));
                    JournalledPut(JournalPathOf(f->Native()), journal);
                    CMessageBoxDriver::Instance().Reset();
                    const std::vector<BYTE> read = f->ReadFresh(lock);
                    const bool whole = read == image && JournalledBytes(f->Native()) == image &&
                                       !std::filesystem::exists(JournalPathOf(f->Native())) &&
                                       JournalledBoxHas("保存しようとしていた内容に復元しました");
                    if (!whole && ++wrong <= 3)
                        ADD_FAILURE() << "cut at " << cut << " of " << image.size() << ": read "
                                      << (read == image ? "the save" : "something else") << "; "
                                      << CodePage::ToUtf8(CMessageBoxDriver::Instance().LastMessageBoxText());
                }
                EXPECT_EQ(wrong, 0u);
                EXPECT_TRUE(JournalledFilesLike(NativeDirOf(f->Native()), NativeBaseOf(f->Native()) + ".", ".jnl").empty());
            }
        }
    }
}

// A journal that is damaged, or was written over a file that is not the one lying there now (another
// version copied over it after the kill), is never put back: the file is read as it is and left
// alone, the journal kept aside under a name the user is told.
TEST_F(JournalledFilesTest, AJournalThatDoesNotFitIsKeptAsideAndTheFileLeftAlone) {
    enum Then { otherVersionCopiedOver, journalDamaged };
    const struct {
        const char* what;
        Then then;
        const char* told;
    } kCases[] = {
        {"another version copied over the file", otherVersionCopiedOver, "別のファイルのものです"},
        {"the journal is damaged", journalDamaged, "保存の途中の記録は壊れています"},
    };
    for (auto& f : Files()) {
        for (const auto& k : kCases) {
            for (bool lock : {false, true}) {
                SCOPED_TRACE(f->Native() + ": " + k.what + (lock ? ", then locked" : ", then read"));
                std::vector<BYTE> old, image, journal;
                LeaveJournal(*f, 20, 30, old, image, journal);
                std::vector<BYTE> lying = old;
                if (k.then == otherVersionCopiedOver) {
                    // One title of the old version changed: neither the old file nor the save.
                    const CString text("版1");
                    const std::vector<BYTE> mark(text.GetString(), text.GetString() + text.GetLength());
                    auto at = std::search(lying.begin(), lying.end(), mark.begin(), mark.end());
                    ASSERT_NE(at, lying.end());
                    at[(std::ptrdiff_t)mark.size() - 1] = '7';
                } else {
                    const std::string cut = "VELTOJN3 cut short by a crash";
                    JournalledPut(JournalPathOf(f->Native()), std::vector<BYTE>(cut.begin(), cut.end()));
                }
                JournalledPut(f->Native(), lying);
                CMessageBoxDriver::Instance().Reset();
                EXPECT_EQ(f->ReadFresh(lock), lying);
                EXPECT_EQ(JournalledBytes(f->Native()), lying) << "the file is left alone";
                EXPECT_FALSE(std::filesystem::exists(JournalPathOf(f->Native())));
                const std::vector<std::string> kept =
                    JournalledFilesLike(NativeDirOf(f->Native()), NativeBaseOf(f->Native()) + ".", ".jnl");
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_TRUE(JournalledBoxHas(k.told));
                EXPECT_TRUE(JournalledBoxHas(kept[0].c_str()));
                std::filesystem::remove(NativeDirOf(f->Native()) + "/" + kept[0]);
            }
        }
    }
}

// While another PC holds the file's lock, a reader writes nothing: it reads what the save meant
// from the journal and leaves both to the holder, whose next save puts that save back first.
TEST_F(JournalledFilesTest, WhileAnotherHoldsTheLockTheSaveIsReadFromItsJournal) {
    for (auto& f : Files()) {
        SCOPED_TRACE(f->Native());
        std::vector<BYTE> old, image, journal;
        LeaveJournal(*f, 12, 40, old, image, journal);
        const std::vector<BYTE> torn = tornwrite::TornOverwrite(old, image, image.size() / 2, true);
        JournalledPut(f->Native(), torn);
        {
            CFile holder(FromNativePath(f->Native()), CFile::modeReadWrite | CFile::shareDenyWrite);
            EXPECT_EQ(f->ReadFresh(false), image);
            EXPECT_TRUE(JournalledBoxHas("保存しようとしていた内容を読み込みました"));
            EXPECT_EQ(JournalledBytes(f->Native()), torn);
            EXPECT_EQ(JournalledBytes(JournalPathOf(f->Native())), journal);
        }
        // The holder, or the next to take the lock, puts the save back before its own save.
        CMessageBoxDriver::Instance().Reset();
        ASSERT_TRUE(f->Save(5, 3));
        EXPECT_TRUE(JournalledBoxHas("保存しようとしていた内容に復元しました"));
        EXPECT_FALSE(std::filesystem::exists(JournalPathOf(f->Native())));
        EXPECT_TRUE(JournalledFilesLike(NativeDirOf(f->Native()), NativeBaseOf(f->Native()) + ".", ".jnl").empty());
    }
}

// A debtor moved while its to-do set is open for editing (its .TOD goes along and the sets are
// pointed at the new place): the lock follows the file, so a save journals beside the file where it
// now lies, the next holder there puts that save back, and a set never written leaves no empty file
// under either name.
TEST_F(JournalledFilesTest, ASetOpenWhileItsDebtorMovesKeepsItsLockAndJournalWithTheFile) {
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "saved after the move" : "never written");
        CMessageBoxDriver::Instance().Reset();
        const std::string folder = written ? "W" : "U";
        std::filesystem::create_directories(dir / (folder + "/Done"));
        CCust cust;
        cust.ID = 42;
        cust.Name = "山田太郎";
        cust.filePath = dir.Path((folder + "/2A.CUS").c_str());
        WriteBytes(ToNativePath(cust.filePath.GetString()), "case");
        const CString movedCust = dir.Path((folder + "/Done/2A.CUS").c_str());
        const std::string oldTod = ToNativePath(GetToDoPath(cust.filePath).GetString());
        const std::string newTod = ToNativePath(GetToDoPath(movedCust).GetString());

        CToDoSets sets;
        CToDoRuleStore store;
        CCustToDo* set = sets.AddCustToDo(cust);
        set->m_strFilePath = GetToDoPath(cust.filePath);
        ASSERT_EQ(store.LockToDoSet(sets, 0), set);
        if (written) {
            set->m_nodes[0]->m_strTitle = "版1";
            ASSERT_TRUE(store.SaveToDoFile(*set));
        }
        // The move, as the debtor list makes it.
        ASSERT_TRUE(RepairBeforeMove(cust.filePath));
        std::filesystem::rename(ToNativePath(cust.filePath.GetString()), ToNativePath(movedCust.GetString()));
        std::filesystem::rename(oldTod, newTod);
        sets.MoveFor(cust.filePath, movedCust);

        // Another PC opening the set where it now lies waits for this one.
        CToDoSets theirSets;
        CCust movedDebtor;
        movedDebtor.ID = cust.ID;
        movedDebtor.Name = cust.Name;
        movedDebtor.filePath = movedCust;
        theirSets.AddCustToDo(movedDebtor)->m_strFilePath = GetToDoPath(movedCust);
        CToDoRuleStore theirStore;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDCANCEL);
        EXPECT_EQ(theirStore.LockToDoSet(theirSets, 0), nullptr);

        if (!written) {
            store.UnlockToDoSet();
            EXPECT_FALSE(std::filesystem::exists(newTod));
            EXPECT_FALSE(std::filesystem::exists(oldTod));
            continue;
        }
        set->m_nodes[0]->m_strTitle = "版2";
        FailTheOverwrite(newTod);
        EXPECT_FALSE(store.SaveToDoFile(*set));
        SetFileFaultForTest({});
        EXPECT_TRUE(HasJournal(newTod));
        EXPECT_FALSE(HasJournal(oldTod));
        EXPECT_FALSE(std::filesystem::exists(oldTod));
        store.UnlockToDoSet();
        // The next holder where the file lies reads the save whole.
        ASSERT_EQ(theirStore.LockToDoSet(theirSets, 0), theirSets.m_sets[0].get());
        EXPECT_EQ(theirSets.m_sets[0]->m_nodes.at(0)->m_strTitle, CString("版2"));
        EXPECT_FALSE(HasJournal(newTod));
        theirStore.UnlockToDoSet();
    }
}
