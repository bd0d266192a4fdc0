// File framing shared by the master-list holders: opening for reading, file times, the safe
// replacement every saver goes through, and the count-framed record lists.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/String.h"
#include "model/ListMerge.h"
#include "model/RecordList.h"

namespace masters {

// Seconds after a file's time within which another save can still leave the same time.
constexpr __time64_t kSaveSlack = 3;

enum class OpenResult { ok, missing, failed };

// Opens for reading with deny-none sharing. A missing file answers `missing` silently; any other
// failure shows the system's description of the error and answers `failed`.
OpenResult OpenForRead(CFile& file, const char* path, UINT extraFlags = 0);

// The file's modification time; 0 when it does not exist.
__time64_t FileTime(const char* path);

// The whole file, read with deny-none sharing; false when it cannot be opened or read, or holds
// more than maxBytes.
bool ReadWholeFile(const char* path, std::vector<BYTE>& bytes, ULONGLONG maxBytes = ~0ull);

// A list file as this PC last read or wrote it: its exact time and bytes. Another PC's save shows
// as another time or, while a save within the same second can still follow, as other bytes.
class CFileStamp {
public:
    // The file as it is now holds these bytes (just read or written).
    void Keep(const char* path, std::vector<BYTE> bytes);
    void Keep(__time64_t time, std::vector<BYTE> bytes);
    void Forget();
    // True when the file exists and is not what this PC last read or wrote.
    bool Changed(const char* path);
    __time64_t Time() const { return m_time; }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    __time64_t m_time = 0;
    std::vector<BYTE> m_bytes;
    bool m_settled = false;
};

// folder + "\" (when missing) + name.
CString JoinFolder(const CString& folder, const char* name);

// How a save ended.
using SaveResult = ListSaveResult;

// ReplaceListFile (model/ListMerge.h): one step, under the file's lock, a new file made only where no
// other PC made one meanwhile.
constexpr int kReportBusy = kListReportBusy, kReportErrors = kListReportErrors, kReportAll = kListReportAll;
SaveResult ReplaceFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce,
                       int report = kReportAll);
SaveResult ReplaceFile(const char* path, const std::vector<BYTE>& bytes, int report = kReportAll);

// The archive bytes of a count-framed list.
template <class T>
std::vector<BYTE> StoreList(CRecList<T>& list) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    list.SerializeList(ar);
    ar.Close();
    return mem.Detach();
}

// The archive bytes of one record, as a list file holds it.
template <class T>
std::vector<BYTE> StoreRecord(T& record) {
    return StoredBytes(record);
}

// Reads a count-framed list (int32 count, then records); the list is emptied first. A count above
// maxCount (or negative) is refused with the generic archive error; records are read one by one so
// that those before a damaged one stay. readOne reads one record into a fresh T.
template <class T>
void LoadList(CArchive& ar, CRecList<T>& list, int maxCount,
              const std::function<void(CArchive&, T&)>& readOne = nullptr) {
    list.DeleteAll();
    int n;
    ar >> n;
    if (n < 0 || n > maxCount) ar.ThrowGeneric();
    for (int i = 0; i < n; ++i) {
        T* rec = new T;
        try {
            if (readOne)
                readOne(ar, *rec);
            else
                rec->Serialize(ar);
        } catch (...) {
            delete rec;  // only whole records stay
            throw;
        }
        list.Add(rec);
    }
}

// The message shown once for a list file that cannot be read (file name and cause).
void ReportDamaged(const char* path, const CException& e);

}  // namespace masters

namespace masters {

void ShowStatus(const char* text);

// A field of one record that both PCs changed, each to its own value: this PC's value stays.
struct CListClash {
    int id;
    CString record, field, kept, dropped;
    // Also: a removal that gave way to the other PC's change, and the other way round.
    CRecordClash::Kind kind = CRecordClash::bothChanged;
    std::string key = {};
};
// A record this PC added under an id that another PC gave meanwhile: it went to a fresh id.
struct CListMove {
    int from, to;
    CString record;
};

// An id both PCs put into another record since this PC's read, each into its own: this PC's move is
// the one the file records (kept), the other PC's (dropped) no longer.
struct CListMoveClash {
    int from, kept, dropped;
    // Else: the other PC put from into dropped, and this PC dropped into from (kept = dropped): the two
    // moves made a circle, this PC's stands and from's record stays.
    bool circle = false;
};

// Tells the clerk of each field both PCs changed, where this PC's value stayed.
void ReportClashes(const std::vector<CListClash>& clashes);

// How two PCs' changes of a list of records with ids meet: the id, the fields a clerk edits (by the
// labels of their form) and the record's name as the clerk reads it.
template <class T>
struct CListKeys {
    int T::*id;
    CString T::*name;
    std::vector<std::pair<const char*, CString T::*>> fields;
    // Other members that merge as one value (a mark), stored and compared as a whole.
    std::vector<BYTE T::*> marks;
    // The lowest id the list hands out.
    int firstId;
    // Optional: two records that stand for one (a guarantor by name and address). One this PC added
    // joins one the other PC added meanwhile instead of making a second.
    std::function<bool(const T&, const T&)> same = nullptr;
    // Ids above it are another numbering's (held here, never given here): they do not count as given.
    int lastId = 0x7FFFFFFF;
};

// After the records of a list with ids: the highest id ever given, where it lies above every id the
// list still holds (an id freed at the top). A reader that stops after the records never sees it.
constexpr char kIdsGivenMark[8] = {'I', 'D', 'S', 'G', 'I', 'V', 'E', 'N'};
// Then, where any: the ids whose records went into another (a merge), and where they went.
constexpr char kIdsMovedMark[8] = {'I', 'D', 'S', 'M', 'O', 'V', 'E', 'D'};
constexpr int kMaxMovedIds = 100000;

// One count-framed list file and what its holder keeps of it: the records, the file as last read
// or written here and whether it could not be read whole. A list with keys goes through the merge:
// a save takes in, under the file's lock, what another PC saved since this PC read it, record by
// record and field by field, and an id once given never names another record.
template <class T>
class CListFile {
public:
    using ReadOne = std::function<void(CArchive&, T&)>;
    using WriteOne = std::function<void(CArchive&, T&)>;
    using Key = std::pair<int, int>;  // id, and how many of that id came before it

