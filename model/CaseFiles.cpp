#include "model/CaseFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/Cust.h"

namespace {

bool JournalExists(const char* path) {
    struct stat st;
    return lstat(JournalPathOf(ToNativePath(path)).c_str(), &st) == 0;
}

}  // namespace

CString CompanionPath(const char* path, const char* ext) {
    CString p(path);
    int dot = p.ReverseFind('.');
    CString stem = dot >= PathNameStart(p) ? p.Left(dot) : p;
    return stem + ext;
}

CString MakeBakPath(const char* path) { return CompanionPath(path, ".BAK"); }
CString MakeOrgPath(const char* path) { return CompanionPath(path, ".ORG"); }
CString MakeTodPath(const char* path) { return CompanionPath(path, ".TOD"); }

bool RepairBeforeMove(const char* path) {
    if (!JournalExists(path)) return true;
    CCust c;
    c.filePath = path;
    c.ReloadIfNewer(true);
    if (!JournalExists(path)) return true;
    errno = EBUSY;
    return false;
}

void RemoveJournalWith(const char* path) { RemoveJournal(ToNativePath(path)); }

bool CreateNewCaseFile(CCust& c, const char* dataFolder) {
    CString data(dataFolder);
    if (!data.IsEmpty() && PathNameStart(data) != data.GetLength()) data += '\\';
    for (int attempt = 0; attempt < 1000; ++attempt) {
        c.filePath.Format("%s%x.cus", (const char*)data, (unsigned)c.ID);
        int fd = ::open(ToNativePath(c.filePath).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
        if (errno != EEXIST) return false;
        c.ID = (int)((DWORD)c.ID + 1);
    }
    return false;
}
