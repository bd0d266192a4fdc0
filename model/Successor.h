// The debtor's heir and the data of the extended success-fee calculation, both embedded in the case.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"
#include "model/RecordList.h"

class CSuccessor : public CObject {
    DECLARE_SERIAL(CSuccessor)
public:
    CSuccessor() = default;
    void CopyFrom(const CSuccessor& o);
    void Serialize(CArchive& ar) override;
    // A case has an heir when the name is filled.
    bool IsSet() const { return !name.IsEmpty(); }

    BYTE version = 1;
    CString name;
    CString reading;
    CString postCode;
    CString address;
    CString phone;
    CString mobile;
    CString birthDate;
    CString inheritanceDate;
    CString remarks;
};

// Success fee of one creditor.
class CSuccessFee : public CObject {
    DECLARE_SERIAL(CSuccessFee)
public:
    CSuccessFee() = default;
    void CopyFrom(const CSuccessFee& o);
    void Serialize(CArchive& ar) override;

    BYTE version = 2;
    CString creditorName;
    int initialDebt = 0;
    int settledAmount = 0;
    int reductionFee = 0;
    int recoveryFee = 0;
    CDate paymentDate;
    BYTE status = 0;  // 0 未処理 1 支払済 2 入金済 3 分割支払 4 時効援用; bit 3 a working mark
    CString remarks;
    // version 2
    int ownReductionFeeRate = 0;  // 0: the case's rate
    int ownRecoveryFeeRate = 0;
    int claimId = 0;
    int feeFlags = 0;  // bit 0 fee entered by hand, bit 1 reduction fee for an overpayment case
    int miscInt1 = 0;
    CString miscText1;
    CString miscText2;
    CString miscText3;
};

// A further billing item.
class CCostItem : public CObject {
    DECLARE_SERIAL(CCostItem)
public:
    CCostItem() = default;
    void CopyFrom(const CCostItem& o);
    void Serialize(CArchive& ar) override;
    // The flags that an item of version 1 gets from its name.
    static BYTE FlagsFromName(const CString& name);

    BYTE version = 2;
    CString name;
    int amount = 0;
    CString remarks;
    BYTE flags = 0;  // bit 0 subject to withholding tax, bit 1 amount includes consumption tax
};

class CExtendFee : public CObject {
    DECLARE_SERIAL(CExtendFee)
public:
    CExtendFee() = default;
    void CopyFrom(const CExtendFee& o);
    void Serialize(CArchive& ar) override;
    void RemoveAll();

    BYTE version = 1;
    int reductionFeeRate = 20;
    int recoveryFeeRate = 20;
    CRecList<CSuccessFee> successFees;
    CRecList<CCostItem> costItems;
};
