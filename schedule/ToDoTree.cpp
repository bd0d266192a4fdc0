/*
 * Holds the workings of a debtor's task tree: archiving and copying nodes, closing tasks the case
 * data shows as done, and deriving progress, dates and deadline status. Leaves carry the units and
 * the real state, while totals and open titles are gathered by recursion through the children.
 * Effective dates run the other way and climb m_pParent, so the back pointer must be right in
 * every nested node. ApplyCompletionRules marks leaves without touching their ancestors, whose
 * flags and dates UpdateParent rebuilds. A time of -1 stands for no date throughout.
 */
#include <algorithm>

#include "model/Daifuku.h"
#include "model/Demand.h"
#include "schedule/MonthSheet.h"
#include "schedule/ScheduleDays.h"
#include "schedule/ScheduleItem.h"
#include "schedule/ToDo.h"

IMPLEMENT_SERIAL(CToDoList, CObject, 1)
IMPLEMENT_SERIAL(CCustToDo, CObject, 1)

// ---- archive form ----

void CToDoList::Serialize(CArchive& ar) { SerializeAt(ar, 0); }

// Writes or reads one node and, by recursion, its whole subtree. Both branches must keep the same
// field order, since the archive holds bare values without names. The depth check covers both
// directions, so a damaged or absurdly nested tree throws instead of exhausting the stack.
void CToDoList::SerializeAt(CArchive& ar, int depth) {
    if (depth > kMaxDepth) ar.ThrowGeneric();
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nTaskId << m_nCreditorId << m_strTitle << m_strNotes << m_dwFlags << m_nUnits
           << m_strAssignee;
        WriteLongTime(ar, m_tStart);
        WriteLongTime(ar, m_tDue);
        ar << (int)m_children.size();
        for (const auto& child : m_children) child->SerializeAt(ar, depth + 1);
        // The screen code follows the children, so a reader reaches it only after consuming the
        // entire subtree. Moving it on one side alone would shift every later value.
        ar << m_nScreen;
        return;
    }
    ar >> m_nVersion >> m_nTaskId >> m_nCreditorId >> m_strTitle >> m_strNotes >> m_dwFlags >> m_nUnits >>
        m_strAssignee;
    m_tStart = ar.ReadTime();
    m_tDue = ar.ReadTime();
    // A child takes at least its fixed fields (41 bytes): a count beyond the bytes left is damage.
    const int count = ar.ReadCount(kMaxChildren, 41);
    // Loading into a node already in use replaces its children instead of adding to them.
    m_children.clear();
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<CToDoList>();
        child->m_pParent = this;
        // The child joins the vector only after it has loaded. If the archive throws halfway, the
        // unique_ptr frees the partial child and the vector never holds it.
        child->SerializeAt(ar, depth + 1);
        m_children.push_back(std::move(child));
    }
    ar >> m_nScreen;
}

void CCustToDo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nVersion << m_nCaseId << m_strName << (int)m_nodes.size();
        for (const auto& node : m_nodes) node->Serialize(ar);
        return;
    }
    // The new mark and the file path are not part of the archive, so they are reset here and the
    // path has to be set again by whoever loads the set.
    m_bNew = 0;
    m_strFilePath.Empty();
    m_nodes.clear();
    ar >> m_nVersion >> m_nCaseId >> m_strName;
    const int count = ar.ReadCount(kMaxTopNodes, 41);
    for (int i = 0; i < count; ++i) {
        auto node = std::make_unique<CToDoList>();
        node->Serialize(ar);
        m_nodes.push_back(std::move(node));
    }
}

// Makes this node a deep copy of src but keeps its own m_pParent, so it stays where it hangs. The
// old children are destroyed first, so src must not lie below this node.
void CToDoList::CopyFrom(const CToDoList& src) {
    if (&src == this) return;
    m_children.clear();
    m_nVersion = src.m_nVersion;
    m_nTaskId = src.m_nTaskId;
    m_nCreditorId = src.m_nCreditorId;
    m_strTitle = src.m_strTitle;
    m_strNotes = src.m_strNotes;
    m_dwFlags = src.m_dwFlags;
    m_nUnits = src.m_nUnits;
    m_strAssignee = src.m_strAssignee;
    m_tStart = src.m_tStart;
    m_tDue = src.m_tDue;
    m_bExpanded = src.m_bExpanded;
    m_nScreen = src.m_nScreen;
    for (const auto& child : src.m_children) {
        auto copy = std::make_unique<CToDoList>();
        copy->CopyFrom(*child);
        AddChild(std::move(copy));
    }
}

