#include "masters/ListFile.h"

#include <cerrno>
#include <cstdlib>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"

namespace masters {

void ShowStatus(const char* text) { StatusText().SetStatusText(text); }

OpenResult OpenForRead(CFile& file, const char* path, UINT extraFlags) {
    CFileException e;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone | extraFlags, &e)) return OpenResult::ok;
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

CString JoinFolder(const CString& folder, const char* name) {
    CString s = folder;
    if (s.IsEmpty() || (s.Right(1) != "\\" && s.Right(1) != "/") || !s.IsCharBoundary(s.GetLength() - 1)) s += "\\";
    return s + name;
}

namespace {

void ShowError(int err, const char* path) {
    CFileException e(CFileException::OsErrorToCause(err), err, path);
    AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
}

}  // namespace

SaveResult ReplaceFile(const char* path, const std::vector<BYTE>& bytes, int report) {
    return ReplaceFile(path, [&](std::vector<BYTE>& out) { out = bytes; return true; }, report);
}

SaveResult ReplaceFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce,
                       int report) {
    // Hold the existing file against other writers while the new one is put in place.
    CFile hold;
    CFileException e;
    if (!hold.Open(path, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate, &e)) {
        if (e.m_cause == CFileException::sharingViolation || e.m_cause == CFileException::lockViolation) {
            if (report & kReportBusy) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
            return SaveResult::busy;
        }
        if (e.m_cause != CFileException::fileNotFound) {
            if (report & kReportErrors) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
            return SaveResult::failed;
        }
    }
    std::vector<BYTE> bytes;
    if (!produce(bytes)) return SaveResult::failed;
    int err = ReplaceNativeFile(ToNativePath(path), [&](int fd) {
        return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO);
    });
    if (err) {
        if (report & kReportErrors) ShowError(err, path);
        return SaveResult::failed;
    }
    return SaveResult::ok;
}

void ReportDamaged(const char* path, const CException& e) {
    CString text = e.GetErrorMessage();
    if (auto* ae = dynamic_cast<const CArchiveException*>(&e); ae && ae->m_strFileName.IsEmpty())
        text = CArchiveException(ae->m_cause, path).GetErrorMessage();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

}  // namespace masters
