/*
 * Keeps a debtor file together with its companion files and with the journal of an unfinished
 * save. The repair functions try to put such a journal back before a move, archive or restore:
 * debtor files by a read through CCust, the others under the lock of their saves. A restore
 * repairs first and keeps the state second, so that the .ORG copy is of a whole file. A failed
 * repair comes back as false with errno set, to be read before another call changes it.
 */
#include "model/CaseFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string>

#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/Cust.h"
#include "model/JournalledFile.h"

namespace {

bool JournalExists(const char* path) { return HasJournal(ToNativePath(path)); }

// The middle of a kept earlier state's name: ".yyyymmdd-hhmmss" and, when that time was taken, "-n".
bool IsKeptStateStamp(const std::string& s) {
    // The shortest stamp, such as ".20240131-093005", has 16 characters: the period at 0, the
    // hyphen at 9, digits elsewhere.
    if (s.size() < 16 || s[0] != '.' || s[9] != '-') return false;
    for (size_t i = 1; i < 16; ++i)
        if (i != 9 && !std::isdigit((unsigned char)s[i])) return false;
    if (s.size() == 16) return true;
    if (s[16] != '-' || s.size() == 17) return false;
    for (size_t i = 17; i < s.size(); ++i)
        if (!std::isdigit((unsigned char)s[i])) return false;
    return true;
}

}  // namespace

CString CompanionPath(const char* path, const char* ext) {
    CString p(path);
    int dot = p.ReverseFind('.');
    // A period before the name's start belongs to a folder: "/data.old/1A" keeps its whole path as
    // the stem.
    CString stem = dot >= PathNameStart(p) ? p.Left(dot) : p;
    return stem + ext;
}

CString MakeBakPath(const char* path) { return CompanionPath(path, ".BAK"); }
CString MakeOrgPath(const char* path) { return CompanionPath(path, ".ORG"); }
CString MakeTodPath(const char* path) { return CompanionPath(path, ".TOD"); }

std::vector<CString> CompanionSuffixes(const char* path) {
    std::vector<CString> out;
    for (const char* ext : {".BAK", ".ORG", ".TOD"})
        if (PathExists(CompanionPath(path, ext))) out.push_back(ext);
    const std::string stem = ToNativePath(CompanionPath(path, ""));
    const std::string folder = NativeDirOf(stem), title = NativeBaseOf(stem);
    std::vector<std::string> kept;
    if (DIR* d = opendir(folder.c_str())) {
        while (struct dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The name must be longer than the title plus ".ORG", which leaves out the plain
            // companion handled above. For the title "1A", "1A.20240131-093005.ORG" leaves the
            // middle ".20240131-093005", while another case's "1AB.ORG" leaves "B", which the
            // stamp check refuses.
            if (name.size() <= title.size() + 4 || name.compare(0, title.size(), title) != 0 ||
                name.compare(name.size() - 4, 4, ".ORG") != 0)
                continue;
            std::string middle = name.substr(title.size(), name.size() - title.size() - 4);
            if (IsKeptStateStamp(middle)) kept.push_back(middle + ".ORG");
        }
        closedir(d);
    }
    std::sort(kept.begin(), kept.end());
    for (const std::string& k : kept) out.push_back(CString(k.c_str()));
    return out;
}

bool KeepStateBeforeRestore(const char* path) {
    const CString org = MakeOrgPath(path);
    CFileStatus st;
    if (CFile::GetStatus(org, st)) {
        const CString stem = CompanionPath(path, "") + "." + st.m_mtime.Format("%Y%m%d-%H%M%S");
        int err = EEXIST;
        // Starting from EEXIST lets the loop run, and only a taken name keeps it going: first the
        // bare time, then "-2" up to "-999". Any other error ends it at once.
        for (int n = 1; n < 1000 && err == EEXIST; ++n) {
            CString aside = stem;
            if (n > 1) aside.AppendFormat("-%d", n);
            err = RenameNoReplaceNative(ToNativePath(org), ToNativePath(aside + ".ORG"));
        }
        if (err != 0) {
            errno = err;
            return false;
        }
        FlushFolderOf(ToNativePath(org));
    }
    // TRUE refuses an existing target, so a .ORG that appeared since the check is not overwritten.
    return CopyFile(path, org, TRUE) != FALSE;
}

namespace {

// A journal beside the file is put back (through held when given) or kept aside by a read, which
// tells the user; true when none is left.
bool RepairJournalOf(const char* path, CFile* held) {
    if (!JournalExists(path)) return true;
    CCust c;
    c.filePath = path;
    c.ReloadThrough(held);
    if (!JournalExists(path)) return true;
    errno = EBUSY;
    return false;
}

// The journal of a file saved under the lock kToDoLockMode (a .TOD, share.sch) is put back through
// that lock; true when none is left.
bool RepairLockedJournalOf(const CString& path) {
    if (!JournalExists(path)) return true;
    CFile locked;
    // Stays true when the open fails or the repair throws, so both count as a journal left behind.
    bool left = true;
    if (locked.Open(path, kToDoLockMode)) {
        try {
            left = !PutBackPendingJournal(locked, RewriteBinding());
        } catch (const CException&) {
        }
        locked.Abort();
    }
    if (!left) return true;
    errno = EBUSY;
    return false;
}

}  // namespace

bool RepairBeforeMove(const char* path) {
    return RepairJournalOf(path, nullptr) && RepairLockedJournalOf(MakeTodPath(path));
}

bool RepairBeforeArchive(const char* path) {
    CString p(path);
    const CString name = p.Mid(PathNameStart(p));
    const int dot = name.ReverseFind('.');
    // Compared without case because debtor files occur both as "1A.CUS" and as "1a.cus".
    if (dot >= 0 && name.Mid(dot).CompareNoCase(".CUS") == 0) return RepairJournalOf(path, nullptr);
    return RepairLockedJournalOf(p);
}

bool RepairBeforeRestore(const char* path, CFile& held) { return RepairJournalOf(path, &held); }

void RemoveJournalWith(const char* path) { RemoveJournal(ToNativePath(path)); }

bool CreateNewCaseFile(CCust& c, const char* dataFolder) {
    const CString data = FileInFolder(dataFolder, "");
    for (int attempt = 0; attempt < 1000; ++attempt) {
        c.filePath.Format("%s%x.cus", (const char*)data, (unsigned)c.ID);
        int fd = ::open(ToNativePath(c.filePath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        // Only a taken name is worth another id; a missing folder, say, would fail the same way
        // for each.
        if (errno != EEXIST) return false;
        // Going through DWORD lets 0x7FFFFFFF step to 0x80000000 without signed overflow.
        c.ID = (int)((DWORD)c.ID + 1);
    }
    return false;
}
