#include "masters/CourtDatabase.h"

#include <functional>
#include <set>
#include <vector>

#include "core/MessageBox.h"
#include "masters/MakerLists.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"

using namespace masters;

namespace {

const CListKeys<CCourt> kCourtKeys = {
    &CCourt::id,
    &CCourt::name,
    {{"名称", &CCourt::name},
     {"郵便番号", &CCourt::postalCode},
     {"住所", &CCourt::address},
     {"建物名", &CCourt::building},
     {"電話番号", &CCourt::phone}},
    {},
    CCourtDatabase::kFirstOfficeCourtId,
};

std::vector<BYTE> CourtSubBytes(CCourtSub& s) {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    s.SerializeFields(ar);
    ar.Close();
    return mem.Detach();
}

// A department is known by its court and its name.
const CListIdentity<CCourtSub> kCourtSubIdentity = {
    [](const CCourtSub& s) {
        CString k;
        k.Format("%d\t%s", s.courtId, s.name.GetString());
        return k;
    },
    [](const CCourtSub& s) { return s.name; },
    {{"電話番号", [](const CCourtSub& s) { return s.phone; }, [](CCourtSub& s, const CString& v) { s.phone = v; }},
     {"FAX番号", [](const CCourtSub& s) { return s.fax; }, [](CCourtSub& s, const CString& v) { s.fax = v; }}},
    false,
    CourtSubBytes,
    [](CCourtSub& to, const CCourtSub& from) { to.CopyFrom(from); },
    "裁判所の部署",
};

}  // namespace

CCourtDatabase::CCourtDatabase() {
    m_courts.keys = &kCourtKeys;
    // A department is told of with its court: two courts may each have one of the same name.
    m_subIdentity = kCourtSubIdentity;
    m_subIdentity.name = [this](const CCourtSub& s) {
        CString court;
        for (INT_PTR i = 0; i < m_courts.list.GetSize() && court.IsEmpty(); ++i)
            if (m_courts.list[i]->id == s.courtId) court = m_courts.list[i]->name;
        if (court.IsEmpty()) {
            auto known = m_courtNames.find(s.courtId);
            if (known != m_courtNames.end()) court = known->second;
        }
        return court.IsEmpty() ? s.name : court + " " + s.name;
    };
    m_subs.identity = &m_subIdentity;
    m_subs.readRecord = [](CArchive& ar, CCourtSub& s) { s.SerializeFields(ar); };
    // A department one PC changed while the other deleted its court is not kept without the court:
    // nothing reaches a department but through its court, and the court's deletion was the clerk's.
    m_subs.belongs = [this](const CCourtSub& s) {
        if (m_courts.list.IsEmpty()) return true;  // no court known here: nothing to tell
        // Nor where the courts could not be read whole: the court may lie past the damage.
        if (m_courts.damaged) return true;
        for (INT_PTR i = 0; i < m_courts.list.GetSize(); ++i)
            if (m_courts.list[i]->id == s.courtId) return true;
        return false;
    };
    m_subs.owner = "裁判所";
}

CString CCourtDatabase::CourtPath() const { return JoinFolder(AppServices().otherFolder, "COURT.LST"); }
CString CCourtDatabase::CourtSubPath() const { return JoinFolder(AppServices().otherFolder, "COURTSUB.LST"); }

void CCourtDatabase::NoteCourtNames() {
    for (INT_PTR i = 0; i < m_courts.list.GetSize(); ++i) m_courtNames[m_courts.list[i]->id] = m_courts.list[i]->name;
}

void CCourtDatabase::NoteCourtsOfFile() {
    m_courtsOfFile.clear();
    for (INT_PTR i = 0; i < m_courts.list.GetSize(); ++i) m_courtsOfFile.insert(m_courts.list[i]->id);
}

void CCourtDatabase::NoteIdsGiven() {
    if (idsRecord && m_courts.IdsGiven() > 0) idsRecord->NoteCodesGiven(CourtPath(), m_courts.IdsGiven());
}

