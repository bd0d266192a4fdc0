// The housing-loan page's entries made from the filed claims (初期化, 最新状態) and its list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/Amount.h"
#include "model/Cust.h"
#include "workflows/rehabilitation/HousingLoan.h"

namespace {

class HomeEntries : public ::testing::Test {
protected:
    CSaiItem& Claim(int id, int klass, bool deleted = false) {
        auto* s = new CSaiItem;
        s->claimId = id;
        s->Kubun = (BYTE)klass;
        s->deleted = deleted ? 1 : 0;
        s->Val = 25000000 + id;
        s->Ganpon = 24000000;
        s->Songai = 30000;
        cust.Reschedule.claims.Add(s);
        auto* c = new CSaikens;
        c->claimId = id;
        c->credit.officialName = CString::Printf("第%d銀行株式会社", id);
        cust.CreditList.Add(c);
        return *s;
    }
    std::vector<int> Ids() const {
        std::vector<int> v;
        for (INT_PTR i = 0; i < cust.Reschedule.homeLoans.GetSize(); ++i) v.push_back(cust.Reschedule.homeLoans[i]->claimId);
        return v;
    }
    std::vector<CString> Row(const CRehabPlanGrid& g, int row) const {
        std::vector<CString> v;
        for (int c = 0; c < g.cols; ++c) v.push_back(g.At(row, c).text);
        return v;
    }
    CCust cust;
};

TEST_F(HomeEntries, AnEntryTakesTheFiledFigures) {
    CSaiItem& claim = Claim(7, 1);
    std::unique_ptr<CSaiHome> home(NewHomeEntry(claim));
    EXPECT_EQ(home->claimId, 7);
    EXPECT_EQ(home->Zandaka, 24000000);
    EXPECT_EQ(home->HensaiInSaisei, 1000007);
    EXPECT_EQ(home->SongaiInSaisei, 30000);
    EXPECT_EQ(home->Rate, 4.0);  // the record's own defaults stay
    EXPECT_EQ(home->ExtendedMonth, 60);
}

TEST_F(HomeEntries, InitialisingAndUpdating) {
    Claim(1, 0);
    Claim(2, 1);
    Claim(3, 1, true);  // marked for deletion: no entry
    Claim(4, 2);
    Claim(5, 1);
    EXPECT_EQ(ReinitHomeEntries(cust.Reschedule), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 5}));
    cust.Reschedule.homeLoans[0]->BukkenNumber = 3;

    // Nothing new: nothing changes, the edited entry stays.
    EXPECT_EQ(UpdateHomeEntries(cust.Reschedule), 0);
    EXPECT_EQ(cust.Reschedule.homeLoans[0]->BukkenNumber, 3);

    // Claim 2 is marked: it keeps its entry. Claim 4 becomes a housing loan: appended. Claim 5 changes
    // class and loses its entry.
    cust.Reschedule.claims[1]->deleted = 1;
    cust.Reschedule.claims[3]->Kubun = 1;
    cust.Reschedule.claims[4]->Kubun = 0;
    EXPECT_EQ(UpdateHomeEntries(cust.Reschedule), 2);
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));

    // Two neighbours that both lost their claim go in one update.
    cust.Reschedule.claims[1]->Kubun = 0;
    cust.Reschedule.claims[3]->Kubun = 0;
    EXPECT_EQ(UpdateHomeEntries(cust.Reschedule), 2);
    EXPECT_TRUE(Ids().empty());

    EXPECT_EQ(ReinitHomeEntries(cust.Reschedule), 0);
}

