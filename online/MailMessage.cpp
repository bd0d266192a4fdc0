/*
 * Collects recipients and builds the header block as text in m_strHeader, one CRLF-ended line at a
 * time. The calls belong in the order StartHeader, PrepareHeader, EndHeader, PrepareBody; they are
 * virtual, so a derived message can add lines or leave the block open.
 */
#include "online/MailMessage.h"

#include <ctime>

IMPLEMENT_DYNAMIC(CMailMessage, CObject)

bool CMailMessage::AddRecipients(const char* list) {
    // "Ann <a>;b" gives the name "Ann " with the address "a", then an empty name with the address
    // "b". Blanks are kept, and an empty piece, as after a final ";", still adds a recipient with
    // an empty address.
    CString text(list);
    int start = 0;
    for (;;) {
        int sep = text.Find(';', start);
        CString piece = sep < 0 ? text.Mid(start) : text.Mid(start, sep - start);
        CRecipient r;
        int open = piece.Find('<');
        if (!piece.IsEmpty() && open >= 0) {
            int close = piece.Find('>');
            // A missing ">" is found as -1, which is also less than open.
            if (close < open) return false;
            r.m_strName = piece.Left(open);
            r.m_strAddress = piece.Mid(open + 1, close - open - 1);
        } else {
            r.m_strAddress = piece;
        }
        m_arrRecipients.push_back(r);
        if (sep < 0) break;
        start = sep + 1;
    }
    return true;
}

bool CMailMessage::GetRecipient(int index, CString& address, CString& name, int& kind) const {
    if (index < 0 || index >= (int)m_arrRecipients.size()) return false;
    const CRecipient& r = m_arrRecipients[(size_t)index];
    address = r.m_strAddress;
    name = r.m_strName;
    kind = r.m_nKind;
    return true;
}

void CMailMessage::NotifyStage(int, int) {}

void CMailMessage::StartHeader() { m_strHeader.Empty(); }

void CMailMessage::AddHeaderLine(const char* text) { m_strHeader.AppendFormat("%s\r\n", text ? text : ""); }

void CMailMessage::EndHeader() { m_strHeader += "\r\n"; }

void CMailMessage::PrepareBody() {
    if (!m_body.EndsWithCrLf()) m_body.Append("\r\n");
}

CString CMailMessage::FormatDate(__time64_t moment) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    struct tm t = {};
    if (!JapanBreakDown(moment, &t)) return CString();
    // The system's calendar is Japan time, which keeps no daylight saving.
    return CString::Printf("%s, %02d %s %04d %02d:%02d:%02d +0900", kDays[t.tm_wday % 7], t.tm_mday,
                           kMonths[t.tm_mon % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
}

void CMailMessage::PrepareHeader() {
    AddHeaderLine("From: " + m_strFrom);
    CString lines[2];
    for (const CRecipient& r : m_arrRecipients) {
        // The kind doubles as the index into lines, so other kinds must be skipped before the
        // access. The two recipients "Ann <a>" and "b" give the single line "To: Ann <a>, <b>".
        if (r.m_nKind != 0 && r.m_nKind != 1) continue;
        CString& line = lines[r.m_nKind];
        line += line.IsEmpty() ? (r.m_nKind == 0 ? "To: " : "Cc: ") : ", ";
        line += r.m_strName + "<" + r.m_strAddress + ">";
    }
    for (const CString& line : lines)
        if (!line.IsEmpty()) AddHeaderLine(line);
    // The date is the moment of formatting, kept in m_tDate so that the field and the header line
    // agree.
    m_tDate = SystemClock::Now();
    AddHeaderLine("Date: " + FormatDate(m_tDate));
    AddHeaderLine("Subject: " + m_strSubject);
    AddHeaderLine("X-Mailer: " + m_strMailer);
}