    CRecList<T> list;
    CFileStamp kept;
    bool damaged = false;
    // Set: saves merge. Null: the list is written as it is.
    const CListKeys<T>* keys = nullptr;
    // For a list without ids: saves merge with records known by their identity, the file's records
    // read by readRecord (null: their Serialize).
    const CListIdentity<T>* identity = nullptr;
    ReadOne readRecord;
    // For a list without ids whose records belong to another list's (a court's departments): a record
    // kept against a removal (one PC removed it, the other changed it) stays only where what it
    // belongs to (named owner for the clerk) is still there; else it goes, and the clerk is told.
    std::function<bool(const T&)> belongs;
    const char* owner = "";
    // Ids a new record must not take besides the list's own (another list sharing the numbering).
    std::function<bool(int)> takenElsewhere;
    // The next save writes the list over the file as it is (an import): no merge.
    bool replaceWhole = false;
    // Ids whose records went into another record (a merge) -> that record's id: what still names
    // them follows. Kept with the file, joined with the other PC's at a save.
    std::map<int, int> movedIds;
    // What the last save merged: fields both PCs changed, records moved to fresh ids.
    std::vector<CListClash> clashes;
    std::vector<CListMove> moves;
    std::vector<CListMoveClash> moveClashes;
    // Records another PC removed while this one held them: pointers stay valid until the next load.
    CRecList<T> retired;
    // The values this PC saved, and what its saves dropped of other PCs' (noted beside the file).
    CListNotes notes;

    // Missing file: FALSE silently, the list as it was. Damaged: reported, the records before the
    // damage stay, FALSE.
    BOOL Load(const char* path, int maxCount, const char* status = nullptr, const ReadOne& readOne = nullptr,
              int bufSize = 4096) {
        CFile file;
        if (OpenForRead(file, path) != OpenResult::ok) return FALSE;
        if (status) ShowStatus(status);
        BOOL ok = TRUE;
        std::vector<BYTE> bytes;
        // What this PC knew of the same file stays known: a build that writes the records alone
        // drops the ids given and moved, yet cases may name them.
        const bool sameFile = m_path == path;
        int given = sameFile ? m_given : 0;
        const std::map<int, int> knownMoved = sameFile ? movedIds : std::map<int, int>();
        m_path = path;
        try {
            const ULONGLONG n = file.GetLength();
            bytes.resize((size_t)n);
            bytes.resize(n ? file.Read(bytes.data(), (UINT)n) : 0);
            CMemFile mem(bytes.data(), bytes.size());
            CArchive ar(&mem, CArchive::load, bufSize);
            LoadList<T>(ar, list, maxCount, readOne);
            given = std::max(given, ReadIdsGiven(ar, movedIds));
            m_fileMoved = movedIds;
            damaged = false;
        } catch (const CException& e) {
            damaged = true;
            m_fileMoved.clear();
            ReportDamaged(path, e);
            ok = FALSE;
        }
        // A move known at the last read or write, of an id no record held then, that the file no longer
        // records while a record holds the id again: a build that knows nothing of moves gave the id to
        // a new record, which it names now.
        for (const auto& [from, to] : knownMoved) {
            const auto base = m_baseMoved.find(from);
            const bool givenAgain = sameFile && base != m_baseMoved.end() && base->second == to &&
                                    !m_base.count({from, 0}) && HoldsId(list, from);
            if (!givenAgain) movedIds.emplace(from, to);
        }
        kept.Keep(path, std::move(bytes));
        file.Abort();
        if (status) ShowStatus("");
        retired.DeleteAll();
        KeepBase(given);
        // What another PC's save dropped of the values this PC saved before.
        notes.Tell(path);
        return ok;
    }

