/*
 * Base64 in both directions, built on one bit accumulator: bytes or six-bit values are shifted in
 * at the right of m_nBits, and m_nBitCount tells how many bits still wait to be taken from its
 * left. Encode and Decode reset this state before they work, so a codec object can be reused but
 * not shared by two calls at once.
 */
#include "online/MIMECode.h"

#include <cstring>
#include <string>

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

CString CBase64::Encode(const BYTE* data, int length) {
    if (!data || length <= 0) return CString();
    std::string out;
    out.reserve(((size_t)length + 2) / 3 * 4);
    m_pInput = data;
    m_nInputLength = length;
    m_nBitCount = 0;
    m_nBits = 0;
    // One byte 0x4D gives 'T' from its top six bits, then 'Q' from the last two shifted left by
    // four, and the padding makes it "TQ==".
    while (m_nInputLength > 0 || m_nBitCount > 0) {
        if (m_nBitCount < 6 && m_nInputLength > 0) {
            m_nBits = (m_nBits << 8) | *m_pInput++;
            m_nBitCount += 8;
            --m_nInputLength;
        }
        if (m_nBitCount >= 6) {
            m_nBitCount -= 6;
            out += kAlphabet[(m_nBits >> m_nBitCount) & 0x3F];
        } else if (m_nInputLength == 0) {
            // The last two or four bits, filled with zero bits on the right.
            out += kAlphabet[(m_nBits << (6 - m_nBitCount)) & 0x3F];
            m_nBitCount = 0;
        }
        m_nBits &= (1u << m_nBitCount) - 1;
    }
    while (out.size() % 4) out += '=';
    return CString(std::move(out));
}

int CBase64::Decode(const char* text, BYTE* buffer) {
    if (!text || !buffer || !*text) return 0;
    enum : signed char { kInvalid = -1, kSkip = -2 };
    signed char table[256];
    std::memset(table, kInvalid, sizeof(table));
    for (int i = 0; i < 64; ++i) {
        table[(BYTE)kAlphabet[i]] = (signed char)i;
        table[(BYTE)kAlphabet[i] | 0x80] = (signed char)i;
    }
    table[(BYTE)'='] = kSkip;
    table[0xBD] = kSkip;
    size_t length = std::strlen(text);
    // The decoded bytes take at most three quarters of the text's length, so a zero byte follows
    // them and decoded text can be read as a C string.
    std::memset(buffer, 0, length + 1);
    m_nBitCount = 0;
    m_nBits = 0;
    int written = 0;
    for (const BYTE* p = (const BYTE*)text; *p; ++p) {
        signed char v = table[*p & 0x7F];
        if (v == kInvalid) return 0;
        if (v == kSkip) continue;
        m_nBits = (m_nBits << 6) | (BYTE)v;
        m_nBitCount += 6;
        if (m_nBitCount >= 8) {
            m_nBitCount -= 8;
            buffer[written++] = (BYTE)(m_nBits >> m_nBitCount);
            m_nBits &= (1u << m_nBitCount) - 1;
        }
    }
    return written;
}
