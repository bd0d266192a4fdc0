#include "app/DataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "common/PathUtil.h"
#include "controls/ProgressWnd.h"
#include "core/Archive.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "workflows/billing/RemittanceBooking.h"

IMPLEMENT_DYNCREATE(CDataFolder, CObject)

namespace {

struct Entry {
    CString name;
    bool folder;
    LONGLONG created;
};

// The folder's entries in listing order; false when it cannot be listed. Read straight from the
// directory: a walk over every folder lists 10,000 names again, and a path object made for each cost
// more than the listing itself.
bool ListFolder(const CString& folder, std::vector<Entry>& out) {
    const std::string native = ToNativePath(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir) return false;
    const int dirFd = dirfd(dir);
    while (const dirent* d = readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        Entry e;
        e.name = FromNativePath(name);
        // A link or a file system that does not tell the kind is asked, a link followed to what it names.
        bool folderKind = d->d_type == DT_DIR;
        if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
            struct stat st;
            folderKind = fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        e.folder = folderKind;
        e.created = 0;
        struct statx sx;
        if (e.folder && statx(dirFd, name, 0, STATX_BTIME | STATX_MTIME, &sx) == 0)
            e.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
        out.push_back(std::move(e));
    }
    closedir(dir);
    return true;
}

// Whether the file is there under its own name. A path of this system finds a file whatever the
// case of its name, but a file another PC renamed in case only ("1a.cus" to "1A.CUS") is listed
// anew under its new name: the record of the old name must go, or every command takes it twice.
bool FileStillNamed(const CString& path) {
    const std::string found = ToNativePath(path);
    struct stat st;
    if (found.empty() || stat(found.c_str(), &st) != 0) return false;
    const std::string given = ToNativePathAsGiven(path);
    const auto name = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
    return name(found) == name(given);
}

bool NameEndsWithCus(const CString& name) {
    CString tail = name.GetLength() < 4 ? name : name.Right(4);
    return tail.CompareNoCase(".CUS") == 0;
}

// A move that never replaces an existing target; 0 or an errno value.
int MoveNoReplace(const CString& from, const CString& to) {
    return RenameNoReplaceNative(ToNativePath(from), ToNativePath(to));
}

// The title of the n-th try for a free name: a case's hexadecimal id counts up as a new case's
// does; any other title takes a number.
CString NthFreeTitle(const CString& title, int n) {
    if (n == 0) return title;
    bool hex = title.GetLength() >= 1 && title.GetLength() <= 8;
    for (int i = 0; hex && i < title.GetLength(); ++i) hex = std::isxdigit((unsigned char)title[i]) != 0;
    CString s;
    if (hex)
        s.Format("%X", (unsigned)(std::strtoul(title, nullptr, 16) + (unsigned)n));
    else
        s.Format("%s_%d", (const char*)title, n);
    return s;
}

// The titles (ASCII letters upper-cased) of the files with extension ext, in any letter case,
// anywhere below folder: the ids the cases there hold.
std::set<std::string> CaseTitlesBelow(const std::string& folder, const std::string& ext) {
    auto upper = [](std::string s) {
        for (char& ch : s) ch = (char)std::toupper((unsigned char)ch);
        return s;
    };
    std::set<std::string> out;
    const std::string wanted = upper(ext);
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe) || upper(it->path().extension().string()) != wanted) continue;
        out.insert(upper(it->path().stem().string()));
    }
    return out;
}

}  // namespace

CDataFolder::~CDataFolder() { DeleteChildren(); }

void CDataFolder::DeleteChildren() {
    for (int i = 0; i < children.GetSize(); ++i) delete children[i];
    children.RemoveAll();
}

CString CDataFolder::GetPath() const {
    CString path = name;
    for (const CDataFolder* p = parent; p; p = p->parent) path = p->name + "\\" + path;
    return WithSeparator(AppFolders().dataFolder) + path;
}

CDebtorList::CDebtorList() {
    headerOnly = (OptionWords().extFlags & 0x10) == 0;
}

CDebtorList::~CDebtorList() {
    rowsChanged = nullptr;
    ClearDebtorList();
}

void CDebtorList::ClearDebtorList() {
    for (int i = 0; i < custList.GetSize(); ++i) delete custList[i];
    custList.RemoveAll();
    loadedList.RemoveAll();
    m_leftList.clear();
    m_keptOpen.clear();
    for (int i = 0; i < root.GetSize(); ++i) delete root[i];
    root.RemoveAll();
    if (rowsChanged) rowsChanged();
}

