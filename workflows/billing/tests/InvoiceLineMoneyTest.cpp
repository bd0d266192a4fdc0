// Lines added to an invoice or given a remark on its detail page: a line under a payee's name is
// that payee's instalment, so its money is collected and remitted like the month it bills.
#include "workflows/billing/tests/MoneyChecked.h"
#include "workflows/billing/CaseBilling.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"
#include "testing/MessageBoxDriver.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace billingtest;

namespace {

class AddedLine : public MoneyChecked, public ::testing::WithParamInterface<bool> {};

}  // namespace

// 甲社's line taken off October and typed again at 20,000: the line bills 甲社's October, its
// money goes to 甲社 with its fee, on an open invoice as on a paid one, and back with the receipt.
TEST_P(AddedLine, LineUnderAPayeesNameBillsItsMonth) {
    const bool paid = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    }
    DeleteInvoiceLine(cust, *october, 1);
    Check("line taken off");
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "甲社", 20000, 440, ""));
    Check("line added");
    EXPECT_EQ(october->Val, 45440);
    if (!paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 45440, CObvention::kTransfer, "", ""), 1);
    }
    EXPECT_TRUE(october->IsPaid());
    BuildRemittances(cust);
    Check("built");
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 20000);
    EXPECT_EQ(r->Fee, 440);
    EXPECT_EQ(cust.Demand.plans[1]->monthAmounts[0], 20000);
    EXPECT_EQ(cust.Demand.Azukarikin, paid ? 5000 : 0);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("receipt taken back");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    EXPECT_EQ(cust.Demand.remittances.GetSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(OpenOrPaid, AddedLine, ::testing::Bool());

// A line under a payee's name that bills no month would leave its money with nobody: refused,
// with the invoice as it was. A name no payee has, or a remark, is the office's own charge.
TEST_F(MoneyChecked, AddedLineWithoutAMonthIsRefused) {
    Claim(4, "丙社", 0);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"甲社", "既に請求しているため，金額は変更できません"},
        {"債務整理の報酬", "既に請求しているため，金額は変更できません"},
        {"丙社", "対応する債権者が見つかりません。選択しなおしてください。"},
    };
    for (const auto& c : cases) {
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(AddInvoiceLine(cust, *october, c.name, 5000, 0, "")) << c.name;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), c.message) << c.name;
        EXPECT_EQ(october->lines.GetSize(), 3) << c.name;
        EXPECT_EQ(october->Val, 50440) << c.name;
    }
    EXPECT_TRUE(AddInvoiceLine(cust, *october, "追加費用", 1000, 0, ""));
    EXPECT_TRUE(AddInvoiceLine(cust, *october, "甲社", 1000, 0, "書類代"));
    EXPECT_EQ(october->Val, 52440);
}

// A remark would make a creditor's line the office's charge while its month stays the creditor's:
// refused while the line bills its month, open, paid or sent. Another line takes one.
TEST_F(MoneyChecked, RemarkOnAnInstalmentLineIsRefused) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    const struct {
        const char* stage;
        std::function<void()> step;
        const char* message;
    } stages[] = {
        {"open", [] {}, "既に請求しているため，金額は変更できません"},
        {"paid",
         [&] {
             ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
             BuildRemittances(cust);
         },
         "既に請求しているため，金額は変更できません"},
        {"sent", [&] { ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today)); }, "既に送金しているため，金額は変更できません"},
    };
    for (const auto& s : stages) {
        s.step();
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "甲社", 25000, 440, "分割")) << s.stage;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), s.message) << s.stage;
        EXPECT_TRUE(october->lines[1]->Comment.IsEmpty()) << s.stage;
        Check(s.stage);
    }
    CBillMonth* november = Bill(2023, 11);
    ASSERT_NE(november, nullptr);
    ASSERT_TRUE(AddInvoiceLine(cust, *november, "追加費用", 1000, 0, ""));
    EXPECT_TRUE(EditInvoiceLine(cust, *november, 3, "追加費用", 1000, 0, "書類代"));
    EXPECT_EQ(november->lines[3]->Comment, "書類代");
}

// A transfer fee goes with an instalment sent: 甲社's line cannot bill nothing and keep its fee,
// edited or typed again, open or paid. Nothing without a fee is taken, and the month is sent whole.
TEST_P(AddedLine, InstalmentOfNothingKeepsNoFee) {
    const bool paid = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "甲社", 0, 440, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    EXPECT_EQ(october->lines[1]->Val, 25000);
    Check("refused");
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", 0, 0, ""));
    Check("nothing billed");
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "甲社", 0, 880, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    EXPECT_EQ(october->lines[1]->Fee, 0);
    DeleteInvoiceLine(cust, *october, 1);
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(AddInvoiceLine(cust, *october, "甲社", 0, 440, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    EXPECT_EQ(october->lines.GetSize(), 2);
    Check("typed again, refused");
    if (!paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("built");
    EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr);
}

// A line edited down to nothing and then up again, its invoice paid in between or not: the amount
// given back bills the month again, and once paid and sent each payee has received its line.
TEST_P(AddedLine, LineEditedToNothingAndBackBillsItsMonthAgain) {
    const bool paidBetween = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    for (INT_PTR at : {0, 2}) {  // the office's fee and 乙社
        const CString name = october->lines[at]->Name;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, at, name, 0, 0, ""));
    }
    Check("edited to nothing");
    if (paidBetween) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
        Check("paid");
    }
    for (INT_PTR at : {0, 2}) {
        const CString name = october->lines[at]->Name;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, at, name, 5000, 0, ""));
    }
    Check("edited up again");
    EXPECT_EQ(PlanOf(0)->monthAmounts[0], 5000);
    EXPECT_EQ(PlanOf(2)->monthAmounts[0], 5000);
    const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
    if (!october->IsPaid()) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    ASSERT_NE(cust.FindRemittance(0, 2023, 10), nullptr);
    ASSERT_NE(cust.FindRemittance(2, 2023, 10), nullptr);
    EXPECT_EQ(cust.FindRemittance(0, 2023, 10)->Val, 5000);
    EXPECT_EQ(cust.FindRemittance(2, 2023, 10)->Val, 5000);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

