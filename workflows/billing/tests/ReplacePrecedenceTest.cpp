// A claim of 乙社 replaced by 丁社 on the creditor page while 請求予定をクリア has left the plans
// cleared, beside other claims of 乙社: which of a month's 乙社 lines takes the new name, and what each
// contract is sent once the plans are built again and every invoice is paid.
#include "workflows/billing/tests/SpentAhead.h"
#include "workflows/billing/InvoiceOps.h"
#include "workflows/billing/LedgerOps.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/PlanLayout.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace billingtest;

namespace {

// Months are counted from January 2023: 10 is October 2023, 13 January 2024.
CDate PrecedenceMonth(int month) { return CDate(2023 + (month - 1) / 12, (month - 1) % 12 + 1, 1); }

class ReplacePrecedence : public SpentAhead {
public:
    using MoneyChecked::PayMonth;
    using RemittanceMoney::Account;
    // A further contract of 乙社 (claims 3 to 5): its settlement plan and its billing plan of four
    // months, a down payment billed the month before the settlement plan's start.
    CBillMonth* Month(int month) { return cust.FindBillMonth(PrecedenceMonth(month)); }
    INT_PTR LineAt(int month, const char* name, int amount, int fee) {
        const CBillMonth* b = Month(month);
        for (INT_PTR k = 0; b && k < b->lines.GetSize(); ++k)
            if (b->lines[k]->Name == name && b->lines[k]->Val == amount && b->lines[k]->Fee == fee &&
                b->lines[k]->DummyFlag != 1 && b->lines[k]->Comment.IsEmpty())
                return k;
        return -1;
    }
    void Edit(int month, int amount, int fee, int to) {
        const INT_PTR k = LineAt(month, "乙社", amount, fee);
        ASSERT_GE(k, 0) << month << " " << amount << "+" << fee;
        const CBill& l = *Month(month)->lines[k];
        ASSERT_TRUE(EditInvoiceLine(cust, *Month(month), k, l.Name, to, l.Fee, l.Comment));
    }
    void Delete(int month, int amount, int fee) {
        const INT_PTR k = LineAt(month, "乙社", amount, fee);
        ASSERT_GE(k, 0) << month << " " << amount << "+" << fee;
        DeleteInvoiceLine(cust, *Month(month), k);
    }
    void Add(int month, int amount, int fee) { ASSERT_TRUE(AddInvoiceLine(cust, *Month(month), "乙社", amount, fee, "")); }
    void SetFee(int claimId, int fee) { cust.FindSaikensById(claimId)->transferFee = fee; }
    void BillTo(int last) {
        for (int m = 10; m <= last; ++m)
            if (!Month(m)) {
                ASSERT_NE(Bill(PrecedenceMonth(m).year, PrecedenceMonth(m).month), nullptr);
            }
    }
    // The month's lines under name, as "amount+fee", in order.
    std::vector<std::string> LinesUnder(int month, const char* name) {
        std::vector<std::string> out;
        const CBillMonth* b = Month(month);
        for (INT_PTR k = 0; b && k < b->lines.GetSize(); ++k)
            if (b->lines[k]->Name == name && b->lines[k]->DummyFlag != 1 && b->lines[k]->Comment.IsEmpty())
                out.push_back(std::to_string(b->lines[k]->Val) + "+" + std::to_string(b->lines[k]->Fee));
        return out;
    }
    // What a claim was sent for a month of its plan, "none" when nothing.
    std::string SentFor(int claimId, int month) {
        const CSendPlan* r = cust.FindRemittance(claimId, PrecedenceMonth(month).year, PrecedenceMonth(month).month);
        return r ? std::to_string(r->Val) + "+" + std::to_string(r->Fee) : "none";
    }
};

struct CContract {
    int claimId, fee, amount, start, down;
};

struct CSent {
    int claimId, month;
    const char* what;  // "amount+fee"
};

// Claim `replaced` of 乙社 replaced by 丁社 (claim 7) while the plans are cleared, beside claim 2 (乙社,
// no fee, 15,000 from October) and the contracts listed. October is paid and built first.
struct CPrecedenceCase {
    const char* name;
    std::vector<CContract> contracts;
    int last;                                      // invoices made up to this month
    std::function<void(ReplacePrecedence&)> steps;  // after the clear, before the replace
    int replaced;
    int month;                                     // the month whose 丁社 lines are told
    std::vector<std::string> renamed;              // its lines that carry 丁社 after the replace
    std::vector<CSent> sent;                       // what each contract was sent, once all is paid
    std::function<void(ReplacePrecedence&)> before = nullptr;  // with the plans in place
};

const CPrecedenceCase kPrecedenceCases[] = {
    // Claim 2 now bills a 110 fee: its November line (15,000 without fee) is at no claim's amount and
    // fee, and 440 is billed by claim 3 alone.
    {"claim 2's fee raised after billing, claim 3's November line cut to 12,000",
     {{3, 440, 15000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.SetFee(2, 110);
         t.Edit(11, 15000, 440, 12000);
     },
     3, 11, {"12000+440"}, {{7, 11, "12000+440"}, {2, 11, "15000+0"}}},
    {"claim 2's fee raised after billing, claim 3's November line cut, three contracts",
     {{3, 440, 15000, 10, 0}, {4, 880, 20000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.SetFee(2, 110);
         t.Edit(11, 15000, 440, 12000);
     },
     3, 11, {"12000+440"}, {{7, 11, "12000+440"}, {2, 11, "15000+0"}, {4, 11, "20000+880"}}},
    // Claim 4's line, its fee changed since, is at the fee of claim 2, which took its own: not claim 3's.
    {"claim 3's November line taken off, claim 4's fee changed and its line cut",
     {{3, 440, 15000, 10, 0}, {4, 0, 20000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.Delete(11, 15000, 440);
         t.Edit(11, 20000, 0, 18000);
         t.SetFee(4, 880);
     },
     3, 11, {}, {{2, 11, "15000+0"}, {4, 11, "18000+0"}}},
    // Claim 2's line raised to claim 3's amount: only claim 3 bills a fee.
    {"claim 2's November line raised to 20,000, claim 3's cut to 12,000",
     {{3, 440, 20000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.Edit(11, 15000, 0, 20000);
         t.Edit(11, 20000, 440, 12000);
     },
     3, 11, {"12000+440"}, {{7, 11, "12000+440"}, {2, 11, "20000+0"}}},
    // Guards.
    {"claim 3's own fee changed after billing, its November line cut",
     {{3, 440, 15000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.SetFee(3, 880);
         t.Edit(11, 15000, 440, 12000);
     },
     3, 11, {"12000+440"}, {{7, 11, "12000+440"}, {2, 11, "15000+0"}}},
    {"claim 3's fee changed to claim 2's, its November line cut",
     {{3, 440, 15000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.SetFee(3, 0);
         t.Edit(11, 15000, 440, 12000);
     },
     3, 11, {"12000+440"}, {{7, 11, "12000+440"}, {2, 11, "15000+0"}}},
    {"four contracts, claim 2's November line cut to 10,000",
     {{3, 440, 15000, 10, 0}, {4, 880, 15000, 10, 0}, {5, 0, 20000, 10, 0}}, 11,
     [](ReplacePrecedence& t) { t.Edit(11, 15000, 0, 10000); },
     3, 11, {"15000+440"},
     {{7, 11, "15000+440"}, {2, 11, "10000+0"}, {4, 11, "15000+880"}, {5, 11, "20000+0"}}},
    {"four contracts, claim 4 replaced, claims 3 and 5 cut",
     {{3, 440, 15000, 10, 0}, {4, 880, 15000, 10, 0}, {5, 0, 20000, 10, 0}}, 11,
     [](ReplacePrecedence& t) {
         t.Edit(11, 15000, 440, 9000);
         t.Edit(11, 20000, 0, 14000);
     },
     4, 11, {"15000+880"},
     {{7, 11, "15000+880"}, {2, 11, "15000+0"}, {3, 11, "9000+440"}, {5, 11, "14000+0"}}},
    {"claim 2 replaced, listed before claim 3 of its amount, its line cut",
     {{3, 440, 15000, 10, 0}}, 11,
     [](ReplacePrecedence& t) { t.Edit(11, 15000, 0, 11000); },
     2, 11, {"11000+0"}, {{7, 11, "11000+0"}, {3, 11, "15000+440"}}},
    // Claim 4's down payment, billed in November at claim 3's amount, is claim 4's own.
    {"claim 4's down payment in November at claim 3's amount, claim 3's line cut",
     {{3, 440, 30000, 10, 0}, {4, 880, 15000, 12, 30000}}, 11,
     [](ReplacePrecedence& t) { t.Edit(11, 30000, 440, 25000); },
     3, 11, {"25000+440"}, {{7, 11, "25000+440"}, {4, 11, "30000+880"}, {2, 11, "15000+0"}}},
    {"claim 3 from December, claim 4's December line cut to claim 3's amount",
     {{3, 440, 15000, 12, 0}, {4, 880, 20000, 10, 0}}, 12,
     [](ReplacePrecedence& t) { t.Edit(12, 20000, 880, 15000); },
     3, 12, {"15000+440"}, {{7, 12, "15000+440"}, {4, 12, "15000+880"}, {2, 12, "15000+0"}}},
    {"claim 3 ended in January, its February line left to claim 4",
     {{3, 440, 15000, 10, 0}, {4, 440, 15000, 11, 0}}, 14,
     [](ReplacePrecedence& t) { t.Edit(14, 15000, 0, 12000); },
     3, 14, {}, {{4, 14, "15000+440"}, {2, 14, "12000+0"}}},
    {"claim 3's November line taken off and 12,000 without fee added in its place before the clear",
     {{3, 440, 15000, 10, 0}}, 11, [](ReplacePrecedence&) {},
     3, 11, {"12000+0"}, {{7, 11, "12000+0"}, {2, 11, "15000+0"}},
     [](ReplacePrecedence& t) {
         t.Delete(11, 15000, 440);
         t.Add(11, 12000, 0);
     }},
    {"claim 2's fee raised, November paid before the clear, claim 3's line told by its remittance",
     {{3, 440, 15000, 10, 0}}, 11,
     [](ReplacePrecedence& t) { t.SetFee(2, 440); },
     3, 11, {"15000+440"}, {{7, 11, "15000+440"}, {2, 11, "15000+0"}}},
};

class ReplacedBesideItsName : public ReplacePrecedence, public ::testing::WithParamInterface<int> {};

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}


}  // namespace

// The replaced claim's own line of the month takes 丁社 and no other line does; once the plans are
// built again and every invoice paid, each contract was sent its own line of the month.
TEST_P(ReplacedBesideItsName, TheClaimsOwnLineTakesTheNewName) {
    const CPrecedenceCase& c = kPrecedenceCases[GetParam()];
    for (const CContract& k : c.contracts) Contract(k.claimId, k.fee, k.amount, k.start, k.down);
    PayMonth(2023, 10);
    if (std::string(c.name).find("November paid") != std::string::npos) PayMonth(2023, 11);
    BillTo(c.last);
    if (c.before) c.before(*this);
    Check("billed");
    ClearCreditorPlans(cust);
    Check("cleared");
    c.steps(*this);
    Check(c.name);
    ReplaceCreditor(c.replaced, 7, "丁社");
    aliases["丁社"] = "乙社";
    EXPECT_EQ(Joined(LinesUnder(c.month, "丁社")), Joined(c.renamed)) << c.name;
    for (int m = 10; m <= c.last; ++m) EXPECT_LE(LinesUnder(m, "丁社").size(), 1u) << c.name << ": month " << m;
    BuildBillingPattern(cust);
    Check("built again");
    BuildRemittances(cust);
    Check("remittances built");
    EXPECT_EQ(Close(), "") << c.name;
    for (const CSent& s : c.sent) EXPECT_EQ(SentFor(s.claimId, s.month), s.what) << c.name << ": claim " << s.claimId;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacedBesideItsName, ::testing::Range(0, (int)std::size(kPrecedenceCases)));

// With the plans in place a replace renames the claim's own lines only: its line cut by hand and
// the one added for it, not the lines of the other claims of its name whatever their amounts.
TEST_F(ReplacePrecedence, ReplacedWithThePlansInPlaceRenamesItsOwnLinesOnly) {
    Contract(3, 440, 15000);
    Contract(4, 440, 20000);
    PayMonth(2023, 10);
    BillTo(12);
    Edit(11, 15000, 440, 12000);
    Edit(11, 20000, 440, 15000);
    Delete(12, 15000, 440);
    Add(12, 9000, 440);
    Check("edited");
    std::vector<std::string> was[13];
    for (int m = 10; m <= 12; ++m) was[m] = LinesUnder(m, "乙社");
    ReplaceCreditor(3, 7, "丁社");
    aliases["丁社"] = "乙社";
    const char* own[13] = {};
    own[10] = "15000+440", own[11] = "12000+440", own[12] = "9000+440";
    for (int m = 10; m <= 12; ++m) {
        EXPECT_EQ(Joined(LinesUnder(m, "丁社")), own[m]) << m;
        std::vector<std::string> rest = was[m];
        rest.erase(std::find(rest.begin(), rest.end(), own[m]));
        EXPECT_EQ(Joined(LinesUnder(m, "乙社")), Joined(rest)) << m;
    }
    Check("replaced");
    EXPECT_EQ(Close(), "");
    EXPECT_EQ(SentFor(7, 11), "12000+440");
    EXPECT_EQ(SentFor(4, 11), "15000+440");
    EXPECT_EQ(SentFor(7, 12), "9000+440");
}

// Two claims of 乙社 replaced one after the other in the window: each takes its own lines, the second
// none the first left behind.
TEST_F(ReplacePrecedence, TwoClaimsReplacedInTurnTakeTheirOwnLines) {
    Contract(3, 440, 15000);
    Contract(4, 880, 20000);
    PayMonth(2023, 10);
    BillTo(12);
    ClearCreditorPlans(cust);
    Edit(11, 15000, 0, 10000);
    Edit(12, 20000, 880, 15000);
    Check("edited");
    ReplaceCreditor(3, 7, "丁社");
    aliases["丁社"] = "乙社";
    ReplaceCreditor(4, 8, "戊社");
    aliases["戊社"] = "乙社";
    for (int m = 10; m <= 12; ++m) EXPECT_EQ(Joined(LinesUnder(m, "丁社")), "15000+440") << m;
    EXPECT_EQ(Joined(LinesUnder(11, "戊社")), "20000+880");
    EXPECT_EQ(Joined(LinesUnder(12, "戊社")), "15000+880");
    EXPECT_EQ(Joined(LinesUnder(11, "乙社")), "10000+0");
    BuildBillingPattern(cust);
    BuildRemittances(cust);
    Check("built again");
    EXPECT_EQ(Close(), "");
    EXPECT_EQ(SentFor(2, 11), "10000+0");
    EXPECT_EQ(SentFor(7, 11), "15000+440");
    EXPECT_EQ(SentFor(8, 12), "15000+880");
}

// The same in the other order of the list: claim 2 first, its fee raised to claim 3's since billing.
TEST_F(ReplacePrecedence, ReplacedFirstOfTheListWithItsFeeRaisedToAnothers) {
    Contract(3, 440, 15000);
    PayMonth(2023, 10);
    BillTo(11);
    ClearCreditorPlans(cust);
    SetFee(2, 440);
    Edit(11, 15000, 440, 12000);
    Check("edited");
    ReplaceCreditor(2, 7, "丁社");
    aliases["丁社"] = "乙社";
    EXPECT_EQ(Joined(LinesUnder(11, "丁社")), "15000+0");
    BuildBillingPattern(cust);
    BuildRemittances(cust);
    EXPECT_EQ(Close(), "");
    EXPECT_EQ(SentFor(7, 11), "15000+0");
    EXPECT_EQ(SentFor(3, 11), "12000+440");
}
