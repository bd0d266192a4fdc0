#include "schedule/ScheduleStore.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "core/CodePage.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "model/JournalledFile.h"

const char kLocalFolderMessage[] =
    "補助・オプション・全般・フォルダの「スケジュールデータ（共有しないデータ）」の設定を行ってください。\n"
    "フォルダがない場合は手作業で作成してください";
const char kSharedFolderMessage[] =
    "補助・オプション・全般・フォルダの「スケジュールデータ（共有するデータ）」の設定を行ってください。\n"
    "フォルダがない場合は手作業で作成してください";

namespace {
// A file of a few million items is not a schedule: refuse it before allocating.
constexpr int kMaxItems = 10000000;
constexpr UINT kLockMode = CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary;

bool IsBadPath(const CFileException& e) { return e.m_cause == CFileException::badPath; }

// One item in its file form: what tells two versions of an item apart.
std::string ItemImage(CScheduleItem& item) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        item.Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE> bytes = mem.Detach();
    return std::string(bytes.begin(), bytes.end());
}

// An item back from its file form.
std::unique_ptr<CScheduleItem> ItemFromImage(const std::string& image) {
    auto item = std::make_unique<CScheduleItem>();
    CMemFile mem(image.data(), image.size());
    CArchive ar(&mem, CArchive::load);
    item->Serialize(ar);
    return item;
}

// The fields that change together (an item moved, its repetition, its alarm, the end of a series),
// one value each for a three-way merge.
template <class Item>
auto MergeUnits(Item& i) {
    return std::make_tuple(std::tie(i.m_strTitle), std::tie(i.m_nSourceID), std::tie(i.m_tStart, i.m_tEnd),
                           std::tie(i.m_nDebtorID), std::tie(i.m_nClaimID), std::tie(i.m_nAlarmLead, i.m_strSound),
                           std::tie(i.m_nRepeat, i.m_nRepeatWeekday, i.m_nReserved1), std::tie(i.m_strMemo),
                           std::tie(i.m_nCaseMarker), std::tie(i.m_nOwnerDebtorID), std::tie(i.m_crText),
                           std::tie(i.m_crBack), std::tie(i.m_nReserved2), std::tie(i.m_nReserved3),
                           std::tie(i.m_nReserved4), std::tie(i.m_strReserved1), std::tie(i.m_strReserved2),
                           std::tie(i.m_strReserved3), std::tie(i.m_nVersion, i.m_tRepeatEnd));
}

// The item as it stands apart from its note: whether it shows as a sticky note (its alarm rang, or
// it was dismissed) and where the note stood on this PC's desktop.
std::string ImageApartFromNote(const CScheduleItem& item, const CScheduleItem& noteOf) {
    CScheduleItem copy;
    copy.CopyFrom(item);
    copy.m_dwFlags =
        (copy.m_dwFlags & ~(DWORD)CScheduleItem::flagSticky) | (noteOf.m_dwFlags & CScheduleItem::flagSticky);
    copy.m_rcNote = noteOf.m_rcNote;
    return ItemImage(copy);
}

// Lays what the other PC changed in an item since base over what this PC changed in it (ours): each
// unit of fields takes the side that changed it. False, ours unchanged, when both changed one unit
// to different values. The note is each PC's own: where both moved it, this PC's place stays.
bool MergeItem(CScheduleItem& ours, const CScheduleItem& base, const CScheduleItem& theirs) {
    CScheduleItem merged;
    merged.CopyFrom(ours);
    bool agreed = true;
    auto unit = [&agreed](auto mine, const auto& was, const auto& other) {
        if (other == was || mine == other) return;
        if (mine == was)
            mine = other;
        else
            agreed = false;
    };
    std::apply(
        [&](auto... mine) {
            std::apply(
                [&](const auto&... was) {
                    std::apply([&](const auto&... other) { (unit(mine, was, other), ...); }, MergeUnits(theirs));
                },
                MergeUnits(base));
        },
        MergeUnits(merged));
    if (!agreed) return false;
    // Flags bit by bit: a bit this PC left as it was takes the other PC's value.
    const DWORD mineChanged = base.m_dwFlags ^ ours.m_dwFlags;
    merged.m_dwFlags = (ours.m_dwFlags & mineChanged) | (theirs.m_dwFlags & ~mineChanged);
    if (merged.m_rcNote == base.m_rcNote) merged.m_rcNote = theirs.m_rcNote;
    ours.CopyFrom(merged);
    return true;
}

