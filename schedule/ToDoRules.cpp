/*
 * Stores, copies and words the office's task rules, and turns them into a debtor's to-do nodes.
 * GenerateFromRules drives the generation: a set still waiting for its next step gets the rule of
 * the case's stage through ApplyTo, then the creditor tasks are matched against the claims and the
 * completion conditions run. A node is tied to its definition by the task id alone, so ids have to
 * stay unique over the whole rule set; NextFreeId provides them and FindTaskById resolves them.
 * SetDefaults builds the rule set from a table at the end, whose row order decides those ids.
 */
#include <filesystem>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/HensaiPlan.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDo.h"

IMPLEMENT_SERIAL(CClearRule, CObject, 1)
IMPLEMENT_SERIAL(CToDoRuleSub, CObject, 1)
IMPLEMENT_SERIAL(CToDoRuleMain, CObject, 1)
IMPLEMENT_SERIAL(CToDoRule, CObject, 1)

// ---- archive form and copies ----

namespace {
// The fewest bytes the writer ever spends on a record: a fresh one, all texts empty and no
// entries below it. Counts read from a file are bounded by it, so a file this program wrote always
// reads back.
template <class Record>
int SmallestStoredSize() {
    // Measured once per record type and kept. The measurement takes only the storing branch of
    // Serialize, which never asks for a smallest size; if it did, this static would be entered
    // again while still being initialized.
    static const int size = [] {
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            Record record;
            record.Serialize(ar);
            // Closed before the length is taken, so that bytes still in the archive's buffer are
            // counted.
            ar.Close();
        }
        return (int)mem.GetLength();
    }();
    return size;
}
}  // namespace

// Both branches must name the fields in the same order. The version byte is carried along but
// selects no layout, so adding a field here changes what existing files are read as.
void CClearRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nKind << m_dwWord1 << m_dwWord2 << m_strText;
    } else {
        ar >> m_nVersion >> m_nKind >> m_dwWord1 >> m_dwWord2 >> m_strText;
    }
}

void CClearRule::CopyFrom(const CClearRule& src) {
    m_nVersion = src.m_nVersion;
    m_nKind = src.m_nKind;
    m_dwWord1 = src.m_dwWord1;
    m_dwWord2 = src.m_dwWord2;
    m_strText = src.m_strText;
}

void CToDoRuleSub::Serialize(CArchive& ar) { SerializeAt(ar, 0); }

// One definition with its whole subtree: own fields, count of sub-tasks, the sub-tasks, count of
// conditions, the conditions. A top task has depth 0, so depth 32 is still accepted and 33 throws,
// when writing as well as when reading.
void CToDoRuleSub::SerializeAt(CArchive& ar, int depth) {
    if (depth > kMaxDepth) ar.ThrowGeneric();
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nId << m_strName << m_strDescription << m_nUnits << m_nTarget << m_nParameter
           << m_nScreen << (int)m_subs.size();
        for (const auto& sub : m_subs) sub->SerializeAt(ar, depth + 1);
        ar << (int)m_conditions.size();
        for (const auto& cond : m_conditions) cond->Serialize(ar);
        return;
    }
    // The old content goes before the first read, so an exception halfway leaves this object
    // holding only what was read up to then.
    m_subs.clear();
    m_conditions.clear();
    ar >> m_nVersion >> m_nId >> m_strName >> m_strDescription >> m_nUnits >> m_nTarget >> m_nParameter >>
        m_nScreen;
    const int subs = ar.ReadCount(kMaxEntries, SmallestStoredSize<CToDoRuleSub>());
    for (int i = 0; i < subs; ++i) {
        auto sub = std::make_unique<CToDoRuleSub>();
        // The parent is not in the file and is rebuilt here. The plain pointer stays good when the
        // vectors grow, because the definitions live behind unique_ptr and do not move.
        sub->m_pParent = this;
        sub->SerializeAt(ar, depth + 1);
        // Added only once read completely; a sub-task whose reading throws is freed with its
        // unique_ptr and never joins the list.
        m_subs.push_back(std::move(sub));
    }
    const int conds = ar.ReadCount(kMaxEntries, SmallestStoredSize<CClearRule>());
    for (int i = 0; i < conds; ++i) {
        auto cond = std::make_unique<CClearRule>();
        cond->Serialize(ar);
        m_conditions.push_back(std::move(cond));
    }
}

