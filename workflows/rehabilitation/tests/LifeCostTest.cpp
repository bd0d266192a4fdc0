// Living-cost tables, region lookups with municipal mergers, and the disposable income over small
// synthetic tables. Amounts are made so that each tells where it came from: PersonCost row r (from
// 1) pays 10,000 r + 100 C, FamilyCost row r 50,000 r + C, JobCost row r 7,000 r + C, for class C.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/MessageBox.h"
#include "framework/testing/TempFolder.h"
#include "masters/SmallLists.h"
#include "model/AppServices.h"
#include "common/Prefecture.h"
#include "workflows/rehabilitation/LifeCost.h"

namespace {

// Checks the living-cost lookups and the disposable income against small CSV tables written to a
// temporary folder, and finally the layout of the tables in the source tree. The fixture points
// the application's OTHER folder at the temporary one, so a lookup on an empty cost object loads
// from there. Writing tables also clears that object, since loaded rows would otherwise hide the
// new files. Lookups go from address to region class to amount, with a municipal merger asking
// which former town is meant; callbacks record the messages and questions and give a preset
// answer. The income tests build a household on top of this and compare each person's costs and
// the totals.
std::string CostRows(const std::vector<int>& keys, int perRow, int perClass) {
    std::string s;
    for (size_t r = 0; r < keys.size(); ++r) {
        s += std::to_string(keys[r]);
        // Six amounts follow the key, one for each region class. With 10,000 and 100 the fifth row
        // holds 50,100 to 50,600, so 50,300 can only be that row for class 3.
        for (int c = 1; c <= 6; ++c) s += "," + std::to_string(perRow * (int)(r + 1) + perClass * c);
        s += "\r\n";
    }
    return s;
}

// A row gives prefecture, municipality and region class, then three housing standards (one person,
// two to six, seven or more) and four winter amounts (one, two, three, four or more). The last
// digit of an amount tells the row. A 該当無し row stands for the rest of its prefecture and has to
// follow the named towns.
const char kKubun[] =
    "東京都,千代田区,1,100,200,300,10,20,30,40\r\n"
    "東京都,該当無し,3,101,201,301,11,21,31,41\r\n"
    "北海道,札幌市,2,102,202,302,12,22,32,42\r\n"
    "北海道,該当無し,4,103,203,303,13,23,33,43\r\n"
    "茨城県,甲町,2,104,204,304,14,24,34,44\r\n"
    "茨城県,乙村,3,105,205,305,15,25,35,45\r\n"
    "茨城県,丙町,2,106,206,306,16,26,36,46\r\n"
    "茨城県,丁町,2,107,207,307,17,27,37,47\r\n"
    "茨城県,該当無し,5,108,208,308,18,28,38,48\r\n"
    "長野県,木曽郡山口村,4,109,209,309,19,29,39,49\r\n"
    "長野県,該当無し,6,110,210,310,20,30,40,50\r\n"
    "岐阜県,該当無し,1,111,211,311,21,31,41,51\r\n";

class LifeCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services object is a member of the fixture, so the global pointer set here has to be
        // taken back in TearDown before the fixture is destroyed.
        services.otherFolder = dir.Path();
        SetAppServices(&services);
        env.ask = [this](const CString& text, UINT) {
            messages.push_back(text);
            return IDOK;
        };
        // Answers with the position of the chosen former name, or -1 for cancel, and keeps the
        // names offered and the rest of the address for the checks.
        env.chooseCity = [this](const CStringArray& names, const CString& rest) {
            std::vector<CString> v(names.begin(), names.end());
            questions.push_back(v);
            rests.push_back(rest);
            return choice;
        };
        env.mergers = &mergers;
        // The three mergers cover different paths: former towns of classes 2 and 3, which need a
        // question; two towns both of class 2, which need none; and a town that came from another
        // prefecture.
        AddMerger("茨城県", "合併市", {"甲町", "乙村"});
        AddMerger("茨城県", "同じ市", {"丙町", "丁町"});
        AddMerger("岐阜県", "中津川市", {"長野県木曽郡山口村", "坂下町"});
        WriteTables(CostRows({0, 6, 12, 20, 41, 60, 70}, 10000, 100), CostRows({1, 2, 3, 4}, 50000, 1),
                    CostRows({1, 2, 3}, 7000, 1));
    }
    void TearDown() override { SetAppServices(nullptr); }
    void WriteTables(const std::string& person, const std::string& family, const std::string& job) {
        WriteBytes(dir / "KubunCost.csv", kKubun);
        WriteBytes(dir / "PersonCost.csv", person);
        WriteBytes(dir / "FamilyCost.csv", family);
        WriteBytes(dir / "JobCost.csv", job);
        // Drops rows already loaded, so that the next lookup reads the files just written.
        costs.Clear();
    }
    // Puts the merger straight into the list, so these tests need no merger file in the folder.
    void AddMerger(const char* prefecture, const char* municipality, std::vector<const char*> names) {
        auto* g = new CGappei;
        g->prefecture = prefecture;
        g->municipality = municipality;
        for (const char* n : names) g->merged.Add(n);
        mergers.List().Add(g);
    }
    // Household membership follows the order of the entries: someone living apart opens a
    // household, and those added after with apart 0 belong to it.
    CPerson& AddPerson(const char* relation, CDate birth, int apart = 0, const char* address = "") {
        auto* p = new CPerson;
        p->Relation = relation;
        p->Birthday = birth;
        p->Bekkyo = apart;
        p->Address = address;
        cust.Reschedule.persons.Add(p);
        return *p;
    }
    std::vector<CString> Messages() {
        auto m = messages;
        messages.clear();
        return m;
    }

    TempFolder dir;
    CAppServices services;
    CLifeCost costs;
    CGappeiList mergers;
    CRehabEnv env;
    CCust cust;
    std::vector<CString> messages;
    std::vector<std::vector<CString>> questions;
    std::vector<CString> rests;
    // The second name offered is the default answer, so a lookup that simply took the first would
    // be noticed.
    int choice = 1;
};

