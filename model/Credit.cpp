/*
 * Copies and archives a creditor record in one fixed layout, where storing and loading must name
 * the fields in the same order because only their position tells them apart.
 */
#include "model/Credit.h"

IMPLEMENT_SERIAL(CCredit, CObject, 1)

void CCredit::CopyFrom(const CCredit& src) {
    if (&src == this) return;
    version = src.version;
    code = src.code;
    flags = src.flags;
    shortName = src.shortName;
    branchName = src.branchName;
    officialName = src.officialName;
    postalCode = src.postalCode;
    address1 = src.address1;
    address2 = src.address2;
    phone = src.phone;
    fax = src.fax;
    headOfficeId = src.headOfficeId;
}

void CCredit::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << code << flags << shortName << branchName << officialName << postalCode
           << address1 << address2 << phone << fax << headOfficeId;
    } else {
        ar >> version;
        // Checked before the other fields are read, so a refused record has only its version
        // overwritten.
        if (version != 1) ar.ThrowGeneric();
        ar >> code >> flags >> shortName >> branchName >> officialName >> postalCode >> address1 >>
            address2 >> phone >> fax >> headOfficeId;
    }
}