void CDebtorList::RebuildDebtorList(const char* folder, bool forceFull) {
    ClearDebtorList();
    BuildDebtorList(folder, nullptr, forceFull);
    if (rowsChanged) rowsChanged();
}

void CDebtorList::LeaveList(int index) {
    if (index < 0 || index >= custList.GetSize() || !custList[index]) return;
    // A node may point at a record of the same name elsewhere: only a record whose file is gone goes.
    if (FileStillNamed(custList[index]->filePath)) return;
    // The case open here stays where its lock finds it, and goes at a reading after it is closed.
    const CCustLock* lock = DebtorAccess().custLock;
    if (lock && lock->cust == custList[index]) {
        m_keptOpen.push_back(index);
        return;
    }
    // Its file is gone from the level (deleted, or moved by another PC where a reading of its new
    // folder lists it again): no walk over the list takes it any more. The record itself lives on
    // until the list is cleared, as a load's list of reached records may still point at it.
    m_leftList.emplace_back(custList[index]);
    custList[index] = nullptr;
}

void CDebtorList::LeaveClosedCases() {
    if (m_keptOpen.empty()) return;
    // Its node went with the folder; a node a level read again made for the same file has a record
    // of its own, but one that took this slot keeps it.
    std::set<int> pointed;
    std::function<void(const CDataFolderArray&)> collect = [&](const CDataFolderArray& level) {
        for (int i = 0; i < level.GetSize(); ++i) {
            pointed.insert(level[i]->debtorIndex);
            collect(level[i]->children);
        }
    };
    collect(root);
    const CCustLock* lock = DebtorAccess().custLock;
    std::vector<int> kept;
    for (const int index : m_keptOpen) {
        if (index < 0 || index >= custList.GetSize() || !custList[index] || pointed.count(index)) continue;
        if (lock && lock->cust == custList[index]) {
            kept.push_back(index);
            continue;
        }
        m_leftList.emplace_back(custList[index]);
        custList[index] = nullptr;
    }
    m_keptOpen = std::move(kept);
}

void CDebtorList::AppendError(const CString& line) {
    if (!readError.IsEmpty()) readError += "\n";
    readError += line;
}

int CDebtorList::ReadDebtorHeader(CCust* record, const char* path) {
    CString error;
    if (record->LoadHeader(path, &error)) return 0;
    record->filePath = path;
    // Named by its path: a name read from a head that then broke may be any bytes.
    AppendError(ShownPath(path) + ":" + error.Left(1024));
    return 1;
}

