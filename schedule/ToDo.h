// To-do sets of the debtors (one tree of work items per debtor, kept in "<title>.TOD" beside the
// debtor file), the office's to-do rules (TODO_RULE.LST in the DATA folder), the generation of a
// debtor's to-dos from the rules, the completion conditions and the figures every view shows.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Cust.h"

class CToDoRule;
class CToDoRuleSub;

// One node of a debtor's to-do tree: a task, or a group of tasks when it has children.
class CToDoList : public CObject {
    DECLARE_SERIAL(CToDoList)
public:
    enum : DWORD {
        flagDone = 0x1,
        flagStartSet = 0x2,
        flagDueSet = 0x4,
        flagWaiting = 0x8,
        flagWorking = 0x10,
        flagNextStep = 0x20,
    };
    enum { stateNoDeadline = 0, stateOnSchedule = 1, stateLittleMargin = 2, stateLate = 3, stateDone = 4 };
    enum { markWaiting = 0x10, markWorking = 0x20 };
    // Deeper trees in a shared file are taken as damage, never followed.
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxChildren = 100000;

    CToDoList() = default;
    CToDoList(const CToDoList&) = delete;
    CToDoList& operator=(const CToDoList&) = delete;
    ~CToDoList() override = default;

    void Serialize(CArchive& ar) override;
    void SerializeAt(CArchive& ar, int depth);
    // Deep copy of everything but the parent; the old children go first.
    void CopyFrom(const CToDoList& src);

    bool HasChildren() const { return !m_children.empty(); }
    CToDoList* AddChild(std::unique_ptr<CToDoList> child);
    // Removes and deletes the child at index.
    void RemoveChildAt(size_t index);

    // This node or one below it (depth-first, children before the node itself) made from the task
    // definition taskId for the claim creditorId or secondId.
    CToDoList* FindTask(int creditorId, int secondId, int taskId);

    // Marks open leaves done whose task definition's conditions hold for the case.
    void ApplyCompletionRules(const CCust& cust, const CToDoRule& rules, __time64_t now);
    // Recomputes the parent from its children, and so on up to the top node.
    void UpdateParent(__time64_t now);
    // Total units; done units are added to done, started set when some leaf is in progress.
    int SumProgress(int& done, bool& started) const;
    int SumUnits() const;
    // State in the low four bits, the work mark above.
    int GetStatus(__time64_t now, int leftDay) const;
    __time64_t GetEffectiveStartDate() const;
    __time64_t GetEffectiveDueDate() const;
    __time64_t GetEarliestStart() const;
    CString GetOpenTaskNames() const;
    // "完了", "NN%", "未着手" or empty.
    CString GetProgressText() const;

    BYTE m_nVersion = 1;
    int m_nTaskId = 0;
    int m_nCreditorId = 0;
    CString m_strTitle;
    CString m_strNotes;
    DWORD m_dwFlags = 0;
    short m_nUnits = 0;
    CString m_strAssignee;
    __time64_t m_tStart = -1;
    __time64_t m_tDue = -1;
    CToDoList* m_pParent = nullptr;
    std::vector<std::unique_ptr<CToDoList>> m_children;
    int m_bExpanded = 0;
    short m_nScreen = 0;
};

// One debtor's to-do set.
class CCustToDo : public CObject {
    DECLARE_SERIAL(CCustToDo)
public:
    static constexpr int kMaxTopNodes = 100000;

    CCustToDo() = default;
    CCustToDo(const CCustToDo&) = delete;
    CCustToDo& operator=(const CCustToDo&) = delete;
    ~CCustToDo() override = default;

    void Serialize(CArchive& ar) override;
    // Re-reads the set from m_strFilePath; a read error is shown and leaves the set as it was.
    bool LoadFile();
    void RemoveAll() { m_nodes.clear(); }

    // Chooses the stage rule for a fresh set, keeps the creditor tasks in step with the claims and
    // applies the completion conditions.
    void GenerateFromRules(const CCust& cust, const CToDoRule& rules, __time64_t now);
    CString GetOpenTaskNames() const;
    // Whether the set's debtor file is path: the same file whichever separators ("\\" or "/") each
    // form uses, letters without case. The debtor list and the folder read at start make the same
    // path in different forms.
    bool HasCustPath(const CString& path) const;
    // "NN%完了" over all top nodes, or empty without estimated work.
    CString GetProgressText() const;

