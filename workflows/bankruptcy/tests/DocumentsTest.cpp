// The document buttons of the three pages: guards in order, variants of title and pattern, enabling.
#include <gtest/gtest.h>

#include "model/Cust.h"
#include "workflows/bankruptcy/BankruptcyDocuments.h"

namespace {

const char kCourt[] = "先に破産申立を行う裁判所を選んでください";
const char kNumber[] = "先に事件番号を入力してください";
const char kNumberDischarge[] = "先に破産事件の事件番号を入力してください";
const char kPetition[] = "先に破産申立日を入力してください";
const char kHearing[] = "先に審尋期日を入力してください";

TEST(BankDocGuards, FirstFailingGuardAnswersForEveryButton) {
    struct State {
        bool court, number, petition, hearing;
    };
    // What each state answers for a button's guards, by the guards' order A, B, B', C, D.
    auto expected = [](const State& s, unsigned g) -> CString {
        if ((g & kGuardCourt) && !s.court) return kCourt;
        if ((g & kGuardNumber) && !s.number) return kNumber;
        if ((g & kGuardNumberDischarge) && !s.number) return kNumberDischarge;
        if ((g & kGuardPetition) && !s.petition) return kPetition;
        if ((g & kGuardHearing) && !s.hearing) return kHearing;
        return CString();
    };
    const State states[] = {{false, true, true, true}, {true, false, false, false}, {true, true, false, false},
                            {true, false, false, true}, {true, true, true, true}};
    for (const State& s : states) {
        CCust cust;
        if (s.court) ChooseBankruptcyCourt(cust, 3, "民事第20部");
        cust.Bankruptcy.caseNumber = s.number ? "令和8年（フ）第１２３号" : "令和　年（フ）第　　　　　号";
        cust.Bankruptcy.petitionDate = CTime(s.petition ? CTime(2026, 4, 1, 0, 0, 0) : CTime(0));
        cust.Bankruptcy.hearingDate = CTime(s.hearing ? CTime(2026, 5, 1, 10, 0, 0) : CTime(0));
        for (const CBankDocButton& b : BankDocButtons())
            EXPECT_EQ(BankDocGuardMessage(cust, b.guards), expected(s, b.guards)) << b.dialogId << "/" << b.controlId;
    }
}

TEST(BankDocGuards, NamedButtonsCarryTheirGuards) {
    struct Case {
        UINT dialog, control;
        unsigned guards;
    } cases[] = {
        {327, 1527, kGuardCourt}, {327, 1396, kGuardCourt | kGuardNumber},
        {327, 1397, kGuardCourt | kGuardNumber | kGuardPetition}, {327, 1136, kGuardCourt | kGuardNumber | kGuardHearing},
        {327, 1137, kGuardCourt | kGuardHearing}, {328, 1150, 0}, {328, 1085, kGuardCourt},
        {329, 1527, kGuardCourt}, {329, 1528, kGuardCourt}, {329, 1193, kGuardCourt | kGuardNumberDischarge},
    };
    for (const Case& k : cases) {
        const CBankDocButton* b = FindBankDocButton(k.dialog, k.control);
        ASSERT_NE(b, nullptr) << k.control;
        EXPECT_EQ(b->guards, k.guards) << k.dialog << "/" << k.control;
    }
    EXPECT_EQ(BankDocButtonsOf(327).size(), 14u);
    EXPECT_EQ(BankDocButtonsOf(328).size(), 18u);
    EXPECT_EQ(BankDocButtonsOf(329).size(), 8u);
}

TEST(BankDocVariants, TitlesAndPatternsByCompanyAndTrustee) {
    struct Case {
        UINT dialog, control;
        int corp, corva;
        const char* title;
        const char* pattern;
    } cases[] = {
        {327, 1527, 1, 0, "破産申立書（会社）", "破産申立*.TXT"},
        {327, 1527, 1, 1, "破産申立書（会社）", "破産申立*.TXT"},
        {327, 1527, 0, 1, "破産申立書（自然人）", "破産申立*.TXT"},
        {327, 1527, 0, 0, "破産申立書（個人）", "破産申立*.TXT"},
        {327, 1528, 0, 0, "陳述書", "破産陳述書*.TXT"},
        {327, 1528, 1, 1, "管財報告書法人", "報告書*.TXT"},
        {327, 1528, 0, 1, "管財報告書自然人", "報告書*.TXT"},
        {327, 1508, 0, 1, "管財家計収支表", "管財家計*.TXT"},
        {327, 1150, 1, 0, "財産目録", "財産目録*.TXT"},
        {327, 1150, 1, 1, "添付目録法人", "添付目録法人*.TXT"},
        {327, 1150, 0, 1, "添付目録自然人", "財産目録自然人*.TXT"},
        {328, 1086, 1, 1, "疎明資料目録法人", "疎明資料目録法人*.TXT"},
        {328, 1269, 0, 1, "管財人引継資料一覧表自然人", "管財人引継資料一覧表自然人*.TXT"},
    };
    for (const Case& k : cases) {
        CCust cust;
        cust.FlagCorp = k.corp;
        cust.FlagCorva = k.corva;
        const CBankDocButton* b = FindBankDocButton(k.dialog, k.control);
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->titles[BankDocVariant(cust)], k.title) << k.control << " " << k.corp << k.corva;
        EXPECT_STREQ(b->patterns[BankDocVariant(cust)], k.pattern) << k.control << " " << k.corp << k.corva;
    }
    EXPECT_EQ(BankDocCategory(327), "破産/破産書類作成");
    EXPECT_EQ(BankDocCategory(328), "破産/破産書類作成");
    EXPECT_EQ(BankDocCategory(329), "破産/免責書類作成");
}

TEST(BankDocEnabling, CompanyProfessionAndTrustee) {
    CCust person, company, trustee;
    company.FlagCorp = 1;
    trustee.FlagCorva = 1;
    const CBankDocButton& household = *FindBankDocButton(327, 1508);
    const CBankDocButton& proxy = *FindBankDocButton(327, 1147);
    const CBankDocButton& free = *FindBankDocButton(328, 1346);
    EXPECT_TRUE(BankDocEnabled(household, person, "弁護士"));
    EXPECT_FALSE(BankDocEnabled(household, company, "弁護士"));
    EXPECT_TRUE(BankDocEnabled(proxy, person, "弁護士"));
    EXPECT_FALSE(BankDocEnabled(proxy, person, "司法書士"));
    EXPECT_FALSE(BankDocEnabled(free, person, "弁護士"));
    EXPECT_TRUE(BankDocEnabled(free, trustee, "弁護士"));
}

TEST(ChooseBankruptcyCourt, StageCourtBitAndLogLine) {
    CCust cust;
    cust.SetStage(1);
    ChooseBankruptcyCourt(cust, 12, "民事第20部");
    EXPECT_EQ(cust.Bankruptcy.courtId, 12);
    EXPECT_EQ(cust.Bankruptcy.courtSection, "民事第20部");
    EXPECT_EQ(cust.GetStage(), 4);
    EXPECT_TRUE(cust.flags & kBankCourtChosen);
    EXPECT_TRUE(cust.IsModified());
    EXPECT_NE(cust.caseLog.Find("破産事件に変更"), -1);
}

}  // namespace
