/*
 * Checks what is printed and looked up over a list of cases: which have something to print for a
 * month, which one a search key finds, and the payment schedule as CSV. Four differing cases are
 * filled through the two static helpers and passed as pointers. Results are positions in that
 * list, so its order is part of the expectations.
 */
#include "workflows/billing/tests/BillingTestUtil.h"

using namespace billingtest;

namespace {

class BulkDocumentsTest : public BillingFixture {
protected:
    static CSaikens* AddClaim(CCust& c, int id, const char* name) {
        auto* s = new CSaikens;
        s->claimId = id;
        s->credit.shortName = name;
        s->account.BankName = "東西銀行";
        s->account.SubName = "本店";
        s->account.Kind = "普通";
        s->account.Number = "1234567";
        // The quote inside the name makes the golden file cover how such a field is written to
        // CSV.
        s->account.Meigi = "ﾄｳｻﾞｲ\"ﾌｧｲﾅﾝｽ";
        c.CreditList.Add(s);
        return s;
    }
    // The list is a parameter because plans go either to Demand.plans or to the case's own
    // PlanList.
    static CHensaiPlan* AddPlan(CRecList<CHensaiPlan>& list, int claimId, int amount, int state = 1, int byOffice = 1) {
        auto* p = new CHensaiPlan;
        p->claimId = claimId;
        p->startYear = 2024;
        p->startMonth = 3;
        p->state = (BYTE)state;
        p->remittedByOffice = byOffice;
        p->monthAmounts.Add(amount);
        p->monthFlags.Add(0);
        list.Add(p);
        return p;
    }
};

TEST_F(BulkDocumentsTest, CandidatesSearchAndSchedule) {
    const CDate month(2024, 3, 1);
    CCust extended, paid, idle, plain;
    extended.Name = "山田太郎";
    extended.Yomi = "ヤマダタロウ";
    extended.NumberID = "A-0012";
    extended.staffInCharge = "佐藤";
    extended.HensaiWakaiOnlyFlag = 1;
    extended.Demand.extendedBilling = 1;
    extended.Demand.PayDay = "月末";
    AddClaim(extended, 5, "東西ファイナンス");
    AddPlan(extended.Demand.plans, 5, 30000);
    AddPlan(extended.Demand.plans, 0, 20000);
    AddPlan(extended.Demand.plans, 9, 1000, 0);  // claim gone, not settled
    paid.Demand.extendedBilling = 1;
    AddPlan(paid.Demand.plans, 0, 5000);
    ASSERT_NE(CreateMonthlyBill(paid, CDate(2024, 3, 1), month, counter), nullptr);
    PostReceipt(paid, CDate(2024, 3, 1), 5000, 0, "", "");
    idle.Demand.extendedBilling = 1;
    plain.Name = "鈴木一郎";
    AddClaim(plain, 7, "南北信販");
    AddPlan(plain.PlanList, 7, 15000);
    AddPlan(plain.PlanList, 8, 4000);   // its claim is missing
    AddPlan(plain.PlanList, 7, 9000, 1, 0);  // not forwarded by the office
    std::vector<const CCust*> debtors = {&extended, &paid, &idle, &plain};

    // paid drops out because its March invoice is settled, idle because it has no plan.
    EXPECT_EQ(PrintCandidates(debtors, month), (std::vector<size_t>{0, 3}));
    // Full-width ００１２ finds A-0012 and half-width ﾀﾛｳ finds ヤマダタロウ: width does not matter and part
    // of a field is enough.
    EXPECT_EQ(FindDebtorByKey(debtors, "００１２"), 0);
    EXPECT_EQ(FindDebtorByKey(debtors, "ﾀﾛｳ"), 0);
    EXPECT_EQ(FindDebtorByKey(debtors, "鈴木"), 3);
    EXPECT_EQ(FindDebtorByKey(debtors, "田中"), -1);

    std::vector<CString> problems;
    CString csv = BuildPaymentScheduleCsv(debtors, month, problems);
    ExpectGolden("payment_schedule.csv", csv.str());
    // Only the plan of claim 8 is reported, by its place in the list counted from 1. Claim 9 is
    // missing too, but its plan is unsettled and that case takes settled plans only.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "債務者 鈴木一郎 の2番目の債権者情報が正しくありません。任意整理・返済案の画面で，不明をダブルクリックして，債権者を指定しなおしてください。");
    EXPECT_EQ(BuildPaymentScheduleCsv({}, month, problems), kPaymentScheduleHeader);
}

}  // namespace
