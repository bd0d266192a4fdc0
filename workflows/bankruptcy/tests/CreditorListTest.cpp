// The petition's creditor list from the claims: items built, kept in step, sorted, shown, exported;
// and the trustee's clipboard line.
#include <gtest/gtest.h>

#include <string>

#include "common/EraDate.h"
#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyLists.h"

namespace {

CSaikens& AddClaim(CCust& cust, int id, const char* name) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.code = id;
    c->credit.shortName = name;
    c->credit.officialName = CString(name) + "株式会社";
    c->credit.postalCode = "100-0001";
    c->credit.address1 = "東京都千代田区1-1";
    c->credit.address2 = "ビル2F";
    c->credit.phone = "03-0000-0000";
    cust.CreditList.Add(c);
    return *c;
}

CTrade& AddLoan(CSaikens& claim, int principal, int interest, bool advance = false) {
    auto* t = new CTrade;
    t->remainingPrincipal = principal;
    t->remainingInterest = interest;
    if (advance) t->loanFlags |= CTrade::flagAdvanceInterest;
    claim.loans.Add(t);
    return *t;
}

void AddLine(CTrade& loan, int kind, int y, int m, int d, int amount, int repayment = 0) {
    auto* l = new CTorihiki;
    l->kind = (BYTE)kind;
    l->date = CTime(y, m, d, 0, 0, 0);
    l->amount = amount;
    l->repaymentPart = repayment;
    loan.lines.Add(l);
}

CString DateText(int y, int m, int d) { return FormatDateTime(CTime(y, m, d, 0, 0, 0).GetTime(), 1); }

CItem& Item(CCust& cust, int i) { return *cust.Bankruptcy.debtItems[i]; }

std::vector<int> ItemIds(const CCust& cust) {
    std::vector<int> ids;
    for (INT_PTR i = 0; i < cust.Bankruptcy.debtItems.GetSize(); ++i) ids.push_back(cust.Bankruptcy.debtItems[i]->claimId);
    return ids;
}

TEST(AddItemFromClaim, BuildsFromTheHistoriesTakingFirstAndLastLines) {
    CCust cust;
    CSaikens& c = AddClaim(cust, 7, "甲");
    CTrade& a = AddLoan(c, 300000, 12000);
    AddLine(a, 0, 2015, 3, 1, 0);  // a borrowing of 0 does not count as the first
    AddLine(a, 0, 2015, 4, 10, 200000);
    AddLine(a, 1, 2015, 5, 10, 10000);
    CTrade& b = AddLoan(c, 100000, 0, true);
    AddLine(b, 0, 2018, 6, 1, 150000);
    AddLine(b, 1, 2018, 7, 1, 9000, 7000);  // interest paid in advance: the agreed repayment counts
    auto* g1 = new CComaker;
    g1->name = "保証一郎";
    g1->postalCode = "150-0001";
    g1->address = "渋谷区";
    g1->relation = "父";
    g1->remarks = "連帯";
    g1->phone = "03-1";
    g1->fax = "03-2";
    c.guarantors.Add(g1);
    auto* g2 = new CComaker;
    g2->name = "保証二郎";
    c.guarantors.Add(g2);

    AddItemFromClaim(cust, 0);
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 1);
    const CItem& it = Item(cust, 0);
    EXPECT_EQ(it.claimId, 7);
    EXPECT_EQ(it.cause, "借入");
    EXPECT_EQ(it.security, "無");
    EXPECT_EQ(it.purpose, "");
    EXPECT_EQ(it.initialAmount, 200000);
    EXPECT_EQ(it.borrowDate, DateText(2015, 4, 10));
    EXPECT_EQ(it.currentAmount, 412000);
    EXPECT_EQ(it.totalBorrowed, 350000);
    EXPECT_EQ(it.lastBorrowDate, DateText(2018, 6, 1));
    EXPECT_EQ(it.lastBorrowAmount, "150,000");
    EXPECT_EQ(it.lastRepaymentAmount, "7,000");
    EXPECT_EQ(it.guarantorName, "保証一郎");
    EXPECT_EQ(it.guarantorPostCode, "150-0001");
    EXPECT_EQ(it.guarantorAddress, "渋谷区");
    EXPECT_EQ(it.guarantorRelation, "父");
    EXPECT_EQ(it.guarantorRemarks, "連帯");
    EXPECT_EQ(it.guarantorPhone, "03-1");
    EXPECT_EQ(it.guarantorFax, "03-2");
    ASSERT_EQ(it.guarantors.GetSize(), 1);
    EXPECT_EQ(it.guarantors[0]->name, "保証二郎");
}