    // The list is let go (the exit): what another PC's save dropped of this PC's values is told now.
    void Release() {
        if (!m_path.IsEmpty()) notes.Release(m_path);
    }

    // The folder the list came from changed: its records go, and with them all that was known of its
    // file (the ids it gave and moved, the records as read, its notes), once what the old file's savers
    // must hear is told. A folder without the list numbers from its own first; one with it reads its own.
    void Forget() {
        Release();
        list.DeleteAll();
        retired.DeleteAll();
        kept = CFileStamp();
        damaged = false;
        replaceWhole = false;
        movedIds.clear();
        clashes.clear();
        moves.clear();
        notes = CListNotes();
        moveClashes.clear();
        m_base.clear();
        m_baseMoved.clear();
        m_fileMoved.clear();
        m_baseGiven = 0;
        m_given = 0;
        m_fresh.clear();
        m_path.Empty();
        m_entries.clear();
    }

    // A list that could not be read whole is not written over.
    BOOL Save(const char* path, const char* status = nullptr, const WriteOne& writeOne = nullptr, int report = kReportAll) {
        if (damaged) return FALSE;
        if (status) ShowStatus(status);
        clashes.clear();
        moves.clear();
        moveClashes.clear();
        std::vector<CSavedValue> typed = replaceWhole ? std::vector<CSavedValue>() : ChangedHere();
        std::vector<BYTE> written;
        // What the merge under the lock shows of a file it cannot read follows the caller's report too.
        m_report = report;
        struct ReportBack {
            int& report;
            ~ReportBack() { report = kReportAll; }
        } reportBack{m_report};
        SaveResult r = ReplaceFile(path, [&](std::vector<BYTE>& out) {
            if (keys && !(replaceWhole ? KeepIdsOfFile(path) : MergeWithFile(path))) return false;
            if (identity && !replaceWhole && !MergeByIdentity(path)) return false;
            if (identity && belongs && !replaceWhole) DropAddedWithoutOwner();
            out = Store(writeOne);
            written = out;
            return true;
        }, report);
        if (status) ShowStatus("");
        if (r != SaveResult::ok) return FALSE;
        replaceWhole = false;
        m_path = path;
        kept.Keep(path, std::move(written));
        KeepBase(m_given);
        m_fileMoved = movedIds;
        std::vector<CRecordClash> told;
        for (const CListClash& c : clashes) told.push_back({c.record, c.field, c.kept, c.dropped, c.kind, c.key});
        notes.AfterSave(path, std::move(typed), told);
        return TRUE;
    }

    // True when the file exists and is not what this PC last read or wrote.
    bool ChangedOnDisk(const char* path) { return kept.Changed(path); }

    // A fresh id for a new record: above every id the list ever gave, and free elsewhere. A save
    // moves it on where another PC gave it meanwhile.
    int NewId() {
        int id = std::max(m_given, HighestIdOf(list));
        if (keys) id = std::max(id, keys->firstId - 1);
        do {
            // No id left above the highest given (one at the top of the range came in by an import):
            // the lowest that nothing holds.
            if (id == 0x7FFFFFFF) return LowestFreeId();
            ++id;
        } while (takenElsewhere && takenElsewhere(id));
        m_given = id;
        m_fresh.insert(id);
        return id;
    }

    // count fresh ids, as count calls of NewId give them, the list looked through once.
    std::vector<int> NewIds(int count) {
        std::vector<int> out;
        int id = std::max(m_given, HighestIdOf(list));
        if (keys) id = std::max(id, keys->firstId - 1);
        while ((int)out.size() < count) {
            if (id == 0x7FFFFFFF) {
                // The ids held gathered once for all the rows still to number, not once a row.
                const std::vector<int> low = LowestFreeIds(count - (int)out.size());
                out.insert(out.end(), low.begin(), low.end());
                break;
            }
            ++id;
            if (takenElsewhere && takenElsewhere(id)) continue;
            m_given = id;
            m_fresh.insert(id);
            out.push_back(id);
        }
        return out;
    }

