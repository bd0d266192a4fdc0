// Two PCs write one list file of records without ids: at a save this PC's list meets the file as
// the other PC left it, record by record, against what this PC last read. A record is known by its
// key (the fields that say which record it is); records of one key count in order.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/AfxTypes.h"
#include "core/Archive.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/String.h"

// What a merge tells the clerk of: a field both PCs changed, each to its own value (this PC's value
// stays); a record this PC removed or renamed that the other PC changed (the other PC's record
// stays); a record the other PC removed that this PC changed (this PC's stays); the rows' order both
// PCs changed (the other PC's stays); a record kept with nothing it belongs to (left out).
struct CRecordClash {
    enum Kind { bothChanged, removedHere, removedThere, reordered, orphaned };
    CString record, field, kept, dropped;
    Kind kind = bothChanged;
    // The record's key, as CListIdentity gives it.
    std::string key = {};
};

// Tells the clerk of each clash of this PC's save.
void TellRecordClashes(const std::vector<CRecordClash>& clashes);
// Tells the clerk of each field where this PC's value gave way to the other PC's (kept: the other
// PC's value, dropped: this PC's).
void TellValuesThatGaveWayHere(const std::vector<CRecordClash>& clashes);
// Tells what a merge met: each in its own box where there are a few, else the first ten in one box
// with the count of the rest.
void ShowClashTexts(const std::vector<CString>& texts);

// How the records of one list are known and shown.
template <class T>
struct CListIdentity {
    // A field a clerk edits: its label, its value as a text, and how a record takes a value.
    struct Field {
        const char* label;
        std::function<CString(const T&)> get;
        std::function<void(T&, const CString&)> set;
    };
    // Which record it is: the same key on both PCs is one record.
    std::function<CString(const T&)> key;
    // The record as the clerk reads it, and the fields a clerk edits.
    std::function<CString(const T&)> name;
    std::vector<Field> fields;
    // The order tells (rows the clerk arranges): a record added goes between its neighbours, else at the end.
    bool ordered = false;
    // The record as the file holds it.
    std::function<std::vector<BYTE>(T&)> bytes;
    // Makes a record hold another's content: this PC's records take the other PC's changes in place,
    // so that what points at them stays valid.
    std::function<void(T&, const T&)> copy;
    // The list as the clerk names it (where its order is told of).
    const char* list = "";
};

// A record as the merge sees it: its key, its bytes, the values of its fields and the bytes of the
// rest (the record with its fields empty).
struct CListMergeEntry {
    std::string key;
    std::vector<BYTE> bytes;
    std::vector<CString> fields;
    std::vector<BYTE> rest;
    CString name;
};

// One record of the merged list: from this PC's list (mine) or the file's, by its place there.
struct CListMergePick {
    bool mine;
    size_t at;
};

struct CListMergeOutcome {
    std::vector<CListMergePick> picks;
    // Records both PCs changed, each its own way: this PC's place, the file's place, the base's place.
    struct Both {
        size_t mine, theirs;
        long base;  // -1: both added it
    };
    std::vector<Both> bothChanged;
    // For each of the file's records, this PC's record of the same key (its place), else -1.
    std::vector<long> sameAsMine;
    // Records this PC removed that the other PC changed (the file's places), and records the other PC
    // removed that this PC changed (this PC's places): both stay.
    std::vector<size_t> removedHereChangedThere, removedThereChangedHere;
    // Both PCs rearranged the rows: the file's order stays.
    bool orderDropped = false;
};

// Added here: in. Removed here: out, unless the other PC changed it. Changed here: this PC's,
// field by field where the other PC changed it too, unless the other PC removed a record this PC
// left as it was. What this PC left alone comes as the file has it. Records of one key pair with the
// base's by content first, then in order.
CListMergeOutcome MergeListEntries(const std::vector<CListMergeEntry>& base, const std::vector<CListMergeEntry>& mine,
                                   const std::vector<CListMergeEntry>& theirs, bool ordered);

template <class T>
CListMergeEntry EntryOf(T& r, const CListIdentity<T>& identity) {
    CListMergeEntry e{identity.key(r).GetString(), identity.bytes(r), {}, {}, identity.name(r)};
    T blank;
    identity.copy(blank, r);
    for (const auto& f : identity.fields) {
        e.fields.push_back(f.get(r));
        f.set(blank, CString());
    }
    e.rest = identity.bytes(blank);
    return e;
}

template <class T>
std::vector<CListMergeEntry> EntriesOf(const std::vector<T*>& records, const CListIdentity<T>& identity) {
    std::vector<CListMergeEntry> out;
    for (T* r : records) out.push_back(EntryOf(*r, identity));
    return out;
}

// A value this PC saved into a field of a record (field empty: this PC removed the record), and the
// time of the file its save wrote: another PC's later save may drop it.
struct CSavedValue {
    std::string key;
    CString record, field, value;
    __time64_t savedAt = 0;
};

