// Button captions that the user renamed, kept in BUTTON.LST in the settings folder and applied by
// every page with document buttons.
#pragma once

#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "model/ListMerge.h"

class CArchive;

class CButtonName : public CObject {
public:
    CButtonName() = default;
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    short dialogId = 0;
    short controlId = 0;
    CString formerCaption;
    CString caption;
};

class CButtonNameList {
public:
    static constexpr int kMaxRecords = 100000;

    explicit CButtonNameList(const CString& settingsFolder) : m_folder(settingsFolder) {}
    ~CButtonNameList() { Clear(); }
    CButtonNameList(const CButtonNameList&) = delete;
    CButtonNameList& operator=(const CButtonNameList&) = delete;

    CString GetPath() const;
    // The settings folder in use is another (the options, a new start): a rename still pending goes
    // to the folder it was made in, then the list is read afresh from the new one at its next use.
    void MoveToFolder(const CString& folder);
    BOOL Load();
    BOOL Save();
    // The list is let go (the exit): what another PC's save dropped of this PC's values is told.
    void Release();
    // The run ends: the records go with a rename whose write was given up; the next use reads the file.
    void Forget();
    // Saves a pending rename, then reloads when another PC wrote a newer file.
    void Refresh();
    void Clear();
    // The record of a button, or null.
    CButtonName* Find(int dialogId, int controlId) const;
    // Sets a button's caption (a new record takes the first title as its former caption) and marks
    // the list changed.
    void Rename(int dialogId, int controlId, const char* titles, const char* caption);

    std::vector<CButtonName*> m_records;
    LONGLONG m_fileTime = 0;
    // The list's own pending change: renames never wait for, nor end, the user creditor list's.
    bool m_dirty = false;

private:
    // Keeps the file's bytes as just read or written: what a save meets another PC's changes against.
    void KeepAsRead(std::vector<BYTE> bytes);
    // No file: every record a save writes is this PC's.
    void KeepNothingRead();

    CString m_folder;
    CListBase m_base;
};
