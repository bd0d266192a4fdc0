/*
 * Copies master-list records field by field and moves them to and from an archive. Reading and
 * writing must keep the same field order, since nothing in the stored data names a field. CHonten
 * and CComaker2 pick a version from the fields that are filled and decide by it which trailing
 * fields follow; the other version bytes are plain values that select nothing. A new stored field
 * has to go into both the copy and the archive code.
 */
#include "model/MasterRecords.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CHonten, CObject, 1)
IMPLEMENT_SERIAL(CCourt, CObject, 1)
IMPLEMENT_SERIAL(CCourtSub, CObject, 1)
IMPLEMENT_SERIAL(CMyIndex, CObject, 1)
IMPLEMENT_SERIAL(CCreditIndex, CObject, 1)
IMPLEMENT_SERIAL(CComaker2, CObject, 1)

// ---- CHonten ----

void CHonten::CopyFrom(const CHonten& o) {
    version = o.version;
    id = o.id;
    name = o.name;
    address = o.address;
    representative = o.representative;
    registrationNumber = o.registrationNumber;
    postalCode = o.postalCode;
    mark = o.mark;
}

void CHonten::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The held version, raised so that a filled field of a later version is never dropped.
        BYTE need = mark != 0 ? 4 : !postalCode.IsEmpty() ? 3 : !registrationNumber.IsEmpty() ? 2 : 1;
        // Raised only, never lowered: a held 3 with a nonzero mark becomes 4, while a held 3 with
        // no later field filled stays 3. The byte goes out first because the reader picks the
        // trailing fields by it.
        if (version < need) version = need;
        ar << version << id << name << address << representative;
        if (version >= 2) ar << registrationNumber;
        if (version >= 3) ar << postalCode;
        if (version >= 4) ar << mark;
    } else {
        ar >> version;
        // A later version would leave unknown fields in the list file; nothing could line up after it.
        ar.CheckRange(version, 1, 4);
        ar >> id >> name >> address >> representative;
        if (version > 1) ar >> registrationNumber;
        if (version > 2) ar >> postalCode;
        if (version >= 4) ar >> mark;
        version = 4;
    }
}

// ---- CCourt ----

void CCourt::CopyFrom(const CCourt& o) {
    version = o.version;
    id = o.id;
    name = o.name;
    postalCode = o.postalCode;
    address = o.address;
    building = o.building;
    phone = o.phone;
}

void CCourt::Serialize(CArchive& ar) {
    SerializeFields(ar, version, id, name, postalCode, address, building, phone);
}

// ---- CCourtSub ----

void CCourtSub::CopyFrom(const CCourtSub& o) {
    version = o.version;
    courtId = o.courtId;
    name = o.name;
    phone = o.phone;
    fax = o.fax;
}

// The leading :: in the call reaches the free template, which this method's own name would
// otherwise hide.
void CCourtSub::SerializeFields(CArchive& ar) {
    ::SerializeFields(ar, version, courtId, name, phone, fax);
}

// ---- CMyIndex ----

void CMyIndex::CopyFrom(const CMyIndex& o) {
    code = o.code;
    mark = o.mark;
    headOfficeId = o.headOfficeId;
}

void CMyIndex::Serialize(CArchive& ar) {
    SerializeFields(ar, code, mark, headOfficeId);
}

// ---- CCreditIndex ----

void CCreditIndex::CopyFrom(const CCreditIndex& o) {
    version = o.version;
    sourceTime = o.sourceTime;
    entries.CopyFrom(o.entries);
    // Cleared first so that keys only the target held do not survive the copy.
    map.RemoveAll();
    for (const auto& kv : o.map) map.SetAt(kv.first, kv.second);
}

void CCreditIndex::Serialize(CArchive& ar) {
    SerializeFields(ar, version, sourceTime);
    // 9 is the stored size of one CMyIndex (4 + 1 + 4), so with 90 bytes left a count above 10 is
    // out of bounds.
    entries.SerializeList(ar, 0x7FFFFFFF, 9);
}

// ---- CComaker2 ----

void CComaker2::CopyFrom(const CComaker2& o) {
    version = o.version;
    id = o.id;
    name = o.name;
    postalCode = o.postalCode;
    address = o.address;
    relation = o.relation;
    remarks = o.remarks;
    phone = o.phone;
    fax = o.fax;
    birthday = o.birthday;
    reading = o.reading;
    spareText1 = o.spareText1;
    spareText2 = o.spareText2;
}

BYTE CComaker2::NeededVersion() const {
    // The version-1 form has no room for the reading or the spare texts either.
    bool later = !birthday.IsEmpty() || !reading.IsEmpty() || !spareText1.IsEmpty() || !spareText2.IsEmpty();
    return later ? 2 : 1;
}

void CComaker2::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Worked out anew at each store, so unlike a head office's version it can also fall:
        // clearing the last of the four later texts brings 2 back to 1.
        version = NeededVersion();
        ar << version << id << name << postalCode << address << relation << remarks << phone << fax;
        if (version >= 2) ar << birthday << reading << spareText1 << spareText2;
    } else {
        ar >> version >> id >> name >> postalCode >> address >> relation >> remarks >> phone >> fax;
        if (version >= 2) ar >> birthday >> reading >> spareText1 >> spareText2;
    }
}
