/*
 * Copies one housing-loan record and moves it to and from an archive. Loading first resets the
 * record by copying a default one over it, then reads the fields through the same calls that store
 * them, so both directions share one field order. Whatever version was read, the record in memory
 * ends up marked as the current one.
 */
#include "model/SaiHome.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CSaiHome, CObject, 1)

void CSaiHome::CopyFrom(const CSaiHome& s) {
    if (&s == this) return;
    // A field missing from this list would also escape the reset that loading does through this
    // copy.
    version = s.version;
    claimId = s.claimId;
    BukkenNumber = s.BukkenNumber;
    TeitouNumber = s.TeitouNumber;
    Zandaka = s.Zandaka;
    Rate = s.Rate;
    SongaiRate = s.SongaiRate;
    HensaiInSaisei = s.HensaiInSaisei;
    SongaiInSaisei = s.SongaiInSaisei;
    Times = s.Times;
    BonusWariai = s.BonusWariai;
    RepayOnMonthBefore = s.RepayOnMonthBefore;
    RepayOnBonusBefore = s.RepayOnBonusBefore;
    AddToMonthInSaisei = s.AddToMonthInSaisei;
    AddToBonusInSaisei = s.AddToBonusInSaisei;
    NewMonthInSaisei = s.NewMonthInSaisei;
    NewBonusInSaisei = s.NewBonusInSaisei;
    RepayOnMonthAfter = s.RepayOnMonthAfter;
    RepayOnBonusAfter = s.RepayOnBonusAfter;
    PayDay = s.PayDay;
    MonthOfSummerBonus = s.MonthOfSummerBonus;
    MonthOfWinterBonus = s.MonthOfWinterBonus;
    ZandakaAtEntaiStart = s.ZandakaAtEntaiStart;
    EntaiDate = s.EntaiDate;
    SaiseiKettei = s.SaiseiKettei;
    remarks = s.remarks;
    Method = s.Method;
    spareShort = s.spareShort;
    ExtendedMonth = s.ExtendedMonth;
    Gengaku = s.Gengaku;
    formerCreditor = s.formerCreditor;
    spareText1 = s.spareText1;
    spareText2 = s.spareText2;
    spareText3 = s.spareText3;
    remainingMonthlyPayments = s.remainingMonthlyPayments;
    remainingBonusPayments = s.remainingBonusPayments;
    spareInt = s.spareInt;
}

void CSaiHome::Serialize(CArchive& ar) {
    // Stays at 2 when storing, so the version 2 block is written every time; when loading it takes
    // the file's version.
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        // A version 1 record ends before formerCreditor, so the fields from there on keep the
        // defaults set here.
        CopyFrom(CSaiHome());
        ar >> ver;
    }
    SerializeFields(ar, claimId, BukkenNumber, TeitouNumber, Zandaka, Rate, SongaiRate, HensaiInSaisei, SongaiInSaisei, Times,
       BonusWariai, RepayOnMonthBefore, RepayOnBonusBefore, AddToMonthInSaisei, AddToBonusInSaisei,
       NewMonthInSaisei, NewBonusInSaisei, RepayOnMonthAfter, RepayOnBonusAfter, PayDay, MonthOfSummerBonus,
       MonthOfWinterBonus, ZandakaAtEntaiStart, EntaiDate, SaiseiKettei, remarks, Method, spareShort,
       ExtendedMonth, Gengaku);
    if (ver >= 2) {
        SerializeFields(ar, formerCreditor, spareText1, spareText2, spareText3, remainingMonthlyPayments, remainingBonusPayments,
           spareInt);
    }
    version = kVersion;
}
