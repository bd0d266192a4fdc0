/*
 * Speaks the client side of SMTP over one socket. Connect greets the server, switches to TLS when
 * that is offered and logs in when an account is set; SendMessage then runs one mail through MAIL,
 * RCPT and DATA, and Disconnect ends the session. Commands go out through Send, and replies come
 * back through ReadReply, which leaves the code and lines in members for the caller to judge.
 * SendMessage does not format anything, so FormatMailMessage must have run on the message before
 * it. Failures leave their text in m_strError.
 */
#include "online/SMTP.h"

#include <time.h>

#include <algorithm>
#include <cstring>

#include "online/MIMECode.h"

namespace {

struct ReplyRule {
    int code;
    const char* text;
};
// CheckResponse uses its kind argument as the index into this table, so the order of the rows must
// match the values of the kind constants.
const ReplyRule kReplies[] = {
    {250, "SMTP server error"},
    {220, "SMTP server not available"},
    {354, "SMTP server not ready for data"},
    {221, "SMTP server didn't terminate session"},
    {334, "SMTP server didn't support authentication"},
    {235, "SMTP server didn't authenticate user"},
};
// Limits what may pile up without a line end; the number of lines in a reply is limited separately
// in ReadReply.
const size_t kMaxReply = 64 * 1024;

long long NowMs() {
    timespec t{};
    // The monotonic clock is not moved by changes to the system time, so a deadline computed from
    // it stays valid.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A line of a multi-line reply other than the last: three digits and a hyphen.
bool IsContinuationLine(const std::string& line) {
    return line.size() >= 4 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) && line[3] == '-';
}

// An address that can stand inside "<...>" of a command without changing the command.
bool IsSafeAddress(const CString& address) {
    for (int i = 0; i < address.GetLength(); ++i) {
        unsigned char c = (unsigned char)address[i];
        // A CR or LF among the control characters would end the command line and let the rest of
        // the address be read as another command.
        if (c < 0x20 || c == 0x7F || c == '<' || c == '>') return false;
    }
    return true;
}

CString Base64Of(const CString& text) {
    CBase64 codec;
    return codec.Encode(text.GetString(), text.GetLength());
}

}  // namespace

CSMTP::~CSMTP() { Disconnect(); }

// The last "<" decides, so "A <b> <c>" gives "c". The scan steps by whole characters, so the
// second byte of a double-byte character is never compared. Without a closed pair of brackets the
// whole text is used, trimmed.
CString CSMTP::EnvelopeAddress(const CString& from) {
    int open = -1;
    for (int i = 0; i < from.GetLength(); i += from.CharLengthAt(i))
        if (from[i] == '<') open = i;
    if (open >= 0) {
        int close = from.Find('>', open);
        if (close > open) return from.Mid(open + 1, close - open - 1);
    }
    CString bare = from;
    return bare.Trim();
}

bool CSMTP::Send(const CString& text) {
    if (m_socket.SendAll(text.GetString(), (size_t)text.GetLength(), m_nReplyTimeoutMs)) return true;
    m_strError = m_socket.TimedOut() ? "SMTP server did not take the data in time" : "Socket Error";
    return false;
}

bool CSMTP::SendCommand(const char* command, const CString& argument) {
    return Send(CString(command) + argument + "\r\n");
}

// Bytes received beyond the current line stay in m_pending and are used first by the next call.
// True means that a reply was read, not that it was favourable: a connection closed without text
// also gives true, with the code 0.
bool CSMTP::ReadReply() {
    m_replyLines.clear();
    m_nReplyCode = 0;
    // The whole reply within its time, not each piece: a server that keeps sending a little at a
    // time would hold the send (which has no 中止) for as long as it likes.
    const long long deadline = NowMs() + m_nReplyTimeoutMs;
    for (;;) {
        size_t eol = m_pending.find('\n');
        if (eol == std::string::npos) {
            if (m_pending.size() > kMaxReply) {
                m_strError = "SMTP reply too long";
                return false;
            }
            char buf[4096];
            // The wait shrinks with each piece received and is held at 0 once the deadline has
            // passed.
            int n = m_socket.Receive(buf, sizeof(buf), (int)std::max(0LL, deadline - NowMs()));
            if (n < 0) {
                m_strError = m_socket.TimedOut() ? "SMTP server did not answer in time" : "Socket Error";
                return false;
            }
            if (n == 0) {
                // The server closed the connection: what arrived is the whole reply.
                if (!m_pending.empty()) m_replyLines.push_back(m_pending);
                m_pending.clear();
                break;
            }
            m_pending.append(buf, (size_t)n);
            continue;
        }
        std::string line = m_pending.substr(0, eol);
        m_pending.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        m_replyLines.push_back(line);
        if (m_replyLines.size() > 1000) {
            m_strError = "SMTP reply too long";
            return false;
        }
        if (!IsContinuationLine(line)) break;
    }
    const std::string last = m_replyLines.empty() ? std::string() : m_replyLines.back();
    // Up to three leading digits form the code: "250 OK" builds 2, 25, 250. A line that starts
    // with no digit leaves 0, which matches no rule.
    for (size_t i = 0; i < 3 && i < last.size() && IsDigit(last[i]); ++i) m_nReplyCode = m_nReplyCode * 10 + (last[i] - '0');
    return true;
}