TEST(AddItemFromClaim, WithoutANonZeroBorrowingTakesTheLargestClaimedAmount) {
    struct Case {
        const char* what;
        bool zeroLine;
        int heard, claimed, recalculated, interest, expected;
    } cases[] = {
        {"no history, heard largest", false, 500000, 400000, 100000, 0, 500000},
        {"no history, claimed largest", false, 100000, 400000, 100000, 0, 400000},
        {"recalculated plus interest", false, 100000, 200000, 150000, 80000, 230000},
        {"only a zero borrowing line", true, 0, 90000, 0, 0, 90000},
    };
    for (const Case& k : cases) {
        CCust cust;
        CSaikens& c = AddClaim(cust, 3, "乙");
        c.heardAmount = k.heard;
        c.claimedPrincipal = k.claimed;
        c.recalculatedPrincipal = k.recalculated;
        c.unpaidInterest = k.interest;
        if (k.zeroLine) AddLine(AddLoan(c, 50000, 0), 0, 2020, 1, 1, 0);
        AddItemFromClaim(cust, 0);
        const CItem& it = Item(cust, 0);
        EXPECT_EQ(it.initialAmount, k.expected) << k.what;
        EXPECT_EQ(it.currentAmount, k.expected) << k.what;
        EXPECT_EQ(it.borrowDate, "") << k.what;
        EXPECT_EQ(it.cause, "借入") << k.what;
    }
}

TEST(UpdateItemsFromClaims, AddsRelinksAndRemoves) {
    CCust cust;
    AddClaim(cust, 1, "甲");
    AddClaim(cust, 2, "乙");
    AddClaim(cust, 3, "丙");
    RebuildItemsFromClaims(cust);
    Item(cust, 1).remarks = "乙の備考";
    // 乙 is replaced by claim 12, 丙 is gone, 丁 is new, and an earlier duplicate of 甲 appears.
    CSaikens& replaced = *cust.CreditList[1];
    replaced.previousClaimId = 2;
    replaced.claimId = 12;
    replaced.flags |= CSaikens::flagReplacedInBankruptcy;
    cust.CreditList.DeleteAt(2);
    AddClaim(cust, 4, "丁");
    auto* dup = new CItem;
    dup->claimId = 1;
    dup->remarks = "先の甲";
    cust.Bankruptcy.debtItems.InsertAt(0, dup);

    UpdateItemsFromClaims(cust);
    EXPECT_EQ(ItemIds(cust), (std::vector<int>{1, 12, 4}));
    EXPECT_EQ(Item(cust, 1).remarks, "乙の備考");
    EXPECT_EQ(Item(cust, 0).remarks, "");  // the later row of 甲 stays
    EXPECT_FALSE(replaced.flags & CSaikens::flagReplacedInBankruptcy);

    // A replacing claim whose predecessor has no item gets a new one and keeps its mark.
    CSaikens& orphan = AddClaim(cust, 20, "戊");
    orphan.previousClaimId = 99;
    orphan.flags |= CSaikens::flagReplacedInBankruptcy;
    UpdateItemsFromClaims(cust);
    EXPECT_EQ(ItemIds(cust), (std::vector<int>{1, 12, 4, 20}));
    EXPECT_TRUE(orphan.flags & CSaikens::flagReplacedInBankruptcy);
}

TEST(UpdateItemsFromClaims, HandlesMoreThanAThousandClaims) {
    CCust cust;
    for (int i = 1; i <= 1200; ++i) AddClaim(cust, i, "多");
    UpdateItemsFromClaims(cust);
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 1200);
    cust.CreditList.DeleteAt(1100);
    UpdateItemsFromClaims(cust);
    ASSERT_EQ(cust.Bankruptcy.debtItems.GetSize(), 1199);
    EXPECT_EQ(Item(cust, 1100).claimId, 1102);
}

// Borrowing dates are read as the debtor list reads a stored date: each form a date is written in,
// any year a date shows, a month alone as its first day. Empty first; a text naming no day (month 13,
// day 0) last, never read as a neighbouring day; equal dates keep their order.
TEST(SortItemsByFirstBorrowing, EmptyFirstUnreadableLastEqualDatesKeepOrder) {
    CCust cust;
    const char* dates[] = {"2019/5/1", "",        "2010/1/1", "2019/5/1", "読めない",         "2027/13/5",
                           "2026/12/0", "'89/1/1", "R9.2.30",  "２００９／１／１", "9999/12/31", "1965/3/1",
                           "2009年6月"};
    for (int i = 0; i < 13; ++i) {
        auto* it = new CItem;
        it->claimId = i + 1;
        it->borrowDate = dates[i];
        cust.Bankruptcy.debtItems.Add(it);
    }
    SortItemsByFirstBorrowing(cust);
    EXPECT_EQ(ItemIds(cust), (std::vector<int>{2, 12, 8, 10, 13, 3, 1, 4, 11, 5, 6, 7, 9}));
}

