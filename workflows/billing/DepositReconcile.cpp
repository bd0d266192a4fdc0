#include "workflows/billing/DepositReconcile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <openssl/evp.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "core/MessageBox.h"
#include "core/Time.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"
#include "workflows/billing/CaseBilling.h"

const char kDepositPosted[] = "処理済み";
const char kDepositAlreadyPosted[] = "記録済みの入金";
const char kDepositsAlreadyPostedTold[] = "次の入金は既に債務者の入金として記録されているため、もう一度は記録していません。\r\n";
const char kDepositTakenBack[] = "取り消された入金";
const char kDepositsTakenBackTold[] =
    "次の入金は債務者の入金として記録した後で取り消されているため、もう一度は記録していません。"
    "記録する場合は、債務者の入金のページで記録してください。\r\n";

namespace {

constexpr int kFieldCount = 20;
constexpr int kNumberChars = 7;

// Removes blanks (half and full width) at both ends.
CString TrimBlanks(CString text) {
    for (;;) {
        int before = text.GetLength();
        text.Trim();
        while (text.GetLength() >= 2 && text.Right(2) == "　" &&
               text.LeftWhole(text.GetLength() - 2).GetLength() == text.GetLength() - 2)
            text = text.Left(text.GetLength() - 2);
        while (text.GetLength() >= 2 && text.Left(2) == "　") text = text.Mid(2);
        if (text.GetLength() == before) return text;
    }
}

// The last n whole characters.
CString LastChars(const CString& text, int n) {
    std::vector<int> starts;
    for (int i = 0; i < text.GetLength();) {
        starts.push_back(i);
        int len = MbCharLen(text.GetString() + i);
        i += len > 0 ? len : 1;
    }
    if ((int)starts.size() <= n) return text;
    return text.Mid(starts[starts.size() - (size_t)n]);
}

bool AllDigits(const CString& s) {
    if (s.IsEmpty()) return false;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

CString NumberKey(const CString& raw) {
    CString s = TrimBlanks(raw);
    ToHankaku(s);
    s = LastChars(TrimBlanks(s), kNumberChars);
    if (AllDigits(s)) {
        int i = 0;
        while (i + 1 < s.GetLength() && s[i] == '0') ++i;
        s = s.Mid(i);
    }
    return s;
}

// The leading digits of a text (a record kind), -1 beyond the int range.
LONGLONG LeadingAmount(const CString& text) {
    CString s = TrimBlanks(text);
    int i = 0;
    if (i < s.GetLength() && (s[i] == '+')) ++i;
    LONGLONG v = 0;
    for (; i < s.GetLength() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > INT_MAX) return -1;
    }
    return v;
}

// What a row's amount reads as when it is no amount as a whole.
constexpr LONGLONG kUnreadAmount = -2;

// The amount of a row: read whole (full-width figures as half-width ones), -1 beyond the int range,
// kUnreadAmount where it is no amount (never the figures in front of the first it could not read).
LONGLONG RowAmount(const CString& text) {
    const CString t = TrimBlanks(text);
    int amount = 0;
    if (ReadImportedAmount(t, amount)) return amount < 0 ? kUnreadAmount : amount;
    LONGLONG wide = 0;
    return kTypedYen64.Read(t, wide) && wide > INT_MAX ? -1 : kUnreadAmount;
}

// Splits the statement into lines without their ends; the views point into text.
std::vector<std::string_view> Lines(const std::string& s) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find('\n', start);
        size_t next = end == std::string::npos ? s.size() : end + 1;
        if (end == std::string::npos) end = s.size();
        size_t stop = end;
        if (stop > start && s[stop - 1] == '\r') --stop;
        lines.emplace_back(s.data() + start, stop - start);
        start = next;
    }
    return lines;
}

bool SameRecord(const CFbVirtDataRecord& a, const CFbVirtDataRecord& b) {
    for (int i = 0; i < kFieldCount; ++i)
        if (a.field[i] != b.field[i]) return false;
    return true;
}

