#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "core/Archive.h"
#include "core/SafeFile.h"
#include "model/Daifuku.h"
#include "model/Demand.h"
#include "model/HensaiPlan.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDo.h"
#include "schedule/tests/ScheduleTestUtil.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/Waiting.h"

namespace {
// A to-do node in the file's form; children are appended by the caller between head and tail.
struct TodBytes : Bytes {
    TodBytes& u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); return *this; }
    TodBytes& nodeHead(int taskId, const std::string& title, DWORD flags, int units, int64_t start, int64_t due,
                       int children, bool shortTimes = false) {
        u8(1).u32(taskId).u32(0).str(title).str("").u32(flags);
        u16(units).str("");
        if (shortTimes) u32((uint32_t)start).u32((uint32_t)due);
        else longTime(start).longTime(due);
        u32(children);
        return *this;
    }
    TodBytes& setHead(int caseId, const std::string& name, int count) {
        u8(1).u32(caseId).str(name).u32(count);
        return *this;
    }
};

std::unique_ptr<CSaikens> Claim(int id, const char* name, DWORD flags = 0) {
    auto claim = std::make_unique<CSaikens>();
    claim->claimId = id;
    claim->credit.shortName = name;
    claim->flags = flags;
    return claim;
}

std::unique_ptr<CToDoList> Leaf(const char* title, int units, DWORD flags = 0) {
    auto node = std::make_unique<CToDoList>();
    node->m_strTitle = title;
    node->m_nUnits = (short)units;
    node->m_dwFlags = flags;
    return node;
}

std::vector<CString> ChildTitles(const CToDoList& node) {
    std::vector<CString> titles;
    for (const auto& c : node.m_children) titles.push_back(c->m_strTitle);
    return titles;
}

class ToDoTest : public ::testing::Test {
protected:
    void SetUp() override {
        CMessageBoxDriver::Instance().Reset();
        ScheduleHost().hasAmountDue = nullptr;
        rules.SetDefaults();
        cust.ID = 42;
        cust.Name = "山田太郎";
        cust.filePath = dir.Path("A.CUS");
    }
    void TearDown() override { ScheduleHost().hasAmountDue = nullptr; }
    CCustToDo& FreshSet() {
        set = nullptr;
        sets.RemoveAll();
        set = sets.AddCustToDo(cust);
        return *set;
    }
    TempFolder dir;
    CToDoRule rules;
    CCust cust;
    CToDoSets sets;
    CCustToDo* set = nullptr;
    const __time64_t now = At(2024, 3, 5, 10);
};
}  // namespace

// ---- .TOD files ----

TEST_F(ToDoTest, ReadsTodFilesOfEveryFormAndReportsTheBadOnes) {
    const int64_t t1 = At(2024, 3, 1, 9), t2 = At(2024, 3, 11, 17);
    // One stage node holding two leaves; the screen code follows the children.
    TodBytes nested;
    nested.setHead(7, "山田", 1).nodeHead(0, "受任直後の作業", 0x6, 0, t1, t2, 2);
    nested.nodeHead(1, "作業A", 0x1, 4, -1, -1, 0).u16(0x300);
    nested.nodeHead(2, "作業B", 0x0, 2, -1, -1, 0).u16(0x205);
    nested.u16(0);
    TodBytes legacy;
    legacy.setHead(8, "佐藤", 1).nodeHead(3, "旧形式", 0x6, 1, t1, t2, 0, true).u16(0x100);
    TodBytes caseZero;
    caseZero.setHead(0, "空", 0);
    std::filesystem::create_directories(dir / "F");
    WriteBytes(dir / "F/A.TOD", nested.s);
    WriteBytes(dir / "F/B.tod", legacy.s + std::string(50, '\x7f'));  // an old longer tail
    WriteBytes(dir / "F/C.TOD", caseZero.s);
    WriteBytes(dir / "F/D.TOD", "");
    WriteBytes(dir / "F/E.CUS", "not a set");

    sets.LoadToDoFiles(dir.Path(), "F");
    ASSERT_EQ(sets.m_sets.size(), 2u);
    const CCustToDo& a = *sets.m_sets[0];
    EXPECT_EQ(a.m_nCaseId, 7);
    EXPECT_EQ(a.m_strName, CString("山田"));
    EXPECT_EQ(a.m_strCustPath, dir.Path("F/A.CUS"));
    ASSERT_EQ(a.m_nodes.size(), 1u);
    const CToDoList& stage = *a.m_nodes[0];
    EXPECT_EQ(stage.m_tStart, t1);
    EXPECT_EQ(stage.m_tDue, t2);
    ASSERT_EQ(stage.m_children.size(), 2u);
    EXPECT_EQ(stage.m_children[0]->m_nScreen, 0x300);
    EXPECT_EQ(stage.m_children[1]->m_nScreen, 0x205);
    EXPECT_EQ(stage.m_children[1]->m_pParent, &stage);
    const CCustToDo& b = *sets.m_sets[1];
    EXPECT_EQ(b.m_nodes[0]->m_tDue, t2);  // the 4-byte time of an older writer
    EXPECT_EQ(b.m_nodes[0]->m_nScreen, 0x100);
    // A debtor file named in either letter case finds its set.
    EXPECT_EQ(sets.FindCustToDo(8, dir.Path("F/b.cus")), &b);
    EXPECT_EQ(sets.FindCustToDo(7, dir.Path("F/a.cus")), &a);
    EXPECT_EQ(sets.m_strLoadError.Find(dir.Path("F/D.TOD") + "(債務者名 不明):"), 0);
    EXPECT_EQ(sets.m_strLoadError.Find("\n"), -1);

    // Written back: the 12-byte time form, the same bytes for the nested set.
    TempFolder out;
    CCustToDo copy;
    copy.m_strFilePath = out.Path("X.TOD");
    CToDoRuleStore store;
    CCustToDo& first = *sets.m_sets[0];
    first.m_strFilePath = out.Path("X.TOD");
    ASSERT_TRUE(store.SaveToDoFile(first));
    EXPECT_EQ(ReadBytes(out / "X.TOD"), nested.s);

    // Reading the same folder again keeps one set per debtor.
    sets.LoadToDoFiles(dir.Path(), "F");
    EXPECT_EQ(sets.m_sets.size(), 2u);
    // An absolute folder is used as it is.
    CToDoSets other;
    other.LoadToDoFiles("/nowhere", dir.Path("F"));
    EXPECT_EQ(other.m_sets.size(), 2u);
}