BOOL CCourtDatabase::LoadCourts() {
    // A court another PC deleted still names its departments in what the clerk is told.
    NoteCourtNames();
    // Courts added here that the damaged list could not take go with the read, and so do their
    // departments (never written): else the next save writes them under whatever court holds that id.
    // The clerk hears which.
    TellUnstored();
    BOOL ok = m_courts.Load(CourtPath(), kMaxCourts);
    // What this PC knew the list gave stays given, and what it gives now is noted.
    const int known = idsRecord ? idsRecord->KnownCodesGiven(CourtPath()) : 0;
    m_courts.KeepIdsGiven(known);
    if (m_courts.IdsGiven() > known) NoteIdsGiven();
    NoteCourtNames();
    NoteCourtsOfFile();
    // A court without a name is dropped, and the file written again without it. A damaged file takes
    // no change: the drop is not left waiting (the departments would wait on it for good).
    CRecList<CCourt>& list = m_courts.list;
    for (INT_PTR i = list.GetSize() - 1; i >= 0; --i) {
        if (!list[i]->name.IsEmpty()) continue;
        list.DeleteAt(i);
        if (m_courts.damaged) continue;
        courtsPending = 1;
        AppServices().dirtyMask |= kDirtyCourt;
    }
    return ok;
}

BOOL CCourtDatabase::LoadCourtSubs() {
    // Not while the courts wait: another PC's department of the id a court added here holds for now
    // would be taken along when that court moves to a fresh id. The first lookup after their save
    // reads them.
    if (courtsPending) return FALSE;
    return m_subs.Load(CourtSubPath(), kMaxCourts, nullptr, [](CArchive& ar, CCourtSub& s) { s.SerializeFields(ar); });
}

BOOL CCourtDatabase::SaveCourts(int report) {
    NoteCourtNames();
    if (!m_courts.Save(CourtPath(), nullptr, nullptr, report)) {
        // The dialogs save at once: a change another PC's lock refused waits for the next save, and
        // no lookup reads the file again over it. A damaged file takes no change at all.
        // The close writes what waits, whichever dialog saved it.
        if (!m_courts.damaged) {
            courtsPending = 1;
            AppServices().dirtyMask |= kDirtyCourt;
        } else if (report & masters::kReportErrors) {
            TellListNotSaved(CourtPath());
        }
        return FALSE;
    }
    NoteCourtNames();
    NoteCourtsOfFile();
    NoteIdsGiven();
    courtsPending = 0;
    // A court this PC added that went to a fresh id (another PC gave its id meanwhile) takes its
    // departments along: their save waited for the court's (below), so no department of the
    // other PC's court is among them.
    for (const masters::CListMove& m : m_courts.moves)
        for (INT_PTR i = 0; i < m_subs.list.GetSize(); ++i)
            if (m_subs.list[i]->courtId == m.from) {
                m_subs.list[i]->courtId = m.to;
                subsPending = 1;
            }
    // The departments' change may wait on (another PC holds COURTSUB.LST): the close still writes it.
    if (!subsPending) AppServices().dirtyMask &= ~kDirtyCourt;
    ReportClashes(m_courts.clashes);
    return TRUE;
}

BOOL CCourtDatabase::SaveCourtSubs(int report) {
    // While the courts wait, a court this PC added has no id of its own yet (its save may move it):
    // its departments wait with it rather than name whatever court holds that id in the file.
    if (courtsPending) {
        subsPending = 1;
        AppServices().dirtyMask |= kDirtyCourt;
        return FALSE;
    }
    // The departments meet the courts as the file holds them now (another PC may have deleted one).
    if (!courtsPending && m_courts.ChangedOnDisk(CourtPath())) LoadCourts();
    // A court added here that the damaged list could not take has no id of its own: its departments
    // are not written (they would name the court that holds that id once the list is whole again).
    CRecList<CCourtSub> heldBack;
    if (m_courts.damaged)
        for (INT_PTR i = m_subs.list.GetSize() - 1; i >= 0; --i) {
            const int court = m_subs.list[i]->courtId;
            if (m_courtsOfFile.count(court)) continue;
            bool addedHere = false;
            for (INT_PTR k = 0; k < m_courts.list.GetSize() && !addedHere; ++k)
                addedHere = m_courts.list[k]->id == court;
            if (!addedHere) continue;
            heldBack.Add(m_subs.list[i]);
            m_subs.list.RemoveAt(i);
        }
    const BOOL saved =
        m_subs.Save(CourtSubPath(), nullptr, [](CArchive& ar, CCourtSub& s) { s.SerializeFields(ar); }, report);
    // The clerk's save of such a department is told at once that it did not go.
    if (!heldBack.IsEmpty() && (report & masters::kReportErrors)) TellListNotSaved(CourtPath());
    for (INT_PTR i = heldBack.GetSize() - 1; i >= 0; --i) m_subs.list.Add(heldBack[i]);
    heldBack.RemoveAll();
    if (!saved) {
        // As the courts': the change waits for the next lookup or the close (a court's deletion saves
        // its departments at once).
        if (!m_subs.damaged) {
            subsPending = 1;
            AppServices().dirtyMask |= kDirtyCourt;
        }
        return FALSE;
    }
    subsPending = 0;
    if (!courtsPending) AppServices().dirtyMask &= ~kDirtyCourt;
    ReportClashes(m_subs.clashes);
    return TRUE;
}

