/*
 * Writes one text part into a mail body: a sub-header, then the content folded by WrapLongLines.
 * Lines are cut only at blanks, so a word longer than the limit stays whole.
 */
#include "online/TextPlain.h"

#include <string>

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

CString CTextPlain::GetContentTypeString() {
    return m_nKind == CMIMEMessage::TEXT_HTML ? "text/html;charset=iso-8859-1" : "text/plain;charset=iso-2022-jp";
}

// parameters follows the type directly, so it must bring its own leading semicolon.
CString CTextPlain::BuildSubHeader(const CString&, const CString& parameters, int) {
    return CString::Printf("Content-Type: %s%s\r\nContent-Transfer-Encoding: 7Bit\r\n\r\n",
                           GetContentTypeString().GetString(), parameters.GetString());
}

int CTextPlain::AppendContent(const CString& content, const CString& parameters, int encoding,
                              CStringAppender& body, CMIMEMessage* message) {
    m_pMessage = message;
    body.Append(BuildSubHeader(content, parameters, encoding));
    CString wrapped = WrapLongLines(content);
    body.Append(wrapped.GetString(), wrapped.GetLength());
    return 1;
}

// counter holds the bytes before s[i] on its line. With a limit of 10, "aaaa bbbb cccc" reaches 11
// at the second c, and the blank at index 9 becomes CR LF.
CString CTextPlain::WrapLongLines(const CString& text) {
    std::string s = text.str();
    const int limit = m_nLineLength;
    int counter = 0;
    long long lastBlank = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ') lastBlank = (long long)i;
        const bool crlf = s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n';
        const int v = crlf ? 0 : counter;
        if (v > limit) {
            if (lastBlank >= 0) {
                // The whole run of white space around the blank gives way to one CR LF.
                size_t head = (size_t)lastBlank;
                while (head > 0 && IsWhite(s[head - 1])) --head;
                size_t tail = (size_t)lastBlank;
                while (tail < s.size() && IsWhite(s[tail])) ++tail;
                s = s.substr(0, head) + "\r\n" + s.substr(tail);
            }
            counter = 0;
            lastBlank = -1;
        } else {
            counter = v + 1;
        }
        // A blank of a finished line must not serve to fold the next one.
        if (s[i] == '\n' && i > 0 && s[i - 1] == '\r') lastBlank = -1;
    }
    return CString(std::move(s));
}