// ---- tables and simple lookups ----

TEST_F(LifeCostTest, LoadingReadsFourTablesInFileOrder) {
    ASSERT_TRUE(costs.Load(dir.Path(), env.ask));
    ASSERT_EQ(costs.kubun.size(), 12u);
    EXPECT_EQ(costs.kubun[1].municipality, CString("該当無し"));
    EXPECT_EQ(costs.kubun[2].housing[2], 302);
    EXPECT_EQ(costs.kubun[2].winter[3], 42);
    ASSERT_EQ(costs.person.size(), 7u);
    EXPECT_EQ(costs.person[4].key, 41);
    EXPECT_EQ(costs.person[4].ForClass(3), 50300);
    EXPECT_EQ(costs.family.size(), 4u);
    EXPECT_EQ(costs.job.size(), 3u);
    EXPECT_TRUE(Messages().empty());

    // Numbers from the leading digits after a sign; a field without digits is 0; the last field
    // may end at a carriage return without a line feed.
    WriteBytes(dir / "JobCost.csv", "-12abc,,x7,+5,1 2,3\r");
    // Loading again replaces the rows: one remains of three. The fields read as key -12, then 0
    // for the empty one, 0 for x7, 5 for +5, 1 for "1 2", where reading stops at the blank, and 3.
    ASSERT_TRUE(costs.Load(dir.Path(), env.ask));
    ASSERT_EQ(costs.job.size(), 1u);
    EXPECT_EQ(costs.job[0].key, -12);
    EXPECT_EQ(costs.job[0].amounts[0], 0);
    EXPECT_EQ(costs.job[0].amounts[1], 0);
    EXPECT_EQ(costs.job[0].amounts[2], 5);
    EXPECT_EQ(costs.job[0].amounts[3], 1);
    EXPECT_EQ(costs.job[0].amounts[4], 3);
}