// Every field a node keeps in its file, compared down the whole tree.
void ExpectSameTree(const CToDoList& read, const CToDoList& written, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(read.m_nVersion, written.m_nVersion);
    EXPECT_EQ(read.m_nTaskId, written.m_nTaskId);
    EXPECT_EQ(read.m_nCreditorId, written.m_nCreditorId);
    EXPECT_EQ(read.m_strTitle, written.m_strTitle);
    EXPECT_EQ(read.m_strNotes, written.m_strNotes);
    EXPECT_EQ(read.m_dwFlags, written.m_dwFlags);
    EXPECT_EQ(read.m_nUnits, written.m_nUnits);
    EXPECT_EQ(read.m_strAssignee, written.m_strAssignee);
    EXPECT_EQ(read.m_tStart, written.m_tStart);
    EXPECT_EQ(read.m_tDue, written.m_tDue);
    EXPECT_EQ(read.m_nScreen, written.m_nScreen);
    ASSERT_EQ(read.m_children.size(), written.m_children.size());
    for (size_t i = 0; i < read.m_children.size(); ++i) {
        EXPECT_EQ(read.m_children[i]->m_pParent, &read);
        ExpectSameTree(*read.m_children[i], *written.m_children[i], where + "/" + std::to_string(i));
    }
}

// A set written by one run is, for a fresh run reading the folder, the set of the same debtor: it is
// found by the debtor's path in whatever separator form the debtor list made it, holds every field
// as written, and generating from the rules again keeps the work done.
TEST_F(ToDoTest, ASetWrittenIsReadBackWholeByTheNextRun) {
    struct Case {
        const char* folder;    // below the data folder, as the folder tree names it
        const char* custPath;  // the debtor's path below the data folder, as the debtor list makes it
    } cases[] = {
        {"", "\\B2.CUS"},
        {"", "/B2.CUS"},
        {"事務所A", "\\事務所A\\b2.cus"},
        {"表", "\\表\\B2.CUS"},  // a folder name whose second byte is 0x5C
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.custPath);
        TempFolder data;
        if (*c.folder) std::filesystem::create_directories(ToNativePath(data.Path(c.folder).GetString()));
        CCust debtor;
        debtor.ID = 0xB2;
        debtor.Name = "坂本二郎";
        debtor.SetStage(4);
        debtor.CreditList.Add(Claim(11, "アコム").release());
        debtor.filePath = data.Path() + c.custPath;
        CToDoSets first;
        CCustToDo* written = first.AddCustToDo(debtor);
        written->m_strFilePath = GetToDoPath(debtor.filePath);
        written->GenerateFromRules(debtor, rules, now);
        ASSERT_GE(written->m_nodes.size(), 2u);
        ASSERT_GE(written->m_nodes[0]->m_children.size(), 2u);
        // Every field away from its default: a ticked task with its assignee, one at work.
        CToDoList& done = *written->m_nodes[0]->m_children[0];
        done.m_dwFlags = CToDoList::flagDone | CToDoList::flagStartSet | CToDoList::flagDueSet;
        done.m_strAssignee = "山田";
        done.m_strNotes = "表示\\メモ";
        done.m_tStart = At(2024, 3, 1, 9);
        done.m_tDue = now;
        done.m_nUnits = 7;
        CToDoList& working = *written->m_nodes[0]->m_children[1];
        working.m_dwFlags = CToDoList::flagWorking | CToDoList::flagStartSet | CToDoList::flagWaiting;
        working.m_nCreditorId = 11;
        working.m_tStart = At(2024, 3, 4, 13);
        done.UpdateParent(now);
        const CString progress = written->GetProgressText();
        ASSERT_NE(progress, CString(" 0%完了"));
        CToDoRuleStore store;
        ASSERT_TRUE(store.SaveToDoFile(*written));

        CToDoSets next;
        next.LoadToDoFiles(data.Path(), c.folder);
        EXPECT_TRUE(next.m_strLoadError.IsEmpty());
        CCustToDo* read = next.FindCustToDo(debtor.ID, debtor.filePath);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->m_bNew, 0);
        EXPECT_EQ(read->m_nCaseId, written->m_nCaseId);
        EXPECT_EQ(read->m_strName, written->m_strName);
        ASSERT_EQ(read->m_nodes.size(), written->m_nodes.size());
        for (size_t i = 0; i < read->m_nodes.size(); ++i)
            ExpectSameTree(*read->m_nodes[i], *written->m_nodes[i], std::to_string(i));
        read->GenerateFromRules(debtor, rules, now);
        EXPECT_EQ(read->GetProgressText(), progress);
        EXPECT_EQ(read->m_nodes[0]->m_children[0]->m_strAssignee, CString("山田"));
        // Dropping the debtor's sets finds them by the same path.
        next.RemoveFor(debtor.filePath);
        EXPECT_TRUE(next.m_sets.empty());
    }
}

TEST_F(ToDoTest, DamagedOrHostileTodFilesAreReportedNeverFollowed) {
    TodBytes deep;
    deep.setHead(9, "深い", 1);
    for (int i = 0; i < 5000; ++i) deep.nodeHead(0, "x", 0, 0, -1, -1, 1);
    TodBytes huge;
    huge.setHead(9, "多い", 0x7FFFFFF0);
    TodBytes cut = TodBytes();
    cut.setHead(9, "途中", 1).nodeHead(0, "x", 0, 0, -1, -1, 0);  // no screen code
    WriteBytes(dir / "deep.TOD", deep.s);
    WriteBytes(dir / "huge.TOD", huge.s);
    WriteBytes(dir / "cut.TOD", cut.s);
    sets.LoadToDoFiles(dir.Path(), "");
    EXPECT_TRUE(sets.m_sets.empty());
    for (const char* name : {"deep.TOD", "huge.TOD", "cut.TOD"}) {
        SCOPED_TRACE(name);
        EXPECT_GE(sets.m_strLoadError.Find(dir.Path(name) + "(債務者名 "), 0);
    }
    EXPECT_GE(sets.m_strLoadError.Find("(債務者名 途中):"), 0);
}

