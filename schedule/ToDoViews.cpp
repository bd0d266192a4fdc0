/*
 * Turns task trees into the flat rows of the to-do list, and supplies cell texts, task edits and
 * value tables for the editors. BuildToDoItems finds or makes each debtor's set, generates its
 * tasks and passes it to AddTopToDoItems, which handles childless top nodes itself and leaves
 * deeper ones to AddLeafToDoItems. Rows hold plain pointers to sets and nodes, so they are valid
 * only while those trees stay unchanged. SortToDoItems belongs after all rows are collected,
 * because the duplicate check needs a debtor's rows to lie together at the end.
 */
#include "schedule/ToDoViews.h"

#include <algorithm>

#include "common/EraDate.h"

namespace {
constexpr __time64_t kToDoDay = 86400;

// Only the low four bits count here, so waiting and working marks elsewhere in the status do not
// matter. Zero is handled as "no deadline", and it decides what a row's day count means.
bool ToDoHasState(int status) { return (status & 0xF) != 0; }

bool ToDoSkippedLeaf(const CToDoList& node) {
    return (node.m_dwFlags & (CToDoList::flagDone | CToDoList::flagNextStep)) != 0;
}
}  // namespace

void AddTopToDoItems(std::vector<CToDoItem>& items, CCustToDo& set, const CToDoItemClock& clock) {
    for (const auto& owned : set.m_nodes) {
        CToDoList& node = *owned;
        if (node.HasChildren()) {
            AddLeafToDoItems(items, set, node, clock);
            continue;
        }
        if (ToDoSkippedLeaf(node)) continue;
        CToDoItem item{&set, node.GetStatus(clock.now, clock.leftDay), 0, &node};
        if (ToDoHasState(item.status)) {
            item.days = (int)((node.GetEffectiveDueDate() - clock.now) / kToDoDay);
        } else {
            const __time64_t start = node.GetEffectiveStartDate();
            // A task without any start is measured from now and so shows 0 days.
            item.days = (int)((clock.now - (start == -1 ? clock.now : start)) / kToDoDay);
        }
        items.push_back(item);
    }
}

void AddLeafToDoItems(std::vector<CToDoItem>& items, CCustToDo& set, CToDoList& node, const CToDoItemClock& clock) {
    for (const auto& owned : node.m_children) {
        CToDoList& child = *owned;
        if (child.HasChildren()) {
            AddLeafToDoItems(items, set, child, clock);
            continue;
        }
        if (ToDoSkippedLeaf(child)) continue;
        // Creditor tasks of one definition show as one row per debtor. The debtor's rows are the
        // last ones made: the search stops where they begin, so long lists stay linear.
        bool listed = false;
        for (auto it = items.rbegin(); it != items.rend() && it->set == &set && !listed; ++it)
            listed = it->node->m_nTaskId == child.m_nTaskId;
        // The first open task found keeps the row, so its status and days stand for all later ones
        // with the same task id, including those on other branches of the debtor's tree.
        if (listed) continue;
        CToDoItem item{&set, child.GetStatus(clock.now, clock.leftDay), 0, &child};
        if (ToDoHasState(item.status)) {
            const __time64_t diff = child.GetEffectiveDueDate() - clock.now;
            // Division truncates toward zero, so an hour past the deadline would give 0. Taking
            // off one more makes it -1, and 25 hours past gives -2.
            item.days = (int)(diff / kToDoDay) - (diff < 0 ? 1 : 0);
        } else {
            __time64_t start = child.GetEffectiveStartDate();
            // Without a start, the age of the debtor's file stands in for how long the task has
            // lain untouched. The callback is optional and calling an empty std::function would
            // throw, hence the test; if this gives -1 too, the count is 0.
            if (start == -1) start = clock.custModified ? clock.custModified(set) : -1;
            if (start == -1) start = clock.now;
            item.days = (int)((clock.now - start) / kToDoDay);
        }
        items.push_back(item);
    }
}

