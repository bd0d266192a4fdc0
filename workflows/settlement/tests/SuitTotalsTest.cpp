/*
 * Checks the principal, interest, total and stamp fee that RecomputeSuitTotals writes to a claim
 * from its lawsuit records. One test walks through the fee bands, the other swaps the records and
 * expects equal amounts.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "workflows/settlement/SuitTotals.h"

namespace {

// Replaces the claim's records; each pair is principal first, then interest.
void SetRecords(CSaikens& claim, const std::vector<std::pair<int, int>>& records) {
    claim.lawsuits.DeleteAll();
    for (auto [principal, interest] : records) {
        auto* r = new CKabaraiSosho;
        r->principal = principal;
        r->interest = interest;
        claim.lawsuits.Add(r);
    }
}

// The fee follows the principal, not the total: 100,000 with 6,000 interest still costs 1,000. For
// 6,000,000 it is 10,000 for the first million, 20,000 for the next four and 4,000 for the last,
// giving 34,000. No records still gives 1,000.
TEST(SuitTotalsTest, TotalsAndStampFeeByBand) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> records;
        int principal, interest, total, fee;
    } cases[] = {
        {"no records", {}, 0, 0, 0, 1000},
        {"one band up to 100,000", {{60000, 5000}, {40000, 1000}}, 100000, 6000, 106000, 1000},
        {"per 100,000", {{150000, 20000}}, 150000, 20000, 170000, 2000},
        {"per 200,000 above a million", {{1200000, 0}}, 1200000, 0, 1200000, 11000},
        {"per 500,000 above five million", {{6000000, 300000}}, 6000000, 300000, 6300000, 34000},
        {"interest below zero counts as none", {{100000, 20000}, {50000, -30000}}, 150000, 0, 150000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaikens claim;
        SetRecords(claim, c.records);
        RecomputeSuitTotals(claim);
        EXPECT_EQ(claim.suitPrincipal, c.principal);
        EXPECT_EQ(claim.suitInterest, c.interest);
        EXPECT_EQ(claim.suitTotal, c.total);
        EXPECT_EQ(claim.stampFee, c.fee);
    }
}

TEST(SuitTotalsTest, RecordOrderNeverChangesTheAmounts) {
    // A running sum reset at zero would give 60,000 interest in one order and 10,000 in the other.
    CSaikens a, b;
    // Interest is summed first and only then held at zero or above: -50,000 + 60,000 = 10,000.
    SetRecords(a, {{100000, -50000}, {200000, 60000}});
    SetRecords(b, {{200000, 60000}, {100000, -50000}});
    RecomputeSuitTotals(a);
    RecomputeSuitTotals(b);
    for (CSaikens* c : {&a, &b}) {
        EXPECT_EQ(c->suitInterest, 10000);
        EXPECT_EQ(c->suitTotal, 310000);
        EXPECT_EQ(c->stampFee, 3000);
    }
}

}  // namespace
