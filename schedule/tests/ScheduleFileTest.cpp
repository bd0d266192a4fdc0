#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/ScheduleStore.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {
std::string ReadAll(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<BYTE> ToVec(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

struct FileCase {
    const char* name;
    std::string bytes;
    int count;
    const char* firstTitle;
    int64_t firstStart;
    int64_t repeatEnd;
};

class ScheduleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageBoxDriver::Instance().Reset();
        store.m_strSchFolder = dir.Path("SCH");
        store.m_strShareFolder = dir.Path("SHARE");
        std::filesystem::create_directories(dir / "SCH");
        std::filesystem::create_directories(dir / "SHARE");
    }
    TempFolder dir;
    CScheduleStore store;
};
}  // namespace

TEST_F(ScheduleFileTest, ReadsTheFileFormsAndWritesEachItemBackInItsVersion) {
    const int64_t t1 = At(2024, 3, 5, 10), t2 = At(2024, 3, 5, 11), re = At(2024, 3, 20);
    const std::string title300(300, 'a');
    const FileCase cases[] = {
        {"count 0", Bytes().u32(0).s, 0, "", 0, 0},
        {"v1", Bytes().u32(1).item(1, "朝会", 7, 0, 0, t1, t2).s, 1, "朝会", t1, 0},
        {"v2 with repeat end", Bytes().u32(1).item(2, "朝会", 7, 0, 0, t1, t2, false, re, 1).s, 1, "朝会", t1, re},
        {"legacy 4-byte times", Bytes().u32(1).item(1, "x", 7, 0, 0, t1, t2, true).s, 1, "x", t1, 0},
        {"300-byte title", Bytes().u32(1).item(1, title300, 7, 0, 0, t1, t2).s, 1, title300.c_str(), t1, 0},
        {"old tail after the counted items", Bytes().u32(1).item(1, "x", 7, 0, 0, t1, t2).s + std::string(40, '\x7f'),
         1, "x", t1, 0},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CScheduleItem*> items;
        CScheduleStore::ReadImage(ToVec(c.bytes), items, "local.sch");
        ASSERT_EQ((int)items.size(), c.count);
        if (c.count) {
            EXPECT_EQ(items[0]->m_strTitle, CString(c.firstTitle));
            EXPECT_EQ(items[0]->m_tStart, c.firstStart);
            EXPECT_EQ(items[0]->m_tRepeatEnd, c.repeatEnd);
            // Written back: always the 12-byte time form, the version as read.
            std::vector<BYTE> out = CScheduleStore::FileImage(items, false);
            Bytes want;
            want.u32(1).item(items[0]->m_nVersion, c.firstTitle, 7, 0, 0, t1, t2, false, c.repeatEnd,
                             items[0]->m_nRepeat);
            EXPECT_EQ(std::string(out.begin(), out.end()), want.s);
        }
        for (auto* item : items) delete item;
    }
}

TEST_F(ScheduleFileTest, LongTitleUsesTheSixteenBitLengthPrefix) {
    std::vector<CScheduleItem*> items{MakeItem(1, std::string(300, 'b').c_str(), 0, 0)};
    std::vector<BYTE> out = CScheduleStore::FileImage(items, false);
    ASSERT_GT(out.size(), 8u);
    EXPECT_EQ(out[5], 0xFF);
    EXPECT_EQ(out[6] | (out[7] << 8), 300);
    delete items[0];
}

TEST_F(ScheduleFileTest, DamagedFileKeepsTheItemsReadBefore) {
    Bytes b;
    b.u32(2).item(1, "x", 7, 0, 0, At(2024, 1, 1), At(2024, 1, 1));
    b.s += "\x01\xF0" + std::string(100, 'x');  // a title longer than what is left
    std::vector<CScheduleItem*> items;
    EXPECT_THROW(CScheduleStore::ReadImage(ToVec(b.s), items, "share.sch"), CArchiveException);
    ASSERT_EQ(items.size(), 1u);
    delete items[0];
}