// A hash of all fields, each with its length so that fields split otherwise hash apart.
size_t RecordHash(const CFbVirtDataRecord& r) {
    size_t h = 0;
    for (int i = 0; i < kFieldCount; ++i) {
        const size_t f = std::hash<std::string_view>()(r.field[i].str()) ^ (size_t)r.field[i].GetLength();
        h ^= f + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

bool NeedsQuotes(const CString& s) { return s.FindOneOf(",\"\r\n") >= 0; }

CString KeshikomiField(const CString& s) {
    if (!NeedsQuotes(s)) return s;
    CString q = s;
    q.Replace("\"", "\"\"");
    return "\"" + q + "\"";
}

// The day of a row ("20240301", "060301" as the bank's standard layout writes it, in the year of the
// era, or a date as the program reads one typed: "2024/03/01"); empty when it is not a day.
CDate RowDate(const CString& text) {
    const CString digits = TrimBlanks(text);
    if ((digits.GetLength() != 8 && digits.GetLength() != 6) || !AllDigits(digits)) {
        CDate typed(0, 0, 0);
        return ReadTypedDate(digits, typed) ? typed : CDate(0, 0, 0);
    }
    const int number = std::stoi(digits.str());
    CDate date(number / 10000, number / 100 % 100, number % 100);
    if (digits.GetLength() == 6) {
        // 令和 (元年 is 2019), unless that is years ahead: then 平成, which ran to 31 (2019).
        date.year = (short)(2018 + number / 10000);
        if (date.year > CTime(SystemClock::Now()).GetYear() + 1) date.year = (short)(1988 + number / 10000);
    }
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > CDate(date.year, date.month, 1).GetDaysInMonth())
        return CDate(0, 0, 0);
    return date;
}

bool NotBefore(const CDate& a, const CDate& b) {
    return a.year != b.year ? a.year > b.year : a.month != b.month ? a.month > b.month : a.day >= b.day;
}

// The remarks DepositReceiptNote writes begin so.
const char* const kRowNoteHead = kStatementRowNoteHead;

bool IsRowNote(const CString& comment) { return comment.Left((int)strlen(kRowNoteHead)) == kRowNoteHead; }

CString RowLines(const CRecList<CFbVirtDataRecord>& list, const std::vector<INT_PTR>& indexes) {
    CString text;
    for (INT_PTR i : indexes)
        if (i >= 0 && i < list.GetSize() && list[i])
            text += TrimBlanks(list[i]->field[14]) + " " + TrimBlanks(list[i]->field[2]) + " " +
                    FormatAmount(RowAmount(list[i]->field[6])) + "円\r\n";
    return text;
}

}  // namespace

