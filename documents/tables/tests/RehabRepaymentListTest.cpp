/*
 * Drives the rehabilitation repayment tables by name through the engine and checks what they
 * write. Each test fills the case with repayment schedules, usually with matching claims and
 * creditors, has one table written, and then compares golden dumps or reads single cells as
 * column, row. The case keeps its schedules for the length of a test, so later tables in the same
 * test see everything added before them. The engine holds just the latest table, so its cells must
 * be checked before the next one is written.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

// Builds schedules in the shared case and writes tables from them. Credit is set on its own and
// not summed from the amounts, so a test can tell which of the two a column prints.
class RehabRepaymentListTest : public TablesTest {
protected:
    // A schedule on claim id with a rehabilitation claim (deleted when asked) and a creditor.
    CHensaiPlan2& Schedule(int id, int credit, int month, int bonus, std::vector<int> amounts, std::vector<int> bonuses = {},
                           int deleted = 0, bool withClaim = true) {
        if (withClaim) {
            CString name;
            name.Format("株式会社債権者%d", id);
            AddClaim(cust, id, name);
            auto* claim = new CSaiItem;
            claim->claimId = id;
            // The debt is five times the repayment, so the two columns can't be confused: a credit
            // of 133,400 gives a debt of 667,000.
            claim->Iginashi = credit * 5;
            claim->deleted = (BYTE)deleted;
            cust.Reschedule.claims.Add(claim);
        }
        auto* p = new CHensaiPlan2;
        p->claimId = id;
        p->Credit = credit;
        p->RepayOnMonth = month;
        p->RepayOnBonus = bonus;
        // Amounts and bonuses run in parallel by instalment. The bonuses are filled up with zeros
        // to the length of the amounts, so 12 bonuses beside 15 amounts get three more.
        for (int a : amounts) p->amounts.Add(a);
        for (int b : bonuses) p->bonusAmounts.Add(b);
        while (p->bonusAmounts.GetSize() < p->amounts.GetSize()) p->bonusAmounts.Add(0);
        cust.Reschedule.plans.Add(p);
        // This is the object already in the plan list, so a caller can still mark it, as the tests
        // do with Shougaku, before the table is written.
        return *p;
    }
    std::string DumpOf(const char* name) {
        // Emptied first so that the page returned below can only come from this table. If no page
        // was captured the dump is an empty string, which the golden comparison then sees.
        pages.clear();
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::table) << CodePage::ToUtf8(CString(name));
        EXPECT_EQ(value.Left(7), "\\trowd ");
        return pages.empty() ? std::string() : pages.back();
    }
    void MakeSchedules() {
        std::vector<int> a(12, 10000);
        // The last payment differs from the regular one and is followed by two zeros, so a
        // last-instalment column must skip trailing zeros to show 3,400.
        a.push_back(3400);
        a.push_back(0);
        a.push_back(0);
        Schedule(1, 133400, 10000, 20000, a, {0, 0, 0, 0, 0, 20000, 0, 0, 0, 0, 0, 15000});
        Schedule(2, 12000, 3000, 0, {0, 3000, 0, 3000, 0, 3000, 0, 3000}, {}, 1);
        Schedule(3, 5000, 5000, 0, {5000}, {}, 0, false);
    }
};

TEST_F(RehabRepaymentListTest, VariantsMatchTheirGoldenDumps) {
    ExpectGolden("repayment-list-empty.txt", DumpOf("再生返済一覧"));
    // With no schedules the table still has its fixed rows. Each schedule adds one, so the three
    // from MakeSchedules make it 10.
    EXPECT_EQ(engine.m_table.rows, 7);
    DumpOf("再生返済詳細Ａ");
    EXPECT_EQ(engine.m_table.rows, 8);
    MakeSchedules();
    ExpectGolden("repayment-list.txt", DumpOf("再生返済一覧"));
    ExpectGolden("repayment-detail-4.txt", DumpOf("再生返済詳細４"));
    ExpectGolden("repayment-detail-5.txt", DumpOf("再生返済詳細５"));
    ExpectGolden("repayment-detail-A.txt", DumpOf("再生返済詳細Ａ"));
}

TEST_F(RehabRepaymentListTest, RowsTotalsAndSummary) {
    MakeSchedules();
    DumpOf("再生返済一覧");
    ASSERT_EQ(engine.m_table.rows, 10);
    EXPECT_EQ(Cell(0, 3), "2");  // the deleted claim's schedule keeps its row and number
    EXPECT_EQ(Cell(1, 2), "株式会社債権者1");
    EXPECT_EQ(Cell(2, 2), "667,000");
    EXPECT_EQ(Cell(4, 2), "10,000");
    EXPECT_EQ(Cell(5, 2), "3,400");
    EXPECT_EQ(Cell(7, 2), "15,000");
    EXPECT_EQ(Cell(1, 4), "");  // no claim, no creditor: empty name and 0
    EXPECT_EQ(Cell(2, 4), "0");
    EXPECT_EQ(Cell(1, 5), "合計");
    // Credits of all three schedules, the deleted claim's included: 133,400 + 12,000 + 5,000.
    EXPECT_EQ(Cell(3, 5), "150,400");
    EXPECT_EQ(Cell(4, 8), "18,000");
    // Last nonzero month amounts added up: 3,400 + 3,000 + 5,000. The single payment of the third
    // schedule counts both here and in the first-instalment sum of 18,000.
    EXPECT_EQ(Cell(5, 8), "11,400");
    EXPECT_EQ(Cell(6, 9), "20,000");
    EXPECT_EQ(Cell(7, 9), "15,000");

    // Every other month: the first amount paid, not the instalment.
    cust.Reschedule.Interval = 2;
    DumpOf("再生返済一覧");
    EXPECT_EQ(Cell(4, 3), "3,000");
    // The instalment and the first paid amount were both 3,000. Setting one to 9999 and emptying
    // the amounts tells them apart: a blank cell proves the instalment is not used as a fallback.
    cust.Reschedule.plans[1]->RepayOnMonth = 9999;
    cust.Reschedule.plans[1]->amounts.SetSize(0);
    DumpOf("再生返済一覧");
    EXPECT_EQ(Cell(4, 3), "");
}

// No general schedule (none at all, or only a small claim's), or one of a single payment: the court
// form prints no count at the instalment.
TEST_F(RehabRepaymentListTest, DetailFourPrintsNoCountWhereThereIsNone) {
    DumpOf("再生返済詳細４");
    EXPECT_EQ(Cell(4, 1), "毎回の額");
    Schedule(7, 1, 1, 0, std::vector<int>(12, 1)).Shougaku = 1;
    DumpOf("再生返済詳細４");
    EXPECT_EQ(Cell(4, 1), "毎回の額");
    Schedule(8, 1, 1, 0, {1});
    DumpOf("再生返済詳細４");
    EXPECT_EQ(Cell(4, 1), "毎回の額");
    // Zeros are not counted and the first payment is left out: two nonzero amounts less one gives
    // ×1. The small and the single-payment schedules added earlier are still in the case and don't
    // change that.
    Schedule(9, 1, 1, 0, {1, 0, 1});
    DumpOf("再生返済詳細４");
    EXPECT_EQ(Cell(4, 1), "毎回の額(×1回)");
}

// The 80 payments of the small schedule and the 90 of the deleted claim are passed over. The
// longest one left has 60, and without its first payment 59 remain.
TEST_F(RehabRepaymentListTest, DetailFourCountsTheLongestGeneralSchedule) {
    Schedule(1, 1, 1, 0, std::vector<int>(36, 1));
    Schedule(2, 1, 1, 0, std::vector<int>(60, 1));
    Schedule(3, 1, 1, 0, std::vector<int>(80, 1)).Shougaku = 1;
    Schedule(4, 1, 1, 0, std::vector<int>(90, 1), {}, 1);
    DumpOf("再生返済詳細４");
    EXPECT_EQ(Cell(4, 1), "毎回の額(×59回)");
    EXPECT_EQ(Cell(4, 8), "毎回分");
}

TEST_F(RehabRepaymentListTest, DetailTablesMatchTheirGoldenDumps) {
    // Table ８ stands last on purpose, because the heading cell checked after the loop is read from
    // the table written last.
    for (const char* name : {"再生返済詳細１", "再生返済詳細７", "再生返済詳細２", "再生返済詳細８"}) {
        DumpOf(name);
        EXPECT_EQ(engine.m_table.rows, 3) << CodePage::ToUtf8(CString(name));
    }
    EXPECT_EQ(Cell(7, 1), "2回目～の額");  // no schedule: no count
    DumpOf("再生返済詳細６");
    EXPECT_EQ(engine.m_table.rows, 4);
    EXPECT_EQ(Cell(5, 1), "2回目～");
    ExpectGolden("repayment-detail-8-empty.txt", DumpOf("再生返済詳細８"));
    MakeSchedules();
    ExpectGolden("repayment-detail-8.txt", DumpOf("再生返済詳細８"));
    ExpectGolden("repayment-detail-1.txt", DumpOf("再生返済詳細１"));
    ExpectGolden("repayment-detail-7.txt", DumpOf("再生返済詳細７"));
    ExpectGolden("repayment-detail-2.txt", DumpOf("再生返済詳細２"));
    ExpectGolden("repayment-detail-3.txt", DumpOf("再生返済詳細３"));
    ExpectGolden("repayment-detail-6.txt", DumpOf("再生返済詳細６"));
    ExpectGolden("repayment-detail-9.txt", DumpOf("再生返済詳細９"));
}

TEST_F(RehabRepaymentListTest, DetailEightShowsFirstMiddleAndLastInstalments) {
    // Three nonzero amounts and a trailing zero. The middle heading counts 3 - 1 = 2, while the
    // last-instalment column shows the final entry as it stands, here 0, unlike the list table,
    // which skips trailing zeros.
    Schedule(1, 34000, 12000, 0, {12000, 0, 11000, 0, 11000, 0});
    Schedule(2, 9000, 9000, 0, {9000});
    Schedule(3, 0, 0, 0, {}, {}, 0, false);
    cust.Reschedule.claims[0]->CreditNumber = "7";
    cust.FindCreditBySaikensId(1)->branchName = "新宿支店";
    DumpOf("再生返済詳細８");
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 6);
    EXPECT_EQ(Cell(7, 1), "2回目～2回目の額");  // the most nonzero month amounts: 3
    EXPECT_EQ(Cell(0, 2), "7");
    EXPECT_EQ(Cell(1, 2), "株式会社債権者1\n新宿支店");
    EXPECT_EQ(Cell(4, 2), "170,000");
    const char* const first[] = {"12,000", "11,000", "0"};
    for (int c = 6; c < 9; ++c) EXPECT_EQ(Cell(c, 2), first[c - 6]);
    EXPECT_EQ(Cell(6, 3), "9,000");
    EXPECT_EQ(Cell(7, 3), "");
    EXPECT_EQ(Cell(8, 3), "");
    EXPECT_EQ(Cell(6, 4), "");  // no month amounts
    // The schedule without its claim or creditor keeps its row.
    EXPECT_EQ(Cell(1, 4), "\n");
    EXPECT_EQ(Cell(4, 4), "0");
    EXPECT_EQ(Cell(1, 5), "合　　計");
    // Debts, not repayments: 34,000 × 5 + 9,000 × 5, with 0 for the schedule that has no claim.
    EXPECT_EQ(Cell(4, 5), "215,000");
    EXPECT_EQ(Cell(6, 5), "21,000");
    EXPECT_EQ(Cell(8, 5), "0");
    EXPECT_EQ(t.GetCell(0, 0)->leftPadding, 0);
    EXPECT_EQ(t.GetCell(1, 0)->leftPadding, 28);
    EXPECT_EQ(t.GetCell(2, 0)->verticalText, 1);
    EXPECT_EQ(t.rowHeights[2], 453);
}

TEST_F(RehabRepaymentListTest, DetailOneSmallClaimsAndInterval) {
    Schedule(1, 48000, 4000, 6000, {12000, 0, 0, 12000, 0, 0, 11000}, {0, 0, 6000, 0, 0, 5000, 0});
    Schedule(2, 5000, 5000, 0, {5000}).Shougaku = 1;
    cust.Reschedule.Interval = 3;
    // Claims and plans share an index here because both schedules were made with a claim. One made
    // without would shift the claims against the plans.
    cust.Reschedule.claims[1]->Comment = "少額";
    DumpOf("再生返済詳細１");
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 5);
    EXPECT_EQ(Cell(4, 2), "");
    EXPECT_EQ(Cell(5, 2), "12,000");  // interval 3 × 4,000
    // The last nonzero entries are shown: 11,000 for the month and, two columns on, 5,000 for the
    // bonus, although the bonus list ends in a zero.
    EXPECT_EQ(Cell(6, 2), "11,000");
    EXPECT_EQ(Cell(7, 2), "6,000");
    EXPECT_EQ(Cell(8, 2), "5,000");
    EXPECT_EQ(Cell(4, 3), "5,000");
    // A small claim has its payment in column 4 alone, and the instalment and bonus columns stay
    // blank.
    for (int c = 5; c <= 8; ++c) EXPECT_EQ(Cell(c, 3), "") << c;
    EXPECT_EQ(Cell(9, 3), "少額");
    EXPECT_EQ(Cell(3, 4), "53,000");
    EXPECT_EQ(Cell(4, 4), "5,000");
    EXPECT_EQ(Cell(5, 4), "12,000");
    EXPECT_EQ(t.GetCell(0, 2)->top, 17);
    EXPECT_EQ(t.GetCell(0, 3)->top, 1);
    DumpOf("再生返済詳細７");
    EXPECT_EQ(engine.m_table.columnEdges.back(), 14401u);

    // ２: the instalment as it stands, whatever the interval; no remark column.
    DumpOf("再生返済詳細２");
    // t refers to the engine's own table, so it now describes table ２ and no longer table １.
    ASSERT_EQ(t.columns, 9);
    EXPECT_EQ(Cell(5, 2), "4,000");
    EXPECT_EQ(Cell(4, 3), "5,000");
    EXPECT_EQ(Cell(1, 4), "合　　計(単位：円)");
    EXPECT_EQ(Cell(5, 4), "4,000");
}

TEST_F(RehabRepaymentListTest, DetailThreeFillsNineBodyRows) {
    DumpOf("再生返済詳細３");
    const CTableItem& t = engine.m_table;
    EXPECT_EQ(t.rows, 11);  // nine filler rows between the heading and the total
    EXPECT_EQ(Cell(0, 10), "合計");
    EXPECT_EQ(Cell(2, 10), "0");
    Schedule(1, 48000, 4000, 6000, {4000, 4000, 4000});
    Schedule(2, 5000, 5000, 0, {5000}).Shougaku = 1;
    Schedule(3, 9000, 3000, 0, {3000, 3000, 3000});
    cust.Reschedule.Interval = 2;
    // The heading takes colour 18 of the template's colour table (the auto colour is colour 0).
    CString colours = "{\\rtf1{\\colortbl;";
    // Red and blue both change with the index, so a neighbouring colour can't pass for the right
    // one: entry 18 is red 18 and blue 118, with red in the low byte and blue 16 bits up.
    for (int k = 1; k <= 20; ++k) colours += CString::Printf("\\red%d\\green0\\blue%d;", k, 100 + k);
    engine.ReadColorTable(colours + "}}");
    DumpOf("再生返済詳細３");
    EXPECT_EQ(t.rows, 11);
    EXPECT_EQ(Cell(4, 1), "8,000");  // twice the instalment
    EXPECT_EQ(Cell(4, 2), "");       // a small schedule
    EXPECT_EQ(Cell(4, 3), "6,000");
    EXPECT_EQ(Cell(0, 4), "");       // filler rows 4 to 9
    EXPECT_EQ(t.GetCell(6, 9)->right, 17);
    // 8,000 + 6,000. The small schedule adds nothing here, but its credit is in the 62,000 beside
    // it (48,000 + 5,000 + 9,000).
    EXPECT_EQ(Cell(4, 10), "14,000");
    EXPECT_EQ(Cell(3, 10), "62,000");
    EXPECT_EQ(t.GetCell(1, 0)->backColor, 18 + (100 + 18) * 65536);
    // More than nine schedules: the total right after the last one.
    for (int id = 4; id <= 12; ++id) Schedule(id, 1000, 1000, 0, {1000});
    DumpOf("再生返済詳細３");
    // One heading row, twelve schedules and the total, with no filler rows left.
    EXPECT_EQ(t.rows, 14);
    EXPECT_EQ(Cell(0, 13), "合計");
}

// The total is split over two rows: row 5 adds the instalments of the regular schedule, and row 6,
// in brackets, those of the shorter ones, so its first instalment is 12,000 + 4,000 = 16,000. The
// credit in row 5 still covers all three.
TEST_F(RehabRepaymentListTest, DetailSixBracketsShortSchedules) {
    std::vector<int> ten(10, 12000);
    Schedule(1, 120000, 12000, 5000, ten, {0, 0, 0, 0, 0, 7000, 0, 0, 0, 5000});
    Schedule(2, 30000, 12000, 0, {12000, 9000, 9000});
    Schedule(3, 4000, 4000, 0, {4000});
    DumpOf("再生返済詳細６");
    const CTableItem& t = engine.m_table;
    ASSERT_EQ(t.rows, 7);
    EXPECT_EQ(Cell(5, 1), "2回目～10回目まで");
    EXPECT_EQ(Cell(6, 2), "7,000");  // the first nonzero bonus amount
    EXPECT_EQ(Cell(7, 2), "5,000");
    EXPECT_EQ(Cell(4, 3), "(12,000)");
    EXPECT_EQ(t.GetCell(4, 3)->align, kAlignLeft);
    EXPECT_EQ(Cell(5, 3), "(9,000)");
    EXPECT_EQ(Cell(6, 3), "(少額債権)");
    EXPECT_EQ(Cell(5, 4), "");  // one month entry only
    EXPECT_EQ(Cell(4, 5), "12,000");  // regular schedules only
    EXPECT_EQ(Cell(3, 5), "154,000");
    EXPECT_EQ(Cell(4, 6), "(16,000)");
    EXPECT_EQ(Cell(5, 6), "(9,000)");
    EXPECT_EQ(t.GetCell(4, 6)->top, 17);
    EXPECT_EQ(t.GetCell(4, 6)->left, 0);
}

// A schedule of a single payment is shown as a lump sum: its instalment cell is blank and left out
// of the instalment total, yet its debt counts in 240,000 + 45,000 = 285,000. The rows below the
// total repeat the instalments as a summary.
TEST_F(RehabRepaymentListTest, DetailNineRunningNumbersRateAndLumpSums) {
    cust.Reschedule.HensaiRate = 20;
    DumpOf("再生返済詳細９");
    const CTableItem& t = engine.m_table;
    EXPECT_EQ(t.rows, 7);
    EXPECT_EQ(Cell(3, 1), "(確定債権額×20.00％)");  // RateKeta 0 or 2: two decimals
    Schedule(1, 48000, 4000, 0, {0, 4000, 0, 4000, 0, 3500}, {});
    Schedule(2, 9000, 9000, 0, {9000});
    cust.Reschedule.Interval = 2;
    DumpOf("再生返済詳細９");
    ASSERT_EQ(t.rows, 9);
    EXPECT_EQ(Cell(4, 1), "2か月毎(回)の額");
    EXPECT_EQ(Cell(0, 2), "1");
    EXPECT_EQ(Cell(0, 3), "2");
    EXPECT_EQ(Cell(4, 2), "4,000");  // the first nonzero month amount
    EXPECT_EQ(Cell(5, 2), "3,500");
    EXPECT_EQ(Cell(4, 3), "");
    EXPECT_EQ(Cell(6, 3), "一括");
    EXPECT_EQ(t.GetCell(7, 3)->align, kAlignLeft);
    EXPECT_EQ(Cell(4, 4), "4,000");  // the lump sum is not added
    EXPECT_EQ(Cell(2, 4), "285,000");
    EXPECT_EQ(Cell(4, 6), "2か月毎(回)の額");
    EXPECT_EQ(Cell(4, 7), "4,000");
    EXPECT_EQ(Cell(5, 7), "3,500");
    EXPECT_EQ(t.GetCell(6, 7)->diagonalUp, 1);
    EXPECT_EQ(Cell(3, 8), "ボーナス時の返済額合計");
}

}  // namespace
