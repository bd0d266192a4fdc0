#include "exchange/CaseCsvImport.h"

#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "model/CustLock.h"
#include "model/Cust.h"
#include "model/GoneCase.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/billing/CaseBilling.h"

namespace {

// Opens the record's case under its lock for changing. Null, with the debtor's name noted, when
// the case is held elsewhere (or the user chose read-only) or could not be read; a withdrawn case
// is passed over without a note. A case whose file left while the clerk was asked is not noted:
// gone receives what became of it, which its rows are refused with.
CCust* CaseImportLock(CCustLock& lock, CCust* record, CStringArray& notLocked, CString& gone) {
    CCustPtrArray* list = AppServices().custList;
    int index = -1;
    for (INT_PTR i = 0; list && i < list->GetSize(); ++i)
        if (list->GetAt(i) == record) index = (int)i;
    const CString name = record->Name;
    if (record->flags & CCust::flagWithdrawn) return nullptr;
    lock.tellLeft = [&gone](const CCust& was) { gone = GoneCaseText(was.filePath, &was, false); };
    CCust* c = index >= 0 ? lock.Open(index, true) : nullptr;
    if (c && !lock.readOnly) return c;
    if (lock.readOnly) lock.Close();
    if (!(record->flags & CCust::flagWithdrawn) && !lock.left) notLocked.Add(name);
    return nullptr;
}

// Why a case CaseImportLock gave no case for was left unchanged: deleted (on another PC since the
// list was read), a file that cannot be read, or held elsewhere.
CString CaseImportShutWhy(const CCust* record) {
    if (record->flags & CCust::flagWithdrawn) return record->Name + "は削除された債務者です";
    if (CCaseReadErrors::Met(record->filePath)) return record->Name + "のファイルを読み込めませんでした";
    return record->Name + "はほかで使用中のため変更できませんでした";
}

void CaseImportStripQuotes(CString& field) {
    if (!field.IsEmpty() && field[0] == '"') field.Delete(0);
    if (!field.IsEmpty() && field[field.GetLength() - 1] == '"') field.Delete(field.GetLength() - 1);
}

// What follows a closing quote: the rest of the line without the comma right after it.
CString CaseImportAfterQuote(const CString& text, int quote) {
    CString rest = text.Mid(quote + 1);
    if (!rest.IsEmpty() && rest[0] == ',') rest.Delete(0);
    return rest;
}

// How many lines of the case are what the ledger import writes for one amount of a line: a withdrawal
// on the cash ledger, a deposit as a receipt, of that date and amount with the line's remark as its text.
int ImportedLinesHeld(const CCust& c, BYTE kind, const CDate& date, int amount, const CString& remark) {
    const CDemand& d = c.Demand;
    int held = 0;
    if (kind == CDaifuku::kWithdrawal) {
        for (INT_PTR i = 0; i < d.ledger.GetSize(); ++i)
            if (const CDaifuku* l = d.ledger[i];
                l && l->Kind == CDaifuku::kWithdrawal && l->Date.IsEqual(date) && l->Val == amount && l->Comment == remark)
                ++held;
        return held;
    }
    for (INT_PTR i = 0; i < d.receipts.GetSize(); ++i)
        if (const CObvention* r = d.receipts[i]; r && r->Date.IsEqual(date) && r->Val == amount && r->Comment == remark)
            ++held;
    return held;
}

}  // namespace

const char kLedgerLineTaken[] = "取り込み済み";
const char kCaseNotSaved[] = "を保存できなかったため取り込んでいません";

CMemoTextImport::CMemoTextImport(CStdioFile& file, const CString& stockText) : m_file(file), m_stock(stockText) {}

bool CMemoTextImport::ReadFileLine(CString& text) {
    if (!m_file.ReadString(text)) return false;
    ++m_read;
    return true;
}

CString CMemoTextImport::TakeCsvField() {
    CString field;
    if (line.IsEmpty()) return field;
    // A quote or a comma is never the trail byte of a double-byte character (those start at 0x40).
    if (line[0] == '"') {
        CString rest = line.Mid(1);
        int quote = rest.Find('"');
        if (quote >= 0) {
            field = rest.Left(quote);
            line = CaseImportAfterQuote(rest, quote);
        } else {
            field = rest;
            line.Empty();
            CString more;
            while (ReadFileLine(more)) {
                field += "\r\n";
                quote = more.Find('"');
                if (quote >= 0) {
                    field += more.Left(quote);
                    line = CaseImportAfterQuote(more, quote);
                    break;
                }
                field += more;
            }
        }
    } else {
        int comma = line.Find(',');
        field = comma < 0 ? line : line.Left(comma);
        if (comma < 0)
            line.Empty();
        else
            line = line.Mid(comma + 1);
    }
    CaseImportStripQuotes(field);
    return field;
}

