/*
 * Holds the renamed captions in memory and carries them to and from a file shared between PCs.
 * Load fills the records and notes the file's time and bytes. Rename only changes a record and
 * sets the dirty flag; Save then merges the records with what the file holds by now. Refresh joins
 * the two: it writes a pending change first and then reads a newer file.
 */
#include "documents/engine/ButtonName.h"

#include "core/Archive.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Paths.h"

void CButtonName::Serialize(CArchive& ar) {
    if (ar.IsStoring()) ar << version << dialogId << controlId << formerCaption << caption;
    else ar >> version >> dialogId >> controlId >> formerCaption >> caption;
}

namespace {

// A renamed button is known by its dialog and control.
const CListIdentity<CButtonName> kButtonIdentity = {
    [](const CButtonName& b) {
        // The tab keeps the numbers apart: dialog 1 with control 23 and dialog 12 with control 3
        // would otherwise give the same key.
        CString k;
        k.Format("%d\t%d", b.dialogId, b.controlId);
        return k;
    },
    [](const CButtonName& b) { return "ボタン「" + b.formerCaption + "」"; },
    {{"表示名", [](const CButtonName& b) { return b.caption; },
      [](CButtonName& b, const CString& v) { b.caption = v; }}},
    false,
    StoredBytes<CButtonName>,
    CopyStored<CButtonName>,
    "ボタンの表示名",
};

LONGLONG ButtonFileTime(const CString& path) {
    CFileStatus st;
    return CFile::GetStatus(path, st) ? (LONGLONG)st.m_mtime.GetTime() : 0;
}
}  // namespace

CString CButtonNameList::GetPath() const {
    return FileInFolder(m_folder, "BUTTON.LST");
}

void CButtonNameList::MoveToFolder(const CString& folder) {
    if (folder == m_folder) return;
    if (m_dirty) Save();
    // Save and Release both work on the path built from m_folder, so they must run before the
    // folder changes.
    Release();
    Clear();
    m_folder = folder;
    m_fileTime = 0;
    m_dirty = false;
    KeepNothingRead();
}

void CButtonNameList::Forget() {
    Release();
    Clear();
    m_fileTime = 0;
    m_dirty = false;
    KeepNothingRead();
}

void CButtonNameList::Clear() {
    for (CButtonName* b : m_records) delete b;
    m_records.clear();
}

BOOL CButtonNameList::Load() {
    CString path = GetPath();
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &fe)) {
        if (fe.m_cause != CFileException::fileNotFound) AfxMessageBox(fe.GetErrorMessage());
        else KeepNothingRead();
        return FALSE;
    }
    // Records are read into a local list, so a failure halfway deletes only these and leaves
    // m_records untouched.
    std::vector<CButtonName*> read;
    std::vector<BYTE> bytes;
    try {
        bytes.resize((size_t)file.GetLength());
        bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size()));
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load, 4096);
        int count = ar.ReadCount(kMaxRecords, 7);
        for (int i = 0; i < count; ++i) {
            CButtonName* b = new CButtonName;
            read.push_back(b);
            b->Serialize(ar);
        }
        ar.Close();
    } catch (const CException& e) {
        for (CButtonName* b : read) delete b;
        file.Abort();
        AfxMessageBox(e.GetErrorMessage());
        return FALSE;  // the list stays as it was
    }
    file.Close();
    Clear();
    m_records = read;
    m_fileTime = ButtonFileTime(path);
    KeepAsRead(std::move(bytes));
    m_base.notes.Tell(path);
    return TRUE;
}

BOOL CButtonNameList::Save() {
    CString path = GetPath();
    // Under the file's lock, what another PC saved since this PC's read joins this PC's renames, and
    // the result replaces the file as one step: a reader never meets half a list.
    if (!SaveMergedList(path.GetString(), m_records, m_base, kButtonIdentity, kMaxRecords)) return FALSE;
    // The noted time runs 3 ahead of the file's: after a save at 1000 it is 1003, and Refresh
    // reloads from 1004 on.
    m_fileTime = ButtonFileTime(path) + 3;
    m_dirty = false;
    return TRUE;
}

void CButtonNameList::KeepAsRead(std::vector<BYTE> bytes) {
    KeepListBase(m_base, std::move(bytes), m_records, kButtonIdentity);
}

void CButtonNameList::KeepNothingRead() {
    m_base.read.clear();
    m_base.entries.clear();
}

void CButtonNameList::Release() {
    m_base.notes.Release(GetPath());
}

void CButtonNameList::Refresh() {
    // The save comes first because Load replaces every record in memory, including pending
    // renames.
    if (m_dirty) Save();
    LONGLONG t = ButtonFileTime(GetPath());
    if (t != 0 && t > m_fileTime) Load();
}

CButtonName* CButtonNameList::Find(int dialogId, int controlId) const {
    // The ids are narrowed to short just as Rename stores them. The pointer returned is good only
    // until the next Clear or successful Load.
    for (CButtonName* b : m_records)
        if (b->dialogId == (short)dialogId && b->controlId == (short)controlId) return b;
    return nullptr;
}

void CButtonNameList::Rename(int dialogId, int controlId, const char* titles, const char* caption) {
    CButtonName* b = Find(dialogId, controlId);
    if (!b) {
        b = new CButtonName;
        b->dialogId = (short)dialogId;
        b->controlId = (short)controlId;
        // Only a new record takes the former caption, so a second rename keeps the first one.
        // Titles "A|B" give "A"; without a bar the whole text is taken.
        CString t(titles);
        int bar = t.Find('|');
        b->formerCaption = bar >= 0 ? t.Left(bar) : t;
        m_records.push_back(b);
    }
    b->caption = caption;
    m_dirty = true;
}