namespace {

// The line edited down to nothing (the office's fee, 甲社) and whether its invoice is paid after.
class AddedBesideNothing : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<INT_PTR, bool>> {};

}  // namespace

// A line edited down to nothing still bills its payee's month: a line added under that name beside
// it is refused, open or paid, so that the amount given back to the first still bills the month
// and reaches its payee.
TEST_P(AddedBesideNothing, LineBesideALineEditedToNothingIsRefused) {
    const auto [at, paid] = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    const CString name = october->lines[at]->Name;
    SCOPED_TRACE(name.GetString());
    const int amount = october->lines[at]->Val, fee = october->lines[at]->Fee;
    ASSERT_TRUE(EditInvoiceLine(cust, *october, at, name, 0, 0, ""));
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    }
    Check("edited to nothing");
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(AddInvoiceLine(cust, *october, name, 10000, 440, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    EXPECT_EQ(october->lines.GetSize(), 3);
    Check("line added");
    ASSERT_TRUE(EditInvoiceLine(cust, *october, at, name, amount, fee, ""));
    Check("raised again");
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    const CSendPlan* r = cust.FindRemittance(at == 0 ? 0 : 1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, amount);
    EXPECT_EQ(r->Fee, fee);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(FeeOrCreditor, AddedBesideNothing,
                         ::testing::Combine(::testing::Values<INT_PTR>(0, 1), ::testing::Bool()));

// The office's own charge (another name, or a remark) turned by an edit into a line under a payee's
// name without a remark would bill no month while 甲社's October has its line: refused as adding it
// is, the line as it was.
TEST_F(MoneyChecked, ChargeEditedIntoAPayeesLineWithoutAMonthIsRefused) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "追加費用", 1000, 0, ""));
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "甲社", 2000, 0, "書類代"));
    const struct {
        INT_PTR line;
        const char* name;
        const char* comment;
    } cases[] = {
        {3, "甲社", ""},
        {4, "甲社", ""},
    };
    for (const auto& c : cases) {
        const CString nameWas = october->lines[c.line]->Name, commentWas = october->lines[c.line]->Comment;
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(EditInvoiceLine(cust, *october, c.line, c.name, october->lines[c.line]->Val, 0, c.comment)) << c.line;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません") << c.line;
        EXPECT_EQ(october->lines[c.line]->Name, nameWas) << c.line;
        EXPECT_EQ(october->lines[c.line]->Comment, commentWas) << c.line;
    }
    Check("refused");
}

// 甲社's October line taken off: the office's charge made 甲社's line bills that month, and 甲社 is
// sent it with its fee.
TEST_F(MoneyChecked, ChargeEditedIntoAPayeesLineBillsItsFreeMonth) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    DeleteInvoiceLine(cust, *october, 1);
    ASSERT_TRUE(AddInvoiceLine(cust, *october, "追加費用", 25000, 440, ""));
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 2, "甲社", 25000, 440, ""));
    EXPECT_NE(InstalmentLineOf(cust, 1, 2023, 10, 25000, kMonthBilled), nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val + r->Fee, 25440);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

// 甲社's October line given 乙社's name, 乙社's October billed on its own line already: the line
// would bill no month and 甲社's October none of its money; refused as adding it is.
TEST_F(MoneyChecked, InstalmentLineGivenAnotherPayeesBilledNameIsRefused) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(october->lines[1]->Name, "甲社");
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "乙社", 25000, 440, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    EXPECT_EQ(october->lines[1]->Name, "甲社");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val + r->Fee, 25440);
}

// 乙社's October line taken off, then 甲社's given 乙社's name, the invoice open or paid and built: the
// line bills 乙社's October and 甲社's is free to be billed again; once paid, 乙社 is sent the line with
// its fee and 甲社 nothing.
TEST_P(AddedLine, InstalmentLineGivenAnotherPayeesFreeMonthMovesToIt) {
    const bool paid = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    ASSERT_EQ(october->lines[2]->Name, "乙社");
    DeleteInvoiceLine(cust, *october, 2);
    Check("乙社's line taken off");
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "乙社", 25000, 440, ""));
    Check("renamed");
    if (!october->IsPaid()) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1) - cust.Demand.Azukarikin,
                              CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid");
    EXPECT_EQ(cust.FindRemittance(1, 2023, 10), nullptr);
    const CSendPlan* r = cust.FindRemittance(2, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val + r->Fee, 25440);
}

