#include "model/ListMerge.h"

#include "core/MessageBox.h"

void TellRecordClashes(const std::vector<CRecordClash>& clashes) {
    for (const CRecordClash& c : clashes) {
        CString s;
        s.Format(
            "%sの%sは他のPCでも変更されていました。このPCで入力した「%s」を保存し、他のPCの「%s」は保存していません。",
            c.record.GetString(), c.field.GetString(), c.kept.GetString(), c.dropped.GetString());
        AfxMessageBox(s, MB_ICONEXCLAMATION);
    }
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

}  // namespace

CListMergeOutcome MergeListEntries(const std::vector<CListMergeEntry>& base, const std::vector<CListMergeEntry>& mine,
                                   const std::vector<CListMergeEntry>& theirs, bool ordered) {
    CListMergeOutcome out;
    const auto baseAt = PlacesOf(base), theirAt = PlacesOf(theirs);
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
            continue;
        }
        const size_t j = t->second;
        const CListMergePick pick = changed ? CListMergePick{true, i} : CListMergePick{false, j};
        ms[i] = {true, pick, (long)j};
        ts[j] = {true, pick, (long)i};
        if (changed && changedSinceBase(theirs[j]) && theirs[j].bytes != mine[i].bytes)
            out.bothChanged.emplace_back(i, j);
    }
    for (size_t j = 0; j < theirs.size(); ++j) {
        if (ts[j].other < 0) ts[j] = {changedSinceBase(theirs[j]), {false, j}, -1};
        out.sameAsMine.push_back(ts[j].other);
    }

    // The file's order leads, unless only this PC rearranged the rows.
    bool theirOrderKept = true;
    size_t last = 0;
    bool any = false;
    for (const CListMergeEntry& e : theirs) {
        auto b = baseAt.find(e.key);
        if (b == baseAt.end()) continue;
        if (any && b->second < last) theirOrderKept = false;
        last = b->second;
        any = true;
    }
    const bool mineLeads = ordered && theirOrderKept;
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
