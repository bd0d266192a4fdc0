// The common creditor list on the recording page (A4 landscape printable area 1100 x 750 units).
#include <gtest/gtest.h>

#include "model/Cust.h"
#include "printing/CreditorList.h"
#include "testing/RecordingPage.h"

namespace {

void AddClaim(CCust& cust, const char* name, int claimed, int heard, int recalculated) {
    auto* s = new CSaikens;
    s->credit.shortName = name;
    s->claimedPrincipal = claimed;
    s->heardAmount = heard;
    s->recalculatedPrincipal = recalculated;
    cust.CreditList.Add(s);
}

}  // namespace

TEST(CommonCreditorList, ApproximateAmountsAndTotals) {
    CCust cust;
    cust.Name = "甲野太郎";
    AddClaim(cust, "一社", 1000000, 0, 800000);
    AddClaim(cust, "二社", 0, 50000, 40000);
    AddClaim(cust, "三社", 0, 0, 0);
    CRecordingPage page(1100, 750);
    ASSERT_TRUE(PrintCommonCreditorList(page, cust));
    EXPECT_EQ(page.events.front(), "StartDoc 債権者一覧");
    EXPECT_EQ(page.events.back(), "EndDoc");
    EXPECT_TRUE(page.HasText("甲野太郎　債権者一覧表　"));
    EXPECT_TRUE(page.HasText("債権者主張元本総額　約1,050,000円　再計算元本総額　840,000円"));
    EXPECT_TRUE(page.HasText("1,000,000"));
    EXPECT_TRUE(page.HasText("約50,000"));
    EXPECT_TRUE(page.HasText("約0"));
    EXPECT_TRUE(page.HasText(" 1"));
    // Few short entries: the table starts 0.6 inch from the left edge.
    EXPECT_EQ(page.FindText("甲野太郎　債権者一覧表　")->x, 60);
    EXPECT_EQ(page.pages, 1);
}

TEST(CommonCreditorList, PagesContinueAndFailuresAbort) {
    CCust cust;
    cust.Name = "乙";
    for (int i = 0; i < 80; ++i) AddClaim(cust, "債権者", 1000, 0, 1000);
    CRecordingPage page(1100, 750);
    ASSERT_TRUE(PrintCommonCreditorList(page, cust));
    EXPECT_GT(page.pages, 1);
    EXPECT_TRUE(page.HasText("（続き）"));
    EXPECT_TRUE(page.HasText("80"));

    CRecordingPage failing(1100, 750);
    failing.failEndPageFrom = 1;
    EXPECT_FALSE(PrintCommonCreditorList(failing, cust));
    EXPECT_EQ(failing.events.back(), "AbortDoc");
}

TEST(CommonCreditorList, WithoutClaims) {
    CCust cust;
    cust.Name = "丙";
    CRecordingPage page(1100, 750);
    ASSERT_TRUE(PrintCommonCreditorList(page, cust));
    EXPECT_EQ(page.pages, 1);
    EXPECT_TRUE(page.HasText("債権者主張元本総額　0円　再計算元本総額　0円"));
    EXPECT_TRUE(page.HasText("再計算元本(円)"));
}
