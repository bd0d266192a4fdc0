#include "masters/HontenDatabase.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Amount.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "masters/HeadOfficeAdjust.h"
#include "masters/MakerLists.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Saikens.h"

using namespace masters;

namespace {

const masters::CListKeys<CHonten> kUserHontenKeys = {
    &CHonten::id,
    &CHonten::name,
    {{"名称", &CHonten::name},
     {"郵便番号", &CHonten::postalCode},
     {"住所", &CHonten::address},
     {"代表者名", &CHonten::representative},
     {"登録番号", &CHonten::registrationNumber}},
    {&CHonten::mark},
    CHontenDatabase::kFirstUserId,
};

// The maker's head offices: the same fields; ids above the maker's numbering (head offices still to be
// numbered) are not counted among the ids it gave.
const masters::CListKeys<CHonten> kMainHontenKeys = {
    &CHonten::id,
    &CHonten::name,
    kUserHontenKeys.fields,
    {&CHonten::mark},
    1,
    nullptr,
    kMakerHontenIdLimit,
};

}  // namespace

CHontenDatabase::CHontenDatabase() {
    m_main.keys = &kMainHontenKeys;
    m_user.keys = &kUserHontenKeys;
    m_user.takenElsewhere = [this](int id) {
        // 65535 names no head office: no head office takes it.
        if (id == 65535) return true;
        for (INT_PTR i = 0; i < m_main.list.GetSize(); ++i)
            if (m_main.list[i]->id == id) return true;
        return false;
    };
}

CString CHontenDatabase::HontenPath() const { return JoinFolder(AppServices().otherFolder, "HONTEN.LST"); }
CString CHontenDatabase::UserHontenPath() const { return AppServices().dataFolder + "\\UHONTEN.LST"; }

BOOL CHontenDatabase::LoadHonten() {
    const BOOL ok = m_main.Load(HontenPath(), kMaxHonten, "本店データベースhonten.lst読込中...");
    // What this PC knew the file gave stays given: a build that writes the records alone drops it,
    // yet creditors may name those ids.
    const int known = idsRecord ? idsRecord->KnownCodesGiven(HontenPath()) : 0;
    m_main.KeepIdsGiven(known);
    // What was read before any damage was given too.
    if (m_main.IdsGiven() > known) NoteMakerIdsGiven();
    return ok;
}

void CHontenDatabase::NoteMakerIdsGiven() {
    if (idsRecord && m_main.IdsGiven() > 0) idsRecord->NoteCodesGiven(HontenPath(), m_main.IdsGiven());
}

BOOL CHontenDatabase::LoadUserHonten() {
    m_unnumbered.clear();
    return m_user.Load(UserHontenPath(), kMaxHonten, "ユーザー定義本店データベースuhonten.lst読込中...");
}

namespace {

// Tells the clerk of each field both PCs changed and each head office that went to a fresh id.
void ReportMerge(const CListFile<CHonten>& file) {
    ReportClashes(file.clashes);
    for (const CListMove& m : file.moves) {
        CString s;
        s.Format("本店ID%dは他のPCで別の本店に使われていたため、%sの本店IDを%dに変更しました。", m.from,
                 m.record.GetString(), m.to);
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    }
    auto named = [&](int id) {
        CString name;
        for (INT_PTR i = 0; i < file.list.GetSize() && name.IsEmpty(); ++i)
            if (file.list[i]->id == id) name = file.list[i]->name;
        return name.IsEmpty() ? CString::Printf("本店ID%d", id) : CString::Printf("%s（本店ID%d）", name.GetString(), id);
    };
    for (const CListMoveClash& m : file.moveClashes) {
        CString s;
        if (m.circle) {
            s.Format("%sは他のPCで%sに統合されていましたが、このPCで%sを%sに統合したため、%sを残しました。",
                     named(m.from).GetString(), named(m.dropped).GetString(), named(m.kept).GetString(),
                     named(m.from).GetString(), named(m.from).GetString());
            AfxMessageBox(s, MB_ICONEXCLAMATION);
            continue;
        }
        s.Format("本店ID%dは他のPCで%sに統合されていましたが、このPCで%sに統合したため、%sへの統合を保存しました。",
                 m.from, named(m.dropped).GetString(), named(m.kept).GetString(), named(m.kept).GetString());
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    }
}

}  // namespace

