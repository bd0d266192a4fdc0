// Whole-list loads: every folder level that is not excluded is read and every header-only entry is
// loaded in full, so that list-wide commands (search, memo list, batch window…) see whole cases.
#include "app/DataFolder.h"

#include <functional>
#include <memory>
#include <set>

#include "controls/ProgressWnd.h"
#include "controls/ChoiceText.h"
#include "core/MessageBox.h"
#include "core/Settings.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"

namespace {

}  // namespace

void CDebtorList::BuildExclusionList(bool keepEmptyLast) {
    exclusions.RemoveAll();
    const CString text = CSettingsStore::Instance().GetProfileString("env", "Exclude", kDoneFolder);
    for (const CString& piece : SplitChoices(text, ',')) exclusions.Add(piece);
    if (keepEmptyLast && (text.IsEmpty() || text.Right(1) == ",")) exclusions.Add("");
    bool hasDeleted = false;
    for (int i = 0; i < exclusions.GetSize(); ++i)
        if (exclusions[i].Find(kDeletedFolder) >= 0) hasDeleted = true;
    if (!hasDeleted) exclusions.Add(kDeletedFolder);
    if (OptionWords().flags & 0x10) {
        for (int i = (int)exclusions.GetSize() - 1; i >= 0; --i)
            if (exclusions[i].Find(kDoneFolder) >= 0) exclusions.RemoveAt(i);
    }
}

bool CDebtorList::IsExcludedFolder(const CString& name) const {
    for (int i = 0; i < exclusions.GetSize(); ++i)
        if (!exclusions[i].IsEmpty() && name.Find(exclusions[i]) >= 0) return true;
    return false;
}

bool CDebtorList::StepLoad() {
    ++m_reached;
    if (m_progress && !m_progress->Step(m_reached, m_loadTotal ? m_loadTotal : (int)custList.GetSize())) m_stopped = true;
    return !m_stopped;
}

void CDebtorList::TakeRecord(int index, BOOL filter) {
    if (index < 0 || index >= custList.GetSize() || !StepLoad()) return;
    CCust* cust = custList[index];
    if (!cust) return;
    if (cust->IsHeaderOnly()) {
        if (showProgress) {
            CString text;
            text.Format("Reload:　%s(%s)", (const char*)cust->Name, (const char*)cust->filePath);
            showProgress(text);
        }
        bool ok;
        try {
            ok = cust->ReloadIfNewer(true) != 0 && !cust->IsHeaderOnly();
        } catch (...) {
            ok = false;
        }
        // A case known only by its head would be searched and listed with most of its data
        // missing: it is left out of this load.
        if (!ok) {
            m_loadFailures.push_back(cust->filePath);
            return;
        }
        m_readInFull = true;
    }
    if (filter && !(cust->Demand.extendedBilling != 0 || (!m_extraOnly && cust->StartHensaiFlag != 0))) return;
    loadedList.Add(cust);
}

bool CDebtorList::LoadAllDebtors(BOOL filter) {
    // A case met more than once in the load (its folder read, then the case in full) is named once.
    CCaseReadErrors unread;
    std::unique_ptr<CProgressWnd> progress;
    if (progressOwner && progressOwner->GetSafeHwnd())
        progress = std::make_unique<CProgressWnd>(progressOwner, "債務者のデータを読み込んでいます...", (int)custList.GetSize());
    m_progress = progress.get();
    m_reached = 0;
    m_loadTotal = 0;
    m_stopped = false;
    headerOnly = false;
    loadedList.RemoveAll();
    m_extraOnly = CSettingsStore::Instance().GetProfileInt("env", "ExtraOnly", 0) != 0;
    m_loadFailures.clear();
    // Every debtor of the office as every command meant for it takes them, but the folders the
    // setting keeps out of whole-list work.
    BuildExclusionList(false);
    const CFolderFilter leaveOut = [this](const CString& name) { return IsExcludedFolder(name); };
    int heads = 0;
    std::vector<CListedDebtor> debtors;
    m_inWholeLoad = true;
    m_stopped = !EveryDebtor(
        debtors,
        [&](int r, int listed) {
            heads = r;
            return !m_progress || m_progress->Step(r, 2 * listed);
        },
        leaveOut);
    m_inWholeLoad = false;
    m_reached = heads;
    m_loadTotal = heads + (int)debtors.size();
    for (size_t i = 0; i < debtors.size() && !m_stopped; ++i) TakeRecord(debtors[i].index, filter);
    exclusions.RemoveAll();
    if (showProgress) showProgress("");
    m_progress = nullptr;
    progress.reset();
    ReportLoadFailures();
    TellCasesRead();
    return !m_stopped;
}

