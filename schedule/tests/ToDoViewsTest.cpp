#include <gtest/gtest.h>

#include "common/EraDate.h"
#include "schedule/ToDoViews.h"
#include "schedule/tests/ScheduleTestUtil.h"

namespace {
constexpr __time64_t kDay = 86400;

std::unique_ptr<CToDoList> ViewLeaf(const char* title, int taskId, DWORD flags = 0, __time64_t due = -1) {
    auto node = std::make_unique<CToDoList>();
    node->m_strTitle = title;
    node->m_nTaskId = taskId;
    node->m_nUnits = 4;
    node->m_dwFlags = flags | (due != -1 ? (DWORD)CToDoList::flagDueSet : 0);
    node->m_tDue = due;
    return node;
}

std::vector<CString> ItemTexts(const std::vector<CToDoItem>& items) {
    std::vector<CString> out;
    for (const CToDoItem& i : items) out.push_back(i.node->m_strTitle + " " + ToDoDaysText(i));
    return out;
}
}  // namespace

TEST(ToDoItems, DaysOfTopLeavesAndOfLeavesBelowAStage) {
    const __time64_t now = At(2024, 3, 6, 15);
    CCustToDo set;
    set.m_nCaseId = 7;
    // A top-level leaf due yesterday at this time of day: -1; the same below a stage: -2.
    set.m_nodes.push_back(ViewLeaf("上の作業", 1, 0, now - kDay));
    auto stage = std::make_unique<CToDoList>();
    stage->m_strTitle = "任意整理";
    stage->m_dwFlags = CToDoList::flagStartSet;
    stage->m_tStart = now - 3 * kDay - 3600;
    stage->AddChild(ViewLeaf("下の作業", 2, 0, now - kDay));
    // Without a deadline: days since the stage began, "(3)".
    stage->AddChild(ViewLeaf("放置", 3));
    // Two claims' tasks of one definition: one row, the first met.
    stage->AddChild(ViewLeaf("債権者A", 4));
    stage->AddChild(ViewLeaf("債権者B", 4));
    // Done tasks and the placeholder give no rows.
    stage->AddChild(ViewLeaf("済み", 5, CToDoList::flagDone));
    stage->AddChild(ViewLeaf("次のステップ", 0, CToDoList::flagNextStep));
    set.m_nodes.push_back(std::move(stage));
    CToDoItemClock clock;
    clock.now = now;
    std::vector<CToDoItem> items;
    AddTopToDoItems(items, set, clock);
    EXPECT_EQ(ItemTexts(items), (std::vector<CString>{"上の作業 -1", "下の作業 -2", "放置 (3)", "債権者A (3)"}));

    // A leaf without any start takes the debtor file's time, or now when it cannot be read.
    CCustToDo loose;
    loose.m_nCaseId = 8;
    auto group = std::make_unique<CToDoList>();
    group->AddChild(ViewLeaf("未着手", 1));
    loose.m_nodes.push_back(std::move(group));
    items.clear();
    clock.custModified = [&](const CCustToDo&) { return now - 10 * kDay; };
    AddTopToDoItems(items, loose, clock);
    EXPECT_EQ(ToDoDaysText(items.at(0)), CString("(10)"));
    items.clear();
    clock.custModified = [](const CCustToDo&) { return (__time64_t)-1; };
    AddTopToDoItems(items, loose, clock);
    EXPECT_EQ(ToDoDaysText(items.at(0)), CString("(0)"));
}

TEST(ToDoItems, SortPutsDeadlinesFirstAndKeepsTheOrderOfEquals) {
    CToDoList nodes[6];
    const char* names[6] = {"A", "B", "C", "D", "E", "F"};
    const int status[6] = {3, 0, 3, 0, 1, 0};
    const int days[6] = {-1, 3, -2, 5, -1, 3};
    std::vector<CToDoItem> items;
    for (int i = 0; i < 6; ++i) {
        nodes[i].m_strTitle = names[i];
        items.push_back({nullptr, status[i], days[i], &nodes[i]});
    }
    SortToDoItems(items);
    EXPECT_EQ(ItemTexts(items), (std::vector<CString>{"C -2", "A -1", "E -1", "D (5)", "B (3)", "F (3)"}));
}