void CToDoRuleSub::CopyFrom(const CToDoRuleSub& src) {
    // Copying onto itself would clear the lists below before they were read.
    if (&src == this) return;
    m_subs.clear();
    m_conditions.clear();
    m_nVersion = src.m_nVersion;
    m_nId = src.m_nId;
    m_strName = src.m_strName;
    m_strDescription = src.m_strDescription;
    m_nUnits = src.m_nUnits;
    m_nTarget = src.m_nTarget;
    m_nParameter = src.m_nParameter;
    m_nScreen = src.m_nScreen;
    // The top of a copied subtree keeps pointing at the source's parent, which it does not own.
    // Whoever hangs the copy elsewhere has to set this pointer.
    m_pParent = src.m_pParent;
    for (const auto& sub : src.m_subs) {
        auto copy = std::make_unique<CToDoRuleSub>();
        copy->CopyFrom(*sub);
        // The nested CopyFrom has just taken over the source's parent; without this line the
        // copy's children would point back into the source tree.
        copy->m_pParent = this;
        m_subs.push_back(std::move(copy));
    }
    for (const auto& cond : src.m_conditions) {
        auto copy = std::make_unique<CClearRule>();
        copy->CopyFrom(*cond);
        m_conditions.push_back(std::move(copy));
    }
}

// Each task goes through Serialize and not SerializeAt, so the depth limit counts afresh from 0
// for every top task.
void CToDoRuleMain::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nNextStep << m_strName << m_strDescription << (int)m_tasks.size();
        for (const auto& task : m_tasks) task->Serialize(ar);
        return;
    }
    m_tasks.clear();
    ar >> m_nVersion >> m_nNextStep >> m_strName >> m_strDescription;
    const int count = ar.ReadCount(CToDoRuleSub::kMaxEntries, SmallestStoredSize<CToDoRuleSub>());
    for (int i = 0; i < count; ++i) {
        auto task = std::make_unique<CToDoRuleSub>();
        task->Serialize(ar);
        m_tasks.push_back(std::move(task));
    }
}

void CToDoRuleMain::CopyFrom(const CToDoRuleMain& src) {
    if (&src == this) return;
    m_tasks.clear();
    m_nVersion = src.m_nVersion;
    m_nNextStep = src.m_nNextStep;
    m_strName = src.m_strName;
    m_strDescription = src.m_strDescription;
    for (const auto& task : src.m_tasks) {
        auto copy = std::make_unique<CToDoRuleSub>();
        copy->CopyFrom(*task);
        m_tasks.push_back(std::move(copy));
    }
}

void CToDoRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << (int)m_rules.size();
        for (const auto& rule : m_rules) rule->Serialize(ar);
        return;
    }
    // Cleared before reading, so damage found later leaves a partly filled set. A caller that must
    // keep its present rules on a read error has to read into a separate object.
    m_rules.clear();
    ar >> m_nVersion;
    const int count = ar.ReadCount(CToDoRuleSub::kMaxEntries, SmallestStoredSize<CToDoRuleMain>());
    for (int i = 0; i < count; ++i) {
        auto rule = std::make_unique<CToDoRuleMain>();
        rule->Serialize(ar);
        m_rules.push_back(std::move(rule));
    }
}

// ---- lookups ----

namespace {
// Walks sub-tasks too, since they draw their ids from the same number range as the top tasks.
void CollectRuleIds(const CToDoRuleSub& def, std::vector<int>& ids) {
    ids.push_back(def.m_nId);
    for (const auto& sub : def.m_subs) CollectRuleIds(*sub, ids);
}
}  // namespace

int CToDoRule::NextFreeId(const CToDoRuleMain* extra) const {
    // Highest id + 1: counting up while walking would hand out an id in use when the ids are not in
    // walking order (3, 1, 2 would give 3 again).
    std::vector<int> ids;
    for (const auto& rule : m_rules) {
        for (const auto& task : rule->m_tasks) CollectRuleIds(*task, ids);
    }
    // Covers tasks that exist only in a rule being edited. When extra is a copy of a rule in the
    // set its ids are met twice, which does not matter for a maximum.
    if (extra) {
        for (const auto& task : extra->m_tasks) CollectRuleIds(*task, ids);
    }
    // Starting from 0 gives an empty set the id 1, so 0 is never handed out and stays free for
    // nodes without a definition.
    int highest = 0;
    for (int id : ids) highest = std::max(highest, id);
    return highest + 1;
}

