/*
 * Brings the debtor list up to the whole data folder and walks the cases, reading in full only
 * those whose bytes may matter. EveryDebtor fills the list through the hooks of DebtorAccess(),
 * and ListedDebtors turns it into pairs of index and record. EachWholeCase takes such pairs, lets
 * CCaseFileBytes and the caller's mayHold rule out header-only cases, and has CCust::ReadWhole
 * read the others. A progress step runs through both walks, and a false from it ends them with
 * false.
 */
#include "model/EveryDebtor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <endian.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"
#include "model/Cust.h"

// Falls back to a step that returns true, so the result can be called without a test; calling an
// empty std::function would throw.
CDebtorStep DebtorProgress(const char* text, bool canStop) {
    if (DebtorAccess().progress) return DebtorAccess().progress(text, canStop);
    return [](int, int) { return true; };
}

namespace {
// Whether a folder between the data folder and the file of path is one leaveOut names.
bool InFolderLeftOut(const CString& path, const CString& data, const CFolderFilter& leaveOut) {
    int from = 0;
    // The separator test keeps "/data2/x" from passing as a path below "/data". With data "/d" and
    // path "/d/A/B/x", from becomes 3 and the names tested are "A" and "B". For a path not below
    // data, from stays 0 and the folder names are tested from the path's start.
    if (!data.IsEmpty() && path.GetLength() > data.GetLength() && IsSamePath(path.Left(data.GetLength()), data) &&
        (path[data.GetLength()] == '/' || path[data.GetLength()] == '\\'))
        from = data.GetLength() + 1;
    const int nameStart = PathNameStart(path);
    int start = from;
    for (int i = from; i < nameStart;) {
        const BYTE ch = (BYTE)path[i];
        if (ch == '/' || ch == '\\') {
            // i > start passes over the empty name between two separators in a row. The file name
            // itself is not tested, as the loop ends at nameStart.
            if (i > start && leaveOut(path.Mid(start, i - start))) return true;
            start = ++i;
            continue;
        }
        // Steps by whole characters: the second byte of a Shift_JIS character can be 0x5C, which
        // would otherwise be taken for a backslash and split a folder name.
        i += SjisCharLength(path.GetString() + i);
    }
    return false;
}
}  // namespace

bool EveryDebtor(std::vector<CListedDebtor>& debtors, const CDebtorStep& step, const CFolderFilter& leaveOut) {
    debtors.clear();
    CDebtorAccess& access = DebtorAccess();
    if (access.readEveryFolder) {
        // Made only when the caller gave no step, and held in a local so that it lives until the
        // reading is over.
        const CDebtorStep shown = step ? CDebtorStep() : DebtorProgress("債務者のデータを読み込んでいます...");
        if (!access.readEveryFolder(step ? step : shown, leaveOut)) return false;
    }
    if (access.custList) ListedDebtors(*access.custList, AppFolders().dataFolder, leaveOut, debtors);
    return true;
}

void ListedDebtors(const CCustPtrArray& list, const CString& dataFolder, const CFolderFilter& leaveOut,
                   std::vector<CListedDebtor>& debtors) {
    debtors.clear();
    debtors.reserve((size_t)list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CCust* c = list.GetAt(i);
        // The index is the slot in the list, not the place in debtors: slots A, null, B give {0,
        // A} and {2, B}.
        if (c && !(leaveOut && InFolderLeftOut(c->filePath, dataFolder, leaveOut))) debtors.push_back({(int)i, c});
    }
}

std::vector<CListedDebtor> ListedDebtors(const CCustPtrArray& list) {
    std::vector<CListedDebtor> debtors;
    ListedDebtors(list, CString(), {}, debtors);
    return debtors;
}

namespace {
// The journal of a case file named as Locate gives it (relative to dir where dir is a folder).
std::string CaseFileJournalName(int dir, const std::string& name) {
    // With AT_FDCWD the name is a whole path and so is the journal's; with an open folder both
    // must be bare names, since fstatat resolves them against dir.
    return dir == AT_FDCWD ? JournalPathOf(name) : NativeBaseOf(JournalPathOf(name));
}
}  // namespace

CCaseFileBytes::~CCaseFileBytes() {
    // A folder that could not be opened is kept as -1 and has nothing to close.
    for (auto& [folder, fd] : m_folders)
        if (fd >= 0) ::close(fd);
}

bool CCaseFileBytes::Status(const CString& path, struct stat& status) {
    int dir = AT_FDCWD;
    std::string name;
    Locate(path, dir, name);
    // A journal beside the file holds the case its last save meant, whatever the file's status says.
    struct stat journal;
    if (::fstatat(dir, CaseFileJournalName(dir, name).c_str(), &journal, AT_SYMLINK_NOFOLLOW) == 0) return false;
    return ::fstatat(dir, name.c_str(), &status, 0) == 0;
}

