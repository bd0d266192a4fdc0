/*
 * Reads a CSV file into logical lines, asks the user before a list is replaced, and hands the rows
 * to callbacks that clear, fill and save that list. ReadImportLines cuts the text while keeping
 * quotes as they are, and SplitRow later takes each line apart, so both have to agree on what a
 * quoted field is. RowPlaces and CountRows judge those lines by the same row and header tests. The
 * field readers turn cell text into numbers, differing in whether they clamp, refuse or classify
 * bad input. CCsvExport goes the other way, gathering rows in memory until Close writes them.
 */
#include "masters/CsvImport.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <fstream>
#include <vector>

#include "common/Amount.h"
#include "common/Csv.h"
#include "common/ImportReport.h"
#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "masters/ListFile.h"

namespace masters {

namespace {
// 536,870,912 bytes, which keeps a file's length within the UINT passed to Read and the int used
// to index the text.
constexpr ULONGLONG kMaxImportBytes = 512ull * 1024 * 1024;

// In Shift-JIS the second byte of a double-byte character can equal a backslash, so the last byte
// counts only where a character starts.
bool EndsWithBackslashChar(const CString& s) {
    int n = s.GetLength();
    return n > 0 && s[n - 1] == '\\' && s.IsCharBoundary(n - 1);
}

// A row: a line with a separator, unless it holds separators and blanks alone (a spreadsheet's
// trailing rows), which would make a nameless record with a number of its own.
bool IsImportRow(const CString& line) {
    if (line.Find(',') < 0) return false;
    const CStringArray f = SplitRow(line, 0);
    for (INT_PTR i = 0; i < f.GetSize(); ++i)
        if (!IsBlankText(f[i])) return true;
    return false;
}
}  // namespace

// Cuts the file into lines, leaving out blank ones. blanksBefore, when given, runs parallel to
// lines and holds the blank lines skipped before each; blanks after the last kept line are not
// reported. A file that can't be read shows its own message and returns false with lines empty, so
// callers need not tell the user again.
bool ReadImportLines(const char* path, bool joinBackslash, std::vector<CString>& lines, std::vector<int>* blanksBefore) {
    lines.clear();
    if (blanksBefore) blanksBefore->clear();
    int blanks = 0;  // blank records since the last one kept
    auto keep = [&](const CString& line) {
        lines.push_back(line);
        if (blanksBefore) blanksBefore->push_back(blanks);
        blanks = 0;
    };
    CFile file;
    CFileException e;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &e)) {
        AfxMessageBox("ﾌｧｲﾙが開けません", MB_ICONEXCLAMATION);
        return false;
    }
    std::string text;
    try {
        ULONGLONG len = file.GetLength();
        if (len > kMaxImportBytes) {
            file.Abort();
            AfxMessageBox("ﾒﾓﾘｰが足りなくて処理できません", MB_ICONEXCLAMATION);
            return false;
        }
        text.resize((size_t)len);
        UINT got = len ? file.Read(text.data(), (UINT)len) : 0;
        // Read may give fewer bytes than asked; without this the text would end in zero bytes.
        text.resize(got);
    } catch (const CException& ex) {
        file.Abort();
        AfxMessageBox(ex.GetErrorMessage(), MB_ICONEXCLAMATION);
        return false;
    }
    file.Abort();

    CString cur;
    // A quote opens a quoted field only right after a comma or at a line's start; elsewhere, as in
    // 5"x, it is plain text.
    bool inQuote = false, fieldStart = true;
    CString pending;  // a line that ended in "\" waiting for the next one
    // Ends one physical line. With joinBackslash, "ab\" followed by "cd" is kept as the single
    // line "abcd". Trailing blanks are ignored when looking for the backslash or an empty line,
    // but stay in the line that is kept.
    auto endLine = [&] {
        if (!cur.IsEmpty() && cur[cur.GetLength() - 1] == '\r') cur.Delete(cur.GetLength() - 1);
        CString line = pending.IsEmpty() ? cur : pending + cur;
        pending.Empty();
        cur.Empty();
        CString trimmed = line;
        trimmed.TrimRight();
        if (joinBackslash && EndsWithBackslashChar(trimmed)) {
            pending = trimmed.Left(trimmed.GetLength() - 1);
            return;
        }
        if (trimmed.IsEmpty()) ++blanks;
        else keep(line);
    };
    CString all(text);
    for (int i = 0; i < all.GetLength();) {
        int l = all.CharLengthAt(i);
        char c = all[i];
        // A double-byte character is copied whole and before the quote tests, so its second byte
        // is never taken for a quote, comma or line end.
        if (l == 2) {
            cur += all.Mid(i, 2);
            fieldStart = false;
        } else if (inQuote) {
            // Line ends inside quotes land here too, so a quoted field may span several physical
            // lines and still be one row.
            cur += c;
            if (c == '"') {
                // A doubled quote stands for a quote within the field. Both are kept, as SplitRow
                // needs them to find the field's end again.
                if (i + 1 < all.GetLength() && all[i + 1] == '"') {
                    cur += '"';
                    ++i;
                } else {
                    inQuote = false;
                }
            }
        } else if (c == '\n' || (c == '\r' && (i + 1 >= all.GetLength() || all[i + 1] != '\n'))) {
            // A CR alone ends a line too, as a file saved with old line ends has it.
            endLine();
            fieldStart = true;
        } else {
            cur += c;
            if (c == '"' && fieldStart) inQuote = true;
            fieldStart = c == ',';
        }
        i += l;
    }
    // The last line may have no line end of its own.
    if (!cur.IsEmpty() || !pending.IsEmpty()) endLine();
    // Text still waiting here ended in a backslash with no line after it; it is kept without the
    // backslash.
    if (!pending.IsEmpty()) keep(pending);
    return true;
}