// A backup that cannot be made is named as one path of this machine, whatever separators the
// folder setting holds.
TEST_F(ScheduleFileTest, ABackupThatCannotBeMadeIsNamedAsOnePath) {
    struct Case {
        const char* folderSetting;  // below the test folder
        bool shared;
    } cases[] = {{"SCH", false}, {"SCH\\", false}, {"SHARE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folderSetting);
        CMessageBoxDriver::Instance().Reset();
        CScheduleStore one;
        (c.shared ? one.m_strShareFolder : one.m_strSchFolder) = dir.Path() + "\\" + c.folderSetting;
        (c.shared ? one.m_strSchFolder : one.m_strShareFolder) = dir.Path(c.shared ? "SCH" : "SHARE");
        one.Append(MakeItem(1, "shared", At(2024, 3, 1), At(2024, 3, 1), c.shared ? (DWORD)CScheduleItem::flagShared : (DWORD)0));
        const char* bakName = c.shared ? "SHARE/share.bak" : "SCH/local.bak";
        ASSERT_TRUE(c.shared ? one.SaveShared() : one.SaveLocal());
        std::filesystem::remove(dir / bakName);
        std::filesystem::create_directories(dir / bakName);  // the copy cannot take its name
        c.shared ? one.SaveShared() : one.SaveLocal();
        const CString expected = "スケジュールのバックアップ（" + dir.Path(bakName) + "）を作成できませんでした。\n理由：";
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText().Left(expected.GetLength()), expected);
        std::filesystem::remove_all(dir / bakName);
        std::filesystem::remove(dir / (c.shared ? "SHARE/share.sch" : "SCH/local.sch"));
    }
}