TEST(ToDoItems, BuildMakesAndGeneratesMissingSets) {
    CToDoRule rules;
    rules.SetDefaults();
    CCust first, second;
    first.ID = 1;
    first.Name = "山田太郎";
    first.filePath = "/data/1.CUS";
    second.ID = 2;
    second.Name = "鈴木花子";
    second.filePath = "/data/2.CUS";
    CToDoSets sets;
    std::vector<CToDoItem> items;
    CToDoItemClock clock;
    clock.now = At(2024, 3, 5, 10);
    BuildToDoItems(items, {&first, &second}, sets, rules, clock);
    ASSERT_EQ(sets.m_sets.size(), 2u);
    EXPECT_EQ(sets.m_sets[0]->m_strFilePath, CString("/data/1.TOD"));
    EXPECT_EQ(sets.m_sets[1]->m_strName, CString("鈴木花子"));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().set, sets.m_sets[0].get());
    // A second build finds the sets it made.
    items.clear();
    BuildToDoItems(items, {&first, &second}, sets, rules, clock);
    EXPECT_EQ(sets.m_sets.size(), 2u);
}

TEST(ToDoTask, HintsAndStateChanges) {
    struct HintCase {
        int units;
        const char* text;
    };
    for (const HintCase& c : {HintCase{0, "(作業時間 未定)"}, {3, "(作業時間 約45分)"}, {8, "(作業時間 約2時間)"},
                              {6, "(作業時間 約1時間30分)"}})
        EXPECT_EQ(ToDoUnitsHint(c.units), CString(c.text)) << c.units;

    const __time64_t now = At(2024, 3, 5, 10);
    CToDoList node;
    // 未着手 to 作業中: the work starts now.
    ApplyToDoTaskEdit(node, 0, 2, "", now);
    EXPECT_EQ(node.m_dwFlags, (DWORD)(CToDoList::flagStartSet | CToDoList::flagWorking));
    EXPECT_EQ(node.m_tStart, now);
    EXPECT_EQ(ToDoTaskState(node), 2);
    // Still 作業中 a day later: the start stays; a target date is stored.
    const CString target = FormatDateTime(At(2024, 3, 20), 1);
    ApplyToDoTaskEdit(node, 2, 2, target, now + kDay);
    EXPECT_EQ(node.m_tStart, now);
    EXPECT_EQ(node.m_tDue, ParseDateTimeQuiet(target));
    EXPECT_TRUE(node.m_dwFlags & CToDoList::flagDueSet);
    // A target no due date can hold is none, never another day (9999 read as 3000, 1969 as nothing).
    for (const char* beyond : {"9999/12/31", "1969/12/31", "2024/13/1"}) {
        ApplyToDoTaskEdit(node, 2, 2, beyond, now + kDay);
        EXPECT_EQ(node.m_tDue, -1) << beyond;
        EXPECT_FALSE(node.m_dwFlags & CToDoList::flagDueSet) << beyond;
    }
    // 作業完了 with an empty target: due now.
    ApplyToDoTaskEdit(node, 2, 3, "", now + 2 * kDay);
    EXPECT_EQ(node.m_tDue, now + 2 * kDay);
    EXPECT_EQ(node.m_dwFlags, (DWORD)(CToDoList::flagStartSet | CToDoList::flagDueSet | CToDoList::flagDone));
    // Back to 着手待ち: no start, no due.
    ApplyToDoTaskEdit(node, 3, 1, "", now);
    EXPECT_EQ(node.m_dwFlags, (DWORD)CToDoList::flagWaiting);
    EXPECT_EQ(node.m_tStart, -1);
    EXPECT_EQ(node.m_tDue, -1);
}

TEST(ToDoEditorTables, ConditionValuesFindTheirEntry) {
    EXPECT_STREQ(kToDoDebtorValues[ToDoConditionValueIndex(0, 0, 0x10000)].text, "着手金が入金された");
    EXPECT_STREQ(kToDoDebtorValues[ToDoConditionValueIndex(0, 0x10000, 0)].text, "破産事件番号の入力が終わった");
    EXPECT_STREQ(kToDoDebtorValues[ToDoConditionValueIndex(0, 0, 0x10000400)].text, "個人再生用の添付書類一覧を作成した");
    EXPECT_STREQ(kToDoCreditorValues[ToDoConditionValueIndex(1, 0x50000000, 0)].text, "辞任通知を送付した");
    EXPECT_EQ(ToDoConditionValueIndex(0, 0x1, 0), -1);
    EXPECT_EQ(ToDoConditionValueIndex(2, 0x2, 0), -1);
    EXPECT_EQ(kToDoScreens[29].code, 0x106);
}
