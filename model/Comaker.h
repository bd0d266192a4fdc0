// Records that travel inside a claim: CComaker (a guarantor), CKabaraiSosho (one line of an
// overpayment-refund lawsuit) and CAbtHis (one entry of the court log).
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"

class CComaker : public CObject {
    DECLARE_SERIAL(CComaker)
public:
    CComaker() = default;
    CComaker(const CComaker&) = delete;
    CComaker& operator=(const CComaker&) = delete;
    ~CComaker() override = default;

    void CopyFrom(const CComaker& src);
    // Written as version 2, or 3 when a version-3 text is filled.
    void Serialize(CArchive& ar) override;
    // The version the next write uses.
    BYTE GetWriteVersion() const;

    BYTE version = 2;
    CString name;
    CString postalCode;
    CString address;
    CString relation;
    CString remarks;
    CString phone;
    CString fax;
    CString birthday;
    CString reading;
    CString claimNumber;
    CString spareText;

    static constexpr int kMinDiskSize = 1 + 5;
};

class CKabaraiSosho : public CObject {
    DECLARE_SERIAL(CKabaraiSosho)
public:
    CKabaraiSosho() = default;
    CKabaraiSosho(const CKabaraiSosho&) = delete;
    CKabaraiSosho& operator=(const CKabaraiSosho&) = delete;
    ~CKabaraiSosho() override = default;

    void CopyFrom(const CKabaraiSosho& src);
    // Keeps the held version unless a later field is filled.
    void Serialize(CArchive& ar) override;
    BYTE GetWriteVersion() const;

    BYTE version = 3;
    CTime firstBorrowingAt = CTime(0);
    CTime lastBorrowingAt = CTime(0);
    CTime lastRepaymentAt = CTime(0);
    CTime overpaidSince = CTime(0);
    int principal = 0;
    int interest = 0;
    int total = 0;
    int loanId = 0;
    CString contractNumber;
    CString spareText1;
    CString spareText2;
    CString spareText3;

    static constexpr int kMinDiskSize = 1 + 4 * 4 + 3 * 4;
};

class CAbtHis : public CObject {
    DECLARE_SERIAL(CAbtHis)
public:
    CAbtHis() = default;
    CAbtHis(const CAbtHis&) = delete;
    CAbtHis& operator=(const CAbtHis&) = delete;
    ~CAbtHis() override = default;

    void CopyFrom(const CAbtHis& src);
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    CTime hearingAt = CTime(0);
    CString content;
    CString briefDeadline;
    CString spareText1;
    CString spareText2;

    static constexpr int kMinDiskSize = 1 + 4 + 4;
};