TEST(CreditorCsv, QuotesEveryFieldAndNumbersByListPosition) {
    CCust cust;
    AddClaim(cust, 1, "甲");
    CSaikens& b = AddClaim(cust, 2, "乙");
    b.credit.officialName = "乙\"商事\",本店";
    AddClaim(cust, 3, "丙");
    RebuildItemsFromClaims(cust);
    Item(cust, 0).initialAmount = 0;
    Item(cust, 0).currentAmount = 1234567;
    Item(cust, 0).monthlyRepayment = 20000;
    Item(cust, 0).remarks = CString(std::string(1500, 'x').c_str());
    Item(cust, 1).initialAmount = -5;
    Item(cust, 2).excluded = 1;
    auto* lost = new CItem;
    lost->claimId = 77;
    cust.Bankruptcy.debtItems.Add(lost);

    const CString csv = BuildBankruptcyCreditorCsv(cust);
    const std::string head =
        "番号,〒,住所,債権者名,TEL,借入／購入の年月日,最後の弁済日,最後の借入日,最後の返済額,最後の借入額,原因,金額,"
        "月々の返済額,現在の金額,使途,担保の有無,保証人,備考\r\n";
    const std::string row1 = "\" 1\",\"100-0001\",\"東京都千代田区1-1ビル2F\",\"甲株式会社\",\"03-0000-0000\",\"\",\"\",\"\",\"\",\"\","
                             "\"借入\",\"0\",\"20,000\",\"1,234,567\",\"\",\"無\",\"\",\"" + std::string(1500, 'x') + "\"\r\n";
    const std::string row2 = "\" 2\",\"100-0001\",\"東京都千代田区1-1ビル2F\",\"乙\"\"商事\"\",本店\",\"03-0000-0000\",\"\",\"\",\"\",\"\",\"\","
                             "\"借入\",\"\",\"0\",\"0\",\"\",\"無\",\"\",\"\"\r\n";
    EXPECT_EQ(std::string((const char*)csv), head + row1 + row2);
}

TEST(CreditorListRows, PlainLayoutCellsColoursAndTotals) {
    CCust cust;
    AddClaim(cust, 1, "甲");
    AddClaim(cust, 2, "乙").flags |= 0x20000;
    AddClaim(cust, 3, "丙");
    AddClaim(cust, 4, "丁");
    RebuildItemsFromClaims(cust);
    Item(cust, 0).initialAmount = 100000;
    Item(cust, 0).monthlyRepayment = 5000;
    Item(cust, 0).currentAmount = 80000;
    Item(cust, 0).borrowReason = "生活費";
    Item(cust, 1).initialAmount = 0;
    Item(cust, 1).currentAmount = 20000;
    Item(cust, 2).excluded = 1;
    Item(cust, 2).currentAmount = 999;
    Item(cust, 3).claimId = 55;

    const auto rows = BuildCreditorListRows(cust);
    ASSERT_EQ(rows.size(), 5u);
    ASSERT_EQ(rows[0].cells.size(), 12u);
    EXPECT_EQ(rows[0].cells[0], "1");
    EXPECT_EQ(rows[0].cells[1], "甲株式会社");
    EXPECT_EQ(rows[0].cells[3], "東京都千代田区1-1ビル2F");
    EXPECT_EQ(rows[0].cells[6], "借入");
    EXPECT_EQ(rows[0].cells[7], "100,000");
    EXPECT_EQ(rows[0].cells[8], "5,000");
    EXPECT_EQ(rows[0].cells[9], "80,000");
    EXPECT_EQ(rows[0].background, 0xC0C0FFu);
    EXPECT_EQ(rows[1].cells[7], "");
    EXPECT_EQ(rows[1].cells[8], "");
    EXPECT_EQ(rows[1].background, 0xC0FFFFu);
    EXPECT_EQ(rows[2].cells[1], "丙株式会社");
    EXPECT_EQ(rows[2].cells[9], "");
    EXPECT_EQ(rows[2].background, 0xC0C0C0u);
    EXPECT_EQ(rows[3].cells[1], "不明");
    EXPECT_EQ(rows[3].background, 0xFFFFFFu);
    const auto& total = rows[4];
    EXPECT_EQ(total.cells[1], "合計");
    EXPECT_EQ(total.cells[7], "100,000");
    EXPECT_EQ(total.cells[8], "5,000");
    EXPECT_EQ(total.cells[9], "100,000");
    EXPECT_EQ(total.background, 0x00FFFFu);
}