// Takes ownership and returns a plain pointer to the child, which must not be null. The pointer
// survives later additions, because a growing vector moves the unique_ptrs and not the nodes.
CToDoList* CToDoList::AddChild(std::unique_ptr<CToDoList> child) {
    child->m_pParent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// An index out of range is ignored. Erasing destroys the whole subtree, so pointers to nodes
// inside it must not be used afterwards.
void CToDoList::RemoveChildAt(size_t index) {
    if (index < m_children.size()) m_children.erase(m_children.begin() + (ptrdiff_t)index);
}

// Searches the descendants before the node itself, so the deepest match on the first matching
// branch wins. Either of the two creditor ids is accepted.
CToDoList* CToDoList::FindTask(int creditorId, int secondId, int taskId) {
    for (const auto& child : m_children) {
        if (CToDoList* hit = child->FindTask(creditorId, secondId, taskId)) return hit;
    }
    if (m_nTaskId == taskId && (m_nCreditorId == creditorId || m_nCreditorId == secondId)) return this;
    return nullptr;
}

// ---- completion conditions ----

namespace {
bool ClaimHasToDoState(const CSaikens& claim, DWORD word1) {
    // The procedure bits form one number and are compared whole: 0x60000000 and 0x50000000 share
    // the bit 0x40000000, so a plain AND could take one for the other. Outside that field, one
    // common bit is enough.
    if (word1 & CSaikens::procedureMask) {
        return (claim.flags & CSaikens::procedureMask) == (word1 & CSaikens::procedureMask);
    }
    return (claim.flags & word1) != 0;
}

CDate ToDoDateOf(__time64_t now) {
    const CYmd d = YmdOf(LocalDayOf(now));
    return CDate(d.year, d.month, d.day);
}

// Whether the monthly billing step of a monthly task definition is done.
bool MonthlyStepDone(const CCust& cust, int mode, __time64_t now, bool& stop) {
    const auto& bills = cust.Demand.bills;
    if (mode == 0) return cust.FindBillMonth(ToDoDateOf(now)) != nullptr;
    if (mode != 1 && mode != 2) return false;
    // Without bills there is nothing to be paid or sent. Setting stop tells ApplyCompletionRules
    // to leave the task open without trying its other conditions.
    if (bills.GetSize() == 0) {
        stop = true;
        return false;
    }
    // The last bill is taken as the newest, which relies on the list being in month order.
    const CBillMonth* newest = bills.GetAt(bills.GetSize() - 1);
    if (mode == 1) return newest->IsPaid();
    if (!newest->IsPaid()) {
        stop = true;
        return false;
    }
    const auto& sends = cust.Demand.remittances;
    // One unsent plan for the bill's month keeps the step open. A paid month with no plan at all
    // passes, since the loop then finds nothing to object to.
    for (INT_PTR i = 0; i < sends.GetSize(); ++i) {
        const CSendPlan* s = sends.GetAt(i);
        if (s->planMonth.GetYear() == newest->billMonth.GetYear() &&
            s->planMonth.GetMonth() == newest->billMonth.GetMonth() && !s->IsSent()) {
            stop = true;
            return false;
        }
    }
    return true;
}
}  // namespace

bool CClearRule::Holds(const CCust& cust, int creditorId, __time64_t now) const {
    switch (m_nKind) {
    case kindDebtor:
        // The stage is also a number within a mask: 0x60000000 contains the bits of both
        // 0x20000000 and 0x40000000, so only equality tells these stages apart.
        if (m_dwWord1 & CCust::stageMask) return m_dwWord1 == (cust.flags & CCust::stageMask);
        if (m_dwWord1) return (cust.flags & m_dwWord1) != 0;
        // Bit 0x10000000 of word 2 selects Reschedule.flags instead of flags2 and is removed
        // before the test: 0x10000002 checks bit 0x2 there.
        if (m_dwWord2 & 0x10000000) return (cust.Reschedule.flags & (m_dwWord2 & ~0x10000000u)) != 0;
        return (cust.flags2 & m_dwWord2) != 0;
    case kindCreditor: {
        if (creditorId != 0) {
            const CSaikens* claim = cust.FindSaikensById(creditorId);
            return claim && ClaimHasToDoState(*claim, m_dwWord1);
        }
        // Creditor id 0 asks about the debtor as a whole: every claim must have the state, and an
        // empty list does not count as fulfilled.
        const auto& claims = cust.CreditList;
        if (claims.GetSize() == 0) return false;
        for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
            if (!ClaimHasToDoState(*claims.GetAt(i), m_dwWord1)) return false;
        }
        return true;
    }
    case kindLogText:
        return cust.caseLog.Find(m_strText.GetString()) >= 0;
    case kindDeposit: {
        const auto& ledger = cust.Demand.ledger;
        for (INT_PTR i = 0; i < ledger.GetSize(); ++i) {
            const CDaifuku* line = ledger.GetAt(i);
            if (line->Kind == CDaifuku::kDeposit && line->Comment.Find(m_strText.GetString()) >= 0) return true;
        }
        return false;
    }
    case kindMonthly: {
        bool stop = false;
        return MonthlyStepDone(cust, (int)m_dwWord1, now == -1 ? SystemClock::Now() : now, stop);
    }
    default:
        return false;
    }
}

