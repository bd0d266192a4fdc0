// Reading a list of the maker's update before it takes the place of the maker's part of a list file.
#pragma once

#include <functional>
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

// A maker's update that cannot be read as the list replaces the file at path as it is. What the list
// there gave (givenThere, read under the file's lock) goes to noteGiven once the update is in: this
// PC's record keeps it for the next update that can be read. False when it could not be written.
bool InstallUnreadableUpdate(const char* path, const std::vector<BYTE>& bytes, const std::function<int()>& givenThere,
                             const std::function<void(int)>& noteGiven);

}  // namespace masters