// The whole of a file held open; throws CFileException.
std::vector<BYTE> ReadOpenFile(CFile& file) {
    const ULONGLONG length = file.GetLength();
    if (length > 0x7FFFFFFF) CFileException::ThrowOsError(EFBIG, file.GetFilePath());
    std::vector<BYTE> bytes((size_t)length);
    file.SeekToBegin();
    size_t got = 0;
    while (got < bytes.size()) {
        const UINT n = file.Read(bytes.data() + got, (UINT)(bytes.size() - got));
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}
}  // namespace

CScheduleStore::~CScheduleStore() {
    Clear();
    if (m_lockFile.IsOpen()) m_lockFile.Abort();
}

void CScheduleStore::Append(CScheduleItem* item) { m_items.push_back(item); }

void CScheduleStore::DeleteWhere(const std::function<bool(const CScheduleItem&)>& drop) {
    // One pass that closes the gaps as it goes: erasing each dropped item alone moved the rest of
    // the list every time.
    size_t kept = 0;
    for (CScheduleItem* item : m_items) {
        if (drop(*item))
            delete item;
        else
            m_items[kept++] = item;
    }
    m_items.resize(kept);
}

bool CScheduleStore::Detach(CScheduleItem* item) {
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
}

void CScheduleStore::Clear() {
    for (CScheduleItem* item : m_items) delete item;
    m_items.clear();
}

CScheduleItem* CScheduleStore::Find(int id) const {
    for (CScheduleItem* item : m_items)
        if (item->m_nID == id) return item;
    return nullptr;
}

std::unordered_set<int> CScheduleStore::UsedIds() const {
    std::unordered_set<int> used;
    used.reserve(m_items.size() * 2);
    for (const CScheduleItem* item : m_items) used.insert(item->m_nID);
    return used;
}

int CScheduleStore::NewIdAmong(const std::unordered_set<int>& used) {
    int id = (int)(int32_t)SystemClock::Now();
    while (used.count(id)) ++id;
    return id;
}

int CScheduleStore::NewIdAmong(const std::unordered_set<int>& used, int& from) {
    int id = (int)(int32_t)SystemClock::Now();
    if (from > id) id = from;
    while (used.count(id)) ++id;
    from = id + 1;
    return id;
}

int CScheduleStore::NewId() const { return NewIdAmong(UsedIds()); }

void CScheduleStore::RenumberDuplicates() {
    std::unordered_set<int> seen;
    std::unordered_set<int> used = UsedIds();
    // The items that name a repeated id as their source follow its first renumbered holder. A new id
    // is never one read from the files, so each source moves at most once: one pass at the end.
    std::unordered_map<int, int> moved;
    int from = 0;
    for (CScheduleItem* item : m_items) {
        const int old = item->m_nID;
        if (seen.insert(old).second) continue;
        const int fresh = NewIdAmong(used, from);
        used.insert(fresh);
        moved.emplace(old, fresh);
        item->m_nID = fresh;
        seen.insert(fresh);
    }
    if (moved.empty()) return;
    for (CScheduleItem* item : m_items) {
        auto it = moved.find(item->m_nSourceID);
        if (it != moved.end()) item->m_nSourceID = it->second;
    }
}

CString CScheduleStore::FilePath(const CString& folder, const char* name) {
    CString path = folder;
    if (!path.IsEmpty() && !EndsWithPathSeparator(path)) path += "/";
    return path + name;
}