// The courts added here that the damaged list could not take, and their departments, are never
// written: when the list is read again or let go, the clerk hears which, once, and they go.
void CCourtDatabase::TellUnstored() {
    if (!m_courts.damaged) return;
    std::set<int> unstored;
    CString names;
    for (INT_PTR i = m_courts.list.GetSize() - 1; i >= 0; --i) {
        if (m_courtsOfFile.count(m_courts.list[i]->id)) continue;
        unstored.insert(m_courts.list[i]->id);
        names = "\n" + m_courts.list[i]->name + names;
    }
    if (unstored.empty()) return;
    CString subs;
    for (INT_PTR i = 0; i < m_subs.list.GetSize(); ++i)
        if (unstored.count(m_subs.list[i]->courtId)) subs += "\n" + m_subIdentity.name(*m_subs.list[i]);
    AfxMessageBox("COURT.LSTが壊れていて書き込めないため、次の裁判所と部署の登録は保存されていません。\n" + names + subs,
                  MB_ICONEXCLAMATION);
    for (INT_PTR i = m_subs.list.GetSize() - 1; i >= 0; --i) {
        if (!unstored.count(m_subs.list[i]->courtId)) continue;
        m_subs.retired.Add(m_subs.list[i]);
        m_subs.list.RemoveAt(i);
    }
    for (INT_PTR i = m_courts.list.GetSize() - 1; i >= 0; --i) {
        if (!unstored.count(m_courts.list[i]->id)) continue;
        m_courts.retired.Add(m_courts.list[i]);
        m_courts.list.RemoveAt(i);
    }
}

CCourt* CCourtDatabase::FindCourt(int id) {
    // Quietly: the save that first failed was told, and a lookup may run once per case (a schedule,
    // an export) while the other PC holds the file; the close asks again of what still waits.
    if (courtsPending) SaveCourts(0);
    if (subsPending) SaveCourtSubs(0);
    // A list whose save could not go now (another PC holds the file) keeps this PC's change for the
    // next save, which takes in the other PC's: it is not read again over it.
    if (!courtsPending && m_courts.ChangedOnDisk(CourtPath())) LoadCourts();
    // Nor are they read while the courts wait: another PC's department of the id a court added here
    // holds for now would be taken along when that court moves.
    if (!subsPending && !courtsPending && m_subs.ChangedOnDisk(CourtSubPath())) LoadCourtSubs();
    for (INT_PTR i = 0; i < m_courts.list.GetSize(); ++i)
        if (m_courts.list[i]->id == id) return m_courts.list[i];
    return nullptr;
}

int CCourtDatabase::FindCourtId(const char* name) const {
    for (INT_PTR i = 0; i < m_courts.list.GetSize(); ++i)
        if (m_courts.list[i]->name == name) return m_courts.list[i]->id;
    return 0;
}

int CCourtDatabase::NewCourtId() { return m_courts.NewId(); }

namespace {

void ReadCourtSub(CArchive& ar, CCourtSub& s) { s.SerializeFields(ar); }

bool IsOfficeCourtId(int id) { return id >= CCourtDatabase::kFirstOfficeCourtId; }

// Keeps the bytes of a list that could not be read whole beside it, under its name and ".DAMAGED"
// (numbered on where an earlier one holds other bytes). The name they are kept under; empty where
// they could not be written.
CString KeepDamagedAside(const char* path, const std::vector<BYTE>& bytes) {
    for (int n = 1; n < 100; ++n) {
        CString side = CString(path) + ".DAMAGED";
        if (n > 1) side += CString::Printf("%d", n);
        if (FileTime(side) != 0) {
            std::vector<BYTE> there;
            if (ReadWholeFile(side, there) && there == bytes) return side;
            continue;
        }
        return ReplaceFile(side, bytes, 0) == SaveResult::ok ? side : CString();  // the caller tells
    }
    return CString();
}

}  // namespace

