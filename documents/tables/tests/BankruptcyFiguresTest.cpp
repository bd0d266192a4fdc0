// The 破産財産の sums and the 破産債権の totals.
#include <gtest/gtest.h>

#include <climits>

#include "TablesFixture.h"
#include "common/Amount.h"
#include "documents/tables/BankruptcyAssets.h"
#include "documents/tables/BankruptcyClaims.h"
#include "testing/MessageBoxDriver.h"

namespace {

using namespace tables_test;

// Inserts an asset item before the adding row of its class (or at the end without one).
CStockItem2& AddAsset(CCust& c, int kind, const char* name, LONGLONG book, LONGLONG valued, LONGLONG real = 0,
                      LONGLONG free = 0, LONGLONG extra3 = 0) {
    // The list stores the pointer, and the returned reference is to the item itself, so it stays
    // valid when later insertions move the list's slots.
    auto* s = new CStockItem2;
    s->kind = (WORD)kind;
    s->name = name;
    s->bookValue.amount = book;
    s->appraisedValue.amount = valued;
    s->realisationValue.amount = real;
    s->freePropertyAmount.amount = free;
    s->extraValue3.amount = extra3;
    auto& list = c.stockItems;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (list[i]->kind == kind && list[i]->IsAddingRow()) {
            list.InsertAt(i, s);
            return *s;
        }
    }
    list.Add(s);
    return *s;
}

// Throws when the inventory has not been built, so a test that forgets BuildNewInventory stops
// here and does not change some other item.
CStockItem2& Heading(CCust& c, int kind) {
    for (INT_PTR i = 0; i < c.stockItems.GetSize(); ++i)
        if (c.stockItems[i]->isHeading && c.stockItems[i]->kind == kind) return *c.stockItems[i];
    throw std::logic_error("no heading");
}

// Asset and Claim add the keyword's prefix, expect the writer to accept the name and return the
// text. They use EXPECT, so a refused name is reported and the test goes on with whatever value
// holds.
class BankruptcyFiguresTest : public TablesTest {
protected:
    CString Asset(const std::string& name) {
        CString value;
        EXPECT_EQ(ReplaceBankruptcyAssetKeyword(engine, CString(("破産財産の" + name).c_str()), value, &cust),
                  TableResult::text)
            << name;
        return value;
    }
    CString Claim(const std::string& name) {
        CString value;
        EXPECT_EQ(ReplaceBankruptcyClaimKeyword(engine, CString(("破産債権の" + name).c_str()), value, &cust),
                  TableResult::text)
            << name;
        return value;
    }
};

