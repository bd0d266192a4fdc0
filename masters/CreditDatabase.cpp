#include "masters/CreditDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "masters/CreditMerge.h"
#include "masters/CsvImport.h"
#include "masters/ListFile.h"
#include "masters/MakerLists.h"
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

// How long a write waits before it tries again a file another PC holds.
constexpr unsigned kRetryWaitMs = 300;

void Status(const char* text) { StatusText().SetStatusText(text); }

// One company under both names: the maker's lists write a name's kana and brackets in either width
// from one update to the next, and the company stays what the office chose for.
bool SameCompanyInAnyWidth(const CString& a, const CString& b) {
    CString x(a), y(b);
    ToZenkaku(x, 0);
    ToZenkaku(y, 0);
    return CompanyNamesEqual(a, b) || CompanyNamesEqual(x, y);
}

// The highest code given, after the records; a file without it (an older build's) tells none.
int ReadCodesGiven(CArchive& ar) {
    char mark[sizeof kIdsGivenMark];
    if (ar.BytesLeft() < sizeof mark + 4 || ar.Read(mark, sizeof mark) != sizeof mark ||
        std::memcmp(mark, kIdsGivenMark, sizeof mark) != 0)
        return 0;
    int given = 0;
    ar >> given;
    return given;
}

// Where fresh codes start: above top, unless the range would run out there (a code at its top came
// in by an import); then from the lowest, passing by every code held.
int FirstFreshCode(int top, int count) {
    constexpr int kLastCode = 0x7FFFFFFF;
    return top < kLastCode - 2 * count - 1024 ? top + 1 : 1;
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
    // An import not written yet (another PC held the file) is the list until its write: a reading
    // would drop it without a word.
    if (mode != ReadMode::completeRest && m_replaceCredits) return TRUE;
    CString path = CreditPath();
    // The rest of a list read in part comes from the bytes that part came from: the list is whole as
    // of one reading of the file, the base its next write merges against.
    const bool fromBase = mode == ReadMode::completeRest && m_creditBaseRead;
    __time64_t fileTime = m_creditFile.Time();
    std::vector<BYTE> bytes;
    BOOL ok = TRUE;
    if (!fromBase) {
        CFile file;
        fileTime = FileTime(path);
        if (OpenForRead(file, path) != OpenResult::ok) return FALSE;
        try {
            const ULONGLONG n = file.GetLength();
            bytes.resize((size_t)n);
            bytes.resize(n ? file.Read(bytes.data(), (UINT)n) : 0);
        } catch (const CException& e) {
            m_creditDamaged = true;
            ReportDamaged(path, e);
            ok = FALSE;
        }
        file.Abort();
        if (!ok) return FALSE;
    }
    const std::vector<BYTE>& source = fromBase ? m_creditFile.Bytes() : bytes;
    if (mode != ReadMode::completeRest) {
        // Never rebuild over entries that were not read yet: the office's decisions live there.
        if (m_indexFile.Time() == 0 && m_index.entries.IsEmpty() && PathExists(IndexPath()))
            LoadIndex();
        else if (IndexOnDiskReads())
            ReloadIndexIfChanged();  // a rebuild keeps what the file holds now: the maker's update let choices go
        if (!m_rebuildIndex && fileTime != m_index.sourceTime.GetTime()) m_rebuildIndex = 1;
    }
    if (status) Status(mode == ReadMode::completeRest ? "債権者データベースの未読込部分を読取中..." : "債権者データベースを読込中...");
    // The companies this PC's pending decisions were made for, while the list they were made against
    // is still here.
    std::set<int> choicesAsked;
    std::map<int, CString> choicesNamedNow;
    if (m_rebuildIndex && mode != ReadMode::completeRest) {
        NoteIndexChoices();
        choicesAsked = ChoicesOlderThan(fileTime);
    }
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
    try {
        CMemFile mem(source.data(), source.size());
        CArchive ar(&mem, CArchive::load, kReadBuffer);
        DWORD count;
        ar >> count;
        if (count > (DWORD)kMaxCredits) {
            if (status) Status("");
            return FALSE;
        }
        int shown = 0, top = 0;
        for (int i = 0; i < (int)count; ++i) {
            CCredit* rec = new CCredit;
            try {
                rec->Serialize(ar);
            } catch (...) {
                delete rec;
                throw;
            }
            top = std::max(top, rec->code);
            LetGoHandedOutCode(rec->code);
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
            if (choicesAsked.count(rec->code)) choicesNamedNow.emplace(rec->code, rec->shortName);
            bool keep = mode == ReadMode::all || MatchesSearchTargets(rec->address1, app.searchTargets);
            if (mode == ReadMode::completeRest) keep = !keep;
            if (keep)
                m_credits.Add(rec);
            else
                delete rec;
        }
        if (mode != ReadMode::completeRest) {
            // What this PC knew of the same file stays known: a build that writes the records alone
            // drops the highest code given, yet cases may name it.
            m_codesGiven = std::max({top, ReadCodesGiven(ar), KnownCodesGiven(path)});
            NoteCodesGiven(path, m_codesGiven);
        }
        m_creditDamaged = false;
    } catch (const CException& e) {
        // Records before the damage stay; the file is never written over from this list.
        m_creditDamaged = true;
        ReportDamaged(path, e);
        ok = FALSE;
    }
    if (mode != ReadMode::completeRest) {
        m_creditFile.Keep(fileTime, std::move(bytes));
        m_creditBaseRead = true;
    }
    if (ok && rebuild) {
        // Decisions pending here were made against the list the index described until now.
        NoteIndexChoices();
        m_index.sourceTime = CTime(fileTime);
        FinishIndexRebuild(codes);
        // A decision for a company the new list no longer gives the code goes: it would hide, or give
        // a head office to, another company. The clerk hears of it at once.
        NoteChoicesLetGo(LetGoChoicesForOtherCompanies(fileTime, choicesNamedNow));
        TellValuesThatGaveWayHere(std::exchange(m_indexGaveWay, {}));
    }
    if (status) Status("");
    if (mode != ReadMode::completeRest) m_allLoaded = mode == ReadMode::all ? 1 : 0;
    // What another PC's save dropped of the values this PC saved before.
    if (mode != ReadMode::completeRest) m_creditNotes.Tell(path);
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

void CCreditDatabase::ClearCredits() {
    m_codesGiven = 0;
    m_credits.DeleteAll();
    m_retiredCredits.DeleteAll();
    m_creditFile.Forget();
    m_creditBaseRead = false;
    // An import emptied away replaces nothing: the next write merges with the file.
    m_replaceCredits = false;
    m_creditCodesPending = false;
    m_creditPendingRows.clear();
    m_creditAwaiting.clear();
}

void CCreditDatabase::ReleaseCreditList() {
    m_creditNotes.Release(CreditPath());
    m_indexNotes.Release(IndexPath());
}

namespace {

// The records of a list file's bytes, and the highest code it ever gave (*given); throws where they
// cannot be read as the list.
void ParseCredits(const std::vector<BYTE>& bytes, CRecList<CCredit>& into, int* given = nullptr) {
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load, kReadBuffer);
    LoadList(ar, into, CCreditDatabase::kMaxCredits);
    if (!given) return;
    *given = ReadCodesGiven(ar);
    for (INT_PTR i = 0; i < into.GetSize(); ++i) *given = std::max(*given, into[i]->code);
}

}  // namespace