bool ReadDepositStatement(const CString& text, CRecList<CFbVirtDataRecord>& list, CString& error) {
    const std::vector<std::string_view> lines = Lines(text.str());
    // Equal rows of one file are as many payments; a file read before lists them already. The n-th of
    // its equals in this file is taken only where the list held fewer than n before: a statement read
    // again adds nothing, one holding a row more than was read adds that row. The records by hash,
    // looked up rather than walked for every record read.
    std::unordered_multimap<size_t, const CFbVirtDataRecord*> listed;
    listed.reserve((size_t)list.GetSize());
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]) listed.emplace(RecordHash(*list[i]), list[i]);
    // This file's records so far, each once, with how many times it came.
    std::unordered_multimap<size_t, std::pair<std::unique_ptr<CFbVirtDataRecord>, int>> inFile;
    auto listedBefore = [&listed](const CFbVirtDataRecord& r, size_t hash) {
        int n = 0;
        for (auto [at, stop] = listed.equal_range(hash); at != stop; ++at)
            if (SameRecord(*at->second, r)) ++n;
        return n;
    };
    auto comeSoFar = [&inFile](const CFbVirtDataRecord& r, size_t hash) {
        for (auto [at, stop] = inFile.equal_range(hash); at != stop; ++at)
            if (SameRecord(*at->second.first, r)) return ++at->second.second;
        auto copy = std::make_unique<CFbVirtDataRecord>();
        for (int i = 0; i < kFieldCount; ++i) copy->field[i] = r.field[i];
        inFile.emplace(hash, std::make_pair(std::move(copy), 1));
        return 1;
    };
    // The rows of this file are told from those of the files read before.
    int statement = 1;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]) statement = std::max(statement, list[i]->statement + 1);
    std::vector<CString> fields;
    fields.reserve(kFieldCount);
    for (size_t li = 0; li < lines.size(); ++li) {
        const size_t firstLine = li;
        fields.clear();
        const std::string_view* line = &lines[li];
        size_t pos = 0;
        bool more = !line->empty();
        while (more && fields.size() < (size_t)kFieldCount) {
            CString field;
            if (pos < line->size() && (*line)[pos] == '"') {
                // A quoted field may hold commas and line ends; a doubled quote stands for one.
                ++pos;
                std::string value;
                for (;;) {
                    size_t q = line->find('"', pos);
                    if (q == std::string::npos) {
                        value.append(*line, pos, std::string::npos);
                        if (++li >= lines.size()) {
                            error.Format("%d行目の引用符が閉じていません。", (int)firstLine + 1);
                            return false;
                        }
                        value += "\r\n";
                        line = &lines[li];
                        pos = 0;
                        continue;
                    }
                    value.append(*line, pos, q - pos);
                    if (q + 1 < line->size() && (*line)[q + 1] == '"') {
                        value += '"';
                        pos = q + 2;
                        continue;
                    }
                    pos = q + 1;
                    break;
                }
                field = std::move(value);
                size_t comma = line->find(',', pos);
                pos = comma == std::string::npos ? line->size() : comma + 1;
                more = comma != std::string::npos;
            } else {
                size_t comma = line->find(',', pos);
                field = std::string(line->substr(pos, (comma == std::string::npos ? line->size() : comma) - pos));
                pos = comma == std::string::npos ? line->size() : comma + 1;
                more = comma != std::string::npos;
            }
            fields.push_back(std::move(field));
        }
        if (fields.empty() || LeadingAmount(fields[0]) != 2 || TrimBlanks(fields[0]).IsEmpty()) continue;
        auto record = std::make_unique<CFbVirtDataRecord>();
        for (size_t i = 0; i < fields.size(); ++i) record->field[i] = std::move(fields[i]);
        record->field[13] = LastChars(TrimBlanks(record->field[13]), kNumberChars);
        record->field[14] = TrimBlanks(record->field[14]);
        record->statement = statement;
        const size_t hash = RecordHash(*record);
        if (comeSoFar(*record, hash) <= listedBefore(*record, hash)) continue;
        list.Add(record.release());
    }
    return true;
}

bool MatchesManagementNumber(const CString& numberId, const CString& payerCode) {
    CString a = NumberKey(numberId), b = NumberKey(payerCode);
    return !a.IsEmpty() && a == b;
}

CString BuildKeshikomiLine(const CFbVirtDataRecord& r) {
    CString line;
    line.Format("%s,%s,%s,%s,%s,%s,%d", (const char*)KeshikomiField(r.field[0]), (const char*)KeshikomiField(r.field[2]),
                (const char*)KeshikomiField(r.field[6]), (const char*)KeshikomiField(r.field[13]),
                (const char*)KeshikomiField(r.field[14]), (const char*)KeshikomiField(r.status), (int)r.done);
    return line;
}

CString BuildKeshikomiFile(const CRecList<CFbVirtDataRecord>& list) {
    CString out;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]) out += BuildKeshikomiLine(*list[i]) + "\r\n";
    return out;
}

CString DepositReceiptNote(const CFbVirtDataRecord& r) {
    CString note = kStatementRowNoteHead + TrimBlanks(r.field[2]);
    if (const CString reference = TrimBlanks(r.field[1]); !reference.IsEmpty()) note += " 照会" + reference;
    if (const CString payer = TrimBlanks(r.field[14]); !payer.IsEmpty()) note += " " + payer;
    return note;
}

CString DepositRowMark(const CDepositRow& row) { return row.note + CString::Printf(" %d円", row.amount); }

