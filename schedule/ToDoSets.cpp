#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/CaseFiles.h"
#include "model/JournalledFile.h"
#include "schedule/ToDo.h"

namespace {
// The folder and title of a path (everything before the extension of its last component).
CString ToDoPathStem(const CString& path) {
    const int nameStart = PathNameStart(path);
    const int dot = path.ReverseFind('.');
    return dot >= nameStart ? path.Left(dot) : path;
}

bool IsAbsoluteToDoFolder(const CString& folder) {
    const char* s = folder.GetString();
    if (s[0] == '\\' || s[0] == '/') return true;
    return ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':';
}

// A trailing separator of the kind the path already uses; an empty path stays empty.
CString WithTrailingSeparator(const CString& path) { return path.IsEmpty() ? path : WithSeparator(path); }

// Serializes a record into memory.
std::vector<BYTE> ToDoImageOf(CObject& record) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return mem.Detach();
}

// Reads one record from a file opened for reading without denying others, once a save that never
// finished is put back.
void ReadToDoRecord(const CString& path, CObject& record, CString& openError, bool& opened) {
    std::vector<BYTE> bytes;
    CFileException error;
    opened = ReadPuttingBackJournal(path, kToDoLockMode, RewriteBinding(), bytes, nullptr, &error);
    if (!opened) {
        openError = error.GetErrorMessage();
        return;
    }
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load);
    try {
        record.Serialize(ar);
    } catch (const CArchiveException& e) {
        throw CArchiveException(e.m_cause, path);
    }
}

std::function<void(const CString& path)>& ToDoSetMadeHook() {
    static std::function<void(const CString& path)> hook;
    return hook;
}

// True when the held file holds exactly these bytes.
bool HeldFileHolds(CFile& file, const std::vector<BYTE>& image) {
    if (file.GetLength() != image.size()) return false;
    std::vector<BYTE> bytes(image.size());
    file.SeekToBegin();
    const bool same = file.Read(bytes.data(), (UINT)bytes.size()) == bytes.size() && bytes == image;
    file.SeekToBegin();
    return same;
}
}  // namespace

void SetToDoSetMadeHookForTest(std::function<void(const CString& path)> hook) { ToDoSetMadeHook() = std::move(hook); }

CString GetToDoPath(const CString& custPath) { return ToDoPathStem(custPath) + ".TOD"; }

bool CToDoSets::LoadArchiveFile(CCustToDo& set, const CString& path) {
    CString line;
    try {
        CString openError;
        bool opened = false;
        ReadToDoRecord(path, set, openError, opened);
        set.m_strFilePath = path;
        if (!opened) line = path + ":" + openError;
    } catch (const CException& e) {
        set.m_strFilePath = path;
        line = path + "(債務者名 " + (set.m_strName.IsEmpty() ? CString("不明") : set.m_strName) + "):" +
               e.GetErrorMessage();
    }
    if (line.IsEmpty()) return false;
    if (!m_strLoadError.IsEmpty()) m_strLoadError += "\n";
    m_strLoadError += line;
    return true;
}

