#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "masters/CreditDatabase.h"
#include "masters/CreditMerge.h"
#include "masters/ListFile.h"
#include "model/AppServices.h"

using namespace masters;

// What this PC could not save yet: kept beside its private settings until USER.LST takes it.

namespace {

// After this PC's list: the codes this PC gave its own new creditors there. A build that reads the
// two lists alone never sees them; without them a start takes a code another PC's CREDIT.LST gave
// meanwhile for a correction of the maker's creditor, and keeps it.
constexpr char kHandedOutMark[8] = {'C', 'O', 'D', 'E', 'S', 'N', 'E', 'W'};

// The highest code each list file gave, as this PC knew it: a line a list, the code, a tab and the
// list's native path.

// The record as the file holds it, read whole whatever its size; nothing where there is none. A line
// that is not one is skipped. False where the file is there but could not be read to its end: what
// was read is then not all this PC knows, and the record is not written over from it.
bool ReadCodesGivenRecord(const std::string& file, std::map<std::string, int>& out) {
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    std::string text;
    bool whole = true;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            whole = false;
            break;
        }
        text.append(chunk, (size_t)got);
    }
    ::close(fd);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t tab = line.find('\t');
        int code = 0;
        if (tab == std::string::npos || tab + 1 >= line.size()) continue;
        const auto [p, ec] = std::from_chars(line.data(), line.data() + tab, code);
        if (ec != std::errc() || p != line.data() + tab || code <= 0) continue;
        int& known = out[line.substr(tab + 1)];
        known = std::max(known, code);
    }
    return whole;
}

// The name a list file is known by, however its folder was typed: its native path made absolute,
// without "." or "..", links followed where they exist, and no separator at its end.
std::string NativeCodesGivenKey(const std::string& native) {
    const std::filesystem::path given = native;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(given, ec);
    if (ec) path = given;
    std::filesystem::path found = std::filesystem::weakly_canonical(path, ec);
    std::string key = (ec ? path.lexically_normal() : found).string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

std::string CodesGivenKey(const CString& listPath) { return NativeCodesGivenKey(ToNativePath(listPath)); }

}  // namespace

int CCreditDatabase::KnownCodesGiven(const CString& listPath) {
    const std::string key = CodesGivenKey(listPath);
    int& known = m_codesKnown[key];
    const std::string file = codesGivenFile ? codesGivenFile() : std::string();
    if (file.empty()) return known;
    std::map<std::string, int> record;
    ReadCodesGivenRecord(file, record);
    // An earlier build keyed a list by its path as typed then: such a line counts where it names this file.
    for (const auto& [path, code] : record)
        if (code > known && (path == key || NativeCodesGivenKey(path) == key)) known = code;
    return known;
}

void CCreditDatabase::NoteCodesGiven(const CString& listPath, int given) {
    const std::string key = CodesGivenKey(listPath);
    int& known = m_codesKnown[key];
    known = std::max(known, given);
    const std::string file = codesGivenFile ? codesGivenFile() : std::string();
    if (file.empty() || known <= 0) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // Two copies of the program on this PC each raise their own list's code: one at a time.
    const int lock = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return;
    if (::flock(lock, LOCK_EX) == 0) {
        std::map<std::string, int> record;
        const bool whole = ReadCodesGivenRecord(file, record);
        int& kept = record[key];
        // A record not read to its end is left as it is: the other lists' lines stay.
        if (kept < known && whole) {
            kept = known;
            std::string text;
            for (const auto& [path, code] : record) text += std::to_string(code) + "\t" + path + "\n";
            // Not written: this run still knows it, and the next write tries again.
            ReplaceNativeFile(file, [&](int fd) { return WriteAllBytes(fd, text.data(), text.size()) ? 0 : errno; });
        } else {
            // What another copy of the program noted since counts here too; a record not read to its
            // end never lowers what this run knows.
            known = std::max(known, kept);
        }
    }
    ::close(lock);
}

