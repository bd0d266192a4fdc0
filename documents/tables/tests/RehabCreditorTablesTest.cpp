#include <gtest/gtest.h>

#include <initializer_list>

#include "TablesFixture.h"
#include "documents/tables/RehabTables.h"
#include "model/Person.h"

namespace {

using namespace tables_test;

class RehabCreditorTablesTest : public TablesTest {
protected:
    // Filed claim k on creditor 債権者k (formal name 株式会社債権者k, account 銀行k).
    CSaiItem& Filed(int k, int deleted = 0) {
        CSaikens& s = AddClaim(cust, k, CString::Printf("株式会社債権者%d", k));
        s.credit.shortName.Format("債権者%d", k);
        s.credit.postalCode = "100-0001";
        s.credit.address1.Format("東京都千代田区%d番", k);
        if (k % 2) s.credit.address2 = "ビル2階";
        s.account.BankName.Format("銀行%d", k);
        s.account.SubName = "本店";
        s.account.Kind = "普通";
        s.account.Number = "1234567";
        s.account.Meigi = "サイケン";
        auto* c = new CSaiItem;
        c->claimId = k;
        c->Kind = "貸付金";
        c->Val = 100000 * k;
        c->Ninpi = k % 3 == 0;
        c->Comment = k == 1 ? "保証人あり" : "";
        if (k == 2) c->OtherVal = "及び利息";
        c->deleted = (BYTE)deleted;
        cust.Reschedule.claims.Add(c);
        return *c;
    }
    // A schedule on claim k of n months of k × 1,000.
    CHensaiPlan2& Schedule(int k, int months, int offset = 0) {
        if (!cust.FindSaikensById(k)) Filed(k);
        auto* p = new CHensaiPlan2;
        p->claimId = k;
        p->Credit = k * 1000 * months;
        for (int m = 0; m < months; ++m) p->amounts.Add(k * 1000);
        p->StartOffset = offset;
        cust.Reschedule.plans.Add(p);
        return *p;
    }
    std::string DumpOf(const char* name, CString* out = nullptr) {
        pages.clear();
        CString value;
        EXPECT_EQ(WriteRehabTables(engine, name, value, &cust), TableResult::table) << CodePage::ToUtf8(CString(name));
        if (out) *out = value;
        std::string all;
        for (size_t k = 0; k < pages.size(); ++k) all += "--- page " + std::to_string(k + 1) + "\n" + pages[k];
        return all;
    }
    static int Breaks(const CString& value) {
        int n = 0;
        for (int at = 0; (at = value.Find("\\page", at)) >= 0; ++at) ++n;
        return n;
    }
};

TEST_F(RehabCreditorTablesTest, TransferListOfActiveClaims) {
    Filed(1);
    Filed(2, 1);
    Filed(3);
    ExpectGolden("transfer-list.txt", DumpOf("再生振込先一覧"));
    ASSERT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(0, 2), "株式会社債権者3");
    EXPECT_EQ(Cell(1, 1), "銀行1 本店 普通 1234567 サイケン");
    EXPECT_EQ(engine.m_table.GetCell(1, 2)->bottom, 17);
    EXPECT_EQ(engine.m_table.GetCell(1, 1)->bottom, 1);
    // A claim without its case records: an empty name and four blanks.
    auto* orphan = new CSaiItem;
    orphan->claimId = 77;
    cust.Reschedule.claims.Add(orphan);
    DumpOf("再生振込先一覧");
    EXPECT_EQ(Cell(0, 3), "");
    EXPECT_EQ(Cell(1, 3), "    ");
}