TEST_F(ToDoTest, SetPathsAndLookupIgnoreCase) {
    EXPECT_EQ(GetToDoPath("C:\\DATA\\事務所\\A.CUS"), CString("C:\\DATA\\事務所\\A.TOD"));
    EXPECT_EQ(GetToDoPath("C:\\DATA.D\\a.cus"), CString("C:\\DATA.D\\a.TOD"));
    const CString longPath = CString("C:\\") + CString(std::string(400, 'x').c_str()) + "\\A.CUS";
    EXPECT_EQ(GetToDoPath(longPath).GetLength(), longPath.GetLength());
    CCustToDo& s = FreshSet();
    EXPECT_EQ(s.m_bNew, 1);
    ASSERT_EQ(s.m_nodes.size(), 1u);
    EXPECT_EQ(s.m_nodes[0]->m_strTitle, CString("次のステップ"));
    EXPECT_EQ(s.m_nodes[0]->m_dwFlags, (DWORD)CToDoList::flagNextStep);
    EXPECT_EQ(sets.FindCustToDo(42, dir.Path("a.cus")), &s);
    EXPECT_EQ(sets.FindCustToDo(43, dir.Path("A.CUS")), nullptr);
}

TEST_F(ToDoTest, CopyFromIsDeepAndReparents) {
    CToDoList src;
    src.m_strTitle = "stage";
    src.m_nScreen = 0x105;
    CToDoList* mid = src.AddChild(Leaf("mid", 0));
    mid->AddChild(Leaf("leaf", 3, CToDoList::flagDone));
    CToDoList copy;
    copy.AddChild(Leaf("old", 1));
    copy.CopyFrom(src);
    ASSERT_EQ(ChildTitles(copy), std::vector<CString>{CString("mid")});
    EXPECT_EQ(copy.m_nScreen, 0x105);
    EXPECT_EQ(copy.m_children[0]->m_pParent, &copy);
    EXPECT_EQ(copy.m_children[0]->m_children[0]->m_pParent, copy.m_children[0].get());
    EXPECT_NE(copy.m_children[0].get(), mid);
}

// ---- rules ----

TEST_F(ToDoTest, BuiltInRulesAndTheRuleFile) {
    ASSERT_EQ(rules.m_rules.size(), 7u);
    const char* names[] = {"受任直後の作業", "債権確定作業", "任意整理", "個人再生", "破産申立（個人）", "免責処理", "お金の管理"};
    const size_t taskCounts[] = {5, 1, 4, 9, 3, 2, 4};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(rules.m_rules[i]->m_strName, CString(names[i]));
        EXPECT_EQ(rules.m_rules[i]->m_tasks.size(), taskCounts[i]);
        EXPECT_EQ(rules.m_rules[i]->m_nNextStep, 2);
    }
    for (int id = 1; id <= 30; ++id) EXPECT_NE(rules.FindTaskById(id), nullptr) << id;
    EXPECT_EQ(rules.FindTaskById(31), nullptr);
    EXPECT_EQ(rules.NextFreeId(), 31);
    const CToDoRuleSub* claimTask = rules.FindTaskById(6);
    ASSERT_EQ(claimTask->m_subs.size(), 2u);
    EXPECT_EQ(claimTask->m_subs[1]->m_strName, CString("取引履歴の入力"));
    EXPECT_EQ(claimTask->m_subs[1]->m_pParent, claimTask);
    EXPECT_EQ(rules.FindTaskById(8), claimTask->m_subs[1].get());
    EXPECT_EQ(rules.FindTaskById(12)->m_nParameter, 0x80);
    EXPECT_EQ(rules.FindTaskById(30)->m_nScreen, 0x405);
    EXPECT_EQ(rules.FindTaskById(5)->m_conditions.size(), 8u);

    // Ids out of walking order: the next id is above all of them, never one in use.
    CToDoRule odd;
    odd.m_rules.push_back(std::make_unique<CToDoRuleMain>());
    for (int id : {3, 1, 2}) {
        auto def = std::make_unique<CToDoRuleSub>();
        def->m_nId = id;
        odd.m_rules[0]->m_tasks.push_back(std::move(def));
    }
    EXPECT_EQ(odd.NextFreeId(), 4);
    CToDoRuleMain editing;
    editing.m_tasks.push_back(std::make_unique<CToDoRuleSub>());
    editing.m_tasks[0]->m_nId = 9;
    EXPECT_EQ(odd.NextFreeId(&editing), 10);

    // Missing file: the built-in rules; written and read back unchanged.
    CToDoRuleStore store;
    ASSERT_TRUE(store.Load(dir.Path()));
    EXPECT_EQ(store.Rules().m_rules.size(), 7u);
    store.Rules().m_rules[0]->m_strName = "変更した規則";
    store.m_bModified = true;
    ASSERT_TRUE(store.Save(dir.Path()));
    EXPECT_FALSE(store.m_bModified);
    const std::string written = ReadBytes(dir / "TODO_RULE.LST");
    CToDoRuleStore again;
    ASSERT_TRUE(again.Load(dir.Path()));
    EXPECT_EQ(again.Rules().m_rules[0]->m_strName, CString("変更した規則"));
    EXPECT_EQ(again.Rules().FindTaskById(7)->m_pParent, again.Rules().FindTaskById(6));
    ASSERT_TRUE(again.Save(dir.Path()));
    EXPECT_EQ(ReadBytes(dir / "TODO_RULE.LST"), written);

    // A damaged file is reported and the rules held stay.
    WriteBytes(dir / "TODO_RULE.LST", written.substr(0, written.size() / 2));
    EXPECT_FALSE(again.Load(dir.Path()));
    EXPECT_GE(CMessageBoxDriver::Instance().LastMessageBoxText().Find("TODO_RULE.LST"), 0);
    EXPECT_EQ(again.Rules().m_rules.size(), 7u);
    again.ClearRules();
    EXPECT_TRUE(again.Rules().m_rules.empty());
}

