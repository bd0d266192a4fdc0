#include "core/Archive.h"

#include <algorithm>
#include <cstring>

#include "core/CodePage.h"

namespace {
const DWORD kLongTimeMarker = 0x8000000A;

// The buffer of the last loading archive, kept for the next: a list build opens thousands of files
// one after the other, and a fresh buffer for each cost more than reading the file.
std::vector<BYTE>& SpareLoadBuffer() {
    thread_local std::vector<BYTE> spare;
    return spare;
}
}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int bufSize)
    : m_file(file), m_loading((mode & load) != 0), m_bufSize(bufSize > 0 ? (size_t)bufSize : 4096) {
    if (m_loading) {
        m_buf.swap(SpareLoadBuffer());
        m_buf.clear();
    }
}

CArchive::~CArchive() {
    if (!m_closed && !m_loading) {
        try {
            Flush();
        } catch (...) {
            // A destructor must not throw; callers that care call Close() and see the error.
        }
    }
    // Only an ordinary buffer is kept: one grown for a large file goes back to the system.
    if (m_loading && m_buf.capacity() <= 4 * m_bufSize && m_buf.capacity() > SpareLoadBuffer().capacity()) {
        m_buf.clear();
        m_buf.swap(SpareLoadBuffer());
    }
}

void CArchive::Flush() {
    if (m_loading || m_buf.empty()) return;
    m_file->Write(m_buf.data(), (UINT)m_buf.size());
    m_buf.clear();
}

void CArchive::Close() {
    if (m_closed) return;
    Flush();
    m_closed = true;
}

void CArchive::FillBuffer() {
    // Keep unread bytes, then top up from the file.
    m_buf.erase(m_buf.begin(), m_buf.begin() + (long)m_pos);
    m_pos = 0;
    size_t have = m_buf.size();
    m_buf.resize(have + m_bufSize);
    UINT n = m_file->ReadSome(m_buf.data() + have, (UINT)m_bufSize);
    m_buf.resize(have + n);
    if (m_leftKnown) m_fileLeft = m_fileLeft > n ? m_fileLeft - n : 0;
}

UINT CArchive::Read(void* buf, UINT count) {
    if (!m_loading) CArchiveException::Throw(CArchiveException::writeOnly, m_file->GetFilePath());
    BYTE* out = (BYTE*)buf;
    UINT done = 0;
    while (done < count) {
        if (m_pos >= m_buf.size()) {
            FillBuffer();
            if (m_buf.empty()) break;
        }
        size_t n = std::min((size_t)(count - done), m_buf.size() - m_pos);
        std::memcpy(out + done, m_buf.data() + m_pos, n);
        m_pos += n;
        done += (UINT)n;
    }
    return done;
}

void CArchive::ReadExact(void* buf, size_t count) {
    if (count > 0xFFFFFFFFu || Read(buf, (UINT)count) != count) {
        CArchiveException::Throw(CArchiveException::endOfFile, m_file->GetFilePath());
    }
}

void CArchive::Write(const void* buf, UINT count) {
    if (m_loading) CArchiveException::Throw(CArchiveException::readOnly, m_file->GetFilePath());
    // Bytes written after Close would never reach the file.
    if (m_closed) ThrowGeneric();
    const BYTE* p = (const BYTE*)buf;
    if (count >= m_bufSize) {
        // A large block goes straight to the file instead of growing the buffer to its size.
        Flush();
        m_file->Write(p, count);
        return;
    }
    m_buf.insert(m_buf.end(), p, p + count);
    if (m_buf.size() >= m_bufSize) Flush();
}

ULONGLONG CArchive::BytesLeft() const {
    if (!m_loading) return 0;
    // Asked of the file system once (a network share answers slowly), then counted down.
    if (!m_leftKnown) {
        ULONGLONG len = m_file->GetLength();
        ULONGLONG pos = m_file->GetPosition();
        m_fileLeft = len > pos ? len - pos : 0;
        m_leftKnown = true;
    }
    return (m_buf.size() - m_pos) + m_fileLeft;
}

void CArchive::ThrowGeneric() const {
    // The generic error carries no file name: the file-level reader reports it.
    CArchiveException::Throw(CArchiveException::genericException);
}

void CArchive::CheckRange(LONGLONG value, LONGLONG lo, LONGLONG hi) const {
    if (value < lo || value > hi) ThrowGeneric();
}

int CArchive::ReadCount(int maxCount, int minElementSize) {
    int n;
    *this >> n;
    if (n < 0 || n > maxCount) ThrowGeneric();
    if (minElementSize > 0 && (ULONGLONG)n * (ULONGLONG)minElementSize > BytesLeft()) ThrowGeneric();
    return n;
}

