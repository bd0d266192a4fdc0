/*
 * Deals with the journal that an interrupted save leaves for a file. PutBackPendingJournal
 * completes the save on a file its caller already holds locked. ReadPuttingBackJournal starts from
 * a path: it reads under a content mark, changes to the save's lock to put a journal back, and
 * hands out the journal's content when that lock cannot be had. Both set a foreign or damaged
 * journal aside and tell the user.
 */
#include "model/JournalledFile.h"

#include "core/MessageBox.h"
#include "core/Paths.h"

// An empty keptAs means the journal could not be set aside, so the message names no copy.
void ReportJournalKept(const CString& path, const std::string& keptAs, bool foreign) {
    CString msg;
    if (keptAs.empty()) {
        msg.Format(foreign ? "ファイル%sに残っていた保存の途中の記録は別のファイルのものです。ファイルは変更していません。"
                           : "ファイル%sに残っていた保存の途中の記録は壊れています。",
                   (const char*)path);
    } else {
        msg.Format(foreign ? "ファイル%sに残っていた保存の途中の記録は別のファイルのものです。記録は%sとして残し、ファイルは変更していません。"
                           : "ファイル%sに残っていた保存の途中の記録は壊れています。記録は%sとして残しました。",
                   (const char*)path, (const char*)FromNativePath(keptAs));
    }
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
}

namespace {

// written is false when the content was only loaded from the journal and the file itself is still
// unfinished.
void ReportPutBack(const CString& path, bool written) {
    CString msg;
    msg.Format(written ? "ファイル%sは保存の途中で中断されていたため、保存しようとしていた内容に復元しました。"
                       : "ファイル%sは保存の途中で中断されています。保存しようとしていた内容を読み込みました。",
               (const char*)path);
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// True means the caller may go on with the file: there was no journal, it was put back, or it was
// set aside.
bool PutBackPendingJournal(CFile& locked, const RewriteBinding& binding) {
    const CString path = locked.GetFilePath();
    const std::string native = ToNativePath(path);
    if (!HasJournal(native)) return true;
    std::vector<BYTE> image;
    const JournalCheck check = ReplayJournal(locked, image, binding);
    if (check == JournalCheck::fits) ReportPutBack(path, true);
    if (check == JournalCheck::fits || check == JournalCheck::none) return true;
    // An unreadable journal stays where it is, without a message here.
    if (check == JournalCheck::unreadable) return false;
    // No save comes between: it would need the lock held here.
    const std::string kept = KeepJournalAside(native);
    ReportJournalKept(path, kept, check == JournalCheck::foreign);
    return !kept.empty();
}

// False covers both a refused put-back and a CException, whose text is shown here.
bool PutBackPendingJournalOrTell(CFile& locked) {
    try {
        return PutBackPendingJournal(locked, RewriteBinding());
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_OK);
        return false;
    }
}

// Returns false only when opening the file fails.
bool ReadPuttingBackJournal(const CString& path, UINT lockMode, const RewriteBinding& binding,
                            std::vector<BYTE>& bytes, FileIdentity* seen, CFileException* openError) {
    const std::string native = ToNativePath(path);
    // What the save meant, read from its journal that fits the file f (marked) as it is now.
    auto readTheSave = [&](CFile& f, std::vector<BYTE>& image) {
        bytes = std::move(image);
        // An identity that cannot be read is reset, so the caller keeps no stale one.
        if (seen && !IdentityOfOpenFile(f.GetNativeHandle(), *seen)) *seen = FileIdentity{};
        f.UnlockContent();
        ReportPutBack(path, false);
        return true;
    };
    // Attempts 0 to 3 try to put a fitting journal back; from attempt 4 on its content is used
    // directly.
    for (int attempt = 0;; ++attempt) {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, openError)) return false;
        // Waits for a save under way; a journal seen while the mark is held is one no save will finish.
        const bool marked = file.LockContent(false) == CFile::Mark::held;
        // Without the mark the journal is not consulted, and the file is read as it stands.
        std::vector<BYTE> image;
        const JournalCheck check =
            marked && HasJournal(native) ? CheckJournal(file.GetNativeHandle(), native, binding, image) : JournalCheck::none;
        if (check == JournalCheck::foreign || check == JournalCheck::damaged) {
            // Reading then goes on below with the file's own content.
            ReportJournalKept(path, KeepJournalAside(native), check == JournalCheck::foreign);
        } else if (check == JournalCheck::fits) {
            // Put back by others again and again meanwhile: no more waiting.
            if (attempt >= 4) return readTheSave(file, image);
            // The put-back writes: it takes the lock a save takes.
            file.UnlockContent();
            // Closed first, since this handle could itself stand in the way of lockMode.
            file.Close();
            CFile locked;
            if (locked.Open(path, lockMode, nullptr)) {
                // The result is not needed: the next pass opens the file and checks for a journal
                // afresh.
                PutBackPendingJournal(locked, binding);
                locked.Close();
                continue;
            }
            // Held elsewhere: the file is left to the holder.
            if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, openError)) return false;
            if (file.LockContent(false) != CFile::Mark::held) continue;
            // Checked again because others may have changed the file or its journal while no mark
            // was held.
            if (CheckJournal(file.GetNativeHandle(), native, binding, image) == JournalCheck::fits)
                return readTheSave(file, image);
            file.UnlockContent();
            continue;
        }
        const ULONGLONG length = file.GetLength();
        bytes.resize((size_t)length);
        if (length) file.SeekToBegin();
        const UINT got = length ? file.Read(bytes.data(), (UINT)length) : 0;
        // Cut to what was really read, in case that is less than the length asked for.
        bytes.resize(got);
        if (seen && !IdentityOfOpenFile(file.GetNativeHandle(), *seen)) *seen = FileIdentity{};
        if (marked) file.UnlockContent();
        file.Close();
        return true;
    }
}
