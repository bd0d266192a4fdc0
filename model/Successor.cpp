#include "model/Successor.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CSuccessor, CObject, 1)
IMPLEMENT_SERIAL(CSuccessFee, CObject, 1)
IMPLEMENT_SERIAL(CCostItem, CObject, 1)
IMPLEMENT_SERIAL(CExtendFee, CObject, 1)

// ---- CSuccessor ----

void CSuccessor::CopyFrom(const CSuccessor& o) {
    version = o.version;
    name = o.name;
    reading = o.reading;
    postCode = o.postCode;
    address = o.address;
    phone = o.phone;
    mobile = o.mobile;
    birthDate = o.birthDate;
    inheritanceDate = o.inheritanceDate;
    remarks = o.remarks;
}

void CSuccessor::Serialize(CArchive& ar) {
    SerializeFields(ar, version, name, reading, postCode, address, phone, mobile, birthDate, inheritanceDate, remarks);
}

// ---- CSuccessFee ----

void CSuccessFee::CopyFrom(const CSuccessFee& o) {
    version = o.version;
    creditorName = o.creditorName;
    initialDebt = o.initialDebt;
    settledAmount = o.settledAmount;
    reductionFee = o.reductionFee;
    recoveryFee = o.recoveryFee;
    paymentDate.CopyFrom(o.paymentDate);
    status = o.status;
    remarks = o.remarks;
    ownReductionFeeRate = o.ownReductionFeeRate;
    ownRecoveryFeeRate = o.ownRecoveryFeeRate;
    claimId = o.claimId;
    feeFlags = o.feeFlags;
    miscInt1 = o.miscInt1;
    miscText1 = o.miscText1;
    miscText2 = o.miscText2;
    miscText3 = o.miscText3;
}

void CSuccessFee::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = 2;
        ar << version << creditorName << initialDebt << settledAmount << reductionFee << recoveryFee;
        paymentDate.Serialize(ar);
        ar << status << remarks << ownReductionFeeRate << ownRecoveryFeeRate << claimId << feeFlags
           << miscInt1 << miscText1 << miscText2 << miscText3;
    } else {
        ar >> version >> creditorName >> initialDebt >> settledAmount >> reductionFee >> recoveryFee;
        paymentDate.Serialize(ar);
        ar >> status >> remarks;
        if (version >= 2) {
            ar >> ownReductionFeeRate >> ownRecoveryFeeRate >> claimId >> feeFlags >> miscInt1 >>
                miscText1 >> miscText2 >> miscText3;
        }
    }
}

// ---- CCostItem ----

void CCostItem::CopyFrom(const CCostItem& o) {
    version = o.version;
    name = o.name;
    amount = o.amount;
    remarks = o.remarks;
    flags = o.flags;
}

BYTE CCostItem::FlagsFromName(const CString& name) {
    bool fee = name.Find("成功報酬") >= 0 || name.Find("値引") == 0 || name.Find("訴訟費用") == 0;
    return fee ? 1 : 0;
}

void CCostItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = 2;
        ar << version << name << amount << remarks << flags;
    } else {
        ar >> version >> name >> amount >> remarks;
        if (version >= 2) {
            ar >> flags;
        } else {
            flags = FlagsFromName(name);
        }
    }
}

// ---- CExtendFee ----

void CExtendFee::RemoveAll() {
    successFees.DeleteAll();
    costItems.DeleteAll();
}

void CExtendFee::CopyFrom(const CExtendFee& o) {
    if (&o == this) return;
    version = o.version;
    reductionFeeRate = o.reductionFeeRate;
    recoveryFeeRate = o.recoveryFeeRate;
    RemoveAll();
    successFees.CopyFrom(o.successFees);
    costItems.CopyFrom(o.costItems);
}

void CExtendFee::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << reductionFeeRate << recoveryFeeRate;
    } else {
        ar >> version >> reductionFeeRate >> recoveryFeeRate;
        RemoveAll();
    }
    // Smallest records: a success fee of version 1 (27 bytes), a billing item of version 1 (7 bytes).
    successFees.SerializeList(ar, 0x7FFFFFFF, 27);
    costItems.SerializeList(ar, 0x7FFFFFFF, 7);
}
