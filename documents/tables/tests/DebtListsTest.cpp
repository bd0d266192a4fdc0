/*
 * Checks the five debt lists that the table writer produces by name. A test fills cust with
 * claims, Dump writes the named list, and Cell then reads the table it left in the engine by
 * column and row, so the case must be complete before Dump is called. Whole layouts are compared
 * with golden files, while the other tests pin rounding, selection and totals on single cells.
 */
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "common/EraDate.h"

namespace {

using namespace tables_test;

// Each debt list for the small case and for a case without claims, against its reviewed dump.
TEST_F(TablesTest, DebtListsMatchTheirGoldenDumps) {
    const char* names[] = {"債務一覧表", "債務一覧１", "債務一覧２", "債務一覧３", "債務一覧４"};
    const char* files[] = {"debt-list.txt", "debt-list-1.txt", "debt-list-2.txt", "debt-list-3.txt", "debt-list-4.txt"};
    // The empty dumps have to come first, because MakeSmallCase fills the cust that both loops
    // print. Name and file are paired by index.
    for (int k = 0; k < 5; ++k) ExpectGolden(std::string("empty-") + files[k], Dump(names[k]));
    MakeSmallCase(cust);
    for (int k = 0; k < 5; ++k) ExpectGolden(std::string("small-") + files[k], Dump(names[k]));
}

TEST_F(TablesTest, DebtListUnitsMonthsAndRemarks) {
    MakeSmallCase(cust);
    Dump("債務一覧表");
    // Row 3: borrowed 504,999 → 50; overpaid, so a balance of 0 and an empty cell.
    EXPECT_EQ(Cell(2, 3), "H17・1");
    // Amounts are rounded to the nearest 10,000: 504,999 lies just under 505,000 and so gives 50,
    // while 5,000 below already gives 1.
    EXPECT_EQ(Cell(3, 3), "50");
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Cell(5, 3), "15,000");
    EXPECT_EQ(Cell(6, 3), "再計算済み");
    // Row 4: 14,999 borrowed → 1; specified conciliation before court 7 and recalculated.
    EXPECT_EQ(Cell(3, 4), "1");
    EXPECT_EQ(Cell(4, 4), "40");
    EXPECT_EQ(Cell(5, 4), "");
    EXPECT_EQ(Cell(6, 4), "東京簡易裁判所\n再計算済み");
    // Row 5: nothing borrowed, a heard amount of 5,000 → 1.
    EXPECT_EQ(Cell(2, 5), "");
    EXPECT_EQ(Cell(3, 5), "");
    EXPECT_EQ(Cell(4, 5), "1");
}

TEST_F(TablesTest, DebtListBorrowingInTheFutureLeavesTheMonthEmpty) {
    CSaikens& s = AddClaim(cust, 1, "未来");
    // 4,999 is one short of half a unit, so it rounds to 0 and the amount cell stays empty as
    // well.
    AddBorrowing(s, Noon(2030, 1, 1), 4999);
    Dump("債務一覧表");
    EXPECT_EQ(Cell(2, 3), "");
    EXPECT_EQ(Cell(3, 3), "");
}

TEST_F(TablesTest, ConciliationListTakesOnlyClaimsBeforeACourt) {
    MakeSmallCase(cust);
    // The number held from bit 28 up decides: the claim with 1 is left out, the one with 6 is
    // listed after the small case's own.
    AddClaim(cust, 4, "任意整理").flags = 0x08000000u | (1u << 28);
    AddClaim(cust, 5, "過払訴訟").flags = 0x08000000u | (6u << 28);
    Dump("債務一覧１");
    ASSERT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(1, 1), "株式会社プロミス\n℡ ");
    EXPECT_EQ(Cell(1, 2), "過払訴訟\n℡ ");
}

TEST_F(TablesTest, FixedDebtListListsTwentyFiveAndCountsAll) {
    MakeF25(cust, 30);
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) cust.CreditList[i]->recalculatedPrincipal = 1000;
    cust.CreditList[0]->recalculatedPrincipal = -500;
    Dump("債務一覧２");
    // The list runs in two halves: claims 1 to 14 in column 0, 15 to 25 in column 3 from row 1
    // again. That leaves row 14 of the right half for the count and the sum.
    EXPECT_EQ(Cell(0, 14), "14 債権者14");
    EXPECT_EQ(Cell(3, 1), "15 債権者15");
    EXPECT_EQ(Cell(3, 11), "25 債権者25");
    EXPECT_EQ(Cell(2, 1), "-500円");
    EXPECT_EQ(Cell(4, 14), "30社");
    EXPECT_EQ(Cell(5, 14), "23,500円");  // 24 × 1,000 − 500: the 25 listed only
}

TEST_F(TablesTest, SuggestedMonthlyPayment) {
    struct Case {
        int recalculated;
        const char* monthly;
    } cases[] = {{50000, "3,000"}, {400000, "11,200"}, {0, ""}, {-1, ""}, {108000, "3,000"}, {108001, "3,100"}};
    for (const Case& c : cases) {
        cust.CreditList.DeleteAll();
        AddClaim(cust, 1, "債権者").recalculatedPrincipal = c.recalculated;
        Dump("債務一覧３");
        EXPECT_EQ(Cell(7, 1), c.monthly) << c.recalculated;
        if (c.recalculated == 0) {
            EXPECT_EQ(Cell(4, 1), "");
            EXPECT_EQ(Cell(5, 1), "");
        }
    }
}

TEST_F(TablesTest, RecalculatedListTotalsAndStates) {
    MakeSmallCase(cust);
    AddClaim(cust, 9, "債権者").recalculatedPrincipal = 50000;
    auto* plan = new CHensaiPlan;
    plan->claimId = 9;
    plan->state = CHensaiPlan::stateOther;
    plan->stateText = "交渉中";
    cust.PlanList.Add(plan);
    Dump("債務一覧３");
    EXPECT_EQ(Cell(6, 1), "和解成立");
    EXPECT_EQ(Cell(6, 2), "未和解");
    EXPECT_EQ(Cell(6, 4), "交渉中");
    EXPECT_EQ(Cell(5, 1), "120,000");
    EXPECT_EQ(Cell(2, 1), "平成17年1月10日");
    EXPECT_EQ(Cell(3, 5), "1,300,000");
    EXPECT_EQ(Cell(4, 5), "450,000");
    EXPECT_EQ(Cell(5, 5), "120,000");
    // The total adds the rounded rows: 3,000 for the added claim and 11,200 for the rest. A 36th
    // of 450,000 would be 12,500.
    EXPECT_EQ(Cell(7, 5), "14,200");
}

}  // namespace
