#include "masters/CreditMerge.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <map>
#include <optional>
#include <set>

#include "common/Amount.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/ListFile.h"
#include "model/AppServices.h"
#include "model/ListMerge.h"
#include "model/Cust.h"
#include "model/Saikens.h"

using namespace masters;

namespace {

// The text fields a clerk edits, by the labels of the creditor form.
const struct {
    const char* label;
    CString CCredit::*member;
} kCreditorTexts[] = {
    {"正式名称", &CCredit::officialName}, {"会社名", &CCredit::shortName}, {"支店名", &CCredit::branchName},
    {"郵便番号", &CCredit::postalCode},   {"住所", &CCredit::address1},    {"建物名", &CCredit::address2},
    {"電話番号", &CCredit::phone},        {"FAX番号", &CCredit::fax},
};

// Takes into ours, field by field, what the other PC changed of one creditor since base: a field
// changed on one PC only keeps that change; where both changed a field differently, ours stays and
// the clash is noted.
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
        clashes.push_back({ours.code, name, "本店ID", IntToText(ours.headOfficeId), IntToText(theirs.headOfficeId)});
    // Flags merge bit by bit: a bit this PC changed keeps this PC's state.
    const int changedHere = ours.flags ^ base.flags;
    ours.flags = (ours.flags & changedHere) | (theirs.flags & ~changedHere);
}

}  // namespace

namespace masters {

std::vector<RecordKey> RecordKeys(const CRecList<CCredit>& list) {
    std::map<int, int> seen;
    std::vector<RecordKey> keys;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) keys.emplace_back(list[i]->code, seen[list[i]->code]++);
    return keys;
}

namespace {
// Each record of a list found by its key (code and place among the records of that code).
std::map<RecordKey, const CCredit*> RecordsByKey(const CRecList<CCredit>& list) {
    const std::vector<RecordKey> keys = RecordKeys(list);
    std::map<RecordKey, const CCredit*> at;
    for (size_t j = 0; j < keys.size(); ++j) at[keys[j]] = list[(INT_PTR)j];
    return at;
}
}  // namespace

bool SameCreditor(const CCredit& a, const CCredit& b) {
    return a.shortName == b.shortName && a.branchName == b.branchName && a.officialName == b.officialName;
}

bool AlikeButNames(const CCredit& a, const CCredit& b) {
    const bool numbered = !a.phone.IsEmpty() || !a.fax.IsEmpty();
    return numbered && a.postalCode == b.postalCode && a.address1 == b.address1 && a.address2 == b.address2 &&
           a.phone == b.phone && a.fax == b.fax;
}

bool IsLiveAlike(const CCredit& u, const CCredit& c) {
    // The company and its branch tell the creditor: a PC that changed an address or a number of the
    // record since does not make it another one.
    return u.code > 0 && !(u.flags & 0x3) && !c.shortName.IsEmpty() && u.shortName == c.shortName &&
           u.branchName == c.branchName;
}

CString CreditorName(const CCredit& c) {
    return c.branchName.IsEmpty() ? c.shortName : c.shortName + " " + c.branchName;
}

void ReadRecord(const std::vector<BYTE>& bytes, CCredit& into) {
    CMemFile mem(bytes.data(), bytes.size());
    CArchive ar(&mem, CArchive::load);
    into.Serialize(ar);
}

std::vector<std::pair<const char*, CString>> ChangedFields(const CCredit& now, const CCredit& base) {
    std::vector<std::pair<const char*, CString>> out;
    for (const auto& f : kCreditorTexts)
        if (now.*f.member != base.*f.member) out.emplace_back(f.label, now.*f.member);
    if (now.headOfficeId != base.headOfficeId) out.emplace_back("本店ID", IntToText(now.headOfficeId));
    return out;
}

