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

// A field of one record both PCs changed, each to its own value: this PC's value stays.
struct CRecordClash {
    CString record, field, kept, dropped;
};

// Tells the clerk of each field both PCs changed, where this PC's value stayed.
void TellRecordClashes(const std::vector<CRecordClash>& clashes);

// How the records of one list are known and shown.
template <class T>
struct CListIdentity {
    // Which record it is: the same key on both PCs is one record.
    std::function<CString(const T&)> key;
    // The record as the clerk reads it, and the fields a clerk edits (by their labels).
    std::function<CString(const T&)> name;
    std::vector<std::pair<const char*, std::function<CString(const T&)>>> fields;
    // The order tells (rows the clerk arranges): a record added goes between its neighbours, else at the end.
    bool ordered = false;
    // The record as the file holds it.
    std::function<std::vector<BYTE>(T&)> bytes;
    // Makes a record hold another's content: this PC's records take the other PC's changes in place,
    // so that what points at them stays valid.
    std::function<void(T&, const T&)> copy;
};

// A record as the merge sees it: its key (with its count among records of that key) and its bytes.
struct CListMergeEntry {
    std::string key;
    std::vector<BYTE> bytes;
};

// One record of the merged list: from this PC's list (mine) or the file's, by its place there.
struct CListMergePick {
    bool mine;
    size_t at;
};

struct CListMergeOutcome {
    std::vector<CListMergePick> picks;
    // Records both PCs changed, each its own way: this PC's place, the file's place.
    std::vector<std::pair<size_t, size_t>> bothChanged;
    // For each of the file's records, this PC's record of the same key (its place), else -1.
    std::vector<long> sameAsMine;
};

// Added here: in. Removed here: out, unless the other PC changed it. Changed here: this PC's,
// unless the other PC removed a record this PC left as it was. What this PC left alone comes as
// the file has it.
CListMergeOutcome MergeListEntries(const std::vector<CListMergeEntry>& base, const std::vector<CListMergeEntry>& mine,
                                   const std::vector<CListMergeEntry>& theirs, bool ordered);

template <class T>
std::vector<CListMergeEntry> EntriesOf(const std::vector<T*>& records, const CListIdentity<T>& identity) {
    std::map<std::string, int> seen;
    std::vector<CListMergeEntry> out;
    for (T* r : records) {
        std::string key = identity.key(*r).GetString();
        key += '\x01' + std::to_string(seen[key]++);
        out.push_back({std::move(key), identity.bytes(*r)});
    }
    return out;
}

// This PC's records joined with the file's. The records taken leave mine and theirs (their slots
// become null); what stays there is left out, for the caller to dispose of. Fields both PCs changed
// go to clashes.
template <class T>
std::vector<T*> MergeRecords(std::vector<T*>& mine, std::vector<T*>& theirs, const std::vector<CListMergeEntry>& base,
                             const CListIdentity<T>& identity, std::vector<CRecordClash>& clashes) {
    const CListMergeOutcome o =
        MergeListEntries(base, EntriesOf(mine, identity), EntriesOf(theirs, identity), identity.ordered);
    for (const auto& [i, j] : o.bothChanged)
        for (const auto& [label, field] : identity.fields) {
            const CString kept = field(*mine[i]), dropped = field(*theirs[j]);
            if (kept != dropped) clashes.push_back({identity.name(*mine[i]), label, kept, dropped});
        }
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