void CScheduleStore::InsertSorted(std::vector<CScheduleItem*>& items, std::vector<CScheduleItem*>&& added) {
    if (added.empty()) return;
    // The same places as inserting each added item in turn before the first item starting strictly
    // later, or at the end when it starts no earlier than the last, also in a list that appends left
    // out of order, in n log n: an added item lands in the run before the first item already there
    // that starts later (the first whose running latest start passes it) or in the run at the end,
    // and each run holds its items by start, equal starts in the order they came.
    const size_t n = items.size();
    std::vector<__time64_t> latest(n);
    for (size_t i = 0; i < n; ++i) latest[i] = i ? std::max(latest[i - 1], items[i]->m_tStart) : items[i]->m_tStart;
    std::vector<std::vector<CScheduleItem*>> runs(n + 1);
    bool tailEmpty = true;
    __time64_t tailLatest = 0;
    for (CScheduleItem* item : added) {
        const bool listEmpty = n == 0 && tailEmpty;
        const __time64_t last = tailEmpty ? (n ? items[n - 1]->m_tStart : 0) : tailLatest;
        size_t run = n;
        if (listEmpty || item->m_tStart < last)
            run = (size_t)(std::upper_bound(latest.begin(), latest.end(), item->m_tStart) - latest.begin());
        runs[run].push_back(item);
        if (run == n) {
            tailLatest = tailEmpty ? item->m_tStart : std::max(tailLatest, item->m_tStart);
            tailEmpty = false;
        }
    }
    auto byStart = [](const CScheduleItem* a, const CScheduleItem* b) { return a->m_tStart < b->m_tStart; };
    std::vector<CScheduleItem*> merged;
    merged.reserve(n + added.size());
    for (size_t i = 0; i <= n; ++i) {
        std::stable_sort(runs[i].begin(), runs[i].end(), byStart);
        merged.insert(merged.end(), runs[i].begin(), runs[i].end());
        if (i < n) merged.push_back(items[i]);
    }
    items.swap(merged);
    added.clear();
}

std::vector<BYTE> CScheduleStore::FileImage(const std::vector<CScheduleItem*>& items, bool shared) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        int count = 0;
        for (const CScheduleItem* item : items)
            if (shared ? item->IsShared() : item->IsLocal()) ++count;
        ar << count;
        for (CScheduleItem* item : items)
            if (shared ? item->IsShared() : item->IsLocal()) item->Serialize(ar);
        ar.Close();
    }
    return mem.Detach();
}

void CScheduleStore::ReadImage(const std::vector<BYTE>& bytes, std::vector<CScheduleItem*>& items,
                               const char* fileName) {
    CMemFile mem;
    mem.Write(bytes.data(), (UINT)bytes.size());
    mem.SeekToBegin();
    CArchive ar(&mem, CArchive::load);
    std::vector<CScheduleItem*> read;
    try {
        const int count = ar.ReadCount(kMaxItems, CScheduleItem::kMinDiskSize);
        for (int i = 0; i < count; ++i) {
            auto* item = new CScheduleItem;
            try {
                item->Serialize(ar);
            } catch (...) {
                delete item;
                throw;
            }
            read.push_back(item);
        }
    } catch (const CArchiveException& e) {
        InsertSorted(items, std::move(read));
        throw CArchiveException(e.m_cause, fileName);
    } catch (...) {
        InsertSorted(items, std::move(read));
        throw;
    }
    InsertSorted(items, std::move(read));
}

