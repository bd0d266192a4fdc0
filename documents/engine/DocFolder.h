// The debtor's document folder and the case's records of the documents in it: sorting the records,
// bringing them in line with the folder, adding a file, deleting documents and renaming the folder.
#pragma once

#include <functional>
#include <vector>

#include "core/String.h"

class CCust;
class CBunsho;

// The sort column (0 作成日, 1 書類の名称, 2 ファイル名, 3 備考) and each column's direction
// (0 ascending, 1 descending).
class CSortParameter {
public:
    int column = 0;
    int descending[4] = {0, 0, 0, 0};
};
// Compares two records by the column (dates by year, month, day; texts byte-wise), negated for a
// descending column.
int CompareDocumentRecords(const CBunsho& a, const CBunsho& b, const CSortParameter& sort);
// Reorders the case's records from the list rows (row 1 is the last record): the rows are sorted by
// the clicked column and become the records in that order; then the column's direction flips.
void SortDocumentRecords(CCust& cust, CSortParameter& sort, int column);

// Brings the records in line with the folder: duplicate file names go, records of missing files go,
// files without a record get one ("不明", the file's date), records without a date take the file's.
// progress gets 0 to 100. True when the case changed.
bool SyncDocumentRecords(CCust& cust, const CString& folder, const std::function<void(int)>& progress = {});

// Copies a file into the folder under its own name (a free name when one is taken, so that no
// document is lost) and appends its record. False after a message when it cannot be copied.
bool AddDocumentFile(CCust& cust, const CString& folder, const CString& source);

// Renames the debtor's folder inside the DOC folder; newName must be one plain name. Returns 0 or
// the system's error code (ENOENT, EEXIST, EINVAL...).
int RenameDocFolder(const CString& docFolder, const CString& currentName, const CString& newName);
// Whether a file or folder of that name is in the DOC folder already (a folder cannot be renamed to it).
bool DocFolderNameTaken(const CString& docFolder, const CString& name);
