// Bankruptcy data of a case: court, case numbers, procedure dates and steps, the trustee, the debt
// items of the petition and the old simple asset items.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Item.h"
#include "model/RecordList.h"
#include "model/StockItem.h"

class CExtra : public CObject {
    DECLARE_SERIAL(CExtra)
public:
    CExtra() = default;
    void CopyFrom(const CExtra& o);
    // As CopyFrom, taking o's lists instead of copying them; o is left to be thrown away.
    void MoveFrom(CExtra& o);
    // Always writes version 6.
    void Serialize(CArchive& ar) override;

    // Debt items whose excluded mark is 0 (top level only).
    int CountActiveItems() const;
    CItem* FindItemById(int claimId) const;
    // The first top-level public-charge item whose kind is none of the named taxes.
    CItem* FindOtherTaxItem() const;
    // For a record read as version 1 to 4: derives the step flags from the case's flag word and the
    // hearing date and marks the record version 5. The case's load calls it right after reading.
    void UpgradeStepFlags(DWORD caseFlags);

    // At most this many simple asset items; a larger count marks the file as damaged.
    static constexpr int kMaxSimpleAssets = 1000;

    enum StepFlag {
        stepPetition = 0x1,
        stepCaseNumber = 0x2,
        stepHearingAcceptance = 0x4,
        stepCommencement = 0x8,
        stepUpgraded = 0x10,
        stepDischargeNotice = 0x20,
        stepDischargeHearingAcceptance = 0x40,
        stepAbolitionNotice = 0x80,
    };

    BYTE version = 6;
    CString miscText1;
    CString miscText2;
    CString miscText3;
    CString miscText4;
    CString miscText5;
    CString miscText6;
    CString miscText7;
    int courtId = 0;
    CString caseNumber = "令和　年（フ）第　　　　　号";
    CString dischargeCaseNumber = "令和　年（モ）第　　　　　号";
    CString trusteeName;
    CTime petitionDate;
    CTime commencementDate;
    CTime hearingDate;  // version 4 dates from here
    CTime abolitionDate;
    CTime dischargeHearingDate;
    CTime dischargeDate;
    CRecList<CItem> debtItems;
    CRecList<CStockItem> simpleAssets;  // version 2
    CString miscText8;                  // version 3
    CString courtSection = "民事部破産係";  // version 5
    int stepFlags = 0;
    CString trusteePostCode;  // version 6 from here
    CString trusteeAddress1;
    CString trusteeOfficeName;
    CString trusteePhone;
    CString trusteeFax;
    CString trusteeMobile;
    CString trusteeMail;
    CString trusteeRemarks;
    CString trusteeAddress2;
    CString dischargeOpinionPeriod;
    CString dischargeFinalDate;
    CString miscText9;
    CString miscText10;
    int miscInt1 = 0;
    int miscInt2 = 0;
    int miscInt3 = 0;
    int miscInt4 = 0;
    int miscInt5 = 0;
};
