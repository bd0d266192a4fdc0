#include "model/ListMerge.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <utility>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"

// A few clashes each get a box; more (a save over a whole list) go in one box, the first of them
// named: the clerk is not kept clicking one box per record.
void ShowClashTexts(const std::vector<CString>& texts) {
    constexpr size_t kOwnBoxes = 3, kNamed = 10;
    if (texts.size() <= kOwnBoxes) {
        for (const CString& t : texts) AfxMessageBox(t, MB_ICONEXCLAMATION);
        return;
    }
    CString all;
    for (size_t i = 0; i < texts.size() && i < kNamed; ++i) {
        if (i) all += "\n";
        all += texts[i];
    }
    if (texts.size() > kNamed) {
        CString more;
        more.Format("\nほか%d件も同じように他のPCの変更と重なりました。", (int)(texts.size() - kNamed));
        all += more;
    }
    AfxMessageBox(all, MB_ICONEXCLAMATION);
}

void TellRecordClashes(const std::vector<CRecordClash>& clashes) {
    std::vector<CString> texts;
    for (const CRecordClash& c : clashes) {
        CString s;
        switch (c.kind) {
            case CRecordClash::bothChanged:
                s.Format(
                    "%sの%sは他のPCでも変更されていました。このPCで入力した「%s」を保存し、他のPCの「%"
                    "s」は保存していませ"
                    "ん。",
                    c.record.GetString(), c.field.GetString(), c.kept.GetString(), c.dropped.GetString());
                break;
            case CRecordClash::removedHere:
                s.Format(
                    "%sは他のPCで変更されていたため、このPCでの削除（名前の変更）は保存せず、他のPCの変更を残しました"
                    "。",
                    c.record.GetString());
                break;
            case CRecordClash::removedThere:
                s.Format("%sは他のPCで削除（名前の変更）されていましたが、このPCで変更したため残しました。",
                         c.record.GetString());
                break;
            case CRecordClash::reordered:
                s.Format(
                    "%sの並び順は他のPCでも変更されていました。他のPCの並び順で保存し、このPCで変更した並び順は保存して"
                    "いません。",
                    c.record.GetString());
                break;
            case CRecordClash::orphaned:
                s.Format("%sは、%sが他のPCまたはこのPCで削除されているため保存していません。", c.record.GetString(),
                         c.field.GetString());
                break;
        }
        texts.push_back(s);
    }
    ShowClashTexts(texts);
}

namespace {

CString GaveWayText(const CString& record, const CString& field, const CString& kept, const CString& dropped) {
    CString s;
    s.Format(
        "%sの%sは他のPCでも変更されていました。他のPCで入力した「%s」を保存し、このPCで入力した「%s」は保存"
        "していません。",
        record.GetString(), field.GetString(), kept.GetString(), dropped.GetString());
    return s;
}

}  // namespace

void TellValuesThatGaveWayHere(const std::vector<CRecordClash>& clashes) {
    std::vector<CString> texts;
    for (const CRecordClash& c : clashes) texts.push_back(GaveWayText(c.record, c.field, c.kept, c.dropped));
    ShowClashTexts(texts);
}

namespace {

struct MergeSlot {
    bool emit = false;
    CListMergePick pick{};
    long other = -1;  // the same record's place on the other side
};

std::map<std::string, size_t> PlacesOf(const std::vector<CListMergeEntry>& l) {
    std::map<std::string, size_t> at;
    for (size_t i = 0; i < l.size(); ++i) at[l[i].key] = i;
    return at;
}

// The keys of the base's records made unique: the key and the record's count among those of its key.
std::vector<CListMergeEntry> BaseKeyed(const std::vector<CListMergeEntry>& base) {
    std::vector<CListMergeEntry> out = base;
    std::map<std::string, int> seen;
    for (CListMergeEntry& e : out) e.key += '\x01' + std::to_string(seen[e.key]++);
    return out;
}

// One side's records keyed as the base record each one is: of the records of one key, one the same
// as a base record is that one (so that removing one of two alike never takes the other's place);
// the others take the rest in order. One left over is an added record.
std::vector<CListMergeEntry> PairedWithBase(const std::vector<CListMergeEntry>& base,
                                            const std::vector<CListMergeEntry>& side) {
    std::map<std::string, std::vector<size_t>> baseOf;
    for (size_t b = 0; b < base.size(); ++b) baseOf[base[b].key].push_back(b);
    std::vector<CListMergeEntry> out = side;
    std::vector<long> pairedTo(side.size(), -1);
    std::vector<bool> taken(base.size(), false);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < side.size(); ++i) {
            if (pairedTo[i] >= 0) continue;
            auto it = baseOf.find(side[i].key);
            if (it == baseOf.end()) continue;
            for (size_t b : it->second) {
                if (taken[b] || (pass == 0 && base[b].bytes != side[i].bytes)) continue;
                taken[b] = true;
                pairedTo[i] = (long)b;
                break;
            }
        }
    std::map<std::string, int> ordinal, added;
    std::vector<int> baseOrdinal(base.size());
    for (size_t b = 0; b < base.size(); ++b) baseOrdinal[b] = ordinal[base[b].key]++;
    for (size_t i = 0; i < side.size(); ++i) {
        if (pairedTo[i] >= 0)
            out[i].key += '\x01' + std::to_string(baseOrdinal[(size_t)pairedTo[i]]);
        else
            out[i].key += '\x02' + std::to_string(added[side[i].key]++);
    }
    return out;
}

