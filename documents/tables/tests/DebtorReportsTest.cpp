// The reports over all debtors and the month's remittance collection.
#include <gtest/gtest.h>

#include "testing/TempFolder.h"

#include "TablesFixture.h"
#include "documents/keywords/KeywordFamilies.h"
#include "documents/tables/DebtorReports.h"
#include "documents/tables/TableWriters.h"
#include "model/Daifuku.h"
#include "testing/MessageBoxDriver.h"

namespace {

using namespace tables_test;

CHensaiPlan& AddPlan(CRecList<CHensaiPlan>& list, int claimId, int state, int startYear, int startMonth,
                     std::initializer_list<int> months, bool remitted = true) {
    auto* p = new CHensaiPlan;
    p->claimId = claimId;
    p->state = (BYTE)state;
    p->startYear = startYear;
    p->startMonth = startMonth;
    p->remittedByOffice = remitted ? 1 : 0;
    for (int m : months) p->monthAmounts.Add(m);
    list.Add(p);
    return *p;
}

CSaikens& AddPayee(CCust& c, int id, const char* shortName, const char* bank, const char* branch, const char* number,
                   const char* payDay) {
    CSaikens& s = AddClaim(c, id, shortName);
    s.credit.shortName = shortName;
    s.account.BankName = bank;
    s.account.SubName = branch;
    s.account.Kind = "普通";
    s.account.Number = number;
    s.account.Meigi = CString(shortName) + "口";
    s.payDay = payDay;
    return s;
}

void AddRemittance(CCust& c, int claimId, int y, int m, int amount) {
    auto* r = new CSendPlan;
    r->claimId = claimId;
    r->planMonth = CDate(y, m, 1);
    r->Val = amount;
    c.Demand.remittances.Add(r);
}

void AddReceipt(CCust& c, int y, int m, int d, int amount, int method) {
    auto* r = new CObvention;
    r->Date = CDate(y, m, d);
    r->Val = amount;
    r->Method = (BYTE)method;
    c.Demand.receipts.Add(r);
}

class DebtorReportsTest : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        CMessageBoxDriver::Instance().Reset();
        // 甲野: billed by plan, settled creditors only: a settled plan remitted by the office, an
        // unsettled one, one not remitted by the office, one of a claim that is gone.
        a.Name = "甲野一郎";
        a.StartHensaiFlag = 1;
        a.HensaiWakaiOnlyFlag = 1;
        AddPayee(a, 1, "アコム", "三井住友銀行", "新宿", "1111111", "月末");
        AddPayee(a, 2, "プロミス", "みずほ銀行", "本店", "2222222", "25日");
        AddPlan(a.PlanList, 1, CHensaiPlan::stateSettled, 2024, 4, {10000, 10000, 10000});
        AddPlan(a.PlanList, 2, CHensaiPlan::stateNotSettled, 2024, 4, {7000, 7000, 7000});
        AddPlan(a.PlanList, 2, CHensaiPlan::stateSettled, 2024, 4, {9000, 9000, 9000}, false);
        AddPlan(a.PlanList, 99, CHensaiPlan::stateSettled, 2024, 6, {3000});
        // 乙山: extended billing: the office's fee, a remittance into 甲野's creditor account, a
        // claim paid on the 25th; receipts around the period.
        b.Name = "乙山花子";
        b.NumberID = "B-2";
        b.Demand.extendedBilling = 1;
        b.StartHensaiFlag = 1;
        AddPayee(b, 5, "アコム", "三井住友銀行", "新宿", "1111111", "月末");
        AddPayee(b, 6, "レイク", "三井住友銀行", "新宿", "3333333", "25日");
        AddPlan(b.Demand.plans, 0, 0, 2024, 1, {});
        AddPlan(b.Demand.plans, 6, 0, 2024, 1, {});
        AddPlan(b.Demand.plans, 5, 0, 2024, 1, {});
        AddRemittance(b, 0, 2024, 6, 5000);
        AddRemittance(b, 5, 2024, 6, 20000);
        AddRemittance(b, 6, 2024, 6, 4000);
        AddRemittance(b, 5, 2024, 5, 111);
        AddReceipt(b, 2024, 6, 20, 500, 1);  // after the document date
        AddReceipt(b, 2024, 5, 10, 3000, 1);
        AddReceipt(b, 2024, 4, 1, 0, 0);     // nothing received
        AddReceipt(b, 2024, 3, 1, 1000, 0);
        AddReceipt(b, 2024, 5, 10, 2000, 2);
        // 丙川 and 丁原: in bankruptcy, one with its dates and one without.
        c.Name = "丙川";
        c.staffInCharge = "佐藤";
        c.SetStage(4);
        c.Bankruptcy.petitionDate = CTime(Noon(2024, 1, 10));
        c.Bankruptcy.hearingDate = CTime(Noon(2024, 2, 20));
        c.Bankruptcy.commencementDate = CTime(Noon(2024, 3, 30));
        d.Name = "丁原";
        d.SetStage(5);
        list.Add(&a);
        list.Add(nullptr);
        list.Add(&b);
        list.Add(&c);
        list.Add(&d);
        access.custList = &list;
        engine.SetDocumentDate(CDate(2024, 6, 15));
    }

    std::string Report(const char* name, TableResult expected = TableResult::table) {
        pages.clear();
        CString value;
        EXPECT_EQ(ReplaceReportKeyword(engine, name, value), expected) << name;
        return pages.empty() ? std::string() : pages.back();
    }
    std::string Payments() {
        std::string out;
        const CPaymentList& p = engine.GetPaymentList();
        for (int i = 0; i < p.GetSize(); ++i)
            out += std::string(p.GetAt(i)->debtorName) + "/" + p.GetAt(i)->creditorName.GetString() + "/" +
                   std::to_string(p.GetAt(i)->amount) + " ";
        return out;
    }
    size_t Boxes() const { return CMessageBoxDriver::Instance().MessageBoxes().size(); }

    CCust a, b, c, d;
    CCustPtrArray list;
    CDebtorAccess access;
    CServiceOverride<CDebtorAccess> use{access};
};

