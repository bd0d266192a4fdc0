#include "masters/CreditDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "masters/CsvImport.h"
#include "masters/ListFile.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Saikens.h"

using namespace masters;

namespace {

constexpr int kReadBuffer = 512 * 1024;
// More entries than codes can exist is a damaged file; entries are read one by one anyway.
constexpr int kMaxIndexEntries = 10000000;

void Status(const char* text) { StatusText().SetStatusText(text); }

bool SameCreditor(const CCredit& a, const CCredit& b) {
    return a.shortName == b.shortName && a.branchName == b.branchName && a.officialName == b.officialName;
}

// A record's place among the records of its code: (code, how many of that code came before it).
using RecordKey = std::pair<int, int>;
std::vector<RecordKey> RecordKeys(const CRecList<CCredit>& list) {
    std::map<int, int> seen;
    std::vector<RecordKey> keys;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) keys.emplace_back(list[i]->code, seen[list[i]->code]++);
    return keys;
}

CString CreditorName(const CCredit& c) {
    return c.branchName.IsEmpty() ? c.shortName : c.shortName + " " + c.branchName;
}

CString NumberText(int n) {
    CString s;
    s.Format("%d", n);
    return s;
}

// Takes into ours, field by field, what the other PC changed of one creditor since base: a field
// changed on one PC only keeps that change; where both changed a field differently, ours stays and
// the clash is noted.
// The text fields a clerk edits, by the labels of the creditor form.
const struct {
    const char* label;
    CString CCredit::*member;
} kCreditorTexts[] = {
    {"正式名称", &CCredit::officialName}, {"会社名", &CCredit::shortName}, {"支店名", &CCredit::branchName},
    {"郵便番号", &CCredit::postalCode},   {"住所", &CCredit::address1},    {"建物名", &CCredit::address2},
    {"電話番号", &CCredit::phone},        {"FAX番号", &CCredit::fax},
};

template <class Clash>
void MergeFields(CCredit& ours, const CCredit& theirs, const CCredit& base, std::vector<Clash>& clashes) {
    const CString name = CreditorName(ours);
    for (const auto& f : kCreditorTexts) {
        CString& mine = ours.*f.member;
        const CString& other = theirs.*f.member;
        if (mine == base.*f.member)
            mine = other;
        else if (other != base.*f.member && other != mine)
            clashes.push_back({ours.code, name, f.label, mine, other});
    }
    if (ours.headOfficeId == base.headOfficeId)
        ours.headOfficeId = theirs.headOfficeId;
    else if (theirs.headOfficeId != base.headOfficeId && theirs.headOfficeId != ours.headOfficeId)
        clashes.push_back({ours.code, name, "本店ID", NumberText(ours.headOfficeId), NumberText(theirs.headOfficeId)});
    // Flags merge bit by bit: a bit this PC changed keeps this PC's state.
    const int changedHere = ours.flags ^ base.flags;
    ours.flags = (ours.flags & changedHere) | (theirs.flags & ~changedHere);
}

// Reads into bytes up to its size from fd; bytes keeps what was read.
void ReadUpToSize(int fd, std::vector<BYTE>& bytes) {
    size_t got = 0;
    for (ssize_t n; got < bytes.size() && (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;)
        got += (size_t)n;
    bytes.resize(got);
}

// A record from the bytes a list file holds for it.
void ReadRecord(const std::vector<BYTE>& bytes, CCredit& into) {
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load);
    into.Serialize(ar);
}

// The fields of a record that differ from base: (label, value).
std::vector<std::pair<const char*, CString>> ChangedFields(const CCredit& now, const CCredit& base) {
    std::vector<std::pair<const char*, CString>> out;
    for (const auto& f : kCreditorTexts)
        if (now.*f.member != base.*f.member) out.emplace_back(f.label, now.*f.member);
    if (now.headOfficeId != base.headOfficeId) out.emplace_back("本店ID", NumberText(now.headOfficeId));
    return out;
}

}  // namespace

CString CCreditDatabase::CreditPath() const { return JoinFolder(AppServices().otherFolder, "CREDIT.LST"); }
CString CCreditDatabase::UserPath() const { return AppServices().dataFolder + "\\USER.LST"; }
CString CCreditDatabase::IndexPath() const { return JoinFolder(AppServices().dataFolder, "CREDIT.IDX"); }

bool CCreditDatabase::MatchesSearchTargets(const CString& address1, const CStringArray& targets) {
    for (INT_PTR t = 0; t < targets.GetSize(); ++t) {
        const CString& target = targets[t];
        if (target == "その他") {
            bool any = false;
            for (int p = 0; p < PrefectureCount() && !any; ++p) any = StartsWith(address1, PrefectureName(p));
            if (!any) return true;
        } else if (!target.IsEmpty() && StartsWith(address1, target)) {
            return true;
        }
    }
    return false;
}

// ---- maker list ----