TEST_F(LifeCostTest, LoadingStopsAtAMissingFileAndRefusesLongLines) {
    // The files are read in the order KubunCost, PersonCost, FamilyCost, JobCost. The first two
    // therefore stay loaded when the third is missing, and the fourth is not reached.
    std::remove((dir / "FamilyCost.csv").c_str());
    EXPECT_FALSE(costs.Load(dir.Path(), env.ask));
    EXPECT_EQ(Messages(), std::vector<CString>{
                              "FamilyCost.csvが読めませんでした。\n補助メニューのオプション・全般・フォルダを確認ください。"});
    EXPECT_EQ(costs.kubun.size(), 12u);
    EXPECT_EQ(costs.person.size(), 7u);
    EXPECT_TRUE(costs.job.empty());

    // The message for this file names a longer menu path than the others do, so the two texts
    // cannot be merged into one.
    std::remove((dir / "KubunCost.csv").c_str());
    EXPECT_FALSE(costs.Load(dir.Path(), env.ask));
    EXPECT_EQ(Messages(), std::vector<CString>{"KubunCost.csvが読めませんでした。\n補助メニューのオプション・オプション・"
                                               "全般・フォルダを確認ください。"});

    // A line of 1,023 bytes with its line end is read; one byte more is told and left out whole.
    WriteTables(CostRows({0}, 1, 1) + std::string(1022, '7') + "\r\n" + "5," + std::string(1021, '8') + "\r\n" +
                    CostRows({9}, 1, 1),
                CostRows({1, 2, 3, 4}, 50000, 1), CostRows({1, 2, 3}, 7000, 1));
    // The load reports failure, yet the rows around the long line are kept: three remain, and the
    // one after it is still read.
    EXPECT_FALSE(costs.Load(dir.Path(), env.ask));
    EXPECT_EQ(Messages(), std::vector<CString>{"PersonCost.csvの3行目が長すぎるため読めません"});
    ASSERT_EQ(costs.person.size(), 3u);
    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(costs.person[1].key, INT_MAX);
    EXPECT_EQ(costs.person[2].key, 9);
}

TEST_F(LifeCostTest, SimpleLookups) {
    struct Case {
        const char* address;
        int size, region, winter, housing;
    };
    // Household sizes 1 to 4 pick the four winter amounts in turn, and more people stay on the
    // fourth. Housing changes after one person and after six: 函館市 costs 203 for six and 303 for
    // seven. Towns without a row of their own fall to the 該当無し row.
    const std::vector<Case> cases = {
        {"東京都千代田区一番町1", 1, 1, 10, 100},
        {"東京都八王子市元本郷町", 2, 3, 21, 201},
        {"北海道札幌市中央区", 3, 2, 32, 202},
        {"北海道札幌", 4, 4, 43, 203},  // shorter than 札幌市: not that row
        {"北海道函館市", 6, 4, 43, 203},
        {"北海道函館市", 7, 4, 43, 303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(LookupRegionClass(costs, c.address, env.ask), c.region);
        EXPECT_EQ(LookupWinterCost(costs, c.address, c.size, env.ask), c.winter);
        EXPECT_EQ(LookupHousingCost(costs, c.address, c.size, env.ask), c.housing);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(costs.kubun.size(), 12u);  // loaded on first use from the OTHER folder

    // Three failing calls leave two messages. The region lookup tells a missing prefecture name
    // and an unlisted prefecture apart; the winter lookup returns 0 without a word, so the same
    // address is not reported twice.
    EXPECT_EQ(LookupRegionClass(costs, "千代田区一番町", env.ask), 0);
    EXPECT_EQ(LookupRegionClass(costs, "沖縄県那覇市", env.ask), 0);
    EXPECT_EQ(LookupWinterCost(costs, "沖縄県那覇市", 2, env.ask), 0);
    EXPECT_EQ(Messages(), (std::vector<CString>{"住所に都道府県名が含まれていません", "該当するものはありません"}));

    // The first matching row wins: a 該当無し row first takes the whole prefecture.
    std::swap(costs.kubun[0], costs.kubun[1]);
    EXPECT_EQ(LookupRegionClass(costs, "東京都千代田区", env.ask), 3);
}

// ---- municipal mergers ----

TEST_F(LifeCostTest, MergersAskOncePerAddress) {
    CResche& r = cust.Reschedule;
    const CString address = "茨城県合併市本町1";
    choice = 1;
    // The answer 1 picks 乙村, whose row has class 3; 甲町 would give 2.
    EXPECT_EQ(ResolveRegionClass(r, costs, address, env), 3);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], (std::vector<CString>{"甲町", "乙村"}));
    EXPECT_EQ(rests[0], CString("合併市本町1"));
    EXPECT_EQ(r.regionKey, address);
    EXPECT_EQ(r.regionFormerName, CString("乙村"));
    // The field holds 1, the position chosen, and not the class 3 that was returned.
    EXPECT_EQ(r.regionClass, 1);
    // The winter and housing standards of the same address follow the choice silently.
    EXPECT_EQ(ResolveWinterCost(r, costs, address, 2, env), 25);
    EXPECT_EQ(ResolveHousingCost(r, costs, address, 2, env), 205);
    EXPECT_EQ(questions.size(), 1u);
    // Another address asks anew and replaces the choice.
    choice = 0;
    EXPECT_EQ(ResolveRegionClass(r, costs, "茨城県合併市栄町2", env), 2);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(r.regionFormerName, CString("甲町"));
    // Former parts of one class: no question.
    EXPECT_EQ(ResolveRegionClass(r, costs, "茨城県同じ市", env), 2);
    EXPECT_EQ(questions.size(), 2u);
    // A former name that begins with 長野県 is looked up as it stands.
    choice = 0;
    // 山口村 is found in 長野県 with class 4, although the address is in 岐阜県; 坂下町 would fall to 岐阜県's
    // 該当無し row with class 1.
    EXPECT_EQ(ResolveRegionClass(r, costs, "岐阜県中津川市山口", env), 4);
    // Cancel: the whole address by the simple lookup.
    choice = -1;
    // Class 5 is 茨城県's 該当無し row, as the merged town has no row of its own. A cancel stores
    // nothing, so the remembered address is still the one from the question before.
    EXPECT_EQ(ResolveRegionClass(r, costs, "茨城県合併市東町", env), 5);
    EXPECT_EQ(r.regionKey, CString("岐阜県中津川市山口"));
    EXPECT_TRUE(Messages().empty());
    // Without a merger list: no question at all.
    env.mergers = nullptr;
    EXPECT_EQ(ResolveRegionClass(r, costs, "茨城県合併市西町", env), 5);
}