TEST_F(ToDoTest, SmallestRuleFilesTheProgramWritesReadBack) {
    // Each shape holds the least the writer spends on some record.
    struct Shape {
        const char* what;
        std::function<void(CToDoRule&)> build;
    };
    auto task = [](CToDoRuleMain& rule, const char* name) {
        auto def = std::make_unique<CToDoRuleSub>();
        def->m_nId = (int)rule.m_tasks.size() + 1;
        def->m_strName = name;
        rule.m_tasks.push_back(std::move(def));
        return rule.m_tasks.back().get();
    };
    auto rule = [](CToDoRule& rules, const char* name) {
        rules.m_rules.push_back(std::make_unique<CToDoRuleMain>());
        rules.m_rules.back()->m_strName = name;
        return rules.m_rules.back().get();
    };
    const Shape shapes[] = {
        {"one task 電話", [&](CToDoRule& r) { task(*rule(r, "連絡"), "電話"); }},
        {"a condition without text",
         [&](CToDoRule& r) { task(*rule(r, "連絡"), "電話")->m_conditions.push_back(std::make_unique<CClearRule>(0, 0x2, 0)); }},
        {"a sub-task without name",
         [&](CToDoRule& r) {
             CToDoRuleSub* parent = task(*rule(r, ""), "");
             parent->m_subs.push_back(std::make_unique<CToDoRuleSub>());
         }},
        {"rules without tasks", [&](CToDoRule& r) { rule(r, ""); rule(r, ""); }},
    };
    for (const Shape& shape : shapes) {
        CMessageBoxDriver::Instance().Reset();
        CToDoRuleStore store;
        shape.build(store.Rules());
        ASSERT_TRUE(store.Save(dir.Path())) << shape.what;
        const std::string written = ReadBytes(dir / "TODO_RULE.LST");
        CToDoRuleStore again;
        ASSERT_TRUE(again.Load(dir.Path())) << shape.what;
        EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << shape.what;
        ASSERT_TRUE(again.Save(dir.Path())) << shape.what;
        EXPECT_EQ(ReadBytes(dir / "TODO_RULE.LST"), written) << shape.what;
    }
}

TEST_F(ToDoTest, AnUnreadableRuleFileIsKeptAsideBeforeTheNextSave) {
    const std::string damaged = "\x01\x05\x00\x00\x00 not rules";
    WriteBytes(dir / "TODO_RULE.LST", damaged);
    CToDoRuleStore store;
    EXPECT_FALSE(store.Load(dir.Path()));
    EXPECT_TRUE(store.Rules().m_rules.empty());
    // The user then edits the (empty) rules and saves.
    store.Rules().m_rules.push_back(std::make_unique<CToDoRuleMain>());
    store.Rules().m_rules[0]->m_strName = "新しい規則";
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(store.Save(dir.Path()));
    const CString told = CMessageBoxDriver::Instance().LastMessageBoxText();
    EXPECT_GE(told.Find("読み込めなかったため、上書きせずに"), 0) << told;
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Native()))
        if (entry.path().extension() == ".bad") aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);
    EXPECT_GE(told.Find(aside[0].filename().c_str()), 0) << told;
    // What was saved reads back, and later saves write over it as usual.
    CToDoRuleStore again;
    ASSERT_TRUE(again.Load(dir.Path()));
    EXPECT_EQ(again.Rules().m_rules.at(0)->m_strName, CString("新しい規則"));
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(store.Save(dir.Path()));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

TEST_F(ToDoTest, ConditionAndTargetTexts) {
    struct Case {
        CClearRule rule;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0x70000000, 0}, "処理段階が処理済"},
        {{0, 0x10000000, 0}, "処理段階が任意整理"},
        {{0, 0x1, 0}, ""},
        {{0, 0x4010, 0}, "返済案を作成した"},
        {{0, 0, 0x10000}, "着手金を入金した"},
        {{0, 0, 0x10000020}, "債権認否一覧表を作成した"},
        {{1, 0x60000000, 0}, "過払請求事件になった"},
        {{1, 0x50000000, 0}, "辞任通知を送付した"},
        {{1, 0x104, 0}, "債権調査票を回収した"},
        {{2, 0, 0, "受任通知（個人）"}, "書類「受任通知（個人）」を作成した"},
        {{3, 0, 0, "過払返還金"}, "適用「過払返還金」で入金された"},
        {{4, 0, 0}, "今月分の請求額が確定した"},
        {{4, 2, 0}, "今月分の返済分を送金した"},
        {{9, 0x2, 0}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.rule.GetText(), CString(c.text)) << c.text;
    struct TargetCase {
        int target, parameter;
        const char* text;
    };
    const TargetCase targets[] = {
        {0, 0, "常に"}, {1, 0, "請求書未作成"}, {1, 2, "未送金"}, {1, 3, "特殊"}, {1, -1, "特殊"}, {2, 0x80, "各債権者に対して"},
        {3, 0x20, "和解書をまだ作成していない債権者"}, {3, 0x84, "取引履歴未入力の債権者"},
        {4, 0, "和解交渉中の債権者"}, {5, 0, "過払になっている債権者"}, {7, 0, "特殊"},
    };
    for (const TargetCase& t : targets) EXPECT_EQ(GetTargetText(t.target, t.parameter), CString(t.text)) << t.text;
}

// ---- generation ----

