#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/HouseholdBudget.h"

namespace {

using namespace tables_test;

void AddItem(CRecList<CRecPay>& list, bool income, const char* name, int monthly, int summer = 0, int winter = 0) {
    auto* p = new CRecPay;
    p->isIncome = income ? 1 : 0;
    p->name = name;
    p->monthly = monthly;
    p->summerBonus = summer;
    p->winterBonus = winter;
    list.Add(p);
}

class HouseholdBudgetTest : public TablesTest {
protected:
    std::string DumpOf(const char* name) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteHouseholdBudget(engine, name, value, &cust), TableResult::table);
        return pages.empty() ? std::string() : pages.back();
    }
    // Three income items (one negative) and one expense item in the first month.
    void MakeBudget() {
        cust.PayableOnMonth = 30000;
        cust.PayableOnSummerBonus = 50000;
        cust.PayableOnWinterBonus = 60000;
        AddItem(cust.Housekeeping1, true, "給与", 250000, 300000, 350000);
        AddItem(cust.Housekeeping1, false, "家賃", 70000);
        AddItem(cust.Housekeeping1, true, "児童手当", 10000);
        AddItem(cust.Housekeeping1, true, "返金", -2000);
    }
};

TEST_F(HouseholdBudgetTest, TablesMatchTheirGoldenDumps) {
    ExpectGolden("household-empty-budget.txt", DumpOf("家計状況"));
    ExpectGolden("household-empty-1.txt", DumpOf("家計収支１"));
    MakeBudget();
    ExpectGolden("household-budget.txt", DumpOf("家計状況"));
    ExpectGolden("household-1.txt", DumpOf("家計収支１"));
}

TEST_F(HouseholdBudgetTest, RowsAndSums) {
    CString value;
    EXPECT_EQ(WriteHouseholdBudget(engine, "家計収支３", value, &cust), TableResult::notMine);
    EXPECT_EQ(WriteHouseholdBudget(engine, "家計状況２", value, &cust), TableResult::notMine);

    DumpOf("家計状況");
    EXPECT_EQ(engine.m_table.rows, 5);
    EXPECT_EQ(Cell(2, 2), "0");
    MakeBudget();
    DumpOf("家計状況");
    ASSERT_EQ(engine.m_table.rows, 9);
    EXPECT_EQ(Cell(2, 1), "30,000");
    EXPECT_EQ(Cell(2, 2), "258,000");
    EXPECT_EQ(Cell(3, 2), "300,000");
    EXPECT_EQ(Cell(2, 3), "70,000");
    EXPECT_EQ(Cell(0, 4), "収入明細");
    EXPECT_EQ(Cell(1, 6), "返金");
    EXPECT_EQ(Cell(2, 6), "-2,000");
    EXPECT_EQ(Cell(1, 7), "");
    EXPECT_EQ(Cell(0, 8), "支出明細");

    DumpOf("家計収支１");
    ASSERT_EQ(engine.m_table.rows, 6);
    EXPECT_EQ(Cell(2, 2), "家賃");
    EXPECT_EQ(Cell(2, 3), "");
    EXPECT_EQ(Cell(3, 4), "");
    EXPECT_EQ(Cell(1, 5), "258,000");
    EXPECT_EQ(Cell(3, 5), "70,000");

    // The second month is empty while the first has items.
    DumpOf("家計収支２");
    EXPECT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(1, 2), "0");

    // Only expenses: the separating row follows the totals at once.
    cust.Housekeeping1.DeleteAll();
    AddItem(cust.Housekeeping1, false, "食費", 40000);
    const std::string dump = DumpOf("家計状況");
    EXPECT_FALSE(Has(dump, "収入明細"));
    EXPECT_EQ(Cell(0, 5), "支出明細");
}

}  // namespace
