// The sample debtor in data/DATA reads back through the model and holds what the engine computes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "recalc/tools/SampleDebtor.h"

TEST(SampleDebtor, ReadsBackWithOneOverpaidLoan) {
    const char* src = std::getenv("VELTO_SOURCE_DIR");
    ASSERT_NE(nullptr, src);
    CCust cust;
    cust.filePath = CString(src) + "/data/DATA/101.CUS";
    ASSERT_EQ(1, cust.ReloadIfNewer(true));
    ASSERT_EQ(1, cust.CreditList.GetSize());
    CSaikens& claim = *cust.CreditList[0];
    ASSERT_EQ(2, claim.loans.GetSize());
    EXPECT_LT(claim.loans[0]->remainingPrincipal, 0);
    EXPECT_GT(claim.loans[1]->remainingPrincipal, 0);
    CCust fresh;
    // fresh is filled in memory by FillSampleDebtor, so the stored file must agree with what that
    // function yields now; changing the figures of either one alone breaks the comparison.
    FillSampleDebtor(fresh);
    EXPECT_EQ(fresh.Name, cust.Name);
    for (INT_PTR i = 0; i < 2; ++i) {
        CTrade& loan = *claim.loans[i];
        EXPECT_EQ(1, loan.recalcFlag);
        EXPECT_EQ(fresh.CreditList[0]->loans[i]->remainingPrincipal, loan.remainingPrincipal);
        // Recalculate writes its result into loan itself, so the stored balance is copied first;
        // without the copy the new figure would be compared with itself.
        int stored = loan.remainingPrincipal;
        CHistoryCalc calc(loan, SampleOptions(), 0);
        ASSERT_TRUE(calc.Recalculate(true));
        EXPECT_EQ(stored, loan.remainingPrincipal);
    }
}
