// The common creditor list on the recording page (A4 landscape printable area 1100 x 750 units).
#include <gtest/gtest.h>

#include "model/Cust.h"
#include "model/Item.h"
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

namespace {

// 甲野太郎 with n debt items; item i has its own claim and creditor 債権者i, current amount
// 10,000 x i, borrowed 20,000 x i, cause 現金の借入れ.
void BankruptcyCase(CCust& cust, int n, std::initializer_list<int> excluded) {
    cust.Name = "甲野太郎";
    for (int i = 1; i <= n; ++i) {
        auto* s = new CSaikens;
        s->claimId = i;
        s->credit.shortName.Format("略称%d", i);
        s->credit.officialName.Format("債権者%d", i);
        s->credit.postalCode.Format("100-%04d", i);
        cust.CreditList.Add(s);
        auto* item = new CItem;
        item->claimId = i;
        item->currentAmount = 10000 * i;
        item->totalBorrowed = 20000 * i;
        item->cause = "現金の借入れ";
        for (int e : excluded) item->excluded |= e == i;
        cust.Bankruptcy.debtItems.Add(item);
    }
}

std::vector<CString> Numbers(const CRecordingPage& page, int upTo) {
    std::vector<CString> out;
    for (const auto& t : page.texts)
        for (int k = 1; k <= upTo; ++k)
            if (t.text == CString::Printf("%d", k)) out.push_back(t.text);
    return out;
}

}  // namespace

TEST(CourtCreditorList, LayoutsCountAndTotals) {
    struct Case {
        CourtListLayout layout;
        const char* total;
        const char* count;  // null: the layout has no count
        const char* title;
    } cases[] = {
        {CourtListLayout::tokyo, "現在の残金額合計　140,000円", "債権者合計　4人（社）", "債権者一覧表"},
        {CourtListLayout::yokohama, "現在の残金額合計　140,000円", "債権者合計　4人（社）", "債権者一覧表"},
        {CourtListLayout::osaka, "140,000円", nullptr, "債権者一覧表（甲野太郎）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CCust cust;
        BankruptcyCase(cust, 6, {2, 5});
        CRecordingPage page(1100, 750);
        ASSERT_TRUE(PrintCourtCreditorList(page, cust, c.layout, 0));
        EXPECT_EQ(page.events.front(), "StartDoc 破産：債権者一覧");
        EXPECT_EQ(page.mapMode, kMapLoMetric);
        EXPECT_TRUE(page.HasText(c.title));
        EXPECT_TRUE(page.HasText(c.total));
        if (c.count) EXPECT_TRUE(page.HasText(c.count));
        else EXPECT_TRUE(page.HasText("総　　計"));
        // A list filed with a court names each creditor by its official name.
        EXPECT_TRUE(page.HasText("債権者6"));
        EXPECT_FALSE(page.HasText("略称6"));
        EXPECT_FALSE(page.HasText("債権者2"));
        // Deleted entries keep their numbers: 1, 3, 4, 6 (cause codes print "1" too in Osaka).
        EXPECT_TRUE(page.HasText("3") && page.HasText("6"));
        EXPECT_FALSE(page.HasText("2") || page.HasText("5"));
        EXPECT_EQ(page.pages, 1);
    }
}

TEST(CourtCreditorList, OsakaCodesAndYenSign) {
    CCust cust;
    BankruptcyCase(cust, 3, {});
    cust.Bankruptcy.debtItems[1]->cause = "物品購入";
    cust.Bankruptcy.debtItems[2]->cause = "物品の購入";
    CRecordingPage page(1100, 750);
    ASSERT_TRUE(PrintCourtCreditorList(page, cust, CourtListLayout::osaka, 0x80));
    EXPECT_TRUE(page.HasText("物品購入"));
    EXPECT_TRUE(page.HasText("\\60,000円"));  // the yen sign is the single byte 0x5C
    EXPECT_TRUE(page.HasText("一度も弁済していない"));
    int twos = 0;
    for (const auto& t : page.texts) twos += t.text == "2";
    EXPECT_EQ(twos, 2);  // the number 2 and the cause code of 物品の購入
}

TEST(CourtCreditorList, PageBreaksWithSubtotalsAndEmptyList) {
    CCust cust;
    BankruptcyCase(cust, 60, {});
    CRecordingPage page(1100, 750);
    ASSERT_TRUE(PrintCourtCreditorList(page, cust, CourtListLayout::tokyo, 0));
    EXPECT_GT(page.pages, 1);
    EXPECT_TRUE(page.HasText("小合計"));
    EXPECT_TRUE(page.HasText("（続き）"));
    EXPECT_TRUE(page.HasText("債権者合計　60人（社）"));
    EXPECT_EQ(Numbers(page, 60).size() >= 60u, true);

    CCust empty;
    empty.Name = "乙";
    CRecordingPage one(1100, 750);
    ASSERT_TRUE(PrintCourtCreditorList(one, empty, CourtListLayout::yokohama, 0));
    EXPECT_EQ(one.pages, 1);
    EXPECT_TRUE(one.HasText("債権者合計　0人（社）"));
    EXPECT_TRUE(one.HasText("債務者の氏名：乙"));
}
