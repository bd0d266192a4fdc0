/*
 * Copies three kinds of claim record field by field and moves them to and from an archive.
 * CComaker and CKabaraiSosho pick their version from their contents just before storing, so a
 * store also changes the record; the version goes out first because the reader needs it to know
 * which later fields follow. Store and load must name the fields in the same order, while CAbtHis
 * passes one list to SerializeFields for both directions.
 */
#include "model/Comaker.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CComaker, CObject, 1)
IMPLEMENT_SERIAL(CKabaraiSosho, CObject, 1)
IMPLEMENT_SERIAL(CAbtHis, CObject, 1)

void CComaker::CopyFrom(const CComaker& src) {
    if (&src == this) return;
    version = src.version;
    name = src.name;
    postalCode = src.postalCode;
    address = src.address;
    relation = src.relation;
    remarks = src.remarks;
    phone = src.phone;
    fax = src.fax;
    birthday = src.birthday;
    reading = src.reading;
    claimNumber = src.claimNumber;
    spareText = src.spareText;
}

// The held version plays no part: a record read as version 3 goes back to 2 once its four later
// texts are empty, and one read as version 1 is written as 2.
BYTE CComaker::GetWriteVersion() const {
    // Version 2 cannot hold the reading, claim number or spare text: those force version 3 too.
    bool v3 = !birthday.IsEmpty() || !reading.IsEmpty() || !claimNumber.IsEmpty() || !spareText.IsEmpty();
    return v3 ? 3 : 2;
}

void CComaker::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = GetWriteVersion();
        ar << version << name << postalCode << address << relation << remarks << phone << fax;
        if (version >= 3) ar << birthday << reading << claimNumber << spareText;
        return;
    }
    ar >> version >> name >> postalCode >> address >> relation >> remarks;
    // Version 1 ends at remarks, so phone and fax keep what the record held before the read.
    if (version > 1) ar >> phone >> fax;
    if (version >= 3) ar >> birthday >> reading >> claimNumber >> spareText;
}

void CKabaraiSosho::CopyFrom(const CKabaraiSosho& src) {
    if (&src == this) return;
    version = src.version;
    firstBorrowingAt = src.firstBorrowingAt;
    lastBorrowingAt = src.lastBorrowingAt;
    lastRepaymentAt = src.lastRepaymentAt;
    overpaidSince = src.overpaidSince;
    principal = src.principal;
    interest = src.interest;
    total = src.total;
    loanId = src.loanId;
    contractNumber = src.contractNumber;
    spareText1 = src.spareText1;
    spareText2 = src.spareText2;
    spareText3 = src.spareText3;
}

// Starts from the held version and only raises it: a version 1 record with loanId 7 is written as
// 2, with a contract number as 3.
BYTE CKabaraiSosho::GetWriteVersion() const {
    BYTE v = version;
    if (!contractNumber.IsEmpty() || !spareText1.IsEmpty() || !spareText2.IsEmpty() || !spareText3.IsEmpty()) {
        // Version 3 also carries the loan id, so this branch need not look at it.
        if (v < 3) v = 3;
    } else if (loanId != 0 && v < 2) {
        v = 2;  // version 1 has no place for the loan id
    }
    return v;
}

void CKabaraiSosho::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = GetWriteVersion();
        ar << version << firstBorrowingAt << lastBorrowingAt << lastRepaymentAt << overpaidSince << principal
           << interest << total;
        if (version > 1) ar << loanId;
        if (version >= 3) ar << contractNumber << spareText1 << spareText2 << spareText3;
        return;
    }
    ar >> version >> firstBorrowingAt >> lastBorrowingAt >> lastRepaymentAt >> overpaidSince >> principal >>
        interest >> total;
    if (version > 1) ar >> loanId;
    if (version >= 3) ar >> contractNumber >> spareText1 >> spareText2 >> spareText3;
}

void CAbtHis::CopyFrom(const CAbtHis& src) {
    if (&src == this) return;
    version = src.version;
    hearingAt = src.hearingAt;
    content = src.content;
    briefDeadline = src.briefDeadline;
    spareText1 = src.spareText1;
    spareText2 = src.spareText2;
}

void CAbtHis::Serialize(CArchive& ar) {
    SerializeFields(ar, version, hearingAt, content, briefDeadline, spareText1, spareText2);
}