TEST_F(ScheduleFileTest, EachFileGetsItsOwnItemsAndTheBakIsTheLastSave) {
    store.Append(MakeItem(1, "private", At(2024, 3, 1), At(2024, 3, 1)));
    store.Append(MakeItem(2, "shared sticky", At(2024, 3, 2), At(2024, 3, 2),
                          CScheduleItem::flagShared | CScheduleItem::flagSticky));
    store.Append(MakeItem(3, "occurrence", At(2024, 3, 3), At(2024, 3, 3), CScheduleItem::flagOccurrence));
    store.Append(MakeItem(4, "case", At(2024, 3, 3), At(2024, 3, 3), CScheduleItem::flagCaseDate));
    store.Append(MakeItem(5, "shared occurrence", At(2024, 3, 3), At(2024, 3, 3),
                          CScheduleItem::flagShared | CScheduleItem::flagOccurrence));
    ASSERT_TRUE(store.SaveLocal());
    ASSERT_TRUE(store.SaveShared());
    const std::string firstLocal = ReadAll(dir / "SCH/local.sch");
    store.Find(1)->m_strTitle = "renamed";
    ASSERT_TRUE(store.SaveLocal());
    EXPECT_EQ(ReadAll(dir / "SCH/local.bak"), firstLocal);

    CScheduleStore other;
    other.m_strSchFolder = store.m_strSchFolder;
    other.m_strShareFolder = store.m_strShareFolder;
    other.LoadLocal();
    other.LoadShared();
    ASSERT_EQ(other.Items().size(), 2u);
    EXPECT_EQ(other.Find(1)->m_strTitle, CString("renamed"));
    EXPECT_EQ(other.Find(2)->m_dwFlags, (DWORD)(CScheduleItem::flagShared | CScheduleItem::flagSticky));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

TEST_F(ScheduleFileTest, DuplicateSharedIdsAreRenumberedWithTheirOccurrences) {
    const int64_t t = At(2024, 3, 1, 9);
    WriteBytes(dir / "SHARE/share.sch", Bytes()
                                            .u32(3)
                                            .item(1, "first", 50, 0, 0x10, t, t)
                                            .item(1, "second", 50, 0, 0x10, t + 60, t + 60)
                                            .item(1, "edited", 51, 50, 0x10, t + 120, t + 120)
                                            .s);
    store.LoadShared();
    ASSERT_EQ(store.Items().size(), 3u);
    CScheduleItem* first = store.Items()[0];
    CScheduleItem* second = store.Items()[1];
    EXPECT_EQ(first->m_strTitle, CString("first"));
    EXPECT_EQ(first->m_nID, 50);
    EXPECT_NE(second->m_nID, 50);
    // The item that named the duplicated id follows the item renumbered last.
    EXPECT_EQ(store.Items()[2]->m_nSourceID, second->m_nID);
}

TEST_F(ScheduleFileTest, EqualStartsKeepTheirFileOrderAfterItemsAlreadyThere) {
    const int64_t t = At(2024, 3, 1, 9);
    store.Append(MakeItem(1, "before", t, t));
    WriteBytes(dir / "SCH/local.sch",
               Bytes().u32(3).item(1, "b", 2, 0, 0, t, t).item(1, "c", 3, 0, 0, t, t).item(1, "a", 4, 0, 0, t - 60, t).s);
    // The private load drops the private item first: keep a shared one to see the order against.
    store.Items()[0]->m_dwFlags = CScheduleItem::flagShared;
    store.LoadLocal();
    ASSERT_EQ(store.Items().size(), 4u);
    EXPECT_EQ(store.Items()[0]->m_strTitle, CString("a"));
    EXPECT_EQ(store.Items()[1]->m_strTitle, CString("before"));
    EXPECT_EQ(store.Items()[2]->m_strTitle, CString("b"));
    EXPECT_EQ(store.Items()[3]->m_strTitle, CString("c"));
}

namespace {
std::vector<CString> LocalTitles(const CScheduleStore& s) {
    std::vector<CString> titles;
    for (const CScheduleItem* item : s.Items())
        if (item->IsLocal()) titles.push_back(item->m_strTitle);
    std::sort(titles.begin(), titles.end());
    return titles;
}
std::vector<CString> FileTitles(const CString& folder) {
    CScheduleStore fresh;
    fresh.m_strSchFolder = folder;
    fresh.LoadLocal();
    return LocalTitles(fresh);
}
using TitleList = std::vector<CString>;
}  // namespace

// Two PCs reach one local.sch (its folder set on the share): each save takes in what the other saved
// since, so no PC's item is lost, and each PC's list shows the other's items from then on.
TEST_F(ScheduleFileTest, TwoPcsOnOneLocalFileLoseNoItemEitherSaved) {
    CScheduleStore a, b;
    for (CScheduleStore* s : {&a, &b}) {
        s->m_strSchFolder = store.m_strSchFolder;
        s->m_strShareFolder = store.m_strShareFolder;
        s->LoadLocal();
    }
    const __time64_t t = At(2026, 2, 2, 9);
    a.Append(MakeItem(1, "A私用", t, t));
    ASSERT_TRUE(a.SaveLocal());
    b.Append(MakeItem(2, "B私用", t + 60, t + 60));
    ASSERT_TRUE(b.SaveLocal());
    a.Append(MakeItem(3, "A私用2", t + 120, t + 120));
    ASSERT_TRUE(a.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"A私用", "A私用2", "B私用"}));
    EXPECT_EQ(LocalTitles(a), (TitleList{"A私用", "A私用2", "B私用"}));
    // Sorted in as a load puts it: by its start.
    ASSERT_EQ(a.Items().size(), 3u);
    EXPECT_EQ(a.Items()[1]->m_strTitle, CString("B私用"));

    // A deletes its first item; B, which still holds it, changes only a shared item (its save of
    // local.sch writes the private items too): the deleted item does not come back.
    a.DeleteWhere([](const CScheduleItem& item) { return item.m_nID == 1; });
    ASSERT_TRUE(a.SaveLocal());
    b.Append(MakeItem(9, "共有", t, t, CScheduleItem::flagShared));
    ASSERT_TRUE(b.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"A私用2", "B私用"}));
    EXPECT_EQ(LocalTitles(b), (TitleList{"A私用2", "B私用"}));

    // An item changed on one PC: the other's next save keeps the change, not its old copy.
    b.Find(2)->m_strTitle = "B私用（変更）";
    ASSERT_TRUE(b.SaveLocal());
    a.Find(3)->m_strMemo = "メモ";
    ASSERT_TRUE(a.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"A私用2", "B私用（変更）"}));
    EXPECT_EQ(a.Find(2)->m_strTitle, CString("B私用（変更）"));

    // One item changed on both PCs is kept in both forms; two items made in the same second on the
    // two PCs (one id) both stay, under two ids.
    a.Find(2)->m_strTitle = "Aが変更";
    ASSERT_TRUE(a.SaveLocal());
    b.Find(2)->m_strTitle = "Bが変更";
    b.Append(MakeItem(50, "B同時", t, t));
    ASSERT_TRUE(b.SaveLocal());
    a.Append(MakeItem(50, "A同時", t, t));
    ASSERT_TRUE(a.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"Aが変更", "A私用2", "A同時", "Bが変更", "B同時"}));
    std::unordered_set<int> ids;
    for (const CScheduleItem* item : a.Items()) {
        if (item->IsLocal()) {
            EXPECT_TRUE(ids.insert(item->m_nID).second) << CodePage::ToUtf8(item->m_strTitle);
        }
    }
    EXPECT_EQ(a.Find(50)->m_strTitle, CString("A同時"));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

