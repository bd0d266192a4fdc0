// Operations on a case that the pages call everywhere: lookups by id, the case log, stage names,
// list colours and texts, the claim status and a few computations on claims, loans and plans.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "core/CodePage.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Person.h"

namespace {

constexpr int kLow24 = 0xFFFFFF;
constexpr int kLow20 = 0xFFFFF;

int Proceeding(const CSaikens* s) { return (int)((s->flags >> CSaikens::procedureShift) & 7); }

bool IsCourtProceeding(const CSaikens* s) {
    int p = Proceeding(s);
    return p == 2 || p == 3 || p == 6;
}

bool IsSet(const CTime& t) { return t.GetTime() != 0 && t.GetTime() != -1; }

template <class Pred>
bool EveryClaim(const CCust& c, Pred pred) {
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i)
        if (c.CreditList[i] && !pred(c.CreditList[i])) return false;
    return true;
}

template <class Pred>
bool AnyClaim(const CCust& c, Pred pred) {
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i)
        if (c.CreditList[i] && pred(c.CreditList[i])) return true;
    return false;
}

CString MomentText(const CTime& t, bool dateOnly) { return DateWriter().FormatDateTime(t.GetTime(), dateOnly); }

}  // namespace

// ---- lookups ----

int CCust::FindSaikensIndexById(int key) const {
    for (INT_PTR i = 0; i < CreditList.GetSize(); ++i) {
        const CSaikens* s = CreditList[i];
        if (!s) continue;
        if (key < 0) {
            if (s->claimId == key) return (int)i;
        } else if ((key & 0xF00000) == 0 && (key & kLow20) == (s->claimId & kLow20)) {
            return (int)i;
        }
    }
    return -1;
}

CSaikens* CCust::FindSaikensById(int key) const {
    int i = FindSaikensIndexById(key);
    if (i >= 0) return CreditList[i];
    int code = key < 0 ? key : (key & kLow24);
    for (INT_PTR j = 0; j < CreditList.GetSize(); ++j)
        if (CreditList[j] && code != 0 && CreditList[j]->credit.code == code) return CreditList[j];
    return nullptr;
}

CCredit* CCust::FindCreditBySaikensId(int key) const {
    if (key < 0) {
        for (INT_PTR i = 0; i < CreditList.GetSize(); ++i)
            if (CreditList[i] && CreditList[i]->claimId == key) return &CreditList[i]->credit;
    }
    int low = key & kLow24;
    for (INT_PTR i = 0; i < CreditList.GetSize(); ++i)
        if (CreditList[i] && CreditList[i]->claimId == low) return &CreditList[i]->credit;
    // A claim whose creditor was replaced still answers to its old id (0: never replaced).
    for (INT_PTR i = 0; i < CreditList.GetSize(); ++i)
        if (CreditList[i] && CreditList[i]->previousClaimId != 0 && CreditList[i]->previousClaimId == low)
            return &CreditList[i]->credit;
    return nullptr;
}

CHensaiPlan* CCust::FindHensaiPlanById(int key) const {
    for (INT_PTR i = 0; i < PlanList.GetSize(); ++i) {
        CHensaiPlan* p = PlanList[i];
        if (!p) continue;
        if (key < 0 ? p->claimId == key : (key & kLow24) == (p->claimId & kLow24)) return p;
    }
    return nullptr;
}

int CCust::FindItemIndexById(int key) const {
    const auto& items = Bankruptcy.debtItems;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
        const CItem* it = items[i];
        if (!it) continue;
        if (key < 0 ? it->claimId == key : (key & kLow24) == (it->claimId & kLow24)) return (int)i;
    }
    return -1;
}

CSaiItem* CCust::FindSaiItemById(int key) const {
    const auto& claims = Reschedule.claims;
    for (INT_PTR i = 0; i < claims.GetSize(); ++i) {
        CSaiItem* it = claims[i];
        if (!it) continue;
        if (key < 0 ? it->claimId == key : (key & kLow24) == it->claimId) return it;
    }
    return nullptr;
}

