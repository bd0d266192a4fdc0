// A string built from many short pieces. Between Begin and End its buffer grows in large fixed
// steps, so a body of many megabytes is not reallocated for every 72-character line.
#pragma once

#include "core/String.h"

class CStringAppender {
public:
    void Begin(int step);
    void AppendChar(char c);
    void Append(const char* s);
    void Append(const char* s, int length);
    void End();

    // The text; in stepped mode only after End.
    const CString& GetText() const { return m_strText; }
    CString& GetText() { return m_strText; }
    int GetLength() const { return m_nStep ? m_nLength : m_strText.GetLength(); }
    bool IsEmpty() const { return GetLength() == 0; }
    // True when the text ends with CR LF.
    bool EndsWithCrLf() const;
    void Empty();

private:
    void Reserve(int capacity);

    CString m_strText;
    int m_nStep = 0;  // 0: plain mode
    int m_nLength = 0;
    int m_nCapacity = 0;
    char* m_pWrite = nullptr;
};
