// CArchive: the binary record stream over a CFile. Byte forms are fixed (little-endian integers,
// length-prefixed texts, 4-byte moments with the 12-byte long form read and written only when
// needed). Every length read is bounded by the bytes left; reading past the end raises
// CArchiveException::endOfFile, an impossible length CArchiveException::genericException.
#pragma once

#include <functional>
#include <vector>

#include "core/Exception.h"
#include "core/File.h"
#include "core/String.h"
#include "core/Time.h"

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode, int bufSize = 4096);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }
    CFile* GetFile() const { return m_file; }

    // Writes what is buffered to the file (storing); Close also flushes. Neither closes the file.
    void Flush();
    void Close();
    void Abort() { m_closed = true; }

    // Read on a storing archive raises writeOnly, Write on a loading one readOnly; Write after Close
    // raises the generic error (the bytes would never reach the file).
    UINT Read(void* buf, UINT count);
    void Write(const void* buf, UINT count);
    // Reads exactly count bytes or raises the end-of-file error.
    void ReadExact(void* buf, size_t count);

    // Bytes that can still be read (buffered plus the rest of the file); 0 when storing.
    ULONGLONG BytesLeft() const;
    // Reads an int32 list count and checks it: 0 <= count <= maxCount and count * minElementSize bytes
    // left; otherwise raises the generic archive error.
    int ReadCount(int maxCount = 0x7FFFFFFF, int minElementSize = 1);
    // Raises the generic error unless `value` lies in [lo, hi].
    void CheckRange(LONGLONG value, LONGLONG lo, LONGLONG hi) const;
    [[noreturn]] void ThrowGeneric() const;

    CArchive& operator<<(BYTE v) { Write(&v, 1); return *this; }
    CArchive& operator<<(char v) { Write(&v, 1); return *this; }
    CArchive& operator<<(bool v) { BYTE b = v ? 1 : 0; Write(&b, 1); return *this; }
    CArchive& operator<<(WORD v);
    CArchive& operator<<(short v) { return *this << (WORD)v; }
    CArchive& operator<<(int v) { return *this << (DWORD)v; }
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(LONGLONG v) { return *this << (ULONGLONG)v; }
    CArchive& operator<<(ULONGLONG v);
    CArchive& operator<<(float v);
    CArchive& operator<<(double v);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char* s) { return *this << CString(s); }
    CArchive& operator<<(const CTime& t);

    CArchive& operator>>(BYTE& v) { ReadExact(&v, 1); return *this; }
    CArchive& operator>>(char& v) { ReadExact(&v, 1); return *this; }
    CArchive& operator>>(bool& v) { BYTE b; ReadExact(&b, 1); v = b != 0; return *this; }
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(short& v) { WORD w; *this >> w; v = (short)w; return *this; }
    CArchive& operator>>(int& v) { DWORD d; *this >> d; v = (int)d; return *this; }
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(LONGLONG& v) { ULONGLONG u; *this >> u; v = (LONGLONG)u; return *this; }
    CArchive& operator>>(ULONGLONG& v);
    CArchive& operator>>(float& v);
    CArchive& operator>>(double& v);
    CArchive& operator>>(CString& s);
    CArchive& operator>>(CTime& t);

    // Moment helpers for records whose in-memory value is a plain 64-bit count.
    void WriteTime(__time64_t t);
    __time64_t ReadTime();

    // Storing: every string is written as this function returns it (none: as it is). Lets a writer
    // blank every text it does not know to be harmless without a copy of each record's layout.
    std::function<CString(const CString&)> stringFilter;

private:
    void FillBuffer();
    CArchive& WriteString(const CString& s);
    CFile* m_file;
    bool m_loading;
    bool m_closed = false;
    size_t m_bufSize;
    std::vector<BYTE> m_buf;
    size_t m_pos = 0;  // loading: next byte in m_buf
    // Loading: bytes of the file not yet taken into m_buf, asked of the file once only.
    mutable bool m_leftKnown = false;
    mutable ULONGLONG m_fileLeft = 0;
};