void BuildToDoItems(std::vector<CToDoItem>& items, const std::vector<CCust*>& debtors, CToDoSets& sets,
                    const CToDoRule& rules, const CToDoItemClock& clock) {
    for (CCust* cust : debtors) {
        if (!cust) continue;
        CCustToDo* set = sets.FindCustToDo(cust->ID, cust->filePath);
        if (!set) {
            set = sets.AddCustToDo(*cust);
            // The to-do path is derived from the debtor's own file path, and only for a set made
            // here; a set that was found keeps the path it has.
            set->m_strFilePath = GetToDoPath(cust->filePath);
        }
        // Generation comes before the rows are taken, since they keep pointers to the nodes of
        // this tree.
        set->GenerateFromRules(*cust, rules, clock.now);
        AddTopToDoItems(items, *set, clock);
    }
}

void SortToDoItems(std::vector<CToDoItem>& items) {
    // The partition point splits two opposite orders: deadline rows of 3 and -1 days and others of
    // 5 and 9 come out as -1, 3, 9, 5. Stability keeps debtor order among equal days.
    auto mid = std::stable_partition(items.begin(), items.end(),
                                     [](const CToDoItem& i) { return ToDoHasState(i.status); });
    std::stable_sort(items.begin(), mid, [](const CToDoItem& a, const CToDoItem& b) { return a.days < b.days; });
    std::stable_sort(mid, items.end(), [](const CToDoItem& a, const CToDoItem& b) { return a.days > b.days; });
}

CString ToDoDaysText(const CToDoItem& item) {
    CString text;
    text.Format(ToDoHasState(item.status) ? "%d" : "(%d)", item.days);
    return text;
}

CString ToDoMarkText(const CCust& cust) {
    if (!(cust.flags & CCust::flagCheckMark)) return CString();
    return cust.CheckMark.IsEmpty() ? CString("◎") : cust.CheckMark;
}

CString ToDoUnitsHint(int units) {
    CString text;
    // Four units make an hour: 3 units read as 45分, 8 as 2時間 and 9 as 2時間15分. Zero or less means
    // the time is undecided.
    if (units <= 0) text = "(作業時間 未定)";
    else if (units < 4) text.Format("(作業時間 約%d分)", units * 15);
    else if (units % 4 == 0) text.Format("(作業時間 約%d時間)", units / 4);
    else text.Format("(作業時間 約%d時間%d分)", units / 4, (units % 4) * 15);
    return text;
}

// The order of the tests ranks the flags when several are set: done beats waiting, and waiting
// beats working. The numbers returned are the indexes ApplyToDoTaskEdit uses to turn a state back
// into a flag.
int ToDoTaskState(const CToDoList& node) {
    if (node.m_dwFlags & CToDoList::flagDone) return 3;
    if (node.m_dwFlags & CToDoList::flagWaiting) return 1;
    if (node.m_dwFlags & CToDoList::flagWorking) return 2;
    return 0;
}

void ApplyToDoTaskEdit(CToDoList& node, int oldState, int newState, const CString& targetText, __time64_t now) {
    const DWORD oldFlags = node.m_dwFlags;
    // Flags are built anew, so a bit this edit does not handle, such as flagNextStep, is dropped.
    // Only this node changes; its ancestors follow when UpdateParent is called.
    node.m_dwFlags = 0;
    // Crossing from below 2 to 2 or 3 starts the clock, so a task set straight from 0 to 3 gets
    // now as its start. Going back below 2 erases the start, and moving between 2 and 3 keeps it.
    if (newState >= 2 && oldState < 2) {
        node.m_tStart = now;
        node.m_dwFlags |= CToDoList::flagStartSet;
    } else if (newState < 2) {
        node.m_tStart = -1;
    } else {
        node.m_dwFlags |= oldFlags & CToDoList::flagStartSet;
    }
    __time64_t due = -1;
    if (!targetText.IsEmpty()) {
        // Read as its box checked it: a day the box refused is no due date, never another day.
        __time64_t typed = 0;
        // Text that cannot be read leaves due at -1 even for a finished task, because the fallback
        // to now applies only to an empty field.
        if (ReadTypedMoment(targetText, typed)) due = typed;
    } else if (newState == 3) {
        due = now;
    }
    node.m_tDue = due;
    if (due != -1) node.m_dwFlags |= CToDoList::flagDueSet;
    static const DWORD kStateBits[4] = {0, CToDoList::flagWaiting, CToDoList::flagWorking, CToDoList::flagDone};
    if (newState >= 0 && newState < 4) node.m_dwFlags |= kStateBits[newState];
}