bool CSMTP::CheckResponse(int kind) {
    if (!ReadReply()) return false;
    // A kind outside the table is treated as index 0, which expects 250.
    const ReplyRule& rule = kReplies[(kind >= 0 && kind < 6) ? kind : 0];
    if (m_nReplyCode == rule.code) return true;
    m_strError.Format("%d:%s", m_nReplyCode, rule.text);
    return false;
}

bool CSMTP::Hello() {
    const CString host = GetLocalHostName().c_str();
    // Cleared first because Hello runs again after the TLS handshake, and an offer from the
    // earlier greeting must not carry over.
    m_bOffersStartTls = false;
    if (!SendCommand("EHLO ", host)) return false;
    if (!ReadReply()) return false;
    if (m_nReplyCode == 250) {
        // The first line is the server's greeting; the extensions follow it. Mid(4) removes the
        // code and its separator, so "250-STARTTLS" leaves "STARTTLS".
        for (size_t i = 1; i < m_replyLines.size(); ++i) {
            CString keyword = CString(m_replyLines[i].c_str()).Mid(4);
            keyword.MakeUpper();
            keyword.Trim();
            if (keyword == "STARTTLS") m_bOffersStartTls = true;
        }
        return true;
    }
    // A server that does not know EHLO is greeted the old way.
    if (!SendCommand("HELO ", host)) return false;
    return CheckResponse(GENERIC_SUCCESS);
}

// Resets the connection without a QUIT and leaves m_strError alone, so a caller can set the error
// before or after it.
void CSMTP::Abandon() {
    m_socket.Close();
    m_pending.clear();
    m_bConnected = FALSE;
}

bool CSMTP::Connect() {
    if (m_bConnected) return true;
    m_pending.clear();
    if (!m_socket.Connect(m_strServer, m_nPort, m_nConnectTimeoutMs)) {
        m_strError = "Unable to connect to server";
        Abandon();
        return false;
    }
    if (!CheckResponse(CONNECT_SUCCESS)) {
        // Replaces the more exact text that CheckResponse has just set, whatever the cause was.
        m_strError = "Server didn't respond.";
        Abandon();
        return false;
    }
    if (!Hello()) {
        Abandon();
        return false;
    }
    if (m_bOffersStartTls) {
        // The server answers STARTTLS with 220, the same code as its opening greeting, so
        // CONNECT_SUCCESS serves for both.
        if (!SendCommand("STARTTLS") || !CheckResponse(CONNECT_SUCCESS)) {
            Abandon();
            return false;
        }
        m_pending.clear();  // nothing sent before the handshake may be taken as protected
        if (!m_socket.StartTls(m_nReplyTimeoutMs)) {
            m_strError = CString("TLS failed: ") + m_socket.GetError().c_str();
            Abandon();
            return false;
        }
        if (!Hello()) {
            Abandon();
            return false;
        }
    }
    // Without an account the session is ready here, encrypted if the server offered it and in
    // plain text otherwise.
    if (m_strAccount.IsEmpty()) {
        m_bConnected = TRUE;
        return true;
    }
    if (!m_socket.IsTls()) {
        // The password never travels in the clear.
        if (SendCommand("QUIT")) ReadReply();
        // The error is set after the QUIT exchange, since a failure there would overwrite it.
        Abandon();
        m_strError = "SMTP server does not offer STARTTLS; the password is not sent unencrypted";
        return false;
    }
    // The chain stops at the first failure, so the password is sent only after the server has
    // asked for it with a second 334.
    if (!SendCommand("AUTH LOGIN") || !CheckResponse(AUTH_CONTINUE) || !SendCommand("", Base64Of(m_strAccount)) ||
        !CheckResponse(AUTH_CONTINUE) || !SendCommand("", Base64Of(m_strPassword)) || !CheckResponse(AUTH_SUCCESS)) {
        Abandon();
        return false;
    }
    m_bConnected = TRUE;
    return true;
}