TEST_F(LifeCostTest, AnEmptyMergerListIsToldForTheRegionClassOnly) {
    CGappeiList none;  // gappei.csv is not in the OTHER folder
    env.mergers = &none;
    // The lookup still gives its class after the message. An unreadable merger list is a notice,
    // not a failure, and the winter lookup that follows does not repeat it.
    EXPECT_EQ(ResolveRegionClass(cust.Reschedule, costs, "東京都千代田区", env), 1);
    EXPECT_EQ(ResolveWinterCost(cust.Reschedule, costs, "東京都千代田区", 1, env), 10);
    EXPECT_EQ(Messages(), std::vector<CString>{
                              "Gappei.csvが読めませんでした。\n補助メニューのオプション・全般・フォルダを確認ください。"});
}

// ---- disposable income ----

class DisposableIncomeTest : public LifeCostTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since it writes the tables and fills the callbacks
        // used below.
        LifeCostTest::SetUp();
        cust.Name = "再生太郎";
        cust.Birthday = "1980/4/1";
        cust.Address1 = "東京都千代田区一番町1";
        CResche& r = cust.Reschedule;
        r.IncomeTwoYear = 4000000;
        r.InsureTax = 500000;
        r.CityTax = 300000;
        r.IncomeTax = 200001;
        // Relation, birthday and address are left blank, so the calculation has to take them from
        // the case.
        CPerson& debtor = AddPerson("", CDate());
        debtor.HaveHouse = 0;
        debtor.YachinAsRent = 150;
        CPerson& spouse = AddPerson("妻", CDate(1980, 4, 2));
        spouse.HaveHouse = 1;
        // The spouse lives with the debtor, so this loan of 99 must not turn up in any total.
        spouse.YachinAsLoan = 99;
        CPerson& child = AddPerson("長男", CDate(2000, 5, 1), 1, "北海道札幌市北区");
        child.HaveHouse = 1;
        // A home that may be lost counts with the housing standard, not with the loan.
        child.LostHouse = 1;
        // Following the child who lives apart, the grandchild belongs to that household and makes
        // it two people.
        AddPerson("孫", CDate(2020, 1, 1));
    }
    // Reads the entry at its present position; after a DeleteAt the numbers behind it move down by
    // one.
    const CPerson& P(int i) { return *cust.Reschedule.persons[i]; }
};

