// Files with Windows open modes and share flags. Sharing conflicts are enforced between any two
// opens of a file, in one process or several (open-file-description locks beyond the end of file).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;  // 0x01 read-only, 0x10 directory
    CString m_szFullName;
};

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens or throws CFileException.
    CFile(const char* fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns false and fills *error (when given) on failure.
    virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buf, UINT count);
    // Up to count bytes as the file hands them over at once: fewer only at its end or where the
    // system gives less, 0 at the end. A loading archive fills its buffer so: a file smaller than
    // the buffer takes one call, not a second one that finds its end. A class that reads through
    // a buffer of its own overrides it with Read.
    virtual UINT ReadSome(void* buf, UINT count);
    virtual void Write(const void* buf, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();
    // Reserves room for newLength bytes without changing the content, so that a full disk fails
    // before any byte is overwritten. Throws CFileException. False when the file system cannot
    // reserve (the file then grows only as it is written).
    bool Reserve(ULONGLONG newLength);
    // The write-in-progress mark, a lock beyond the end of the file: a writer holds it exclusively
    // while it rewrites the file, a reader shared while it reads the whole file. Waits a few seconds
    // at most: busy when another holder kept it, unsupported on a file system without locks.
    enum class Mark { held, busy, unsupported };
    Mark LockContent(bool exclusive);
    void UnlockContent();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    bool IsOpen() const { return m_fd >= 0; }
    // The descriptor, -1 when not open.
    int GetNativeHandle() const { return m_fd; }

    CString GetFilePath() const { return m_path; }
    // The path of this system the open file was found at (names as they are on disk); empty when
    // not open.
    const std::string& GetNativePath() const { return m_native; }
    CString GetFileName() const;
    BOOL GetStatus(CFileStatus& status) const;
    static BOOL GetStatus(const char* fileName, CFileStatus& status);
    static void Rename(const char* oldName, const char* newName);
    static void Remove(const char* fileName);

protected:
    int m_fd = -1;
    UINT m_flags = 0;
    CString m_path;
    std::string m_native;
};

// Text file: ReadString strips the line end (LF or CR LF); WriteString writes "\n" as CR LF.
// In text mode (no typeBinary) a Ctrl+Z byte ends the text, as old Windows tools wrote it.
class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    CStdioFile(const char* fileName, UINT openFlags) : CFile(fileName, openFlags) {}
    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    // One line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& line);
    // At most maxLen - 1 bytes of one line, keeping its "\n" (CR LF read as "\n"); nullptr at the end.
    char* ReadString(char* buf, UINT maxLen);
    void WriteString(const char* text);
    // Read and Write move raw bytes (no line-end translation) and keep the read-ahead consistent.
    UINT Read(void* buf, UINT count) override;
    UINT ReadSome(void* buf, UINT count) override { return Read(buf, count); }
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    void SetLength(ULONGLONG newLength) override;
    void Close() override;
    void Abort() override;

private:
    std::vector<char> m_buf;  // read-ahead
    size_t m_bufPos = 0;
    bool m_textEnd = false;  // text mode met the end-of-file mark (Ctrl+Z)
    // Forgets the read-ahead; DropReadAhead first moves the file back to where reading stands.
    void ForgetReadAhead();
    void DropReadAhead();
    bool FillReadAhead();
    bool IsTextMode() const { return (m_flags & typeBinary) == 0; }
};

// A file in memory; used to serialize a whole record before a single write.
class CMemFile : public CFile {
public:
    CMemFile() = default;
    CMemFile(const void* data, size_t size) : m_data((const BYTE*)data, (const BYTE*)data + size) {}
    BOOL Open(const char*, UINT, CFileException* = nullptr) override { return TRUE; }
    UINT Read(void* buf, UINT count) override;
    UINT ReadSome(void* buf, UINT count) override { return Read(buf, count); }
    void Write(const void* buf, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_pos; }
    ULONGLONG GetLength() const override { return m_data.size(); }
    void SetLength(ULONGLONG newLength) override { m_data.resize((size_t)newLength); }
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    const std::vector<BYTE>& Data() const { return m_data; }
    std::vector<BYTE> Detach() { m_pos = 0; return std::move(m_data); }

private:
    std::vector<BYTE> m_data;
    size_t m_pos = 0;
};

// CopyFileA: copies src to dst; fails when dst exists and failIfExists is set. Returns false on failure.
BOOL CopyFile(const char* src, const char* dst, BOOL failIfExists);
BOOL DeleteFile(const char* path);
BOOL MoveFile(const char* src, const char* dst);
BOOL CreateDirectory(const char* path);
// True when the path names an existing file or folder.
bool PathExists(const char* path);
bool IsDirectory(const char* path);
