// One housing loan kept under the housing-loan special clause of a rehabilitation plan.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Date.h"

// Versions 1 and 2 read, 2 written.
class CSaiHome : public CObject {
    DECLARE_SERIAL(CSaiHome)
public:
    CSaiHome() = default;
    ~CSaiHome() override = default;
    void CopyFrom(const CSaiHome& src);
    void Serialize(CArchive& ar) override;

    static constexpr BYTE kVersion = 2;
    static constexpr int kMinDiskSize = 114;  // version 1, empty remarks

    BYTE version = kVersion;
    int claimId = 0;
    short BukkenNumber = 0;
    short TeitouNumber = 0;
    int Zandaka = 0;
    double Rate = 4.0;
    double SongaiRate = 14.0;
    int HensaiInSaisei = 0;
    int SongaiInSaisei = 0;
    short Times = 0;  // months of the rehabilitation period
    double BonusWariai = 0.0;
    int RepayOnMonthBefore = 0;
    int RepayOnBonusBefore = 0;
    int AddToMonthInSaisei = 0;
    int AddToBonusInSaisei = 0;
    int NewMonthInSaisei = 0;
    int NewBonusInSaisei = 0;
    int RepayOnMonthAfter = 0;
    int RepayOnBonusAfter = 0;
    short PayDay = 25;
    short MonthOfSummerBonus = 7;
    short MonthOfWinterBonus = 1;
    int ZandakaAtEntaiStart = 0;
    CDate EntaiDate;
    CDate SaiseiKettei;  // its month starts the period in the payment summary
    CString remarks;
    short Method = 0;  // 0 ordinary, 1 extended, 2 reduced during the payment period
    short spareShort = 0;
    short ExtendedMonth = 60;
    int Gengaku = 0;
    // version 2
    CString formerCreditor;
    CString spareText1;
    CString spareText2;
    CString spareText3;
    int remainingMonthlyPayments = 0;
    int remainingBonusPayments = 0;
    int spareInt = 0;
};
