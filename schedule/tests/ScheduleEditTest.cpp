#include <gtest/gtest.h>

#include <filesystem>

#include "schedule/Occurrences.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {
class ScheduleEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        Boxes().Reset();
        store.m_strSchFolder = dir.Path();
        store.m_strShareFolder = dir.Path();
        ui.refill = [this] { ++refills; };
        ui.updateNote = [this](CScheduleItem& item) { notesShown.push_back(item.m_nID); };
        ui.closeNote = [this](int id, bool release) { notesClosed.push_back(release ? id : -id); };
    }
    static CMessageBoxDriver& Boxes() { return CMessageBoxDriver::Instance(); }
    std::unique_ptr<CScheduleStore> Reloaded() {
        auto s = std::make_unique<CScheduleStore>();
        s->m_strSchFolder = s->m_strShareFolder = dir.Path();
        s->LoadLocal();
        s->LoadShared();
        return s;
    }
    TempFolder dir;
    CScheduleStore store;
    CScheduleUi ui;
    int refills = 0;
    std::vector<int> notesShown, notesClosed;
};
}  // namespace

TEST_F(ScheduleEditTest, ValuesOfAnItemAndBack) {
    CScheduleItem item;
    item.m_strTitle = "打合せ";
    item.m_tStart = At(2024, 3, 20, 13);
    item.m_tEnd = At(2024, 3, 20, 14, 15);
    item.m_dwFlags = CScheduleItem::flagShared;
    item.m_nAlarmLead = 60;
    item.m_crBack = 0xCCFFCC;
    CScheduleItemValues v;
    FillValuesFromItem(item, v);
    EXPECT_EQ(v.startText, CString("13:00"));
    EXPECT_EQ(v.endText, CString("14:15"));
    EXPECT_EQ(v.alarmLeadText, CString("1時間前"));
    EXPECT_TRUE(v.shared);
    __time64_t start = 0, end = 0;
    ASSERT_TRUE(ReadValueTimes(v, start, end));
    EXPECT_EQ(start, item.m_tStart);
    EXPECT_EQ(end, item.m_tEnd);
    EXPECT_FALSE(ValuesDiffer(item, v, start, end));
    v.title = "変更";
    EXPECT_TRUE(ValuesDiffer(item, v, start, end));
    v.startText = "25:00";
    EXPECT_FALSE(ReadValueTimes(v, start, end));
}

TEST_F(ScheduleEditTest, RepeatTextsAndDateMoves) {
    const __time64_t wednesday = At(2024, 3, 6);
    EXPECT_EQ(RepeatDescription(0, 0, 0, wednesday), CString("なし"));
    EXPECT_EQ(RepeatDescription(2, 0, 0, wednesday), CString("毎週 水曜日"));
    EXPECT_EQ(RepeatDescription(5, 2, 2, wednesday), CString("毎月 第2週の火曜日"));
    EXPECT_EQ(MoveDayForRepeat(wednesday, 2, 1, 0), At(2024, 3, 4));  // back to the Monday
    EXPECT_EQ(MoveDayForRepeat(wednesday, 2, 3, 0), wednesday);
    EXPECT_EQ(MoveDayForRepeat(wednesday, 5, 2, 2), At(2024, 3, 12));
}

TEST_F(ScheduleEditTest, NewItemsSurviveARestartAndStickyOnesShowTheirNote) {
    ui.runItemDialog = [](CScheduleItemValues& v) {
        EXPECT_EQ(v.dateText, CString("2024年3月20日"));
        v.title = "打合せ";
        v.startText = "13:00";
        v.endText = "14:00";
        v.shared = TRUE;
        v.sticky = TRUE;
        return true;
    };
    ASSERT_TRUE(NewScheduleItem(store, At(2024, 3, 20), ui));
    EXPECT_EQ(notesShown.size(), 1u);
    EXPECT_TRUE(Boxes().MessageBoxes().empty());  // no "ロックされていません" for the first shared item
    auto reloaded = Reloaded();
    CScheduleStore& again = *reloaded;
    ASSERT_EQ(again.Items().size(), 1u);
    EXPECT_EQ(again.Items()[0]->m_tStart, At(2024, 3, 20, 13));
    EXPECT_EQ(again.Items()[0]->m_dwFlags, (DWORD)(CScheduleItem::flagShared | CScheduleItem::flagSticky));
}