    // The highest id ever given, as far as this PC knows.
    int IdsGiven() const { return std::max(m_given, HighestIdOf(list)); }
    // Ids up to given count as given (known elsewhere): a fresh id, and the next save's mark, lie above.
    void KeepIdsGiven(int given) { m_given = std::max(m_given, given); }
    // The highest id the file at path gave, as far as it can be read (the records before any damage).
    int IdsGivenInFile(const char* path) {
        std::vector<BYTE> now;
        if (FileTime(path) == 0 || !ReadWholeFile(path, now)) return 0;
        CRecList<T> theirs;
        int given = 0;
        std::map<int, int> moved;
        try {
            CMemFile mem(now.data(), now.size());
            CArchive ar(&mem, CArchive::load);
            LoadList<T>(ar, theirs, 0x7FFFFFFF);
            given = ReadIdsGiven(ar, moved);
        } catch (const CException&) {
        }
        return std::max(given, HighestIdOf(theirs));
    }

private:
    // What the save under way shows of a file it cannot read (a lookup's retry shows nothing).
    int m_report = kReportAll;
    // The records as the file held them at the last read or write, and the highest id given then.
    std::map<Key, std::vector<BYTE>> m_base;
    // The moves the file recorded then.
    std::map<int, int> m_baseMoved;
    // Those the file itself held (not the ones this PC kept beside them).
    std::map<int, int> m_fileMoved;
    int m_baseGiven = 0;
    int m_given = 0;
    // Ids NewId gave since the last read or write.
    std::set<int> m_fresh;
    // While a save moves fresh ids: the ids the records of the file there hold.
    std::set<int> m_heldThere;
    // The moves the file there records (read by ReadTheirs).
    std::map<int, int> m_theirMoved;
    // The file last read or written.
    CString m_path;
    // For a list with an identity: its records as last read or written.
    std::vector<CListMergeEntry> m_entries;

    std::vector<T*> Records(const CRecList<T>& l) const {
        std::vector<T*> out;
        for (INT_PTR i = 0; i < l.GetSize(); ++i) out.push_back(l[i]);
        return out;
    }

    // Under the file's lock, for a list with an identity: the list joined with the file as another PC
    // left it since this PC's last read. False when the file cannot be read whole.
    bool MergeByIdentity(const char* path) {
        std::vector<BYTE> now;
        if (FileTime(path) == 0) return true;
        // A file that cannot be read now is not written over: the other PC's list may be in it.
        if (!ReadWholeFile(path, now)) {
            if (m_report & kReportErrors) TellListNotSaved(path);
            return false;
        }
        if (now == kept.Bytes()) return true;
        CRecList<T> theirs;
        try {
            CMemFile mem(now.data(), now.size());
            CArchive ar(&mem, CArchive::load);
            LoadList<T>(ar, theirs, 0x7FFFFFFF, readRecord);
        } catch (const CException& e) {
            if (m_report & kReportErrors) {
                ReportDamaged(path, e);
                TellListNotSaved(path);
            }
            return false;
        }
        std::vector<CRecordClash> told;
        std::vector<T*> mine = Records(list), other = Records(theirs);
        const std::vector<T*> merged = MergeRecords(mine, other, m_entries, *identity, told);
        list.RemoveAll();
        theirs.RemoveAll();
        for (T* r : merged) list.Add(r);
        for (T* r : mine)
            if (r) retired.Add(r);  // pointers held here stay valid until the next load
        for (T* r : other) delete r;
        for (const CRecordClash& c : told) {
            clashes.push_back({0, c.record, c.field, c.kept, c.dropped, c.kind, c.key});
            if (!belongs || (c.kind != CRecordClash::removedHere && c.kind != CRecordClash::removedThere)) continue;
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                if (identity->key(*list[i]).GetString() != c.key || belongs(*list[i])) continue;
                retired.Add(list[i]);
                list.RemoveAt(i);
                clashes.back().kind = CRecordClash::orphaned;
                clashes.back().field = owner;
                break;
            }
        }
        return true;
    }

    // A record added since this PC's read (here or by the other PC) to what one of them removed
    // meanwhile (a department to a deleted court) is not written: nothing would reach it.
    void DropAddedWithoutOwner() {
        std::set<std::string> known;
        for (const CListMergeEntry& e : m_entries) known.insert(e.key);
        for (INT_PTR i = 0; i < list.GetSize();) {
            T& r = *list[i];
            const std::string key = identity->key(r).GetString();
            if (known.count(key) || belongs(r)) {
                ++i;
                continue;
            }
            clashes.push_back({0, identity->name(r), owner, {}, {}, CRecordClash::orphaned, key});
            retired.Add(list[i]);
            list.RemoveAt(i);
        }
    }

    int LowestFreeId() { return LowestFreeIds(1).front(); }