TEST(CreditorListRows, TrusteeLayoutKindsMarksAndNestedAmounts) {
    CCust cust;
    cust.FlagCorva = 1;
    AddClaim(cust, 1, "甲");
    AddClaim(cust, 2, "乙");
    AddClaim(cust, 3, "丙");
    RebuildItemsFromClaims(cust);
    CItem& split = Item(cust, 0);
    split.currentAmount = 100000;
    split.hasGuarantor = 1;
    split.contractDocuments = 1;
    split.hasSubItems = 1;
    auto* nested = new CItem;
    nested->claimId = 1;
    nested->subject = 1;
    nested->currentAmount = 50000;
    nested->contractDocuments = 1;
    split.subItems.Add(nested);
    split.remarks = "分割";
    Item(cust, 1).claimClass = 1;
    Item(cust, 1).currentAmount = 7000;
    Item(cust, 2).claimClass = 2;
    Item(cust, 2).currentAmount = 3000;
    Item(cust, 2).hasLawsuit = 1;

    const auto rows = BuildCreditorListRows(cust);
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_EQ(rows[0].cells.size(), 13u);
    EXPECT_EQ(rows[0].cells[5], "借入金/手形・小切手");
    EXPECT_EQ(rows[0].cells[6], "150,000");
    EXPECT_EQ(rows[0].cells[7], "△");
    EXPECT_EQ(rows[0].cells[11], "○");
    EXPECT_EQ(rows[0].cells[8], "");
    EXPECT_EQ(rows[0].cells[12], "分割");
    EXPECT_EQ(rows[0].background, 0xFFFFFFu);
    EXPECT_EQ(rows[1].background, 0xC0FFFFu);
    EXPECT_EQ(rows[2].background, 0xC0C0FFu);
    EXPECT_EQ(rows[2].cells[9], "○");
    EXPECT_EQ(rows[3].cells[5], "合計");
    EXPECT_EQ(rows[3].cells[6], "160,000");
}

TEST(CreditorListMoves, MoveAndDropGuards) {
    CCust cust;
    AddClaim(cust, 1, "甲");
    AddClaim(cust, 2, "乙");
    RebuildItemsFromClaims(cust);
    auto* extra = new CItem;
    extra->claimId = 3;
    cust.Bankruptcy.debtItems.Add(extra);  // more items than claims
    EXPECT_FALSE(MoveItem(cust, 0, 0));
    EXPECT_FALSE(MoveItem(cust, 0, 3));
    EXPECT_TRUE(MoveItem(cust, 0, 1));
    EXPECT_EQ(ItemIds(cust), (std::vector<int>{2, 1, 3}));
    // Dragging the third row is allowed: the guard counts items, not claims.
    EXPECT_TRUE(DropItemRow(cust, 3, 1));
    EXPECT_EQ(ItemIds(cust), (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(DropItemRow(cust, 2, 2));
    EXPECT_FALSE(DropItemRow(cust, 1, 4));
    EXPECT_FALSE(DropItemRow(cust, 4, 1));
}

TEST(TrusteeClipboard, RoundTripAndPartialTexts) {
    CExtra a;
    a.trusteeName = "管財太郎";
    a.trusteePostCode = "100-0002";
    a.trusteeAddress1 = "千代田区";
    a.trusteeAddress2 = "";
    a.trusteeOfficeName = "管財法律事務所";
    a.trusteePhone = "03-1";
    a.trusteeFax = "03-2";
    a.trusteeMobile = "090";
    a.trusteeMail = "k@example.jp";
    a.trusteeRemarks = "一行目\r\n二行目\"";
    const CString text = BuildTrusteeClipboardText(a);
    EXPECT_EQ(text, "管財太郎\t100-0002\t千代田区\t\t管財法律事務所\t03-1\t03-2\t090\tk@example.jp\t一行目\r\n二行目\"");
    CExtra b;
    ReadTrusteeClipboardText(text, b);
    EXPECT_EQ(BuildTrusteeClipboardText(b), text);

    ReadTrusteeClipboardText("ただの文章", b);
    EXPECT_EQ(b.trusteeName, "ただの文章");
    EXPECT_EQ(b.trusteePostCode, "");
    EXPECT_EQ(b.trusteeRemarks, "");
    ReadTrusteeClipboardText("\"名\"\t1\t2\t3\t4\t5\t6\t7\t8\t備考\t余り", b);
    EXPECT_EQ(b.trusteeName, "\"名\"");
    EXPECT_EQ(b.trusteeRemarks, "備考");
}

}  // namespace
