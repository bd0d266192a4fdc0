// The attachment part of a MIME message: a file (or the bytes of a text) in Base64 lines of 72
// characters, with a progress notice to the message every 10000 bytes.
#pragma once

#include <vector>

#include "core/File.h"
#include "online/MIMECode.h"
#include "online/MIMEMessage.h"

// The names the files at paths go under as the attachments of one mail: each file's own name; a later
// one of a name taken before (letter case aside) has "_2", "_3", ... before its extension, the first
// number no other of them takes (a bracket would start a comment in the part's header line).
std::vector<CString> AttachmentNames(const std::vector<CString>& paths);

class CAppOctetStream : public CMIMEContentAgent {
public:
    enum : int {
        FILE_NAME = 0x100000,      // the Content-Type line names the file
        DATA_IN_CONTENT = 0x20000,  // the part's content holds the bytes, not a path
        NAME_IN_PARAMETERS = 0x8000,
    };

    explicit CAppOctetStream(int kind) : CMIMEContentAgent(kind) {}
    // 1 when the content was written, 0 when the file could not be opened (the part then has its
    // header lines only).
    int AppendPart(CMIMEMessage::CMIMEPart* part, CMIMEMessage* message) override;
    virtual CString GetContentTypeString();
    CString BuildSubHeader(CMIMEMessage::CMIMEPart* part);
    void AttachFile(CFile& file, CStringAppender& body);
    void AttachBuffer(const CString& bytes, CStringAppender& body);

private:
    // Appends one Base64 line of up to 54 bytes and the notice when the total crossed 10000 bytes.
    void AppendLine(const BYTE* bytes, int count, long long& total, CStringAppender& body);

    CBase64 m_codec;
};