    BYTE m_nVersion = 1;
    int m_nCaseId = 0;
    CString m_strCustPath;
    CString m_strName;
    int m_bNew = 0;
    CString m_strFilePath;
    std::vector<std::unique_ptr<CToDoList>> m_nodes;
};

// One completion condition of a task definition.
class CClearRule : public CObject {
    DECLARE_SERIAL(CClearRule)
public:
    enum { kindDebtor = 0, kindCreditor = 1, kindLogText = 2, kindDeposit = 3, kindMonthly = 4 };
    CClearRule() = default;
    CClearRule(short kind, DWORD word1, DWORD word2, const char* text = "")
        : m_nKind(kind), m_dwWord1(word1), m_dwWord2(word2), m_strText(text) {}
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CClearRule& src);
    CString GetText() const;
    // True when the condition holds for the case (creditorId: the node's claim, 0 for none; now:
    // the month of a kind-4 condition, whose word 1 holds the monthly step 0-2).
    bool Holds(const CCust& cust, int creditorId, __time64_t now = -1) const;

    BYTE m_nVersion = 1;
    short m_nKind = 0;
    DWORD m_dwWord1 = 0;
    DWORD m_dwWord2 = 0;
    CString m_strText;
};

// One task definition of a rule.
class CToDoRuleSub : public CObject {
    DECLARE_SERIAL(CToDoRuleSub)
public:
    enum { targetOnce = 0, targetMonthly = 1, targetAllClaims = 2, targetClaimsWithout = 3,
           targetNegotiating = 4, targetOverpaid = 5 };
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxEntries = 100000;

    CToDoRuleSub() = default;
    CToDoRuleSub(const CToDoRuleSub&) = delete;
    CToDoRuleSub& operator=(const CToDoRuleSub&) = delete;
    void Serialize(CArchive& ar) override;
    void SerializeAt(CArchive& ar, int depth);
    // Deep copy of every field, the parent reference included.
    void CopyFrom(const CToDoRuleSub& src);
    CToDoRuleSub* FindById(int id);
    // Adds the nodes of the sub-tasks (recursively) below node.
    void AddChildTasks(CToDoList& node, int creditorId) const;
    // Whether a claim gets a node of this definition.
    bool ClaimPasses(const CCust& cust, const CSaikens& claim) const;
    // A node made from this definition (title and notes as they stand).
    std::unique_ptr<CToDoList> MakeNode(int creditorId) const;

    BYTE m_nVersion = 1;
    int m_nId = 0;
    CString m_strName;
    CString m_strDescription;
    short m_nUnits = 0;
    short m_nTarget = 0;
    int m_nParameter = 0;
    short m_nScreen = 0;
    CToDoRuleSub* m_pParent = nullptr;
    std::vector<std::unique_ptr<CToDoRuleSub>> m_subs;
    std::vector<std::unique_ptr<CClearRule>> m_conditions;
};

// One rule: the tasks of one stage.
class CToDoRuleMain : public CObject {
    DECLARE_SERIAL(CToDoRuleMain)
public:
    CToDoRuleMain() = default;
    CToDoRuleMain(const CToDoRuleMain&) = delete;
    CToDoRuleMain& operator=(const CToDoRuleMain&) = delete;
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CToDoRuleMain& src);
    // Turns node into this rule's stage node and adds the task nodes below it.
    void ApplyTo(const CCust& cust, CToDoList& node, __time64_t now) const;

    BYTE m_nVersion = 1;
    BYTE m_nNextStep = 0;
    CString m_strName;
    CString m_strDescription;
    std::vector<std::unique_ptr<CToDoRuleSub>> m_tasks;
};

// The office's rule set.
class CToDoRule : public CObject {
    DECLARE_SERIAL(CToDoRule)
public:
    CToDoRule() = default;
    CToDoRule(const CToDoRule&) = delete;
    CToDoRule& operator=(const CToDoRule&) = delete;
    void Serialize(CArchive& ar) override;
    // Highest id in use + 1 (extra: a rule outside the set, being edited, counted too).
    int NextFreeId(const CToDoRuleMain* extra = nullptr) const;
    CToDoRuleSub* FindTaskById(int id) const;
    // Replaces the rules by the seven built-in ones (task ids 1-30).
    void SetDefaults();

