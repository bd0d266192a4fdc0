#include "workflows/billing/RemittanceBooking.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <string>

#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/LedgerOps.h"

std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> RemittanceKeysOfRow(const CSoukinList& row) {
    std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>> byCase;
    auto paidTo = std::make_shared<CAccount>();
    paidTo->CopyFrom(row.account);
    for (INT_PTR i = 0; i < row.items.GetSize(); ++i) {
        const CSoukinList* item = row.items[i];
        if (!item || !item->cust || !item->entry || item->transferFee || item->entry->IsSent()) continue;
        const CSendPlan& e = *item->entry;
        CRemittanceKey key{e.claimId, e.planMonth.year, e.planMonth.month, e.Val, e.Fee,
                           e.claimId != 0 ? paidTo : nullptr};
        auto it = byCase.begin();
        while (it != byCase.end() && it->first != item->cust) ++it;
        if (it == byCase.end()) it = byCase.insert(byCase.end(), {item->cust, {}});
        it->second.push_back(key);
    }
    return byCase;
}

int BookRemittanceKeys(CCust& cust, const std::vector<CRemittanceKey>& keys, const CDate& date,
                       std::vector<CRemittanceKey>* notBooked) {
    int booked = 0;
    auto& history = cust.Demand.remittances;
    for (const CRemittanceKey& k : keys) {
        bool found = false;
        for (INT_PTR i = 0; i < history.GetSize() && !found; ++i) {
            CSendPlan* e = history[i];
            if (!e || e->IsSent() || e->claimId != k.claimId || e->planMonth.year != k.year ||
                e->planMonth.month != k.month || e->Val != k.val || e->Fee != k.fee)
                continue;
            // The money went to the account listed: a claim that now pays elsewhere was not paid by it.
            if (k.account) {
                const CSaikens* claim = cust.FindSaikensById(k.claimId);
                if (!claim || !SameTransferAccount(claim->account, *k.account)) continue;
            }
            MarkRemittanceSent(cust, *e, date);
            ++booked;
            found = true;
        }
        if (!found && notBooked) notBooked->push_back(k);
    }
    return booked;
}