bool OrderKept(const std::vector<CListMergeEntry>& side, const std::map<std::string, size_t>& baseAt) {
    size_t last = 0;
    bool any = false;
    for (const CListMergeEntry& e : side) {
        auto b = baseAt.find(e.key);
        if (b == baseAt.end()) continue;
        if (any && b->second < last) return false;
        last = b->second;
        any = true;
    }
    return true;
}

}  // namespace

CListMergeOutcome MergeListEntries(const std::vector<CListMergeEntry>& baseIn,
                                   const std::vector<CListMergeEntry>& mineIn,
                                   const std::vector<CListMergeEntry>& theirsIn, bool ordered) {
    const std::vector<CListMergeEntry> base = BaseKeyed(baseIn), mine = PairedWithBase(baseIn, mineIn),
                                       theirs = PairedWithBase(baseIn, theirsIn);
    CListMergeOutcome out;
    const auto baseAt = PlacesOf(base), theirAt = PlacesOf(theirs), mineAt = PlacesOf(mine);
    auto changedSinceBase = [&](const CListMergeEntry& e) {
        auto b = baseAt.find(e.key);
        return b == baseAt.end() || base[b->second].bytes != e.bytes;
    };
    std::vector<MergeSlot> ms(mine.size()), ts(theirs.size());
    for (size_t i = 0; i < mine.size(); ++i) {
        const bool changed = changedSinceBase(mine[i]);
        auto t = theirAt.find(mine[i].key);
        if (t == theirAt.end()) {
            // Removed there: a change made here stands; a record added here goes in.
            ms[i] = {changed, {true, i}, -1};
            if (changed && baseAt.count(mine[i].key)) out.removedThereChangedHere.push_back(i);
            continue;
        }
        const size_t j = t->second;
        const CListMergePick pick = changed ? CListMergePick{true, i} : CListMergePick{false, j};
        ms[i] = {true, pick, (long)j};
        ts[j] = {true, pick, (long)i};
        if (changed && changedSinceBase(theirs[j]) && theirs[j].bytes != mine[i].bytes) {
            auto b = baseAt.find(mine[i].key);
            out.bothChanged.push_back({i, j, b == baseAt.end() ? -1 : (long)b->second});
        }
    }
    for (size_t j = 0; j < theirs.size(); ++j) {
        if (ts[j].other < 0) {
            const bool changed = changedSinceBase(theirs[j]);
            ts[j] = {changed, {false, j}, -1};
            // Removed here, changed there: the other PC's record stays.
            if (changed && baseAt.count(theirs[j].key) && !mineAt.count(theirs[j].key))
                out.removedHereChangedThere.push_back(j);
        }
        out.sameAsMine.push_back(ts[j].other);
    }

    // The file's order leads, unless only this PC rearranged the rows.
    const bool theirOrderKept = OrderKept(theirs, baseAt);
    const bool mineLeads = ordered && theirOrderKept;
    out.orderDropped = ordered && !theirOrderKept && !OrderKept(mine, baseAt);
    const std::vector<MergeSlot>& lead = mineLeads ? ms : ts;
    const std::vector<MergeSlot>& follow = mineLeads ? ts : ms;
    std::vector<CListMergePick> spine;
    std::vector<long> placeOf(lead.size(), -1);
    for (size_t k = 0; k < lead.size(); ++k)
        if (lead[k].emit) {
            placeOf[k] = (long)spine.size();
            spine.push_back(lead[k].pick);
        }
    // Records only the other side holds: after the nearest record before them that both hold.
    std::vector<std::vector<CListMergePick>> after(spine.size() + 1);
    long anchor = -1;
    for (const MergeSlot& s : follow) {
        if (s.other >= 0) {
            if (placeOf[(size_t)s.other] >= 0) anchor = placeOf[(size_t)s.other];
        } else if (s.emit) {
            after[ordered ? (size_t)(anchor + 1) : spine.size()].push_back(s.pick);
        }
    }
    for (size_t k = 0; k <= spine.size(); ++k) {
        if (k > 0) out.picks.push_back(spine[k - 1]);
        for (const CListMergePick& p : after[k]) out.picks.push_back(p);
    }
    return out;
}