BOOL CHontenDatabase::SaveHonten() {
    if (!m_main.Save(HontenPath(), "本店データベースhonten.lst保存中...")) return FALSE;
    NoteMakerIdsGiven();
    AppServices().dirtyMask &= ~kDirtyHonten;
    ReportMerge(m_main);
    return TRUE;
}

BOOL CHontenDatabase::SaveUserHonten(int report) {
    if (m_main.list.IsEmpty()) LoadHonten();  // a fresh id must not take a maker's
    NumberUnnumberedRows();
    if (!m_user.Save(UserHontenPath(), "ユーザー定義本店データベースuhonten.lst保存中...", nullptr, report)) return FALSE;
    AppServices().dirtyMask &= ~kDirtyUserHonten;
    ReportMerge(m_user);
    return TRUE;
}

BOOL CHontenDatabase::AddUserHonten(CHonten* h) {
    const DWORD wasChanged = AppServices().dirtyMask & kDirtyUserHonten;
    m_user.list.Add(h);
    AppServices().dirtyMask |= kDirtyUserHonten;
    if (SaveUserHonten(0)) return TRUE;
    // Not written, it is not kept either: no creditor is left naming a head office the file lacks.
    // (A merge that retired it before the write failed lets it go with the next read.)
    for (INT_PTR i = 0; i < m_user.list.GetSize(); ++i)
        if (m_user.list[i] == h) {
            m_user.list.DeleteAt(i);
            break;
        }
    if (!wasChanged) AppServices().dirtyMask &= ~kDirtyUserHonten;
    return FALSE;
}

int CHontenDatabase::NewUserId() {
    if (m_main.list.IsEmpty()) LoadHonten();
    return m_user.NewId();
}

void CHontenDatabase::RecordMoves(const std::vector<std::pair<int, int>>& moves) {
    for (const auto& [from, to] : moves)
        if (from != to && from != 0 && from != 65535) m_user.movedIds[from] = to;
    if (!moves.empty()) AppServices().dirtyMask |= kDirtyUserHonten;
}

CHontenDatabase::CKept CHontenDatabase::Keep() const {
    CKept kept;
    for (auto [from, to] : {std::pair{&m_main.list, &kept.main}, {&m_user.list, &kept.user}})
        for (INT_PTR i = 0; i < from->GetSize(); ++i) {
            auto copy = std::make_unique<CHonten>();
            copy->CopyFrom(*from->GetAt(i));
            to->push_back(std::move(copy));
        }
    kept.moved = m_user.movedIds;
    kept.dirty = AppServices().dirtyMask & (kDirtyHonten | kDirtyUserHonten);
    return kept;
}

void CHontenDatabase::PutBack(CKept& kept) {
    for (auto [to, from] : {std::pair{&m_main.list, &kept.main}, {&m_user.list, &kept.user}}) {
        to->DeleteAll();
        for (auto& h : *from) to->Add(h.release());
        from->clear();
    }
    m_user.movedIds = kept.moved;
    AppServices().dirtyMask = (AppServices().dirtyMask & ~(kDirtyHonten | kDirtyUserHonten)) | kept.dirty;
}