    // count ids, each the lowest that nothing holds nor was given before it.
    std::vector<int> LowestFreeIds(int count) {
        std::set<int> held;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) held.insert(IdOf(*list[i]));
        // Nor one the file held at the last read (a record removed here since, a list an import replaces).
        for (const auto& [key, bytes] : m_base) held.insert(key.first);
        std::vector<int> out;
        int id = keys ? std::max(keys->firstId, 1) : 1;
        while ((int)out.size() < count) {
            // Nor one whose record went into another: what names it follows there.
            while (id < 0x7FFFFFFF && (held.count(id) || m_fresh.count(id) || m_heldThere.count(id) ||
                                       movedIds.count(id) || (takenElsewhere && takenElsewhere(id))))
                ++id;
            m_fresh.insert(id);
            out.push_back(id);
        }
        return out;
    }

    int IdOf(const T& r) const { return keys ? r.*(keys->id) : 0; }

    // A record this PC put into another moved from id to a fresh id: its move goes with it, and what
    // the other PC recorded of id stands.
    void TakeMoveAlong(int id, int to, const std::map<int, int>& movedHere) {
        auto mine = movedHere.find(id);
        if (mine == movedHere.end()) return;
        auto theirs = m_theirMoved.find(id);
        if (theirs != m_theirMoved.end())
            movedIds[id] = theirs->second;
        else
            movedIds.erase(id);
        movedIds[to] = mine->second;
    }
    static std::string KeyText(const Key& k) { return std::to_string(k.first); }

    // What this PC changed since its last read or write: the fields it typed, the records it removed.
    std::vector<CSavedValue> ChangedHere() {
        if (identity) return ::ChangedHere(Records(list), m_entries, *identity);
        std::vector<CSavedValue> out;
        if (!keys) return out;
        const std::vector<Key> k = KeysOf(list);
        std::set<Key> held(k.begin(), k.end());
        for (size_t i = 0; i < k.size(); ++i) {
            auto base = m_base.find(k[i]);
            if (base == m_base.end() || StoreRecord(*list[(INT_PTR)i]) == base->second) continue;
            T was;
            CMemFile mem(base->second.data(), base->second.size());
            CArchive ar(&mem, CArchive::load);
            was.Serialize(ar);
            for (const auto& [label, member] : keys->fields)
                if (list[(INT_PTR)i]->*member != was.*member)
                    out.push_back({KeyText(k[i]), list[(INT_PTR)i]->*(keys->name), label, list[(INT_PTR)i]->*member});
        }
        for (const auto& [key, bytes] : m_base)
            if (!held.count(key)) out.push_back({KeyText(key), CString(), CString(), CString()});
        return out;
    }
    int HighestIdOf(const CRecList<T>& l) const {
        int top = 0;
        if (keys)
            for (INT_PTR i = 0; i < l.GetSize(); ++i)
                if (l[i]->*(keys->id) <= keys->lastId) top = std::max(top, l[i]->*(keys->id));
        return top;
    }

    std::vector<Key> KeysOf(const CRecList<T>& l) const {
        std::map<int, int> seen;
        std::vector<Key> out;
        for (INT_PTR i = 0; i < l.GetSize(); ++i) out.emplace_back(IdOf(*l[i]), seen[IdOf(*l[i])]++);
        return out;
    }

    // Keys as KeysOf gives them, but for the records of an id in shared: each takes the key of the
    // record it was at the last read or write, known by its content, else by its name; one neither
    // tells takes a key the base does not hold (a record added).
    std::vector<Key> KeysAgainstBase(const CRecList<T>& l, const std::set<int>& shared) const {
        std::vector<Key> out = KeysOf(l);
        if (shared.empty()) return out;
        std::set<Key> taken;
        std::vector<bool> done(out.size(), false);
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < out.size(); ++i) {
                const int id = out[i].first;
                if (done[i] || !shared.count(id)) continue;
                const std::vector<BYTE> mine = pass == 0 ? StoreRecord(*l[(INT_PTR)i]) : std::vector<BYTE>();
                for (auto it = m_base.lower_bound({id, 0}); it != m_base.end() && it->first.first == id; ++it) {
                    if (taken.count(it->first)) continue;
                    bool same = pass == 0 && it->second == mine;
                    if (pass == 1) {
                        T was;
                        CMemFile mem(const_cast<BYTE*>(it->second.data()), it->second.size());
                        CArchive ar(&mem, CArchive::load);
                        was.Serialize(ar);
                        same = was.*(keys->name) == l[(INT_PTR)i]->*(keys->name);
                    }
                    if (!same) continue;
                    out[i] = it->first;
                    taken.insert(it->first);
                    done[i] = true;
                    break;
                }
            }
        int unknown = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (shared.count(out[i].first) && !done[i]) out[i].second = 0x40000000 + unknown++;
        return out;
    }

    // The highest id given and the moved ids after the records; what a file lacks reads as none.
    int ReadIdsGiven(CArchive& ar, std::map<int, int>& moved) const {
        moved.clear();
        if (!keys || ar.BytesLeft() < sizeof kIdsGivenMark + 4) return 0;
        char mark[sizeof kIdsGivenMark];
        if (ar.Read(mark, sizeof mark) != sizeof mark || std::memcmp(mark, kIdsGivenMark, sizeof mark) != 0) return 0;
        int given = 0;
        ar >> given;
        if (ar.BytesLeft() < sizeof kIdsMovedMark + 4) return given;
        if (ar.Read(mark, sizeof mark) != sizeof mark || std::memcmp(mark, kIdsMovedMark, sizeof mark) != 0) return given;
        const int n = ar.ReadCount(kMaxMovedIds, 8);
        for (int i = 0; i < n; ++i) {
            int from, to;
            ar >> from >> to;
            moved[from] = to;
        }
        return given;
    }

    void KeepBase(int given) {
        m_base.clear();
        m_baseMoved = movedIds;
        m_entries.clear();
        if (identity) m_entries = EntriesOf(Records(list), *identity);
        if (!keys) return;
        const std::vector<Key> k = KeysOf(list);
        for (size_t i = 0; i < k.size(); ++i) m_base[k[i]] = StoreRecord(*list[(INT_PTR)i]);
        m_baseGiven = m_given = std::max(given, HighestIdOf(list));
        m_fresh.clear();
    }

    // The records of the file's bytes and the highest id it says were given; the ids it says moved join
    // this PC's (moves either PC recorded stand, this PC's own where both recorded one id but for an id
    // this PC gave since its read: the save moves that record on, see TakeMoveAlong). Throws where the
    // file is damaged: the records before the damage stay in theirs.
    int ReadTheirs(const std::vector<BYTE>& now, CRecList<T>& theirs) {
        m_theirMoved.clear();
        CMemFile mem(now.data(), now.size());
        CArchive ar(&mem, CArchive::load);
        LoadList<T>(ar, theirs, 0x7FFFFFFF);
        const int given = ReadIdsGiven(ar, m_theirMoved);
        for (const auto& [from, to] : m_theirMoved) movedIds.emplace(from, to);
        // A move the file held at this PC's read or write, not made again here, follows the file: moved
        // on there (its record came back and went elsewhere), it goes there; its record held again (a
        // later save let the move go to close a circle), it goes. Written back as it was, it would send
        // what names that record round a circle.
        for (const auto& [from, to] : m_fileMoved) {
            auto mine = movedIds.find(from);
            if (mine == movedIds.end() || mine->second != to) continue;
            if (auto there = m_theirMoved.find(from); there != m_theirMoved.end()) {
                mine->second = there->second;
                continue;
            }
            for (INT_PTR i = 0; i < theirs.GetSize(); ++i)
                if (IdOf(*theirs[i]) == from) {
                    movedIds.erase(mine);
                    break;
                }
        }
        // A move known here before this PC's read, of an id no record held then, that the file neither
        // records nor leaves free: a build that knows nothing of moves gave the id to a new record.
        for (auto it = movedIds.begin(); it != movedIds.end();) {
            const auto base = m_baseMoved.find(it->first);
            const bool givenAgain = base != m_baseMoved.end() && base->second == it->second &&
                                    !m_theirMoved.count(it->first) && !m_base.count({it->first, 0}) &&
                                    HoldsId(theirs, it->first);
            it = givenAgain ? movedIds.erase(it) : std::next(it);
        }
        return given;
    }

    bool HoldsId(const CRecList<T>& l, int id) const {
        if (!keys) return false;
        for (INT_PTR i = 0; i < l.GetSize(); ++i)
            if (IdOf(*l[i]) == id) return true;
        return false;
    }

    // Under the file's lock, for a list that replaces the file (an import): the ids the file gave
    // stay given, and a record this PC numbered with one of them goes to a fresh id.
    bool KeepIdsOfFile(const char* path) {
        std::vector<BYTE> now;
        if (FileTime(path) == 0 || !ReadWholeFile(path, now)) return true;
        CRecList<T> theirs;
        int theirGiven = 0;
        const std::map<int, int> movedHere = movedIds;
        try {
            theirGiven = ReadTheirs(now, theirs);
        } catch (const CException&) {
            // The list replaces a damaged file: what could be read of it still tells ids given.
        }
        theirGiven = std::max(theirGiven, HighestIdOf(theirs));
        m_given = std::max(m_given, theirGiven);
        // Past the top, a fresh id is a low one: never one a record there holds (cases may name it).
        for (INT_PTR i = 0; i < theirs.GetSize(); ++i) m_heldThere.insert(IdOf(*theirs[i]));
        theirs.DeleteAll();
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            T& o = *list[i];
            const int id = IdOf(o);
            // Given there since this PC's read, or (an id given below the top) held or moved there.
            const bool movedThere = m_theirMoved.count(id) > 0;
            if (!m_fresh.count(id) || !((id > m_baseGiven && id <= theirGiven) || m_heldThere.count(id) || movedThere))
                continue;
            const int to = NewId();
            moves.push_back({id, to, o.*(keys->name)});
            o.*(keys->id) = to;
            TakeMoveAlong(id, to, movedHere);
        }
        m_heldThere.clear();
        return true;
    }

    std::vector<BYTE> Store(const WriteOne& writeOne) {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << (int)list.GetSize();
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            if (writeOne)
                writeOne(ar, *list[i]);
            else
                list[i]->Serialize(ar);
        }
        // Only ids of the range the list hands out: below it the maker numbers.
        if (keys && ((m_given > HighestIdOf(list) && m_given >= keys->firstId) || !movedIds.empty())) {
            ar.Write(kIdsGivenMark, sizeof kIdsGivenMark);
            ar << m_given;
            if (!movedIds.empty()) {
                ar.Write(kIdsMovedMark, sizeof kIdsMovedMark);
                ar << (int)movedIds.size();
                for (const auto& [from, to] : movedIds) ar << from << to;
            }
        }
        ar.Close();
        return mem.Detach();
    }

    // Takes into this PC's list, field by field, what another PC changed of one record since base.
    void MergeFields(T& ours, const T& theirs, const T& base) {
        for (const auto& [label, member] : keys->fields) {
            CString& mine = ours.*member;
            const CString& other = theirs.*member;
            if (mine == base.*member)
                mine = other;
            else if (other != base.*member && other != mine)
                clashes.push_back({IdOf(ours), ours.*(keys->name), label, mine, other, CRecordClash::bothChanged,
                                   std::to_string(IdOf(ours))});
        }
        for (BYTE T::*m : keys->marks)
            if (ours.*m == base.*m) ours.*m = theirs.*m;
    }

    // Under the file's lock: the list joined with the file as another PC left it since this PC's
    // last read. False when the file cannot be read whole (it is not written over).
    bool MergeWithFile(const char* path) {
        std::vector<BYTE> now;
        if (FileTime(path) == 0) {
            // No file (a new data folder, or removed): this PC's list is all there is, and what it holds
            // tells the ids given.
            m_given = HighestIdOf(list);
            return true;
        }
        if (!ReadWholeFile(path, now)) {
            if (m_report & kReportErrors) TellListNotSaved(path);
            return false;
        }
        if (now == kept.Bytes()) return true;
        CRecList<T> theirs;
        int theirGiven = 0;
        const std::map<int, int> movedHere = movedIds;
        try {
            theirGiven = ReadTheirs(now, theirs);
        } catch (const CException& e) {
            if (m_report & kReportErrors) {
                ReportDamaged(path, e);
                TellListNotSaved(path);
            }
            return false;
        }
        theirGiven = std::max(theirGiven, HighestIdOf(theirs));
        // Ids that more than one record holds (written so by an older build): within them a record's
        // place tells nothing once either PC removed one; they meet by content.
        std::set<int> shared;
        for (const CRecList<T>* l : {&list, &theirs}) {
            std::set<int> seen;
            for (INT_PTR i = 0; i < l->GetSize(); ++i)
                if (!seen.insert(IdOf(*(*l)[i])).second) shared.insert(IdOf(*(*l)[i]));
        }
        for (const auto& [k, bytes] : m_base)
            if (k.second > 0) shared.insert(k.first);
        const std::vector<Key> theirKeys = KeysAgainstBase(theirs, shared);
        std::map<Key, size_t> theirAt;
        std::set<int> theirIds;
        for (size_t j = 0; j < theirKeys.size(); ++j) {
            theirAt[theirKeys[j]] = j;
            theirIds.insert(theirKeys[j].first);
        }
        const std::vector<Key> ourKeys = KeysAgainstBase(list, shared);
        const std::set<Key> ours(ourKeys.begin(), ourKeys.end());
        std::vector<T*> inPlace(theirKeys.size(), nullptr);
        std::vector<bool> dropTheirs(theirKeys.size(), false);
        // Records of the base the other PC changed that this PC left as they were.
        std::vector<bool> changedThereAlone(theirKeys.size(), false);
        std::vector<T*> after, added, gone;
        std::vector<T*> correctedHere;  // records of the base this PC changed that stay
        for (size_t i = 0; i < ourKeys.size(); ++i) {
            T* o = list[(INT_PTR)i];
            auto base = m_base.find(ourKeys[i]);
            auto there = theirAt.find(ourKeys[i]);
            if (base == m_base.end()) {
                added.push_back(o);
                continue;
            }
            const bool changedHere = StoreRecord(*o) != base->second;
            if (changedHere) correctedHere.push_back(o);
            if (there != theirAt.end()) {
                T& t = *theirs[(INT_PTR)there->second];
                if (!changedHere) {
                    changedThereAlone[there->second] = StoreRecord(t) != base->second;
                    o->CopyFrom(t);
                } else if (StoreRecord(t) != base->second) {
                    T was;
                    CMemFile mem(base->second.data(), base->second.size());
                    CArchive ar(&mem, CArchive::load);
                    was.Serialize(ar);
                    MergeFields(*o, t, was);
                }
                inPlace[there->second] = o;
            } else if (changedHere) {
                after.push_back(o);  // changed here, removed there: the change stands
                clashes.push_back(
                    {IdOf(*o), o->*(keys->name), {}, {}, {}, CRecordClash::removedThere, KeyText(ourKeys[i])});
            } else {
                gone.push_back(o);
            }
        }
        // A record removed here that the other PC left as it was goes; one it changed stays.
        for (size_t j = 0; j < theirKeys.size(); ++j) {
            auto base = m_base.find(theirKeys[j]);
            if (base == m_base.end() || ours.count(theirKeys[j])) continue;
            if (StoreRecord(*theirs[(INT_PTR)j]) == base->second)
                dropTheirs[j] = true;
            else  // removed here, changed there: the other PC's record stays
                clashes.push_back({theirKeys[j].first,
                                   theirs[(INT_PTR)j]->*(keys->name),
                                   {},
                                   {},
                                   {},
                                   CRecordClash::removedHere,
                                   KeyText(theirKeys[j])});
        }
        // An id this PC gave that the other PC gave meanwhile (whether its record is still there or
        // not) goes to a fresh one: the other PC's cases may name it.
        m_given = std::max({m_given, theirGiven, HighestIdOf(list)});
        if (keys->same) {
            // The record takes the other PC's place and id, with what either PC typed: this PC's
            // value where both typed one, and the clerk is told.
            // So does one the other PC's correction made the same as the record added here (this PC
            // left the corrected one as it was): the copy read before goes.
            std::erase_if(added, [&](T* o) {
                for (size_t j = 0; j < theirKeys.size(); ++j) {
                    const bool newThere = !inPlace[j] && !m_base.count(theirKeys[j]);
                    if ((!newThere && !changedThereAlone[j]) || !keys->same(*o, *theirs[(INT_PTR)j])) continue;
                    o->*(keys->id) = theirKeys[j].first;
                    MergeFields(*o, *theirs[(INT_PTR)j], T());
                    if (!newThere) gone.push_back(inPlace[j]);
                    changedThereAlone[j] = false;
                    inPlace[j] = o;
                    return true;
                }
                return false;
            });
            // The other way about: a record the other PC added that this PC's correction made the same as
            // one of the base goes into the corrected one, which keeps its place and id.
            for (size_t j = 0; j < theirKeys.size(); ++j) {
                if (inPlace[j] || m_base.count(theirKeys[j])) continue;
                for (T* o : correctedHere)
                    if (keys->same(*o, *theirs[(INT_PTR)j])) {
                        MergeFields(*o, *theirs[(INT_PTR)j], T());
                        dropTheirs[j] = true;
                        break;
                    }
            }
        }
        // Past the top, a fresh id is a low one: never one the other PC's records hold.
        m_heldThere = theirIds;
        for (T* o : added) {
            const int id = IdOf(*o);
            // An id the other PC recorded as gone into another record is given too: what names it follows
            // (a fresh id was moved nowhere at this PC's read). Where this PC recorded a move of it as
            // well, the file's stands: the id was the other PC's record's there.
            const bool movedThere = m_fresh.count(id) && m_theirMoved.count(id);
            if (theirIds.count(id) || (id > m_baseGiven && id <= theirGiven) || movedThere) {
                const int to = NewId();
                moves.push_back({id, to, o->*(keys->name)});
                o->*(keys->id) = to;
                TakeMoveAlong(id, to, movedHere);
            }
        }
        m_heldThere.clear();
        // A record this PC put another into since its read, that the other PC (or a chain of PCs' moves)
        // put back into that other, closes a circle: no record of it would stay. This PC's move stands:
        // the record it moved into stays, its own move is let go, and the clerk hears which.
        const auto movedHereSinceRead = [&](int id) {
            auto mine = movedHere.find(id);
            if (mine == movedHere.end()) return false;
            auto base = m_baseMoved.find(id);
            return base == m_baseMoved.end() || base->second != mine->second;
        };
        for (const auto& [from, to] : movedHere) {
            if (!movedHereSinceRead(from) || from == to || !m_theirMoved.count(to)) continue;
            // A record this PC put elsewhere too: the circle closes at that move of this PC's.
            if (movedHereSinceRead(to)) continue;
            int at = to;
            std::set<int> seen;
            while (at != from && seen.insert(at).second) {
                auto next = movedIds.find(at);
                if (next == movedIds.end()) break;
                at = next->second;
            }
            if (at != from) continue;
            const int theirTo = movedIds[to];
            movedIds.erase(to);
            for (auto g = gone.begin(); g != gone.end(); ++g)
                if (IdOf(**g) == to) {
                    after.push_back(*g);
                    gone.erase(g);
                    break;
                }
            moveClashes.push_back({to, from, theirTo, true});
        }
        // Where both PCs moved one id since this PC's read, each to its own record, this PC's move
        // stands (its records and cases went there): the clerk hears which.
        for (const auto& [from, theirTo] : m_theirMoved) {
            auto mine = movedIds.find(from);
            auto base = m_baseMoved.find(from);
            const bool movedThere = base == m_baseMoved.end() || base->second != theirTo;
            const bool movedHere = mine != movedIds.end() && (base == m_baseMoved.end() || base->second != mine->second);
            if (movedThere && movedHere && mine->second != theirTo) moveClashes.push_back({from, mine->second, theirTo});
        }
        list.RemoveAll();
        for (size_t j = 0; j < theirKeys.size(); ++j) {
            if (inPlace[j]) {
                list.Add(inPlace[j]);
            } else if (!dropTheirs[j]) {
                T* copy = new T;
                copy->CopyFrom(*theirs[(INT_PTR)j]);
                list.Add(copy);
            }
        }
        for (T* o : after) list.Add(o);
        for (T* o : added) list.Add(o);
        for (T* o : gone) retired.Add(o);
        return true;
    }
};

}  // namespace masters