// ---- log ----

void CCust::AddLogLine(const char* text) {
    __time64_t now = SystemClock::Now();
    CString when = MomentText(CTime(now), false);
    const COptionWords& options = OptionWords();
    CString head, body(text ? text : "");
    // A line is at most 4095 bytes with its line end.
    const int lineRoom = 4095 - 2;
    if (options.extFlags & 0x400) {
        GetLocalIPv4();
        CString name = options.tantou, address = Workstation().pcAddress;
        // The operator's name and the address give way (the address first) where the text would not
        // fit whole beside them: a take-back record must stay whole to be found again. A text too
        // long for any head keeps the head whole.
        CString least;
        least.Format("(%s)に[()]が", (const char*)when);
        const int spare = lineRoom - least.GetLength() - body.GetLength();
        if (spare >= 0 && name.GetLength() + address.GetLength() > spare) {
            name = name.LeftWhole(spare);
            address = address.LeftWhole(spare - name.GetLength());
        }
        head.Format("(%s)に[%s(%s)]が", (const char*)when, (const char*)name, (const char*)address);
        // Nor does a head alone run past the line.
        if (head.GetLength() > lineRoom) {
            name = name.LeftWhole(std::max(0, lineRoom - least.GetLength()));
            address = address.LeftWhole(std::max(0, lineRoom - least.GetLength() - name.GetLength()));
            head.Format("(%s)に[%s(%s)]が", (const char*)when, (const char*)name, (const char*)address);
        }
    } else {
        head.Format("(%s)に", (const char*)when);
    }
    // A longer text is cut at a character boundary.
    body = body.LeftWhole(std::max(0, lineRoom - head.GetLength()));
    caseLog = head + body + "\r\n" + caseLog;
    SetModified();
    Modified = CTime(now);
}

namespace {
// The record that a bank statement row's receipt was taken back ("<amount>円の入金（<the row's mark>）を
// 取り消ししました。"): a statement loaded again finds it and leaves the row to the clerk, where without it
// the row would be posted a second time.
const char kTakenBackHead[] = "円の入金（";
const char kTakenBackTail[] = "）を取り消ししました。";

// Where a text stands in a log, at a character's start: a byte search with each hit checked, so
// that an edit of a log of thousands of records searches it at memory speed once per record.
int FindInLog(const CString& log, const CString& text) {
    const std::string& bytes = log.str();
    for (size_t at = bytes.find(text.str()); at != std::string::npos; at = bytes.find(text.str(), at + 1))
        if (log.IsCharBoundary((int)at)) return (int)at;
    return -1;
}

// Whether the mark's head at `at` stands where the program writes a record's: after the moment
// ("(...)に"), the operator where the head names one ("[...]が"), and the amount.
bool AtRecordStart(const CString& line, int at) {
    int i = at;
    while (i > 0 && line[i - 1] >= '0' && line[i - 1] <= '9') --i;
    if (i == at) return false;
    if (i > 0 && line[i - 1] == '-') --i;
    const CString before = line.Left(i);
    const int moment = before.Find(")に");
    if (before.IsEmpty() || before[0] != '(' || moment < 0) return false;
    const CString rest = before.Mid(moment + (int)strlen(")に"));
    return rest.IsEmpty() || (rest[0] == '[' && rest.Right((int)strlen("]が")) == "]が");
}

// A text as a log box gives it back: in the characters it shows, each line ended by CR LF.
CString BoxText(const CString& text) {
    CString shown = CodePage::FromUtf8(CodePage::ToUtf8(text));
    shown.Replace("\r\n", "\n");
    shown.Replace("\r", "\n");
    shown.Replace("\n", "\r\n");
    return shown;
}
}  // namespace

