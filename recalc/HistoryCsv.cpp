/*
 * Turns a loan's history into CSV text and reads such text back into a loan's rows. Export
 * recalculates a copy of the loan and writes one quoted line per row, in one of two layouts
 * depending on whether the loan has prepaid interest. Import finds its columns by their header
 * words, inserts readable rows in date order among those already there and reports refused ones
 * together at the end. The two file functions only move text between disk and memory, and import
 * does not recalculate.
 */
#include "recalc/HistoryCsv.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/EraDate.h"
#include "common/ImportReport.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "model/Trade.h"

const char kCsvCannotCreate[] = "ファイルが作成できません";
const char kCsvCannotWrite[] = "データが書きこめません";
const char kCsvCannotOpen[] = "ﾌｧｲﾙが開けません";
const char kCsvUnknownLayout[] = "データ構造がわからないため、インポートできません";
const char kCsvAdvanceNotReady[] = "この機能は、まだ完成していません";

namespace {

// The order of the words must match that of the fields HistoryCsvText writes. The ordinary header
// holds the column names ImportHistoryCsv looks for, so renaming one here means changing it there
// too.
const char kOrdinaryHeader[] = "年月日,借入額,支払額,日数,発生利息,未払残利息計,未払残元本,年利,備考,区分\r\n";
const char kAdvanceHeader[] =
    "年月日,借入額,返済額,前取利息,前取期間,日数,制限利息,発生利息,未払残利息,未払残元本,利率,備考\r\n";
// Indexed by the row's kind on export and compared by position on import, so the order must follow
// the kind constants.
const char* const kKindWords[] = {"借入", "返済", "計算"};
const int kMaxFields = 20;

// Inner quotes are doubled and every field is enclosed, so a comma in a remark does not split it:
// a"b is written as "a""b".
CString Quoted(const char* value) {
    CString v(value);
    v.Replace("\"", "\"\"");
    return "\"" + v + "\"";
}

CString Number(LONGLONG v) {
    CString s;
    // Zero is written as an empty field, so a repayment row shows nothing under 借入額 and a row
    // without interest nothing under its interest column.
    if (v != 0) s.Format("%lld", (long long)v);
    return s;
}

CString DateText(CTime t) { return t.GetTime() > 0 ? FormatDateTime(t.GetTime(), 1) : CString(); }

void AppendLine(CString& out, const std::vector<CString>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ",";
        out += Quoted(fields[i]);
    }
    out += "\r\n";
}

std::vector<CString> SplitFields(const CString& line) {
    CCsvLineParser parser;
    std::vector<CString> fields;
    // The parser keeps its place between calls: the first one hands over the line, the later ones
    // pass null to go on. There are always kMaxFields entries, so a column index found in the
    // header is valid for any line; columns after the twentieth are not seen.
    for (int i = 0; i < kMaxFields; ++i) fields.push_back(parser.Next(i == 0 ? line.GetString() : nullptr, ","));
    return fields;
}

}  // namespace

CString HistoryCsvText(const CTrade& loan, const CCalcOptions& opt, int firstDay, const CHistoryMode& mode,
                       bool ceilingApplied, const CAsker& asker) {
    CTrade copy;
    // Recalculate writes dates, rates and balances into the rows, so it runs on a copy and the
    // export leaves the loan untouched.
    copy.CopyFrom(loan);
    if (firstDay < 0) firstDay = (loan.loanFlags & CTrade::flagFirstDayCounts) ? 1 : 0;
    CHistoryCalc calc(copy, opt, firstDay, mode);
    calc.SetAsker(asker);
    // An empty text means that the run failed and the asker has been told. A history without rows
    // still gives its header line, so the two cases can be told apart.
    if (!calc.Recalculate(ceilingApplied)) return CString();
    const bool advance = (loan.loanFlags & CTrade::flagAdvanceInterest) != 0;
    CString out = advance ? kAdvanceHeader : kOrdinaryHeader;
    for (INT_PTR k = 0; k < copy.lines.GetSize(); ++k) {
        const CTorihiki& row = *copy.lines[k];
        const CHistoryRowResult& r = calc.Rows()[(size_t)k];
        const bool calcRow = row.kind == CTorihiki::kindEnd;
        CString remark = row.remark.IsEmpty() ? r.note : row.remark;
        if (advance) {
            bool borrowing = row.kind == CTorihiki::kindBorrowing && (row.amount != 0 || row.advanceInterest != 0);
            // A 計算 row has no amounts of its own to show, so its amount columns carry the running
            // totals up to that point.
            AppendLine(out, {DateText(row.date), Number(calcRow ? r.totalBorrowed : row.amount),
                             Number(calcRow ? r.totalPaid : row.repaymentPart),
                             Number(calcRow ? r.totalAdvance : row.advanceInterest),
                             borrowing ? DateText(row.dueDate) : CString(), Number(r.hasPeriod ? r.days : 0),
                             Number(r.lawful), Number(r.interest), Number(r.unpaid), Number(r.balance),
                             FormatRate(row.rate), remark});
            continue;
        }
        CString borrowed, paid;
        if (calcRow) {
            borrowed = Number(r.totalBorrowed);
            paid = Number(r.totalPaid);
        } else if (row.kind == CTorihiki::kindBorrowing) {
            borrowed = Number(row.amount);
        } else {
            paid = Number(row.amount);
        }
        // The first row ends no period, so its rate is left blank. rateShown alone does not ensure
        // this, because a ceiling run sets it for a borrowing in first place as well.
        CString rate = (r.rateShown && (k > 0 || calcRow)) ? FormatRate(r.rate) : CString();
        // A kind above kindEnd is written as 返済, in line with RunOrdinary, which treats what is
        // neither a borrowing nor a 計算 row as a repayment.
        CString kind = row.kind <= CTorihiki::kindEnd ? kKindWords[row.kind] : kKindWords[1];
        AppendLine(out, {DateText(row.date), borrowed, paid, Number(r.hasPeriod ? r.days : 0), Number(r.interest),
                         Number(r.unpaid), Number(r.balance), rate, remark, kind});
    }
    return out;
}