bool CScheduleStore::ReadFile(const CString& path, const char* badPathMessage, std::vector<BYTE>& bytes,
                              FileIdentity* id) {
    CFileException fe;
    try {
        // Waits for a writer of another PC to finish its rewrite; puts back one that never finished.
        if (ReadPuttingBackJournal(path, kLockMode, RewriteBinding(), bytes, id, &fe)) return true;
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
    if (fe.m_cause == CFileException::fileNotFound) return false;
    AfxMessageBox(IsBadPath(fe) ? CString(badPathMessage) : fe.GetErrorMessage(), MB_OK);
    return false;
}

void CScheduleStore::ReadInto(const std::vector<BYTE>& bytes, const CString& path) {
    try {
        ReadImage(bytes, m_items, path);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    }
}

void CScheduleStore::LoadLocal() {
    DeleteWhere([](const CScheduleItem& item) { return (item.m_dwFlags & CScheduleItem::flagShared) == 0; });
    std::vector<BYTE> bytes;
    // An empty file is a first save that made it and could not write it yet: no schedule, nothing
    // damaged.
    if (ReadFile(LocalPath(), kLocalFolderMessage, bytes, nullptr) && !bytes.empty()) ReadInto(bytes, LocalPath());
    RememberLocalBase(LocalPath());
}

void CScheduleStore::RememberLocalBase(const CString& path) {
    m_localBase.clear();
    m_localBaseById.clear();
    for (CScheduleItem* item : m_items) {
        if (!item->IsLocal()) continue;
        std::string image = ItemImage(*item);
        ++m_localBase[image];
        // An id held twice names no one item: left to the match by file form.
        auto [at, fresh] = m_localBaseById.emplace(item->m_nID, std::move(image));
        if (!fresh) at->second.clear();
    }
    m_strLocalBasePath = path;
}

void CScheduleStore::MergeItemsChangedOnBothPcs(std::vector<std::pair<std::string, CScheduleItem*>>& read, bool whole) {
    std::unordered_map<int, int> oursCount, theirsCount;
    std::unordered_map<int, CScheduleItem*> oursById;
    std::unordered_map<int, size_t> theirsAt;
    for (CScheduleItem* item : m_items)
        if (item->IsLocal()) ++oursCount[item->m_nID], oursById[item->m_nID] = item;
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].second->IsLocal()) ++theirsCount[read[i].second->m_nID], theirsAt[read[i].second->m_nID] = i;
    std::vector<bool> taken(read.size());
    std::unordered_set<int> gone, changed;
    for (const auto& [id, baseImage] : m_localBaseById) {
        if (baseImage.empty() || oursCount[id] > 1 || theirsCount[id] > 1) continue;
        CScheduleItem* ours = oursCount[id] ? oursById[id] : nullptr;
        const bool inFile = theirsCount[id] == 1;
        const std::string oursImage = ours ? ItemImage(*ours) : std::string();
        const std::string& theirsImage = inFile ? read[theirsAt[id]].first : std::string();
        // Changed on one side only, or alike on both: the match by file form does it.
        if (!ours && !inFile) continue;
        if ((ours && oursImage == baseImage) || (inFile && theirsImage == baseImage)) continue;
        if (ours && inFile && oursImage == theirsImage) continue;
        const std::unique_ptr<CScheduleItem> base = ItemFromImage(baseImage);
        if (ours && inFile) {
            // Changed on both: one item with both changes, unless both changed the same thing.
            if (MergeItem(*ours, *base, *read[theirsAt[id]].second)) {
                taken[theirsAt[id]] = true;
                if (ItemImage(*ours) != oursImage) changed.insert(id);
            }
        } else if (ours) {
            // Removed on the other PC while this one only rang its alarm or placed its note.
            if (whole && ImageApartFromNote(*ours, *base) == baseImage) gone.insert(id);
        } else if (ImageApartFromNote(*read[theirsAt[id]].second, *base) == baseImage) {
            // Removed here while the other PC only rang its alarm or placed its note.
            taken[theirsAt[id]] = true;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < read.size(); ++i) {
        if (taken[i])
            delete read[i].second;
        else if (kept++ != i)
            read[kept - 1] = std::move(read[i]);
    }
    read.resize(kept);
    if (gone.empty() && changed.empty()) return;
    // A series removed or changed: its occurrences are made again from what it is now.
    DeleteWhere([&](const CScheduleItem& item) {
        if (item.IsOccurrence()) {
            return !(item.m_dwFlags & CScheduleItem::flagShared) &&
                   (gone.count(item.m_nSourceID) || changed.count(item.m_nSourceID));
        }
        return item.IsLocal() && gone.count(item.m_nID);
    });
}