void CDebtorList::BuildDebtorList(const char* folderPath, CDataFolder* parent, bool forceFull) {
    readError.Empty();
    // Cases read whole that cannot be read are named once, by their files, when the level is read
    // (or by the command around it): never one message each, by a name a broken head holds.
    std::optional<CCaseReadErrors> unread;
    if (!headerOnly || forceFull) unread.emplace();
    // Files renamed or moved aside while the level is read: a record that cannot follow is told once.
    CTransferRecordMoves recordMoves;
    CDataFolderArray& level = parent ? parent->children : root;
    for (int i = 0; i < level.GetSize(); ++i) level[i]->unseen = TRUE;
    const bool showAll = (OptionWords().flags & 0x10) != 0;
    const bool noMoves = (OptionWords().extFlags & 0x20) != 0;
    const CString q = WithSeparator(folderPath);
    // Known nodes by name: a refresh of a large level must not compare every entry with every node.
    // A node made here joins it only under a new name (a file renamed to its case's name): the
    // listing names each entry once.
    std::unordered_map<std::string, CDataFolder*> known;
    known.reserve((size_t)level.GetSize());
    for (int i = 0; i < level.GetSize(); ++i) known.emplace(std::string(level[i]->name.GetString()), level[i]);
    auto findNode = [&known](const CString& name) -> CDataFolder* {
        if (known.empty()) return nullptr;
        auto it = known.find(name.str());
        return it == known.end() ? nullptr : it->second;
    };

    std::vector<Entry> entries;
    ListFolder(q, entries);
    // By name, as the office's file server lists a folder; the file system's own order is arbitrary.
    // Names the level knows are only marked seen below, in any order: a level read again (every
    // command over every debtor reads each level again) sorts only what is new in it.
    const auto newFrom = std::stable_partition(entries.begin(), entries.end(),
                                               [&findNode](const Entry& e) { return findNode(e.name) != nullptr; });
    std::stable_sort(newFrom, entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.CompareNoCase(b.name) < 0; });
    // A rebuild of the shown list reads every head again: its progress shows over the frame (not at
    // the start, before the frame shows, nor inside a whole-list load, which shows its own).
    std::unique_ptr<CProgressWnd> progress;
    if (!parent && !m_progress && !m_readingEveryFolder && progressOwner && progressOwner->GetSafeHwnd() &&
        progressOwner->IsWindowVisible())
        progress = std::make_unique<CProgressWnd>(progressOwner, "債務者一覧を読み込んでいます...", (int)entries.size(), false);
    // Only the files this reading reads count: a level read again lists the files it knows as well.
    if (m_fileRead)
        m_filesListed += (int)std::count_if(entries.begin(), entries.end(), [&findNode](const Entry& e) {
            return !e.folder && NameEndsWithCus(e.name) && !findNode(e.name);
        });
    int reached = 0;
    bool pathShown = false;
    for (const Entry& e : entries) {
        if (progress) progress->Step(++reached);
        if (e.name == "." || e.name == "..") continue;
        if (e.folder) {
            if (!showAll && (e.name == kDoneFolder || e.name == kDeletedFolder)) continue;
            if (CDataFolder* known = findNode(e.name)) {
                known->unseen = FALSE;
                continue;
            }
            auto* node = new CDataFolder;
            node->name = e.name;
            node->isFolder = TRUE;
            node->parent = parent;
            node->created = e.created;
            level.Add(node);
            ++m_levelChanges;
            continue;
        }
        if (!NameEndsWithCus(e.name)) continue;
        if (CDataFolder* known = findNode(e.name)) {
            known->unseen = FALSE;
            continue;
        }
        const CString f0 = q + e.name;
        if (m_fileRead) m_fileRead();
        auto* cust = new CCust;
        bool ok;
        try {
            if (headerOnly && !forceFull) {
                ok = ReadDebtorHeader(cust, f0) == 0;
            } else {
                cust->filePath = f0;
                if (showProgress) {
                    showProgress(f0);
                    pathShown = true;
                }
                ok = cust->ReloadIfNewer(true) != 0;
            }
        } catch (...) {
            ok = false;
        }
        const bool duplicate = (cust->flags & CCust::flagWithdrawn) != 0;
        const bool completed = cust->GetStage() == 7;
        if (!ok || (!showAll && (duplicate || completed))) {
            // A head the reading of every folder could not read is named to the command that asked (a full
            // read names its own failure).
            if (!ok && m_readingEveryFolder && headerOnly && !forceFull) m_loadFailures.push_back(f0);
            delete cust;
            continue;
        }
        if (!noMoves) {
            if (duplicate && q.Find(kDeletedFolder) < 0) {
                // A header-only entry is read in full first: saving it would drop the rest of the case.
                bool saved = (!cust->IsHeaderOnly() || cust->ReloadIfNewer(true) != 0);
                if (saved) {
                    cust->flags &= ~(DWORD)CCust::flagWithdrawn;
                    cust->SetModified();
                    saved = cust->SaveToFile();
                }
                delete cust;
                if (saved) MoveDebtorFiles(f0, kDeletedFolder, true);
                continue;
            }
            if (completed && q.Find(kDoneFolder) < 0) {
                delete cust;
                if (q.Find(kDeletedFolder) < 0) MoveDebtorFiles(f0, kDoneFolder, true);
                continue;
            }
        }
        CString fileName = e.name;
        CString f1;
        f1.Format("%s%X.CUS", (const char*)q, (unsigned)cust->ID);
        // A save that never finished goes along with the rename, never stays behind under the old name.
        if (f0.CompareNoCase(f1) != 0 && !PathExists(f1) && RepairBeforeMove(f0) && MoveNoReplace(f0, f1) == 0) {
            for (const char* ext : {".BAK", ".TOD"}) {
                CString from = CompanionPath(f0, ext);
                CString to;
                to.Format("%s%X%s", (const char*)q, (unsigned)cust->ID, ext);
                if (PathExists(from)) MoveNoReplace(from, to);
            }
            cust->filePath = f1;
            fileName = GetFileNameWithExt(f1);
            if (moveToDo) moveToDo(f0, f1);
            if (caseFileMoved) caseFileMoved(f0, f1);
        }
        auto* node = new CDataFolder;
        node->name = fileName;
        node->parent = parent;
        node->debtorIndex = (int)custList.Add(cust);
        level.Add(node);
        ++m_levelChanges;
        if (fileName != e.name) known.emplace(std::string(node->name.GetString()), node);
    }
    if (parent) parent->contentsRead = TRUE;
    // The last file's path would stay in the bar; a whole-list load clears it once at its end.
    if (pathShown && !m_progress) showProgress("");

    bool removed = false;
    for (int i = level.GetSize() - 1; i >= 0; --i) {
        if (!level[i]->unseen) continue;
        // A folder gone from the level takes the cases read below it along: none is left in the
        // list without a node, for every walk over the list to reach.
        std::function<void(const CDataFolder&)> leave = [&](const CDataFolder& node) {
            LeaveList(node.debtorIndex);
            for (int k = 0; k < node.children.GetSize(); ++k) leave(*node.children[k]);
        };
        leave(*level[i]);
        delete level[i];
        level.RemoveAt(i);
        removed = true;
        ++m_levelChanges;
    }
    if (removed) {
        // The first record of each file of this folder (ignoring case) gives the node its index: a
        // file of the same name in another folder is another case.
        const auto keyOf = [](const CString& path) {
            CString key = path;
            key.Replace('\\', '/');
            key.MakeUpper();
            return std::string(key.GetString());
        };
        std::unordered_map<std::string, int> first;
        for (int k = 0; k < custList.GetSize(); ++k)
            if (custList[k]) first.emplace(keyOf(custList[k]->filePath), k);
        for (int i = 0; i < level.GetSize(); ++i) {
            if (level[i]->isFolder) continue;
            auto it = first.find(keyOf(q + level[i]->name));
            if (it != first.end()) level[i]->debtorIndex = it->second;
        }
    }
}