// A second contract of 乙社 (claim 3, fee 440) billed with claim 2 in October, paid, and claim 3's
// remittance sent on its line; claim 2's line then taken off and typed again, at either fee. The
// line typed again bills claim 2's October and claim 3 keeps the line it was sent on: neither
// claim is left holding the other's fee.
TEST_F(MoneyChecked, LineTypedAgainLeavesASentContractItsLine) {
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    for (const int fee : {0, 440}) {
        CBillMonth* october = cust.FindBillMonth(CDate(2023, 10, 1));
        if (!october) {
            october = Bill(2023, 10);
            ASSERT_NE(october, nullptr);
            ASSERT_EQ(october->lines.GetSize(), 4);
            ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 70000, CObvention::kTransfer, "", ""), 1);
            BuildRemittances(cust);
            ASSERT_TRUE(FlipRemittance(cust, 3, 2023, 10, today));
        }
        const CBill* sentLine = InstalmentLineOfPlan(cust, *cust.Demand.plans[3], 2023, 10, kMonthCollected);
        ASSERT_NE(sentLine, nullptr);
        ASSERT_EQ(sentLine->Fee, 440);
        const CBill* own = InstalmentLineOfPlan(cust, *cust.Demand.plans[2], 2023, 10, kMonthCollected);
        INT_PTR at = 0;
        while (at < october->lines.GetSize() && october->lines[at] != own) ++at;
        ASSERT_LT(at, october->lines.GetSize());
        DeleteInvoiceLine(cust, *october, at);
        Check("taken off");
        ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 15000, fee, "")) << fee;
        Check("typed again");
        EXPECT_EQ(InstalmentLineOfPlan(cust, *cust.Demand.plans[3], 2023, 10, kMonthCollected), sentLine) << fee;
        const CBill* typed = InstalmentLineOfPlan(cust, *cust.Demand.plans[2], 2023, 10, kMonthCollected);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->Fee, fee);
        EXPECT_EQ(Collected(cust, 3), 0) << fee;
        BuildRemittances(cust);
        Check("built");
        const CSendPlan* r = cust.FindRemittance(2, 2023, 10);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Val, 15000);
        EXPECT_EQ(r->Fee, fee);
        EXPECT_EQ(Collected(cust, 2), 0) << fee;
    }
}

// 乙社's October line taken off, 甲社's given 乙社's name and then 甲社's again, open or paid and
// built: 甲社's October bills the line once more and 乙社's is free; 甲社 is sent it with its fee.
TEST_P(AddedLine, InstalmentLineRenamedBackBillsItsOwnMonth) {
    const bool paid = GetParam();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
        BuildRemittances(cust);
    }
    DeleteInvoiceLine(cust, *october, 2);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "乙社", 25000, 440, ""));
    Check("renamed");
    ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", 25000, 440, ""));
    Check("renamed back");
    EXPECT_EQ(cust.Demand.plans[2]->monthFlags[0] & kMonthBilled, 0);
    EXPECT_EQ(InstalmentLineOfPlan(cust, *cust.Demand.plans[1], 2023, 10, paid ? kMonthCollected : kMonthBilled),
              october->lines[1]);
    if (!october->IsPaid()) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1) - cust.Demand.Azukarikin,
                              CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid");
    EXPECT_EQ(cust.FindRemittance(2, 2023, 10), nullptr);
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val + r->Fee, 25440);
    ASSERT_TRUE(CancelReceipt(cust, 0));
    Check("receipt taken back");
}

// A line renamed onto 乙社's free month on a paid invoice whose 甲社 remittance was sent is refused,
// the invoice as it was; with the receipt taken back, refused still.
TEST_F(MoneyChecked, InstalmentLineSentIsNotRenamed) {
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    DeleteInvoiceLine(cust, *october, 2);
    ASSERT_TRUE(FlipRemittance(cust, 1, 2023, 10, today));
    for (const bool reopened : {false, true}) {
        if (reopened) {
            ASSERT_TRUE(CancelReceipt(cust, 0));
            Check("receipt taken back");
        }
        CMessageBoxDriver::Instance().Reset();
        EXPECT_FALSE(EditInvoiceLine(cust, *october, 1, "乙社", 25000, 440, "")) << reopened;
        EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に送金しているため，金額は変更できません");
        EXPECT_EQ(october->lines[1]->Name, "甲社");
        EXPECT_EQ(october->lines.GetSize(), 2);
        Check("refused");
    }
}

namespace {

// A line edited down to nothing on the open invoice, October paid with money to spare, then the
// line raised again on the paid invoice.
const struct {
    const char* name;
    INT_PTR line;
    int claimId, amount, fee;
} kRaisedFromNothing[] = {
    {"債務整理の報酬", 0, 0, 10000, 0},
    {"甲社", 1, 1, 25000, 440},
};

class RaisedFromNothing : public MoneyChecked, public ::testing::WithParamInterface<size_t> {};

}  // namespace

// The month billed at nothing was paid with nothing to collect: raised on the paid invoice, its
// money leaves the deposit for its claim and is remitted, not settled for nobody.
TEST_P(RaisedFromNothing, MonthBilledAtNothingCollectsWhatItsLineIsRaisedTo) {
    const auto& c = kRaisedFromNothing[GetParam()];
    SCOPED_TRACE(c.name);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(october->lines[c.line]->Name, c.name);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, c.line, c.name, 0, 0, ""));
    Check("edited to nothing");
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1) + c.amount + c.fee, CObvention::kTransfer, "",
                          ""),
              1);
    ASSERT_TRUE(october->IsPaid());
    Check("paid");
    ASSERT_TRUE(EditInvoiceLine(cust, *october, c.line, c.name, c.amount, c.fee, ""));
    Check("raised on the paid invoice");
    EXPECT_TRUE(october->IsPaid());
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
    BuildRemittances(cust);
    Check("built");
    const CSendPlan* r = cust.FindRemittance(c.claimId, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, c.amount);
    EXPECT_EQ(r->Fee, c.fee);
}

INSTANTIATE_TEST_SUITE_P(Payees, RaisedFromNothing, ::testing::Range<size_t>(0, std::size(kRaisedFromNothing)));

namespace {

// What happens while the lines sit at nothing.
enum CWhileAtNothing { kNothingElse, kBuiltAgain, kTakenBack, kReplaced, kOkedAgain, kPaidTwice, kFeesChanged, kRenamed, kNewId, kAddedLater, kCleared, kOtherAddedLater,
                       kClearedFeesChanged, kClearedRenamed, kClearedNewId };

class TwoContractsAtNothing : public MoneyChecked,
                              public ::testing::WithParamInterface<std::tuple<bool, bool, CWhileAtNothing>> {};

}  // namespace