BOOL CCreditDatabase::ReadCreditFile(ReadMode mode, bool status) {
    CString path = CreditPath();
    CFile file;
    if (OpenForRead(file, path) != OpenResult::ok) return FALSE;
    __time64_t fileTime = FileTime(path);
    if (mode != ReadMode::completeRest) {
        // Never rebuild over entries that were not read yet: the office's decisions live there.
        if (m_indexFile.Time() == 0 && m_index.entries.IsEmpty() && PathExists(IndexPath())) LoadIndex();
        if (!m_rebuildIndex && fileTime != m_index.sourceTime.GetTime()) m_rebuildIndex = 1;
    }
    if (status) Status(mode == ReadMode::completeRest ? "債権者データベースの未読込部分を読取中..." : "債権者データベースを読込中...");
    if (mode != ReadMode::completeRest) ClearCredits();

    CAppServices& app = AppServices();
    if (mode == ReadMode::partial && app.searchTargets.IsEmpty()) {
        CString pref = FindPrefecture(OfficeAddress());
        if (!pref.IsEmpty()) {
            app.searchTargets.Add(pref);
            app.searchTargetText = pref;
        }
    }
    bool rebuild = m_rebuildIndex && mode != ReadMode::completeRest;
    std::vector<std::pair<int, int>> codes;
    BOOL ok = TRUE;
    try {
        CArchive ar(&file, CArchive::load, kReadBuffer);
        DWORD count;
        ar >> count;
        if (count > (DWORD)kMaxCredits) {
            file.Close();
            if (status) Status("");
            return FALSE;
        }
        int shown = 0;
        for (int i = 0; i < (int)count; ++i) {
            CCredit* rec = new CCredit;
            try {
                rec->Serialize(ar);
            } catch (...) {
                delete rec;
                throw;
            }
            if (status && mode == ReadMode::partial) {
                int p = (int)((LONGLONG)i * 100 / count);
                if (p != shown) {
                    shown = p;
                    CString s;
                    s.Format("債権者データベースを読込中... (%d%%)", p);
                    Status(s);
                }
            }
            if (rebuild) codes.emplace_back(rec->code, rec->headOfficeId);
            bool keep = mode == ReadMode::all || MatchesSearchTargets(rec->address1, app.searchTargets);
            if (mode == ReadMode::completeRest) keep = !keep;
            if (keep)
                m_credits.Add(rec);
            else
                delete rec;
        }
        m_creditDamaged = false;
    } catch (const CException& e) {
        // Records before the damage stay; the file is never written over from this list.
        m_creditDamaged = true;
        ReportDamaged(path, e);
        ok = FALSE;
    }
    file.Abort();
    if (ok && rebuild) {
        m_index.sourceTime = CTime(fileTime);
        FinishIndexRebuild(codes);
    }
    if (status) Status("");
    if (mode != ReadMode::completeRest) m_allLoaded = mode == ReadMode::all ? 1 : 0;
    return ok;
}

BOOL CCreditDatabase::LoadCreditList() { return ReadCreditFile(ReadMode::partial, true); }

BOOL CCreditDatabase::LoadAllCredits() { return ReadCreditFile(ReadMode::all, true); }

void CCreditDatabase::ReadAllForExport() { ReadCreditFile(ReadMode::all, false); }

BOOL CCreditDatabase::SaveCreditList() {
    if (!m_allLoaded) {
        if (!ReadCreditFile(ReadMode::completeRest, true)) return FALSE;
        m_allLoaded = 1;
    }
    return WriteCreditList();
}

BOOL CCreditDatabase::WriteCreditList() {
    if (m_creditDamaged) return FALSE;
    Status("債権者データベースを保存中...");
    SaveResult r = ReplaceFile(CreditPath(), StoreList(m_credits));
    Status("");
    if (r != SaveResult::ok) return FALSE;
    AppServices().dirtyMask &= ~kDirtyCredit;
    return TRUE;
}

// ---- user list ----

namespace {


}  // namespace

BOOL CCreditDatabase::LoadUserCredits() {
    CString path = UserPath();
    CFile file;
    const OpenResult opened = OpenForRead(file, path);
    if (opened != OpenResult::ok) {
        // What this PC kept comes back also where USER.LST is not there (yet).
        if (opened == OpenResult::missing && keepFolder && m_users.IsEmpty() && m_keepLookedFor != path)
            TakeBackKept(false);
        return FALSE;
    }
    Status("ユーザー定義債権者データベースを読込中...");
    BOOL ok = TRUE;
    std::vector<BYTE> bytes;
    try {
        const ULONGLONG n = file.GetLength();
        bytes.resize((size_t)n);
        bytes.resize(n ? file.Read(bytes.data(), (UINT)n) : 0);
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        LoadList(ar, m_users, kMaxCredits);
        m_userDamaged = false;
    } catch (const CException& e) {
        m_userDamaged = true;
        ReportDamaged(path, e);
        ok = FALSE;
    }
    m_userFile.Keep(path, std::move(bytes));
    m_replaceUserFile = false;
    m_retiredUsers.DeleteAll();
    KeepUserBase(m_users);
    m_unsavedSince = 0;
    file.Abort();
    Status("");
    // What another PC's save did to the values this PC saved before.
    TellValuesThatGaveWay();
    // What an earlier run of this PC could not save comes back once, and goes out at once.
    if (keepFolder && m_keepLookedFor != UserPath()) TakeBackKept(true);
    return ok;
}