namespace {

// A take-back's log line after the amount, which the clerk may have corrected before. A log line
// holds 4095 bytes and is cut beyond: a mark too long to fit whole is named by its start, "…" and a
// digest of the whole mark, so that the line keeps its end and is found, and a row whose mark shares
// that start has a record of its own.
constexpr int kTakenBackMarkMax = 2000;

CString TakenBackRecord(const CString& named) { return "円の入金（" + named + "）を取り消ししました。"; }

// The first 128 bits of the mark's SHA-256, in hexadecimal.
CString MarkDigest(const CString& mark) {
    const std::string& bytes = mark.str();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) size = 0;
    CString hex;
    for (unsigned int i = 0; i < size && i < 16; ++i) hex.AppendFormat("%02x", digest[i]);
    return hex;
}

CString TakenBackText(const CString& mark) {
    if (mark.GetLength() <= kTakenBackMarkMax) return TakenBackRecord(mark);
    return TakenBackRecord(mark.LeftWhole(kTakenBackMarkMax) + "…" + MarkDigest(mark));
}

// What a log line cut short keeps at least of a mark an earlier version wrote whole: the line's head
// and the amount take far less than the rest of its 4095 bytes. A record of this program names no
// more than kTakenBackMarkMax bytes of a mark, so none of them starts so.
constexpr int kLineCutMarkKept = kTakenBackCutMarkKept;

// Whether the log records the row's money taken back: in the line this program writes, or, for a
// long mark, as an earlier version wrote it: whole where it fitted, whole in a line cut short of the
// record's end, or cut at the length named whole (the last two cannot tell rows sharing that start
// apart: each is left to the clerk, never posted twice).
bool TakenBackLogged(const CString& log, const CString& mark) {
    if (log.Find(TakenBackText(mark)) >= 0) return true;
    if (mark.GetLength() <= kTakenBackMarkMax) return false;
    if (mark.GetLength() > kLineCutMarkKept && log.Find("円の入金（" + mark.LeftWhole(kLineCutMarkKept)) >= 0) return true;
    return log.Find(TakenBackRecord(mark)) >= 0 || log.Find(TakenBackRecord(mark.LeftWhole(kTakenBackMarkMax) + "…")) >= 0;
}

}  // namespace

CString DepositTakenBackLogLine(int amount, const CString& mark) {
    return CString::Printf("%d", amount) + TakenBackText(mark);
}

CDepositPosting PostDeposit(CCust& cust, const CDate& date, const CDepositRow& row) {
    CDemand& d = cust.Demand;
    const CString mark = DepositRowMark(row);
    for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
        if (d.ledger[i] && d.ledger[i]->rowMark == mark) return CDepositPosting::kAlreadyPosted;
    // A receipt's line, and whether it carries a row's mark.
    auto lineOf = [&cust, &d](const CObvention& r) -> CDaifuku* {
        const INT_PTR at = FindReceiptLedgerLine(cust, r);
        return at >= 0 ? d.ledger[at] : nullptr;
    };
    auto marked = [&lineOf](const CObvention& r) {
        const CDaifuku* line = lineOf(r);
        return line && !line->rowMark.IsEmpty();
    };
    // An unmarked receipt found for the row stands for it from now on.
    auto claim = [&lineOf, &cust, &mark](const CObvention& r) {
        if (CDaifuku* line = lineOf(r)) {
            line->rowMark = mark;
            cust.SetModified();
        }
        return CDepositPosting::kAlreadyPosted;
    };
    // Posted with its remark before receipts were marked: the remark names the row, the amount may
    // have been corrected since.
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (const CObvention* r = d.receipts[i]; r && r->Comment == row.note && !marked(*r)) return claim(*r);
    if (TakenBackLogged(cust.caseLog, mark)) return CDepositPosting::kTakenBack;
    // Posted by an earlier program, which dated the receipt on the day of its run and noted nothing.
    const CObvention* earliest = nullptr;
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i) {
        const CObvention* r = d.receipts[i];
        if (!r || r->Method != CObvention::kTransfer || r->Val != row.amount || IsRowNote(r->Comment) || marked(*r))
            continue;
        if (!row.date.IsEmpty() && !NotBefore(r->Date, row.date)) continue;
        if (!earliest || !NotBefore(r->Date, earliest->Date)) earliest = r;
    }
    if (earliest) return claim(*earliest);
    // Refused by the held money, the row stays open; the run tells the clerk once for all such rows.
    if (!HeldMoneyCanTake(cust, row.amount)) return CDepositPosting::kRefused;
    const INT_PTR before = d.receipts.GetSize();
    PostReceipt(cust, date, row.amount, CObvention::kTransfer, row.note, CString());
    if (d.receipts.GetSize() == before) return CDepositPosting::kRefused;
    if (CDaifuku* line = lineOf(*d.receipts[d.receipts.GetSize() - 1])) line->rowMark = mark;
    BuildRemittances(cust);
    return CDepositPosting::kPosted;
}