TEST_F(DisposableIncomeTest, HouseholdsAgesAndTotals) {
    // Petition 2 April 2021: ages on 1 April 2022.
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/2", costs, env));
    EXPECT_TRUE(Messages().empty());
    const CResche& r = cust.Reschedule;
    EXPECT_EQ(P(0).Name, CString("再生太郎"));
    EXPECT_EQ(P(0).Relation, CString("本人"));
    EXPECT_EQ(P(0).Address, CString("東京都千代田区一番町1"));
    struct Want {
        int region, personal, household, winter, housing, job, total;
    };
    // The personal cost comes from the last row whose key is not above the age, so 42 and 41 both
    // use row 41. The housing column is the standard, and the total takes what actually counts:
    // 200 is stored for the debtor, but only the rent of 150 is added.
    const std::vector<Want> want = {
        // 42: row 41; two together; rent 150 below the standard 200; income 2,000,000: row 3.
        {1, 50100, 100001, 20, 200, 21001, 50100 + 100001 + 20 + 150 + 21001},
        // 41 (born 2 April): only the personal cost, housing answers ignored.
        {1, 50100, 0, 0, 0, 0, 50100},
        // 21, apart in 札幌市 with the grandchild: its own household of two, ownership may be lost.
        {2, 40200, 100002, 22, 202, 0, 40200 + 100002 + 22 + 202},
        // 2, together with the child but counted in the debtor's region (class 1).
        {1, 10100, 0, 0, 0, 0, 10100},
    };
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const CPerson& p = P((int)i);
        EXPECT_EQ(p.Kubun, want[i].region);
        EXPECT_EQ(p.CostPerson, want[i].personal);
        EXPECT_EQ(p.CostFamily, want[i].household);
        EXPECT_EQ(p.CostHeater, want[i].winter);
        EXPECT_EQ(p.YachinInLaw, want[i].housing);
        EXPECT_EQ(p.CostJob, want[i].job);
        EXPECT_EQ(p.CostSum, want[i].total);
    }
    // The four totals are 171,272 + 50,100 + 140,426 + 10,100.
    EXPECT_EQ(r.TotalCost, 371898);
    // (4,000,000 - 1,000,001) / 2 = 1,499,999 toward zero.
    EXPECT_EQ(r.Payable, 1499999 - 371898);
    // Payable is for one year, 1,128,101 here, and TotalPay for two.
    EXPECT_EQ(r.TotalPay, 2 * (1499999 - 371898));
    EXPECT_TRUE(r.flags & CResche::kIncomeComputed);
    EXPECT_TRUE(cust.flags & CCust::flagModified);
}

TEST_F(DisposableIncomeTest, ReferenceYearAndIncomeBands) {
    // The year is that of the first 1 April on or after the petition: filed on that day it is the
    // same year, a day later the next. An empty date gives 0.
    EXPECT_EQ(ReferenceYear(CDate(2021, 4, 1)), 2021);
    EXPECT_EQ(ReferenceYear(CDate(2021, 4, 2)), 2022);
    EXPECT_EQ(ReferenceYear(CDate(2021, 3, 31)), 2021);
    EXPECT_EQ(ReferenceYear(CDate()), 0);
    // Petition 1 April 2021: the debtor (born 1 April 1980) is 41, the spouse 40 (row 20).
    cust.Reschedule.IncomeTwoYear = 3999999;
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/1", costs, env));
    // Key 41 includes the age itself, so the debtor at 41 uses the fifth row while the spouse, one
    // day younger and still 40, uses the fourth.
    EXPECT_EQ(P(0).CostPerson, 50100);
    EXPECT_EQ(P(1).CostPerson, 40100);
    // Halving 3,999,999 drops the odd yen. With 4,000,000 the test above gets 21,001 from the
    // third row, so one yen of income decides the band.
    EXPECT_EQ(P(0).CostJob, 7001);  // 1,999,999 a year: the first row
    // Costs above the net income: negative and stored as such.
    cust.Reschedule.IncomeTwoYear = 1000000;
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/1", costs, env));
    EXPECT_LT(cust.Reschedule.Payable, 0);
    EXPECT_EQ(cust.Reschedule.TotalPay, 2 * cust.Reschedule.Payable);
    // A debtor's address already filled stays.
    cust.Address1 = "北海道札幌市";
    // The first calculation filled this address from the case. Later runs fill blanks only, so a
    // change in the case does not reach the entry.
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/1", costs, env));
    EXPECT_EQ(P(0).Address, CString("東京都千代田区一番町1"));
}