void CCust::SetEditedLog(const CString& edited) {
    // Each such record the edit lost (its part that names the row: an amount corrected keeps it) comes
    // back at the log's oldest end, as it stood.
    CString log = edited;
    const CString& held = caseLog;
    const int tail = (int)strlen(kTakenBackTail);
    // A line ends at CR LF, or at a CR or LF alone (a log from elsewhere), as the box reads it.
    auto lineEnd = [&held](int from) {
        while (from < held.GetLength() && held[from] != '\r' && held[from] != '\n') ++from;
        return from;
    };
    auto nextLine = [&held](int end) { return end + (held.Mid(end, 2) == "\r\n" ? 2 : 1); };
    for (int start = 0; start < held.GetLength();) {
        int end = lineEnd(start);
        CString line = held.Mid(start, end - start);
        const int lineStart = start;
        start = nextLine(end);
        const int head = line.Find(kTakenBackHead);
        if (head < 0) continue;
        // The record ends at the last end of a record in the line: a note the clerk typed after it
        // is no part of what names the row.
        int recordEnd = -1;
        for (int at = line.Find(kTakenBackTail, head); at >= 0; at = line.Find(kTakenBackTail, at + 1))
            recordEnd = at + tail;
        // A record an earlier version wrote whole for a mark too long for a log line, the line cut short
        // of its end: the row is found taken back by the mark's start it keeps. It stays as it stood;
        // completed, it would name a shorter mark, another row's. A clerk's line as long is told from it
        // by the mark's head, which every row's mark begins with. The record starts where the mark's
        // head follows: a note the clerk typed before it may name money taken in too, and is the
        // clerk's to change. A record cut short is the line's last, past every record's end: whole
        // records (or notes written as them) before it leave it no less to keep, to the line's end.
        int from = -1, cutFrom = -1;
        for (int at = head; at >= 0; at = line.Find(kTakenBackHead, at + 1)) {
            if (line.Mid(at + (int)strlen(kTakenBackHead), (int)strlen(kStatementRowNoteHead)) != kStatementRowNoteHead)
                continue;
            if (from < 0) from = at;
            if (cutFrom < 0 && at >= recordEnd) cutFrom = at;
        }
        bool cut = cutFrom >= 0 && line.GetLength() - cutFrom - (int)strlen(kTakenBackHead) >= kTakenBackCutMarkKept;
        // A statement's field may hold a line end, and a record naming it runs on to the line of its
        // end, where no other record starts before (a payer's name may hold a record's head words, not
        // the mark's head after them).
        if (cutFrom >= 0 && !cut) {
            const int tailAt = held.Find(kTakenBackTail, lineStart + cutFrom);
            int nextHead = held.Find(kTakenBackHead, lineStart + cutFrom + 1);
            while (nextHead >= 0 && nextHead < tailAt &&
                   held.Mid(nextHead + (int)strlen(kTakenBackHead), (int)strlen(kStatementRowNoteHead)) != kStatementRowNoteHead)
                nextHead = held.Find(kTakenBackHead, nextHead + 1);
            if (tailAt >= 0 && (nextHead < 0 || nextHead > tailAt)) {
                end = lineEnd(tailAt);
                line = held.Mid(lineStart, end - lineStart);
                start = nextLine(end);
                for (int at = line.Find(kTakenBackTail, cutFrom); at >= 0; at = line.Find(kTakenBackTail, at + 1))
                    recordEnd = at + tail;
            }
        }
        if (recordEnd < 0 && !cut) continue;
        if (from < 0 || (recordEnd >= 0 && from > recordEnd)) from = head;
        const int to = cut ? line.GetLength() : recordEnd;
        const CString record = line.Mid(from, to - from);
        if (FindInLog(log, record) >= 0) continue;
        // A record's mark never holds the mark's head after a record's head words: each place they
        // stand together starts a record, or a note the clerk typed naming money taken in. Between
        // one and the next, what ends as a record is one; what does not is the clerk's note. Records
        // a clerk joined on one line and split again, or a note before one changed, leave each
        // record whole in the log.
        // A record standing where the program writes one runs whole to its first end, though its mark
        // holds the head again (a payer's name may): no part of it is the clerk's note.
        if (!cut) {
            const int firstEnd = AtRecordStart(line, from) ? line.Find(kTakenBackTail, from) : -1;
            std::vector<int> starts;
            for (int at = from; at >= 0 && at < recordEnd; at = line.Find(kTakenBackHead, at + 1))
                if (line.Mid(at + (int)strlen(kTakenBackHead), (int)strlen(kStatementRowNoteHead)) == kStatementRowNoteHead &&
                    !(at > from && at < firstEnd))
                    starts.push_back(at);
            bool records = false, each = true;
            for (size_t i = 0; i < starts.size() && each; ++i) {
                const CString piece = line.Mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : recordEnd) - starts[i]);
                int end = -1;
                for (int at = piece.Find(kTakenBackTail); at >= 0; at = piece.Find(kTakenBackTail, at + 1)) end = at + tail;
                if (end < 0) continue;
                records = true;
                each = FindInLog(log, piece.Left(end)) >= 0;
            }
            if (records && each) continue;
        }
        // The box shows a byte it has no character for, or a character of two codes, otherwise, and
        // ends its lines with CR LF: the record it gave back so takes its own bytes again in place,
        // which name the row.
        if (const CString shown = BoxText(record); shown != record) {
            if (const int at = FindInLog(log, shown); at >= 0) {
                log = log.Left(at) + record + log.Mid(at + shown.GetLength());
                continue;
            }
        }
        if (!log.IsEmpty() && log.Right(2) != "\r\n") log += "\r\n";
        log += line + "\r\n";
    }
    caseLog = log;
}

