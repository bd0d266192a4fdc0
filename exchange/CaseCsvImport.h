// CSV imports into existing cases: a stock text put at the top of the memo of the debtors a file
// lists by management number, and the withdrawals and deposits of a statement posted into the
// cash ledgers of the matching debtors. Every case is changed under its lock; the cases that
// could not be locked are named to the caller.
#pragma once

#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "core/Collections.h"
#include "core/String.h"
#include "common/ImportReport.h"
#include "model/AppServices.h"

class CStdioFile;
class CCsvFile;

// Why a ledger line was left out: the case holds it already.
extern const char kLedgerLineTaken[];
// After a debtor's name: why a row whose case could not be saved was not taken in.
extern const char kCaseNotSaved[];

class CMemoTextImport {
public:
    // stockText is put in front of each memo as it stands (the caller ends it with CR LF). The
    // debtors are the debtor list's records (the application's services).
    CMemoTextImport(CStdioFile& file, const CString& stockText);

    // The first field of the current line, taken off its front. A field that opens a quote and does
    // not close it on this line takes the following lines up to the one holding the closing quote.
    CString TakeCsvField();
    // For the header line: whether its first field is "管理番号". For a data line: the stock text goes
    // to every live debtor whose management number is its first field; true. A row naming a number no
    // live debtor has, or a case that cannot be opened (held elsewhere: asked once per case; deleted
    // on another PC; a file that cannot be read), is noted in refused.
    bool AddMemoTextForRow(bool headerLine);
    // The header line, then every line; false (nothing changed) when the header is not "管理番号".
    // A file without a line does nothing. Nothing is told while it runs.
    bool Run();
    // The one message after the import: the cases given the text, then the rows refused.
    CString Report() const;

    // The line being worked on, without its line end.
    CString line;
    // Names of the debtors whose case could not be locked (left unchanged).
    CStringArray notLocked;
    std::vector<CImportRefusedLine> refused;
    int changed = 0;
    // Told before each line after the header (done: the lines so far): the work's progress.
    std::function<void(int done)> step;

private:
    bool ReadFileLine(CString& text);

    CStdioFile& m_file;
    CString m_stock;
    // The lines read so far, and the line the current row began on.
    int m_read = 0;
    int m_rowLine = 0;
    // The cases this run could not open, with why: their later rows are refused without asking again.
    std::map<const CCust*, CString> m_shut;
};

class CLedgerHistoryImport {
public:
    // candidates: the records the whole-list load reached (searched from the last); each is changed
    // through its place in the debtor list.
    explicit CLedgerHistoryImport(const CCustPtrArray& candidates);

    // The debtor with that management number; without a number, or when none has it, the one whose
    // reading matches the name once full-width digits, letters and blanks of both are half-width
    // (name is converted in place). A number or name of blanks alone is none. A deleted debtor is
    // found only when no live one has that number (or reading). Null when none.
    CCust* FindDebtorForLedgerRow(const CString& number, CString& name) const;
    // Every line up to the end or the first empty line: the withdrawal (field 1) goes to the cash
    // ledger, the deposit (field 2) is posted as a receipt by transfer, and the case is saved. A line
    // without either amount is passed over. A line is refused, and noted in refused, when an amount
    // cannot be read whole (ReadImportedAmount) or is one the ledger dialogs refuse (kLedgerAmount),
    // its date is one they refuse (ReadEntryDate), its debtor is not found, is deleted or is one of
    // two live debtors of that number (or reading), its case cannot be read or
    // is held elsewhere (asked once per case), the held money cannot take its deposit, or the case
    // cannot be saved (the save tells why); a refused line posts neither amount. A line the case holds
    // already (kLedgerLineTaken) is not posted again: a withdrawal or a receipt of its date, amount and
    // remark; of N lines alike in the file, a case holding M of them takes N-M. Nothing is told
    // while it runs.
    void Run(CCsvFile& file);
    // The one message after the import: the lines taken in, then the lines refused, the first few of
    // them by their line with why, and how many more.
    CString Report() const;

    using CRefusedLine = CImportRefusedLine;
    std::vector<CRefusedLine> refused;
    CStringArray notLocked;
    int posted = 0;
    // Told before each line (done: the lines so far): the work's progress.
    std::function<void(int done)> step;

private:
    // True when a live debtor other than found has the number (or, found by its reading, the
    // reading) that found it.
    bool NamesAnother(const CCust* found, const CString& number, const CString& name) const;

    const CCustPtrArray& m_candidates;
    // The cases this run could not open, with why: their later lines are refused without asking again.
    std::map<const CCust*, CString> m_shut;
    // How many lines alike (case, kind, day, amount, remark) the file has given so far.
    std::map<std::tuple<const CCust*, int, int, int, CString>, int> m_seen;
};