bool CHontenDatabase::FollowMovedHeadOffices(CCust& cust) {
    EnsureLoaded();
    if (!(AppServices().dirtyMask & kDirtyUserHonten) && m_user.ChangedOnDisk(UserHontenPath())) LoadUserHonten();
    bool any = false;
    for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
        CSaikens* s = cust.CreditList.GetAt(k);
        if (!s) continue;
        const CString& company = s->credit.officialName;
        // An id that names a head office is left, unless the maker gave it to another company than the
        // claim's since it moved: the claim then follows its own company.
        auto another = [&](const CHonten* h) {
            return h && !company.IsEmpty() && !CompanyNamesEqual(h->name, company);
        };
        const int from = s->credit.headOfficeId;
        int id = from;
        // Moves that close a circle (a file written so) end at the first head office held on the way.
        int firstHeld = 0;
        std::set<int> seen{from};
        for (int step = 0; step < 64; ++step) {
            const CHonten* here = FindHonten(id);
            if (here && !another(here)) break;
            if (here && !firstHeld) firstHeld = id;
            auto it = m_user.movedIds.find(id);
            if (it == m_user.movedIds.end()) break;
            if (!seen.insert(it->second).second) {
                id = firstHeld ? firstHeld : from;
                break;
            }
            id = it->second;
        }
        const CHonten* to = id != from ? FindHonten(id) : nullptr;
        if (!to || (FindHonten(from) && another(to))) continue;
        s->credit.headOfficeId = id;
        any = true;
    }
    if (any) cust.SetModified();
    return any;
}

int CHontenDatabase::FollowUserMove(int id) const {
    for (const CListMove& m : m_user.moves)
        if (m.from == id) return m.to;
    return id;
}

BOOL CHontenDatabase::EnsureLoaded() {
    if (m_main.list.IsEmpty()) LoadHonten();
    if (m_user.list.IsEmpty()) LoadUserHonten();
    return TRUE;
}

CHonten* CHontenDatabase::FindHonten(int id) {
    if (m_main.list.IsEmpty()) LoadHonten();
    // A list with edits not yet written is not read again: they would be lost, and the pointers the
    // editor holds with them. Its save takes in what the other PC saved meanwhile.
    if (!(AppServices().dirtyMask & kDirtyHonten) && m_main.ChangedOnDisk(HontenPath())) LoadHonten();
    if (!(AppServices().dirtyMask & kDirtyUserHonten) && m_user.ChangedOnDisk(UserHontenPath())) LoadUserHonten();
    if (id == 65535 || id == 0) return nullptr;
    for (CRecList<CHonten>* list : {&m_user.list, &m_main.list})
        for (INT_PTR i = 0; i < list->GetSize(); ++i)
            if (list->GetAt(i)->id == id) return list->GetAt(i);
    return nullptr;
}

int GetCreditHontenId(const CCredit& credit, const CCreditDatabase& credits) {
    if (((DWORD)credit.code & 0xFFFF0000u) == 0xFFFF0000u) return credit.headOfficeId;
    if (credit.headOfficeId != 65535) return credit.headOfficeId;
    const CMyIndex* e = credits.FindIndexEntry(credit.code);
    return e ? e->headOfficeId : 0;
}

CHonten* CHontenDatabase::FindHontenOfCredit(const CCredit& credit, const CCreditDatabase& credits) {
    return FindHonten(GetCreditHontenId(credit, credits));
}

CHonten* CHontenDatabase::HeadOfficeOfNewBranch(const CCredit& credit, const CCreditDatabase& credits,
                                                const char* company) {
    const bool ownId = ((DWORD)credit.code & 0xFFFF0000u) == 0xFFFF0000u || credit.headOfficeId != 65535;
    // The office's choice stays whatever its name (a holding company's): the maker's update that gives
    // the code another company lets it go.
    CHonten* chosen = FindHonten(GetCreditHontenId(credit, credits));
    if (ownId || chosen || IsBlankText(company)) return chosen;
    // None chosen: the head office the lists name as the company, before a provisional one; one whose
    // address is known before one an earlier 新規支店 made without.
    for (const bool addressed : {true, false})
        for (CRecList<CHonten>* list : {&m_user.list, &m_main.list})
            for (INT_PTR i = 0; i < list->GetSize(); ++i) {
                CHonten* h = list->GetAt(i);
                if (h->id != 65535 && (!addressed || !IsBlankText(h->address)) && CompanyNamesEqual(h->name, company)) return h;
            }
    return nullptr;
}

// ---- CSV ----

BOOL CHontenDatabase::Export(CRecList<CHonten>& list, const char* path) {
    CCsvExport out(path);
    out.Raw("本店ID,名称,郵便番号,住所,代表者名,登録番号\r\n");
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        const CHonten& h = *list[i];
        CStringArray f;
        f.Add(CString::Printf("%d", h.id));
        f.Add(h.name);
        f.Add(h.postalCode);
        f.Add(h.address);
        f.Add(h.representative);
        f.Add(h.registrationNumber);
        out.Line(f);
    }
    return out.Close();
}