bool CMemoTextImport::AddMemoTextForRow(bool headerLine) {
    const CString number = TakeCsvField();
    if (headerLine) return number == "管理番号";
    if (number.IsEmpty()) return true;
    CCustPtrArray* list = AppServices().custList;
    const CCust* deleted = nullptr;
    bool live = false;
    for (INT_PTR i = 0; list && i < list->GetSize(); ++i) {
        CCust* record = list->GetAt(i);
        if (!record || record->NumberID != number) continue;
        if (record->flags & CCust::flagWithdrawn) {
            if (!deleted) deleted = record;
            continue;
        }
        live = true;
        // A case held elsewhere is asked about once: its later rows are refused for the same reason.
        if (auto seen = m_shut.find(record); seen != m_shut.end()) {
            refused.push_back({m_rowLine, seen->second});
            continue;
        }
        CString gone;
        CCustLock lock;
        CCust* c = CaseImportLock(lock, record, notLocked, gone);
        if (!c) {
            const CString why = gone.IsEmpty() ? CaseImportShutWhy(record) : gone;
            m_shut[record] = why;
            refused.push_back({m_rowLine, why});
            continue;
        }
        c->caseLog = m_stock + c->caseLog;
        c->SetModified();
        const CString debtor = c->Name;
        // The text is in only once the case is in its file (the save told the clerk why not).
        if (!lock.Close()) {
            refused.push_back({m_rowLine, debtor + kCaseNotSaved});
            continue;
        }
        ++changed;
    }
    // A row whose number names no live debtor changes nothing: the clerk is told which.
    if (!live) {
        if (deleted)
            refused.push_back({m_rowLine, CaseImportShutWhy(deleted)});
        else
            refused.push_back({m_rowLine, "管理番号[" + number + "]を見つけることができませんでした"});
    }
    return true;
}

CString CMemoTextImport::Report() const {
    return ImportReportText(CString::Printf("%d件の債務者のメモ欄に文章を挿入しました。", changed), "挿入できなかった行",
                            refused);
}

bool CMemoTextImport::Run() {
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    if (!ReadFileLine(line)) return true;
    if (!AddMemoTextForRow(true)) return false;
    for (int done = 0; ReadFileLine(line); ++done) {
        if (step) step(done);
        m_rowLine = m_read;
        AddMemoTextForRow(false);
    }
    return true;
}

CLedgerHistoryImport::CLedgerHistoryImport(const CCustPtrArray& candidates) : m_candidates(candidates) {}

CCust* CLedgerHistoryImport::FindDebtorForLedgerRow(const CString& number, CString& name) const {
    // A deleted debtor sharing the number or reading of a live one would refuse the line meant for
    // the live one: a deleted one is found only when no live one matches.
    CCust* deleted = nullptr;
    const auto take = [&deleted](CCust* c) {
        if (!(c->flags & CCust::flagWithdrawn)) return true;
        if (!deleted) deleted = c;
        return false;
    };
    if (!IsBlankText(number)) {
        for (INT_PTR i = m_candidates.GetSize() - 1; i >= 0; --i)
            if (CCust* c = m_candidates[i]; c && c->NumberID == number && take(c)) return c;
        if (deleted) return deleted;
    }
    // A name of nothing (or blanks alone) would match every debtor without a reading: the amount would
    // be posted to whichever came first.
    if (IsBlankText(name)) return nullptr;
    ToHankakuAlnum(name);
    for (INT_PTR i = m_candidates.GetSize() - 1; i >= 0; --i) {
        CCust* c = m_candidates[i];
        if (!c) continue;
        CString reading = c->Yomi;
        ToHankakuAlnum(reading);
        if (reading == name && take(c)) return c;
    }
    return deleted;
}

bool CLedgerHistoryImport::NamesAnother(const CCust* found, const CString& number, const CString& name) const {
    // By what found it: its number, or else its reading (name already converted).
    const bool byNumber = !IsBlankText(number) && found->NumberID == number;
    for (INT_PTR i = 0; i < m_candidates.GetSize(); ++i) {
        const CCust* c = m_candidates[i];
        if (!c || c == found || (c->flags & CCust::flagWithdrawn)) continue;
        if (byNumber) {
            if (c->NumberID == number) return true;
            continue;
        }
        CString reading = c->Yomi;
        ToHankakuAlnum(reading);
        if (reading == name) return true;
    }
    return false;
}

