#include "common/Csv.h"

#include "common/TextConvert.h"

const char kCsvContinueNextLine[] = "CONTINUE_NEXT_LINE";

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
    m_fields.Add(field);
    return TRUE;
}

BOOL CCsvFile::GetField(int index, CString& text) const {
    if (index < 0 || index >= m_fields.GetSize()) return FALSE;
    text = m_fields[index];
    if (!text.IsEmpty() && text[0] == '"') text.Delete(0);
    if (!text.IsEmpty() && text[text.GetLength() - 1] == '"') text.Delete(text.GetLength() - 1);
    return TRUE;
}

BOOL CCsvFile::GetRawField(int index, CString& text) const {
    if (index < 0 || index >= m_fields.GetSize()) return FALSE;
    text = m_fields[index];
    return TRUE;
}

CString CCsvLineParser::Next(const char* text, const char* delimiters) {
    if (text) {
        m_rest = text;
        int last = m_rest.GetLength() - 1;
        if (last >= 0 && (m_rest[last] == '\n' || m_rest[last] == '\r')) m_rest.Delete(last);
    }
    CString field;
    int pos = 0;
    if (!m_rest.IsEmpty() && m_rest[0] == '"') {
        int i = 1;
        bool closed = false;
        while (i < m_rest.GetLength()) {
            int l = m_rest.CharLengthAt(i);
            if (l == 1 && m_rest[i] == '"') {
                if (i + 1 < m_rest.GetLength() && m_rest[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            field += m_rest.Mid(i, l);
            i += l;
        }
        if (!closed) {
            m_rest = m_rest.Mid(1);
            return CString(kCsvContinueNextLine);
        }
        pos = i;
    }
    CString rest = m_rest.Mid(pos);
    int at = (delimiters && *delimiters) ? rest.FindOneOf(delimiters) : -1;
    if (at < 0) {
        field += rest;
        m_rest.Empty();
    } else {
        field += rest.Left(at);
        m_rest = rest.Mid(at + rest.CharLengthAt(at));
    }
    return field;
}

CString ParseCsvLine(const char* text, const char* delimiters) {
    static CCsvLineParser parser;
    return parser.Next(text, delimiters);
}

CString CsvField(const char* value) {
    CString v(value);
    bool quote = !v.IsEmpty() && (v[0] == ' ' || v[v.GetLength() - 1] == ' ');
    for (int i = 0; i < v.GetLength() && !quote; i += v.CharLengthAt(i))
        if (v.CharLengthAt(i) == 1 && (v[i] == ',' || v[i] == '"' || v[i] == '\r' || v[i] == '\n')) quote = true;
    if (!quote) return v;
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