TEST_F(DebtorReportsTest, CollectionByPayDay) {
    CollectMonthlyRemittances(engine, "すべて");
    // 乙山's remittance into 甲野's account stands beside it; the claim that is gone goes at the end.
    EXPECT_EQ(Payments(), "甲野一郎/アコム/10000 乙山花子/アコム/20000 乙山花子/レイク/4000 甲野一郎/不明/3000 ");
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "債務者 甲野一郎 の4番目の債権者情報が正しくありません。任意整理・返済案の画面で，不明をダブルクリックして，"
              "債権者を指定しなおしてください。");
    EXPECT_TRUE(engine.GetPaymentList().GetAt(3)->account.BankName.IsEmpty());

    CollectMonthlyRemittances(engine, "月末");  // the second collection replaces the first
    EXPECT_EQ(Payments(), "甲野一郎/アコム/10000 乙山花子/アコム/20000 ");
    CollectMonthlyRemittances(engine, "25日");
    EXPECT_EQ(Payments(), "乙山花子/レイク/4000 ");

    // Without the settled-only choice the unsettled plan is remitted too; a month outside the plans
    // gives nothing but 乙山's entries of that month.
    a.HensaiWakaiOnlyFlag = 0;
    CollectMonthlyRemittances(engine, "25日");
    EXPECT_EQ(Payments(), "甲野一郎/プロミス/7000 乙山花子/レイク/4000 ");
    engine.SetDocumentDate(CDate(2024, 5, 1));
    CollectMonthlyRemittances(engine, "すべて");
    EXPECT_EQ(Payments(), "甲野一郎/アコム/10000 乙山花子/アコム/111 甲野一郎/プロミス/7000 ");
    engine.SetDocumentDate(CDate(2024, 7, 1));
    CollectMonthlyRemittances(engine, "すべて");
    EXPECT_EQ(Payments(), "");
}

TEST_F(DebtorReportsTest, RemittanceListPrintsAndEmptiesTheList) {
    CollectMonthlyRemittances(engine, "すべて");
    ExpectGolden("report-remittances.txt", Report("振込予定"));
    ASSERT_EQ(engine.m_table.rows, 6);
    EXPECT_EQ(Cell(0, 1), "甲野一郎");
    EXPECT_EQ(Cell(1, 4), "振込先不明");
    EXPECT_EQ(Cell(6, 4), "3,000");
    EXPECT_EQ(Cell(6, 5), "37,000");
    EXPECT_EQ(engine.GetPaymentList().GetSize(), 0);
    Report("振込予定");  // printed again: empty
    ASSERT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(6, 1), "0");

    // Only payments without a destination: their row and the total show the same sum.
    engine.GetPaymentList().AddPaymentItemSorted(CAccount(), 800, "不明", "甲野一郎");
    Report("振込予定");
    ASSERT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(6, 1), "800");
    EXPECT_EQ(Cell(6, 2), "800");
}

TEST_F(DebtorReportsTest, PaymentSchedule) {
    ExpectGolden("report-payment-schedule.txt", Report("支払予定"));
    ASSERT_EQ(engine.m_table.rows, 5);
    EXPECT_EQ(Cell(0, 1), "債務者名：甲野一郎");
    EXPECT_EQ(Cell(0, 2), "アコム");
    EXPECT_EQ(Cell(0, 3), "不明");
    EXPECT_EQ(Cell(6, 4), "13,000");
    EXPECT_EQ(Boxes(), 1u);
    // A chosen day outside every plan: the header and a total of 0.
    engine.SetDocumentDate(CDate(2024, 9, 1));
    Report("支払予定");
    ASSERT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(0, 1), "　　合計");
    EXPECT_EQ(Cell(6, 1), "0");
    // Plan amounts of 0 and below in the month make no rows.
    a.PlanList.DeleteAll();
    AddPlan(a.PlanList, 1, CHensaiPlan::stateSettled, 2024, 6, {0, -5});  // amounts of 0 and below
    engine.SetDocumentDate(CDate(2024, 6, 1));
    Report("支払予定");
    EXPECT_EQ(engine.m_table.rows, 2);
}