CString CCust::GetLatestLogLine() const {
    int cr = caseLog.Find('\r');
    return cr < 0 ? caseLog : caseLog.Left(cr);
}

// ---- stage and list texts ----

CString CCust::GetWorkflowName() const {
    switch (GetStage()) {
    case 0:
        return "共通処理";
    case 1:
        return "任意整理";
    case 4:
        return "破産処理";
    case 5:
        return "免責処理";
    case 6:
        return "再生手続";
    case 7:
        return GetCompletedStageText();
    default:
        return "エラー";
    }
}

CString CCust::GetCompletedStageText() const {
    static const char* const finished[] = {"共通処理で処理完了", "任意整理の処理完了", "破産の処理完了", "免責の処理完了",
                                           "再生の処理完了"};
    for (const char* f : finished)
        if (caseLog.Find(f) >= 0) return f;
    if (caseLog.Find('\n') < 0) return "処理完了";

    // Walk the log from its oldest line, remembering the procedure the case went through.
    CString rest = caseLog;
    CString remembered;
    for (bool last = false; !last;) {
        CString piece;
        int lf = rest.ReverseFind('\n');
        if (lf < 0) {
            // The newest line has no line feed before it; it is looked at too.
            piece = rest;
            last = true;
        } else {
            piece = rest.Mid(lf);
            int cut = lf > 0 && rest[lf - 1] == '\r' ? lf - 1 : lf;
            rest = rest.Left(cut);
        }
        if (piece.Find("破産事件") >= 0)
            remembered = "破産処理";
        else if (piece.Find("再生手続事件") >= 0)
            remembered = "再生手続";
        else if (piece.Find("分割弁済") >= 0 || piece.Find("一括弁済") >= 0 || piece.Find("和解不要") >= 0)
            remembered = "任意整理";
        if (piece.Find("処理完了") < 0) continue;
        if (piece.Find("共通処理") >= 0) return "共通処理で処理完了";
        if (piece.Find("任意整理") >= 0) return "任意整理の処理完了";
        if (piece.Find("破産処理") >= 0) return "破産の処理完了";
        if (piece.Find("免責処理") >= 0) return "免責の処理完了";
        if (piece.Find("再生手続") >= 0) return "再生の処理完了";
        return remembered.IsEmpty() ? CString("処理完了") : remembered + "の処理完了";
    }
    return "処理完了";
}

