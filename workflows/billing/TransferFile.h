// The bank transfer file in the Zengin general transfer layout: 120-byte records, each followed by
// CR LF (header, one data record per payee, trailer, end).
#pragma once

#include <functional>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "model/Account.h"
#include "model/Date.h"
#include "model/RecordList.h"

class CFbRecord : public CObject {
public:
    static constexpr int kWidth = 120;
    CFbRecord() { Blank(); }
    // Blanks the buffer and goes back to its start.
    void Blank();
    // The text's first width bytes, or the text and blanks up to width.
    void AppendText(int width, const CString& text);
    // The text's first width bytes, or "0" characters and the text up to width. A text longer than
    // width or holding anything but digits does not fit: the record notes the field's name.
    void AppendDigits(int width, const CString& text, const char* field = "");
    // 0 is written as width zeros; a negative number does not fit.
    void AppendNumber(int width, LONGLONG number, const char* field = "");
    // The 120 bytes and CR LF.
    CString Output() const;
    int GetPosition() const { return m_pos; }
    // False when a digit field did not fit since the last Blank; Unfit names those fields.
    bool Fits() const { return m_fits; }
    const CString& Unfit() const { return m_unfit; }

protected:
    char m_buf[kWidth];
    int m_pos = 0;
    bool m_fits = true;
    CString m_unfit;
};

class CFbHeaderRecord : public CFbRecord {
public:
    void Build();
    BYTE typeCode = 21;
    CString requesterCode, requesterName;
    CDate transferDate;  // month and day written
    int bankCode = 0;
    CString bankName;
    int branchCode = 0;
    CString branchName;
    int accountKind = 1;  // 1 ordinary, 2 current
    CString accountNumber;
};

class CFbDataRecord : public CFbRecord {
public:
    void Build();
    int bankCode = 0;
    CString bankName;
    int branchCode = 0;
    CString branchName;
    int accountKind = 1;
    CString accountNumber;
    CString payeeName;
    int amount = 0;
    CString customerCode1, customerCode2;
};

class CFbTrailerRecord : public CFbRecord {
public:
    void Build();
    int count = 0;
    LONGLONG total = 0;
};

class CFbEndRecord : public CFbRecord {
public:
    void Build();
};

// The whole file: header, the data records whose amount is not 0, trailer and end. False with bytes
// empty when a number does not fit its field (a total of more than 12 digits): problems then names
// each record ("依頼人", "n行目", "合計") and field.
bool BuildTransferBytes(CFbHeaderRecord& header, const CRecList<CFbDataRecord>& data, CFbTrailerRecord& trailer,
                        CFbEndRecord& end, CString& bytes, CString& problems);
// Writes the file whole; "ファイルが作成できません" and false when it cannot be written, a message
// naming the fields and false (nothing written) when a number does not fit its field.
bool WriteTransferFile(const CString& path, CFbHeaderRecord& header, const CRecList<CFbDataRecord>& data,
                       CFbTrailerRecord& trailer, CFbEndRecord& end);

// A name as the bank accepts it: half width, capitals, large kana, "-" for the long mark, and a
// blank for any other character outside 0-9 A-Z blank ( ) - . and the half-width kana.
CString ZenginText(const CString& text);
// 2 when the kind names a current account (当座), else 1.
int AccountKindCode(const CString& kind);

struct CTransferPayee {
    const CAccount* account = nullptr;
    LONGLONG amount = 0;  // a row's whole amount, checked against the record's field
};
// Fills the records from the office's account and the payees and returns the file's bytes. The bank
// master gives the bank (branch < 0) and branch names, and the office's readings when they are
// empty. Refused (false) when a code, account number or amount cannot be written (an amount below 0
// or beyond the record's int): problems then names each row and field.
bool BuildTransferFile(const CAccount& office, int month, int day, const std::vector<CTransferPayee>& payees,
                       const std::function<CString(int bank, int branch)>& masterName, CString& bytes,
                       CString& problems);
// The transfer date to propose for a pay-day filter ("月末", "すべて" or a text that starts with a
// day number): the first business day from then on, never a Saturday, Sunday, holiday or 31 December.
CDate ProposeTransferDate(const CDate& today, const CString& payDayFilter);