const CListIdentity<CCredit>& MakerCreditIdentity() {
    static const CListIdentity<CCredit> identity = [] {
        CListIdentity<CCredit> id;
        id.key = [](const CCredit& c) { return IntToText(c.code); };
        id.name = CreditorName;
        for (const auto& f : kCreditorTexts) {
            CString CCredit::*member = f.member;
            id.fields.push_back({f.label, [member](const CCredit& c) { return c.*member; },
                                 [member](CCredit& c, const CString& v) { c.*member = v; }});
        }
        id.fields.push_back({"本店ID", [](const CCredit& c) { return IntToText(c.headOfficeId); },
                             [](CCredit& c, const CString& v) {
                                 int id = 0;
                                 std::from_chars(v.GetString(), v.GetString() + v.GetLength(), id);
                                 c.headOfficeId = id;
                             }});
        id.bytes = [](CCredit& c) { return StoredBytes(c); };
        id.copy = [](CCredit& to, const CCredit& from) { to.CopyFrom(from); };
        id.list = "債権者データベース";
        return id;
    }();
    return identity;
}

}  // namespace masters

void CCreditDatabase::GiveWayWhereTheFileMoved(CRecList<CCredit>& theirs) {
    const std::map<RecordKey, const CCredit*> theirAt = RecordsByKey(theirs);
    const std::vector<RecordKey> ourKeys = RecordKeys(m_users);
    for (size_t i = 0; i < ourKeys.size(); ++i) {
        auto base = m_userBase.find(ourKeys[i]);
        auto there = theirAt.find(ourKeys[i]);
        if (base == m_userBase.end() || there == theirAt.end()) continue;
        const CCredit& o = *m_users[(INT_PTR)i];
        const CCredit& t = *there->second;
        CCredit was;
        ReadRecord(base->second, was);
        // Where the file moved off the base, this PC's value counts as the base: the file's stands.
        CCredit rebased;
        rebased.CopyFrom(was);
        for (const auto& f : kCreditorTexts) {
            if (t.*f.member == was.*f.member) continue;
            if (o.*f.member != was.*f.member && o.*f.member != t.*f.member)
                m_keptGaveWay.push_back({o.code, CreditorName(o), f.label, t.*f.member, o.*f.member});
            rebased.*f.member = o.*f.member;
        }
        if (t.headOfficeId != was.headOfficeId) {
            if (o.headOfficeId != was.headOfficeId && o.headOfficeId != t.headOfficeId)
                m_keptGaveWay.push_back(
                    {o.code, CreditorName(o), "本店ID", IntToText(t.headOfficeId), IntToText(o.headOfficeId)});
            rebased.headOfficeId = o.headOfficeId;
        }
        const int movedThere = t.flags ^ was.flags;
        rebased.flags = (was.flags & ~movedThere) | (o.flags & movedThere);
        base->second = StoreRecord(rebased);
    }
}

void CCreditDatabase::TakeOwnCreditorsThatWentOut(CRecList<CCredit>& theirs) {
    const std::map<RecordKey, const CCredit*> theirAt = RecordsByKey(theirs);
    const std::vector<RecordKey> ourKeys = RecordKeys(m_users);
    for (size_t i = 0; i < ourKeys.size(); ++i) {
        if (m_userBase.count(ourKeys[i])) continue;
        auto there = theirAt.find(ourKeys[i]);
        if (there == theirAt.end()) continue;
        const CCredit& o = *m_users[(INT_PTR)i];
        // Alike in all but the names: this creditor renamed after it went out, not another that took
        // its code while the save never got there.
        if (SameCreditor(o, *there->second) || AlikeButNames(o, *there->second))
            m_userBase[ourKeys[i]] = StoreRecord(const_cast<CCredit&>(o));
    }
}