void CToDoSets::LoadToDoFiles(const CString& dataFolder, const CString& folder) {
    m_strLoadError.Empty();
    CString path = WithTrailingSeparator(dataFolder);
    if (IsAbsoluteToDoFolder(folder)) path = folder;
    else path += folder;
    path = WithTrailingSeparator(path);
    std::vector<CString> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(ToNativePath(path.GetString()), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const CString name = FromNativePath(it->path().filename().string());
        if (name.GetLength() > 4 && name.Mid(name.GetLength() - 4).CompareNoCase(".TOD") == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    for (const CString& name : names) {
        const CString full = path + name;
        const CString custPath = ToDoPathStem(full) + ".CUS";
        auto set = std::make_unique<CCustToDo>();
        if (LoadArchiveFile(*set, full) || set->m_nCaseId == 0) continue;
        // One set per debtor: a folder read again (or A.TOD beside a.tod) never adds a second.
        if (FindCustToDo(set->m_nCaseId, custPath)) continue;
        set->m_strCustPath = custPath;
        m_sets.push_back(std::move(set));
        AddToIndex(m_sets.back().get());
    }
}

void CToDoSets::AddToIndex(CCustToDo* set) const {
    if (m_indexed + 1 != m_sets.size() || m_sets.back().get() != set) {
        m_indexed = (size_t)-1;
        return;
    }
    m_index.emplace(set->m_nCaseId, set);
    m_indexed = m_sets.size();
}

CCustToDo* CToDoSets::FindCustToDo(int caseId, const CString& custPath) const {
    if (m_indexed != m_sets.size()) {
        m_index.clear();
        for (const auto& set : m_sets) m_index.emplace(set->m_nCaseId, set.get());
        m_indexed = m_sets.size();
    }
    // The first set of the list wins when a file was added twice.
    CCustToDo* found = nullptr;
    size_t foundAt = (size_t)-1;
    auto [from, to] = m_index.equal_range(caseId);
    for (auto it = from; it != to; ++it) {
        CCustToDo* set = it->second;
        if (set->m_nCaseId != caseId || !set->HasCustPath(custPath)) continue;
        if (!found) {
            found = set;
            continue;
        }
        // Rare: two sets of one debtor; the one earlier in the list is the one kept.
        if (foundAt == (size_t)-1)
            for (size_t i = 0; i < m_sets.size(); ++i)
                if (m_sets[i].get() == found) foundAt = i;
        for (size_t i = 0; i < foundAt && i < m_sets.size(); ++i)
            if (m_sets[i].get() == set) {
                found = set;
                foundAt = i;
            }
    }
    return found;
}

CCustToDo* CToDoSets::AddCustToDo(const CCust& cust) {
    auto node = std::make_unique<CToDoList>();
    node->m_strTitle = "次のステップ";
    node->m_dwFlags = CToDoList::flagNextStep;
    auto set = std::make_unique<CCustToDo>();
    set->m_nCaseId = cust.ID;
    set->m_strName = cust.Name;
    set->m_strCustPath = cust.filePath;
    set->m_bNew = 1;
    set->m_nodes.push_back(std::move(node));
    m_sets.push_back(std::move(set));
    AddToIndex(m_sets.back().get());
    return m_sets.back().get();
}

void CToDoSets::RemoveFor(const CString& custPath) {
    std::erase_if(m_sets, [&](const auto& set) { return set->HasCustPath(custPath); });
    m_indexed = (size_t)-1;
}

void CToDoSets::MoveFor(const CString& fromCustPath, const CString& toCustPath) {
    for (const auto& set : m_sets) {
        if (!set->HasCustPath(fromCustPath)) continue;
        set->m_strCustPath = toCustPath;
        set->m_strFilePath = GetToDoPath(toCustPath);
    }
}

bool CCustToDo::HasCustPath(const CString& path) const { return IsSamePath(m_strCustPath, path); }

bool CCustToDo::LoadFile() {
    if (m_strCustPath.IsEmpty()) m_strCustPath = ToDoPathStem(m_strFilePath) + ".CUS";
    CFileStatus status;
    if (!CFile::GetStatus(m_strFilePath.GetString(), status)) return false;
    CCustToDo read;
    try {
        CString openError;
        bool opened = false;
        ReadToDoRecord(m_strFilePath, read, openError, opened);
        if (!opened) {
            AfxMessageBox(openError);
            return false;
        }
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return false;
    }
    m_nVersion = read.m_nVersion;
    m_nCaseId = read.m_nCaseId;
    m_strName = read.m_strName;
    m_bNew = 0;
    m_nodes = std::move(read.m_nodes);
    return true;
}

// ---- the rule file and the lock ----

namespace {
CString RuleFilePath(const CString& dataFolder) { return WithTrailingSeparator(dataFolder) + "TODO_RULE.LST"; }
// True when the path still names the open file (not removed or replaced since it was opened).
bool NamesOpenFile(const CString& path, CFile& file) {
    struct stat named, held;
    return stat(ToNativePath(path.GetString()).c_str(), &named) == 0 && fstat(file.GetNativeHandle(), &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}
}  // namespace

CToDoRuleStore::~CToDoRuleStore() {
    if (m_lockFile.IsOpen()) m_lockFile.Abort();
}

CString CToDoRuleStore::OpenRefusal(const CString& dataFolder) {
    CFile file;
    CFileException error;
    if (file.Open(RuleFilePath(dataFolder).GetString(), CFile::modeRead | CFile::shareDenyNone, &error)) return CString();
    return error.m_cause == CFileException::fileNotFound ? CString() : error.GetErrorMessage();
}

bool CToDoRuleStore::Load(const CString& dataFolder) {
    const CString path = RuleFilePath(dataFolder);
    CFile file;
    CFileException error;
    if (!file.Open(path.GetString(), CFile::modeRead | CFile::shareDenyNone, &error)) {
        if (error.m_cause == CFileException::fileNotFound) {
            m_rules.SetDefaults();
            m_bUnreadable = false;
            return true;
        }
        m_bUnreadable = true;
        AfxMessageBox(error.GetErrorMessage(), MB_ICONEXCLAMATION);
        return false;
    }
    // Read into a scratch set: a damaged file leaves the rules held so far.
    CToDoRule read;
    try {
        CArchive ar(&file, CArchive::load);
        read.Serialize(ar);
    } catch (const CException& e) {
        m_bUnreadable = true;
        AfxMessageBox(path + "は壊れています。\n" + e.GetErrorMessage(), MB_ICONEXCLAMATION);
        return false;
    }
    m_bUnreadable = false;
    m_rules.m_nVersion = read.m_nVersion;
    m_rules.m_rules = std::move(read.m_rules);
    return true;
}

bool CToDoRuleStore::Save(const CString& dataFolder) {
    const CString path = RuleFilePath(dataFolder);
    // The rules held are not what the file holds: the file goes aside whole before anything is
    // written in its place, so that whatever it still contains can be recovered.
    if (m_bUnreadable && PathExists(path.GetString())) {
        const std::string kept = KeepFileAside(ToNativePath(path.GetString()), ".bad");
        CString msg;
        if (kept.empty()) {
            msg.Format("%sは読み込めなかったため、上書きしませんでした。規則は保存されていません。", path.GetString());
            AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        m_bUnreadable = false;
        msg.Format("%sは読み込めなかったため、上書きせずに%sとして残しました。", path.GetString(),
                   FromNativePath(kept).GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
    try {
        const std::vector<BYTE> image = ToDoImageOf(m_rules);
        ReplaceFileContents(path.GetString(), image.data(), image.size());
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return false;
    }
    m_bModified = false;
    return true;
}

CCustToDo* CToDoRuleStore::LockToDoSet(CToDoSets& sets, int index) {
    if (m_pLocked) UnlockToDoSet();
    if (index < 0 || (size_t)index >= sets.m_sets.size()) return nullptr;
    CCustToDo* set = sets.m_sets[(size_t)index].get();
    m_nLockedIndex = index;
    // The lock comes first: reading before it could miss a save another PC makes in between. The
    // lock is never an empty file: others read every .TOD they find, so a set that has no file yet is
    // made whole under its name (never over another PC's) and then held.
    m_bLockMade = false;
    std::vector<BYTE> made;
    int moved = 0;
    for (;;) {
        CFileException error;
        if (m_lockFile.Open(set->m_strFilePath.GetString(), kToDoLockMode | CFile::modeNoTruncate, &error)) {
            // A set never written is removed by its holder before it lets go: a lock won on the file
            // that name held just before is a lock on nothing, and the name is opened again.
            if (NamesOpenFile(set->m_strFilePath, m_lockFile) || ++moved > 10) break;
            m_lockFile.Abort();
            m_bLockMade = false;
            continue;
        }
        if (error.m_cause == CFileException::fileNotFound && ++moved <= 10) {
            made = ToDoImageOf(*set);
            ReplaceOptions create;
            create.failIfExists = true;
            const int err = ReplaceNativeFile(ToNativePath(set->m_strFilePath.GetString()), [&](int fd) {
                return WriteAllBytes(fd, made.data(), made.size()) ? 0 : errno;
            }, create);
            // Made by another PC just now: that one is opened (and waited for) as any other.
            if (err == 0 || err == EEXIST) {
                m_bLockMade = err == 0;
                if (m_bLockMade && ToDoSetMadeHook()) ToDoSetMadeHook()(set->m_strFilePath);
                continue;
            }
            AfxMessageBox(CFileException(err == ENOENT ? CFileException::badPath : CFileException::OsErrorToCause(err),
                                         err, set->m_strFilePath)
                              .GetErrorMessage());
            m_nLockedIndex = -1;
            return nullptr;
        }
        if (AfxMessageBox(set->m_strName + "は、他の人が利用中です。しばらく待って[再試行]を選んでください",
                          MB_ICONERROR | MB_RETRYCANCEL) != IDRETRY) {
            m_nLockedIndex = -1;
            m_bLockMade = false;
            return nullptr;
        }
        m_bLockMade = false;
    }
    // A save that never finished is put back before the set is read or written again.
    if (!PutBackPendingJournalOrTell(m_lockFile)) {
        m_lockFile.Abort();
        m_nLockedIndex = -1;
        m_bLockMade = false;
        return nullptr;
    }
    // The file this lock made holds the set as it stands (still new); any other is read. Another PC
    // may have taken it and saved into it before this lock held it: then it is theirs.
    if (m_bLockMade && !HeldFileHolds(m_lockFile, made)) m_bLockMade = false;
    if (!m_bLockMade && m_lockFile.GetLength() > 0) set->LoadFile();
    m_strLockedPath = set->m_strFilePath;
    m_pLocked = set;
    return set;
}

void CToDoRuleStore::FollowMovedSet() {
    if (!m_pLocked || m_pLocked->m_strFilePath == m_strLockedPath) return;
    // Its debtor moved and took the .TOD along (the sets point at the new place): the held file
    // now lies there, and so must its journal and the file an unwritten set removes.
    if (!NamesOpenFile(m_pLocked->m_strFilePath, m_lockFile)) return;
    m_strLockedPath = m_pLocked->m_strFilePath;
    m_lockFile.FollowRename(m_strLockedPath);
}

void CToDoRuleStore::UnlockToDoSet() {
    if (!m_pLocked) {
        AfxMessageBox("ロックされていません");
        return;
    }
    FollowMovedSet();
    // A set never written leaves nothing behind: neither the file this lock made nor an empty one
    // (left by an older hold). It goes while the lock is still held: once let go, another PC may take
    // the set and save into it. Removed by name only while that name is still the held file;
    // CFile::Remove would refuse a file held open, this hold included.
    if ((m_bLockMade || m_lockFile.GetLength() == 0) && NamesOpenFile(m_strLockedPath, m_lockFile))
        ::unlink(ToNativePath(m_strLockedPath.GetString()).c_str());
    m_bLockMade = false;
    m_lockFile.Abort();
    m_strLockedPath.Empty();
    m_pLocked = nullptr;
    m_nLockedIndex = -1;
}

bool CToDoRuleStore::SaveToDoFile(CCustToDo& set) {
    try {
        const std::vector<BYTE> image = ToDoImageOf(set);
        if (&set == m_pLocked) {
            FollowMovedSet();
            // Written through the held lock, so no other PC can take the set in between.
            RewriteInPlace(m_lockFile, image.data(), image.size());
            m_bLockMade = false;
        } else {
            // Others read every .TOD they find: a set with no file yet gets its file whole under its
            // name (never over one another PC made meanwhile), never an empty one filled afterwards.
            const std::string native = ToNativePath(set.m_strFilePath.GetString());
            for (int tries = 0;; ++tries) {
                CFile file;
                CFileException error;
                if (file.Open(set.m_strFilePath.GetString(), CFile::modeReadWrite | CFile::shareDenyWrite, &error)) {
                    if (!PutBackPendingJournalOrTell(file)) return false;
                    RewriteInPlace(file, image.data(), image.size());
                    break;
                }
                if (error.m_cause != CFileException::fileNotFound || tries >= 10) {
                    AfxMessageBox("ファイルがオープンできません");
                    return false;
                }
                ReplaceOptions create;
                create.failIfExists = true;
                const int err = ReplaceNativeFile(native, [&](int fd) {
                    return WriteAllBytes(fd, image.data(), image.size()) ? 0 : errno;
                }, create);
                if (err == 0) break;
                // Made by another PC just now: that file is opened and rewritten as any other.
                if (err != EEXIST)
                    throw CFileException(err == ENOENT ? CFileException::badPath : CFileException::OsErrorToCause(err), err,
                                         set.m_strFilePath);
            }
        }
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return false;
    }
    set.m_bNew = 0;
    return true;
}