bool WriteHistoryCsvFile(const char* path, const CString& text, const CAsker& asker) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) {
        AskUser(asker, kCsvCannotCreate, MB_OK);
        return false;
    }
    try {
        file.Write(text.GetString(), (UINT)text.GetLength());
        // Closing inside the try block means that a failure that shows only on closing is reported
        // like a failed write.
        file.Close();
    } catch (CException& e) {
        AskUser(asker, kCsvCannotWrite, MB_OK);
        return false;
    }
    return true;
}

bool ReadHistoryCsvFile(const char* path, CString& text, const CAsker& asker) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        AskUser(asker, kCsvCannotOpen, MB_OK);
        return false;
    }
    try {
        ULONGLONG n = file.GetLength();
        // The size is tested before the buffer is allocated, which also keeps the cast of n to
        // UINT exact. A file of exactly 256 MiB is still read.
        if (n > 256u * 1024 * 1024) {
            AskUser(asker, "ﾒﾓﾘｰが足りなくて処理できません", MB_OK);
            return false;
        }
        std::string buf((size_t)n, '\0');
        UINT got = n ? file.Read(buf.data(), (UINT)n) : 0;
        // The buffer is cut to what was really read, so a short read leaves no trailing zero bytes
        // in the text.
        buf.resize(got);
        text = CString(std::move(buf));
    } catch (CException& e) {
        AskUser(asker, kCsvCannotOpen, MB_OK);
        return false;
    }
    return true;
}

