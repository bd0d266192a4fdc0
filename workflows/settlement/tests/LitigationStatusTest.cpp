/*
 * Pins the Japanese status texts derived from a claim's packed flags, filing date and case number
 * and from the plan with the same claim id. One test runs procedure kinds through
 * LawsuitStatusLabel, the other compares the whole LitigationStatusText panel, so claim order, CR
 * LF and the closing blank line count too.
 */
#include <gtest/gtest.h>

#include "workflows/settlement/LitigationStatus.h"

namespace {

// Kind sits in the bits from procedureShift up and marks are ORed in unshifted, so a mark must lie
// outside those bits.
CSaikens& AddClaim(CCust& cust, int id, const char* name, int kind, DWORD marks = 0) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.shortName = name;
    c->flags = ((DWORD)kind << CSaikens::procedureShift) | marks;
    cust.CreditList.Add(c);
    return *c;
}

TEST(LitigationStatusTest, LabelsByKindMarkAndPlan) {
    CCust cust;
    auto plan = [&](int id, int state) {
        auto* p = new CHensaiPlan;
        p->claimId = id;
        p->state = (BYTE)state;
        cust.PlanList.Add(p);
    };
    // Id 9 in the cases has no plan: kind 1 then reads 返済案なし, while kinds 2 to 7 keep their own
    // labels.
    plan(1, 1);
    plan(2, 0);
    plan(3, 3);
    struct Case {
        int kind;
        DWORD marks;
        int id;
        const char* label;
    } cases[] = {
        {0, 0, 1, ""},
        {1, 0, 1, "和解成立（任意整理）"},
        {1, 0, 2, ""},
        {1, 0, 3, "和解申込中"},
        {1, 0, 9, "返済案なし"},
        {2, 0, 9, "調停（債務弁済協定）"},
        {2, kSpecificConciliation, 9, "特定調停（債務弁済協定）"},
        {3, 0, 9, "調停（債務不存在）"},
        {3, kSpecificConciliation, 9, "特定調停（債務不存在）"},
        {4, 0, 9, "その他(支払督促)"},
        {5, 0, 9, "(辞任)"},
        {6, 0, 9, "過払訴訟"},
        {7, 0, 9, ""},
    };
    for (const Case& c : cases) {
        CSaikens claim;
        claim.claimId = c.id;
        claim.caseName = "支払督促";
        claim.flags = ((DWORD)c.kind << CSaikens::procedureShift) | c.marks;
        EXPECT_EQ(LawsuitStatusLabel(cust, claim), c.label) << c.kind << " " << c.id;
    }
}

TEST(LitigationStatusTest, StatusPanelLines) {
    CCust cust;
    AddClaim(cust, 1, "甲社", 6);
    AddClaim(cust, 2, "乙社", 2);
    AddClaim(cust, 3, "丙社", 3, kConciliationFiled);
    AddClaim(cust, 4, "丁社", 2, kConciliationFiled).filedAt = CTime(2026, 4, 1, 10, 0, 0);
    CSaikens& done = AddClaim(cust, 5, "戊社", 6, kConciliationFiled);
    done.filedAt = CTime(2026, 4, 1, 10, 0, 0);
    done.caseNumber = "令和8年(ワ)第1号";
    // These last two claims add no line to the expected text.
    AddClaim(cust, 6, "己社", 2, kSpecificConciliation);
    AddClaim(cust, 7, "庚社", 1);
    EXPECT_EQ(LitigationStatusText(cust),
              "甲社：訴訟が行われていません。\r\n"
              "乙社：調停申立が行われていません\r\n"
              "丙社：調停申立日が入力されていません\r\n"
              "丁社：事件番号が入力されていません\r\n"
              "戊社：調停終了\r\n"
              "\r\n");
}

}  // namespace