COLORREF CCust::GetListRowColor() const {
    if (!(OptionWords().extFlags & 0x8)) return 0xFFFFFF;
    switch (GetStage()) {
    case 0:
        return AnyClaim(*this, IsCourtProceeding) ? 0x80C0FF : 0xFFFFFF;
    case 1:
        return 0xFFC0C0;
    case 4:
        return 0xC0C0FF;
    case 5:
        return 0xC0FFFF;
    case 6:
        return 0xFFFFC0;
    case 7:
        return 0xC0FFC0;
    default:
        return 0xFFFFFF;
    }
}

CString CCust::GetKeyDateText() const {
    int stage = GetStage();
    if (stage == 1 && IsSet(investigationDeadline)) return "債権調査提出期限 " + MomentText(investigationDeadline, true);
    if (stage == 4) {
        if (IsSet(Bankruptcy.hearingDate)) return "破産審尋期日 " + MomentText(Bankruptcy.hearingDate, false);
        if (IsSet(Bankruptcy.commencementDate)) return "破産決定日 " + MomentText(Bankruptcy.commencementDate, false);
        if (IsSet(Bankruptcy.petitionDate)) return "破産申立日 " + MomentText(Bankruptcy.petitionDate, false);
    }
    return "-----";
}

CString CCust::BuildProgressList() const {
    CString out;
    __time64_t now = SystemClock::Now();
    switch (GetStage()) {
    case 0:
        if (!(flags & 0x1))
            out += "債権者未入力 ";
        else if (!EveryClaim(*this, [](const CSaikens* s) { return (s->flags & 0x2) != 0; }))
            out += "受任通知未発送あり ";
        else if (!EveryClaim(*this, [](const CSaikens* s) { return (s->flags & 0x4) != 0; }))
            out += "債権調査票回収段階 ";
        if (!(flags & 0x4)) out += "家計の状況未入力 ";
        if (!(flags & 0x2)) out += "手数料支払確約書未作成";
        break;
    case 1:
        if (!(flags & 0x10)) {
            out += "返済計画案未作成 ";
        } else if (EveryClaim(*this, [](const CSaikens* s) { return (s->flags & 0x20) || IsCourtProceeding(s); })) {
            out += EveryClaim(*this, [](const CSaikens* s) { return (s->flags & 0x40) || IsCourtProceeding(s); })
                       ? "返済中"
                       : "和解交渉中 ";
        } else {
            out += "和解案未送付 ";
        }
        if (AnyClaim(*this, [](const CSaikens* s) { return Proceeding(s) == 2; })) out += "調停（債務弁済協定） ";
        if (AnyClaim(*this, [](const CSaikens* s) { return Proceeding(s) == 3; })) out += "調停（債務不存在） ";
        if (AnyClaim(*this, [](const CSaikens* s) { return Proceeding(s) == 4; })) out += "その他事件";
        break;
    case 4:
        if (!(flags & 0x2000)) {
            static const struct {
                DWORD flag;
                const char* text;
            } steps[] = {{0x400, "委任状未作成 "},           {0x1000, "債権者一覧未作成 "},
                         {0x4000, "陳述書（前半）未作成 "},  {0x1000000, "陳述書（後半）未作成 "},
                         {0x8000, "家計の状況未作成 "},      {0x2000000, "財産目録未作成 "},
                         {0x4000000, "添付書類未確認 "}};
            out += "破産申立段階：";
            for (const auto& s : steps)
                if (!(flags & s.flag)) out += s.text;
            out += "破産申立書未作成";
        } else if (!(flags & 0x10000)) {
            out += "破産事件番号未入力：";
        } else if (IsSet(Bankruptcy.commencementDate)) {
            out += "破産決定後：";
            if (FlagCorp == 0 && !(flags & 0x80000)) out += "免責申立未作成 ";
        } else {
            out += "破産申立後：";
            if (!(flags & 0x20000)) out += "破産事件番号未通知 ";
            if (IsSet(Bankruptcy.hearingDate)) {
                if (!(flags & 0x40000)) out += "期日請書未送付 ";
                if (Bankruptcy.hearingDate.GetTime() <= now)
                    out += "破産決定待ち ";
                else
                    out += MomentText(Bankruptcy.hearingDate, false) + "に破産事件の審尋があります ";
            } else {
                out += "破産審尋期日未定 ";
            }
        }
        break;
    case 5:
        if (!(flags & 0x80000)) {
            out = "免責申立未作成 ";
        } else if (!(flags & 0x100000)) {
            out = "免責事件番号未入力 ";
        } else {
            out = "免責申立：";
            if (IsSet(Bankruptcy.dischargeHearingDate)) {
                if (Bankruptcy.dischargeHearingDate.GetTime() <= now)
                    out += "免責決定待ち ";
                else
                    out += MomentText(Bankruptcy.dischargeHearingDate, false) + "に免責事件の審尋があります ";
            } else {
                out += "免責審尋期日未定 ";
            }
        }
        if (IsSet(Bankruptcy.dischargeDate) && !(flags & 0x800000)) out += "免責決定の通知未送付";
        break;
    case 7:
        out = "処理完了";
        break;
    default:
        break;
    }
    return out;
}

