/*
 * Drives ApplyPlanState through a fixture holding one customer, plan and claim, then checks what
 * each change leaves in the plan state, claim flags, dates and case log. The three objects keep
 * their values between calls within a test, so a later step depends on the earlier ones. A
 * separate test covers the list built by WakaiChoices.
 */
#include <gtest/gtest.h>

#include "common/EraDate.h"
#include "workflows/settlement/SettlementState.h"

namespace {

class SettlementStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        claim.credit.officialName = "株式会社甲";
        plan.state = 0;
    }
    void Apply(int s, const char* text = "", bool all = false, bool autoDates = true) {
        ApplyPlanState(cust, plan, claim, s, text, all, autoDates, today);
    }
    int LogLines() const {
        int n = 0;
        // Find returns the next line break at or after i, and -1 ends the loop. Adding 2 steps
        // past the two characters of the break just counted.
        for (int i = 0; (i = cust.caseLog.Find("\r\n", i)) >= 0; i += 2) ++n;
        return n;
    }
    CCust cust;
    CHensaiPlan plan;
    CSaikens claim;
    CDate today = CDate(2026, 5, 15);
};

TEST_F(SettlementStateTest, SettledOnceWithItsLogLineFlagAndDate) {
    Apply(1);
    Apply(1);
    EXPECT_EQ(plan.state, 1);
    EXPECT_EQ(LogLines(), 1);
    EXPECT_NE(cust.caseLog.Find("株式会社甲との間で和解成立"), -1);
    EXPECT_TRUE(claim.flags & CSaikens::flagPlanSettled);
    EXPECT_EQ(claim.settlementReceivedDate, FormatDate(today));
    EXPECT_TRUE(cust.IsModified());
    // A received date already entered is kept; going back empties it.
    claim.settlementReceivedDate = "令和8年1月1日";
    // Without this reset the plan would still be in state 1, and the next call would be a repeat
    // rather than a new settlement.
    plan.state = 0;
    Apply(1);
    EXPECT_EQ(claim.settlementReceivedDate, "令和8年1月1日");
    Apply(0);
    EXPECT_TRUE(claim.settlementReceivedDate.IsEmpty());
    EXPECT_NE(cust.caseLog.Find("株式会社甲との間の和解解除"), -1);
}

TEST_F(SettlementStateTest, NotSettledForAllPlansKeepsTheOfferBit) {
    struct Case {
        bool all;
        // With all set, only the settled bit goes; otherwise both bits are cleared.
        DWORD left;
    } cases[] = {{true, CSaikens::flagPlanPending}, {false, 0}};
    for (const Case& c : cases) {
        plan.state = 1;
        claim.flags = CSaikens::flagPlanPending | CSaikens::flagPlanSettled;
        Apply(0, "", c.all);
        EXPECT_EQ(claim.flags, c.left);
        EXPECT_EQ(plan.state, 0);
    }
}

TEST_F(SettlementStateTest, PendingOtherAndNotNeeded) {
    Apply(3, "", false, false);
    EXPECT_TRUE(claim.flags & CSaikens::flagPlanPending);
    EXPECT_TRUE(claim.settlementSentDate.IsEmpty());  // no auto dates
    Apply(4, "調停中");
    EXPECT_EQ(plan.stateText, "調停中");
    EXPECT_EQ(claim.flags & 0x60u, 0u);
    EXPECT_NE(cust.caseLog.Find("株式会社甲との間の和解状態を調停中に変更"), -1);
    const int lines = LogLines();
    // Only the number is reset; stateText still holds the text from the previous call, which is
    // what makes the next call a repeat.
    plan.state = 0;
    Apply(4, "調停中");  // the same text: no effect, but the state is set
    EXPECT_EQ(plan.state, 4);
    EXPECT_EQ(LogLines(), lines);
    Apply(2);
    EXPECT_EQ(plan.state, 2);
    EXPECT_EQ(LogLines(), lines);
    EXPECT_EQ(PlanStateText(plan), "和解不要");
}

// A current text already in the file moves to the front without being listed twice, so B with A, B
// gives B, A. Spaces around a line and blank lines are dropped.
TEST(WakaiChoicesTest, CurrentTextFirstThenTheFileLines) {
    EXPECT_EQ(WakaiChoices("", "A\r\nB\r\n"), (std::vector<CString>{"A", "B"}));
    EXPECT_EQ(WakaiChoices("B", "A\r\nB"), (std::vector<CString>{"B", "A"}));
    EXPECT_EQ(WakaiChoices("C", " A \r\n\r\nB\r\n"), (std::vector<CString>{"C", "A", "B"}));
    EXPECT_TRUE(WakaiChoices("", "").empty());
}

}  // namespace