bool CCreditDatabase::HasUnsavedUserChanges() {
    const std::vector<RecordKey> keys = RecordKeys(m_users);
    if (keys.size() != m_userBase.size()) return true;
    for (size_t i = 0; i < keys.size(); ++i) {
        auto base = m_userBase.find(keys[i]);
        if (base == m_userBase.end() || StoreRecord(*m_users[(INT_PTR)i]) != base->second) return true;
    }
    return false;
}

void CCreditDatabase::ClearUserCredits() {
    m_users.DeleteAll();
    m_retiredUsers.DeleteAll();
    m_userBase.clear();
    m_userFile.Forget();
    m_replaceUserFile = false;
    // What is kept on this PC stays for the DATA folder it was written for, and the next read of
    // USER.LST takes it back.
    m_kept = false;
    m_keepLookedFor.Empty();
    m_keepLeftAlone = false;
    m_unsavedSince = 0;
    if (m_keepLock >= 0) ::close(m_keepLock);
    m_keepLock = -1;
    m_keepHeld.clear();
}

CCreditDatabase::~CCreditDatabase() {
    if (m_keepLock >= 0) ::close(m_keepLock);
}

void CCreditDatabase::KeepUserBase(CRecList<CCredit>& asInFile) {
    m_userBase.clear();
    std::vector<RecordKey> keys = RecordKeys(asInFile);
    for (size_t i = 0; i < keys.size(); ++i) m_userBase[keys[i]] = StoreRecord(*asInFile[(INT_PTR)i]);
}

void CCreditDatabase::MergeUserCredits(CRecList<CCredit>& theirs, std::vector<CMovedCode>& moved,
                                       std::vector<CFieldClash>& clashes) {
    const std::vector<RecordKey> theirKeys = RecordKeys(theirs);
    std::map<RecordKey, size_t> theirAt;
    std::set<int> theirCodes;
    for (size_t j = 0; j < theirKeys.size(); ++j) {
        theirAt[theirKeys[j]] = j;
        theirCodes.insert(theirKeys[j].first);
    }
    // Each of this PC's records either stands in a record of the file, follows the file's records
    // (added or edited here), or goes (unchanged here, removed there).
    std::vector<CCredit*> inPlace(theirKeys.size(), nullptr);
    std::vector<CCredit*> after;
    std::vector<CCredit*> clashing;
    const std::vector<RecordKey> ourKeys = RecordKeys(m_users);
    for (size_t i = 0; i < ourKeys.size(); ++i) {
        CCredit* o = m_users[(INT_PTR)i];
        auto base = m_userBase.find(ourKeys[i]);
        auto there = theirAt.find(ourKeys[i]);
        if (there != theirAt.end() && inPlace[there->second]) there = theirAt.end();
        if (base != m_userBase.end()) {
            const bool changedHere = StoreRecord(*o) != base->second;
            if (there != theirAt.end()) {
                CCredit& t = *theirs[(INT_PTR)there->second];
                if (!changedHere) {
                    o->CopyFrom(t);
                } else if (StoreRecord(t) != base->second) {
                    // Both PCs changed this creditor: each PC's fields stay.
                    CCredit was;
                    ReadRecord(base->second, was);
                    MergeFields(*o, t, was, clashes);
                }
                inPlace[there->second] = o;
            } else if (changedHere) {
                after.push_back(o);
            } else {
                m_retiredUsers.Add(o);
            }
        } else if (there != theirAt.end() && SameCreditor(*o, *theirs[(INT_PTR)there->second])) {
            inPlace[there->second] = o;  // the same creditor registered there under the same code
        } else if (theirCodes.count(o->code)) {
            clashing.push_back(o);
        } else {
            after.push_back(o);
        }
    }
    m_users.RemoveAll();
    for (size_t j = 0; j < inPlace.size(); ++j) {
        if (inPlace[j]) {
            m_users.Add(inPlace[j]);
        } else {
            auto* copy = new CCredit;
            copy->CopyFrom(*theirs[(INT_PTR)j]);
            m_users.Add(copy);
        }
    }
    for (CCredit* o : after) m_users.Add(o);
    if (!clashing.empty()) {
        std::set<int> used;
        for (CCredit* o : clashing) used.insert(o->code);
        CollectUsedCodes(used);
        int code = (int)(m_users.GetSize() + (INT_PTR)clashing.size() + m_credits.GetSize() + 1);
        for (CCredit* o : clashing) {
            while (used.count(code)) ++code;
            used.insert(code);
            moved.push_back({o->code, code, o->shortName, o->branchName, CreditorName(*o)});
            o->code = code;
            m_users.Add(o);
        }
    }
    KeepUserBase(theirs);
}