// ---- claims, loans, plans ----

CString CSaikens::GetStatusText() const {
    if (!statusNote.IsEmpty()) return statusNote;
    int proc = (int)((flags >> procedureShift) & 7);
    if (proc == 4 && !caseName.IsEmpty()) return caseName;
    if (proc == 3) return "債務不存在確認";
    if (proc == 2) return "債務弁済協定";
    if (flags & 0x100) return "返済中";
    if (flags & 0x40) return "和解成立";
    if (flags & 0x20) return "和解交渉中";
    if (flags & 0x2000) return "和解案作成中";
    if (recalculatedPrincipal < 0) return "過払案件";
    if (!(flags & 0x10) && recalculatedPrincipal == 0) {
        if (flags & 0x4) return "債権調査中";
        if (heardAmount != 0) return "不開示";
        if (flags & 0x2) return "未処理";
        return "受任通知未発送";
    }
    return "和解案未作成";
}

int CSaikens::GetFirstBorrowing(CTime& earliest) const {
    earliest = CTime(2037, 1, 1, 0, 0, 0);
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < loans.GetSize(); ++i) {
        const CTrade* t = loans[i];
        if (!t) continue;
        for (INT_PTR j = 0; j < t->lines.GetSize(); ++j) {
            const CTorihiki* l = t->lines[j];
            if (!l || l->kind != CTorihiki::kindBorrowing) continue;
            total += l->amount;
            if (l->date < earliest) earliest = l->date;
        }
    }
    return (int)total;
}

void CTrade::GetKeyDates(CKabaraiSosho& out) const {
    // The days are the loan's alone: a record filled again (the auto button) keeps none it held.
    out.firstBorrowingAt = out.lastBorrowingAt = out.lastRepaymentAt = out.overpaidSince = CTime(0);
    if (lines.GetSize() > 0 && lines[0]) {
        out.firstBorrowingAt = lines[0]->date;
        bool overpaidRun = true;
        for (INT_PTR i = lines.GetSize() - 1; i >= 0; --i) {
            const CTorihiki* l = lines[i];
            if (!l) continue;
            if (l->kind == CTorihiki::kindBorrowing && out.lastBorrowingAt.GetTime() == 0) out.lastBorrowingAt = l->date;
            if (l->kind == CTorihiki::kindRepayment && out.lastRepaymentAt.GetTime() == 0) out.lastRepaymentAt = l->date;
            if (overpaidRun) {
                if (l->remainingPrincipal < 0)
                    out.overpaidSince = l->date;
                else
                    overpaidRun = false;
            }
        }
    }
    out.principal = -remainingPrincipal;
    out.interest = -remainingInterest;
    out.total = -(remainingPrincipal + remainingInterest);
}

