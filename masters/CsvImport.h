// The CSV side of the master-list conversions: reading an import file into records (lines), the
// question before a list is replaced, splitting a row, and writing an export file.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "core/Collections.h"
#include "core/File.h"
#include "core/String.h"

namespace masters {

// Reads the whole file and splits it into records: a line end inside a quoted field stays in its
// record, blank lines are skipped, the CR of a CR LF line end is dropped and a CR alone ends a line
// as LF does. joinBackslash: a line
// ending in a "\" character joins the next line. False after the system's message when the file
// cannot be read.
// blanksBefore (where given) tells for each record kept how many blank records (empty or blank lines)
// the file held just before it.
bool ReadImportLines(const char* path, bool joinBackslash, std::vector<CString>& lines,
                     std::vector<int>* blanksBefore = nullptr);
// The row number of each record read by ReadImportLines (blanksBefore as it told): rows are the
// records that hold a comma, counted from 1 after the header lines (first field one of headers); a
// blank row (blank lines, separators and blanks alone) keeps its number, blank lines before the first
// record holding a comma (a header or a row) do not count. 0 for a record that is no row to read: a header, a blank row, a line without
// a comma.
std::vector<int> RowPlaces(const std::vector<CString>& lines, const std::vector<int>& blanksBefore,
                           std::initializer_list<const char*> headers);
// The line ends ("\n") of the file at path added to counted (nothing added where it cannot be read):
// a file of more lines than an int holds is counted whole.
LONGLONG CountLineEnds(const char* path, LONGLONG counted = 0);
// The lines that hold a comma (rows), without header lines (first field one of headers).
int CountRows(const std::vector<CString>& lines, std::initializer_list<const char*> headers);
// Asks before fileName's list is replaced by rows records; true to go on.
bool ConfirmReplace(int rows, const char* fileName);
// The whole import of one list: reads the file, asks before replacing fileName's list, then
// clear(), row() for every row (a line with a comma), save(), and says that it has finished, with
// what note() tells of the rows (a line of its own; nothing where it is empty).
// False when the file cannot be read, the user declines or the save fails.
bool RunImport(const char* path, bool joinBackslash, std::initializer_list<const char*> headers, const char* fileName,
               const std::function<void()>& clear, const std::function<void(const CString&)>& row,
               const std::function<BOOL()>& save, const std::function<CString()>& note = nullptr);
// The same, row() getting every row but the headers with its row number (RowPlaces): a list numbered
// by the file's rows keeps its numbers where a row is left blank.
bool RunImportByRow(const char* path, std::initializer_list<const char*> headers, const char* fileName,
                    const std::function<void()>& clear, const std::function<void(const CString&, int row)>& row,
                    const std::function<BOOL()>& save);
// The fields of one row (quoted fields lose their quotes); at least `minFields` (missing ones empty).
CStringArray SplitRow(const char* line, int minFields);
// The integer at the start of text (spaces and a sign allowed), 0 when there is none.
int LeadingInt(const char* text);
// True when text is an integer and nothing else.
bool IsInteger(const char* text, int* value = nullptr);
// What the first field of a row is: a code (all digits, half- or full-width, from 1 to the last code
// an int holds), empty, a number that is no code ("-3", "12.0", "0", too many digits), or a name
// ("7-11" among them).
enum class CodeField { code, empty, notCode, name };
CodeField ReadCodeField(const CString& field, int& code);
// An id field that may also name none: empty, 0 or text without a digit read as 0, a code as itself.
// False where it is a number that is no id, or text with digits in it.
bool ReadIdField(const CString& field, int& id);
// A flag word's field, as the export writes one: spaces, a sign and digits (full-width or not); what
// follows them is not read, and no digit reads as 0. False where the number is too large for a flag word.
bool ReadFlagField(const CString& field, int& flags);
// The closing words on the rows an import left out because their first field (called `what`) reads
// as a number that is no code, named as every import's report names them (NamedImportRows); empty
// where there are none.
CString RefusedRowsNote(const char* what, const std::vector<CString>& rows);
// Tells the clerk that an import of more records than the list fileName holds (most) replaced nothing.
void TellTooManyRows(const char* fileName, int most);

// An export file: created (replacing an existing one) through the one safe replacement when Close
// succeeds. Messages: "ファイルが作成できません", "データが書きこめません", "ファイルに出力しました".
class CCsvExport {
public:
    explicit CCsvExport(const char* path) : m_path(path) {}
    void Line(const CStringArray& fields);
    void Raw(const char* text) { m_text += text; }
    // Writes the file; shows the outcome. True on success.
    bool Close();

private:
    CString m_path;
    CString m_text;
};

}  // namespace masters
