// The addressee list of each mode and the labels its entries resolve to.
#include <gtest/gtest.h>

#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Person.h"
#include "printing/Addressees.h"
#include "testing/TempFolder.h"

namespace {

class Addressees : public ::testing::Test {
protected:
    void SetUp() override {
        folders.otherFolder = dir.Path();
        folders.dataFolder = dir.Path();
        AddCourt(7, "東京地方裁判所", "100-8920");
        AddCourt(8, "横浜地方裁判所", "231-8502");
        Masters().courts.SaveCourts();
    }
    void TearDown() override { Masters().courts.Courts().DeleteAll(); }
    static void AddCourt(int id, const char* name, const char* post) {
        auto* c = new CCourt;
        c->id = id, c->name = name, c->postalCode = post, c->address = "東京都千代田区";
        Masters().courts.Courts().Add(c);
    }
    static CSaikens* AddClaim(CCust& cust, int id, const char* name, int kind = 0, int court = 0) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.code = id;
        s->credit.shortName = name;
        s->credit.officialName = CString(name) + "株式会社";
        s->credit.branchName = "本店";
        s->credit.headOfficeId = 65535;
        s->credit.postalCode.Format("100-%04d", id);
        s->contactPerson.Format("担当%d", id);
        s->flags = (DWORD)kind << 28;
        s->courtId = court;
        s->courtSection = "民事第1部";
        cust.CreditList.Add(s);
        return s;
    }
    static CItem* AddItem(CCust& cust, int claimId, bool excluded, const char* guarantor = "") {
        auto* i = new CItem;
        i->claimId = claimId;
        i->excluded = excluded;
        i->guarantorName = guarantor;
        i->guarantorPostCode = "300-0001";
        cust.Bankruptcy.debtItems.Add(i);
        return i;
    }
    static std::vector<CString> Texts(const CAddresseeList& list) {
        std::vector<CString> out;
        for (const auto& e : list.Entries()) out.push_back(e.text);
        return out;
    }

    TempFolder dir;
    CAppFolders folders;
    CServiceOverride<CAppFolders> useFolders{folders};
};

}  // namespace

TEST_F(Addressees, CommonModeAndSearchResult) {
    CCust cust;
    cust.Name = "甲野太郎";
    CAddresseeList list;
    list.Build(cust, kModeCommon, true, false);
    EXPECT_EQ(Texts(list), std::vector<CString>({"債務者"}));

    AddClaim(cust, 1, "アコム");
    AddClaim(cust, 2, "プロミス");
    list.Build(cust, kModeCommon, true, true);
    EXPECT_EQ(Texts(list), std::vector<CString>({"アコム 本店", "プロミス 本店", "債務者"}));
    const LabelEntry second = list.Resolve(1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, "プロミス株式会社");  // the formal name, whatever the list shows
    EXPECT_EQ(second[0].branch, "本店");
    EXPECT_EQ(second[0].number, "2");
    EXPECT_EQ(second[0].postcode, "100-0002");
    EXPECT_EQ(second[0].personInCharge, "担当2");
    EXPECT_EQ(list.Resolve(2)[0].name, "甲野太郎");

    list.Build(cust, kModeSearchResult, false, false);
    EXPECT_EQ(Texts(list), std::vector<CString>({"アコム", "プロミス"}));
}

TEST_F(Addressees, DebtorDeliveryAddressIsSplit) {
    CCust cust;
    cust.Name = "甲野太郎";
    cust.Postcode = "150-0001";
    cust.Address1 = "渋谷区";
    LabelFields own = DebtorLabelFields(cust);
    EXPECT_EQ(own.postcode, "150-0001");
    EXPECT_EQ(own.address, "渋谷区");
    cust.sendToPostcode = "160-0002";
    cust.sendToAddress = "新宿区１－２　△△ビル";
    LabelFields sent = DebtorLabelFields(cust);
    EXPECT_EQ(sent.postcode, "160-0002");
    EXPECT_EQ(sent.address, "新宿区1-2");
    EXPECT_EQ(sent.building, "△△ビル");
}

