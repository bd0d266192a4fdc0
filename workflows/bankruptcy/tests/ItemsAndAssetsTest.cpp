// The claim dialogs' and asset dialogs' work without windows: history copies, the walk to the next
// editable item, the guarantor offer, unpaid wages; the asset table, its texts and the inventory's shape.
#include <gtest/gtest.h>

#include "common/Amount.h"
#include "common/EraDate.h"
#include "model/Cust.h"
#include "workflows/bankruptcy/AssetKinds.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/bankruptcy/BankruptcyLists.h"

namespace {

CSaikens& AssetsAddClaim(CCust& cust, int id, const char* name) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.code = id;
    c->credit.officialName = name;
    cust.CreditList.Add(c);
    return *c;
}

void AssetsAddLine(CTrade& loan, int kind, int y, int m, int d, int amount, int repayment = 0, int remain = 0) {
    auto* l = new CTorihiki;
    l->kind = (BYTE)kind;
    l->date = CTime(y, m, d, 0, 0, 0);
    l->amount = amount;
    l->repaymentPart = repayment;
    l->remainingPrincipal = remain;
    loan.lines.Add(l);
}

CString Day(int y, int m, int d) { return FormatDateTime(CTime(y, m, d, 0, 0, 0).GetTime(), 1); }

TEST(HistoryCopy, FillsOnlyWhatIsNotFilledIn) {
    CCust cust;
    CSaikens& c = AssetsAddClaim(cust, 5, "甲");
    c.recalculatedPrincipal = -1200;
    auto* loan = new CTrade;
    loan->loanFlags = CTrade::flagAdvanceInterest;
    AssetsAddLine(*loan, 0, 2010, 1, 1, 0);
    AssetsAddLine(*loan, 0, 2010, 2, 1, 100000, 0, 80000);
    AssetsAddLine(*loan, 1, 2010, 3, 1, 9000, 7000);
    AssetsAddLine(*loan, 0, 2011, 4, 1, 50000, 0, 120000);
    c.loans.Add(loan);

    CItemHistoryTexts x{"", "0", "0", "0", "0", "", "5,000", "2012/1/1", "1"};
    EXPECT_EQ(CopyHistoryIntoItemTexts(cust, 5, x), "");
    EXPECT_EQ(x.borrowing, "100,000");
    EXPECT_EQ(x.balance, "-1,200");
    EXPECT_EQ(x.lastBorrowDate, "2012/1/1");  // filled in already: kept with its amount
    EXPECT_EQ(x.lastBorrowVal, "1");
    EXPECT_EQ(x.lastPayDate, Day(2010, 3, 1));
    EXPECT_EQ(x.lastPayVal, "7,000");  // interest paid in advance: the agreed repayment
    EXPECT_EQ(x.firstBorrowing, Day(2010, 2, 1));
    EXPECT_EQ(x.monthly, "7,000");
    EXPECT_EQ(x.totalBorrowing, "150,000");

    // An emptied amount is not "not filled in": only "0" is.
    CItemHistoryTexts y{"", "", "0", "0", "0", "", "", "", ""};
    CopyHistoryIntoItemTexts(cust, 5, y);
    EXPECT_EQ(y.borrowing, "");
    EXPECT_EQ(y.lastBorrowDate, Day(2011, 4, 1));
    EXPECT_EQ(y.lastBorrowVal, "50,000");

    // The loan page takes the highest running principal as 借入総額.
    CString first, total = "0", lastPay, balance = "0";
    EXPECT_EQ(CopyHistoryIntoLoanTexts(cust, 5, first, total, lastPay, balance), "");
    EXPECT_EQ(total, "120,000");
    EXPECT_EQ(balance, "-1,200");

    EXPECT_EQ(CopyHistoryIntoItemTexts(cust, 99, x), "対応する債権者が見つかりません");
    AssetsAddClaim(cust, 6, "乙").loans.Add(new CTrade);
    EXPECT_EQ(CopyHistoryIntoItemTexts(cust, 6, x), "取引履歴が入力されていません");
}