// Looks at the definition itself first, then depth-first below it, so with a repeated id the first
// one in walking order wins. The result is owned by the tree and ends with it.
CToDoRuleSub* CToDoRuleSub::FindById(int id) {
    if (m_nId == id) return this;
    for (const auto& sub : m_subs) {
        if (CToDoRuleSub* hit = sub->FindById(id)) return hit;
    }
    return nullptr;
}

// Null for an id no rule holds, which callers must expect: a to-do node can outlive the definition
// it was made from, and a stage node carries task id 0.
CToDoRuleSub* CToDoRule::FindTaskById(int id) const {
    for (const auto& rule : m_rules) {
        for (const auto& task : rule->m_tasks) {
            if (CToDoRuleSub* hit = task->FindById(id)) return hit;
        }
    }
    return nullptr;
}

// ---- texts ----

namespace {
struct ToDoBitText {
    DWORD bit;
    const char* text;
};

// The order of the table decides, not the size of the bit: a word of 0x12 against a table listing
// 0x2 before 0x10 yields the text of 0x2. Without a match the text is empty.
CString FirstToDoBitText(DWORD word, const std::initializer_list<ToDoBitText>& table) {
    for (const auto& entry : table) {
        if (word & entry.bit) return CString(entry.text);
    }
    return CString();
}
}  // namespace

// Gives one text per condition. For a debtor condition the stage in word 1 comes first, then the
// flags of word 1, then word 2, and whatever follows the first match is not mentioned.
CString CClearRule::GetText() const {
    CString text;
    switch (m_nKind) {
    case kindDebtor:
        if (m_dwWord1 & CCust::stageMask) {
            // The stage is a number spread over several bits and must be compared whole:
            // 0x60000000 contains both 0x20000000 and 0x40000000, so a test bit by bit would show
            // individual rehabilitation as a lawsuit.
            switch (m_dwWord1 & CCust::stageMask) {
            case 0x10000000: return CString("処理段階が任意整理");
            case 0x20000000: return CString("処理段階が訴訟");
            case 0x40000000: return CString("処理段階が破産処理");
            case 0x60000000: return CString("処理段階が個人再生");
            case 0x70000000: return CString("処理段階が処理済");
            default: return text;
            }
        }
        if (m_dwWord1) {
            return FirstToDoBitText(m_dwWord1, {{0x2, "手数料支払確約書を作成した"}, {0x10, "返済案を作成した"},
                                                {0x20, "全ての債権者に和解申込を行った"}, {0x400, "委任状を作成した"},
                                                {0x1000, "債権者一覧表を作成した"}, {0x2000, "破産申立書を作成した"},
                                                {0x4000, "陳述書を作成した"}, {0x8000, "家計の状況を作成した"},
                                                {0x10000, "破産事件番号の入力が終わった"},
                                                {0x20000, "破産事件番号を通知した"}, {0x40000, "期日請書を作成した"},
                                                {0x200000, "破産廃止日付を入力した"},
                                                {0x2000000, "財産目録を作成した"}, {0x4000000, "添付資料を作成した"}});
        }
        // This bit selects which table the rest of word 2 is looked up in. 0x10000020 has it,
        // finds 0x20 and gives 債権認否一覧表を作成した; 0x20000 lacks it and gives 請求予定表を作成した from the table
        // below.
        if (m_dwWord2 & 0x10000000) {
            return FirstToDoBitText(m_dwWord2, {{0x1, "可処分所得算出シートを計算した"},
                                                {0x2, "個人再生申立の裁判所を選択した"},
                                                {0x4, "個人再生の申立書を作成した"},
                                                {0x8, "収入一覧・主要財産一覧を作成した"},
                                                {0x10, "個人再生用の委任状を作成した"},
                                                {0x20, "債権認否一覧表を作成した"},
                                                {0x80, "個人再生の報告書を作成した"},
                                                {0x100, "個人再生用の財産目録を作成した"},
                                                {0x200, "個人再生の返済計画案を作成した"},
                                                {0x400, "個人再生の添付書類一覧を作成した"}});
        }
        return FirstToDoBitText(m_dwWord2, {{0x10000, "着手金を入金した"}, {0x20000, "請求予定表を作成した"}});
    case kindCreditor:
        // The procedure is also a number within the word, hence the comparison under the mask, and
        // it takes precedence over the single flags.
        if ((m_dwWord1 & CSaikens::procedureMask) == 0x60000000) return CString("過払請求事件になった");
        if ((m_dwWord1 & CSaikens::procedureMask) == 0x50000000) return CString("辞任通知を送付した");
        return FirstToDoBitText(m_dwWord1, {{0x2, "受任通知を送付した"}, {0x4, "債権調査票を回収した"},
                                            {0x8, "取引経過開示要求書を送付した"}, {0x10, "利息制限法で計算しなおした"},
                                            {0x20, "和解案を作成した"}, {0x40, "和解が成立した"},
                                            {0x80, "振込先が入力された"}, {0x100, "返済を開始した"}});
    case kindLogText:
        text.Format("書類「%s」を作成した", m_strText.GetString());
        return text;
    case kindDeposit:
        text.Format("適用「%s」で入金された", m_strText.GetString());
        return text;
    case kindMonthly: {
        static const char* const steps[3] = {"の請求額が確定した", "の請求額が入金した", "の返済分を送金した"};
        // Word 1 is the index into steps, so it is checked first; 3 or more gives only 今月分. It is
        // unsigned, so there is no lower bound to test.
        return m_dwWord1 < 3 ? CString("今月分") + steps[m_dwWord1] : CString("今月分");
    }
    default:
        return text;
    }
}