// A local.sch found cut short or emptied (a crash, a copy that failed) says nothing of what another PC
// removed: the save writes every item this PC holds back, with what could be read of the file.
TEST_F(ScheduleFileTest, APrivateSaveOverADamagedFileKeepsEveryItemItHolds) {
    const __time64_t t = At(2026, 2, 2, 9);
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "emptied" : "cut short");
        CMessageBoxDriver::Instance().Reset();
        CScheduleStore one;
        one.m_strSchFolder = store.m_strSchFolder;
        one.LoadLocal();
        one.Append(MakeItem(1, "朝会", t, t));
        one.Append(MakeItem(2, "夕会", t + 60, t + 60));
        ASSERT_TRUE(one.SaveLocal());
        const std::string whole = ReadAll(dir / "SCH/local.sch");
        WriteBytes(dir / "SCH/local.sch", empty ? std::string() : whole.substr(0, whole.size() - 10));
        ASSERT_TRUE(one.SaveLocal());
        EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"朝会", "夕会"}));
        std::filesystem::remove(dir / "SCH/local.sch");
        std::filesystem::remove(dir / "SCH/local.bak");
    }
}

// The private save holds local.sch for writing from its read to its write: while another PC holds
// it so, the save is refused with the file's message and the file stays as it was.
TEST_F(ScheduleFileTest, APrivateSaveWaitsForNoOtherWriter) {
    store.Append(MakeItem(1, "朝会", At(2026, 2, 2, 9), At(2026, 2, 2, 9)));
    ASSERT_TRUE(store.SaveLocal());
    const std::string before = ReadAll(dir / "SCH/local.sch");
    CFile other;
    ASSERT_TRUE(other.Open(store.LocalPath(), CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary));
    store.Find(1)->m_strTitle = "夕会";
    EXPECT_FALSE(store.SaveLocal());
    ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
    other.Close();
    EXPECT_EQ(ReadAll(dir / "SCH/local.sch"), before);
    // Once it is free the change is written.
    ASSERT_TRUE(store.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), TitleList{"夕会"});
}

TEST(ScheduleInsert, ManyItemsLandWhereInsertingEachInTurnPutsThem) {
    // Each added item in turn: at the end when it starts no earlier than the last, else before the
    // first item starting strictly later. Lists already there are in order or not (appends).
    auto oneByOne = [](std::vector<int> list, const std::vector<int>& added) {
        for (int x : added) {
            if (!list.empty() && x >= list.back()) {
                list.push_back(x);
                continue;
            }
            auto later = std::find_if(list.begin(), list.end(), [&](int y) { return y > x; });
            list.insert(later, x);
        }
        return list;
    };
    unsigned seed = 12345;
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 16) % (unsigned)range);
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<int> there(next(8)), added(next(10));
        for (int& v : there) v = next(6);
        if (round % 2) std::sort(there.begin(), there.end());
        for (int& v : added) v = next(6);
        // Items tell apart by id; starts are the small numbers, so that equal starts are common.
        std::vector<CScheduleItem*> items, batch;
        int id = 0;
        for (int v : there) items.push_back(MakeItem(++id, "", v, v));
        for (int v : added) batch.push_back(MakeItem(++id, "", v, v));
        std::vector<int> expectIds;
        {
            // The same walk on (start, id) pairs gives the order of ids to expect.
            std::vector<std::pair<int, int>> list, more;
            for (CScheduleItem* it : items) list.emplace_back((int)it->m_tStart, it->m_nID);
            for (CScheduleItem* it : batch) more.emplace_back((int)it->m_tStart, it->m_nID);
            std::vector<int> starts;
            for (auto& p : list) starts.push_back(p.first);
            for (auto& p : more) {
                const std::vector<int> before = starts;
                starts = oneByOne(starts, {p.first});
                // Where the start went: the first index at which the lists differ.
                size_t at = 0;
                while (at < before.size() && before[at] == starts[at]) ++at;
                list.insert(list.begin() + (ptrdiff_t)at, p);
            }
            for (auto& p : list) expectIds.push_back(p.second);
        }
        CScheduleStore::InsertSorted(items, std::move(batch));
        std::vector<int> gotIds;
        for (CScheduleItem* it : items) gotIds.push_back(it->m_nID);
        EXPECT_EQ(gotIds, expectIds) << "round " << round;
        for (CScheduleItem* it : items) delete it;
    }
}