std::vector<CCreditDatabase::CTypedValue> CCreditDatabase::FieldsChangedHere() {
    std::vector<CTypedValue> out;
    const std::vector<RecordKey> keys = RecordKeys(m_users);
    for (size_t i = 0; i < keys.size(); ++i) {
        auto base = m_userBase.find(keys[i]);
        if (base == m_userBase.end()) continue;  // a new creditor: no other PC had its fields
        const CCredit& now = *m_users[(INT_PTR)i];
        if (StoreRecord(const_cast<CCredit&>(now)) == base->second) continue;
        CCredit was;
        ReadRecord(base->second, was);
        for (auto& [label, value] : ChangedFields(now, was)) out.push_back({now.code, label, value, 0});
    }
    return out;
}

BOOL CCreditDatabase::SaveUserCredits() {
    if (m_users.IsEmpty() && m_userFile.Time() == 0 && !m_replaceUserFile) return TRUE;
    if (m_userDamaged) {
        KeepUnsaved();
        return FALSE;
    }
    CString path = UserPath();
    Status("ユーザー定義債権者データベースを保存中...");
    std::vector<CMovedCode> moved;
    std::vector<CFieldClash> clashes;
    std::vector<CTypedValue> typed = FieldsChangedHere();
    bool merged = false;
    std::vector<BYTE> written;
    // Read under the file's lock, whatever its time says: a save of another PC within the same
    // second as this PC's own last save is merged as well.
    auto produce = [&](std::vector<BYTE>& out) {
        if (!m_replaceUserFile) {
            CRecList<CCredit> theirs;
            CFile file;
            const OpenResult opened = OpenForRead(file, path);
            if (opened == OpenResult::failed) return false;
            if (opened == OpenResult::ok) {
                try {
                    CArchive ar(&file, CArchive::load);
                    LoadList(ar, theirs, kMaxCredits);
                } catch (const CException& e) {
                    ReportDamaged(path, e);
                    return false;
                }
                file.Abort();
                MergeUserCredits(theirs, moved, clashes);
                merged = true;
            }
        }
        out = StoreList(m_users);
        written = out;
        return true;
    };
    SaveResult r = ReplaceFile(path, produce, kReportErrors);
    Status("");
    ReportMerge(moved, clashes);
    m_clashesToNote.insert(m_clashesToNote.end(), clashes.begin(), clashes.end());
    // What another PC's save did to the values this PC saved before.
    if (merged) TellValuesThatGaveWay();
    if (r != SaveResult::ok) {
        // What the merge brought in is shown all the same.
        if (merged) BuildCompanyNameMaps();
        if (!m_unsavedSince) m_unsavedSince = SystemClock::Now();
        KeepUnsaved();
        if (r == SaveResult::busy)
            AfxMessageBox("USER.LSTは他のPCが使用中のため、保存できませんでした。"
                          "登録・修正した債権者はこのPCに残し、後で保存します。",
                          MB_ICONEXCLAMATION);
        else
            AfxMessageBox("USER.LSTの保存に失敗しました。", MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The file's exact time and bytes: a save of another PC after this one is seen, even within the
    // same second.
    m_userFile.Keep(path, std::move(written));
    m_replaceUserFile = false;
    KeepUserBase(m_users);
    AppServices().dirtyMask &= ~kDirtyUser;
    for (CTypedValue& t : typed) {
        t.savedAt = m_userFile.Time();
        std::erase_if(m_typedHere, [&](const CTypedValue& o) { return o.code == t.code && o.field == t.field; });
        m_typedHere.push_back(t);
    }
    WriteClashNotes();
    m_unsavedSince = 0;
    KeepUnsaved();
    BuildCompanyNameMaps();
    return TRUE;
}

void CCreditDatabase::ReportMerge(const std::vector<CMovedCode>& moved, const std::vector<CFieldClash>& clashes) {
    for (const CFieldClash& c : clashes) {
        CString s;
        s.Format("%sの%sは他のPCでも変更されていました。このPCで入力した「%s」を保存し、他のPCの「%s」は保存していません。",
                 c.creditor.GetString(), c.field.GetString(), c.kept.GetString(), c.dropped.GetString());
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    }
    for (const CMovedCode& m : moved) {
        CString s;
        s.Format("債権者コード%dは他のPCで別の債権者に使われていたため、%sの債権者コードを%dに変更しました。", m.from,
                 m.name.GetString(), m.to);
        AfxMessageBox(s, MB_ICONEXCLAMATION);
        MoveClaimCodes(m);
    }
}

// ---- what this PC could not save yet ----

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

void CCreditDatabase::KeepUnsaved() {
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
        ar << (BYTE)1 << UserPath() << (LONGLONG)m_unsavedSince << (BYTE)0;
        // USER.LST as this PC last read it, then this PC's list.
        ar << (int)m_userBase.size();
        for (const auto& [key, bytes] : m_userBase) ar.Write(bytes.data(), (UINT)bytes.size());
        ar.Close();
    }
    std::vector<BYTE> bytes = mem.Detach();
    const std::vector<BYTE> ours = StoreList(m_users);
    bytes.insert(bytes.end(), ours.begin(), ours.end());
    ReplaceOptions options;
    options.forceMode = 0600;
    std::filesystem::create_directories(NativeDirOf(path), ec);
    m_kept = ReplaceNativeFile(
                 path, [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno; }, options) == 0;
    // What this run wrote is its own to replace or remove.
    if (m_kept) m_keepLookedFor = UserPath();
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
    ReadUpToSize(fd, bytes);
    ::close(fd);
    unusable = bytes.size() != (size_t)st.st_size;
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
    if (!unusable) {
        try {
            CMemFile mem(bytes.data(), bytes.size());
            CArchive ar(&mem, CArchive::load);
            BYTE version;
            ar >> version;
            if (version != 1) ar.ThrowGeneric();
            ar >> keptFor >> since >> replace;
            LoadList(ar, base, kMaxCredits);
            LoadList(ar, ours, kMaxCredits);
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
    m_kept = true;
    std::vector<CMovedCode> moved;
    std::vector<CFieldClash> clashes;
    // Where USER.LST was not there to read (the share out of reach), the list stays as it was kept,
    // base and all, for the save or the reload that meets the file.
    if (fileRead) {
        // A creditor registered here that USER.LST holds under its code as the same creditor went out
        // with a save the program stopped after: the file's record, which other PCs may have changed
        // since, stands.
        const std::vector<RecordKey> ourKeys = RecordKeys(m_users), theirKeys = RecordKeys(theirs);
        std::map<RecordKey, const CCredit*> theirAt;
        for (size_t j = 0; j < theirKeys.size(); ++j) theirAt[theirKeys[j]] = theirs[(INT_PTR)j];
        for (size_t i = 0; i < ourKeys.size(); ++i) {
            auto there = theirAt.find(ourKeys[i]);
            if (!m_userBase.count(ourKeys[i]) && there != theirAt.end() && SameCreditor(*m_users[(INT_PTR)i], *there->second))
                m_userBase[ourKeys[i]] = StoreRecord(*m_users[(INT_PTR)i]);
        }
        MergeUserCredits(theirs, moved, clashes);
    }
    theirs.DeleteAll();
    const std::vector<CString> names = UnsavedCreditors();
    if (names.empty()) {
        KeepUnsaved();  // all of it reached USER.LST after all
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

// ---- values both PCs changed ----

CString CCreditDatabase::ClashNotesPath() const { return UserPath() + ".CLASH"; }

namespace {

// A field both PCs changed: which value the saving PC kept and which it dropped, and when (the time
// of the USER.LST it wrote, on the file server's clock).
struct CClashNote {
    int code = 0;
    CString creditor, field, kept, dropped;
    LONGLONG savedAt = 0;
};
constexpr int kMaxClashNotes = 1000;
constexpr LONGLONG kClashNoteLife = 30LL * 24 * 60 * 60;
// Far more than the notes ever take: a larger file is read as no notes, and the next note replaces it.
constexpr ULONGLONG kMaxClashBytes = 16ull << 20;

std::vector<CClashNote> ReadClashNotes(const std::vector<BYTE>& bytes) {
    std::vector<CClashNote> notes;
    if (bytes.empty()) return notes;
    try {
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        BYTE version;
        int n;
        ar >> version >> n;
        if (version != 1 || n < 0 || n > kMaxClashNotes) ar.ThrowGeneric();
        for (int i = 0; i < n; ++i) {
            CClashNote c;
            ar >> c.code >> c.creditor >> c.field >> c.kept >> c.dropped >> c.savedAt;
            notes.push_back(c);
        }
    } catch (const CException&) {
        // Notes are a courtesy: what could be read is used.
    }
    return notes;
}

}  // namespace

void CCreditDatabase::WriteClashNotes() {
    if (m_clashesToNote.empty()) return;
    const CString path = ClashNotesPath();
    const LONGLONG now = m_userFile.Time();
    std::vector<BYTE> written;
    auto produce = [&](std::vector<BYTE>& out) {
        std::vector<BYTE> old;
        if (!ReadWholeFile(path, old, kMaxClashBytes)) old.clear();
        std::vector<CClashNote> notes = ReadClashNotes(old);
        std::erase_if(notes, [&](const CClashNote& n) { return n.savedAt < now - kClashNoteLife; });
        for (const CFieldClash& c : m_clashesToNote) notes.push_back({c.code, c.creditor, c.field, c.kept, c.dropped, now});
        if (notes.size() > (size_t)kMaxClashNotes) notes.erase(notes.begin(), notes.end() - kMaxClashNotes);
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << (BYTE)1 << (int)notes.size();
        for (const CClashNote& n : notes) ar << n.code << n.creditor << n.field << n.kept << n.dropped << n.savedAt;
        ar.Close();
        out = mem.Detach();
        written = out;
        return true;
    };
    // A note that cannot be written now goes with the next save.
    if (ReplaceFile(path, produce, 0) != SaveResult::ok) return;
    m_clashesToNote.clear();
    m_notesFile.Keep(path, std::move(written));
}

void CCreditDatabase::TellValuesThatGaveWay() {
    if (m_typedHere.empty()) return;
    const CString path = ClashNotesPath();
    if (!m_notesFile.Changed(path)) return;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes, kMaxClashBytes)) return;
    const __time64_t t = FileTime(path);
    const std::vector<CClashNote> notes = ReadClashNotes(bytes);
    m_notesFile.Keep(t, std::move(bytes));
    for (const CClashNote& n : notes) {
        // Only a save that came after this PC's own can have dropped this PC's value.
        auto mine = std::find_if(m_typedHere.begin(), m_typedHere.end(), [&](const CTypedValue& v) {
            return v.code == n.code && v.field == n.field && v.value == n.dropped && v.savedAt <= n.savedAt;
        });
        if (mine == m_typedHere.end()) continue;
        m_typedHere.erase(mine);
        CString s;
        s.Format("%sの%sは他のPCでも変更されていました。他のPCで入力した「%s」を保存し、このPCで入力した「%s」は保存していません。",
                 n.creditor.GetString(), n.field.GetString(), n.kept.GetString(), n.dropped.GetString());
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    }
}

// ---- a claim's creditor in the user list ----

bool CCreditDatabase::IsMakerCode(int code) {
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i)
        if (m_credits[i]->code == code) return true;
    if (m_index.entries.IsEmpty() && m_indexFile.Time() == 0 && PathExists(IndexPath())) LoadIndex();
    // The index tells only while it describes CREDIT.LST as it is: a maker's update may have dropped
    // the code, and the office given it to a creditor of its own. Else the maker's list itself.
    if (IndexIsCurrent()) return FindIndexEntry(code) != nullptr;
    std::set<int> codes;
    CollectMakerCodes(codes);
    return codes.count(code) != 0;
}

CCreditDatabase::CClaimCreditor CCreditDatabase::LocateClaimCreditor(const CCredit& claim) {
    CClaimCreditor found;
    auto same = [&](const CCredit& c) { return c.shortName == claim.shortName && c.branchName == claim.branchName; };
    CCredit* other = nullptr;
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) {
        CCredit* c = m_users[i];
        if (!c || c->code != claim.code) continue;
        if (same(*c)) {
            found.kind = CClaimCreditor::same;
            found.record = c;
            return found;
        }
        other = c;
    }
    if (!other) return found;
    found.holder = other;
    // The code names another creditor: this one's own record is the live one of its name and branch.
    bool anyOfName = false;
    for (INT_PTR i = 0; i < m_users.GetSize() && !found.record; ++i) {
        CCredit* c = m_users[i];
        if (!c || !same(*c)) continue;
        anyOfName = true;
        if (c->code > 0 && !(c->flags & 0x3)) found.record = c;
    }
    if (found.record) {
        found.kind = CClaimCreditor::moved;
        return found;
    }
    if (anyOfName) {
        found.kind = CClaimCreditor::ownDeleted;
        return found;
    }
    // No record of its name at all: the code's record is this creditor renamed elsewhere only where
    // nothing else tells them apart. A maker's code names one creditor whatever the office changed;
    // a code of the office's own was handed out again when a registration never reached USER.LST.
    // Particulars that are all the same (the names aside), a telephone or fax number among them, tell
    // a rename; an address alone is shared by the firms of one building.
    auto sameParticulars = [&](const CCredit& c) {
        const bool numbered = !claim.phone.IsEmpty() || !claim.fax.IsEmpty();
        return numbered && c.branchName == claim.branchName && c.postalCode == claim.postalCode &&
               c.address1 == claim.address1 && c.address2 == claim.address2 && c.phone == claim.phone &&
               c.fax == claim.fax;
    };
    if (sameParticulars(*other) || IsMakerCode(claim.code)) {
        found.kind = CClaimCreditor::renamed;
        found.record = other;
        return found;
    }
    found.kind = CClaimCreditor::taken;
    return found;
}

CCredit* CCreditDatabase::FindUserCreditForClaim(const CCredit& claimCreditor, bool* codeMoved) {
    const CClaimCreditor found = LocateClaimCreditor(claimCreditor);
    const bool moved = found.kind == CClaimCreditor::moved || found.kind == CClaimCreditor::ownDeleted ||
                       found.kind == CClaimCreditor::taken;
    if (codeMoved) *codeMoved = moved;
    return found.record;
}

bool CCreditDatabase::FollowMovedCodes(CCust& cust) {
    if (m_users.IsEmpty() && m_userFile.Time() == 0) {
        if (!PathExists(UserPath())) return false;
        LoadUserCredits();
        BuildCompanyNameMaps();
    } else {
        ReloadUserCreditsIfChanged();
    }
    bool any = false;
    std::vector<CString> registered;
    for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
        CSaikens* s = cust.CreditList.GetAt(k);
        if (!s || s->credit.code <= 0) continue;
        const CClaimCreditor found = LocateClaimCreditor(s->credit);
        if (found.kind == CClaimCreditor::moved) {
            s->credit.code = found.record->code;
            any = true;
        } else if (found.kind == CClaimCreditor::taken) {
            // Its registration was lost and its code given to another creditor, whose record stays as
            // it is: the claim's creditor is registered again.
            const int from = s->credit.code;
            auto* copy = new CCredit;
            copy->CopyFrom(s->credit);
            copy->code = NewCreditId();
            m_users.Add(copy);
            s->credit.code = copy->code;
            CString msg;
            msg.Format("債権者コード%dは別の債権者（%s）の登録に使われているため、%sを債権者コード%dで登録し直しました。",
                       from, CreditorName(*found.holder).GetString(), CreditorName(*copy).GetString(), copy->code);
            registered.push_back(msg);
            any = true;
        }
    }
    if (any) cust.SetModified();
    if (!registered.empty()) {
        for (const CString& msg : registered) AfxMessageBox(msg, MB_ICONEXCLAMATION);
        AppServices().dirtyMask |= kDirtyUser;
        SaveUserCredits();
        BuildCompanyNameMaps();
    }
    return any;
}