// What parameter means depends on the target: a step number for monthly tasks, a mask of claim
// flags for targetClaimsWithout. The other targets ignore it.
CString GetTargetText(int target, int parameter) {
    switch (target) {
    case CToDoRuleSub::targetOnce: return CString("常に");
    case CToDoRuleSub::targetMonthly:
        switch (parameter) {
        case 0: return CString("請求書未作成");
        case 1: return CString("未入金");
        case 2: return CString("未送金");
        default: return CString("特殊");
        }
    case CToDoRuleSub::targetAllClaims: return CString("各債権者に対して");
    case CToDoRuleSub::targetClaimsWithout:
        // Shows the first matching flag only, while ClaimPasses tests the whole mask: 0x60 is
        // worded as the text of 0x20, yet a claim passes only with 0x20 and 0x40 both clear.
        return FirstToDoBitText((DWORD)parameter, {{0x2, "受任通知未作成の債権者"}, {0x4, "取引履歴未入力の債権者"},
                                                   {0x10, "利息制限法で計算し直していない債権者"},
                                                   {0x20, "和解書をまだ作成していない債権者"},
                                                   {0x40, "和解が成立していない債権者"},
                                                   {0x80, "振込先が入力されていない債権者"},
                                                   {0x200, "訴訟（調停）になっていない債権者"}});
    case CToDoRuleSub::targetNegotiating: return CString("和解交渉中の債権者");
    case CToDoRuleSub::targetOverpaid: return CString("過払になっている債権者");
    default: return CString("特殊");
    }
}

// ---- generation ----

bool CToDoRuleSub::ClaimPasses(const CCust& cust, const CSaikens& claim) const {
    // The one-time and monthly targets would also land in default and pass; callers sort them out
    // before asking about claims.
    switch (m_nTarget) {
    // Passes when none of the mask's bits is set: with parameter 0x2, flags of 0x4 pass and flags
    // of 0x6 do not. A parameter of 0 lets every claim through.
    case targetClaimsWithout: return (claim.flags & (DWORD)m_nParameter) == 0;
    case targetNegotiating: {
        const CHensaiPlan* plan = cust.FindHensaiPlanById(claim.claimId);
        // A claim without a repayment plan does not count as under negotiation.
        return plan && plan->state != CHensaiPlan::stateSettled && plan->state != CHensaiPlan::stateNotNeeded;
    }
    case targetOverpaid: return ((claim.flags & CSaikens::procedureMask) >> CSaikens::procedureShift) == 6;
    default: return true;
    }
}

// Title, notes, units and screen are copied, so later edits of the definition do not reach nodes
// already made. The task id is the only way back to it. Dates and flags keep the defaults of a
// fresh node.
std::unique_ptr<CToDoList> CToDoRuleSub::MakeNode(int creditorId) const {
    auto node = std::make_unique<CToDoList>();
    node->m_nTaskId = m_nId;
    node->m_nCreditorId = creditorId;
    node->m_strTitle = m_strName;
    node->m_strNotes = m_strDescription;
    node->m_nUnits = m_nUnits;
    node->m_nScreen = m_nScreen;
    return node;
}