bool CDebtorList::ReadListFields(CCust& entry) {
    if (!entry.IsHeaderOnly() || entry.listFieldsRead || entry.filePath.IsEmpty()) return false;
    entry.listFieldsRead = true;
    CFile f;
    if (!f.Open(entry.filePath, CFile::modeRead | CFile::shareDenyNone)) return false;
    CCust whole;
    try {
        CArchive ar(&f, CArchive::load);
        whole.Serialize(ar);
    } catch (...) {
        return false;  // a save under way on another PC, a damaged file: the list shows the head
    }
    if (whole.ID != entry.ID) return false;  // another case took the file's place since the head
    entry.NumberID = whole.NumberID;
    entry.Counter = whole.Counter;
    entry.Houshin = whole.Houshin;
    entry.CheckMark = whole.CheckMark;
    entry.staffInCharge = whole.staffInCharge;
    entry.staffStartDate = whole.staffStartDate;
    entry.ChoushuTantou = whole.ChoushuTantou;
    entry.Juninbi = whole.Juninbi;
    entry.KeiyakuMethod = whole.KeiyakuMethod;
    entry.Sex = whole.Sex;
    entry.investigationDeadline = whole.investigationDeadline;
    entry.Bankruptcy.petitionDate = whole.Bankruptcy.petitionDate;
    entry.Bankruptcy.commencementDate = whole.Bankruptcy.commencementDate;
    entry.Bankruptcy.hearingDate = whole.Bankruptcy.hearingDate;
    return true;
}

bool CDebtorList::ReadMissingListFields() {
    std::vector<CCust*> missing;
    for (INT_PTR i = 0; i < custList.GetSize(); ++i)
        if (CCust* c = custList[i]; c && c->IsHeaderOnly() && !c->listFieldsRead) missing.push_back(c);
    if (missing.empty()) return true;
    std::unique_ptr<CProgressWnd> progress;
    if (progressOwner && progressOwner->GetSafeHwnd())
        progress = std::make_unique<CProgressWnd>(progressOwner, "債務者のデータを読み込んでいます...", (int)missing.size());
    for (size_t k = 0; k < missing.size(); ++k) {
        if (progress && !progress->Step((int)k, (int)missing.size())) return false;
        ReadListFields(*missing[k]);
    }
    return true;
}