// What this PC's records changed since base: the fields it typed, and the records it removed.
template <class T>
std::vector<CSavedValue> ChangedHere(const std::vector<T*>& records, const std::vector<CListMergeEntry>& base,
                                     const CListIdentity<T>& identity) {
    const std::vector<CListMergeEntry> now = EntriesOf(records, identity);
    const CListMergeOutcome o = MergeListEntries(base, now, base, false);
    std::vector<bool> kept(base.size(), false);
    std::vector<CSavedValue> out;
    for (size_t j = 0; j < base.size(); ++j) {
        const long i = o.sameAsMine[j];
        if (i < 0) continue;
        kept[j] = true;
        for (size_t f = 0; f < identity.fields.size(); ++f)
            if (now[(size_t)i].fields[f] != base[j].fields[f])
                out.push_back({base[j].key, base[j].name, identity.fields[f].label, now[(size_t)i].fields[f]});
    }
    for (size_t j = 0; j < base.size(); ++j)
        if (!kept[j]) out.push_back({base[j].key, base[j].name, CString(), CString()});
    return out;
}

// This PC's records joined with the file's. The records taken leave mine and theirs (their slots
// become null); what stays there is left out, for the caller to dispose of. What the clerk must be
// told of goes to clashes.
template <class T>
std::vector<T*> MergeRecords(std::vector<T*>& mine, std::vector<T*>& theirs, const std::vector<CListMergeEntry>& base,
                             const CListIdentity<T>& identity, std::vector<CRecordClash>& clashes) {
    const std::vector<CListMergeEntry> ours = EntriesOf(mine, identity), other = EntriesOf(theirs, identity);
    const CListMergeOutcome o = MergeListEntries(base, ours, other, identity.ordered);
    for (const auto& b : o.bothChanged) {
        T& m = *mine[b.mine];
        const T& t = *theirs[b.theirs];
        // Each field: this PC's where it changed it, else the other PC's.
        std::vector<CString> merged;
        for (size_t f = 0; f < identity.fields.size(); ++f) {
            const CString& was = b.base >= 0 ? base[(size_t)b.base].fields[f] : CString();
            const CString &here = ours[b.mine].fields[f], &there = other[b.theirs].fields[f];
            const bool changedHere = b.base >= 0 ? here != was : !here.IsEmpty();
            merged.push_back(changedHere ? here : there);
            if (changedHere && there != was && there != here)
                clashes.push_back({identity.name(m), identity.fields[f].label, here, there, CRecordClash::bothChanged,
                                   ours[b.mine].key});
        }
        // The rest of the record: the other PC's where this PC left it as it was.
        if (b.base >= 0 && ours[b.mine].rest == base[(size_t)b.base].rest) identity.copy(m, t);
        for (size_t f = 0; f < identity.fields.size(); ++f) identity.fields[f].set(m, merged[f]);
    }
    for (size_t j : o.removedHereChangedThere)
        clashes.push_back({identity.name(*theirs[j]), {}, {}, {}, CRecordClash::removedHere, other[j].key});
    for (size_t i : o.removedThereChangedHere)
        clashes.push_back({identity.name(*mine[i]), {}, {}, {}, CRecordClash::removedThere, ours[i].key});
    if (o.orderDropped) clashes.push_back({identity.list, {}, {}, {}, CRecordClash::reordered});
    std::vector<T*> out;
    for (const CListMergePick& p : o.picks) {
        const long same = p.mine ? -1 : o.sameAsMine[p.at];
        if (same >= 0) identity.copy(*mine[(size_t)same], *theirs[p.at]);
        T*& slot = p.mine ? mine[p.at] : same >= 0 ? mine[(size_t)same] : theirs[p.at];
        out.push_back(slot);
        slot = nullptr;
    }
    return out;
}

// The bytes of one record as its Serialize stores them.
template <class T>
std::vector<BYTE> StoredBytes(T& record) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return mem.Detach();
}

// Makes to hold what from holds, through their stored form.
template <class T>
void CopyStored(T& to, const T& from) {
    const std::vector<BYTE> bytes = StoredBytes(const_cast<T&>(from));
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load);
    to.Serialize(ar);
}

// Under the file's lock, for a count-framed list whose records store themselves: joins records with
// the file's bytes (now) as another PC left them since this PC read base. False, with records as they
// were, when now cannot be read as the list. This PC's records the merge leaves out go to retired
// when given (what points at them stays valid until the caller lets them go), else are deleted.
template <class T>
bool MergeWithFileBytes(std::vector<T*>& records, const std::vector<BYTE>& now,
                        const std::vector<CListMergeEntry>& base, const CListIdentity<T>& identity, int maxCount,
                        std::vector<CRecordClash>& clashes, std::vector<T*>* retired = nullptr) {
    std::vector<T*> theirs;
    try {
        CMemFile mem(now.data(), now.size());
        CArchive ar(&mem, CArchive::load);
        const int n = ar.ReadCount(maxCount, 1);
        for (int i = 0; i < n; ++i) {
            theirs.push_back(new T);
            theirs.back()->Serialize(ar);
        }
    } catch (const CException&) {
        for (T* r : theirs) delete r;
        return false;
    }
    std::vector<T*> mine = records;
    records = MergeRecords(mine, theirs, base, identity, clashes);
    for (T* r : mine) {
        if (r && retired)
            retired->push_back(r);
        else
            delete r;
    }
    for (T* r : theirs) delete r;
    return true;
}