bool InstallMakerCourts(const char* path, const std::vector<BYTE>& bytes) {
    // This PC's record of the ids the list gave, as for the head offices: it outlives a file that
    // cannot be read as the list.
    CCreditDatabase& record = Masters().credits;
    CRecList<CCourt> maker;
    CListFile<CCourt> file;
    file.keys = &kCourtKeys;
    if (!RecordsOfBytes<CCourt>(bytes, maker, CCourtDatabase::kMaxCourts))
        return InstallUnreadableUpdate(
            path, bytes, [&] { return file.IdsGivenInFile(path); }, [&](int given) { record.NoteCodesGiven(path, given); });
    // The list there as it was, where some of it could not be read as courts: kept beside it.
    std::vector<BYTE> damaged;
    // Whole: nothing after the records but the ids given (a count damaged to fewer reads whole too).
    const std::function<bool(const CCourt&)> plausible = [](const CCourt& c) {
        return c.version == 1 && c.id > 0 && !c.name.IsEmpty();
    };
    std::vector<BYTE> there;
    if (FileTime(path) == 0 || !ReadWholeFile(path, there) ||
        !RecordsFillBytes<CCourt>(there, CCourtDatabase::kMaxCourts, plausible) || !file.Load(path, CCourtDatabase::kMaxCourts)) {
        // A list there that cannot be read whole: the office's courts that can be read stay, and the
        // list replaces the file (the ids given there are taken under its lock, as far as they read).
        file.list.DeleteAll();
        file.damaged = false;
        std::vector<BYTE> now;
        // Past the damage too, where the courts can still be told apart: the office's courts there are
        // named by cases and departments.
        if (FileTime(path) != 0 && ReadWholeFile(path, now) &&
            !RecordsPastDamage<CCourt>(now, file.list, CCourtDatabase::kMaxCourts, plausible))
            damaged = std::move(now);
        file.replaceWhole = true;
    }
    // A court of the office's may have stood in what could not be read: the list there is kept aside
    // before the update goes over it, or the update does not go.
    CString aside;
    if (!damaged.empty()) {
        aside = KeepDamagedAside(path, damaged);
        if (aside.IsEmpty()) {
            // Else the clerk would hear only that the update failed, at each update after.
            AfxMessageBox(CString::Printf("%sの一部が壊れていて読めませんでした。壊れたファイルを残せなかったため、"
                                          "裁判所データは更新していません。",
                                          FileNameOf(path).GetString()),
                          MB_ICONEXCLAMATION);
            return false;
        }
    }
    file.KeepIdsGiven(record.KnownCodesGiven(path));
    // The maker's courts first, then the office's own, which cases and departments name by id.
    std::vector<CCourt*> office;
    for (INT_PTR i = 0; i < file.list.GetSize(); ++i)
        if (IsOfficeCourtId(file.list[i]->id)) office.push_back(file.list[i]);
    for (INT_PTR i = file.list.GetSize() - 1; i >= 0; --i)
        if (!IsOfficeCourtId(file.list[i]->id)) file.list.DeleteAt(i);
    file.list.RemoveAll();
    for (INT_PTR m = 0; m < maker.GetSize(); ++m) {
        CCourt* court = maker[m];
        for (auto it = office.begin(); it != office.end(); ++it) {
            if ((*it)->id != court->id) continue;
            if ((*it)->name == court->name) {
                delete *it;  // the maker's own court, come back
                office.erase(it);
            } else {
                court->id = file.NewId();
            }
            break;
        }
        file.list.Add(court);
    }
    maker.RemoveAll();
    for (CCourt* c : office) file.list.Add(c);
    if (!file.Save(path)) return false;
    record.NoteCodesGiven(path, file.IdsGiven());
    if (!aside.IsEmpty())
        AfxMessageBox(CString::Printf("%sの一部が壊れていて読めなかったため、読めた裁判所を残して更新しました。"
                                      "壊れていたファイルは%sとして残してあります。",
                                      FileNameOf(path).GetString(), FileNameOf(aside).GetString()),
                      MB_ICONEXCLAMATION);
    return true;
}

