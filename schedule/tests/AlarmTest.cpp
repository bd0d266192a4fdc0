/*
 * Exercises the alarm side of the schedule: reading and writing lead times, deciding which minute
 * an item rings in, building the list for today, and placing and hit-testing the notes. Tests fill
 * a CScheduleStore through MakeItem and pass the current time in as an argument, so nothing waits
 * on a real clock. The reload test and the sound test need files on disk, and each makes them in
 * its own TempFolder.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "schedule/Alarms.h"
#include "schedule/ScheduleEdit.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/TempFolder.h"

TEST(Alarms, LeadTextBothWays) {
    struct {
        int lead;
        const char* text;
    } cases[] = {{0, "0分前"}, {5, "5分前"}, {60, "1時間前"}, {90, "90分前"}, {120, "2時間前"}};
    // Whole hours are written in hours and other leads in minutes: 120 becomes 2時間前, but 90 stays
    // 90分前 and 0 is 0分前. Each text must read back to the same number.
    for (const auto& c : cases) {
        EXPECT_EQ(AlarmLeadText(c.lead), CString(c.text));
        EXPECT_EQ(AlarmLeadFromText(c.text), c.lead);
    }
    EXPECT_EQ(AlarmLeadFromText("９０分前"), 90);
    // Hours and minutes within what an item holds; anything else is refused, never read as another.
    struct {
        const char* text;
        int lead;
        const char* refusal;
    } typed[] = {{"", 0, ""},
                 {"15", 15, ""},
                 {"３５７９１３９４時間前", 35791394 * 60, ""},
                 {"35791395時間前", 0, "数値が大きすぎます"},
                 {"999999999時間前", 0, "数値が大きすぎます"},
                 {"99999999999分前", 0, "数値が大きすぎます"},
                 {"1.5時間前", 0, "整数を入力してください。"},
                 {"-5分前", 0, "正の整数を入力してください。"},
                 {"1時間5分前", 0, "整数を入力してください。"},
                 {"時間前", 0, "整数を入力してください。"},
                 {"1,20分前", 0, "整数を入力してください。"},
                 {"１，２００分前", 1200, ""}};
    // The hour limit comes from storing minutes in an int: 35791394 * 60 = 2147483640 still fits
    // below 2147483647, while one hour more gives 2147483700 and is refused. A thousands comma is
    // accepted only where it groups three digits.
    for (const auto& c : typed) {
        // No valid lead is -7, so finding it afterwards proves that a refused text left the
        // caller's value untouched.
        int lead = -7;
        EXPECT_EQ(ReadAlarmLead(c.text, lead), CString(c.refusal)) << CString(c.text);
        EXPECT_EQ(lead, *c.refusal ? -7 : c.lead) << CString(c.text);
    }
}

TEST(Alarms, AlarmMinutes) {
    CScheduleItem item;
    // An hour before 00:30 falls on the previous day, at 23:30. The item rings during that whole
    // minute, up to second 59, and not at 23:31.
    item.m_tStart = At(2024, 3, 6, 0, 30);
    item.m_nAlarmLead = 60;
    EXPECT_TRUE(IsAlarmMinute(item, At(2024, 3, 5, 23, 30) + 59));
    EXPECT_FALSE(IsAlarmMinute(item, At(2024, 3, 5, 23, 31)));
    item.m_nAlarmLead = 0;
    EXPECT_TRUE(IsAlarmMinute(item, At(2024, 3, 6, 0, 30)));
    // A negative lead means no alarm, unlike 0, which rings at the start itself.
    item.m_nAlarmLead = -1;
    EXPECT_FALSE(IsAlarmMinute(item, At(2024, 3, 6, 0, 30)));
}

TEST(Alarms, RepeatingItemsRingOnEveryDayTheyRecur) {
    CScheduleStore store;
    CScheduleItem* series = MakeItem(1, "night", At(2024, 3, 1, 0, 30), At(2024, 3, 1, 1), 0, 1);
    series->m_nAlarmLead = 60;
    series->m_tRepeatEnd = At(2024, 3, 10);
    store.Append(series);
    // The stored item starts on March 1, so a match here has to come from the recurrence: March 6
    // 00:30 less 60 minutes is March 5 23:30.
    auto due = DueAlarms(store, At(2024, 3, 5, 23, 30));
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0]->m_tStart, At(2024, 3, 6, 0, 30));
    EXPECT_TRUE(due[0]->IsOccurrence());
    // Ended series: the night before the end rings no more.
    EXPECT_TRUE(DueAlarms(store, At(2024, 3, 9, 23, 30)).empty());
}

TEST(Alarms, DueAlarmsAreFoundAgainAfterASaveReloadedTheSharedFile) {
    TempFolder dir;
    CScheduleStore store;
    store.m_strSchFolder = store.m_strShareFolder = dir.Path();
    const __time64_t now = At(2024, 3, 10, 9);
    // Every item starts at 9:30 with a lead of 30, so all three are due at 9:00 and one pass must
    // ring them all.
    for (int id : {1, 2}) {
        store.Append(MakeItem(id, "ours", At(2024, 3, 10, 9, 30), At(2024, 3, 10, 10), CScheduleItem::flagShared));
        store.Items().back()->m_nAlarmLead = 30;
    }
    store.Append(MakeItem(3, "daily", At(2024, 3, 1, 9, 30), At(2024, 3, 1, 10), CScheduleItem::flagShared, 1));
    store.Items().back()->m_nAlarmLead = 30;
    ASSERT_TRUE(store.SaveShared());
    // Another PC writes share.sch: the first alarm's save reloads every shared item.
    CScheduleStore other;
    other.m_strShareFolder = dir.Path();
    other.LoadShared();
    ASSERT_TRUE(other.LockShared());
    other.Append(MakeItem(9, "theirs", At(2024, 3, 11, 9), At(2024, 3, 11, 10), CScheduleItem::flagShared));
    ASSERT_TRUE(other.SaveShared());
    other.ReleaseShared();

    const std::vector<CAlarmKey> keys = DueAlarmKeys(store, now);
    ASSERT_EQ(keys.size(), 3u);
    std::vector<CString> rung;
    // Keys are held rather than item pointers, because saving one sticky change reloads the shared
    // items and would leave pointers to the old ones dangling. Each key is therefore looked up
    // again just before use, and the title is copied before the save.
    for (const CAlarmKey& key : keys) {
        CScheduleItem* item = FindDueAlarm(store, key, now);
        ASSERT_NE(item, nullptr);
        rung.push_back(item->m_strTitle);
        if (!item->IsSticky()) SaveStickyChange(store, *item);
    }
    std::sort(rung.begin(), rung.end());
    EXPECT_EQ(rung, (std::vector<CString>{"daily", "ours", "ours"}));
    // Item 9 was written by the other store alone, so its presence shows that the reload really
    // took place.
    ASSERT_NE(store.Find(9), nullptr);
    EXPECT_TRUE(store.Find(1)->IsSticky());
    EXPECT_TRUE(store.Find(2)->IsSticky());
    // An item another PC moved no longer rings.
    CAlarmKey moved = keys[0];
    moved.start += 3600;
    EXPECT_EQ(FindDueAlarm(store, moved, now), nullptr);
}

TEST(Alarms, NotesFillColumnsFromTheTopRight) {
    // Notes are 200 wide and 100 high. A height of 1080 holds ten whole notes, so index 10 moves
    // one width left, from x 1720 to 1520.
    const CNoteRect desktop{0, 0, 1920, 1080};
    const CNoteRect first = DefaultNotePlacement(desktop, 0);
    EXPECT_EQ(first, (CNoteRect{1720, 0, 1920, 100}));
    EXPECT_EQ(DefaultNotePlacement(desktop, 1), (CNoteRect{1720, 100, 1920, 200}));
    // The eleventh note opens in the second column.
    EXPECT_EQ(DefaultNotePlacement(desktop, 10), (CNoteRect{1520, 0, 1720, 100}));
    // Below a band kept free at the top (the main window's title bar) the columns start lower.
    const CNoteRect below{0, 30, 1920, 1080};
    EXPECT_EQ(DefaultNotePlacement(below, 0), (CNoteRect{1720, 30, 1920, 130}));
    EXPECT_EQ(DefaultNotePlacement(below, 1), (CNoteRect{1720, 130, 1920, 230}));
}

TEST(Alarms, TodayListHoldsTodaysItemsAndOccurrences) {
    CScheduleStore store;
    store.Append(MakeItem(1, "series", At(2024, 3, 1, 9), At(2024, 3, 1, 10), 0, 1));
    store.Append(MakeItem(2, "today", At(2024, 3, 5, 13), At(2024, 3, 5, 14)));
    store.Append(MakeItem(3, "tomorrow", At(2024, 3, 6, 13), At(2024, 3, 6, 14)));
    auto today = BuildTodayItems(store, At(2024, 3, 5, 8));
    ASSERT_EQ(today.size(), 2u);
    EXPECT_EQ(today[0]->m_tStart, At(2024, 3, 5, 9));
    EXPECT_EQ(today[1]->m_strTitle, CString("today"));
    // The occurrence is built for the list only and must not be added to the store.
    EXPECT_EQ(store.Items().size(), 3u);
}

// Both the extension and the presence of a file count: a folder is refused too. Four bytes are
// enough for ring.wav to pass, so a complete sound is not required.
TEST(Alarms, OnlyExistingWavFilesPlay) {
    TempFolder dir;
    WriteBytes(dir / "ring.wav", "RIFF");
    WriteBytes(dir / "ring.mp3", "ID3");
    EXPECT_TRUE(IsPlayableSound(dir.Path("ring.wav")));
    EXPECT_FALSE(IsPlayableSound(dir.Path("ring.mp3")));
    EXPECT_FALSE(IsPlayableSound(dir.Path("gone.wav")));
    EXPECT_FALSE(IsPlayableSound(dir.Path()));
    EXPECT_FALSE(IsPlayableSound("/dev/zero.wav"));
}

TEST(Alarms, NoteHitTestOfA200By100Note) {
    struct {
        int x, y;
        NoteHit hit;
        int edge;
    } cases[] = {
        {190, 8, NoteHit::closeButton, 8}, {190, 25, NoteHit::editButton, 8}, {50, 10, NoteHit::caption, 8},
        {50, 1, NoteHit::caption, 8},  // the top border belongs to the header: no resizing there
        {100, 60, NoteHit::body, 8},       {198, 98, NoteHit::border, 4},  {2, 98, NoteHit::border, 5},
        {2, 60, NoteHit::border, 2},       {198, 60, NoteHit::border, 0},  {100, 98, NoteHit::border, 1},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the edge is set on every hit. Off the border it is 8; on it,
        // 0 is right, 1 bottom, 2 left, 4 bottom right and 5 bottom left.
        int edge = -1;
        EXPECT_EQ(NoteHitTest(c.x, c.y, 200, 100, edge), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(edge, c.edge) << c.x << "," << c.y;
    }
}