bool CCaseFileBytes::Read(const CString& path, std::vector<unsigned char>& bytes, struct stat* status) {
    bytes.clear();
    int dir = AT_FDCWD;
    std::string name;
    Locate(path, dir, name);
    struct stat st;
    if (::fstatat(dir, CaseFileJournalName(dir, name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return false;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Asks the open descriptor, not the path, so the status belongs to the very file whose bytes
    // follow, even if another file takes its name meanwhile. A folder opens read-only too, hence
    // the test for a regular file.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (status) *status = st;
    bytes.resize((size_t)std::max<off_t>(st.st_size, 0));
    size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += (size_t)n;
    bytes.resize(got);
    ::close(fd);
    return true;
}

// The folder (opened once) and the name of a case path; a name that needs converting goes whole.
void CCaseFileBytes::Locate(const CString& path, int& dir, std::string& name) {
    const int start = PathNameStart(path);
    const CString file = path.Mid(start);
    for (int i = 0; i < file.GetLength(); ++i) {
        // A name of plain ASCII bytes reads the same in either encoding and can be used as it
        // stands; from 0x80 up it needs ToNativePath.
        if ((BYTE)file[i] >= 0x80) {
            dir = AT_FDCWD;
            name = ToNativePath(path);
            return;
        }
    }
    const std::string folder = path.Left(start).GetString();
    auto it = m_folders.find(folder);
    if (it == m_folders.end())
        it = m_folders.emplace(folder, ::open(ToNativePath(folder.c_str()).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
                 .first;
    // The failed open stays in the map, so later files of that folder do not try it again and go
    // by their whole path.
    if (it->second < 0) {
        dir = AT_FDCWD;
        name = ToNativePath(path);
        return;
    }
    dir = it->second;
    name = file.GetString();
}

namespace {
// A claim's version is 1 to this; a creditor record's is 1.
constexpr unsigned char kMaxClaimVersion = 10;

}  // namespace

bool CaseBytesMayNameId(const std::vector<unsigned char>& bytes, int id) {
    std::set<int> found;
    CaseBytesIdsBetween(bytes, id, id, found);
    return !found.empty();
}

void CaseBytesIdsBetween(const std::vector<unsigned char>& bytes, int lo, int hi, std::set<int>& found) {
    // Without this an inverted range would wrap span to a huge number and nearly every word would
    // match.
    if (hi < lo) return;
    const unsigned char* p = bytes.data();
    const uint32_t span = (uint32_t)hi - (uint32_t)lo;
    // Every position, the id first: few words fall in the range, so the loop seldom branches.
    for (size_t i = 0; i + 5 <= bytes.size(); ++i) {
        uint32_t v;
        // The id may start at any byte, so it is copied out instead of being read through a
        // pointer that may be misaligned.
        std::memcpy(&v, p + i + 1, 4);
        v = le32toh(v);
        // Unsigned differences make each range one comparison. With lo 100 and hi 110, span is 10:
        // 105 gives 5 and passes, 99 wraps to 4294967295 and fails. Likewise version byte 0 wraps
        // and fails, 10 gives 9 and passes, 11 fails.
        if (v - (uint32_t)lo <= span && (unsigned)(p[i] - 1) < kMaxClaimVersion) found.insert((int)v);
    }
}

bool EachWholeCase(const std::vector<CListedDebtor>& debtors, const CWholeCaseLook& look,
                   const std::function<bool(const std::vector<unsigned char>& bytes)>& mayHold, const CDebtorStep& step) {
    const CDebtorStep shown = step ? CDebtorStep() : DebtorProgress("債務者のデータを読み込んでいます...");
    const CDebtorStep& progress = step ? step : shown;
    // A case that cannot be read is left out and named once, with the others, when the walk ends (or
    // by the command around it).
    CCaseReadErrors unread;
    CCaseFileBytes files;
    std::vector<unsigned char> bytes;
    const int total = (int)debtors.size();
    for (int n = 0; n < total; ++n) {
        if (!progress(n, total)) return false;
        const CListedDebtor& d = debtors[(size_t)n];
        if (!d.cust->IsHeaderOnly()) {
            if (!look(d, *d.cust)) return false;
            continue;
        }
        // Only a clear no from the bytes skips the case; when Read returns false the full read
        // decides.
        if (mayHold && files.Read(d.cust->filePath, bytes) && !mayHold(bytes)) continue;
        // The record lives for this one turn of the loop, so look must not keep a pointer or
        // reference to it.
        std::unique_ptr<CCust> whole = CCust::ReadWhole(d.cust->filePath);
        if (!whole) {
            CCaseReadErrors::Take(d.cust->filePath, "", true);
            continue;
        }
        if (!look(d, *whole)) return false;
    }
    // The closing call counts too: a false here makes the result false although the walk reached
    // its end. For an empty list it is the only call, with 0 and 0.
    return progress(total, total);
}