// Two contracts of 乙社 (claim 3 with a 440 fee) in October, both lines edited down to nothing, the
// invoice open or paid: each line still bills its own contract's month, so a third 乙社 line is
// refused, and the two raised again are each sent to their own contract with its fee. The lines of
// nothing look alike: raised the other way round (the first with claim 3's amount and fee), the
// fee typed tells whose month each line bills again, also with the plans built again or replaced
// meanwhile, each line of nothing given nothing again, with the invoice paid before the lines
// went down to nothing and its receipt taken back after (and posted and taken back once more), with
// the contracts' fees changed, with 乙社 renamed, with claim 3 given a new id under its name, with
// the plans cleared and built again (also with the fees changed, 乙社 renamed or claim 3 given a new
// id while they are cleared), or
// with claim 3's line taken off before claim 2's went down to nothing (its month kept no fee) and
// added again and edited down to nothing after, or the other way round.
TEST_P(TwoContractsAtNothing, EachLineOfNothingHoldsItsOwnContractsMonth) {
    const auto [paid, swapped, meanwhile] = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    TakeSettlementPlans();
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(october->lines.GetSize(), 4);
    if (meanwhile == kTakenBack || meanwhile == kPaidTwice) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 30), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        Check("paid before");
    }
    // The line taken off and added again later: claim 3's, or claim 2's without a fee.
    const int laterFee = meanwhile == kOtherAddedLater ? 0 : 440;
    if (meanwhile == kAddedLater || meanwhile == kOtherAddedLater) {
        for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
            if (october->lines[i]->Name == "乙社" && october->lines[i]->Fee == laterFee) {
                DeleteInvoiceLine(cust, *october, i);
                break;
            }
        ASSERT_EQ(october->lines.GetSize(), 3);
        Check("claim 3's line taken off");
    }
    std::vector<std::pair<int, int>> was;  // each 乙社 line's amount and fee, by its place
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i) {
        was.emplace_back(october->lines[i]->Val, october->lines[i]->Fee);
        if (october->lines[i]->Name == "乙社") {
            ASSERT_TRUE(EditInvoiceLine(cust, *october, i, "乙社", 0, 0, "")) << i;
        }
    }
    Check("edited to nothing");
    if (meanwhile == kAddedLater || meanwhile == kOtherAddedLater) {
        ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 15000, laterFee, ""));
        INT_PTR added = 0;
        while (added < october->lines.GetSize() && october->lines[added]->Val != 15000) ++added;
        ASSERT_LT(added, october->lines.GetSize());
        was.insert(was.begin() + added, {15000, laterFee});
        ASSERT_TRUE(EditInvoiceLine(cust, *october, added, "乙社", 0, 0, ""));
        Check("added and edited to nothing");
    }
    if (meanwhile == kTakenBack || meanwhile == kPaidTwice) {
        ASSERT_TRUE(CancelReceipt(cust, 0));
        Check("taken back");
    }
    if (meanwhile == kPaidTwice) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 30), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        Check("paid again");
        ASSERT_TRUE(CancelReceipt(cust, cust.Demand.receipts.GetSize() - 1));
        Check("taken back again");
    }
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        Check("paid");
    }
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(AddInvoiceLine(cust, *october, "乙社", 15000, 0, ""));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "既に請求しているため，金額は変更できません");
    ASSERT_EQ(october->lines.GetSize(), 4);
    Check("line added");
    if (meanwhile == kOkedAgain) {
        for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
            if (october->lines[i]->Name == "乙社") {
                ASSERT_TRUE(EditInvoiceLine(cust, *october, i, "乙社", 0, 0, "")) << i;
            }
        Check("edited to nothing again");
    }
    if (meanwhile == kReplaced) {
        ASSERT_TRUE(ReplaceWithLatestPlans(cust));
        Check("plans replaced");
    }
    if (meanwhile == kBuiltAgain) {
        BuildBillingPattern(cust);
        Check("plans built again");
    }
    const bool whileCleared = meanwhile == kClearedFeesChanged || meanwhile == kClearedRenamed || meanwhile == kClearedNewId;
    if (meanwhile == kCleared || whileCleared) {
        ClearCreditorPlans(cust);
        Check("plans cleared");
    }
    if (meanwhile == kCleared) {
        BuildBillingPattern(cust);
        Check("plans built again after the clear");
    }
    if (meanwhile == kFeesChanged || meanwhile == kClearedFeesChanged) {
        cust.FindSaikensById(2)->transferFee = 880;
        cust.FindSaikensById(3)->transferFee = 0;
        cust.SetModified();
        Check("fees changed");
    }
    CString name = "乙社";
    if (meanwhile == kRenamed || meanwhile == kClearedRenamed) {
        name = "乙社改";
        for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
            if (cust.CreditList[i]->credit.shortName == "乙社") cust.CreditList[i]->credit.shortName = name;
        cust.Demand.RenameInstalmentLines("乙社", name);
        Check("renamed");
    }
    int claim3 = 3;
    if (meanwhile == kNewId || meanwhile == kClearedNewId) {
        claim3 = 7;
        CSaikens* c = cust.FindSaikensById(3);
        NameClaimLinesBeforeReplace(cust, 3, "乙社");
        c->claimId = claim3;
        for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i)
            if (cust.PlanList[i]->claimId == 3) cust.PlanList[i]->claimId = claim3;
        MoveClaimBilling(cust, 3, claim3);
        Check("new id");
    }
    if (whileCleared) {
        BuildBillingPattern(cust);
        Check("plans built again after the change");
    }
    std::vector<std::pair<int, int>> raised;  // the 乙社 lines' amounts and fees, in the order they are typed
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (october->lines[i]->Name == name) raised.push_back(was[i]);
    if (swapped) std::reverse(raised.begin(), raised.end());
    for (INT_PTR i = 0, n = 0; i < october->lines.GetSize(); ++i) {
        if (october->lines[i]->Name == name && october->lines[i]->Val == 0) {
            const auto [amount, fee] = raised[n++];
            ASSERT_TRUE(EditInvoiceLine(cust, *october, i, name, amount, fee, "")) << i;
            i = -1;  // a raised line may take another place
        }
    }
    Check("raised again");
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    for (const auto& [claimId, fee] : {std::pair{2, 0}, std::pair{claim3, 440}}) {
        const CSendPlan* r = cust.FindRemittance(claimId, 2023, 10);
        ASSERT_NE(r, nullptr) << claimId;
        EXPECT_EQ(r->Val, 15000) << claimId;
        EXPECT_EQ(r->Fee, fee) << claimId;
    }
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(OpenOrPaid, TwoContractsAtNothing,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(),
                                            ::testing::Values(kNothingElse, kBuiltAgain, kTakenBack, kReplaced, kOkedAgain,
                                                              kPaidTwice, kFeesChanged, kRenamed, kNewId, kAddedLater, kCleared,
                                                              kOtherAddedLater, kClearedFeesChanged, kClearedRenamed,
                                                              kClearedNewId)));