TEST_F(DisposableIncomeTest, FiveTogetherUseTheLastFamilyRow) {
    for (int k = 0; k < 3; ++k) AddPerson("子", CDate(2010, 1, 1));
    // With the child gone, the grandchild joins the debtor's household: debtor, spouse, grandchild
    // and the three children just added.
    cust.Reschedule.persons.DeleteAt(2);  // the child apart leaves: six together
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/2", costs, env));
    // Six people are more than the table's four rows, so the last row serves: 200,000 + 1.
    EXPECT_EQ(P(0).CostFamily, 200001);
    EXPECT_EQ(P(0).CostHeater, 40);   // 4 or more
    EXPECT_EQ(P(0).YachinInLaw, 200);  // 2 to 6
}

TEST_F(DisposableIncomeTest, StopsLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        const char* petition;
        const char* childAddress;
        int familyRows, jobRows;
        const char* message;
    };
    // Each row spoils one thing. A household of two needs the second FamilyCost row, so one row is
    // too few; JobCost needs three. For the unknown region the calculation gives its own message
    // with the address, and the lookup's general one does not appear beside it.
    const std::vector<Case> cases = {
        {"unreadable petition date", "", "北海道札幌市", 4, 3, "日付の指定が不正です"},
        {"petition date no month has", "2021/2/30", "北海道札幌市", 4, 3, "日付の指定が不正です"},
        {"petition month 13", "2021/13/1", "北海道札幌市", 4, 3, "日付の指定が不正です"},
        {"no region class", "2021/4/2", "沖縄県那覇市",  4, 3,
         "住所から生活費の地域区分が見つからないため計算できません\n沖縄県那覇市"},
        {"FamilyCost too short", "2021/4/2", "北海道札幌市", 1, 3, "FamilyCost.csvの行が足りないため計算できません"},
        {"JobCost too short", "2021/4/2", "北海道札幌市", 4, 2, "JobCost.csvの行が足りないため計算できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every key is 1 because only the number of rows counts in this test.
        std::vector<int> familyKeys(c.familyRows, 1), jobKeys(c.jobRows, 1);
        WriteTables(CostRows({0, 6, 12, 20, 41, 60, 70}, 10000, 100), CostRows(familyKeys, 50000, 1),
                    CostRows(jobKeys, 7000, 1));
        cust.Reschedule.persons[2]->Address = c.childAddress;
        // The markers 77 and 5 would be overwritten by any partial result. The costs must all be
        // found before the first field is stored.
        cust.Reschedule.persons[1]->CostPerson = 77;
        cust.Reschedule.TotalPay = 5;
        cust.flags = 0;
        EXPECT_FALSE(ComputeDisposableIncome(cust, c.petition, costs, env));
        EXPECT_EQ(Messages(), std::vector<CString>{c.message});
        // The debtor's name would be copied from the case by a successful run; a stopped one must
        // not do even that.
        EXPECT_EQ(P(0).Name, CString());
        EXPECT_EQ(P(1).CostPerson, 77);
        EXPECT_EQ(cust.Reschedule.TotalPay, 5);
        EXPECT_FALSE(cust.Reschedule.flags & CResche::kIncomeComputed);
    }
}

TEST_F(DisposableIncomeTest, AMissingTableIsToldOnce) {
    std::remove((dir / "KubunCost.csv").c_str());
    costs.Clear();
    EXPECT_FALSE(ComputeDisposableIncome(cust, "2021/4/2", costs, env));
    // The missing file is reported a single time, and then the calculation stops at the debtor,
    // the first person whose region it cannot find.
    EXPECT_EQ(Messages(), (std::vector<CString>{
                              "KubunCost.csvが読めませんでした。\n補助メニューのオプション・オプション・全般・フォルダを確認"
                              "ください。",
                              "住所から生活費の地域区分が見つからないため計算できません\n東京都千代田区一番町1"}));
    // The hold has to be released after a calculation that stopped, too.
    EXPECT_FALSE(costs.holdLoaded);
}

