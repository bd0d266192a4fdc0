/*
 * Keeps a case's list of made documents in line with the files of one folder, and changes that
 * folder on disk. SyncDocumentRecords lists the folder once, then removes, adds and dates records
 * against that listing, while AddDocumentFile copies the file first and records it only when the
 * copy worked. Both work directly on cust.documentsMade and call SetModified after a change, as
 * sorting does. Renaming touches the disk alone and reports through errno values.
 */
#include "documents/engine/DocFolder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/PathUtil.h"
#include "documents/engine/DefinitionFile.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "model/Cust.h"

namespace {


// Leaves date untouched when the file's status cannot be read, so callers that ignore the result
// keep the date the record was constructed with.
bool FileDate(const CString& path, CDate& date) {
    CFileStatus st;
    if (!CFile::GetStatus(path, st)) return false;
    date = CDate(st.m_mtime.GetYear(), st.m_mtime.GetMonth(), st.m_mtime.GetDay());
    return true;
}

int CompareText(const CString& a, const CString& b) {
    int c = strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int CompareDocumentRecords(const CBunsho& a, const CBunsho& b, const CSortParameter& sort) {
    int c = 0;
    switch (sort.column) {
        case 0:
            c = a.madeOn.year != b.madeOn.year     ? (a.madeOn.year < b.madeOn.year ? -1 : 1)
                : a.madeOn.month != b.madeOn.month ? (a.madeOn.month < b.madeOn.month ? -1 : 1)
                : a.madeOn.day != b.madeOn.day     ? (a.madeOn.day < b.madeOn.day ? -1 : 1)
                                                   : 0;
            break;
        case 1: c = CompareText(a.title, b.title); break;
        case 2: c = CompareText(a.fileName, b.fileName); break;
        default: c = CompareText(a.note, b.note); break;
    }
    // The mask keeps the index inside the four directions for any column value, since the switch
    // also accepts unknown columns and treats them as the note.
    return sort.descending[sort.column & 3] ? -c : c;
}

void SortDocumentRecords(CCust& cust, CSortParameter& sort, int column) {
    if (column < 0 || column > 3) return;
    sort.column = column;
    CRecList<CBunsho>& list = cust.documentsMade;
    // The list shows the last record first; the sorted rows become the records in row order.
    std::vector<CBunsho*> rows;
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) rows.push_back(list[i]);
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const CBunsho* a, const CBunsho* b) { return CompareDocumentRecords(*a, *b, sort) < 0; });
    for (size_t i = 0; i < rows.size(); ++i) list.SetAt((INT_PTR)i, rows[i]);
    // Flipped after sorting, so the entry holds the direction of the next click: the first click
    // on a fresh column sorts ascending and leaves 1 behind.
    sort.descending[column] = sort.descending[column] ? 0 : 1;
    cust.SetModified();
}

bool SyncDocumentRecords(CCust& cust, const CString& folder, const std::function<void(int)>& progress) {
    bool changed = false;
    struct Entry {
        CString path;
        bool found = false;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    // The error_code forms do not throw; a folder that cannot be opened ends the loop at once with
    // no entries.
    for (auto it = std::filesystem::directory_iterator(ToNativePath(folder), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        entries.push_back({WithFolderSeparator(folder) + FromNativePath(it->path().filename().string())});
    CRecList<CBunsho>& list = cust.documentsMade;
    // The first record of a name survives. j runs downwards so that DeleteAt does not shift
    // records still to be compared. Names must be equal byte for byte here, while the match with
    // files below ignores case.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        for (INT_PTR j = list.GetSize() - 1; j > i; --j)
            if (list[j]->fileName == list[i]->fileName) {
                list.DeleteAt(j);
                changed = true;
            }
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        INT_PTR c = list.GetSize();
        // First half of the progress: four records with none removed give 12, 25, 37 and 50. c is
        // read anew each round because removals shorten the list.
        if (progress) progress((int)((c - i) * 50 / c));
        CString path = WithFolderSeparator(folder) + list[i]->fileName;
        auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& e) { return e.path.CompareNoCase(path) == 0; });
        if (it != entries.end()) {
            it->found = true;
        } else {
            list.DeleteAt(i);
            changed = true;
        }
    }
    for (size_t j = 0; j < entries.size(); ++j) {
        if (progress) progress((int)(j * 50 / entries.size() + 50));
        // Relies on the marks set by the loop above; an unmarked entry is a file that no record
        // names.
        if (entries[j].found) continue;
        auto* b = new CBunsho;
        FileDate(entries[j].path, b->madeOn);
        b->fileName = entries[j].path.Mid(WithFolderSeparator(folder).GetLength());
        b->title = "不明";
        list.Add(b);
        changed = true;
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CBunsho* b = list[i];
        if (b->madeOn.year > 1980) continue;
        if (FileDate(WithFolderSeparator(folder) + b->fileName, b->madeOn)) changed = true;
    }
    if (progress) progress(100);
    if (changed) cust.SetModified();
    return changed;
}

bool AddDocumentFile(CCust& cust, const CString& folder, const CString& source) {
    CString target = WithFolderSeparator(folder) + GetFileNameWithExt(source);
    if (PathExists(target)) FindFreeFileName(target);
    std::error_code ec;
    std::filesystem::create_directories(ToNativePath(folder), ec);
    // Without options copy_file refuses an existing target. A failure to create the folder also
    // surfaces here, as ec is not looked at before.
    if (!std::filesystem::copy_file(ToNativePath(source), ToNativePath(target), ec)) {
        AfxMessageBox(CString("ファイルをコピーできませんでした。\n") + target);
        return false;
    }
    auto* b = new CBunsho;
    FileDate(target, b->madeOn);
    // Taken from target, not source, because FindFreeFileName may have changed the name.
    b->fileName = GetFileNameWithExt(target);
    b->title = "不明";
    cust.documentsMade.Add(b);
    cust.SetModified();
    return true;
}

bool DocFolderNameTaken(const CString& docFolder, const CString& name) {
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still counts as taken.
    return lstat(ToNativePath(WithFolderSeparator(docFolder) + name).c_str(), &st) == 0;
}

// Both names must be single components, which keeps the rename inside docFolder. The target is
// tested beforehand because rename on POSIX replaces an existing empty folder without an error.
// errno is returned directly after the failing call, before another call can overwrite it.
int RenameDocFolder(const CString& docFolder, const CString& currentName, const CString& newName) {
    if (!IsSinglePathComponent(newName) || !IsSinglePathComponent(currentName)) return EINVAL;
    std::string from = ToNativePath(WithFolderSeparator(docFolder) + currentName);
    std::string to = ToNativePath(WithFolderSeparator(docFolder) + newName);
    struct stat st;
    if (stat(from.c_str(), &st) != 0) return errno;
    // Never moved over another folder or file of that name.
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
    return 0;
}