void CCreditDatabase::MergeUserCredits(CRecList<CCredit>& theirs, const CFilePrint& theirsPrint,
                                       std::vector<CMovedCode>& moved, std::vector<CFieldClash>& clashes) {
    // The first meeting with the file after a start that took back a list whose save was under way:
    // a file other than the one that save read may hold it, and what came after it.
    if (m_keptSave.set) {
        if (!(theirsPrint == m_keptSave.before)) {
            TakeOwnCreditorsThatWentOut(theirs);
            GiveWayWhereTheFileMoved(theirs);
        }
        m_keptSave = {};
    }
    const std::vector<RecordKey> theirKeys = RecordKeys(theirs);
    std::map<RecordKey, size_t> theirAt;
    std::set<int> theirCodes;
    for (size_t j = 0; j < theirKeys.size(); ++j) {
        theirAt[theirKeys[j]] = j;
        theirCodes.insert(theirKeys[j].first);
    }
    // A creditor another PC registered since this PC read the file, alike one this PC registered
    // meanwhile: the two are one creditor, and this PC's goes to that record.
    auto registeredThereAlike = [&](const CCredit& o) -> std::optional<size_t> {
        for (size_t j = 0; j < theirKeys.size(); ++j)
            if (!m_userBase.count(theirKeys[j]) && IsLiveAlike(*theirs[(INT_PTR)j], o)) return j;
        return std::nullopt;
    };
    std::vector<std::pair<CCredit*, size_t>> joining;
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
        } else if (there != theirAt.end() && !m_userBase.count(there->first) &&
                   (SameCreditor(*o, *theirs[(INT_PTR)there->second]) || IsMakerCode(o->code))) {
            // The same creditor added there under the same code since this PC read the file: the same
            // names registered on both PCs, or a creditor of the maker's list (a maker's code names
            // one creditor whatever its name) corrected on both. Each PC's fields stay, as for a
            // creditor both PCs changed; what both started from is the maker's record, else nothing.
            const CCredit& t = *theirs[(INT_PTR)there->second];
            CCredit was;
            if (!FindMakerRecord(o->code, was)) {
                // A side that gave no head office (0, or the dialogs' 0xFFFF) changed none.
                auto none = [](int id) { return id == 0 || id == 0xFFFF; };
                was.headOfficeId = none(o->headOfficeId) ? o->headOfficeId : none(t.headOfficeId) ? t.headOfficeId : 0;
            }
            MergeFields(*o, t, was, clashes);
            inPlace[there->second] = o;
        } else if (theirCodes.count(o->code) || CodeTakenByMakersList(*o)) {
            clashing.push_back(o);
        } else if (const auto twin = registeredThereAlike(*o)) {
            joining.emplace_back(o, *twin);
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
    for (auto [o, j] : joining) {
        CCredit& twin = *m_users[(INT_PTR)j];
        moved.push_back({o->code, twin.code, o->shortName, o->branchName, CreditorName(*o), true});
        JoinFields(twin, *o, moved.back());
        // Whoever still holds the record (a registration under way) reads the code it went to.
        o->code = twin.code;
        m_retiredUsers.Add(o);
    }
    for (CCredit* o : after) m_users.Add(o);
    if (!clashing.empty()) {
        std::set<int> used;
        for (CCredit* o : clashing) used.insert(o->code);
        // Above every code the list gave, as a new creditor's: a case another PC has open may name one
        // it dropped.
        const int code = (int)std::max<LONGLONG>(
            std::min<LONGLONG>(m_users.GetSize() + (INT_PTR)clashing.size() + m_credits.GetSize() + 1, INT_MAX),
            FirstFreshUserCode((int)clashing.size()));
        CollectUsedCodes(used, code, (int)clashing.size(), clashing);
        const std::vector<int> freeCodes = FreeCodes(code, (int)clashing.size(), [&](int c) { return used.count(c) > 0; });
        size_t next = 0;
        for (CCredit* o : clashing) {
            // Another PC registered the same creditor meanwhile (a case naming it opened there): this
            // one goes to that record, never to a second one.
            if (const CCredit* twin = FindAlike(*o)) {
                moved.push_back({o->code, twin->code, o->shortName, o->branchName, CreditorName(*o)});
                JoinFields(const_cast<CCredit&>(*twin), *o, moved.back());
                o->code = twin->code;
                m_retiredUsers.Add(o);
                continue;
            }
            // The whole range taken (never in practice): the creditor keeps its code.
            const int to = next < freeCodes.size() ? freeCodes[next++] : o->code;
            used.insert(to);
            if (to != o->code) moved.push_back({o->code, to, o->shortName, o->branchName, CreditorName(*o)});
            o->code = to;
            m_users.Add(o);
        }
    }
    KeepUserBase(theirs);
}