BOOL CHontenDatabase::ExportHontenCsv(const char* path) {
    EnsureLoaded();
    return Export(m_main.list, path);
}

BOOL CHontenDatabase::ExportUserHontenCsv(const char* path) { return Export(m_user.list, path); }

namespace {

CHonten* HontenFromRow(const char* line, int& id) {
    CStringArray f = SplitRow(line, 6);
    ToHankakuAlnum(f[2]);
    ToHankakuAlnum(f[3]);
    id = ParseDigits(f[0]);
    CHonten* h = new CHonten;
    h->name = f[1];
    h->postalCode = f[2];
    h->address = f[3];
    h->representative = f[4];
    h->registrationNumber = f[5];
    return h;
}

bool HasId(const CRecList<CHonten>& list, int id) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->id == id) return true;
    return false;
}

}  // namespace

bool CHontenDatabase::TakesIdField(const char* line) {
    int id = 0;
    const CString field = SplitRow(line, 1)[0];
    const CodeField read = ReadCodeField(field, id);
    // Text that holds no digit reads as no id (a header among them); text that holds some is no id
    // its digits could stand for.
    LONGLONG digits = 0;
    // 65535 means no head office, as 0 does.
    if ((read == CodeField::code && id != 65535) || read == CodeField::empty) return true;
    if (read == CodeField::name && TryParseDigits(field, digits) && digits == 0) return true;
    m_importRefused.push_back(line);
    return false;
}

namespace {
// The ids rows read so far took: the list's where the reading starts over a list it did not empty.
std::unordered_set<int>& RowIds(std::unordered_set<int>& ids, const CRecList<CHonten>& list) {
    if (ids.empty())
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            if (list[i]->id != 0) ids.insert(list[i]->id);
    return ids;
}
}  // namespace

BOOL CHontenDatabase::ParseHontenCsvRow(const char* line) {
    if (!TakesIdField(line)) return TRUE;
    int id;
    CHonten* h = HontenFromRow(line, id);
    if (id == 0 || !RowIds(m_mainRowIds, m_main.list).insert(id).second) {
        delete h;
        return TRUE;
    }
    h->id = id;
    m_main.list.Add(h);
    return TRUE;
}

BOOL CHontenDatabase::ParseUserHontenCsvRow(const char* line) {
    if (!TakesIdField(line)) return TRUE;
    int id;
    CHonten* h = HontenFromRow(line, id);
    // A header line is not a head office.
    if (id == 0 && h->name == "名称") {
        delete h;
        return TRUE;
    }
    if (id != 0 && !RowIds(m_userRowIds, m_user.list).insert(id).second) {
        delete h;
        return TRUE;
    }
    h->id = id;
    m_user.list.Add(h);
    if (id == 0) m_unnumbered.push_back(h);
    return TRUE;
}

void CHontenDatabase::NumberUnnumberedRows() {
    if (m_unnumbered.empty()) return;
    if (m_main.list.IsEmpty()) LoadHonten();
    // The maker's ids looked up at once, not a walk of its list for each id tried.
    std::unordered_set<int> makers;
    for (INT_PTR i = 0; i < m_main.list.GetSize(); ++i) makers.insert(m_main.list[i]->id);
    const auto elsewhere = std::move(m_user.takenElsewhere);
    m_user.takenElsewhere = [&](int id) { return id == 65535 || makers.count(id) > 0; };
    const std::vector<int> ids = m_user.NewIds((int)m_unnumbered.size());
    m_user.takenElsewhere = elsewhere;
    for (size_t i = 0; i < m_unnumbered.size() && i < ids.size(); ++i) m_unnumbered[i]->id = ids[i];
    m_unnumbered.clear();
}

bool CHontenDatabase::WithinMaximum(CListFile<CHonten>& file, const char* fileName) {
    if (file.list.GetSize() <= kMaxHonten) return true;
    TellTooManyRows(fileName, kMaxHonten);
    return false;
}