void CCreditDatabase::TakeCorrection(CCredit& record, const CCredit& before, const CCredit& after) {
    for (const auto& f : kCreditorTexts)
        if (after.*f.member != before.*f.member) record.*f.member = after.*f.member;
    if (after.headOfficeId != before.headOfficeId) record.headOfficeId = after.headOfficeId;
}

BOOL CCreditDatabase::ReloadUserCreditsIfChanged() {
    // The import's list replaces the file at its save, whatever the file holds.
    if (m_replaceUserFile || !m_userFile.Changed(UserPath())) return FALSE;
    if (m_userDamaged || !HasUnsavedUserChanges()) {
        LoadUserCredits();
        BuildCompanyNameMaps();
        return TRUE;
    }
    // This PC's additions and edits not saved yet stay: the file's records join them.
    const CString path = UserPath();
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return FALSE;
    const __time64_t t = FileTime(path);
    CRecList<CCredit> theirs;
    try {
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        LoadList(ar, theirs, kMaxCredits);
    } catch (const CException& e) {
        ReportDamaged(path, e);
        return FALSE;
    }
    std::vector<CMovedCode> moved;
    std::vector<CFieldClash> clashes;
    MergeUserCredits(theirs, moved, clashes);
    m_userFile.Keep(t, std::move(bytes));
    ReportMerge(moved, clashes);
    m_clashesToNote.insert(m_clashesToNote.end(), clashes.begin(), clashes.end());
    TellValuesThatGaveWay();
    // What is kept on this PC follows the merge (a creditor moved to a new code keeps it).
    if (m_kept) KeepUnsaved();
    BuildCompanyNameMaps();
    return TRUE;
}

