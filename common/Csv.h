// The one CSV reader and writer of the system: line-by-line files split at every comma, lines with
// quoted fields that may continue over line ends, and RFC 4180 fields for exports.
#pragma once

#include "core/Collections.h"
#include "core/File.h"
#include "core/String.h"

// A text file read line by line; each line split at every comma (quotes are not interpreted).
class CCsvFile : public CStdioFile {
public:
    CCsvFile() = default;
    // Reads and splits the next line; FALSE at the end of the file or on an empty line.
    BOOL ReadLine();
    // The field without one leading and one trailing double quote; FALSE outside the line.
    BOOL GetField(int index, CString& text) const;
    // The field as it stands, quotes kept; FALSE outside the line.
    BOOL GetRawField(int index, CString& text) const;
    int GetFieldCount() const { return (int)m_fields.GetSize(); }

private:
    CStringArray m_fields;
};

// Splits one line into fields. A field that begins with a double quote runs to the closing quote
// (a doubled quote inside stands for one quote) and then to the next delimiter.
class CCsvLineParser {
public:
    // text starts a new line (its line end, CR or LF, is dropped); null continues with the rest.
    // Every character of delimiters is a delimiter. Puts the next field into field (the empty text
    // once the line is used up) and returns true; returns false, field empty, when the field is
    // quoted and its quote has not closed on this line: the record continues on the next line. A
    // further call then reads the rest as if the opening quote were not there.
    bool NextField(const char* text, const char* delimiters, CString& field);
    // NextField's field, where a quote left open reads as the empty text.
    CString Next(const char* text, const char* delimiters);

private:
    CString m_rest;
};

// Follows a record line by line and tells where it ends, as CCsvLineParser reads its first
// maxFields fields: while one of them is quoted and its quote is still open at a line end, the
// next line belongs to the record. Linear in the text fed, however many lines the record takes.
class CCsvRecordEnd {
public:
    CCsvRecordEnd(const char* delimiters, int maxFields) : m_delimiters(delimiters), m_maxFields(maxFields) {}
    // The record's next line, without its line end: true when the record ends with it. The first
    // line starts a new record.
    bool Feed(const CString& line);

private:
    const char* m_delimiters;
    int m_maxFields;
    int m_field = 0;
    bool m_inQuote = false;
    bool m_started = false;
};

// One parse in progress for the whole program, as the import code expects: CCsvLineParser::Next.
CString ParseCsvLine(const char* text, const char* delimiters);

// A field for a CSV export: quoted (with doubled quotes) when it holds a comma, a quote, a line
// break or leading or trailing spaces.
CString CsvField(const char* value);
// A field quoted always, inner quotes doubled: for exports whose cells carry comma groups or names.
CString CsvQuotedField(const char* value);
// Fields joined with commas, each written by CsvField (no line end).
CString CsvRow(const CStringArray& fields);

// Writes an export file whole or not at all (the earlier file stays when it fails). A failure is
// told: "ファイルが作成できません" when the file could not be made, "データが書きこめません" when
// writing into it failed.
bool WriteCsvExport(const char* path, const CString& bytes);