namespace {

class OlderFileAtNothing : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

}  // namespace

// October paid, then both 乙社 lines (claim 2 without a fee, claim 3 with a 440 one) edited down to
// nothing, as a file written before months at nothing kept their line's fee holds them: the month
// of the line edited second keeps the fee of nothing (its line was alike to the first one at
// nothing), the other none. Each line raised again, in either order, at its own contract's amount
// and fee, is sent to its own contract: a fee kept at nothing by such a file tells nothing.
TEST_P(OlderFileAtNothing, EachLineRaisedAgainBillsItsOwnContract) {
    const auto [keptBy, secondFirst] = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 30), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    std::vector<std::pair<CBill*, std::pair<int, int>>> was;  // each 乙社 line with its amount and fee
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (CBill* l = october->lines[i]; l->Name == "乙社") was.push_back({l, {l->Val, l->Fee}});
    ASSERT_EQ(was.size(), 2u);
    auto at = [&](const CBill* l) {
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != l) ++i;
        return i;
    };
    for (const auto& [l, money] : was) ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", 0, 0, ""));
    for (INT_PTR k = 0; k < cust.Demand.plans.GetSize(); ++k)
        if (CHensaiPlan* p = cust.Demand.plans[k]; p->claimId == 2 || p->claimId == 3) {
            KeepLineFee(*p, 2023, 10, p->claimId == keptBy ? 0 : -1);
        }
    Check("edited to nothing");
    if (secondFirst) std::reverse(was.begin(), was.end());
    for (const auto& [l, money] : was) {
        ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", money.first, money.second, ""));
        Check("raised again");
    }
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    for (const auto& [claimId, fee] : {std::pair{2, 0}, std::pair{3, 440}}) {
        const CSendPlan* r = cust.FindRemittance(claimId, 2023, 10);
        ASSERT_NE(r, nullptr) << claimId;
        EXPECT_EQ(r->Val, 15000) << claimId;
        EXPECT_EQ(r->Fee, fee) << claimId;
    }
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(KeptByAndOrder, OlderFileAtNothing, ::testing::Combine(::testing::Values(2, 3), ::testing::Bool()));

namespace {

// What a clerk does instead of adding a line beside 甲社's line of nothing: takes that line off and
// types the amount again, or raises it; the line at nothing typed so from the start, too.
const struct {
    const char* way;
    bool typedAtNothing;  // 甲社's line taken off and typed again at nothing, not edited down
    bool takenOff;        // then the line of nothing taken off and the amount added, not raised
} kPastNothing[] = {
    {"edited down, taken off, added", false, true},
    {"edited down, raised", false, false},
    {"typed at nothing, taken off, added", true, true},
    {"typed at nothing, raised", true, false},
};

class PastLineOfNothing : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<size_t, bool>> {};

}  // namespace

// Each way bills 甲社's October once, open or paid, and 甲社 is sent the amount with its fee.
TEST_P(PastLineOfNothing, AmountReachesThePayee) {
    const auto& c = kPastNothing[std::get<0>(GetParam())];
    const bool paid = std::get<1>(GetParam());
    SCOPED_TRACE(c.way);
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(october->lines[1]->Name, "甲社");
    if (c.typedAtNothing) {
        DeleteInvoiceLine(cust, *october, 1);
        ASSERT_TRUE(AddInvoiceLine(cust, *october, "甲社", 0, 0, ""));
    } else {
        ASSERT_TRUE(EditInvoiceLine(cust, *october, 1, "甲社", 0, 0, ""));
    }
    Check("at nothing");
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        Check("paid");
    }
    INT_PTR at = 0;
    while (at < october->lines.GetSize() && october->lines[at]->Name != "甲社") ++at;
    ASSERT_LT(at, october->lines.GetSize());
    if (c.takenOff) {
        DeleteInvoiceLine(cust, *october, at);
        Check("taken off");
        ASSERT_TRUE(AddInvoiceLine(cust, *october, "甲社", 25000, 440, ""));
    } else {
        ASSERT_TRUE(EditInvoiceLine(cust, *october, at, "甲社", 25000, 440, ""));
    }
    Check("amount given");
    EXPECT_EQ(october->lines.GetSize(), 3);
    EXPECT_EQ(october->Val, 50440);
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 25000);
    EXPECT_EQ(r->Fee, 440);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, PastLineOfNothing,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kPastNothing)), ::testing::Bool()));

