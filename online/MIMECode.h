// Content codecs of the mail code: Base64 for attachments, encoded header words and AUTH LOGIN.
#pragma once

#include "core/AfxTypes.h"
#include "core/String.h"

class CMIMECode {
public:
    virtual ~CMIMECode() = default;
    virtual int Decode(const char* text, BYTE* buffer) = 0;
    virtual CString Encode(const BYTE* data, int length) = 0;
};

class CBase64 : public CMIMECode {
public:
    // Base64 text of length bytes (RFC 4648, with padding, no line breaks); empty for no data.
    CString Encode(const BYTE* data, int length) override;
    CString Encode(const char* data, int length) { return Encode((const BYTE*)data, length); }
    // Bytes written to buffer (which holds at least strlen(text) + 1 bytes); 0 for any byte outside
    // the alphabet, so a text with line breaks or blanks does not decode.
    int Decode(const char* text, BYTE* buffer) override;

private:
    int m_nInputLength = 0;
    int m_nBitCount = 0;
    DWORD m_nBits = 0;
    const BYTE* m_pInput = nullptr;
};