namespace {
bool IsHeaderRow(const CString& line, std::initializer_list<const char*> headers) {
    // SplitRow gives at least one field even for an empty line, so index 0 is valid.
    const CString first = SplitRow(line, 1)[0];
    for (const char* h : headers)
        if (first == h) return true;
    return false;
}
}  // namespace

// Gives each line its row number, or 0 if it is no row to load. Blank lines and separator-only
// lines use up a number; headers and notes don't. With "code" as a header, the lines "code,name",
// "1,A", a blank, "2,B" and "," give 0, 1, 3 and 0.
std::vector<int> RowPlaces(const std::vector<CString>& lines, const std::vector<int>& blanksBefore,
                           std::initializer_list<const char*> headers) {
    std::vector<int> places(lines.size(), 0);
    int place = 0;
    bool started = false;  // blank lines above the first header or row (under a title) are no rows
    for (size_t i = 0; i < lines.size(); ++i) {
        // Added before the note and header tests, so blanks above such a line still push later
        // rows down.
        if (started && i < blanksBefore.size()) place += blanksBefore[i];
        const CString& line = lines[i];
        if (line.Find(',') < 0) continue;  // a note, not a row
        started = true;
        const bool row = IsImportRow(line);
        if (row && IsHeaderRow(line, headers)) continue;
        ++place;
        if (row) places[i] = place;
    }
    return places;
}

// Adds the file's newline bytes to counted, so a total can run on over several files. A file that
// won't open leaves counted as it was.
LONGLONG CountLineEnds(const char* path, LONGLONG counted) {
    std::ifstream in(ToNativePath(path), std::ios::binary);
    LONGLONG lines = counted;
    char buffer[65536];
    // The last block is normally short, which fails the read; gcount still tells how many bytes
    // arrived and must be counted.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        lines += std::count(buffer, buffer + in.gcount(), '\n');
        if (!in) break;
    }
    return lines;
}

int CountRows(const std::vector<CString>& lines, std::initializer_list<const char*> headers) {
    int n = 0;
    for (const CString& l : lines) {
        if (!IsImportRow(l)) continue;
        if (!IsHeaderRow(l, headers)) ++n;
    }
    return n;
}

