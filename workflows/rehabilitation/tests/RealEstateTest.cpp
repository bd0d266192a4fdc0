// Real-estate rows: the type a name stands for, which register entries each type shows, what a type
// change keeps, and the mortgage list's line.
#include <gtest/gtest.h>

#include <set>

#include "workflows/rehabilitation/RealEstate.h"

namespace {

TEST(RealEstate, TheTypeFollowsTheName) {
    const struct {
        const char* name;
        int type;
    } cases[] = {{"土地", kEstateLand}, {"一戸建て", kEstateHouse}, {"マンション", kEstateMansion},
                 {"", kEstateLand},     {"建物", kEstateLand},      {"マンション ", kEstateLand}};
    for (const auto& c : cases) EXPECT_EQ(EstateTypeOfName(c.name), c.type) << c.name;
    for (int t = 0; t < kEstateTypes; ++t) EXPECT_EQ(EstateTypeOfName(EstateTypeName(t)), t);
    EXPECT_STREQ(EstateTypeName(3), "");
}

TEST(RealEstate, EachTypeEditsItsOwnEntriesOnce) {
    const struct {
        int type;
        size_t count;
    } cases[] = {{kEstateLand, 5}, {kEstateHouse, 11}, {kEstateMansion, 15}};
    for (const auto& c : cases) {
        const auto& fields = EstateFields(c.type);
        EXPECT_EQ(fields.size(), c.count);
        std::set<int> ids;
        for (const auto& f : fields) ids.insert(f.controlId);
        EXPECT_EQ(ids.size(), c.count) << "a control twice in type " << c.type;
        for (size_t i = 0; i < fields.size(); ++i)
            for (size_t k = i + 1; k < fields.size(); ++k)
                EXPECT_FALSE(fields[i].member == fields[k].member) << "a string twice in type " << c.type;
    }
    // Land keeps its entries where the house keeps its site: 所在 1032 is further string 3.
    EXPECT_EQ(EstateFields(kEstateLand)[0].controlId, 1032);
    EXPECT_EQ(EstateFields(kEstateLand)[0].member, &CSeisanItem::LandPlace);
    EXPECT_TRUE(EstateFields(3).empty());
}

// A house turned into a condominium unit: the site's 所在 (shown as 所在・地番), 地目, 地積 and owner
// and the building's 所在 and 家屋番号 stay; the house's site 地番 is not shown but still held.
TEST(RealEstate, AHouseBecomingACondominiumKeepsWhatBothShow) {
    CSeisanItem item(kEstateHouse);
    item.detail1 = "東京都新宿区西新宿一丁目";
    item.detail2 = "１２番３";
    item.LandPlace = "東京都新宿区西新宿一丁目";
    item.Tiban = "１２番";
    item.Timoku = "宅　地";
    item.Tiseki = "100.00";
    item.LandOwner = "試験次郎【再生債務者】";
    auto shows = [](int type, CString CSeisanItem::*member) {
        for (const auto& f : EstateFields(type))
            if (f.member == member) return f.controlId;
        return 0;
    };
    for (auto member : {&CSeisanItem::detail1, &CSeisanItem::detail2, &CSeisanItem::LandPlace, &CSeisanItem::Timoku,
                        &CSeisanItem::Tiseki, &CSeisanItem::LandOwner})
        EXPECT_EQ(shows(kEstateHouse, member), shows(kEstateMansion, member));
    EXPECT_EQ(shows(kEstateMansion, &CSeisanItem::Tiban), 0);
    EXPECT_EQ(shows(kEstateMansion, &CSeisanItem::LandPlace), 1032);
}

TEST(RealEstate, MortgageLineAndOwnerChoices) {
    CMortgage m;
    m.Keiyakubi = "平成20年4月1日";
    EXPECT_EQ(MortgageDescription(m), CString("平成20年4月1日金銭消費貸借契約により同日設定した抵当権"));
    m.Keiyakubi.Empty();
    EXPECT_EQ(MortgageDescription(m), CString("金銭消費貸借契約により同日設定した抵当権"));
    EXPECT_EQ(EstateOwnerChoices("試験次郎"),
              (std::vector<CString>{"試験次郎【再生債務者】", "乙【物上保証人】"}));
}

}  // namespace