// ---- name maps, loading ----

void CCreditDatabase::BuildCompanyNameMaps() {
    m_companyNames.RemoveAll();
    m_deletedNames.RemoveAll();
    m_nameFlags.RemoveAll();
    auto add = [&](const CCredit& c) {
        if (c.flags & 0x2) {
            m_deletedNames.SetAt(c.shortName, c.shortName);
            return;
        }
        CString v;
        if (!m_companyNames.Lookup(c.shortName, v)) {
            m_companyNames.SetAt(c.shortName, c.shortName);
            m_nameFlags.SetAt(c.shortName, c.flags);
        }
    };
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) {
        if (m_users[i]->flags & 0x1) continue;
        add(*m_users[i]);
    }
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) {
        const CCredit& c = *m_credits[i];
        if (CMyIndex* e = FindIndexEntry(c.code); e && (e->mark == 1 || (c.flags & 0x1))) continue;
        add(c);
    }
}

void CCreditDatabase::EnsureLoaded() {
    Load();
    BOOL a = ReloadUserCreditsIfChanged();
    BOOL b = ReloadIndexIfChanged();
    if (a || b) BuildCompanyNameMaps();
}

BOOL CCreditDatabase::Load() {
    if (m_index.entries.IsEmpty() && CheckIndexFile()) LoadIndex();
    if (m_credits.IsEmpty()) LoadCreditList();
    if (m_users.IsEmpty()) LoadUserCredits();
    BuildCompanyNameMaps();
    return TRUE;
}