// A claim filed twice has one entry at most, going by its later filing as the plan does: filed again
// in another class it leaves or joins the page; its later filing deleted, the first counts again.
TEST_F(HomeEntries, AClaimFiledTwiceGoesByItsLaterFiling) {
    struct Case {
        const char* name;
        int first, later;
        bool laterDeleted;
        std::vector<int> ids;
        int principal;  // of the entry, when there is one
    } cases[] = {
        {"a housing loan filed again", 1, 1, false, {7}, 23000000},
        {"a housing loan filed again as an ordinary claim", 1, 0, false, {}, 0},
        {"an ordinary claim filed again as a housing loan", 0, 1, false, {7}, 23000000},
        {"a housing loan filed again, that filing deleted", 1, 1, true, {7}, 24000000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cust.Reschedule.claims.DeleteAll();
        cust.Reschedule.homeLoans.DeleteAll();
        cust.CreditList.DeleteAll();
        Claim(7, k.first);
        UpdateHomeEntries(cust.Reschedule);  // the page as it stood with the first filing
        auto* later = new CSaiItem;
        later->CopyFrom(*cust.Reschedule.claims[0]);
        later->Kubun = (BYTE)k.later;
        later->deleted = k.laterDeleted ? 1 : 0;
        later->Ganpon = 23000000;
        cust.Reschedule.claims.Add(later);
        UpdateHomeEntries(cust.Reschedule);
        EXPECT_EQ(Ids(), k.ids) << "brought up to date";
        ReinitHomeEntries(cust.Reschedule);
        EXPECT_EQ(Ids(), k.ids) << "made anew";
        if (!k.ids.empty() && Ids() == k.ids) {
            EXPECT_EQ(cust.Reschedule.homeLoans[0]->Zandaka, k.principal);
        }
    }
}

TEST_F(HomeEntries, TheListHasAHeaderTheEntriesAndTotals) {
    EXPECT_EQ(kHomeListColumnWidths[0], 328);
    EXPECT_EQ(kHomeListColumnWidths[1], 1721);
    EXPECT_EQ(kHomeListColumnWidths[3], 1377);
    CRehabPlanGrid empty = BuildHomeLoanGrid(cust);
    ASSERT_EQ(empty.rows, 2);
    EXPECT_EQ(Row(empty, 0), (std::vector<CString>{"No.", "債権者名", "物件目録番号", "抵当権目録番号", "月々の返済額",
                                                   "ボーナス時返済額", "備　　考"}));
    EXPECT_EQ(Row(empty, 1), (std::vector<CString>{"", "合計", "", "", "0", "0", ""}));

    Claim(1, 1);
    Claim(2, 1);
    ReinitHomeEntries(cust.Reschedule);
    CSaiHome& first = *cust.Reschedule.homeLoans[0];
    first.BukkenNumber = 1;
    first.NewMonthInSaisei = 86666;
    first.NewBonusInSaisei = 110000;
    first.remarks = "別紙記載のとおり";
    CSaiHome& second = *cust.Reschedule.homeLoans[1];
    second.TeitouNumber = 2;
    second.NewMonthInSaisei = 50000;
    second.claimId = 99;  // its creditor is gone: no name
    const CRehabPlanGrid g = BuildHomeLoanGrid(cust);
    ASSERT_EQ(g.rows, 4);
    EXPECT_EQ(Row(g, 1), (std::vector<CString>{"1", "第1銀行株式会社", "1", "未指定", "86,666", "110,000",
                                               "別紙記載のとおり"}));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"2", "", "未指定", "2", "50,000", "0", ""}));
    EXPECT_EQ(Row(g, 3), (std::vector<CString>{"", "合計", "", "", "136,666", "110,000", ""}));
    EXPECT_EQ(g.At(1, 4).align, CRehabGridCell::alignRight);
    EXPECT_EQ(g.At(1, 1).align, CRehabGridCell::alignLeft);
    EXPECT_EQ(g.At(3, 1).align, CRehabGridCell::alignCentre);
    EXPECT_EQ(g.At(1, 0).back, RGB(255, 255, 255));
    EXPECT_EQ(g.At(3, 6).back, RGB(255, 255, 0));
}