// ---- the locked replacement ----

namespace {

void ShowFileError(int err, const char* path) {
    CFileException e(CFileException::OsErrorToCause(err), err, path);
    AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
}

}  // namespace

ListSaveResult ReplaceListFile(const char* path, const std::function<bool(std::vector<BYTE>&)>& produce, int report) {
    for (int tries = 0;; ++tries) {
        // Hold the existing file against other writers while the new one is put in place.
        CFile hold;
        CFileException e;
        bool held = hold.Open(path, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate, &e);
        if (!held) {
            if (e.m_cause == CFileException::sharingViolation || e.m_cause == CFileException::lockViolation) {
                if (report & kListReportBusy) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
                return ListSaveResult::busy;
            }
            if (e.m_cause != CFileException::fileNotFound) {
                if (report & kListReportErrors) AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
                return ListSaveResult::failed;
            }
        }
        std::vector<BYTE> bytes;
        if (!produce(bytes)) return ListSaveResult::failed;
        // No file to hold: the new one goes in only where no other PC made one meanwhile (that one is
        // held and merged with, as any other).
        ReplaceOptions options;
        options.failIfExists = !held;
        const int err = ReplaceNativeFile(
            ToNativePath(path),
            [&](int fd) { return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : (errno ? errno : EIO); }, options);
        if (err == EEXIST && !held && tries < 10) continue;
        if (err) {
            if (report & kListReportErrors) ShowFileError(err, path);
            return ListSaveResult::failed;
        }
        return ListSaveResult::ok;
    }
}

bool ReadListFileBytes(const char* path, std::vector<BYTE>& bytes, ULONGLONG maxBytes) {
    CFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, &e)) return false;
    try {
        const ULONGLONG n = file.GetLength();
        if (n > maxBytes) {
            file.Abort();
            return false;
        }
        bytes.resize((size_t)n);
        const UINT got = n ? file.Read(bytes.data(), (UINT)n) : 0;
        bytes.resize(got);
    } catch (const CException&) {
        file.Abort();
        return false;
    }
    file.Abort();
    return true;
}

CString FileNameOf(const char* path) {
    CString p = path;
    int cut = -1;
    for (int i = 0; i < p.GetLength(); ++i) {
        if (!p.IsCharBoundary(i)) continue;
        if (p[i] == '\\' || p[i] == '/') cut = i;
    }
    return p.Mid(cut + 1);
}

void TellListNotSaved(const char* path) {
    CString s;
    s.Format(
        "%sを読み込めなかったため、保存していません。他のPCで保存した内容を上書きしないよう、ファイルはそのままにしてあ"
        "ります。",
        FileNameOf(path).GetString());
    AfxMessageBox(s, MB_ICONEXCLAMATION);
}

// ---- values that gave way ----

namespace {

// A value a save dropped (kind field: a field; kind theirRemovalGaveWay: a removal), noted for the
// PC that saved it, and when (the time of the list file that save wrote).
struct CListNote {
    BYTE kind = 0;
    CString key, record, field, kept, dropped;
    LONGLONG savedAt = 0;
};
constexpr int kMaxListNotes = 1000;
constexpr LONGLONG kListNoteLife = 30LL * 24 * 60 * 60;
constexpr ULONGLONG kMaxListNoteBytes = 16ull << 20;

CString NotesPathOf(const char* path) {
    return CString(path) + ".CLASH";
}

std::vector<CListNote> ReadListNotes(const std::vector<BYTE>& bytes) {
    std::vector<CListNote> notes;
    if (bytes.empty()) return notes;
    try {
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        BYTE version;
        int n;
        ar >> version >> n;
        if (version != 1 || n < 0 || n > kMaxListNotes) ar.ThrowGeneric();
        for (int i = 0; i < n; ++i) {
            CListNote c;
            ar >> c.kind >> c.key >> c.record >> c.field >> c.kept >> c.dropped >> c.savedAt;
            notes.push_back(c);
        }
    } catch (const CException&) {
        // Notes are a courtesy: what could be read is used.
    }
    return notes;
}

__time64_t ListFileTime(const char* path) {
    CFileStatus st;
    return CFile::GetStatus(path, st) ? st.m_mtime.GetTime() : 0;
}

}  // namespace

