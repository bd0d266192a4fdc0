/*
 * Splits CSV text into fields, finds where multi-line records end, and builds and saves export
 * text. The file reader cuts at each comma and strips outer quotes only when a field is fetched,
 * while the line parser and the record follower share one quote scanner, so both agree on where a
 * quoted field closes. A caller can feed lines to the follower until it reports the end, then
 * parse the joined record. On the way out, fields are escaped, joined into rows and passed to the
 * writer as finished bytes.
 */
#include "common/Csv.h"

#include "common/TextConvert.h"

#include <cerrno>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"

namespace {

// From i, inside a quoted field: the position just after its closing quote, or -1 while the quote
// is still open at the end of s. field, when given, receives the text (a doubled quote as one).
int CsvQuotedEnd(const CString& s, int i, CString* field) {
    const int n = s.GetLength();
    while (i < n) {
        // Steps by whole characters, so a byte inside a multibyte character is not taken for a
        // quote.
        const int l = s.CharLengthAt(i);
        if (l == 1 && s[i] == '"') {
            // From 0, a""b",c puts a"b into field and returns 5, the comma's position.
            if (i + 1 < n && s[i + 1] == '"') {
                if (field) *field += '"';
                i += 2;
                continue;
            }
            return i + 1;
        }
        if (field) *field += s.Mid(i, l);
        i += l;
    }
    return -1;
}

}  // namespace

BOOL CCsvFile::ReadLine() {
    m_fields.RemoveAll();
    CString line;
    if (!ReadString(line) || line.IsEmpty()) return FALSE;
    CString field;
    for (int i = 0; i < line.GetLength(); ++i) {
        // A trail byte is never a comma (trail bytes start at 0x40).
        if (line[i] == ',') {
            m_fields.Add(field);
            field.Empty();
        } else {
            field += line[i];
        }
    }
    // The last field has no comma after it, so "a,b," gives three fields, the last one empty.
    m_fields.Add(field);
    return TRUE;
}

BOOL CCsvFile::GetField(int index, CString& text) const {
    if (index < 0 || index >= m_fields.GetSize()) return FALSE;
    text = m_fields[index];
    if (!text.IsEmpty() && text[0] == '"') text.Delete(0);
    // Emptiness is tested again because a field of one lone quote is already used up by the
    // deletion above.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text.Delete(text.GetLength() - 1);
    return TRUE;
}

BOOL CCsvFile::GetRawField(int index, CString& text) const {
    if (index < 0 || index >= m_fields.GetSize()) return FALSE;
    text = m_fields[index];
    return TRUE;
}

bool CCsvLineParser::NextField(const char* text, const char* delimiters, CString& field) {
    if (text) {
        m_rest = text;
        int last = m_rest.GetLength() - 1;
        if (last >= 0 && (m_rest[last] == '\n' || m_rest[last] == '\r')) m_rest.Delete(last);
    }
    field.Empty();
    int pos = 0;
    if (!m_rest.IsEmpty() && m_rest[0] == '"') {
        pos = CsvQuotedEnd(m_rest, 1, &field);
        if (pos < 0) {
            field.Empty();
            m_rest = m_rest.Mid(1);
            return false;
        }
    }
    // Text between the closing quote and the delimiter still joins the field: "a"b,c gives ab and
    // leaves c.
    CString rest = m_rest.Mid(pos);
    int at = (delimiters && *delimiters) ? rest.FindOneOf(delimiters) : -1;
    if (at < 0) {
        field += rest;
        m_rest.Empty();
    } else {
        field += rest.Left(at);
        m_rest = rest.Mid(at + rest.CharLengthAt(at));
    }
    return true;
}

CString CCsvLineParser::Next(const char* text, const char* delimiters) {
    CString field;
    NextField(text, delimiters, field);
    return field;
}

bool CCsvRecordEnd::Feed(const CString& line) {
    if (!m_started) {
        m_field = 0;
        m_inQuote = false;
        m_started = true;
    }
    int pos = 0;
    // m_field counts the delimiters passed and survives between calls; from maxFields on, quotes
    // no longer hold the record open.
    while (m_field < m_maxFields) {
        if (m_inQuote || (pos < line.GetLength() && line[pos] == '"')) {
            // A continued field has no opening quote on this line, so the scan starts at pos
            // itself.
            pos = CsvQuotedEnd(line, m_inQuote ? pos : pos + 1, nullptr);
            if (pos < 0) {
                m_inQuote = true;
                return false;
            }
            m_inQuote = false;
        }
        const CString rest = line.Mid(pos);
        const int at = (m_delimiters && *m_delimiters) ? rest.FindOneOf(m_delimiters) : -1;
        if (at < 0) break;
        pos += at + rest.CharLengthAt(at);
        ++m_field;
    }
    m_started = false;
    return true;
}

CString ParseCsvLine(const char* text, const char* delimiters) {
    // The unread rest lives here between calls, so starting another line drops what remained of
    // the previous one.
    static CCsvLineParser parser;
    return parser.Next(text, delimiters);
}

CString CsvField(const char* value) {
    CString v(value);
    bool quote = !v.IsEmpty() && (v[0] == ' ' || v[v.GetLength() - 1] == ' ');
    for (int i = 0; i < v.GetLength() && !quote; i += v.CharLengthAt(i))
        if (v.CharLengthAt(i) == 1 && (v[i] == ',' || v[i] == '"' || v[i] == '\r' || v[i] == '\n')) quote = true;
    if (!quote) return v;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too:
    // a"b becomes "a""b".
    v.Replace("\"", "\"\"");
    return "\"" + v + "\"";
}

CString CsvQuotedField(const char* value) {
    CString v(value);
    v.Replace("\"", "\"\"");
    return "\"" + v + "\"";
}

CString CsvRow(const CStringArray& fields) {
    CString row;
    for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
        if (i) row += ',';
        row += CsvField(fields[i]);
    }
    return row;
}

bool WriteCsvExport(const char* path, const CString& bytes) {
    bool made = false;
    const int err = ReplaceNativeFile(ToNativePath(path), [&](int fd) {
        // Set once there is a descriptor to write to, which tells a failed write from a failed
        // creation below.
        made = true;
        return WriteAllBytes(fd, bytes.GetString(), (size_t)bytes.GetLength()) ? 0 : errno;
    });
    if (err == 0) return true;
    AfxMessageBox(made ? "データが書きこめません" : "ファイルが作成できません", MB_OK);
    return false;
}
