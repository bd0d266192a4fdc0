// The trustee's creditor lists: 総括表, 総括列挙, リース, 公租公課 and 金融機関.
#include <gtest/gtest.h>

#include "TablesFixture.h"
#include "documents/tables/TrusteeLists.h"

namespace {

using namespace tables_test;

// Builds small bankruptcy cases in cust, has WriteTrusteeCreditorList draw one list at a time and
// checks it against golden dumps or single cells. DumpOf leaves the drawn table in engine.m_table,
// so a test calls it first and then reads cells by column and row. Add and Nest return the new
// item so that a test can set the few fields it is about.
class TrusteeListsTest : public TablesTest {
protected:
    std::string DumpOf(const char* name) {
        // Emptied first, so that the page returned at the end can only come from this call.
        pages.clear();
        CString value;
        EXPECT_EQ(WriteTrusteeCreditorList(engine, name, value, &cust), TableResult::table) << name;
        EXPECT_FALSE(value.IsEmpty());
        return pages.empty() ? std::string() : pages.back();
    }
    // The creditor is created only for a claimId not yet in the case. Repeating an id adds a
    // further item to the same creditor and ignores the name given.
    CItem& Add(int claimId, const char* creditor, int cls, int subject, int balance) {
        if (!cust.FindSaikensById(claimId)) AddClaim(cust, claimId, creditor);
        CItem& i = AddItem(cust, claimId, "", balance);
        i.claimClass = cls;
        i.subject = subject;
        return i;
    }
    // The nested item takes over the parent's claimId. The parent's hasSubItems stays as it was; a
    // case that needs the flag sets it itself.
    static CItem& Nest(CItem& parent, int cls, int subject, int balance) {
        auto* n = new CItem;
        n->claimId = parent.claimId;
        n->claimClass = cls;
        n->subject = subject;
        n->currentAmount = balance;
        parent.subItems.Add(n);
        return *n;
    }
    // A bank holding a lease with a nested lease, a bank loan with a nested loan, a public charge
    // with a nested one, a labour claim, and a priority claim with a nested general claim.
    void MakeNestedCase() {
        CItem& lease = Add(1, "みずほ銀行", 0, 3, 100000);
        lease.detailText1 = "複合機";
        lease.detailText2 = "本社";
        lease.guarantorName = "保証一郎";
        Nest(lease, 0, 3, 20000).detailText1 = "電話機";
        CItem& loan = Add(2, "横浜信用金庫", 0, 0, 500000);
        loan.security = "土地";
        loan.hasSubItems = 1;
        Nest(loan, 0, 4, 70000).kindText = "社債";
        cust.FindSaikensById(2)->credit.branchName = "関内支店";
        cust.FindSaikensById(2)->credit.address1 = "神奈川県横浜市中区1-1";
        CItem& tax = Add(3, "横浜市", 1, 1, 30000);
        tax.kindText = "市民税";
        tax.dueDate = "令和6年5月31日";
        tax.detailText1 = "令和5年5月31日";
        Nest(tax, 1, 1, 8000).kindText = "固定資産税";
        // Class 1 is a priority claim, class 0 a general one; the meaning of subject depends on
        // the class, so subject 0 is labour here but a loan for the credit union.
        Add(4, "山田太郎", 1, 0, 250000).seized = 1;
        CItem& priority = Add(5, "東京都", 1, 2, 40000);
        priority.hasSubItems = 1;
        priority.hasGuarantor = 1;
        priority.guarantorName = "保証花子";
        priority.guarantorPostCode = "100-0001";
        priority.guarantorAddress = "東京都千代田区1";
        Nest(priority, 0, 2, 9000);
        // An excluded claim of 1 yen: if it were counted, the general group would show 49,001
        // instead of 49,000 and the creditor count would change.
        Add(6, "株式会社ミカン", 0, 2, 1).excluded = 1;
    }
};

TEST_F(TrusteeListsTest, ListsMatchTheirGoldenDumps) {
    const char* names[] = {"総括表", "総括列挙", "リース", "公租公課", "金融機関"};
    const char* files[] = {"summary", "numbered", "lease", "public-charges", "financial"};
    // The empty dumps must come first, while the case has no claims.
    for (int k = 0; k < 5; ++k) ExpectGolden(std::string("trustee-empty-") + files[k] + ".txt", DumpOf(names[k]));
    MakeNestedCase();
    for (int k = 0; k < 5; ++k) ExpectGolden(std::string("trustee-nested-") + files[k] + ".txt", DumpOf(names[k]));
    // Both lists are emptied. With old creditors left, Add would find ids 1 to 6 and keep their
    // names instead of "債権者".
    cust.Bankruptcy.debtItems.DeleteAll();
    cust.CreditList.DeleteAll();
    for (int k = 1; k <= 25; ++k) Add(k, "債権者", 0, 0, k * 1000);
    ExpectGolden("trustee-25-numbered.txt", DumpOf("総括列挙"));
    // A mere prefix of two list names is not a list name, and a refused keyword leaves the value
    // untouched.
    CString value = "前";
    EXPECT_EQ(WriteTrusteeCreditorList(engine, "総括", value, &cust), TableResult::notMine);
    EXPECT_EQ(value, "前");
}

TEST_F(TrusteeListsTest, EmptyCase) {
    DumpOf("総括表");
    // A header, five groups and the total in row 6.
    EXPECT_EQ(engine.m_table.rows, 7);
    EXPECT_EQ(Cell(2, 6), "0");
    EXPECT_EQ(Cell(3, 6), "0");
    DumpOf("総括列挙");
    // A header and 20 blank rows, the least this list is drawn with.
    ASSERT_EQ(engine.m_table.rows, 21);
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(Cell(0, r), "") << r;
    for (const char* name : {"リース", "公租公課", "金融機関"}) {
        DumpOf(name);
        EXPECT_EQ(engine.m_table.rows, 13) << name;
        // The total stands in row 12 of all three lists, in column 7 for 公租公課 and column 9 for the
        // other two.
        EXPECT_EQ(Cell(name == std::string("リース") ? 9 : name == std::string("公租公課") ? 7 : 9, 12), "0") << name;
    }
}

TEST_F(TrusteeListsTest, GroupsNestedItemsAndRemarks) {
    MakeNestedCase();
    DumpOf("総括表");
    // 公租公課, 労働債権, 金融機関, 一般債権, リース債権
    const char* counts[] = {"1", "1", "1", "1", "1"};
    // Nested balances go to the group of their parent: 30,000 + 8,000 = 38,000 for the taxes,
    // 40,000 + 9,000 = 49,000 for the general group. The counts stay 1 because creditors, not
    // items, are counted.
    const char* sums[] = {"38,000", "250,000", "570,000", "49,000", "120,000"};
    for (int g = 0; g < 5; ++g) {
        EXPECT_EQ(Cell(2, g + 1), counts[g]) << g;
        EXPECT_EQ(Cell(3, g + 1), sums[g]) << g;
    }
    EXPECT_EQ(Cell(2, 6), "5");
    EXPECT_EQ(Cell(3, 6), "1,027,000");

    DumpOf("総括列挙");
    // General items first (the lease's nested item is left out: no multiple-claims flag), then the
    // priority items; the priority group's nested general claim is not listed.
    const char* kinds[] = {"リース債権", "借入金", "その他", "公租公課", "労働債権", "その他"};
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(Cell(5, r), kinds[r - 1]) << r;
    EXPECT_EQ(Cell(7, 5), "差押あり");
    EXPECT_EQ(Cell(7, 6), "保証人：保証花子\n〒100-0001 東京都千代田区1");
    EXPECT_EQ(Cell(7, 4), "優先的破産債権");
    // The prefecture 神奈川県 of the stored address is left out.
    EXPECT_EQ(Cell(3, 2), "横浜市中区1-1");
    EXPECT_EQ(engine.m_table.GetCell(0, 4)->top, 17);  // the first row of the priority group
    EXPECT_EQ(engine.m_table.GetCell(0, 5)->top, 1);

    // The bank holding a lease stands under リース only.
    DumpOf("リース");
    EXPECT_EQ(Cell(1, 2), "みずほ銀行");
    EXPECT_EQ(Cell(6, 3), "電話機");
    // A creditor with several items gets a subtotal row after them: 100,000 + 20,000 = 120,000.
    EXPECT_EQ(Cell(7, 4), "計");
    EXPECT_EQ(Cell(9, 4), "120,000");
    EXPECT_EQ(Cell(10, 2), "■保証人有");
    EXPECT_EQ(Cell(10, 3), "□保証人有");
    EXPECT_EQ(Cell(9, 12), "120,000");
    DumpOf("金融機関");
    EXPECT_EQ(Cell(1, 1), "横浜信用金庫");
    EXPECT_EQ(Cell(7, 1), "a");
    EXPECT_EQ(Cell(7, 2), "b");
    EXPECT_EQ(Cell(8, 2), "2");
    EXPECT_EQ(Cell(11, 1), "□保証人有　■担保有");
    EXPECT_EQ(Cell(10, 3), "570,000");
    EXPECT_EQ(Cell(9, 12), "570,000");
    EXPECT_EQ(Cell(10, 12), "570,000");
    DumpOf("公租公課");
    // The period runs from detailText1 to dueDate.
    EXPECT_EQ(Cell(8, 1), "令和5年5月31日～令和6年5月31日");
    EXPECT_EQ(Cell(6, 2), "固定資産税");
    EXPECT_EQ(Cell(6, 3), "計");
    EXPECT_EQ(Cell(7, 3), "38,000");
    EXPECT_EQ(Cell(7, 12), "38,000");
}

TEST_F(TrusteeListsTest, RemarkPrecedenceAndLongLists) {
    // Where several remarks apply only one is written: seizure comes before the guarantor here,
    // and the lawsuit before separate satisfaction in the next claim.
    CItem& both = Add(1, "甲", 0, 0, 1);
    both.seized = 1;
    both.hasGuarantor = 1;
    both.guarantorName = "乙";
    CItem& suit = Add(2, "丙", 0, 0, 1);
    suit.hasLawsuit = 1;
    suit.lawsuit.caseName = "貸金返還請求事件";
    suit.separateSatisfaction = 1;
    Add(3, "丁", 0, 0, 1).separateSatisfaction = 1;
    Add(4, "戊", 0, 0, 1).remarks = "備考です";
    DumpOf("総括列挙");
    EXPECT_EQ(Cell(7, 1), "差押あり");
    EXPECT_EQ(Cell(7, 2), "訴訟あり：貸金返還請求事件");
    EXPECT_EQ(Cell(7, 3), "別除権付き");
    EXPECT_EQ(Cell(7, 4), "備考です");

    // The four claims above remain, so 25 rows and the header make 26: the list grows past its 20
    // blank rows.
    for (int k = 5; k <= 25; ++k) Add(k, "債権者", 0, 0, 1);
    DumpOf("総括列挙");
    EXPECT_EQ(engine.m_table.rows, 26);
    EXPECT_EQ(Cell(0, 25), "25");
    // Ids from 30 are unused, so each lease has its own creditor. Two heading rows, 12 leases and
    // the total make 15 rows.
    for (int k = 0; k < 12; ++k) Add(30 + k, "リース会社", 0, 3, 1);
    DumpOf("リース");
    EXPECT_EQ(engine.m_table.rows, 15);
    EXPECT_EQ(Cell(7, 14), "合計");
}

}  // namespace