    BYTE m_nVersion = 1;
    std::vector<std::unique_ptr<CToDoRuleMain>> m_rules;
};

// The target of a task definition as the rule's task list shows it.
CString GetTargetText(int target, int parameter);

// The frame's to-do sets (load order) with their load-error text.
class CToDoSets {
public:
    // Reads the .TOD files of a folder: "" the DATA folder, a relative name below it, an absolute
    // path ("\..." or "X:...") as it is. A file of a debtor already held is skipped.
    void LoadToDoFiles(const CString& dataFolder, const CString& folder);
    // Reads one file into set; true on failure (the load-error text has a line for it).
    bool LoadArchiveFile(CCustToDo& set, const CString& path);
    CCustToDo* FindCustToDo(int caseId, const CString& custPath) const;
    CCustToDo* AddCustToDo(const CCust& cust);
    // Drops the sets of a debtor file.
    void RemoveFor(const CString& custPath);
    // Points the sets of a debtor file that moved (its .TOD went along) at the new place.
    void MoveFor(const CString& fromCustPath, const CString& toCustPath);
    void RemoveAll() {
        m_sets.clear();
        m_index.clear();
        m_indexed = 0;
    }

    std::vector<std::unique_ptr<CCustToDo>> m_sets;
    CString m_strLoadError;

private:
    // The sets by case id, so that finding the set of each of many debtors stays linear; rebuilt
    // when m_sets changed behind it.
    void AddToIndex(CCustToDo* set) const;
    mutable std::unordered_multimap<int, CCustToDo*> m_index;
    mutable size_t m_indexed = 0;
};

// "<folder and title of the debtor file>.TOD".
CString GetToDoPath(const CString& custPath);

// The held .TOD of the set being edited: its name follows the file when the debtor moves it.
class CHeldToDoFile : public CFile {
public:
    void FollowRename(const CString& path) { m_path = path; }
};

// The rule set, TODO_RULE.LST and the edit lock of one to-do set.
class CToDoRuleStore {
public:
    CToDoRuleStore() = default;
    CToDoRuleStore(const CToDoRuleStore&) = delete;
    CToDoRuleStore& operator=(const CToDoRuleStore&) = delete;
    ~CToDoRuleStore();
    CToDoRule& Rules() { return m_rules; }
    const CToDoRule& Rules() const { return m_rules; }
    // Reads DATA\TODO_RULE.LST; the built-in rules when it does not exist. A damaged file is
    // reported and leaves the rules held so far.
    bool Load(const CString& dataFolder);
    // Why Load could not open the rules of dataFolder (a folder that is not there), as Load tells it;
    // empty when it could (the file there, or none, which gives the built-in rules).
    static CString OpenRefusal(const CString& dataFolder);
    // Writes the rules. A file the last Load could not read is never written over: it is renamed
    // aside first ("TODO_RULE.LST.<time>.bad", the user told), or nothing is written.
    bool Save(const CString& dataFolder);
    void SetDefaults() { m_rules.SetDefaults(); }
    void ClearRules() { m_rules.m_rules.clear(); }
    bool m_bModified = false;

    // Locks sets.m_sets[index] whether or not its file exists yet (taking the lock first, then
    // re-reading the set when the file holds one, such as a set another PC wrote meanwhile); none
    // on Cancel. A set without a file gets one holding the set as it stands, removed again at the
    // unlock when nothing was saved.
    CCustToDo* LockToDoSet(CToDoSets& sets, int index);
    void UnlockToDoSet();
    bool IsLocked() const { return m_pLocked != nullptr; }
    CCustToDo* LockedSet() const { return m_pLocked; }
    // Writes a set: through the held lock when it is the locked one.
    bool SaveToDoFile(CCustToDo& set);

private:
    // The locked set was pointed at a new place (its debtor moved with the .TOD): the lock follows.
    void FollowMovedSet();

    CToDoRule m_rules;
    // The last Load found a file it could not read.
    bool m_bUnreadable = false;
    CHeldToDoFile m_lockFile;
    CString m_strLockedPath;
    CCustToDo* m_pLocked = nullptr;
    int m_nLockedIndex = -1;
    // The held file was made by the lock from the set in memory and nothing was saved since.
    bool m_bLockMade = false;
};

// Tests: called with a set's path once its lock made the file and before the lock holds it.
void SetToDoSetMadeHookForTest(std::function<void(const CString& path)> hook);