// Sub-tasks take the claim of the task above them. Their own target is not consulted, so they come
// along whenever their parent is made.
void CToDoRuleSub::AddChildTasks(CToDoList& node, int creditorId) const {
    for (const auto& sub : m_subs) {
        CToDoList* child = node.AddChild(sub->MakeNode(creditorId));
        sub->AddChildTasks(*child, creditorId);
    }
}

namespace {
// A creditor task for one claim: title and notes carry the creditor's name.
void AddClaimTask(const CToDoRuleSub& def, const CSaikens& claim, CToDoList& parent) {
    auto node = def.MakeNode(claim.claimId);
    // Expanded in the new node, never in the definition, which serves the other claims too. The
    // texts of the sub-tasks added below stay as the rule has them.
    claim.ExpandCreditorName(node->m_strTitle);
    claim.ExpandCreditorName(node->m_strNotes);
    CToDoList* added = parent.AddChild(std::move(node));
    def.AddChildTasks(*added, claim.claimId);
}
}  // namespace

void CToDoRuleMain::ApplyTo(const CCust& cust, CToDoList& node, __time64_t now) const {
    node.m_nTaskId = 0;
    node.m_strTitle = m_strName;
    node.m_strNotes = m_strDescription;
    // With the mark gone, GenerateFromRules does not apply a stage rule to this node a second
    // time.
    node.m_dwFlags &= ~(DWORD)CToDoList::flagNextStep;
    for (const auto& def : m_tasks) {
        if (def->m_nTarget == CToDoRuleSub::targetOnce || def->m_nTarget == CToDoRuleSub::targetMonthly) {
            if (def->m_nTarget == CToDoRuleSub::targetMonthly) {
                const CYmd today = YmdOf(LocalDayOf(now));
                const auto& hasAmountDue = ScheduleHost().hasAmountDue;
                // A monthly task is left out when the host supplies no such function or the case
                // has nothing due in the month of now.
                if (!hasAmountDue || !hasAmountDue(cust, today.year, today.month)) continue;
            }
            CToDoList* added = node.AddChild(def->MakeNode(0));
            def->AddChildTasks(*added, 0);
            continue;
        }
        // One node per claim that passes, in the order of the case's claim list; a case without
        // claims gets none for this definition.
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
            const CSaikens& claim = *cust.CreditList.GetAt(i);
            if (def->ClaimPasses(cust, claim)) AddClaimTask(*def, claim, node);
        }
    }
}

namespace {
const CToDoRuleMain* FindRuleNamed(const CToDoRule& rules, const char* word) {
    for (const auto& rule : rules.m_rules) {
        // Matches part of the name, and the first rule in list order wins. Rules are found by
        // these words, so renaming one in the set can leave its stage without a rule.
        if (rule->m_strName.Find(word) >= 0) return rule.get();
    }
    return nullptr;
}

// With the built-in rules, stage 0 gives 受任直後の作業 while no claim is entered and 債権確定作業 afterwards.
// Stages without a case here give null, and お金の管理 contains none of the words looked for.
const CToDoRuleMain* StageRuleFor(const CCust& cust, const CToDoRule& rules) {
    switch (cust.GetStage()) {
    case 0:
        if (cust.CreditList.GetSize() == 0) return FindRuleNamed(rules, "受任直後");
        for (const auto& rule : rules.m_rules) {
            // Both words are tested on each rule, so the earlier rule in the list is taken,
            // whichever of the two words it has.
            if (rule->m_strName.Find("共通") >= 0 || rule->m_strName.Find("債権確定") >= 0) return rule.get();
        }
        return nullptr;
    case 1: return FindRuleNamed(rules, "任意整理");
    case 4: return FindRuleNamed(rules, "破産");
    case 5: return FindRuleNamed(rules, "免責");
    case 6: return FindRuleNamed(rules, "再生");
    default: return nullptr;
    }
}

bool CaseHasClaimId(const CCust& cust, int id) {
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) {
        const CSaikens* claim = cust.CreditList.GetAt(i);
        // The previous id counts as well, so a task made before the claim received its present id
        // is still recognized as belonging to it.
        if (claim->claimId == id || claim->previousClaimId == id) return true;
    }
    return false;
}
}  // namespace