BOOL CDebtorList::MoveDebtorFiles(const char* source, const char* subFolder, bool dropFromLists, CString* movedTo) {
    CString folder, title, ext;
    SplitPath(source, folder, title, ext);
    CString t = WithSeparator(AppFolders().dataFolder) + subFolder;
    if (EndsWithPathSeparator(t)) t = t.Left(t.GetLength() - 1);
    if (!IsDirectory(t) && !EnsureFolder(t)) {
        CString msg;
        msg.Format("'%s'フォルダが作成できません。手作業でこのフォルダを作成してください。", (const char*)ShownPath(t));
        AfxMessageBox(msg, MB_OK);
        return FALSE;
    }
    t = WithSeparator(t);
    const CString dotExt = ext.IsEmpty() ? CString() : "." + ext;
    int err = RepairBeforeMove(source) ? EEXIST : errno;
    CString name;
    // The next name is another case's id when a case anywhere in the data folder holds it.
    std::set<std::string> taken;
    for (int n = 0; n < 1000 && err == EEXIST; ++n) {
        name = NthFreeTitle(title, n);
        if (n > 0) {
            if (n == 1) {
                const std::filesystem::path shown(ToNativePath(t + name + dotExt));
                taken = CaseTitlesBelow(ToNativePath(AppFolders().dataFolder), shown.extension().string());
            }
            std::string stem = std::filesystem::path(ToNativePath(t + name + dotExt)).stem().string();
            for (char& ch : stem) ch = (char)std::toupper((unsigned char)ch);
            if (taken.count(stem)) continue;
        }
        err = MoveNoReplace(source, t + name + dotExt);
    }
    if (err != 0) {
        CString msg;
        msg.Format("ファイルの移動ができません。原因%d", err);
        AfxMessageBox(msg, MB_OK);
        return FALSE;
    }
    for (const CString& suffix : CompanionSuffixes(source))
        MoveNoReplace(CompanionPath(source, suffix), t + name + suffix);
    if (movedTo) *movedTo = t + name + dotExt;
    if (!dropFromLists && moveToDo) moveToDo(CString(source), t + name + dotExt);
    if (caseFileMoved) caseFileMoved(CString(source), t + name + dotExt);
    if (dropFromLists) {
        if (dropToDo) dropToDo(CString(source));
        // The slot stays (null) so that the debtor indices of the nodes keep pointing right.
        for (int i = 0; i < custList.GetSize(); ++i) {
            if (custList[i] && custList[i]->filePath == source) {
                delete custList[i];
                custList[i] = nullptr;
                break;
            }
        }
    }
    return TRUE;
}

const char kTransferRecordNotMoved[] =
    "振込データの記録（TRANSFER.OUT）を書けないため、次のファイルの移動を記録していません。\r\n"
    "最後の振込データに含まれていない送金を送金済みにしないよう注意してください。\r\n";

namespace {
CTransferRecordMoves* s_openRecordMoves = nullptr;
}  // namespace

CTransferRecordMoves::CTransferRecordMoves() : m_outer(s_openRecordMoves) {
    if (!m_outer) s_openRecordMoves = this;
}

CTransferRecordMoves::~CTransferRecordMoves() {
    if (m_outer) return;
    s_openRecordMoves = nullptr;
    if (!m_moves.IsEmpty()) AfxMessageBox(kTransferRecordNotMoved + m_moves);
}

void FollowCaseInTransferRecord(const CString& from, const CString& to) {
    const CString move = from + " → " + to;
    CTransferRecordMoves* open = s_openRecordMoves;
    if (!open || !open->m_failed) {
        if (MoveInTransferRecord(from, to)) return;
        if (!open) {
            AfxMessageBox(kTransferRecordNotMoved + move);
            return;
        }
        open->m_failed = true;
    } else {
        // Not tried again in this command, the move is still kept for the next write.
        KeepTransferRecordMove(from, to);
    }
    open->m_moves += (open->m_moves.IsEmpty() ? CString() : CString("\r\n")) + move;
}

void WriteTransferRecordMovesAtExit() {
    const auto left = WritePendingTransferMoves();
    if (left.empty()) return;
    CString moves;
    for (const auto& [from, to] : left) moves += (moves.IsEmpty() ? CString() : CString("\r\n")) + from + " → " + to;
    ForgetPendingTransferMoves();
    AfxMessageBox(kTransferRecordNotMoved + moves);
}