namespace {

class ContractsAtNothingOutOfOrder : public MoneyChecked,
                                      public ::testing::WithParamInterface<std::tuple<bool, bool, int>> {};

}  // namespace

// A second contract of 乙社 (claim 3, 12,000 a month or the first's 15,000, with a 440 fee) in
// October; 乙社's first line taken off and typed again (now after the second contract's) or left
// where it was; both 乙社 lines edited down to nothing, in the invoice's order or the other way
// round, the invoice open or paid, then each raised back to what it billed: each line still bills
// its own contract's month, so each contract is sent what its own line billed (at one amount, the
// fee alone tells whose line it was).
TEST_P(ContractsAtNothingOutOfOrder, EachLineRaisedAgainBillsItsOwnContract) {
    const auto [retyped, paid, second] = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {second, second, second, second});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    if (retyped) {
        INT_PTR first = 0;
        while (first < october->lines.GetSize() && october->lines[first]->Name != "乙社") ++first;
        ASSERT_LT(first, october->lines.GetSize());
        ASSERT_EQ(october->lines[first]->Val, 15000);
        DeleteInvoiceLine(cust, *october, first);
        ASSERT_TRUE(AddInvoiceLine(cust, *october, "乙社", 15000, 0, ""));
        Check("typed again");
    }
    std::vector<std::pair<CBill*, std::pair<int, int>>> was;  // each 乙社 line with its amount and fee
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (CBill* l = october->lines[i]; l->Name == "乙社") was.push_back({l, {l->Val, l->Fee}});
    ASSERT_EQ(was.size(), 2u);
    auto at = [&](const CBill* l) {
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != l) ++i;
        return i;
    };
    for (int round = 0; round < 2; ++round) {
        for (size_t n = 0; n < was.size(); ++n) {
            const auto& [l, money] = was[round == 0 && retyped ? was.size() - 1 - n : n];
            ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", round == 0 ? 0 : money.first,
                                        round == 0 ? 0 : money.second, ""));
            Check(round == 0 ? "edited to nothing" : "raised again");
        }
        if (round == 0 && paid) {
            ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
            Check("paid");
        }
    }
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    for (const auto& [claimId, amount, fee] : {std::tuple{2, 15000, 0}, std::tuple{3, second, 440}}) {
        const CSendPlan* r = cust.FindRemittance(claimId, 2023, 10);
        ASSERT_NE(r, nullptr) << claimId;
        EXPECT_EQ(r->Val, amount) << claimId;
        EXPECT_EQ(r->Fee, fee) << claimId;
    }
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(OrderAndPaid, ContractsAtNothingOutOfOrder,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool(), ::testing::Values(12000, 15000)));

namespace {

class ContractAtNothingReplaced : public MoneyChecked, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

}  // namespace

// Both 乙社 lines of October (claim 2 at 15,000, claim 3 at 12,000 with a 440 fee) edited down to
// nothing, the invoice open or paid, then one claim's creditor replaced by 丁社: the line renamed is
// the one that claim's month holds, so each line raised back to what it billed is sent to its own
// contract, as the invoice page ties lines of nothing.
TEST_P(ContractAtNothingReplaced, LineOfNothingRenamedIsTheClaimsOwn) {
    const auto [replaced, paid] = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {12000, 12000, 12000, 12000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    std::vector<std::pair<CBill*, std::tuple<int, int, int>>> was;  // each 乙社 line: its claim, amount and fee
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (CBill* l = october->lines[i]; l->Name == "乙社") was.push_back({l, {l->Fee == 440 ? 3 : 2, l->Val, l->Fee}});
    ASSERT_EQ(was.size(), 2u);
    auto at = [&](const CBill* l) {
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != l) ++i;
        return i;
    };
    for (const auto& [l, money] : was) ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", 0, 0, ""));
    Check("edited to nothing");
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
        Check("paid");
    }
    NameClaimLinesBeforeReplace(cust, replaced, "丁社");
    CSaikens* c = cust.FindSaikensById(replaced);
    c->claimId = 9;
    c->credit.shortName = "丁社";
    MoveClaimBilling(cust, replaced, 9);
    Check("replaced");
    for (const auto& [l, money] : was) {
        const auto [claimId, amount, fee] = money;
        EXPECT_EQ(std::string(l->Name.GetString()), claimId == replaced ? "丁社" : "乙社") << claimId;
        ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), l->Name, amount, fee, "")) << claimId;
    }
    Check("raised again");
    if (!october->IsPaid()) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
    }
    BuildRemittances(cust);
    Check("paid in full");
    for (const auto& [claimId, amount, fee] : {std::tuple{2, 15000, 0}, std::tuple{3, 12000, 440}}) {
        const CSendPlan* r = cust.FindRemittance(claimId == replaced ? 9 : claimId, 2023, 10);
        ASSERT_NE(r, nullptr) << claimId;
        EXPECT_EQ(r->Val, amount) << claimId;
        EXPECT_EQ(r->Fee, fee) << claimId;
    }
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(ClaimAndPaid, ContractAtNothingReplaced,
                         ::testing::Combine(::testing::Values(2, 3), ::testing::Bool()));

namespace {

// Which 乙社 lines are edited down to nothing before the delete: both, the deleted claim's alone,
// the kept claim's alone, or neither.
enum class NothingOf { kBoth, kDeleted, kKept, kNeither };

class ContractAtNothingDeleted : public MoneyChecked,
                                 public ::testing::WithParamInterface<std::tuple<int, bool, NothingOf>> {};

}  // namespace