int CCreditDatabase::ListFileCodesGiven(const CString& path) {
    std::vector<BYTE> bytes;
    CRecList<CCredit> records;
    int given = 0;
    try {
        if (FileTime(path) != 0 && ReadWholeFile(path, bytes)) ParseCredits(bytes, records, &given);
    } catch (const CException&) {
        // What came before the damage is all that is known.
        for (INT_PTR i = 0; i < records.GetSize(); ++i) given = std::max(given, records[i]->code);
    }
    records.DeleteAll();
    return given;
}

namespace {

// What this PC changed since base, as ChangedHere tells it. A record the same as one of base under
// its code (most of a large list) tells nothing: those pairs are left out first.
std::vector<CSavedValue> CreditsChangedHere(const CRecList<CCredit>& now, const CRecList<CCredit>& base) {
    std::map<std::pair<int, std::vector<BYTE>>, int> unpaired;
    std::vector<std::vector<BYTE>> baseBytes;
    for (INT_PTR i = 0; i < base.GetSize(); ++i) {
        baseBytes.push_back(StoredBytes(*base[i]));
        ++unpaired[{base[i]->code, baseBytes.back()}];
    }
    std::vector<CCredit*> nowLeft, baseLeft;
    for (INT_PTR i = 0; i < now.GetSize(); ++i) {
        auto same = unpaired.find({now[i]->code, StoredBytes(*now[i])});
        if (same != unpaired.end() && same->second > 0)
            --same->second;
        else
            nowLeft.push_back(now[i]);
    }
    for (INT_PTR i = 0; i < base.GetSize(); ++i) {
        auto left = unpaired.find({base[i]->code, baseBytes[(size_t)i]});
        if (left->second == 0) continue;
        --left->second;
        baseLeft.push_back(base[i]);
    }
    return ChangedHere(nowLeft, EntriesOf(baseLeft, MakerCreditIdentity()), MakerCreditIdentity());
}

}  // namespace

bool CCreditDatabase::MergeCreditFile(const std::vector<BYTE>& now, std::vector<CRecordClash>& clashes,
                                      std::vector<CString>& movedCodes) {
    const CString path = CreditPath();
    CRecList<CCredit> theirList, baseList;
    int theirGiven = 0, baseGiven = 0;
    try {
        ParseCredits(now, theirList, &theirGiven);
    } catch (const CException& e) {
        ReportDamaged(path, e);
        TellListNotSaved(path);
        return false;
    }
    if (m_creditBaseRead) {
        try {
            ParseCredits(m_creditFile.Bytes(), baseList, &baseGiven);
        } catch (const CException&) {
            // A base read damaged was never written over: what came before the damage is the base.
        }
    }
    // A creditor this PC added under a code another PC gave to another creditor meanwhile goes to a
    // fresh code: a code names one creditor. So does one under a code the other PC gave and dropped
    // again since the base (its list no longer holds it, its cases may name it).
    std::set<int> baseCodes, userCodes;
    // Above every code either PC's list ever gave: a dropped one may still be named by cases.
    int top = std::max({m_codesGiven, theirGiven, baseGiven});
    for (const CRecList<CCredit>* l : {&baseList, &theirList, &m_credits})
        for (INT_PTR i = 0; i < l->GetSize(); ++i) top = std::max(top, (*l)[i]->code);
    for (INT_PTR i = 0; i < baseList.GetSize(); ++i) baseCodes.insert(baseList[i]->code);
    std::map<int, const CCredit*> addedThere;
    for (INT_PTR i = 0; i < theirList.GetSize(); ++i)
        if (!baseCodes.count(theirList[i]->code)) addedThere.emplace(theirList[i]->code, theirList[i]);
    std::vector<CCredit*> moving;
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) {
        CCredit& o = *m_credits[i];
        auto there = addedThere.find(o.code);
        if (baseCodes.count(o.code)) continue;
        const bool givenThere = there != addedThere.end() ? !SameCreditor(o, *there->second)
                                                          : m_creditBaseRead && o.code > baseGiven && o.code <= theirGiven;
        if (givenThere) moving.push_back(&o);
    }
    int fresh = FirstFreshCode(top, (int)moving.size());
    if (!moving.empty()) {
        // Nor a code the office's creditors or its cases hold.
        CollectFileUserCodes(userCodes);
        for (const CRecList<CCredit>* l : {&baseList, &theirList})
            for (INT_PTR i = 0; i < l->GetSize(); ++i) userCodes.insert((*l)[i]->code);
        CollectUsedCodes(userCodes, fresh, (int)moving.size());
    }
    const std::vector<int> freeCodes = FreeCodes(fresh, (int)moving.size(), [&](int c) { return userCodes.count(c) > 0; });
    for (size_t m = 0; m < moving.size() && m < freeCodes.size(); ++m) {
        CCredit& o = *moving[m];
        const int to = freeCodes[m];
        userCodes.insert(to);
        top = std::max(top, to);
        movedCodes.push_back(CString::Printf(
            "債権者コード%dは他のPCで別の債権者に使われていたため、%sの債権者コードを%dに変更しました。", o.code,
            CreditorName(o).GetString(), to));
        o.code = to;
    }
    // A record the same in the base, here and there (most of a large list) stays as it is, this PC's
    // record at the file's place: only the others go through the merge.
    using Same = std::pair<int, std::vector<BYTE>>;
    std::map<Same, int> inBase, inTheirs;
    std::map<Same, std::vector<CCredit*>> mineOf;
    std::vector<Same> baseSame, theirSame;
    for (INT_PTR i = 0; i < baseList.GetSize(); ++i) {
        baseSame.push_back({baseList[i]->code, StoredBytes(*baseList[i])});
        ++inBase[baseSame.back()];
    }
    for (INT_PTR i = 0; i < theirList.GetSize(); ++i) {
        theirSame.push_back({theirList[i]->code, StoredBytes(*theirList[i])});
        ++inTheirs[theirSame.back()];
    }
    std::vector<CCredit*> mine;
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) {
        Same same{m_credits[i]->code, StoredBytes(*m_credits[i])};
        auto b = inBase.find(same);
        auto t = inTheirs.find(same);
        if (b != inBase.end() && t != inTheirs.end() && b->second > 0 && t->second > 0) {
            --b->second;
            --t->second;
            mineOf[same].push_back(m_credits[i]);
        } else {
            mine.push_back(m_credits[i]);
        }
    }
    std::vector<CCredit*> baseLeft, theirs;
    std::map<Same, size_t> baseTaken;
    for (INT_PTR i = 0; i < baseList.GetSize(); ++i) {
        auto m = mineOf.find(baseSame[(size_t)i]);
        if (m != mineOf.end() && baseTaken[m->first]++ < m->second.size()) continue;
        baseLeft.push_back(baseList[i]);
    }
    // The file's records in order: one kept as it is stands for itself (null here), the others merge.
    std::vector<CCredit*> fileOrder;
    std::map<Same, size_t> theirTaken;
    for (INT_PTR i = 0; i < theirList.GetSize(); ++i) {
        auto m = mineOf.find(theirSame[(size_t)i]);
        if (m != mineOf.end() && theirTaken[m->first] < m->second.size()) {
            fileOrder.push_back(m->second[theirTaken[m->first]++]);
            continue;
        }
        fileOrder.push_back(nullptr);
        theirs.push_back(theirList[i]);
    }
    const CListIdentity<CCredit>& identity = MakerCreditIdentity();
    std::vector<CCredit*> theirsLeft = theirs;
    const std::vector<CCredit*> merged = MergeRecords(mine, theirsLeft, EntriesOf(baseLeft, identity), identity, clashes);
    // The merged records take the file's places in the file's order (a record stands where the file's
    // record of its code stood); what the file did not hold follows.
    m_credits.RemoveAll();
    size_t next = 0, at = 0;
    for (CCredit* kept : fileOrder) {
        if (kept) {
            m_credits.Add(kept);
            continue;
        }
        const CCredit* t = theirs[at++];
        if (next < merged.size() && merged[next]->code == t->code) m_credits.Add(merged[next++]);
    }
    for (; next < merged.size(); ++next) m_credits.Add(merged[next]);
    m_codesGiven = std::max(m_codesGiven, top);
    // Pointers held here stay valid until the next load.
    for (CCredit* r : mine)
        if (r) m_retiredCredits.Add(r);
    for (CCredit* r : theirsLeft) delete r;
    // The file's records kept as they are were not taken: this PC's stand for them.
    for (size_t i = 0; i < fileOrder.size(); ++i)
        if (fileOrder[i]) delete theirList[(INT_PTR)i];
    theirList.RemoveAll();
    baseList.DeleteAll();
    return true;
}