TEST_F(ToDoTest, GenerationChoosesTheStageAndFollowsTheClaims) {
    // Stage 0 without claims.
    FreshSet().GenerateFromRules(cust, rules, now);
    ASSERT_EQ(set->m_nodes.size(), 2u);
    EXPECT_EQ(set->m_nodes[0]->m_strTitle, CString("受任直後の作業"));
    EXPECT_EQ(set->m_nodes[0]->m_dwFlags & CToDoList::flagNextStep, 0u);
    EXPECT_EQ(ChildTitles(*set->m_nodes[0]).size(), 5u);
    EXPECT_EQ(set->m_nodes[0]->m_children[4]->m_nTaskId, 5);
    EXPECT_EQ(set->m_nodes[1]->m_strTitle, CString("次のステップ"));
    EXPECT_EQ(set->m_nodes[1]->m_dwFlags, (DWORD)CToDoList::flagNextStep);

    // Stage 0 with three claims, on a fresh set.
    cust.CreditList.Add(Claim(11, "アコム").release());
    cust.CreditList.Add(Claim(12, "プロミス").release());
    cust.CreditList.Add(Claim(13, "アイフル").release());
    FreshSet().GenerateFromRules(cust, rules, now);
    CToDoList& stage = *set->m_nodes[0];
    EXPECT_EQ(stage.m_strTitle, CString("債権確定作業"));
    ASSERT_EQ(ChildTitles(stage), (std::vector<CString>{"アコムの処理", "プロミスの処理", "アイフルの処理"}));
    EXPECT_EQ(stage.m_children[1]->m_strNotes, CString("プロミスの債権を確定させるための処理を行います"));
    EXPECT_EQ(ChildTitles(*stage.m_children[1]), (std::vector<CString>{"取引履歴の回収", "取引履歴の入力"}));
    EXPECT_EQ(stage.m_children[1]->m_children[0]->m_nCreditorId, 12);

    // A second run changes nothing; a claim added gets its node, a claim removed loses its.
    set->GenerateFromRules(cust, rules, now);
    EXPECT_EQ(stage.m_children.size(), 3u);
    cust.CreditList.Add(Claim(14, "レイク").release());
    delete cust.CreditList.GetAt(0);
    cust.CreditList.RemoveAt(0);
    set->GenerateFromRules(cust, rules, now);
    EXPECT_EQ(ChildTitles(stage), (std::vector<CString>{"プロミスの処理", "アイフルの処理", "レイクの処理"}));
    EXPECT_EQ(stage.m_children[2]->m_strNotes, CString("レイクの債権を確定させるための処理を行います"));
    EXPECT_EQ(stage.m_children[2]->m_children.size(), 2u);

    // Stage 2 (lawsuits) has no rule: the placeholder stays.
    cust.SetStage(2);
    FreshSet().GenerateFromRules(cust, rules, now);
    ASSERT_EQ(set->m_nodes.size(), 1u);
    EXPECT_EQ(set->m_nodes[0]->m_dwFlags, (DWORD)CToDoList::flagNextStep);
}

TEST_F(ToDoTest, CreditorTargetsAndTheMonthlyTarget) {
    // Target 4: only claims whose plan is still being negotiated.
    const BYTE states[] = {CHensaiPlan::statePending, CHensaiPlan::stateSettled, CHensaiPlan::stateNotNeeded};
    for (int i = 0; i < 3; ++i) {
        cust.CreditList.Add(Claim(21 + i, i == 0 ? "交渉中" : "済").release());
        auto plan = std::make_unique<CHensaiPlan>();
        plan->claimId = 21 + i;
        plan->state = states[i];
        cust.PlanList.Add(plan.release());
    }
    cust.CreditList.Add(Claim(24, "計画なし").release());
    cust.CreditList.Add(Claim(25, "過払", 0x60000000).release());
    cust.SetStage(1);
    FreshSet().GenerateFromRules(cust, rules, now);
    std::vector<CString> negotiating, overpaid;
    for (const auto& c : set->m_nodes[0]->m_children) {
        if (c->m_nTaskId == 10) negotiating.push_back(c->m_strTitle);
        if (c->m_nTaskId == 11) overpaid.push_back(c->m_strTitle);
    }
    EXPECT_EQ(negotiating.size(), 1u);
    EXPECT_EQ(set->m_nodes[0]->FindTask(21, 0, 10) != nullptr, true);
    EXPECT_EQ(overpaid.size(), 1u);
    EXPECT_NE(set->m_nodes[0]->FindTask(25, 0, 11), nullptr);

    // Target 1 through the billing engine's answer for this month.
    CToDoRuleMain* money = rules.m_rules[6].get();
    int asked = 0;
    for (bool due : {false, true}) {
        SCOPED_TRACE(due);
        ScheduleHost().hasAmountDue = [&](const CCust& c, int year, int month) {
            ++asked;
            EXPECT_EQ(&c, &cust);
            EXPECT_EQ(year, 2024);
            EXPECT_EQ(month, 3);
            return due;
        };
        CToDoList node;
        node.m_dwFlags = CToDoList::flagNextStep;
        money->ApplyTo(cust, node, now);
        EXPECT_EQ(node.m_children.size(), due ? 4u : 1u);
    }
    EXPECT_EQ(asked, 6);
}

// ---- completion conditions ----