TEST_F(ScheduleEditTest, DeletingAnOccurrenceEndsTheSeriesAlsoAfterARestart) {
    store.Append(MakeItem(1, "朝会", At(2024, 3, 5, 10), At(2024, 3, 5, 11), 0, 1));
    auto day = CollectDayItems(store, At(2024, 3, 20));
    ASSERT_EQ(day.size(), 1u);
    store.m_nCurScheduleId = day[0]->m_nID;
    Boxes().AnswerMessageBox(IDYES);
    ASSERT_TRUE(DeleteScheduleItem(store, ui));
    EXPECT_EQ(Boxes().LastMessageBoxText(), CString("件名 '朝会' を削除してもよろしいですか？"));
    auto reloaded = Reloaded();
    CScheduleStore& again = *reloaded;
    ASSERT_EQ(again.Items().size(), 1u);
    EXPECT_EQ(again.Items()[0]->m_nVersion, 2);
    EXPECT_EQ(CollectDayItems(again, At(2024, 3, 19)).size(), 1u);
    EXPECT_TRUE(CollectDayItems(again, At(2024, 3, 20)).empty());

    store.m_nCurScheduleId = -1;
    EXPECT_FALSE(DeleteScheduleItem(store, ui));
    EXPECT_EQ(Boxes().LastMessageBoxText(), CString("削除したい項目が選択されていません。"));
}

TEST_F(ScheduleEditTest, EditingAnOccurrence) {
    store.Append(MakeItem(1, "daily", At(2024, 3, 1, 9), At(2024, 3, 1, 10), 0, 1));
    for (int d = 2; d <= 12; ++d) CollectDayItems(store, At(2024, 3, d));
    CScheduleItem* tenth = CollectDayItems(store, At(2024, 3, 10))[0];
    const int id = tenth->m_nID;
    store.m_nCurScheduleId = id;
    // Unchanged: it stays an occurrence and nothing is saved.
    ui.runItemDialog = [](CScheduleItemValues&) { return true; };
    EditScheduleItem(store, ui);
    EXPECT_TRUE(store.Find(id)->IsOccurrence());
    // A new title makes it an item of its own, moved earlier the same day; the later ones go.
    ui.runItemDialog = [](CScheduleItemValues& v) {
        v.title = "changed";
        v.startText = "8:00";
        return true;
    };
    EditScheduleItem(store, ui);
    ASSERT_NE(store.Find(id), nullptr);
    EXPECT_FALSE(store.Find(id)->IsOccurrence());
    EXPECT_EQ(store.Find(id)->m_nSourceID, 1);
    EXPECT_FALSE(CollectDayItems(store, At(2024, 3, 11))[0]->m_nSourceID == 1);
    auto reloaded = Reloaded();
    CScheduleStore& again = *reloaded;
    EXPECT_EQ(again.Items().size(), 2u);
}

TEST_F(ScheduleEditTest, SharedStickyItemCannotLeaveTheSharedFile) {
    store.Append(MakeItem(1, "s", At(2024, 3, 1, 9), At(2024, 3, 1, 10),
                          CScheduleItem::flagShared | CScheduleItem::flagSticky));
    ASSERT_TRUE(store.SaveShared());
    store.m_nCurScheduleId = 1;
    int runs = 0;
    ui.runItemDialog = [&](CScheduleItemValues& v) {
        ++runs;
        if (runs == 1) {
            v.shared = FALSE;
            return true;
        }
        EXPECT_TRUE(v.shared);
        v.sticky = FALSE;
        return true;
    };
    EditScheduleItem(store, ui);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(Boxes().MessageBoxes().at(0).text, CString("先に付箋化を解除してください。"));
    EXPECT_EQ(notesClosed, std::vector<int>{1});
    EXPECT_FALSE(store.IsSharedLocked());
}