std::string CCreditDatabase::KeepPath() const {
    const std::string folder = keepFolder ? keepFolder() : std::string();
    if (folder.empty()) return {};
    // One file for each DATA folder this PC works on.
    uint64_t h = 1469598103934665603ull;
    const CString user = UserPath();
    for (int i = 0; i < user.GetLength(); ++i) h = (h ^ (BYTE)user[i]) * 1099511628211ull;
    char name[64];
    snprintf(name, sizeof name, "USER.LST-%016llx.unsaved", (unsigned long long)h);
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

void CCreditDatabase::SaveKeptCreditors() {
    const std::string path = KeepPath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    // The first read of USER.LST takes it back and saves it; a list read already has done so.
    if (!m_users.IsEmpty() || m_userFile.Time() != 0) return;
    LoadUserCredits();
    BuildCompanyNameMaps();
}

bool CCreditDatabase::HoldKeepFolder() {
    const std::string folder = keepFolder ? keepFolder() : std::string();
    if (folder.empty()) return false;
    if (m_keepLock >= 0 && m_keepHeld == folder) return true;
    if (m_keepLock >= 0) ::close(m_keepLock);
    m_keepLock = -1;
    m_keepHeld.clear();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A lock of the folder itself: it goes with the copy that holds it, also when that copy dies.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_keepLock = fd;
    m_keepHeld = folder;
    return true;
}

std::vector<CString> CCreditDatabase::UnsavedCreditors() {
    std::vector<CString> out;
    const std::vector<RecordKey> keys = RecordKeys(m_users);
    for (size_t i = 0; i < keys.size(); ++i) {
        const CCredit& now = *m_users[(INT_PTR)i];
        auto base = m_userBase.find(keys[i]);
        if (base == m_userBase.end()) {
            out.push_back(CreditorName(now) + "（新規登録）");
            continue;
        }
        if (StoreRecord(const_cast<CCredit&>(now)) == base->second) continue;
        CCredit was;
        ReadRecord(base->second, was);
        if ((now.flags & 0x2) && !(was.flags & 0x2)) {
            out.push_back(CreditorName(now) + "（削除）");
            continue;
        }
        CString fields;
        for (const auto& [label, value] : ChangedFields(now, was)) fields += (fields.IsEmpty() ? "" : "・") + CString(label);
        out.push_back(CreditorName(now) + (fields.IsEmpty() ? CString("（修正）") : "（" + fields + "の修正）"));
    }
    // A message names twenty and counts the rest, so that it stays on the screen.
    if (out.size() > 20) {
        const int rest = (int)out.size() - 20;
        out.resize(20);
        out.push_back(CString::Printf("ほか%d件", rest));
    }
    return out;
}

CCreditDatabase::CFilePrint CCreditDatabase::PrintOf(const std::vector<BYTE>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (BYTE b : bytes) h = (h ^ b) * 1099511628211ull;
    return {(LONGLONG)bytes.size(), h};
}

void CCreditDatabase::KeepUnsaved() { KeepUnsaved(CSaveMark()); }

void CCreditDatabase::KeepUnsaved(const CSaveMark& saving) {
    const std::string path = KeepPath();
    if (path.empty()) {
        m_kept = false;
        return;
    }
    // Another copy of the program on this PC keeps its own list there.
    if (!HoldKeepFolder()) {
        m_kept = false;
        return;
    }
    // A kept file this run has not taken back (not looked for yet, or one that could not be read)
    // holds what only it holds: it is never written over or removed.
    std::error_code ec;
    if ((m_keepLookedFor != UserPath() || m_keepLeftAlone) && std::filesystem::exists(path, ec)) {
        m_kept = false;
        return;
    }
    // An import's list would be written over whatever other PCs saved since: it is not kept.
    if (m_replaceUserFile || !HasUnsavedUserChanges()) {
        if (m_kept || std::filesystem::exists(path, ec)) std::filesystem::remove(path, ec);
        m_kept = false;
        return;
    }
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar << (BYTE)2 << UserPath() << (LONGLONG)m_unsavedSince << (BYTE)0;
        ar << (BYTE)saving.set << saving.before.size << saving.before.sum << saving.after.size << saving.after.sum;
        // USER.LST as this PC last read it, then this PC's list.
        ar << (int)m_userBase.size();
        for (const auto& [key, bytes] : m_userBase) ar.Write(bytes.data(), (UINT)bytes.size());
        ar.Close();
    }
    std::vector<BYTE> bytes = mem.Detach();
    const std::vector<BYTE> ours = StoreList(m_users);
    bytes.insert(bytes.end(), ours.begin(), ours.end());
    {
        std::vector<int> handedOut;
        const std::set<int>& given = CodesHandedOut();
        for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
            if (given.count(m_users[i]->code)) handedOut.push_back(m_users[i]->code);
        CMemFile tail;
        CArchive ar(&tail, CArchive::store);
        ar.Write(kHandedOutMark, sizeof kHandedOutMark);
        ar << (int)handedOut.size();
        for (int code : handedOut) ar << code;
        ar.Close();
        const std::vector<BYTE> t = tail.Detach();
        bytes.insert(bytes.end(), t.begin(), t.end());
    }
    ReplaceOptions options;
    options.forceMode = 0600;
    std::filesystem::create_directories(NativeDirOf(path), ec);
    m_kept = ReplaceNativeFile(
                 path, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno; }, options) == 0;
    // What this run wrote is its own to replace or remove.
    if (m_kept) m_keepLookedFor = UserPath();
}