BOOL CCreditDatabase::WriteCreditList(int tries, const std::function<bool(unsigned)>& wait) {
    if (m_creditDamaged) return FALSE;
    const CString path = CreditPath();
    Status("債権者データベースを保存中...");
    // What this PC changed since its read, for the notes of values another PC's later save drops.
    std::vector<CSavedValue> typed;
    if (m_creditBaseRead && !m_replaceCredits) {
        CRecList<CCredit> baseList;
        try {
            ParseCredits(m_creditFile.Bytes(), baseList);
        } catch (const CException&) {
        }
        typed = CreditsChangedHere(m_credits, baseList);
        baseList.DeleteAll();
    }
    std::vector<CRecordClash> clashes;
    std::vector<CString> movedCodes;
    std::vector<BYTE> written;
    // An import's rows as they waited before this write gave them codes: a write that then fails
    // leaves them waiting, for the other PC may give those codes before the next write.
    std::vector<std::pair<CCredit*, int>> codesBefore;
    std::set<const CCredit*> pendingBefore, awaitingBefore;
    const auto putCodesBack = [&] {
        if (codesBefore.empty()) return;
        for (auto& [c, code] : codesBefore) c->code = code;
        m_creditPendingRows = pendingBefore;
        m_creditAwaiting = awaitingBefore;
        m_creditCodesPending = true;
        m_creditRenumbered = 0;
        codesBefore.clear();
    };
    // Under the file's lock: what another PC saved since this PC read the list joins this PC's.
    auto produce = [&](std::vector<BYTE>& out) {
        if (!m_replaceCredits && FileTime(path) != 0) {
            std::vector<BYTE> now;
            if (!ReadWholeFile(path, now)) {
                TellListNotSaved(path);
                return false;
            }
            if (!(m_creditBaseRead && now == m_creditFile.Bytes()) && !MergeCreditFile(now, clashes, movedCodes))
                return false;
        }
        if (m_replaceCredits && m_creditBaseRead && FileTime(path) != 0) {
            // What was written over the list the import replaces since it began (another PC's save, the
            // maker's update) joins the import's list; a file that cannot be read as the list is replaced.
            std::vector<BYTE> now;
            if (!ReadWholeFile(path, now)) {
                TellListNotSaved(path);
                return false;
            }
            CRecList<CCredit> readable;
            bool whole = true;
            try {
                ParseCredits(now, readable);
            } catch (const CException&) {
                whole = false;
            }
            readable.DeleteAll();
            if (whole && now != m_creditFile.Bytes() && !MergeCreditFile(now, clashes, movedCodes)) return false;
        }
        if (m_replaceCredits && FileTime(path) != 0) {
            // An import's list replaces the file, not the codes it gave: cases may name them.
            std::vector<BYTE> now;
            CRecList<CCredit> was;
            int given = 0;
            try {
                if (ReadWholeFile(path, now)) ParseCredits(now, was, &given);
            } catch (const CException&) {
                // What came before the damage is all that is known.
                for (INT_PTR i = 0; i < was.GetSize(); ++i) given = std::max(given, was[i]->code);
            }
            was.DeleteAll();
            m_codesGiven = std::max(m_codesGiven, given);
        }
        // Nor what this PC knew the file gave (an older build may have written the records alone since).
        if (m_replaceCredits) m_codesGiven = std::max(m_codesGiven, KnownCodesGiven(path));
        // An import's rows without a code take theirs here, above every code the file there gave. A
        // pass that goes again (another PC made the file meanwhile) gives them again above that file's.
        if (m_replaceCredits) putCodesBack();
        if (m_replaceCredits && m_creditCodesPending) {
            for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) codesBefore.emplace_back(m_credits[i], m_credits[i]->code);
            pendingBefore = m_creditPendingRows;
            awaitingBefore = m_creditAwaiting;
            std::set<const CCredit*> other = std::move(m_importNumbered);
            m_importNumbered = std::move(m_creditPendingRows);
            m_creditRenumbered = RenumberSharedCodes(m_credits, [&](int count) { return NewMakerCodes(count); });
            m_importNumbered = std::move(other);
            m_creditPendingRows.clear();
            m_creditAwaiting.clear();
            m_creditCodesPending = false;
        }
        out = StoreCredits();
        written = out;
        return true;
    };
    SaveResult r = SaveResult::busy;
    bool waited = false;
    for (int t = 0; t < std::max(tries, 1); ++t) {
        if (t > 0 && wait) {
            waited = true;
            if (!wait(kRetryWaitMs)) break;  // the clerk stopped: the caller says what was not saved
        } else if (t > 0) {
            SystemClock::Sleep(kRetryWaitMs);
        }
        r = ReplaceFile(path, produce, t + 1 >= tries ? kReportAll : kReportErrors);
        if (r != SaveResult::busy) break;
    }
    if (waited) wait(0);
    Status("");
    TellRecordClashes(clashes);
    ShowClashTexts(movedCodes);
    const bool codesGiven = !codesBefore.empty();
    if (r != SaveResult::ok) {
        putCodesBack();
        return FALSE;
    }
    m_replaceCredits = false;
    m_creditFile.Keep(path, std::move(written));
    m_creditBaseRead = true;
    NoteCodesGiven(path, m_codesGiven);
    m_creditNotes.AfterSave(path, std::move(typed), clashes);
    AppServices().dirtyMask &= ~kDirtyCredit;
    // An import's rows that took their codes here may be chosen from now on (any list save sends it).
    if (codesGiven) BuildCompanyNameMaps();
    return TRUE;
}