CBillMonth* CCust::FindBillMonth(const CDate& date) const {
    const auto& bills = Demand.bills;
    for (INT_PTR i = bills.GetSize() - 1; i >= 0; --i) {
        CBillMonth* b = bills[i];
        if (b && b->billMonth.year == date.year && b->billMonth.month == date.month) return b;
    }
    return nullptr;
}

CDate CCust::CurrentInvoiceDate(const CDate& today) const {
    if (FindBillMonth(today)) return today;
    const CBillMonth* newest = nullptr;
    for (INT_PTR i = 0; i < Demand.bills.GetSize(); ++i) {
        const CBillMonth* b = Demand.bills[i];
        if (!b || b->billMonth.year == 0) continue;
        if (!newest || b->billMonth.year * 12 + b->billMonth.month > newest->billMonth.year * 12 + newest->billMonth.month)
            newest = b;
    }
    return newest ? CDate(newest->billMonth.year, newest->billMonth.month, 1) : today;
}

CSendPlan* CCust::FindRemittance(int claimId, int year, int month) const {
    const auto& list = Demand.remittances;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        CSendPlan* r = list[i];
        if (r && r->claimId == claimId && r->planMonth.year == year && r->planMonth.month == month) return r;
    }
    return nullptr;
}

int CBillMonth::GetTotal(int withoutArrears) const {
    LONGLONG total = 0;
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        const CBill* line = lines[i];
        if (!line || (withoutArrears == 1 && line->DummyFlag == 1)) continue;
        total += (LONGLONG)line->Val + line->Fee;
    }
    if (total > INT_MAX) return INT_MAX;
    if (total < INT_MIN) return INT_MIN;
    return (int)total;
}

int CHensaiPlan::GetAmountForMonth(int year, int month, BOOL settledOnly) const {
    if (settledOnly && state != stateSettled) return 0;
    int index = (year - startYear) * 12 - startMonth + month;
    if (index < 0 || index >= monthAmounts.GetSize()) return 0;
    return monthAmounts[index];
}

// ---- this PC's private IPv4 address ----

CString PickPrivateIPv4(const std::vector<CIPv4Interface>& list) {
    CString text = "IPアドレスが不明です";
    for (size_t i = 0; i < list.size(); ++i) {
        const CIPv4Interface& f = list[i];
        if (!f.up) continue;
        if (f.loopback && i + 1 != list.size()) continue;
        DWORD a = f.address;
        if (a == 0 || !f.ipv4 || (a >> 24) == 0 || (a >> 16) == 0xA9FE) continue;
        bool take = ((a >> 16) == 0xC0A8 && (f.netmask >> 16) == 0xFFFF) || (a >> 20) == 0xAC1;
        if (!take) continue;
        text.Format("%u.%u.%u.%u", (a >> 24) & 0xFF, (a >> 16) & 0xFF, (a >> 8) & 0xFF, a & 0xFF);
    }
    return text;
}

int GetLocalIPv4() {
    CWorkstation& app = Workstation();
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    if (sock < 0) {
        app.pcAddress = "この環境では，IPv4プロトコルが使われていません";
        return 0;
    }
    struct ifaddrs* ifs = nullptr;
    if (getifaddrs(&ifs) != 0) {
        app.pcAddress.Format("WSAIoctlでエラー：原因 %d", errno);
        close(sock);
        return 0;
    }
    close(sock);
    std::vector<CIPv4Interface> list;
    for (struct ifaddrs* p = ifs; p && list.size() < 20; p = p->ifa_next) {
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET) continue;
        CIPv4Interface f;
        f.address = ntohl(((const sockaddr_in*)p->ifa_addr)->sin_addr.s_addr);
        f.netmask = p->ifa_netmask ? ntohl(((const sockaddr_in*)p->ifa_netmask)->sin_addr.s_addr) : 0;
        f.up = (p->ifa_flags & IFF_UP) != 0;
        f.loopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
        list.push_back(f);
    }
    freeifaddrs(ifs);
    app.pcAddress = PickPrivateIPv4(list);
    return 1;
}