// One item of every class with book 1, valued 10, free 100 and extra 1,000, the cash heading with
// 7, 70 and 700, a deposit valued 500,000 and realised at 300,000, land at 3,000,000,000 past 32
// bits, an item of an unknown class 99 and an asset item of class 1 that counts nowhere.
TEST_F(BankruptcyFiguresTest, EightyEightSumsWorkedByHand) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    // Taken before the other items are inserted; it refers to the heading object and not to a
    // place in the list, so the insertions do not disturb it.
    CStockItem2& cash = Heading(cust, 1);
    cash.bookValue.amount = 7;
    cash.appraisedValue.amount = 70;
    cash.freePropertyAmount.amount = 700;
    // Each class gets one item with the same small amounts, so a book sum directly shows how many
    // classes a word covers: 手形小切手 gives 2 and 在庫類 gives 5.
    for (int k = 0; k < CStockItem2::kKindCount; ++k)
        if (CStockItem2::kKinds[k] != 1) AddAsset(cust, CStockItem2::kKinds[k], "品", 1, 10, 0, 100, 1000);
    AddAsset(cust, 99, "不明", 1, 10, 0, 100, 1000);
    // Five million in each field would be plain to see in any sum that took this item in; the cash
    // figures must come from the heading alone.
    AddAsset(cust, 1, "現金の行", 5000000, 5000000, 5000000, 5000000);
    // The realised 300,000 replaces the valued 500,000, so 評価預貯金 is 10 + 300,000 = 300,010.
    AddAsset(cust, 2, "普通預金", 0, 500000, 300000);
    AddAsset(cust, 11, "土地", 3000000000LL, 0);

    struct Row {
        const char* word;
        LONGLONG book, valued, free, realised;
    };
    // The words overlap, so the rows do not add up to 総額. Its book sum is 7 for cash, 27 items of
    // 1 and the land; its valued sum is 70 + 27 × 10 + 300,000 = 300,340. The extra 1,000 shows in
    // four single words, as 10 + 1,000 = 1,010, but not in the total.
    const Row rows[] = {
        {"現金", 7, 70, 700, 0},
        {"預貯金", 1, 300010, 100, 300000},
        {"手形小切手", 2, 20, 200, 0},
        {"売掛金", 1, 10, 100, 0},
        {"在庫商品", 2, 20, 200, 0},
        {"在庫類", 5, 50, 500, 0},
        {"貸付金", 1, 10, 100, 0},
        {"不動産", 3000000002LL, 20, 200, 0},
        {"機械工具", 1, 10, 100, 0},
        {"什器備品", 2, 20, 200, 0},
        {"自動車", 1, 10, 100, 0},
        {"電話加入権", 1, 10, 100, 0},
        {"有価証券", 2, 20, 200, 0},
        {"敷金保証金", 2, 20, 200, 0},
        {"保険解約返戻金", 1, 10, 100, 0},
        {"退職金", 1, 10, 100, 0},
        {"過払金", 1, 1010, 100, 0},
        {"非上場株式", 1, 1010, 100, 0},
        {"出資金", 1, 1010, 100, 0},
        {"会員権", 1, 1010, 100, 0},
        {"その他", 3, 30, 300, 0},
        {"総額", 3000000034LL, 300340, 3400, 300000},
    };
    // Each of the 22 words is asked for with four prefixes, which makes the 88 names.
    for (const Row& r : rows) {
        EXPECT_EQ(Asset(std::string("簿価") + r.word), FormatAmount(r.book)) << r.word;
        EXPECT_EQ(Asset(std::string("評価") + r.word), FormatAmount(r.valued)) << r.word;
        EXPECT_EQ(Asset(std::string("拡張") + r.word), FormatAmount(r.free)) << r.word;
        EXPECT_EQ(Asset(std::string("換価") + r.word), FormatAmount(r.realised)) << r.word;
    }
    // The loop formats its expected values with FormatAmount, so this literal pins the digits and
    // separators independently.
    EXPECT_EQ(Asset("簿価総額"), "3,000,000,034");

    // Names that are none of the 88 are not the writer's and leave the value alone.
    for (const char* other : {"破産財産の簿価", "破産財産の簿価現金額", "破産財産の時価現金", "破産財産簿価現金"}) {
        // Filled beforehand, so that a writer which clears the value before refusing the name is
        // caught.
        CString value = "前";
        EXPECT_EQ(ReplaceBankruptcyAssetKeyword(engine, other, value, &cust), TableResult::notMine) << other;
        EXPECT_EQ(value, "前");
    }
}

// Two assets of the largest amount the inventory holds: their sum is written out whole, never wrapped
// below zero; three values of one item the same.
TEST_F(BankruptcyFiguresTest, SumsBeyondEveryAmountAreWrittenWhole) {
    // Twice LLONG_MAX is 18,446,744,073,709,551,614, which a signed 64-bit sum cannot hold.
    CStockItem2::BuildNewInventory(cust.stockItems);
    AddAsset(cust, 11, "土地", LLONG_MAX, 0);
    AddAsset(cust, 11, "建物", LLONG_MAX, 0);
    EXPECT_EQ(Asset("簿価不動産"), CString("18,446,744,073,709,551,614"));
    // Here a single item overflows 64 bits: its valued, realised and extra amounts are added
    // together for this word, giving three times LLONG_MAX.
    AddAsset(cust, 30, "過払金", 0, LLONG_MAX, LLONG_MAX, 0, LLONG_MAX);
    EXPECT_EQ(Asset("評価過払金"), CString("27,670,116,110,564,327,421"));
    // The same size below zero, which checks the sign and the digits of a negative wide sum.
    for (const char* name : {"甲", "乙", "丙"}) AddAsset(cust, 24, name, -LLONG_MAX, 0);
    EXPECT_EQ(Asset("簿価貸付金"), CString("-27,670,116,110,564,327,421"));
}

TEST_F(BankruptcyFiguresTest, AssetEdgeCases) {
    EXPECT_EQ(Asset("簿価総額"), "0");  // an empty list
    EXPECT_EQ(Asset("評価現金"), "0");
    // The single word adds the three values, 100 + 20 + 3 = 123, while the total takes the
    // realised 20 in place of the valued 100 and leaves the extra 3 out.
    AddAsset(cust, 30, "過払金", 0, 100, 20, 0, 3);
    EXPECT_EQ(Asset("評価過払金"), "123");
    EXPECT_EQ(Asset("評価総額"), "20");
    // Starts again from an empty list, so that the deposit is the only item.
    cust.stockItems.DeleteAll();
    // A realised amount of 0 means not realised: the valued amount stands.
    AddAsset(cust, 2, "預金", 0, 500000, 0);
    EXPECT_EQ(Asset("評価預貯金"), "500,000");
    EXPECT_EQ(Asset("換価預貯金"), "0");
}

