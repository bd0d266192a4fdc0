// Which debtors the debtor label dialog lists for 全て, 未発行 and 滞納.
#include <gtest/gtest.h>

#include "model/Cust.h"
#include "model/Daifuku.h"
#include "printing/DebtorLabels.h"

namespace {

// Billing on, with an unbilled advance of 3,000 yen: there is something to bill.
void WithAdvance(CCust& cust) {
    cust.Demand.feeBillingFlag = 1;
    cust.Demand.extendedBilling = 1;
    auto* advance = new CDaifuku;
    advance->TatekaeFlag = 1;
    advance->Val = 3000;
    cust.Demand.ledger.Add(advance);
}

CBillMonth* AddBill(CCust& cust, const CDate& month, const CDate& due, bool paid) {
    auto* b = new CBillMonth;
    b->billMonth = month;
    b->PayLimit = due;
    if (paid) b->state |= CBillMonth::kPaid;
    cust.Demand.bills.Add(b);
    return b;
}

}  // namespace

TEST(DebtorLabels, NextMonth) {
    const CDate feb = NextMonthDate(CDate(2026, 1, 31));
    EXPECT_EQ(feb.GetYear() * 10000 + feb.GetMonth() * 100 + feb.GetDay(), 20260228);
    const CDate jan = NextMonthDate(CDate(2026, 12, 15));
    EXPECT_EQ(jan.GetYear() * 10000 + jan.GetMonth() * 100 + jan.GetDay(), 20270115);
}

TEST(DebtorLabels, NotIssued) {
    const CDate today(2026, 12, 15), next(2027, 1, 1), current(2026, 12, 1);
    CCust cust;
    EXPECT_TRUE(IsDebtorListed(cust, kTargetAll, current, today));
    EXPECT_FALSE(IsDebtorListed(cust, kTargetNotIssued, next, today));  // billing off
    WithAdvance(cust);
    EXPECT_TRUE(IsDebtorListed(cust, kTargetNotIssued, next, today));
    EXPECT_FALSE(IsDebtorListed(cust, kTargetNotIssued, current, today));  // not the next month
    AddBill(cust, next, CDate(2027, 1, 27), false);
    EXPECT_FALSE(IsDebtorListed(cust, kTargetNotIssued, next, today));  // its invoice exists
    CCust nothing;
    nothing.Demand.feeBillingFlag = 1;
    EXPECT_FALSE(IsDebtorListed(nothing, kTargetNotIssued, next, today));  // nothing to bill
}

TEST(DebtorLabels, InArrears) {
    const CDate today(2026, 12, 15), month(2026, 12, 1);
    struct Case {
        CDate due;
        bool paid;
        bool listed;
    } cases[] = {
        {CDate(2026, 12, 14), false, true},   // due yesterday
        {CDate(2026, 12, 15), false, false},  // due today
        {CDate(2025, 12, 31), false, true},
        {CDate(2026, 12, 14), true, false},   // paid
    };
    for (const Case& c : cases) {
        CCust cust;
        cust.Demand.feeBillingFlag = 1;
        AddBill(cust, month, c.due, c.paid);
        EXPECT_EQ(IsDebtorListed(cust, kTargetInArrears, month, today), c.listed);
    }
    CCust none;
    none.Demand.feeBillingFlag = 1;
    EXPECT_FALSE(IsDebtorListed(none, kTargetInArrears, month, today));
}