namespace {

// Another PC holds the record only for the moment of its own read or write: wait that long at most.
constexpr int kRecordOpenTries = 100;
constexpr unsigned kRecordOpenWaitMs = 30;

// Whether the open file is still the one the record's name gives: a writer replaces the file whole, so
// that an opener that got the old one just before must open the name again.
bool StillTheRecord(const CFile& file) {
    struct stat open {}, named {};
    return fstat(file.GetNativeHandle(), &open) == 0 && stat(ToNativePath(TransferRecordPath()).c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Opens the record, waiting while another opener holds it. False with error's cause set otherwise.
bool OpenTransferRecord(CFile& file, UINT mode, CFileException& error) {
    for (int attempt = 0; attempt < kRecordOpenTries; ++attempt) {
        if (file.Open(TransferRecordPath(), mode | CFile::typeBinary, &error)) {
            if (StillTheRecord(file)) return true;
            file.Abort();
            error.m_cause = CFileException::sharingViolation;
            continue;
        }
        if (error.m_cause != CFileException::sharingViolation && error.m_cause != CFileException::lockViolation)
            return false;
        SystemClock::Sleep(kRecordOpenWaitMs);
    }
    return false;
}

std::string ReadWhole(CFile& file) {
    std::string content;
    char buf[4096];
    for (UINT n; (n = file.Read(buf, sizeof buf)) > 0;) content.append(buf, n);
    return content;
}

// Replaces the record, held open, in one step: a write failing partway (a full disk, a crash) leaves it
// as it was rather than cut short, which would lose the cases left out at its end.
bool WriteWhole(CFile& file, const std::string& bytes) {
    const int err = ReplaceNativeFile(ToNativePath(TransferRecordPath()), [&bytes](int fd) {
        return WriteAllBytes(fd, bytes.data(), bytes.size()) ? 0 : errno;
    });
    file.Abort();
    return err == 0;
}

const std::string kSentBeforeMark = "\tsent";

// One line a case left out ("<case>"), or a remittance paid ("<case>\t<claim>\t<year>\t<month>\t<val>\t<fee>").
void ParseRecord(const std::string& content, CTransferRecord& out) {
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // "<paid line>\tsent": a copy its case held sent when the record was written (read by an older
        // build as a remittance of no case).
        const bool sentBefore =
            line.size() > kSentBeforeMark.size() &&
            line.compare(line.size() - kSentBeforeMark.size(), kSentBeforeMark.size(), kSentBeforeMark) == 0;
        if (sentBefore) line.resize(line.size() - kSentBeforeMark.size());
        int fields[5];
        size_t cut = line.size();
        int n = 0;
        for (; n < 5 && cut > 0; ++n) {
            const size_t tab = line.rfind('\t', cut - 1);
            if (tab == std::string::npos) break;
            fields[4 - n] = std::atoi(line.substr(tab + 1, cut - tab - 1).c_str());
            cut = tab;
        }
        if (n < 5) {
            if (!sentBefore) out.leftOut.emplace_back(line.c_str());
            continue;
        }
        CRemittanceKey key;
        key.claimId = fields[0];
        key.year = fields[1];
        key.month = fields[2];
        key.val = fields[3];
        key.fee = fields[4];
        // An older build writes a sent line back as a paid line of no case, the mark a last "0": no
        // case's name holds a tab, so the line is the sent copy still, its fields one place on.
        const size_t nameTab = line.rfind('\t', cut == 0 ? 0 : cut - 1);
        if (!sentBefore && nameTab != std::string::npos && nameTab < cut &&
            line.compare(line.size() - 2, 2, "\t0") == 0) {
            const std::string claim = line.substr(nameTab + 1, cut - nameTab - 1);
            char* end = nullptr;
            const long id = std::strtol(claim.c_str(), &end, 10);
            if (!claim.empty() && end && *end == '\0') {
                const CRemittanceKey sent{(int)id, fields[0], fields[1], fields[2], fields[3], nullptr};
                out.sentBefore.emplace_back(CString(line.substr(0, nameTab).c_str()), sent);
                continue;
            }
        }
        (sentBefore ? out.sentBefore : out.paid).emplace_back(CString(line.substr(0, cut).c_str()), key);
    }
}

std::string PaidLine(const CString& name, const CRemittanceKey& k) {
    return name.str() + CString::Printf("\t%d\t%d\t%d\t%d\t%d\r\n", k.claimId, k.year, k.month, k.val, k.fee).str();
}

std::string SentBeforeLine(const CString& name, const CRemittanceKey& k) {
    std::string line = PaidLine(name, k);
    return line.insert(line.size() - 2, kSentBeforeMark);
}

// A case by its path in the data folder, so that a PC reaching that folder by another path names it
// alike; a case elsewhere by its whole path.
CString RecordNameOf(const CString& path) {
    const CString folder = AppFolders().dataFolder;
    const CString prefix = WithSeparator(folder);
    if (path.GetLength() > prefix.GetLength()) {
        const CString inFolder = path.Mid(prefix.GetLength());
        if (IsSamePath(FileInFolder(folder, inFolder), path)) return inFolder;
    }
    return path;
}

CString RecordName(const CCust& cust) { return RecordNameOf(cust.filePath); }

// Case files moved while the record could not be written (another PC held it), by record and in
// order: every later read names them by their new paths, and the next write of the record keeps that.
struct CPendingMove {
    CString record, from, to;
    // The paths as the move named them, for the clerk.
    CString shownFrom, shownTo;
};
std::vector<CPendingMove>& PendingMoves() {
    static std::vector<CPendingMove> moves;
    return moves;
}

// The record's names with the moves still pending applied; whether any changed.
bool ApplyPendingMoves(CTransferRecord& record) {
    bool changed = false;
    const CString path = TransferRecordPath();
    for (const CPendingMove& m : PendingMoves()) {
        if (!IsSamePath(m.record, path)) continue;
        auto follow = [&](CString& name) {
            if (!IsSamePath(name, m.from)) return;
            name = m.to;
            changed = true;
        };
        for (auto& [name, key] : record.paid) follow(name);
        for (auto& [name, key] : record.sentBefore) follow(name);
        for (CString& name : record.leftOut) follow(name);
    }
    return changed;
}

// The record was written with the pending moves applied.
void PendingMovesWritten() {
    const CString path = TransferRecordPath();
    auto& moves = PendingMoves();
    moves.erase(std::remove_if(moves.begin(), moves.end(),
                               [&path](const CPendingMove& m) { return IsSamePath(m.record, path); }),
                moves.end());
}

bool Names(const CString& name, const CCust& cust) {
    return !cust.filePath.IsEmpty() && IsSamePath(name, RecordName(cust));
}

bool SameKey(const CRemittanceKey& a, const CRemittanceKey& b) {
    return a.claimId == b.claimId && a.year == b.year && a.month == b.month && a.val == b.val && a.fee == b.fee;
}

// The unsent entries of the case the key names: entries alike in all of it are as many remittances.
int UnsentCopies(const CCust& cust, const CRemittanceKey& k) {
    const auto& history = cust.Demand.remittances;
    int n = 0;
    for (INT_PTR i = 0; i < history.GetSize(); ++i) {
        const CSendPlan* e = history[i];
        if (e && !e->IsSent() && e->claimId == k.claimId && e->planMonth.year == k.year &&
            e->planMonth.month == k.month && e->Val == k.val && e->Fee == k.fee)
            ++n;
    }
    return n;
}

bool HoldsUnsent(const CCust& cust, const CRemittanceKey& k) { return UnsentCopies(cust, k) > 0; }

// The sent entries of the case alike in all of the key.
int SentCopies(const CCust& cust, const CRemittanceKey& k) {
    const auto& history = cust.Demand.remittances;
    int n = 0;
    for (INT_PTR i = 0; i < history.GetSize(); ++i) {
        const CSendPlan* e = history[i];
        if (e && e->IsSent() && e->claimId == k.claimId && e->planMonth.year == k.year &&
            e->planMonth.month == k.month && e->Val == k.val && e->Fee == k.fee)
            ++n;
    }
    return n;
}

// The lines of paid naming the case and the key: each is one remittance a file paid.
int Recorded(const std::vector<std::pair<CString, CRemittanceKey>>& paid, const CString& name, const CRemittanceKey& k) {
    return (int)std::count_if(paid.begin(), paid.end(),
                              [&](const auto& p) { return SameKey(p.second, k) && IsSamePath(p.first, name); });
}

// Each remittance paid lets one entry through: of twins made since, no more than were paid. The
// office's own fee entries (claim 0) go by no file.
std::vector<CRemittanceKey> LetThrough(const std::vector<CRemittanceKey>& keys, const std::vector<CRemittanceKey>& paid,
                                       std::vector<CRemittanceKey>& notPaid, bool officeFees) {
    std::vector<CRemittanceKey> unused = paid, let;
    for (const CRemittanceKey& k : keys) {
        const auto filePaid = std::find_if(unused.begin(), unused.end(), [&k](const CRemittanceKey& p) { return SameKey(p, k); });
        if (k.claimId == 0 ? officeFees : filePaid != unused.end()) {
            if (k.claimId != 0) unused.erase(filePaid);
            let.push_back(k);
        } else {
            notPaid.push_back(k);
        }
    }
    return let;
}

}  // namespace

CString TransferRecordPath() {
    const CString folder = AppFolders().dataFolder;
    return folder.IsEmpty() ? CString() : FileInFolder(folder, "TRANSFER.OUT");
}

bool CTransferRecord::LeftOut(const CCust& cust) const {
    return std::any_of(leftOut.begin(), leftOut.end(), [&cust](const CString& n) { return Names(n, cust); });
}

std::vector<CRemittanceKey> CTransferRecord::PaidOf(const CCust& cust) const {
    std::vector<CRemittanceKey> keys;
    for (const auto& [name, key] : paid)
        if (Names(name, cust)) keys.push_back(key);
    return keys;
}

std::vector<CRemittanceKey> CTransferRecord::UnbookedOf(const CCust& cust) const {
    const std::vector<CRemittanceKey> all = PaidOf(cust);
    std::vector<CRemittanceKey> unbooked;
    for (size_t i = 0; i < all.size(); ++i) {
        const CRemittanceKey& k = all[i];
        // Each key once, for all its copies.
        if (std::any_of(all.begin(), all.begin() + (ptrdiff_t)i,
                        [&k](const CRemittanceKey& o) { return SameKey(o, k); }))
            continue;
        const int copies =
            (int)std::count_if(all.begin(), all.end(), [&k](const CRemittanceKey& o) { return SameKey(o, k); });
        const int before = (int)std::count_if(sentBefore.begin(), sentBefore.end(), [&](const auto& s) {
            return SameKey(s.second, k) && Names(s.first, cust);
        });
        const int booked = std::max(0, SentCopies(cust, k) - before);
        for (int n = booked; n < copies; ++n) unbooked.push_back(k);
    }
    return unbooked;
}

bool ReadTransferRecord(CTransferRecord& out) {
    out = CTransferRecord();
    if (TransferRecordPath().IsEmpty()) return true;
    CFile file;
    CFileException error;
    if (!OpenTransferRecord(file, CFile::modeRead | CFile::shareDenyWrite, error))
        return error.m_cause == CFileException::fileNotFound;
    try {
        ParseRecord(ReadWhole(file), out);
        file.Close();
        ApplyPendingMoves(out);
        return true;
    } catch (const CFileException&) {
        file.Abort();
        out = CTransferRecord();
        return false;
    }
}

bool CasesLeftOutByTransfer(const std::vector<CCust*>& debtors, std::vector<const CCust*>& out) {
    out.clear();
    CTransferRecord record;
    if (!ReadTransferRecord(record)) return false;
    for (const CCust* cust : debtors)
        if (cust && record.LeftOut(*cust)) out.push_back(cust);
    return true;
}

bool KeepTransferRecord(const std::vector<CCust*>& covered, const std::vector<const CCust*>& leftOut,
                        const std::vector<std::pair<CCust*, std::vector<CRemittanceKey>>>& paid, std::string* before) {
    if (before) before->clear();
    if (TransferRecordPath().IsEmpty()) return true;
    CFile file;
    CFileException error;
    if (!OpenTransferRecord(file, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive,
                            error))
        return false;
    std::string was;
    try {
        was = ReadWhole(file);
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
    CTransferRecord record;
    ParseRecord(was, record);
    ApplyPendingMoves(record);
    auto coveredCase = [&covered](const CString& name) -> const CCust* {
        for (const CCust* c : covered)
            if (c && Names(name, *c)) return c;
        return nullptr;
    };
    const auto isLeftOut = [&leftOut](const CCust* c) {
        return std::find(leftOut.begin(), leftOut.end(), c) != leftOut.end();
    };
    // A case left out before stays so until a file pays all it owes: a file of one pay day pays it
    // nothing of another's. What this file paid it is recorded below, and booked by that.
    auto paysAll = [&paid](const CCust& c) {
        std::vector<CRemittanceKey> keys;
        for (const auto& [cust, k] : paid)
            if (cust == &c) keys.insert(keys.end(), k.begin(), k.end());
        const auto& history = c.Demand.remittances;
        for (INT_PTR i = 0; i < history.GetSize(); ++i) {
            const CSendPlan* e = history[i];
            if (!e || e->IsSent() || e->claimId == 0 || (LONGLONG)e->Val + e->Fee == 0 || !c.FindSaikensById(e->claimId))
                continue;
            if (!TakePaidEntry(keys, *e)) return false;
        }
        return true;
    };
    std::string now;
    // A case this list does not hold was not paid by this file either: it stays as the record had it.
    for (const CString& name : record.leftOut) {
        const CCust* c = coveredCase(name);
        if (!c || (!isLeftOut(c) && !paysAll(*c))) now += name.str() + "\r\n";
    }
    std::vector<std::pair<CString, CRemittanceKey>> kept;
    for (const auto& [name, key] : record.paid) {
        const CCust* c = coveredCase(name);
        // What an earlier file paid and is still unsent waits for its booking (of a case left out now,
        // which cannot be read, all it paid); of twin entries, no more than are unsent.
        if (!c || isLeftOut(c) || Recorded(kept, name, key) < UnsentCopies(*c, key)) kept.emplace_back(name, key);
    }
    // This file pays again what an earlier one paid and is unsent: each remittance is recorded once,
    // twins as often as this file or the earlier one paid them.
    std::vector<std::pair<CString, CRemittanceKey>> paidHere;
    for (const auto& [cust, keys] : paid) {
        if (!cust || cust->filePath.IsEmpty() || isLeftOut(cust)) continue;
        const CString name = RecordName(*cust);
        for (const CRemittanceKey& k : keys) {
            paidHere.emplace_back(name, k);
            if (Recorded(kept, name, k) < Recorded(paidHere, name, k)) kept.emplace_back(name, k);
        }
    }
    for (const auto& [name, key] : kept) now += PaidLine(name, key);
    // The copies each case held sent as this record is written, once per key kept: what is sent since
    // was booked by it. Those of a case this list does not hold stay as they were, and so do those of
    // a key this file did not pay: what was sent since the earlier file booked what it paid, and
    // counted again here would leave it to be booked once more by a twin made since.
    for (const auto& [name, key] : record.sentBefore)
        if (const CCust* c = coveredCase(name); !c || isLeftOut(c)) now += SentBeforeLine(name, key);
    std::set<std::string> counted;
    for (const auto& [name, key] : kept) {
        const CCust* c = coveredCase(name);
        if (!c || isLeftOut(c) || !counted.insert(PaidLine(name, key)).second) continue;
        const int sent = Recorded(paidHere, name, key) > 0 ? SentCopies(*c, key) : Recorded(record.sentBefore, name, key);
        for (int n = sent; n > 0; --n) now += SentBeforeLine(name, key);
    }
    for (const CCust* cust : leftOut)
        if (cust && !cust->filePath.IsEmpty()) now += RecordName(*cust).str() + "\r\n";
    if (!WriteWhole(file, now)) return false;
    PendingMovesWritten();
    if (before) *before = was;
    return true;
}

bool MoveInTransferRecord(const CString& from, const CString& to) {
    if (TransferRecordPath().IsEmpty() || from.IsEmpty() || to.IsEmpty()) return true;
    CFile file;
    CFileException error;
    const CString oldName = RecordNameOf(from), newName = RecordNameOf(to);
    // Not written now, the move is kept for every later read and the next write.
    auto pending = [&] {
        KeepTransferRecordMove(from, to);
        return false;
    };
    if (!OpenTransferRecord(file, CFile::modeReadWrite | CFile::shareExclusive, error))
        return error.m_cause == CFileException::fileNotFound || pending();
    std::string was;
    try {
        was = ReadWhole(file);
    } catch (const CFileException&) {
        file.Abort();
        return pending();
    }
    CTransferRecord record;
    ParseRecord(was, record);
    bool named = ApplyPendingMoves(record);
    auto follow = [&](CString& name) {
        if (!IsSamePath(name, oldName)) return;
        name = newName;
        named = true;
    };
    std::string now;
    for (auto& [name, key] : record.paid) {
        follow(name);
        now += PaidLine(name, key);
    }
    for (auto& [name, key] : record.sentBefore) {
        follow(name);
        now += SentBeforeLine(name, key);
    }
    for (CString& name : record.leftOut) {
        follow(name);
        now += name.str() + "\r\n";
    }
    if (!named) {
        // The record names none of the cases moved: there is nothing of them to write.
        file.Abort();
        PendingMovesWritten();
        return true;
    }
    if (!WriteWhole(file, now)) return pending();
    PendingMovesWritten();
    return true;
}

void KeepTransferRecordMove(const CString& from, const CString& to) {
    if (TransferRecordPath().IsEmpty() || from.IsEmpty() || to.IsEmpty()) return;
    PendingMoves().push_back({TransferRecordPath(), RecordNameOf(from), RecordNameOf(to), from, to});
}

std::vector<std::pair<CString, CString>> WritePendingTransferMoves() {
    std::vector<std::pair<CString, CString>> left;
    if (!TransferRecordPath().IsEmpty() && std::any_of(PendingMoves().begin(), PendingMoves().end(), [](const CPendingMove& m) {
            return IsSamePath(m.record, TransferRecordPath());
        })) {
        CFile file;
        CFileException error;
        if (OpenTransferRecord(file, CFile::modeReadWrite | CFile::shareExclusive, error)) {
            try {
                CTransferRecord record;
                ParseRecord(ReadWhole(file), record);
                if (!ApplyPendingMoves(record)) {
                    file.Abort();
                    PendingMovesWritten();
                } else {
                    std::string now;
                    for (const auto& [name, key] : record.paid) now += PaidLine(name, key);
                    for (const auto& [name, key] : record.sentBefore) now += SentBeforeLine(name, key);
                    for (const CString& name : record.leftOut) now += name.str() + "\r\n";
                    if (WriteWhole(file, now)) PendingMovesWritten();
                }
            } catch (const CFileException&) {
                file.Abort();
            }
        } else if (error.m_cause == CFileException::fileNotFound) {
            // No record: no case is named by a path that is gone.
            PendingMovesWritten();
        }
    }
    for (const CPendingMove& m : PendingMoves()) left.emplace_back(m.shownFrom, m.shownTo);
    return left;
}

void ForgetPendingTransferMoves() { PendingMoves().clear(); }

bool PutBackTransferRecord(const std::string& before) {
    if (TransferRecordPath().IsEmpty()) return true;
    CFile file;
    CFileException error;
    if (!OpenTransferRecord(file, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareExclusive,
                            error))
        return false;
    return WriteWhole(file, before);
}

std::vector<CRemittanceKey> KeysTheFilePaid(const CCust& cust, const std::vector<CRemittanceKey>& keys,
                                            const std::vector<CRemittanceKey>& paid,
                                            std::vector<CRemittanceKey>& notPaid,
                                            const std::vector<CRemittanceKey>* unbooked) {
    // Once all a file paid the case is booked, the file has no more to say of it; a twin of what it
    // paid, made since, still waits for the next file.
    const bool pending = std::any_of(paid.begin(), paid.end(), [&cust](const CRemittanceKey& k) { return HoldsUnsent(cust, k); });
    if (!pending) return keys;
    return LetThrough(keys, unbooked ? *unbooked : paid, notPaid, true);
}

std::vector<CRemittanceKey> KeysAnEarlierFilePaid(const std::vector<CRemittanceKey>& keys,
                                                  const std::vector<CRemittanceKey>& paid,
                                                  std::vector<CRemittanceKey>& notPaid) {
    return LetThrough(keys, paid, notPaid, false);
}

bool TakePaidEntry(std::vector<CRemittanceKey>& paid, const CSendPlan& entry) {
    const CRemittanceKey k{entry.claimId, entry.planMonth.year, entry.planMonth.month, entry.Val, entry.Fee, nullptr};
    const auto at = std::find_if(paid.begin(), paid.end(), [&k](const CRemittanceKey& p) { return SameKey(p, k); });
    if (at == paid.end()) return false;
    paid.erase(at);
    return true;
}

const char kTransferRecordUnread[] = "振込データの記録（TRANSFER.OUT）を読めないため、送金済みにしていません。";

CTransferLet TransferFilesLetSend(const CCust& cust, const CSendPlan& entry) {
    CTransferRecord record;
    if (!ReadTransferRecord(record)) return CTransferLet::kRecordUnread;
    const std::vector<CRemittanceKey> keys{
        CRemittanceKey{entry.claimId, entry.planMonth.year, entry.planMonth.month, entry.Val, entry.Fee, nullptr}};
    const std::vector<CRemittanceKey> paid = record.PaidOf(cust), unbooked = record.UnbookedOf(cust);
    std::vector<CRemittanceKey> notPaid;
    const std::vector<CRemittanceKey> let = record.LeftOut(cust)
                                                ? KeysAnEarlierFilePaid(keys, unbooked, notPaid)
                                                : KeysTheFilePaid(cust, keys, paid, notPaid, &unbooked);
    return let.empty() ? CTransferLet::kNotPaid : CTransferLet::kLet;
}