// A count of nothing is written as an empty text, whereas an amount of nothing is 0, with 円 where
// the word carries it.
TEST_F(BankruptcyFiguresTest, NoClaimsGiveZeroAmountsAndEmptyCounts) {
    EXPECT_EQ(Claim("債権額"), "0");
    EXPECT_EQ(Claim("総額"), "0円");
    EXPECT_EQ(Claim("債務超過額"), "0");
    EXPECT_EQ(Claim("件数"), "");
    EXPECT_EQ(Claim("公租公課数"), "");
    CString value = "前";
    EXPECT_EQ(ReplaceBankruptcyClaimKeyword(engine, "破産債権の債権者数", value, &cust), TableResult::notMine);
    EXPECT_EQ(value, "前");
}

TEST_F(BankruptcyFiguresTest, NestedItemsCountOnlyUnderTheMultipleClaimsFlag) {
    CItem& general = AddItem(cust, 1, "借入", 300000);
    // Subject 4 lies outside the four named general kinds, so the claim is expected under 一般その他.
    general.subject = 4;
    auto* nested = new CItem;
    nested->claimClass = 1;
    nested->subject = 1;
    nested->currentAmount = 50000;
    nested->priorityPart = 50000;
    general.subItems.Add(nested);
    CItem& excluded = AddItem(cust, 2, "借入", 999);
    // Its 999 would show in the amounts and its presence in 件数 if excluded claims were counted.
    excluded.excluded = 1;

    general.hasSubItems = 1;
    struct Case {
        const char* name;
        const char* withFlag;
        const char* withoutFlag;
    };
    // One table serves both runs. The nested 50,000 moves the amounts and the priority counts, but
    // 件数 stays 1 because a nested claim is not a claim of its own there.
    const Case cases[] = {
        {"債権額", "350,000", "300,000"},     {"総額", "350,000円", "300,000円"}, {"一般債権", "300,000", "300,000"},
        {"一般その他", "300,000", "300,000"}, {"公租公課額", "50,000円", "0円"}, {"公租公課数", "", ""},
        {"優先公租", "50,000", "0"},          {"優先債権額", "50,000円", "0円"}, {"優先債権数", "1", ""},
        {"優公件数", "1", ""},                {"件数", "1", "1"},                {"優先債権", "50,000", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(Claim(c.name), c.withFlag) << c.name;
    // Only the flag changes; the nested item stays in the list, so the second run shows that its
    // presence alone is not enough.
    general.hasSubItems = 0;
    for (const Case& c : cases) EXPECT_EQ(Claim(c.name), c.withoutFlag) << c.name << " without the flag";
}

TEST_F(BankruptcyFiguresTest, ClassesKindsAndParts) {
    // The balances are chosen so that a sum tells which claims it holds: 15 is 1 + 2 + 4 + 8, the
    // four general kinds.
    auto add = [&](int cls, int subject, int balance, int estate = 0, int priority = 0) -> CItem& {
        CItem& i = AddItem(cust, 1, "", balance);
        i.claimClass = cls;
        i.subject = subject;
        i.estatePart = estate;
        i.priorityPart = priority;
        return i;
    };
    add(0, 0, 1);
    add(0, 1, 2);
    add(0, 2, 4);
    add(0, 3, 8);
    add(1, 0, 160, 100, 60);  // labour: whole amounts, not its parts
    add(1, 1, 3200, 0, 3200);
    add(1, 2, 6400, 6400, 0);
    add(2, 0, 12800);
    // Similar words read different fields. 優先債権 takes the whole balances of class 1, 160 + 3,200 +
    // 6,400 = 9,760, while 優先債権額 takes the priority parts, 60 + 3,200 = 3,260. 財団債権 is the class 2
    // balance of 12,800, and 財団債権額 the estate parts, 100 + 6,400 = 6,500. 債権額 adds the eight
    // balances to 22,575.
    const std::pair<const char*, const char*> cases[] = {
        {"借入金", "1"},          {"手形小切手", "2"},        {"買掛金", "4"},        {"リース債権", "8"},
        {"一般債権額", "15"},     {"優先その他", "6,400"},   {"労働債権額", "160円"}, {"公租公課額", "3,200円"},
        {"優先労働", "60"},       {"財団労働", "100円"},     {"財団公租", "0円"},     {"財団その他", "6,400"},
        {"財団債権額", "6,500円"}, {"優先債権額", "3,260円"}, {"財団債権", "12,800"}, {"優先債権", "9,760"},
        {"労働債権数", "1"},      {"公租公課数", "1"},        {"財団債権数", "2"},     {"優先債権数", "2"},
        {"財労件数", "1"},        {"財公件数", ""},          {"一般債権数", "8"},     {"債権額", "22,575"},
    };
    for (const auto& c : cases) EXPECT_EQ(Claim(c.first), c.second) << c.first;
}

TEST_F(BankruptcyFiguresTest, LabourClaimSplit) {
    CItem& labour = AddItem(cust, 1, "給与", 0);
    labour.claimClass = 1;
    labour.subject = 0;
    // Each wage amount is a different power of ten, so the digits of a result name the wages in
    // it: 111 is the first three and 1,000 the last.
    auto wage = [&](int y, int m, int d, int amount) {
        auto* w = new CMibarai;
        w->periodStart = CDate(y, m, d);
        w->amount = amount;
        labour.unpaidWages.Add(w);
    };
    wage(2020, 2, 10, 1);     // 3 months: recent
    wage(2020, 2, 11, 10);    // 2 months
    wage(2020, 1, 31, 100);   // 3 months
    wage(2019, 12, 31, 1000); // 4 months: older
    // Without a reference date the wages count nowhere.
    EXPECT_EQ(Claim("労働財団"), "0");
    EXPECT_EQ(Claim("労働優先"), "0");
    // With this date the limit falls inside February: the 10th is three full months back and the
    // 11th only two. Both are recent, as is January 31, while December 31 is four months back and
    // goes to the priority side.
    labour.referenceDate = "2020/05/10";
    EXPECT_EQ(Claim("労働財団"), "111");
    EXPECT_EQ(Claim("労働優先"), "1,000");

    labour.unpaidWages.DeleteAll();
    labour.retirementAllowance = 1000000;
    EXPECT_EQ(Claim("労働財団"), "0");  // no basic wage: the allowance counts nowhere
    // The estate part of the allowance is capped at three basic wages, 3 × 200,000 = 600,000; the
    // remaining 400,000 of the 1,000,000 has priority.
    labour.basicWage = 200000;
    EXPECT_EQ(Claim("労働財団"), "600,000");
    EXPECT_EQ(Claim("労働優先"), "400,000");
    // Now below the cap of 600,000, so the allowance goes whole to the estate side. The 7 of the
    // dismissal notice allowance is then the only priority amount.
    labour.retirementAllowance = 500000;
    labour.dismissalNoticeAllowance = 7;
    EXPECT_EQ(Claim("労働財団"), "500,000");
    EXPECT_EQ(Claim("労働優先"), "7");

    // An unreadable reference date is reported.
    CMessageBoxDriver::Instance().Reset();
    // The driver was reset just before, so the message read below comes from this evaluation.
    labour.referenceDate = "五月頃";
    Claim("労働財団");
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "日付の指定が不正です");
}

TEST_F(BankruptcyFiguresTest, ExcessOfDebts) {
    AddItem(cust, 1, "借入", 1000000);
    // Excluded, so its 5 must not appear in the last digit of the result.
    AddItem(cust, 2, "借入", 5).excluded = 1;
    CStockItem2::BuildNewInventory(cust.stockItems);
    Heading(cust, 1).appraisedValue.amount = 30000;   // cash counts
    Heading(cust, 2).appraisedValue.amount = 999999;  // other headings do not
    AddAsset(cust, 2, "預金", 0, 200000, 0);
    AddAsset(cust, 11, "土地", 0, 500000, 100000);  // realised in place of valued
    // Debts less assets: 1,000,000 - (30,000 + 200,000 + 100,000) = 670,000.
    EXPECT_EQ(Claim("債務超過額"), "670,000");
    AddAsset(cust, 12, "建物", 0, 0, 2000000);
    // A surplus of assets is written as a negative excess: 670,000 - 2,000,000.
    EXPECT_EQ(Claim("債務超過額"), "-1,330,000");
    // Two of the largest assets: their total passes 64 bits and is taken whole, not wrapped.
    AddAsset(cust, 11, "土地A", 0, 0, LLONG_MAX);
    AddAsset(cust, 11, "土地B", 0, 0, LLONG_MAX);
    // The former -1,330,000 less twice LLONG_MAX.
    EXPECT_EQ(Claim("債務超過額"), "-18,446,744,073,710,881,614");
}

}  // namespace
