// The text part of a MIME message: text already in ISO-2022-JP, long lines folded at a blank.
#pragma once

#include "online/MIMEMessage.h"

class CTextPlain : public CMIMEContentAgent {
public:
    CTextPlain(int kind, int lineLength) : CMIMEContentAgent(kind), m_nKind(kind), m_nLineLength(lineLength) {}
    int AppendContent(const CString& content, const CString& parameters, int encoding, CStringAppender& body,
                      CMIMEMessage* message) override;
    virtual CString GetContentTypeString();
    virtual CString BuildSubHeader(const CString& content, const CString& parameters, int encoding);
    CString WrapLongLines(const CString& text);

    int m_nKind;
    int m_nLineLength;
};