void CCustToDo::GenerateFromRules(const CCust& cust, const CToDoRule& rules, __time64_t now) {
    // Only a set with a single, still marked top node is treated as fresh. Once a placeholder has
    // been added below, the set has two nodes and this block is skipped.
    if (m_nodes.size() == 1 && (m_nodes[0]->m_dwFlags & CToDoList::flagNextStep)) {
        const CToDoRuleMain* rule = StageRuleFor(cust, rules);
        // Without a rule for the stage nothing changes: the node keeps its mark for a later call,
        // and the matching and completion steps below are not reached either.
        if (!rule) return;
        // Appends a new placeholder for the stage after this one. It must be filled before
        // ApplyTo, which overwrites the title and notes of node 0 and clears its mark. One marked
        // node thus becomes two: node 0 with the stage's tasks, node 1 still marked.
        if (rule->m_nNextStep == 2) {
            auto next = std::make_unique<CToDoList>();
            next->m_strTitle = m_nodes[0]->m_strTitle;
            next->m_strNotes = m_nodes[0]->m_strNotes;
            next->m_dwFlags = m_nodes[0]->m_dwFlags;
            m_nodes.push_back(std::move(next));
        }
        rule->ApplyTo(cust, *m_nodes[0], now);
    }
    for (size_t q = 0; q < m_nodes.size(); ++q) {
        CToDoList& top = *m_nodes[q];
        // The index moves on only when a child stays, because a removal shifts the next child into
        // its place. Children appended meanwhile are visited too; the loop still ends, since a
        // claim that already has its task gets no second one.
        for (size_t i = 0; i < top.m_children.size();) {
            const CToDoList& child = *top.m_children[i];
            const CToDoRuleSub* def = rules.FindTaskById(child.m_nTaskId);
            // Tasks whose definition no longer exists, and tasks not made per claim, are kept as
            // they are.
            if (!def || def->m_nTarget == CToDoRuleSub::targetOnce ||
                def->m_nTarget == CToDoRuleSub::targetMonthly) {
                ++i;
                continue;
            }
            // Missing claims are added before this child may be removed. The children present are
            // what brings a definition up here, so even when the last one's claim has left the
            // case, it still brings in the new claims.
            for (INT_PTR c = 0; c < cust.CreditList.GetSize(); ++c) {
                const CSaikens& claim = *cust.CreditList.GetAt(c);
                if (!def->ClaimPasses(cust, claim)) continue;
                bool found = false;
                // Searches every top node, so a task already made under another stage is not
                // repeated here.
                for (const auto& node : m_nodes) {
                    if (node->FindTask(claim.claimId, claim.previousClaimId, def->m_nId)) {
                        found = true;
                        break;
                    }
                }
                if (!found) AddClaimTask(*def, claim, top);
            }
            // Looked up by index again, as the list may have grown. A child goes only when its
            // claim has left the case; a claim that merely stopped passing the target keeps its
            // task and whatever was entered there.
            if (CaseHasClaimId(cust, top.m_children[i]->m_nCreditorId)) {
                ++i;
            } else {
                top.RemoveChildAt(i);
            }
        }
        // Runs after the matching, so that tasks added just now are checked against the case in
        // the same call.
        top.ApplyCompletionRules(cust, rules, now);
    }
}

// ---- the built-in rules ----