namespace {
// The list's records, then the highest code ever given where it lies above every code held: older
// builds stop reading after the records.
std::vector<BYTE> StoreWithCodesGiven(CRecList<CCredit>& list, int& codesGiven) {
    int top = 0;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) top = std::max(top, list[i]->code);
    codesGiven = std::max(codesGiven, top);
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    list.SerializeList(ar);
    if (codesGiven > top) {
        ar.Write(kIdsGivenMark, sizeof kIdsGivenMark);
        ar << codesGiven;
    }
    ar.Close();
    return mem.Detach();
}
}  // namespace

std::vector<BYTE> CCreditDatabase::StoreCredits() { return StoreWithCodesGiven(m_credits, m_codesGiven); }

std::vector<BYTE> CCreditDatabase::StoreUsers() { return StoreWithCodesGiven(m_users, m_userCodesGiven); }

int CCreditDatabase::FirstFreshUserCode(int count) const {
    return FirstFreshCode(m_userCodesGiven, count);
}

std::vector<int> CCreditDatabase::FreeCodes(int from, int count, const std::function<bool(int)>& taken) {
    std::vector<int> out;
    const int start = std::max(from, 1);
    for (int c = start; (int)out.size() < count;) {
        if (!taken(c)) out.push_back(c);
        c = c == INT_MAX ? 1 : c + 1;
        if (c == start) break;  // every code looked at
    }
    return out;
}

std::vector<int> CCreditDatabase::NewMakerCodes(int count) {
    std::vector<int> out;
    if (count <= 0) return out;
    int top = m_codesGiven;
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i) top = std::max(top, m_credits[i]->code);
    std::set<int> used;
    CollectFileUserCodes(used);
    const int from = FirstFreshCode(top, count);
    CollectUsedCodes(used, from, count);
    out = FreeCodes(from, count, [&](int c) { return used.count(c) > 0; });
    for (int c : out) m_codesGiven = std::max(m_codesGiven, c);
    return out;
}

bool InstallMakerCredits(const char* path, const std::vector<BYTE>& bytes) {
    return Masters().credits.InstallMakerList(path, bytes);
}

bool CCreditDatabase::InstallMakerList(const char* path, const std::vector<BYTE>& bytes) {
    // The company each code of the list there named, as far as it can be read.
    std::map<int, CString> namedThere;
    // The highest code the list at path ever gave, as far as it can be read.
    const auto givenThere = [&] {
        int given = 0;
        std::vector<BYTE> there;
        namedThere.clear();
        if (FileTime(path) != 0 && ReadWholeFile(path, there)) {
            CRecList<CCredit> old;
            try {
                ParseCredits(there, old, &given);
            } catch (const CException&) {
                // What came before the damage is all that is known.
                for (INT_PTR i = 0; i < old.GetSize(); ++i) given = std::max(given, old[i]->code);
            }
            for (INT_PTR i = 0; i < old.GetSize(); ++i) namedThere.emplace(old[i]->code, old[i]->shortName);
            old.DeleteAll();
        }
        return given;
    };
    CRecList<CCredit> maker;
    int makerGiven = 0;
    try {
        ParseCredits(bytes, maker, &makerGiven);
    } catch (const CException&) {
        maker.DeleteAll();
        return InstallUnreadableUpdate(path, bytes, givenThere, [&](int given) { NoteCodesGiven(path, given); });
    }
    // Under the file's lock: the highest code the list there ever gave stays given, else a code the
    // new list lacks could come to name another creditor than the cases' one. So does the one this
    // PC knew: an older build may have written the list there without it.
    int kept = makerGiven;
    const bool installed = ReplaceFile(path, [&](std::vector<BYTE>& out) {
               const int given = std::max(KnownCodesGiven(path), givenThere());
               kept = std::max(makerGiven, given);
               if (given <= makerGiven) {
                   out = bytes;
                   return true;
               }
               CMemFile mem;
               CArchive ar(&mem, CArchive::store);
               maker.SerializeList(ar);
               ar.Write(kIdsGivenMark, sizeof kIdsGivenMark);
               ar << given;
               ar.Close();
               out = mem.Detach();
               return true;
           }) == SaveResult::ok;
    if (installed) {
        NoteCodesGiven(path, kept);
        if (IsSamePath(path, CreditPath())) ForgetChoicesOfCodesRenamed(namedThere, maker);
    }
    maker.DeleteAll();
    return installed;
}

void CCreditDatabase::ForgetChoicesOfCodesRenamed(const std::map<int, CString>& namedBefore,
                                                      const CRecList<CCredit>& maker) {
    // The office's head office for a code stays while the code names the company it was chosen for
    // (a holding company's may be chosen); a code the maker gave another company takes the maker's
    // head office, as a code new to the list does. So with the hidden mark: it hid the old company's
    // record (deleted, or copied into USER.LST), and would hide the new company from the clerk.
    // Choices another PC saved since this PC read the index are let go too.
    if (m_index.entries.IsEmpty() && PathExists(IndexPath()))
        LoadIndex();
    else if (IndexOnDiskReads())
        ReloadIndexIfChanged();
    std::vector<const CCredit*> renamed;
    for (INT_PTR i = 0; i < maker.GetSize(); ++i) {
        const CCredit& rec = *maker[i];
        const auto was = namedBefore.find(rec.code);
        if (was == namedBefore.end() || SameCompanyInAnyWidth(was->second, rec.shortName)) continue;
        if (FindIndexEntry(rec.code)) renamed.push_back(&rec);
    }
    if (renamed.empty()) return;
    // The index is brought to the new list first and saved so, even where no entry held a choice: a
    // choice another PC holds for the old company, made against the older list, then gives way at that
    // PC's save or read.
    if (const __time64_t installed = FileTime(CreditPath()); installed != m_index.sourceTime.GetTime()) {
        std::vector<std::pair<int, int>> codes;
        codes.reserve((size_t)maker.GetSize());
        for (INT_PTR i = 0; i < maker.GetSize(); ++i) codes.emplace_back(maker[i]->code, maker[i]->headOfficeId);
        NoteIndexChoices();
        m_index.sourceTime = CTime(installed);
        FinishIndexRebuild(codes);
    }
    for (const CCredit* rec : renamed)
        if (CMyIndex* e = FindIndexEntry(rec->code)) {
            e->headOfficeId = rec->headOfficeId;
            e->mark = 0;
        }
    AppServices().dirtyMask |= kDirtyIndex;
    SaveIndex();
}