CString CLedgerHistoryImport::Report() const {
    return ImportReportText(CString::Printf("入出金の履歴を%d行取り込みました。", posted), "取り込めなかった行", refused);
}

void CLedgerHistoryImport::Run(CCsvFile& file) {
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    for (int done = 0; file.ReadLine(); ++done) {
        if (step) step(done);
        const int line = done + 1;
        CString dateText, number, name, remark, out, in;
        file.GetField(0, dateText);
        file.GetField(3, number);
        file.GetField(4, name);
        file.GetField(5, remark);
        file.GetRawField(1, out);
        file.GetRawField(2, in);
        int withdrawal = 0, deposit = 0;
        const bool outRead = ReadImportedAmount(out, withdrawal, kLedgerAmount),
                   inRead = ReadImportedAmount(in, deposit, kLedgerAmount);
        if (!outRead || !inRead) {
            // Neither amount posts: a line is never half taken in, nor a number in part, nor one the
            // ledger's own dialogs refuse (a sign).
            refused.push_back({line, "金額[" + (outRead ? in : out) + "]を読み取れません"});
            continue;
        }
        if (withdrawal == 0 && deposit == 0) continue;
        CDate date;
        // Read as the ledger's dialogs read an entry's date: an unread date would post the line on no
        // date at all, a moved one (2月30日, 13月) or one without its year on a day the file never named.
        if (!ReadEntryDate(dateText, date)) {
            refused.push_back({line, "日付の指定が不正です"});
            continue;
        }
        CCust* record = FindDebtorForLedgerRow(number, name);
        if (!record) {
            CString msg;
            msg.Format("管理番号[%s]依頼者名[%s]を見つけることができませんでした", (const char*)number, (const char*)name);
            refused.push_back({line, msg});
            continue;
        }
        if (record->flags & CCust::flagWithdrawn) {
            refused.push_back({line, CaseImportShutWhy(record)});
            continue;
        }
        // Two debtors named alike: posting to either would be a guess.
        if (NamesAnother(record, number, name)) {
            CString msg;
            msg.Format("管理番号[%s]依頼者名[%s]に当たる債務者が複数います", (const char*)number, (const char*)name);
            refused.push_back({line, msg});
            continue;
        }
        // The n-th of the lines alike for this case in the file: it is on the case already where the
        // case holds n of them (the file imported before, in whole or in part).
        const int nthOut = withdrawal != 0 ? ++m_seen[{record, CDaifuku::kWithdrawal, date.GetDayNumber(), withdrawal, remark}] : 0;
        const int nthIn = deposit != 0 ? ++m_seen[{record, CDaifuku::kDeposit, date.GetDayNumber(), deposit, remark}] : 0;
        // A case held elsewhere is asked about once: its later lines are refused for the same reason.
        if (auto seen = m_shut.find(record); seen != m_shut.end()) {
            refused.push_back({line, seen->second});
            continue;
        }
        CString gone;
        CCustLock lock;
        CCust* c = CaseImportLock(lock, record, notLocked, gone);
        if (!c) {
            const CString why = gone.IsEmpty() ? CaseImportShutWhy(record) : gone;
            m_shut[record] = why;
            refused.push_back({line, why});
            continue;
        }
        const bool postOut = withdrawal != 0 && nthOut > ImportedLinesHeld(*c, CDaifuku::kWithdrawal, date, withdrawal, remark);
        const bool postIn = deposit != 0 && nthIn > ImportedLinesHeld(*c, CDaifuku::kDeposit, date, deposit, remark);
        if (!postOut && !postIn) {
            lock.Close();
            refused.push_back({line, kLedgerLineTaken});
            continue;
        }
        // A deposit the held money cannot take is refused (as the receipt would be): the withdrawal
        // beside it is left out too, so that no line is half posted.
        if (postIn && !HeldMoneyCanTake(*c, deposit)) {
            lock.Close();
            refused.push_back({line, kHeldMoneyRefused});
            continue;
        }
        // A line with both amounts posts both (the one the case lacks, where it holds the other).
        if (postOut) AddLedgerWithdrawal(*c, date, withdrawal, remark, 1, 0, "", "インポート");
        if (postIn) PostReceipt(*c, date, deposit, 1, remark, "");
        c->SetModified();
        const CString debtor = c->Name;
        // The money is taken in only once it is in the file (the save told the clerk why not).
        if (!lock.Close()) {
            refused.push_back({line, debtor + kCaseNotSaved});
            continue;
        }
        ++posted;
    }
}