namespace {
struct BuiltInCondition {
    short kind;
    DWORD word1;
    DWORD word2;
    const char* text;
};

// Filled by position, so the order of the fields has to follow the rows of the table. Consecutive
// rows marked subTask become siblings under the last top task; the table cannot express a deeper
// level.
struct BuiltInTask {
    bool subTask;  // a sub-task of the task before it
    const char* name;
    const char* description;
    short units;
    short target;
    int parameter;
    short screen;
    std::initializer_list<BuiltInCondition> conditions;
};

struct BuiltInRule {
    const char* name;
    const char* description;
    std::initializer_list<BuiltInTask> tasks;
};

// The first number is CClearRule's kind: 0 debtor, 1 creditor, 2 log text, 3 deposit. It has to
// follow that enum.
constexpr BuiltInCondition DebtorW1(DWORD w) { return {0, w, 0, ""}; }
constexpr BuiltInCondition DebtorW2(DWORD w) { return {0, 0, w, ""}; }
constexpr BuiltInCondition CreditorW1(DWORD w) { return {1, w, 0, ""}; }
constexpr BuiltInCondition LogText(const char* t) { return {2, 0, 0, t}; }
constexpr BuiltInCondition LedgerText(const char* t) { return {3, 0, 0, t}; }

const std::initializer_list<BuiltInRule>& BuiltInToDoRules() {
    // Static because an initializer_list does not own its elements. The numbers after the texts
    // are units, target, parameter and screen: 今月分の入金確認 with 1, 1, 1, 0x105 is one unit,
    // targetMonthly, and parameter 1, shown as 未入金.
    static const std::initializer_list<BuiltInRule> rules = {
        {"受任直後の作業",
         "手数料支払確約書の作成と受任通知の発送を行います。",
         {{false, "手数料支払確約書の作成", "共通処理・書類作成の画面で、手数料支払確約書を作成します。", 1, 0, 0, 0x300,
           {DebtorW1(0x2), LogText("手数料支払確約書"), DebtorW2(0x10000)}},
          {false, "手付金の入金確認",
           "手付金が指定日までに入金されたか確認します。請求入金の大福帳で入金処理を行うか、ここを処理済みにしてください。"
           "入金がない場合は、債務者に連絡し、連絡ができない場合は、辞任通知を作成します。",
           1, 0, 0, 0x205, {DebtorW2(0x10000)}},
          {false, "債権者の登録",
           "共通処理の債権者情報に債権者の情報を入力します。連帯保証人がいる場合には、保証人の情報も入力してください", 4, 0,
           0, 0x100, {DebtorW1(0x1)}},
          {false, "受任通知発送",
           "共通処理・書類作成の受任通知ボタンを押して、受任通知を作成し、債権者に送付します。必要に応じて、債権調査票も添付"
           "してください。",
           4, 0, 0, 0x300, {CreditorW1(0x2), LogText("受任通知（個人）"), LogText("受任通知（会社）")}},
          {false, "家計の状況の把握", "債務者の家計の状況を調査し，返済の可能性を確認します。", 4, 0, 0, 0x200,
           {DebtorW1(0x4), DebtorW1(0x10), DebtorW1(0x10000000), DebtorW1(0x40000000), DebtorW1(0x60000000),
            CreditorW1(0x10), CreditorW1(0x40), CreditorW1(0x200)}}}},
        {"債権確定作業",
         "各債権者の債権額を確定させます。",
         {{false, "[債権者名]の処理", "[債権者名]の債権を確定させるための処理を行います", 0, 2, 0, 0x0, {}},
          {true, "取引履歴の回収",
           "債権者から期日までに返信がない場合は、共通処理・書類作成で、取引履歴開示要求書を作成して債権者へ送付してください。",
           1, 0, 0, 0x100, {CreditorW1(0x4), CreditorW1(0x10), CreditorW1(0x40), CreditorW1(0x200)}},
          {true, "取引履歴の入力", "利息制限法で計算されていない場合は、取引履歴を入力して、再計算元本額を求めます。", 12, 0,
           0, 0x100, {CreditorW1(0x10), CreditorW1(0x40), CreditorW1(0x200)}}}},
        {"任意整理",
         "返済案を作成し，和解交渉を行います。過払案件は過払金の返還を求めます。",
         {{false, "返済案の作成", "債務者と相談して，返済案の原案を作成します。", 2, 0, 0, 0x1,
           {DebtorW1(0x10), DebtorW1(0x20)}},
          {false, "和解交渉", "和解案を作成し，和解交渉を行います。", 4, 4, 0, 0x1,
           {CreditorW1(0x40), LogText("和解不要"), LedgerText("過払返還金")}},
          {false, "過払金返還", "過払の債権者は，過払金返還交渉を行います。必要に応じて訴訟を使います。", 4, 5, 0, 0x1,
           {CreditorW1(0x40), LogText("和解不要"), LedgerText("過払返還金")}},
          {false, "振込先の確認", "債権者の振込先の口座を確認して入力します。", 1, 2, 0x80, 0x101,
           {CreditorW1(0x80), LogText("和解不要"), LedgerText("過払返還金")}}}},
        {"個人再生",
         "個人再生手続きを使用して債務整理を行います。",
         {{false, "債権者一覧表の作成", "個人再生用の債権者一覧表を作成します。", 8, 0, 0, 0x103, {DebtorW2(0x10000020)}},
          {false, "追加資料収集", "添付書類一覧を印刷して，債務者に提出してもらう書類を確認します。", 2, 0, 0, 0x603,
           {DebtorW2(0x10000400)}},
          {false, "清算価値算出シートの作成", "個人再生用の財産目録並びに清算価値算出シートを作成します。", 8, 0, 0, 0x203,
           {DebtorW2(0x10000100)}},
          {false, "可処分所得計算", "可処分所得算出シートを作成します。", 8, 0, 0, 0x303, {DebtorW2(0x10000001)}},
          {false, "最低弁済額の確認等", "個人再生を申し立てる裁判所を選択し，最低弁済額を確認します。", 4, 0, 0, 0x603,
           {DebtorW2(0x10000002)}},
          {false, "申立書等作成",
           "再生手続開始申立書等を作成します。申立時に必要な書類の種類は裁判所で確認してください。", 2, 0, 0, 0x603,
           {DebtorW2(0x10000004)}},
          {false, "弁済計画案の作成", "弁済計画を作成します。", 4, 0, 0, 0x403, {DebtorW2(0x10000200)}},
          {false, "債権認否", "届出再生債権を調査します。異議がある場合は，異議通知書を作成します。", 2, 2, 0, 0x103,
           {DebtorW2(0x10000020)}},
          {false, "再生計画案の提出",
           "再生計画案・財産状況等報告書・再生債務者の報告書等を作成し，裁判所に提出します。", 8, 0, 0, 0x603,
           {DebtorW2(0x10000080)}}}},
        {"破産申立（個人）",
         "破産手続きを使用して債務整理を行います。",
         {{false, "追加資料収集", "添付書類一覧を印刷して，債務者に提出してもらう書類を確認します。", 2, 0, 0, 0x204,
           {DebtorW1(0x4000000)}},
          {false, "債権者一覧表の作成", "破産用の債権者一覧表を作成します。", 8, 0, 0, 0x104, {DebtorW1(0x1000)}},
          {false, "申立書等の書類の作成", "破産手続開始申立書，陳述書，家計の状況，財産目録等を作成します。", 12, 0, 0,
           0x204, {DebtorW1(0x2000)}}}},
        {"免責処理",
         "免責処理段階の処理を行います。",
         {{false, "免責審尋期日の入力", "免責審尋期日が決定したら，債務者に連絡します。", 1, 0, 0, 0x404,
           {DebtorW1(0x400000)}},
          {false, "免責決定の通知", "免責決定の通知を債務者に通知します。", 1, 0, 0, 0x404, {DebtorW1(0x800000)}}}},
        {"お金の管理",
         "債権者への返済の振込代行を行う",
         {{false, "請求予定表の作成", "請求予定表を作成します。", 4, 0, 0, 0x5, {DebtorW2(0x20000)}},
          {false, "今月分の請求額の確定", "今月分の請求額を確定します。", 1, 1, 0, 0x105, {}},
          {false, "今月分の入金確認", "今月分の入金を確認します", 1, 1, 1, 0x105, {}},
          {false, "今月分の送金処理", "債権者への送金を行います", 1, 1, 2, 0x405, {}}}},
    };
    return rules;
}
}  // namespace

