/*
 * Opens, stamps and replaces the list files, and words what the clerk is told of them. A stamp
 * holds the time and bytes of a file as last read or written here, and comparing it with the disk
 * shows another PC's save. Both ReplaceFile forms end in ReplaceListFile, and an unreadable update
 * goes through them too, so that the ids the old file gave are read before its bytes go.
 */
#include "masters/ListFile.h"

#include <cerrno>
#include <cstdlib>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "masters/MakerLists.h"
#include "model/AppServices.h"

namespace masters {

void ShowStatus(const char* text) { StatusText().SetStatusText(text); }

OpenResult OpenForRead(CFile& file, const char* path, UINT extraFlags) {
    CFileException e;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone | extraFlags, &e)) return OpenResult::ok;
    // A folder that is not there counts as a missing file, so neither case shows a message.
    if (e.m_cause == CFileException::fileNotFound || e.m_cause == CFileException::badPath)
        return OpenResult::missing;
    AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
    return OpenResult::failed;
}

__time64_t FileTime(const char* path) {
    CFileStatus st;
    if (!CFile::GetStatus(path, st)) return 0;
    return st.m_mtime.GetTime();
}

bool ReadWholeFile(const char* path, std::vector<BYTE>& bytes, ULONGLONG maxBytes) {
    return ReadListFileBytes(path, bytes, maxBytes);
}

void CFileStamp::Keep(const char* path, std::vector<BYTE> bytes) { Keep(FileTime(path), std::move(bytes)); }

void CFileStamp::Keep(__time64_t time, std::vector<BYTE> bytes) {
    m_time = time;
    m_bytes = std::move(bytes);
    // New bytes start a new wait: another save may still follow within the same second.
    m_settled = false;
}

void CFileStamp::Forget() {
    m_time = 0;
    m_bytes.clear();
    m_settled = false;
}

bool CFileStamp::Changed(const char* path) {
    CFileStatus st;
    if (!CFile::GetStatus(path, st)) return false;
    const __time64_t t = st.m_mtime.GetTime();
    if (t != m_time || (ULONGLONG)st.m_size != (ULONGLONG)m_bytes.size()) return true;
    // With a file time of 100 and a slack of 3, the bytes are compared on each call up to 103; a
    // match found from 104 on settles it, and later calls stop at time and size.
    if (m_settled) return false;
    // Another PC's save within the same second leaves the time as it was: the bytes tell.
    std::vector<BYTE> now;
    // A file that cannot be read now answers unchanged but stays unsettled, so the next call tries
    // again.
    if (!ReadWholeFile(path, now)) return false;
    if (now != m_bytes) return true;
    // Once the file's second has passed, a later save gives it a later time.
    if (SystemClock::Now() > t + kSaveSlack) m_settled = true;
    return false;
}

CString JoinFolder(const CString& folder, const char* name) {
    CString s = folder;
    // The last byte of a double-byte character can equal a backslash; only one that is a character
    // of its own ends the folder.
    if (s.IsEmpty() || (s.Right(1) != "\\" && s.Right(1) != "/") || !s.IsCharBoundary(s.GetLength() - 1)) s += "\\";
    return s + name;
}

SaveResult ReplaceFile(const char* path, const std::vector<BYTE>& bytes, int report) {
    return ReplaceFile(path, [&](std::vector<BYTE>& out) { out = bytes; return true; }, report);
}

SaveResult ReplaceFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce,
                       int report) {
    return ReplaceListFile(path, produce, report);
}

bool InstallUnreadableUpdate(const char* path, const std::vector<BYTE>& bytes, const std::function<int()>& givenThere,
                             const std::function<void(int)>& noteGiven) {
    int given = 0;
    const bool installed = ReplaceFile(path, [&](std::vector<BYTE>& out) {
                               // Read inside the replacement step, while the old list is still at
                               // path.
                               given = givenThere();
                               out = bytes;
                               return true;
                           }) == SaveResult::ok;
    if (installed) noteGiven(given);
    return installed;
}

void ReportClashes(const std::vector<CListClash>& clashes) {
    std::vector<CRecordClash> told;
    for (const CListClash& c : clashes) told.push_back({c.record, c.field, c.kept, c.dropped, c.kind, c.key});
    TellRecordClashes(told);
}

void ReportDamaged(const char* path, const CException& e) {
    CString text = e.GetErrorMessage();
    // An archive error raised without a file name is rebuilt with the path, so that the message
    // names the file.
    if (auto* ae = dynamic_cast<const CArchiveException*>(&e); ae && ae->m_strFileName.IsEmpty())
        text = CArchiveException(ae->m_cause, path).GetErrorMessage();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

}  // namespace masters