CString AlreadyPostedMessage(const CRecList<CFbVirtDataRecord>& list, const std::vector<INT_PTR>& indexes) {
    return kDepositsAlreadyPostedTold + RowLines(list, indexes);
}

CString TakenBackMessage(const CRecList<CFbVirtDataRecord>& list, const std::vector<INT_PTR>& indexes) {
    return kDepositsTakenBackTold + RowLines(list, indexes);
}

int ReconcileDeposits(CRecList<CFbVirtDataRecord>& list, const CDepositTargets& targets,
                      std::vector<INT_PTR>* alreadyPosted, std::vector<INT_PTR>* takenBack) {
    int posted = 0;
    // Each debtor's number key once, the debtors of a key in list order.
    std::unordered_map<std::string, std::vector<size_t>> debtorsOfKey;
    for (size_t k = 0; k < targets.numberIds.size(); ++k) {
        CString key = NumberKey(targets.numberIds[k]);
        if (!key.IsEmpty()) debtorsOfKey[key.str()].push_back(k);
    }
    // A statement without reference numbers may hold two transfers of one payer, day and amount (rows
    // the reader keeps apart by their other fields): the second's remark says it is the second, so that
    // each is a receipt of its own, and found again when the statement is loaded again. Rows alike in
    // two files may be one transfer written twice: each file is counted by itself.
    std::unordered_map<std::string, int> unnumberedSeen;
    // Rows equal in every field are as many transfers: the first is named as any row (as it was before
    // equal rows were listed), each later one as the first with its place among them. Those later ones
    // count for no other row's remark, which stays as it was too.
    struct Equals {
        const CFbVirtDataRecord* first;
        CString note;
        int count;
    };
    std::unordered_multimap<size_t, Equals> equals;
    bool refused = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (targets.step) targets.step((int)i, (int)list.GetSize());
        CFbVirtDataRecord* r = list[i];
        if (!r) continue;
        const size_t hash = RecordHash(*r);
        Equals* twin = nullptr;
        for (auto [at, stop] = equals.equal_range(hash); at != stop && !twin; ++at)
            if (SameRecord(*at->second.first, *r)) twin = &at->second;
        CString note;
        if (twin) {
            note = twin->note + CString::Printf(" 同じ明細の%d件目", ++twin->count);
        } else {
            note = DepositReceiptNote(*r);
            if (TrimBlanks(r->field[1]).IsEmpty()) {
                const CString key = NumberKey(r->field[13]) + CString::Printf("\t%lld\t%d\t", (long long)RowAmount(r->field[6]), r->statement) + note;
                if (const int seen = unnumberedSeen[key.str()]++; seen > 0) note.AppendFormat(" %d件目", seen + 1);
            }
            equals.emplace(hash, Equals{r, note, 1});
        }
        // A deposit is posted once.
        if (r->status == kDepositPosted || r->status == kDepositAlreadyPosted) continue;
        r->done = 1;
        const LONGLONG amount = RowAmount(r->field[6]);
        if (TrimBlanks(r->field[4]) == "2") {
            r->status = "出金のため対象外";
        } else if (r->field[13].IsEmpty()) {
            r->status = "管理番号がありません";
        } else if (amount == kUnreadAmount) {
            r->status = "金額を読み取れません";
        } else if (amount == 0) {
            r->status = "金額が０円です";
        } else if (amount < 0) {
            r->status = "金額が大きすぎます";
        } else {
            static const std::vector<size_t> kNone;
            const auto found = debtorsOfKey.find(NumberKey(r->field[13]).str());
            const std::vector<size_t>& matches = found == debtorsOfKey.end() ? kNone : found->second;
            if (matches.empty()) {
                r->status = "該当する債務者が見つかりません";
            } else if (matches.size() > 1) {
                r->status = "複数該当";
            } else {
                const CDepositRow row{RowDate(r->field[2]), (int)amount, note};
                const CDepositPosting result = targets.post ? targets.post(matches[0], row) : CDepositPosting::kLocked;
                if (result == CDepositPosting::kPosted) {
                    r->status = kDepositPosted;
                    r->done = 0;
                    ++posted;
                } else if (result == CDepositPosting::kAlreadyPosted) {
                    r->status = kDepositAlreadyPosted;
                    if (alreadyPosted) alreadyPosted->push_back(i);
                } else if (result == CDepositPosting::kTakenBack) {
                    // Left to the clerk, who took its receipt back: each run names it again.
                    r->status = kDepositTakenBack;
                    if (takenBack) takenBack->push_back(i);
                } else {
                    // Left for the next run, which tries it again.
                    refused = refused || result == CDepositPosting::kRefused;
                    r->status = result == CDepositPosting::kRefused ? "入金を記録できません" : "ロック中";
                }
            }
        }
    }
    // The rows refused show it in their status.
    if (refused) AfxMessageBox(kHeldMoneyRefused, MB_OK | MB_ICONEXCLAMATION);
    return posted;
}

