// Reading a list of the maker's update before it takes the place of the maker's part of a list file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "masters/ListFile.h"

namespace masters {

// The records of a list file's bytes; false when they cannot be read whole.
template <class T>
bool RecordsOfBytes(const std::vector<BYTE>& bytes, CRecList<T>& list, int maxCount,
                    const std::function<void(CArchive&, T&)>& readOne = nullptr) {
    try {
        CMemFile mem(const_cast<BYTE*>(bytes.data()), bytes.size());
        CArchive ar(&mem, CArchive::load);
        LoadList<T>(ar, list, maxCount, readOne);
        return true;
    } catch (const CException&) {
        return false;
    }
}

// The file at path is there and reads whole: only then does it hold anything of the office's to keep
// (one that does not is replaced by the maker's as it comes, without a word).
template <class T>
bool FileReadsWhole(const char* path, int maxCount, const std::function<void(CArchive&, T&)>& readOne = nullptr) {
    std::vector<BYTE> now;
    CRecList<T> list;
    return FileTime(path) != 0 && ReadWholeFile(path, now) && RecordsOfBytes(now, list, maxCount, readOne);
}

// The length of the record of T that stands at bytes[at] exactly as its writer stores it (read
// into rec), or 0 where none does.
template <class T>
size_t RecordAt(const std::vector<BYTE>& bytes, size_t at, T& rec) {
    if (at >= bytes.size()) return 0;
    try {
        CMemFile mem(bytes.data() + at, bytes.size() - at);
        CArchive ar(&mem, CArchive::load, 512);  // a scan tries every offset: no large buffer each
        rec.Serialize(ar);
    } catch (const CException&) {
        return 0;
    }
    const std::vector<BYTE> stored = StoreRecord(rec);
    if (stored.empty() || stored.size() > bytes.size() - at ||
        !std::equal(stored.begin(), stored.end(), bytes.begin() + (std::ptrdiff_t)at))
        return 0;
    return stored.size();
}

// The list's records read whole and nothing after them but the ids given: a count damaged to fewer
// than stand there reads whole, yet leaves records behind it. An older build wrote a list over a longer
// one without shortening the file: bytes there holding no `plausible` record of an id not read are that.
template <class T>
bool RecordsFillBytes(const std::vector<BYTE>& bytes, int maxCount, const std::function<bool(const T&)>& plausible) {
    try {
        CMemFile mem(const_cast<BYTE*>(bytes.data()), bytes.size());
        CArchive ar(&mem, CArchive::load);
        CRecList<T> list;
        LoadList<T>(ar, list, maxCount);
        const size_t left = (size_t)ar.BytesLeft();
        char mark[sizeof kIdsGivenMark];
        if (left == 0 || (left == sizeof mark + 4 && ar.Read(mark, sizeof mark) == sizeof mark &&
                          std::memcmp(mark, kIdsGivenMark, sizeof mark) == 0))
            return true;
        std::set<int> ids;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) ids.insert(list[i]->id);
        for (size_t p = bytes.size() - left; p < bytes.size(); ++p) {
            T rec;
            if (RecordAt(bytes, p, rec) && plausible(rec) && !ids.count(rec.id)) return false;
        }
        return true;
    } catch (const CException&) {
        return false;
    }
}

// The records of a list file's bytes that cannot be read whole: those before the damage, and those
// past it where they can still be told apart. Past the damage a run of whole records, each one
// `plausible`, must lead from its first to the end of the records (the end of the bytes, or the ids
// given after the records): a false start inside damaged bytes would have to do the same. False
// where bytes among the records could not be read as any (a record may have stood there).
template <class T>
bool RecordsPastDamage(const std::vector<BYTE>& bytes, CRecList<T>& list, int maxCount,
                       const std::function<bool(const T&)>& plausible) {
    list.DeleteAll();
    if (bytes.size() < 4) return bytes.empty();
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    const bool counted = count >= 0 && count <= maxCount;  // else a damaged count tells nothing
    const auto endOfRecords = [&](size_t p) {
        return p == bytes.size() ||
               (bytes.size() - p >= sizeof kIdsGivenMark && std::memcmp(bytes.data() + p, kIdsGivenMark, sizeof kIdsGivenMark) == 0);
    };
    // Before the damage, as the count frames them.
    std::vector<size_t> starts, ends;
    size_t at = 4;
    while (list.GetSize() < maxCount && (counted ? list.GetSize() < count : !endOfRecords(at))) {
        T* rec = new T;
        const size_t n = RecordAt(bytes, at, *rec);
        if (!n) {
            delete rec;
            break;
        }
        list.Add(rec);
        starts.push_back(at);
        at += n;
        ends.push_back(at);
    }
    if ((!counted || list.GetSize() == count) && endOfRecords(at)) return true;  // the damage lies after them
    // A damaged record may still have read, taking the start of the next with it: the run is looked for
    // from within the last few records read.
    const size_t back = std::min<size_t>(starts.size(), 3);
    const size_t from = back ? starts[starts.size() - back] + 1 : at;
    for (size_t start = from; start < bytes.size(); ++start) {
        CRecList<T> run;
        size_t p = start;
        while (!endOfRecords(p) && list.GetSize() + run.GetSize() < maxCount) {
            T* rec = new T;
            const size_t n = RecordAt(bytes, p, *rec);
            if (!n || !plausible(*rec)) {
                delete rec;
                break;
            }
            run.Add(rec);
            p += n;
        }
        if (run.IsEmpty() || !endOfRecords(p)) {
            run.DeleteAll();
            continue;
        }
        // What read before it and runs into it was damaged.
        while (!ends.empty() && ends.back() > start) {
            list.DeleteAt(list.GetSize() - 1);
            ends.pop_back();
        }
        // Between the damaged stretches, the whole and plausible records that fit before the run (an id
        // kept already is not taken twice).
        std::set<int> ids;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) ids.insert(list[i]->id);
        for (INT_PTR i = 0; i < run.GetSize(); ++i) ids.insert(run[i]->id);
        for (size_t p = ends.empty() ? 4 : ends.back(); p < start && list.GetSize() + run.GetSize() < maxCount;) {
            T* rec = new T;
            const size_t n = RecordAt(bytes, p, *rec);
            if (!n || p + n > start || !plausible(*rec)) {
                delete rec;
                ++p;
                continue;
            }
            p += n;
            if (ids.insert(rec->id).second)
                list.Add(rec);
            else
                delete rec;
        }
        for (INT_PTR i = 0; i < run.GetSize(); ++i) list.Add(run[i]);
        run.RemoveAll();
        return start == at;  // nothing skipped
    }
    return false;
}

// A maker's update that cannot be read as the list replaces the file at path as it is. What the list
// there gave (givenThere, read under the file's lock) goes to noteGiven once the update is in: this
// PC's record keeps it for the next update that can be read. False when it could not be written.
bool InstallUnreadableUpdate(const char* path, const std::vector<BYTE>& bytes, const std::function<int()>& givenThere,
                             const std::function<void(int)>& noteGiven);

}  // namespace masters