void CScheduleStore::TakeInOtherLocalChanges(std::vector<CScheduleItem*>&& theirs, bool whole) {
    // Items changed on both PCs are settled by id first. Then per file form: b copies in the base,
    // o in this PC's list, t in the file now. What the other PC removed (b > t) leaves this list as
    // far as this PC still holds it unchanged; what it added (t beyond both b and o) joins the list.
    // An item both PCs changed in one field is kept in both forms.
    const std::map<std::string, int> none;
    const bool sameFile = IsSamePath(m_strLocalBasePath, LocalPath());
    const std::map<std::string, int>& base = sameFile ? m_localBase : none;
    std::vector<std::pair<std::string, CScheduleItem*>> read;
    read.reserve(theirs.size());
    for (CScheduleItem* item : theirs) read.emplace_back(ItemImage(*item), item);
    theirs.clear();
    if (sameFile) MergeItemsChangedOnBothPcs(read, whole);
    std::map<std::string, int> ours, theirCount;
    for (CScheduleItem* item : m_items)
        if (item->IsLocal()) ++ours[ItemImage(*item)];
    for (const auto& [image, item] : read) ++theirCount[image];
    auto countIn = [](const std::map<std::string, int>& m, const std::string& key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    };

    std::map<std::string, int> drop;
    if (whole)
        for (const auto& [image, b] : base) {
            const int t = countIn(theirCount, image);
            if (b > t) drop[image] = std::min(b - t, countIn(ours, image));
        }
    std::unordered_set<int> dropped;
    if (!drop.empty()) {
        DeleteWhere([&](const CScheduleItem& item) {
            if (!item.IsLocal()) return false;
            auto it = drop.find(ItemImage(const_cast<CScheduleItem&>(item)));
            if (it == drop.end() || it->second == 0) return false;
            --it->second;
            dropped.insert(item.m_nID);
            return true;
        });
        // The occurrences of a private series the other PC removed go with it.
        DeleteWhere([&](const CScheduleItem& item) {
            return item.IsOccurrence() && !(item.m_dwFlags & CScheduleItem::flagShared) && dropped.count(item.m_nSourceID);
        });
    }

    std::map<std::string, int> take;
    for (const auto& [image, t] : theirCount) {
        const int more = t - std::max(countIn(base, image), countIn(ours, image));
        if (more > 0) take[image] = more;
    }
    std::vector<CScheduleItem*> added;
    std::unordered_set<int> used = UsedIds();
    int from = 0;
    for (auto& [image, item] : read) {
        auto it = take.find(image);
        if (it == take.end() || it->second == 0) {
            delete item;
            continue;
        }
        --it->second;
        // Two PCs that made an item in the same second gave both one id; the other's item takes a
        // new one here.
        if (used.count(item->m_nID)) item->m_nID = NewIdAmong(used, from);
        used.insert(item->m_nID);
        added.push_back(item);
    }
    InsertSorted(m_items, std::move(added));
}

void CScheduleStore::ReadSharedFile() {
    std::vector<BYTE> bytes;
    FileIdentity seen;
    if (!ReadFile(SharedPath(), kSharedFolderMessage, bytes, &seen)) return;
    DeleteWhere([](const CScheduleItem& item) { return (item.m_dwFlags & CScheduleItem::flagShared) != 0; });
    m_sharedSeen = seen;
    ReadInto(bytes, SharedPath());
    SetKeptTime();
}

void CScheduleStore::LoadShared() {
    DeleteWhere([](const CScheduleItem& item) { return (item.m_dwFlags & CScheduleItem::flagShared) != 0; });
    m_sharedSeen = FileIdentity();
    ReadSharedFile();
    RenumberDuplicates();
}

void CScheduleStore::SetKeptTime() {
    CFileStatus status;
    if (CFile::GetStatus(SharedPath(), status)) m_tKept = status.m_mtime.GetTime() + 3;
}