TEST_F(ToDoTest, CompletionConditionsOfEveryKind) {
    cust.caseLog = "2024/03/01 受任通知（個人）を作成\r\n";
    auto deposit = std::make_unique<CDaifuku>();
    deposit->Kind = CDaifuku::kDeposit;
    deposit->Comment = "A社 過払返還金";
    cust.Demand.ledger.Add(deposit.release());
    auto withdrawal = std::make_unique<CDaifuku>();
    withdrawal->Kind = CDaifuku::kWithdrawal;
    withdrawal->Comment = "手数料";
    cust.Demand.ledger.Add(withdrawal.release());
    cust.flags2 = 0x10000;
    cust.Reschedule.flags = 0x20;
    struct Case {
        const char* what;
        DWORD stage;
        bool withClaims;
        int creditorId;
        CClearRule rule;
        bool holds;
    };
    const Case cases[] = {
        {"stage 1 reached", 1, false, 0, {0, 0x10000000, 0}, true},
        {"stage 4 is not stage 1", 4, false, 0, {0, 0x10000000, 0}, false},
        {"second word", 0, false, 0, {0, 0, 0x10000}, true},
        {"rehabilitation step", 0, false, 0, {0, 0, 0x10000020}, true},
        {"rehabilitation step not done", 0, false, 0, {0, 0, 0x10000001}, false},
        {"no claims", 0, false, 0, {1, 0x2, 0}, false},
        {"every claim noticed", 0, true, 0, {1, 0x2, 0}, true},
        {"not every claim settled", 0, true, 0, {1, 0x40, 0}, false},
        {"this claim settled", 0, true, 32, {1, 0x40, 0}, true},
        {"state 2 is not overpayment", 0, true, 31, {1, 0x60000000, 0}, false},
        {"state 6 is overpayment", 0, true, 32, {1, 0x60000000, 0}, true},
        {"log text", 0, false, 0, {2, 0, 0, "受任通知（個人）"}, true},
        {"log text missing", 0, false, 0, {2, 0, 0, "和解不要"}, false},
        {"deposit", 0, false, 0, {3, 0, 0, "過払返還金"}, true},
        {"a withdrawal is no deposit", 0, false, 0, {3, 0, 0, "手数料"}, false},
        {"this month's remittance without any invoice", 0, false, 0, {4, 2, 0}, false},
        {"this month's invoice not made", 0, false, 0, {4, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cust.SetStage((int)c.stage);
        cust.CreditList.DeleteAll();
        if (c.withClaims) {
            cust.CreditList.Add(Claim(31, "甲", 0x20000002).release());
            cust.CreditList.Add(Claim(32, "乙", 0x60000042).release());
        }
        EXPECT_EQ(c.rule.Holds(cust, c.creditorId), c.holds);
    }
    cust.CreditList.DeleteAll();

    // Through the tree: the first holding condition marks the leaf done at the current time.
    CToDoList stage;
    CToDoList* notice = stage.AddChild(Leaf("受任通知発送", 4));
    notice->m_nTaskId = 4;
    CToDoList* household = stage.AddChild(Leaf("家計の状況の把握", 4));
    household->m_nTaskId = 5;
    CToDoList* placeholder = stage.AddChild(Leaf("次のステップ", 0, CToDoList::flagNextStep));
    placeholder->m_nTaskId = 4;
    stage.ApplyCompletionRules(cust, rules, now);
    EXPECT_EQ(notice->m_dwFlags, (DWORD)CToDoList::flagDone);
    EXPECT_EQ(notice->m_tDue, now);
    EXPECT_EQ(household->m_dwFlags, 0u);
    EXPECT_EQ(placeholder->m_dwFlags, (DWORD)CToDoList::flagNextStep);
    EXPECT_EQ(stage.m_dwFlags, 0u);
}

TEST_F(ToDoTest, MonthlyTasksFollowTheInvoices) {
    auto addBill = [&](int month, bool paid) {
        auto bill = std::make_unique<CBillMonth>();
        bill->billMonth = CDate(2024, month, 1);
        bill->state = paid ? CBillMonth::kPaid : 0;
        cust.Demand.bills.Add(bill.release());
    };
    auto addSend = [&](int month, bool sent) {
        auto s = std::make_unique<CSendPlan>();
        s->planMonth = CDate(2024, month, 10);
        s->Status = sent ? 1 : 0;
        cust.Demand.remittances.Add(s.release());
    };
    auto doneAfter = [&](int taskId) {
        CToDoList node;
        node.m_nTaskId = taskId;
        node.ApplyCompletionRules(cust, rules, now);
        return (node.m_dwFlags & CToDoList::flagDone) != 0;
    };
    EXPECT_FALSE(doneAfter(28));
    EXPECT_FALSE(doneAfter(29));
    EXPECT_FALSE(doneAfter(30));
    addBill(2, true);
    EXPECT_FALSE(doneAfter(28));  // no invoice of March yet
    EXPECT_TRUE(doneAfter(29));
    EXPECT_TRUE(doneAfter(30));   // no remittance of February
    addSend(2, true);
    addSend(2, false);
    EXPECT_FALSE(doneAfter(30));
    addBill(3, false);
    EXPECT_TRUE(doneAfter(28));
    EXPECT_FALSE(doneAfter(29));
}

// ---- status and figures ----

TEST_F(ToDoTest, StatusCountsBackWorkingDaysFromTheDueDate) {
    CToDoList top;
    CToDoList* leaf = top.AddChild(Leaf("作業", 4, CToDoList::flagDueSet));
    leaf->m_tDue = At(2024, 3, 11, 10);  // a Monday
    struct Case {
        __time64_t now;
        int state;
    };
    const Case cases[] = {
        {At(2024, 3, 7, 23, 58), CToDoList::stateOnSchedule},
        {At(2024, 3, 8, 0, 0), CToDoList::stateLittleMargin},
        {At(2024, 3, 9, 23, 58), CToDoList::stateLittleMargin},
        {At(2024, 3, 10, 0, 0), CToDoList::stateLate},  // Sunday was skipped: Saturday was the last day
        {At(2024, 3, 11, 10, 0), CToDoList::stateLate},
    };
    for (const Case& c : cases) EXPECT_EQ(leaf->GetStatus(c.now, 2), c.state) << c.now;
    // A public holiday is skipped as well: due Thursday 21st, the 20th is a holiday.
    leaf->m_tDue = At(2024, 3, 21, 10);
    EXPECT_EQ(leaf->GetStatus(At(2024, 3, 19, 23, 58), 0), CToDoList::stateOnSchedule);
    EXPECT_EQ(leaf->GetStatus(At(2024, 3, 20, 0, 0), 0), CToDoList::stateLate);
    // Nothing left to do: the due date's own day is the last.
    leaf->m_dwFlags |= CToDoList::flagWorking;
    leaf->m_nUnits = 0;
    EXPECT_EQ(leaf->GetStatus(At(2024, 3, 21, 9, 0), 0), CToDoList::stateOnSchedule | (int)CToDoList::markWorking);
    // The parent's earlier due date rules; done wins; no due date at all.
    top.m_dwFlags = CToDoList::flagDueSet;
    top.m_tDue = At(2024, 3, 1);
    EXPECT_EQ(leaf->GetEffectiveDueDate(), At(2024, 3, 1));
    leaf->m_dwFlags = CToDoList::flagDone | CToDoList::flagWaiting;
    EXPECT_EQ(leaf->GetStatus(now, 2), CToDoList::stateDone | (int)CToDoList::markWaiting);
    CToDoList plain;
    EXPECT_EQ(plain.GetStatus(now, 2), CToDoList::stateNoDeadline);
}

TEST_F(ToDoTest, ProgressTextsSumsAndOpenTaskNames) {
    CCustToDo s;
    s.m_nodes.push_back(std::make_unique<CToDoList>());
    CToDoList& top = *s.m_nodes[0];
    top.AddChild(Leaf("A", 1, CToDoList::flagDone));
    top.AddChild(Leaf("B", 3));
    EXPECT_EQ(top.GetProgressText(), CString("25%"));
    EXPECT_EQ(s.GetProgressText(), CString("25%完了"));
    top.m_children[1]->m_nUnits = 2;
    EXPECT_EQ(top.GetProgressText(), CString("33%"));
    top.m_children[0]->m_dwFlags = 0;
    EXPECT_EQ(top.GetProgressText(), CString("未着手"));
    top.m_children[1]->m_dwFlags = CToDoList::flagWorking;
    EXPECT_EQ(top.GetProgressText(), CString(" 0%"));
    EXPECT_EQ(top.SumUnits(), 3);
    CToDoList empty;
    EXPECT_EQ(empty.GetProgressText(), CString());
    CCustToDo none;
    EXPECT_EQ(none.GetProgressText(), CString());

    top.AddChild(Leaf("A", 0));
    top.AddChild(Leaf("done", 0, CToDoList::flagDone));
    EXPECT_EQ(top.GetOpenTaskNames(), CString("A,B"));
    CToDoList contained;
    contained.AddChild(Leaf("AB", 1));
    contained.AddChild(Leaf("A", 1));
    EXPECT_EQ(contained.GetOpenTaskNames(), CString("AB"));
    s.m_nodes.push_back(std::make_unique<CToDoList>());
    s.m_nodes[1]->AddChild(Leaf("C", 1));
    EXPECT_EQ(s.GetOpenTaskNames(), CString("A,B,C"));
}

TEST_F(ToDoTest, UpdateParentRefreshesTheGroupsUpward) {
    CToDoList top;
    CToDoList* group = top.AddChild(Leaf("group", 0));
    CToDoList* a = group->AddChild(Leaf("a", 2, CToDoList::flagStartSet | CToDoList::flagDueSet | CToDoList::flagWorking));
    a->m_tStart = At(2024, 3, 2);
    a->m_tDue = At(2024, 3, 9);
    CToDoList* b = group->AddChild(Leaf("b", 2, CToDoList::flagDueSet | CToDoList::flagDone));
    b->m_tDue = At(2024, 3, 12);
    a->UpdateParent(now);
    EXPECT_EQ(group->m_dwFlags, (DWORD)(CToDoList::flagStartSet | CToDoList::flagWorking | CToDoList::flagDueSet));
    EXPECT_EQ(group->m_tStart, At(2024, 3, 2));
    EXPECT_EQ(group->m_tDue, At(2024, 3, 12));
    EXPECT_EQ(top.m_dwFlags & CToDoList::flagStartSet, (DWORD)CToDoList::flagStartSet);
    EXPECT_EQ(top.GetEarliestStart(), At(2024, 3, 2));
    EXPECT_EQ(b->GetEffectiveStartDate(), At(2024, 3, 2));
    a->m_dwFlags |= CToDoList::flagDone;
    a->UpdateParent(now);
    EXPECT_NE(group->m_dwFlags & CToDoList::flagDone, 0u);
    EXPECT_NE(top.m_dwFlags & CToDoList::flagDone, 0u);
    CToDoList lone;
    EXPECT_EQ(lone.GetEarliestStart(), -1);
}

// ---- the edit lock ----

TEST_F(ToDoTest, ASecondProcessLockingTheSetIsAskedToRetry) {
    CCustToDo& s = FreshSet();
    s.m_strFilePath = GetToDoPath(cust.filePath);
    // Forked before the lock is taken: a child holding a copy of the lock's descriptor would keep it.
    int locked[2], asked[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(asked), 0);
    pid_t child = fork();
    if (child == 0) {
        char c = 0;
        if (read(locked[0], &c, 1) != 1) _exit(2);
        CMessageBoxDriver::Instance().Reset();
        CToDoSets mine;
        mine.LoadToDoFiles(dir.Path(), "");
        CToDoRuleStore other;
        CMessageBoxDriver::Instance().AnswerMessageBox(IDCANCEL);
        const bool refused = mine.m_sets.size() == 1 && other.LockToDoSet(mine, 0) == nullptr && !other.IsLocked() &&
                             CMessageBoxDriver::Instance().LastMessageBoxText() ==
                                 CString("山田太郎は、他の人が利用中です。しばらく待って[再試行]を選んでください");
        // Retrying while the first process saves and lets go: the lock then reads the saved set.
        bool told = false;
        const long long giveUp = MonotonicMs() + kEventLimitMs;
        CMessageBoxDriver::Instance().OnEachMessageBox([&](const CString&) {
            if (!told) (void)!write(asked[1], "x", 1);
            told = true;
            usleep(20000);
            if (MonotonicMs() < giveUp) CMessageBoxDriver::Instance().AnswerMessageBox(IDRETRY);
        });
        CCustToDo* got = other.LockToDoSet(mine, 0);
        const bool sawSave = got && got->m_nodes[0]->m_children[0]->m_strAssignee == CString("鈴木");
        _exit(refused ? (sawSave ? 0 : 4) : 3);
    }
    CToDoRuleStore store;
    ASSERT_EQ(store.LockToDoSet(sets, 0), &s);
    s.GenerateFromRules(cust, rules, now);
    ASSERT_TRUE(store.SaveToDoFile(s));
    EXPECT_EQ(s.m_bNew, 0);
    ASSERT_EQ(write(locked[1], "x", 1), 1);
    char c = 0;
    ASSERT_EQ(read(asked[0], &c, 1), 1);
    s.m_nodes[0]->m_children[0]->m_strAssignee = "鈴木";
    ASSERT_TRUE(store.SaveToDoFile(s));
    store.UnlockToDoSet();
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (int fd : {locked[0], locked[1], asked[0], asked[1]}) close(fd);
    store.UnlockToDoSet();
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString("ロックされていません"));
}

// A set locked but not yet written, as another PC reads the folder meanwhile and after the holder was
// killed: never a damaged set, never an empty file left for the next start, a backup or an export.
TEST_F(ToDoTest, ASetLockedButNeverWrittenIsNoDamagedSet) {
    CCustToDo& s = FreshSet();
    s.m_strFilePath = GetToDoPath(cust.filePath);
    const std::string tod = ToNativePath(s.m_strFilePath.GetString());
    auto expectNoEmptyFile = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path().GetString()))
            EXPECT_FALSE(entry.is_regular_file() && entry.file_size() == 0) << entry.path();
    };
    auto expectReadsWhole = [&](const char* when) {
        SCOPED_TRACE(when);
        CToDoSets other;
        other.LoadToDoFiles(dir.Path(), "");
        EXPECT_EQ(other.m_strLoadError, CString());
    };
    int locked[2];
    ASSERT_EQ(pipe(locked), 0);
    pid_t child = fork();
    if (child == 0) {
        CToDoRuleStore holder;
        if (holder.LockToDoSet(sets, 0) != &s) _exit(2);
        (void)!write(locked[1], "x", 1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(locked[0], &c, 1), 1);
    expectReadsWhole("while another PC holds it");
    expectNoEmptyFile("while another PC holds it");
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(locked[0]);
    close(locked[1]);
    expectReadsWhole("after the holder was killed");
    expectNoEmptyFile("after the holder was killed");

    // Two holders in turn, the first never writing: the second reads a set, and nothing stays behind.
    std::filesystem::remove(tod);
    CToDoRuleStore store;
    ASSERT_EQ(store.LockToDoSet(sets, 0), &s);
    expectReadsWhole("while this PC holds it");
    store.UnlockToDoSet();
    EXPECT_FALSE(std::filesystem::exists(tod));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}