TEST(NextEditableItem, WrapsAndSkipsDeletedOrUnknown) {
    CCust cust;
    AssetsAddClaim(cust, 1, "甲");
    AssetsAddClaim(cust, 2, "乙");
    RebuildItemsFromClaims(cust);
    auto* lost = new CItem;
    lost->claimId = 9;
    cust.Bankruptcy.debtItems.Add(lost);
    auto* gone = new CItem;
    gone->claimId = 1;
    gone->excluded = 1;
    cust.Bankruptcy.debtItems.Add(gone);
    EXPECT_EQ(NextEditableItem(cust, 1, 1), 0);
    EXPECT_EQ(NextEditableItem(cust, 0, -1), 1);
    cust.Bankruptcy.debtItems[1]->excluded = 1;
    EXPECT_EQ(NextEditableItem(cust, 0, 1), 0);
}

TEST(GuarantorOffer, AsksPerGuarantorNotYetACreditorAndInsertsInOrder) {
    CCust cust;
    AssetsAddClaim(cust, 1, "甲");
    AssetsAddClaim(cust, 2, "既存保証人");
    RebuildItemsFromClaims(cust);
    CItem& item = *cust.Bankruptcy.debtItems[0];
    item.borrowDate = "2019/1/1";
    item.guarantorName = "保証一";
    for (const char* n : {"既存保証人", "保証二", "保証三"}) {
        auto* g = new CComaker;
        g->name = n;
        item.guarantors.Add(g);
    }
    std::vector<CString> asked;
    // Not marked as guaranteed: nothing is offered.
    OfferGuarantorsAsCreditors(item, cust, 1, [&](const CString& q) { asked.push_back(q); return true; });
    EXPECT_TRUE(asked.empty());
    item.hasGuarantor = 1;
    int answer = 0;
    OfferGuarantorsAsCreditors(item, cust, 1, [&](const CString& q) {
        asked.push_back(q);
        return answer++ != 1;  // 保証二 declined
    });
    EXPECT_EQ(asked, (std::vector<CString>{"保証人'保証一'を債権者一覧に登録できます。登録しますか？",
                                           "保証人'保証二'を債権者一覧に登録できます。登録しますか？",
                                           "保証人'保証三'を債権者一覧に登録できます。登録しますか？"}));
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 4);
    EXPECT_EQ(cust.FindCreditBySaikensId(cust.Bankruptcy.debtItems[1]->claimId)->officialName, "保証一");
    EXPECT_EQ(cust.FindCreditBySaikensId(cust.Bankruptcy.debtItems[2]->claimId)->officialName, "保証三");
    EXPECT_EQ(cust.Bankruptcy.debtItems[2]->borrowDate, "2019/1/1");
    // A declined guarantor is asked again next time; accepted ones are creditors now.
    asked.clear();
    OfferGuarantorsAsCreditors(item, cust, 1, [&](const CString& q) { asked.push_back(q); return false; });
    EXPECT_EQ(asked.size(), 1u);
}

TEST(UnpaidWages, OrderAndTheFifteenJuneWindow) {
    CItem item;
    struct Entry {
        CDate date;
        bool inWindow;
    } entries[] = {{CDate(2026, 2, 16), true}, {CDate(2026, 3, 15), true}, {CDate(2026, 2, 15), false},
                   {CDate(2026, 3, 16), true}};
    for (const Entry& e : entries) {
        auto* w = new CMibarai;
        w->periodStart = e.date;
        w->amount = 1000;
        EXPECT_EQ(InEstateWindow(*w, 2026, 6, 15), e.inWindow) << e.date.month << "/" << e.date.day;
        InsertUnpaidWage(item, w);
    }
    auto* same = new CMibarai;
    same->periodStart = CDate(2026, 3, 15);
    same->remarks = "後から";
    InsertUnpaidWage(item, same);
    ASSERT_EQ(item.unpaidWages.GetSize(), 5);
    EXPECT_EQ(item.unpaidWages[0]->periodStart.day, 15);
    EXPECT_EQ(item.unpaidWages[2]->remarks, "後から");
    EXPECT_EQ(item.unpaidWages[4]->periodStart.day, 16);
}