// How a save of a shared list ended.
enum class ListSaveResult { ok, busy, failed };
constexpr int kListReportBusy = 1, kListReportErrors = 2, kListReportAll = 3;

// Replaces the file's content as one step: a reader sees the old file or the new one, never a
// half-written one. While the new content is made (produce, which may read the old file and
// answer false to give up) and put in place, the file is held with deny-write sharing so that two
// PCs never save at once. A file that does not exist yet is made only where no other PC made it
// meanwhile: one made meanwhile is held, and produce runs again over it. `busy`: another one holds
// it (its sharing message is shown when report has kListReportBusy). Other failures show the
// system's description of the error (kListReportErrors).
ListSaveResult ReplaceListFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce,
                               int report = kListReportAll);

// The whole file, read with deny-none sharing; false when it cannot be opened or read, or holds more
// than maxBytes.
bool ReadListFileBytes(const char* path, std::vector<BYTE>& bytes, ULONGLONG maxBytes = ~0ull);

// Tells the clerk that the file could not be read as its list and that nothing was saved over it.
void TellListNotSaved(const char* path);

// The file's name without its folder (either separator): what the clerk is shown of a path.
CString FileNameOf(const char* path);

// What a save of one list dropped of another PC's values, noted beside the list file (its name and
// ".CLASH") for that PC, and the values this PC saved, so that it is told when another PC's later
// save dropped one of them: at its next read of the list, its next save, or when it lets the list go.
class CListNotes {
public:
    // After this PC's save of path: what it changed (typed) and what the merge told (clashes).
    void AfterSave(const char* path, std::vector<CSavedValue> typed, const std::vector<CRecordClash>& clashes);
    // Tells of each value this PC saved that another PC's later save dropped.
    void Tell(const char* path);
    // The list is let go: what is still to tell is told now, beside the list the values were saved to
    // (path, the list's name now, may be another folder's), and nothing is kept.
    void Release(const char* path);

private:
    // The list file the values were saved to: another one (the folder changed) lets them go.
    CString m_path;
    std::vector<CSavedValue> m_typed;
    // Notes not written yet (the notes file was busy): they go with the next save.
    std::vector<CRecordClash> m_toNote;
    __time64_t m_toNoteAt = 0;
    // The notes this PC's saves wrote, and when: they are for the other PCs, never for this one.
    std::vector<std::pair<CRecordClash, __time64_t>> m_written;
    // Writes the notes not written yet; false when the notes file is busy.
    bool WriteNotes(const char* path);
    // The notes file as last read.
    __time64_t m_seenTime = 0;
    long long m_seenSize = -1;
};

// A list file without ids as this PC holds it: the file as last read or written (none: nothing was
// read, the list is the defaults it started from) and its records then, the base of the merge.
struct CListBase {
    std::vector<BYTE> read;
    std::vector<CListMergeEntry> entries;
    CListNotes notes;
};

// The records as a count-framed list.
template <class T>
std::vector<BYTE> StoreRecords(const std::vector<T*>& records) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store, 4096);
    ar << (int)records.size();
    for (T* r : records) r->Serialize(ar);
    ar.Close();
    return mem.Detach();
}

// The records as read or written now: the base of the next save.
template <class T>
void KeepListBase(CListBase& base, std::vector<BYTE> bytes, const std::vector<T*>& records,
                  const CListIdentity<T>& identity) {
    base.read = std::move(bytes);
    base.entries = EntriesOf(records, identity);
}

// Saves a count-framed list of records that store themselves: under the file's lock, what another PC
// saved since base joins this PC's records, and the result replaces the file as one step. A file that
// cannot be read as the list is not written over (the clerk is told). The clerk is told of what the
// merge met, and of what another PC's save dropped of this PC's values. True when written.
template <class T>
bool SaveMergedList(const char* path, std::vector<T*>& records, CListBase& base, const CListIdentity<T>& identity,
                    int maxCount, std::vector<T*>* retired = nullptr) {
    std::vector<CSavedValue> typed = ChangedHere(records, base.entries, identity);
    std::vector<CRecordClash> clashes;
    std::vector<BYTE> written;
    bool unreadable = false;
    const ListSaveResult r = ReplaceListFile(path, [&](std::vector<BYTE>& out) {
        std::vector<BYTE> now;
        CFileStatus st;
        if (CFile::GetStatus(path, st)) {
            if (!ReadListFileBytes(path, now)) return unreadable = true, false;
            if (now != base.read &&
                !MergeWithFileBytes(records, now, base.entries, identity, maxCount, clashes, retired))
                return unreadable = true, false;
        }
        out = StoreRecords(records);
        written = out;
        return true;
    });
    if (unreadable) TellListNotSaved(path);
    if (r != ListSaveResult::ok) return false;
    KeepListBase(base, std::move(written), records, identity);
    TellRecordClashes(clashes);
    base.notes.AfterSave(path, std::move(typed), clashes);
    return true;
}