// ---- user list ----

namespace {


}  // namespace

BOOL CCreditDatabase::LoadUserCredits() {
    CString path = UserPath();
    // Of this folder's list alone: another folder's codes never count here.
    m_userCodesGiven = KnownCodesGiven(path);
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
        // What this PC knew of the same file stays known: a build that writes the records alone drops
        // the highest code given, yet cases may name it.
        m_userCodesGiven = std::max(m_userCodesGiven, ReadCodesGiven(ar));
        for (INT_PTR i = 0; i < m_users.GetSize(); ++i) m_userCodesGiven = std::max(m_userCodesGiven, m_users[i]->code);
        NoteCodesGiven(path, m_userCodesGiven);
        m_userDamaged = false;
    } catch (const CException& e) {
        m_userDamaged = true;
        ReportDamaged(path, e);
        ok = FALSE;
    }
    m_userFile.Keep(path, std::move(bytes));
    m_userNotesFor = path;
    m_replaceUserFile = false;
    m_importOver.reset();
    m_keptSave = {};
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
    // The list is let go (at the exit among others): a value this PC saved that another PC's save
    // replaced since this PC last read USER.LST is told now, or never.
    TellValuesThatGaveWay();
    // Notes a busy notes file held back go beside the list they were meant for (the DATA folder may
    // have changed), where the value they keep was saved; none is carried to another list.
    if (!m_unsavedSince) WriteClashNotes();
    m_clashesToNote.clear();
    m_userNotesFor.Empty();
    m_typedHere.clear();
    m_notesFile.Forget();
    m_users.DeleteAll();
    m_retiredUsers.DeleteAll();
    m_userBase.clear();
    m_userFile.Forget();
    m_replaceUserFile = false;
    m_importOver.reset();
    // What is kept on this PC stays for the DATA folder it was written for, and the next read of
    // USER.LST takes it back.
    m_kept = false;
    m_keepLookedFor.Empty();
    m_keepLeftAlone = false;
    m_keptSave = {};
    m_keptGaveWay.clear();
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
    bool savedElsewhere = false;
    auto produce = [&](std::vector<BYTE>& out) {
        CSaveMark mark;
        mark.set = true;
        if (m_replaceUserFile) {
            // Another PC's save since this PC read the list would be lost without a word.
            std::vector<BYTE> now;
            const bool exists = PathExists(path);
            if (exists && !ReadWholeFile(path, now)) return false;
            if (exists != m_importOver.has_value() || (exists && now != *m_importOver)) {
                savedElsewhere = true;
                return false;
            }
        } else {
            CRecList<CCredit> theirs;
            CFile file;
            const OpenResult opened = OpenForRead(file, path);
            if (opened == OpenResult::failed) return false;
            if (opened == OpenResult::ok) {
                std::vector<BYTE> bytes;
                try {
                    const ULONGLONG n = file.GetLength();
                    bytes.resize((size_t)n);
                    bytes.resize(n ? file.Read(bytes.data(), (UINT)n) : 0);
                    CMemFile mem(bytes.data(), bytes.size());
                    CArchive ar(&mem, CArchive::load);
                    LoadList(ar, theirs, kMaxCredits);
                    m_userCodesGiven = std::max(m_userCodesGiven, ReadCodesGiven(ar));
                } catch (const CException& e) {
                    ReportDamaged(path, e);
                    return false;
                }
                file.Abort();
                mark.before = PrintOf(bytes);
                MergeUserCredits(theirs, mark.before, moved, clashes);
                merged = true;
            } else if (m_userBase.empty()) {
                // No USER.LST yet: nothing to merge, but a creditor registered here still takes a free
                // code where the maker's list gave its code to another creditor meanwhile.
                MergeUserCredits(theirs, PrintOf({}), moved, clashes);
            }
        }
        out = StoreUsers();
        written = out;
        // The program may stop once the file is written and before the kept list goes: the kept list
        // says first which file this save read and which it writes, so that the next start never
        // writes back what went out here over what other PCs save after it.
        if (m_kept && !m_replaceUserFile) {
            mark.after = PrintOf(out);
            KeepUnsaved(mark);
            // A kept list that does not say this save went out would come back at the next start as
            // never saved: where the marked one cannot be written, the old one goes, else the save.
            if (!m_kept && !RemoveKeptFile()) return false;
        }
        return true;
    };
    SaveResult r = ReplaceFile(path, produce, kReportErrors);
    Status("");
    // Also where the save did not go: the codes this PC gave stay given.
    if (!savedElsewhere) NoteCodesGiven(path, m_userCodesGiven);
    if (savedElsewhere) {
        // The import is dropped: the list comes back as the file holds it now.
        AfxMessageBox("USER.LSTは、このPCで読み込んだ後に他のPCで保存されています。"
                      "置き換えると他のPCの変更が失われるため、取り込んだデータでは置き換えませんでした。"
                      "USER.LSTを確かめてから、もう一度取り込んでください。",
                      MB_ICONEXCLAMATION);
        ClearUserCredits();
        LoadUserCredits();
        BuildCompanyNameMaps();
        AppServices().dirtyMask &= ~kDirtyUser;
        return FALSE;
    }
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
    m_userNotesFor = path;
    m_replaceUserFile = false;
    m_importOver.reset();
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
        m_userCodesGiven = std::max(m_userCodesGiven, ReadCodesGiven(ar));
    } catch (const CException& e) {
        ReportDamaged(path, e);
        return FALSE;
    }
    NoteCodesGiven(path, m_userCodesGiven);
    std::vector<CMovedCode> moved;
    std::vector<CFieldClash> clashes;
    MergeUserCredits(theirs, PrintOf(bytes), moved, clashes);
    m_userFile.Keep(t, std::move(bytes));
    ReportMerge(moved, clashes);
    m_clashesToNote.insert(m_clashesToNote.end(), clashes.begin(), clashes.end());
    TellValuesThatGaveWay();
    // What is kept on this PC follows the merge (a creditor moved to a new code keeps it).
    if (m_kept) KeepUnsaved();
    BuildCompanyNameMaps();
    return TRUE;
}