TEST_F(RehabCreditorTablesTest, RepaymentTableInBlocksOfTwelveMonths) {
    CString value;
    DumpOf("再生返済表", &value);
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(value.IsEmpty());

    cust.Reschedule.startYear = 2019;
    cust.Reschedule.startMonth = 3;
    Schedule(1, 13);
    Schedule(2, 4, 1);  // a small claim paid from the second month
    ExpectGolden("repayment-table-13-months.txt", DumpOf("再生返済表", &value));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Breaks(value), 2);  // after every page, the last included
    EXPECT_EQ(engine.m_table.rows, 18);
    EXPECT_EQ(Cell(2, 0), "令2/3");  // the second block starts a year later
    EXPECT_EQ(Cell(2, 1), "1,000");
    EXPECT_EQ(Cell(3, 1), "0");
    EXPECT_EQ(Cell(0, 3), "合計");
    EXPECT_EQ(Cell(14, 3), "1,000");
}

TEST_F(RehabCreditorTablesTest, RepaymentTableCaptionsAndOffsets) {
    cust.Reschedule.startYear = 2019;
    cust.Reschedule.startMonth = 3;
    Schedule(1, 12);
    Schedule(2, 4, 1);
    DumpOf("再生返済表");
    EXPECT_EQ(Cell(2, 0), "平31/3");
    EXPECT_EQ(Cell(3, 0), "平31/4");
    EXPECT_EQ(Cell(4, 0), "令1/5");
    EXPECT_EQ(Cell(2, 2), "0");
    EXPECT_EQ(Cell(3, 2), "2,000");
    EXPECT_EQ(Cell(14, 2), "8,000");
    EXPECT_EQ(Cell(1, 3), "20,000");
    cust.Reschedule.startMonth = 11;
    DumpOf("再生返済表");
    EXPECT_EQ(Cell(2, 0), "令1/11");
    EXPECT_EQ(Cell(4, 0), "令2/1");
}

TEST_F(RehabCreditorTablesTest, RepaymentTableOfSeventeenSchedules) {
    cust.Reschedule.startYear = 2024;
    cust.Reschedule.startMonth = 1;
    for (int k = 1; k <= 17; ++k) Schedule(k, 3);
    CString value;
    ExpectGolden("repayment-table-17-schedules.txt", DumpOf("再生返済表", &value));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Cell(0, 1), "債権者17");
    EXPECT_EQ(Cell(0, 2), "合計");
    EXPECT_EQ(Cell(2, 2), "153,000");  // the whole block: 1,000 × (1 + ... + 17)
    EXPECT_EQ(Cell(2, 0), "令6/1");
}

TEST_F(RehabCreditorTablesTest, ClaimListFiveToAPage) {
    CString value;
    DumpOf("再生債権一覧表", &value);
    EXPECT_TRUE(pages.empty());
    for (int k = 1; k <= 13; ++k) Filed(k, k == 2 ? 1 : 0);
    ExpectGolden("claim-list-12.txt", DumpOf("再生債権一覧表", &value));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Breaks(value), 2);
    EXPECT_EQ(Cell(0, 2), "12");
    EXPECT_EQ(Cell(0, 4), "13");
    EXPECT_EQ(Cell(0, 6), "");
    // The first page: claim 1, then claim 3 (claim 2 is deleted).
    cust.Reschedule.claims.DeleteAll();
    cust.CreditList.DeleteAll();
    for (int k = 1; k <= 5; ++k) Filed(k, k == 2 ? 1 : 0);
    DumpOf("再生債権一覧表");
    EXPECT_EQ(Cell(0, 2), "1");
    EXPECT_EQ(Cell(2, 2), "株式会社債権者1");
    EXPECT_EQ(Cell(3, 2), "〒100-0001\r東京都千代田区1番\rビル2階");
    EXPECT_EQ(Cell(3, 3), "金100,000円");
    EXPECT_EQ(engine.m_table.GetCell(3, 3)->align, 1);
    EXPECT_EQ(Cell(0, 4), "3");
    EXPECT_EQ(Cell(5, 2), "○");
    EXPECT_EQ(Cell(5, 4), "");
    EXPECT_EQ(Cell(4, 2), "保証人あり");
    EXPECT_EQ(Cell(1, 3), "貸付金");
}

}  // namespace