BOOL CHontenDatabase::ImportHontenCsv(const char* path) {
    return RunImport(
        path, false, {"本店ID"}, "HONTEN.LST",
        [&] {
            m_main.list.DeleteAll();
            m_mainRowIds.clear();
            m_importRefused.clear();
        },
        [&](const CString& line) { ParseHontenCsvRow(line); },
        [&] {
            m_mainRowIds.clear();
            // A list of more records than a list holds could not be read again by any PC.
            if (!WithinMaximum(m_main, "HONTEN.LST")) {
                m_main.list.DeleteAll();
                LoadHonten();
                return FALSE;
            }
            m_main.damaged = false;
            m_main.replaceWhole = true;
            AppServices().dirtyMask |= kDirtyHonten;
            return SaveHonten();
        },
        [&] { return RefusedRowsNote("本店ID", m_importRefused); });
}

BOOL CHontenDatabase::ImportUserHontenCsv(const char* path) {
    return RunImport(
        path, false, {"本店ID"}, "UHONTEN.LST",
        [&] {
            // New ids must not take a maker head office's id, nor one the office's list gave before.
            if (m_main.list.IsEmpty()) LoadHonten();
            if (m_user.ChangedOnDisk(UserHontenPath())) LoadUserHonten();
            m_user.list.DeleteAll();
            m_userRowIds.clear();
            m_unnumbered.clear();
            m_importRefused.clear();
        },
        [&](const CString& line) { ParseUserHontenCsvRow(line); },
        [&] {
            m_userRowIds.clear();
            if (!WithinMaximum(m_user, "UHONTEN.LST")) {
                m_unnumbered.clear();
                m_user.list.DeleteAll();
                LoadUserHonten();
                return FALSE;
            }
            m_user.damaged = false;
            m_user.replaceWhole = true;
            AppServices().dirtyMask |= kDirtyUserHonten;
            return SaveUserHonten();
        },
        [&] { return RefusedRowsNote("本店ID", m_importRefused); });
}