TEST(ScheduleRenumber, EveryLaterHolderGetsANewIdAndSourcesFollowTheFirst) {
    CScheduleStore store;
    const __time64_t t = At(2024, 3, 1, 9);
    for (int id : {5, 5, 6, 5, 6, 7}) store.Append(MakeItem(id, "", t, t));
    store.Append(MakeItem(8, "names 5", t, t));
    store.Items().back()->m_nSourceID = 5;
    store.Append(MakeItem(9, "names 6", t, t));
    store.Items().back()->m_nSourceID = 6;
    store.Append(MakeItem(10, "names nothing held", t, t));
    store.Items().back()->m_nSourceID = 99;
    store.RenumberDuplicates();
    const auto& items = store.Items();
    std::unordered_set<int> ids;
    for (CScheduleItem* item : items) EXPECT_TRUE(ids.insert(item->m_nID).second) << item->m_nID;
    EXPECT_EQ(items[0]->m_nID, 5);
    EXPECT_EQ(items[2]->m_nID, 6);
    EXPECT_EQ(items[5]->m_nID, 7);
    EXPECT_EQ(items[6]->m_nSourceID, items[1]->m_nID);
    EXPECT_EQ(items[7]->m_nSourceID, items[4]->m_nID);
    EXPECT_EQ(items[8]->m_nSourceID, 99);
}

TEST_F(ScheduleFileTest, MissingFilesAndFolders) {
    store.LoadLocal();
    store.LoadShared();
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    // The lock makes the missing shared file, empty, under the lock.
    ASSERT_TRUE(store.LockShared());
    EXPECT_TRUE(store.IsSharedLocked());
    store.ReleaseShared();
    EXPECT_EQ(ReadAll(dir / "SHARE/share.sch"), std::string(4, '\0'));

    store.m_strSchFolder = dir.Path("nowhere");
    store.m_strShareFolder = dir.Path("nowhere");
    store.LoadLocal();
    store.LoadShared();
    EXPECT_FALSE(store.LockShared());
    const auto& boxes = CMessageBoxDriver::Instance().MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, CString(kLocalFolderMessage));
    EXPECT_EQ(boxes[1].text, CString(kSharedFolderMessage));
    EXPECT_EQ(boxes[2].text, CString(kSharedFolderMessage));
    store.ReleaseShared();
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString("ロックされていません"));
}

TEST_F(ScheduleFileTest, ChangesOfAnotherWriterAreNoticedEvenWithinThreeSeconds) {
    store.LoadShared();
    CScheduleStore other;
    other.m_strShareFolder = store.m_strShareFolder;
    other.LoadShared();
    ASSERT_TRUE(other.LockShared());
    other.Append(MakeItem(9, "theirs", At(2024, 3, 1), At(2024, 3, 1), CScheduleItem::flagShared));
    ASSERT_TRUE(other.SaveShared());
    other.ReleaseShared();
    EXPECT_TRUE(store.CheckShared());
    ASSERT_NE(store.Find(9), nullptr);
    EXPECT_FALSE(store.CheckShared());
    // A lock held elsewhere keeps this side out.
    ASSERT_TRUE(other.LockShared());
    EXPECT_FALSE(store.LockShared());
    EXPECT_TRUE(store.m_bLockBusy);
    other.ReleaseShared();
}

namespace {
// One side of the two-process test: adds, edits and deletes shared items through the commands.
void RunSide(const CString& folder, const char* who, int rounds) {
    CScheduleStore s;
    s.m_strSchFolder = folder;
    s.m_strShareFolder = folder;
    s.LoadShared();
    for (int i = 0; i < rounds; ++i) {
        CScheduleUi ui;
        ui.runItemDialog = [&](CScheduleItemValues& v) {
            v.title.Format("%s %d", who, i);
            v.shared = TRUE;
            v.startText = "9:00";
            v.endText = "10:00";
            return true;
        };
        while (!NewScheduleItem(s, At(2024, 3, 1), ui)) usleep(1000);
        // Edit the item just made: its title gains a mark.
        CString title;
        title.Format("%s %d", who, i);
        for (CScheduleItem* item : s.Items())
            if (item->m_strTitle == title) s.m_nCurScheduleId = item->m_nID;
        ui.runItemDialog = [&](CScheduleItemValues& v) {
            v.title += " edited";
            return true;
        };
        CMessageBoxDriver::Instance().Reset();
        EditScheduleItem(s, ui);
        while (CMessageBoxDriver::Instance().LastMessageBoxText() == CString("他のユーザーが共有のスケジュールを操作中です")) {
            CMessageBoxDriver::Instance().Reset();
            usleep(1000);
            EditScheduleItem(s, ui);
        }
        // Every third round also makes an item that is closed as a note and then deleted.
        if (i % 3 != 0) continue;
        ui.runItemDialog = [&](CScheduleItemValues& v) {
            v.title.Format("%s %d temporary", who, i);
            v.shared = TRUE;
            v.sticky = TRUE;
            v.startText = "11:00";
            v.endText = "12:00";
            return true;
        };
        while (!NewScheduleItem(s, At(2024, 3, 2), ui)) usleep(1000);
        CString temporary;
        temporary.Format("%s %d temporary", who, i);
        int id = 0;
        for (CScheduleItem* item : s.Items())
            if (item->m_strTitle == temporary) id = item->m_nID;
        for (;;) {
            CMessageBoxDriver::Instance().Reset();
            StoreNoteClosed(s, id, CNoteRect{0, 0, 200, 100}, true);
            if (CMessageBoxDriver::Instance().MessageBoxes().empty()) break;
            usleep(1000);
        }
        s.m_nCurScheduleId = id;
        // The other side may hold the file: then an OK box says so before any question is asked,
        // so the answer is given only to the question.
        const auto answerTheQuestion = [](const CString& text) {
            if (text.Find("を削除してもよろしいですか") >= 0) CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
        };
        for (;;) {
            CMessageBoxDriver::Instance().Reset();
            CMessageBoxDriver::Instance().OnEachMessageBox(answerTheQuestion);
            if (DeleteScheduleItem(s, ui)) break;
            usleep(1000);
        }
        CMessageBoxDriver::Instance().OnEachMessageBox({});
    }
}
}  // namespace