void CToDoList::ApplyCompletionRules(const CCust& cust, const CToDoRule& rules, __time64_t now) {
    // A finished or next-step node ends the walk here, so nothing below it is examined either.
    if (m_dwFlags & (flagDone | flagNextStep)) return;
    if (HasChildren()) {
        for (const auto& child : m_children) child->ApplyCompletionRules(cust, rules, now);
        return;
    }
    const CToDoRuleSub* def = rules.FindTaskById(m_nTaskId);
    if (!def) return;
    bool done = false;
    if (def->m_nTarget == CToDoRuleSub::targetMonthly) {
        bool stop = false;
        done = MonthlyStepDone(cust, def->m_nParameter, now, stop);
        // A monthly step that reported stop overrules the listed conditions; a plain "not done"
        // still lets any one of them close the task.
        if (stop) return;
    }
    for (size_t i = 0; !done && i < def->m_conditions.size(); ++i) {
        done = def->m_conditions[i]->Holds(cust, m_nCreditorId, now);
    }
    if (done) {
        m_dwFlags |= flagDone;
        m_tDue = now;
    }
}

// ---- figures ----

void CToDoList::UpdateParent(__time64_t now) {
    // Call this on the child that changed: it rebuilds the parent from all its children, then
    // climbs until it reaches a node without a parent.
    CToDoList* parent = m_pParent;
    if (!parent || parent->m_children.empty()) return;
    // Starting from now means a child's start in the future cannot push the parent's start past
    // the present.
    __time64_t earliest = now, latestDue = -1;
    bool anyStarted = false, allDue = true, allDone = true;
    for (const auto& c : parent->m_children) {
        if (c->m_dwFlags & flagStartSet) {
            anyStarted = true;
            earliest = std::min(earliest, c->m_tStart);
        }
        if (c->m_dwFlags & flagDueSet) latestDue = std::max(latestDue, c->m_tDue);
        else allDue = false;
        if (!(c->m_dwFlags & flagDone)) allDone = false;
    }
    // Flags are rebuilt from nothing, so a waiting or next-step bit on the parent is lost. An old
    // done bit must go too, as SumProgress would count the full total because of it.
    parent->m_dwFlags = 0;
    if (anyStarted) {
        parent->m_dwFlags |= flagStartSet | flagWorking;
        parent->m_tStart = earliest;
    }
    if (allDone) parent->m_dwFlags |= flagDone;
    if (allDue) {
        parent->m_dwFlags |= flagDueSet;
        parent->m_tDue = latestDue;
    }
    int done = 0;
    bool started = false;
    const int total = parent->SumProgress(done, started);
    // Units can complete a parent even when a child lacks the done bit: a finished child of 4
    // units beside an open one of 0 gives 4 of 4.
    if (total != 0 && total == done) parent->m_dwFlags |= flagDone;
    parent->UpdateParent(now);
}

// Returns the subtree's units and adds the finished ones to done. Neither done nor started is
// reset, so callers initialise both and can sum over several nodes. A done inner node counts in
// full: with children of 4 and 2 units and only the first finished, it adds 6 instead of 4.
int CToDoList::SumProgress(int& done, bool& started) const {
    if (!HasChildren()) {
        if (m_dwFlags & flagDone) done += m_nUnits;
        if (m_dwFlags & flagWorking) started = true;
        return m_nUnits;
    }
    int total = 0, childDone = 0;
    for (const auto& child : m_children) total += child->SumProgress(childDone, started);
    done += (m_dwFlags & flagDone) ? total : childDone;
    return total;
}

int CToDoList::SumUnits() const {
    if (!HasChildren()) return m_nUnits;
    int total = 0;
    for (const auto& child : m_children) total += child->SumUnits();
    return total;
}

CString CToDoList::GetProgressText() const {
    int done = 0;
    bool started = false;
    const int total = SumProgress(done, started);
    CString text;
    if (total == 0) return text;
    if (done == total) return CString("完了");
    if (started || done != 0) {
        // The product is widened before multiplying so that large totals cannot overflow. Division
        // rounds down, so 199 of 200 shows 99%, and 100% is never reached early.
        text.Format("%2d%%", (int)((long long)done * 100 / total));
        return text;
    }
    return CString("未着手");
}

CString CCustToDo::GetProgressText() const {
    int total = 0, done = 0;
    bool started = false;
    for (const auto& node : m_nodes) total += node->SumProgress(done, started);
    CString text;
    if (total != 0) text.Format("%2d%%完了", (int)((long long)done * 100 / total));
    return text;
}

