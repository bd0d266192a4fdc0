// CCredit: a creditor as held in the creditor lists and as registered inside a claim.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"

class CCredit : public CObject {
    DECLARE_SERIAL(CCredit)
public:
    CCredit() = default;
    CCredit(const CCredit&) = delete;
    CCredit& operator=(const CCredit&) = delete;
    ~CCredit() override = default;

    void CopyFrom(const CCredit& src);
    // Only version 1 exists; any other version byte fails the read at once.
    void Serialize(CArchive& ar) override;

    BYTE version = 1;
    int code = 0;
    int flags = 0;
    CString shortName;
    CString branchName;
    CString officialName;
    CString postalCode;
    CString address1;
    CString address2;
    CString phone;
    CString fax;
    int headOfficeId = 0;
};
