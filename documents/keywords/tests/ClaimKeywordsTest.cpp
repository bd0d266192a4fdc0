#include <gtest/gtest.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "core/Time.h"
#include "documents/engine/ReplaceDoc.h"
#include "documents/keywords/DebtorKeywords.h"
#include "model/Cust.h"
#include "model/Extra.h"
#include "model/Item.h"
#include "model/Resche.h"

namespace {

class ClaimKeywordsTest : public ::testing::Test {
protected:
    void SetUp() override { engine.m_documentNow = JapanMakeTime(2020, 6, 15, 9, 0, 0); }
    CSaikens& Add(int recalculated, int claimed, int heard = 0) {
        auto* s = new CSaikens;
        s->recalculatedPrincipal = recalculated;
        s->claimedPrincipal = claimed;
        s->heardAmount = heard;
        cust.CreditList.Add(s);
        return *s;
    }
    CString Field(const char* field) {
        CString v;
        EXPECT_EQ(ReplaceDebtorKeyword(engine, field, v, &cust, nullptr), 1) << field;
        return v;
    }

    CDocumentHost host;
    CReplaceDoc engine{host};
    CCust cust;
};

TEST_F(ClaimKeywordsTest, SumsOverTheClaims) {
    Add(300000, 0).credit.officialName = "株式会社甲";
    Add(-50000, 0).credit.officialName = "乙信販";
    Add(0, 120000).credit.officialName = "丙";
    EXPECT_EQ(Field("再計算元本額"), FormatYen(250000));
    EXPECT_EQ(Field("再計算正元本額"), FormatYen(300000));
    EXPECT_EQ(Field("現在額"), "370,000");
    // The first two claims have no principal claimed: heard amount 0, so the recalculated one.
    EXPECT_EQ(Field("債権者主張元本額"), "約" + FormatYen(370000));
    EXPECT_EQ(Field("債権者数"), "3");
    EXPECT_EQ(Field("債権者列挙"), "株式会社甲，乙信販，丙");
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i) cust.CreditList[i]->claimedPrincipal = 10;
    EXPECT_EQ(Field("債権者主張元本額"), FormatYen(30));
}

TEST_F(ClaimKeywordsTest, CountsFollowTheProcedure) {
    EXPECT_EQ(Field("債権者数"), "");
    Add(1, 1);
    for (int excluded : {0, 1, 0}) {
        auto* item = new CItem;
        item->excluded = excluded;
        cust.Bankruptcy.debtItems.Add(item);
    }
    auto* filed = new CSaiItem;
    cust.Reschedule.claims.Add(filed);
    const std::pair<int, const char*> cases[] = {{0, "1"}, {1, "2"}, {2, "1"}};
    for (const auto& [mode, expected] : cases) {
        engine.m_procedureKind = mode;
        EXPECT_EQ(Field("債権者数"), expected) << mode;
    }
}

TEST_F(ClaimKeywordsTest, CourtCountsAndBalances) {
    auto conciliation = [&](int court, int balance) {
        CSaikens& s = Add(balance, 0);
        s.flags = 0x08000000 | (2u << 28);
        s.courtId = court;
    };
    conciliation(5, 10000);
    conciliation(5, 4999);
    conciliation(9, 4999);
    Add(100000, 0).flags = 0x08000000 | (1u << 28);  // marked, but at a stage before no court
    Add(5000, 0);
    // No current claim: the reference court is unknown.
    cust.rememberedClaimRow = -1;
    EXPECT_EQ(Field("当簡裁件数"), "");
    EXPECT_EQ(Field("他簡裁残高"), "");
    EXPECT_EQ(Field("非特定件数"), "2件");
    cust.rememberedClaimRow = 0;
    const std::pair<const char*, const char*> cases[] = {
        {"当簡裁件数", "2件"},     {"他簡裁件数", "1件"},     {"非特定件数", "2件"},
        {"当簡裁残高", "約1万円"}, {"他簡裁残高", "約万円"},  {"非特定残高", "約11万円"},
    };
    for (const auto& [field, expected] : cases) EXPECT_EQ(Field(field), expected) << field;
    cust.CreditList[2]->courtId = 5;
    EXPECT_EQ(Field("他簡裁件数"), "件");
}

TEST_F(ClaimKeywordsTest, NoticeDeadlineAndReceiptDates) {
    EXPECT_EQ(Field("受任通知日"), FormatDateTime(engine.m_documentNow, 1));
    Add(0, 0).noticeSentAt = CTime(JapanMakeTime(2020, 4, 2, 10, 0, 0));
    Add(0, 0).noticeSentAt = CTime(JapanMakeTime(2020, 3, 15, 10, 0, 0));
    Add(0, 0).noticeSentAt = CTime(0);
    EXPECT_EQ(Field("受任通知日"), FormatDateTime(JapanMakeTime(2020, 3, 15, 10, 0, 0), 1));

    EXPECT_EQ(Field("債権調査締切日"), "");
    cust.investigationDeadline = CTime(JapanMakeTime(2020, 7, 1, 12, 0, 0));
    EXPECT_EQ(Field("債権調査締切日"), FormatDateTime(JapanMakeTime(2020, 7, 1, 12, 0, 0), 1));

    EXPECT_EQ(Field("最終過払入金日"), "");
    cust.CreditList[0]->overpaymentReceipt = "2020/5/1";
    cust.CreditList[1]->overpaymentReceipt = "入金未定";
    cust.CreditList[2]->overpaymentReceipt = "2020/4/30";
    EXPECT_EQ(Field("最終過払入金日"), FormatDate(CDate(2020, 5, 1)));
    // A month alone is its first day, not January; a date naming no day is none.
    cust.CreditList[1]->overpaymentReceipt = "2020/6";
    EXPECT_EQ(Field("最終過払入金日"), FormatDate(CDate(2020, 6, 1)));
    cust.CreditList[1]->overpaymentReceipt = "2020/13/5";
    EXPECT_EQ(Field("最終過払入金日"), FormatDate(CDate(2020, 5, 1)));
}

}  // namespace