void CCreditDatabase::BringUserCreditsUpToDate() {
    if (m_users.IsEmpty() && m_userFile.Time() == 0)
        LoadUserCredits();
    else
        ReloadUserCreditsIfChanged();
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
        if (AwaitsCode(c)) continue;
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

std::set<int>& CCreditDatabase::CodesHandedOut() {
    const CString path = UserPath();
    if (m_codesHandedOutFor != path) {
        m_codesHandedOut.clear();
        m_codesHandedOutFor = path;
    }
    return m_codesHandedOut;
}

void CCreditDatabase::LetGoHandedOutCode(int code) {
    if (!m_codesHandedOut.count(code) || !CodesHandedOut().count(code)) return;
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i)
        if (m_users[i]->code == code) return;
    m_codesHandedOut.erase(code);
}

int CCreditDatabase::NewCreditId() {
    // From here on this PC may hold a creditor that USER.LST lacks.
    if (!m_unsavedSince) m_unsavedSince = SystemClock::Now();
    std::set<int> used;
    int given = 0;
    CollectFileUserCodes(used, &given);
    // Above every code USER.LST ever gave: one it lost may still be named by cases.
    int c = std::max((int)(m_users.GetSize() + m_credits.GetSize() + 1),
                     FirstFreshCode(std::max(m_userCodesGiven, given), 1));
    CollectUsedCodes(used, c, 1);
    const std::vector<int> free = FreeCodes(c, 1, [&](int n) { return used.count(n) > 0; });
    const int code = free.empty() ? c : free.front();
    CodesHandedOut().insert(code);
    return code;
}

void CCreditDatabase::CollectFileUserCodes(std::set<int>& codes, int* given) {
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
        if (given && count >= 0 && count <= kMaxCredits) *given = ReadCodesGiven(ar);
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
    BringUserCreditsUpToDate();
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

bool CCreditDatabase::RepointIndexHeadOffices(const std::function<int(int)>& follow) {
    if (m_indexFile.Time() == 0 && m_index.entries.IsEmpty()) {
        if (!PathExists(IndexPath()) || !LoadIndex()) return false;
    } else {
        ReloadIndexIfChanged();
    }
    bool changed = false;
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) {
        CMyIndex* e = m_index.entries[i];
        const int to = e ? follow(e->headOfficeId) : 0;
        if (!e || to == e->headOfficeId) continue;
        e->headOfficeId = to;
        changed = true;
    }
    if (changed) {
        AppServices().dirtyMask |= kDirtyIndex;
        SaveIndex();
    }
    return changed;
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
            m_indexRebuilt[code] = {e->mark, e->headOfficeId};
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

void CCreditDatabase::ForgetIndex() {
    m_indexNotes.Release(IndexPath());
    m_indexNotes = CListNotes();
    m_indexChoices.clear();
    m_indexKept.clear();
    m_indexGaveWay.clear();
    m_index.entries.DeleteAll();
    m_index.map.RemoveAll();
    m_index.version = 1;
    m_index.sourceTime = CTime();
    m_indexBase = CIndexBase();
    m_indexRebuilt.clear();
    m_indexFile.Forget();
    m_rebuildIndex = 0;
}

BOOL CCreditDatabase::CheckIndexFile() {
    m_rebuildIndex = 0;
    if (!PathExists(IndexPath())) {
        m_rebuildIndex = 1;
        return FALSE;
    }
    return TRUE;
}

bool CCreditDatabase::ParseIndex(const std::vector<BYTE>& bytes, CCreditIndex& into) {
    into.entries.DeleteAll();
    try {
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load, kReadBuffer);
        ar >> into.version >> into.sourceTime;
        int n;
        ar >> n;
        if (n < 0 || n > kMaxIndexEntries) ar.ThrowGeneric();
        for (int i = 0; i < n; ++i) {
            CMyIndex e;
            e.Serialize(ar);
            CMyIndex* keep = new CMyIndex;
            keep->CopyFrom(e);
            into.entries.Add(keep);
        }
    } catch (const CException&) {
        return false;
    }
    return true;
}

void CCreditDatabase::KeepIndexBase(const CCreditIndex& asInFile) {
    m_indexBase.source = asInFile.sourceTime.GetTime();
    m_indexBase.entries.clear();
    m_indexRebuilt.clear();
    // The later entry of a code is the one read, as in the lookup.
    for (INT_PTR i = 0; i < asInFile.entries.GetSize(); ++i)
        if (const CMyIndex* e = asInFile.entries[i]) m_indexBase.entries[e->code] = {e->mark, e->headOfficeId};
}

bool CCreditDatabase::HasUnsavedIndexChanges() const {
    if (m_index.sourceTime.GetTime() != m_indexBase.source) return true;
    size_t codes = 0;
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) {
        const CMyIndex* e = m_index.entries[i];
        if (!e) continue;
        const CMyIndex* now = FindIndexEntry(e->code);
        if (now != e) continue;  // an earlier entry of a code the later one stands for
        ++codes;
        auto base = m_indexBase.entries.find(e->code);
        if (base == m_indexBase.entries.end() || base->second != std::make_pair(e->mark, e->headOfficeId)) return true;
    }
    return codes != m_indexBase.entries.size();
}

void CCreditDatabase::NoteIndexChoices() {
    std::map<int, CIndexChoice> now;
    std::vector<int> fresh;
    const LONGLONG source = m_index.sourceTime.GetTime();
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) {
        const CMyIndex* e = m_index.entries[i];
        if (!e || FindIndexEntry(e->code) != e) continue;
        std::pair<BYTE, int> from;
        if (auto base = m_indexBase.entries.find(e->code); base != m_indexBase.entries.end())
            from = base->second;
        else if (auto built = m_indexRebuilt.find(e->code); built != m_indexRebuilt.end())
            from = built->second;
        else
            continue;
        if (from == std::make_pair(e->mark, e->headOfficeId)) continue;
        auto was = m_indexChoices.find(e->code);
        if (was != m_indexChoices.end() && was->second.mark == e->mark && was->second.headOfficeId == e->headOfficeId) {
            now.emplace(e->code, was->second);
            continue;
        }
        now.emplace(e->code, CIndexChoice{e->mark, e->headOfficeId, source, CString(), CString()});
        fresh.push_back(e->code);
    }
    m_indexChoices = std::move(now);
    if (fresh.empty()) return;
    // The company each new decision was made for, as this PC's list holds the code now.
    std::unordered_map<int, const CCredit*> held;
    for (INT_PTR c = 0; c < m_credits.GetSize(); ++c)
        if (m_credits[c]) held.emplace(m_credits[c]->code, m_credits[c]);
    for (int code : fresh)
        if (auto rec = held.find(code); rec != held.end()) {
            m_indexChoices[code].company = rec->second->shortName;
            m_indexChoices[code].named = CreditorName(*rec->second);
        }
}