// The 乙社 lines of October (claim 2 at 15,000, claim 3 at 12,000 with a 440 fee), both, either or
// neither edited down to nothing, the invoice open or paid, then one claim deleted from the creditor list
// while the other keeps the name: the deleted claim's line of nothing reads 不明 as its month does,
// so the other's line, raised back to what it billed, still bills its own month and is sent to it.
TEST_P(ContractAtNothingDeleted, LineOfTheClaimLeftBillsItsOwnMonth) {
    const auto [deleted, paid, nothingOf] = GetParam();
    const int kept = deleted == 2 ? 3 : 2;
    auto toNothing = [&, nothingOf = nothingOf, deleted = deleted](int claimId) {
        return nothingOf == NothingOf::kBoth || (nothingOf == NothingOf::kDeleted && claimId == deleted) ||
               (nothingOf == NothingOf::kKept && claimId == kept);
    };
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {12000, 12000, 12000, 12000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    std::vector<std::pair<CBill*, std::tuple<int, int, int>>> was;  // each 乙社 line: its claim, amount and fee
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (CBill* l = october->lines[i]; l->Name == "乙社") was.push_back({l, {l->Fee == 440 ? 3 : 2, l->Val, l->Fee}});
    ASSERT_EQ(was.size(), 2u);
    auto at = [&](const CBill* l) {
        INT_PTR i = 0;
        while (i < october->lines.GetSize() && october->lines[i] != l) ++i;
        return i;
    };
    for (const auto& [l, money] : was)
        if (toNothing(std::get<0>(money))) {
            ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", 0, 0, ""));
        }
    if (paid) {
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), (int)october->GetTotal(1), CObvention::kTransfer, "", ""), 1);
    }
    Check("edited to nothing");
    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(deleted));
    DropClaimBilling(cust, deleted, "乙社");
    Check("deleted");
    for (const auto& [l, money] : was) {
        const auto [claimId, amount, fee] = money;
        if (claimId != kept) continue;
        if (toNothing(claimId)) {
            ASSERT_TRUE(EditInvoiceLine(cust, *october, at(l), "乙社", amount, fee, ""));
            Check("raised again");
        }
        if (!october->IsPaid()) {
            const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
            ASSERT_EQ(PostReceipt(cust, CDate(2023, 11, 1), due, CObvention::kTransfer, "", ""), 1);
        }
        BuildRemittances(cust);
        Check("paid in full");
        const CSendPlan* r = cust.FindRemittance(kept, 2023, 10);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Val, amount);
        EXPECT_EQ(r->Fee, fee);
    }
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(ClaimAndPaid, ContractAtNothingDeleted,
                         ::testing::Combine(::testing::Values(2, 3), ::testing::Bool(),
                                            ::testing::Values(NothingOf::kBoth, NothingOf::kDeleted, NothingOf::kKept,
                                                              NothingOf::kNeither)));

namespace {

class AlikeContractDeleted : public MoneyChecked, public ::testing::WithParamInterface<int> {};

}  // namespace

// A second contract of 乙社 at the first's amount (claim 3, 15,000 a month with a 440 fee; claim 2
// has none), one of the two deleted from the creditor list before October is paid: the line renamed
// 不明 is the one at the deleted claim's fee, so the contract left is sent its own line's fee, and
// the deleted claim's money, fee and all, waits with it.
TEST_P(AlikeContractDeleted, ContractLeftIsSentItsOwnFee) {
    const int deleted = GetParam(), kept = deleted == 2 ? 3 : 2;
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    Check("billed");
    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(deleted));
    DropClaimBilling(cust, deleted, "乙社");
    Check("deleted");
    const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), due, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* r = cust.FindRemittance(kept, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 15000);
    EXPECT_EQ(r->Fee, kept == 3 ? 440 : 0);
    EXPECT_EQ(Collected(cust, deleted), 15000 + (deleted == 3 ? 440 : 0));
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Claim, AlikeContractDeleted, ::testing::Values(2, 3));

namespace {

// Two of three 乙社 contracts at one amount deleted one after the other (claim 2 with no fee, claims 3
// and 4 with a 440 fee), the claim left named last.
struct TwoAlikeDeleted {
    int first, second, kept;
};

// When October is paid: after the deletes, before them, or before them and taken back after.
enum class PaidWhen { kAfter, kBefore, kTakenBack };

class TwoAlikeContractsDeleted : public MoneyChecked,
                                 public ::testing::WithParamInterface<std::tuple<TwoAlikeDeleted, PaidWhen>> {};

}  // namespace

// October billed 15,000 to each of three 乙社 contracts, then two of them deleted from the creditor
// list before October is paid, after it, or after it with its receipt taken back then: each deleted
// claim's money, fee and all, waits with it, and the contract left is sent its own line's amount and fee.
TEST_P(TwoAlikeContractsDeleted, EachDeletedClaimKeepsItsMoneyAndTheOneLeftIsSentItsOwn) {
    const auto [c, when] = GetParam();
    Account(Claim(3, "乙社", 440), "5555555");
    Account(Claim(4, "乙社", 440), "6666666");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    Plan(4, 2023, 10, {15000, 15000, 15000, 15000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    Check("billed");
    auto pay = [&](int day) {
        const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
        ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, day), due, CObvention::kTransfer, "", ""), 1);
        Check("paid");
    };
    if (when != PaidWhen::kAfter) pay(30);
    for (const int deleted : {c.first, c.second}) {
        cust.CreditList.DeleteAt(cust.FindSaikensIndexById(deleted));
        DropClaimBilling(cust, deleted, "乙社");
        Check("deleted");
    }
    int unknown = 0;
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i) unknown += october->lines[i]->Name == "不明";
    EXPECT_EQ(unknown, 2) << "each deleted claim's line reads 不明";
    if (when == PaidWhen::kTakenBack) {
        ASSERT_TRUE(CancelReceipt(cust, cust.Demand.receipts.GetSize() - 1, false));
        Check("taken back");
    }
    if (when != PaidWhen::kBefore) pay(31);
    BuildRemittances(cust);
    Check("remitted");
    const CSendPlan* r = cust.FindRemittance(c.kept, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 15000);
    EXPECT_EQ(r->Fee, c.kept == 2 ? 0 : 440);
    for (const int deleted : {c.first, c.second}) EXPECT_EQ(Collected(cust, deleted), 15000 + (deleted == 2 ? 0 : 440)) << deleted;
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Order, TwoAlikeContractsDeleted,
                         ::testing::Combine(::testing::Values(TwoAlikeDeleted{2, 3, 4}, TwoAlikeDeleted{3, 2, 4},
                                                              TwoAlikeDeleted{3, 4, 2}, TwoAlikeDeleted{4, 3, 2},
                                                              TwoAlikeDeleted{2, 4, 3}, TwoAlikeDeleted{4, 2, 3}),
                                            ::testing::Values(PaidWhen::kAfter, PaidWhen::kBefore, PaidWhen::kTakenBack)));