// A set saved without its lock (the list's first save of a new set) comes to its file whole: another
// PC reading the folder while the save runs, or after it failed, never meets an empty .TOD.
TEST_F(ToDoTest, ASetSavedWithoutItsLockIsNeverSeenEmpty) {
    CCustToDo& s = FreshSet();
    s.m_strFilePath = GetToDoPath(cust.filePath);
    s.m_nodes.push_back(Leaf("裁判所へ連絡", 1));
    const std::string tod = ToNativePath(s.m_strFilePath.GetString());
    auto readsWhole = [&] {
        CToDoSets other;
        other.LoadToDoFiles(dir.Path(), "");
        return other.m_strLoadError;
    };
    std::vector<std::string> seen;  // the .TOD as another PC finds it at each write of the save
    SetFileFaultForTest([&](size_t) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(tod, ec);
        seen.push_back(!exists ? "none" : std::filesystem::file_size(tod, ec) == 0 ? "empty" : "written");
        return EIO;
    });
    CToDoRuleStore store;
    EXPECT_FALSE(store.SaveToDoFile(s));
    SetFileFaultForTest({});
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "none");
    EXPECT_FALSE(std::filesystem::exists(tod));
    EXPECT_EQ(readsWhole(), CString());
    CMessageBoxDriver::Instance().Reset();
    ASSERT_TRUE(store.SaveToDoFile(s));
    EXPECT_EQ(readsWhole(), CString());
    CToDoSets other;
    other.LoadToDoFiles(dir.Path(), "");
    ASSERT_EQ(other.m_sets.size(), 1u);
    EXPECT_EQ(other.m_sets[0]->m_nodes.back()->m_strTitle, CString("裁判所へ連絡"));
    // The next save rewrites the file that is there.
    s.m_nodes.back()->m_strTitle = "債権者へ連絡";
    ASSERT_TRUE(store.SaveToDoFile(s));
    CToDoSets again;
    again.LoadToDoFiles(dir.Path(), "");
    ASSERT_EQ(again.m_sets.size(), 1u);
    EXPECT_EQ(again.m_sets[0]->m_nodes.back()->m_strTitle, CString("債権者へ連絡"));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << CMessageBoxDriver::Instance().LastMessageBoxText();
}