bool CListNotes::WriteNotes(const char* path) {
    if (m_toNote.empty()) return true;
    const CString notesPath = NotesPathOf(path);
    const __time64_t at = m_toNoteAt;
    auto produce = [&](std::vector<BYTE>& out) {
        std::vector<BYTE> old;
        if (!ReadListFileBytes(notesPath, old, kMaxListNoteBytes)) old.clear();
        std::vector<CListNote> notes = ReadListNotes(old);
        std::erase_if(notes, [&](const CListNote& n) { return n.savedAt < at - kListNoteLife; });
        for (const CRecordClash& c : m_toNote)
            notes.push_back({(BYTE)c.kind, CString(c.key.c_str()), c.record, c.field, c.kept, c.dropped, at});
        if (notes.size() > (size_t)kMaxListNotes) notes.erase(notes.begin(), notes.end() - kMaxListNotes);
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        ar << (BYTE)1 << (int)notes.size();
        for (const CListNote& n : notes)
            ar << n.kind << n.key << n.record << n.field << n.kept << n.dropped << n.savedAt;
        ar.Close();
        out = mem.Detach();
        return true;
    };
    if (ReplaceListFile(notesPath, produce, 0) != ListSaveResult::ok) return false;
    for (const CRecordClash& c : m_toNote) m_written.emplace_back(c, at);
    m_toNote.clear();
    return true;
}

void CListNotes::AfterSave(const char* path, std::vector<CSavedValue> typed, const std::vector<CRecordClash>& clashes) {
    if (m_path != path) {
        if (!m_path.IsEmpty()) Release(m_path);
        m_toNote.clear();
        m_path = path;
    }
    const __time64_t now = ListFileTime(path);
    // A value saved again replaces the one noted before (the last one of a field counts). One pass
    // over each: a save of a whole list may change every record.
    using Field = std::pair<std::string, std::string>;
    const auto fieldOf = [](const CSavedValue& v) { return Field{v.key, v.field.GetString()}; };
    std::map<Field, size_t> last;
    for (size_t i = 0; i < typed.size(); ++i) last[fieldOf(typed[i])] = i;
    std::erase_if(m_typed, [&](const CSavedValue& o) { return last.count(fieldOf(o)) > 0; });
    for (size_t i = 0; i < typed.size(); ++i) {
        if (last.at(fieldOf(typed[i])) != i) continue;
        typed[i].savedAt = now;
        m_typed.push_back(std::move(typed[i]));
    }
    for (const CRecordClash& c : clashes)
        if (c.kind == CRecordClash::bothChanged || c.kind == CRecordClash::removedThere) m_toNote.push_back(c);
    if (!m_toNote.empty()) {
        m_toNoteAt = now;
        WriteNotes(path);  // a note that cannot be written now goes with the next save or the release
    }
    Tell(path);
}

void CListNotes::Tell(const char* path) {
    if (m_typed.empty()) return;
    if (m_path != path) {
        // Another folder's list: what was saved to the one before is told of there, then let go.
        const CString before = m_path;
        Release(before);
        return;
    }
    const CString notesPath = NotesPathOf(path);
    CFileStatus st;
    if (!CFile::GetStatus(notesPath, st)) return;
    if (st.m_mtime.GetTime() == m_seenTime && (long long)st.m_size == m_seenSize) return;
    std::vector<BYTE> bytes;
    if (!ReadListFileBytes(notesPath, bytes, kMaxListNoteBytes)) return;
    m_seenTime = st.m_mtime.GetTime();
    m_seenSize = (long long)bytes.size();
    std::vector<CString> texts;
    for (const CListNote& n : ReadListNotes(bytes)) {
        // A note this PC's own save wrote tells the other PC, not this one.
        const bool own = std::any_of(m_written.begin(), m_written.end(), [&](const auto& w) {
            return w.second == n.savedAt && (BYTE)w.first.kind == n.kind && w.first.key == n.key.GetString() &&
                   w.first.field == n.field && w.first.dropped == n.dropped;
        });
        if (own) continue;
        // Only a save that came after this PC's own can have dropped this PC's value.
        const bool removal = n.kind == CRecordClash::removedThere;
        auto mine = std::find_if(m_typed.begin(), m_typed.end(), [&](const CSavedValue& v) {
            return v.key == n.key.GetString() && v.savedAt <= n.savedAt &&
                   (removal ? v.field.IsEmpty() : v.field == n.field && v.value == n.dropped);
        });
        if (mine == m_typed.end()) continue;
        m_typed.erase(mine);
        CString s;
        if (removal)
            s.Format("%sは他のPCで変更されていたため、このPCでの削除（名前の変更）は保存されていません。",
                     n.record.GetString());
        else
            s = GaveWayText(n.record, n.field, n.kept, n.dropped);
        texts.push_back(s);
    }
    ShowClashTexts(texts);
}

void CListNotes::Release(const char*) {
    if (!m_path.IsEmpty()) {
        // Notes a busy notes file held back go now, beside the list they were meant for (the folder may
        // have changed since): no later save of this PC will take them.
        const CString path = m_path;
        WriteNotes(path);
        Tell(path);
    }
    m_toNote.clear();
    m_written.clear();
    m_typed.clear();
    m_seenTime = 0;
    m_seenSize = -1;
}