void CCreditDatabase::ReportMerge(const std::vector<CMovedCode>& moved, const std::vector<CFieldClash>& clashes) {
    // A save over many creditors tells them in one box (ShowClashTexts), not one box each.
    std::vector<CString> texts;
    for (const CFieldClash& c : m_keptGaveWay)
        texts.push_back(CString::Printf(
            "%sの%sはUSER.LSTで「%s」に変更されていました。前回このPCで入力した「%s」は保存し直していません。",
            c.creditor.GetString(), c.field.GetString(), c.kept.GetString(), c.dropped.GetString()));
    m_keptGaveWay.clear();
    for (const CFieldClash& c : clashes)
        texts.push_back(CString::Printf(
            "%sの%sは他のPCでも変更されていました。このPCで入力した「%s」を保存し、他のPCの「%s」は保存していません。",
            c.creditor.GetString(), c.field.GetString(), c.kept.GetString(), c.dropped.GetString()));
    for (const CMovedCode& m : moved) {
        if (m.joined)
            texts.push_back(CString::Printf("%sは他のPCでも登録されていたため、債権者コードを%dから%dに変更しました。",
                                            m.name.GetString(), m.from, m.to));
        else
            texts.push_back(CString::Printf(
                "債権者コード%dは他のPCで別の債権者に使われていたため、%sの債権者コードを%dに変更しました。", m.from,
                m.name.GetString(), m.to));
        for (const auto& [label, kept, dropped] : m.gaveWay)
            texts.push_back(CString::Printf(
                "%sの%sは他のPCでも登録されていました。他のPCで入力した「%s」を保存し、このPCで入力した「%s」は保存していません。",
                m.name.GetString(), label.GetString(), kept.GetString(), dropped.GetString()));
    }
    ShowClashTexts(texts);
    for (const CMovedCode& m : moved) MoveClaimCodes(m);
}

void CCreditDatabase::JoinFields(CCredit& twin, const CCredit& mine, CMovedCode& told) {
    for (const auto& f : kCreditorTexts) {
        CString& kept = twin.*f.member;
        const CString& typed = mine.*f.member;
        if (kept.IsEmpty())
            kept = typed;
        else if (!typed.IsEmpty() && typed != kept)
            told.gaveWay.push_back({f.label, kept, typed});
    }
    auto none = [](int id) { return id == 0 || id == 0xFFFF; };
    if (none(twin.headOfficeId) && !none(mine.headOfficeId)) twin.headOfficeId = mine.headOfficeId;
}

// ---- values both PCs changed ----

CString CCreditDatabase::ClashNotesPath() const {
    return (m_userNotesFor.IsEmpty() ? UserPath() : m_userNotesFor) + ".CLASH";
}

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
    std::vector<CString> told;
    for (const CClashNote& n : notes) {
        // Only a save that came after this PC's own can have dropped this PC's value.
        auto mine = std::find_if(m_typedHere.begin(), m_typedHere.end(), [&](const CTypedValue& v) {
            return v.code == n.code && v.field == n.field && v.value == n.dropped && v.savedAt <= n.savedAt;
        });
        if (mine == m_typedHere.end()) continue;
        m_typedHere.erase(mine);
        told.push_back(CString::Printf(
            "%sの%sは他のPCでも変更されていました。他のPCで入力した「%s」を保存し、このPCで入力した「%s」は保存していません。",
            n.creditor.GetString(), n.field.GetString(), n.kept.GetString(), n.dropped.GetString()));
    }
    ShowClashTexts(told);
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
    if (!other) {
        // No record holds the code: the creditor went to another code while this case was held
        // elsewhere or not read (it joined one registered alike), and its record under the old code
        // left the list. Its own record is the live one of its name and branch.
        if (claim.code <= 0 || IsMakerCode(claim.code)) return found;
        for (INT_PTR i = 0; i < m_users.GetSize(); ++i) {
            CCredit* c = m_users[i];
            if (c && same(*c) && c->code > 0 && !(c->flags & 0x3)) {
                found.kind = CClaimCreditor::moved;
                found.record = c;
                return found;
            }
        }
        return found;
    }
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
    auto sameParticulars = [&](const CCredit& c) { return c.branchName == claim.branchName && AlikeButNames(claim, c); };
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

