#include "workflows/rehabilitation/RealEstate.h"

namespace {

const char* const kEstateTypeNames[kEstateTypes] = {"土地", "一戸建て", "マンション"};

// Control ids of the property pages.
enum {
    kBuildingPlace = 1002, kHouseNumber = 1003, kHouseKind = 1004, kSitePlace = 1032, kSiteNumber = 1213,
    kSiteCategory = 1674, kSiteArea = 1673, kSiteOwner = 1676, kHouseOwner = 1677, kStructure = 1678,
    kFloorArea = 1679, kBuildingName = 1680, kUnitName = 1681, kSiteSign = 1682, kSiteRate = 1683,
    kSiteRight = 1684,
};

}  // namespace

int EstateTypeOfName(const CString& name) {
    for (int t = 0; t < kEstateTypes; ++t)
        if (name == kEstateTypeNames[t]) return t;
    return kEstateLand;
}

const char* EstateTypeName(int type) { return type >= 0 && type < kEstateTypes ? kEstateTypeNames[type] : ""; }

const std::vector<CEstateField>& EstateFields(int type) {
    using S = CSeisanItem;
    static const std::vector<CEstateField> land = {
        {kSitePlace, &S::LandPlace}, {kSiteNumber, &S::Tiban}, {kSiteCategory, &S::Timoku},
        {kSiteArea, &S::Tiseki},     {kSiteOwner, &S::LandOwner},
    };
    static const std::vector<CEstateField> house = {
        {kBuildingPlace, &S::detail1}, {kHouseNumber, &S::detail2}, {kHouseKind, &S::detail3},
        {kStructure, &S::Kouzo},       {kFloorArea, &S::Yukamenseki}, {kHouseOwner, &S::HouseOwner},
        {kSitePlace, &S::LandPlace},   {kSiteNumber, &S::Tiban},      {kSiteCategory, &S::Timoku},
        {kSiteArea, &S::Tiseki},       {kSiteOwner, &S::LandOwner},
    };
    static const std::vector<CEstateField> mansion = {
        {kBuildingPlace, &S::detail1}, {kBuildingName, &S::MansionName}, {kHouseNumber, &S::detail2},
        {kHouseKind, &S::detail3},     {kUnitName, &S::PartName},        {kStructure, &S::Kouzo},
        {kFloorArea, &S::Yukamenseki}, {kHouseOwner, &S::HouseOwner},    {kSiteSign, &S::LandMark},
        {kSitePlace, &S::LandPlace},   {kSiteCategory, &S::Timoku},      {kSiteArea, &S::Tiseki},
        {kSiteRight, &S::LandRight},   {kSiteRate, &S::LandRate},        {kSiteOwner, &S::LandOwner},
    };
    static const std::vector<CEstateField> none;
    switch (type) {
        case kEstateLand: return land;
        case kEstateHouse: return house;
        case kEstateMansion: return mansion;
        default: return none;
    }
}

CString MortgageDescription(const CMortgage& m) {
    return CString::Printf("%s金銭消費貸借契約により同日設定した抵当権", (const char*)m.Keiyakubi);
}

std::vector<CString> EstateOwnerChoices(const CString& debtorName) {
    return {CString::Printf("%s【再生債務者】", (const char*)debtorName), CString("乙【物上保証人】")};
}
