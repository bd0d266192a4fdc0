// Framework exceptions. They are thrown and caught by value:
//   try { ... } catch (const CFileException& e) { AfxMessageBox(e.GetErrorMessage()); }
#pragma once

#include "core/Object.h"
#include "core/String.h"

class CException : public CObject {
public:
    ~CException() override = default;
    // The description shown to the user (code page 932).
    virtual CString GetErrorMessage() const = 0;
    // Framework form: copies the description into buf (at most maxLen - 1 bytes, whole characters).
    bool GetErrorMessage(char* buf, UINT maxLen, UINT* helpContext = nullptr) const;
};

class CFileException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    explicit CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}
    using CException::GetErrorMessage;
    // A short Japanese sentence naming the file and what went wrong.
    CString GetErrorMessage() const override;
    // Maps an errno value to a cause.
    static int OsErrorToCause(int err);
    [[noreturn]] static void ThrowOsError(int err, const char* fileName = nullptr);
    [[noreturn]] static void Throw(int cause, const char* fileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
public:
    enum {
        none = 0,
        genericException = 1,
        readOnly = 2,
        endOfFile = 3,
        writeOnly = 4,
        badIndex = 5,
        badClass = 6,
        badSchema = 7,
    };
    explicit CArchiveException(int cause = none, const char* fileName = nullptr)
        : m_cause(cause), m_strFileName(fileName) {}
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
    [[noreturn]] static void Throw(int cause, const char* fileName = nullptr);

    int m_cause;
    CString m_strFileName;
};

// An index or argument outside what the callee accepts (a collection index past its end, say).
class CInvalidArgException : public CException {
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};
[[noreturn]] void AfxThrowInvalidArgException();

class CMemoryException : public CException {
public:
    using CException::GetErrorMessage;
    CString GetErrorMessage() const override;
};