namespace {

class EditedAlikeContractDeleted : public MoneyChecked, public ::testing::WithParamInterface<int> {};

}  // namespace

// Two 乙社 contracts at 15,000 (claim 3 with a 440 fee), the deleted claim's October line edited to
// 14,000 before the delete: the contract left is sent its own 15,000 and fee, never the other's money,
// which waits with the deleted claim.
TEST_P(EditedAlikeContractDeleted, ContractLeftIsSentItsOwnLineOnly) {
    const int deleted = GetParam(), kept = deleted == 2 ? 3 : 2;
    Account(Claim(3, "乙社", 440), "5555555");
    Plan(3, 2023, 10, {15000, 15000, 15000, 15000});
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    const int fee = deleted == 3 ? 440 : 0;
    INT_PTR its = -1;
    for (INT_PTR i = 0; i < october->lines.GetSize(); ++i)
        if (october->lines[i]->Name == "乙社" && october->lines[i]->Fee == fee) its = i;
    ASSERT_GE(its, 0);
    ASSERT_TRUE(EditInvoiceLine(cust, *october, its, "乙社", 14000, fee, ""));
    Check("edited");
    cust.CreditList.DeleteAt(cust.FindSaikensIndexById(deleted));
    DropClaimBilling(cust, deleted, "乙社");
    Check("deleted");
    const int due = (int)october->GetTotal(1) - cust.Demand.Azukarikin;
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), due, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    Check("paid");
    const CSendPlan* r = cust.FindRemittance(kept, 2023, 10);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Val, 15000);
    EXPECT_EQ(r->Fee, kept == 3 ? 440 : 0);
    EXPECT_EQ(Collected(cust, deleted), 14000 + fee);
    EXPECT_EQ(cust.Demand.Azukarikin, 0);
}

INSTANTIATE_TEST_SUITE_P(Claim, EditedAlikeContractDeleted, ::testing::Values(2, 3));

namespace {

// 甲社's October remittance kept without a plan (its billing plan cleared after it was built), 乙社's
// October line taken off: the steps on 甲社's paid line that release that remittance before they are
// refused.
const struct {
    const char* name;
    std::function<bool(CCust&, CBillMonth&)> step;
} kRefusedAfterRelease[] = {
    // Renamed onto 乙社's free month, whose collected amount cannot take it.
    {"renamed onto another payee's month",
     [](CCust& c, CBillMonth& b) { return EditInvoiceLine(c, b, 1, "乙社", 25000, 440, ""); }},
};

class RefusedAfterRelease : public MoneyChecked, public ::testing::WithParamInterface<int> {};

}  // namespace

// Refused, the step puts back every piece it touched: the kept remittance is there again with its
// money, and the deposit holds what it held.
TEST_P(RefusedAfterRelease, KeptRemittanceIsPutBack) {
    const auto& s = kRefusedAfterRelease[GetParam()];
    CBillMonth* october = Bill(2023, 10);
    ASSERT_NE(october, nullptr);
    ASSERT_EQ(PostReceipt(cust, CDate(2023, 10, 31), 50440, CObvention::kTransfer, "", ""), 1);
    BuildRemittances(cust);
    DeleteInvoiceLine(cust, *october, 2);
    Check("乙社's line taken off");
    cust.Demand.plans.DeleteAt(1);
    ASSERT_EQ(october->lines[1]->Name, CString("甲社"));
    ASSERT_NE(cust.FindRemittance(1, 2023, 10), nullptr);
    // Every collected amount at its bound: no claim takes the line's money.
    for (int claim : {0, 1, 2}) GetCreditAccount(cust, claim).collectedAmount = INT_MAX - 100;
    const int held = cust.Demand.Azukarikin;
    const INT_PTR lines = october->lines.GetSize(), remittances = cust.Demand.remittances.GetSize();
    CMessageBoxDriver::Instance().Reset();
    EXPECT_FALSE(s.step(cust, *october)) << s.name;
    EXPECT_EQ(october->lines.GetSize(), lines) << s.name;
    EXPECT_EQ(october->lines[1]->Name, CString("甲社")) << s.name;
    EXPECT_EQ(cust.Demand.remittances.GetSize(), remittances) << s.name;
    const CSendPlan* r = cust.FindRemittance(1, 2023, 10);
    ASSERT_NE(r, nullptr) << s.name;
    EXPECT_EQ(r->Val + r->Fee, 25440) << s.name;
    EXPECT_FALSE(r->IsSent()) << s.name;
    EXPECT_EQ(cust.Demand.Azukarikin, held) << s.name;
    EXPECT_FALSE(CMessageBoxDriver::Instance().MessageBoxes().empty()) << s.name;
}

INSTANTIATE_TEST_SUITE_P(Steps, RefusedAfterRelease, ::testing::Range(0, (int)std::size(kRefusedAfterRelease)));