// The socket is closed in either case; false means just that the server did not confirm the QUIT.
// With no session open there is nothing to confirm and the result is true.
bool CSMTP::Disconnect() {
    if (!m_bConnected) {
        Abandon();
        return true;
    }
    bool ok = SendCommand("QUIT") && CheckResponse(QUIT_SUCCESS);
    Abandon();
    return ok;
}

// The header comes before the body because a MIME message's body begins with header lines that
// continue the block. The stage notices 0 and 2 enclose the work.
bool CSMTP::FormatMailMessage(CMailMessage* message) {
    message->NotifyStage(0, 0);
    message->StartHeader();
    message->PrepareHeader();
    message->EndHeader();
    message->PrepareBody();
    message->NotifyStage(2, 0);
    return true;
}

// A line holding a single "." would end the mail early, and the receiver removes the extra dot
// again. The text ".a\nb" becomes "..a\r\nb". The message's own body is left unchanged.
CString CSMTP::PrepareBody(CMailMessage* message) {
    const CString& text = message->m_body.GetText();
    const char* p = text.GetString();
    const char* const end = p + text.GetLength();
    CStringAppender out;
    out.Begin(300000);
    // Line by line: a line that starts with "." gets one more; a LF without its CR gets one.
    while (p < end) {
        if (*p == '.') out.AppendChar('.');
        const char* lf = (const char*)std::memchr(p, '\n', (size_t)(end - p));
        const char* stop = lf ? lf : end;
        out.Append(p, (int)(stop - p));
        if (lf) {
            // The test for an empty line comes first, so lf[-1] is read only when it belongs to
            // the current line.
            if (lf == p || lf[-1] != '\r') out.AppendChar('\r');
            out.AppendChar('\n');
            p = lf + 1;
        } else {
            p = end;
        }
    }
    out.End();
    return out.GetText();
}

// False does not always mean that nothing was sent: when some recipients are refused, the mail
// still goes to the others, and the refused ones are then reported in m_strError. A caller that
// repeats the whole send would reach the accepted recipients twice.
bool CSMTP::SendMessage(CMailMessage* message) {
    if (!m_bConnected) {
        m_strError = "Must be connected";
        return false;
    }
    const CString sender = EnvelopeAddress(message->m_strFrom);
    if (!IsSafeAddress(sender)) {
        m_strError = "Invalid sender address";
        return false;
    }
    if (!SendCommand("MAIL FROM:<", sender + ">") || !CheckResponse(GENERIC_SUCCESS)) return false;
    CString refused;
    int accepted = 0;
    for (const CMailMessage::CRecipient& r : message->m_arrRecipients) {
        int code = 0;
        // An empty address or one with forbidden characters is never sent to the server; its code
        // stays 0 and it counts as refused.
        if (IsSafeAddress(r.m_strAddress) && !r.m_strAddress.IsEmpty()) {
            if (!SendCommand("RCPT TO:<", r.m_strAddress + ">") || !ReadReply()) return false;
            code = m_nReplyCode;
        }
        // 251 also accepts the recipient: the server will forward the mail.
        if (code == 250 || code == 251) {
            ++accepted;
            continue;
        }
        if (!refused.IsEmpty()) refused += ", ";
        // A refusal by the server reads "<a> (550)"; an address held back here has no code to
        // show.
        refused += code ? CString::Printf("<%s> (%d)", r.m_strAddress.GetString(), code) : "<" + r.m_strAddress + ">";
    }
    const CString refusedText = "Recipient refused: " + refused;
    if (accepted == 0) {
        // RSET drops the sender already given, so the connection can take another mail. Its reply
        // is read so that it is not mistaken for the answer to the next command.
        if (SendCommand("RSET")) ReadReply();
        m_strError = refused.IsEmpty() ? CString("No recipient") : refusedText;
        return false;
    }
    if (!SendCommand("DATA") || !CheckResponse(DATA_SUCCESS)) return false;
    // Header and body follow each other with nothing between them; the blank line that separates
    // them is already part of one or the other. The lone dot then ends the data.
    if (!Send(message->m_strHeader) || !Send(PrepareBody(message)) || !Send("\r\n.\r\n")) return false;
    if (!CheckResponse(GENERIC_SUCCESS)) return false;
    if (!refused.IsEmpty()) {
        m_strError = refusedText;
        return false;
    }
    return true;
}
