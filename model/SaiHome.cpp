#include "model/SaiHome.h"

#include <type_traits>

IMPLEMENT_SERIAL(CSaiHome, CObject, 1)

namespace {

template <class T>
void IoOne(CArchive& ar, T& v) {
    if constexpr (std::is_base_of_v<CObject, T>) {
        v.Serialize(ar);
    } else if (ar.IsStoring()) {
        ar << v;
    } else {
        ar >> v;
    }
}

template <class... T>
void Io(CArchive& ar, T&... v) {
    (IoOne(ar, v), ...);
}

}  // namespace

void CSaiHome::CopyFrom(const CSaiHome& s) {
    if (&s == this) return;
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
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        CopyFrom(CSaiHome());
        ar >> ver;
    }
    Io(ar, claimId, BukkenNumber, TeitouNumber, Zandaka, Rate, SongaiRate, HensaiInSaisei, SongaiInSaisei, Times,
       BonusWariai, RepayOnMonthBefore, RepayOnBonusBefore, AddToMonthInSaisei, AddToBonusInSaisei,
       NewMonthInSaisei, NewBonusInSaisei, RepayOnMonthAfter, RepayOnBonusAfter, PayDay, MonthOfSummerBonus,
       MonthOfWinterBonus, ZandakaAtEntaiStart, EntaiDate, SaiseiKettei, remarks, Method, spareShort,
       ExtendedMonth, Gengaku);
    if (ver >= 2) {
        Io(ar, formerCreditor, spareText1, spareText2, spareText3, remainingMonthlyPayments, remainingBonusPayments,
           spareInt);
    }
    version = kVersion;
}