// An older 初期化 made an entry for each filing of a claim filed twice. Until the next 初期化 the
// entries are read once a claim, by the first: the list's rows and totals and the payments of the
// plan period count the claim once. An entry that names no claim stands by itself.
TEST_F(HomeEntries, EntriesMadeTwiceForAClaimByAnOlderInitialisationCountOnce) {
    Claim(1, 1);
    Claim(2, 1);
    Claim(2, 1);  // claim 2 filed again
    auto entry = [this](int id, int monthly, int bonus) {
        auto* h = new CSaiHome;
        h->claimId = id;
        h->NewMonthInSaisei = monthly;
        h->NewBonusInSaisei = bonus;
        h->Times = 12;
        h->MonthOfSummerBonus = 7;
        h->MonthOfWinterBonus = 12;
        h->SaiseiKettei = CDate(2025, 1, 10);
        cust.Reschedule.homeLoans.Add(h);
    };
    entry(1, 80000, 100000);
    entry(2, 50000, 20000);
    entry(2, 45000, 10000);  // the older 初期化's entry for the later filing
    entry(0, 1000, 0);
    const CRehabPlanGrid g = BuildHomeLoanGrid(cust);
    ASSERT_EQ(g.rows, 5);
    EXPECT_EQ(Row(g, 1)[1], CString("第1銀行株式会社"));
    EXPECT_EQ(Row(g, 2), (std::vector<CString>{"2", "第2銀行株式会社", "未指定", "未指定", "50,000", "20,000", ""}));
    EXPECT_EQ(Row(g, 3)[4], CString("1,000"));
    EXPECT_EQ(Row(g, 4), (std::vector<CString>{"", "合計", "", "", "131,000", "120,000", ""}));

    CString period, total, perYear;
    ASSERT_TRUE(cust.Reschedule.SummarizeHomeLoanPlans(period, total, perYear, [](LONGLONG v) { return FormatAmount(v); }));
    // Twelve months of 131,000 and the bonuses of July and December: 100,000 and 20,000 twice.
    EXPECT_EQ(total, CString("1,812,000"));
    EXPECT_EQ(period, CString("1"));
    EXPECT_EQ(cust.Reschedule.homeLoans.GetSize(), 4);  // kept as stored until 初期化
}


// Of a claim's entries made twice, the one the clerk has worked on stands for the claim, whichever of
// the two it is: the older list showed both, and work done on the later one stays in sight. With both
// worked on, the first stands; with neither, the one made from the filing the claim counts by (the
// later), never a leftover of the filing it replaced, in whichever order they are stored.
TEST_F(HomeEntries, AnEntryWorkedOnStandsForItsClaimFiledTwice) {
    struct Case {
        const char* what;
        std::function<void(CSaiHome& first, CSaiHome& second)> work;
        int stands;  // 0 the first, 1 the second
    };
    const std::vector<Case> cases = {
        {"neither worked on", [](CSaiHome&, CSaiHome&) {}, 1},
        {"the second's payments entered", [](CSaiHome&, CSaiHome& b) { b.NewMonthInSaisei = 45000; }, 1},
        {"the second's balance corrected", [](CSaiHome&, CSaiHome& b) { b.Zandaka = 23000000; }, 1},
        {"the second's remarks written", [](CSaiHome&, CSaiHome& b) { b.remarks = "変更"; }, 1},
        {"the first worked on", [](CSaiHome& a, CSaiHome&) { a.Times = 12; }, 0},
        {"both worked on",
         [](CSaiHome& a, CSaiHome& b) {
             a.Times = 12;
             b.Times = 24;
         },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        cust.Reschedule.claims.DeleteAll();
        cust.Reschedule.homeLoans.DeleteAll();
        cust.CreditList.DeleteAll();
        CSaiItem& other = Claim(1, 1);
        CSaiItem& first = Claim(2, 1);
        CSaiItem& again = Claim(2, 1);  // filed again with other figures
        again.Val = 26000000;
        again.Ganpon = 25000000;
        again.Songai = 40000;
        CSaiHome* one = NewHomeEntry(other);
        CSaiHome* a = NewHomeEntry(first);
        CSaiHome* b = NewHomeEntry(again);
        for (CSaiHome* h : {one, a, b}) cust.Reschedule.homeLoans.Add(h);
        k.work(*a, *b);
        const std::vector<CSaiHome*> once = HomeLoansOnce(cust.Reschedule);
        ASSERT_EQ(once.size(), 2u);
        EXPECT_EQ(once[0], one);
        EXPECT_EQ(once[1], k.stands ? b : a);
        EXPECT_EQ(HomeLoanOf(cust.Reschedule, 2), k.stands ? b : a);
        EXPECT_EQ(cust.Reschedule.homeLoans.GetSize(), 3);
    }
    // Stored the other way round, the live filing's entry stands as it is first.
    cust.Reschedule.homeLoans.DeleteAll();
    cust.Reschedule.claims.DeleteAll();
    cust.CreditList.DeleteAll();
    CSaiItem& first = Claim(2, 1);
    CSaiItem& again = Claim(2, 1);
    again.Ganpon = 25000000;
    CSaiHome* live = NewHomeEntry(again);
    CSaiHome* leftover = NewHomeEntry(first);
    for (CSaiHome* h : {live, leftover}) cust.Reschedule.homeLoans.Add(h);
    EXPECT_EQ(HomeLoanOf(cust.Reschedule, 2), live);
}

}  // namespace
