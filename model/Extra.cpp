/*
 * Carries the court, trustee and debt item data of a case between records and the archive, and
 * searches its debt items. CopyFrom and MoveFrom share one field list, AssignExtra, while
 * Serialize writes a single layout and reads older ones by testing the version byte. A new field
 * therefore needs a place in AssignExtra and in both halves of Serialize. Records older than
 * version 5 carry no step flags; UpgradeStepFlags derives them after the read, relying on the
 * version that Serialize left in the record.
 */
#include "model/Extra.h"

IMPLEMENT_SERIAL(CExtra, CObject, 1)

namespace {

// Copied from a record kept, or moved from one about to go (its lists change hands).
template <class Source>
void AssignExtra(CExtra& to, Source& o) {
    // Source is const CExtra for a copy and plain CExtra for a move, which is how one list serves
    // both. A field missing here would keep its old value in the target without any error.
    AssignField(to.version, o.version);
    AssignField(to.miscText1, o.miscText1);
    AssignField(to.miscText2, o.miscText2);
    AssignField(to.miscText3, o.miscText3);
    AssignField(to.miscText4, o.miscText4);
    AssignField(to.miscText5, o.miscText5);
    AssignField(to.miscText6, o.miscText6);
    AssignField(to.miscText7, o.miscText7);
    AssignField(to.courtId, o.courtId);
    AssignField(to.caseNumber, o.caseNumber);
    AssignField(to.dischargeCaseNumber, o.dischargeCaseNumber);
    AssignField(to.trusteeName, o.trusteeName);
    AssignField(to.petitionDate, o.petitionDate);
    AssignField(to.commencementDate, o.commencementDate);
    AssignField(to.hearingDate, o.hearingDate);
    AssignField(to.abolitionDate, o.abolitionDate);
    AssignField(to.dischargeHearingDate, o.dischargeHearingDate);
    AssignField(to.dischargeDate, o.dischargeDate);
    AssignField(to.debtItems, o.debtItems);
    AssignField(to.simpleAssets, o.simpleAssets);
    AssignField(to.miscText8, o.miscText8);
    AssignField(to.courtSection, o.courtSection);
    AssignField(to.stepFlags, o.stepFlags);
    AssignField(to.trusteePostCode, o.trusteePostCode);
    AssignField(to.trusteeAddress1, o.trusteeAddress1);
    AssignField(to.trusteeOfficeName, o.trusteeOfficeName);
    AssignField(to.trusteePhone, o.trusteePhone);
    AssignField(to.trusteeFax, o.trusteeFax);
    AssignField(to.trusteeMobile, o.trusteeMobile);
    AssignField(to.trusteeMail, o.trusteeMail);
    AssignField(to.trusteeRemarks, o.trusteeRemarks);
    AssignField(to.trusteeAddress2, o.trusteeAddress2);
    AssignField(to.dischargeOpinionPeriod, o.dischargeOpinionPeriod);
    AssignField(to.dischargeFinalDate, o.dischargeFinalDate);
    AssignField(to.miscText9, o.miscText9);
    AssignField(to.miscText10, o.miscText10);
    AssignField(to.miscInt1, o.miscInt1);
    AssignField(to.miscInt2, o.miscInt2);
    AssignField(to.miscInt3, o.miscInt3);
    AssignField(to.miscInt4, o.miscInt4);
    AssignField(to.miscInt5, o.miscInt5);
}

}  // namespace

void CExtra::CopyFrom(const CExtra& o) {
    if (&o != this) AssignExtra(*this, o);
}

// The parameter is not const, and that alone selects the moving form of AssignExtra. As in
// CopyFrom, a call on the record itself does nothing, so no list is moved into itself.
void CExtra::MoveFrom(CExtra& o) {
    if (&o != this) AssignExtra(*this, o);
}

void CExtra::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Storing changes the record too: from here on UpgradeStepFlags returns at once, so for an
        // old record it has to run before the first save, or the flags are never derived.
        version = 6;
        ar << version << miscText1 << miscText2 << miscText3 << miscText4 << miscText5 << miscText6 << miscText7
           << courtId << caseNumber << dischargeCaseNumber << trusteeName << petitionDate << commencementDate
           << hearingDate << abolitionDate << dischargeHearingDate << dischargeDate;
        // The two lists sit between the dates and miscText8 in the file; the reading half must
        // take them at the same place.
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
    // Versions 1 to 3 end their dates at commencementDate. The other four are set to zero, which
    // UpgradeStepFlags takes as no hearing date.
    if (version >= 4) {
        ar >> hearingDate >> abolitionDate >> dischargeHearingDate >> dischargeDate;
    } else {
        hearingDate = abolitionDate = dischargeHearingDate = dischargeDate = CTime(0);
    }
    debtItems.SerializeList(ar, 0x7FFFFFFF, CItem::kMinDiskSize);
    // Done before the version test, so a version 1 record, which has no such list, ends with an
    // empty one and not with items held before.
    simpleAssets.DeleteAll();
    if (version >= 2) {
        // A count above the limit (or negative) means the rest of the case cannot line up: damaged file.
        simpleAssets.SerializeList(ar, kMaxSimpleAssets, CStockItem::kMinDiskSize);
    }
    // Each version only adds fields at the end, so the tests build on each other: a version 4
    // record takes miscText8 and stops there. Fields it lacks keep what the object held, which in
    // a new one are the defaults of the class.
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
    // From version 5 the flags come from the file and must not be mixed with those of the case's
    // flag word. The version set at the end also makes a second call harmless.
    if (version >= 5) return;
    // stepCommencement has no bit in the case's flag word and is missing here; it comes from the
    // hearing date below. A flag word of 0x22000 holds 0x2000 and 0x20000 and gives stepPetition
    // and stepCaseNumber, together 0x3; with a hearing date the result is 0xB.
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
    // Among the old records only version 4 can pass this, as Serialize zeroes the date for the
    // earlier ones.
    if (hearingDate.GetTime() != 0) stepFlags |= stepCommencement;
    version = 5;
}

int CExtra::CountActiveItems() const {
    int n = 0;
    for (INT_PTR i = 0; i < debtItems.GetSize(); ++i) {
        // A slot can be null, here as in the searches below, and is not counted.
        if (debtItems.GetAt(i) && debtItems.GetAt(i)->excluded == 0) ++n;
    }
    return n;
}

// Gives the first match in list order, whatever its excluded mark, or null. The item still belongs
// to debtItems.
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
        // Only an item whose cause is exactly this text is a public charge here.
        if (!item || item->cause != "公租公課") continue;
        bool named = false;
        for (const char* tax : kNamedTaxes) named = named || item->kindText == tax;
        // The kind must equal a listed name in full, so a longer text that merely contains one, or
        // an empty kind, counts as other.
        if (!named) return item;
    }
    return nullptr;
}
