// File framing shared by the master-list holders: opening for reading, file times, the safe
// replacement every saver goes through, and the count-framed record lists.
#pragma once

#include <functional>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/String.h"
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
enum class SaveResult { ok, busy, failed };

// Replaces the file's content as one step: a reader sees the old file or the new one, never a
// half-written one. While the new content is made (produce, which may read the old file and
// answer false to give up) and put in place, the existing file is held with deny-write sharing so
// that two PCs never save at once. `busy`: another one holds it (its sharing message is shown when
// report has kReportBusy). Other failures show the system's description of the error (kReportErrors).
constexpr int kReportBusy = 1, kReportErrors = 2, kReportAll = 3;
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
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    record.Serialize(ar);
    ar.Close();
    return mem.Detach();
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

// One count-framed list file and what its holder keeps of it: the records, the file as last read
// or written here and whether it could not be read whole.
template <class T>
class CListFile {
public:
    using ReadOne = std::function<void(CArchive&, T&)>;
    using WriteOne = std::function<void(CArchive&, T&)>;

    CRecList<T> list;
    CFileStamp kept;
    bool damaged = false;

    // Missing file: FALSE silently, the list as it was. Damaged: reported, the records before the
    // damage stay, FALSE.
    BOOL Load(const char* path, int maxCount, const char* status = nullptr, const ReadOne& readOne = nullptr,
              int bufSize = 4096) {
        CFile file;
        if (OpenForRead(file, path) != OpenResult::ok) return FALSE;
        if (status) ShowStatus(status);
        BOOL ok = TRUE;
        std::vector<BYTE> bytes;
        try {
            const ULONGLONG n = file.GetLength();
            bytes.resize((size_t)n);
            bytes.resize(n ? file.Read(bytes.data(), (UINT)n) : 0);
            CMemFile mem(bytes.data(), bytes.size());
            CArchive ar(&mem, CArchive::load, bufSize);
            LoadList<T>(ar, list, maxCount, readOne);
            damaged = false;
        } catch (const CException& e) {
            damaged = true;
            ReportDamaged(path, e);
            ok = FALSE;
        }
        kept.Keep(path, std::move(bytes));
        file.Abort();
        if (status) ShowStatus("");
        return ok;
    }

    // A list that could not be read whole is not written over.
    BOOL Save(const char* path, const char* status = nullptr, const WriteOne& writeOne = nullptr) {
        if (damaged) return FALSE;
        if (status) ShowStatus(status);
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            ar << (int)list.GetSize();
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                if (writeOne)
                    writeOne(ar, *list[i]);
                else
                    list[i]->Serialize(ar);
            }
            ar.Close();
        }
        SaveResult r = ReplaceFile(path, mem.Data());
        if (status) ShowStatus("");
        if (r != SaveResult::ok) return FALSE;
        kept.Keep(path, mem.Data());
        return TRUE;
    }

    // True when the file exists and is not what this PC last read or wrote.
    bool ChangedOnDisk(const char* path) { return kept.Changed(path); }
};

}  // namespace masters
