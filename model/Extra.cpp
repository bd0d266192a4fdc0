#include "model/Extra.h"

IMPLEMENT_SERIAL(CExtra, CObject, 1)

void CExtra::CopyFrom(const CExtra& o) {
    if (&o == this) return;
    version = o.version;
    miscText1 = o.miscText1;
    miscText2 = o.miscText2;
    miscText3 = o.miscText3;
    miscText4 = o.miscText4;
    miscText5 = o.miscText5;
    miscText6 = o.miscText6;
    miscText7 = o.miscText7;
    courtId = o.courtId;
    caseNumber = o.caseNumber;
    dischargeCaseNumber = o.dischargeCaseNumber;
    trusteeName = o.trusteeName;
    petitionDate = o.petitionDate;
    commencementDate = o.commencementDate;
    hearingDate = o.hearingDate;
    abolitionDate = o.abolitionDate;
    dischargeHearingDate = o.dischargeHearingDate;
    dischargeDate = o.dischargeDate;
    debtItems.CopyFrom(o.debtItems);
    simpleAssets.CopyFrom(o.simpleAssets);
    miscText8 = o.miscText8;
    courtSection = o.courtSection;
    stepFlags = o.stepFlags;
    trusteePostCode = o.trusteePostCode;
    trusteeAddress1 = o.trusteeAddress1;
    trusteeOfficeName = o.trusteeOfficeName;
    trusteePhone = o.trusteePhone;
    trusteeFax = o.trusteeFax;
    trusteeMobile = o.trusteeMobile;
    trusteeMail = o.trusteeMail;
    trusteeRemarks = o.trusteeRemarks;
    trusteeAddress2 = o.trusteeAddress2;
    dischargeOpinionPeriod = o.dischargeOpinionPeriod;
    dischargeFinalDate = o.dischargeFinalDate;
    miscText9 = o.miscText9;
    miscText10 = o.miscText10;
    miscInt1 = o.miscInt1;
    miscInt2 = o.miscInt2;
    miscInt3 = o.miscInt3;
    miscInt4 = o.miscInt4;
    miscInt5 = o.miscInt5;
}

void CExtra::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = 6;
        ar << version << miscText1 << miscText2 << miscText3 << miscText4 << miscText5 << miscText6 << miscText7
           << courtId << caseNumber << dischargeCaseNumber << trusteeName << petitionDate << commencementDate
           << hearingDate << abolitionDate << dischargeHearingDate << dischargeDate;
        debtItems.SerializeList(ar);
        simpleAssets.SerializeList(ar);
        ar << miscText8 << courtSection << stepFlags << trusteePostCode << trusteeAddress1 << trusteeOfficeName
           << trusteePhone << trusteeFax << trusteeMobile << trusteeMail << trusteeRemarks << trusteeAddress2
           << dischargeOpinionPeriod << dischargeFinalDate << miscText9 << miscText10 << miscInt1 << miscInt2
           << miscInt3 << miscInt4 << miscInt5;
        return;
    }

    ar >> version >> miscText1 >> miscText2 >> miscText3 >> miscText4 >> miscText5 >> miscText6 >> miscText7 >>
        courtId >> caseNumber >> dischargeCaseNumber >> trusteeName >> petitionDate >> commencementDate;
    if (version >= 4) {
        ar >> hearingDate >> abolitionDate >> dischargeHearingDate >> dischargeDate;
    } else {
        hearingDate = abolitionDate = dischargeHearingDate = dischargeDate = CTime(0);
    }
    debtItems.SerializeList(ar, 0x7FFFFFFF, CItem::kMinDiskSize);
    simpleAssets.DeleteAll();
    if (version >= 2) {
        // A count above the limit (or negative) means the rest of the case cannot line up: damaged file.
        simpleAssets.SerializeList(ar, kMaxSimpleAssets, CStockItem::kMinDiskSize);
    }
    if (version >= 3) ar >> miscText8;
    if (version >= 5) ar >> courtSection >> stepFlags;
    if (version >= 6) {
        ar >> trusteePostCode >> trusteeAddress1 >> trusteeOfficeName >> trusteePhone >> trusteeFax >>
            trusteeMobile >> trusteeMail >> trusteeRemarks >> trusteeAddress2 >> dischargeOpinionPeriod >>
            dischargeFinalDate >> miscText9 >> miscText10 >> miscInt1 >> miscInt2 >> miscInt3 >> miscInt4 >>
            miscInt5;
    }
}

void CExtra::UpgradeStepFlags(DWORD caseFlags) {
    if (version >= 5) return;
    static const struct {
        DWORD caseFlag;
        int step;
    } kMap[] = {
        {0x2000, stepPetition},          {0x20000, stepCaseNumber},
        {0x40000, stepHearingAcceptance}, {0x80000, stepUpgraded},
        {0x200000, stepDischargeNotice}, {0x400000, stepDischargeHearingAcceptance},
        {0x800000, stepAbolitionNotice},
    };
    for (const auto& m : kMap) {
        if (caseFlags & m.caseFlag) stepFlags |= m.step;
    }
    if (hearingDate.GetTime() != 0) stepFlags |= stepCommencement;
    version = 5;
}

int CExtra::CountActiveItems() const {
    int n = 0;
    for (INT_PTR i = 0; i < debtItems.GetSize(); ++i) {
        if (debtItems.GetAt(i) && debtItems.GetAt(i)->excluded == 0) ++n;
    }
    return n;
}

CItem* CExtra::FindItemById(int claimId) const {
    for (INT_PTR i = 0; i < debtItems.GetSize(); ++i) {
        CItem* item = debtItems.GetAt(i);
        if (item && item->claimId == claimId) return item;
    }
    return nullptr;
}

CItem* CExtra::FindOtherTaxItem() const {
    // Public charges that have entries of their own in the documents.
    static const char* const kNamedTaxes[] = {"所得税", "住民税", "固定資産税", "事業税",
                                              "国民健康保険料", "社会保険料", "自動車税", "相続税"};
    for (INT_PTR i = 0; i < debtItems.GetSize(); ++i) {
        CItem* item = debtItems.GetAt(i);
        if (!item || item->cause != "公租公課") continue;
        bool named = false;
        for (const char* tax : kNamedTaxes) named = named || item->kindText == tax;
        if (!named) return item;
    }
    return nullptr;
}