TEST_F(ScheduleFileTest, TwoProcessesOnOneSharedFileLoseNothing) {
    const CString folder = dir.Path("SHARE");
    const int rounds = 15;
    pid_t child = fork();
    if (child == 0) {
        RunSide(folder, "child", rounds);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    RunSide(folder, "parent", rounds);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CScheduleStore check;
    check.m_strShareFolder = folder;
    check.LoadShared();
    ASSERT_EQ((int)check.Items().size(), 2 * rounds);
    int edited = 0;
    for (const CScheduleItem* item : check.Items())
        if (item->m_strTitle.Find(" edited") > 0) ++edited;
    EXPECT_EQ(edited, 2 * rounds);
}


// Two PCs on one local.sch, each changing one item the file held: an alarm rings on both and each
// clerk dismisses it with the note where her screen had it, one deletes while the other's alarm rings,
// each changes another field, a series loses an occurrence on one and its title on the other. The
// file then holds the item once with both changes, and a dismissed or deleted item stays so.
TEST_F(ScheduleFileTest, OneItemChangedOnTwoPcsStaysOneItemWithBothChanges) {
    const __time64_t t = At(2026, 2, 2, 10);
    using Step = std::function<void(CScheduleStore&)>;
    const Step ring = [](CScheduleStore& s) {
        CScheduleItem* item = s.Find(7);
        item->m_dwFlags |= CScheduleItem::flagSticky;
        SaveStickyChange(s, *item);
    };
    auto dismiss = [](CNoteRect place, bool release) {
        return Step([place, release](CScheduleStore& s) { StoreNoteClosed(s, 7, place, release); });
    };
    const Step remove = [](CScheduleStore& s) {
        s.DeleteWhere([](const CScheduleItem& item) { return item.m_nID == 7; });
        ASSERT_TRUE(s.SaveLocal());
    };
    auto edit = [](std::function<void(CScheduleItem&)> change) {
        return Step([change](CScheduleStore& s) {
            change(*s.Find(7));
            ASSERT_TRUE(s.SaveLocal());
        });
    };
    const CNoteRect left{10, 10, 210, 110}, right{500, 10, 700, 110};
    struct Case {
        const char* what;
        BYTE repeat;
        std::vector<std::pair<bool, Step>> steps;  // true: on PC A
        int count;
        const char* title;
        const char* memo;
        bool sticky;
        __time64_t repeatEnd;
    } cases[] = {
        {"rung on both, dismissed on both", 0,
         {{true, ring}, {false, ring}, {true, dismiss(left, true)}, {false, dismiss(right, true)}},
         1, "会議", "", false, 0},
        {"dismissed on one, only hidden on the other", 0,
         {{true, ring}, {false, ring}, {true, dismiss(left, true)}, {false, dismiss(right, false)}},
         1, "会議", "", false, 0},
        {"deleted on one while it rang on the other", 0,
         {{true, remove}, {false, ring}, {false, dismiss(right, true)}}, 0, "", "", false, 0},
        {"rang on one, then deleted on the other", 0, {{true, ring}, {false, remove}, {true, dismiss(left, true)}},
         0, "", "", false, 0},
        {"title on one, memo on the other", 0,
         {{true, edit([](CScheduleItem& i) { i.m_strTitle = "定例会議"; })},
          {false, edit([](CScheduleItem& i) { i.m_strMemo = "資料を持参"; })}},
         1, "定例会議", "資料を持参", false, 0},
        {"an occurrence deleted on one, the series renamed on the other", CScheduleItem::repeatWeekly,
         {{true, edit([t](CScheduleItem& i) { i.m_tRepeatEnd = t + 14 * 86400, i.m_nVersion = 2; })},
          {false, edit([](CScheduleItem& i) { i.m_strTitle = "定例会議"; })}},
         1, "定例会議", "", false, t + 14 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMessageBoxDriver::Instance().Reset();
        std::filesystem::remove(dir / "SCH/local.sch");
        std::filesystem::remove(dir / "SCH/local.bak");
        {
            CScheduleStore first;
            first.m_strSchFolder = store.m_strSchFolder;
            CScheduleItem* item = MakeItem(7, "会議", t, t + 3600, 0, c.repeat);
            item->m_nAlarmLead = 10;
            first.Append(item);
            ASSERT_TRUE(first.SaveLocal());
        }
        CScheduleStore a, b;
        for (CScheduleStore* s : {&a, &b}) {
            s->m_strSchFolder = store.m_strSchFolder;
            s->LoadLocal();
        }
        for (const auto& [onA, step] : c.steps) step(onA ? a : b);
        // Each PC saves once more: what the other wrote comes in and nothing flips back.
        for (int round = 0; round < 2; ++round)
            for (CScheduleStore* s : {&a, &b}) ASSERT_TRUE(s->SaveLocal());
        CScheduleStore fresh;
        fresh.m_strSchFolder = store.m_strSchFolder;
        fresh.LoadLocal();
        ASSERT_EQ((int)fresh.Items().size(), c.count);
        for (CScheduleStore* s : {&a, &b}) EXPECT_EQ((int)LocalTitles(*s).size(), c.count);
        if (c.count) {
            const CScheduleItem& item = *fresh.Items()[0];
            EXPECT_EQ(item.m_nID, 7);
            EXPECT_EQ(item.m_strTitle, CString(c.title));
            EXPECT_EQ(item.m_strMemo, CString(c.memo));
            EXPECT_EQ(item.IsSticky(), c.sticky);
            EXPECT_EQ(item.m_tRepeatEnd, c.repeatEnd);
        }
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    }
}

// The first private save made local.sch and could not write it (the disk full): the empty file it
// leaves is no schedule yet, not a damaged one, for this PC's next start and for another PC.
TEST_F(ScheduleFileTest, AnEmptyLocalFileLeftByAFailedFirstSaveReadsAsNoSchedule) {
    store.Append(MakeItem(1, "朝会", At(2026, 2, 2, 9), At(2026, 2, 2, 9)));
    SetFileFaultForTest([](size_t) { return ENOSPC; });
    EXPECT_FALSE(store.SaveLocal());
    SetFileFaultForTest({});
    ASSERT_EQ(ReadAll(dir / "SCH/local.sch"), std::string());
    CMessageBoxDriver::Instance().Reset();
    CScheduleStore fresh;
    fresh.m_strSchFolder = store.m_strSchFolder;
    fresh.LoadLocal();
    EXPECT_TRUE(fresh.Items().empty());
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    // The save that comes next writes the item.
    ASSERT_TRUE(store.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), TitleList{"朝会"});
}

// Two PCs on one local.sch in a long run of ordinary work, each step saved at once: items added,
// their memo changed (by A to "A", by B to "B"), deleted, alarms rung and notes dismissed where the
// clerk's screen has them. After each PC saves twice more both hold what the file holds; no id is
// held twice; every item no PC deleted is there, once, or twice only where the PCs wrote different
// memos into it; an item deleted while the other PC only rang or dismissed it is gone.
TEST_F(ScheduleFileTest, TwoPcsWorkingOnOneLocalFileAgreeAndLoseNothing) {
    for (unsigned seed : {1u, 7u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::filesystem::remove(dir / "SCH/local.sch");
        std::filesystem::remove(dir / "SCH/local.bak");
        CMessageBoxDriver::Instance().Reset();
        unsigned state = seed;
        auto next = [&](int range) {
            state = state * 1103515245u + 12345u;
            return (int)((state >> 16) % (unsigned)range);
        };
        CScheduleStore pcs[2];
        for (CScheduleStore& s : pcs) {
            s.m_strSchFolder = store.m_strSchFolder;
            s.LoadLocal();
        }
        const __time64_t t = At(2026, 2, 2, 9);
        int made = 0;
        std::set<CString> deleted, contentEdited;
        for (int step = 0; step < 100; ++step) {
            const int pc = next(2);
            CScheduleStore& s = pcs[pc];
            std::vector<CScheduleItem*> mine;
            for (CScheduleItem* item : s.Items())
                if (item->IsLocal()) mine.push_back(item);
            const int op = mine.empty() ? 0 : next(6);
            CScheduleItem* item = mine.empty() ? nullptr : mine[(size_t)next((int)mine.size())];
            switch (op) {
            case 0: {
                CString title;
                title.Format("予定%d", ++made);
                CScheduleItem* fresh = MakeItem(s.NewId(), title, t + made * 600, t + made * 600 + 300);
                fresh->m_nAlarmLead = 5;
                s.Append(fresh);
                break;
            }
            case 1:
                item->m_strMemo = pc ? "B" : "A";
                contentEdited.insert(item->m_strTitle);
                break;
            case 2: {
                deleted.insert(item->m_strTitle);
                const int id = item->m_nID;
                s.DeleteWhere([id](const CScheduleItem& other) { return other.m_nID == id; });
                break;
            }
            case 3:
            case 4:
                item->m_dwFlags |= CScheduleItem::flagSticky;
                break;
            default:
                item->m_dwFlags &= ~(DWORD)CScheduleItem::flagSticky;
                item->m_rcNote = CNoteRect{pc * 500, step, pc * 500 + 200, step + 100};
                break;
            }
            ASSERT_TRUE(s.SaveLocal()) << "step " << step;
        }
        for (int round = 0; round < 2; ++round)
            for (CScheduleStore& s : pcs) ASSERT_TRUE(s.SaveLocal());
        CScheduleStore fresh;
        fresh.m_strSchFolder = store.m_strSchFolder;
        fresh.LoadLocal();
        const std::vector<BYTE> file = CScheduleStore::FileImage(fresh.Items(), false);
        for (CScheduleStore& s : pcs) EXPECT_EQ(CScheduleStore::FileImage(s.Items(), false), file);
        std::map<CString, std::vector<const CScheduleItem*>> byTitle;
        std::unordered_set<int> ids;
        for (const CScheduleItem* item : fresh.Items()) {
            byTitle[item->m_strTitle].push_back(item);
            EXPECT_TRUE(ids.insert(item->m_nID).second) << "id " << item->m_nID << " twice";
        }
        for (int n = 1; n <= made; ++n) {
            CString title;
            title.Format("予定%d", n);
            const auto found = byTitle.find(title);
            const size_t copies = found == byTitle.end() ? 0 : found->second.size();
            if (!deleted.count(title)) {
                EXPECT_EQ(copies, 1u) << CodePage::ToUtf8(title);
            } else if (!contentEdited.count(title)) {
                EXPECT_EQ(copies, 0u) << CodePage::ToUtf8(title);
            }
            if (copies == 2) {
                EXPECT_NE(found->second[0]->m_strMemo, found->second[1]->m_strMemo);
            }
            EXPECT_LE(copies, 2u) << CodePage::ToUtf8(title);
        }
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
    }
}

// A local.sch written by an older writer in the file's other forms (times as plain 32-bit seconds,
// items of version 1, an old tail after the counted items), reached by two PCs: each PC's change of
// one item comes in once, and the item not touched stays once.
TEST_F(ScheduleFileTest, TwoPcsOnALocalFileOfTheOlderFormsChangeItOnce) {
    const int64_t t = At(2024, 3, 5, 10);
    WriteBytes(dir / "SCH/local.sch", Bytes()
                                          .u32(2)
                                          .item(1, "朝会", 7, 0, 0, t, t + 3600, true)
                                          .item(1, "夕会", 8, 0, 0, t + 7200, t + 9000, true)
                                          .s + std::string(40, '\x7f'));
    CScheduleStore a, b;
    for (CScheduleStore* s : {&a, &b}) {
        s->m_strSchFolder = store.m_strSchFolder;
        s->LoadLocal();
    }
    a.Find(7)->m_strTitle = "定例朝会";
    ASSERT_TRUE(a.SaveLocal());
    b.Find(7)->m_strMemo = "資料";
    ASSERT_TRUE(b.SaveLocal());
    ASSERT_TRUE(a.SaveLocal());
    EXPECT_EQ(FileTitles(store.m_strSchFolder), (TitleList{"定例朝会", "夕会"}));
    for (CScheduleStore* s : {&a, &b}) {
        EXPECT_EQ(LocalTitles(*s), (TitleList{"定例朝会", "夕会"}));
        EXPECT_EQ(s->Find(7)->m_strMemo, CString("資料"));
        EXPECT_EQ(s->Find(7)->m_nVersion, 1);
    }
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}
