/*
 * Builds a string in one of two modes, chosen by m_nStep. At 0 the appends go straight to
 * m_strText; after Begin it is stretched ahead of need, its size serving as the capacity while
 * m_nLength counts the real text. End must run before the text is read, as it cuts off the unused
 * tail.
 */
#include "online/StringAppender.h"

#include <cstring>
#include <stdexcept>

// Resizing may move the buffer, so m_pWrite is taken anew.
void CStringAppender::Reserve(int capacity) {
    std::string& s = m_strText.str();
    s.resize((size_t)capacity);
    m_nCapacity = capacity;
    m_pWrite = s.data();
}

void CStringAppender::Begin(int step) {
    if (m_nStep) End();
    if (step <= 0) return;
    m_nStep = step;
    m_nLength = m_strText.GetLength();
    Reserve(m_nLength + step);
}

void CStringAppender::AppendChar(char c) {
    if (!m_nStep) {
        m_strText.AppendChar(c);
        return;
    }
    if (m_nLength + 1 >= m_nCapacity) Reserve(m_nLength + m_nStep);
    m_pWrite[m_nLength++] = c;
}

void CStringAppender::Append(const char* s) {
    if (s) Append(s, (int)std::strlen(s));
}

void CStringAppender::Append(const char* s, int length) {
    if (!s || length <= 0) return;
    if (!m_nStep) {
        m_strText.Append(s, length);
        return;
    }
    if ((long long)m_nLength + length >= m_nCapacity) {
        // Grows from the used length in whole steps until strictly above the new length: step 100,
        // length 90 and 30 more give 190.
        long long capacity = m_nLength;
        while ((long long)m_nLength + length >= capacity) capacity += m_nStep;
        if (capacity > 0x7FFFFFFF) throw std::length_error("CStringAppender");
        Reserve((int)capacity);
    }
    std::memcpy(m_pWrite + m_nLength, s, (size_t)length);
    m_nLength += length;
}

void CStringAppender::End() {
    if (!m_nStep) return;
    m_strText.str().resize((size_t)m_nLength);
    m_nStep = 0;
    m_nCapacity = 0;
    m_pWrite = nullptr;
}

bool CStringAppender::EndsWithCrLf() const {
    int n = GetLength();
    const char* p = m_nStep ? m_pWrite : m_strText.GetString();
    return n >= 2 && p[n - 2] == '\r' && p[n - 1] == '\n';
}

void CStringAppender::Empty() {
    m_strText.Empty();
    if (m_nStep) {
        m_nLength = 0;
        // Stepped mode goes on; Reserve also renews m_pWrite.
        Reserve(m_nStep);
    }
}
