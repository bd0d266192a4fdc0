#include "model/SeisanItem.h"

IMPLEMENT_SERIAL(CMortgage, CObject, 1)
IMPLEMENT_SERIAL(CSeisanItem, CObject, 1)

// ---- CMortgage ----

void CMortgage::CopyFrom(const CMortgage& s) {
    if (&s == this) return;
    version = s.version;
    Daiben = s.Daiben;
    Name = s.Name;
    formerCreditor = s.formerCreditor;
    Keiyakubi = s.Keiyakubi;
    Saikengaku = s.Saikengaku;
    Risoku = s.Risoku;
    RisokuDesc = s.RisokuDesc;
    Songaikin = s.Songaikin;
    SongaiDesc = s.SongaiDesc;
    securedDebtor = s.securedDebtor;
    Touki = s.Touki;
    spareText1 = s.spareText1;
    spareText2 = s.spareText2;
    spareText3 = s.spareText3;
    spareText4 = s.spareText4;
    spareText5 = s.spareText5;
}

void CMortgage::Serialize(CArchive& ar) {
    SerializeFields(ar, version, Daiben, Name, formerCreditor, Keiyakubi, Saikengaku, Risoku, RisokuDesc, Songaikin, SongaiDesc,
       securedDebtor, Touki, spareText1, spareText2, spareText3, spareText4, spareText5);
}

// ---- CSeisanItem ----

void CSeisanItem::CopyFrom(const CSeisanItem& s) {
    if (&s == this) return;
    version = s.version;
    kindCode = s.kindCode;
    Name = s.Name;
    Price = s.Price;
    CleanupPrice = s.CleanupPrice;
    detail1 = s.detail1;
    detail2 = s.detail2;
    detail3 = s.detail3;
    Yukamenseki = s.Yukamenseki;
    Kouzo = s.Kouzo;
    HouseOwner = s.HouseOwner;
    LandPlace = s.LandPlace;
    Tiban = s.Tiban;
    Timoku = s.Timoku;
    Tiseki = s.Tiseki;
    LandOwner = s.LandOwner;
    MansionName = s.MansionName;
    PartName = s.PartName;
    LandMark = s.LandMark;
    LandRight = s.LandRight;
    LandRate = s.LandRate;
    spareText1 = s.spareText1;
    spareText2 = s.spareText2;
    spareText3 = s.spareText3;
    spareText4 = s.spareText4;
    spareText5 = s.spareText5;
    mortgages.CopyFrom(s.mortgages);
}

void CSeisanItem::Serialize(CArchive& ar) {
    BYTE ver = kVersion;
    if (ar.IsStoring()) {
        version = kVersion;
        ar << version;
    } else {
        CopyFrom(CSeisanItem());  // an older item has no later texts and no mortgages
        ar >> ver;
    }
    SerializeFields(ar, kindCode, Name, Price, CleanupPrice);
    if (ver >= 2) SerializeFields(ar, detail1, detail2, detail3, Yukamenseki);
    if (ver >= 3) {
        SerializeFields(ar, Kouzo, HouseOwner, LandPlace, Tiban, Timoku, Tiseki, LandOwner, MansionName, PartName, LandMark,
           LandRight, LandRate, spareText1, spareText2, spareText3, spareText4, spareText5);
        mortgages.SerializeList(ar, 0x7FFFFFFF, CMortgage::kMinDiskSize);
    }
    version = kVersion;
}