// ---- the rule editors' tables ----

const CToDoNamedCode kToDoScreens[30] = {
    {0x000, "[共通処理]の[債務者情報]"},     {0x100, "[共通処理]の[債権者情報]"},
    {0x200, "[共通処理]の[家計の状況]"},     {0x300, "[共通処理]の[書類作成]"},
    {0x400, "[共通処理]の[法テラス]"},       {0x500, "[共通処理]の[成功報酬計算]"},
    {0x001, "[任意整理]の[返済計画案]"},     {0x101, "[任意整理]の[振込先指定]"},
    {0x002, "[訴訟処理]の[裁判選択]"},       {0x102, "[訴訟処理]の[書類作成]"},
    {0x003, "[個人再生]の[スケジュール]"},   {0x103, "[個人再生]の[債権者情報]"},
    {0x203, "[個人再生]の[財産・清算価値]"}, {0x303, "[個人再生]の[可処分所得計算]"},
    {0x403, "[個人再生]の[弁済計画案]"},     {0x503, "[個人再生]の[住宅資金特別条項]"},
    {0x603, "[個人再生]の[書類作成]"},       {0x004, "[破産処理]の[スケジュール]"},
    {0x104, "[破産処理]の[債権者情報]"},     {0x204, "[破産処理]の[書類作成１]"},
    {0x304, "[破産処理]の[書類作成２]"},     {0x404, "[破産処理]の[免責処理]"},
    {0x005, "[請求入金]の[請求予定]"},       {0x105, "[請求入金]の[今月請求]"},
    {0x205, "[請求入金]の[大福帳]"},         {0x305, "[請求入金]の[(請求入金)]"},
    {0x405, "[請求入金]の[(請求送金)]"},     {0x505, "[請求入金]の[アラート]"},
    {0x006, "[その他]の[以前作成した文書]"}, {0x106, "[その他]の[その他の文書]"},
};

const char* const kToDoTargets[6] = {"常に", "今月の返済分のある債権者", "全ての債権者", "次の条件を満していない債権者",
                                     "和解交渉中の債権者", "過払が起きている債権者"};

const CToDoNamedCode kToDoClaimConditions[7] = {
    {0x2, "受任通知を作成した"},         {0x4, "取引履歴を入力した"},   {0x10, "利息制限法で再計算を行った"},
    {0x20, "和解案を作成した"},           {0x40, "和解が成立した"},       {0x80, "振込先を入力した "},
    {0x200, "訴状（調停申立書）を作成した"},
};

// This table and the next are ordered by the mode MonthlyStepDone works with: 0 for the bill, 1
// for the payment, 2 for the sending. Reordering one would pair its texts with the wrong test.
const char* const kToDoMonthlyModes[3] = {"請求書未作成", "未入金", "未送金"};
const char* const kToDoMonthlyRows[3] = {"請求書を作成した", "入金が行われた", "送金処理された"};
const char* const kToDoConditionKinds[5] = {"債務者の状態が", "債権者の状態が", "次の書類を作成した", "次の摘要で入金された",
                                            "今月分"};