std::set<int> CCreditDatabase::ChoicesOlderThan(LONGLONG listTime) const {
    std::set<int> codes;
    for (const auto& [code, choice] : m_indexChoices)
        if (choice.source < listTime && !choice.company.IsEmpty()) codes.insert(code);
    return codes;
}

std::map<int, CString> CCreditDatabase::MakerNamesNow(const std::set<int>& codes) {
    std::map<int, CString> names;
    if (codes.empty()) return names;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(CreditPath(), bytes)) return names;
    CRecList<CCredit> list;
    try {
        ParseCredits(bytes, list, nullptr);
    } catch (const CException&) {
        // What came before the damage is all that is known.
    }
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (codes.count(list[i]->code)) names.emplace(list[i]->code, list[i]->shortName);
    list.DeleteAll();
    return names;
}

std::vector<std::pair<int, CCreditDatabase::CIndexChoice>> CCreditDatabase::LetGoChoicesForOtherCompanies(
    LONGLONG listTime, const std::map<int, CString>& namedNow) {
    std::vector<std::pair<int, CIndexChoice>> letGo;
    for (auto it = m_indexChoices.begin(); it != m_indexChoices.end();) {
        const auto now = namedNow.find(it->first);
        CMyIndex* e = FindIndexEntry(it->first);
        if (it->second.source >= listTime || it->second.company.IsEmpty() || now == namedNow.end() || !e ||
            SameCompanyInAnyWidth(it->second.company, now->second)) {
            ++it;
            continue;
        }
        std::pair<BYTE, int> was;
        if (auto base = m_indexBase.entries.find(it->first); base != m_indexBase.entries.end())
            was = base->second;
        else if (auto built = m_indexRebuilt.find(it->first); built != m_indexRebuilt.end())
            was = built->second;
        else {
            ++it;
            continue;
        }
        e->mark = was.first;
        e->headOfficeId = was.second;
        letGo.emplace_back(*it);
        it = m_indexChoices.erase(it);
    }
    return letGo;
}

CString CCreditDatabase::IndexEntryName(int code) const {
    for (INT_PTR i = 0; i < m_credits.GetSize(); ++i)
        if (m_credits[i] && m_credits[i]->code == code) return CreditorName(*m_credits[i]);
    return CString::Printf("債権者コード%d", code);
}

namespace {
const char kIndexHeadLabel[] = "本店ID";
const char kIndexMarkLabel[] = "表示";
CString IndexMarkText(BYTE mark) { return mark ? "非表示" : "表示"; }
}  // namespace

std::vector<CSavedValue> CCreditDatabase::IndexChangedHere() const {
    std::vector<CSavedValue> out;
    for (const auto& [code, choice] : m_indexChoices) {
        auto base = m_indexBase.entries.find(code);
        const bool known = base != m_indexBase.entries.end();
        if (!known || base->second.first != choice.mark)
            out.push_back({IntToText(code).GetString(), IndexEntryName(code), kIndexMarkLabel, IndexMarkText(choice.mark)});
        if (!known || base->second.second != choice.headOfficeId)
            out.push_back({IntToText(code).GetString(), IndexEntryName(code), kIndexHeadLabel, IntToText(choice.headOfficeId)});
    }
    return out;
}

void CCreditDatabase::NoteChoicesLetGo(const std::vector<std::pair<int, CIndexChoice>>& letGo) {
    for (const auto& [code, choice] : letGo) {
        const CMyIndex* e = FindIndexEntry(code);
        if (!e) continue;
        const std::string key = IntToText(code).GetString();
        // Named as the company the clerk decided for.
        const CString named = choice.named.IsEmpty() ? IndexEntryName(code) : choice.named;
        if (e->mark != choice.mark)
            m_indexGaveWay.push_back({named, kIndexMarkLabel, IndexMarkText(e->mark), IndexMarkText(choice.mark),
                                      CRecordClash::bothChanged, key});
        if (e->headOfficeId != choice.headOfficeId)
            m_indexGaveWay.push_back({named, kIndexHeadLabel, IntToText(e->headOfficeId), IntToText(choice.headOfficeId),
                                      CRecordClash::bothChanged, key});
    }
}

void CCreditDatabase::MergeIndex(const CCreditIndex& theirs) {
    NoteIndexChoices();
    const LONGLONG theirSource = theirs.sourceTime.GetTime();
    // The other PC's save describes a newer maker's list: a decision of this PC for a company the code
    // no longer names there gives way whatever that PC holds for the code.
    const auto letGo = LetGoChoicesForOtherCompanies(theirSource, MakerNamesNow(ChoicesOlderThan(theirSource)));
    // Both PCs decided one field of a code, each its own way: this PC's decision stays, unless it was
    // made against an older maker's list than the one the other PC's save describes (the later-read
    // decision holds). Either way the clerk hears of it.
    const auto meet = [&](int code, const char* label, int mine, int other, int was, const CString& mineText,
                          const CString& otherText) {
        if (mine == was) return other;
        if (other == was || other == mine) return mine;
        auto choice = m_indexChoices.find(code);
        const LONGLONG madeAgainst =
            choice != m_indexChoices.end() ? choice->second.source : m_index.sourceTime.GetTime();
        const std::string key = IntToText(code).GetString();
        if (madeAgainst < theirSource) {
            m_indexGaveWay.push_back({IndexEntryName(code), label, otherText, mineText, CRecordClash::bothChanged, key});
            return other;
        }
        m_indexKept.push_back({IndexEntryName(code), label, mineText, otherText, CRecordClash::bothChanged, key});
        return mine;
    };
    const auto meetMark = [&](int code, BYTE mine, BYTE other, BYTE was) {
        return (BYTE)meet(code, kIndexMarkLabel, mine, other, was, IndexMarkText(mine), IndexMarkText(other));
    };
    const auto meetHead = [&](int code, int mine, int other, int was) {
        return meet(code, kIndexHeadLabel, mine, other, was, IntToText(mine), IntToText(other));
    };
    std::map<int, const CMyIndex*> theirAt;
    for (INT_PTR i = 0; i < theirs.entries.GetSize(); ++i)
        if (const CMyIndex* t = theirs.entries[i]) theirAt[t->code] = t;
    CRecList<CMyIndex> merged;
    std::set<int> done;
    auto add = [&](int code, BYTE mark, int headOfficeId) {
        auto* e = new CMyIndex;
        e->code = code;
        e->mark = mark;
        e->headOfficeId = headOfficeId;
        merged.Add(e);
    };
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) {
        if (!m_index.entries[i] || !done.insert(m_index.entries[i]->code).second) continue;
        const CMyIndex& o = *FindIndexEntry(m_index.entries[i]->code);
        auto there = theirAt.find(o.code);
        const CMyIndex* t = there == theirAt.end() ? nullptr : there->second;
        auto base = m_indexBase.entries.find(o.code);
        if (base == m_indexBase.entries.end()) {
            // Added here by a rebuild: what this PC decided since stays, and where the maker's
            // defaults stand, a decision another PC saved for the code meanwhile.
            auto built = m_indexRebuilt.find(o.code);
            if (!t || built == m_indexRebuilt.end()) {
                add(o.code, t ? t->mark : o.mark, t ? t->headOfficeId : o.headOfficeId);
                continue;
            }
            add(o.code, meetMark(o.code, o.mark, t->mark, built->second.first),
                meetHead(o.code, o.headOfficeId, t->headOfficeId, built->second.second));
            continue;
        }
        const bool markHere = o.mark != base->second.first, headHere = o.headOfficeId != base->second.second;
        if (!t) {
            // Gone from the file (another PC's rebuild dropped a code the maker dropped): a decision
            // made here since keeps it.
            if (markHere || headHere) add(o.code, o.mark, o.headOfficeId);
            continue;
        }
        add(o.code, meetMark(o.code, o.mark, t->mark, base->second.first),
            meetHead(o.code, o.headOfficeId, t->headOfficeId, base->second.second));
    }
    // Codes another PC's rebuild added; a code this PC's rebuild dropped stays out.
    for (INT_PTR i = 0; i < theirs.entries.GetSize(); ++i) {
        const CMyIndex* t = theirs.entries[i];
        if (!t || m_indexBase.entries.count(t->code) || !done.insert(t->code).second) continue;
        const CMyIndex& last = *theirAt[t->code];
        add(last.code, last.mark, last.headOfficeId);
    }
    if (m_index.sourceTime.GetTime() == m_indexBase.source) m_index.sourceTime = theirs.sourceTime;
    m_index.entries.DeleteAll();
    for (INT_PTR i = 0; i < merged.GetSize(); ++i) m_index.entries.Add(merged[i]);
    merged.RemoveAll();
    RebuildHash();
    NoteChoicesLetGo(letGo);
}