TEST_F(ScheduleEditTest, PrivateItemMadeSharedWhileAnotherPcWroteTheSharedFileKeepsBoth) {
    store.Append(MakeItem(1, "mine", At(2024, 3, 1, 9), At(2024, 3, 1, 10)));
    ASSERT_TRUE(store.SaveLocal());
    ASSERT_TRUE(store.SaveShared());
    store.m_nCurScheduleId = 1;
    ui.runItemDialog = [this](CScheduleItemValues& v) {
        // Another PC adds a shared item while the dialog is open.
        CScheduleStore other;
        other.m_strShareFolder = dir.Path();
        other.LoadShared();
        EXPECT_TRUE(other.LockShared());
        other.Append(MakeItem(9, "theirs", At(2024, 3, 2, 9), At(2024, 3, 2, 10), CScheduleItem::flagShared));
        EXPECT_TRUE(other.SaveShared());
        other.ReleaseShared();
        v.shared = TRUE;
        return true;
    };
    EditScheduleItem(store, ui);
    EXPECT_TRUE(Boxes().MessageBoxes().empty());
    EXPECT_FALSE(store.IsSharedLocked());
    ASSERT_NE(store.Find(1), nullptr);
    EXPECT_TRUE(store.Find(1)->IsShared());
    ASSERT_NE(store.Find(9), nullptr);
    auto reloaded = Reloaded();
    ASSERT_EQ(reloaded->Items().size(), 2u);
    ASSERT_NE(reloaded->Find(1), nullptr);
    EXPECT_TRUE(reloaded->Find(1)->IsShared());
    EXPECT_EQ(reloaded->Find(1)->m_strTitle, CString("mine"));
    ASSERT_NE(reloaded->Find(9), nullptr);
}

// A new shared item typed while another PC edits a shared item: told, and the dialog comes back with
// what was typed until the other PC lets go (then both changes are in the file) or the user cancels.
TEST_F(ScheduleEditTest, NewSharedItemTypedWhileAnotherPcEditsKeepsWhatWasTyped) {
    CScheduleStore other;
    other.m_strShareFolder = dir.Path();
    other.Append(MakeItem(9, "theirs", At(2024, 3, 2, 9), At(2024, 3, 2, 10), CScheduleItem::flagShared));
    ASSERT_TRUE(other.SaveShared());
    store.LoadShared();
    // The other PC opens its shared item for editing.
    ASSERT_TRUE(other.LockShared());
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "OK again once the other PC let go" : "cancelled");
        Boxes().Reset();
        int shown = 0;
        ui.runItemDialog = [&](CScheduleItemValues& v) {
            if (++shown == 1) {
                v.title = retry ? "新しい打合せ" : "取りやめ";
                v.memo = "資料持参";
                v.startText = "13:00";
                v.endText = "14:00";
                v.shared = TRUE;
                return true;
            }
            // Shown again after the message, with everything typed.
            EXPECT_EQ(Boxes().LastMessageBoxText(), CString("他のユーザーが共有のスケジュールを操作中です"));
            EXPECT_EQ(v.title, CString(retry ? "新しい打合せ" : "取りやめ"));
            EXPECT_EQ(v.memo, CString("資料持参"));
            EXPECT_TRUE(v.shared);
            if (!retry) return false;
            // The other PC saves its edit and lets go; OK again.
            other.Find(9)->m_strTitle = "theirs edited";
            EXPECT_TRUE(other.SaveShared());
            other.ReleaseShared();
            return true;
        };
        EXPECT_EQ(NewScheduleItem(store, At(2024, 3, 20), ui), retry);
        EXPECT_EQ(shown, 2);
        EXPECT_FALSE(store.IsSharedLocked());
    }
    auto reloaded = Reloaded();
    std::vector<CString> titles;
    for (const CScheduleItem* item : reloaded->Items()) titles.push_back(item->m_strTitle);
    EXPECT_EQ(titles, (std::vector<CString>{"theirs edited", "新しい打合せ"}));
}

TEST_F(ScheduleEditTest, ClosedNotesKeepTheirPlaceAndReleaseIsSavedAtOnce) {
    store.Append(MakeItem(1, "mine", At(2024, 3, 1, 9), At(2024, 3, 1, 10), CScheduleItem::flagSticky));
    store.Append(MakeItem(2, "ours", At(2024, 3, 1, 9), At(2024, 3, 1, 10),
                          CScheduleItem::flagSticky | CScheduleItem::flagShared));
    ASSERT_TRUE(store.SaveShared());
    StoreNoteClosed(store, 1, CNoteRect{10, 20, 210, 120}, false);
    StoreNoteClosed(store, 2, CNoteRect{0, 0, 200, 100}, true);
    auto reloaded = Reloaded();
    CScheduleStore& again = *reloaded;
    EXPECT_EQ(again.Find(1)->m_rcNote, (CNoteRect{10, 20, 210, 120}));
    EXPECT_TRUE(again.Find(1)->IsSticky());
    EXPECT_FALSE(again.Find(2)->IsSticky());
}
