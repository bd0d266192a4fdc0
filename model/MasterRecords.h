// Records of the master-list files besides the creditor: head offices, courts and their
// departments, the creditor index and the office's guarantor database. The framing of the list
// files (counts, file times, loading) belongs to the master databases.
#pragma once

#include "core/Archive.h"
#include "core/Collections.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/RecordList.h"

// A creditor's head office (HONTEN.LST, UHONTEN.LST).
class CHonten : public CObject {
    DECLARE_SERIAL(CHonten)
public:
    CHonten() = default;
    void CopyFrom(const CHonten& o);
    void Serialize(CArchive& ar) override;

    BYTE version = 3;
    int id = 65535;  // 0xFFFF: no head office
    CString name;
    CString address;
    CString representative;
    CString registrationNumber;  // from version 2
    CString postalCode;          // from version 3
    BYTE mark = 0;               // from version 4
};

// A court (COURT.LST).
class CCourt : public CObject {
    DECLARE_SERIAL(CCourt)
public:
    CCourt() = default;
    void CopyFrom(const CCourt& o);
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    int id = 0;
    CString name;
    CString postalCode;
    CString address;
    CString building;
    CString phone;
};

// A department of a court (COURTSUB.LST). The record alone stores nothing (Serialize stays the
// base's); the court database writes the fields one by one through SerializeFields.
class CCourtSub : public CObject {
    DECLARE_SERIAL(CCourtSub)
public:
    CCourtSub() = default;
    void CopyFrom(const CCourtSub& o);
    void SerializeFields(CArchive& ar);

    BYTE version = 1;
    int courtId = 0;
    CString name;
    CString phone;
    CString fax;
};

// One entry of the creditor index; no version byte (9 bytes).
class CMyIndex : public CObject {
    DECLARE_SERIAL(CMyIndex)
public:
    CMyIndex() = default;
    void CopyFrom(const CMyIndex& o);
    void Serialize(CArchive& ar) override;

    int code = 0;
    BYTE mark = 0;
    int headOfficeId = 0;
};

// The creditor index (CREDIT.IDX).
class CCreditIndex : public CObject {
    DECLARE_SERIAL(CCreditIndex)
public:
    CCreditIndex() = default;
    void CopyFrom(const CCreditIndex& o);
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    CTime sourceTime;  // modification time of the CREDIT.LST the index was built from
    CRecList<CMyIndex> entries;
    // Filled by the creditor database after loading; never stored.
    CMap<int, int, int, int> map;
};

// An entry of the office's guarantor database (COMAKER.LST).
class CComaker2 : public CObject {
    DECLARE_SERIAL(CComaker2)
public:
    CComaker2() = default;
    void CopyFrom(const CComaker2& o);
    void Serialize(CArchive& ar) override;
    // The smallest version whose form holds every filled field.
    BYTE NeededVersion() const;

    BYTE version = 1;
    int id = 0;
    CString name;
    CString postalCode;
    CString address;
    CString relation;
    CString remarks;
    CString phone;
    CString fax;
    CString birthday;  // version 2 texts from here
    CString reading;
    CString spareText1;
    CString spareText2;
};