bool CDebtorList::ReadEveryFolder(const std::function<bool(int read, int listed)>& step,
                                  const std::function<bool(const CString& folderName)>& leaveOut) {
    int read = 0;
    bool stopped = false;
    m_filesListed = 0;
    // A level is read to its end (one read in part would count as read with files missing): 中止
    // takes effect before the next level.
    if (step) m_fileRead = [&] { stopped = !step(++read, m_filesListed) || stopped; };
    struct Forget {
        std::function<void()>& told;
        bool& reading;
        ~Forget() {
            told = nullptr;
            reading = false;
        }
    } forget{m_fileRead, m_readingEveryFolder};
    m_readingEveryFolder = true;
    LeaveClosedCases();
    // The disk, not the tree read at some earlier time: a level read before is listed again (its known
    // files are not read again), so that a folder or a case made since by another PC is reached.
    int shownChanges = 0;
    const auto listLevel = [&](const CString& path, CDataFolder* node) {
        const bool readBefore = !node || node->contentsRead;
        const int before = m_levelChanges;
        BuildDebtorList(path, node, false);
        if (readBefore) shownChanges += m_levelChanges - before;
    };
    if (!AppFolders().dataFolder.IsEmpty()) listLevel(AppFolders().dataFolder, nullptr);
    // In tree order, so that the list grows as opening every folder from the top would make it.
    std::function<void(CDataFolder*)> readLevel = [&](CDataFolder* node) {
        if (!node->isFolder || stopped || (leaveOut && leaveOut(node->name))) return;
        if (m_onlyLevelsRead && !node->contentsRead) return;
        listLevel(node->GetPath(), node);
        for (int i = 0; i < node->children.GetSize(); ++i) readLevel(node->children[i]);
    };
    for (int i = 0; i < root.GetSize() && !stopped; ++i) readLevel(root[i]);
    // Rows of the views may point at nodes a level read again dropped, and miss those it added.
    if (shownChanges && rowsChanged) rowsChanged();
    // The levels read stay read, stopped or not: a file they could not read is named now or never.
    if (!m_inWholeLoad) ReportLoadFailures();
    return !stopped;
}

void CDebtorList::ReadLevelsAgain() {
    // A reading or a load under way lists the levels itself and tells the views at its end.
    if (ReadingEveryFolder()) return;
    // The views are told once this reading is over: a view remade from the whole office (the to-do
    // list) reads every folder then, not only the levels read here.
    bool changed = false;
    std::function<void()> told = [&changed] { changed = true; };
    std::swap(told, rowsChanged);
    {
        struct Only {
            bool& only;
            std::function<void()>& rowsChanged;
            std::function<void()>& told;
            ~Only() {
                only = false;
                std::swap(told, rowsChanged);
            }
        } only{m_onlyLevelsRead, rowsChanged, told};
        m_onlyLevelsRead = true;
        ReadEveryFolder();
    }
    if (changed && rowsChanged) rowsChanged();
}

bool CDebtorList::EveryDebtor(std::vector<CListedDebtor>& debtors, const std::function<bool(int read, int listed)>& step,
                              const std::function<bool(const CString& folderName)>& leaveOut) {
    debtors.clear();
    if (!ReadEveryFolder(step, leaveOut)) return false;
    ListedDebtors(custList, AppFolders().dataFolder, leaveOut, debtors);
    return true;
}

void CDebtorList::TellCasesRead() {
    const bool read = m_readInFull;
    m_readInFull = false;
    if (read && casesRead) casesRead();
}

bool CDebtorList::LoadAllDebtorsWithToDo() {
    // The to-do files of the root folders not shown open, then every debtor as every whole-list
    // load takes them.
    BuildExclusionList(true);
    for (int i = 0; i < root.GetSize(); ++i) {
        CDataFolder* node = root[i];
        if (!node->isFolder || IsExcludedFolder(node->name)) continue;
        if (!node->expanded && loadToDoFiles) loadToDoFiles(node->name);
    }
    exclusions.RemoveAll();
    // The records reached go behind those the list already holds, each once: the to-do view has
    // just loaded the same walk.
    std::vector<CCust*> before;
    for (INT_PTR i = 0; i < loadedList.GetSize(); ++i) before.push_back(loadedList[i]);
    const bool whole = LoadAllDebtors(FALSE);
    std::vector<CCust*> reached;
    for (INT_PTR i = 0; i < loadedList.GetSize(); ++i) reached.push_back(loadedList[i]);
    loadedList.RemoveAll();
    std::set<const CCust*> taken;
    for (CCust* c : before)
        if (taken.insert(c).second) loadedList.Add(c);
    for (CCust* c : reached)
        if (taken.insert(c).second) loadedList.Add(c);
    return whole;
}

void CDebtorList::ReportLoadFailures() {
    // Named at every command that leaves them out: an export or a rewrite of every case that went
    // without one says so each time, or its result would pass for the whole office.
    // Within a command that names its unread files at its end, they join those.
    CString report;
    std::set<CString> named;
    for (const CString& path : m_loadFailures)
        if (named.insert(path).second && !CCaseReadErrors::Take(path, "", true)) report += "\n" + path;
    m_loadFailures.clear();
    if (!report.IsEmpty())
        AfxMessageBox("次の債務者ファイルが読み込めないため、処理の対象から外しました。" + report, MB_OK | MB_ICONEXCLAMATION);
}
