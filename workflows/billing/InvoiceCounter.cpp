/*
 * Draws invoice voucher numbers from a counter file and formats them as text. Each draw opens the
 * file exclusively, reads the number at its start, picks the next free one and writes that back
 * before closing, so the exclusive open spans the whole read and write. The caller's number and
 * the next member change only once the file is closed, so a failed draw leaves both as they were.
 */
#include "workflows/billing/InvoiceCounter.h"
#include "workflows/billing/BillingUtil.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/Time.h"

namespace {

// Another PC holds the file only for the moment of its own draw: wait that long at most.
constexpr int kOpenTries = 100;
// With kOpenTries this gives up after about three seconds (100 × 30 ms).
constexpr unsigned kOpenWaitMs = 30;

// The leading decimal number of the text (blanks and a sign first, as atol reads it); false when
// it lies outside the int range.
bool LeadingNumber(const std::string& text, LONGLONG& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    LONGLONG v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Checked at each digit, so v cannot overflow however long the digits run. One past
        // INT_MAX is let through because INT_MIN needs it; the final range check refuses it
        // without a minus sign.
        if (v > (LONGLONG)INT_MAX + 1) return false;
    }
    value = negative ? -v : v;
    return value >= INT_MIN && value <= INT_MAX;
}

}  // namespace

CInvoiceCounter::CInvoiceCounter(const CString& otherFolder, int nextNumber) : next(nextNumber) {
    m_path = OtherFilePath(otherFolder, "BILL.TXT");
}

bool CInvoiceCounter::Next(int& number, const std::set<int>& held) {
    CFile file;
    CFileException error;
    bool opened = false;
    for (int attempt = 0; attempt < kOpenTries && !opened; ++attempt) {
        // modeNoTruncate keeps an existing file's content. A file just created reads as empty,
        // which counts as last number 0.
        opened = file.Open(m_path, CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                       CFile::shareExclusive | CFile::typeBinary,
                           &error);
        if (!opened) {
            // Only a file in use is worth waiting for; other errors end the loop at once.
            if (error.m_cause != CFileException::sharingViolation && error.m_cause != CFileException::lockViolation)
                break;
            SystemClock::Sleep(kOpenWaitMs);
        }
    }
    if (!opened) {
        AfxMessageBox(error.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    try {
        std::string content;
        char buf[4096];
        for (;;) {
            UINT n = file.Read(buf, sizeof buf);
            if (n == 0) break;
            content.append(buf, n);
        }
        // The number ends at the first NUL; whatever follows is kept and written back behind the
        // new number.
        size_t zero = content.find('\0');
        std::string head = zero == std::string::npos ? content : content.substr(0, zero);
        std::string tail = zero == std::string::npos ? std::string() : content.substr(zero + 1);
        LONGLONG last = 0;
        if (!LeadingNumber(head, last)) {
            file.Abort();
            AfxMessageBox("BILL.TXT の伝票番号が大きすぎるため、伝票番号を発行できません。", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // With next 40, 41 in the file and 42, 43 and 45 held, this starts at 42 and issues 44.
        LONGLONG issued = next;
        if (last + 1 > issued) issued = last + 1;
        // A counter set back (BILL.TXT lost or restored) goes past the numbers the case holds.
        for (auto it = held.lower_bound((int)std::min<LONGLONG>(issued, INT_MAX)); it != held.end() && *it == issued; ++it)
            ++issued;
        // INT_MAX itself is refused because next must still hold issued + 1.
        if (issued >= INT_MAX) {
            file.Abort();
            AfxMessageBox("伝票番号が上限に達したため、伝票番号を発行できません。", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        std::string text = std::to_string(issued);
        text.push_back('\0');
        text += tail;
        file.SeekToBegin();
        file.Write(text.data(), (UINT)text.size());
        // A shorter text, such as 42 written over 0000041, would otherwise leave old bytes at the
        // end.
        if (file.GetLength() > text.size()) file.SetLength(text.size());
        file.Close();
        number = (int)issued;
        next = (int)issued + 1;
        return true;
    } catch (const CFileException& e) {
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}

CString FormatInvoiceNumber(int number) {
    CString s;
    // Eight is a minimum width: 42 gives 00000042, and a longer number keeps all its digits.
    s.Format("%08d", number);
    return s;
}