namespace {

// The maker's departments as last installed, kept beside the list: a department of a maker's court
// that the maker's new list lacks is the office's own unless the maker's previous list had it.
CString MakerSubsPath(const char* path) { return CString(path) + ".MAKER"; }

CString SubKey(const CCourtSub& s) { return kCourtSubIdentity.key(s); }

// The keys of the maker's previous departments; false when no installation left them.
bool ReadMakerSubs(const char* path, std::set<CString>& keys) {
    std::vector<BYTE> bytes;
    CRecList<CCourtSub> previous;
    const CString side = MakerSubsPath(path);
    if (FileTime(side) == 0 || !ReadWholeFile(side, bytes) ||
        !RecordsOfBytes<CCourtSub>(bytes, previous, CCourtDatabase::kMaxCourts, ReadCourtSub))
        return false;
    for (INT_PTR i = 0; i < previous.GetSize(); ++i) keys.insert(SubKey(*previous[i]));
    previous.DeleteAll();
    return true;
}

// Notes the maker's departments just installed; where they cannot be noted, no stale note stays.
void KeepMakerSubs(const char* path, const std::vector<BYTE>& bytes) {
    const CString side = MakerSubsPath(path);
    if (ReplaceFile(side, bytes, 0) != SaveResult::ok) DeleteFile(side);
}

}  // namespace

bool InstallMakerCourtSubs(const char* path, const std::vector<BYTE>& bytes) {
    CRecList<CCourtSub> maker;
    CListFile<CCourtSub> file;
    file.identity = &kCourtSubIdentity;
    file.readRecord = ReadCourtSub;
    const bool makerReads = RecordsOfBytes<CCourtSub>(bytes, maker, CCourtDatabase::kMaxCourts, ReadCourtSub);
    if (!makerReads || !FileReadsWhole<CCourtSub>(path, CCourtDatabase::kMaxCourts, ReadCourtSub) ||
        !file.Load(path, CCourtDatabase::kMaxCourts, nullptr, ReadCourtSub)) {
        if (ReplaceFile(path, bytes) != SaveResult::ok) return false;
        if (makerReads) KeepMakerSubs(path, bytes);
        return true;
    }
    // Without a note of the maker's previous departments (the first update since they are noted),
    // nothing tells the office's from one the maker dropped: every department the new list lacks stays,
    // so that none the office added is lost.
    std::set<CString> makerBefore;
    ReadMakerSubs(path, makerBefore);
    std::set<CString> makerNow;
    for (INT_PTR m = 0; m < maker.GetSize(); ++m) makerNow.insert(SubKey(*maker[m]));
    // The departments the office added stay after the maker's: those of its own courts, and those it
    // added to the maker's courts.
    std::vector<CCourtSub*> office;
    for (INT_PTR i = 0; i < file.list.GetSize(); ++i) {
        CCourtSub* s = file.list[i];
        const CString key = SubKey(*s);
        const bool officeOwn = IsOfficeCourtId(s->courtId) || !makerBefore.count(key);
        if (officeOwn && !makerNow.count(key)) office.push_back(s);
        else delete s;
    }
    file.list.RemoveAll();
    for (INT_PTR m = 0; m < maker.GetSize(); ++m) file.list.Add(maker[m]);
    maker.RemoveAll();
    for (CCourtSub* s : office) file.list.Add(s);
    if (!file.Save(path, nullptr, [](CArchive& ar, CCourtSub& s) { s.SerializeFields(ar); })) return false;
    KeepMakerSubs(path, bytes);
    return true;
}

CString PickCourtFaxFromOtherCases(int courtId, const char* departmentName, const PickOneFn& pick) {
    std::vector<CString> same;
    std::vector<std::pair<CString, CString>> others;  // department, FAX
    CCustPtrArray* list = AppServices().custList;
    for (INT_PTR i = 0; list && i < list->GetSize(); ++i) {
        CCust* cust = list->GetAt(i);
        if (!cust) continue;
        for (INT_PTR k = 0; k < cust->CreditList.GetSize(); ++k) {
            const CSaikens* s = cust->CreditList.GetAt(k);
            if (!s || s->courtId != courtId || s->courtClerkFax.IsEmpty()) continue;
            const CString& fax = s->courtClerkFax;
            if (s->courtSection == departmentName) {
                bool known = false;
                for (const CString& f : same) known = known || f == fax;
                if (!known) same.push_back(fax);
            } else {
                bool known = false;
                for (const auto& o : others) known = known || o.second == fax;
                if (!known) others.emplace_back(s->courtSection, fax);
            }
        }
    }
    if (same.size() == 1) return same[0];
    if (!same.empty()) {
        int k = pick ? pick(same) : -1;
        return k >= 0 && k < (int)same.size() ? same[(size_t)k] : CString();
    }
    if (others.empty()) return CString();
    std::vector<CString> items;
    for (const auto& o : others) items.push_back(CString::Printf("%s(%s)", o.second.GetString(), o.first.GetString()));
    int k = pick ? pick(items) : -1;
    return k >= 0 && k < (int)others.size() ? others[(size_t)k].second : CString();
}