// ---- codes ----

bool CCreditDatabase::IndexIsCurrent() {
    return !m_rebuildIndex && !m_index.entries.IsEmpty() && FileTime(CreditPath()) == m_index.sourceTime.GetTime();
}

void CCreditDatabase::CollectMakerCodes(std::set<int>& codes) {
    CString path = CreditPath();
    if (IndexIsCurrent()) {
        for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) codes.insert(m_index.entries[i]->code);
        return;
    }
    CFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &e)) return;
    try {
        CArchive ar(&file, CArchive::load, kReadBuffer);
        DWORD count;
        ar >> count;
        for (DWORD i = 0; i < count && i < (DWORD)kMaxCredits; ++i) {
            CCredit c;
            c.Serialize(ar);
            codes.insert(c.code);
        }
    } catch (const CException&) {
        // What could be read is all that is known; a damaged file is reported by its loader.
    }
    file.Abort();
}

int CCreditDatabase::NewCreditId() {
    // From here on this PC may hold a creditor that USER.LST lacks.
    if (!m_unsavedSince) m_unsavedSince = SystemClock::Now();
    std::set<int> used;
    CollectUsedCodes(used);
    CollectFileUserCodes(used);
    int c = (int)(m_users.GetSize() + m_credits.GetSize() + 1);
    while (used.count(c)) ++c;
    return c;
}