TEST_F(DisposableIncomeTest, AnAgeWithoutARowCostsNothingAndGoesOn) {
    WriteTables(CostRows({6, 12, 20, 41, 60, 70}, 10000, 100), CostRows({1, 2, 3, 4}, 50000, 1),
                CostRows({1, 2, 3}, 7000, 1));
    // Without a row for key 0 the grandchild, aged 2, finds no personal cost. Unlike a missing
    // region this does not stop the run: it is told once, counted as 0, and the others are worked
    // out as usual.
    ASSERT_TRUE(ComputeDisposableIncome(cust, "2021/4/2", costs, env));
    EXPECT_EQ(Messages(), std::vector<CString>{"該当する年齢はありません"});
    EXPECT_EQ(P(3).CostPerson, 0);
    EXPECT_EQ(P(3).CostSum, 0);
}

}  // namespace

namespace {

// The tables that come with the program.
TEST(ShippedLifeCostTables, HaveTheLayoutTheLookupsNeed) {
    const char* source = std::getenv("VELTO_SOURCE_DIR");
    // Has to stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/data/OTHER";
    // Ten fields are prefecture, municipality, class, three housing and four winter amounts; seven
    // are a key and one amount for each of the six classes.
    for (auto [name, fields] : std::vector<std::pair<const char*, int>>{
             {"KubunCost.csv", 10}, {"PersonCost.csv", 7}, {"FamilyCost.csv", 7}, {"JobCost.csv", 7}}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadBytes(folder + "/" + name);
        ASSERT_FALSE(bytes.empty());
        size_t pos = 0;
        while (pos < bytes.size()) {
            const size_t end = bytes.find("\r\n", pos);
            // Stopping here also protects the loop: npos + 2 wraps round to 1, and the search
            // would start over without end.
            ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
            const std::string line = bytes.substr(pos, end - pos);
            EXPECT_EQ(std::count(line.begin(), line.end(), ',') + 1, fields) << line;
            // The loader's limit again: 1,022 characters before the line end still load, 1,023 are
            // left out.
            EXPECT_LT(line.size() + 1, 1024u);
            pos = end + 2;
        }
    }
    CLifeCost costs;
    std::vector<CString> messages;
    ASSERT_TRUE(costs.Load(FromNativePath(folder), [&](const CString& t, UINT) {
        messages.push_back(t);
        return IDOK;
    }));
    EXPECT_TRUE(messages.empty());
    ASSERT_FALSE(costs.person.empty());
    // A first key of 0 gives every age a row, and keys must rise strictly because a row serves the
    // ages from its key up to the next one.
    EXPECT_EQ(costs.person[0].key, 0);
    for (size_t i = 1; i < costs.person.size(); ++i) EXPECT_LT(costs.person[i - 1].key, costs.person[i].key);
    // The calculation stops when FamilyCost lacks the row for a household or JobCost has fewer
    // than three rows.
    EXPECT_EQ(costs.family.size(), 4u);
    EXPECT_EQ(costs.job.size(), 3u);
    // The class selects one of the six amount columns in the other tables, so a value outside 1 to
    // 6 would have no column.
    for (const CKubunCost& row : costs.kubun) EXPECT_TRUE(row.regionClass >= 1 && row.regionClass <= 6);
    // Each prefecture's rows stand together and end with its 該当無し row.
    for (int p = 0; p < PrefectureCount(); ++p) {
        const CString name = PrefectureName(p);
        SCOPED_TRACE(p);
        // Finds the first and last row of the prefecture and the last 該当無し row. The first matching
        // row wins in a lookup, so a town standing after 該当無し could not be reached; closing equal
        // to last rules that out.
        int first = -1, last = -1, closing = -1;
        for (size_t i = 0; i < costs.kubun.size(); ++i) {
            if (costs.kubun[i].prefecture != name) continue;
            if (first < 0) first = (int)i;
            last = (int)i;
            if (costs.kubun[i].municipality == CString("該当無し")) closing = (int)i;
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(closing, last);
        // Rows of another prefecture in between would show that the block is split.
        for (int i = first; i <= last; ++i) EXPECT_EQ(costs.kubun[(size_t)i].prefecture, name);
    }
    // The check the other way round: a misspelt prefecture matches no name in the loop above and
    // would be passed over there.
    for (const CKubunCost& row : costs.kubun) {
        bool known = false;
        for (int p = 0; p < PrefectureCount(); ++p) known = known || row.prefecture == CString(PrefectureName(p));
        EXPECT_TRUE(known) << row.prefecture.GetString();
    }
}

}  // namespace