// After a start the list holds only each case's head: the reports read the plans from the files.
TEST_F(DebtorReportsTest, PaymentScheduleReadsCasesListedHeaderOnly) {
    TempFolder dir;
    CCustPtrArray heads;
    CCust* cases[] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        cases[i]->filePath = dir.Path(CString::Printf("%d.CUS", i + 1));
        ASSERT_TRUE(cases[i]->SaveToFile());
        auto* entry = new CCust;
        ASSERT_TRUE(entry->LoadHeader(cases[i]->filePath));
        heads.Add(entry);
    }
    access.custList = &heads;
    ExpectGolden("report-payment-schedule.txt", Report("支払予定"));
    EXPECT_EQ(Cell(0, 1), "債務者名：甲野一郎");
    // 中止 while the cases are read: no part of the office is reported.
    access.progress = [](const char*, bool) { return [](int done, int) { return done < 1; }; };
    Report("支払予定");
    EXPECT_EQ(engine.m_table.rows, 2);
    EXPECT_EQ(Cell(6, 1), "0");
    access.progress = nullptr;
    for (INT_PTR i = 0; i < heads.GetSize(); ++i) {
        EXPECT_TRUE(heads[i]->IsHeaderOnly());
        delete heads[i];
    }
    access.custList = &list;
}

TEST_F(DebtorReportsTest, MonthHeadingTakesTheEraOfTheMonth) {
    CString value;
    engine.SetDocumentDate(CDate(2019, 4, 1));
    EXPECT_EQ(ReplaceReportKeyword(engine, "当月表題", value), TableResult::text);
    EXPECT_EQ(value, "平成31年4月分");
    engine.SetDocumentDate(CDate(2019, 5, 31));
    ReplaceReportKeyword(engine, "当月表題", value);
    EXPECT_EQ(value, "令和 1年5月分");
    value = "前";
    EXPECT_EQ(ReplaceReportKeyword(engine, "振込", value), TableResult::notMine);
    EXPECT_EQ(value, "前");
}

TEST_F(DebtorReportsTest, BankruptcyCasesLastDebtorFirst) {
    Report("破産処理状況");
    ASSERT_EQ(engine.m_table.rows, 3);
    EXPECT_EQ(Cell(0, 1), "丁原");
    for (int col = 2; col < 5; ++col) EXPECT_EQ(Cell(col, 1), "") << col;
    EXPECT_EQ(Cell(0, 2), "丙川");
    EXPECT_EQ(Cell(1, 2), "佐藤");
    EXPECT_FALSE(Cell(2, 2).IsEmpty());
}

TEST_F(DebtorReportsTest, DepositListOverThePeriod) {
    ExpectGolden("report-deposits.txt", Report("入金一覧１"));
    // Up to the document date, amounts of 0 left out, earliest first; 甲野 bills no extended fees.
    ASSERT_EQ(engine.m_table.rows, 7);
    EXPECT_EQ(Cell(3, 1), "1,000");
    EXPECT_EQ(Cell(4, 1), "持参");
    EXPECT_EQ(Cell(3, 2), "3,000");
    EXPECT_EQ(Cell(3, 3), "2,000");
    EXPECT_EQ(Cell(4, 3), "その他");
    EXPECT_EQ(Cell(0, 3), "B-2");
    EXPECT_EQ(Cell(3, 4), "1,000");
    EXPECT_EQ(Cell(3, 5), "3,000");
    EXPECT_EQ(Cell(1, 6), "＊＊ 合計 ＊＊");
    EXPECT_EQ(Cell(3, 6), "6,000");
    engine.m_periodStart = CDate(2024, 4, 1);
    Report("入金一覧１");
    EXPECT_EQ(engine.m_table.rows, 6);
    EXPECT_EQ(Cell(3, 5), "5,000");
}

// Every family of this subsystem reaches its writer through the router once the writers are installed.
TEST_F(DebtorReportsTest, KeywordsReachTheWritersThroughTheRouter) {
    CKeywordFamilies families;
    InstallTableWriters(engine, &families);
    a.stockItems.Add(new CStockItem2);
    a.stockItems[0]->bookValue.amount = 1234;
    AddItem(a, 1, "借入", 5000);
    struct Case {
        const char* keyword;
        int result;
        const char* text;  // null: a table
    };
    const Case cases[] = {
        {"一覧表の当月表題", 1, "令和 6年6月分"},
        {"一覧表の支払予定", 0, nullptr},
        {"一覧表の不明", 1, ""},
        {"債務者の破産財産の簿価総額", 1, "1,234"},
        {"債務者の破産債権の総額", 1, "5,000円"},
        {"債務者の管財債権一覧表の総括表", 0, nullptr},
        {"債務者の管財債権一覧表の総括", 1, ""},
    };
    for (const Case& k : cases) {
        CString value = "old";
        EXPECT_EQ(engine.ResolveKeyword(k.keyword, value, &a), k.result) << CodePage::ToUtf8(CString(k.keyword));
        if (k.text) EXPECT_EQ(value, k.text) << CodePage::ToUtf8(CString(k.keyword));
        else EXPECT_FALSE(value.IsEmpty());
    }
}

}  // namespace