bool CScheduleStore::CopyToBak(const CString& path, const CString& bak) {
    if (!PathExists(path)) return true;
    if (CopyFile(path, bak, FALSE)) return true;
    const int err = errno;
    CFileException fe(CFileException::OsErrorToCause(err), err, bak);
    CString msg;
    msg.Format("スケジュールのバックアップ（%s）を作成できませんでした。\n理由：%s", (const char*)ShownPath(bak),
               (const char*)fe.GetErrorMessage());
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CScheduleStore::SaveLocal() {
    const CString path = LocalPath();
    CFile file;
    CFileException fe;
    // Held for writing, others denied writing, from the read to the write: another PC's save in
    // that time fails and says so; it never writes between.
    if (!file.Open(path, kLockMode | CFile::modeCreate | CFile::modeNoTruncate, &fe)) {
        AfxMessageBox(fe.GetErrorMessage(), MB_OK);
        return false;
    }
    if (!PutBackPendingJournalOrTell(file)) {
        file.Abort();
        return false;
    }
    std::vector<CScheduleItem*> theirs;
    // Only a file read whole says what another PC removed: an empty file (made just now, or cut to
    // nothing) or a damaged one loses no item this PC holds.
    bool whole = false;
    try {
        const std::vector<BYTE> now = ReadOpenFile(file);
        if (!now.empty()) {
            ReadImage(now, theirs, path);
            whole = true;
        }
    } catch (const CArchiveException&) {
        // What could be read of it is taken in.
    } catch (const CException& e) {
        for (CScheduleItem* item : theirs) delete item;
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
    TakeInOtherLocalChanges(std::move(theirs), whole);
    std::vector<BYTE> image = FileImage(m_items, false);
    CopyToBak(path, LocalBakPath());
    try {
        RewriteInPlace(file, image.data(), image.size());
    } catch (const CException& e) {
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
    file.Close();
    RememberLocalBase(path);
    return true;
}

bool CScheduleStore::SaveShared() {
    const CString path = SharedPath();
    std::vector<BYTE> image = FileImage(m_items, true);
    CFile own;
    CFile* file = &m_lockFile;
    if (!m_lockFile.IsOpen()) {
        CFileException fe;
        if (!own.Open(path, kLockMode | CFile::modeCreate | CFile::modeNoTruncate, &fe)) {
            AfxMessageBox(IsBadPath(fe) ? CString(kSharedFolderMessage) : fe.GetErrorMessage(), MB_OK);
            return false;
        }
        file = &own;
    }
    // A save that never finished is put back first: this save's journal would take its place.
    if (!PutBackPendingJournalOrTell(*file)) {
        if (own.IsOpen()) own.Abort();
        return false;
    }
    CopyToBak(path, SharedBakPath());
    FileIdentity after;
    RewriteBinding binding;
    binding.after = &after;
    try {
        RewriteInPlace(*file, image.data(), image.size(), binding);
    } catch (const CException& e) {
        if (own.IsOpen()) own.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
    if (own.IsOpen()) own.Close();
    m_sharedSeen = after;
    SetKeptTime();
    return true;
}

bool CScheduleStore::LockShared() {
    m_bLockBusy = false;
    if (m_lockFile.IsOpen()) return true;
    const CString path = SharedPath();
    CFileException fe;
    bool created = false;
    if (!m_lockFile.Open(path, kLockMode, &fe)) {
        if (IsBadPath(fe)) {
            AfxMessageBox(kSharedFolderMessage, MB_OK);
            return false;
        }
        if (fe.m_cause != CFileException::fileNotFound) {
            m_bLockBusy = true;
            return false;
        }
        // The first shared item: the empty schedule is made under the lock.
        if (!m_lockFile.Open(path, kLockMode | CFile::modeCreate | CFile::modeNoTruncate, &fe)) {
            if (IsBadPath(fe))
                AfxMessageBox(kSharedFolderMessage, MB_OK);
            else
                m_bLockBusy = fe.m_cause == CFileException::sharingViolation;
            return false;
        }
        try {
            if (m_lockFile.GetLength() == 0) {
                created = true;
                const std::vector<BYTE> empty = FileImage({}, true);
                m_lockFile.Write(empty.data(), (UINT)empty.size());
                m_lockFile.Flush();
            }
        } catch (const CException& e) {
            m_lockFile.Abort();
            AfxMessageBox(e.GetErrorMessage(), MB_OK);
            return false;
        }
    }
    if (!PutBackPendingJournalOrTell(m_lockFile)) {
        m_lockFile.Abort();
        return false;
    }
    // Another PC may have written between this PC's last look and the lock. A file made just now
    // holds nothing to reload, and reloading it would drop shared items not yet saved.
    FileIdentity now;
    if (IdentityOfOpenFile(m_lockFile.GetNativeHandle(), now) && !(now == m_sharedSeen)) {
        if (created)
            m_sharedSeen = now;
        else
            LoadShared();
    }
    return true;
}

void CScheduleStore::ReleaseShared() {
    if (!m_lockFile.IsOpen()) {
        AfxMessageBox("ロックされていません", MB_OK);
        return;
    }
    m_lockFile.Close();
}

bool CScheduleStore::CheckShared() {
    CFileStatus status;
    if (!CFile::GetStatus(SharedPath(), status)) return false;
    // The modification time alone misses a write of another PC within this PC's 3 seconds: the
    // identity of the file (size, time to the nanosecond, first bytes) decides.
    CFile file;
    if (!file.Open(SharedPath(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    FileIdentity now;
    const bool known = IdentityOfOpenFile(file.GetNativeHandle(), now);
    file.Close();
    if (known ? now == m_sharedSeen : status.m_mtime.GetTime() <= m_tKept) return false;
    LoadShared();
    return true;
}
