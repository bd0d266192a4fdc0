// One e-mail before it is sent: sender, recipients, subject, body and the header block built from them.
#pragma once

#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "online/StringAppender.h"

class CMailMessage : public CObject {
    DECLARE_DYNAMIC(CMailMessage)
public:
    struct CRecipient {
        int m_nKind = 0;  // 0 To, 1 Cc, other: sent to but named in no header line
        CString m_strAddress;
        CString m_strName;
    };

    CMailMessage() = default;
    ~CMailMessage() override = default;

    // Adds the ";"-separated recipients of list as To recipients; false on a "<" without a later ">"
    // (the recipients before it stay added).
    bool AddRecipients(const char* list);
    bool GetRecipient(int index, CString& address, CString& name, int& kind) const;
    int GetRecipientCount() const { return (int)m_arrRecipients.size(); }

    virtual void NotifyStage(int stage, int value);
    virtual void PrepareHeader();
    virtual void PrepareBody();
    virtual void EndHeader();
    virtual void StartHeader();
    virtual void AddHeaderLine(const char* text);

    // The Date header value of a moment, in Japan time ("Mon, 14 Dec 2026 17:00:00 +0900").
    static CString FormatDate(__time64_t moment);

    CString m_strFrom;
    CString m_strSubject;
    CString m_strMailer = "Velto";
    CString m_strHeader;
    __time64_t m_tDate = 0;
    CStringAppender m_body;
    int m_nLineLength = 76;
    std::vector<CRecipient> m_arrRecipients;
};