bool ConfirmReplace(int rows, const char* fileName) {
    CString s;
    s.Format("%d件のデータで%sを置き換えます。よろしいですか？", rows, fileName);
    return AfxMessageBox(s, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The list is cleared only once the file is read and the user has agreed, so a false from either
// step leaves it untouched. Header rows are passed to row although the confirmed count omits them,
// so the callback must cope with them. note may be empty; the other callbacks must be set.
bool RunImport(const char* path, bool joinBackslash, std::initializer_list<const char*> headers, const char* fileName,
               const std::function<void()>& clear, const std::function<void(const CString&)>& row,
               const std::function<BOOL()>& save, const std::function<CString()>& note) {
    std::vector<CString> lines;
    if (!ReadImportLines(path, joinBackslash, lines)) return false;
    if (!ConfirmReplace(CountRows(lines, headers), fileName)) return false;
    clear();
    for (const CString& l : lines)
        if (IsImportRow(l)) row(l);
    BOOL ok = save();
    CString finished = "ファイルからの読み込みが終わりました";
    if (const CString told = note ? note() : CString(); !told.IsEmpty()) finished += "\n" + told;
    AfxMessageBox(finished, MB_ICONINFORMATION);
    return ok != FALSE;
}

// Unlike RunImport, header rows never reach the callback, since RowPlaces gives them 0, and
// backslashes at line ends are left alone.
bool RunImportByRow(const char* path, std::initializer_list<const char*> headers, const char* fileName,
                    const std::function<void()>& clear, const std::function<void(const CString&, int row)>& row,
                    const std::function<BOOL()>& save) {
    std::vector<CString> lines;
    std::vector<int> blanks;
    if (!ReadImportLines(path, false, lines, &blanks)) return false;
    if (!ConfirmReplace(CountRows(lines, headers), fileName)) return false;
    clear();
    const std::vector<int> places = RowPlaces(lines, blanks, headers);
    for (size_t i = 0; i < lines.size(); ++i)
        if (places[i] > 0) row(lines[i], places[i]);
    BOOL ok = save();
    AfxMessageBox("ファイルからの読み込みが終わりました", MB_ICONINFORMATION);
    return ok != FALSE;
}

// Splits a row into its fields and pads with empty ones up to minFields. The separators outside
// quotes fix the number of fields: 1,"a,b", has two of them and so gives three fields, the last
// one empty.
CStringArray SplitRow(const char* line, int minFields) {
    CStringArray out;
    CCsvLineParser parser;
    CString rest(line);
    // The parser drops one line end; a row read by ReadImportLines has none left.
    CString field = parser.Next(rest + "\n", ",");
    // The parser answers the empty text once the line is used up; count commas to know the fields.
    int commas = 0;
    {
        bool inQ = false, start = true;
        for (int i = 0; i < rest.GetLength(); i += rest.CharLengthAt(i)) {
            char c = rest[i];
            if (rest.CharLengthAt(i) == 2) { start = false; continue; }
            if (inQ) {
                if (c == '"') {
                    if (i + 1 < rest.GetLength() && rest[i + 1] == '"') ++i;
                    else inQ = false;
                }
                continue;
            }
            if (c == '"' && start) inQ = true;
            if (c == ',') ++commas;
            start = c == ',';
        }
    }
    for (int k = 0;; ++k) {
        out.Add(field);
        if (k >= commas) break;
        field = parser.Next(nullptr, ",");
    }
    while (out.GetSize() < minFields) out.Add("");
    return out;
}

// Reads the number at the start of the text and ignores what follows: "12abc" gives 12, and null
// or no digits give 0. Values out of range are clamped to the nearest int.
int LeadingInt(const char* text) {
    const char* p = text ? text : "";
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        // Capping after every digit keeps v from overflowing on long input. The cap is one above
        // INT_MAX so that -2147483648 can still be reached; a positive value is lowered
        // afterwards.
        if (v > 0x80000000LL) v = 0x80000000LL;
    }
    if (neg) v = -v;
    if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    return (int)v;
}

// The whole trimmed text must be a number that fits an int, unlike LeadingInt. On false, value is
// left unchanged; it may be null.
bool IsInteger(const char* text, int* value) {
    CString t(text);
    t.Trim();
    if (t.IsEmpty()) return false;
    int v = 0;
    const char* b = t.GetString();
    // from_chars accepts a minus but not a plus.
    if (*b == '+') ++b;
    auto [end, ec] = std::from_chars(b, t.GetString() + t.GetLength(), v);
    if (ec != std::errc() || end != t.GetString() + t.GetLength()) return false;
    if (value) *value = v;
    return true;
}

// Sorts a cell into empty, code, notCode or name; code is nonzero only for CodeField::code. "12"
// is a code, "0" and a number too large for an int are notCode, "1.5e3" is notCode, and "12a" is a
// name.
CodeField ReadCodeField(const CString& field, int& code) {
    CString t = field;
    // Digits typed full-width are the same digits.
    ToHankakuAlnum(t);
    t.Trim();
    code = 0;
    if (t.IsEmpty()) return CodeField::empty;
    const char* b = t.GetString();
    const char* e = b + t.GetLength();
    if (std::all_of(b, e, [](char ch) { return ch >= '0' && ch <= '9'; })) {
        const auto [p, ec] = std::from_chars(b, e, code);
        if (ec == std::errc() && p == e && code >= 1) return CodeField::code;
        code = 0;
        return CodeField::notCode;
    }
    // A number written otherwise (a sign, a decimal point, an exponent) is no name either; "7-11" is.
    const char* c = b;
    const auto digits = [&] {
        const char* from = c;
        while (c < e && *c >= '0' && *c <= '9') ++c;
        return c - from;
    };
    if (c < e && (*c == '+' || *c == '-')) ++c;
    // Digits on both sides of the point are added up, so ".5" and "5." count as numbers while a
    // lone "-" or "." is a name.
    auto mantissa = digits();
    if (c < e && *c == '.') {
        ++c;
        mantissa += digits();
    }
    if (mantissa == 0) return CodeField::name;
    if (c < e && (*c == 'e' || *c == 'E')) {
        ++c;
        if (c < e && (*c == '+' || *c == '-')) ++c;
        if (digits() == 0) return CodeField::name;
    }
    // Anything left over makes it a name: "7-11" stops at the hyphen after one digit.
    return c == e ? CodeField::notCode : CodeField::name;
}

// True with id 0 means the cell names no record, false means it can't be read as an id. "00" is
// accepted, but "0.0" and "-3" are refused.
bool ReadIdField(const CString& field, int& id) {
    switch (ReadCodeField(field, id)) {
    case CodeField::code: return true;
    case CodeField::empty: return true;
    case CodeField::notCode: {
        // Zero written out ("0", "00") names none; another number is no id.
        CString t = field;
        ToHankakuAlnum(t);
        t.Trim();
        id = 0;
        return !t.IsEmpty() && t.SpanIncluding("0") == t;
    }
    case CodeField::name: {
        LONGLONG digits = 0;
        id = 0;
        return TryParseDigits(field, digits) && digits == 0;
    }
    }
    return false;
}

// Takes a leading number as LeadingInt does, but refuses one that doesn't fit an int instead of
// clamping it, since a clamped value would set different bits. An empty cell gives 0 and true.
bool ReadFlagField(const CString& field, int& flags) {
    CString t = field;
    ToHankakuAlnum(t);
    flags = 0;
    const char* p = t.GetString();
    while (*p == ' ' || *p == '\t') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    LONGLONG v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        // Allows 2147483648 for now, as it is valid after a minus; the range test below refuses it
        // without one.
        if (v > (LONGLONG)INT_MAX + 1) return false;
    }
    if (neg) v = -v;
    if (v > INT_MAX || v < INT_MIN) return false;
    flags = (int)v;
    return true;
}

// Empty when nothing was refused, and RunImport adds no line to its closing message for an empty
// note.
CString RefusedRowsNote(const char* what, const std::vector<CString>& rows) {
    if (rows.empty()) return CString();
    // Named as every import names the rows it refused.
    return CString(what) + "として読めない次の行は読み込みませんでした。" +
           NamedImportRows(rows.size(), [](size_t) { return ""; }, [&rows](size_t i) { return rows[i]; });
}

void TellTooManyRows(const char* fileName, int most) {
    AfxMessageBox(CString::Printf("%sには%d件までしか登録できないため、読み込んだデータでは置き換えませんでした。", fileName, most),
                  MB_ICONEXCLAMATION);
}

void CCsvExport::Line(const CStringArray& fields) { m_text += CsvRow(fields) + "\r\n"; }

// Hands all the gathered rows over in one write; on failure it returns false without the success
// message.
bool CCsvExport::Close() {
    if (!WriteCsvExport(m_path, m_text)) return false;
    AfxMessageBox("ファイルに出力しました", MB_ICONINFORMATION);
    return true;
}

}  // namespace masters