CStringArray RemapUserCreditHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits, const EditCaseFn& editCase) {
    CRecList<CHonten> old;
    for (INT_PTR i = 0; i < honten.m_main.list.GetSize(); ++i) old.Add(honten.m_main.list[i]);
    honten.m_main.list.RemoveAll();
    honten.LoadHonten();
    // One old id -> new id map, built before any creditor changes, so nobody moves twice. An id the
    // office's own list holds names that head office, whatever the maker's lists say.
    if (honten.m_user.list.IsEmpty()) honten.LoadUserHonten();
    std::map<int, int> moves;
    bool keptHere = false, told = false;
    for (INT_PTR o = 0; o < old.GetSize(); ++o) {
        if (moves.count(old[o]->id) || HasId(honten.m_user.list, old[o]->id)) continue;
        bool found = false;
        for (INT_PTR n = 0; n < honten.m_main.list.GetSize() && !found; ++n) {
            const CHonten& h = *honten.m_main.list[n];
            if (h.name != old[o]->name) continue;
            found = true;
            if (h.id != old[o]->id) moves[old[o]->id] = h.id;
        }
        if (found || !HasId(honten.m_main.list, old[o]->id)) continue;
        // A company the new list no longer holds, whose id it gives to another: what names it keeps
        // it, as a head office of the office's own under an id never given.
        auto* kept = new CHonten;
        kept->CopyFrom(*old[o]);
        kept->id = honten.NewUserId();
        honten.m_user.list.Add(kept);
        moves[old[o]->id] = kept->id;
        keptHere = true;
    }
    if (keptHere) {
        const DWORD wasChanged = AppServices().dirtyMask & CHontenDatabase::kDirtyUserHonten;
        AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
        if (honten.SaveUserHonten(0)) {
            // The save moves a kept company on where another PC gave its id meanwhile.
            for (auto& [from, to] : moves) to = honten.FollowUserMove(to);
        } else {
            // Not written, the kept companies are on no disk: nothing is saved naming them. What named
            // them keeps the old id, the kept records go, and the clerk is told once.
            CString names;
            for (auto it = moves.begin(); it != moves.end();) {
                CHonten* kept = nullptr;
                for (INT_PTR i = 0; i < honten.m_user.list.GetSize() && !kept; ++i)
                    if (honten.m_user.list[i]->id == it->second && !HasId(honten.m_main.list, it->second))
                        kept = honten.m_user.list[i];
                if (!kept) {
                    ++it;
                    continue;
                }
                if (!names.IsEmpty()) names += "、";
                names += kept->name;
                for (INT_PTR i = 0; i < honten.m_user.list.GetSize(); ++i)
                    if (honten.m_user.list[i] == kept) {
                        honten.m_user.list.DeleteAt(i);
                        break;
                    }
                it = moves.erase(it);
            }
            if (!wasChanged) AppServices().dirtyMask &= ~CHontenDatabase::kDirtyUserHonten;
            AfxMessageBox(CString::Printf("UHONTEN.LSTに保存できなかったため、新しい本店データベースにない本店（%s）は"
                                          "登録しておらず、その本店の債権者と債務者のデータは本店情報を変更していません。",
                                          names.GetString()),
                          MB_ICONEXCLAMATION);
            told = true;
        }
    }
    credits.BringUserCreditsUpToDate();
    bool changed = false;
    CRecList<CCredit>& users = credits.UserCredits();
    for (INT_PTR i = 0; i < users.GetSize(); ++i) {
        auto it = moves.find(users[i]->headOfficeId);
        if (it == moves.end()) continue;
        users[i]->headOfficeId = it->second;
        changed = true;
    }
    if (changed) {
        AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
        credits.SaveUserCredits();
    }
    // The head offices the office chose for the maker's creditors (CREDIT.IDX) follow too: left on
    // the old ids, those creditors would be shown under another head office or none.
    if (moves.empty()) return {};
    honten.RecordMoves(std::vector<std::pair<int, int>>(moves.begin(), moves.end()));
    // Where UHONTEN.LST was refused just now the clerk heard of it: the moves go with its next save.
    honten.SaveUserHonten(told ? 0 : masters::kReportAll);
    auto moved = [&](int id) {
        auto it = moves.find(id);
        return it == moves.end() ? id : it->second;
    };
    credits.RepointIndexHeadOffices(moved);
    // The claims of the cases keep a head-office id of their own, which documents show: they follow
    // as the merge of head offices moves them.
    CStringArray notChanged = RepointCaseHeadOffices(moved, editCase);
    if (!notChanged.IsEmpty()) AfxMessageBox(CasesNotChangedText(notChanged), MB_ICONWARNING);
    return notChanged;
}

bool InstallMakerHeadOffices(const char* path, const std::vector<BYTE>& bytes) {
    // This PC's record of what each list gave, as for CREDIT.LST: it outlives a file that cannot be
    // read as the list.
    CCreditDatabase& record = Masters().credits;
    CListFile<CHonten> file;
    file.keys = &kMainHontenKeys;
    CRecList<CHonten> maker;
    if (!RecordsOfBytes<CHonten>(bytes, maker, CHontenDatabase::kMaxHonten))
        return InstallUnreadableUpdate(
            path, bytes, [&] { return file.IdsGivenInFile(path); }, [&](int given) { record.NoteCodesGiven(path, given); });
    // A list there that cannot be read whole is not read in (its ids given are taken under the lock,
    // as far as they can be read).
    if (FileReadsWhole<CHonten>(path, CHontenDatabase::kMaxHonten)) file.Load(path, CHontenDatabase::kMaxHonten);
    // The maker's list replaces the one there; the ids given there stay given, and those this PC knew.
    file.damaged = false;
    file.list.DeleteAll();
    for (INT_PTR i = 0; i < maker.GetSize(); ++i) file.list.Add(maker[i]);
    maker.RemoveAll();
    file.KeepIdsGiven(record.KnownCodesGiven(path));
    file.replaceWhole = true;
    if (!file.Save(path)) return false;
    record.NoteCodesGiven(path, file.IdsGiven());
    return true;
}