TEST_F(Addressees, LitigationCourtsSharedByTwoClaims) {
    CCust cust;
    AddClaim(cust, 1, "一社", 2, 7);
    AddClaim(cust, 2, "対象外", 0, 7);
    AddClaim(cust, 3, "三社", 6, 7);
    AddClaim(cust, 4, "四社", 3, 99);  // its court is not in the list
    CAddresseeList list;
    list.Build(cust, kModeLitigation, true, false);
    EXPECT_EQ(Texts(list),
              std::vector<CString>({"一社", "三社", "四社", "東京地方裁判所", "東京地方裁判所", "債務者"}));
    EXPECT_EQ(list.Resolve(1)[0].number, "3");
    EXPECT_EQ(list.Resolve(3)[0].number, "1");
    EXPECT_EQ(list.Resolve(4)[0].number, "3");
    EXPECT_EQ(list.Resolve(4)[0].name, "東京地方裁判所");
    EXPECT_EQ(list.Resolve(4)[0].personInCharge, "民事第1部");
}

TEST_F(Addressees, BankruptcyItemsGuarantorsAndTrustee) {
    CCust cust;
    AddClaim(cust, 1, "一社");
    AddClaim(cust, 2, "二社");
    AddItem(cust, 1, false, "山田花子");
    AddItem(cust, 2, true, "除外保証人");  // excluded: neither listed nor counted
    AddItem(cust, 2, false);
    AddItem(cust, 55, false);  // its claim is gone: not listed, but counted
    cust.Bankruptcy.courtId = 8;
    cust.Bankruptcy.trusteeName = "山田花子";  // named like the guarantor
    cust.Bankruptcy.trusteePostCode = "220-0001";
    CAddresseeList list;
    list.Build(cust, kModeBankruptcy, true, false);
    EXPECT_EQ(Texts(list),
              std::vector<CString>({"一社", "二社", "横浜地方裁判所", "山田花子", "山田花子", "債務者"}));
    EXPECT_EQ(list.Resolve(1)[0].number, "2");
    EXPECT_EQ(list.Resolve(1)[0].personInCharge, "担当2");
    EXPECT_EQ(list.Resolve(2)[0].personInCharge, "民事部破産係");
    // Each entry prints its own addressee only.
    ASSERT_EQ(list.Resolve(3).size(), 1u);
    EXPECT_EQ(list.Resolve(3)[0].postcode, "300-0001");
    ASSERT_EQ(list.Resolve(4).size(), 1u);
    EXPECT_EQ(list.Resolve(4)[0].postcode, "220-0001");
}

TEST_F(Addressees, RehabilitationClaimsAndCommissioner) {
    CCust cust;
    AddClaim(cust, 1, "一社");
    AddClaim(cust, 2, "二社");
    for (int id : {1, 2}) {
        auto* s = new CSaiItem;
        s->claimId = id;
        s->CreditNumber.Format("A-%d", id);
        s->deleted = id == 1;
        cust.Reschedule.claims.Add(s);
    }
    cust.Reschedule.commissionerName = "再生委員";
    CAddresseeList list;
    list.Build(cust, kModeRehabilitation, true, false);
    EXPECT_EQ(Texts(list), std::vector<CString>({"二社", "再生委員", "債務者"}));
    EXPECT_EQ(list.Resolve(0)[0].number, "A-2");
}

// A claim filed twice is one creditor: one label, at the place of its first filing, with the
// number of the filing the plan counts.
TEST_F(Addressees, ARehabilitationClaimFiledTwiceIsAddressedOnce) {
    CCust cust;
    AddClaim(cust, 1, "一社");
    AddClaim(cust, 2, "二社");
    for (const char* number : {"B-1", "A-2", "B-2"}) {
        auto* s = new CSaiItem;
        s->claimId = number[2] - '0';
        s->CreditNumber = number;
        cust.Reschedule.claims.Add(s);
    }
    CAddresseeList list;
    list.Build(cust, kModeRehabilitation, false, false);
    EXPECT_EQ(Texts(list), std::vector<CString>({"一社", "二社"}));
    EXPECT_EQ(list.Resolve(1)[0].number, "B-2");
}

TEST_F(Addressees, SelectionStopsAtOneThousand) {
    CCust cust;
    AddClaim(cust, 1, "一社");
    CAddresseeList list;
    list.Build(cust, kModeCommon, true, false);
    std::vector<int> many(1500, 0);
    EXPECT_EQ(list.ResolveSelection(many).size(), 1000u);
}
