// Sends formatted mail messages to an SMTP server over one connection: EHLO (HELO when refused),
// STARTTLS whenever the server offers it, AUTH LOGIN only inside TLS, MAIL, RCPT, DATA and QUIT.
// Every reply is read whole (multi-line replies, replies split over several packets) within a time-out.
#pragma once

#include <string>
#include <vector>

#include "core/Socket.h"
#include "core/String.h"
#include "online/MailMessage.h"

class CSMTP {
public:
    // The reply a step waits for: expected code and the text of its failure.
    enum ReplyKind {
        GENERIC_SUCCESS = 0,  // 250
        CONNECT_SUCCESS = 1,  // 220
        DATA_SUCCESS = 2,     // 354
        QUIT_SUCCESS = 3,     // 221
        AUTH_CONTINUE = 4,    // 334
        AUTH_SUCCESS = 5,     // 235
    };

    CSMTP() = default;
    virtual ~CSMTP();
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;

    bool Connect();
    bool Disconnect();
    virtual bool FormatMailMessage(CMailMessage* message);
    // False when any step failed or any recipient was refused (m_strError names them; the others
    // have been sent the message).
    virtual bool SendMessage(CMailMessage* message);
    // The body as sent after DATA: lines starting with "." get one more, bare LF becomes CR LF.
    CString PrepareBody(CMailMessage* message);
    bool CheckResponse(int kind);

    // The address of a sender text such as "name<address>": what stands between the last "<" and
    // the next ">", else the whole text without blanks around it.
    static CString EnvelopeAddress(const CString& from);

    CString m_strError = "OK";
    BOOL m_bConnected = FALSE;
    UINT m_nPort = 25;
    CString m_strServer;
    CTcpClient m_socket;
    CString m_strAccount;
    CString m_strPassword;
    int m_nConnectTimeoutMs = 30 * 1000;
    int m_nReplyTimeoutMs = 60 * 1000;

private:
    bool Send(const CString& text);
    bool SendCommand(const char* command, const CString& argument = CString());
    // Reads one whole reply into m_replyLines and m_nReplyCode; false on a socket error or time-out.
    bool ReadReply();
    bool Hello();
    void Abandon();

    std::string m_pending;  // bytes received after the last reply
    std::vector<std::string> m_replyLines;
    int m_nReplyCode = 0;
    bool m_bOffersStartTls = false;
};
