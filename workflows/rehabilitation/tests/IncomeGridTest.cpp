// The disposable-income grid without Qt: ages on 1 April, four person columns at least, the rows each
// person fills, the housing cost after the answers and the minimum under the last person.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "model/Cust.h"
#include "workflows/rehabilitation/IncomeGrid.h"

namespace {

CPerson& AddPerson(CCust& cust, const char* name, CDate birth, int apart = 0) {
    auto* p = new CPerson;
    p->Name = name;
    p->Birthday = birth;
    p->Bekkyo = apart;
    cust.Reschedule.persons.Add(p);
    return *p;
}

TEST(IncomeGrid, AgesOnTheFirstOfApril) {
    struct Case {
        CDate birth;
        int year, age;
    } cases[] = {{CDate(1980, 4, 1), 2021, 41}, {CDate(1980, 4, 2), 2021, 40}, {CDate(1980, 3, 31), 2021, 41},
                 {CDate(1980, 12, 1), 2021, 40}, {CDate(2021, 1, 5), 2021, 0}};
    for (const Case& c : cases) EXPECT_EQ(AgeOnReferenceDate(c.birth, c.year), c.age) << c.birth.GetMonth();
}

TEST(IncomeGrid, HousingCostFollowsTheAnswers) {
    EXPECT_EQ(HousingCostAfterAnswers(500000, 0, 0, 0, 300000), 300000);  // rented: the rent when smaller
    EXPECT_EQ(HousingCostAfterAnswers(500000, 0, 0, 0, 900000), 500000);
    EXPECT_EQ(HousingCostAfterAnswers(500000, 1, 0, 200000, 0), 200000);  // owned and kept: the loan
    EXPECT_EQ(HousingCostAfterAnswers(500000, 1, 1, 200000, 0), 500000);  // may be lost: the standard
}

// The debtor's first entry owns the home only with a filed housing loan that is not marked deleted.
TEST(IncomeGrid, TheDebtorOwnsTheHomeOnlyWithAFiledHousingLoan) {
    const struct {
        std::vector<std::pair<int, int>> claims;  // class, deletion mark
        int owns;
    } cases[] = {{{}, 0}, {{{0, 0}, {2, 0}}, 0}, {{{1, 1}}, 0}, {{{0, 0}, {1, 0}}, 1}};
    for (const auto& c : cases) {
        CCust cust;
        for (const auto& [klass, deleted] : c.claims) {
            auto* s = new CSaiItem;
            s->Kubun = (BYTE)klass;
            s->deleted = (BYTE)deleted;
            cust.Reschedule.claims.Add(s);
        }
        EnsureDebtorEntry(cust);
        EXPECT_EQ(cust.Reschedule.persons[0]->HaveHouse, c.owns) << c.claims.size();
    }
}

TEST(IncomeGrid, ANewHouseholdHasTheDebtorAndThreeBlankColumns) {
    CCust cust;
    cust.Name = "試験次郎";
    cust.Birthday = "１９８０/５/６";
    cust.Address1 = "東京都千代田区霞が関１－１";
    EnsureDebtorEntry(cust);
    ASSERT_EQ(cust.Reschedule.persons.GetSize(), 1);
    const CPerson& d = *cust.Reschedule.persons[0];
    EXPECT_EQ(d.Relation, CString("本人"));
    EXPECT_EQ(d.HaveHouse, 0);
    EXPECT_EQ(d.Birthday.GetYear(), 1980);
    EXPECT_EQ(d.Birthday.GetDay(), 6);
    // The case keeps its birthday as it was typed: the entry reads it, it does not rewrite it.
    EXPECT_EQ(cust.Birthday, CString("１９８０/５/６"));
    EnsureDebtorEntry(cust);  // only once
    EXPECT_EQ(cust.Reschedule.persons.GetSize(), 1);
    DeriveHouseholdPlaces(cust.Reschedule);
    EXPECT_EQ(d.Pref, CString("東京都"));
    const CRehabPlanGrid g = BuildDisposableIncomeGrid(cust, 2026);
    EXPECT_EQ(g.rows, 22);
    EXPECT_EQ(g.cols, 5);
    EXPECT_EQ(g.At(0, 1).text, CString("再生債務者"));
    EXPECT_EQ(g.At(0, 4).text, CString("被扶養者"));
    EXPECT_EQ(g.At(2, 1).text, CString("45歳"));
    EXPECT_TRUE(g.At(1, 2).text.IsEmpty());
    EXPECT_EQ(g.At(17, 0).text, CString("住居費"));
    EXPECT_EQ(g.At(17, 0).back, RGB(128, 255, 128));
    EXPECT_EQ(g.At(21, 1).text, CString("0"));  // the last person is the debtor
}

TEST(IncomeGrid, EachPersonFillsItsRows) {
    CCust cust;
    CResche& r = cust.Reschedule;
    r.IncomeTwoYear = 8000001;
    r.IncomeTax = 300000;
    r.CityTax = 400000;
    r.InsureTax = 1300000;
    r.Payable = 1200000;
    r.TotalPay = 2400000;
    CPerson& debtor = AddPerson(cust, "本人", CDate(1980, 5, 6));
    debtor.Address = "東京都千代田区霞が関１－１";
    debtor.Pref = "東京都";
    debtor.City = "千代田区";
    debtor.Kubun = 1;
    debtor.CostPerson = 100;
    debtor.CostFamily = 200;
    debtor.CostHeater = 300;
    debtor.YachinInLaw = 900;
    debtor.HaveHouse = 0;
    debtor.YachinAsRent = 400;
    debtor.CostJob = 500;
    debtor.CostSum = 1500;
    CPerson& spouse = AddPerson(cust, "配偶者", CDate(1982, 1, 1));
    spouse.Pref = "東京都";
    spouse.City = "千代田区";
    spouse.CostFamily = 777;  // a member living together shows no household costs
    spouse.CostPerson = 50;
    spouse.CostSum = 50;
    CPerson& child = AddPerson(cust, "子", CDate(2000, 4, 2), 1);
    child.Pref = "長野県";
    child.City = "長野市";
    child.Address = "長野県長野市大字鶴賀";
    child.Kubun = 0;
    AddPerson(cust, "孫", CDate(1800, 1, 1));  // 130 or older: no age
    AddPerson(cust, "祖母", CDate(1940, 1, 1));
    r.regionKey = "長野県長野市大字鶴賀";
    r.regionFormerName = "豊野町";
    const CRehabPlanGrid g = BuildDisposableIncomeGrid(cust, 2026);
    ASSERT_EQ(g.cols, 6);
    struct Cell {
        int row, col;
        const char* text;
    } cells[] = {
        {2, 1, "45歳"},        {4, 1, ""},          {4, 2, "同居"},       {5, 2, ""},          {6, 2, ""},
        {4, 3, "別居"},        {5, 3, "長野県"},    {6, 3, "長野市(旧豊野町)"}, {7, 3, "区"}, {7, 1, "1区"},
        {2, 3, "25歳"},        {2, 4, ""},          {8, 1, "8,000,001"}, {12, 1, "2,000,000"}, {13, 1, "3,000,000"},
        {8, 2, ""},            {15, 1, "200"},      {15, 2, ""},          {17, 1, "400"},      {18, 1, "500"},
        {18, 3, ""},           {19, 2, "50"},       {20, 1, "1,200,000"}, {21, 1, ""},        {21, 5, "2,400,000"},
    };
    for (const Cell& c : cells) EXPECT_EQ(g.At(c.row, c.col).text, CString(c.text)) << c.row << "," << c.col;
    EXPECT_EQ(g.At(8, 1).align, CRehabGridCell::alignRight);
    EXPECT_EQ(g.At(3, 1).align, CRehabGridCell::alignCentre);
}

}  // namespace