// Returns the number of rows added, or -1 when the text was turned down as a whole and the loan is
// unchanged. Imported rows join the existing ones and do not replace them.
int ImportHistoryCsv(CTrade& loan, const CString& text, CSaikens* claim, CCust* cust, const CAsker& asker) {
    if (loan.loanFlags & CTrade::flagAdvanceInterest) {
        AskUser(asker, kCsvAdvanceNotReady, MB_OK);
        return -1;
    }
    std::vector<CString> lines;
    for (int start = 0; start <= text.GetLength();) {
        int lf = text.Find('\n', start);
        if (lf < 0) {
            // Only a last line without a line feed is added here; text that ends with one yields
            // no empty line after it.
            if (start < text.GetLength()) lines.push_back(text.Mid(start));
            break;
        }
        // The field reader drops the line's last character, the CR of a CR LF line.
        lines.push_back(text.Mid(start, lf - start));
        start = lf + 1;
    }
    if (lines.empty()) {
        AskUser(asker, kCsvUnknownLayout, MB_OK);
        return -1;
    }
    int colDate = -1, colBorrowed = -1, colPaid = -1, colRate = -1, colRemark = -1, colKind = -1;
    std::vector<CString> header = SplitFields(lines[0]);
    for (int i = 0; i < (int)header.size(); ++i) {
        // Blanks inside a heading are ignored and the columns may stand in any order. If a heading
        // occurs twice, the later column is used.
        CString w = RemoveSpaces(header[(size_t)i]);
        if (w == "年月日" || w == "取引日") colDate = i;
        else if (w == "借入額") colBorrowed = i;
        else if (w == "支払額" || w == "返済額") colPaid = i;
        else if (w == "年利" || w == "利率") colRate = i;
        else if (w == "備考") colRemark = i;
        else if (w == "区分") colKind = i;
    }
    // Date, both amounts and rate are required. The remark and kind columns may be missing; their
    // index then stays at -1 and is tested before each use.
    if (colDate < 0 || colBorrowed < 0 || colPaid < 0 || colRate < 0) {
        AskUser(asker, kCsvUnknownLayout, MB_OK);
        return -1;
    }
    int added = 0;
    // Rows left out (a date, an amount or a rate the dialog would refuse), told once when the file is
    // read: a file written another way throughout would otherwise ask the clerk to press a box away
    // for each of its rows.
    std::vector<CImportRefusedLine> refused;
    for (size_t li = 1; li < lines.size(); ++li) {
        const CString& line = lines[li];
        if (line.Find(',') < 0) continue;  // blank lines and notes
        if (RemoveSpaces(line).Find("合計") >= 0) continue;
        std::vector<CString> f = SplitFields(line);
        // Separators and blanks alone (a spreadsheet's trailing rows) are no row, and no date to tell about.
        if (std::all_of(f.begin(), f.end(), [](const CString& x) { return IsBlankText(x); })) continue;
        // A date the reader refuses is named with the other rows left out.
        CString dateWhy;
        const __time64_t t = ParseDateTimeChecked(f[(size_t)colDate], nullptr, &dateWhy);
        if (t == kInvalidMoment && !dateWhy.IsEmpty()) {
            refused.push_back({(int)li + 1, dateWhy});
            continue;
        }
        if (t <= 0) {
            // No date beside an amount is a row of money the dialog would not take without its day.
            int borrowed = 0, paid = 0;
            // An amount that cannot be read counts as an amount here, so such a line is reported
            // too. A line without a date and with both amounts empty or zero is passed over
            // silently.
            if (!ReadImportedAmount(f[(size_t)colBorrowed], borrowed) || !ReadImportedAmount(f[(size_t)colPaid], paid) ||
                borrowed != 0 || paid != 0)
                refused.push_back({(int)li + 1, "日付がありません"});
            continue;
        }
        struct tm tm;
        if (!JapanBreakDown(t, &tm)) continue;
        auto row = std::make_unique<CTorihiki>();
        row->date = NoonOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
        // An amount is read whole (full-width figures as half-width ones) or the row is refused, named:
        // never a row of the figures in front of the first that could not be read.
        int borrowed = 0, paid = 0;
        const CString& borrowedText = f[(size_t)colBorrowed];
        const CString& paidText = f[(size_t)colPaid];
        const bool borrowedRead = ReadImportedAmount(borrowedText, borrowed);
        if (!borrowedRead || !ReadImportedAmount(paidText, paid)) {
            // If the borrowed amount fails, the paid one is not tried, so borrowedRead tells which
            // of the two texts to quote.
            refused.push_back({(int)li + 1, "金額[" + (borrowedRead ? paidText : borrowedText) + "]を読み取れません"});
            continue;
        }
        // The rate as the history's dialog reads it (never below nought); a spreadsheet's percent
        // sign after it is no part of the figure.
        CString rateText = f[(size_t)colRate];
        rateText.Trim();
        if (rateText.Right(1) == "%") rateText = rateText.Left(rateText.GetLength() - 1);
        else if (rateText.Right(2) == "％") rateText = rateText.Left(rateText.GetLength() - 2);
        LONGLONG rate = 0;
        if (!ReadImportedNumber(rateText, rate, kTypedRate)) {
            refused.push_back({(int)li + 1, "年利[" + f[(size_t)colRate] + "]を読み取れません"});
            continue;
        }
        CString kindWord = colKind >= 0 ? RemoveSpaces(f[(size_t)colKind]) : CString();
        // The kind word decides which amount counts. A 計算 row takes 0, because the figures an
        // export puts in its amount columns are running totals and not money moved.
        if (kindWord == kKindWords[2]) {
            row->kind = CTorihiki::kindEnd;
            row->amount = 0;
        } else if (kindWord == kKindWords[0]) {
            row->kind = CTorihiki::kindBorrowing;
            row->amount = borrowed;
        } else if (kindWord == kKindWords[1]) {
            row->kind = CTorihiki::kindRepayment;
            row->amount = paid;
        } else if (borrowed != 0) {
            row->kind = CTorihiki::kindBorrowing;
            row->amount = borrowed;
        } else {
            row->kind = CTorihiki::kindRepayment;
            row->amount = paid;
        }
        // The rate was read in ten-thousandths, so 180000 becomes 18.0. Both fields are set
        // because a ceiling run of the loan starts again from contractRate.
        row->rate = row->contractRate = rate / 10000.0;
        if (colRemark >= 0) row->remark = f[(size_t)colRemark];
        // The loan owns the row from here on; until this point the unique_ptr frees it when a line
        // is refused.
        InsertRowInOrder(loan, row.release());
        ++added;
    }
    // Refused lines do not undo the import: the rows already inserted stay, and the message gives
    // their number beside the list of those left out.
    if (!refused.empty())
        AskUser(asker, ImportReportText(CString::Printf("取引履歴を%d行取り込みました。", added), "取り込めなかった行", refused), MB_OK);
    MarkHistoryChanged(loan, claim, cust, true);
    return added;
}