BOOL CCreditDatabase::LoadIndex() {
    CString path = IndexPath();
    const __time64_t t = FileTime(path);
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return FALSE;
    Status("債権者データベースの目次ファイルを読込中...");
    if (!ParseIndex(bytes, m_index)) {
        m_rebuildIndex = 1;
        AfxMessageBox("CREDIT.IDXが破損していました。", MB_ICONEXCLAMATION);
    }
    m_indexFile.Keep(t, std::move(bytes));
    for (INT_PTR i = 0; i < m_index.entries.GetSize(); ++i) LetGoHandedOutCode(m_index.entries[i]->code);
    RebuildHash();
    KeepIndexBase(m_index);
    m_indexChoices.clear();
    Status("");
    // What another PC's save dropped of the decisions this PC saved before.
    m_indexNotes.Tell(path);
    return TRUE;
}

bool CCreditDatabase::IndexOnDiskReads() {
    const CString path = IndexPath();
    if (!m_indexFile.Changed(path)) return true;
    std::vector<BYTE> bytes;
    CCreditIndex probe;
    return ReadWholeFile(path, bytes) && ParseIndex(bytes, probe);
}

BOOL CCreditDatabase::ReloadIndexIfChanged() {
    const CString path = IndexPath();
    if (!m_indexFile.Changed(path)) return FALSE;
    if (!HasUnsavedIndexChanges()) {
        LoadIndex();
        return TRUE;
    }
    // This PC's decisions not saved yet stay: the file's join them.
    std::vector<BYTE> bytes;
    const __time64_t t = FileTime(path);
    if (!ReadWholeFile(path, bytes)) return FALSE;
    CCreditIndex theirs;
    // A damaged file is read again by the save, which writes this PC's index over it.
    if (!ParseIndex(bytes, theirs)) return FALSE;
    for (INT_PTR i = 0; i < theirs.entries.GetSize(); ++i) LetGoHandedOutCode(theirs.entries[i]->code);
    MergeIndex(theirs);
    KeepIndexBase(theirs);
    m_indexFile.Keep(t, std::move(bytes));
    // A decision of this PC that gave way is gone from here now: the clerk hears of it at once.
    TellValuesThatGaveWayHere(std::exchange(m_indexGaveWay, {}));
    m_indexNotes.Tell(path);
    return TRUE;
}

BOOL CCreditDatabase::SaveIndex() {
    CString path = IndexPath();
    std::vector<BYTE> written;
    CCreditIndex read;
    bool readOk = false;
    NoteIndexChoices();
    std::vector<CSavedValue> typed = IndexChangedHere();
    const size_t keptBefore = m_indexKept.size();
    // Whatever becomes of the save, a decision of this PC that gave way in its merge is gone from here.
    struct TellGaveWay {
        std::vector<CRecordClash>& gaveWay;
        ~TellGaveWay() { TellValuesThatGaveWayHere(std::exchange(gaveWay, {})); }
    } tellGaveWay{m_indexGaveWay};
    // Read under the file's lock: what another PC saved since this PC read the index is merged, never
    // written over with this PC's older copy.
    auto produce = [&](std::vector<BYTE>& out) {
        std::vector<BYTE> now;
        readOk = false;
        // A merge run again over a file made meanwhile meets what this PC kept once more.
        m_indexKept.resize(keptBefore);
        if (PathExists(path) && ReadWholeFile(path, now) && ParseIndex(now, read)) {
            MergeIndex(read);
            readOk = true;
        }
        CMemFile mem;
        {
            CArchive ar(&mem, CArchive::store);
            m_index.Serialize(ar);
            ar.Close();
        }
        out = mem.Detach();
        written = out;
        return true;
    };
    for (;;) {
        SaveResult r = ReplaceFile(path, produce, kReportErrors);
        if (r == SaveResult::ok) break;
        // What the merge brought in stays read: its base is the file it came from.
        if (readOk) KeepIndexBase(read);
        if (r == SaveResult::failed) return FALSE;
        if (AfxMessageBox("CREDIT.IDXは、他のユーザーが保存処理中です。しばらく待って再試行してください",
                          MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return FALSE;
    }
    m_indexFile.Keep(path, std::move(written));
    KeepIndexBase(m_index);
    m_indexChoices.clear();
    AppServices().dirtyMask &= ~kDirtyIndex;
    const std::vector<CRecordClash> kept = std::exchange(m_indexKept, {});
    TellRecordClashes(kept);
    m_indexNotes.AfterSave(path, std::move(typed), kept);
    return TRUE;
}