CReconcileCase CReconcileCase::Of(const CCust& cust) {
    CReconcileCase c;
    c.name = cust.Name;
    c.numberId = cust.NumberID;
    const CDemand& d = cust.Demand;
    if (d.extendedBilling && d.hasFeePlan && d.bills.GetSize() > 0) {
        const CBillMonth& newest = *d.bills[d.bills.GetSize() - 1];
        c.waiting = true;
        c.payLimit = newest.PayLimit;
        c.amount = newest.Val;
        c.paid = newest.IsPaid();
    }
    return c;
}

CReconcileCase CReconcileDebtor::Now() const {
    return cust && !cust->IsHeaderOnly() ? CReconcileCase::Of(*cust) : read;
}

std::vector<CReconcileDebtor> ReconcileDebtorsOf(const std::vector<CCust*>& records) {
    std::vector<CReconcileDebtor> out;
    out.reserve(records.size());
    for (CCust* c : records)
        if (c) out.push_back({c, CReconcileCase::Of(*c)});
    return out;
}

bool ReconcileDebtors(const std::vector<CCust*>& bulk, std::vector<CReconcileDebtor>& out, const CReconcileStep& step) {
    out.clear();
    std::vector<CCust*> all;
    // A deposit may come from a debtor in a folder nobody has opened yet. Each file is counted
    // twice in the steps: its head read into the list, then its case read here.
    int headsRead = 0;
    const CCustPtrArray* main = DebtorAccess().custList;
    const int known = main ? (int)main->GetSize() : 0;
    std::vector<CListedDebtor> every;
    if (!EveryDebtor(every, [&](int read, int found) {
            headsRead = read;
            return !step || step(read, known + 2 * found);
        }))
        return false;
    for (const CListedDebtor& d : every) all.push_back(d.cust);
    // The bulk list's records belong to the main list; one that does not is taken as well.
    std::unordered_set<const CCust*> taken(all.begin(), all.end());
    for (CCust* c : bulk)
        if (c && taken.insert(c).second) all.push_back(c);
    const int total = headsRead + (int)all.size();
    out.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (step && !step(headsRead + (int)i, total)) {
            out.clear();
            return false;
        }
        CCust* c = all[i];
        CReconcileDebtor debtor{c, CReconcileCase::Of(*c)};
        // Its invoices are not in the list: the case is read for what the search needs and not
        // kept. One that cannot be read matches by nothing.
        if (c->IsHeaderOnly())
            if (std::unique_ptr<CCust> whole = CCust::ReadWhole(c->filePath)) debtor.read = CReconcileCase::Of(*whole);
        out.push_back(debtor);
    }
    if (step) step(total, total);
    return true;
}