namespace {
void JoinOpenTaskName(CString& joined, const CString& text) {
    // This is a substring test, so a title contained in the text gathered so far is left out as
    // well as an exact repeat.
    if (text.IsEmpty() || joined.Find(text.GetString()) >= 0) return;
    if (!joined.IsEmpty()) joined += ",";
    joined += text;
}
}  // namespace

CString CToDoList::GetOpenTaskNames() const {
    if (!HasChildren()) return (m_dwFlags & (flagDone | flagNextStep)) ? CString() : m_strTitle;
    CString joined;
    for (const auto& child : m_children) JoinOpenTaskName(joined, child->GetOpenTaskNames());
    return joined;
}

CString CCustToDo::GetOpenTaskNames() const {
    CString joined;
    for (const auto& node : m_nodes) JoinOpenTaskName(joined, node->GetOpenTaskNames());
    return joined;
}

namespace {
// Stands for "not started yet" while the earliest start is sought.
__time64_t NoStartYet() { return MidnightOf(DayOfYmd(2035, 12, 31)); }

__time64_t EarliestStartOr(const CToDoList& node, __time64_t best) {
    if (node.m_dwFlags & CToDoList::flagStartSet) best = std::min(best, node.m_tStart);
    for (const auto& child : node.m_children) best = EarliestStartOr(*child, best);
    return best;
}

// The day before, skipping a Sunday or a public holiday once.
int64_t PreviousWorkingDay(int64_t day) {
    --day;
    // From a Monday this steps over Sunday to Saturday. The day reached after the skip is not
    // tested again.
    if (YmdOf(day).weekday == 0 || IsHolidayDay(day)) --day;
    return day;
}
}  // namespace

__time64_t CToDoList::GetEarliestStart() const {
    const __time64_t none = NoStartYet();
    const __time64_t best = EarliestStartOr(*this, none);
    // Getting the sentinel back means no earlier start was found, so a start on or after that day
    // also reads as none.
    return best == none ? -1 : best;
}

__time64_t CToDoList::GetEffectiveStartDate() const {
    const bool own = (m_dwFlags & flagStartSet) != 0;
    if (m_pParent) {
        // The parent's start is a lower bound: with the parent on the 10th, an own start on the
        // 5th becomes the 10th and one on the 12th stays. A root without its own start answers
        // with the earliest in its subtree, so a task can inherit a sibling's start.
        const __time64_t parentStart = m_pParent->GetEffectiveStartDate();
        if (parentStart != -1) return own ? std::max(parentStart, m_tStart) : parentStart;
        return own ? m_tStart : m_pParent->GetEarliestStart();
    }
    return own ? m_tStart : GetEarliestStart();
}

__time64_t CToDoList::GetEffectiveDueDate() const {
    __time64_t due = (m_dwFlags & flagDueSet) ? m_tDue : -1;
    if (m_pParent) {
        // The tightest deadline on the path to the root wins: own due on the 20th and parent due
        // on the 15th gives the 15th.
        const __time64_t parentDue = m_pParent->GetEffectiveDueDate();
        if (parentDue != -1 && (due == -1 || parentDue < due)) due = parentDue;
    }
    return due;
}

int CToDoList::GetStatus(__time64_t now, int leftDay) const {
    int status = 0;
    if (m_dwFlags & flagWaiting) status |= markWaiting;
    if (m_dwFlags & flagWorking) status |= markWorking;
    if (m_dwFlags & flagDone) return status | stateDone;
    const __time64_t due = GetEffectiveDueDate();
    if (due == -1) return status | stateNoDeadline;
    if (now >= due) return status | stateLate;
    // Remaining work is measured over the parent, so unfinished siblings also eat into the time
    // before this task's deadline.
    const CToDoList& base = m_pParent ? *m_pParent : *this;
    int done = 0;
    bool started = false;
    // Units of 15 minutes are rounded up to hours, then to days of 8 hours: 33 units are 495
    // minutes, 9 hours, 2 days; 32 units are exactly 1 day, and 0 units need none.
    const long long remaining = (long long)base.SumProgress(done, started) - done;
    // A hundred years back is as late as any plan can be.
    const long long days = std::min(((remaining * 15 + 59) / 60 + 7) / 8, 36600LL);
    int64_t day = LocalDayOf(due);
    for (long long i = 0; i < days; ++i) day = PreviousWorkingDay(day);
    // The limit is the last second of the day reached. With one day of work due on a Friday in an
    // ordinary week, the task is late from Thursday 23:59:59; a leftDay of 2 then gives little
    // margin from Tuesday 23:59:59.
    if (now >= MidnightOf(day + 1) - 1) return status | stateLate;
    for (int i = 0; i < leftDay; ++i) day = PreviousWorkingDay(day);
    if (now >= MidnightOf(day + 1) - 1) return status | stateLittleMargin;
    return status | stateOnSchedule;
}
