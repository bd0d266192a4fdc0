#include <gtest/gtest.h>

#include "masters/CourtDatabase.h"
#include "masters/tests/MastersTestSupport.h"
#include "model/Cust.h"

namespace {

Bytes CourtBytes(int id, const std::string& name) { return Bytes().u8(1).i32(id).text(name).texts(4); }
Bytes SubBytes(int court, const std::string& name, const std::string& fax) {
    return Bytes().u8(1).i32(court).text(name).text("").text(fax);
}
std::vector<uint8_t> List(const std::vector<Bytes>& recs) {
    Bytes b;
    b.i32((int32_t)recs.size());
    for (const Bytes& r : recs) b.raw(r);
    return b.b;
}

class Courts : public MastersTest {
protected:
    CCourtDatabase db;
};

TEST_F(Courts, NamelessCourtIsDroppedAndTheFileRewrittenAtTheNextLookup) {
    WriteBytes(Other("COURT.LST"), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(2, ""), CourtBytes(1, "二番目")})));
    SetFileTime(Other("COURT.LST"), 1700000000);
    EXPECT_EQ(db.FindCourt(1)->name, "東京地方裁判所");  // loads, first of a shared id
    EXPECT_EQ(db.Courts().GetSize(), 2);
    EXPECT_TRUE(AppServices().dirtyMask & CCourtDatabase::kDirtyCourt);
    db.FindCourt(1);
    EXPECT_EQ(ReadBytes(Other("COURT.LST")), AsString(List({CourtBytes(1, "東京地方裁判所"), CourtBytes(1, "二番目")})));
    EXPECT_EQ(db.FindCourtId("東京地方裁判所"), 1);
    EXPECT_EQ(db.FindCourtId("東京地方裁判所 "), 0);
    EXPECT_EQ(db.NewCourtId(), 4096);
}

TEST_F(Courts, DepartmentsRoundTripFieldByField) {
    std::vector<uint8_t> subs = List({SubBytes(1, "民事第1部", "03-1"), SubBytes(4096, "破産係", "")});
    WriteBytes(Other("COURTSUB.LST"), AsString(subs));
    ASSERT_TRUE(db.LoadCourtSubs());
    ASSERT_EQ(db.Subs().GetSize(), 2);
    EXPECT_EQ(db.Subs()[1]->courtId, 4096);
    db.subsPending = 1;
    db.FindCourt(5);  // writes the pending departments first
    EXPECT_EQ(db.subsPending, 0);
    EXPECT_EQ(ReadBytes(Other("COURTSUB.LST")), AsString(subs));
}

TEST_F(Courts, FaxSearchOverTheDebtorsClaims) {
    CCust cust;
    auto claim = [&](int court, const char* dept, const char* fax) {
        CSaikens* s = new CSaikens;
        s->courtId = court;
        s->courtSection = dept;
        s->courtClerkFax = fax;
        cust.CreditList.Add(s);
    };
    claim(1, "民事1部", "03-1");
    claim(1, "民事1部", "03-1");
    claim(1, "民事2部", "03-2");
    claim(1, "民事3部", "03-2");
    claim(2, "民事1部", "06-1");
    AppServices().custList->Add(&cust);
    std::vector<std::vector<CString>> asked;
    auto pick = [&](const std::vector<CString>& items) {
        asked.push_back(items);
        return (int)items.size() - 1;
    };
    EXPECT_EQ(PickCourtFaxFromOtherCases(1, "民事1部", pick), "03-1");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PickCourtFaxFromOtherCases(1, "執行部", pick), "03-2");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<CString>{"03-1(民事1部)", "03-2(民事2部)"}));
    EXPECT_EQ(PickCourtFaxFromOtherCases(9, "民事1部", pick), "");
    EXPECT_EQ(asked.size(), 1u);
    AppServices().custList->RemoveAll();
}

}  // namespace
