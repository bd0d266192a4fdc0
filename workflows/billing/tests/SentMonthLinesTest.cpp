// A month whose remittance went out keeps the invoice line it was billed on, whatever is done to the
// other lines of its invoice and to the plans afterwards; the money is checked to the yen after
// every step.
#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <string>

using namespace billingtest;

namespace {

// Besides 甲社 (claim 1, fee 440) a second contract of 甲社 (claim 3, fee 880) of the same amount:
// October bills 報酬 10,000, 甲社 25,000 + 440, 乙社 15,000 and 甲社 25,000 + 880.
class SentLineKept : public MoneyChecked {
protected:
    void SetUp() override {
        MoneyChecked::SetUp();
        Account(Claim(3, "甲社", 880), "3333333");
        Plan(3, 2023, 10, {25000, 25000, 25000, 25000, 25000, 25000, 25000, 25000});
        TakeSettlementPlans();
    }
    // The index of the line of October billing name at amount and fee.
    INT_PTR LineOf(const CBillMonth& bill, const char* name, int amount, int fee) const {
        for (INT_PTR i = 0; i < bill.lines.GetSize(); ++i)
            if (const CBill* l = bill.lines[i]; l->Name == name && l->Val == amount && l->Fee == fee) return i;
        return -1;
    }
    // October billed and paid, its remittances built, claim 3's sent.
    CBillMonth* OctoberSentForClaim3() {
        CBillMonth* october = Bill(2023, 10);
        if (!october) return nullptr;
        if (PostReceipt(cust, CDate(2023, 10, 28), (int)october->GetTotal(1), CObvention::kTransfer, "", "") != 1)
            return nullptr;
        BuildRemittances(cust);
        return FlipRemittance(cust, 3, 2023, 10, today) ? october : nullptr;
    }
};

// How another contract's line of the same name and amount is made a hand line, on an invoice open
// again after its receipt was taken back or still paid.
struct CHandLine {
    const char* step;
    bool reopened;
    const char* name;
    const char* comment;
};

const CHandLine kHandLines[] = {
    {"remark, open again", true, "甲社", "値引"},
    {"other name, open again", true, "乙社", ""},
    {"remark, paid", false, "甲社", "値引"},
};

class SentLineKeptByHandLine : public SentLineKept, public ::testing::WithParamInterface<CHandLine> {};

}  // namespace

// Its month would take the sent month's line, whose amount and fee could then be changed: refused.
TEST_P(SentLineKeptByHandLine, AnotherContractOfTheNameTakesNotTheSentLine) {
    const CHandLine& c = GetParam();
    CBillMonth* october = OctoberSentForClaim3();
    ASSERT_NE(october, nullptr);
    if (c.reopened) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
        ASSERT_FALSE(october->IsPaid());
    }
    Check("before");
    const INT_PTR own = LineOf(*october, "甲社", 25000, 440), sent = LineOf(*october, "甲社", 25000, 880);
    ASSERT_GE(own, 0);
    ASSERT_GE(sent, 0);
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, own, c.name, 25000, 440, c.comment));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
    EXPECT_EQ(october->lines[own]->Name, "甲社");
    EXPECT_TRUE(october->lines[own]->Comment.IsEmpty());
    Check("hand line");
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, sent, "甲社", 20000, 0, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
    EXPECT_EQ(october->lines[sent]->Val, 25000);
    EXPECT_EQ(october->lines[sent]->Fee, 880);
    Check("sent line edited");
}

INSTANTIATE_TEST_SUITE_P(Cases, SentLineKeptByHandLine, ::testing::ValuesIn(kHandLines),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });
