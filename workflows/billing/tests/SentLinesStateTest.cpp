#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <iterator>
#include <string>
#include <utility>

#include "model/Cust.h"
#include "workflows/billing/SentLinesState.h"

namespace {

// A case of two ledger lines, one sent remittance and one claim, each field set.
class SentLinesStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        cust.Demand.ledger.Add(NewLine(30000));
        cust.Demand.ledger.Add(NewLine(440));
        auto* r = new CSendPlan;
        r->claimId = 1;
        r->planMonth = CDate(2023, 10, 1);
        r->Val = 30000;
        r->Fee = 440;
        r->Status = 1;
        cust.Demand.remittances.Add(r);
        auto* s = new CSaikens;
        s->claimId = 1;
        s->previousClaimId = 0;
        s->credit.shortName = "甲社";
        cust.CreditList.Add(s);
    }
    static CDaifuku* NewLine(int val) {
        auto* l = new CDaifuku;
        l->Kind = CDaifuku::kWithdrawal;
        l->Date = CDate(2024, 3, 15);
        l->Val = val;
        l->Comment = "甲社(2023-10)";
        l->kindText = "返済";
        l->spare1 = 1;
        l->spare2 = 202310;
        l->spareByte1 = 1;
        return l;
    }

    CCust cust;
};

struct CStateChange {
    const char* name;
    std::function<void(CCust&)> change;
};

CDaifuku& FirstLine(CCust& c) { return *c.Demand.ledger[0]; }
CSendPlan& SentOne(CCust& c) { return *c.Demand.remittances[0]; }
CSaikens& OnlyClaim(CCust& c) { return *c.CreditList[0]; }

// Every field the owners of the lines hang on, and the records' places.
const CStateChange kStateChanges[] = {
    {"line kind", [](CCust& c) { FirstLine(c).Kind = CDaifuku::kDeposit; }},
    {"line first spare byte", [](CCust& c) { FirstLine(c).spareByte1 = 2; }},
    {"line second spare byte", [](CCust& c) { FirstLine(c).spareByte2 = 1; }},
    {"line amount", [](CCust& c) { FirstLine(c).Val += 1; }},
    {"line first spare", [](CCust& c) { FirstLine(c).spare1 = 2; }},
    {"line second spare", [](CCust& c) { FirstLine(c).spare2 = 202311; }},
    {"line year", [](CCust& c) { FirstLine(c).Date.year += 1; }},
    {"line month", [](CCust& c) { FirstLine(c).Date.month += 1; }},
    {"line day", [](CCust& c) { FirstLine(c).Date.day += 1; }},
    {"line text", [](CCust& c) { FirstLine(c).Comment = "甲社(2023-11)"; }},
    {"line kind text", [](CCust& c) { FirstLine(c).kindText = "振込"; }},
    {"line replaced by its like",
     [](CCust& c) {
         auto* like = new CDaifuku;  // made before the old one is freed: another address
         like->CopyFrom(FirstLine(c));
         delete c.Demand.ledger[0];
         c.Demand.ledger.SetAt(0, like);
     }},
    {"lines swapped",
     [](CCust& c) {
         CDaifuku* first = c.Demand.ledger[0];
         c.Demand.ledger.SetAt(0, c.Demand.ledger[1]);
         c.Demand.ledger.SetAt(1, first);
     }},
    {"line added", [](CCust& c) { c.Demand.ledger.Add(new CDaifuku); }},
    {"line taken out", [](CCust& c) { c.Demand.ledger.DeleteAt(1); }},
    {"line slot emptied",
     [](CCust& c) {
         delete c.Demand.ledger[1];
         c.Demand.ledger.SetAt(1, nullptr);
     }},
    {"remittance claim", [](CCust& c) { SentOne(c).claimId = 2; }},
    {"remittance amount", [](CCust& c) { SentOne(c).Val += 1000; }},
    {"remittance fee", [](CCust& c) { SentOne(c).Fee = 0; }},
    {"remittance year", [](CCust& c) { SentOne(c).planMonth.year += 1; }},
    {"remittance month", [](CCust& c) { SentOne(c).planMonth.month += 1; }},
    {"remittance day", [](CCust& c) { SentOne(c).planMonth.day += 1; }},
    {"remittance state", [](CCust& c) { SentOne(c).Status = 0; }},
    {"remittance added", [](CCust& c) { c.Demand.remittances.Add(new CSendPlan); }},
    {"claim id", [](CCust& c) { OnlyClaim(c).claimId = 7; }},
    {"claim's earlier id", [](CCust& c) { OnlyClaim(c).previousClaimId = 1; }},
    {"creditor's name", [](CCust& c) { OnlyClaim(c).credit.shortName = "乙社"; }},
    {"claim added", [](CCust& c) { c.CreditList.Add(new CSaikens); }},
};

class SentLinesStateChange : public SentLinesStateTest, public ::testing::WithParamInterface<int> {};

}  // namespace

// A change of any one field or place is told by the state kept before it, and a state kept after it
// holds the field as it is now: what is kept and what is compared are the same fields.
TEST_P(SentLinesStateChange, IsToldAndKeptAfresh) {
    const CStateChange& c = kStateChanges[GetParam()];
    const CSentLinesState before(cust);
    ASSERT_TRUE(before.Matches(cust)) << c.name;
    c.change(cust);
    EXPECT_FALSE(before.Matches(cust)) << c.name << ": the change is not told";
    const CSentLinesState after(cust);
    EXPECT_TRUE(after.Matches(cust)) << c.name << ": the state kept now differs from the case";
}

INSTANTIATE_TEST_SUITE_P(Fields, SentLinesStateChange, ::testing::Range(0, (int)std::size(kStateChanges)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = kStateChanges[info.param].name;
                             for (char& ch : name)
                                 if (!std::isalnum((unsigned char)ch)) ch = '_';
                             return name;
                         });

// A field the owners do not hang on (the advance mark) changes nothing kept; an empty slot kept is
// compared as empty.
TEST_F(SentLinesStateTest, OtherFieldsAndEmptySlotsMatch) {
    delete cust.Demand.ledger[1];
    cust.Demand.ledger.SetAt(1, nullptr);
    const CSentLinesState kept(cust);
    FirstLine(cust).TatekaeFlag = 1;
    EXPECT_TRUE(kept.Matches(cust));
}