TEST(SpendCandidates, BlankLinesAddNothing) {
    EXPECT_EQ(SpendCandidates("生活費\r\n\r\n遊興費\r\n"), (std::vector<CString>{"", "生活費", "遊興費"}));
    EXPECT_EQ(SpendCandidates("ひとつ"), (std::vector<CString>{"", "ひとつ"}));
    EXPECT_EQ(SpendCandidates(""), (std::vector<CString>{""}));
}

TEST(AssetTable, DialogsByKindLabelsAndPresets) {
    struct Case {
        int kind;
        UINT idd;
    } cases[] = {{1, 345}, {2, 357}, {3, 352}, {5, 352}, {4, 346}, {10, 475}, {11, 349}, {13, 358}, {15, 350},
                 {16, 347}, {20, 354}, {21, 353}, {24, 355}, {25, 474}, {27, 351}, {29, 348}, {30, 465},
                 {31, 473}, {255, 350}, {7, 350}};
    for (const Case& k : cases) EXPECT_EQ(AssetDialogFor(k.kind).idd, k.idd) << k.kind;
    EXPECT_EQ(AssetDialogs().size(), 17u);
    EXPECT_EQ(OtherAssetLabel(15), "名称：");
    EXPECT_EQ(OtherAssetLabel(17), "品名：");
    EXPECT_EQ(OtherAssetLabel(26), "財産の種類：");
    EXPECT_EQ(OtherAssetLabel(99), "内容：");
    EXPECT_EQ(PresetAssetName(22), "小切手番号");
    EXPECT_EQ(PresetAssetName(2), "");
    EXPECT_EQ(AssetDialogFor(24).logNew, CString("財産(売掛金）を登録しました。"));
    EXPECT_EQ(AssetDialogFor(255).logEdit, CString("財産目録を修正しました。"));
    EXPECT_EQ(PetitionAmount(true, "1,200,000"), "1,200,000");
    EXPECT_EQ(PetitionAmount(false, "1,200,000"), "0");
}

TEST(AssetTable, TextsRoundTripAndARefusedFigureWritesNothing) {
    CStockItem2 row;
    row.kind = 30;
    row.companyName = "過払先";
    row.realisationValue.amount = 5000000000LL;
    row.hasEvidence = 1;
    const CAssetDialogForm& form = AssetDialogFor(30);
    std::vector<CString> texts = LoadAssetTexts(row, form);
    ASSERT_EQ(texts.size(), form.fields.size() + 2);
    CStockItem2 back;
    ASSERT_TRUE(StoreAssetTexts(back, form, texts));
    EXPECT_EQ(back.realisationValue.amount, 5000000000LL);
    EXPECT_EQ(back.name, "過払先");  // the company is the row's name
    EXPECT_EQ(back.hasEvidence, 1);
    texts[0] = "変えた";
    texts[form.fields.size() + 1] = "99999999999999999999";
    CString bad;
    EXPECT_FALSE(StoreAssetTexts(back, form, texts, &bad));
    EXPECT_EQ(bad, "金額：");
    EXPECT_EQ(back.companyName, "過払先");
    // Cash stores one amount as all three values.
    CStockItem2 cash;
    cash.kind = 1;
    std::vector<CString> c = LoadAssetTexts(cash, AssetDialogFor(1));
    c[0] = "30,000";
    ASSERT_TRUE(StoreAssetTexts(cash, AssetDialogFor(1), c));
    EXPECT_EQ(cash.appraisedValue.amount, 30000);
    EXPECT_EQ(cash.realisationValue.amount, 30000);
}