CArchive& CArchive::operator<<(WORD v) {
    BYTE b[2] = {(BYTE)v, (BYTE)(v >> 8)};
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v) {
    BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(ULONGLONG v) {
    *this << (DWORD)(v & 0xFFFFFFFFu);
    return *this << (DWORD)(v >> 32);
}

CArchive& CArchive::operator<<(float v) {
    DWORD d;
    std::memcpy(&d, &v, 4);
    return *this << d;
}

CArchive& CArchive::operator<<(double v) {
    ULONGLONG q;
    std::memcpy(&q, &v, 8);
    return *this << q;
}

CArchive& CArchive::operator>>(WORD& v) {
    BYTE b[2];
    ReadExact(b, 2);
    v = (WORD)(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v) {
    BYTE b[4];
    ReadExact(b, 4);
    v = (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24);
    return *this;
}

CArchive& CArchive::operator>>(ULONGLONG& v) {
    DWORD lo, hi;
    *this >> lo >> hi;
    v = ((ULONGLONG)hi << 32) | lo;
    return *this;
}

CArchive& CArchive::operator>>(float& v) {
    DWORD d;
    *this >> d;
    std::memcpy(&v, &d, 4);
    return *this;
}

CArchive& CArchive::operator>>(double& v) {
    ULONGLONG q;
    *this >> q;
    std::memcpy(&v, &q, 8);
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    if (stringFilter) return WriteString(stringFilter(s));
    return WriteString(s);  // no copy on the common path
}

CArchive& CArchive::WriteString(const CString& s) {
    ULONGLONG n = (ULONGLONG)s.GetLength();
    if (n < 0xFF) {
        *this << (BYTE)n;
    } else if (n < 0xFFFE) {
        *this << (BYTE)0xFF << (WORD)n;
    } else if (n < 0xFFFFFFFFull) {
        *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)n;
    } else {
        *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)0xFFFFFFFF << n;
    }
    const char* p = s.GetString();
    for (ULONGLONG done = 0; done < n;) {
        UINT part = (UINT)std::min<ULONGLONG>(n - done, 0x40000000u);
        Write(p + done, part);
        done += part;
    }
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    bool wide = false;
    ULONGLONG n;
    for (;;) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) {
            n = b;
            break;
        }
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            // The wide form: a second length follows, counting UTF-16 units.
            if (wide) ThrowGeneric();
            wide = true;
            continue;
        }
        if (w < 0xFFFF) {
            n = w;
            break;
        }
        DWORD d;
        *this >> d;
        if (d < 0xFFFFFFFFu) {
            n = d;
            break;
        }
        *this >> n;
        break;
    }
    ULONGLONG bytes = wide ? n * 2 : n;
    if (wide && n > (1ull << 62)) ThrowGeneric();
    // Only a text longer than what is buffered needs the file's length (two system calls).
    if (bytes > m_buf.size() - m_pos && bytes > BytesLeft()) {
        // A length that runs past the end cannot be a text of this stream.
        if (bytes > 0xFFFFFFFFull) ThrowGeneric();
        CArchiveException::Throw(CArchiveException::endOfFile, m_file->GetFilePath());
    }
    std::string raw((size_t)bytes, '\0');
    ReadExact(raw.data(), (size_t)bytes);
    if (wide) {
        std::u16string u((size_t)n, u'\0');
        for (size_t i = 0; i < n; ++i) u[i] = (char16_t)((BYTE)raw[2 * i] | ((BYTE)raw[2 * i + 1] << 8));
        s = CodePage::FromUtf16(u);
    } else {
        s = CString(std::move(raw));
    }
    return *this;
}

void CArchive::WriteTime(__time64_t t) {
    if (t >= INT32_MIN && t <= INT32_MAX && (DWORD)(int32_t)t != kLongTimeMarker) {
        *this << (DWORD)(int32_t)t;
    } else {
        *this << kLongTimeMarker << (ULONGLONG)t;
    }
}

__time64_t CArchive::ReadTime() {
    DWORD d;
    *this >> d;
    if (d == kLongTimeMarker) {
        LONGLONG t;
        *this >> t;
        return t;
    }
    return (__time64_t)(int32_t)d;
}

CArchive& CArchive::operator<<(const CTime& t) {
    WriteTime(t.GetTime());
    return *this;
}

CArchive& CArchive::operator>>(CTime& t) {
    t = CTime(ReadTime());
    return *this;
}