void CCreditDatabase::CollectFileUserCodes(std::set<int>& codes) {
    CFile file;
    CFileException e;
    if (!file.Open(UserPath(), CFile::modeRead | CFile::shareDenyNone, &e)) return;
    try {
        CArchive ar(&file, CArchive::load);
        int count;
        ar >> count;
        for (int i = 0; i < count && i < kMaxCredits; ++i) {
            CCredit c;
            c.Serialize(ar);
            codes.insert(c.code);
        }
    } catch (const CException&) {
        // What could be read is all that is known; a damaged file is reported by its loader.
    }
    file.Abort();
}

void CCreditDatabase::RenameCompany(const char* oldShort, const char* newShort, const char* newFormal) {
    // A maker list that could not be read whole is not written: that would drop other prefectures.
    BOOL all = LoadAllCredits();
    CString from(oldShort);
    auto rename = [&](CRecList<CCredit>& list) {
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            if (list[i]->shortName == from) {
                list[i]->shortName = newShort;
                list[i]->officialName = newFormal;
            }
        }
    };
    rename(m_credits);
    rename(m_users);
    AppServices().dirtyMask |= kDirtyCredit;
    if (all) WriteCreditList();
    AppServices().dirtyMask |= kDirtyUser;
    SaveUserCredits();
    BuildCompanyNameMaps();
}

// ---- index ----

CMyIndex* CCreditDatabase::FindIndexEntry(int code) const {
    int pos;
    if (!m_index.map.Lookup(code, pos)) return nullptr;
    if (pos < 0 || pos >= m_index.entries.GetSize()) return nullptr;
    return m_index.entries.GetAt(pos);
}

void CCreditDatabase::RebuildHash() {
    m_index.map.RemoveAll();
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i)
        if (m_index.entries[i]) m_index.map.SetAt(m_index.entries[i]->code, (int)i);
}

void CCreditDatabase::FinishIndexRebuild(const std::vector<std::pair<int, int>>& codes) {
    // The office's decisions (hidden, head office) stay with their codes; codes gone from the
    // maker's list are dropped and new ones added.
    CRecList<CMyIndex> fresh;
    std::set<int> seen;
    for (const auto& [code, headOffice] : codes) {
        if (!seen.insert(code).second) continue;
        CMyIndex* e = new CMyIndex;
        e->code = code;
        if (const CMyIndex* old = FindIndexEntry(code)) {
            e->mark = old->mark;
            e->headOfficeId = old->headOfficeId;
        } else {
            e->headOfficeId = headOffice;
        }
        fresh.Add(e);
    }
    m_index.entries.DeleteAll();
    for (INT_PTR i = 0; i < fresh.GetSize(); ++i) m_index.entries.Add(fresh[i]);
    fresh.RemoveAll();
    RebuildHash();
    m_rebuildIndex = 0;
    AppServices().dirtyMask |= kDirtyIndex;
}

BOOL CCreditDatabase::CheckIndexFile() {
    m_rebuildIndex = 0;
    if (!PathExists(IndexPath())) {
        m_rebuildIndex = 1;
        return FALSE;
    }
    return TRUE;
}

BOOL CCreditDatabase::LoadIndex() {
    CString path = IndexPath();
    const __time64_t t = FileTime(path);
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return FALSE;
    m_index.entries.DeleteAll();
    Status("債権者データベースの目次ファイルを読込中...");
    try {
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load, kReadBuffer);
        ar >> m_index.version >> m_index.sourceTime;
        int n;
        ar >> n;
        if (n < 0 || n > kMaxIndexEntries) ar.ThrowGeneric();
        for (int i = 0; i < n; ++i) {
            CMyIndex e;
            e.Serialize(ar);
            CMyIndex* keep = new CMyIndex;
            keep->CopyFrom(e);
            m_index.entries.Add(keep);
        }
    } catch (const CException&) {
        m_rebuildIndex = 1;
        AfxMessageBox("CREDIT.IDXが破損していました。", MB_ICONEXCLAMATION);
    }
    m_indexFile.Keep(t, std::move(bytes));
    RebuildHash();
    Status("");
    return TRUE;
}

BOOL CCreditDatabase::ReloadIndexIfChanged() {
    if (m_indexFile.Changed(IndexPath())) {
        LoadIndex();
        return TRUE;
    }
    return FALSE;
}

BOOL CCreditDatabase::SaveIndex() {
    CString path = IndexPath();
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        m_index.Serialize(ar);
        ar.Close();
    }
    for (;;) {
        SaveResult r = ReplaceFile(path, mem.Data(), kReportErrors);
        if (r == SaveResult::ok) break;
        if (r == SaveResult::failed) return FALSE;
        if (AfxMessageBox("CREDIT.IDXは、他のユーザーが保存処理中です。しばらく待って再試行してください",
                          MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return FALSE;
    }
    m_indexFile.Keep(path, mem.Data());
    AppServices().dirtyMask &= ~kDirtyIndex;
    return TRUE;
}