TEST(AssetTable, RecoverableAmounts) {
    EXPECT_EQ(RecoverableAmount("3,000,000", "2,500,000", "", false), "500,000");
    EXPECT_EQ(RecoverableAmount("3,000,000", "3,500,000", "", false), "0");
    EXPECT_EQ(RecoverableAmount("100,000", "30,000", "90,000", false), "0");
    EXPECT_EQ(RecoverableAmount("100,000", "30,000", "90,000", true), "-20,000");
    // As typed: full-width digits are digits.
    EXPECT_EQ(RecoverableAmount("３，０００，０００", "５００，０００", "", false), "2,500,000");
    // A difference no amount holds is shown as it is, for the dialog to refuse where it stands.
    EXPECT_EQ(RecoverableAmount("9223372036854775807", "-1", "", false), "9223372036854775808");
    EXPECT_EQ(RecoverableAmount("-9223372036854775808", "9223372036854775807", "1", true), "-18446744073709551616");
}

TEST(InventoryShape, DefaultsInsertedHeadingsToggleAndRefusals) {
    CCust cust;
    cust.version = 9;
    BuildDefaultInventory(cust);
    EXPECT_EQ(cust.stockItems.GetSize(), 53);
    EXPECT_EQ(cust.version, 12);
    EXPECT_TRUE(cust.IsModified());

    // An older list without 過払金 and 非上場株式 gets both in front of その他, unmarked.
    CCust old;
    for (int kind : {1, 2, 255}) {
        auto* h = new CStockItem2;
        h->isHeading = 1;
        h->kind = (WORD)kind;
        old.stockItems.Add(h);
    }
    EXPECT_TRUE(InsertOverpaymentHeadings(old));
    ASSERT_EQ(old.stockItems.GetSize(), 7);
    EXPECT_EQ(old.stockItems[2]->kind, 30);
    EXPECT_EQ(old.stockItems[3]->isAddRow, 1);
    EXPECT_EQ(old.stockItems[4]->kind, 31);
    EXPECT_EQ(old.stockItems[6]->kind, 255);
    EXPECT_FALSE(old.IsModified());
    // Without その他 nothing is inserted.
    CCust bare;
    auto* h = new CStockItem2;
    h->isHeading = 1;
    h->kind = 2;
    h->name = "預金";
    bare.stockItems.Add(h);
    EXPECT_FALSE(InsertOverpaymentHeadings(bare));
    EXPECT_EQ(bare.stockItems.GetSize(), 1);
    // Opening a category without an adding row adds one; opening again adds none.
    ToggleAssetCategory(bare, 0);
    ASSERT_EQ(bare.stockItems.GetSize(), 2);
    EXPECT_EQ(bare.stockItems[1]->isAddRow, 1);
    ToggleAssetCategory(bare, 0);
    ToggleAssetCategory(bare, 0);
    EXPECT_EQ(bare.stockItems.GetSize(), 2);
    // Expanding leaves closed what holds only its adding row.
    CollapseAllAssets(bare);
    ExpandAllAssets(bare);
    EXPECT_EQ(bare.stockItems[0]->headingToggle, 0);
    bare.stockItems[1]->name = "普通預金";
    ExpandAllAssets(bare);
    EXPECT_EQ(bare.stockItems[0]->headingToggle, 1);
    AddNextAddingRow(bare, 1);
    EXPECT_EQ(bare.stockItems[2]->isAddRow, 2);
    EXPECT_EQ(AssetDeleteRefusal(*bare.stockItems[2]), "追加用の欄なので削除できません");
    EXPECT_EQ(AssetDeleteRefusal(*bare.stockItems[0]), "項目は削除できません。");
    EXPECT_EQ(AssetDeleteRefusal(*bare.stockItems[1]), "");
}

}  // namespace