// Ids follow the rows of the table from 1 on, so the second rule's tasks get 6, 7 and 8. Stored
// to-do nodes refer to these numbers: a row inserted in the middle would shift the later ids and
// tie old nodes to other definitions.
void CToDoRule::SetDefaults() {
    m_rules.clear();
    for (const BuiltInRule& builtIn : BuiltInToDoRules()) {
        auto rule = std::make_unique<CToDoRuleMain>();
        rule->m_nNextStep = 2;
        rule->m_strName = builtIn.name;
        rule->m_strDescription = builtIn.description;
        // The rule joins the set before its tasks are made, so that NextFreeId sees each task
        // already added. The pointer survives the move, which hands over ownership without moving
        // the rule itself.
        CToDoRuleMain* held = rule.get();
        m_rules.push_back(std::move(rule));
        for (const BuiltInTask& task : builtIn.tasks) {
            auto def = std::make_unique<CToDoRuleSub>();
            def->m_nId = NextFreeId();
            def->m_strName = task.name;
            def->m_strDescription = task.description;
            def->m_nUnits = task.units;
            def->m_nTarget = task.target;
            def->m_nParameter = task.parameter;
            def->m_nScreen = task.screen;
            for (const BuiltInCondition& c : task.conditions) {
                def->m_conditions.push_back(std::make_unique<CClearRule>(c.kind, c.word1, c.word2, c.text));
            }
            // A sub-task row with no top task before it becomes a top task itself. In the built-in
            // table, tasks 7 and 8 go below task 6.
            if (task.subTask && !held->m_tasks.empty()) {
                CToDoRuleSub* parent = held->m_tasks.back().get();
                def->m_pParent = parent;
                parent->m_subs.push_back(std::move(def));
            } else {
                held->m_tasks.push_back(std::move(def));
            }
        }
    }
}