// Another PC takes the set in the moment between this PC making its file and holding it, and saves
// into it: this PC reads that save and never removes it at an unlock without a save of its own.
TEST_F(ToDoTest, ASaveMadeBeforeTheMakerHoldsItsFileIsReadAndKept) {
    CCustToDo& s = FreshSet();
    s.m_strFilePath = GetToDoPath(cust.filePath);
    const std::string tod = ToNativePath(s.m_strFilePath.GetString());
    SetToDoSetMadeHookForTest([&](const CString& path) {
        CToDoSets theirs;
        theirs.LoadToDoFiles(dir.Path(), "");
        ASSERT_EQ(theirs.m_sets.size(), 1u);
        EXPECT_EQ(theirs.m_sets[0]->m_strFilePath, path);
        CToDoRuleStore other;
        CCustToDo* set = other.LockToDoSet(theirs, 0);
        ASSERT_NE(set, nullptr);
        set->m_nodes.push_back(Leaf("裁判所へ連絡", 1));
        ASSERT_TRUE(other.SaveToDoFile(*set));
        other.UnlockToDoSet();
    });
    CToDoRuleStore store;
    CCustToDo* held = store.LockToDoSet(sets, 0);
    SetToDoSetMadeHookForTest({});
    ASSERT_EQ(held, &s);
    ASSERT_FALSE(s.m_nodes.empty());
    EXPECT_EQ(s.m_nodes.back()->m_strTitle, CString("裁判所へ連絡"));
    store.UnlockToDoSet();
    ASSERT_TRUE(std::filesystem::exists(tod));
    CToDoSets after;
    after.LoadToDoFiles(dir.Path(), "");
    ASSERT_EQ(after.m_sets.size(), 1u);
    EXPECT_EQ(after.m_sets[0]->m_nodes.back()->m_strTitle, CString("裁判所へ連絡"));
    EXPECT_TRUE(CMessageBoxDriver::Instance().MessageBoxes().empty());
}