// The word column says which condition word holds the mask. Word 2 entries with 0x10000000 are
// tested by CClearRule::Holds against Reschedule.flags without that bit, while the stage entries
// at the top are compared as whole values.
const CToDoMaskEntry kToDoDebtorValues[31] = {
    {"処理段階が任意整理", 1, 0x10000000},
    {"処理段階が訴訟", 1, 0x20000000},
    {"処理段階が破産処理", 1, 0x40000000},
    {"処理段階が個人再生", 1, 0x60000000},
    {"処理段階が処理済", 1, 0x70000000},
    {"手数料支払確約書を作成した", 1, 0x2},
    {"返済案を作成した", 1, 0x10},
    {"全ての債権者に和解申込を行った", 1, 0x20},
    {"委任状を作成した", 1, 0x400},
    {"債権者一覧表を作成した", 1, 0x1000},
    {"破産申立書を作成した", 1, 0x2000},
    {"破産用の陳述書を作成した", 1, 0x4000},
    {"破産用の家計の状況を作成した", 1, 0x8000},
    {"破産事件番号の入力が終わった", 1, 0x10000},
    {"破産事件番号を通知した", 1, 0x20000},
    {"破産用の期日請書を作成した", 1, 0x40000},
    {"破産廃止日付を入力した", 1, 0x200000},
    {"破産用の財産目録を作成した", 1, 0x2000000},
    {"破産用の添付資料を作成した", 1, 0x4000000},
    {"着手金が入金された", 2, 0x10000},
    {"請求予定表を作成した", 2, 0x20000},
    {"可処分所得算出シートを計算した", 2, 0x10000001},
    {"個人再生申立用の裁判所を選択した", 2, 0x10000002},
    {"個人再生の申立書を作成した", 2, 0x10000004},
    {"収入・主要財産一覧を作成した", 2, 0x10000008},
    {"個人再生用の委任状を作成した", 2, 0x10000010},
    {"個人再生の債権認否一覧表を作成した", 2, 0x10000020},
    {"個人再生用の報告書を作成した", 2, 0x10000080},
    {"個人再生用の財産目録を作成した", 2, 0x10000100},
    {"個人再生の返済計画案を作成した", 2, 0x10000200},
    {"個人再生用の添付書類一覧を作成した", 2, 0x10000400},
};

const CToDoMaskEntry kToDoCreditorValues[10] = {
    {"過払請求事件になった", 1, 0x60000000}, {"辞任通知を送付した", 1, 0x50000000},
    {"受任通知を送付した", 1, 0x2},          {"債権調査票を回収した", 1, 0x4},
    {"取引経過開示要求書を送付した", 1, 0x8}, {"利息制限法で計算しなおした", 1, 0x10},
    {"和解案を作成した", 1, 0x20},           {"和解が成立した", 1, 0x40},
    {"振込先が入力された", 1, 0x80},         {"返済を開始した", 1, 0x100},
};

// The order again follows the monthly modes 0, 1 and 2.
const char* const kToDoThisMonthValues[3] = {"の請求額が確定した", "の請求額が入金した", "の返済分を送金した"};

int ToDoConditionValueIndex(int kind, DWORD word1, DWORD word2) {
    if (kind == CClearRule::kindDebtor) {
        // Word 1 decides when it is set: 破産事件番号 (word 1 0x10000) never reads as 着手金 (word 2 0x10000).
        const int want = word1 != 0 ? 1 : 2;
        const DWORD mask = word1 != 0 ? word1 : word2;
        for (int i = 0; i < 31; ++i)
            if (kToDoDebtorValues[i].word == want && kToDoDebtorValues[i].mask == mask) return i;
        // Masks must match exactly, so a combination such as 0x12 finds nothing although 0x2 and
        // 0x10 are both listed. Two zero words also end here.
        return -1;
    }
    // Creditor conditions are looked up by word 1 alone; word 2 plays no part.
    if (kind == CClearRule::kindCreditor) {
        for (int i = 0; i < 10; ++i)
            if (kToDoCreditorValues[i].mask == word1) return i;
    }
    return -1;
}