bool CCreditDatabase::RemoveKeptFile() {
    const std::string path = KeepPath();
    // A file this run never took back, or another copy's, is not this run's to remove.
    if (path.empty() || m_keepLookedFor != UserPath() || m_keepLeftAlone || !HoldKeepFolder()) return true;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !std::filesystem::exists(path, ec) && !ec;
}

namespace {

// Two lists of at most kMaxCredits records take far less.
constexpr off_t kMaxKeptBytes = 256 << 20;

// The kept file whole; false when it is not there, true with `unusable` when it cannot be read whole
// or is larger than a kept file can be.
bool ReadKeptFile(const std::string& path, std::vector<BYTE>& bytes, bool& unusable) {
    unusable = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        unusable = errno != ENOENT;
        return unusable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxKeptBytes) {
        ::close(fd);
        unusable = true;
        return true;
    }
    bytes.resize((size_t)st.st_size);
    size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += (size_t)n;
    ::close(fd);
    unusable = got != bytes.size();
    bytes.resize(got);
    return true;
}

}  // namespace

void CCreditDatabase::TakeBackKept(bool fileRead) {
    m_keepLookedFor = UserPath();
    m_keepLeftAlone = false;
    const std::string path = KeepPath();
    if (path.empty()) return;
    // Never taken into a list that could not be read whole, nor while another copy of the program on
    // this PC holds what it kept: it waits for a start that can.
    if (m_userDamaged || !HoldKeepFolder()) {
        m_keepLeftAlone = true;
        return;
    }
    std::vector<BYTE> bytes;
    bool unusable = false;
    if (!ReadKeptFile(path, bytes, unusable)) return;
    CRecList<CCredit> base, ours;
    CString keptFor;
    LONGLONG since = 0;
    BYTE replace = 0;
    BYTE version = 0;
    CSaveMark saving;
    std::set<int> handedOut;
    if (!unusable) {
        try {
            CMemFile mem(bytes.data(), bytes.size());
            CArchive ar(&mem, CArchive::load);
            ar >> version;
            if (version != 1 && version != 2) ar.ThrowGeneric();
            ar >> keptFor >> since >> replace;
            // A file of an earlier build notes no save: its list never went out with one of this build.
            if (version >= 2) {
                BYTE set;
                ar >> set >> saving.before.size >> saving.before.sum >> saving.after.size >> saving.after.sum;
                saving.set = set != 0;
            }
            LoadList(ar, base, kMaxCredits);
            LoadList(ar, ours, kMaxCredits);
            // Nothing after the lists: a file of an earlier build. Anything there but the whole
            // section is a file cut short (without the codes a creditor registered here would be
            // taken for a correction of the maker's creditor under its code).
            if (ar.BytesLeft() > 0) {
                char mark[sizeof kHandedOutMark];
                if (ar.Read(mark, sizeof mark) != sizeof mark || std::memcmp(mark, kHandedOutMark, sizeof mark) != 0)
                    ar.ThrowGeneric();
                const int n = ar.ReadCount(kMaxCredits, 4);
                for (int i = 0; i < n; ++i) {
                    int code;
                    ar >> code;
                    handedOut.insert(code);
                }
            }
        } catch (const CException&) {
            unusable = true;
        }
    }
    // Kept for another DATA folder, not whole, or not a list to merge: the clerk is told, and it stays.
    if (unusable || keptFor != UserPath() || replace) {
        base.DeleteAll();
        ours.DeleteAll();
        m_keepLeftAlone = true;
        CString s;
        s.Format("前回USER.LSTに保存できなかった債権者を%sから読み込めませんでした。このファイルはそのまま残します。",
                 FromNativePath(path).GetString());
        AfxMessageBox(s, MB_ICONEXCLAMATION);
        return;
    }
    // The records just read are the other PCs' list; this PC's list and what it was based on come back.
    CRecList<CCredit> theirs;
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) theirs.Add(m_users[i]);
    m_users.RemoveAll();
    for (INT_PTR i = 0; i < ours.GetSize(); ++i) m_users.Add(ours[i]);
    ours.RemoveAll();
    KeepUserBase(base);
    base.DeleteAll();
    m_unsavedSince = (__time64_t)since;
    CodesHandedOut().insert(handedOut.begin(), handedOut.end());
    m_kept = true;
    m_keptSave = saving;
    std::vector<CMovedCode> moved;
    std::vector<CFieldClash> clashes;
    // Where USER.LST was not there to read (the share out of reach), the list stays as it was kept,
    // base and all, for the save or the reload that meets the file.
    if (fileRead) {
        // A creditor registered here that USER.LST holds under its code as the same creditor went out
        // with a save the program stopped after: the file's record, which other PCs may have changed
        // since, stands. A list kept with no save under way never went out: the same creditor there
        // is another PC's addition, and the merge joins the two field by field.
        const bool mayHaveGoneOut = version == 1 || saving.set;
        const std::vector<RecordKey> ourKeys = RecordKeys(m_users), theirKeys = RecordKeys(theirs);
        std::map<RecordKey, const CCredit*> theirAt;
        for (size_t j = 0; j < theirKeys.size(); ++j) theirAt[theirKeys[j]] = theirs[(INT_PTR)j];
        for (size_t i = 0; i < ourKeys.size(); ++i) {
            auto there = theirAt.find(ourKeys[i]);
            if (mayHaveGoneOut && !m_userBase.count(ourKeys[i]) && there != theirAt.end() &&
                SameCreditor(*m_users[(INT_PTR)i], *there->second))
                m_userBase[ourKeys[i]] = StoreRecord(*m_users[(INT_PTR)i]);
        }
        MergeUserCredits(theirs, PrintOf(m_userFile.Bytes()), moved, clashes);
    }
    theirs.DeleteAll();
    const std::vector<CString> names = UnsavedCreditors();
    if (names.empty()) {
        // All of it is in USER.LST after all; a creditor that went to one registered alike there
        // still takes its cases along.
        ReportMerge(moved, clashes);
        KeepUnsaved();
        return;
    }
    AppServices().dirtyMask |= kDirtyUser;
    ReportMerge(moved, clashes);
    m_clashesToNote.insert(m_clashesToNote.end(), clashes.begin(), clashes.end());
    BuildCompanyNameMaps();
    if (!SaveUserCredits()) return;
    CString s = "前回USER.LSTに保存できなかった次の債権者を保存しました。\n";
    for (const CString& n : names) s += "\n" + n;
    AfxMessageBox(s, MB_ICONINFORMATION);
}