bool CCreditDatabase::FindMakerRecord(int code, CCredit& into) {
    if (code <= 0 || !IsMakerCode(code)) return false;
    // The file, not the records in memory: 修正… writes the clerk's values into the maker's record
    // it shows before it copies it into USER.LST.
    CFile file;
    CFileException e;
    if (!file.Open(CreditPath(), CFile::modeRead | CFile::shareDenyNone, &e)) return false;
    bool found = false;
    try {
        CArchive ar(&file, CArchive::load);
        DWORD count;
        ar >> count;
        for (DWORD i = 0; i < count && i < (DWORD)kMaxCredits && !found; ++i) {
            into.Serialize(ar);
            found = into.code == code;
        }
    } catch (const CException&) {
        found = false;  // a damaged list is reported by its loader
    }
    file.Abort();
    if (!found) {
        CCredit none;
        into.CopyFrom(none);
    }
    return found;
}

bool CCreditDatabase::CodeTakenByMakersList(const CCredit& c) {
    // A creditor of the maker's list corrected here keeps the maker's code: only a code given here.
    if (!CodesHandedOut().count(c.code)) return false;
    CCredit maker;
    return FindMakerRecord(c.code, maker) && !SameCreditor(c, maker);
}

const CCredit* CCreditDatabase::FindAlike(const CCredit& c) const {
    for (INT_PTR i = 0; i < m_users.GetSize(); ++i) {
        const CCredit* u = m_users[i];
        if (u && u != &c && IsLiveAlike(*u, c)) return u;
    }
    return nullptr;
}

void CCreditDatabase::MergeCorrection(CCredit& record, const CCredit& before, const CCredit& after) {
    // The clerk's form stands for this PC's change of the record as the claim showed it (before);
    // the record as it is now stands for what other PCs saved since.
    CCredit merged;
    merged.CopyFrom(after);
    merged.code = record.code;
    std::vector<CFieldClash> clashes;
    MergeFields(merged, record, before, clashes);
    for (const auto& f : kCreditorTexts) record.*f.member = merged.*f.member;
    record.headOfficeId = merged.headOfficeId;
    record.flags = merged.flags;
    ReportMerge({}, clashes);
    m_clashesToNote.insert(m_clashesToNote.end(), clashes.begin(), clashes.end());
}

bool CCreditDatabase::TakeClaimCorrection(const CCredit& before, CCredit& after) {
    if (m_users.IsEmpty()) LoadUserCredits();
    bool codeMoved = false;
    CCredit* user = FindUserCreditForClaim(before, &codeMoved);
    if (user) {
        if (codeMoved) after.code = user->code;
        MergeCorrection(*user, before, after);
        return true;
    }
    if (const CCredit* twin = FindAlike(after)) {
        // The same creditor registered on another PC: the clerk's fields go into that record.
        if (codeMoved) after.code = twin->code;
        MergeCorrection(const_cast<CCredit&>(*twin), before, after);
        return true;
    }
    auto* copy = new CCredit;
    copy->CopyFrom(after);
    copy->code = NewCreditId();
    if (codeMoved) after.code = copy->code;
    m_users.Add(copy);
    return false;
}
